#pragma once

#include "plan/WinAnsiText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

class QIODevice;

// A PDF document of text pages, written as it is made: pages of text in the
// standard fonts Helvetica and Helvetica-Bold (WinAnsi, see WinAnsiText) and
// straight rules, nothing else. Each page's content stream is compressed
// (zlib, /FlateDecode) and goes to the device when the page ends; finish()
// adds the page tree, the cross-reference table and the trailer.
//
// It exists for the contents sheets: tens of thousands of pages of short
// texts, which a general painter-based PDF engine writes at some microseconds
// a character. Here a character costs a copy and a table lookup.
class SheetPdf
{
public:
    // Positions are in points from the top-left corner of the page; `grey`
    // goes from 0 (black) to 1 (white).
    SheetPdf(QIODevice &device, const QSizeF &pageSize, const QString &title, const QString &creator);
    SheetPdf(const SheetPdf &) = delete;
    SheetPdf &operator=(const SheetPdf &) = delete;

    QSizeF pageSize() const { return m_pageSize; }

    void beginPage();
    // Shows WinAnsi text with its baseline starting at (x, baseline).
    void text(WinAnsiText::Face face, double size, double grey, double x, double baseline, QByteArrayView text);
    // A horizontal line from (x, y), `width` long.
    void rule(double x, double y, double width, double thickness, double grey);
    void endPage();

    // Ends the document. False when a write to the device failed, with the
    // device's error in *error.
    bool finish(QString *error);

    int pageCount() const { return int(m_pageObjects.size()); }

    // Appends `text` as a PDF literal string: in parentheses, with
    // backslashes and parentheses escaped and control bytes written as octal
    // escapes (a reader would turn a raw CR into a line feed).
    static void appendLiteral(QByteArray &out, QByteArrayView text);
    // Appends a number with at most two decimals, as the content streams
    // give positions and sizes.
    static void appendNumber(QByteArray &out, double value);

private:
    // Starts object `number` at the current offset.
    void beginObject(int number);
    void put(QByteArrayView bytes);
    void flush();
    void endText();

    QIODevice &m_device;
    QSizeF m_pageSize;
    QByteArray m_out;                 // bytes on their way to the device
    qint64 m_written = 0;             // bytes given to the device so far
    bool m_failed = false;
    QList<qint64> m_offsets;          // by object number; index 0 unused
    QList<int> m_pageObjects;

    // The content stream of the page being made, which grows by millions of
    // small pieces: a buffer that appends inline.
    class Content
    {
    public:
        void append(const char *bytes, qsizetype length)
        {
            if (m_size + length > qsizetype(m_bytes.size()))
                grow(length);
            std::memcpy(m_bytes.data() + m_size, bytes, size_t(length));
            m_size += length;
        }
        void append(char c) { append(&c, 1); }
        void clear() { m_size = 0; }
        const char *data() const { return m_bytes.data(); }
        qsizetype size() const { return m_size; }

    private:
        void grow(qsizetype length) { m_bytes.resize(std::max(2 * m_bytes.size(), size_t(m_size + length) + 4096)); }
        std::vector<char> m_bytes;
        qsizetype m_size = 0;
    };

    // The page being made.
    Content m_content;
    bool m_inPage = false;
    bool m_inText = false;
    qint64 m_lineX = 0, m_lineY = 0;  // where the last text line started (PDF space, hundredths)
    int m_face = -1;
    double m_size = -1;
    double m_fill = -1;
};
