// Boxes and items on a whole plan: a new item with the stacking refresh that
// walks every object, a shortcut button, and the Delete key on an item. The
// "+ repaint" figures also include the canvas paint that the operation
// schedules, which is what the user waits for; the handler figures leave it to
// the untimed step before the next round.

#include "Bench.h"

#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Repetitions = 20;

// The editor on the plan, shown, with its start-up paint done.
struct ShownEditor
{
    BenchPlatform platform;
    frmMain window;

    explicit ShownEditor(const QString &folder)
        : window(Edition::Editor, platform, folder)
    {
        if (!window.documentLoaded() || window.locationcombo1->count() != Schema::MaxBoxes) {
            std::fprintf(stderr, "the plan did not load with its %d boxes\n", Schema::MaxBoxes);
            std::exit(4);
        }
        window.show();
        QCoreApplication::processEvents();
    }
};

void settle()
{
    QCoreApplication::processEvents();
}

// New items go to the corner of box 3, on top of the items already there.
std::vector<qint64> newItems(const QString &folder, bool withRepaint)
{
    ShownEditor editor(folder);
    frmMain &w = editor.window;
    w.Shortcut_Click(3);
    settle();
    const int before = w.Plotpad->Count(1);
    std::vector<qint64> samples = timeRepeated(Repetitions, settle, [&] {
        w.newitem_Click();
        if (withRepaint)
            settle();
    });
    if (w.Plotpad->Count(1) != before + Repetitions) {
        std::fprintf(stderr, "New Item made no items\n");
        std::exit(4);
    }
    return samples;
}

// Each click goes to another box, so the canvas scrolls every time.
std::vector<qint64> shortcutClicks(const QString &folder, bool withRepaint)
{
    ShownEditor editor(folder);
    frmMain &w = editor.window;
    int next = 0;
    return timeRepeated(Repetitions, settle, [&] {
        w.Shortcut_Click(next);
        if (withRepaint)
            settle();
        if (w.currentBoxIndex != next) {
            std::fprintf(stderr, "the shortcut action did not change the box\n");
            std::exit(4);
        }
        next = (next + 7) % Schema::MaxBoxes;
    });
}

const BenchRegistration newItem(QStringLiteral("boxes: New Item + stacking refresh"),
                                [](const QString &folder, int) { return newItems(folder, false); });

const BenchRegistration newItemPainted(QStringLiteral("boxes: New Item + stacking refresh + repaint"),
                                       [](const QString &folder, int) { return newItems(folder, true); });

const BenchRegistration shortcut(QStringLiteral("boxes: Shortcut_Click"),
                                 [](const QString &folder, int) { return shortcutClicks(folder, false); });

const BenchRegistration shortcutPainted(QStringLiteral("boxes: Shortcut_Click + repaint"),
                                        [](const QString &folder, int) { return shortcutClicks(folder, true); });

const BenchRegistration deleteKey(QStringLiteral("boxes: Delete key on an item + repaint"), [](const QString &folder, int) {
    ShownEditor editor(folder);
    Plotwell *canvas = editor.window.Plotpad;
    int expected = canvas->Count(1);
    // An item from the middle of the drawing, selected untimed before each
    // key; the one after it takes its place for the next round.
    const int index = expected / 2;
    return timeRepeated(
        Repetitions,
        [&] {
            canvas->setCurrentIndex(index);
            if (canvas->Attribute(Schema::Type) != Schema::KindObject) {
                std::fprintf(stderr, "object %d is no item\n", index);
                std::exit(4);
            }
            canvas->setSelected(true);
            settle();
        },
        [&] {
            QTest::keyRelease(canvas, Qt::Key_Delete);
            settle();
            if (canvas->Count(1) != --expected) {
                std::fprintf(stderr, "the Delete key deleted nothing\n");
                std::exit(4);
            }
        });
});

} // namespace
