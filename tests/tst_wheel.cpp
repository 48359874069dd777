// The plain wheel over the canvas steps from box to box in a ring; Ctrl+wheel
// zooms instead.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// A turn of the plain wheel over the canvas (Ctrl+wheel with `modifiers`).
void turnWheel(frmMain &w, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event goes straight to the canvas's viewport at a fixed point inside it, with an empty
    // pixel delta, so only the angle delta is there to count.
    QWidget *vp = w.Plotpad->viewport();
    const QPointF at(200, 150);
    // In Qt's angle delta one wheel notch is 120; a positive value is a turn away from the user.
    QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vp, &wheel);
}

// Attic, Cellar and Shelf at places of their own, stored in another order
// than the sorted box list shows them.
void threeBoxes(Drawing &d)
{
    // The boxes are stored as Shelf, Attic, Cellar, while the tests expect the shortcuts sorted,
    // so index 0 is Attic, 1 Cellar and 2 Shelf.
    addStart(d, {QStringLiteral("Shelf"), QStringLiteral("Attic"), QStringLiteral("Cellar")});
    addBox(d, QStringLiteral("Attic"), 60, 40);
    addBox(d, QStringLiteral("Cellar"), 200, 60);
    addBox(d, QStringLiteral("Shelf"), 340, 80);
}

// Attic's place, where the insertion point must land when Attic becomes current.
const QPoint AtticCorner(60, 40);

} // namespace

class tst_wheel : public QObject
{
    Q_OBJECT

private slots:
    void wheelStepsThroughTheBoxes_data();
    void wheelStepsThroughTheBoxes();
    void wheelWithoutBoxesChangesNothing();
    void ctrlWheelZoomsAndKeepsTheBox();
};

void tst_wheel::wheelStepsThroughTheBoxes_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("to");
    // A positive delta steps back and wraps from index 0 to 2; a negative delta steps on and wraps
    // from 2 to 0.
    QTest::newRow("back from the first to the last") << 0 << QList<int>{120} << 2;
    QTest::newRow("on from the first") << 0 << QList<int>{-120} << 1;
    QTest::newRow("on from the last to the first") << 2 << QList<int>{-120} << 0;
    QTest::newRow("back from the middle") << 1 << QList<int>{120} << 0;
    // Four parts of 30 add up to one notch of 120, so together they make one step back, from 1 to
    // 0, not four.
    QTest::newRow("a fine wheel's parts make one step") << 1 << QList<int>{30, 30, 30, 30} << 0;
    // -240 is two notches, so two steps on: 0 to 1, then 1 to 2.
    QTest::newRow("two notches at once") << 0 << QList<int>{-240} << 2;
}

void tst_wheel::wheelStepsThroughTheBoxes()
{
    QFETCH(int, from);
    QFETCH(QList<int>, deltas);
    QFETCH(int, to);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(threeBoxes));
    frmMain &w = shownWindow(plan);
    QCOMPARE(visibleShortcuts(w), (QStringList{"Attic", "Cellar", "Shelf"}));
    const QList<QPoint> corners{AtticCorner, QPoint(200, 60), QPoint(340, 80)};
    // The click on a shortcut makes that box current before any wheel turn.
    QTest::mouseClick(w.Shortcut[size_t(from)], Qt::LeftButton);
    QCOMPARE(w.currentBoxIndex, from);
    // A pending-move list is open.
    for (QWidget *popup : {static_cast<QWidget *>(w.Picture8), static_cast<QWidget *>(w.List1),
                           static_cast<QWidget *>(w.Picture12), static_cast<QWidget *>(w.locationcombo1)})
        popup->show();

    for (int delta : deltas)
        turnWheel(w, delta);

    QCOMPARE(w.currentBoxIndex, to);
    // The insertion point must follow the wheel to the corner of the box it stopped at.
    QCOMPARE(QPoint(w.insertX, w.insertY), corners[to]);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shownPicture(w.Shortcut[size_t(i)]), i == to ? shippedCurrent() : shippedNormal());
    // The box is brought to the canvas's corner.
    QCOMPARE(w.Plotpad->PixelOf(corners[to].x(), corners[to].y() - 8), QPoint(0, 0));
    // The wheel is expected to close the pending-move list that was shown above.
    QVERIFY(w.Picture8->isHidden());
    QVERIFY(w.List1->isHidden());
    QVERIFY(w.Picture12->isHidden());
    QVERIFY(w.locationcombo1->isHidden());
    // A new item goes into the box the wheel stopped at.
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    // The new item's "Info" must name the box, looked up by index in the sorted shortcut names.
    QCOMPARE(w.Plotpad->Attribute("Info"), visibleShortcuts(w)[to]);
}

void tst_wheel::wheelWithoutBoxesChangesNothing()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    QCOMPARE(w.currentBoxIndex, 0);
    // The scroll is moved away from zero so that a wheel turn that moved the view would show in
    // the checks below.
    w.Plotpad->setScrollX(120);
    w.Plotpad->setScrollY(40);
    const QStringList before = snapshot(w.Plotpad->drawing());

    turnWheel(w, 120);

    // With no boxes the index goes from 0 to -1, while the scroll and the drawing must stay as
    // they were.
    QCOMPARE(w.currentBoxIndex, -1);
    QCOMPARE(w.Plotpad->ScrollX(), 120);
    QCOMPARE(w.Plotpad->ScrollY(), 40);
    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QVERIFY(visibleShortcuts(w).isEmpty());
}

void tst_wheel::ctrlWheelZoomsAndKeepsTheBox()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(threeBoxes));
    frmMain &w = shownWindow(plan);
    const int width = w.Plotpad->ViewWidth();

    turnWheel(w, 120, Qt::ControlModifier);

    // The view width must grow, while the current box stays at index 0 and keeps its current
    // picture.
    QVERIFY(w.Plotpad->ViewWidth() > width);
    QCOMPARE(w.currentBoxIndex, 0);
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedCurrent());
}

QTEST_MAIN(tst_wheel)
#include "tst_wheel.moc"
