#pragma once

// Widget-side state of Plotwell, shared by its source files. Not installed or
// included anywhere else.

#include "canvas/Plotwell.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QString>
#include <QtAlgorithms>

#include <vector>

class QPainter;

// Maps drawing units to viewport pixels for one set of view settings:
// pixel = (unit - origin) * scale - scroll.
struct PlotwellTransform
{
    double sx = 2.0, sy = 2.0;          // pixels per drawing unit
    double ox = 0.0, oy = 0.0;          // origin in drawing units
    double scrollX = 0.0, scrollY = 0.0;

    explicit PlotwellTransform(const ViewSettings &v);

    int px(double x) const;
    int py(double y) const;
    double unitX(double px) const { return (px + scrollX) / sx + ox; }
    double unitY(double py) const { return (py + scrollY) / sy + oy; }

    // The object's own rectangle in pixels, at least 1 x 1.
    QRect ownRect(const Drawing::Object &o) const;
};

// One bit per pixel of a rectangle of the viewport, rows of 64-bit words:
// while painting from the top object down, the pixels that opaque objects
// above the current one have taken.
class PlotwellCoverage
{
public:
    void reset(const QRect &area);   // all clear
    void clear();
    const QRect &area() const { return m_area; }

    // The rectangles lie inside area().
    bool allSet(const QRect &r) { return eachWord(r, [](quint64 w, quint64 m) { return (w & m) == m; }); }
    bool noneSet(const QRect &r) { return eachWord(r, [](quint64 w, quint64 m) { return (w & m) == 0; }); }
    void set(const QRect &r);
    // f(y, x0, x1) for every horizontal run x0..x1 of clear pixels in r.
    template<typename F>
    void forEachClearRun(const QRect &r, F f) const;

private:
    static quint64 maskOf(int word, int x0, int x1)
    {
        quint64 mask = ~quint64(0);
        if (word == x0 >> 6)
            mask &= ~quint64(0) << (x0 & 63);
        if (word == x1 >> 6)
            mask &= ~quint64(0) >> (63 - (x1 & 63));
        return mask;
    }
    quint64 *row(int y) { return m_bits.data() + size_t(y - m_area.top()) * size_t(m_words); }
    const quint64 *row(int y) const { return m_bits.data() + size_t(y - m_area.top()) * size_t(m_words); }
    // Calls f(word, mask) for the words under r until it returns false.
    template<typename F>
    bool eachWord(const QRect &r, F f)
    {
        const int x0 = r.left() - m_area.left(), x1 = r.right() - m_area.left();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const quint64 *bits = row(y);
            for (int w = x0 >> 6; w <= x1 >> 6; ++w) {
                if (!f(bits[w], maskOf(w, x0, x1)))
                    return false;
            }
        }
        return true;
    }

    QRect m_area;
    int m_words = 0;
    std::vector<quint64> m_bits;
};

template<typename F>
void PlotwellCoverage::forEachClearRun(const QRect &r, F f) const
{
    const int x0 = r.left() - m_area.left(), x1 = r.right() - m_area.left();
    const int left = m_area.left();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const quint64 *bits = row(y);
        int start = -1, end = -2;   // the run being gathered, across word boundaries
        for (int w = x0 >> 6; w <= x1 >> 6; ++w) {
            quint64 clear = ~bits[w] & maskOf(w, x0, x1);
            while (clear) {
                const int a = int(qCountTrailingZeroBits(clear));
                const quint64 above = ~(clear >> a);
                const int length = above ? int(qCountTrailingZeroBits(above)) : 64 - a;
                const int s = w * 64 + a;
                if (s == end + 1) {
                    end = s + length - 1;
                } else {
                    if (start >= 0)
                        f(y, left + start, left + end);
                    start = s;
                    end = s + length - 1;
                }
                if (a + length >= 64)
                    break;
                clear &= ~quint64(0) << (a + length);
            }
        }
        if (start >= 0)
            f(y, left + start, left + end);
    }
}

struct Plotwell::Impl
{
    // --- caption text --------------------------------------------------
    // Captions are drawn at a pixel size that follows the zoom; below a
    // readable size they are left out and objects keep their own size.
    static constexpr int BaseCaptionPixels = 12;   // about 9 pt at 96 dpi
    static constexpr int MinCaptionPixels = 7;
    static constexpr int MaxCaptionPixels = 200;
    static constexpr int CaptionPadX = 2;
    static constexpr int CaptionPadY = 1;
    // Extra pixels around a drawn rectangle that painting may touch (the
    // selection outline).
    static constexpr int PaintMargin = 3;
    // Past this many pending rectangle updates in one frame, repaint the whole
    // viewport instead of growing the dirty region further.
    static constexpr int MaxPendingRects = 64;

    struct CaptionEntry
    {
        QByteArray utf8;   // the caption as measured, to notice a change
        int width = 0;
        // Pixels the glyphs may touch, from the text's top-left corner; found
        // when first needed (a caption partly hidden by objects above).
        QRect ink;
        bool inkKnown = false;
    };

    QFont captionFont;
    QFontMetrics captionMetrics{QFont()};
    int captionPixels = -1;       // pixel size the metrics and widths are for; 0 when captions are hidden
    int captionBoxHeight = 0;     // text line plus padding
    QHash<Drawing::Handle, CaptionEntry> captionWidths;

    // Laid-out glyphs of the captions drawn lately, so that a repaint does not
    // shape the same texts again. Dropped as a whole when it grows past
    // MaxCachedGlyphs, and whenever the caption font or a caption changes.
    static constexpr int MaxCachedGlyphs = 16384;
    QHash<Drawing::Handle, QStaticText> glyphs;

    // --- paint order -------------------------------------------------------
    // Object indices sorted by (layer, index): painting walks it forwards, hit
    // testing backwards. Checked against the drawing before each use (a cheap
    // linear pass) and rebuilt only when it no longer matches.
    std::vector<int> order;
    bool orderDirty = true;

    // --- pictures ----------------------------------------------------------
    QHash<Drawing::Handle, QImage> pictures;   // decoded once; a null image when the data does not decode
    Drawing::Handle seenNextHandle = 0;        // to notice a drawing cleared behind our back

    // --- painting ------------------------------------------------------------
    // Reused by every paint: the objects that meet the exposed area in paint
    // order, which of their pixels are taken by opaque objects above them (one
    // bit per pixel), the captions to draw with their clips, and the picture
    // the frame is composed in.
    struct PaintItem
    {
        int index = 0;           // into the drawing
        QRect drawn;             // viewport pixels
        bool opaque = false;     // a rectangle with an opaque fill: hides what lies under it
    };
    struct TextJob
    {
        int item = 0;            // into paintItems
        QRect clip;
        int region = -1;         // into textRegions when the visible part is not one rectangle
    };
    std::vector<PaintItem> paintItems;
    PlotwellCoverage coverage;
    std::vector<TextJob> textJobs;
    std::vector<QRegion> textRegions;
    std::vector<int> textOfItem;             // index into textJobs, -1 for none
    std::vector<QRect> selectedRects;
    QImage frame;

    // --- pending repaints --------------------------------------------------
    int pendingRects = 0;
    bool fullUpdatePending = false;

    // --- mouse ---------------------------------------------------------------
    enum class Gesture { None, PendingMove, Moving, PendingBand, Band };

    struct Moved
    {
        Drawing::Handle handle = 0;
        int index = -1;                  // hint; checked against the handle
        qint32 x1 = 0, y1 = 0;           // where the press found it
    };

    Gesture gesture = Gesture::None;
    QPoint pressPos;
    bool haveLastPress = false;
    QPoint lastPress;                    // viewport pixels of the last press
    std::vector<Moved> moving;           // objects of the drag in progress or just ended
    QPoint appliedUnits;                 // movement already applied during the drag
    bool undoAvailable = false;          // `moving` describes a drag that ended
    std::vector<Drawing::Handle> dragged; // sorted; skipped by ObjectAtPoint until the next press
    QRect band;                          // rubber band in viewport pixels, normalised

    bool syncingScrollBars = false;

    // --- helpers (PlotwellPaint.cpp, PlotwellFrame.cpp) ---------------------
    void resetCaches();
    void ensureOrder(const Drawing &drawing);
    void prepareCaptions(const Plotwell &w);
    bool captionsShown() const { return captionPixels > 0; }
    // Width of the caption box (text plus padding), 0 for no caption.
    int captionBoxWidth(const Drawing::Object &o);
    const QStaticText &glyphsFor(const Drawing::Object &o);
    QRect captionInk(const Drawing::Object &o);    // relative to the text's top-left corner
    // Queues the caption of paintItems[item] when any of it is in view past
    // what `cov` says is taken; false when there is nothing to draw.
    bool addTextJob(int item, const Drawing::Object &o, PlotwellCoverage &cov);
    void drawText(QPainter &painter, const Drawing &drawing, const TextJob &job);
    bool hasCaptionBox(const Drawing::Object &o, const QRect &drawn) const;   // its caption is drawn at this size
    void drawCaption(QPainter &painter, const Drawing::Object &o, const QRect &drawn, const QRect &clip,
                     const QRegion *region);
    void paintBody(QPainter &painter, const Drawing &drawing, const PaintItem &item, const PlotwellTransform &t);
    void rasterRun(QPainter &painter, const Drawing &drawing, size_t first, size_t last);
    void forgetObject(Drawing::Handle h);    // drops what the caches hold for a deleted object
    // Rectangle drawn for an object, in viewport pixels.
    QRect drawnRect(const Drawing::Object &o, const PlotwellTransform &t);
    const QImage &picture(const Drawing &drawing, Drawing::Handle h);
    // Topmost object whose drawn rectangle holds p, or -1.
    int hitIndex(Plotwell &w, const QPoint &p, bool skipDragged);
    int resolve(const Drawing &drawing, const Moved &m) const;
};

namespace PlotwellDetail {
QString captionText(const Drawing::Object &o);   // single line, as drawn
}
