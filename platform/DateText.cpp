#include "platform/DateText.h"

#include <QRegularExpression>
#include <QStringList>

namespace DateText {

namespace {

// Replaces the year section of a format by exactly `digits` y's.
QString withYearDigits(QString format, int digits)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    return format.replace(years, QString(digits, QLatin1Char('y')));
}

// Day and month sections that accept one or two digits when reading.
QString withLenientDayMonth(QString format)
{
    static const QRegularExpression days(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression months(QStringLiteral("(?<!M)MM(?!M)"));
    format.replace(days, QStringLiteral("d"));
    format.replace(months, QStringLiteral("M"));
    return format;
}

} // namespace

QString shortFormat(const QLocale &locale)
{
    return withYearDigits(locale.dateFormat(QLocale::ShortFormat), 4);
}

QString toText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    return locale.toString(date, shortFormat(locale));
}

namespace {

// The locale's four-digit short form as a list of pieces, for reading the
// texts that toText writes without Qt's general date parser, which takes
// microseconds a text: the alarm list reads every alarm date of the plan.
struct Piece
{
    enum Kind { Day, Month, MonthName, Year, Literal } kind;
    QString literal;   // Literal only
};

// The formats fromText tries for one locale, worked out once: building them
// takes several regular-expression passes, and a quit checks every alarm date
// of the plan.
struct ReadingFormats
{
    QString localeName;
    QString native;
    QStringList fourDigitYears;
    QStringList twoDigitYears;
    // Empty when the form has something the quick reading does not know
    // (a weekday, a full month name, quoted text, two numbers in a row).
    QList<Piece> pieces;
    QStringList shortMonthNames;   // January first
};

QList<Piece> piecesOf(const QString &format)
{
    QList<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('\'') || (c.isLetter() && c != QLatin1Char('d') && c != QLatin1Char('M') && c != QLatin1Char('y')))
            return {};
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            Piece::Kind kind;
            if (c == QLatin1Char('d') && run <= 2)
                kind = Piece::Day;
            else if (c == QLatin1Char('M') && run <= 2)
                kind = Piece::Month;
            else if (c == QLatin1Char('M') && run == 3)
                kind = Piece::MonthName;
            else if (c == QLatin1Char('y') && run == 4)
                kind = Piece::Year;
            else
                return {};
            // A number must end where a literal begins, or a day and a month
            // written together could be split more than one way.
            if (!pieces.isEmpty() && pieces.last().kind != Piece::Literal)
                return {};
            pieces.append({kind, QString()});
        } else if (!pieces.isEmpty() && pieces.last().kind == Piece::Literal) {
            pieces.last().literal += format.mid(i, run);
        } else {
            pieces.append({Piece::Literal, format.mid(i, run)});
        }
        i += run;
    }
    return pieces;
}

// Reads `text` by the pieces: a day or month of one or two digits, a year of
// exactly four, a month name exactly as the locale writes it, the literals
// exactly. Every text it reads, Qt's parser reads as the same date; anything
// else it leaves to that parser (invalid QDate).
QDate quickDate(const QString &text, const ReadingFormats &formats)
{
    if (formats.pieces.isEmpty())
        return {};
    int day = 0, month = 0, year = 0;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    auto digits = [&](int minDigits, int maxDigits, int *out) {
        int value = 0, count = 0;
        while (pos < n && count < maxDigits && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
            value = value * 10 + (text[pos].unicode() - '0');
            ++pos;
            ++count;
        }
        *out = value;
        return count >= minDigits && !(pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9'));
    };
    for (const Piece &piece : formats.pieces) {
        switch (piece.kind) {
        case Piece::Day:
            if (!digits(1, 2, &day))
                return {};
            break;
        case Piece::Month:
            if (!digits(1, 2, &month))
                return {};
            break;
        case Piece::Year:
            if (!digits(4, 4, &year))
                return {};
            break;
        case Piece::MonthName: {
            month = 0;
            for (int m = 0; m < formats.shortMonthNames.size() && month == 0; ++m) {
                const QString &name = formats.shortMonthNames[m];
                if (!name.isEmpty() && QStringView(text).mid(pos).startsWith(name))
                    month = m + 1;
            }
            if (month == 0)
                return {};
            pos += formats.shortMonthNames[month - 1].size();
            break;
        }
        case Piece::Literal:
            if (!QStringView(text).mid(pos).startsWith(piece.literal))
                return {};
            pos += piece.literal.size();
            break;
        }
    }
    if (pos != n)
        return {};
    return QDate(year, month, day);   // invalid for a day the month does not have
}

const ReadingFormats &readingFormats(const QLocale &locale)
{
    static thread_local ReadingFormats cached;
    const QString native = locale.dateFormat(QLocale::ShortFormat);
    if (cached.localeName != locale.name() || cached.native != native || cached.fourDigitYears.isEmpty()) {
        const QString four = withYearDigits(native, 4);
        const QString two = withYearDigits(native, 2);
        cached.localeName = locale.name();
        cached.native = native;
        cached.fourDigitYears = QStringList{four, withLenientDayMonth(four)};
        cached.twoDigitYears = QStringList{two, withLenientDayMonth(two)};
        cached.pieces = piecesOf(four);
        cached.shortMonthNames.clear();
        for (int m = 1; m <= 12; ++m)
            cached.shortMonthNames << locale.monthName(m, QLocale::ShortFormat);
    }
    return cached;
}

} // namespace

namespace {

QDate dateOnly(const QString &trimmed, const QLocale &locale)
{
    const ReadingFormats &formats = readingFormats(locale);
    const QDate quick = quickDate(trimmed, formats);
    if (quick.isValid())
        return quick;
    for (const QString &format : formats.fourDigitYears) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    for (const QString &format : formats.twoDigitYears) {
        // Qt reads a two-digit year as 1900-1999; plans are about 2000-2099.
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date.year() < 2000 ? date.addYears(100) : date;
    }
    return QDate::fromString(trimmed, Qt::ISODate);
}

// A time of day after the date ("14:30", "2:30:15 PM"): valid hours and
// minutes, optional seconds, optional AM/PM.
bool isTimeOfDay(const QString &text)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return false;
    const int hour = m.captured(1).toInt();
    const bool twelveHour = !m.captured(4).isEmpty();
    if (twelveHour ? (hour < 1 || hour > 12) : hour > 23)
        return false;
    return m.captured(2).toInt() < 60 && (m.captured(3).isEmpty() || m.captured(3).toInt() < 60);
}

} // namespace

QDate fromText(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDate date = dateOnly(trimmed, locale);
    if (date.isValid())
        return date;
    // A date typed with a time of day still names that day.
    static const QRegularExpression dateThenTime(QStringLiteral("^(.*\\S)\\s+(\\d{1,2}:.*)$"));
    const QRegularExpressionMatch m = dateThenTime.match(trimmed);
    if (m.hasMatch() && isTimeOfDay(m.captured(2)))
        return dateOnly(m.captured(1), locale);
    return {};
}

} // namespace DateText
