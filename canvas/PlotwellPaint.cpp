// Plotwell: geometry, caches, hit testing and repaint scheduling. Painting
// itself is in PlotwellFrame.cpp.

#include "canvas/Plotwell_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int roundToPixel(double v)
{
    const double r = std::floor(v + 0.5);
    // Far outside any widget either way; keeps the int conversion defined.
    constexpr double limit = 1.0e9;
    return int(std::clamp(r, -limit, limit));
}

} // namespace

PlotwellTransform::PlotwellTransform(const ViewSettings &v)
{
    const double ex = v.extentX != 0 ? double(v.extentX) : 1.0;
    const double ey = v.extentY != 0 ? double(v.extentY) : 1.0;
    sx = double(v.viewWidth) / ex;
    sy = double(v.viewHeight) / ey;
    if (sx == 0.0)
        sx = 1.0;
    if (sy == 0.0)
        sy = 1.0;
    ox = v.originX;
    oy = v.originY;
    scrollX = v.scrollX;
    scrollY = v.scrollY;
}

int PlotwellTransform::px(double x) const
{
    return roundToPixel((x - ox) * sx - scrollX);
}

int PlotwellTransform::py(double y) const
{
    return roundToPixel((y - oy) * sy - scrollY);
}

QRect PlotwellTransform::ownRect(const Drawing::Object &o) const
{
    const int l = px(std::min(o.x1, o.x2));
    const int r = px(std::max(o.x1, o.x2));
    const int t = py(std::min(o.y1, o.y2));
    const int b = py(std::max(o.y1, o.y2));
    return QRect(std::min(l, r), std::min(t, b), std::max(1, std::abs(r - l)), std::max(1, std::abs(b - t)));
}

QString PlotwellDetail::captionText(const Drawing::Object &o)
{
    QString text = o.attributes.value(AttributeStore::CaptionKey);
    // One line: a caption with line breaks still reads as a name.
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// --- caches -------------------------------------------------------------------

void Plotwell::Impl::resetCaches()
{
    order.clear();
    orderDirty = true;
    pictures.clear();
    captionWidths.clear();
    glyphs.clear();
    captionPixels = -1;
}

void Plotwell::Impl::forgetObject(Drawing::Handle h)
{
    pictures.remove(h);
    captionWidths.remove(h);
    glyphs.remove(h);
}

void Plotwell::Impl::ensureOrder(const Drawing &drawing)
{
    const int n = drawing.count();
    if (drawing.nextHandle() < seenNextHandle) {
        // The drawing was cleared or replaced directly: handles may be reused.
        pictures.clear();
        captionWidths.clear();
        glyphs.clear();
        orderDirty = true;
    }
    seenNextHandle = drawing.nextHandle();

    bool valid = !orderDirty && order.size() == size_t(n);
    if (valid) {
        // Any permutation of 0..n-1 sorted by (layer, index) is the paint
        // order, so one pass tells whether the cached one still holds.
        for (int i = 1; i < n && valid; ++i) {
            const int a = order[size_t(i - 1)];
            const int b = order[size_t(i)];
            const qint32 la = drawing.objectAt(a).layer;
            const qint32 lb = drawing.objectAt(b).layer;
            valid = la < lb || (la == lb && a < b);
        }
    }
    if (valid)
        return;

    std::vector<std::pair<qint32, int>> keyed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keyed[size_t(i)] = {drawing.objectAt(i).layer, i};
    std::sort(keyed.begin(), keyed.end());
    order.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = keyed[size_t(i)].second;
    orderDirty = false;
}

void Plotwell::Impl::prepareCaptions(const Plotwell &w)
{
    const ViewSettings &v = w.drawing().view();
    const double zx = v.baseWidth > 0 ? double(v.viewWidth) / v.baseWidth : 1.0;
    const double zy = v.baseHeight > 0 ? double(v.viewHeight) / v.baseHeight : 1.0;
    const double zoom = std::min(std::abs(zx), std::abs(zy));
    const double wanted = BaseCaptionPixels * zoom;
    int pixels = 0;
    if (wanted >= MinCaptionPixels)
        pixels = int(std::min(std::floor(wanted + 0.5), double(MaxCaptionPixels)));
    if (pixels == captionPixels)
        return;

    captionPixels = pixels;
    captionWidths.clear();
    glyphs.clear();
    if (pixels == 0) {
        captionBoxHeight = 0;
        return;
    }
    captionFont = w.font();
    captionFont.setStyleHint(QFont::SansSerif);
    captionFont.setPixelSize(pixels);
    captionMetrics = QFontMetrics(captionFont);
    captionBoxHeight = captionMetrics.height() + 2 * CaptionPadY;
}

int Plotwell::Impl::captionBoxWidth(const Drawing::Object &o)
{
    if (!captionsShown())
        return 0;
    // Compared as stored, so that a repaint measures nothing it measured before.
    const QByteArrayView utf8 = o.attributes.utf8View(AttributeStore::CaptionKey);
    if (utf8.isEmpty())
        return 0;
    auto it = captionWidths.find(o.handle);
    if (it != captionWidths.end() && QByteArrayView(it->utf8) == utf8)
        return it->width;
    const int width = captionMetrics.horizontalAdvance(PlotwellDetail::captionText(o)) + 2 * CaptionPadX;
    captionWidths.insert(o.handle, CaptionEntry{utf8.toByteArray(), width, QRect(), false});
    glyphs.remove(o.handle);
    return width;
}

const QStaticText &Plotwell::Impl::glyphsFor(const Drawing::Object &o)
{
    auto it = glyphs.find(o.handle);
    if (it != glyphs.end())
        return *it;
    if (glyphs.size() >= MaxCachedGlyphs)
        glyphs.clear();
    QStaticText text;
    text.setTextFormat(Qt::PlainText);
    text.setText(PlotwellDetail::captionText(o));
    text.prepare(QTransform(), captionFont);
    return *glyphs.insert(o.handle, std::move(text));
}

QRect Plotwell::Impl::captionInk(const Drawing::Object &o)
{
    if (captionBoxWidth(o) == 0)
        return QRect();
    CaptionEntry &entry = captionWidths[o.handle];
    if (!entry.inkKnown) {
        const QString text = PlotwellDetail::captionText(o);
        // The font's glyph boxes are only trusted for text before the
        // combining marks (U+0300): marks stack above and below their base
        // letter by offsets the boxes leave out, and other scripts may come
        // from fallback fonts. Ink of any other caption may be anywhere in
        // its object.
        const bool simple = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
        if (simple) {
            // The boxes are rounded to whole pixels: a pixel of room on each
            // side, another across for subpixel (LCD) filtering and below
            // for the baseline, which may fall a fraction lower.
            const QRect tight = captionMetrics.tightBoundingRect(text);
            entry.ink = tight.translated(0, captionMetrics.ascent()).adjusted(-2, -1, 2, 2);
        } else {
            constexpr int anywhere = std::numeric_limits<int>::max() / 4;
            entry.ink = QRect(QPoint(-anywhere, -anywhere), QPoint(anywhere, anywhere));
        }
        entry.inkKnown = true;
    }
    return entry.ink;
}

QRect Plotwell::Impl::drawnRect(const Drawing::Object &o, const PlotwellTransform &t)
{
    QRect r = t.ownRect(o);
    const int cw = captionBoxWidth(o);
    if (cw > 0) {
        r.setWidth(std::max(r.width(), cw));
        r.setHeight(std::max(r.height(), captionBoxHeight));
    }
    return r;
}

const QImage &Plotwell::Impl::picture(const Drawing &drawing, Drawing::Handle h)
{
    auto it = pictures.find(h);
    if (it == pictures.end())
        it = pictures.insert(h, QImage::fromData(drawing.pictureData(h)));
    return *it;
}

int Plotwell::Impl::resolve(const Drawing &drawing, const Moved &m) const
{
    if (m.index >= 0 && m.index < drawing.count() && drawing.objectAt(m.index).handle == m.handle)
        return m.index;
    return drawing.indexOfHandle(m.handle);
}

int Plotwell::Impl::hitIndex(Plotwell &w, const QPoint &p, bool skipDragged)
{
    const Drawing &drawing = w.drawing();
    ensureOrder(drawing);
    prepareCaptions(w);
    const PlotwellTransform t(drawing.view());
    const bool captions = captionsShown();

    // Drawn rectangles only grow right and down from the object's own
    // top-left corner, and by at most one caption line downwards. A first
    // test in drawing units (a little wider than the pixel test, never
    // narrower) rules out nearly every object without any rounding.
    const bool upright = t.sx > 0 && t.sy > 0;   // a flipped axis turns the unit test around: skip it
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double rightmost = upright ? t.unitX(p.x() + 1) : inf;
    const double lowest = upright ? t.unitY(p.y() + 1) : inf;
    const double highest = upright ? t.unitY(p.y() - 1) : -inf;
    const double captionUnits = captions ? captionBoxHeight / t.sy : 0.0;

    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Drawing::Object &o = drawing.objectAt(*it);
        const qint32 top = std::min(o.y1, o.y2);
        if (std::min(o.x1, o.x2) > rightmost || top > lowest)
            continue;
        if (std::max(o.y1, o.y2) < highest && top + captionUnits < highest)
            continue;
        const QRect own = t.ownRect(o);
        if (p.x() < own.left() || p.y() < own.top())
            continue;
        const bool insideOwn = p.x() <= own.right() && p.y() <= own.bottom();
        if (!insideOwn) {
            if (!captions || p.y() >= own.top() + std::max(own.height(), captionBoxHeight))
                continue;
            if (!drawnRect(o, t).contains(p))
                continue;
        }
        if (skipDragged && std::binary_search(dragged.begin(), dragged.end(), o.handle))
            continue;
        return *it;
    }
    return -1;
}

// --- repaint scheduling ---------------------------------------------------------

void Plotwell::touchRect(const QRect &r)
{
    if (!isVisible() || d->fullUpdatePending)
        return;
    const QRect clipped = r.adjusted(-Impl::PaintMargin, -Impl::PaintMargin, Impl::PaintMargin, Impl::PaintMargin)
        & viewport()->rect();
    if (clipped.isEmpty())
        return;
    if (++d->pendingRects > Impl::MaxPendingRects) {
        touchAll();
        return;
    }
    viewport()->update(clipped);
}

void Plotwell::touchAll()
{
    d->fullUpdatePending = true;
    viewport()->update();
}

void Plotwell::touchObject(int index)
{
    if (index < 0 || index >= m_drawing.count() || !isVisible() || d->fullUpdatePending)
        return;
    const Drawing::Object &o = m_drawing.objectAt(index);
    const PlotwellTransform t(m_drawing.view());
    const QRect own = t.ownRect(o);
    const QRect vp = viewport()->rect();
    // Nothing to do for objects that start below or right of the viewport:
    // spares measuring captions of objects nobody sees.
    if (own.left() > vp.right() + Impl::PaintMargin || own.top() > vp.bottom() + Impl::PaintMargin)
        return;
    d->prepareCaptions(*this);
    touchRect(d->drawnRect(o, t));
}

QRect Plotwell::DrawnRectOf(int handle) const
{
    const int index = m_drawing.indexOfHandle(handle);
    if (index < 0)
        return QRect();
    d->prepareCaptions(*this);
    return d->drawnRect(m_drawing.objectAt(index), PlotwellTransform(m_drawing.view()));
}

QPoint Plotwell::PixelOf(int x, int y) const
{
    const PlotwellTransform t(m_drawing.view());
    return QPoint(t.px(x), t.py(y));
}

QPoint Plotwell::DrawingOf(int px, int py) const
{
    const PlotwellTransform t(m_drawing.view());
    const double x = std::floor(t.unitX(px));
    const double y = std::floor(t.unitY(py));
    constexpr double limit = double(std::numeric_limits<int>::max());
    return QPoint(int(std::clamp(x, -limit, limit)), int(std::clamp(y, -limit, limit)));
}
