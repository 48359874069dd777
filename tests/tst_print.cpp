// Printing the plan (the logo) and the contents sheets, both to PDF and read
// back with poppler's pdftotext: the names are in them, large enough to read,
// and every box has its page.

#include "canvas/Drawing.h"
#include "platform/DateText.h"
#include "support/PdfText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using namespace PlanBuilder;

namespace {

using namespace PdfText;
using PdfPage = PdfText::Page;

// --- plans ------------------------------------------------------------------------------

// 45 boxes spread over the whole area where New Box places them (corners from
// 100 to 599 in both directions), each with two items.
QStringList fullPlanBoxes()
{
    // Zero-padded to two digits, so box 1 is "Shelf01" and box 45 is "Shelf45"; the print test
    // looks each name up as one whole word of the PDF.
    QStringList names;
    for (int b = 1; b <= 45; ++b)
        names << QStringLiteral("Shelf%1").arg(b, 2, 10, QLatin1Char('0'));
    return names;
}

// Two items per box, listed box by box: Lamp1, Jar1, Lamp2, Jar2 and so on, so entries 2b and 2b+1
// belong to box b (counting from 0), which writeFullPlan relies on.
QStringList fullPlanItems()
{
    QStringList names;
    for (int b = 1; b <= 45; ++b)
        names << QStringLiteral("Lamp%1").arg(b) << QStringLiteral("Jar%1").arg(b);
    return names;
}

void writeFullPlan(Drawing &d)
{
    const QStringList boxes = fullPlanBoxes();
    const QStringList items = fullPlanItems();
    addStart(d, boxes);
    for (int b = 0; b < boxes.size(); ++b) {
        // Nine boxes to a row, 62 apart across and 124 apart down: box 0 sits at (100,100), box 10
        // at (162,224) and box 44, the last, at (596,596).
        const int x = 100 + (b % 9) * 62;
        const int y = 100 + (b / 9) * 124;
        addBox(d, boxes.at(b), x, y, 2);
        // Both items are placed just inside their box's corner, the second 19 units below the
        // first.
        addItem(d, items.at(2 * b), boxes.at(b), x + 1, y + 1, 3);
        addItem(d, items.at(2 * b + 1), boxes.at(b), x + 1, y + 20, 3);
    }
}

// Written through DateText so the text is in the program's own date format; the sheet test looks
// for this exact text after the "Alarm date: " label.
const QString AlarmText = DateText::toText(QDate(2027, 3, 14));

// A field value too long for a column: it goes over the whole width, on as
// many lines as it needs.
QString longNote()
{
    // Sixty words, "note1" to "note60", far wider than a column and numbered so the test can check
    // that each one reached the sheet.
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("note%1").arg(i);
    return words.join(QLatin1Char(' '));
}
// More items than one sheet holds, so the Workshop box runs over several pages; it is also the
// total expected on Workshop's last page, since each part is worth 1.
constexpr int WorkshopParts = 40;

// Four boxes, one of them empty and one holding more items than fit a page.
void writeSheetPlan(Drawing &d)
{
    // Two item types: Tools with three labelled fields and Lights with one.
    const QString types = typeTable({{0, QStringLiteral("Tools"), {"Brand", "Bought on", "Notes"}},
                                     {1, QStringLiteral("Lights"), {"Bulb"}}});
    addStart(d, {QStringLiteral("Workshop"), QStringLiteral("Garage"), QStringLiteral("Cellar"), QStringLiteral("Attic")},
             types);
    // Added in an order other than the sorted Attic, Cellar, Garage, Workshop that the sheets are
    // expected to follow.
    addBox(d, QStringLiteral("Workshop"), 100, 100);
    addBox(d, QStringLiteral("Garage"), 200, 100);
    addBox(d, QStringLiteral("Cellar"), 300, 100);
    addBox(d, QStringLiteral("Attic"), 400, 100);

    // The values set up the totals the test expects: Garage 35 from the Drill, Attic 12.5 + 30 =
    // 42.5, Cellar 0 since nothing goes in it, and Workshop 40 parts at 1 each.
    addItem(d, QStringLiteral("Drill"), QStringLiteral("Garage"), 201, 101, 3, ItemType{QStringLiteral("Tools"), 1, 0});
    d.setAttribute(u"2", u"Makita");
    d.setAttribute(u"3", u"2024");
    d.setAttribute(u"4", longNote());
    d.setAttribute(u"Value", u"35");
    d.setAttribute(u"18", AlarmText);
    addItem(d, QStringLiteral("Lantern"), QStringLiteral("Attic"), 401, 101, 3, ItemType{QStringLiteral("Lights"), 18, 1});
    d.setAttribute(u"2", u"Halogen");
    d.setAttribute(u"Value", u"12.5");
    // Chair has no type, so the Attic page shows an untyped item beside a typed one.
    addItem(d, QStringLiteral("Chair"), QStringLiteral("Attic"), 401, 121, 3);
    d.setAttribute(u"Value", u"30");
    // All forty parts share one position; only the sheets matter here, not the plan's layout.
    for (int i = 1; i <= WorkshopParts; ++i) {
        addItem(d, QStringLiteral("Part%1").arg(i), QStringLiteral("Workshop"), 101, 101, 3,
                ItemType{QStringLiteral("Tools"), 1, 0});
        d.setAttribute(u"2", QStringLiteral("Maker of part %1").arg(i));
        d.setAttribute(u"3", u"2020");
        d.setAttribute(u"Value", u"1");
    }
}

QStringList folderEntries(const QString &folder)
{
    // Hidden entries are listed too, so a leftover temporary or hidden file changes the list; "."
    // and ".." are dropped so an untouched folder compares equal.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// Each slot makes its own PlanFixture, so no plan file or platform counter carries over from one
// test to the next.
class tst_print : public QObject
{
    Q_OBJECT

private slots:
    // The logo prints the plan.
    void logoPrintsThePlanLegibly();
    void cancelledPrintWritesNothing();
    void readerLogoPrintsNothing();

    // Contents sheets.
    void everyBoxHasItsPages();
    void sheetsAreOfferedOutsideThePlanFolder_data();
    void sheetsAreOfferedOutsideThePlanFolder();
    void noBoxesNoSheets();
};

// --- the logo ----------------------------------------------------------------------------

void tst_print::logoPrintsThePlanLegibly()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeFullPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    QTemporaryDir out;
    // With a target file set, the print goes to this PDF; cancelledPrintWritesNothing leaves it
    // unset.
    plan.platform.printToFile = QDir(out.path()).filePath(QStringLiteral("plan.pdf"));
    // Taken before the click so the last check shows that printing added nothing to the plan
    // folder.
    const QStringList before = folderEntries(plan.folder());

    QTest::mouseClick(w.Picture3, Qt::LeftButton);
    QCOMPARE(plan.platform.printDialogs, 1);
    QCOMPARE(plan.platform.offeredOrientation, QPageLayout::Landscape);
    QCOMPARE(plan.platform.messages, QStringList());
    QCOMPARE(folderEntries(plan.folder()), before);

    // One page is expected, with its size and each word's bounding box as read back by pdftotext.
    const QList<PdfPage> pages = wordsOf(plan.platform.printToFile);
    QCOMPARE(pages.size(), 1);
    // Sizes are in points: 841.9 x 595.3 is A4 (297 x 210 mm) on its side, checked to within a
    // point for rounding.
    const PdfPage &page = pages.first();
    // A4 across.
    QVERIFY2(qAbs(page.size.width() - 841.9) < 1 && qAbs(page.size.height() - 595.3) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page.size.width()).arg(page.size.height())));
    const QRectF paper(QPointF(0, 0), page.size);
    // Every one of the 45 box names and 90 item names must appear as a word of its own; a name
    // split or run into a neighbour would not match exactly.
    for (const QString &name : fullPlanBoxes() + fullPlanItems()) {
        const auto it = std::find_if(page.words.cbegin(), page.words.cend(), [&](const Word &word) { return word.text == name; });
        QVERIFY2(it != page.words.cend(), qPrintable(name));
        // Six points is about the smallest print a person reads without a glass.
        QVERIFY2(it->box.height() >= 6.0, qPrintable(QStringLiteral("%1 is %2 pt high").arg(name).arg(it->box.height())));
        // The word's box must lie wholly on the sheet, so nothing is cut off at an edge.
        QVERIFY2(paper.contains(it->box), qPrintable(name));
    }
}

void tst_print::cancelledPrintWritesNothing()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeFullPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    // A cancel must leave no message and no new entry in the plan folder, the same checks as a
    // print that goes through.
    const QStringList before = folderEntries(plan.folder());
    QTest::mouseClick(w.Picture3, Qt::LeftButton);   // the dialog is cancelled
    QCOMPARE(plan.platform.printDialogs, 1);
    QCOMPARE(plan.platform.messages, QStringList());
    QCOMPARE(folderEntries(plan.folder()), before);
}

void tst_print::readerLogoPrintsNothing()
{
    PlanFixture plan(Edition::Reader);
    QVERIFY(plan.writePlanFile(writeFullPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    QTemporaryDir out;
    plan.platform.printToFile = QDir(out.path()).filePath(QStringLiteral("plan.pdf"));
    QTest::mouseClick(w.Picture3, Qt::LeftButton);
    // The slot is also called directly, so the check holds even if the reader edition hides or
    // disables the logo and the click never reaches it.
    w.Picture3_Click();
    // Neither way may open a print dialog or write the PDF.
    QCOMPARE(plan.platform.printDialogs, 0);
    QVERIFY(!QFileInfo::exists(plan.platform.printToFile));
}

// --- contents sheets ----------------------------------------------------------------------

void tst_print::everyBoxHasItsPages()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(writeSheetPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("sheets.pdf"));
    // The save dialog answers with this path when it is shown.
    plan.platform.saveAnswers << pdf;
    QTest::mouseClick(w.btnsheets, Qt::LeftButton);
    QCOMPARE(plan.platform.messages, QStringList());

    // The page texts, in page order.
    const QStringList pages = pagesOf(pdf);
    // Each page is headed by its box: the boxes as the box list sorts them,
    // every box from a page of its own on.
    QStringList heads;
    // Only the first word of each page's top line is kept as its head.
    for (const QString &page : pages)
        heads << firstLine(page).section(QLatin1Char(' '), 0, 0);
    const QStringList boxes{"Attic", "Cellar", "Garage", "Workshop"};
    QStringList firstHeads = heads;
    // removeDuplicates keeps each head where it first appears, so Attic, Cellar, Garage, Workshop,
    // Workshop becomes Attic, Cellar, Garage, Workshop; with that order and each other box counted
    // once, every page from Workshop's first one on is a Workshop page.
    firstHeads.removeDuplicates();
    QCOMPARE(firstHeads, boxes);
    QCOMPARE(heads.count(QStringLiteral("Attic")), 1);
    QCOMPARE(heads.count(QStringLiteral("Cellar")), 1);
    QCOMPARE(heads.count(QStringLiteral("Garage")), 1);
    QVERIFY2(heads.count(QStringLiteral("Workshop")) >= 2, qPrintable(heads.join(QLatin1Char(','))));
    // indexOf gives a box's first page; for the one-page boxes that is their only page.
    const auto pageOf = [&](const QString &box) { return pages.at(heads.indexOf(box)); };

    // An item with its type, value, alarm date and its fields under their labels.
    const QString garage = pageOf(QStringLiteral("Garage"));
    for (const QString &text : {QStringLiteral("Drill"), QStringLiteral("Value: 35"), QStringLiteral("Type: Tools"),
                                QStringLiteral("Alarm date: %1").arg(AlarmText), QStringLiteral("Brand"),
                                QStringLiteral("Makita"), QStringLiteral("Bought on"), QStringLiteral("Total value: 35")})
        QVERIFY2(garage.contains(text), qPrintable(text + QStringLiteral(" not in\n") + garage));
    // Brand, the rest of its line, a line break, then a line holding Makita: the value sits on the
    // line directly under its label.
    const QRegularExpression brandAboveMaker(QStringLiteral("Brand[^\\n]*\\n[^\\n]*Makita"));
    QVERIFY2(brandAboveMaker.match(garage).hasMatch(), qPrintable(garage));
    // The long note whole, on lines of its own under its label.
    const int notes = int(garage.indexOf(QStringLiteral("Notes")));
    QVERIFY(notes > garage.indexOf(QStringLiteral("Makita")));
    // The \b stops note1 from matching inside note10 to note19; each word must come after the
    // Notes label.
    for (int i = 1; i <= 60; ++i)
        QVERIFY2(garage.indexOf(QRegularExpression(QStringLiteral("\\bnote%1\\b").arg(i))) > notes, qPrintable(QString::number(i)));
    // The text after the first "note1 " holds a line break, so the note wraps instead of running
    // on one line.
    QVERIFY(garage.section(QStringLiteral("note1 "), 1).contains(QLatin1Char('\n')));

    const QString attic = pageOf(QStringLiteral("Attic"));
    QVERIFY(attic.contains(QStringLiteral("Lantern")));
    QVERIFY(attic.contains(QStringLiteral("Chair")));
    QVERIFY(attic.contains(QStringLiteral("Total value: 42.5")));
    QVERIFY(!attic.contains(QStringLiteral("Drill")));
    const QString cellar = pageOf(QStringLiteral("Cellar"));
    // An empty box still gets a page, saying it holds no items and totalling 0.
    QVERIFY(cellar.contains(QStringLiteral("no items")));
    QVERIFY(cellar.contains(QStringLiteral("Total value: 0")));

    // The box that needs several pages: every part once, the total at the
    // foot of its last page only.
    const int firstWorkshop = int(heads.indexOf(QStringLiteral("Workshop")));
    // Workshop's pages run to the end of the document, so the loop below covers exactly them.
    QCOMPARE(heads.lastIndexOf(QStringLiteral("Workshop")), pages.size() - 1);
    QString workshop;
    for (int p = firstWorkshop; p < pages.size(); ++p) {
        const bool last = p == pages.size() - 1;
        // Only the last page carries the total; every earlier one says the list goes on.
        QCOMPARE(pages.at(p).contains(QStringLiteral("Total value: 40")), last);
        QCOMPARE(pages.at(p).contains(QStringLiteral("continued on the next page")), !last);
        workshop += pages.at(p);
    }
    for (int i = 1; i <= WorkshopParts; ++i) {
        // The \b stops Part1 from being counted inside Part10 to Part19; each part exactly once
        // across the pages means none is repeated or dropped at a page break.
        const QRegularExpression part(QStringLiteral("\\bPart%1\\b").arg(i));
        QCOMPARE(int(workshop.count(part)), 1);
    }
}

void tst_print::sheetsAreOfferedOutsideThePlanFolder_data()
{
    // The edition is passed as an int and cast back to Edition in the test.
    QTest::addColumn<int>("edition");
    QTest::newRow("editor") << int(Edition::Editor);
    QTest::newRow("reader") << int(Edition::Reader);
}

void tst_print::sheetsAreOfferedOutsideThePlanFolder()
{
    QFETCH(int, edition);
    PlanFixture plan{Edition(edition)};
    QVERIFY(plan.writePlanFile(writeSheetPlan));
    frmMain &w = WindowDriver::shownWindow(plan);
    const QStringList before = folderEntries(plan.folder());
    // Both editions show the sheets button.
    QVERIFY(w.btnsheets->isVisible());

    QTest::mouseClick(w.btnsheets, Qt::LeftButton);   // the dialog is cancelled
    // No save answer is queued, so this dialog is cancelled, but it still records the path it
    // proposed.
    QCOMPARE(plan.platform.proposedPaths.size(), 1);
    const QString proposed = plan.platform.proposedPaths.first();
    // The documents folder, or the home folder when there is none: a folder
    // that exists, or the dialog would open on the plan folder.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected folder: the documents folder, or the home folder when that is empty or not a
    // folder.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(documents).absoluteFilePath());
    QVERIFY(QFileInfo(QFileInfo(proposed).absolutePath()).isDir());
    QVERIFY(proposed.endsWith(QStringLiteral(".pdf")));
    // The proposal lies outside the plan folder, and cancelling created nothing in it.
    QVERIFY(!QFileInfo(proposed).absoluteFilePath().startsWith(QDir(plan.folder()).absolutePath()));
    QCOMPARE(folderEntries(plan.folder()), before);

    // Written where the user says, and nowhere else.
    QTemporaryDir out;
    plan.platform.saveAnswers << QDir(out.path()).filePath(QStringLiteral("boxes.pdf"));
    QTest::mouseClick(w.btnsheets, Qt::LeftButton);
    QCOMPARE(plan.platform.messages, QStringList());
    // Only boxes.pdf is in the chosen folder: no temporary file is left beside it.
    QCOMPARE(folderEntries(out.path()), QStringList{QStringLiteral("boxes.pdf")});
    QCOMPARE(folderEntries(plan.folder()), before);
    // value(0) gives an empty string when there are no pages, so the compare fails instead of
    // reading past the list; Attic, first when sorted, heads the first sheet.
    QCOMPARE(firstLine(pagesOf(QDir(out.path()).filePath(QStringLiteral("boxes.pdf"))).value(0)), QStringLiteral("Attic"));
}

void tst_print::noBoxesNoSheets()
{
    // No plan file is written, so the plan starts with no boxes.
    PlanFixture plan;
    frmMain &w = WindowDriver::shownWindow(plan);
    // A save answer is ready, so a dialog, had one been shown, would write this file; the checks
    // below prove it is neither shown nor written.
    plan.platform.saveAnswers << plan.path(QStringLiteral("sheets.pdf"));
    QTest::mouseClick(w.btnsheets, Qt::LeftButton);
    QCOMPARE(plan.platform.messages.size(), 1);
    // One message about the lack of boxes takes the place of the save dialog.
    QVERIFY(plan.platform.messages.first().contains(QStringLiteral("no boxes")));
    QCOMPARE(plan.platform.proposedPaths, QStringList());
    QVERIFY(!QFileInfo::exists(plan.path(QStringLiteral("sheets.pdf"))));
}

QTEST_MAIN(tst_print)
#include "tst_print.moc"
