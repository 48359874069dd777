// The property panel on a whole plan: a press and a click on an item (the
// press and click refreshes, with the field writes they raise), and one
// keystroke in a panel field. Each figure includes the repaint it schedules.

#include "Bench.h"

#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Repetitions = 20;

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(4);
}

// The editor on the plan, shown at 1366 x 768, with its start-up paint done.
struct ShownEditor
{
    BenchPlatform platform;
    frmMain window;

    explicit ShownEditor(const QString &folder)
        : window(Edition::Editor, platform, folder)
    {
        if (!window.documentLoaded())
            fail("the plan did not load");
        window.resize(1366, 768);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget *canvas() { return window.Plotpad->viewport(); }

    // A point on the item pile of box b of the synthetic plan: the item on
    // top there is one of the last made.
    QPoint onPile(int b) const
    {
        const int x = 100 + (b % 9) * 60;
        const int y = 100 + (b / 9) * 70;
        return window.Plotpad->PixelOf(x + 20, y + 3);
    }

    void click(const QPoint &at)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    void mustShowOneItem()
    {
        if (window.Plotpad->Count(2) != 1 || window.txtType->text() != Schema::KindObject)
            fail("the click did not select one item");
    }
};

// Clicks alternate between the piles of two boxes, so that every field
// changes and every change handler runs.
const BenchRegistration pressAndClick(QStringLiteral("panel: press+release+click on an item"), [](const QString &folder, int) {
    ShownEditor editor(folder);
    const QPoint piles[2] = {editor.onPile(0), editor.onPile(1)};
    int next = 0;
    std::vector<qint64> samples = timeRepeated(Repetitions, nullptr, [&] {
        editor.click(piles[next]);
        next = 1 - next;
    });
    editor.mustShowOneItem();
    return samples;
});

// The two halves of a click on their own: the press refresh, then the
// release with the click refresh. Each click alternates between two piles.
std::vector<qint64> clickHalf(const QString &folder, bool timePress)
{
    ShownEditor editor(folder);
    const QPoint piles[2] = {editor.onPile(0), editor.onPile(1)};
    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (int i = 0; i < Repetitions; ++i) {
        const QPoint at = piles[i % 2];
        timer.start();
        QTest::mousePress(editor.canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        const qint64 press = timer.nsecsElapsed();
        timer.start();
        QTest::mouseRelease(editor.canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        samples.push_back(timePress ? press : timer.nsecsElapsed());
    }
    editor.mustShowOneItem();
    return samples;
}

const BenchRegistration pressOnly(QStringLiteral("panel: press refresh on an item"),
                                  [](const QString &folder, int) { return clickHalf(folder, true); });

const BenchRegistration clickOnly(QStringLiteral("panel: release+click refresh on an item"),
                                  [](const QString &folder, int) { return clickHalf(folder, false); });

// One keystroke, alternately a letter and Backspace, in a field with one item
// selected: the write of the whole field text into that item.
std::vector<qint64> keystrokes(const QString &folder, QLineEdit *(*field)(frmMain &), const QString &key)
{
    ShownEditor editor(folder);
    editor.click(editor.onPile(4));
    editor.mustShowOneItem();
    QLineEdit *edit = field(editor.window);
    edit->setFocus();
    QCoreApplication::processEvents();
    const QString before = editor.window.Plotpad->Attribute(key);
    bool letter = true;
    std::vector<qint64> samples = timeRepeated(Repetitions, nullptr, [&] {
        QTest::keyClick(edit, letter ? Qt::Key_X : Qt::Key_Backspace);
        QCoreApplication::processEvents();
        letter = !letter;
    });
    QTest::keyClick(edit, Qt::Key_Y);
    editor.window.Plotpad->setAction(10);
    if (editor.window.Plotpad->Attribute(key) != before + QLatin1Char('y'))
        fail("the keystrokes were not written to the item");
    return samples;
}

const BenchRegistration fieldKey(QStringLiteral("panel: keystroke in Text5"), [](const QString &folder, int) {
    return keystrokes(folder, [](frmMain &w) { return w.Text[5]; }, QStringLiteral("5"));
});

const BenchRegistration nameKey(QStringLiteral("panel: keystroke in txtName (caption follows)"), [](const QString &folder, int) {
    return keystrokes(folder, [](frmMain &w) { return w.txtName; }, Schema::Name);
});

} // namespace

namespace {

// Selecting an item whose texts are 10 MB each, by a click on it: the press
// and click refreshes put every text into the panel. One case for a history
// of one line, one for a history and seven fields of 10 MB (the names, the
// box, the value and three free fields), in many lines.
std::vector<qint64> longTexts(const QString &folder, bool allFields)
{
    constexpr int TenMegabytes = 10 * 1000 * 1000;
    QString oneLine;
    oneLine.reserve(TenMegabytes);
    while (oneLine.size() < TenMegabytes)
        oneLine += QStringLiteral("Attic Shelf ");
    QString manyLines = oneLine;
    for (qsizetype i = 60; i < manyLines.size(); i += 60)
        manyLines[i] = QLatin1Char('\n');

    ShownEditor editor(folder);
    // The long item is the one on top of box 0's pile; box 1's top item is
    // the other click, so that every field changes each time.
    const QPoint piles[2] = {editor.onPile(0), editor.onPile(1)};
    editor.click(piles[0]);
    editor.mustShowOneItem();
    Plotwell *canvas = editor.window.Plotpad;
    canvas->setAction(10);
    canvas->SetAttribute(Schema::MovementHistory, allFields ? manyLines : oneLine);
    if (allFields) {
        for (const QString &key : {Schema::Name, Schema::Info, Schema::Value, Schema::fieldKey(3),
                                   Schema::fieldKey(9), Schema::fieldKey(14)})
            canvas->SetAttribute(key, manyLines);
    }
    const qsizetype length = canvas->Attribute(Schema::MovementHistory).size();

    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 10; ++i) {
        editor.click(piles[1]);
        timer.start();
        editor.click(piles[0]);
        samples.push_back(timer.nsecsElapsed());
    }
    editor.mustShowOneItem();
    canvas->setAction(10);
    if (canvas->Attribute(Schema::MovementHistory).size() != length)
        fail("the history was cut");
    return samples;
}

const BenchRegistration longHistory(QStringLiteral("panel: select an item with a 10 MB one-line history"),
                                    [](const QString &folder, int) { return longTexts(folder, false); });

const BenchRegistration longFields(QStringLiteral("panel: select an item with 10 MB in history and 7 fields"),
                                   [](const QString &folder, int) { return longTexts(folder, true); });

} // namespace
