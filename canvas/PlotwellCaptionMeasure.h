#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

// Widths and ink boxes of captions in one font, as QFontMetrics gives them.
//
// A plan's first frame measures thousands of captions, and shaping each one
// whole takes most of that frame. Captions of printable ASCII are put
// together instead from what is measured once per font: each character's
// advance and glyph box and each pair's kerning, which is how the text
// engine places them. Text with any other character, and text with an "f",
// which forms ligatures in common fonts, is measured whole.
class PlotwellCaptionMeasure
{
public:
    void setFont(const QFont &font);

    // The same as QFontMetrics::horizontalAdvance(text).
    int width(const QString &text);
    // The same as QFontMetrics::tightBoundingRect(text): the box of the
    // text's glyphs, relative to the start of the text on its baseline.
    QRect ink(const QString &text);

private:
    static bool composable(const QString &text);
    qreal advance(char16_t c);
    qreal kerning(char16_t a, char16_t b);
    const QRectF &glyphBox(char16_t c);

    static constexpr int Chars = 128;
    QFontMetrics m_metrics{QFont()};
    QFontMetricsF m_metricsF{QFont()};
    std::array<qreal, Chars> m_advance{};
    std::array<bool, Chars> m_advanceKnown{};
    std::array<QRectF, Chars> m_box{};
    std::array<bool, Chars> m_boxKnown{};
    std::vector<qreal> m_kerning;          // Chars x Chars, by first and second character
    std::vector<bool> m_kerningKnown;
};
