// Moving items as a person does it: items dragged one after another onto a
// box's black strip gather under "Objects ready to move", the box chooser
// sends them into a box in a row along its top edge with a dated record in
// their history, and boxes show the total value of what they hold -- kept
// across a quit and a restart.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/MovesPlan.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QtTest>

using namespace MovesPlan;
using namespace PlanBuilder;
using namespace WindowDriver;

class tst_moves : public QObject
{
    Q_OBJECT

private slots:
    // Collecting items.
    void dropsOnAStripCollectItems();
    void itemLeavesTheList_data();
    void itemLeavesTheList();
    void lastItemLeavingHidesTheList();

    // The move-in.
    void moveInLandsItemsInARow();
    void historyGrowsByTwoLinesAMove();
    void pickedNameWithoutObjects();
    void deletedWaitingItemIsSkipped();
    void wheelOverTheChooserMovesNothing();
    void movesSurviveQuitAndRestart();

    // Box totals.
    void boxTotals_data();
    void boxTotals();
};

// --- collecting items -------------------------------------------------------------

void tst_moves::dropsOnAStripCollectItems()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);

    dropOn(w, p.a, p.attic.loadout);
    QCOMPARE(w.zLabel1->text(), QStringLiteral("Loadout"));
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Attic"));
    QCOMPARE(w.pendingMoves, handlesOf({p.a}));
    for (QWidget *popup : popups(w))
        QVERIFY(popup->isVisible());
    // The item stays where it was dropped, drawn above the boxes.
    QVERIFY(w.Plotpad->DrawnRectOf(p.attic.loadout).contains(centreOf(w, p.a)));
    QCOMPARE(layerOf(w, p.a), 3);

    // Dropped again, on another strip: still listed once.
    dropOn(w, p.a, p.shelf.loadout);
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Shelf 2"));
    QCOMPARE(w.pendingMoves, handlesOf({p.a}));
    QCOMPARE(listed(w), QStringList{"A"});

    dropOn(w, p.b, p.attic.loadout);
    dropOn(w, p.c, p.loft.loadout);
    QCOMPARE(w.pendingMoves, handlesOf({p.a, p.b, p.c}));
    QCOMPARE(listed(w), (QStringList{"A", "B", "C"}));
    QCOMPARE(w.Label19->text(), QStringLiteral("Objects ready to move"));
    // The count is taken before the release adds its item.
    QCOMPARE(w.zLabel9->text(), QStringLiteral("2"));
    // Waiting items are drawn white with black text, B's own colour too.
    for (int h : {p.a, p.b, p.c}) {
        QCOMPARE(fillOf(w, h), White);
        QCOMPARE(textOf(w, h), Black);
    }

    click(w, emptySpot(w));
    QCOMPARE(w.zLabel9->text(), QStringLiteral("3"));
    QCOMPARE(w.zLabel1->text(), QStringLiteral("Mouse is over empty area"));
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Loft"));
    QCOMPARE(w.pendingMoves, handlesOf({p.a, p.b, p.c}));
    QCOMPARE(listed(w), (QStringList{"A", "B", "C"}));
}

void tst_moves::itemLeavesTheList_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("under");
    QTest::newRow("empty canvas") << "empty" << "Mouse is over empty area";
    QTest::newRow("another item") << "lamp" << "Object";
    QTest::newRow("a box's body") << "loft" << "Location";
}

void tst_moves::itemLeavesTheList()
{
    QFETCH(QString, where);
    QFETCH(QString, under);
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    collectOnThreeStrips(w, p);
    QCOMPARE(fillOf(w, p.b), White);
    const QPoint waiting = cornerOf(w, p.b);

    if (where == QLatin1String("empty"))
        dropAt(w, p.b, emptySpot(w));
    else
        dropOn(w, p.b, where == QLatin1String("lamp") ? p.lamp : p.loft.location);

    QCOMPARE(w.zLabel1->text(), under);
    QCOMPARE(w.pendingMoves, handlesOf({p.a, p.c}));
    QCOMPARE(listed(w), (QStringList{"A", "C"}));
    // B is drawn in its own colour again; the others stay white.
    QCOMPARE(fillOf(w, p.b), Wine);
    QCOMPARE(textOf(w, p.b), White);
    QCOMPARE(fillOf(w, p.a), White);
    QCOMPARE(fillOf(w, p.c), White);
    // It lies where it was dropped, in no other box than before.
    QVERIFY(cornerOf(w, p.b) != waiting);
    QCOMPARE(attributeOf(w, p.b, Schema::Info), QStringLiteral("Attic"));
}

void tst_moves::lastItemLeavingHidesTheList()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    dropOn(w, p.a, p.attic.loadout);
    dropOn(w, p.b, p.shelf.loadout);

    dropAt(w, p.a, emptySpot(w));
    QCOMPARE(w.pendingMoves, handlesOf({p.b}));
    dropOn(w, p.b, p.lamp);

    QVERIFY(w.pendingMoves.isEmpty());
    QCOMPARE(w.List1->count(), 0);
    for (QWidget *popup : popups(w))
        QVERIFY(!popup->isVisible());
    click(w, emptySpot(w));
    QCOMPARE(w.zLabel9->text(), QStringLiteral("0"));
}

// --- the move-in --------------------------------------------------------------------

void tst_moves::moveInLandsItemsInARow()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    collectOnThreeStrips(w, p);
    w.Combo2->setCurrentIndex(3);
    const QDate picked = w.Calendar1->selectedDate().addDays(-6);
    pickDaysBefore(w, 6);
    QCOMPARE(w.Calendar1->selectedDate(), picked);

    chooseBox(w, "Shelf 2");

    // In collection order along the top edge of Shelf 2's body, one unit apart.
    QCOMPARE(cornerOf(w, p.a), QPoint(91, 10));
    QCOMPARE(cornerOf(w, p.b), QPoint(92, 10));
    QCOMPARE(cornerOf(w, p.c), QPoint(93, 10));
    for (int h : {p.a, p.b, p.c})
        QCOMPARE(attributeOf(w, h, Schema::Info), QStringLiteral("Shelf 2"));
    QCOMPARE(attributeOf(w, p.a, Schema::MovementHistory), record("Attic", "Shelf 2", picked));
    QCOMPARE(attributeOf(w, p.b, Schema::MovementHistory), record("Attic", "Shelf 2", picked));
    // C already lay in Shelf 2 and gets its record all the same.
    QCOMPARE(attributeOf(w, p.c, Schema::MovementHistory),
             QStringLiteral("Attic - Shelf 2\r\n12/1/2026\r\n") + record("Shelf 2", "Shelf 2", picked));

    QVERIFY(w.pendingMoves.isEmpty());
    QCOMPARE(w.List1->count(), 0);
    for (QLineEdit *summary : {w.txtType, w.txtName, w.txtInfo})
        QVERIFY(!summary->isEnabled());
    QCOMPARE(w.Calendar1->selectedDate(), plan.platform.fixedToday);
    QCOMPARE(w.Combo2->currentIndex(), 0);
    // The box is in view at the canvas's top-left corner, its body current
    // and the one object selected; the chooser stays shown.
    QCOMPARE(w.Plotpad->ScrollX(), 2 * 90);
    QCOMPARE(w.Plotpad->ScrollY(), 2 * (10 - 8));
    QCOMPARE(w.Plotpad->CurrentHandle(), p.shelf.location);
    QCOMPARE(w.Plotpad->Count(2), 1);
    QVERIFY(isSelected(w, p.shelf.location));
    QVERIFY(w.locationcombo1->isVisible());
    // The totals follow the items.
    QCOMPARE(attributeOf(w, p.shelf.location, Schema::Value), QStringLiteral("7"));
    QCOMPARE(attributeOf(w, p.attic.location, Schema::Value), QStringLiteral("0"));

    // The next look at an item shows where it went and its history. (C,
    // collected last, lies on top of the row.)
    clickObject(w, p.c);
    QCOMPARE(w.txtInfo->text(), QStringLiteral("Shelf 2"));
    QCOMPARE(w.movehistory->toPlainText(), QStringLiteral("Attic - Shelf 2\n12/1/2026\nShelf 2 - Shelf 2\n")
                                               + DateText::toText(picked) + "\n");
}

void tst_moves::historyGrowsByTwoLinesAMove()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    const QDate today = plan.platform.fixedToday;

    dropOn(w, p.a, p.attic.loadout);
    chooseBox(w, "Shelf 2");
    const QString once = attributeOf(w, p.a, Schema::MovementHistory);
    QCOMPARE(once, record("Attic", "Shelf 2", today));
    QCOMPARE(once.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);

    dropOn(w, p.a, p.loft.loadout);
    pickDaysBefore(w, 1);
    chooseBox(w, "Loft");

    QCOMPARE(attributeOf(w, p.a, Schema::MovementHistory), once + record("Shelf 2", "Loft", today.addDays(-1)));
    QCOMPARE(cornerOf(w, p.a), QPoint(91, 160));
    QCOMPARE(attributeOf(w, p.a, Schema::Info), QStringLiteral("Loft"));
}

void tst_moves::pickedNameWithoutObjects()
{
    PlanFixture plan;
    const Handles p = writePlan(plan, {"Ghost"});
    frmMain &w = openPlan(plan);
    dropOn(w, p.a, p.attic.loadout);
    const QPoint dropped = cornerOf(w, p.a);
    pickDaysBefore(w, 2);
    w.Plotpad->setScrollX(40);

    chooseBox(w, "Ghost");

    QCOMPARE(plan.platform.messages, QStringList{"No objects found"});
    QCOMPARE(cornerOf(w, p.a), dropped);
    QCOMPARE(attributeOf(w, p.a, Schema::Info), QStringLiteral("Attic"));
    QCOMPARE(attributeOf(w, p.a, Schema::MovementHistory), QString());
    QCOMPARE(w.pendingMoves, handlesOf({p.a}));
    QCOMPARE(listed(w), QStringList{"A"});
    // The calendar, the view and the totals are still seen to.
    QCOMPARE(w.Calendar1->selectedDate(), plan.platform.fixedToday);
    QCOMPARE(w.Plotpad->ScrollX(), 0);
    QCOMPARE(attributeOf(w, p.attic.location, Schema::Value), QStringLiteral("3"));

    // A is still waiting: the next pick of a real box moves it.
    dropOn(w, p.b, p.shelf.loadout);
    chooseBox(w, "Loft");
    QCOMPARE(cornerOf(w, p.a), QPoint(91, 160));
    QCOMPARE(cornerOf(w, p.b), QPoint(92, 160));
}

void tst_moves::deletedWaitingItemIsSkipped()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    collectOnThreeStrips(w, p);
    // B is taken up once more (which leaves it selected; it is listed still
    // once) and deleted while it waits.
    dropOn(w, p.b, p.loft.loadout);
    QTest::keyClick(w.Plotpad, Qt::Key_Delete);
    QCOMPARE(attributeOf(w, p.b, Schema::Name), QStringLiteral("<no object>"));
    QCOMPARE(w.pendingMoves, handlesOf({p.a, p.b, p.c}));
    const int objects = w.Plotpad->Count(1);
    QStringList histories;
    for (int i = 0; i < objects; ++i)
        histories << attributeOf(w, w.Plotpad->drawing().objectAt(i).handle, Schema::MovementHistory);

    chooseBox(w, "Loft");

    QVERIFY(w.pendingMoves.isEmpty());
    QCOMPARE(w.Plotpad->Count(1), objects);
    QCOMPARE(cornerOf(w, p.a), QPoint(91, 160));
    QCOMPARE(cornerOf(w, p.c), QPoint(93, 160));
    // Only the two items that were moved have a new record.
    const QDate today = plan.platform.fixedToday;
    for (int i = 0; i < objects; ++i) {
        const int h = w.Plotpad->drawing().objectAt(i).handle;
        const QString now = attributeOf(w, h, Schema::MovementHistory);
        if (h == p.a)
            QCOMPARE(now, record("Attic", "Loft", today));
        else if (h == p.c)
            QCOMPARE(now, QStringLiteral("Attic - Shelf 2\r\n12/1/2026\r\n") + record("Shelf 2", "Loft", today));
        else
            QCOMPARE(now, histories[i]);
    }
    QCOMPARE(plan.platform.messages, QStringList());
}

void tst_moves::wheelOverTheChooserMovesNothing()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    dropOn(w, p.a, p.attic.loadout);
    const QStringList before = snapshot(w.Plotpad->drawing());

    for (int notch = 0; notch < 3; ++notch) {
        const QPoint at = w.locationcombo1->rect().center();
        QWheelEvent wheel(at, w.locationcombo1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.locationcombo1, &wheel);
    }

    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QCOMPARE(w.pendingMoves, handlesOf({p.a}));
}

void tst_moves::movesSurviveQuitAndRestart()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain *w = &openPlan(plan);
    dropOn(*w, p.a, p.attic.loadout);
    dropOn(*w, p.lamp, p.loft.loadout);
    pickDaysBefore(*w, 3);
    chooseBox(*w, "Shelf 2");
    const QString history = attributeOf(*w, p.a, Schema::MovementHistory);
    QCOMPARE(history, record("Attic", "Shelf 2", plan.platform.fixedToday.addDays(-3)));

    quitAndRestart(plan, w);

    QVERIFY(w->pendingMoves.isEmpty());
    QCOMPARE(cornerOf(*w, p.a), QPoint(91, 10));
    QCOMPARE(cornerOf(*w, p.lamp), QPoint(92, 10));
    QCOMPARE(attributeOf(*w, p.a, Schema::Info), QStringLiteral("Shelf 2"));
    QCOMPARE(attributeOf(*w, p.lamp, Schema::Info), QStringLiteral("Shelf 2"));
    QCOMPARE(attributeOf(*w, p.a, Schema::MovementHistory), history);
    QCOMPARE(attributeOf(*w, p.lamp, Schema::MovementHistory),
             record("Garage", "Shelf 2", plan.platform.fixedToday.addDays(-3)));
    // Shelf 2 holds A (1), C (4) and the lamp (10); the garage what is left.
    QCOMPARE(attributeOf(*w, p.shelf.location, Schema::Value), QStringLiteral("15"));
    QCOMPARE(attributeOf(*w, p.garage.location, Schema::Value), QStringLiteral("2.5"));
    QCOMPARE(attributeOf(*w, p.pin, Schema::Value), QStringLiteral("0"));
    QCOMPARE(layerOf(*w, p.a), 3);
    clickObject(*w, p.lamp);
    QCOMPARE(w->txtInfo->text(), QStringLiteral("Shelf 2"));
}

// --- box totals -------------------------------------------------------------------------

void tst_moves::boxTotals_data()
{
    QTest::addColumn<bool>("byMoveIn");
    QTest::newRow("a box dropped on a box") << false;
    QTest::newRow("a move-in with nothing waiting") << true;
}

void tst_moves::boxTotals()
{
    QFETCH(bool, byMoveIn);
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);

    if (byMoveIn) {
        // The chooser shows with a waiting item; with that item gone from
        // the list again, a pick only recomputes and scrolls.
        dropOn(w, p.a, p.attic.loadout);
        w.pendingMoves.clear();
        chooseBox(w, "Garage");
        QCOMPARE(w.Plotpad->CurrentHandle(), p.garage.location);
    } else {
        const QPoint home = cornerOf(w, p.garage.location);
        dropOn(w, p.garage.location, p.loft.location);
        QCOMPARE(w.Label7->text(), QStringLiteral("Total"));
        QCOMPARE(cornerOf(w, p.garage.location), home);
        // A walk box by box leaves the last box and the last object's box
        // in the status labels.
        QCOMPARE(w.Label6->text(), QStringLiteral("Shelf 2"));
        QCOMPARE(w.Label5->text(), QStringLiteral("Garage"));
    }

    QCOMPARE(attributeOf(w, p.garage.location, Schema::Value), QStringLiteral("12.5"));
    QCOMPARE(attributeOf(w, p.pin, Schema::Value), QStringLiteral("0"));
    QCOMPARE(attributeOf(w, p.cup, Schema::Value), QStringLiteral("2.5"));
    QCOMPARE(attributeOf(w, p.attic.location, Schema::Value), QStringLiteral("3"));   // A, B and the twins
    QCOMPARE(attributeOf(w, p.shelf.location, Schema::Value), QStringLiteral("4"));
    QCOMPARE(attributeOf(w, p.loft.location, Schema::Value), QStringLiteral("0"));
    // The strips carry no total.
    QCOMPARE(attributeOf(w, p.garage.loadout, Schema::Value), QString());

    // What a person sees: a click on a box shows its total, one on an item
    // its value.
    clickObject(w, p.garage.location);
    QCOMPARE(w.Value->text(), QStringLiteral("12.5"));
    QCOMPARE(w.Label7->text(), QStringLiteral("Total"));
    clickObject(w, p.cup);
    QCOMPARE(w.Value->text(), QStringLiteral("2.5"));
    QCOMPARE(w.Label7->text(), QStringLiteral("Value"));
}

QTEST_MAIN(tst_moves)
#include "tst_moves.moc"
