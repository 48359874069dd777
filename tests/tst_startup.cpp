// Start-up: the window's controls, loading the plan, finding or making the
// start object, the type list, the box list and the shortcut buttons.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// A start object with the given tables but without "Info", colour or caption,
// and four saves behind it: start-up has to find it and fill in the rest.
void addBareStart(Drawing &d, const QString &types, const QString &boxes)
{
    // The flags pick which attributes get written, so a plan built here has a start object whose
    // other attributes are unset; the tests then check what start-up fills in, such as "Info"
    // becoming "Start" in foundStartObjectIsUsed.
    addStartObject(d, StartSet | StartSaveId | StartBoxes, types, boxes, 4);
}

// A type table holding only the types' names, the first name for type 0.
QString tableWithNames(const QStringList &names)
{
    // The list index becomes the type number with an empty third field, so {"Tools"} gives the
    // single entry {0, "Tools", {}}.
    QList<TypeEntry> types;
    for (int t = 0; t < names.size(); ++t)
        types.append({t, names[t], {}});
    return typeTable(types);
}

} // namespace

// Each test builds its own PlanFixture and window, so no state carries from one slot to the next.
class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void newFolderMakesOnlyTheStartObject();
    void newFolderWritesNoFile();
    void controlsStartWithTheirTexts_data();
    void controlsStartWithTheirTexts();
    void monthAdvancerEntries();
    void closeCommandIsRemoved();
    void foundStartObjectIsUsed();
    void lastOfTwoStartObjectsWins();
    void typeListKeepsEmptyNames();
    void shortTypeTableReadsEmpty();
    void boxListFillsShortcuts_data();
    void boxListFillsShortcuts();
    void backupFolderOfAnyLetterCaseIsReused();
    void unreadablePlanIsReportedAndNeverWritten_data();
    void unreadablePlanIsReportedAndNeverWritten();
    void readerKeepsItsCloseCommand();
};

// With no plan file in the folder, the window makes exactly one object, the start object, and
// fills in every attribute itself.
void tst_startup::newFolderMakesOnlyTheStartObject()
{
    PlanFixture plan;
    frmMain &w = plan.window();
    Plotwell *canvas = w.Plotpad;

    QVERIFY(w.documentLoaded());
    QCOMPARE(canvas->Count(1), 1);
    QVERIFY(w.starthandle > 0);
    canvas->setCurrentHandle(w.starthandle);
    QCOMPARE(canvas->Attribute("Type"), QStringLiteral("Loadout"));
    QCOMPARE(canvas->Attribute("Name"), QStringLiteral("Start"));
    QCOMPARE(canvas->Attribute("Info"), QStringLiteral("Start"));
    QCOMPARE(canvas->Attribute("set"), QStringLiteral("Start"));
    QCOMPARE(canvas->Attribute("SaveId"), QStringLiteral("0"));
    QCOMPARE(canvas->Attribute("Boxes"), QString());
    QCOMPARE(canvas->Attribute("Colour"), QStringLiteral("3"));
    // An empty type table is 255 CRLF pairs, and splitting it keeps every empty line, giving 255
    // entries.
    QCOMPARE(canvas->Attribute("ObjectTypes"), QStringLiteral("\r\n").repeated(255));
    QCOMPARE(Schema::splitLines(canvas->Attribute("ObjectTypes")).size(), 255);
    // The window keeps its own copy of the table, which must match the stored attribute.
    QCOMPARE(w.Objectproperties, canvas->Attribute("ObjectTypes"));
    QCOMPARE(canvas->Caption(), QStringLiteral("Start"));
    // The corners (5,90) and (35,135) give a box 30 wide and 45 high.
    QCOMPARE(canvas->Bounds(), QRect(QPoint(5, 90), QPoint(35, 135)));
    QCOMPARE(canvas->StyleA(), 200);
    QCOMPARE(canvas->StyleB(), 2);
    QCOMPARE(canvas->StyleC(), 1);
    QCOMPARE(canvas->FillColour(), QColor(0, 128, 128));
    QCOMPARE(canvas->TextColour(), QColor(255, 255, 255));
    // Step 15 leaves the object with handle 1 current and not selected.
    QCOMPARE(canvas->CurrentHandle(), 1);
    QVERIFY(!canvas->Selected());

    // No types or boxes are stored yet, so both lists and the shortcut buttons start empty.
    QCOMPARE(w.Combo1->count(), 0);
    QCOMPARE(w.locationcombo1->count(), 0);
    QVERIFY(visibleShortcuts(w).isEmpty());
    QCOMPARE(comboEntries(w.colour), Schema::colourNames());
    QCOMPARE(w.colour->count(), 15);
    // The calendar takes its date from the fixture's fixed today, so this check does not depend on
    // the real clock.
    QCOMPARE(w.Calendar1->selectedDate(), plan.platform.fixedToday);
}

void tst_startup::newFolderWritesNoFile()
{
    PlanFixture plan;
    plan.window();
    QDir folder(plan.folder());
    // The backups folder is made but stays empty, and no plan file, not even a hidden one, is
    // written until something is saved.
    QVERIFY(QFileInfo(plan.path("backups")).isDir());
    QVERIFY(QDir(plan.path("backups")).isEmpty());
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_startup::controlsStartWithTheirTexts_data()
{
    // A null text means only visibility is checked. An empty literal is not null, so it still
    // compares text when the control is a line edit, combo box, label or button.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::newRow("textheader") << "textheader" << "Enter the Caption for each object here" << true;
    QTest::newRow("Combo1") << "Combo1" << "Choose Type" << true;
    QTest::newRow("colour") << "colour" << " Colour" << true;
    QTest::newRow("locationcombo1") << "locationcombo1" << "Choose Box" << false;
    // The editor opens with the alarm list shown, under its own heading.
    QTest::newRow("Label19") << "Label19" << "Alarms" << true;
    QTest::newRow("Label7") << "Label7" << "Value" << true;
    QTest::newRow("SaveChanges") << "SaveChanges" << "Save Changes" << true;
    QTest::newRow("Command1") << "Command1" << "Alarms" << true;
    QTest::newRow("List1") << "List1" << "" << true;
    QTest::newRow("Picture8") << "Picture8" << "" << true;
    QTest::newRow("Picture12") << "Picture12" << "" << false;
    for (const char *name : {"newlocation", "newitem", "newtype", "Alarm", "btnquit", "btnsearch", "txttagname",
                             "Combo2", "Calendar1", "movehistory", "Picture1", "Picture3", "colortext", "zLabel1",
                             "zLabel7", "zLabel8", "zLabel9", "Label5", "Label6", "txtType", "txtName", "txtInfo",
                             "Value", "Text1", "Text18"})
        QTest::newRow(name) << name << QString() << true;
    for (const char *name : {"Command4", "Command5", "filefinder", "Label8"})
        QTest::newRow(name) << name << QString() << false;
}

// The window is shown and exposed first, because isVisible is false for every child of a window
// that is not shown.
void tst_startup::controlsStartWithTheirTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    PlanFixture plan;
    frmMain &w = plan.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QWidget *control = w.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->isVisible(), visible);
    if (text.isNull())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        QCOMPARE(combo->isEditable() ? combo->currentText() : combo->placeholderText(), text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), text);
}

void tst_startup::monthAdvancerEntries()
{
    PlanFixture plan;
    frmMain &w = plan.window();
    // Twenty-five entries: a heading at index 0, then 1 to 24 months, where 12 and 24 are written
    // as years with their own spacing.
    QStringList expected{QStringLiteral(" Month Advancer"), QStringLiteral("1  Month")};
    for (int i = 2; i <= 11; ++i)
        expected << QStringLiteral("%1  Months").arg(i);
    expected << QStringLiteral("  1   Year");
    for (int i = 13; i <= 23; ++i)
        expected << QStringLiteral("%1  Months").arg(i);
    expected << QStringLiteral("   2   Years");
    QCOMPARE(comboEntries(w.Combo2), expected);
    QCOMPARE(w.Combo2->currentIndex(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Stowdex"));
}

void tst_startup::closeCommandIsRemoved()
{
    PlanFixture plan;
    frmMain &w = plan.window();
    w.show();
    // Showing the editor removes the close command once, and a close event is then ignored so the
    // window stays up.
    QCOMPARE(plan.platform.closeCommandsRemoved, 1);
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(w.isVisible());
}

void tst_startup::foundStartObjectIsUsed()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        // Handles follow the order objects are added, so the box gets handle 1 and the start
        // object handle 2.
        d.addObject(Schema::RectangleKind, 300, 300, 344, 347);
        d.setAttribute(u"Type", u"Location");
        d.setAttribute(u"Name", u"Attic");
        addBareStart(d, tableWithNames({QStringLiteral("Tools")}), QStringLiteral("Attic\r\n"));
    }));
    frmMain &w = plan.window();
    QCOMPARE(w.Plotpad->Count(1), 2);
    QCOMPARE(w.starthandle, 2);
    w.Plotpad->setCurrentHandle(2);
    QCOMPARE(w.Plotpad->Attribute("Info"), QStringLiteral("Start"));
    QCOMPARE(w.Boxes, QStringLiteral("Attic\r\n"));
    // Combo1 always holds 15 entries, even when the table names only one type.
    QCOMPARE(w.Combo1->count(), 15);
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("Tools"));
}

void tst_startup::lastOfTwoStartObjectsWins()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addBareStart(d, tableWithNames({QStringLiteral("First")}), QString());
        d.addObject(Schema::RectangleKind, 10, 10, 20, 20);
        // Both start objects get "Info" filled in, but the later one, handle 3, becomes the start
        // object and supplies the type names.
        addBareStart(d, tableWithNames({QStringLiteral("Second")}), QString());
    }));
    frmMain &w = plan.window();
    QCOMPARE(w.Plotpad->Count(1), 3);
    QCOMPARE(w.starthandle, 3);
    for (int h : {1, 3}) {
        w.Plotpad->setCurrentHandle(h);
        QCOMPARE(w.Plotpad->Attribute("Info"), QStringLiteral("Start"));
    }
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("Second"));
}

void tst_startup::typeListKeepsEmptyNames()
{
    PlanFixture plan;
    const QStringList names{QStringLiteral("A"), QString(), QStringLiteral("C")};
    QVERIFY(plan.writePlanFile([&](Drawing &d) { addBareStart(d, tableWithNames(names), QString()); }));
    frmMain &w = plan.window();
    QStringList expected = names;
    // Empty names keep their places, and the list is padded with empty entries up to 15.
    while (expected.size() < 15)
        expected << QString();
    QCOMPARE(comboEntries(w.Combo1), expected);
}

void tst_startup::shortTypeTableReadsEmpty()
{
    PlanFixture plan;
    // Only the first two types' entries are stored.
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        QString shortTable = QStringLiteral("A\r\n") + QStringLiteral("\r\n").repeated(16) + QStringLiteral("B\r\n");
        addBareStart(d, shortTable, QString());
    }));
    frmMain &w = plan.window();
    QCOMPARE(w.Combo1->count(), 15);
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("A"));
    QCOMPARE(w.Combo1->itemText(1), QStringLiteral("B"));
    QCOMPARE(w.Combo1->itemText(14), QString());
}

void tst_startup::boxListFillsShortcuts_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");
    // The sort ignores letter case, so "attic" comes before "Garage"; a plain code-point sort
    // would put it last.
    QTest::newRow("three, shown sorted") << QStringList{"Shelf", "attic", "Garage"}
                                         << QStringList{"attic", "Garage", "Shelf"};
    QStringList many;
    for (int i = 0; i < 45; ++i)
        many << QStringLiteral("Box %1").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("forty-five") << many << many;
    QStringList tooMany = many;
    tooMany << QStringLiteral("Box 45") << QStringLiteral("Box 46");
    QTest::newRow("more than forty-five: the first 45 get buttons") << tooMany << many;
    QTest::newRow("empty pieces skipped") << QStringList{"", "Cellar", ""} << QStringList{"Cellar"};
}

void tst_startup::boxListFillsShortcuts()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([&](Drawing &d) { addBareStart(d, Schema::emptyTypeTable(), Schema::joinBoxNames(stored)); }));
    frmMain &w = plan.window();
    QCOMPARE(visibleShortcuts(w), shown);
    // The stored string is kept unchanged, including names past the 45th and empty pieces.
    QCOMPARE(w.Boxes, Schema::joinBoxNames(stored));
}

void tst_startup::backupFolderOfAnyLetterCaseIsReused()
{
    PlanFixture plan;
    // An existing folder whose name differs only in case is used as is, and no second "backups"
    // folder is made beside it.
    QVERIFY(QDir(plan.folder()).mkdir(QStringLiteral("BackUps")));
    frmMain &w = plan.window();
    QCOMPARE(QDir(plan.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"BackUps"});
    QCOMPARE(w.backupFolder(), plan.path("BackUps"));
}

void tst_startup::unreadablePlanIsReportedAndNeverWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // The size 22 covers the 21 written characters plus the literal's terminating zero byte, so
    // the file ends in a zero byte.
    QTest::newRow("garbage") << QByteArray("this is not a plan\x01\x02\xff", 22);
    QTest::newRow("text") << QByteArray("Attic\r\nShelf\r\n");
}

void tst_startup::unreadablePlanIsReportedAndNeverWritten()
{
    QFETCH(QByteArray, content);
    PlanFixture plan;
    {
        QFile file(plan.path("pic"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    frmMain &w = plan.window();
    QVERIFY(!w.documentLoaded());
    // Exactly one message is shown, and it must name the plan file by its native path.
    QCOMPARE(plan.platform.messages.size(), 1);
    QVERIFY2(plan.platform.messages.first().contains(QDir::toNativeSeparators(plan.path("pic"))),
             qPrintable(plan.platform.messages.first()));

    // Even the quit button leaves the file alone.
    w.btnquit_Click();
    QCOMPARE(plan.fileBytes("pic"), content);
    // No backup copy is made of a plan that could not be read.
    QVERIFY(QDir(plan.path("backups")).isEmpty());
}

void tst_startup::readerKeepsItsCloseCommand()
{
    PlanFixture plan(Edition::Reader);
    frmMain &w = plan.window();
    // The reader edition keeps its close command, gets no month advancer entries, and accepts a
    // close event.
    QCOMPARE(plan.platform.closeCommandsRemoved, 0);
    QCOMPARE(w.Combo2->count(), 0);
    // isVisibleTo is used because the window is never shown here; it still tells whether each
    // control was hidden.
    for (QWidget *hidden : {static_cast<QWidget *>(w.newlocation), static_cast<QWidget *>(w.newitem),
                            static_cast<QWidget *>(w.newtype), static_cast<QWidget *>(w.Alarm),
                            static_cast<QWidget *>(w.colour)})
        QVERIFY(!hidden->isEnabled() && !hidden->isVisibleTo(&w));
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    QVERIFY(close.isAccepted());
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
