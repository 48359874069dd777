// Export items to CSV: the file read back with an RFC 4180 reader and
// compared cell by cell, what the command offers, and writes that fail.

#include "canvas/Drawing.h"
#include "plan/ItemListing.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using namespace PlanBuilder;

namespace {

// A strict RFC 4180 reader: records end with CR LF; a field with a comma, a
// quote, CR or LF must be quoted, its quotes doubled. Anything else is an
// error, so that a writer that forgets a rule cannot pass.
struct Csv
{
    // Complete records in file order; a record is added only when its CR LF is read, so a final
    // record without one never appears here.
    QList<QStringList> rows;
    // Empty when the whole text parsed; otherwise says what broke the rules and, for some errors,
    // the character index, and rows then holds only the records before that point.
    QString error;
};

// Reads one field at a time, then expects a comma or CR LF after it. For example, "a""b",c
// followed by CR LF gives one row of a"b and c. A comma just before CR LF yields a trailing empty
// field, and empty input gives no rows and no error.
Csv readCsv(const QByteArray &bytes)
{
    Csv csv;
    const QString text = QString::fromUtf8(bytes);
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        field.clear();
        // A quoted field: its content runs to a lone quote, and a doubled quote stands for one
        // quote character.
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) {
                    csv.error = QStringLiteral("unterminated quoted field");
                    return csv;
                }
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    // A lone quote closes the field, so anything after it other than a comma or CR
                    // LF is caught by the record-end check below.
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            // An unquoted field stops at a comma or CR; a CR without a following LF is rejected
            // below rather than accepted as a record end.
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r')) {
                if (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\n')) {
                    csv.error = QStringLiteral("unquoted field holds a quote or a line feed at %1").arg(i);
                    return csv;
                }
                field += text.at(i++);
            }
        }
        row << field;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            // A comma at the very end would leave an unfinished record, so it is rejected here
            // rather than read as an empty last field.
            if (i == n) {
                csv.error = QStringLiteral("file ends after a comma");
                return csv;
            }
            continue;
        }
        if (i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n')) {
            i += 2;
            csv.rows << row;
            row.clear();
            continue;
        }
        csv.error = QStringLiteral("a record does not end with CR LF at %1").arg(i);
        return csv;
    }
    if (!row.isEmpty())
        csv.error = QStringLiteral("the last record does not end with CR LF");
    return csv;
}

// Holds a comma, a quote and a line feed, each of which the writer must quote.
const QString Drill = QStringLiteral("Drill, \"Pro\"\nsecond line");
const QString Toolbox = QStringLiteral("\u5de5\u5177\u7bb1");   // "toolbox" in Japanese
// The expected CSV shows this date as 2027-03-14, so the export must rewrite DateText's form in
// that order.
const QString Alarm = DateText::toText(QDate(2027, 3, 14));
const QString Moved1 = DateText::toText(QDate(2026, 5, 2));
const QString Moved2 = DateText::toText(QDate(2026, 11, 30));

// Two types sharing the label "Notes" (Tools even twice), boxes whose list
// order is not their order of creation, an item in a box that is not in the
// list, and items that test the quoting, the dates and the moves.
void writeExportPlan(Drawing &d)
{
    // Tools and Books both use the label Notes, and the expected header lists each label once, in
    // order of first appearance.
    const QString types = typeTable({{0, QStringLiteral("Tools"), {"Brand", "Notes", "Bought on", "Notes"}},
                                     {1, QStringLiteral("Books"), {"Author", "Notes"}},
                                     {2, QString(), {"Unnamed type's label"}}});
    // The box list order here is Garage, cellar, Attic, while the expected rows follow a
    // case-insensitive sort: Attic, cellar, Garage.
    addStart(d, {QStringLiteral("Garage"), QStringLiteral("cellar"), QStringLiteral("Attic")}, types);
    addBox(d, QStringLiteral("Garage"), 100, 100);
    addBox(d, QStringLiteral("cellar"), 200, 100);
    addBox(d, QStringLiteral("Attic"), 300, 100);

    addItem(d, Drill, QStringLiteral("Garage"), 101, 101, 3, ItemType{QStringLiteral("Tools"), 1, 0});
    d.setAttribute(u"2", u"Makita");
    d.setAttribute(u"3", u"first note");
    d.setAttribute(u"5", u"second note");
    // Typed items without a value export 0, while the untyped Lamp exports an empty Value cell.
    d.setAttribute(u"Value", u"35.5");
    d.setAttribute(u"18", Alarm);
    // A comma and backslashes in the path test quoting of a cell other than the name.
    d.setAttribute(u"1", u"C:\\docs\\drill, manual.pdf");

    addItem(d, Toolbox, QStringLiteral("Attic"), 301, 101, 3, ItemType{QStringLiteral("Books"), 18, 1});
    d.setAttribute(u"2", QStringLiteral("\u5c71\u7530"));
    d.setAttribute(u"3", u"shared column");

    // No type, an alarm text that is not a date and a history without a date line: the row should
    // show empty type cells, no alarm date and 0 moves.
    addItem(d, QStringLiteral("Lamp"), QStringLiteral("cellar"), 201, 101);
    d.setAttribute(u"18", u"soon-ish");
    d.setAttribute(u"MovementHistory", u"moved it myself\r\n");

    addItem(d, QStringLiteral("atlas"), QStringLiteral("Attic"), 302, 102, 3, ItemType{QStringLiteral("Books"), 18, 1});
    d.setAttribute(u"2", u"Mercator");
    // Two complete records, so the Moves cell is 2 and Last moved is the later date, 2026-11-30.
    d.setAttribute(u"MovementHistory", QStringLiteral("Garage - cellar\r\n%1\r\ncellar - Attic\r\n%2\r\n").arg(Moved1, Moved2));

    // A type slot without a name, a label still in it; its type's name was
    // kept in "set" when it was chosen.
    addItem(d, QStringLiteral("Ghost"), QStringLiteral("Zeppelin"), 400, 400, 3, ItemType{QStringLiteral("Old name"), 35, 2});
    // Zeppelin is not in the box list, so Ghost sorts after every listed box.
    d.setAttribute(u"2", u"kept");
}

// Queues the answer for the save dialog, then clicks Export. Returns an empty array when no file
// could be opened afterwards.
QByteArray exportedBytes(PlanFixture &plan, const QString &file)
{
    frmMain &w = WindowDriver::shownWindow(plan);
    // The answer must be queued before the click; with none queued the dialog counts as cancelled.
    plan.platform.saveAnswers << file;
    QTest::mouseClick(w.btnexport, Qt::LeftButton);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace

// Each slot builds its own PlanFixture, so plans, folders and platform records are not shared
// between tests.
class tst_export : public QObject
{
    Q_OBJECT

private slots:
    // The file.
    void csvHoldsEveryItemCellByCell();
    void csvIsUtf8WithByteOrderMark();
    void itemsWithoutTypesOrBoxes();

    // The command.
    void offersItemsCsvInThePlanFolder();
    void failedWriteSaysWhyAndLeavesNoFile_data();
    void failedWriteSaysWhyAndLeavesNoFile();
    void failedReplaceLeavesWhatWasThere();
    void readerHasNoExport();

    // Movement records counted from a history text.
    void movesOf_data();
    void movesOf();
};

void tst_export::csvHoldsEveryItemCellByCell()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeExportPlan));
    QTemporaryDir out;
    // mid(3) drops the three leading bytes checked in csvIsUtf8WithByteOrderMark, so the reader
    // sees only the records.
    const Csv csv = readCsv(exportedBytes(plan, QDir(out.path()).filePath(QStringLiteral("items.csv"))).mid(3));
    QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));

    const QStringList header{"Name", "Box", "Type", "Value", "Alarm date", "Linked file", "Moves", "Last moved",
                             "Brand", "Notes", "Bought on", "Author", "Unnamed type's label"};
    // By box as the box list sorts (letter case ignored), boxes not in the
    // list after them; by name within a box.
    const QList<QStringList> expected{
        header,
        {"atlas", "Attic", "Books", "0", "", "", "2", "2026-11-30", "", "", "", "Mercator", ""},
        {Toolbox, "Attic", "Books", "0", "", "", "0", "", "", "shared column", "", QStringLiteral("\u5c71\u7530"), ""},
        {"Lamp", "cellar", "", "", "", "", "0", "", "", "", "", "", ""},
        {Drill, "Garage", "Tools", "35.5", "2027-03-14", "C:\\docs\\drill, manual.pdf", "0", "", "Makita",
         "first note\nsecond note", "", "", ""},
        {"Ghost", "Zeppelin", "Old name", "0", "", "", "0", "", "", "", "", "", "kept"},
    };
    QCOMPARE(csv.rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        // Every row must be as wide as the header, so trailing empty cells must still be written.
        QCOMPARE(csv.rows.at(r).size(), header.size());
        for (int c = 0; c < header.size(); ++c) {
            // Cells are compared one at a time so a failure names the row and column header
            // instead of dumping two whole lists.
            if (csv.rows.at(r).at(c) != expected.at(r).at(c))
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\", expected \"%4\"")
                                     .arg(r)
                                     .arg(header.at(c), csv.rows.at(r).at(c), expected.at(r).at(c))));
        }
    }
}

void tst_export::csvIsUtf8WithByteOrderMark()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeExportPlan));
    QTemporaryDir out;
    const QByteArray bytes = exportedBytes(plan, QDir(out.path()).filePath(QStringLiteral("items.csv")));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The name must appear as raw UTF-8 bytes, not escaped or recoded.
    QVERIFY(bytes.contains(Toolbox.toUtf8()));
    QVERIFY(bytes.endsWith("\r\n"));
    // The quoted name keeps its own line break; every record ends with CR LF.
    QVERIFY(bytes.contains("\"Drill, \"\"Pro\"\"\nsecond line\","));
}

void tst_export::itemsWithoutTypesOrBoxes()
{
    // A plan whose type table is empty and whose items lie in no box: only
    // the fixed columns, the items in no box last.
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Shelf")});
        addBox(d, QStringLiteral("Shelf"), 100, 100);
        // An empty box name puts the item in no box; its Box cell comes out empty.
        addItem(d, QStringLiteral("Loose"), QString(), 300, 300);
        addItem(d, QStringLiteral("Kept"), QStringLiteral("Shelf"), 101, 101);
    }));
    QTemporaryDir out;
    const Csv csv = readCsv(exportedBytes(plan, QDir(out.path()).filePath(QStringLiteral("items.csv"))).mid(3));
    QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));
    const QList<QStringList> expected{{"Name", "Box", "Type", "Value", "Alarm date", "Linked file", "Moves", "Last moved"},
                                      {"Kept", "Shelf", "", "", "", "", "0", ""},
                                      {"Loose", "", "", "", "", "", "0", ""}};
    // With no type columns the whole table can be compared at once.
    QCOMPARE(csv.rows, expected);
}

void tst_export::offersItemsCsvInThePlanFolder()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeExportPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    // Snapshot of the plan folder, used to prove that a cancel writes nothing and that accepting
    // adds only items.csv.
    const QStringList before = QDir(plan.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(w.btnexport->isVisible());

    QTest::mouseClick(w.btnexport, Qt::LeftButton);   // the dialog is cancelled
    // The default path offered is items.csv beside the plan file.
    QCOMPARE(plan.platform.proposedPaths, QStringList{plan.path(QStringLiteral("items.csv"))});
    // value(0) yields an empty string when no filter was passed, so the check fails instead of
    // indexing out of range.
    QVERIFY(plan.platform.saveFilters.value(0).contains(QStringLiteral("*.csv")));
    QCOMPARE(QDir(plan.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(plan.platform.messages, QStringList());

    // Taken as offered, the file lands in the plan folder, and nothing else.
    plan.platform.saveAnswers << plan.path(QStringLiteral("items.csv"));
    QTest::mouseClick(w.btnexport, Qt::LeftButton);
    // The snapshot plus the new file, sorted to compare with the folder listing.
    QStringList after = QStringList(before) << QStringLiteral("items.csv");
    after.sort();
    QCOMPARE(QDir(plan.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), after);
    QCOMPARE(plan.platform.messages, QStringList());
}

void tst_export::failedWriteSaysWhyAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("relative");
    // The parent folder does not exist.
    QTest::newRow("folder missing") << "no such folder/items.csv";
    // The parent path names the regular file created below, so no folder can be made there.
    QTest::newRow("folder is a file") << "a file/items.csv";
}

void tst_export::failedWriteSaysWhyAndLeavesNoFile()
{
    QFETCH(QString, relative);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeExportPlan));
    QTemporaryDir out;
    QFile blocker(QDir(out.path()).filePath(QStringLiteral("a file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir(out.path()).filePath(relative);

    exportedBytes(plan, target);
    QCOMPARE(plan.platform.messages.size(), 1);
    // The message must name the path the user chose, in the platform's separators.
    QVERIFY2(plan.platform.messages.first().contains(QDir::toNativeSeparators(target)), qPrintable(plan.platform.messages.first()));
    QVERIFY(!QFileInfo::exists(target));
    // Hidden entries are listed too, so a temporary file left behind by the failed write would
    // also fail this check.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("a file")});
}

void tst_export::failedReplaceLeavesWhatWasThere()
{
    // A folder in place of the file cannot be replaced: the write fails at
    // the end, and what was there is left as it was.
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeExportPlan));
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath(QStringLiteral("items.csv"));
    // A folder named like the target, with a file inside, stands where the export should go.
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("items.csv")));
    QFile inside(QDir(target).filePath(QStringLiteral("keep")));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
    inside.close();

    exportedBytes(plan, target);
    QCOMPARE(plan.platform.messages.size(), 1);
    QVERIFY(QFileInfo(target).isDir());
    // The folder and its content survive the failed replace.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("keep")});
    // Nothing besides the folder remains beside the target, including hidden temporary files.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("items.csv")});
}

void tst_export::readerHasNoExport()
{
    // The Reader edition hides the export command.
    PlanFixture plan(Edition::Reader);
    QVERIFY(plan.writePlanFile(writeExportPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    QVERIFY(!w.btnexport->isVisible());
    plan.platform.saveAnswers << plan.path(QStringLiteral("items.csv"));
    // The handler is called directly, since a click on a hidden button proves nothing; it must not
    // open the dialog or write, even with an answer queued.
    w.btnexport_Click();
    QCOMPARE(plan.platform.proposedPaths, QStringList());
    QVERIFY(!QFileInfo::exists(plan.path(QStringLiteral("items.csv"))));
}

void tst_export::movesOf_data()
{
    // Same dates as Moved1 and Moved2 above, written by the same DateText form the export plan
    // uses.
    const QString d1 = DateText::toText(QDate(2026, 5, 2));
    const QString d2 = DateText::toText(QDate(2026, 11, 30));
    QTest::addColumn<QString>("history");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("last");
    QTest::newRow("none") << QString() << 0 << QDate();
    QTest::newRow("one record") << QStringLiteral("Attic - Shelf\r\n%1\r\n").arg(d1) << 1 << QDate(2026, 5, 2);
    QTest::newRow("two records") << QStringLiteral("Attic - Shelf\r\n%1\r\nShelf - Attic\r\n%2\r\n").arg(d1, d2) << 2
                                 << QDate(2026, 11, 30);
    // A move line with an empty source box still counts as a record.
    QTest::newRow("from no box") << QStringLiteral(" - Shelf\r\n%1\r\n").arg(d1) << 1 << QDate(2026, 5, 2);
    // Edited in the panel and saved: line feeds, a note added by hand.
    QTest::newRow("edited") << QStringLiteral("a note\nAttic - Shelf\n%1\nmore notes\n").arg(d2) << 1 << QDate(2026, 11, 30);
    // A date in ISO form is read as well.
    QTest::newRow("ISO dates") << QStringLiteral("A - B\r\n2025-01-31\r\n") << 1 << QDate(2025, 1, 31);
    // A move line followed by text that is not a date adds no record.
    QTest::newRow("no dates") << QStringLiteral("Attic - Shelf\r\nyesterday\r\n") << 0 << QDate();
    // Date lines without a move line before them add no record.
    QTest::newRow("two dates are no record") << QStringLiteral("%1\r\n%2\r\n").arg(d1, d2) << 0 << QDate();
    // A move line with no date after it is ignored, so the count and the last date come from the
    // one complete record.
    QTest::newRow("last line cut off") << QStringLiteral("Attic - Shelf\r\n%1\r\nShelf - Attic\r\n").arg(d1) << 1
                                       << QDate(2026, 5, 2);
}

void tst_export::movesOf()
{
    QFETCH(QString, history);
    QFETCH(int, count);
    QFETCH(QDate, last);
    // movesOf gets its date parsing through this reader, here DateText::fromText, instead of
    // parsing dates itself.
    ItemListing::DateReader read([](const QString &text) { return DateText::fromText(text); });
    const ItemListing::Moves moves = ItemListing::movesOf(history, read);
    QCOMPARE(moves.count, count);
    QCOMPARE(moves.last, last);
}

// Creates the application object and runs each private slot, once per data row for slots with a
// _data function.
QTEST_MAIN(tst_export)
#include "tst_export.moc"
