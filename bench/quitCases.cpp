// The editor's quit on a whole plan: the alarm-date check over every item,
// then the numbered backup and the plan file.

#include "Bench.h"

#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const BenchRegistration quit(QStringLiteral("editor quit (backup + plan file)"), [](const QString &folder, int) {
    // A folder of its own: the quit writes into it.
    QTemporaryDir own;
    if (!own.isValid() || !QFile::copy(QDir(folder).filePath(QStringLiteral("pic")), QDir(own.path()).filePath(QStringLiteral("pic")))) {
        std::fprintf(stderr, "cannot copy the plan\n");
        std::exit(4);
    }
    BenchPlatform platform;
    std::unique_ptr<frmMain> window;
    return timeRepeated(
        5,
        [&] {
            // Each quit adds a backup of the whole plan; left in place, the
            // repetitions would pile up hundreds of megabytes of unwritten
            // file data and time the kernel's write-back instead of a quit.
            window.reset();
            QDir(QDir(own.path()).filePath(QStringLiteral("backups"))).removeRecursively();
            window = std::make_unique<frmMain>(Edition::Editor, platform, own.path());
            window->show();
        },
        [&] {
            window->btnquit_Click();
            if (platform.messages != 0 || window->isVisible()) {
                std::fprintf(stderr, "the quit did not go through\n");
                std::exit(4);
            }
        });
});

} // namespace
