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

// QRect's operator& is not inline; this is run for every object of a frame.
QRect intersected(const QRect &a, const QRect &b)
{
    return QRect(QPoint(std::max(a.left(), b.left()), std::max(a.top(), b.top())),
                 QPoint(std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom())));
}

} // namespace

bool Plotwell::Impl::addTextJob(const Drawing &drawing, int item, const QRect &visible)
{
    // A caption stays inside its object: accents and overhangs that reach
    // past the drawn rectangle would otherwise land on the neighbours, and
    // differently after a partial repaint.
    bool whole = runs.size() == size_t(visible.height());
    for (size_t k = 0; whole && k < runs.size(); ++k)
        whole = runs[k].x0 == visible.left() && runs[k].x1 == visible.right();
    if (whole) {
        textJobs.push_back(TextJob{item, visible, -1});
        return true;
    }
    // Partly covered: only worth drawing when glyph pixels fall where the
    // object is still in view.
    const PaintItem &it = paintItems[size_t(item)];
    const QRect ink = captionInk(facts[size_t(it.index)], drawing.objectAt(it.index))
                          .translated(it.drawn.topLeft() + QPoint(CaptionPadX, CaptionPadY))
        & visible;
    if (ink.isEmpty())
        return false;
    // The clear part of the ink box as a region: one rectangle per run,
    // rows with the same runs as the row above joined into one band, which
    // is the form QRegion keeps (sorted bands, no two rectangles touching
    // side by side).
    std::vector<QRect> &rects = regionRects;
    rects.clear();
    size_t band = 0;        // first rectangle of the band the last row went into
    size_t rowStart = 0;    // first rectangle of the row being gathered
    int rowY = ink.top() - 1;
    const auto closeRow = [&]() {
        // Joins the row just gathered to the band above when its runs match.
        const size_t rowSize = rects.size() - rowStart;
        const size_t bandSize = rowStart - band;
        bool same = rowStart > 0 && rowSize == bandSize && rects[band].bottom() == rowY - 1;
        for (size_t k = 0; same && k < rowSize; ++k)
            same = rects[band + k].left() == rects[rowStart + k].left()
                && rects[band + k].right() == rects[rowStart + k].right();
        if (same) {
            for (size_t k = 0; k < rowSize; ++k)
                rects[band + k].setBottom(rowY);
            rects.resize(rowStart);
        } else {
            band = rowStart;
        }
    };
    for (const Run &run : runs) {
        if (run.y < ink.top())
            continue;
        if (run.y > ink.bottom())
            break;
        const int x0 = std::max(run.x0, ink.left()), x1 = std::min(run.x1, ink.right());
        if (x0 > x1)
            continue;
        if (run.y != rowY) {
            if (rects.size() > rowStart)
                closeRow();
            rowStart = rects.size();
            rowY = run.y;
        }
        rects.push_back(QRect(QPoint(x0, run.y), QPoint(x1, run.y)));
    }
    if (rects.empty())
        return false;
    if (rects.size() > rowStart)
        closeRow();
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    textRegions.push_back(std::move(region));
    textJobs.push_back(TextJob{item, ink, int(textRegions.size()) - 1});
    return true;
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
    std::vector<Run> &clear = runs;
    for (size_t i = last; i-- > first;) {
        const PaintItem &item = paintItems[i];
        const QRect visible = intersected(item.drawn, area);
        if (visible.isEmpty())
            continue;
        // Its pixels that no object above has taken, taken now: one pass
        // over the coverage, and an object hidden by those above costs
        // nothing more.
        clear.clear();
        cov.takeClearRuns(visible, [&clear](int y, int x0, int x1) { clear.push_back(Run{y, x0, x1}); });
        if (clear.empty())
            continue;
        if (item.caption)
            addTextJob(drawing, int(i), visible);

        // The pixels paintBody gives a rectangle: the edge pixels in the
        // border colour, the rest in the fill; a single pixel keeps its fill.
        const QRect &d = item.drawn;
        const QRgb fill = 0xff000000u | item.fill;
        const QRgb border = 0xff000000u | item.border;
        const bool outline = d.width() > 1 || d.height() > 1;
        for (const Run &run : clear) {
            QRgb *line = reinterpret_cast<QRgb *>(bits + qsizetype(run.y - area.top()) * stride);
            const int a = run.x0 - area.left(), b = run.x1 - area.left();
            const bool edgeRow = outline && (run.y == d.top() || run.y == d.bottom());
            std::fill(line + a, line + b + 1, edgeRow ? border : fill);
            if (outline && !edgeRow) {
                if (run.x0 == d.left())
                    line[a] = border;
                if (run.x1 == d.right())
                    line[b] = border;
            }
        }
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
    const ViewSettings &v = m_drawing->view();
    const PlotwellTransform t(v);

    // Blank space around the drawing, the drawing's own area white.
    painter.fillRect(exposed, palette().color(QPalette::Window));
    const QRect area(QPoint(t.px(v.originX), t.py(v.originY)),
                     QPoint(t.px(double(v.originX) + v.extentX) - 1, t.py(double(v.originY) + v.extentY) - 1));
    painter.fillRect(area.normalized() & exposed, Qt::white);

    d->prepareCaptions(*this);
    d->syncOrder(*m_drawing);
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

    // One pass over the objects in paint order. Only the objects that may be
    // in view have their facts checked and used.
    std::vector<Impl::PaintItem> &items = d->paintItems;
    items.clear();
    d->selectedRects.clear();
    for (const int index : d->order) {
        const Drawing::Object &o = m_drawing->objectAt(index);
        const qint32 top = std::min(o.y1, o.y2);
        if (std::min(o.x1, o.x2) > rightmost || top > lowest)
            continue;
        if (std::max(o.y1, o.y2) < highest && top + captionUnits < highest)
            continue;
        if (!captions && std::max(o.x1, o.x2) < leftmost)
            continue;
        const QRect own = t.ownRect(o);
        // Cheap culling on the own rectangle first (drawn ones grow right
        // and down only), then the real drawn rectangle.
        if (own.left() > cull.right() || own.top() > cull.bottom())
            continue;
        if (own.top() + std::max(own.height(), maxCaptionHeight) <= cull.top())
            continue;
        if (!captions && own.right() < cull.left())
            continue;
        Impl::ObjectFacts &f = d->facts[size_t(index)];
        d->checkFacts(f, o);
        const int captionWidth = d->captionWidthOf(f, o);
        const QRect drawn = d->drawnRect(own, captionWidth);
        if (drawn.right() < cull.left() || drawn.bottom() < cull.top())
            continue;   // the rest of the drawn rectangle's test was done on `own` above
        // Written in place: a whole item built first and copied in costs
        // more than the rest of this loop.
        Impl::PaintItem &item = items.emplace_back();
        item.index = index;
        item.drawn = drawn;
        item.fill = f.fill;
        item.border = f.border;
        item.opaque = f.opaque;
        item.caption = captionWidth > 0;
        if (o.selected)
            d->selectedRects.push_back(drawn);
    }

    PlotwellCoverage &cov = d->coverage;
    cov.reset(exposed);
    if (direct) {
        for (size_t i = 0; i < items.size();) {
            if (!items[i].opaque) {
                d->paintBody(painter, *m_drawing, items[i], t);
                if (items[i].caption)
                    d->drawCaption(painter, m_drawing->objectAt(items[i].index), items[i].drawn,
                                   items[i].drawn & exposed, nullptr);
                ++i;
                continue;
            }
            size_t end = i;
            while (end < items.size() && items[end].opaque)
                ++end;
            d->rasterRun(painter, *m_drawing, i, end);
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
        std::vector<Impl::Run> &clear = d->runs;
        const auto addRun = [&clear](int y, int x0, int x1) { clear.push_back(Impl::Run{y, x0, x1}); };
        for (size_t i = items.size(); i-- > 0;) {
            const QRect visible = items[i].drawn & exposed;
            clear.clear();
            if (!visible.isEmpty()) {
                if (items[i].opaque)
                    cov.takeClearRuns(visible, addRun);
                else
                    cov.forEachClearRun(visible, addRun);
            }
            if (clear.empty()) {
                hidden[i] = 1;
                continue;
            }
            if (items[i].caption && d->addTextJob(*m_drawing, int(i), visible))
                textOf[i] = int(d->textJobs.size()) - 1;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (hidden[i])
                continue;
            d->paintBody(painter, *m_drawing, items[i], t);
            if (textOf[i] >= 0)
                d->drawText(painter, *m_drawing, d->textJobs[size_t(textOf[i])]);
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
    const int height = std::max(0, area.height());
    m_words = (std::max(0, area.width()) + 63) / 64;
    m_chunks = (height + 63) / 64;
    // Bits past the area's right edge count as taken, so that a row's last
    // word can be taken whole too.
    const int used = std::max(0, area.width()) & 63;
    m_padding = used ? ~quint64(0) << used : 0;
    m_bits.resize(size_t(m_words) * size_t(height));
    m_full.resize(size_t(m_words) * size_t(m_chunks));
    clear();
}

void PlotwellCoverage::clear()
{
    std::fill(m_bits.begin(), m_bits.end(), 0);
    std::fill(m_full.begin(), m_full.end(), 0);
    if (m_padding && m_words > 0) {
        for (size_t last = size_t(m_words) - 1; last < m_bits.size(); last += size_t(m_words))
            m_bits[last] = m_padding;
    }
}
