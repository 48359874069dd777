// The end of start-up: the first box of the box list current and in view,
// every object on its stacking layer, the insert point set for new items and,
// in the editor, the alarms that are due listed.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"

void frmMain::initialView()
{
    // One wheel step back: the last box becomes current for a moment (with no
    // boxes, none), which the shortcut action below puts right.
    Plotpad_MouseWheel(Plotwell::LeftButton, 0, 120, 0, 0);
    stackingRefresh();
    // The stacking refresh leaves the last object of the drawing current; its
    // corner is the insert point until a box is found. The reader makes no
    // items and keeps none.
    if (!reader()) {
        const Plan::ObjectRef last = m_plan->object(m_plan->current());
        insertX = last.x1();
        insertY = last.y1();
        // The editor opens with the alarms that are due in view.
        showAlarmList();
    }
    Shortcut_Click(0);
}
