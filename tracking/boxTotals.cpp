// Box totals: each box's location part shows the total value of what its box
// holds, recomputed when a box is dropped on a box and after every move-in.

#include "frmMain.h"

#include "plan/BoxTotals.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QLabel>

void frmMain::updateBoxTotals()
{
    // The boxes as the box list shows them; a location part whose name is not
    // listed keeps its total.
    QStringList boxes;
    boxes.reserve(locationcombo1->count());
    for (int i = 0; i < locationcombo1->count(); ++i)
        boxes << locationcombo1->itemText(i);
    if (boxes.isEmpty() || m_plan->count() == 0)
        return;
    // Only the objects changed since the last recomputation are read again.
    BoxTotals::update(*m_plan, boxes, m_boxTotals.get());

    // What a walk box by box over the plan leaves behind: the last box in the
    // status labels with the "Info" of the last object, which stays current.
    const Plan::ObjectRef last = m_plan->at(m_plan->count() - 1);
    Label6->setText(boxes.last());
    Label5->setText(last.text(Schema::Info));
    m_plan->makeCurrent(last.handle());
}
