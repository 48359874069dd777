#pragma once

// Widget-side state of Plotwell, shared by its source files. Not installed or
// included anywhere else.

#include "canvas/Plotwell.h"
#include "canvas/PlotwellCaptionMeasure.h"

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

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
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

    // Rounded half up; far outside any widget either way, which keeps the
    // int conversion defined. Inline: a full repaint maps every object.
    static int roundToPixel(double v)
    {
        constexpr double limit = 1.0e9;
        return int(std::clamp(std::floor(v + 0.5), -limit, limit));
    }
    int px(double x) const { return roundToPixel((x - ox) * sx - scrollX); }
    int py(double y) const { return roundToPixel((y - oy) * sy - scrollY); }
    double unitX(double px) const { return (px + scrollX) / sx + ox; }
    double unitY(double py) const { return (py + scrollY) / sy + oy; }

    // The object's own rectangle in pixels, at least 1 x 1.
    QRect ownRect(const Drawing::Object &o) const
    {
        const int l = px(std::min(o.x1, o.x2));
        const int r = px(std::max(o.x1, o.x2));
        const int t = py(std::min(o.y1, o.y2));
        const int b = py(std::max(o.y1, o.y2));
        return QRect(std::min(l, r), std::min(t, b), std::max(1, std::abs(r - l)), std::max(1, std::abs(b - t)));
    }
};

// One bit per pixel of a rectangle of the viewport, rows of 64-bit words:
// while painting from the top object down, the pixels that opaque objects
// above the current one have taken.
//
// Dense plans pile thousands of objects on each other, and most rows of most
// objects are taken already. So that such rows cost next to nothing, a second,
// small bitmap says which words are taken whole: one bit per row for each
// column of words, 64 rows to a word. Looking at up to 64 rows of an object
// then takes one word per column of words it spans.
class PlotwellCoverage
{
public:
    void reset(const QRect &area);   // all clear
    void clear();
    const QRect &area() const { return m_area; }

    // f(y, x0, x1) for every horizontal run x0..x1 of clear pixels in r (not
    // empty, inside area()), row by row from the top, left to right, each run
    // as long as it goes.
    template<typename F>
    void forEachClearRun(const QRect &r, F f) const { walkClearRuns(m_bits.data(), m_full.data(), r, f); }
    // The same, and sets r: one pass over the bits.
    template<typename F>
    void takeClearRuns(const QRect &r, F f) { walkClearRuns(m_bits.data(), m_full.data(), r, f); }

private:
    // The words under a rectangle's columns and the masks of its first and
    // last word (one word: both masks are the same).
    struct Span
    {
        int w0, w1;
        quint64 m0, m1;
    };
    Span spanOf(const QRect &r) const
    {
        const int x0 = r.left() - m_area.left(), x1 = r.right() - m_area.left();
        Span s{x0 >> 6, x1 >> 6, ~quint64(0) << (x0 & 63), ~quint64(0) >> (63 - (x1 & 63))};
        if (s.w0 == s.w1)
            s.m0 = s.m1 = s.m0 & s.m1;
        return s;
    }
    // Walks the clear runs of r; sets r's bits on the way when `bits` and
    // `full` are writable.
    template<typename Word, typename F>
    void walkClearRuns(Word *bits, Word *full, const QRect &r, F &f) const;

    QRect m_area;
    int m_words = 0;                // words in a row
    int m_chunks = 0;               // words in a column of `m_full`
    quint64 m_padding = 0;          // the bits of a row's last word past the area, kept set
    std::vector<quint64> m_bits;    // row by row
    std::vector<quint64> m_full;    // bit y % 64 of word [w * m_chunks + y / 64]: word w of row y is all set
};

template<typename Word, typename F>
void PlotwellCoverage::walkClearRuns(Word *bits, Word *full, const QRect &r, F &f) const
{
    constexpr bool take = !std::is_const_v<Word>;
    const Span s = spanOf(r);
    const int left = m_area.left();
    const int y0 = r.top() - m_area.top(), y1 = r.bottom() - m_area.top();
    for (int chunk = y0 >> 6; chunk <= y1 >> 6; ++chunk) {
        // The rows of r in this chunk, less those whose words are all taken.
        quint64 rows = ~quint64(0);
        if (chunk == y0 >> 6)
            rows &= ~quint64(0) << (y0 & 63);
        if (chunk == y1 >> 6)
            rows &= ~quint64(0) >> (63 - (y1 & 63));
        quint64 taken = rows;
        for (int w = s.w0; w <= s.w1 && taken; ++w)
            taken &= full[size_t(w) * size_t(m_chunks) + size_t(chunk)];
        rows &= ~taken;
        while (rows) {
            const int bit = int(qCountTrailingZeroBits(rows));
            rows &= rows - 1;
            const int y = chunk * 64 + bit;
            Word *row = bits + size_t(y) * size_t(m_words);
            // Taken within r though not whole words: nothing to report and
            // nothing to set.
            quint64 anyClear = ~row[s.w0] & s.m0;
            if (s.w1 != s.w0) {
                for (int w = s.w0 + 1; w < s.w1; ++w)
                    anyClear |= ~row[w];
                anyClear |= ~row[s.w1] & s.m1;
            }
            if (!anyClear)
                continue;
            int start = -1, end = -2;   // the run being gathered, across word boundaries
            for (int w = s.w0; w <= s.w1; ++w) {
                const quint64 mask = w == s.w0 ? s.m0 : w == s.w1 ? s.m1 : ~quint64(0);
                quint64 clear = ~row[w] & mask;
                if constexpr (take) {
                    row[w] |= mask;
                    if (row[w] == ~quint64(0))
                        full[size_t(w) * size_t(m_chunks) + size_t(chunk)] |= quint64(1) << bit;
                }
                while (clear) {
                    const int a = int(qCountTrailingZeroBits(clear));
                    const quint64 above = ~(clear >> a);
                    const int length = above ? int(qCountTrailingZeroBits(above)) : 64 - a;
                    const int runStart = w * 64 + a;
                    if (runStart == end + 1) {
                        end = runStart + length - 1;
                    } else {
                        if (start >= 0)
                            f(m_area.top() + y, left + start, left + end);
                        start = runStart;
                        end = runStart + length - 1;
                    }
                    if (a + length >= 64)
                        break;
                    clear &= ~quint64(0) << (a + length);
                }
            }
            if (start >= 0)
                f(m_area.top() + y, left + start, left + end);
        }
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

    QFont captionFont;
    QFontMetrics captionMetrics{QFont()};
    PlotwellCaptionMeasure captionMeasure;   // caption widths and ink in captionFont
    int captionPixels = -1;       // pixel size the metrics and widths are for; 0 when captions are hidden
    int captionBoxHeight = 0;     // text line plus padding

    // --- what painting needs of each object --------------------------------
    // One entry per object, by index into the drawing, so that a frame reads
    // them from one array instead of from each object's attribute block (a
    // heap block of its own, with some 30 attributes: 100,000 cache misses
    // a frame). The drawing's observer calls keep the entries in step with
    // the objects' indices (added, removed, reset). Each entry remembers the
    // handle and revision of the object it was derived from and is checked
    // against the object before use, reading only the object itself:
    //   - another handle (a reset drawing): everything is found again;
    //   - another revision: the colours are derived again, and the caption
    //     is measured again only when its text changed, which a hash of its
    //     bytes tells (writing any other attribute raises the revision too,
    //     and must not cost a measure).
    // A new caption size (zoom) drops every caption width.
    // Position, selection and text colour are read from the object each frame.
    struct ObjectFacts
    {
        static constexpr qint32 Unmeasured = -1;

        Drawing::Handle handle = 0;          // the object they describe; 0 for none yet
        quint32 revision = 0;                // the object's revision they were derived at
        quint64 captionHash = 0;             // of the caption bytes they were measured from
        QRgb fill = 0;
        QRgb border = 0;                     // fill darkened for the edge pixels
        qint32 captionWidth = Unmeasured;    // caption box width (text plus padding) at captionPixels; 0 for none
        qint16 kind = 0;
        bool opaque = false;                 // a rectangle with an opaque fill
        bool inkKnown = false;
        bool inkAnywhere = false;            // the glyphs may touch any pixel of the object
        // Pixels the glyphs may touch, relative to the text's top-left corner;
        // found when first needed (a caption partly hidden by objects above).
        qint16 inkLeft = 0, inkTop = 0, inkRight = -1, inkBottom = -1;
    };
    std::vector<ObjectFacts> facts;

    // Border colours of recent fills (see borderOf).
    static constexpr int BorderSlotBits = 6;
    struct BorderEntry
    {
        QRgb fill = 0;
        QRgb border = 0;
        bool known = false;
    };
    std::array<BorderEntry, 1 << BorderSlotBits> borders{};

    // Laid-out glyphs of the captions drawn lately, so that a repaint does not
    // shape the same texts again. Dropped as a whole when it grows past
    // MaxCachedGlyphs and whenever the caption font changes, and by handle
    // whenever that object's caption is measured again.
    static constexpr int MaxCachedGlyphs = 16384;
    QHash<Drawing::Handle, QStaticText> glyphs;

    // --- paint order -------------------------------------------------------
    // Object indices sorted by (layer, index): painting walks it forwards,
    // hit testing backwards. Any change of a layer or of the objects' indices
    // marks it dirty (the observer calls), and it is sorted again before its
    // next use, from the layers gathered into `orderLayers` (by index).
    std::vector<int> order;
    std::vector<qint32> orderLayers;
    bool orderDirty = true;

    // --- pictures ----------------------------------------------------------
    QHash<Drawing::Handle, QImage> pictures;   // decoded once; a null image when the data does not decode

    // --- painting ------------------------------------------------------------
    // Reused by every paint: the objects that meet the exposed area in paint
    // order, which of their pixels are taken by opaque objects above them (one
    // bit per pixel), the captions to draw with their clips, and the picture
    // the frame is composed in.
    struct PaintItem
    {
        int index = 0;           // into the drawing
        QRect drawn;             // viewport pixels
        QRgb fill = 0;
        QRgb border = 0;
        bool opaque = false;     // a rectangle with an opaque fill: hides what lies under it
        bool caption = false;    // has a caption, drawn at this size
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
    std::vector<QRect> regionRects;          // a text region being gathered
    // The pixels of the object being composed that no object above it has
    // taken, as horizontal runs, row by row from the top.
    struct Run
    {
        int y, x0, x1;
    };
    std::vector<Run> runs;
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
    // Forgets everything derived from the drawing.
    void resetCaches();
    // Sizes `facts` to the drawing before use: they are made when first
    // needed (a canvas that is loaded and saved but never shown has none),
    // and from then on the observer calls keep them as long as the drawing.
    // Should those ever be missed (another observer put on the widget's
    // drawing), no entry is read out of bounds, and each is checked against
    // its object's handle all the same.
    void fitFacts(const Drawing &drawing)
    {
        if (facts.size() != size_t(drawing.count())) {
            facts.resize(size_t(drawing.count()));
            orderDirty = true;
        }
    }
    // Brings `order` up to date with the drawing when it is dirty.
    void syncOrder(const Drawing &drawing)
    {
        fitFacts(drawing);
        if (orderDirty || order.size() != size_t(drawing.count()))
            rebuildOrder(drawing);
    }
    void rebuildOrder(const Drawing &drawing);
    // Brings one entry up to date with its object, all but the layer.
    void checkFacts(ObjectFacts &f, const Drawing::Object &o)
    {
        if (f.handle != o.handle || f.revision != o.revision)
            rederiveFacts(f, o);
    }
    void rederiveFacts(ObjectFacts &f, const Drawing::Object &o);
    QRgb borderOf(QRgb fill);
    // The entry of the object at `index`, checked against the object.
    ObjectFacts &factsAt(const Drawing &drawing, int index);
    void forgetObject(const Drawing &drawing, int index);   // before the object at `index` is removed
    void prepareCaptions(const Plotwell &w);
    bool captionsShown() const { return captionPixels > 0; }
    // Width of the caption box (text plus padding) of an entry checked
    // against its object, measured when not known; 0 for no caption.
    int captionWidthOf(ObjectFacts &f, const Drawing::Object &o);
    const QStaticText &glyphsFor(const Drawing::Object &o);
    // Pixels the caption's glyphs may touch, relative to the text's top-left
    // corner, of an object with a caption.
    QRect captionInk(ObjectFacts &f, const Drawing::Object &o);
    // Queues the caption of paintItems[item] when any of its glyphs fall on
    // `runs`, the clear runs of `visible` (the part of the object in the
    // painted area); false when there is nothing to draw.
    bool addTextJob(const Drawing &drawing, int item, const QRect &visible);
    void drawText(QPainter &painter, const Drawing &drawing, const TextJob &job);
    void drawCaption(QPainter &painter, const Drawing::Object &o, const QRect &drawn, const QRect &clip,
                     const QRegion *region);
    void paintBody(QPainter &painter, const Drawing &drawing, const PaintItem &item, const PlotwellTransform &t);
    void rasterRun(QPainter &painter, const Drawing &drawing, size_t first, size_t last);
    // Rectangle drawn for an object, in viewport pixels: its own one grown
    // right and down to hold a caption `captionWidth` wide.
    QRect drawnRect(const QRect &own, int captionWidth) const
    {
        QRect r = own;
        if (captionWidth > 0) {
            r.setWidth(std::max(r.width(), captionWidth));
            r.setHeight(std::max(r.height(), captionBoxHeight));
        }
        return r;
    }
    QRect drawnRect(const Drawing &drawing, int index, const PlotwellTransform &t);
    const QImage &picture(const Drawing &drawing, Drawing::Handle h);
    // Topmost object whose drawn rectangle holds p, or -1.
    int hitIndex(Plotwell &w, const QPoint &p, bool skipDragged);
    int resolve(const Drawing &drawing, const Moved &m) const;
};

