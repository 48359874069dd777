// Moving items as a person does it: items dragged one after another onto a
// box's black strip gather under "Objects ready to move", the box chooser
// sends them into a box in a row along its top edge with a dated record in
// their history, and boxes show the total value of what they hold -- kept
// across a quit and a restart. Also what the end of any press or drag on the
// canvas shows and sends back.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "editing/PanelColours.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// The plan of the suite, in drawing units (two pixels each at the first
// scroll position), all of it clear of the pop-up list in the top-right
// corner:
//
//   Attic (20, 10)     Shelf 2 (90, 10)                          boxes
//   A (45, 75)  B (75, 75)  C (105, 75)  Twin (140, 75)  Twin (170, 75)
//   Garage (20, 160)   Loft (90, 160)                            boxes
//   Lamp (45, 240)  Cup (75, 240)  Pin (105, 240)                in Garage
//
// The start object lies at (5, 90) as the editor puts it.
struct MovesPlan
{
    int start = 0;
    BoxParts attic, shelf, garage, loft;
    int a = 0, b = 0, c = 0;      // A and B in Attic, C already in Shelf 2
    int twin1 = 0, twin2 = 0;     // two items of one name
    int lamp = 0, cup = 0, pin = 0;
};

const QColor Wine(128, 0, 0);

int valuedItem(Drawing &d, const QString &name, const QString &box, int x, int y, const QString &value)
{
    const int h = addItem(d, name, box, x, y, 3);
    d.setAttribute(Schema::Value, value);
    return h;
}

// `extraBoxes` are listed in the box list without being drawn.
MovesPlan writeMovesPlan(PlanFixture &plan, const QStringList &extraBoxes = {})
{
    MovesPlan p;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        addStart(d, QStringList{"Attic", "Shelf 2", "Garage", "Loft"} + extraBoxes);
        p.start = d.objectAt(0).handle;
        p.attic = addBox(d, "Attic", 20, 10, 2);
        d.setCurrentHandle(p.attic.location);
        d.setAttribute(Schema::Value, u"99");   // a total gone stale
        p.shelf = addBox(d, "Shelf 2", 90, 10, 2);
        p.garage = addBox(d, "Garage", 20, 160, 2);
        p.loft = addBox(d, "Loft", 90, 160, 2);
        d.setCurrentHandle(p.loft.location);
        d.setAttribute(Schema::Value, u"5");

        p.a = valuedItem(d, "A", "Attic", 45, 75, "1");
        p.b = valuedItem(d, "B", "Attic", 75, 75, "2");
        // B has the colour "Wine", white text, of its own.
        d.setAttribute(Schema::Colour, qint64(4));
        d.setFillColour(Wine);
        d.setTextColour(White);
        p.c = valuedItem(d, "C", "Shelf 2", 105, 75, "4");
        d.setAttribute(Schema::MovementHistory, u"Attic - Shelf 2\r\n12/1/2026\r\n");
        p.twin1 = valuedItem(d, "Twin", "Attic", 140, 75, "0");
        p.twin2 = valuedItem(d, "Twin", "Attic", 170, 75, "0");
        p.lamp = valuedItem(d, "Lamp", "Garage", 45, 240, "10");
        p.cup = valuedItem(d, "Cup", "Garage", 75, 240, "2.5");
        p.pin = valuedItem(d, "Pin", "Garage", 105, 240, "");
    });
    if (!written)
        qFatal("plan file not written");
    return p;
}

frmMain &openMovesPlan(PlanFixture &plan)
{
    return shownWindow(plan, QSize(1366, 768));
}

// A spot where nothing is drawn, left of the pop-up list.
QPoint emptySpot(frmMain &w)
{
    return w.Plotpad->PixelOf(200, 130);
}

// Drags an object from where it is drawn and lets it go over the middle of
// another (or over `to` when no target is given).
void dropOn(frmMain &w, int dragged, int target)
{
    drag(w, centreOf(w, dragged), centreOf(w, target));
}

void dropAt(frmMain &w, int dragged, const QPoint &to)
{
    drag(w, centreOf(w, dragged), to);
}

// A on Attic's strip, B on Shelf 2's, C on Garage's: each in a place of its
// own, so that each can be taken up again.
void collectOnThreeStrips(frmMain &w, const MovesPlan &p)
{
    dropOn(w, p.a, p.attic.loadout);
    dropOn(w, p.b, p.shelf.loadout);
    dropOn(w, p.c, p.garage.loadout);
}

QStringList listed(frmMain &w)
{
    QStringList names;
    for (int i = 0; i < w.List1->count(); ++i)
        names << w.List1->item(i)->text();
    return names;
}

QStringList handlesOf(const QList<int> &handles)
{
    QStringList texts;
    for (int h : handles)
        texts << QString::number(h);
    return texts;
}

QPoint cornerOf(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    const Drawing::Object &o = d.objectAt(d.indexOfHandle(handle));
    return QPoint(o.x1, o.y1);
}

int layerOf(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    return d.objectAt(d.indexOfHandle(handle)).layer;
}

bool isSelected(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    return d.objectAt(d.indexOfHandle(handle)).selected;
}

QList<QWidget *> popups(frmMain &w)
{
    return {w.List1, w.Picture8, w.locationcombo1, w.Picture12};
}

// Picks a box in the box chooser the way a person does: from its open list.
void chooseBox(frmMain &w, const QString &name)
{
    QVERIFY(w.locationcombo1->isVisible());
    const int index = w.locationcombo1->findText(name);
    QVERIFY(index >= 0);
    chooseEntry(w.locationcombo1, index);
}

// Moves the calendar's selection `days` back with the arrow keys.
void pickDaysBefore(frmMain &w, int days)
{
    auto *grid = w.Calendar1->findChild<QAbstractItemView *>();
    QVERIFY(grid);
    grid->setFocus();
    for (int i = 0; i < days; ++i)
        QTest::keyClick(grid, Qt::Key_Left);
}

QString record(const QString &from, const QString &to, const QDate &date)
{
    return from + QStringLiteral(" - ") + to + QStringLiteral("\r\n") + DateText::toText(date) + QStringLiteral("\r\n");
}

void quitAndRestart(PlanFixture &plan, frmMain *&w)
{
    QTest::mouseClick(w->btnquit, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(plan.path(QStringLiteral("pic"))));
    plan.dropWindow();
    w = &openMovesPlan(plan);
}

} // namespace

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

    // What every release does.
    void dropsThatGoBack_data();
    void dropsThatGoBack();
    void severalSelectedMoveTogether();
    void releaseColoursAndLabels_data();
    void releaseColoursAndLabels();
    void releaseOnAPicture_data();
    void releaseOnAPicture();
};

// --- collecting items -------------------------------------------------------------

void tst_moves::dropsOnAStripCollectItems()
{
    PlanFixture plan;
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);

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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan, {"Ghost"});
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain *w = &openMovesPlan(plan);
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
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);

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

// --- what every release does --------------------------------------------------------------

void tst_moves::dropsThatGoBack_data()
{
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("goesBack");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("label7");
    QTest::addColumn<bool>("waits");

    const QString strip("Loadout"), body("Location"), item("Object"), empty("Mouse is over empty area");
    QTest::newRow("item on a strip") << false << "a" << "strip" << false << strip << "Value" << true;
    QTest::newRow("item on a box") << false << "a" << "box" << false << body << "Value" << false;
    QTest::newRow("item on another item") << false << "a" << "b" << false << item << "Value" << false;
    QTest::newRow("item on one of its name") << false << "twin1" << "twin2" << true << item << "Value" << false;
    QTest::newRow("item on empty canvas") << false << "a" << "empty" << false << empty << "Value" << false;
    QTest::newRow("box on a box") << false << "body" << "box" << true << body << "Total" << false;
    QTest::newRow("box on a strip") << false << "body" << "strip" << true << strip << "Value" << false;
    QTest::newRow("strip on a box") << false << "bodystrip" << "box" << true << body << "Value" << false;
    QTest::newRow("strip on a strip") << false << "bodystrip" << "strip" << false << strip << "Value" << false;
    QTest::newRow("box on an item") << false << "body" << "b" << false << item << "Value" << false;
    QTest::newRow("box on empty canvas") << false << "body" << "empty" << false << empty << "Value" << false;
    // The reader moves no item, and collects none.
    QTest::newRow("reader: item on a strip") << true << "a" << "strip" << true << strip << "Value" << false;
    QTest::newRow("reader: item on another item") << true << "a" << "b" << true << item << "Value" << false;
    QTest::newRow("reader: item on empty canvas") << true << "a" << "empty" << false << empty << "Value" << false;
    QTest::newRow("reader: box on empty canvas") << true << "body" << "empty" << false << empty << "Value" << false;
    QTest::newRow("reader: box on a box") << true << "body" << "box" << true << body << "Total" << false;
}

void tst_moves::dropsThatGoBack()
{
    QFETCH(bool, reader);
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, goesBack);
    QFETCH(QString, under);
    QFETCH(QString, label7);
    QFETCH(bool, waits);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
    const QMap<QString, int> objects{{"a", p.a},
                                     {"b", p.b},
                                     {"twin1", p.twin1},
                                     {"twin2", p.twin2},
                                     {"body", p.attic.location},
                                     {"bodystrip", p.attic.loadout},
                                     {"box", p.loft.location},
                                     {"strip", p.loft.loadout}};
    const int moved = objects.value(dragged);
    const QPoint home = cornerOf(w, moved);
    w.zLabel8->setText(QStringLiteral("before"));

    if (target == QLatin1String("empty"))
        dropAt(w, moved, emptySpot(w));
    else
        dropOn(w, moved, objects.value(target));

    QCOMPARE(cornerOf(w, moved) == home, goesBack);
    QCOMPARE(w.zLabel1->text(), under);
    const int onto = objects.value(target);
    QCOMPARE(w.zLabel8->text(), onto ? attributeOf(w, onto, Schema::Name) : QStringLiteral("before"));
    QCOMPARE(w.Label7->text(), label7);
    QCOMPARE(w.Plotpad->PointerShape(), 100);
    QCOMPARE(w.pendingMoves, waits ? handlesOf({moved}) : QStringList());
    QCOMPARE(w.locationcombo1->isVisible(), waits);
    // Items end above the boxes.
    QCOMPARE(layerOf(w, p.a), 3);
}

void tst_moves::severalSelectedMoveTogether()
{
    PlanFixture plan;
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
    // The labels now tell of a release over Attic's body...
    clickObject(w, p.attic.location);
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Attic"));
    clickObject(w, p.attic.loadout, Qt::ControlModifier);
    QCOMPARE(w.Plotpad->Count(2), 2);
    w.Plotpad->drawing().setCurrentHandle(p.lamp);
    w.Plotpad->drawing().setLayer(0);
    const QPoint body = cornerOf(w, p.attic.location);
    const QPoint strip = cornerOf(w, p.attic.loadout);

    // ... and the whole box is dragged away by its body.
    dropAt(w, p.attic.location, emptySpot(w));

    const QPoint moved = cornerOf(w, p.attic.location) - body;
    QVERIFY(!moved.isNull());
    QCOMPARE(cornerOf(w, p.attic.loadout) - strip, moved);
    // The labels keep what they showed; the plan is restacked.
    QCOMPARE(w.zLabel1->text(), QStringLiteral("Location"));
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Attic"));
    QCOMPARE(w.Plotpad->PointerShape(), 100);
    QCOMPARE(layerOf(w, p.lamp), 3);
    QCOMPARE(layerOf(w, p.attic.location), 2);
    QVERIFY(w.pendingMoves.isEmpty());
}

void tst_moves::releaseColoursAndLabels_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("labelsCleared");
    QTest::newRow("item let go over empty canvas") << "item" << false;
    // The start object (handle 1) has no type: its release clears the names.
    QTest::newRow("start object clicked") << "start" << true;
}

void tst_moves::releaseColoursAndLabels()
{
    QFETCH(QString, pressed);
    QFETCH(bool, labelsCleared);
    PlanFixture plan;
    const MovesPlan p = writeMovesPlan(plan);
    frmMain &w = openMovesPlan(plan);
    QCOMPARE(p.start, 1);
    const int object = pressed == QLatin1String("item") ? p.b : p.start;
    press(w, centreOf(w, object));

    // Between the press and the release the panel is given colours and
    // field names of its own, to see what the release alone changes.
    const QColor fieldFill(1, 2, 3), fieldText(4, 5, 6);
    QList<QWidget *> fields{w.Text[1], w.Text[18], w.txtInfo, w.textheader, w.colour, w.Value, w.movehistory};
    for (int n = 2; n <= 17; ++n)
        fields << w.Text[size_t(n)];
    for (QWidget *field : fields) {
        PanelColours::setBackground(field, fieldFill);
        PanelColours::setForeground(field, fieldText);
    }
    PanelColours::setBackground(w.Combo1, QColor(10, 20, 30));
    PanelColours::setForeground(w.Combo1, QColor(40, 50, 60));
    for (QLabel *label : w.Label)
        label->setText(QStringLiteral("name"));

    // What the release leaves, seen before the click that follows it.
    QHash<QWidget *, QPair<QColor, QColor>> seen;
    QPair<QColor, QColor> combo;
    QStringList names;
    QObject spy;
    connect(w.Plotpad, &Plotwell::MouseUp, &spy, [&] {
        for (QWidget *field : fields)
            seen.insert(field, {baseOf(field), textColourOf(field)});
        combo = {baseOf(w.Combo1), textColourOf(w.Combo1)};
        names = labelTexts(w);
    });
    release(w, pressed == QLatin1String("item") ? emptySpot(w) : centreOf(w, object));

    QVERIFY(!seen.isEmpty());
    if (pressed == QLatin1String("item")) {
        // B left the list (it was never on it) and gave Combo1 its colours.
        QCOMPARE(combo.first, Wine);
        QCOMPARE(combo.second, White);
    }
    for (QWidget *field : std::as_const(fields)) {
        const bool spread = field == w.Value || field == w.movehistory
            || std::find(w.Text.begin() + 2, w.Text.begin() + 18, field) != w.Text.begin() + 18;
        QCOMPARE(seen.value(field), spread ? combo : qMakePair(fieldFill, fieldText));
    }
    QCOMPARE(names, labelsCleared ? QStringList(16, QString()) : QStringList(16, QStringLiteral("name")));
}

void tst_moves::releaseOnAPicture_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("pictureLast");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("under");
    // The release stops when the restacking leaves a picture current.
    QTest::newRow("picture last in the plan") << false << true << 2 << "";
    QTest::newRow("an item last in the plan") << false << false << 2 << "Pic";
    QTest::newRow("picture with a linked file") << true << true << 1 << "";
}

void tst_moves::releaseOnAPicture()
{
    QFETCH(bool, linked);
    QFETCH(bool, pictureLast);
    QFETCH(int, layer);
    QFETCH(QString, under);
    PlanFixture plan;
    int picture = 0;
    int item = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {"Attic"});
        addBox(d, "Attic", 20, 10, 0);
        if (!pictureLast)
            picture = addPicture(d, 100, 100, 130, 130, 1);
        item = addItem(d, "Jar", "Attic", 45, 75, 0);
        if (pictureLast)
            picture = addPicture(d, 100, 100, 130, 130, 1);
        if (linked)
            d.setAttribute(Schema::LinkedPath, u"photo.png");
    }));
    frmMain &w = openMovesPlan(plan);

    click(w, centreOf(w, picture));

    QCOMPARE(layerOf(w, picture), layer);
    // Restacked: the item is above the boxes.
    QCOMPARE(layerOf(w, item), 3);
    QCOMPARE(w.zLabel1->text(), under);
}

QTEST_MAIN(tst_moves)
#include "tst_moves.moc"
