// The colour chooser: gives the selected object one of fifteen palette
// colours.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "editing/PanelColours.h"

#include <QComboBox>

void frmMain::colour_Click(int index)
{
    // With none or several objects selected there is no one object to paint.
    if (Plotpad->Count(2) != 1 || !Schema::isPaletteIndex(index))
        return;
    // The chooser paints the object the user selected, even when another
    // object has become current since the last click.
    Plotpad->setAction(10);
    Plotpad->SetAttribute(Schema::Colour, index);
    Plotpad->setFillColour(Schema::palette(index));
    PanelColours::setBackground(Combo1, Schema::palette(index));
    Plotpad->setTextColour(Schema::contrastingText(index));
    PanelColours::setForeground(Combo1, Plotpad->TextColour());
    spreadPanelColours();
}
