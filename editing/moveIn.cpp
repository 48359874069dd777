// The move-in: picking a box in the box chooser sends every item waiting on
// the pending-move list into that box. Each lands in a row along the box's top
// edge, its "Info" names the new box, and its movement history gains one
// record dated by the calendar.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {

// One move as the item's history keeps it: the box it came from, " - ", the
// box it went to, and the date, each line ended by CR LF.
QString movementRecord(const QString &from, const QString &to, const QString &date)
{
    return from + QStringLiteral(" - ") + to + Schema::CrLf + date + Schema::CrLf;
}

} // namespace

void frmMain::locationcombo1_Click()
{
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);
    Plotpad->setSearchFlag(true);

    // The box: the first object that carries the picked name, which for a
    // box is its location part.
    const QString destination = locationcombo1->currentText();
    m_plan->makeCurrent(0);
    const Plan::Handle box = m_plan->find(Schema::Name, destination, CanvasCode::FindExact);
    int bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    if (box < 1) {
        // Nothing moves and the items keep waiting.
        m_platform.messageBox(this, QStringLiteral("No objects found"));
    } else {
        // The box part becomes the one selected object: the item dropped last
        // on a strip is still selected, and a later drag from it must not
        // take the box along.
        m_plan->clearSelection();
        m_plan->setSelected(box, true);
        const Plan::ObjectRef part = m_plan->object(box);
        bx1 = part.x1();
        by1 = part.y1();
        bx2 = part.x2();
        by2 = part.y2();
        Label19->setText(QStringLiteral("Objects ready to move"));

        // Last collected first; the item at position i (from 1) lands at
        // (bx1 + i, by1) whatever the order. An item deleted since it was
        // collected is dropped from the list without a record.
        const QString date = DateText::toText(Calendar1->selectedDate());
        for (qsizetype i = pendingMoves.size(); i >= 1; --i) {
            const Plan::Handle item = pendingMoves.at(i - 1).toInt();
            const Plan::ObjectRef o = m_plan->object(item);
            if (o.isNull())
                continue;
            const QString from = o.text(Schema::Info);
            const int dx = bx1 - o.x1() + int(i);
            const int dy = by1 - o.y1();
            m_plan->setAttribute(item, Schema::MovementHistory,
                                 o.text(Schema::MovementHistory) + movementRecord(from, destination, date));
            m_plan->moveBy(item, dx, dy);
            m_plan->setAttribute(item, Schema::Info, destination);
        }
        if (!pendingMoves.isEmpty()) {
            pendingMoves.clear();
            List1->clear();
            enableSummaryFields(false);
        }
    }

    // The calendar back on today, the month advancer on its first entry.
    const QDate today = m_platform.today();
    Calendar1->setSelectedDate(today);
    Calendar1->setCurrentPage(today.year(), today.month());
    Combo2->setCurrentIndex(0);

    ZoomIn(bx1, by1 - 8, bx2, by2 - 8);
    updateBoxTotals();
    // The box part found stays current and selected.
    if (box >= 1)
        m_plan->makeCurrent(box);
}
