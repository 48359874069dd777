// Dates as the programs write and read them, across locales.

#include "platform/DateText.h"

#include <QtTest>

// Data-driven tests of DateText: each _data function fills a table, Qt Test runs the matching test
// once per row, and cleanup runs after each row.
class tst_platform : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets its own default locale, so resetting it to C after every row keeps one row's
    // locale from changing how the next row writes or reads.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void roundTripInEveryLocale_data();
    void roundTripInEveryLocale();
    void readsLeniently_data();
    void readsLeniently();
    void rejectsWhatIsNoDate_data();
    void rejectsWhatIsNoDate();
};

void tst_platform::roundTripInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    // Each date is run in these locales. In 2027-01-05 both day and month are below 13, so
    // swapping them gives another valid date, 2027-05-01, which the comparison catches. 1999 and
    // 2124 lie outside the 2000s.
    for (const char *name : {"en_US", "en_GB", "de_DE", "C", "ja_JP"}) {
        QTest::addRow("%s 2026-12-09", name) << QString::fromLatin1(name) << QDate(2026, 12, 9);
        QTest::addRow("%s 2031-02-28", name) << QString::fromLatin1(name) << QDate(2031, 2, 28);
        QTest::addRow("%s 1999-01-01", name) << QString::fromLatin1(name) << QDate(1999, 1, 1);
        QTest::addRow("%s 2124-07-04", name) << QString::fromLatin1(name) << QDate(2124, 7, 4);
        QTest::addRow("%s 2027-01-05", name) << QString::fromLatin1(name) << QDate(2027, 1, 5);
    }
    // Short forms with other orders, separators and endings.
    for (const char *name : {"fr_FR", "sv_SE", "zh_CN", "ko_KR", "hu_HU", "fi_FI", "pl_PL", "nl_NL"}) {
        QTest::addRow("%s 2027-01-05", name) << QString::fromLatin1(name) << QDate(2027, 1, 5);
        QTest::addRow("%s 2028-11-30", name) << QString::fromLatin1(name) << QDate(2028, 11, 30);
    }
}

void tst_platform::roundTripInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    // Both DateText calls below run under this default locale.
    QLocale::setDefault(QLocale(locale));

    const QString text = DateText::toText(date);
    // For 2124-07-04 the written text must contain "2124"; a form showing only "24" fails here
    // even if fromText read it back.
    QVERIFY2(text.contains(QString::number(date.year())), qPrintable(text));   // four-digit year
    QCOMPARE(DateText::fromText(text), date);
}

void tst_platform::readsLeniently_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // The same day is read through each locale's field order: "12/9/26" in en_US and "9/12/2026"
    // in en_GB both give 9 December 2026. Two-digit years land in the 2000s, and padding is
    // optional.
    QTest::newRow("US two-digit year") << "en_US" << "12/9/26" << QDate(2026, 12, 9);
    QTest::newRow("US padded") << "en_US" << "01/05/2027" << QDate(2027, 1, 5);
    QTest::newRow("GB unpadded") << "en_GB" << "9/12/2026" << QDate(2026, 12, 9);
    QTest::newRow("GB two-digit year") << "en_GB" << "09/12/26" << QDate(2026, 12, 9);
    QTest::newRow("DE two-digit year") << "de_DE" << "09.12.26" << QDate(2026, 12, 9);
    QTest::newRow("DE four-digit year") << "de_DE" << "9.12.2026" << QDate(2026, 12, 9);
    // The ISO form is read even under de_DE, whose own short form uses dots.
    QTest::newRow("ISO in any locale") << "de_DE" << "2026-12-09" << QDate(2026, 12, 9);
    QTest::newRow("blanks around") << "en_GB" << "  09/12/2026 " << QDate(2026, 12, 9);
    // A trailing time, with AM/PM or seconds, is read past and only the date is kept.
    QTest::newRow("GB with a time") << "en_GB" << "09/12/2026 14:30" << QDate(2026, 12, 9);
    QTest::newRow("US with a time and PM") << "en_US" << "12/9/2026 2:30 PM" << QDate(2026, 12, 9);
    QTest::newRow("C with seconds") << "C" << "9 Dec 2026 08:05:59" << QDate(2026, 12, 9);
}

void tst_platform::readsLeniently()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(DateText::fromText(text), expected);
}

void tst_platform::rejectsWhatIsNoDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "soon";
    QTest::newRow("empty") << "";
    // Under en_GB the day comes first, so "32/01/2026" names day 32 and "09/13/2026" names month
    // 13.
    QTest::newRow("day out of range") << "32/01/2026";
    QTest::newRow("month out of range") << "09/13/2026";
    QTest::newRow("no 31 February") << "31/02/2026";
    // A fifth year digit rejects the whole text instead of being cut off.
    QTest::newRow("five-digit year") << "09/12/20260";
    QTest::newRow("trailing word") << "09/12/2026 maybe";
    // A trailing time must itself be valid: hour 25, minute 60 and 13 with PM each reject the
    // whole text, not just the time.
    QTest::newRow("no such hour") << "09/12/2026 25:10";
    QTest::newRow("no such minute") << "09/12/2026 10:60";
    QTest::newRow("thirteen PM") << "09/12/2026 13:00 PM";
    // A time with no date gives no date.
    QTest::newRow("time alone") << "14:30";
}

void tst_platform::rejectsWhatIsNoDate()
{
    QFETCH(QString, text);
    // Every row is read as en_GB, day first, and must give an invalid QDate.
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    QVERIFY(!DateText::fromText(text).isValid());
}

QTEST_GUILESS_MAIN(tst_platform)
#include "tst_platform.moc"
