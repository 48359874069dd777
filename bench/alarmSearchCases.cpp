// The alarm list and the search on a whole plan. Each works on a copy of the
// synthetic plan in which one item in a hundred is due (with nine in a hundred
// more carrying alarm dates still to come) and one item in a hundred is named
// "Brass Lantern ..." -- 1,000 of each on a plan of 100,000 items. A figure is
// the button's click, the list filled and the window's repaint. Beeps are
// counted by the platform and must be one per object due or found.

#include "Bench.h"

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"
#include "canvas/Plotwell.h"
#include "frmMain.h"
#include "plan/Schema.h"
#include "platform/DateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Repetitions = 20;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(4);
}

class CountingPlatform : public BenchPlatform
{
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// Writes the synthetic plan again into `into` with its alarm dates and some
// names changed; returns the number of items due and of items named
// "Brass Lantern".
int writeAlarmPlan(const QString &synthetic, const QString &into)
{
    Drawing d;
    QString error;
    if (!DrawingFile::load(d, QDir(synthetic).filePath(QStringLiteral("pic")), &error))
        fail("cannot read the synthetic plan");
    const QDate today = BenchPlatform().today();
    int item = 0;
    int marked = 0;
    for (int i = 0; i < d.count(); ++i) {
        d.setCurrentHandle(d.objectAt(i).handle);
        if (d.attribute(Schema::Type) != Schema::KindObject)
            continue;
        QString alarm;
        if (item % 100 == 50) {
            // Due: up to two years old, today included.
            alarm = DateText::toText(today.addDays(-(item / 100) % 730));
            d.setAttribute(Schema::Name, QStringLiteral("Brass Lantern %1").arg(item));
            ++marked;
        } else if (item % 10 == 0) {
            alarm = DateText::toText(today.addDays(1 + (item / 10) % 730));
        }
        d.setAttribute(Schema::AlarmDate, alarm);
        ++item;
    }
    d.setCurrentHandle(1);
    if (!DrawingFile::save(d, QDir(into).filePath(QStringLiteral("pic")), &error))
        fail("cannot write the alarm plan");
    return marked;
}

struct AlarmEditor
{
    QTemporaryDir folder;
    int marked = 0;
    CountingPlatform platform;
    std::unique_ptr<frmMain> window;

    explicit AlarmEditor(const QString &synthetic)
    {
        if (!folder.isValid())
            fail("no temporary folder");
        marked = writeAlarmPlan(synthetic, folder.path());
        window = std::make_unique<frmMain>(Edition::Editor, platform, folder.path());
        if (!window->documentLoaded())
            fail("the plan did not load");
        window->resize(1366, 768);
        window->show();
        QCoreApplication::processEvents();
    }

    // Clicks `button` and checks that it beeped once for each marked item and
    // listed `lines` lines.
    std::vector<qint64> time(QPushButton *button, int lines)
    {
        return timeRepeated(
            Repetitions, [&] { platform.beeps = 0; },
            [&] {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                if (platform.beeps != marked || window->List1->count() != lines) {
                    std::fprintf(stderr, "beeps %d, lines %d for %d marked items\n", platform.beeps,
                                 window->List1->count(), marked);
                    std::exit(4);
                }
            });
    }
};

const BenchRegistration alarmList(QStringLiteral("alarms: alarm list, 1% due"), [](const QString &folder, int) {
    AlarmEditor editor(folder);
    return editor.time(editor.window->Command1, 3 * editor.marked);
});

const BenchRegistration search(QStringLiteral("search: 1% of items found"), [](const QString &folder, int) {
    AlarmEditor editor(folder);
    editor.window->txttagname->setText(QStringLiteral("LANTERN"));
    return editor.time(editor.window->btnsearch, 3 * editor.marked);
});

} // namespace
