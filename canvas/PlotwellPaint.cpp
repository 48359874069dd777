// Plotwell: geometry, caches, hit testing and repaint scheduling. Painting
// itself is in PlotwellFrame.cpp.

#include "canvas/Plotwell_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// --- caches -------------------------------------------------------------------

void Plotwell::Impl::resetCaches()
{
    order.clear();
    orderLayers.clear();
    orderDirty = true;
    facts.clear();   // sized to the drawing when first used
    pictures.clear();
    glyphs.clear();
    captionPixels = -1;
}

void Plotwell::Impl::forgetObject(const Drawing &drawing, int index)
{
    const Drawing::Handle h = drawing.objectAt(index).handle;
    pictures.remove(h);
    glyphs.remove(h);
    // The entries after it move down with their objects.
    if (facts.size() == size_t(drawing.count()))
        facts.erase(facts.begin() + index);
    orderDirty = true;
}

QRgb Plotwell::Impl::borderOf(QRgb fill)
{
    // A few colours serve a whole plan and neighbouring objects alternate
    // between them: a small table keyed by the fill spares converting each
    // one to HSV and back.
    const quint32 slot = (fill * 0x9e3779b1u) >> (32 - BorderSlotBits);
    BorderEntry &e = borders[slot];
    if (!e.known || e.fill != fill) {
        e.fill = fill;
        e.border = QColor::fromRgba(fill).darker(160).rgba();
        e.known = true;
    }
    return e.border;
}

namespace {

// 64-bit FNV-1a of a caption's bytes: tells a changed caption from an
// unchanged one without keeping a copy of every caption.
quint64 captionHash(QByteArrayView bytes)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

void Plotwell::Impl::rederiveFacts(ObjectFacts &f, const Drawing::Object &o)
{
    // The caption comes first in the block: found without walking it.
    const quint64 hash = captionHash(o.attributes.utf8View(AttributeStore::CaptionKey));
    if (f.handle != o.handle || f.captionHash != hash) {
        // Measured, and its glyphs and ink found, again when next needed.
        f.handle = o.handle;
        f.captionHash = hash;
        f.captionWidth = ObjectFacts::Unmeasured;
        f.inkKnown = false;
    }
    f.revision = o.revision;
    f.fill = o.fill;
    f.kind = o.kind;
    f.border = borderOf(o.fill);
    f.opaque = o.kind != Drawing::Picture && qAlpha(o.fill) == 255;
}

Plotwell::Impl::ObjectFacts &Plotwell::Impl::factsAt(const Drawing &drawing, int index)
{
    fitFacts(drawing);
    ObjectFacts &f = facts[size_t(index)];
    checkFacts(f, drawing.objectAt(index));
    return f;
}

void Plotwell::Impl::rebuildOrder(const Drawing &drawing)
{
    // Sorted by (layer, index). Plans use a handful of layers: counted out
    // layer by layer in one pass, which keeps each layer in index order. With
    // many layers, a plain sort.
    const int n = drawing.count();
    orderLayers.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        orderLayers[size_t(i)] = drawing.objectAt(i).layer;
    order.resize(size_t(n));
    constexpr size_t MaxCountedLayers = 32;
    std::vector<qint32> layers;
    for (const qint32 layer : orderLayers) {
        if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
            layers.push_back(layer);
            if (layers.size() > MaxCountedLayers)
                break;
        }
    }
    if (layers.size() <= MaxCountedLayers) {
        std::sort(layers.begin(), layers.end());
        const auto slotOf = [&layers](qint32 layer) {
            return size_t(std::lower_bound(layers.begin(), layers.end(), layer) - layers.begin());
        };
        std::vector<int> next(layers.size() + 1, 0);   // where each layer's next index goes in `order`
        for (const qint32 layer : orderLayers)
            ++next[slotOf(layer) + 1];
        for (size_t l = 1; l < next.size(); ++l)
            next[l] += next[l - 1];
        for (int i = 0; i < n; ++i)
            order[size_t(next[slotOf(orderLayers[size_t(i)])]++)] = i;
    } else {
        std::vector<std::pair<qint32, int>> keyed(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keyed[size_t(i)] = {orderLayers[size_t(i)], i};
        std::sort(keyed.begin(), keyed.end());
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = keyed[size_t(i)].second;
    }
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
    for (ObjectFacts &f : facts) {
        f.captionWidth = ObjectFacts::Unmeasured;
        f.inkKnown = false;
    }
    glyphs.clear();
    if (pixels == 0) {
        captionBoxHeight = 0;
        return;
    }
    captionFont = w.font();
    captionFont.setStyleHint(QFont::SansSerif);
    captionFont.setPixelSize(pixels);
    captionMetrics = QFontMetrics(captionFont);
    captionMeasure.setFont(captionFont);
    captionBoxHeight = captionMetrics.height() + 2 * CaptionPadY;
}

int Plotwell::Impl::captionWidthOf(ObjectFacts &f, const Drawing::Object &o)
{
    if (!captionsShown())
        return 0;
    if (f.captionWidth == ObjectFacts::Unmeasured) {
        // The caption may have changed: measured again, and its glyphs and
        // ink found again when next needed.
        const bool none = o.attributes.utf8View(AttributeStore::CaptionKey).isEmpty();
        f.captionWidth = none ? 0 : captionMeasure.width(o.captionLine()) + 2 * CaptionPadX;
        f.inkKnown = false;
        glyphs.remove(o.handle);
    }
    return f.captionWidth;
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
    text.setText(o.captionLine());
    text.prepare(QTransform(), captionFont);
    return *glyphs.insert(o.handle, std::move(text));
}

QRect Plotwell::Impl::captionInk(ObjectFacts &f, const Drawing::Object &o)
{
    constexpr int anywhere = std::numeric_limits<int>::max() / 4;
    if (!f.inkKnown) {
        const QString text = o.captionLine();
        // The font's glyph boxes are only trusted for text before the
        // combining marks (U+0300): marks stack above and below their base
        // letter by offsets the boxes leave out, and other scripts may come
        // from fallback fonts. Ink of any other caption may be anywhere in
        // its object.
        const bool simple = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
        QRect ink;
        if (simple) {
            // The boxes are rounded to whole pixels: a pixel of room on each
            // side, another across for subpixel (LCD) filtering and below
            // for the baseline, which may fall a fraction lower.
            const QRect tight = captionMeasure.ink(text);
            ink = tight.translated(0, captionMetrics.ascent()).adjusted(-2, -1, 2, 2);
        }
        // Kept in 16 bits; a box that does not fit counts as anywhere.
        constexpr int lo = std::numeric_limits<qint16>::min(), hi = std::numeric_limits<qint16>::max();
        f.inkAnywhere = !simple || ink.left() < lo || ink.top() < lo || ink.right() > hi || ink.bottom() > hi;
        if (!f.inkAnywhere) {
            f.inkLeft = qint16(ink.left());
            f.inkTop = qint16(ink.top());
            f.inkRight = qint16(ink.right());
            f.inkBottom = qint16(ink.bottom());
        }
        f.inkKnown = true;
    }
    if (f.inkAnywhere)
        return QRect(QPoint(-anywhere, -anywhere), QPoint(anywhere, anywhere));
    return QRect(QPoint(f.inkLeft, f.inkTop), QPoint(f.inkRight, f.inkBottom));
}

QRect Plotwell::Impl::drawnRect(const Drawing &drawing, int index, const PlotwellTransform &t)
{
    const Drawing::Object &o = drawing.objectAt(index);
    return drawnRect(t.ownRect(o), captionWidthOf(factsAt(drawing, index), o));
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
    syncOrder(drawing);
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
            if (!drawnRect(own, captionWidthOf(factsAt(drawing, *it), o)).contains(p))
                continue;
        }
        if (skipDragged && std::binary_search(dragged.begin(), dragged.end(), o.handle))
            continue;
        return *it;
    }
    return -1;
}

// --- the shown drawing's changes ------------------------------------------------
//
// What a change shows decides what is repainted: a plain attribute nothing, a
// look or selection change the object where it is, a caption or geometry
// change the area it covered before (told before the change) and the one it
// covers after.

namespace {

constexpr int AreaChanges = Drawing::CaptionChange | Drawing::GeometryChange;

} // namespace

void Plotwell::objectAboutToChange(int index, Drawing::Changes what)
{
    if (what & AreaChanges)
        touchObject(index);
}

void Plotwell::objectChanged(int index, Drawing::Changes what)
{
    if (what & Drawing::LayerChange)
        d->orderDirty = true;
    if (what & Drawing::ShownChanges)
        touchObject(index);
}

void Plotwell::objectsChanged(Drawing::Changes what)
{
    if (what & Drawing::LayerChange)
        d->orderDirty = true;
    if (what & Drawing::ShownChanges)
        touchAll();
}

void Plotwell::objectAdded(int index)
{
    // Entries exist once something was painted or hit tested; until then
    // they are made for all objects at first use.
    if (d->facts.size() + 1 == size_t(m_drawing->count()))
        d->facts.insert(d->facts.begin() + index, Impl::ObjectFacts());
    d->orderDirty = true;
    touchObject(index);
}

void Plotwell::objectAboutToBeRemoved(int index)
{
    touchObject(index);
    d->forgetObject(*m_drawing, index);
}

void Plotwell::drawingReset()
{
    forgetGesture();
    d->dragged.clear();
    d->resetCaches();
    Refresh();
}

void Plotwell::drawingAboutToBeDestroyed()
{
    // Shown no longer: the widget's own drawing takes its place.
    setDrawing(nullptr);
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
    if (index < 0 || index >= m_drawing->count() || !isVisible() || d->fullUpdatePending)
        return;
    const Drawing::Object &o = m_drawing->objectAt(index);
    const PlotwellTransform t(m_drawing->view());
    const QRect own = t.ownRect(o);
    const QRect vp = viewport()->rect();
    // Nothing to do for objects that start below or right of the viewport:
    // spares measuring captions of objects nobody sees.
    if (own.left() > vp.right() + Impl::PaintMargin || own.top() > vp.bottom() + Impl::PaintMargin)
        return;
    d->prepareCaptions(*this);
    touchRect(d->drawnRect(*m_drawing, index, t));
}

QRect Plotwell::DrawnRectOf(int handle) const
{
    const int index = m_drawing->indexOfHandle(handle);
    if (index < 0)
        return QRect();
    d->prepareCaptions(*this);
    return d->drawnRect(*m_drawing, index, PlotwellTransform(m_drawing->view()));
}

QPoint Plotwell::PixelOf(int x, int y) const
{
    const PlotwellTransform t(m_drawing->view());
    return QPoint(t.px(x), t.py(y));
}

QPoint Plotwell::DrawingOf(int px, int py) const
{
    const PlotwellTransform t(m_drawing->view());
    const double x = std::floor(t.unitX(px));
    const double y = std::floor(t.unitY(py));
    constexpr double limit = double(std::numeric_limits<int>::max());
    return QPoint(int(std::clamp(x, -limit, limit)), int(std::clamp(y, -limit, limit)));
}
