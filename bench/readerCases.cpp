// The reader stepping to a backup: Back or Forward loads the numbered backup,
// fills the box list and the buttons, restacks and brings the first box into
// view, then the canvas paints it.

#include "Bench.h"

#include "canvas/Plotwell.h"
#include "frmMain.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Repetitions = 9;

const BenchRegistration reload(QStringLiteral("reader: Back or Forward to a backup + repaint"),
                               [](const QString &folder, int) {
    // Two backups of the plan for the reader to step between; the plan
    // folder of the benchmark keeps nothing else of them.
    const QDir plan(folder);
    plan.mkpath(QStringLiteral("backups"));
    for (const char *name : {"backups/pic1", "backups/pic2"}) {
        QFile::remove(plan.filePath(QLatin1String(name)));
        if (!QFile::copy(plan.filePath(QStringLiteral("pic")), plan.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot copy the plan to %s\n", name);
            std::exit(4);
        }
    }
    BenchPlatform platform;
    frmMain window(Edition::Reader, platform, folder);
    // The synthetic plan was never saved: the reader is told it holds two.
    window.saveid = window.savetop = 2;
    window.resize(1366, 768);
    window.show();
    QCoreApplication::processEvents();
    bool back = true;
    const std::vector<qint64> times = timeRepeated(Repetitions, [] {}, [&] {
        if (back)
            window.Command4_Click();
        else
            window.Command5_Click();
        back = !back;
        window.Plotpad->viewport()->repaint();
    });
    if (platform.messages != 0 || window.locationcombo1->count() != Schema::MaxBoxes) {
        std::fprintf(stderr, "the reader did not step between the backups\n");
        std::exit(4);
    }
    QFile::remove(plan.filePath(QStringLiteral("backups/pic1")));
    QFile::remove(plan.filePath(QStringLiteral("backups/pic2")));
    return times;
});

} // namespace
