// The reader's view reset: the drawing at its base size from a fixed scroll
// position, with the first object current and not selected.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"

void frmMain::resetView()
{
    Plotpad->setViewMode(0);
    Plotpad->setViewWidth(Plotpad->BaseWidth());
    Plotpad->setViewHeight(Plotpad->BaseHeight());
    Plotpad->setScrollX(0);
    Plotpad->setScrollY(86000);
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);
}
