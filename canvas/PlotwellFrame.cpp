// Plotwell: composing a frame of the canvas.
//
// A frame is composed in an image and put on screen in one go. Most objects of
// a plan are opaque rectangles, and dense plans pile thousands of them on top
// of each other, so those are not painted one after the other: going from the
// top object down, each writes only the pixels that no object above it has
// taken yet (a bit per pixel says which), and an object with no such pixel
// costs nothing more. Captions are drawn from cached glyphs, clipped to the
// part of their object that is still in view; one whose visible part holds
// none of its glyphs is left out. Pictures and see-through objects cannot be
// treated so; they are painted in their place in the order, between the runs
// of opaque rectangles below and above them. The result is the picture that
// painting every object in order would give.

#include "canvas/Plotwell_p.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The border drawn around an object: darker than its fill. One entry of
// memory, as neighbouring objects mostly share a colour.
class BorderColours
{
public:
    QRgb of(QRgb fill)
    {
        if (fill != m_fill || !m_known) {
            m_fill = fill;
            m_border = QColor::fromRgba(fill).darker(160).rgba();
            m_known = true;
        }
        return m_border;
    }

private:
    QRgb m_fill = 0, m_border = 0;
    bool m_known = false;
};

} // namespace

bool Plotwell::Impl::addTextJob(int item, const Drawing::Object &o, PlotwellCoverage &cov)
{
    const QRect drawn = paintItems[size_t(item)].drawn;
    if (!hasCaptionBox(o, drawn))
        return false;
    // A caption stays inside its object: accents and overhangs that reach
    // past the drawn rectangle would otherwise land on the neighbours, and
    // differently after a partial repaint.
    const QRect shown = drawn & cov.area();
    if (shown.isEmpty() || cov.allSet(shown))
        return false;
    if (cov.noneSet(shown)) {
        textJobs.push_back(TextJob{item, shown, -1});
        return true;
    }
    // Partly covered: only worth drawing when glyph pixels fall where the
    // object is still in view.
    const QRect ink = captionInk(o).translated(drawn.topLeft() + QPoint(CaptionPadX, CaptionPadY)) & shown;
    if (ink.isEmpty() || cov.allSet(ink))
        return false;
    QRegion region;
    cov.forEachClearRun(ink, [&region](int y, int x0, int x1) { region += QRect(x0, y, x1 - x0 + 1, 1); });
    textRegions.push_back(region);
    textJobs.push_back(TextJob{item, ink, int(textRegions.size()) - 1});
    return true;
}

bool Plotwell::Impl::hasCaptionBox(const Drawing::Object &o, const QRect &drawn) const
{
    return captionsShown() && drawn.height() >= captionBoxHeight
        && !o.attributes.utf8View(AttributeStore::CaptionKey).isEmpty();
}

void Plotwell::Impl::drawCaption(QPainter &painter, const Drawing::Object &o, const QRect &drawn, const QRect &clip,
                                 const QRegion *region)
{
    // save() and restore() rather than setClipping(false): Qt 6.4's raster
    // engine ignores a clip region set after clipping was switched off.
    painter.save();
    if (region)
        painter.setClipRegion(*region);
    else
        painter.setClipRect(clip);
    painter.setPen(QColor::fromRgba(o.text));
    painter.drawStaticText(drawn.topLeft() + QPoint(CaptionPadX, CaptionPadY), glyphsFor(o));
    painter.restore();
}

void Plotwell::Impl::drawText(QPainter &painter, const Drawing &drawing, const TextJob &job)
{
    const PaintItem &item = paintItems[size_t(job.item)];
    drawCaption(painter, drawing.objectAt(item.index), item.drawn, job.clip,
                job.region >= 0 ? &textRegions[size_t(job.region)] : nullptr);
}

// An object painted on its own, as a picture or a see-through rectangle is.
void Plotwell::Impl::paintBody(QPainter &painter, const Drawing &drawing, const PaintItem &item, const PlotwellTransform &t)
{
    const Drawing::Object &o = drawing.objectAt(item.index);
    const QRect &drawn = item.drawn;
    const QColor fill = QColor::fromRgba(o.fill);
    if (o.kind == Drawing::Picture) {
        const QRect own = t.ownRect(o);
        const QImage &image = picture(drawing, o.handle);
        if (drawn != own)
            painter.fillRect(drawn, fill);
        if (!image.isNull()) {
            painter.drawImage(own, image);
        } else {
            // A picture that cannot be shown: a crossed box, kept inside the
            // object (a scaled pen would reach past its edges).
            painter.fillRect(own, QColor(230, 230, 230));
            painter.save();
            painter.setClipRect(own);
            painter.setPen(QColor(150, 150, 150));
            painter.drawLine(own.topLeft(), own.bottomRight());
            painter.drawLine(own.topRight(), own.bottomLeft());
            painter.restore();
        }
    } else {
        // The fill, and over it the edge pixels in a darker shade (a single
        // pixel keeps its fill): the same pixels the opaque rectangles get.
        // Filled rather than stroked, as a stroke that reaches past the
        // frame can miss a corner pixel.
        painter.fillRect(drawn, fill);
        if (drawn.width() > 1 || drawn.height() > 1) {
            const QColor border = fill.darker(160);
            const int inner = drawn.height() - 2;
            painter.fillRect(QRect(drawn.left(), drawn.top(), drawn.width(), 1), border);
            if (drawn.height() > 1)
                painter.fillRect(QRect(drawn.left(), drawn.bottom(), drawn.width(), 1), border);
            if (inner > 0) {
                painter.fillRect(QRect(drawn.left(), drawn.top() + 1, 1, inner), border);
                if (drawn.width() > 1)
                    painter.fillRect(QRect(drawn.right(), drawn.top() + 1, 1, inner), border);
            }
        }
    }
}

// Writes the pixels of a run of opaque rectangles [first, last) straight into
// the frame, topmost first, then their captions.
void Plotwell::Impl::rasterRun(QPainter &painter, const Drawing &drawing, size_t first, size_t last)
{
    PlotwellCoverage &cov = coverage;
    cov.clear();
    textJobs.clear();
    textRegions.clear();
    const QRect area = cov.area();
    uchar *bits = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    BorderColours borders;
    for (size_t i = last; i-- > first;) {
        const PaintItem &item = paintItems[i];
        const QRect visible = item.drawn & area;
        if (visible.isEmpty() || cov.allSet(visible))
            continue;
        const Drawing::Object &o = drawing.objectAt(item.index);
        addTextJob(int(i), o, cov);

        // The pixels paintBody gives a rectangle: the edge pixels in the
        // border colour, the rest in the fill; a single pixel keeps its fill.
        const QRect &d = item.drawn;
        const QRgb fill = 0xff000000u | o.fill;
        const QRgb border = 0xff000000u | borders.of(o.fill);
        const bool outline = d.width() > 1 || d.height() > 1;
        cov.forEachClearRun(visible, [&](int y, int x0, int x1) {
            QRgb *line = reinterpret_cast<QRgb *>(bits + qsizetype(y - area.top()) * stride);
            const int a = x0 - area.left(), b = x1 - area.left();
            const bool edgeRow = outline && (y == d.top() || y == d.bottom());
            std::fill(line + a, line + b + 1, edgeRow ? border : fill);
            if (outline && !edgeRow) {
                if (x0 == d.left())
                    line[a] = border;
                if (x1 == d.right())
                    line[b] = border;
            }
        });
        cov.set(visible);
    }
    for (const TextJob &job : textJobs)
        drawText(painter, drawing, job);
}

void Plotwell::paintEvent(QPaintEvent *event)
{
    d->pendingRects = 0;
    d->fullUpdatePending = false;

    const QRect exposed = event->rect() & viewport()->rect();
    if (exposed.isEmpty())
        return;
    const qreal dpr = viewport()->devicePixelRatio();
    const QSize pixels = (QSizeF(exposed.size()) * dpr).toSize();
    QImage &frame = d->frame;
    if (frame.width() < pixels.width() || frame.height() < pixels.height() || frame.devicePixelRatio() != dpr) {
        frame = QImage(pixels.expandedTo(dpr == frame.devicePixelRatio() ? frame.size() : QSize()), QImage::Format_RGB32);
        frame.setDevicePixelRatio(dpr);
    }
    // Pixels are written directly only where one pixel of the frame is one
    // pixel of the widget.
    const bool direct = dpr == 1.0;

    QPainter painter(&frame);
    painter.translate(-exposed.topLeft());
    const ViewSettings &v = m_drawing.view();
    const PlotwellTransform t(v);

    // Blank space around the drawing, the drawing's own area white.
    painter.fillRect(exposed, palette().color(QPalette::Window));
    const QRect area(QPoint(t.px(v.originX), t.py(v.originY)),
                     QPoint(t.px(double(v.originX) + v.extentX) - 1, t.py(double(v.originY) + v.extentY) - 1));
    painter.fillRect(area.normalized() & exposed, Qt::white);

    d->ensureOrder(m_drawing);
    d->prepareCaptions(*this);
    const bool captions = d->captionsShown();
    if (captions)
        painter.setFont(d->captionFont);

    // Objects whose drawn rectangle meets the exposed area, in paint order.
    const QRect cull = exposed.adjusted(-Impl::PaintMargin, -Impl::PaintMargin, Impl::PaintMargin, Impl::PaintMargin);
    const int maxCaptionHeight = captions ? d->captionBoxHeight : 0;
    // The same culling first in drawing units, kept a pixel wider than the
    // pixel test below so that it never drops anything that test would keep.
    const bool upright = t.sx > 0 && t.sy > 0;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double rightmost = upright ? t.unitX(cull.right() + 1) : inf;
    const double lowest = upright ? t.unitY(cull.bottom() + 1) : inf;
    const double highest = upright ? t.unitY(cull.top() - 1) : -inf;
    const double leftmost = upright ? t.unitX(cull.left() - 1) : -inf;
    const double captionUnits = captions ? maxCaptionHeight / t.sy : 0.0;

    std::vector<Impl::PaintItem> &items = d->paintItems;
    items.clear();
    for (const int index : d->order) {
        const Drawing::Object &o = m_drawing.objectAt(index);
        const qint32 top = std::min(o.y1, o.y2);
        if (std::min(o.x1, o.x2) > rightmost || top > lowest)
            continue;
        if (std::max(o.y1, o.y2) < highest && top + captionUnits < highest)
            continue;
        if (!captions && std::max(o.x1, o.x2) < leftmost)
            continue;
        const QRect own = t.ownRect(o);
        // Cheap culling on the own rectangle first (drawn ones grow right and
        // down only), then the real drawn rectangle.
        if (own.left() > cull.right() || own.top() > cull.bottom())
            continue;
        if (own.top() + std::max(own.height(), maxCaptionHeight) <= cull.top())
            continue;
        if (!captions && own.right() < cull.left())
            continue;
        const QRect drawn = d->drawnRect(o, t);
        if (!drawn.intersects(cull))
            continue;
        const bool opaque = o.kind != Drawing::Picture && qAlpha(o.fill) == 255;
        items.push_back(Impl::PaintItem{index, drawn, opaque});
        if (o.selected)
            d->selectedRects.push_back(drawn);
    }

    PlotwellCoverage &cov = d->coverage;
    cov.reset(exposed);
    if (direct) {
        for (size_t i = 0; i < items.size();) {
            if (!items[i].opaque) {
                d->paintBody(painter, m_drawing, items[i], t);
                const Drawing::Object &o = m_drawing.objectAt(items[i].index);
                if (d->hasCaptionBox(o, items[i].drawn))
                    d->drawCaption(painter, o, items[i].drawn, items[i].drawn & exposed, nullptr);
                ++i;
                continue;
            }
            size_t end = i;
            while (end < items.size() && items[end].opaque)
                ++end;
            d->rasterRun(painter, m_drawing, i, end);
            i = end;
        }
    } else {
        // Painted one by one in order, leaving out what opaque objects above
        // hide entirely.
        d->textJobs.clear();
        d->textRegions.clear();
        std::vector<int> &textOf = d->textOfItem;
        textOf.assign(items.size(), -1);
        std::vector<char> hidden(items.size(), 0);
        for (size_t i = items.size(); i-- > 0;) {
            const QRect visible = items[i].drawn & exposed;
            if (visible.isEmpty() || cov.allSet(visible)) {
                hidden[i] = 1;
                continue;
            }
            if (d->addTextJob(int(i), m_drawing.objectAt(items[i].index), cov))
                textOf[i] = int(d->textJobs.size()) - 1;
            if (items[i].opaque)
                cov.set(visible);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (hidden[i])
                continue;
            d->paintBody(painter, m_drawing, items[i], t);
            if (textOf[i] >= 0)
                d->drawText(painter, m_drawing, d->textJobs[size_t(textOf[i])]);
        }
    }

    // Outlines last, so that objects lying over a selected one cannot hide
    // that it is selected.
    QPen selectionPen(QColor(0, 84, 214), 2, Qt::DashLine);
    QPen selectionUnder(Qt::white, 2);
    for (const QRect &drawn : d->selectedRects) {
        const QRect outline = drawn.adjusted(-1, -1, 0, 0);
        painter.setPen(selectionUnder);
        painter.drawRect(outline);
        painter.setPen(selectionPen);
        painter.drawRect(outline);
    }
    d->selectedRects.clear();

    if (d->gesture == Impl::Gesture::Band && !d->band.isEmpty()) {
        QColor tint(0, 84, 214, 40);
        painter.fillRect(d->band, tint);
        painter.setPen(QPen(QColor(0, 84, 214), 1, Qt::DashLine));
        painter.drawRect(d->band.adjusted(0, 0, -1, -1));
    }
    painter.end();

    QPainter screen(viewport());
    screen.drawImage(exposed.topLeft(), frame, QRect(QPoint(0, 0), pixels));
}

void PlotwellCoverage::reset(const QRect &area)
{
    m_area = area;
    m_words = (area.width() + 63) / 64;
    m_bits.assign(size_t(m_words) * size_t(std::max(0, area.height())), 0);
}

void PlotwellCoverage::clear()
{
    std::fill(m_bits.begin(), m_bits.end(), 0);
}

void PlotwellCoverage::set(const QRect &r)
{
    const int x0 = r.left() - m_area.left(), x1 = r.right() - m_area.left();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        quint64 *bits = row(y);
        for (int w = x0 >> 6; w <= x1 >> 6; ++w)
            bits[w] |= maskOf(w, x0, x1);
    }
}

