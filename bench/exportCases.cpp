// Exports of a whole plan, through the editor's own commands: every item to a
// CSV file, and the contents sheets of the 45 boxes as a PDF. Each file is
// written where the save dialog would put it, atomically as the command
// does.

#include "Bench.h"

#include "frmMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The save dialog answers with a file of the benchmark's own folder.
class ExportPlatform : public BenchPlatform
{
public:
    QString answer;
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return answer; }
};

std::vector<qint64> timeExport(const QString &folder, int repetitions, void (frmMain::*command)(),
                               const QString &fileName)
{
    QTemporaryDir out;
    ExportPlatform platform;
    platform.answer = QDir(out.path()).filePath(fileName);
    frmMain window(Edition::Editor, platform, folder);
    if (!window.documentLoaded() || window.locationcombo1->count() != 45) {
        std::fprintf(stderr, "the plan did not load with its 45 boxes\n");
        std::exit(4);
    }
    QCoreApplication::processEvents();
    return timeRepeated(
        repetitions, [&] { QFile::remove(platform.answer); },
        [&] {
            (window.*command)();
            if (platform.messages != 0 || QFile(platform.answer).size() == 0) {
                std::fprintf(stderr, "%s was not written\n", qPrintable(fileName));
                std::exit(4);
            }
        });
}

const BenchRegistration csv(QStringLiteral("export: items to CSV"), [](const QString &folder, int) {
    return timeExport(folder, 5, &frmMain::btnexport_Click, QStringLiteral("items.csv"));
});

// Tens of thousands of pages at 100,000 items: fewer repetitions there.
const BenchRegistration sheets(QStringLiteral("export: contents sheets, 45 boxes"), [](const QString &folder, int items) {
    return timeExport(folder, items > 20000 ? 1 : 3, &frmMain::btnsheets_Click, QStringLiteral("sheets.pdf"));
});

} // namespace
