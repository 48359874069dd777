/*
 * Implements the schema helpers: palette lookup and names, the CR LF text forms of the type table
 * and box list, and tolerant reading of numbers from attribute text. The functions share no state
 * beyond the constant palette table and CrLf. typeNames reads the table through splitLines and
 * typeTableEntry, taking entry t * EntriesPerType for type t.
 */
#include "plan/Schema.h"

#include <array>

namespace Schema {

QString fieldKey(int n)
{
    return QString::number(n);
}

namespace {
struct PaletteEntry
{
    const char *name;
    QRgb rgb;
};

// The last entry has no name, so colourNames returns 15 names while palette(15) still gives white.
constexpr std::array<PaletteEntry, PaletteSize> kPalette = {{
    {"Black", qRgb(0, 0, 0)},
    {"Dark Blue", qRgb(0, 0, 128)},
    {"Green", qRgb(0, 128, 0)},
    {"Cyan", qRgb(0, 128, 128)},
    {"Wine", qRgb(128, 0, 0)},
    {"Magenta", qRgb(128, 0, 128)},
    {"Mustard", qRgb(128, 128, 0)},
    {"Light Gray", qRgb(192, 192, 192)},
    {"Dark Gray", qRgb(128, 128, 128)},
    {"Blue", qRgb(0, 0, 255)},
    {"Light Green", qRgb(0, 255, 0)},
    {"Light Cyan", qRgb(0, 255, 255)},
    {"Red", qRgb(255, 0, 0)},
    {"Light Magenta", qRgb(255, 0, 255)},
    {"Yellow", qRgb(255, 255, 0)},
    {nullptr, qRgb(255, 255, 255)},
}};
} // namespace

bool isPaletteIndex(int index)
{
    return index >= 0 && index < PaletteSize;
}

QColor palette(int index)
{
    if (!isPaletteIndex(index))
        return {};
    return QColor::fromRgb(kPalette[size_t(index)].rgb);
}

QStringList colourNames()
{
    QStringList names;
    for (const auto &entry : kPalette) {
        if (entry.name)
            names << QString::fromLatin1(entry.name);
    }
    return names;
}

QColor contrastingText(qint64 index)
{
    // Index 0 is black and 15 is white: 7 gives black text, 6 gives white, and so does any
    // negative index.
    return index > 6 ? palette(0) : palette(15);
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(CrLf);
    // Only one trailing empty piece is dropped: "a\r\n\r\n" gives "a", "".
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString emptyTypeTable()
{
    return CrLf.repeated(TypeTableEntries);
}

QString typeTableEntry(const QStringList &lines, int n)
{
    return n >= 0 && n < lines.size() ? lines.at(n) : QString();
}

QStringList typeNames(const QString &table)
{
    const QStringList lines = splitLines(table);
    QStringList names;
    // Type 14 reads entry 238, the last name line.
    for (int t = 0; t < TypeCount; ++t)
        names << typeTableEntry(lines, t * EntriesPerType);
    return names;
}

QStringList boxNames(const QString &boxes)
{
    QStringList names = boxes.split(CrLf);
    // Empty names are removed wherever they occur, not only at the end.
    names.removeAll(QString());
    return names;
}

QString joinBoxNames(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += name + CrLf;
    return text;
}

qint64 toWholeNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    // Blank or whitespace-only text counts as a valid 0.
    if (trimmed.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    bool good = false;
    const qint64 value = trimmed.toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? value : 0;
}

double leadingNumber(const QString &text)
{
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    // Blanks are skipped even inside the number: " -12.5 kg" reads -12.5, and "1 2" reads 12. A
    // second sign or point, or any other character, ends the scan.
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !seenSign && !seenDigit && !seenPoint) {
            seenSign = true;
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            digits += c;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            digits += c;
        } else {
            break;
        }
    }
    // A lone sign or point has no digit and reads as 0.
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace Schema
