// The reader's view reset: the drawing at its base size from its top-left
// corner, where the start object lies, with the first object current and not
// selected.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"

void frmMain::resetView()
{
    Plotpad->setViewMode(0);
    Plotpad->setViewWidth(Plotpad->BaseWidth());
    Plotpad->setViewHeight(Plotpad->BaseHeight());
    // The scroll position is in this canvas's pixels: the top-left corner of
    // the plan, not a place far below the whole drawing where nothing is.
    Plotpad->setScrollX(0);
    Plotpad->setScrollY(0);
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);
}
