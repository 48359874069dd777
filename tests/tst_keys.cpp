// Keys on the canvas (Delete and the relabelling of the shortcut buttons) and
// ZoomIn, which scrolls a point of the drawing to the canvas's corner.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// Handles written by writePlan, kept so the tests can find these objects again after start-up.
struct KeysPlan
{
    int start = 0;
    int drill = 0;            // an item in Garage
    int garage = 0;           // Garage's location part
    int garageStrip = 0;      // and its loadout strip
};

// Attic, Garage and Shelf side by side near the start object, and one item,
// all in view at the canvas's first scroll position.
KeysPlan writePlan(PlanFixture &plan)
{
    KeysPlan p;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        // The start object lists Shelf first, but the box list the tests expect is sorted: Attic,
        // Garage, Shelf.
        addStart(d, {QStringLiteral("Shelf"), QStringLiteral("Attic"), QStringLiteral("Garage")});
        // Right after addStart the start object is the drawing's current object, so its handle is
        // taken here.
        p.start = d.currentHandle();
        addBox(d, QStringLiteral("Attic"), 50, 10, 2);
        const BoxParts garage = addBox(d, QStringLiteral("Garage"), 110, 10, 2);
        p.garage = garage.location;
        p.garageStrip = garage.loadout;
        addBox(d, QStringLiteral("Shelf"), 170, 10, 2);
        // Drill's Info is Garage, which deleting Garage's body must leave unchanged.
        p.drill = addItem(d, QStringLiteral("Drill"), QStringLiteral("Garage"), 60, 90, 3);
    });
    if (!written)
        qWarning("plan not written");
    return p;
}

bool exists(Plotwell *canvas, int handle)
{
    // An object exists while the drawing can map its handle to an index; a negative index means it
    // is gone.
    return canvas->drawing().indexOfHandle(handle) >= 0;
}

// A click on empty canvas: nothing stays selected.
void clickBeside(frmMain &w)
{
    Plotwell *canvas = w.Plotpad;
    // Scrolling back to the start first makes PixelOf and the click agree with the plan's layout,
    // where the drawing point (100, 160) lies on no object.
    canvas->setScrollX(0);
    canvas->setScrollY(0);
    click(w, canvas->PixelOf(100, 160));
}

} // namespace

class tst_keys : public QObject
{
    Q_OBJECT

private slots:
    void keyRelease_data();
    void keyRelease();
    void deletingABoxKeepsTheCurrentBox_data();
    void deletingABoxKeepsTheCurrentBox();
    void deletingTheLastBox();
    void readerIgnoresKeys();
    void zoomIn_data();
    void zoomIn();
};

void tst_keys::keyRelease_data()
{
    QTest::addColumn<QString>("target");       // what is selected before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("removed");          // objects gone afterwards
    QTest::addColumn<QStringList>("boxes");    // the box list afterwards
    QTest::addColumn<bool>("relabelled");

    const QStringList all{"Attic", "Garage", "Shelf"};
    // With nothing selected, Delete removes nothing, yet the buttons are still relabelled.
    QTest::newRow("Delete, nothing selected") << "" << int(Qt::Key_Delete) << 0 << all << true;
    // The start object is never deleted, whatever its name, and then the buttons are not
    // relabelled.
    QTest::newRow("Delete, start object") << "start" << int(Qt::Key_Delete) << 0 << all << false;
    QTest::newRow("Delete, renamed start object") << "renamed start" << int(Qt::Key_Delete) << 0 << all << false;
    QTest::newRow("Delete, item") << "item" << int(Qt::Key_Delete) << 1 << all << true;
    // The box goes as a whole: its body and its strip.
    QTest::newRow("Delete, Garage's body") << "garage" << int(Qt::Key_Delete) << 2
                                           << QStringList{"Attic", "Shelf"} << true;
    // Deleting only the strip removes one object and keeps Garage as a box.
    QTest::newRow("Delete, Garage's strip") << "strip" << int(Qt::Key_Delete) << 1 << all << true;
    // Keys other than Delete remove nothing but still relabel the buttons.
    QTest::newRow("arrow key, item selected") << "item" << int(Qt::Key_Left) << 0 << all << true;
    QTest::newRow("letter D, Garage's body selected") << "garage" << int(Qt::Key_D) << 0 << all << true;
}

void tst_keys::keyRelease()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, removed);
    QFETCH(QStringList, boxes);
    QFETCH(bool, relabelled);
    PlanFixture plan;
    const KeysPlan p = writePlan(plan);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // The loaded box list is kept to show it is left untouched while all three boxes remain.
    const QString storedBoxes = w.Boxes;

    int handle = 0;
    if (target.isEmpty()) {
        clickBeside(w);
    } else if (target == QLatin1String("start")) {
        handle = p.start;
    } else if (target == QLatin1String("renamed start")) {
        handle = p.start;
        canvas->setCurrentHandle(p.start);
        // Renaming the start object shows that it is recognised by more than its Name.
        canvas->SetAttribute(Schema::Name, QStringLiteral("Plan data"));
    } else {
        handle = target == QLatin1String("item") ? p.drill : target == QLatin1String("garage") ? p.garage : p.garageStrip;
    }
    if (handle)
        clickObject(w, handle);
    // One object is selected after a click on an object, none after the click beside them.
    QCOMPARE(canvas->Count(2), handle ? 1 : 0);
    // Pointer input is on before the key, and the key release must turn it off.
    QVERIFY(canvas->PointerInput());
    // A caption out of step with the box list shows whether the buttons were
    // relabelled.
    w.Shortcut[0]->setText(QStringLiteral("stale"));
    const int objects = canvas->Count(1);

    QTest::keyClick(canvas, Qt::Key(key));

    QVERIFY(!canvas->PointerInput());
    QCOMPARE(canvas->Count(1), objects - removed);
    if (handle)
        QCOMPARE(exists(canvas, handle), removed == 0);
    QVERIFY(exists(canvas, p.start));
    QCOMPARE(comboEntries(w.locationcombo1), boxes);
    // With three boxes left the stored list is unchanged; otherwise it must equal the remaining
    // names joined by Schema::joinBoxNames.
    QCOMPARE(w.Boxes, boxes.size() == 3 ? storedBoxes : Schema::joinBoxNames(boxes));
    if (relabelled) {
        QCOMPARE(visibleShortcuts(w), boxes);
    } else {
        QCOMPARE(w.Shortcut[0]->text(), QStringLiteral("stale"));
    }
    // Buttons past the remaining boxes, up to Schema::MaxBoxes, stay hidden.
    for (int j = boxes.size(); j < Schema::MaxBoxes; ++j)
        QVERIFY(w.Shortcut[size_t(j)]->isHidden());
    // A deleted box takes its strip along, and the items keep the box's name.
    QVERIFY(exists(canvas, p.drill) || handle == p.drill);
    if (exists(canvas, p.drill)) {
        canvas->setCurrentHandle(p.drill);
        QCOMPARE(canvas->Attribute("Info"), QStringLiteral("Garage"));
    }
    // The strip goes only when something was removed while Garage's body or strip was selected.
    const bool stripGone = removed > 0 && (handle == p.garageStrip || handle == p.garage);
    QCOMPARE(exists(canvas, p.garageStrip), !stripGone);
    if (!stripGone) {
        QVERIFY(exists(canvas, p.garageStrip));
        canvas->setCurrentHandle(p.garageStrip);
        // A surviving strip still carries Garage's name.
        QCOMPARE(canvas->Attribute("Name"), QStringLiteral("Garage"));
    }
    // The start object's copy of the box list is written at quit, not here.
    canvas->setCurrentHandle(p.start);
    QCOMPARE(canvas->Attribute("Boxes"), QStringLiteral("Shelf\r\nAttic\r\nGarage\r\n"));
}

void tst_keys::deletingABoxKeepsTheCurrentBox_data()
{
    QTest::addColumn<int>("currentButton");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("newItemBox");
    // Buttons index Attic, Garage, Shelf and Garage is deleted: Shelf moves from 2 to 1, Attic
    // stays at 0, and a deleted current box leaves index 2, past both remaining buttons, so a new
    // item gets no box name.
    QTest::newRow("current box after the deleted one") << 2 << 1 << "Shelf";
    QTest::newRow("current box before the deleted one") << 0 << 0 << "Attic";
    QTest::newRow("the current box deleted") << 1 << 2 << "";
}

void tst_keys::deletingABoxKeepsTheCurrentBox()
{
    QFETCH(int, currentButton);
    QFETCH(int, currentAfter);
    QFETCH(QString, newItemBox);
    PlanFixture plan;
    const KeysPlan p = writePlan(plan);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    QTest::mouseClick(w.Shortcut[size_t(currentButton)], Qt::LeftButton);
    // The insert point is kept; New Item after the deletion must still use it, even when the
    // current box is gone.
    const QPoint insertPoint(w.insertX, w.insertY);

    clickObject(w, p.garage);
    QTest::keyClick(canvas, Qt::Key_Delete);

    QCOMPARE(visibleShortcuts(w), (QStringList{"Attic", "Shelf"}));
    QCOMPARE(w.currentBoxIndex, currentAfter);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(shownPicture(w.Shortcut[size_t(i)]) == shippedCurrent(), i == currentAfter);

    QTest::mouseClick(w.newitem, Qt::LeftButton);
    QCOMPARE(canvas->Attribute("Type"), QStringLiteral("Object"));
    QCOMPARE(canvas->Attribute("Info"), newItemBox);
    QCOMPARE(canvas->Bounds().topLeft(), insertPoint);
}

void tst_keys::deletingTheLastBox()
{
    PlanFixture plan;
    const KeysPlan p = writePlan(plan);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    for (const QString &name : {QStringLiteral("Attic"), QStringLiteral("Garage"), QStringLiteral("Shelf")}) {
        canvas->setCurrentHandle(0);
        // Each box body is found by name and deleted in turn; the Type check shows that FindObject
        // left the body current.
        const int body = canvas->FindObject(Schema::Name, name, 20480);
        QVERIFY(body > 0);
        QCOMPARE(canvas->Attribute("Type"), QStringLiteral("Location"));
        clickObject(w, body);
        QTest::keyClick(canvas, Qt::Key_Delete);
    }
    // After the last box nothing is listed, w.Boxes is empty and no shortcut shows, yet the start
    // object remains.
    QCOMPARE(w.locationcombo1->count(), 0);
    QCOMPARE(w.Boxes, QString());
    QVERIFY(visibleShortcuts(w).isEmpty());
    QVERIFY(exists(canvas, p.start));
}

void tst_keys::readerIgnoresKeys()
{
    // In the Reader edition Delete removes nothing, the box list stays and pointer input stays on.
    PlanFixture plan(Edition::Reader);
    const KeysPlan p = writePlan(plan);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    clickObject(w, p.garage);
    QCOMPARE(canvas->Count(2), 1);
    const int objects = canvas->Count(1);
    const QStringList boxes = comboEntries(w.locationcombo1);
    QVERIFY(canvas->PointerInput());

    QTest::keyClick(canvas, Qt::Key_Delete);

    QCOMPARE(canvas->Count(1), objects);
    QVERIFY(exists(canvas, p.garage));
    QCOMPARE(comboEntries(w.locationcombo1), boxes);
    QVERIFY(canvas->PointerInput());
}

void tst_keys::zoomIn_data()
{
    QTest::addColumn<QRect>("args");          // Left, Top, Right, Bottom as x, y, width, height
    QTest::addColumn<QPoint>("base");         // BaseWidth, BaseHeight
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("extent");
    QTest::addColumn<QPoint>("scroll");

    const QPoint base(2000, 2000);
    const QPoint extent(1000, 1000);
    // Scroll is the point times base over extent: 100 * 2000 / 1000 = 200 and 50 * 2000 / 1000 =
    // 100.
    QTest::newRow("point of the drawing") << QRect(100, 50, 500, 400) << base << QPoint() << extent << QPoint(200, 100);
    // Only Left and Top count; Right and Bottom may hold any value.
    QTest::newRow("right and bottom ignored") << QRect(100, 50, -7, 99999) << base << QPoint() << extent
                                              << QPoint(200, 100);
    // Points left of or above the origin give negative scroll: -30 * 2 = -60 and -8 * 2 = -16.
    QTest::newRow("left of the origin") << QRect(-30, -8, 0, 0) << base << QPoint() << extent << QPoint(-60, -16);
    // The origin is subtracted first: (100 - 50) * 2 = 100 and (50 + 50) * 2 = 200.
    QTest::newRow("origin moved") << QRect(100, 50, 0, 0) << base << QPoint(50, -50) << extent << QPoint(100, 200);
    // Base 3000 by 1000 over extent 1000: 100 * 3 = 300 and 50 * 1 = 50.
    QTest::newRow("other base size") << QRect(100, 50, 0, 0) << QPoint(3000, 1000) << QPoint() << extent
                                     << QPoint(300, 50);
    // 1001 * 1 / 2 = 500.5 and 1001 * 3 / 2 = 1501.5: halves go to the even side.
    QTest::newRow("halves to even") << QRect(1, 3, 0, 0) << QPoint(1001, 1001) << QPoint() << QPoint(2, 2)
                                    << QPoint(500, 1502);
    // With extent 1 the scroll is not limited to the drawing: 30000 * 2000 = 60000000.
    QTest::newRow("far beyond the drawing") << QRect(30000, -30000, 0, 0) << base << QPoint() << QPoint(1, 1)
                                            << QPoint(60000000, -60000000);
}

void tst_keys::zoomIn()
{
    QFETCH(QRect, args);
    QFETCH(QPoint, base);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, extent);
    QFETCH(QPoint, scroll);
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    canvas->setBaseWidth(base.x());
    canvas->setBaseHeight(base.y());
    canvas->setOriginX(origin.x());
    canvas->setOriginY(origin.y());
    canvas->setExtentX(extent.x());
    canvas->setExtentY(extent.y());
    // View mode 1 and a cleared zoom flag beforehand show that ZoomIn switches to mode 0 and sets
    // the flag.
    canvas->setViewMode(1);
    canvas->setZoomFlag(false);

    // ZoomIn takes Left, Top, Right and Bottom; the QRect only carries these four numbers.
    w.ZoomIn(args.x(), args.y(), args.width(), args.height());

    QCOMPARE(canvas->ViewMode(), 0);
    // The view size becomes the base size.
    QCOMPARE(canvas->ViewWidth(), base.x());
    QCOMPARE(canvas->ViewHeight(), base.y());
    QCOMPARE(canvas->ScrollX(), scroll.x());
    QCOMPARE(canvas->ScrollY(), scroll.y());
    QVERIFY(canvas->ZoomFlag());
    // The point now lies at the canvas's top-left corner (within the half
    // pixel that rounding leaves).
    const QPoint corner = canvas->PixelOf(args.x(), args.y());
    QVERIFY2(qAbs(corner.x()) <= 1 && qAbs(corner.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
}

QTEST_MAIN(tst_keys)
#include "tst_keys.moc"
