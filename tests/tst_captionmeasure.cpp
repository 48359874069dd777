// Caption widths and ink boxes put together from characters and pairs must be
// what the text engine gives for the whole text, or captions would be cut or
// overlap differently than they are drawn.

#include "canvas/PlotwellCaptionMeasure.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QWidget>
#include <QtTest>

namespace {

// Starts from the default widget font and asks for a sans-serif face at an exact pixel size, so
// the measure and QFontMetrics are given the same font.
QFont captionFont(int pixels)
{
    QFont font = QWidget().font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class tst_captionmeasure : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheTextEngine_data();
    void matchesTheTextEngine();
    void aNewFontIsMeasuredAfresh();
};

void tst_captionmeasure::matchesTheTextEngine_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QStringList>("texts");
    QStringList items;
    // Item names every 7 from 0 to 2996 give 429 texts.
    for (int i = 0; i < 3000; i += 7)
        items << QStringLiteral("Item %1").arg(i);
    QStringList random;
    // The fixed seed gives the same rows on every run: texts of 1 to 24 characters, each a code
    // from 32 to 126, so printable ASCII only.
    QRandomGenerator rng(20261209);
    for (int i = 0; i < 1500; ++i) {
        QString text;
        const int length = 1 + int(rng.bounded(24));
        for (int k = 0; k < length; ++k)
            text += QChar(char16_t(32 + rng.bounded(95)));
        random << text;
    }
    // Every row set is repeated for each of the three sizes, 6 sets times 3 sizes = 18 rows.
    const QList<int> sizes{7, 13, 24};
    for (const int pixels : sizes) {
        const auto row = [&](const char *what, const QStringList &texts) {
            QTest::addRow("%s, %d px", what, pixels) << pixels << texts;
        };
        row("item names", items);
        row("kerning pairs", {"AV", "To", "WAVE", "Yo", "T.V.", "LT'A", "Attic", "Shelf 2"});
        row("blanks around", {" lead", "trail ", "  both  ", " ", "a b"});
        row("ligatures", {"office", "ffl", "fi", "Staff"});
        row("beyond ASCII", {QStringLiteral("Ünïcode"), QStringLiteral("naïve café"), QStringLiteral("日本"),
                             QStringLiteral("e\u0301")});
        row("printable ASCII", random);
    }
}

void tst_captionmeasure::matchesTheTextEngine()
{
    QFETCH(int, pixels);
    QFETCH(QStringList, texts);
    const QFont font = captionFont(pixels);
    const QFontMetrics metrics(font);
    PlotwellCaptionMeasure measure;
    measure.setFont(font);
    // Both the advance width and the tight ink rectangle have to match the ones QFontMetrics gives
    // for the whole text.
    for (const QString &text : std::as_const(texts)) {
        QCOMPARE(measure.width(text), metrics.horizontalAdvance(text));
        QCOMPARE(measure.ink(text), metrics.tightBoundingRect(text));
    }
}

void tst_captionmeasure::aNewFontIsMeasuredAfresh()
{
    PlotwellCaptionMeasure measure;
    measure.setFont(captionFont(10));
    const QString text = QStringLiteral("WAVE To Item 42");
    QCOMPARE(measure.width(text), QFontMetrics(captionFont(10)).horizontalAdvance(text));
    // After switching from 10 px to 30 px, the widths and ink boxes must come from the new font
    // and not from values kept for the old one.
    measure.setFont(captionFont(30));
    QCOMPARE(measure.width(text), QFontMetrics(captionFont(30)).horizontalAdvance(text));
    QCOMPARE(measure.ink(text), QFontMetrics(captionFont(30)).tightBoundingRect(text));
}

QTEST_MAIN(tst_captionmeasure)
#include "tst_captionmeasure.moc"
