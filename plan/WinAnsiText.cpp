#include "plan/WinAnsiText.h"

#include <QString>

namespace WinAnsiText {

namespace {

// Widths of Helvetica and Helvetica-Bold, the standard fonts' metrics, for
// the codes 0x20 to 0xFF of WinAnsiEncoding, sixteen codes a row. Codes the
// encoding leaves undefined (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D) are 0.
constexpr quint16 RegularFrom20[224] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,     // 0x20
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,     // 0x30
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,    // 0x40
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,     // 0x50
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,     // 0x60
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 0,       // 0x70
    556, 0, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,        // 0x80
    0, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 0, 500, 667,       // 0x90
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,     // 0xA0
    400, 584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,     // 0xB0
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,    // 0xC0
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,     // 0xD0
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,     // 0xE0
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,     // 0xF0
};

constexpr quint16 BoldFrom20[224] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,     // 0x20
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,     // 0x30
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,     // 0x40
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,     // 0x50
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,     // 0x60
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 0,       // 0x70
    556, 0, 278, 556, 500, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,        // 0x80
    0, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333, 944, 0, 500, 667,       // 0x90
    278, 333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 333,     // 0xA0
    400, 584, 333, 333, 333, 611, 556, 278, 333, 333, 365, 556, 834, 834, 834, 611,     // 0xB0
    722, 722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,    // 0xC0
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,     // 0xD0
    556, 556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278,     // 0xE0
    611, 611, 611, 611, 611, 611, 611, 584, 611, 611, 611, 611, 611, 556, 611, 556,     // 0xF0
};

struct WidthTables
{
    quint16 regular[256] = {};
    quint16 bold[256] = {};
    WidthTables()
    {
        for (int c = 0x20; c < 256; ++c) {
            regular[c] = RegularFrom20[c - 0x20];
            bold[c] = BoldFrom20[c - 0x20];
        }
    }
};

const WidthTables &tables()
{
    static const WidthTables t;
    return t;
}

// The characters of 0x80 to 0x9F, where the encoding differs from Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

bool isBlankControl(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// Reads one character of UTF-8 at `p` (before `end`); returns the position
// after it, or nullptr when the bytes are not UTF-8.
const char *nextCharacter(const char *p, const char *end, char32_t *c)
{
    const uchar b0 = uchar(*p);
    int extra = 0;
    char32_t value = 0;
    if (b0 < 0x80) {
        *c = b0;
        return p + 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        value = b0 & 0x07;
    } else {
        return nullptr;
    }
    if (end - p <= extra)
        return nullptr;
    for (int i = 1; i <= extra; ++i) {
        const uchar b = uchar(p[i]);
        if ((b & 0xC0) != 0x80)
            return nullptr;
        value = (value << 6) | (b & 0x3F);
    }
    *c = value;
    return p + 1 + extra;
}

// Appends one character; false when it has no code.
bool put(QByteArray &out, char32_t c)
{
    const uchar code = codeOf(c);
    if (code == 0)
        return false;
    out.append(char(code));
    return true;
}

// Drops the blanks that `out` ends with, back to `start`, and those right
// after `start`.
void trimFrom(QByteArray &out, qsizetype start)
{
    qsizetype end = out.size();
    while (end > start && out.at(end - 1) == ' ')
        --end;
    qsizetype first = start;
    while (first < end && out.at(first) == ' ')
        ++first;
    if (first > start)
        out.remove(start, first - start);
    out.truncate(end - (first - start));
}

} // namespace

uchar codeOf(char32_t c)
{
    if (isBlankControl(c))
        return ' ';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return uchar(c);
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] == c && c != 0)
            return uchar(0x80 + i);
    }
    return 0;
}

bool appendOneLine(QByteArray &out, QByteArrayView utf8)
{
    const qsizetype start = out.size();
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end) {
        // Runs of printable ASCII, the common case, go over as they are.
        const char *run = p;
        while (p < end && uchar(*p) >= 0x20 && uchar(*p) < 0x7F)
            ++p;
        if (p > run)
            out.append(run, p - run);
        if (p == end)
            break;
        char32_t c = 0;
        p = nextCharacter(p, end, &c);
        if (!p || !put(out, c))
            return false;
    }
    trimFrom(out, start);
    return true;
}

bool appendOneLine(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) || QChar::isLowSurrogate(c))
            return false;   // beyond the Basic Multilingual Plane, or broken: no WinAnsi code either way
        if (!put(out, c))
            return false;
    }
    trimFrom(out, start);
    return true;
}

bool encodable(QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end) {
        if (uchar(*p) < 0x80) {
            ++p;
            continue;
        }
        char32_t c = 0;
        p = nextCharacter(p, end, &c);
        if (!p || codeOf(c) == 0)
            return false;
    }
    return true;
}

bool encodable(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.isSurrogate() || codeOf(c.unicode()) == 0))
            return false;
    }
    return true;
}

const quint16 *widths(Face face)
{
    return face == HelveticaBold ? tables().bold : tables().regular;
}

qint64 widthOf(Face face, QByteArrayView text)
{
    const quint16 *w = widths(face);
    qint64 sum = 0;
    for (const char c : text)
        sum += w[uchar(c)];
    return sum;
}

} // namespace WinAnsiText
