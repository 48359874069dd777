// The colour chooser: gives the selected object one of fifteen palette
// colours.

#include "frmMain.h"

#include "plan/Plan.h"
#include "plan/Schema.h"

void frmMain::colour_Click(int index)
{
    // With none or several objects selected there is no one object to paint.
    if (m_plan->selectedCount() != 1 || !Schema::isPaletteIndex(index))
        return;
    // The chooser paints the object the user selected, even when another
    // object has become current since the last click.
    const Plan::Handle h = m_plan->makeSelectedCurrent();
    m_plan->setAttribute(h, Schema::Colour, qint64(index));
    applyColourRule(h, m_plan->attribute(h, Schema::Colour));
    spreadPanelColours();
}
