// A double-click on a line of the search results or of the alarm list leads
// to the object the line tells of: it is selected, brought into view and
// shown in the panel as a click on it would show it. The list stays open, so
// that the user can go on to the next line.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "tracking/ResultList.h"

#include <QListWidget>

void frmMain::List1_DblClick(QListWidgetItem *item)
{
    const Plan::Handle h = ResultList::objectOf(item);
    // The pending-move names, the no-alarm line and the rules lead nowhere;
    // nor does a line whose object has been deleted since.
    if (h <= 0 || !m_plan->exists(h))
        return;
    m_plan->clearSelection();
    m_plan->setSelected(h, true);
    m_plan->makeCurrent(h);
    const Plan::ObjectRef object = m_plan->object(h);
    // At the canvas's top-left corner, as a box is shown; the list floats over
    // the other corner.
    ZoomIn(object.x1(), object.y1() - 8, object.x2(), object.y2() - 8);

    const bool wasJumping = m_jumpingToResult;
    m_jumpingToResult = true;
    Plotpad_MouseDown(Plotwell::LeftButton, 0, 0, 0);
    Plotpad_Click();
    m_jumpingToResult = wasJumping;
}
