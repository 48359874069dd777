#include "plan/PlanPrinter.h"

#include "canvas/Drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PlanPrinter {

namespace {

// Captions are measured once at this size and scaled: their width grows with
// the font size.
constexpr int ReferencePixels = 120;
constexpr double MarginUnits = 4.0;
// Iterations that settle the caption size and the scale, which depend on
// each other when captions are enlarged for paper.
constexpr int FitRounds = 4;

QFont captionFont()
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// What the layout needs of each object, measured once.
struct Measured
{
    std::vector<QString> captions;
    std::vector<double> widths;    // caption advance at ReferencePixels, 0 without a caption
    double lineHeight = 0;         // font height at ReferencePixels

    explicit Measured(const Drawing &drawing)
    {
        QFont font = captionFont();
        font.setPixelSize(ReferencePixels);
        const QFontMetricsF metrics(font);
        lineHeight = metrics.height();
        const int n = drawing.count();
        captions.resize(size_t(n));
        widths.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            captions[size_t(i)] = drawing.objectAt(i).captionLine();
            widths[size_t(i)] = captions[size_t(i)].isEmpty() ? 0.0 : metrics.horizontalAdvance(captions[size_t(i)]);
        }
    }

    // The object's rectangle as drawn, in drawing units, with captions
    // `caption` units high: grown right and down to hold the caption, which
    // has a padding of a sixth of its height beside it and a twelfth above
    // and below, as on the canvas.
    QRectF drawn(const Drawing &drawing, int index, double caption) const
    {
        const Drawing::Object &o = drawing.objectAt(index);
        const double left = std::min(o.x1, o.x2);
        const double top = std::min(o.y1, o.y2);
        double width = std::max(1, std::abs(o.x2 - o.x1));
        double height = std::max(1, std::abs(o.y2 - o.y1));
        if (widths[size_t(index)] > 0) {
            const double scale = caption / ReferencePixels;
            width = std::max(width, widths[size_t(index)] * scale + caption / 3.0);
            height = std::max(height, lineHeight * scale + caption / 6.0);
        }
        return QRectF(left, top, width, height);
    }

    QRectF area(const Drawing &drawing, double caption) const
    {
        QRectF all;
        for (int i = 0; i < drawing.count(); ++i)
            all |= drawn(drawing, i, caption);
        if (all.isEmpty())
            return all;
        return all.adjusted(-MarginUnits, -MarginUnits, MarginUnits, MarginUnits);
    }
};

// Indexes in paint order: by layer, within a layer in drawing order.
std::vector<int> paintOrder(const Drawing &drawing)
{
    std::vector<int> order(size_t(drawing.count()));
    for (int i = 0; i < drawing.count(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return drawing.objectAt(a).layer < drawing.objectAt(b).layer; });
    return order;
}

} // namespace

QRectF usedArea(const Drawing &drawing, double captionUnits)
{
    return Measured(drawing).area(drawing, captionUnits);
}

void paint(QPainter &painter, const Drawing &drawing, const QRectF &page, const QString &title)
{
    const QPaintDevice *device = painter.device();
    const double dpi = device ? device->logicalDpiY() : 72.0;
    const double pointPixels = dpi / 72.0;   // device pixels per point

    QRectF room = page;
    if (!title.isEmpty()) {
        QFont font = captionFont();
        font.setPixelSize(std::max(1, int(std::lround(9 * pointPixels))));
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, painter.device());
        const QRectF line(page.left(), page.top(), page.width(), metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(title, Qt::ElideMiddle, page.width()));
        painter.restore();
        room.setTop(line.bottom() + metrics.height() / 2);
    }

    const Measured measured(drawing);
    // The scale fits the used area; captions that would come out under the
    // smallest readable size on paper are enlarged, which grows the area.
    double caption = CanvasCaptionUnits;
    QRectF area;
    double scale = 1;
    for (int round = 0; round < FitRounds; ++round) {
        area = measured.area(drawing, caption);
        if (area.isEmpty() || room.isEmpty())
            return;
        scale = std::min(room.width() / area.width(), room.height() / area.height());
        const double wanted = std::max(CanvasCaptionUnits, MinCaptionPoints * pointPixels / scale);
        if (wanted <= caption * 1.01)
            break;
        caption = wanted;
    }
    // Centred in the room left under the title.
    const QPointF origin(room.left() + (room.width() - area.width() * scale) / 2 - area.left() * scale,
                         room.top() + (room.height() - area.height() * scale) / 2 - area.top() * scale);
    const auto toDevice = [&](const QRectF &r) {
        return QRectF(origin.x() + r.left() * scale, origin.y() + r.top() * scale, r.width() * scale,
                      r.height() * scale);
    };

    painter.save();
    painter.setClipRect(room);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QFont font = captionFont();
    font.setPixelSize(std::max(1, int(std::lround(caption * scale))));
    painter.setFont(font);
    const double padX = caption / 6.0 * scale;
    const double padY = caption / 12.0 * scale;
    const double ascent = QFontMetricsF(font, painter.device()).ascent();
    QPen border;
    border.setWidthF(std::max(1.0, 0.5 * pointPixels));

    for (const int index : paintOrder(drawing)) {
        const Drawing::Object &o = drawing.objectAt(index);
        const QRectF own = toDevice(measured.drawn(drawing, index, 0.0));
        const QRectF drawn = toDevice(measured.drawn(drawing, index, caption));
        if (o.kind == Drawing::Picture) {
            const QImage image = QImage::fromData(drawing.pictureData(o.handle));
            if (!image.isNull())
                painter.drawImage(own, image);
        } else {
            const QColor fill = QColor::fromRgba(o.fill);
            border.setColor(fill.darker(160));
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawRect(drawn);
        }
        const QString &text = measured.captions[size_t(index)];
        if (!text.isEmpty()) {
            painter.setPen(QColor::fromRgba(o.text));
            painter.drawText(QPointF(drawn.left() + padX, drawn.top() + padY + ascent), text);
        }
    }
    painter.restore();
}

} // namespace PlanPrinter
