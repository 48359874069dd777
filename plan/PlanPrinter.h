#pragma once

#include <QRectF>
#include <QString>

class Drawing;
class QPainter;

// Paints a drawing onto any painter (a printer, a PDF, an image) the way the
// canvas shows it: rectangles in their fill colour with a darker border,
// captions in their text colour, pictures scaled into their rectangles, in
// layer order and, within a layer, in drawing order. An object with a caption
// is drawn at least as large as its caption needs, growing right and down
// from its top-left corner, as on the canvas.
namespace PlanPrinter {

// On the canvas a caption is 6 drawing units high (12 pixels at the base
// scale of 2 pixels per unit).
inline constexpr double CanvasCaptionUnits = 6.0;
// On paper no caption is printed smaller than this many points, so that box
// and item names stay readable on a page holding a whole plan.
inline constexpr double MinCaptionPoints = 6.5;

// The area the drawing uses, in drawing units: the bounding rectangle of all
// objects as drawn with captions `captionUnits` high, with a margin of a few
// units. Empty for a drawing without objects.
QRectF usedArea(const Drawing &drawing, double captionUnits = CanvasCaptionUnits);

// Paints the used area scaled to fit `page` (in the painter's device
// coordinates) and keeping its proportions, with `title` in a line above it
// when it is not empty. Captions are drawn at their canvas size, or larger
// when that would print them under MinCaptionPoints.
void paint(QPainter &painter, const Drawing &drawing, const QRectF &page, const QString &title);

} // namespace PlanPrinter
