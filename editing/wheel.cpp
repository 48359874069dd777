// The plain wheel over the canvas steps through the boxes one at a time, in a
// ring: turned away from the user to the box before, towards the user to the
// next. (Ctrl+wheel zooms inside the canvas and does not come here.)

#include "frmMain.h"

#include <QComboBox>

void frmMain::Plotpad_MouseWheel(int Button, int Shift, int Delta, double X, double Y)
{
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    Q_UNUSED(X)
    Q_UNUSED(Y)
    // A notch of an ordinary wheel is 120; fine-grained wheels and touchpads
    // send parts of it, which add up to a step.
    constexpr int Notch = 120;
    m_wheelTravel += Delta;
    const int steps = m_wheelTravel / Notch;
    m_wheelTravel -= steps * Notch;
    if (steps == 0)
        return;

    const int n = locationcombo1->count();
    if (n == 0) {
        // No box to step to: no box is current, and nothing else changes.
        currentBoxIndex = -1;
        return;
    }
    for (int k = 0; k < qAbs(steps); ++k) {
        currentBoxIndex += steps > 0 ? -1 : 1;
        if (currentBoxIndex > n - 1)
            currentBoxIndex = 0;
        if (currentBoxIndex < 0)
            currentBoxIndex = n - 1;
    }
    hidePopups();
    Shortcut_Click(currentBoxIndex);
}
