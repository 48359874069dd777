// Start-up of the editor on a whole plan, from the window's construction to
// its first painted frame at 1366 x 768: loading the plan, the lists and the
// buttons, the initial view that brings the first box into view, and the
// first paint of the canvas.

#include "Bench.h"

#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Repetitions = 7;

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

const BenchRegistration startUp(QStringLiteral("editor start-up to first paint"), [](const QString &folder, int) {
    BenchPlatform platform;
    std::unique_ptr<frmMain> window;
    PaintCounter counter;
    return timeRepeated(
        Repetitions,
        [&] {
            window.reset();
            QCoreApplication::processEvents();
        },
        [&] {
            window = std::make_unique<frmMain>(Edition::Editor, platform, folder);
            counter.paints = 0;
            window->Plotpad->viewport()->installEventFilter(&counter);
            window->resize(1366, 768);
            window->show();
            // The paint runs inside the event processing that delivers it.
            while (counter.paints == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!window->documentLoaded() || window->locationcombo1->count() != Schema::MaxBoxes
                || window->currentBoxIndex != 0) {
                std::fprintf(stderr, "the plan did not open with its first box current\n");
                std::exit(4);
            }
        });
});

} // namespace
