// Contents sheets as a PDF of our own (SheetPdf, in the standard fonts) and,
// for texts those fonts cannot show, through Qt's PDF engine: read back with
// poppler's pdftotext, every text whole and where it belongs -- inside the
// margins, above the foot, each box's pages in order with the total on the
// last one.

#include "canvas/Drawing.h"
#include "plan/ContentsSheets.h"
#include "plan/Plan.h"
#include "plan/SheetPdf.h"
#include "plan/WinAnsiText.h"
#include "support/PdfText.h"
#include "support/PlanBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace PlanBuilder;
using namespace PdfText;

namespace {

constexpr double Margin = 36;   // the sheets' margin, in points

const QString Types = typeTable({{0, QStringLiteral("Things"), {"Note", "Maker"}}});
const ItemType Thing{QStringLiteral("Things"), 1, 0};

// One box of items of type Things, each with a note (field "2").
struct SheetItem
{
    QString name;
    QString note;
};

void writeBox(Drawing &d, const QString &box, const QList<SheetItem> &items, const QString &types = Types)
{
    addStart(d, {box}, types);
    addBox(d, box, 100, 100);
    for (const SheetItem &item : items) {
        addItem(d, item.name, box, 101, 101, 3, Thing);
        d.setAttribute(u"2", item.note);
        d.setAttribute(u"Value", u"2");
    }
}

struct Sheets
{
    bool written = false;
    QString error;
    ContentsSheets::Summary summary;
    QString path;
};

// Writes the contents sheets of the drawing's boxes (in `boxes` order) into
// `folder`.
Sheets writeSheets(Drawing &d, const QStringList &boxes, const QString &types, const QString &folder,
                   const QPageSize &pageSize = QPageSize(QPageSize::A4))
{
    Plan plan(d);
    ListingContext context;
    context.boxOrder = boxes;
    context.typeTable = types;
    Sheets sheets;
    sheets.path = QDir(folder).filePath(QStringLiteral("sheets.pdf"));
    QFile file(sheets.path);
    if (!file.open(QIODevice::WriteOnly))
        return sheets;
    sheets.written = ContentsSheets::writePdf(plan, context, file, pageSize, &sheets.error, &sheets.summary);
    return sheets;
}

QString noSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QStringList numberedWords(const QString &stem, int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << stem + QString::number(i);
    return words;
}

// A device that takes `room` bytes and then refuses, as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        if (taken + length > m_room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        taken += length;
        return length;
    }

private:
    qint64 m_room;
};

} // namespace

Q_DECLARE_METATYPE(SheetItem)

class tst_sheets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void textsReadBackWhole_data();
    void textsReadBackWhole();
    void literalStrings_data();
    void literalStrings();
    void widthsAreHelveticas_data();
    void widthsAreHelveticas();
    void longTextsWrapInsideTheMargins_data();
    void longTextsWrapInsideTheMargins();
    void boxesGoOnOverPages_data();
    void boxesGoOnOverPages();
    void pageSizeFollowsTheLocale_data();
    void pageSizeFollowsTheLocale();
    void crossReferencesFindEveryObject();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
};

// --- texts ------------------------------------------------------------------------------

void tst_sheets::textsReadBackWhole_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("standardFonts");

    QTest::newRow("parentheses and backslashes")
        << "Shelf (top)" << "Things" << "Jar (2) \\ spare" << "a)b(c\\d ((x)) \\(" << true;
    QTest::newRow("Western European letters")
        << "Küche" << "Geräte" << "Crème brûlée" << "Müller’s „Bär“ – 12 € … Œuvre, ½ ß Ÿ" << true;
    // Every character of WinAnsi above ASCII that is not a blank.
    QTest::newRow("every WinAnsi letter and sign")
        << "Attic" << "Things" << "¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿ ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
        << "àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ" << true;
    // Line breaks and tabs in a one-line text show as blanks.
    QTest::newRow("control characters")
        << "Cellar" << "Things" << "Tab\there\r\nand there" << "bell\x07 and\x1b escape" << true;
    QTest::newRow("Japanese names") << "倉庫" << "Things" << "電球 (LED)" << "東芝" << false;
    QTest::newRow("Japanese type name") << "Attic" << "日用品" << "Lamp" << "brass" << false;
    QTest::newRow("Greek and Cyrillic in a field") << "Attic" << "Things" << "Lamp" << "Λάμπα лампа" << false;
}

void tst_sheets::textsReadBackWhole()
{
    QFETCH(QString, box);
    QFETCH(QString, type);
    QFETCH(QString, item);
    QFETCH(QString, note);
    QFETCH(bool, standardFonts);

    const QString types = typeTable({{0, type, {"Note"}}});
    Drawing d;
    writeBox(d, box, {{item, note}}, types);
    QTemporaryDir out;
    const Sheets sheets = writeSheets(d, {box}, types, out.path());
    QVERIFY2(sheets.written, qPrintable(sheets.error));
    QCOMPARE(sheets.summary.standardFonts, standardFonts);
    QCOMPARE(sheets.summary.pages, 1);
    // Qt's engine shows Japanese only with a font that has it (Debian:
    // fonts-noto-cjk or fonts-droid-fallback); without one it draws boxes.
    const bool japanese = (box + type + item + note).contains(QRegularExpression(QStringLiteral("[\\x{3040}-\\x{9fff}]")));
    if (japanese && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        QFAIL("No font with Japanese is installed (Debian: fonts-droid-fallback), so the sheets cannot show these names");

    const QStringList pages = pagesOf(sheets.path);
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    QCOMPARE(firstLine(page), box);
    const QString text = page.simplified();
    const auto blanked = [](QString s) {
        for (QChar &c : s) {
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        }
        return s.simplified();
    };
    for (const QString &expected : {QStringLiteral("Type: ") + type, blanked(item), QStringLiteral("Note"), blanked(note),
                                    QStringLiteral("Total value: 2")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in\n") + page));
}

void tst_sheets::literalStrings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("literal");
    QTest::newRow("plain") << QByteArray("Lamp 2") << QByteArray("(Lamp 2)");
    QTest::newRow("empty") << QByteArray() << QByteArray("()");
    QTest::newRow("parentheses and backslash") << QByteArray("a(b)\\c") << QByteArray("(a\\(b\\)\\\\c)");
    // A reader turns a raw CR or CR LF inside a literal into a line feed.
    QTest::newRow("control bytes") << QByteArray("a\rb\nc\x01", 6) << QByteArray("(a\\015b\\012c\\001)");
    QTest::newRow("WinAnsi bytes as they are") << QByteArray("\x80\xE9\xFF") << QByteArray("(\x80\xE9\xFF)");
}

void tst_sheets::literalStrings()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, literal);
    QByteArray out("x");
    SheetPdf::appendLiteral(out, text);
    QCOMPARE(out, "x" + literal);
}

// Lines are broken by the widths of WinAnsiText; the PDF gives them to the
// reader too, so a wrong width shows as letters that crowd or drift apart
// rather than as a line past the margin. They are checked against Nimbus
// Sans, whose metrics are Helvetica's, where it is installed.
void tst_sheets::widthsAreHelveticas_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("Helvetica") << false;
    QTest::newRow("Helvetica-Bold") << true;
}

void tst_sheets::widthsAreHelveticas()
{
    QFETCH(bool, bold);
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setBold(bold);
    font.setPixelSize(1000);   // one pixel a thousandth of the size, as the widths are given
    font.setHintingPreference(QFont::PreferNoHinting);
    // Families come with their foundry where several have one: "Nimbus Sans [urw]".
    if (QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0) != QStringLiteral("Nimbus Sans"))
        QFAIL("Nimbus Sans, a font with Helvetica's metrics, is not installed (Debian: fonts-urw-base35)");
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());

    const quint16 *widths = WinAnsiText::widths(bold ? WinAnsiText::HelveticaBold : WinAnsiText::Helvetica);
    int compared = 0;
    for (char32_t c = 0x20; c <= 0x2122; ++c) {
        const uchar code = WinAnsiText::codeOf(c);
        if (code == 0 || (code == ' ' && c != ' '))
            continue;   // no code, or a blank control character
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(char16_t(c))));
        QCOMPARE(glyphs.size(), 1);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QVERIFY2(qAbs(advances.first().x() - widths[code]) < 0.5,
                 qPrintable(QStringLiteral("U+%1: %2, the font %3").arg(quint32(c), 4, 16, QLatin1Char('0'))
                                .arg(widths[code]).arg(advances.first().x())));
        ++compared;
    }
    // Every code from 0x20 to 0xFF but the six the encoding leaves out.
    QCOMPARE(compared, 224 - 6);
}

// --- line breaking --------------------------------------------------------------------------

void tst_sheets::longTextsWrapInsideTheMargins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");

    QTest::newRow("words") << "Lamp" << numberedWords(QStringLiteral("note"), 80).join(QLatin1Char(' '));
    // The widest letters of Helvetica, and signs a font without them would
    // draw narrower.
    QTest::newRow("widest characters") << "Lamp" << QStringLiteral("WMW@%— ").repeated(40).trimmed();
    // One word longer than a line is broken where it reaches the margin.
    QTest::newRow("a word longer than a line")
        << "Lamp" << QStringLiteral("W").repeated(300) + QStringLiteral("m").repeated(300);
    QTest::newRow("a long item name") << numberedWords(QStringLiteral("Lantern"), 30).join(QLatin1Char(' ')) << "brass";
}

void tst_sheets::longTextsWrapInsideTheMargins()
{
    QFETCH(QString, name);
    QFETCH(QString, note);

    Drawing d;
    writeBox(d, QStringLiteral("Attic"), {{name, note}});
    QTemporaryDir out;
    const Sheets sheets = writeSheets(d, {QStringLiteral("Attic")}, Types, out.path());
    QVERIFY2(sheets.written, qPrintable(sheets.error));
    QVERIFY(sheets.summary.standardFonts);

    const QList<Page> pages = wordsOf(sheets.path);
    QCOMPARE(pages.size(), 1);
    const Page &page = pages.first();
    QString all;
    QSet<int> lines;
    for (const Word &word : page.words) {
        all += word.text;
        lines.insert(qRound(word.box.bottom()));
        QVERIFY2(word.box.left() >= Margin - 0.5 && word.box.right() <= page.size.width() - Margin + 0.5,
                 qPrintable(QStringLiteral("%1 from %2 to %3").arg(word.text).arg(word.box.left()).arg(word.box.right())));
    }
    // Every character once, in order: nothing is cut short.
    QVERIFY2(noSpaces(all).contains(noSpaces(name)), qPrintable(all));
    QVERIFY2(noSpaces(all).contains(noSpaces(note)), qPrintable(all));
    // On lines of their own: head, count, name, type, label and value would
    // be six lines without any breaking.
    QVERIFY2(lines.size() > 8, qPrintable(QString::number(lines.size())));
}

// --- pages --------------------------------------------------------------------------------

void tst_sheets::boxesGoOnOverPages_data()
{
    QTest::addColumn<QList<SheetItem>>("items");
    QTest::addColumn<int>("leastPages");
    QTest::addColumn<int>("mostPages");
    QTest::addColumn<bool>("alike");   // all items of one height

    const auto parts = [](int count, const QString &note = QStringLiteral("short")) {
        QList<SheetItem> items;
        for (int i = 1; i <= count; ++i)
            items << SheetItem{QStringLiteral("Part%1").arg(i, 3, 10, QLatin1Char('0')), note};
        return items;
    };
    QTest::newRow("one page") << parts(3) << 1 << 1 << true;
    QTest::newRow("many items") << parts(120) << 3 << 120 << true;
    // An item taller than a page is broken between its lines.
    const QString tallNote = numberedWords(QStringLiteral("word"), 2500).join(QLatin1Char(' '));
    QTest::newRow("an item taller than a page")
        << QList<SheetItem>{{QStringLiteral("Part001"), tallNote}} << 2 << 20 << false;
    QTest::newRow("a tall item among others")
        << (parts(4) << SheetItem{QStringLiteral("Part005"), tallNote} << SheetItem{QStringLiteral("Part006"), QStringLiteral("short")})
        << 2 << 20 << false;
}

void tst_sheets::boxesGoOnOverPages()
{
    QFETCH(QList<SheetItem>, items);
    QFETCH(int, leastPages);
    QFETCH(int, mostPages);
    QFETCH(bool, alike);

    Drawing d;
    writeBox(d, QStringLiteral("Workshop"), items);
    QTemporaryDir out;
    const Sheets sheets = writeSheets(d, {QStringLiteral("Workshop")}, Types, out.path());
    QVERIFY2(sheets.written, qPrintable(sheets.error));

    const QStringList pages = pagesOf(sheets.path);
    const QList<Page> wordPages = wordsOf(sheets.path);
    QCOMPARE(pages.size(), sheets.summary.pages);
    QCOMPARE(wordPages.size(), pages.size());
    QVERIFY2(pages.size() >= leastPages && pages.size() <= mostPages, qPrintable(QString::number(pages.size())));

    const QString total = QStringLiteral("Total value: %1").arg(2 * items.size());
    const QRegularExpression itemName(QStringLiteral("\\bPart\\d{3}\\b"));
    QList<int> itemsOnPage;
    QString inOrder;
    for (int p = 0; p < pages.size(); ++p) {
        const QString &page = pages.at(p);
        const bool last = p == pages.size() - 1;
        // Headed by the box, its pages numbered after the first.
        const QString head = firstLine(page).simplified();
        QCOMPARE(head, p == 0 ? QStringLiteral("Workshop") : QStringLiteral("Workshop continued, page %1").arg(p + 1));
        QCOMPARE(page.contains(total), last);
        QCOMPARE(page.contains(QStringLiteral("continued on the next page")), !last);
        itemsOnPage << int(page.count(itemName));
        inOrder += page;

        // Nothing of the items reaches down into the foot.
        const Page &words = wordPages.at(p);
        const QString footWord = last ? QStringLiteral("Total") : QStringLiteral("next");
        const auto foot = std::find_if(words.words.cbegin(), words.words.cend(), [&](const Word &w) { return w.text == footWord; });
        QVERIFY(foot != words.words.cend());
        for (const Word &w : words.words) {
            if (w.box.top() < foot->box.top() - 2)
                QVERIFY2(w.box.bottom() < foot->box.top(), qPrintable(w.text));
            QVERIFY2(w.box.bottom() <= words.size.height() - Margin + 0.5, qPrintable(w.text));
        }
    }
    // Items of one height fill every page before the next begins: the
    // pages after the first, under a smaller head, hold as many as it or
    // more, all alike but the last.
    if (alike && itemsOnPage.size() > 1) {
        const int full = itemsOnPage.value(1);
        QVERIFY2(full >= itemsOnPage.first(), qPrintable(QString::number(full)));
        for (int p = 1; p < itemsOnPage.size() - 1; ++p)
            QCOMPARE(itemsOnPage.at(p), full);
        QVERIFY(itemsOnPage.last() >= 1 && itemsOnPage.last() <= full);
    }
    // Every item once, and every word of the items in order: none cut
    // short where a page breaks.
    const QString flat = noSpaces(inOrder);
    qsizetype from = 0;
    for (const SheetItem &item : items) {
        QCOMPARE(int(inOrder.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(item.name)))), 1);
        for (const QString &piece : QStringList{item.name} + item.note.split(QLatin1Char(' '))) {
            from = flat.indexOf(piece, from);
            QVERIFY2(from >= 0, qPrintable(piece));
            from += piece.size();
        }
    }
}

void tst_sheets::pageSizeFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QSizeF>("size");
    const QSizeF letter(612, 792);
    const QSizeF a4(595.3, 841.9);
    QTest::newRow("United States") << "en_US" << letter;
    QTest::newRow("United Kingdom") << "en_GB" << a4;
    QTest::newRow("Germany") << "de_DE" << a4;
}

void tst_sheets::pageSizeFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QSizeF, size);
    QLocale::setDefault(QLocale(locale));

    Drawing d;
    writeBox(d, QStringLiteral("Attic"), {{QStringLiteral("Lamp"), QStringLiteral("brass")}});
    QTemporaryDir out;
    const Sheets sheets = writeSheets(d, {QStringLiteral("Attic")}, Types, out.path(), ContentsSheets::localPageSize());
    QVERIFY2(sheets.written, qPrintable(sheets.error));
    const QList<Page> pages = wordsOf(sheets.path);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(qAbs(pages.first().size.width() - size.width()) < 0.5 && qAbs(pages.first().size.height() - size.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(pages.first().size.width()).arg(pages.first().size.height())));
}

// --- writing --------------------------------------------------------------------------------

// Readers go from the trailer to the cross-reference table and from there to
// each object by its byte offset; poppler rebuilds a broken table quietly, so
// the offsets are checked here, and each stream's length.
void tst_sheets::crossReferencesFindEveryObject()
{
    Drawing d;
    QList<SheetItem> items;
    for (int i = 1; i <= 30; ++i)
        items << SheetItem{QStringLiteral("Part%1").arg(i), QStringLiteral("Maker (%1) \\ é").arg(i)};
    writeBox(d, QStringLiteral("Attic"), items);
    QTemporaryDir out;
    const Sheets sheets = writeSheets(d, {QStringLiteral("Attic")}, Types, out.path());
    QVERIFY2(sheets.written, qPrintable(sheets.error));
    QVERIFY(sheets.summary.standardFonts);
    QVERIFY(sheets.summary.pages >= 2);
    QFile file(sheets.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();

    QVERIFY(pdf.startsWith("%PDF-1."));
    QVERIFY(pdf.endsWith("%%EOF\n"));
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    QVERIFY(startxref > 0);
    bool ok = false;
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong(&ok);
    QVERIFY(ok);
    const QList<QByteArray> head = pdf.mid(xref, 40).split('\n');
    QCOMPARE(head.value(0), QByteArray("xref"));
    const int size = head.value(1).split(' ').value(1).toInt();
    QCOMPARE(head.value(1), "0 " + QByteArray::number(size));
    // The trailer names that size; every page has its stream and its page object.
    QVERIFY(pdf.indexOf("/Size " + QByteArray::number(size) + " ", startxref - 200) > 0);
    QVERIFY(size >= 2 * sheets.summary.pages + 2);
    const qsizetype entries = xref + head.value(0).size() + head.value(1).size() + 2;
    QCOMPARE(pdf.mid(entries, 20), QByteArray("0000000000 65535 f \n"));
    int streams = 0;
    for (int n = 1; n < size; ++n) {
        const QByteArray entry = pdf.mid(entries + 20 * n, 20);
        QVERIFY2(entry.endsWith(" 00000 n \n"), entry.constData());
        const qsizetype at = entry.left(10).toLongLong();
        QVERIFY2(pdf.mid(at).startsWith(QByteArray::number(n) + " 0 obj\n"), qPrintable(QString::number(n)));
        const qsizetype end = pdf.indexOf("endobj", at);
        const qsizetype stream = pdf.indexOf(">>\nstream\n", at);
        if (stream < 0 || stream > end)
            continue;
        const qsizetype length = pdf.indexOf("/Length ", at);
        const qsizetype bytes = pdf.mid(length + 8, 12).split(' ').value(0).toLongLong();
        QVERIFY(bytes > 0);
        QCOMPARE(pdf.mid(stream + 10 + bytes, 10), QByteArray("\nendstream"));
        ++streams;
    }
    QCOMPARE(streams, sheets.summary.pages);
}

void tst_sheets::failedWritesAreReported_data()
{
    QTest::addColumn<double>("share");   // of the document that fits the device

    QTest::newRow("full from the start") << 0.0;
    QTest::newRow("full midway") << 0.5;
    QTest::newRow("full before the end") << 0.99;
}

void tst_sheets::failedWritesAreReported()
{
    QFETCH(double, share);
    const QString box = QStringLiteral("Attic");

    QList<SheetItem> items;
    for (int i = 1; i <= 30; ++i)
        items << SheetItem{QStringLiteral("Part%1").arg(i), QStringLiteral("Maker of part %1").arg(i)};
    Drawing d;
    writeBox(d, box, items);
    Plan plan(d);
    ListingContext context;
    context.boxOrder = QStringList{box};
    context.typeTable = Types;

    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(ContentsSheets::writePdf(plan, context, whole, QPageSize(QPageSize::A4), &error));
    QVERIFY(error.isEmpty());

    FullDevice device(qint64(share * double(whole.size())));
    ContentsSheets::Summary summary;
    QVERIFY(!ContentsSheets::writePdf(plan, context, device, QPageSize(QPageSize::A4), &error, &summary));
    QCOMPARE(error, QStringLiteral("No space left on device"));
}

QTEST_MAIN(tst_sheets)
#include "tst_sheets.moc"
