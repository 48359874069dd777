// The colour chooser: gives the selected object one of fifteen palette
// colours.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"


void frmMain::colour_Click(int index)
{
    // With none or several objects selected there is no one object to paint.
    if (Plotpad->Count(2) != 1 || !Schema::isPaletteIndex(index))
        return;
    // The chooser paints the object the user selected, even when another
    // object has become current since the last click.
    Plotpad->setAction(10);
    Plotpad->SetAttribute(Schema::Colour, index);
    applyColourRule(Plotpad->Attribute(Schema::Colour));
    spreadPanelColours();
}
