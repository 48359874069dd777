// Alarms: an item's alarm date taken from the calendar, the month advancer
// that moves the calendar on, and the alarm list of every object whose alarm
// date has come by the calendar's date.
//
// The alarm list compares with the calendar, not with the clock, so moving
// the calendar forward shows the alarms that will have come by that day.

#include "frmMain.h"

#include "editing/PanelColours.h"
#include "plan/AttributeWalk.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "platform/Platform.h"
#include "tracking/ResultList.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Due objects are painted in palette colour 12, red, with black text.
constexpr int AlarmColour = 12;

} // namespace

void frmMain::setAlarmDate()
{
    const QString date = DateText::toText(Calendar1->selectedDate());
    Text[18]->setText(date);
    // The date goes to the one object the user selected and sees in the
    // panel. With none or several selected the panel shows the date and
    // nothing is written: the current object is then whatever the canvas
    // last made current (often the start object or the last item), not
    // something the user chose.
    writeSelectedAttribute(Schema::AlarmDate, Text[18]->text());
    Calendar1->setSelectedDate(m_platform.today());
    if (!reader()) {
        Combo2->setCurrentIndex(0);
        advanceMonths();
    }
}

void frmMain::advanceMonths()
{
    if (reader())
        return;
    // The entry's index is the number of months it adds; entry 0 is the
    // advancer's title and adds none. The box takes no typed text, so there
    // is always an entry chosen here.
    const int months = Combo2->currentIndex();
    if (months <= 0)
        return;
    // From where the calendar stands; a day that the month does not have
    // becomes its last day (31 January + 1 month = 28 or 29 February).
    Calendar1->setSelectedDate(Calendar1->selectedDate().addMonths(months));
}

void frmMain::showAlarmList()
{
    ResultList::open(*this, QColor(255, 0, 0), QColor(255, 255, 255));
    Label19->setText(tr("Alarms"));
    List1->clear();

    const QDate day = Calendar1->selectedDate();
    const QColor alarmFill = Schema::palette(AlarmColour);
    const QColor alarmText = Schema::palette(0);
    ResultList::Lines lines;
    bool found = false;
    // Objects whose alarm text is no date: the quit refuses to save them, so
    // the editor lists them after the due ones, for the user to correct.
    QList<Plan::Handle> unreadable;

    forEachWithAttribute(*m_plan, Schema::AlarmDate, [&](const Plan::ObjectRef &o, QByteArrayView stored) {
        const QDate date = DateText::fromText(QString::fromUtf8(stored));
        // A date that cannot be read is not due, and the scan goes on.
        if (!date.isValid()) {
            if (!reader())
                unreadable << o.handle();
            return;
        }
        if (date > day)
            return;

        // Due. The box parts' strips and the start object count as due but
        // are not listed.
        found = true;
        if (!o.isA(Schema::KindLoadout))
            ResultList::addBlock(lines, o);
        const Plan::Handle h = o.handle();
        m_plan->setColours(h, alarmFill, alarmText);
        m_plan->setAttribute(h, Schema::Colour, qint64(AlarmColour));
        if (!reader())
            m_platform.beep();
    });

    if (found) {
        // The panel takes the due objects' colours: red with black text.
        PanelColours::setBackground(Combo1, alarmFill);
        PanelColours::setForeground(Combo1, alarmText);
        spreadPanelColours();
    } else {
        lines.add(QStringLiteral(" No Alarms Activated Today"));
    }
    for (const Plan::Handle h : std::as_const(unreadable)) {
        const Plan::ObjectRef o = m_plan->object(h);
        lines.add(tr(" Alarm date cannot be read: \"%1\"").arg(o.text(Schema::AlarmDate)), h);
        ResultList::addBlock(lines, o);
    }
    ResultList::addLines(List1, lines);

    // The scan went through every object and leaves the last one current.
    if (m_plan->count() > 0)
        m_plan->makeCurrent(m_plan->at(m_plan->count() - 1).handle());
}
