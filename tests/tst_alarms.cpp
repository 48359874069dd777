// Alarms: the Alarm button writes the calendar's date into the selected item,
// the month advancer moves the calendar on, and the alarm list shows, paints
// and beeps for every object whose alarm date has come by the calendar's date.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/PanelPlan.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace WindowDriver;

namespace {

// The plan: two boxes and four items, made in this order.
enum : int {
    Start = 1,
    Attic = 2,
    AtticStrip = 3,
    Cellar = 4,
    CellarStrip = 5,
    Hammer = 6,   // in the Attic
    Lamp = 7,     // in the Attic
    Rope = 8,     // in the Cellar
    Tent = 9,     // in the Cellar
    LastObject = Tent
};

const QString Rule(57, QLatin1Char('-'));
const QString NoAlarms = QStringLiteral(" No Alarms Activated Today");
const QColor AlarmRed(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// Alarm texts by handle.
using Alarms = QMap<int, QString>;

frmMain &openPlan(PlanFixture &plan, const Alarms &alarms)
{
    const bool written = plan.writePlanFile([&](Drawing &d) {
        using namespace PlanBuilder;
        addStart(d, {"Attic", "Cellar"});
        addBox(d, "Attic", 100, 100, 2);
        addBox(d, "Cellar", 200, 100, 2);
        addItem(d, "Hammer", "Attic", 300, 100, 3);
        addItem(d, "Lamp", "Attic", 300, 160, 3);
        addItem(d, "Rope", "Cellar", 380, 100, 3);
        addItem(d, "Tent", "Cellar", 380, 160, 3);
        for (auto it = alarms.cbegin(); it != alarms.cend(); ++it) {
            d.setCurrentHandle(it.key());
            d.setAttribute(Schema::AlarmDate, it.value());
        }
    });
    if (!written)
        qFatal("cannot write the test plan");
    return shownWindow(plan, QSize(1366, 768));
}

QString dateText(const QDate &date)
{
    return DateText::toText(date);
}

QStringList listLines(const frmMain &w)
{
    QStringList lines;
    for (int i = 0; i < w.List1->count(); ++i)
        lines << w.List1->item(i)->text();
    return lines;
}

QStringList block(const QString &name, const QString &box)
{
    return {name, QStringLiteral(" in ") + box, Rule};
}

// Shows the month of `date` with the calendar's arrows and clicks its day.
void pickDate(QCalendarWidget *calendar, const QDate &date)
{
    auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    QVERIFY(next && previous);
    const int target = date.year() * 12 + date.month();
    for (int guard = 0; guard < 100; ++guard) {
        const int shown = calendar->yearShown() * 12 + calendar->monthShown();
        if (shown == target)
            break;
        QTest::mouseClick(shown < target ? next : previous, Qt::LeftButton);
    }
    QCOMPARE(calendar->yearShown() * 12 + calendar->monthShown(), target);

    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    // The grid also shows the ends of the months around it: a low day number
    // is the month's own the first time it appears, a high one the last time.
    QAbstractItemModel *model = view->model();
    QModelIndex cell;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index, Qt::DisplayRole).toInt() != date.day())
                continue;
            if (!cell.isValid() || date.day() >= 15)
                cell = index;
        }
    }
    QVERIFY(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    QCOMPARE(calendar->selectedDate(), date);
}

void pressAlarms(frmMain &w)
{
    QTest::mouseClick(w.Command1, Qt::LeftButton);
}

} // namespace

class tst_alarms : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The alarm list.
    void alarmList_data();
    void alarmList();
    void dueObjectTintsThePanel();
    void nothingDueLeavesThePanel();

    // The month advancer.
    void advancer_data();
    void advancer();
    void tomorrowIsListedAfterAdvancing();
    void wheelOverTheClosedAdvancerChangesNothing();

    // The Alarm button.
    void alarmDateReadsBack_data();
    void alarmDateReadsBack();
    void alarmNeedsOneSelectedObject_data();
    void alarmNeedsOneSelectedObject();
    void todayAndInThreeMonths();
    void doubleClickLeadsToTheItem_data();
    void doubleClickLeadsToTheItem();
};

// --- the alarm list ------------------------------------------------------------------

void tst_alarms::alarmList_data()
{
    const QDate today = FakePlatform().fixedToday;
    QTest::addColumn<bool>("readerEdition");
    QTest::addColumn<Alarms>("alarms");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("painted");
    QTest::addColumn<int>("beeps");

    QTest::newRow("no alarm dates") << false << Alarms{} << QStringList{NoAlarms} << QList<int>{} << 0;
    QTest::newRow("today") << false << Alarms{{Hammer, dateText(today)}} << block("Hammer", "Attic")
                           << QList<int>{Hammer} << 1;
    QTest::newRow("tomorrow") << false << Alarms{{Hammer, dateText(today.addDays(1))}} << QStringList{NoAlarms}
                              << QList<int>{} << 0;
    QTest::newRow("long past and today, in plan order")
        << false << Alarms{{Rope, dateText(today)}, {Hammer, dateText(QDate(2020, 1, 1))}, {Tent, dateText(today.addDays(1))}}
        << block("Hammer", "Attic") + block("Rope", "Cellar") << QList<int>{Hammer, Rope} << 2;
    // The time of day does not matter: the alarm has come on its day.
    QTest::newRow("today with a time of day") << false << Alarms{{Lamp, dateText(today) + QStringLiteral(" 23:30")}}
                                              << block("Lamp", "Attic") << QList<int>{Lamp} << 1;
    // A strip is due and painted like any object, but not listed.
    QTest::newRow("only a loadout strip") << false << Alarms{{AtticStrip, dateText(today)}} << QStringList{}
                                          << QList<int>{AtticStrip} << 1;
    QTest::newRow("the start object") << false << Alarms{{Start, dateText(today)}} << QStringList{} << QList<int>{Start}
                                      << 1;
    QTest::newRow("location part") << false << Alarms{{Cellar, dateText(today)}} << QStringList{"Cellar", Rule}
                                   << QList<int>{Cellar} << 1;
    // The scan does not stop at a date it cannot read: the items after it are
    // listed, and the unreadable one after them for the user to correct.
    QTest::newRow("editor: unreadable date before a due item")
        << false << Alarms{{Hammer, "soon"}, {Rope, dateText(today)}}
        << block("Rope", "Cellar") + QStringList{" Alarm date cannot be read: \"soon\""} + block("Hammer", "Attic")
        << QList<int>{Rope} << 1;
    QTest::newRow("editor: only an unreadable date")
        << false << Alarms{{Lamp, "31/31/2026"}}
        << QStringList{NoAlarms, " Alarm date cannot be read: \"31/31/2026\""} + block("Lamp", "Attic")
        << QList<int>{} << 0;
    // The reader judges such a date not due and goes on; it never beeps.
    QTest::newRow("reader: unreadable date before a due item")
        << true << Alarms{{Hammer, "soon"}, {Rope, dateText(today)}} << block("Rope", "Cellar") << QList<int>{Rope} << 0;
    QTest::newRow("reader: nothing due") << true << Alarms{{Hammer, "soon"}} << QStringList{NoAlarms} << QList<int>{}
                                         << 0;
}

void tst_alarms::alarmList()
{
    QFETCH(bool, readerEdition);
    QFETCH(Alarms, alarms);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, painted);
    QFETCH(int, beeps);
    PlanFixture plan(readerEdition ? Edition::Reader : Edition::Editor);
    frmMain &w = openPlan(plan, alarms);
    const QStringList before = snapshot(w.Plotpad->drawing());
    const int beepsBefore = plan.platform.beeps;

    pressAlarms(w);

    QCOMPARE(listLines(w), lines);
    QCOMPARE(plan.platform.beeps - beepsBefore, beeps);
    // The list is shown red with white text, without the box chooser.
    QVERIFY(w.List1->isVisible());
    QVERIFY(w.Picture8->isVisible());
    QVERIFY(!w.locationcombo1->isVisible());
    QVERIFY(!w.Picture12->isVisible());
    QCOMPARE(baseOf(w.List1), AlarmRed);
    QCOMPARE(textColourOf(w.List1), White);
    QCOMPARE(w.Label19->text(), QStringLiteral("Alarms"));

    // Due objects are red with black text and keep "Colour" 12; every other
    // object is left exactly as it was.
    const QStringList after = snapshot(w.Plotpad->drawing());
    for (int i = 0; i < after.size(); ++i) {
        const int handle = w.Plotpad->drawing().objectAt(i).handle;
        if (painted.contains(handle)) {
            QCOMPARE(fillOf(w, handle), AlarmRed);
            QCOMPARE(textOf(w, handle), Black);
            QCOMPARE(attributeOf(w, handle, Schema::Colour), QStringLiteral("12"));
        } else {
            QCOMPARE(after[i], before[i]);
        }
    }
    // The scan leaves the last object current.
    QCOMPARE(w.Plotpad->CurrentHandle(), int(LastObject));
}

void tst_alarms::dueObjectTintsThePanel()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan, {{Lamp, dateText(plan.platform.fixedToday)}});
    // A white item shown first gives the panel black on white.
    clickObject(w, Tent);
    QCOMPARE(baseOf(w.Combo1), White);

    pressAlarms(w);

    QCOMPARE(baseOf(w.Combo1), AlarmRed);
    QCOMPARE(textColourOf(w.Combo1), Black);
    for (QWidget *field : PanelPlan::colouredFields(w)) {
        QCOMPARE(baseOf(field), AlarmRed);
        QCOMPARE(textColourOf(field), Black);
    }
    // The item shows red when it is clicked, as its "Colour" says.
    clickObject(w, Lamp);
    QCOMPARE(baseOf(w.Text[18]), AlarmRed);
    QCOMPARE(w.Text[18]->text(), dateText(plan.platform.fixedToday));
}

void tst_alarms::nothingDueLeavesThePanel()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan, {{Lamp, dateText(plan.platform.fixedToday.addDays(1))}});
    clickObject(w, Tent);
    const QColor base = baseOf(w.Text[5]);
    const QColor text = textColourOf(w.Text[5]);

    pressAlarms(w);

    QCOMPARE(listLines(w), QStringList{NoAlarms});
    QCOMPARE(baseOf(w.Text[5]), base);
    QCOMPARE(textColourOf(w.Text[5]), text);
    QCOMPARE(baseOf(w.Combo1), White);
}

// --- the month advancer -----------------------------------------------------------------

void tst_alarms::advancer_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("one month from 31 January") << QDate(2027, 1, 31) << QList<int>{1} << QDate(2027, 2, 28);
    QTest::newRow("one month from 31 January, leap year") << QDate(2028, 1, 31) << QList<int>{1} << QDate(2028, 2, 29);
    QTest::newRow("two choices add up") << QDate(2026, 12, 9) << QList<int>{1, 2} << QDate(2027, 3, 9);
    // Each choice counts from where the calendar stands, not from the day it
    // started on.
    QTest::newRow("each from where the calendar stands") << QDate(2027, 1, 31) << QList<int>{1, 1} << QDate(2027, 3, 28);
    QTest::newRow("a year") << QDate(2026, 12, 9) << QList<int>{12} << QDate(2027, 12, 9);
    QTest::newRow("two years from 29 February") << QDate(2028, 2, 29) << QList<int>{24} << QDate(2030, 2, 28);
    QTest::newRow("the title entry adds nothing") << QDate(2027, 5, 20) << QList<int>{3, 0} << QDate(2027, 8, 20);
}

void tst_alarms::advancer()
{
    QFETCH(QDate, start);
    QFETCH(QList<int>, entries);
    QFETCH(QDate, expected);
    PlanFixture plan;
    frmMain &w = openPlan(plan, {});
    QVERIFY(!w.Combo2->isEditable());   // a list to choose from, not a field to type in
    pickDate(w.Calendar1, start);

    for (int entry : entries)
        chooseEntry(w.Combo2, entry);

    QCOMPARE(w.Calendar1->selectedDate(), expected);
    QCOMPARE(w.Combo2->currentIndex(), entries.last());
}

void tst_alarms::tomorrowIsListedAfterAdvancing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan, {{Lamp, dateText(plan.platform.fixedToday.addDays(1))}});
    pressAlarms(w);
    QCOMPARE(listLines(w), QStringList{NoAlarms});

    chooseEntry(w.Combo2, 1);
    pressAlarms(w);

    QCOMPARE(listLines(w), block("Lamp", "Attic"));
    QCOMPARE(plan.platform.beeps, 1);
    QCOMPARE(fillOf(w, Lamp), AlarmRed);
}

void tst_alarms::wheelOverTheClosedAdvancerChangesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan, {});
    chooseEntry(w.Combo2, 2);
    const QDate shown = w.Calendar1->selectedDate();
    QCOMPARE(shown, plan.platform.fixedToday.addMonths(2));

    const QPoint at = w.Combo2->rect().center();
    for (int delta : {-120, -120, 120}) {
        QWheelEvent wheel(at, w.Combo2->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.Combo2, &wheel);
    }

    QCOMPARE(w.Combo2->currentIndex(), 2);
    QCOMPARE(w.Calendar1->selectedDate(), shown);
}

// --- the Alarm button ---------------------------------------------------------------------

void tst_alarms::alarmDateReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name : {"en_US", "en_GB", "de_DE", "C", "ja_JP"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_alarms::alarmDateReadsBack()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    const QDate date(2027, 3, 31);
    PlanFixture plan;
    frmMain &w = openPlan(plan, {});
    clickObject(w, Rope);
    chooseEntry(w.Combo2, 2);
    pickDate(w.Calendar1, date);

    QTest::mouseClick(w.Alarm, Qt::LeftButton);

    const QString stored = attributeOf(w, Rope, Schema::AlarmDate);
    QCOMPARE(w.Text[18]->text(), stored);
    QCOMPARE(DateText::fromText(stored), date);
    QVERIFY2(stored.contains(QStringLiteral("2027")), qPrintable(stored));
    // The calendar and the advancer are back on today.
    QCOMPARE(w.Calendar1->selectedDate(), plan.platform.fixedToday);
    QCOMPARE(w.Combo2->currentIndex(), 0);

    // The alarm list reads it as the same day: not due the day before, due
    // on the day.
    pickDate(w.Calendar1, date.addDays(-1));
    pressAlarms(w);
    QCOMPARE(listLines(w), QStringList{NoAlarms});
    pickDate(w.Calendar1, date);
    pressAlarms(w);
    QCOMPARE(listLines(w), block("Rope", "Cellar"));
}

void tst_alarms::alarmNeedsOneSelectedObject_data()
{
    QTest::addColumn<QList<int>>("selection");
    QTest::newRow("nothing selected") << QList<int>{};
    QTest::newRow("two items selected") << QList<int>{Hammer, Rope};
    QTest::newRow("a box and an item selected") << QList<int>{Attic, Tent};
}

void tst_alarms::alarmNeedsOneSelectedObject()
{
    QFETCH(QList<int>, selection);
    PlanFixture plan;
    frmMain &w = openPlan(plan, {});
    click(w, PanelPlan::emptySpot(w));
    for (int i = 0; i < selection.size(); ++i)
        clickObject(w, selection[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QCOMPARE(w.Plotpad->Count(2), int(selection.size()));
    const QDate date(2027, 2, 15);
    pickDate(w.Calendar1, date);
    const QStringList before = snapshot(w.Plotpad->drawing());

    QTest::mouseClick(w.Alarm, Qt::LeftButton);

    // The date is shown, and no object takes it.
    QCOMPARE(w.Text[18]->text(), dateText(date));
    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QCOMPARE(w.Calendar1->selectedDate(), plan.platform.fixedToday);
}

// Two alarms, one today and one three months on: the list shows the first,
// and after advancing the calendar three months, both.
void tst_alarms::todayAndInThreeMonths()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan, {});
    const QDate today = plan.platform.fixedToday;
    clickObject(w, Lamp);
    QTest::mouseClick(w.Alarm, Qt::LeftButton);
    clickObject(w, Tent);
    chooseEntry(w.Combo2, 3);
    QTest::mouseClick(w.Alarm, Qt::LeftButton);
    QCOMPARE(attributeOf(w, Lamp, Schema::AlarmDate), dateText(today));
    QCOMPARE(attributeOf(w, Tent, Schema::AlarmDate), dateText(today.addMonths(3)));

    pressAlarms(w);
    QCOMPARE(listLines(w), block("Lamp", "Attic"));

    chooseEntry(w.Combo2, 3);
    pressAlarms(w);
    QCOMPARE(listLines(w), block("Lamp", "Attic") + block("Tent", "Cellar"));
    QCOMPARE(plan.platform.beeps, 3);
    QCOMPARE(attributeOf(w, Tent, Schema::Colour), QStringLiteral("12"));
}

void tst_alarms::doubleClickLeadsToTheItem_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("object");   // 0: the line leads nowhere
    // Lines: Rope's block, the unreadable-date line, Hammer's block.
    QTest::newRow("a due item") << 0 << int(Rope);
    QTest::newRow("the line about an unreadable date") << 3 << int(Hammer);
    QTest::newRow("the item with the unreadable date") << 4 << int(Hammer);
    QTest::newRow("a rule") << 2 << 0;
}

void tst_alarms::doubleClickLeadsToTheItem()
{
    QFETCH(int, line);
    QFETCH(int, object);
    PlanFixture plan;
    frmMain &w = openPlan(plan, Alarms{{Hammer, "soon"}, {Rope, dateText(FakePlatform().fixedToday)}});
    clickObject(w, Tent);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    const QStringList shown = listLines(w);
    QCOMPARE(shown.size(), 7);

    // A double-click as the mouse makes it: a click, then the second press.
    const QPoint at = w.List1->visualItemRect(w.List1->item(line)).center();
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w.List1->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(w.Plotpad->Count(2), 1);
    QCOMPARE(w.txtName->text(), object ? attributeOf(w, object, Schema::Name) : QStringLiteral("Tent"));
    // The alarm date that stops the quit is there to be corrected.
    QCOMPARE(w.Text[18]->text(), attributeOf(w, object ? object : int(Tent), Schema::AlarmDate));
    QVERIFY(w.List1->isVisible());
    QCOMPARE(listLines(w), shown);
}

QTEST_MAIN(tst_alarms)
#include "tst_alarms.moc"
