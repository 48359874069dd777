// Moving items on a whole plan: the release that ends a drag of an item onto
// a box's strip (it joins the pending-move list), the release of a box's body
// on another box (every box total is recomputed, the box goes back), and the
// move-in of 1,000 waiting items. The release figures are the whole release
// as the canvas delivers it, MouseUp and the click refresh after it; the
// "+ repaint" figures also include the paint that follows.

#include "Bench.h"

#include "canvas/Plotwell.h"
#include "frmMain.h"
#include "plan/BoxTotals.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/DateText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Repetitions = 20;
constexpr int MoveInItems = 1000;

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(4);
}

void settle()
{
    QCoreApplication::processEvents();
}

// The editor on the plan, shown at 1366 x 768. Beside the synthetic boxes,
// whose bodies are buried under their items, it draws two boxes of its own
// with room around them, and items to drag onto their strips, and brings
// them into view.
struct MoveBench
{
    BenchPlatform platform;
    frmMain window;
    Plan::BoxParts first;
    Plan::BoxParts second;
    std::vector<Plan::Handle> items;

    explicit MoveBench(const QString &folder, int benchItems = 0)
        : window(Edition::Editor, platform, folder)
    {
        if (!window.documentLoaded() || window.locationcombo1->count() != Schema::MaxBoxes)
            fail("the plan did not load with its boxes");
        Plan &plan = window.plan();
        first = plan.addBox(QStringLiteral("Bench A"), 720, 100);
        second = plan.addBox(QStringLiteral("Bench B"), 790, 100);
        plan.clearSelection();
        for (int k = 0; k < benchItems; ++k) {
            Plan::NewItem item;
            item.name = QStringLiteral("b%1").arg(k);
            item.box = QStringLiteral("Box 00");
            item.x1 = 720 + (k % 5) * 30;
            item.y1 = 200 + (k / 5) * 12;
            item.x2 = item.x1 + 4;
            item.y2 = item.y1 + 4;
            items.push_back(plan.addItem(item));
            plan.setLayer(items.back(), 3);
        }
        plan.makeCurrent(1);
        window.resize(1366, 768);
        window.show();
        window.ZoomIn(710, 90, 900, 400);
        settle();
    }

    QWidget *canvas() { return window.Plotpad->viewport(); }
    QPoint centreOf(Plan::Handle h) const { return window.Plotpad->DrawnRectOf(h).center(); }

    // A press on `h` and moves with the left button held to `to`; the
    // release is left to the caller.
    void pressAndDrag(Plan::Handle h, const QPoint &to)
    {
        const QPoint from = centreOf(h);
        if (!canvas()->rect().contains(from) || !canvas()->rect().contains(to))
            fail("the object to drag is out of view");
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(canvas(), &move);
        }
        settle();
    }

    void release(const QPoint &at) { QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at); }
};

// Item after item is dragged onto the first bench box's strip. Before the next
// drag the one dropped is put back where it came from, untimed, so that every
// drop lands on the bare strip.
std::vector<qint64> itemOnStrip(const QString &folder, bool withRepaint)
{
    MoveBench bench(folder, Repetitions);
    Plan &plan = bench.window.plan();
    const QPoint strip = bench.centreOf(bench.first.loadout);
    int next = 0;
    QPoint home;
    std::vector<qint64> samples = timeRepeated(
        Repetitions,
        [&] {
            if (next > 0) {
                const Plan::Handle dropped = bench.items[size_t(next - 1)];
                const Plan::ObjectRef o = plan.object(dropped);
                plan.moveBy(dropped, home.x() - o.x1(), home.y() - o.y1());
            }
            const Plan::ObjectRef o = plan.object(bench.items[size_t(next)]);
            home = QPoint(o.x1(), o.y1());
            bench.pressAndDrag(o.handle(), strip);
        },
        [&] {
            bench.release(strip);
            if (withRepaint)
                settle();
            ++next;
        });
    if (bench.window.pendingMoves.size() != Repetitions)
        fail("the drops did not collect the items");
    return samples;
}

// The first bench box's body dropped on the second's: the totals of all 45
// boxes are recomputed from every object, and the box goes back.
std::vector<qint64> boxOnBox(const QString &folder, bool withRepaint)
{
    MoveBench bench(folder);
    const QPoint target = bench.centreOf(bench.second.location);
    const QPoint home = bench.centreOf(bench.first.location);
    const QString totalBefore = bench.window.plan().attribute(
        bench.window.plan().findNamed(QStringLiteral("Box 07")), Schema::Value);
    std::vector<qint64> samples = timeRepeated(
        Repetitions, [&] { bench.pressAndDrag(bench.first.location, target); },
        [&] {
            bench.release(target);
            if (withRepaint)
                settle();
        });
    const Plan &plan = bench.window.plan();
    if (bench.window.Label7->text() != QLatin1String("Total") || bench.centreOf(bench.first.location) != home)
        fail("the box dropped on a box was not sent back with its total");
    if (plan.attribute(plan.findNamed(QStringLiteral("Box 07")), Schema::Value) == totalBefore)
        fail("the box totals were not recomputed");
    return samples;
}

// 1,000 items of the synthetic boxes wait (put on the list untimed; a person
// collects them by dropping them one by one) and are sent into "Box 00".
std::vector<qint64> moveIn(const QString &folder, bool withRepaint)
{
    MoveBench bench(folder);
    frmMain &w = bench.window;
    const Plan &plan = w.plan();
    // The synthetic items follow the start object and the 45 boxes' parts.
    const int firstItem = 1 + 2 * Schema::MaxBoxes;
    const int itemCount = plan.count() - firstItem - 2;   // the bench boxes come last
    const int destination = w.locationcombo1->findText(QStringLiteral("Box 00"));
    if (destination < 0 || itemCount < MoveInItems)
        fail("the plan has no Box 00 or too few items");
    int round = 0;
    Plan::Handle lastMoved = 0;
    std::vector<qint64> samples = timeRepeated(
        Repetitions,
        [&] {
            w.pendingMoves.clear();
            for (int k = 0; k < MoveInItems; ++k) {
                const int index = firstItem + (round * MoveInItems + k) % itemCount;
                w.pendingMoves << QString::number(plan.at(index).handle());
            }
            lastMoved = w.pendingMoves.last().toInt();
            w.locationcombo1->setCurrentIndex(destination);
            ++round;
            settle();
        },
        [&] {
            w.locationcombo1_Click();
            if (withRepaint)
                settle();
        });
    if (!w.pendingMoves.isEmpty() || plan.attribute(lastMoved, Schema::Info) != QLatin1String("Box 00")
        || !plan.attribute(lastMoved, Schema::MovementHistory)
                .endsWith(QStringLiteral(" - Box 00\r\n") + DateText::toText(bench.platform.today()) + Schema::CrLf))
        fail("the move-in did not move the items");
    return samples;
}

// The totals alone, on the plan layer: one walk over every object's
// attributes (some 50 MB of them at 100,000 items).
const BenchRegistration totalsAlone(QStringLiteral("moves: box totals alone (plan layer)"), [](const QString &folder, int) {
    MoveBench bench(folder);
    QStringList boxes;
    for (int i = 0; i < bench.window.locationcombo1->count(); ++i)
        boxes << bench.window.locationcombo1->itemText(i);
    return timeRepeated(Repetitions, nullptr, [&] { BoxTotals::update(bench.window.plan(), boxes); });
});

const BenchRegistration itemRelease(QStringLiteral("moves: release of an item on a strip"),
                                    [](const QString &folder, int) { return itemOnStrip(folder, false); });
const BenchRegistration itemReleasePainted(QStringLiteral("moves: release of an item on a strip + repaint"),
                                           [](const QString &folder, int) { return itemOnStrip(folder, true); });
const BenchRegistration boxRelease(QStringLiteral("moves: release of a box on a box (totals)"),
                                   [](const QString &folder, int) { return boxOnBox(folder, false); });
const BenchRegistration boxReleasePainted(QStringLiteral("moves: release of a box on a box (totals) + repaint"),
                                          [](const QString &folder, int) { return boxOnBox(folder, true); });
const BenchRegistration moveInCase(QStringLiteral("moves: move-in of 1,000 pending items"),
                                   [](const QString &folder, int) { return moveIn(folder, false); });
const BenchRegistration moveInPainted(QStringLiteral("moves: move-in of 1,000 pending items + repaint"),
                                      [](const QString &folder, int) { return moveIn(folder, true); });

} // namespace
