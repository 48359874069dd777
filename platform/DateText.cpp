#include "platform/DateText.h"

#include <QRegularExpression>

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

QDate fromText(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    const QString native = locale.dateFormat(QLocale::ShortFormat);
    const QString four = withYearDigits(native, 4);
    const QString two = withYearDigits(native, 2);

    for (const QString &format : {four, withLenientDayMonth(four)}) {
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date;
    }
    for (const QString &format : {two, withLenientDayMonth(two)}) {
        // Qt reads a two-digit year as 1900-1999; plans are about 2000-2099.
        const QDate date = locale.toDate(trimmed, format);
        if (date.isValid())
            return date.year() < 2000 ? date.addYears(100) : date;
    }
    const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
    return iso;
}

} // namespace DateText
