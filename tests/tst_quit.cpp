// Quitting: the alarm-date check, the numbered backup and the plan file, the
// reader that writes nothing, and failed writes that lose nothing.

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <limits>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Everything a saved plan must give back, one line per object and property.
// Selection is left out: start-up sets it on its own.
QStringList describe(const Plotwell &canvas)
{
    // Numbers are written as they are, fill and text in hexadecimal, so two descriptions are equal
    // only if every field matches.
    const Drawing &d = canvas.drawing();
    QStringList out;
    // The next handle is included, so a reload that numbered new objects differently would show
    // up.
    out << QStringLiteral("next handle %1").arg(d.nextHandle());
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        out << QStringLiteral("object %1 kind %2 (%3,%4)-(%5,%6) fill %7 text %8 layer %9 styles %10 %11 %12")
                   .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
                   .arg(o.fill, 8, 16).arg(o.text, 8, 16).arg(o.layer).arg(o.styleA).arg(o.styleB).arg(o.styleC);
        QStringList attributes;
        // Attributes come out in the store's own order; sorting them below makes the comparison
        // ignore that order.
        o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            // The caption has no name in the key table and shows as <caption>; a key missing from
            // the table gives an empty name.
            const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("<caption>") : d.keys().value(key);
            attributes << QStringLiteral("  %1 = %2").arg(name, QString::fromUtf8(utf8, length));
        });
        attributes.sort();
        out << attributes;
    }
    return out;
}

// Makes an item the way the editor does and gives it a name and an alarm.
int addItem(frmMain &w, const QString &name, const QString &alarm)
{
    w.newitem_Click();
    // The new item is looked up as the last object of the drawing; with no objects the handle is
    // 0.
    const int handle = w.Plotpad->Count(1) > 0 ? w.Plotpad->drawing().objectAt(w.Plotpad->Count(1) - 1).handle : 0;
    // Name, caption and alarm go to the current object, so the new item must be made current
    // first.
    w.Plotpad->setCurrentHandle(handle);
    w.Plotpad->SetAttribute(Schema::Name, name);
    w.Plotpad->setCaption(name);
    w.Plotpad->SetAttribute(Schema::AlarmDate, alarm);
    return handle;
}

void selectOnly(frmMain &w, const QList<int> &handles)
{
    // Clearing first leaves exactly the listed handles selected; the current object ends on the
    // last of them.
    w.document().clearSelection();
    for (int h : handles) {
        w.Plotpad->setCurrentHandle(h);
        w.Plotpad->setSelected(true);
    }
}

QString savedAttribute(const QByteArray &file, int handle, const QString &key)
{
    Drawing d;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    if (!DrawingFile::read(d, buffer, &error))
        return QStringLiteral("<unreadable: %1>").arg(error);
    d.setCurrentHandle(handle);
    return d.attribute(key);
}

} // namespace

class tst_quit : public QObject
{
    Q_OBJECT

private slots:
    void quitsNumberTheirBackups();
    void reopenedPlanIsTheSame();
    void alarmDatesMustBeDates_data();
    void alarmDatesMustBeDates();
    void boxAddedSinceStartUpIsStored();
    void saveChangesNeedsOneSelectedObject_data();
    void saveChangesNeedsOneSelectedObject();
    void existingBackupIsNeverReused();
    void failedWriteLosesNothing_data();
    void failedWriteLosesNothing();
    void writeFailingPartWayLeavesDiskAsItWas_data();
    void writeFailingPartWayLeavesDiskAsItWas();
    void fileSizeLimitStopsTheQuitCleanly();
    void notEnoughFreeSpaceWritesNothing_data();
    void notEnoughFreeSpaceWritesNothing();
    void saveCountMustBeAWholeNumberInRange_data();
    void saveCountMustBeAWholeNumberInRange();
    void readerWritesNothing();
};

void tst_quit::quitsNumberTheirBackups()
{
    PlanFixture plan;
    frmMain &w = plan.window();
    w.show();
    // The first quit of a fresh plan writes backups/pic1 and an identical pic, with SaveId 1.
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(plan.platform.messages.isEmpty());
    const QByteArray first = plan.fileBytes("backups/pic1");
    QVERIFY(!first.isEmpty());
    QCOMPARE(plan.fileBytes("pic"), first);
    QCOMPARE(savedAttribute(first, 1, Schema::SaveId), QStringLiteral("1"));

    // Reopening reads that pic back; its quit numbers the next backup 2 and leaves pic1 as it was.
    frmMain &again = plan.reopen();
    again.show();
    QTest::mouseClick(again.btnquit, Qt::LeftButton);
    const QByteArray second = plan.fileBytes("backups/pic2");
    QCOMPARE(savedAttribute(second, 1, Schema::SaveId), QStringLiteral("2"));
    QCOMPARE(plan.fileBytes("pic"), second);
    QCOMPARE(plan.fileBytes("backups/pic1"), first);
    // Exactly two backups: nothing was overwritten and no stray file was left.
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files), (QStringList{"pic1", "pic2"}));
}

void tst_quit::reopenedPlanIsTheSame()
{
    PlanFixture plan;
    // The two answers name the boxes made by the two newlocation_Click calls, in that order.
    plan.platform.inputAnswers = QStringList{QStringLiteral("Attic"), QStringLiteral("Shelf 2")};
    frmMain &w = plan.window();
    w.newlocation_Click();
    w.newlocation_Click();
    // The en dash checks that text outside ASCII survives the save.
    const int drill = addItem(w, QStringLiteral("Drill – Bohrmaschine"), DateText::toText(QDate(2027, 1, 31)));
    w.Plotpad->setCurrentHandle(drill);
    // Multi-line values with CRLF breaks must come back with the same breaks.
    w.Plotpad->SetAttribute(Schema::MovementHistory, QStringLiteral("Attic - Shelf 2\r\n09/12/2026\r\n"));
    w.Plotpad->SetAttribute(Schema::fieldKey(5), QStringLiteral("line one\r\nline two"));
    // Tools, put in front of the empty type table, becomes the first entry of the type combo after
    // reopening.
    QString table = Schema::emptyTypeTable();
    table.prepend(QStringLiteral("Tools"));
    w.Objectproperties = table;
    w.Plotpad->setCurrentHandle(w.starthandle);
    w.Plotpad->SetAttribute(Schema::ObjectTypes, table);

    w.btnquit_Click();
    QVERIFY(plan.platform.messages.isEmpty());
    // The quit stored the count of saves; the reopened plan must show it too.
    const QStringList saved = describe(*w.Plotpad);

    // Reopening builds a new window from the saved pic; every object and attribute must match the
    // description taken after the quit.
    frmMain &again = plan.reopen();
    QCOMPARE(describe(*again.Plotpad), saved);
    QCOMPARE(again.Boxes, QStringLiteral("Attic\r\nShelf 2\r\n"));
    QCOMPARE(again.Combo1->itemText(0), QStringLiteral("Tools"));
    // The shortcut buttons take the boxes in the order they were made.
    QCOMPARE(again.Shortcut[0]->text(), QStringLiteral("Attic"));
    QCOMPARE(again.Shortcut[1]->text(), QStringLiteral("Shelf 2"));
}

void tst_quit::alarmDatesMustBeDates_data()
{
    QTest::addColumn<QStringList>("alarms");   // one item per entry, in object order
    QTest::addColumn<QString>("blocker");      // name in the message, empty when the quit goes through

    // A date written through DateText is in the format the alarm check accepts.
    const QString date = DateText::toText(QDate(2026, 12, 24));
    QTest::newRow("empty passes") << QStringList{QString()} << QString();
    QTest::newRow("a date passes") << QStringList{date} << QString();
    QTest::newRow("blanks around a date pass") << QStringList{QStringLiteral(" %1 ").arg(date)} << QString();
    // Item 0's empty alarm passes and Item 1's word blocks, so Item 1 is named.
    QTest::newRow("a word blocks") << QStringList{QString(), QStringLiteral("soon")} << QStringLiteral("Item 1");
    // Item 0 has a good date, Items 1 and 2 bad ones; only the first bad one, Item 1, is named.
    QTest::newRow("the first of two bad ones is named")
        << QStringList{date, QStringLiteral("31/02/2026x"), QStringLiteral("never")} << QStringLiteral("Item 1");
    // Shaped like a date but naming 30 February, which does not exist.
    QTest::newRow("no such day blocks") << QStringList{QStringLiteral("2026-02-30")} << QStringLiteral("Item 0");
}

void tst_quit::alarmDatesMustBeDates()
{
    QFETCH(QStringList, alarms);
    QFETCH(QString, blocker);
    PlanFixture plan;
    frmMain &w = plan.window();
    w.show();
    // Item i is named "Item i", so the blocker column names an item by its position.
    for (int i = 0; i < alarms.size(); ++i)
        addItem(w, QStringLiteral("Item %1").arg(i), alarms[i]);

    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    // An empty blocker means the quit goes through and pic is written.
    if (blocker.isEmpty()) {
        QVERIFY(plan.platform.messages.isEmpty());
        QVERIFY(QFileInfo::exists(plan.path("pic")));
        return;
    }
    QCOMPARE(plan.platform.messages,
             QStringList{QStringLiteral("Please change the Alarm Date for %1, it disnae make sense").arg(blocker)});
    // A blocked quit keeps the window open, writes neither pic nor a backup, and leaves the start
    // object's SaveId at 0 rather than counting it up.
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(plan.path("pic")));
    QVERIFY(QDir(plan.path("backups")).isEmpty());
    w.Plotpad->setCurrentHandle(w.starthandle);
    QCOMPARE(w.Plotpad->Attribute(Schema::SaveId), QStringLiteral("0"));
}

void tst_quit::boxAddedSinceStartUpIsStored()
{
    PlanFixture plan;
    plan.platform.inputAnswers = QStringList{QStringLiteral("Garage")};
    frmMain &w = plan.window();
    w.newlocation_Click();
    w.btnquit_Click();
    // The box added after start-up reaches both the plan file and its backup.
    QCOMPARE(savedAttribute(plan.fileBytes("pic"), w.starthandle, Schema::Boxes), QStringLiteral("Garage\r\n"));
    QCOMPARE(savedAttribute(plan.fileBytes("backups/pic1"), w.starthandle, Schema::Boxes), QStringLiteral("Garage\r\n"));
}

void tst_quit::saveChangesNeedsOneSelectedObject_data()
{
    QTest::addColumn<int>("selected");   // how many of the two items are selected
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

void tst_quit::saveChangesNeedsOneSelectedObject()
{
    QFETCH(int, selected);
    PlanFixture plan;
    frmMain &w = plan.window();
    w.show();
    const int a = addItem(w, QStringLiteral("A"), QString());
    const int b = addItem(w, QStringLiteral("B"), QString());
    // mid(0, selected) gives no handles, {a} or {a, b}.
    selectOnly(w, QList<int>{a, b}.mid(0, selected));
    w.Plotpad->setCurrentHandle(b);   // the current object is not what decides
    // Typed with plain \n breaks; the stored history has \r\n.
    w.movehistory->setPlainText(QStringLiteral("Attic - Shelf\n09/12/2026\n"));
    QTest::mouseClick(w.SaveChanges, Qt::LeftButton);

    // The history is stored only when exactly one object is selected, and then on the selected a
    // although b is current; with none or two selected nothing changes.
    w.Plotpad->setCurrentHandle(a);
    QCOMPARE(w.Plotpad->Attribute(Schema::MovementHistory),
             selected == 1 ? QStringLiteral("Attic - Shelf\r\n09/12/2026\r\n") : QString());
    w.Plotpad->setCurrentHandle(b);
    QCOMPARE(w.Plotpad->Attribute(Schema::MovementHistory), QString());
    // Saving changes does not write the plan file.
    QVERIFY(!QFileInfo::exists(plan.path("pic")));
}

void tst_quit::existingBackupIsNeverReused()
{
    PlanFixture plan;
    QVERIFY(QDir(plan.folder()).mkpath(QStringLiteral("backups")));
    // A backup already sits at pic1 although this plan has never been saved.
    const QByteArray older("an older plan's backup");
    {
        QFile file(plan.path("backups/pic1"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    frmMain &w = plan.window();
    w.btnquit_Click();
    QVERIFY(plan.platform.messages.isEmpty());
    // The quit leaves that file alone and goes on to pic2, with SaveId 2 in both the backup and
    // pic.
    QCOMPARE(plan.fileBytes("backups/pic1"), older);
    QCOMPARE(savedAttribute(plan.fileBytes("backups/pic2"), 1, Schema::SaveId), QStringLiteral("2"));
    QCOMPARE(savedAttribute(plan.fileBytes("pic"), 1, Schema::SaveId), QStringLiteral("2"));
}

void tst_quit::failedWriteLosesNothing_data()
{
    QTest::addColumn<QString>("blocker");   // made a folder or a file so that the write fails
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<QString>("named");     // the file the message names
    // A folder where pic should be stops the plan file; a file named backups stops the backup
    // folder from being made.
    QTest::newRow("plan file is a folder") << QStringLiteral("pic") << true << QStringLiteral("pic");
    QTest::newRow("backup folder is a file") << QStringLiteral("backups") << false << QStringLiteral("backups");
}

void tst_quit::failedWriteLosesNothing()
{
    QFETCH(QString, blocker);
    QFETCH(bool, asFolder);
    QFETCH(QString, named);
    PlanFixture plan;
    plan.platform.inputAnswers = QStringList{QStringLiteral("Attic")};
    frmMain &w = plan.window();
    w.show();
    w.newlocation_Click();
    addItem(w, QStringLiteral("Lamp"), QString());
    const QStringList before = describe(*w.Plotpad);

    // Any backups folder is removed first, so a file named backups can take its place.
    QDir(plan.path("backups")).removeRecursively();
    if (asFolder) {
        QVERIFY(QDir(plan.folder()).mkpath(blocker));
    } else {
        QFile file(plan.path(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // In the other case the backups folder is made again, so only the chosen blocker fails.
    if (blocker != QStringLiteral("backups"))
        QVERIFY(QDir(plan.folder()).mkpath(QStringLiteral("backups")));

    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QCOMPARE(plan.platform.messages.size(), 1);
    QVERIFY2(plan.platform.messages.first().contains(named), qPrintable(plan.platform.messages.first()));
    QVERIFY(w.isVisible());
    QCOMPARE(describe(*w.Plotpad), before);   // SaveId included: it stays as it was
    // pic is not a file: either never written or still the blocking folder.
    QVERIFY(!QFileInfo(plan.path("pic")).isFile());
    // No backup is left behind by the failed quit.
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Once the fault is gone, the next quit saves everything.
    QVERIFY(asFolder ? QDir(plan.path(blocker)).removeRecursively() : QFile::remove(plan.path(blocker)));
    plan.platform.messages.clear();
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY2(plan.platform.messages.isEmpty(), qPrintable(plan.platform.messages.join('\n')));
    QVERIFY(!w.isVisible());
    // Counted now because the reopen destroys w.
    const int objects = w.Plotpad->Count(1);
    frmMain &again = plan.reopen();   // w is gone from here on
    again.Plotpad->setCurrentHandle(again.starthandle);
    const QString saveId = again.Plotpad->Attribute(Schema::SaveId);
    // The reopened plan's SaveId names a backup that exists, tying the saved count to the file
    // written.
    QVERIFY(QFileInfo(plan.path(QStringLiteral("backups/pic") + saveId)).isFile());
    QCOMPARE(again.Boxes, QStringLiteral("Attic\r\n"));
    QCOMPARE(again.Plotpad->Count(1), objects);
}

// Where the plan's write fails: a byte of the file, counted from the start
// (from the end when negative), or the middle of it.
enum FaultPlace : qint64 { MiddleOfFile = std::numeric_limits<qint64>::min() };

void tst_quit::writeFailingPartWayLeavesDiskAsItWas_data()
{
    QTest::addColumn<bool>("planFile");   // the fault is in the plan file, else in the backup
    QTest::addColumn<qint64>("at");       // the byte where the device refuses
    // Each place is tried in the backup and in the plan file: ten rows in all.
    for (const bool planFile : {false, true}) {
        const char *file = planFile ? "plan file" : "backup";
        QTest::addRow("%s: nothing fits", file) << planFile << qint64(0);
        QTest::addRow("%s: in the signature", file) << planFile << qint64(5);
        QTest::addRow("%s: in the HEAD block", file) << planFile << qint64(40);
        QTest::addRow("%s: in the objects block", file) << planFile << qint64(MiddleOfFile);
        // -1 counts from the end, so only the file's final byte fails.
        QTest::addRow("%s: the last byte", file) << planFile << qint64(-1);
    }
}

// A disk that runs full part-way through either file: the quit says which
// file, the plan stays open as it was, `pic` is the previous one, no backup
// of the failed quit is left, and the next quit goes through without using
// a backup number twice.
void tst_quit::writeFailingPartWayLeavesDiskAsItWas()
{
    QFETCH(bool, planFile);
    QFETCH(qint64, at);
    PlanFixture plan;
    plan.platform.inputAnswers = QStringList{QStringLiteral("Attic")};
    {
        // A first session writes pic and backups/pic1 with a box and twenty items, giving a
        // previous plan to protect.
        frmMain &first = plan.window();
        first.newlocation_Click();
        for (int i = 0; i < 20; ++i)
            addItem(first, QStringLiteral("Item %1").arg(i), QString());
        first.btnquit_Click();
        QVERIFY(plan.platform.messages.isEmpty());
    }
    // Everything on disk after the first quit, compared again after the failed one.
    const QByteArray previousPlan = plan.fileBytes("pic");
    const QStringList folderBefore = QDir(plan.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList backupsBefore = QDir(plan.path("backups")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(backupsBefore, QStringList{QStringLiteral("pic1")});

    frmMain &w = plan.reopen();
    w.show();
    addItem(w, QStringLiteral("Lamp"), QString());
    const QStringList before = describe(*w.Plotpad);
    // Half the encoded size of the current drawing, which the written file matches in size.
    if (at == MiddleOfFile)
        at = DrawingFile::encodedSize(w.Plotpad->drawing()) / 2;   // SaveId 1 -> 2 keeps the size
    // backups/pic2 is the backup this quit writes, SaveId going from 1 to 2.
    const QString faulty = plan.path(planFile ? QStringLiteral("pic") : QStringLiteral("backups/pic2"));
    // The fixture makes the write of that file fail at that byte, reporting no space.
    plan.platform.writeFaults = {{faulty, at}};

    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QCOMPARE(plan.platform.messages.size(), 1);
    const QString message = plan.platform.messages.first();
    // The message names the failing file in the system's path form and gives the no-space reason.
    QVERIFY2(message.contains(QDir::toNativeSeparators(faulty)) && message.contains(QStringLiteral("No space left")),
             qPrintable(message));
    QVERIFY(w.isVisible());
    QCOMPARE(describe(*w.Plotpad), before);
    // pic is still the previous plan, byte for byte.
    QCOMPARE(plan.fileBytes("pic"), previousPlan);
    QCOMPARE(QDir(plan.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), folderBefore);
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), backupsBefore);

    // The disk has room again. A backup number that reached the disk is not
    // used again, though its file is gone.
    plan.platform.writeFaults.clear();
    plan.platform.messages.clear();
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY2(plan.platform.messages.isEmpty(), qPrintable(plan.platform.messages.join('\n')));
    // When the plan file fails, pic2 had already been written in full, so that number is skipped
    // and the retry writes pic3; when the backup itself fails, 2 is used again.
    const QString number = planFile ? QStringLiteral("3") : QStringLiteral("2");
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files), (QStringList{"pic1", "pic" + number}));
    // pic and its backup match, and the stored SaveId equals the backup number.
    QCOMPARE(plan.fileBytes("pic"), plan.fileBytes("backups/pic" + number));
    QCOMPARE(savedAttribute(plan.fileBytes("pic"), 1, Schema::SaveId), number);
    // The Lamp's line from before the failures; it is compared alone because SaveId has changed
    // since.
    const QString lampLine = before.filter(QStringLiteral("Name = Lamp")).value(0);
    QVERIFY(!lampLine.isEmpty());
    frmMain &again = plan.reopen();
    // The Lamp added before the failed quit survives into the reopened plan.
    QVERIFY(describe(*again.Plotpad).contains(lampLine));
}

// A real write that the system stops part-way (a file-size limit, as a full
// disk does): the quit fails on the backup, leaves nothing behind, and goes
// through once the limit is gone.
void tst_quit::fileSizeLimitStopsTheQuitCleanly()
{
#ifdef Q_OS_LINUX
    PlanFixture plan;
    plan.platform.inputAnswers = QStringList{QStringLiteral("Attic")};
    frmMain &w = plan.window();
    w.show();
    w.newlocation_Click();
    // A hundred items make the plan more than 8 KiB, twice the limit set below, so the first file
    // written is cut short.
    for (int i = 0; i < 100; ++i)
        addItem(w, QStringLiteral("Item %1").arg(i), QString());
    QVERIFY(DrawingFile::encodedSize(w.Plotpad->drawing()) > 8 * 1024);
    const QStringList before = describe(*w.Plotpad);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    // Only the soft limit changes, to 4 KiB, so the saved limits can be put back.
    capped.rlim_cur = 4 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &capped), 0);
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    // Restored straight after the click, before any check that could return early and leave the
    // limit and the signal set for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(plan.platform.messages.size(), 1);
    // The backup is named: backups/pic1 is the file that hit the limit.
    QVERIFY2(plan.platform.messages.first().contains(QDir::toNativeSeparators(plan.path("backups/pic1"))),
             qPrintable(plan.platform.messages.first()));
    QVERIFY(w.isVisible());
    QCOMPARE(describe(*w.Plotpad), before);
    // The plan folder holds only an empty backups folder: neither the cut-short backup nor pic
    // remains.
    QCOMPARE(QDir(plan.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("backups")});
    QVERIFY(QDir(plan.path("backups")).isEmpty());

    plan.platform.messages.clear();
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY2(plan.platform.messages.isEmpty(), qPrintable(plan.platform.messages.join('\n')));
    // With the limit gone the same quit writes pic1 and an identical pic; the failed attempt used
    // up no number.
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files), QStringList{QStringLiteral("pic1")});
    QCOMPARE(plan.fileBytes("pic"), plan.fileBytes("backups/pic1"));
#else
    QSKIP("needs a file-size limit (setrlimit)");
#endif
}

void tst_quit::notEnoughFreeSpaceWritesNothing_data()
{
    QTest::addColumn<double>("free");   // free space in plan sizes
    // Every row is under 2, the room pic and its backup need together; 1.5 fits one file but not
    // both.
    QTest::newRow("nothing free") << 0.0;
    QTest::newRow("room for the backup only") << 1.5;
    QTest::newRow("a little short of both") << 1.98;
}

// Without room for both files the quit writes nothing and says how much more
// is needed; once exactly that much is freed, the quit goes through, with the
// first backup number.
void tst_quit::notEnoughFreeSpaceWritesNothing()
{
    QFETCH(double, free);
    PlanFixture plan;
    plan.platform.inputAnswers = QStringList{QStringLiteral("Attic")};
    frmMain &w = plan.window();
    w.show();
    w.newlocation_Click();
    for (int i = 0; i < 200; ++i)
        addItem(w, QStringLiteral("Item %1").arg(i), QString());
    // Two hundred items make the plan more than 20000 bytes, so even 1.98 leaves it at least 400
    // bytes short.
    const qint64 size = DrawingFile::encodedSize(w.Plotpad->drawing());
    QVERIFY(size > 20000);
    const QStringList before = describe(*w.Plotpad);
    // With a 25000-byte plan and free at 1.5, 37500 bytes are free against the 50000 needed.
    plan.platform.freeBytes = qint64(double(size) * free);

    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QCOMPARE(plan.platform.messages.size(), 1);
    const QString message = plan.platform.messages.first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(plan.folder())), qPrintable(message));
    // Nothing was written at all, not even a partial backup.
    QVERIFY(plan.platform.written.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(describe(*w.Plotpad), before);
    QCOMPARE(QDir(plan.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("backups")});
    QVERIFY(QDir(plan.path("backups")).isEmpty());

    // "Free at least ... (N bytes) more": the figure is what is missing.
    const QRegularExpressionMatch missing
        = QRegularExpression(QStringLiteral("at least [^(]*\\(([0-9.,\\s\\x{a0}\\x{202f}]+) bytes\\) more")).match(message);
    QVERIFY2(missing.hasMatch(), qPrintable(message));
    // The figure may carry group separators such as commas, dots, spaces or the no-break spaces
    // U+00A0 and U+202F; every non-digit is stripped before it is read.
    const qint64 more = QString(missing.captured(1)).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLongLong();
    QVERIFY(more > 0);
    // In the example above, more must be at least 12500.
    QVERIFY(plan.platform.freeBytes + more >= 2 * size);   // both files fit in what it asks for

    plan.platform.messages.clear();
    // Freeing exactly the figure asked for is enough for the quit to go through.
    plan.platform.freeBytes += more;
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY2(plan.platform.messages.isEmpty(), qPrintable(plan.platform.messages.join('\n')));
    QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files), QStringList{QStringLiteral("pic1")});
    // The failed attempt used no backup number: the first is pic1, with SaveId 1.
    QCOMPARE(savedAttribute(plan.fileBytes("pic"), 1, Schema::SaveId), QStringLiteral("1"));
}

void tst_quit::saveCountMustBeAWholeNumberInRange_data()
{
    QTest::addColumn<QString>("saveId");   // the start object's SaveId in the file
    QTest::addColumn<QString>("backup");   // the backup the quit writes; empty when it must refuse
    // An empty SaveId counts as never saved.
    QTest::newRow("never saved") << QString() << QStringLiteral("pic1");
    // Blanks are trimmed: 12 + 1 gives pic13.
    QTest::newRow("blanks around") << QStringLiteral(" 12 ") << QStringLiteral("pic13");
    // 2147483646 + 1 = 2147483647, the largest 32-bit int, is still written.
    QTest::newRow("the highest") << QStringLiteral("2147483646") << QStringLiteral("pic2147483647");
    // Refused because the next count would not fit a 32-bit int.
    QTest::newRow("one too many") << QStringLiteral("2147483647") << QString();
    // From here on every value is refused: negative, past the range, not whole, or not a number.
    QTest::newRow("negative") << QStringLiteral("-5") << QString();
    QTest::newRow("largest 64-bit number") << QStringLiteral("9223372036854775807") << QString();
    QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << QString();
    QTest::newRow("a fraction") << QStringLiteral("3.5") << QString();
    QTest::newRow("a word") << QStringLiteral("seven") << QString();
}

void tst_quit::saveCountMustBeAWholeNumberInRange()
{
    QFETCH(QString, saveId);
    QFETCH(QString, backup);
    PlanFixture plan;
    // The plan holds only a start object with the given SaveId.
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        PlanBuilder::addStartObject(d, PlanBuilder::WholeStart, Schema::emptyTypeTable());
        d.setAttribute(u"SaveId", saveId);
    }));
    const QByteArray file = plan.fileBytes("pic");
    frmMain &w = plan.window();
    w.show();
    QTest::mouseClick(w.btnquit, Qt::LeftButton);

    if (!backup.isEmpty()) {
        QVERIFY2(plan.platform.messages.isEmpty(), qPrintable(plan.platform.messages.join('\n')));
        QCOMPARE(QDir(plan.path("backups")).entryList(QDir::Files), QStringList{backup});
        // mid(3) drops "pic", so pic13 expects SaveId 13.
        QCOMPARE(savedAttribute(plan.fileBytes("pic"), 1, Schema::SaveId), backup.mid(3));
        return;
    }
    QCOMPARE(plan.platform.messages.size(), 1);
    const QString message = plan.platform.messages.first();
    // A refusal names SaveId and the value found, keeps the window open, leaves pic byte for byte
    // and the backups folder empty.
    QVERIFY2(message.contains(QStringLiteral("SaveId")) && message.contains(saveId), qPrintable(message));
    QVERIFY(w.isVisible());
    QCOMPARE(plan.fileBytes("pic"), file);
    QVERIFY(QDir(plan.path("backups")).isEmpty());
    w.Plotpad->setCurrentHandle(w.starthandle);
    // The SaveId in memory is still exactly the text from the file.
    QCOMPARE(w.Plotpad->Attribute(Schema::SaveId), saveId);
}

void tst_quit::readerWritesNothing()
{
    PlanFixture plan(Edition::Reader);
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        // The plan holds a start object and an item named Broken alarm whose attribute holds "not
        // a date".
        PlanBuilder::addStartObject(d, PlanBuilder::StartSaveId, Schema::emptyTypeTable(), QString(), 3);
        d.addObject(Schema::RectangleKind, 300, 300, 304, 304);
        d.setAttribute(u"Type", u"Object");
        d.setAttribute(u"Name", u"Broken alarm");
        d.setAttribute(u"18", u"not a date");
    }));
    const QByteArray before = plan.fileBytes("pic");
    frmMain &w = plan.window();
    w.show();
    // The reader quits at once: the window closes with no message, pic is unchanged and no backup
    // is made, whatever the plan holds.
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(plan.platform.messages.isEmpty());
    QCOMPARE(plan.fileBytes("pic"), before);
    QVERIFY(QDir(plan.path("backups")).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(tst_quit)
#include "tst_quit.moc"
