// Plotwell: construction, per-object properties, view settings and operations.

#include "canvas/Plotwell_p.h"
#include "canvas/DrawingFile.h"

#include <QCursor>
#include <QMetaType>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// The scroll bars are sized from the shown drawing's view settings, so syncScrollBars runs last,
// once the widget observes its own drawing and d exists for its sync flag.
Plotwell::Plotwell(QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<Impl>())
{
    setFocusPolicy(Qt::StrongFocus);
    // The viewport is the child that actually sits under the pointer during a drag, so it has to
    // accept drops as well as the scroll area.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // paintEvent covers every exposed pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    // One click on a scroll bar arrow moves the view by 20 pixels.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // The widget's own drawing reports its changes here from the start, so edits made on it
    // repaint without a setDrawing call.
    m_drawing->setObserver(this);
    syncScrollBars();
}

Plotwell::~Plotwell()
{
    // The drawing shown, the widget's own or a given one, must not call a
    // widget that is gone.
    if (m_drawing->observer() == this)
        m_drawing->setObserver(nullptr);
}

// A null argument falls back to the widget's own drawing. The observer slot of the drawing being
// left is cleared only if this widget holds it, so another observer that took it over keeps it.
// drawingReset then rebuilds the widget's state for the new drawing.
void Plotwell::setDrawing(Drawing *drawing)
{
    if (!drawing)
        drawing = &m_ownDrawing;
    // Showing the same drawing again does nothing, which leaves its observer and the widget's
    // state as they are.
    if (drawing == m_drawing)
        return;
    if (m_drawing->observer() == this)
        m_drawing->setObserver(nullptr);
    m_drawing = drawing;
    m_drawing->setObserver(this);
    drawingReset();
}

// Only stores the factors; nothing is repainted or recomputed here.
void Plotwell::setTwipsPerPixel(double x, double y)
{
    m_twipsX = x;
    m_twipsY = y;
}

// The drawing counts from 1 with 0 for no current object, so subtracting 1 gives the 0-based index
// or -1.
int Plotwell::currentObjectIndex() const
{
    return m_drawing->currentIndex() - 1;
}

// --- per-object properties ------------------------------------------------------

int Plotwell::CurrentHandle() const { return m_drawing->currentHandle(); }
void Plotwell::setCurrentHandle(int h) { m_drawing->setCurrentHandle(h); }
int Plotwell::CurrentIndex() const { return m_drawing->currentIndex(); }
void Plotwell::setCurrentIndex(int i) { m_drawing->setCurrentIndex(i); }

// The writes below are repainted by the observer calls they raise.
bool Plotwell::Selected() const { return m_drawing->isSelected(); }
void Plotwell::setSelected(bool on) { m_drawing->setSelected(on); }

int Plotwell::Layer() const { return m_drawing->layer(); }
void Plotwell::setLayer(int layer) { m_drawing->setLayer(layer); }

int Plotwell::ObjectKind() const { return m_drawing->kind(); }

QString Plotwell::Caption() const { return m_drawing->caption(); }
void Plotwell::setCaption(const QString &caption) { m_drawing->setCaption(caption); }

QColor Plotwell::FillColour() const { return m_drawing->fillColour(); }
void Plotwell::setFillColour(const QColor &c) { m_drawing->setFillColour(c); }

QColor Plotwell::TextColour() const { return m_drawing->textColour(); }
void Plotwell::setTextColour(const QColor &c) { m_drawing->setTextColour(c); }

int Plotwell::StyleA() const { return m_drawing->styleA(); }
void Plotwell::setStyleA(int v) { m_drawing->setStyleA(v); }
int Plotwell::StyleB() const { return m_drawing->styleB(); }
void Plotwell::setStyleB(int v) { m_drawing->setStyleB(v); }
int Plotwell::StyleC() const { return m_drawing->styleC(); }
void Plotwell::setStyleC(int v) { m_drawing->setStyleC(v); }

// Every value is kept so that Action reads it back; for 10 the drawing itself picks which selected
// object becomes current.
void Plotwell::setAction(int a)
{
    m_action = a;
    if (a == 10)
        m_drawing->makeSelectedCurrent();
}

// The code is stored as given, so PointerShape returns it even when it is not listed. Any unlisted
// code, 0 included, shows the arrow.
void Plotwell::setPointerShape(int shape)
{
    m_pointerShape = shape;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    switch (shape) {
    case 2: cursor = Qt::CrossCursor; break;
    case 3: cursor = Qt::IBeamCursor; break;
    case 11: cursor = Qt::WaitCursor; break;
    case 100: cursor = Qt::PointingHandCursor; break;
    default: break;
    }
    viewport()->setCursor(cursor);
}

// --- view -----------------------------------------------------------------------

namespace {

// Every view setting goes through here: store, keep the scroll bars in step,
// repaint.
template<typename Setter>
void changeView(Plotwell *w, Drawing &drawing, Setter set)
{
    // The whole settings block is compared before and after, so a setter that writes the value
    // already there neither resyncs the scroll bars nor repaints.
    const ViewSettings before = drawing.view();
    set(drawing.view());
    if (drawing.view() == before)
        return;
    w->Refresh();
}

} // namespace

int Plotwell::ViewMode() const { return m_drawing->view().viewMode; }
void Plotwell::setViewMode(int mode)
{
    // Mode 1 zooms about the last press point, or the viewport's centre if there has been no
    // press. The mode is stored first, then zoomAbout sets the size and refreshes whether or not
    // anything changed. For example, a base of 800 x 600 gives a view of 1600 x 1200.
    if (mode == 1) {
        const QPointF anchor = d->haveLastPress ? QPointF(d->lastPress) : QPointF(viewport()->rect().center());
        const ViewSettings &v = m_drawing->view();
        m_drawing->view().viewMode = mode;
        zoomAbout(anchor, 2 * v.baseWidth, 2 * v.baseHeight);
        return;
    }
    // Any other mode is only stored, and the view repaints only if it differs from the old one.
    changeView(this, *m_drawing, [mode](ViewSettings &v) { v.viewMode = mode; });
}

int Plotwell::ViewWidth() const { return m_drawing->view().viewWidth; }
void Plotwell::setViewWidth(int w) { changeView(this, *m_drawing, [w](ViewSettings &v) { v.viewWidth = w; }); }
int Plotwell::ViewHeight() const { return m_drawing->view().viewHeight; }
void Plotwell::setViewHeight(int h) { changeView(this, *m_drawing, [h](ViewSettings &v) { v.viewHeight = h; }); }
int Plotwell::BaseWidth() const { return m_drawing->view().baseWidth; }
void Plotwell::setBaseWidth(int w) { changeView(this, *m_drawing, [w](ViewSettings &v) { v.baseWidth = w; }); }
int Plotwell::BaseHeight() const { return m_drawing->view().baseHeight; }
void Plotwell::setBaseHeight(int h) { changeView(this, *m_drawing, [h](ViewSettings &v) { v.baseHeight = h; }); }
int Plotwell::ScrollX() const { return m_drawing->view().scrollX; }
void Plotwell::setScrollX(int x) { changeView(this, *m_drawing, [x](ViewSettings &v) { v.scrollX = x; }); }
int Plotwell::ScrollY() const { return m_drawing->view().scrollY; }
void Plotwell::setScrollY(int y) { changeView(this, *m_drawing, [y](ViewSettings &v) { v.scrollY = y; }); }
int Plotwell::OriginX() const { return m_drawing->view().originX; }
void Plotwell::setOriginX(int x) { changeView(this, *m_drawing, [x](ViewSettings &v) { v.originX = x; }); }
int Plotwell::OriginY() const { return m_drawing->view().originY; }
void Plotwell::setOriginY(int y) { changeView(this, *m_drawing, [y](ViewSettings &v) { v.originY = y; }); }
int Plotwell::ExtentX() const { return m_drawing->view().extentX; }
void Plotwell::setExtentX(int x) { changeView(this, *m_drawing, [x](ViewSettings &v) { v.extentX = x; }); }
int Plotwell::ExtentY() const { return m_drawing->view().extentY; }
void Plotwell::setExtentY(int y) { changeView(this, *m_drawing, [y](ViewSettings &v) { v.extentY = y; }); }

// The anchor is turned into drawing units with the old mapping. Then the scroll offset is solved
// so that the same point lands under the anchor at the new size. For example, with originX 0 and
// extentX 1000, a point at unit 250 under anchor x 100 and a new viewWidth of 2000 gives scrollX =
// 250 * 2000 / 1000 - 100 = 400.
void Plotwell::zoomAbout(const QPointF &anchor, int viewWidth, int viewHeight)
{
    ViewSettings &v = m_drawing->view();
    const PlotwellTransform before(v);
    const double ux = before.unitX(anchor.x());
    const double uy = before.unitY(anchor.y());
    v.viewWidth = viewWidth;
    v.viewHeight = viewHeight;
    // Same mapping as PlotwellTransform, solved for the scroll offset.
    const double ex = v.extentX != 0 ? double(v.extentX) : 1.0;
    const double ey = v.extentY != 0 ? double(v.extentY) : 1.0;
    const double sx = (ux - v.originX) * viewWidth / ex - anchor.x();
    const double sy = (uy - v.originY) * viewHeight / ey - anchor.y();
    constexpr double limit = 1.0e9;
    // The offset is rounded to the nearest pixel and clamped to plus or minus 1e9, so the
    // conversion to qint32 stays in range even for a huge zoom or a tiny extent.
    v.scrollX = qint32(std::clamp(std::floor(sx + 0.5), -limit, limit));
    v.scrollY = qint32(std::clamp(std::floor(sy + 0.5), -limit, limit));
    Refresh();
}

void Plotwell::syncScrollBars()
{
    const ViewSettings &v = m_drawing->view();
    const QSize page = viewport()->size();
    // Changing a bar's range can clamp its value for a moment and raise scrollContentsBy. The flag
    // keeps that passing value from being written over the view's own offset.
    d->syncingScrollBars = true;
    // The range covers the whole drawing and wherever the view has been put,
    // even off the drawing, so the bars never pull the view back by themselves.
    QScrollBar *h = horizontalScrollBar();
    // For example, scrollX -50, viewWidth 1000 and a page 400 wide give the range -50 to 600.
    h->setRange(std::min(0, v.scrollX), std::max({0, v.viewWidth - page.width(), v.scrollX}));
    // A page step of at least 1 holds even while the viewport has no width.
    h->setPageStep(std::max(1, page.width()));
    h->setValue(v.scrollX);
    QScrollBar *vb = verticalScrollBar();
    vb->setRange(std::min(0, v.scrollY), std::max({0, v.viewHeight - page.height(), v.scrollY}));
    vb->setPageStep(std::max(1, page.height()));
    vb->setValue(v.scrollY);
    d->syncingScrollBars = false;
}

// The pixel deltas are not used. The bars' values are copied into the view settings, which hold
// the offsets, and the whole viewport is repainted.
void Plotwell::scrollContentsBy(int, int)
{
    if (d->syncingScrollBars)
        return;
    ViewSettings &v = m_drawing->view();
    v.scrollX = horizontalScrollBar()->value();
    v.scrollY = verticalScrollBar()->value();
    touchAll();
}

void Plotwell::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the page and therefore the bars' ranges.
    syncScrollBars();
}

// --- operations -------------------------------------------------------------------

int Plotwell::Count(int which) const
{
    // Any code other than 1 or 2 returns 0.
    switch (which) {
    case 1: return m_drawing->count();
    case 2: return m_drawing->selectedCount();
    default: return 0;
    }
}

QString Plotwell::Attribute(const QString &key) const
{
    return m_drawing->attribute(key);
}

void Plotwell::SetAttribute(const QString &key, const QVariant &value)
{
    // The type is chosen by the variant's type. Every integer type is passed as a 64-bit integer,
    // and float and double as double. Anything else, bool and an empty variant included, is passed
    // as its string form.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        m_drawing->setAttribute(key, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_drawing->setAttribute(key, value.toDouble());
        break;
    default:
        m_drawing->setAttribute(key, QStringView(value.toString()));
        break;
    }
}

int Plotwell::AddObject(int kind, int x1, int y1, int x2, int y2)
{
    // The kind is narrowed to 16 bits before it reaches the drawing.
    return m_drawing->addObject(qint16(kind), x1, y1, x2, y2);
}

void Plotwell::SetBounds(int x1, int y1, int x2, int y2, int)
{
    // The option argument is not used.
    m_drawing->setBounds(x1, y1, x2, y2);
}

void Plotwell::GetBounds(int &x1, int &y1, int &x2, int &y2, int) const
{
    const int index = currentObjectIndex();
    // With no current object, all four outputs are 0.
    if (index < 0) {
        x1 = y1 = x2 = y2 = 0;
        return;
    }
    const Drawing::Object &o = m_drawing->objectAt(index);
    x1 = o.x1;
    y1 = o.y1;
    x2 = o.x2;
    y2 = o.y2;
}

QRect Plotwell::Bounds() const
{
    return m_drawing->bounds();
}

void Plotwell::MoveBy(int dx, int dy, int)
{
    m_drawing->moveBy(dx, dy);
}

void Plotwell::DeleteObject(int handle)
{
    m_drawing->deleteObject(handle);
}

int Plotwell::FindObject(const QString &key, const QString &text, int option)
{
    return m_drawing->findObject(key, text, option);
}

int Plotwell::ObjectAtPoint(int px, int py, int)
{
    // The hit test works in widget pixels. A hit also makes that object current and returns its
    // handle; a miss returns 0 and leaves the current object alone.
    const int index = d->hitIndex(*this, QPoint(px, py), true);
    if (index < 0)
        return 0;
    const Drawing::Handle h = m_drawing->objectAt(index).handle;
    m_drawing->setCurrentHandle(h);
    return h;
}

int Plotwell::AreaTaken(int x1, int y1, int x2, int y2, int) const
{
    // The corners are put in order first, so either corner can come first: (10, 20, 0, 5) tests
    // the rectangle from (0, 5) to (10, 20).
    return m_drawing->areaTaken(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                     QPoint(std::max(x1, x2), std::max(y1, y2))))
        ? 1 : 0;
}

bool Plotwell::LoadDrawing(const QString &file)
{
    // Into a fresh drawing first, so that a failure cannot touch the shown one.
    Drawing loaded;
    QString error;
    if (!DrawingFile::load(loaded, file, &error)) {
        // A generic message stands in when the loader gives no text.
        m_lastError = error.isEmpty() ? tr("Could not read %1").arg(file) : error;
        return false;
    }
    // The shown drawing takes the loaded contents; drawingReset() starts
    // the widget afresh on them.
    *m_drawing = std::move(loaded);
    // Cleared on success, so LastError describes the latest load or save.
    m_lastError.clear();
    return true;
}

bool Plotwell::SaveDrawing(const QString &file)
{
    QString error;
    if (!DrawingFile::save(*m_drawing, file, &error)) {
        m_lastError = error.isEmpty() ? tr("Could not write %1").arg(file) : error;
        return false;
    }
    m_lastError.clear();
    return true;
}

bool Plotwell::ImportPicture(const QString &path, int, int)
{
    QString error;
    if (!m_drawing->importPicture(path, &error)) {
        m_lastError = error.isEmpty() ? tr("Could not read the picture %1").arg(path) : error;
        return false;
    }
    return true;
}

void Plotwell::Refresh()
{
    // The bars are synced before the repaint is scheduled, so both follow the current view
    // settings.
    syncScrollBars();
    touchAll();
}

// Every command is recorded for CanvasCommandLast. Only 5 acts, and only while an undo is pending
// or a drag move is under way. Each recorded object is looked up again and moved back by the gap
// between its press-time corner and its present one. For example, a press at x1 100 and a present
// x1 of 130 moves it by -30. Entries that resolve to no index are skipped.
void Plotwell::CanvasCommand(int command)
{
    m_lastCommand = command;
    if (command != 5 || (!d->undoAvailable && d->gesture != Impl::Gesture::Moving))
        return;
    for (const Impl::Moved &m : d->moving) {
        const int index = d->resolve(*m_drawing, m);
        if (index < 0)
            continue;
        const Drawing::Object &o = m_drawing->objectAt(index);
        m_drawing->moveObjectAt(index, m.x1 - o.x1, m.y1 - o.y1);
    }
    // The record is dropped and an active move ends, so a second 5 does nothing.
    d->undoAvailable = false;
    d->moving.clear();
    if (d->gesture == Impl::Gesture::Moving)
        d->gesture = Impl::Gesture::None;
}
