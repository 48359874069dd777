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

// The formats fromText tries for one locale, worked out once: building them
// takes several regular-expression passes, and a quit checks every alarm date
// of the plan.
struct ReadingFormats
{
    QString localeName;
    QString native;
    QStringList fourDigitYears;
    QStringList twoDigitYears;
};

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
    }
    return cached;
}

} // namespace

namespace {

QDate dateOnly(const QString &trimmed, const QLocale &locale)
{
    const ReadingFormats &formats = readingFormats(locale);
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
