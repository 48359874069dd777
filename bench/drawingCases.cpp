// The canvas component on a whole plan: loading and storing the drawing, and
// the press and hit test that every click on the canvas costs.

#include "Bench.h"

#include "canvas/Plotwell.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Repetitions = 5;

QString planFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("pic"));
}

void mustLoad(Plotwell &canvas, const QString &folder)
{
    if (!canvas.LoadDrawing(planFile(folder))) {
        std::fprintf(stderr, "cannot load the plan: %s\n", qPrintable(canvas.LastError()));
        std::exit(4);
    }
}

void mustSave(Plotwell &canvas, const QString &file)
{
    if (!canvas.SaveDrawing(file)) {
        std::fprintf(stderr, "cannot save the plan: %s\n", qPrintable(canvas.LastError()));
        std::exit(4);
    }
}

const BenchRegistration load(QStringLiteral("LoadDrawing"), [](const QString &folder, int) {
    Plotwell canvas;
    return timeRepeated(Repetitions, nullptr, [&] { mustLoad(canvas, folder); });
});

const BenchRegistration save(QStringLiteral("SaveDrawing"), [](const QString &folder, int) {
    Plotwell canvas;
    mustLoad(canvas, folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("bench-save"));
    return timeRepeated(Repetitions, nullptr, [&] { mustSave(canvas, copy); });
});

const BenchRegistration loadAndSave(QStringLiteral("LoadDrawing+SaveDrawing"), [](const QString &folder, int) {
    const QString copy = QDir(folder).filePath(QStringLiteral("bench-load-save"));
    return timeRepeated(Repetitions, nullptr, [&] {
        Plotwell canvas;
        mustLoad(canvas, folder);
        mustSave(canvas, copy);
    });
});

// A press on a box of a shown canvas: selection, hit test over every object
// and the repaint it schedules.
const BenchRegistration press(QStringLiteral("canvas press+release on a box"), [](const QString &folder, int) {
    Plotwell canvas;
    canvas.setFixedSize(1000, 700);
    mustLoad(canvas, folder);
    canvas.show();
    QCoreApplication::processEvents();
    const QPoint at = canvas.PixelOf(110, 110);   // inside the first box, left of its items
    return timeRepeated(Repetitions * 4, nullptr, [&] {
        QTest::mousePress(canvas.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    });
});

const BenchRegistration hitTest(QStringLiteral("canvas ObjectAtPoint"), [](const QString &folder, int) {
    Plotwell canvas;
    canvas.setFixedSize(1000, 700);
    mustLoad(canvas, folder);
    canvas.show();
    QCoreApplication::processEvents();
    const QPoint at = canvas.PixelOf(101, 101);   // on the item pile of the first box
    return timeRepeated(Repetitions * 4, nullptr, [&] { canvas.ObjectAtPoint(at.x(), at.y(), 0); });
});

const BenchRegistration paint(QStringLiteral("canvas full repaint"), [](const QString &folder, int) {
    Plotwell canvas;
    canvas.setFixedSize(1000, 700);
    mustLoad(canvas, folder);
    canvas.show();
    QCoreApplication::processEvents();
    return timeRepeated(Repetitions * 4, nullptr, [&] { canvas.viewport()->repaint(); });
});

// An attribute that painting does not show, written on 1,000 objects in view
// (as the application writes values and dates), then a full repaint: the
// captions must not be measured again for it. The text alternates between two
// lengths, so that every write rebuilds the object's attribute block.
const BenchRegistration valueWrites(QStringLiteral("canvas Value on 1,000 shown objects + repaint"),
                                    [](const QString &folder, int) {
    Plotwell canvas;
    canvas.setFixedSize(1000, 700);
    mustLoad(canvas, folder);
    canvas.show();
    QCoreApplication::processEvents();
    std::vector<int> shown;
    for (int i = 1; i <= canvas.Count(1) && shown.size() < 1000; ++i) {
        canvas.setCurrentIndex(i);
        if (canvas.DrawnRectOf(canvas.CurrentHandle()).intersects(canvas.viewport()->rect()))
            shown.push_back(i);
    }
    if (shown.size() < 1000) {
        std::fprintf(stderr, "only %d objects in view\n", int(shown.size()));
        std::exit(4);
    }
    bool longer = false;
    return timeRepeated(Repetitions * 4, nullptr, [&] {
        longer = !longer;
        const QVariant value = longer ? QVariant(QStringLiteral("1234567")) : QVariant(QStringLiteral("12"));
        for (const int i : shown) {
            canvas.setCurrentIndex(i);
            canvas.SetAttribute(QStringLiteral("Value"), value);
        }
        canvas.viewport()->repaint();
    });
});

} // namespace
