/*
 * Measures caption widths and ink rectangles for one font. Printable ASCII text is built up from
 * cached per-character advances, per-pair kerning and glyph boxes, so repeated measuring avoids
 * laying out whole strings. setFont must run before any measuring, since it sets the metrics and
 * clears every cache. Text outside the composable set goes to the font metrics' full-string
 * measurement.
 */
#include "canvas/PlotwellCaptionMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

void PlotwellCaptionMeasure::setFont(const QFont &font)
{
    m_metrics = QFontMetrics(font);
    m_metricsF = QFontMetricsF(font);
    m_advanceKnown.fill(false);
    m_boxKnown.fill(false);
    m_kerning.assign(size_t(Chars) * Chars, 0.0);
    m_kerningKnown.assign(size_t(Chars) * Chars, false);
}

// Only codes 32 to 126, except 'f', are built up from parts. A single other character sends the
// whole string through the font metrics.
bool PlotwellCaptionMeasure::composable(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 32 && u < 127 && u != u'f';
    });
}

qreal PlotwellCaptionMeasure::advance(char16_t c)
{
    if (!m_advanceKnown[c]) {
        m_advance[c] = m_metricsF.horizontalAdvance(QChar(c));
        m_advanceKnown[c] = true;
    }
    return m_advance[c];
}

// The kerning of an ordered pair is what laying the two out together adds to or takes from their
// separate advances. It is cached per pair in the Chars x Chars table.
qreal PlotwellCaptionMeasure::kerning(char16_t a, char16_t b)
{
    const size_t k = size_t(a) * Chars + b;
    if (!m_kerningKnown[k]) {
        const QChar pair[2] = {QChar(a), QChar(b)};
        m_kerning[k] = m_metricsF.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b);
        m_kerningKnown[k] = true;
    }
    return m_kerning[k];
}

const QRectF &PlotwellCaptionMeasure::glyphBox(char16_t c)
{
    if (!m_boxKnown[c]) {
        m_box[c] = m_metricsF.tightBoundingRect(QString(QChar(c)));
        m_boxKnown[c] = true;
    }
    return m_box[c];
}

// For example, advances of 7.3 and 6.4 with a pair kerning of -0.2 sum to 13.5, which rounds to
// 14.
int PlotwellCaptionMeasure::width(const QString &text)
{
    if (!composable(text))
        return m_metrics.horizontalAdvance(text);
    // Summed in fractions of a pixel and rounded once, as the text engine
    // does.
    qreal sum = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        sum += advance(c);
        if (i + 1 < n)
            sum += kerning(c, text.at(i + 1).unicode());
    }
    return int(std::floor(sum + 0.5));
}

QRect PlotwellCaptionMeasure::ink(const QString &text)
{
    // Empty text takes the font metrics' path, because the loop would leave the bounds at their
    // starting extremes.
    if (text.isEmpty() || !composable(text))
        return m_metrics.tightBoundingRect(text);
    // The union of the glyph boxes where the glyphs are placed; a blank's
    // empty box counts as the point where it stands, as in the text engine.
    qreal left = std::numeric_limits<qreal>::max();
    qreal top = left;
    qreal right = std::numeric_limits<qreal>::lowest();
    qreal bottom = right;
    qreal x = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const QRectF &box = glyphBox(c);
        left = std::min(left, x + box.left());
        right = std::max(right, x + box.left() + box.width());
        top = std::min(top, box.top());
        bottom = std::max(bottom, box.top() + box.height());
        x += advance(c);
        if (i + 1 < n)
            x += kerning(c, text.at(i + 1).unicode());
    }
    // toAlignedRect grows the fractional box outward to whole pixels.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).toAlignedRect();
}
