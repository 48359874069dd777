// The end of start-up: the first box of the sorted box list current,
// highlighted and in view, the items above the boxes, new items put into that
// box, and the pop-up list clear of the box.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

struct Shed
{
    BoxParts attic;
    BoxParts shelf;
    int lamp = 0;
};

// Shelf is stored first, Attic lies far from the drawing's corner; the boxes
// and the item are on layer 0, as a plan drawn elsewhere may have them.
Shed writeShed(PlanFixture &plan, const QPoint &attic = QPoint(520, 300))
{
    Shed shed;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Shelf"), QStringLiteral("Attic")});
        shed.shelf = addBox(d, QStringLiteral("Shelf"), 100, 120);
        shed.attic = addBox(d, QStringLiteral("Attic"), attic.x(), attic.y());
        shed.lamp = addItem(d, QStringLiteral("Lamp"), QStringLiteral("Shelf"), 110, 130);
    });
    if (!written)
        qFatal("cannot write the plan");
    return shed;
}

int layerOf(Plotwell *canvas, int handle)
{
    const int current = canvas->CurrentHandle();
    canvas->setCurrentHandle(handle);
    const int layer = canvas->Layer();
    canvas->setCurrentHandle(current);
    return layer;
}

} // namespace

class tst_initialview : public QObject
{
    Q_OBJECT

private slots:
    void firstBoxIsCurrentAndInView_data();
    void firstBoxIsCurrentAndInView();
    void newPlanHasNoCurrentBox();
    void popupListLeavesTheFirstBoxInView();
    void alarmListAtStart_data();
    void alarmListAtStart();
};

void tst_initialview::firstBoxIsCurrentAndInView_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("editor") << false;
    QTest::newRow("reader") << true;
}

void tst_initialview::firstBoxIsCurrentAndInView()
{
    QFETCH(bool, reader);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    const Shed shed = writeShed(plan);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;

    QCOMPARE(visibleShortcuts(w), (QStringList{"Attic", "Shelf"}));
    QCOMPARE(w.currentBoxIndex, 0);
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedCurrent());
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedNormal());
    // Attic is brought to the canvas's top-left corner, 8 units below the
    // top edge, and is drawn in full there.
    QCOMPARE(canvas->PixelOf(520, 300 - 8), QPoint(0, 0));
    QVERIFY(canvas->viewport()->rect().contains(canvas->DrawnRectOf(shed.attic.location)));
    QVERIFY(canvas->viewport()->rect().contains(canvas->DrawnRectOf(shed.attic.loadout)));
    // Items lie above the boxes.
    QCOMPARE(layerOf(canvas, shed.lamp), 3);
    QCOMPARE(layerOf(canvas, shed.attic.location), 2);
    QCOMPARE(layerOf(canvas, shed.shelf.location), 2);

    if (reader) {
        // The reader leaves the box it found current and selected, and keeps
        // no insert point.
        QCOMPARE(canvas->CurrentHandle(), shed.attic.location);
        QVERIFY(canvas->Selected());
        QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(0, 0));
        return;
    }
    QCOMPARE(canvas->CurrentHandle(), 1);
    QVERIFY(!canvas->Selected());
    QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(520, 300));

    // New Item, pressed first, puts the item into Attic at its corner.
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    QCOMPARE(canvas->Attribute("Info"), QStringLiteral("Attic"));
    QCOMPARE(canvas->Bounds().topLeft(), QPoint(520, 300));
    QVERIFY(canvas->viewport()->rect().contains(canvas->DrawnRectOf(canvas->CurrentHandle())));
}

void tst_initialview::newPlanHasNoCurrentBox()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;

    QCOMPARE(w.currentBoxIndex, 0);
    QVERIFY(visibleShortcuts(w).isEmpty());
    QCOMPARE(canvas->Count(1), 1);
    // No box: the insert point is the corner of the last object, the start
    // object, and the view shows the drawing's corner.
    QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(5, 90));
    QCOMPARE(canvas->PixelOf(0, -8), QPoint(0, 0));
    QCOMPARE(canvas->CurrentHandle(), 1);
    QVERIFY(!canvas->Selected());

    QTest::mouseClick(w.newitem, Qt::LeftButton);
    QCOMPARE(canvas->Bounds().topLeft(), QPoint(5, 90));
    QCOMPARE(canvas->Attribute("Info"), QString());
}

void tst_initialview::popupListLeavesTheFirstBoxInView()
{
    PlanFixture plan;
    const Shed shed = writeShed(plan, QPoint(800, 700));
    frmMain &w = shownWindow(plan, QSize(1366, 768));
    Plotwell *canvas = w.Plotpad;
    QCOMPARE(w.size(), QSize(1366, 768));
    // The list as the alarm list or a pending move shows it.
    for (QWidget *popup : {static_cast<QWidget *>(w.Picture8), static_cast<QWidget *>(w.Picture12),
                           static_cast<QWidget *>(w.locationcombo1)})
        popup->show();

    QWidget *viewport = canvas->viewport();
    const QRect box = canvas->DrawnRectOf(shed.attic.location) | canvas->DrawnRectOf(shed.attic.loadout);
    QVERIFY(viewport->rect().contains(box));
    for (QWidget *popup : {static_cast<QWidget *>(w.Picture8), static_cast<QWidget *>(w.Picture12),
                           static_cast<QWidget *>(w.locationcombo1)}) {
        const QRect over(viewport->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->size());
        QVERIFY2(viewport->rect().contains(over), qPrintable(popup->objectName()));
        QVERIFY2(!over.intersects(box), qPrintable(popup->objectName()));
    }
    // The list is seen whole: nothing of the window covers it, and it stays
    // clear of the canvas's scroll bar.
    const QRect list(canvas->mapFromGlobal(w.Picture8->mapToGlobal(QPoint(0, 0))), w.Picture8->size());
    QScrollBar *bar = canvas->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!list.intersects(QRect(bar->mapTo(canvas, QPoint(0, 0)), bar->size())));
    QVERIFY(w.Picture8->visibleRegion().boundingRect() == w.Picture8->rect());
}

void tst_initialview::alarmListAtStart_data()
{
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("lampDue");
    QTest::addColumn<QStringList>("listed");   // empty: no list shown
    const QStringList none{QStringLiteral(" No Alarms Activated Today")};
    const QStringList lamp{QStringLiteral("Lamp"), QStringLiteral(" in Shelf"), QString(57, QLatin1Char('-'))};
    QTest::newRow("editor, nothing due") << false << false << none;
    QTest::newRow("editor, the lamp due") << false << true << lamp;
    QTest::newRow("reader, the lamp due") << true << true << QStringList();
}

void tst_initialview::alarmListAtStart()
{
    QFETCH(bool, reader);
    QFETCH(bool, lampDue);
    QFETCH(QStringList, listed);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    const bool written = plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Shelf"), QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Shelf"), 100, 120);
        addBox(d, QStringLiteral("Attic"), 520, 300);
        addItem(d, QStringLiteral("Lamp"), QStringLiteral("Shelf"), 110, 130);
        if (lampDue)
            d.setAttribute(u"18", plan.platform.fixedToday.toString(Qt::ISODate));
    });
    QVERIFY(written);
    frmMain &w = shownWindow(plan, QSize(1366, 768));

    QCOMPARE(w.List1->isVisible(), !listed.isEmpty());
    QStringList lines;
    for (int i = 0; i < w.List1->count(); ++i)
        lines << w.List1->item(i)->text();
    QCOMPARE(lines, listed);
    QCOMPARE(plan.platform.beeps, lampDue && !reader ? 1 : 0);
    // The first box is still current and in view beside the list.
    QCOMPARE(w.currentBoxIndex, 0);
    const QRect attic = w.Plotpad->DrawnRectOf(objectsNamed(w.Plotpad, QStringLiteral("Attic")).first());
    QVERIFY(w.Plotpad->viewport()->rect().contains(attic));
    const QRect list(w.Plotpad->viewport()->mapFromGlobal(w.Picture8->mapToGlobal(QPoint(0, 0))), w.Picture8->size());
    QVERIFY(!reader || !w.Picture8->isVisible());
    QVERIFY(!w.Picture8->isVisible() || !list.intersects(attic));
}

QTEST_MAIN(tst_initialview)
#include "tst_initialview.moc"
