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
#include <QString>

#include <vector>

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
        QString text;
        int width = 0;
    };

    QFont captionFont;
    QFontMetrics captionMetrics{QFont()};
    int captionPixels = -1;       // pixel size the metrics and widths are for; 0 when captions are hidden
    int captionBoxHeight = 0;     // text line plus padding
    QHash<Drawing::Handle, CaptionEntry> captionWidths;

    // --- paint order -------------------------------------------------------
    // Object indices sorted by (layer, index): painting walks it forwards, hit
    // testing backwards. Checked against the drawing before each use (a cheap
    // linear pass) and rebuilt only when it no longer matches.
    std::vector<int> order;
    bool orderDirty = true;

    // --- pictures ----------------------------------------------------------
    QHash<Drawing::Handle, QImage> pictures;   // decoded once; a null image when the data does not decode
    Drawing::Handle seenNextHandle = 0;        // to notice a drawing cleared behind our back

    std::vector<QRect> selectedRects;          // reused by each paint for the selection outlines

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

    // --- helpers (PlotwellPaint.cpp) ---------------------------------------
    void resetCaches();
    void ensureOrder(const Drawing &drawing);
    void prepareCaptions(const Plotwell &w);
    bool captionsShown() const { return captionPixels > 0; }
    // Width of the caption box (text plus padding), 0 for no caption.
    int captionBoxWidth(const Drawing::Object &o);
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
