// The reader: it opens the plan, steps with Back and Forward through the
// numbered backups the editor's quits left, says when each was saved, and
// never writes a file or makes a folder.

#include "canvas/Plotwell.h"
#include "plan/CanvasCodes.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// The boxes saved by the n-th quit: Attic and one that names the save.
QStringList boxesOfSave(int n)
{
    // Each save differs from the others only in its second box, so the box list tells which save
    // is on screen: save 3 gives Attic and Shelf 3.
    return {QStringLiteral("Attic"), QStringLiteral("Shelf %1").arg(n)};
}

QDateTime savedAt(int n)
{
    // The day moves on by n from a fixed base and the hour is 9 + n % 10, so it stays between 9
    // and 18. For example, n = 3 gives three days on at 12:30, and n = 12 gives twelve days on at
    // 11:30.
    return QDateTime(QDate(2026, 11, 1).addDays(n), QTime(9 + n % 10, 30));
}

// Each save holds the lamp in the Attic, with an alarm that has come.
void writeSave(PlanFixture &plan, const QString &relative, int n, qint64 saveId)
{
    const bool written = plan.writePlanFile([&](Drawing &d) {
        // The start object records the box list and the saveId, so a file's own SaveId can differ
        // from its file name, as in largeSaveCount.
        addStartObject(d, WholeStart, Schema::emptyTypeTable(), Schema::joinBoxNames(boxesOfSave(n)), saveId);
        addBox(d, QStringLiteral("Attic"), 60, 20);
        addBox(d, QStringLiteral("Shelf %1").arg(n), 130, 20);
        addItem(d, QStringLiteral("Lamp"), QStringLiteral("Attic"), 70, 30, 3);
        d.setAttribute(Schema::AlarmDate, DateText::toText(plan.platform.fixedToday));
    }, relative);
    // A failure inside this void helper could not stop the calling test, so a file that was not
    // written aborts the whole run instead.
    if (!written)
        qFatal("plan file not written");
    QFile file(plan.path(relative));
    // The file must be open before setFileTime works. The time is set after writing, so it is the
    // last change to the file, and the reader's label then shows savedText(n).
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(savedAt(n), QFileDevice::FileModificationTime))
        qFatal("file time not set");
}

// A plan saved `saves` times: backups 1 .. saves, and pic as the last save
// left it.
void writeSavedPlan(PlanFixture &plan, int saves)
{
    // The folder is made even when saves is 0, which leaves an empty backups folder that
    // browsingWritesNothing removes again.
    QDir(plan.folder()).mkpath(QStringLiteral("backups"));
    for (int n = 1; n <= saves; ++n)
        writeSave(plan, QStringLiteral("backups/pic%1").arg(n), n, n);
    // pic repeats the last save with the same SaveId. With 0 saves it holds Shelf 0 and SaveId 0,
    // and there are no backups.
    writeSave(plan, QStringLiteral("pic"), saves, saves);
}

QString savedText(int n)
{
    // This uses the default QLocale, so the expected text follows the machine's locale in the same
    // way as the label.
    return DateText::toText(savedAt(n).date()) + QLatin1Char(' ')
        + QLocale().toString(savedAt(n).time(), QLocale::ShortFormat);
}

// What the reader shows: the backup number it holds, the boxes of the shown
// file, and when that file was saved.
void verifyShows(frmMain &w, int saveid, int boxesOf, const QString &label8)
{
    // boxesOf is separate from saveid because a backup's number need not match the save it holds:
    // backup 40000 in largeSaveCount holds save 2's boxes.
    QCOMPARE(w.saveid, saveid);
    QCOMPARE(comboEntries(w.locationcombo1), boxesOfSave(boxesOf));
    QCOMPARE(visibleShortcuts(w), boxesOfSave(boxesOf));
    QCOMPARE(w.Label8->text(), label8);
    // The colour list's entry count is checked after every step, so loading another file must not
    // add to it or clear it.
    QCOMPARE(w.colour->count(), 15);
}

// Every entry below the folder, with its size, time and bytes.
QStringList folderState(const QString &folder)
{
    QStringList state;
    // Hidden and system entries and subfolders are included, so any new, removed, resized, retimed
    // or rewritten entry anywhere below the folder changes the result.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray bytes;
        if (info.isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(QDir(folder).relativeFilePath(path))
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(bytes.toBase64()));
    }
    // Sorting makes the list independent of the order in which the iterator walks the entries.
    state.sort();
    return state;
}

} // namespace

// Each test builds its plan in a PlanFixture, shows the main window on it and drives the window
// with clicks. Only restackingAndShortcuts also runs the editor.
class tst_reader : public QObject
{
    Q_OBJECT

private slots:
    void stepsThroughTheBackups();
    void forwardRightAfterStartUp();
    void noBackupToStepTo_data();
    void noBackupToStepTo();
    void unreadableBackupKeepsWhatIsShown();
    void largeSaveCount();
    void startResetsTheView();
    void readerControls();
    void restackingAndShortcuts_data();
    void restackingAndShortcuts();
    void browsingWritesNothing_data();
    void browsingWritesNothing();
};

void tst_reader::stepsThroughTheBackups()
{
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, 5);
    frmMain &w = shownWindow(plan);
    QCOMPARE(w.savetop, 5);
    QCOMPARE(w.flaggy, 0);
    verifyShows(w, 5, 5, QStringLiteral("Latest Saved State"));
    QVERIFY(w.windowTitle().contains(QStringLiteral("Reader")));
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("pic")));

    struct Step
    {
        QPushButton *button;
        int shows;
    };
    // Command4 steps back and Command5 steps forward. Starting at 5, the presses show 4, 3, 4 and
    // 5, and the last Forward, already at the top, stays on 5.
    for (const Step &step : {Step{w.Command4, 4}, Step{w.Command4, 3}, Step{w.Command5, 4}, Step{w.Command5, 5},
                             Step{w.Command5, 5}}) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        verifyShows(w, step.shows, step.shows, savedText(step.shows));
        QCOMPARE(w.flaggy, 1);
        QCOMPARE(w.savetop, 5);
        QVERIFY2(w.windowTitle().endsWith(QStringLiteral("backup %1 of 5").arg(step.shows)), qPrintable(w.windowTitle()));
    }
    // Staying on the newest backup with Forward gives no message.
    QVERIFY(plan.platform.messages.isEmpty());
}

void tst_reader::forwardRightAfterStartUp()
{
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, 5);
    frmMain &w = shownWindow(plan);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    QCOMPARE(w.flaggy, 1);
    // Forward first shows backup 5, the same plan as pic, but now with its saved time instead of
    // "Latest Saved State".
    verifyShows(w, 5, 5, savedText(5));
}

void tst_reader::noBackupToStepTo_data()
{
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("removed");       // a backup deleted by hand, 0 for none
    QTest::addColumn<int>("backs");         // Back pressed before the last press
    QTest::addColumn<bool>("forward");      // the last press is Forward, not Back
    QTest::addColumn<int>("stays");         // the backup shown before and after it
    // With 2 saves, one Back reaches backup 1. Another Back then has no backup 0 to go to, so the
    // reader gives a message and stays on 1.
    QTest::newRow("Back from the first backup") << 2 << 0 << 1 << false << 1;
    // One Back goes from 5 to 4. The next Back finds no pic3, so the reader stays on 4.
    QTest::newRow("Back over a removed backup") << 5 << 3 << 1 << false << 4;
    QTest::newRow("Forward on a plan never saved") << 0 << 0 << 0 << true << 0;
}

void tst_reader::noBackupToStepTo()
{
    QFETCH(int, saves);
    QFETCH(int, removed);
    QFETCH(int, backs);
    QFETCH(bool, forward);
    QFETCH(int, stays);
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, saves);
    if (removed)
        QVERIFY(QFile::remove(plan.path(QStringLiteral("backups/pic%1").arg(removed))));
    frmMain &w = shownWindow(plan);
    for (int i = 0; i < backs; ++i)
        QTest::mouseClick(w.Command4, Qt::LeftButton);
    // The title, label and boxes are taken before the last press, so the press can be shown to
    // change none of them.
    const QString title = w.windowTitle();
    const QString label = w.Label8->text();
    const QStringList boxes = comboEntries(w.locationcombo1);
    QCOMPARE(w.saveid, stays);
    QVERIFY(plan.platform.messages.isEmpty());

    QTest::mouseClick(forward ? w.Command5 : w.Command4, Qt::LeftButton);

    // Exactly one message results, and nothing shown changes.
    QCOMPARE(plan.platform.messages.size(), 1);
    QCOMPARE(w.saveid, stays);
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(w.Label8->text(), label);
    QCOMPARE(comboEntries(w.locationcombo1), boxes);
}

void tst_reader::unreadableBackupKeepsWhatIsShown()
{
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, 5);
    QFile garbage(plan.path(QStringLiteral("backups/pic3")));
    QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a plan at all");
    garbage.close();
    frmMain &w = shownWindow(plan);
    // The first Back reaches 4, which still reads. The second Back tries the garbage pic3.
    QTest::mouseClick(w.Command4, Qt::LeftButton);
    verifyShows(w, 4, 4, savedText(4));

    QTest::mouseClick(w.Command4, Qt::LeftButton);

    QCOMPARE(plan.platform.messages.size(), 1);
    // The message names the file that would not load.
    QVERIFY2(plan.platform.messages.first().contains(QStringLiteral("pic3")), qPrintable(plan.platform.messages.first()));
    verifyShows(w, 4, 4, savedText(4));
    QCOMPARE(w.flaggy, 1);
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("backup 4 of 5")));
    // Going on from there still works.
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    verifyShows(w, 5, 5, savedText(5));
}

void tst_reader::largeSaveCount()
{
    PlanFixture plan(Edition::Reader);
    QDir(plan.folder()).mkpath(QStringLiteral("backups"));
    // Only backup 40000 exists. It holds save 2's boxes and time, so savetop comes from the SaveId
    // and not from counting files.
    writeSave(plan, QStringLiteral("backups/pic40000"), 2, 40000);
    writeSave(plan, QStringLiteral("pic"), 2, 40000);
    frmMain &w = shownWindow(plan);
    QCOMPARE(w.saveid, 40000);
    QCOMPARE(w.savetop, 40000);
    // Forward from start-up goes to backup 40000 itself, and the shown boxes are save 2's.
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    verifyShows(w, 40000, 2, savedText(2));
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("backup 40000 of 40000")));
    QTest::mouseClick(w.Command4, Qt::LeftButton);   // 39999 was never written
    QCOMPARE(plan.platform.messages.size(), 1);
    QCOMPARE(w.saveid, 40000);
}

void tst_reader::startResetsTheView()
{
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, 1);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // Clicking an object selects it. The next lines then zoom, scroll and mark object 1 selected,
    // so every value the Start button must reset has been changed first.
    clickObject(w, objectsNamed(canvas, QStringLiteral("Attic")).first());
    canvas->setViewMode(1);
    canvas->setScrollX(700);
    canvas->setScrollY(500);
    canvas->setCurrentHandle(1);
    canvas->setSelected(true);

    QTest::mouseClick(w.filefinder, Qt::LeftButton);

    QCOMPARE(canvas->ViewMode(), 0);
    // A reset view is as large as the plan's base size.
    QCOMPARE(canvas->ViewWidth(), canvas->BaseWidth());
    QCOMPARE(canvas->ViewHeight(), canvas->BaseHeight());
    QCOMPARE(canvas->ScrollX(), 0);
    QCOMPARE(canvas->ScrollY(), 0);
    QCOMPARE(canvas->CurrentHandle(), 1);
    QVERIFY(!canvas->Selected());
    // The start object, at the plan's top-left corner, is in view.
    QVERIFY(canvas->viewport()->rect().contains(canvas->DrawnRectOf(w.starthandle)));
}

void tst_reader::readerControls()
{
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, 1);
    frmMain &w = shownWindow(plan);
    // These editing controls stay hidden in the reader. The loop prints the object name of the one
    // that fails.
    for (QWidget *hidden : {static_cast<QWidget *>(w.newlocation), static_cast<QWidget *>(w.newitem),
                            static_cast<QWidget *>(w.newtype), static_cast<QWidget *>(w.Alarm),
                            static_cast<QWidget *>(w.colour), static_cast<QWidget *>(w.Combo2),
                            static_cast<QWidget *>(w.SaveChanges), static_cast<QWidget *>(w.locationcombo1),
                            static_cast<QWidget *>(w.Picture1)}) {
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    }
    for (QWidget *shown : {static_cast<QWidget *>(w.Command4), static_cast<QWidget *>(w.Command5),
                           static_cast<QWidget *>(w.filefinder), static_cast<QWidget *>(w.Label8)}) {
        QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    }
    QCOMPARE(w.Command1->text(), QStringLiteral("Alarms"));
    QCOMPARE(w.filefinder->text(), QStringLiteral(" Start "));
    // The reader keeps its close command until it steps to a backup.
    QCOMPARE(plan.platform.closeCommandsRemoved, 0);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    // The close command is removed once, on the first step to a backup.
    QCOMPARE(plan.platform.closeCommandsRemoved, 1);
}

void tst_reader::restackingAndShortcuts_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("editor") << false;
    QTest::newRow("reader") << true;
}

void tst_reader::restackingAndShortcuts()
{
    QFETCH(bool, reader);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    writeSavedPlan(plan, 1);
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // The start-up's restacking: the editor brackets each pass for the
    // canvas, the reader only sets the layers.
    QCOMPARE(canvas->Action() == CanvasCode::PassEnd, !reader);
    QCOMPARE(canvas->PassFlag(), !reader);
    const int lamp = objectsNamed(canvas, QStringLiteral("Lamp")).first();
    canvas->setCurrentHandle(lamp);
    // The Lamp was written with 3 as its last builder argument, and after start-up it is on layer
    // 3 in both editions.
    QCOMPARE(canvas->Layer(), 3);

    const int shelf = objectsNamed(canvas, QStringLiteral("Shelf 1")).first();
    // Shortcut buttons follow the box list, so index 1 is the second box, Shelf 1.
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);   // "Shelf 1"
    QCOMPARE(w.currentBoxIndex, 1);
    // The reader leaves the box it went to current and selected, and only it;
    // the editor goes back to object 1 with nothing of the box selected.
    QCOMPARE(canvas->CurrentHandle(), reader ? shelf : 1);
    QCOMPARE(canvas->Count(2), reader ? 1 : 0);
    // Selected() is read for the current object, so the shelf is made current first.
    canvas->setCurrentHandle(shelf);
    QCOMPARE(canvas->Selected(), reader);
}

void tst_reader::browsingWritesNothing_data()
{
    QTest::addColumn<int>("saves");
    QTest::newRow("a plan saved three times") << 3;
    QTest::newRow("a plan never saved, without a backup folder") << 0;
}

void tst_reader::browsingWritesNothing()
{
    QFETCH(int, saves);
    PlanFixture plan(Edition::Reader);
    writeSavedPlan(plan, saves);
    // The backup folder is found whatever its letter case; without one the
    // reader makes none.
    if (saves > 0)
        QVERIFY(QFile::rename(plan.path(QStringLiteral("backups")), plan.path(QStringLiteral("Backups"))));
    else
        QVERIFY(QDir(plan.folder()).rmdir(QStringLiteral("backups")));
    // A file dropped from elsewhere, as a file manager gives it.
    QTemporaryDir elsewhere;
    // The dropped file lives in a separate temporary folder, so it is not part of the plan
    // folder's snapshot.
    const QString invoice = QDir(elsewhere.path()).filePath(QStringLiteral("invoice.pdf"));
    QFile pdf(invoice);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    // The snapshot is taken before the window opens, so anything start-up writes would also show.
    const QStringList before = folderState(plan.folder());
    {
        frmMain &w = shownWindow(plan);
        clickObject(w, objectsNamed(w.Plotpad, QStringLiteral("Attic")).first());
        retype(w.txtName, QStringLiteral("Loft"));
        const int lamp = objectsNamed(w.Plotpad, QStringLiteral("Lamp")).first();
        clickObject(w, lamp);
        retype(w.Text[5], QStringLiteral("brass"));
        drag(w, centreOf(w, lamp), centreOf(w, objectsNamed(w.Plotpad, QStringLiteral("Loft")).last()));
        doubleClickObject(w, lamp);   // no linked file: the reader makes no folder for it
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(w.List1->item(0)->text(), QStringLiteral("Lamp"));
        w.txttagname->setText(QStringLiteral("amp"));
        // Searching for "amp" finds Lamp, so the search matches part of a name.
        QTest::mouseClick(w.btnsearch, Qt::LeftButton);
        QCOMPARE(w.List1->item(0)->text(), QStringLiteral("Lamp"));
        dropFiles(w, {invoice});
        QCOMPARE(objectsNamed(w.Plotpad, QStringLiteral("invoice")).size(), 1);
        // Delete removes the object that the drop added.
        QTest::keyClick(w.Plotpad, Qt::Key_Delete);
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        // With 3 saves the presses go from 3 to 2, then 1, then back to 2. With none, each press
        // fails and saveid stays 0.
        QCOMPARE(w.saveid, saves > 0 ? 2 : 0);
        QTest::mouseClick(w.filefinder, Qt::LeftButton);
        QTest::mouseClick(w.btnquit, Qt::LeftButton);
        QTRY_VERIFY(!w.isVisible());
    }
    plan.dropWindow();
    // The second snapshot is taken only after dropWindow, so the comparison also covers the
    // window's shutdown, down to file times and bytes.
    QCOMPARE(folderState(plan.folder()), before);
}

QTEST_MAIN(tst_reader)
#include "tst_reader.moc"
