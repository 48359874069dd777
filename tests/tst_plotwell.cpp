// The canvas widget driven the way a person uses it: clicks, drags, wheel,
// keys and file drops on the viewport, checked through the notifications and
// the drawing underneath. What it paints is checked in tst_plotwell_paint.

#include "canvas/Plotwell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

#include "support/CanvasDriver.h"

using namespace CanvasDriver;

namespace {

// One bit per box: A | B is 3 for both selected, and 0 for neither.
constexpr int A = 1;   // selection masks in the data tables
constexpr int B = 2;

// Gathers what the viewport is asked to paint.
class PaintLog : public QObject
{
public:
    // Paint events seen since the last clear; a row that expects no repaint checks that this stays
    // 0.
    int events = 0;
    // Union of every painted region, in viewport pixels, since the last clear.
    QRegion painted;

    // Tests run processEvents before clearing, so paints already queued are not counted against
    // the next change.
    void clear()
    {
        events = 0;
        painted = QRegion();
    }
    // Subtracting the painted union from r leaves nothing only when every pixel of r was painted.
    bool covers(const QRect &r) const { return QRegion(r).subtracted(painted).isEmpty(); }

protected:
    // Installed on the viewport. Returning false passes each event on to the canvas, so the log
    // only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++events;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

// Changes for repaintsWhatAChangeShows: through the canvas or made on the
// drawing it shows.
enum ShownChange {
    // The first four values are the repaintsWhatAChangeShows rows that leave the picture as it
    // was. Every later value changes it.
    AttributeThroughCanvas, AttributeOnDrawing, SameCaptionOnDrawing, SameFillThroughCanvas, StyleOnDrawing,
    CaptionThroughCanvas, CaptionOnDrawing, FillOnDrawing, SelectedOnDrawing, MovedOnDrawing, LayerOnDrawing,
    DeletedFromDrawing, AddedToDrawing
};

} // namespace

// Each test builds a fresh canvas through shownCanvas. It waits until the window is exposed before
// sending input or reading pixel positions.
class PlotwellTest : public QObject
{
    Q_OBJECT

private slots:
    void pressUpdatesSelectionBeforeMouseDown_data();
    void pressUpdatesSelectionBeforeMouseDown();
    void notificationCodes_data();
    void notificationCodes();
    void rubberBandSelectsTouchedObjects();
    void dragMovesEverySelectedObject();
    void canvasCommandFiveUndoesDrag();
    void objectAtPointTakesTopmost_data();
    void objectAtPointTakesTopmost();
    void objectAtPointSkipsDraggedObjects();
    void doubleClickMakesObjectCurrent();
    void keyUpCodes_data();
    void keyUpCodes();
    void autoRepeatReleaseIsIgnored();
    void plainWheelNotifiesWithoutScrolling_data();
    void plainWheelNotifiesWithoutScrolling();
    void ctrlWheelZoomsAboutPointer();
    void scrollOffsets_data();
    void scrollOffsets();
    void viewModeOneZoomsAboutLastPress();
    void captionGrowsDrawnRect();
    void handleNamingNothing();
    void fileDropReportsNativePaths();
    void loadAndSave();
    void repaintsWhatAChangeShows_data();
    void repaintsWhatAChangeShows();
    void showsTheDrawingItIsGiven();
};

// --- selection by pressing -------------------------------------------------------

void PlotwellTest::pressUpdatesSelectionBeforeMouseDown_data()
{
    // Mask of the boxes selected before the click.
    QTest::addColumn<int>("initial");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("target");     // 0: empty canvas
    // Mask selected when MouseDown goes out, which must also stay after the click.
    QTest::addColumn<int>("expected");

    // Plain click on unselected B over A leaves mask 2. On an already selected box it keeps A | B
    // = 3. Ctrl toggles the box under the pointer. An empty spot clears the selection unless Ctrl
    // is held.
    QTest::newRow("click selects it and drops others") << A << Qt::KeyboardModifiers() << B << B;
    QTest::newRow("click on selected keeps selection") << (A | B) << Qt::KeyboardModifiers() << A << (A | B);
    QTest::newRow("ctrl click adds") << A << Qt::KeyboardModifiers(Qt::ControlModifier) << B << (A | B);
    QTest::newRow("ctrl click removes") << (A | B) << Qt::KeyboardModifiers(Qt::ControlModifier) << B << A;
    QTest::newRow("click on empty clears") << (A | B) << Qt::KeyboardModifiers() << 0 << 0;
    QTest::newRow("ctrl click on empty keeps") << A << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << A;
}

void PlotwellTest::pressUpdatesSelectionBeforeMouseDown()
{
    QFETCH(int, initial);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, target);
    QFETCH(int, expected);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100, QStringLiteral("A"));
    const int b = addBox(*w, 200, 50, 250, 100, QStringLiteral("B"));
    // setSelected acts on the current handle, so each box is made current before its bit is
    // applied; a is made current last.
    w->setCurrentHandle(b);
    w->setSelected(initial & B);
    w->setCurrentHandle(a);
    w->setSelected(initial & A);

    const int targetHandle = target == A ? a : target == B ? b : 0;
    const QPoint at = targetHandle ? centreOf(*w, targetHandle) : w->PixelOf(300, 250);
    // A press on empty canvas leaves the current object alone, so it stays a, the last one set
    // above.
    const int expectedCurrent = targetHandle ? targetHandle : a;

    QStringList log;
    int selectedAtDown = -1;
    int currentAtDown = -1;
    int maskAtDown = -1;
    // The handler samples selection and current handle. The asserts therefore prove the press
    // updated both before MouseDown went out, not after it.
    connect(w.get(), &Plotwell::MouseDown, this, [&] {
        log << QStringLiteral("down");
        selectedAtDown = w->Count(2);
        currentAtDown = w->CurrentHandle();
        maskAtDown = (isSelected(*w, a) ? A : 0) | (isSelected(*w, b) ? B : 0);
    });
    connect(w.get(), &Plotwell::MouseUp, this, [&] { log << QStringLiteral("up"); });
    connect(w.get(), &Plotwell::Click, this, [&] { log << QStringLiteral("click"); });

    QTest::mouseClick(w->viewport(), Qt::LeftButton, mods, at);

    // One click gives down, up and click, once each and in that order.
    QCOMPARE(log, QStringList({"down", "up", "click"}));
    QCOMPARE(maskAtDown, expected);
    QCOMPARE(selectedAtDown, ((expected & A) ? 1 : 0) + ((expected & B) ? 1 : 0));
    QCOMPARE(currentAtDown, expectedCurrent);
    // The release and the click leave the selection count that MouseDown saw.
    QCOMPARE(w->Count(2), selectedAtDown);
    // The press also gives the canvas keyboard focus.
    QVERIFY(w->hasFocus());
}

void PlotwellTest::notificationCodes_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    // Button number in the notification: 1 left, 2 right, 3 middle.
    QTest::addColumn<int>("code");
    // Modifier mask. Shift is 1 and Ctrl+Alt is 6, while all three give 7; with Ctrl 2 from the
    // key table, Alt is 4.
    QTest::addColumn<int>("shift");

    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    QTest::newRow("right with shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
    QTest::newRow("middle with ctrl+alt")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 3 << 6;
    QTest::newRow("left with all three")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 1 << 7;
}

void PlotwellTest::notificationCodes()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, code);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // At 10 twips per pixel across and 20 down, the click at (123, 45) must report 123 × 10 = 1230
    // and 45 × 20 = 900.
    w->setTwipsPerPixel(10, 20);
    QSignalSpy down(w.get(), &Plotwell::MouseDown);
    QSignalSpy up(w.get(), &Plotwell::MouseUp);

    QTest::mouseClick(w->viewport(), button, mods, QPoint(123, 45));

    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
    // MouseDown and MouseUp share one argument order: button code, modifier mask, x, y.
    for (const QList<QVariant> &args : {down.at(0), up.at(0)}) {
        QCOMPARE(args.at(0).toInt(), code);
        QCOMPARE(args.at(1).toInt(), shift);
        QCOMPARE(args.at(2).toDouble(), 1230.0);
        QCOMPARE(args.at(3).toDouble(), 900.0);
    }
}

// --- dragging ------------------------------------------------------------------------

void PlotwellTest::rubberBandSelectsTouchedObjects()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    const int far = addBox(*w, 300, 50, 350, 100);
    // Its own 4 x 4 units end at x = 54; only its caption reaches the band.
    const int captioned = addBox(*w, 50, 150, 54, 154, QStringLiteral("Captioned item"));
    // The drawn rect of captioned reaches past x = 70, where the band starts, so the selection
    // assert below tests a hit on the caption.
    QVERIFY(w->DrawnRectOf(captioned).right() > w->PixelOf(70, 0).x());

    int selectedAtUp = -1;
    // Count(2) is read at MouseUp, so the band's selection must be in place by the time the
    // release is reported.
    connect(w.get(), &Plotwell::MouseUp, this, [&] { selectedAtUp = w->Count(2); });
    QSignalSpy click(w.get(), &Plotwell::Click);

    // From empty canvas above the boxes, down across A, B and the caption.
    drag(*w, w->PixelOf(70, 20), w->PixelOf(160, 152));

    // The band spans x 70 to 160 and y 20 to 152 in drawing units. A (50–100) and B (150–200) each
    // overlap it, while far starts at 300 and misses.
    QVERIFY(isSelected(*w, a));
    QVERIFY(isSelected(*w, b));
    QVERIFY(isSelected(*w, captioned));
    QVERIFY(!isSelected(*w, far));
    QCOMPARE(selectedAtUp, 3);
    // A band drag still ends in exactly one Click.
    QCOMPARE(click.count(), 1);
}

void PlotwellTest::dragMovesEverySelectedObject()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    const int other = addBox(*w, 50, 200, 100, 250);
    // A plain click on a, then a Ctrl click on b, leaves both selected.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*w, a));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(*w, b));
    QCOMPARE(w->Count(2), 2);

    QSignalSpy up(w.get(), &Plotwell::MouseUp);
    QSignalSpy click(w.get(), &Plotwell::Click);
    const QPoint from = centreOf(*w, a);
    drag(*w, from, from + QPoint(40, 20));   // 2 px per unit: 20 x 10 units

    // Pressing inside a drags the whole selection. a goes from (50, 50) to (70, 60) and b from
    // (150, 50) to (170, 60), while the unselected box stays put.
    QCOMPARE(objectOf(*w, a).rect(), QRect(QPoint(70, 60), QPoint(120, 110)));
    QCOMPARE(objectOf(*w, b).rect(), QRect(QPoint(170, 60), QPoint(220, 110)));
    QCOMPARE(objectOf(*w, other).rect(), QRect(QPoint(50, 200), QPoint(100, 250)));
    QCOMPARE(w->Count(2), 2);
    QCOMPARE(up.count(), 1);
    // A drag ends like a click: one MouseUp and one Click.
    QCOMPARE(click.count(), 1);
}

void PlotwellTest::canvasCommandFiveUndoesDrag()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*w, a));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(*w, b));
    const QPoint from = centreOf(*w, b);
    // The drag starts on b but moves both. -60 × 100 pixels is -30 × 50 units, which takes a from
    // (50, 50) to (20, 100).
    drag(*w, from, from + QPoint(-60, 100));
    QCOMPARE(objectOf(*w, a).rect().topLeft(), QPoint(20, 100));

    w->CanvasCommand(3);   // stored only
    QCOMPARE(w->CanvasCommandLast(), 3);
    QCOMPARE(objectOf(*w, a).rect().topLeft(), QPoint(20, 100));

    // Command 5 puts both boxes back where they were before the drag.
    w->CanvasCommand(5);
    QCOMPARE(w->CanvasCommandLast(), 5);
    QCOMPARE(objectOf(*w, a).rect(), QRect(QPoint(50, 50), QPoint(100, 100)));
    QCOMPARE(objectOf(*w, b).rect(), QRect(QPoint(150, 50), QPoint(200, 100)));
}

// --- hit testing ------------------------------------------------------------------------

void PlotwellTest::objectAtPointTakesTopmost_data()
{
    QTest::addColumn<int>("layerFirst");
    QTest::addColumn<int>("layerSecond");
    QTest::addColumn<bool>("firstWins");

    // At the overlap the higher layer wins, negative layers included (-1 over -3). On equal layers
    // the box added later is on top.
    QTest::newRow("same layer: later wins") << 0 << 0 << false;
    QTest::newRow("first on higher layer") << 5 << 0 << true;
    QTest::newRow("second on higher layer") << 1 << 2 << false;
    QTest::newRow("negative layers") << -1 << -3 << true;
}

void PlotwellTest::objectAtPointTakesTopmost()
{
    QFETCH(int, layerFirst);
    QFETCH(int, layerSecond);
    QFETCH(bool, firstWins);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int first = addBox(*w, 100, 100, 200, 200, QString(), layerFirst);
    const int second = addBox(*w, 150, 150, 250, 250, QString(), layerSecond);
    const QPoint overlap = w->PixelOf(175, 175);

    // Clearing the current handle lets the next assert show that ObjectAtPoint itself made the hit
    // current.
    w->setCurrentHandle(0);
    const int winner = firstWins ? first : second;
    // ObjectAtPoint takes viewport pixels, hence the PixelOf conversion of the overlap point.
    QCOMPARE(w->ObjectAtPoint(overlap.x(), overlap.y()), winner);
    QCOMPARE(w->CurrentHandle(), winner);

    // Raising the other one above changes the answer.
    const int loser = firstWins ? second : first;
    w->setCurrentHandle(loser);
    // setLayer acts on the current handle, just set to loser, lifting it one layer above both
    // boxes.
    w->setLayer(std::max(layerFirst, layerSecond) + 1);
    QCOMPARE(w->ObjectAtPoint(overlap.x(), overlap.y()), loser);

    // Nothing there: 0, and the current object stays.
    const QPoint empty = w->PixelOf(350, 100);
    // An empty spot returns 0 and leaves the current handle as it was.
    QCOMPARE(w->ObjectAtPoint(empty.x(), empty.y()), 0);
    QCOMPARE(w->CurrentHandle(), loser);
}

void PlotwellTest::objectAtPointSkipsDraggedObjects()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int box = addBox(*w, 100, 100, 300, 250, QStringLiteral("Box"));
    // item is on layer 1, so it would be found above box at the drop point if it were not being
    // dragged.
    const int item = addBox(*w, 320, 20, 330, 30, QStringLiteral("Item"), 1);

    int foundAtUp = -1;
    connect(w.get(), &Plotwell::MouseUp, this, [&](int, int, double x, double y) {
        // MouseUp reports twips. Dividing by 15 turns them back into viewport pixels at the
        // default scale, as the wheel test's 30 px → 450 shows.
        foundAtUp = w->ObjectAtPoint(int(x / 15), int(y / 15));
    });

    const QPoint from = w->PixelOf(322, 22);
    const QPoint to = w->PixelOf(202, 182);
    drag(*w, from, to);
    // From (322, 22) to (202, 182) is -120 × 160 units, which moves the item's corner from (320,
    // 20) to (200, 180).
    QCOMPARE(objectOf(*w, item).rect().topLeft(), QPoint(200, 180));
    // Both during MouseUp and after it, the drop point gives the box beneath, because the dragged
    // item is skipped.
    QCOMPARE(foundAtUp, box);
    QCOMPARE(w->ObjectAtPoint(to.x(), to.y()), box);

    // The next press ends the exclusion: the item is found again.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->PixelOf(350, 270));
    // After the press on empty canvas at (350, 270), the item on layer 1 is found again above the
    // box.
    QCOMPARE(w->ObjectAtPoint(to.x(), to.y()), item);
}

void PlotwellTest::doubleClickMakesObjectCurrent()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 200, 50, 250, 100);
    // b is made current here and again before the double-click, so only the double-click itself
    // can make a current.
    w->setCurrentHandle(b);

    int currentAtDbl = -1;
    connect(w.get(), &Plotwell::DblClick, this, [&] { currentAtDbl = w->CurrentHandle(); });
    QSignalSpy dbl(w.get(), &Plotwell::DblClick);
    QSignalSpy up(w.get(), &Plotwell::MouseUp);
    QSignalSpy click(w.get(), &Plotwell::Click);

    // What Qt delivers for a double-click: press, release, double-click, release.
    const QPoint at = centreOf(*w, a);
    QTest::mousePress(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    w->setCurrentHandle(b);
    // Built by hand with both the viewport position and its global position, as Qt would deliver
    // it.
    QMouseEvent dblEvent(QEvent::MouseButtonDblClick, at, w->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &dblEvent);
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(dbl.count(), 1);
    // a is already current when DblClick is emitted.
    QCOMPARE(currentAtDbl, a);
    // Each release gives its own MouseUp and Click, so a double-click counts two of each beside
    // the single DblClick.
    QCOMPARE(up.count(), 2);
    QCOMPARE(click.count(), 2);
}

// --- keys and wheel --------------------------------------------------------------------

void PlotwellTest::keyUpCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");

    const Qt::KeyboardModifiers none;
    // Each row gives the code KeyUp reports for a Qt key. Shift and Ctrl give masks 1 and 2, as in
    // the mouse notifications, and a key with no mapping reports 0.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46 << 0;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27 << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37 << 0;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << 34 << 0;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 65 << 1;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << 90 << 2;
    QTest::newRow("7") << int(Qt::Key_7) << none << 55 << 0;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << 116 << 0;
    QTest::newRow("unmapped") << int(Qt::Key_Percent) << none << 0 << 0;
}

void PlotwellTest::keyUpCodes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, code);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Scrolled away from 0, so any scroll by arrow or page keys would show in the final asserts.
    w->setScrollX(300);
    w->setScrollY(300);
    QSignalSpy keyUp(w.get(), &Plotwell::KeyUp);
    // Key events go to the canvas widget itself, not its viewport.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w.get(), &press);
    // One release with the modifiers held (QTest::keyRelease would also
    // release the modifier keys themselves).
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w.get(), &release);
    QCOMPARE(keyUp.count(), 1);
    QCOMPARE(keyUp.at(0).at(0).toInt(), code);
    QCOMPARE(keyUp.at(0).at(1).toInt(), shift);
    // The keys are the window's: the canvas does not scroll on them.
    QCOMPARE(w->ScrollX(), 300);
    QCOMPARE(w->ScrollY(), 300);
}

void PlotwellTest::autoRepeatReleaseIsIgnored()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy keyUp(w.get(), &Plotwell::KeyUp);
    // A release flagged as auto-repeat gives no KeyUp; only the final, non-repeated release does.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.get(), &repeated);
    QCOMPARE(keyUp.count(), 0);
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), false);
    QCoreApplication::sendEvent(w.get(), &last);
    QCOMPARE(keyUp.count(), 1);
}

void PlotwellTest::plainWheelNotifiesWithoutScrolling_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");

    // The button argument is 0 with no button held and 2 with the right one, matching the mouse
    // codes. The delta goes out unchanged.
    QTest::newRow("away") << 120 << Qt::KeyboardModifiers() << Qt::MouseButtons() << 0 << 0;
    QTest::newRow("towards with shift") << -120 << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::MouseButtons() << 0 << 1;
    QTest::newRow("right button held") << 120 << Qt::KeyboardModifiers() << Qt::MouseButtons(Qt::RightButton) << 2 << 0;
}

void PlotwellTest::plainWheelNotifiesWithoutScrolling()
{
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(int, button);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setScrollX(100);
    w->setScrollY(100);
    QSignalSpy wheel(w.get(), &Plotwell::MouseWheel);

    // At 15 twips per pixel the pointer at (30, 40) reports x 450 and y 600.
    sendWheel(*w, QPoint(30, 40), delta, mods, buttons);

    QCOMPARE(wheel.count(), 1);
    const QList<QVariant> args = wheel.at(0);
    QCOMPARE(args.at(0).toInt(), button);
    QCOMPARE(args.at(1).toInt(), shift);
    QCOMPARE(args.at(2).toInt(), delta);
    QCOMPARE(args.at(3).toDouble(), 450.0);
    QCOMPARE(args.at(4).toDouble(), 600.0);
    // Neither scroll nor zoom moves: 2000 is the starting view width.
    QCOMPARE(w->ScrollX(), 100);
    QCOMPARE(w->ScrollY(), 100);
    QCOMPARE(w->ViewWidth(), 2000);
}

void PlotwellTest::ctrlWheelZoomsAboutPointer()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy wheel(w.get(), &Plotwell::MouseWheel);
    const QPoint pointer(300, 200);
    // Drawing point under the pointer before zooming, checked again after each zoom.
    const QPoint under = w->DrawingOf(pointer.x(), pointer.y());

    sendWheel(*w, pointer, 120, Qt::ControlModifier);
    // One Ctrl step widens the view and keeps width and height equal. The point under the pointer
    // may move at most 4 pixels.
    QVERIFY(w->ViewWidth() > 2000);
    QCOMPARE(w->ViewHeight(), w->ViewWidth());
    QVERIFY((w->PixelOf(under.x(), under.y()) - pointer).manhattanLength() <= 4);

    sendWheel(*w, pointer, -120, Qt::ControlModifier);
    // One step back returns to 2000 exactly.
    QCOMPARE(w->ViewWidth(), 2000);
    QVERIFY((w->PixelOf(under.x(), under.y()) - pointer).manhattanLength() <= 2);

    // Bounded both ways.
    for (int i = 0; i < 40; ++i)
        sendWheel(*w, pointer, 120, Qt::ControlModifier);
    // Forty steps in stop at 16000 at most, and eighty steps out stop at 500 at least.
    const int largest = w->ViewWidth();
    QVERIFY(largest > 2000 && largest <= 16000);
    for (int i = 0; i < 80; ++i)
        sendWheel(*w, pointer, -120, Qt::ControlModifier);
    QVERIFY(w->ViewWidth() >= 500 && w->ViewWidth() < 2000);

    // Ctrl+wheel only zooms: none of the 122 steps gives a MouseWheel notification.
    QCOMPARE(wheel.count(), 0);
}

// --- view ---------------------------------------------------------------------------------

void PlotwellTest::scrollOffsets_data()
{
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");

    // Offsets before or past the drawing are kept as given, not clamped.
    QTest::newRow("into the drawing") << 200 << 150;
    QTest::newRow("before the drawing") << -50 << -30;
    QTest::newRow("past the drawing") << 5000 << 0;
}

void PlotwellTest::scrollOffsets()
{
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QPoint before = w->PixelOf(300, 250);
    w->setScrollX(scrollX);
    w->setScrollY(scrollY);

    QCOMPARE(w->ScrollX(), scrollX);
    QCOMPARE(w->ScrollY(), scrollY);
    // Scrolling shifts every pixel position by exactly the offset, and DrawingOf inverts that
    // shift.
    QCOMPARE(w->PixelOf(300, 250), before - QPoint(scrollX, scrollY));
    QCOMPARE(w->DrawingOf(before.x() - scrollX, before.y() - scrollY), QPoint(300, 250));
    // The scroll bars follow the offsets, negative ones included.
    QCOMPARE(w->horizontalScrollBar()->value(), scrollX);
    QCOMPARE(w->verticalScrollBar()->value(), scrollY);

    // Moving the bar moves the view.
    w->horizontalScrollBar()->setValue(120);
    QCOMPARE(w->ScrollX(), 120);
    QCOMPARE(w->PixelOf(300, 250).x(), before.x() - 120);
}

void PlotwellTest::viewModeOneZoomsAboutLastPress()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Scrolling first means the zoom must account for an offset, not just the press point.
    w->setScrollX(100);
    const QPoint pressed(250, 180);
    const QPoint under = w->DrawingOf(pressed.x(), pressed.y());
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, pressed);

    // View mode 1 sets the view to 4000 by 4000, double the default 2000. The drawing point at the
    // last press stays within 4 pixels of that press.
    w->setViewMode(1);
    QCOMPARE(w->ViewMode(), 1);
    QCOMPARE(w->ViewWidth(), 4000);
    QCOMPARE(w->ViewHeight(), 4000);
    QVERIFY((w->PixelOf(under.x(), under.y()) - pressed).manhattanLength() <= 4);
}

void PlotwellTest::captionGrowsDrawnRect()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A 4 × 4-unit box is 8 pixels wide at the default scale, so any width beyond 8 + 20 comes
    // from the caption.
    const int item = addBox(*w, 100, 100, 104, 104, QStringLiteral("Object"));
    const QPoint topLeft = w->PixelOf(100, 100);
    const int ownRight = w->PixelOf(104, 104).x();

    const QRect drawn = w->DrawnRectOf(item);
    QCOMPARE(drawn.topLeft(), topLeft);
    QVERIFY2(drawn.width() > 8 + 20, qPrintable(QStringLiteral("width %1").arg(drawn.width())));
    QVERIFY2(drawn.height() >= 12, qPrintable(QStringLiteral("height %1").arg(drawn.height())));

    // A click on the caption, right of the object's own 8 pixels, hits it.
    w->setCurrentHandle(0);
    // This point is twelve pixels right of the box's own edge and halfway down the drawn rect, so
    // only the caption covers it.
    const QPoint onCaption(ownRight + 12, topLeft.y() + drawn.height() / 2);
    QVERIFY(onCaption.x() < drawn.right());
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, onCaption);
    QCOMPARE(w->CurrentHandle(), item);
    QVERIFY(isSelected(*w, item));
    // Cleared again, so the ObjectAtPoint hit is checked apart from the click.
    w->setCurrentHandle(0);
    QCOMPARE(w->ObjectAtPoint(onCaption.x(), onCaption.y()), item);

    // Changing the caption changes the drawn size.
    w->setCurrentHandle(item);
    w->setCaption(QStringLiteral("A much longer object name"));
    QVERIFY(w->DrawnRectOf(item).width() > drawn.width());

    // Zoomed far out the caption is dropped: the object keeps its own size.
    w->setViewWidth(500);
    w->setViewHeight(500);
    const QRect small = w->DrawnRectOf(item);
    QCOMPARE(small.topLeft(), w->PixelOf(100, 100));
    // The width ends at the pixel of the box's far corner, so no caption width is added; at 500
    // the 4 units take at most 2 pixels.
    QCOMPARE(small.width(), w->PixelOf(104, 104).x() - small.left());
    QVERIFY(small.width() <= 2);
}

void PlotwellTest::handleNamingNothing()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int real = addBox(*w, 10, 10, 20, 20, QStringLiteral("Real"));
    // SetAttribute acts on the current object, here the box just added.
    w->SetAttribute(QStringLiteral("Name"), QStringLiteral("kept"));

    // 9999 names no object. Reads give empty text and kind 0, and the writes below change nothing.
    w->setCurrentHandle(9999);
    QCOMPARE(w->Attribute(QStringLiteral("Name")), QString());
    QCOMPARE(w->Caption(), QString());
    QCOMPARE(w->ObjectKind(), 0);
    QVERIFY(w->DrawnRectOf(9999).isNull());
    // Handle 0 has no drawn rect either.
    QVERIFY(w->DrawnRectOf(0).isNull());
    w->setCaption(QStringLiteral("nowhere"));
    w->setLayer(4);
    w->setSelected(true);
    w->SetBounds(1, 2, 3, 4);
    w->MoveBy(5, 5);
    w->DeleteObject(9999);
    // Forces a paint while the current handle names nothing.
    w->repaint();

    // The one real box is still the only object, nothing is selected, and the box keeps its
    // bounds, attribute and caption.
    QCOMPARE(w->Count(1), 1);
    QCOMPARE(w->Count(2), 0);
    QCOMPARE(w->Count(7), 0);
    QCOMPARE(objectOf(*w, real).rect(), QRect(QPoint(10, 10), QPoint(20, 20)));
    w->setCurrentHandle(real);
    QCOMPARE(w->Attribute(QStringLiteral("Name")), QStringLiteral("kept"));
    QCOMPARE(w->Caption(), QStringLiteral("Real"));
}

void PlotwellTest::fileDropReportsNativePaths()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space in the name checks that the path comes back exactly as written.
    const QString first = dir.filePath(QStringLiteral("plan one.sdx"));
    const QString second = dir.filePath(QStringLiteral("photo.png"));
    for (const QString &path : {first, second}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/remote.png")),
                  QUrl::fromLocalFile(second)});
    QSignalSpy drop(w.get(), &Plotwell::FileDrop);
    const QPoint at(40, 60);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &enter);
    // The canvas accepts a drag that carries file URLs.
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &dropEvent);

    // Only local files are reported, one FileDrop each. (40, 60) pixels becomes 600 × 900 twips,
    // paths use native separators, and the last argument numbers the reported files 0 and 1, so
    // the remote URL takes no number.
    QCOMPARE(drop.count(), 2);
    QCOMPARE(drop.at(0).at(0).toDouble(), 600.0);
    QCOMPARE(drop.at(0).at(1).toDouble(), 900.0);
    QCOMPARE(drop.at(0).at(2).toString(), QDir::toNativeSeparators(first));
    QCOMPARE(drop.at(0).at(3).toInt(), 0);
    QCOMPARE(drop.at(1).at(2).toString(), QDir::toNativeSeparators(second));
    QCOMPARE(drop.at(1).at(3).toInt(), 1);
}

void PlotwellTest::loadAndSave()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plan.sdx"));
    const int box = addBox(*w, 10, 20, 30, 40, QStringLiteral("Shelf"));
    w->setScrollX(200);
    // The save stores the scroll offset together with the objects.
    QVERIFY2(w->SaveDrawing(file), qPrintable(w->LastError()));

    // The box added and the scroll changed after the save are what the load must undo.
    addBox(*w, 500, 500, 520, 520);
    w->setScrollX(0);
    QVERIFY2(w->LoadDrawing(file), qPrintable(w->LastError()));
    QCOMPARE(w->Count(1), 1);
    QCOMPARE(w->ScrollX(), 200);
    QCOMPARE(w->horizontalScrollBar()->value(), 200);
    // The box is still found by the handle addBox gave it before the save.
    QCOMPARE(w->DrawnRectOf(box).topLeft(), w->PixelOf(10, 20));

    // A file that is not a drawing: refused, and the shown drawing stays.
    const QString junk = dir.filePath(QStringLiteral("junk.sdx"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a drawing at all, just some text");
    }
    // The load fails with a message. The object count and caption show that the shown drawing was
    // kept.
    QVERIFY(!w->LoadDrawing(junk));
    QVERIFY(!w->LastError().isEmpty());
    QCOMPARE(w->Count(1), 1);
    w->setCurrentHandle(box);
    QCOMPARE(w->Caption(), QStringLiteral("Shelf"));

    // A path in a missing folder makes SaveDrawing fail with a message.
    QVERIFY(!w->SaveDrawing(dir.filePath(QStringLiteral("no/such/folder/plan.sdx"))));
    QVERIFY(!w->LastError().isEmpty());
}

// Each change of the shown drawing schedules the repaint of what it shows and
// nothing else: the object's drawn area before the change and after it, and
// nothing at all for a change that shows nowhere (a plain attribute, a
// value written again), which the panel's field writes rely on.
void PlotwellTest::repaintsWhatAChangeShows_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("repaints");

    QTest::newRow("attribute through the canvas") << int(AttributeThroughCanvas) << false;
    QTest::newRow("attribute on the drawing") << int(AttributeOnDrawing) << false;
    QTest::newRow("same caption on the drawing") << int(SameCaptionOnDrawing) << false;
    QTest::newRow("same fill through the canvas") << int(SameFillThroughCanvas) << false;
    QTest::newRow("style number on the drawing") << int(StyleOnDrawing) << true;
    QTest::newRow("shorter caption through the canvas") << int(CaptionThroughCanvas) << true;
    QTest::newRow("shorter caption on the drawing") << int(CaptionOnDrawing) << true;
    QTest::newRow("fill on the drawing") << int(FillOnDrawing) << true;
    QTest::newRow("selected on the drawing") << int(SelectedOnDrawing) << true;
    QTest::newRow("moved on the drawing") << int(MovedOnDrawing) << true;
    QTest::newRow("layer on the drawing") << int(LayerOnDrawing) << true;
    QTest::newRow("deleted from the drawing") << int(DeletedFromDrawing) << true;
    QTest::newRow("added to the drawing") << int(AddedToDrawing) << true;
}

void PlotwellTest::repaintsWhatAChangeShows()
{
    QFETCH(int, change);
    QFETCH(bool, repaints);

    // A Drawing owned by the test and shown by the canvas. The OnDrawing rows change it directly,
    // and the ThroughCanvas rows go through the canvas.
    Drawing drawing;
    auto w = shownCanvas();
    w->setDrawing(&drawing);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The long caption gives a wide drawn rect, so a shorter caption leaves an area that must be
    // repainted to clear it.
    const int target = addBox(*w, 50, 50, 100, 80, QStringLiteral("A rather long caption for a box"));
    w->SetAttribute(QStringLiteral("Name"), QStringLiteral("Shelf"));
    w->setFillColour(QColor(200, 220, 240));
    const int far = addBox(*w, 300, 250, 350, 280, QStringLiteral("Far"));
    // Sets the drawing's own current handle, so its setters act on target.
    drawing.setCurrentHandle(target);
    const QRect before = w->DrawnRectOf(target);
    // far lies away from target, and no change may repaint it.
    const QRect farRect = w->DrawnRectOf(far);

    // Everything painted so far is left behind.
    QCoreApplication::processEvents();
    PaintLog log;
    w->viewport()->installEventFilter(&log);

    int shown = target;   // the object whose drawn area must be repainted after the change
    switch (ShownChange(change)) {
    case AttributeThroughCanvas: w->SetAttribute(QStringLiteral("Name"), QStringLiteral("Cupboard")); break;
    case AttributeOnDrawing: drawing.setAttribute(u"Name", u"Cupboard"); break;
    case SameCaptionOnDrawing: drawing.setCaption(u"A rather long caption for a box"); break;
    case SameFillThroughCanvas: w->setFillColour(QColor(200, 220, 240)); break;
    case StyleOnDrawing: drawing.setStyleB(4); break;
    case CaptionThroughCanvas: w->setCaption(QStringLiteral("Box")); break;
    case CaptionOnDrawing: drawing.setCaption(u"Box"); break;
    case FillOnDrawing: drawing.setFillColour(QColor(20, 20, 20)); break;
    case SelectedOnDrawing: drawing.setSelected(true); break;
    case MovedOnDrawing: drawing.moveBy(20, 40); break;
    case LayerOnDrawing: drawing.setLayer(2); break;
    case DeletedFromDrawing:
        QVERIFY(drawing.deleteObject(target));
        // A deleted object has no area after the change; only the area before it is checked.
        shown = 0;
        break;
    case AddedToDrawing:
        // A new object had no area before, so only its area after the change is checked.
        shown = drawing.addObject(Drawing::Rectangle, 150, 120, 200, 150);
        drawing.setCaption(u"New");
        break;
    }
    QCoreApplication::processEvents();

    // A row that must not repaint still needs proof that the log was live, so a visible fill
    // change follows.
    if (!repaints) {
        QCOMPARE(log.events, 0);
        // A change that shows is painted with the same log: it was listening.
        drawing.setFillColour(QColor(20, 20, 20));
        QTRY_VERIFY(log.events > 0);
        return;
    }
    // QTRY_VERIFY keeps processing events until the scheduled repaint arrives.
    QTRY_VERIFY(log.events > 0);
    if (change != AddedToDrawing)
        QVERIFY2(log.covers(before), "the area drawn before the change");
    if (shown)
        QVERIFY2(log.covers(w->DrawnRectOf(shown)), "the area drawn after the change");
    // The painted region must leave far's drawn rect untouched.
    QVERIFY2(!log.painted.intersects(farRect), "an object the change does not touch");
}

// The canvas shows a drawing it is given, acts on it, and watches it while
// that drawing is moved out, moved back, loaded over, let go and destroyed.
void PlotwellTest::showsTheDrawingItIsGiven()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plan.sdx"));
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    PaintLog log;
    w->viewport()->installEventFilter(&log);
    Drawing plan;
    w->setDrawing(&plan);
    QCOMPARE(&w->drawing(), &plan);
    // setDrawing makes the canvas the drawing's observer.
    QVERIFY(plan.observer() != nullptr);

    const int box = addBox(*w, 10, 20, 30, 40, QStringLiteral("Shelf"));
    QCOMPARE(plan.count(), 1);
    plan.setCurrentHandle(box);
    QCOMPARE(plan.caption(), QStringLiteral("Shelf"));
    QVERIFY2(w->SaveDrawing(file), qPrintable(w->LastError()));

    // Moved out: the canvas shows the emptied drawing, and the drawing that
    // took the contents is nobody's to watch.
    Drawing taken(std::move(plan));
    // The moved-to drawing has no observer. The canvas stays on plan, now empty.
    QCOMPARE(taken.observer(), nullptr);
    QCOMPARE(w->Count(1), 0);
    QVERIFY(w->DrawnRectOf(box).isNull());
    // The emptying of plan is repainted.
    QTRY_VERIFY(log.events > 0);
    QCoreApplication::processEvents();
    log.clear();
    taken.setCurrentHandle(box);
    taken.moveBy(100, 100);
    taken.setFillColour(QColor(20, 20, 20));
    QCoreApplication::processEvents();
    // Changes to taken paint nothing, because the canvas does not watch it.
    QCOMPARE(log.events, 0);

    // Moved back in: shown again where it now is.
    plan = std::move(taken);
    QCOMPARE(w->Count(1), 1);
    // Moved back, the box shows where taken moved it: (10, 20) plus 100 × 100 units is (110, 120).
    QCOMPARE(w->DrawnRectOf(box).topLeft(), w->PixelOf(110, 120));
    QTRY_VERIFY(log.covers(w->DrawnRectOf(box)));

    // LoadDrawing puts the file's contents into the given drawing, which the
    // canvas still watches.
    addBox(*w, 500, 500, 520, 520);
    QCOMPARE(plan.count(), 2);
    // The load replaces plan's two boxes with the file's one box.
    QVERIFY2(w->LoadDrawing(file), qPrintable(w->LastError()));
    QCOMPARE(&w->drawing(), &plan);
    QCOMPARE(plan.count(), 1);
    QCOMPARE(w->DrawnRectOf(box).topLeft(), w->PixelOf(10, 20));
    QCoreApplication::processEvents();
    log.clear();
    plan.setCurrentHandle(box);
    plan.moveBy(0, 100);
    // plan is still watched after the load, so moving the box repaints its new area.
    QTRY_VERIFY(log.covers(w->DrawnRectOf(box)));

    // Let go: the canvas shows its own drawing again, and `plan` is no
    // longer watched.
    w->setDrawing(nullptr);
    QCOMPARE(plan.observer(), nullptr);
    // Back on its own drawing, the canvas shows 0 objects while plan keeps its 1.
    QCOMPARE(w->Count(1), 0);
    QCOMPARE(plan.count(), 1);

    // A shown drawing that is destroyed leaves the canvas on its own one.
    {
        Drawing brief;
        w->setDrawing(&brief);
        addBox(*w, 10, 10, 20, 20);
        QCOMPARE(brief.count(), 1);
    }
    // When brief goes out of scope, the canvas falls back to its own empty drawing, and adding a
    // box there works.
    QCOMPARE(w->Count(1), 0);
    const int own = addBox(*w, 40, 40, 60, 60, QStringLiteral("Own"));
    QCOMPARE(w->Count(1), 1);
    QCOMPARE(w->DrawnRectOf(own).topLeft(), w->PixelOf(40, 40));
    // Paints once more on the canvas's own drawing after the fallback.
    w->repaint();
}

QTEST_MAIN(PlotwellTest)
#include "tst_plotwell.moc"
