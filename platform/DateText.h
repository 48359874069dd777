#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates as the programs store them: the system's short date form, always with
// a four-digit year, read back leniently.
namespace DateText {

// Short date text of the locale, with a four-digit year.
QString toText(const QDate &date, const QLocale &locale = QLocale());

// Reads a date written by toText in the same locale, the locale's own short
// form with a two-digit year (taken as 2000-2099), or ISO yyyy-MM-dd, any of
// them optionally followed by a time of day ("14:30", "2:30:15 PM"), which is
// left out. Blanks around the text are ignored. Returns an invalid QDate
// when the text is no date.
QDate fromText(const QString &text, const QLocale &locale = QLocale());

// The short date format of the locale with its year widened to four digits.
QString shortFormat(const QLocale &locale = QLocale());

} // namespace DateText
