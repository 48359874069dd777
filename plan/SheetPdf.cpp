#include "plan/SheetPdf.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Fixed object numbers; the pages' objects follow, two a page (the content
// stream, then the page).
constexpr int CatalogObject = 1;
constexpr int PagesObject = 2;
constexpr int RegularFontObject = 3;
constexpr int BoldFontObject = 4;
constexpr int InfoObject = 5;
constexpr int FirstPageObject = 6;

// zlib's fastest level: a page of short texts still shrinks to a quarter, and
// the sheets of a large plan are some hundred megabytes before compression.
constexpr int CompressionLevel = 1;

constexpr qsizetype FlushSize = qsizetype(1) << 20;

// Pieces of PDF syntax, appended to a QByteArray or to a page's content.

// Writes the digits of `value` ending at `end`; returns where they start.
inline char *digitsBefore(char *end, quint64 value)
{
    do {
        *--end = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

template<typename Out>
void putInt(Out &out, qint64 value)
{
    char text[24];
    char *end = text + sizeof text;
    char *start = digitsBefore(end, value < 0 ? quint64(-(value + 1)) + 1 : quint64(value));
    if (value < 0)
        *--start = '-';
    out.append(start, end - start);
}

// A number given in hundredths, as "12", "12.5" or "-0.25".
template<typename Out>
void putHundredths(Out &out, qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? quint64(-(hundredths + 1)) + 1 : quint64(hundredths);
    char text[28];
    char *end = text + sizeof text;
    const int fraction = int(magnitude % 100);
    if (fraction != 0) {
        if (fraction % 10 != 0)
            *--end = char('0' + fraction % 10);
        *--end = char('0' + fraction / 10);
        *--end = '.';
    }
    char *start = digitsBefore(end, magnitude / 100);
    if (negative)
        *--start = '-';
    out.append(start, text + sizeof text - start);
}

qint64 hundredths(double value)
{
    return qRound64(value * 100);
}

template<typename Out>
void putNumber(Out &out, double value)
{
    putHundredths(out, hundredths(value));
}

template<typename Out>
void putLiteral(Out &out, QByteArrayView text)
{
    out.append('(');
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        const char *run = p;
        while (p < end && uchar(*p) >= 0x20 && *p != '(' && *p != ')' && *p != '\\')
            ++p;
        if (p > run)
            out.append(run, p - run);
        if (p == end)
            break;
        const uchar c = uchar(*p++);
        if (c >= 0x20) {
            const char escaped[2] = {'\\', char(c)};
            out.append(escaped, 2);
        } else {
            const char octal[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
            out.append(octal, 4);
        }
    }
    out.append(')');
}

template<typename Out, size_t N>
void putText(Out &out, const char (&text)[N])
{
    out.append(text, qsizetype(N - 1));
}

// A text string of the document information: ASCII as a literal string,
// anything else in UTF-16 with its byte-order mark.
void appendInfoText(QByteArray &out, const QString &text)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    if (ascii) {
        SheetPdf::appendLiteral(out, text.toLatin1());
        return;
    }
    out.append("<FEFF");
    for (const QChar c : text) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c.unicode()));
        out.append(hex, 4);
    }
    out.append('>');
}

void appendFont(QByteArray &out, const char *baseFont, WinAnsiText::Face face)
{
    out.append("<< /Type /Font /Subtype /Type1 /BaseFont /");
    out.append(baseFont);
    out.append(" /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [");
    const quint16 *widths = WinAnsiText::widths(face);
    for (int c = 32; c < 256; ++c) {
        putInt(out, widths[c]);
        out.append(c % 16 == 15 ? '\n' : ' ');
    }
    out.append("] >>\nendobj\n");
}

} // namespace

SheetPdf::SheetPdf(QIODevice &device, const QSizeF &pageSize, const QString &title, const QString &creator)
    : m_device(device)
    , m_pageSize(pageSize)
{
    m_out.reserve(FlushSize + 64 * 1024);
    m_offsets.resize(FirstPageObject, 0);
    // A comment of bytes above 127 right after the version marks the file as
    // binary for programs that look.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");

    beginObject(CatalogObject);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

    QByteArray fonts;
    beginObject(RegularFontObject);
    appendFont(fonts, "Helvetica", WinAnsiText::Helvetica);
    put(fonts);
    fonts.clear();
    beginObject(BoldFontObject);
    appendFont(fonts, "Helvetica-Bold", WinAnsiText::HelveticaBold);
    put(fonts);

    QByteArray info("<< /Title ");
    appendInfoText(info, title);
    info.append(" /Creator ");
    appendInfoText(info, creator);
    info.append(" >>\nendobj\n");
    beginObject(InfoObject);
    put(info);

}

void SheetPdf::appendLiteral(QByteArray &out, QByteArrayView text)
{
    putLiteral(out, text);
}

void SheetPdf::appendNumber(QByteArray &out, double value)
{
    putNumber(out, value);
}

void SheetPdf::beginPage()
{
    if (m_inPage)
        endPage();
    m_inPage = true;
    m_inText = false;
    m_content.clear();   // keeps its memory for the next page
    // Each content stream starts from the default graphics state.
    m_face = -1;
    m_size = -1;
    m_fill = -1;
}

void SheetPdf::text(WinAnsiText::Face face, double size, double grey, double x, double baseline, QByteArrayView text)
{
    if (!m_inPage)
        beginPage();
    if (!m_inText) {
        putText(m_content, "BT\n");
        m_inText = true;
        m_lineX = m_lineY = 0;
    }
    if (int(face) != m_face || size != m_size) {
        putText(m_content, face == WinAnsiText::HelveticaBold ? "/F2 " : "/F1 ");
        putNumber(m_content, size);
        putText(m_content, " Tf\n");
        m_face = int(face);
        m_size = size;
    }
    if (grey != m_fill) {
        putNumber(m_content, grey);
        putText(m_content, " g\n");
        m_fill = grey;
    }
    // Td moves from where the previous line started; positions are kept in
    // whole hundredths so that the steps add up to the place asked for.
    const qint64 x100 = hundredths(x);
    const qint64 y100 = hundredths(m_pageSize.height() - baseline);
    putHundredths(m_content, x100 - m_lineX);
    m_content.append(' ');
    putHundredths(m_content, y100 - m_lineY);
    putText(m_content, " Td");
    m_lineX = x100;
    m_lineY = y100;
    putLiteral(m_content, text);
    putText(m_content, "Tj\n");
}

void SheetPdf::endText()
{
    if (m_inText) {
        putText(m_content, "ET\n");
        m_inText = false;
    }
}

void SheetPdf::rule(double x, double y, double width, double thickness, double grey)
{
    if (!m_inPage)
        beginPage();
    endText();
    const double pdfY = m_pageSize.height() - y;
    putNumber(m_content, grey);
    putText(m_content, " G ");
    putNumber(m_content, thickness);
    putText(m_content, " w ");
    putNumber(m_content, x);
    m_content.append(' ');
    putNumber(m_content, pdfY);
    putText(m_content, " m ");
    putNumber(m_content, x + width);
    m_content.append(' ');
    putNumber(m_content, pdfY);
    putText(m_content, " l S\n");
}

void SheetPdf::endPage()
{
    if (!m_inPage)
        return;
    endText();
    m_inPage = false;
    // qCompress gives a zlib stream, which is what /FlateDecode reads, after
    // four bytes of its own holding the uncompressed length. An empty page
    // has an empty stream, which is not compressed (qCompress gives no zlib
    // stream for nothing).
    const bool empty = m_content.size() == 0;
    const QByteArray compressed =
        empty ? QByteArray(4, '\0')
              : qCompress(reinterpret_cast<const uchar *>(m_content.data()), m_content.size(), CompressionLevel);
    const QByteArrayView stream = QByteArrayView(compressed).sliced(4);

    const int contents = int(m_offsets.size());
    QByteArray head("<< /Length ");
    putInt(head, stream.size());
    head.append(empty ? " >>\nstream\n" : " /Filter /FlateDecode >>\nstream\n");
    beginObject(contents);
    put(head);
    put(stream);
    put("\nendstream\nendobj\n");

    const int page = contents + 1;
    QByteArray pageObject("<< /Type /Page /Parent 2 0 R /Contents ");
    putInt(pageObject, contents);
    pageObject.append(" 0 R >>\nendobj\n");
    beginObject(page);
    put(pageObject);
    m_pageObjects.append(page);
}

bool SheetPdf::finish(QString *error)
{
    endPage();

    // One flat page tree; the page size and the fonts are inherited by every
    // page from it.
    QByteArray pages("<< /Type /Pages /Count ");
    putInt(pages, m_pageObjects.size());
    pages.append(" /MediaBox [0 0 ");
    putNumber(pages, m_pageSize.width());
    pages.append(' ');
    putNumber(pages, m_pageSize.height());
    pages.append("] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >>\n/Kids [");
    for (qsizetype i = 0; i < m_pageObjects.size(); ++i) {
        putInt(pages, m_pageObjects.at(i));
        pages.append(i % 10 == 9 ? " 0 R\n" : " 0 R ");
    }
    pages.append("] >>\nendobj\n");
    beginObject(PagesObject);
    put(pages);

    // The cross-reference table: entries of exactly 20 bytes.
    const qint64 xref = m_written + m_out.size();
    QByteArray table("xref\n0 ");
    putInt(table, m_offsets.size());
    table.append("\n0000000000 65535 f \n");
    for (qsizetype i = 1; i < m_offsets.size(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets.at(i)));
        table.append(entry, 20);
    }
    table.append("trailer\n<< /Size ");
    putInt(table, m_offsets.size());
    table.append(" /Root 1 0 R /Info 5 0 R >>\nstartxref\n");
    putInt(table, xref);
    table.append("\n%%EOF\n");
    put(table);
    flush();

    if (m_failed && error)
        *error = m_device.errorString();
    return !m_failed;
}

void SheetPdf::beginObject(int number)
{
    if (m_offsets.size() <= number)
        m_offsets.resize(number + 1, 0);
    m_offsets[number] = m_written + m_out.size();
    QByteArray head;
    putInt(head, number);
    head.append(" 0 obj\n");
    put(head);
}

void SheetPdf::put(QByteArrayView bytes)
{
    m_out.append(bytes);
    if (m_out.size() >= FlushSize)
        flush();
}

void SheetPdf::flush()
{
    if (m_out.isEmpty())
        return;
    if (!m_failed && m_device.write(m_out) != m_out.size())
        m_failed = true;
    m_written += m_out.size();
    m_out.resize(0);
}
