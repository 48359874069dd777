// Search: every object whose "Name" contains the typed text, letter case
// ignored, listed in the yellow pop-up list with the box that holds it. The
// search only reads the plan.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"
#include "tracking/ResultList.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

void frmMain::btnsearch_Click()
{
    ResultList::open(*this, QColor(255, 255, 0), QColor(0, 0, 0));
    Label19->setText(QStringLiteral("Objects Found"));
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);
    Plotpad->setSearchFlag(true);
    List1->clear();

    // The text as typed: blanks and letter case are the find's affair.
    const QString text = txttagname->text();
    // No current object: the find starts at the first object.
    m_plan->makeCurrent(0);
    Plotpad->setMode(CanvasCode::SearchMode);

    ResultList::Lines lines;
    int option = CanvasCode::FindFirst;
    for (;;) {
        const Plan::Handle h = m_plan->find(Schema::Name, text, option);
        if (h < 1)
            break;
        option = CanvasCode::FindNext;
        m_platform.beep();
        // A box's strip carries the box's name too; the box is listed once,
        // by its location part.
        const Plan::ObjectRef o = m_plan->object(h);
        if (!o.isA(Schema::KindLoadout))
            ResultList::addBlock(lines, o);
    }
    ResultList::addLines(List1, lines);
    // The last object found stays current.
}
