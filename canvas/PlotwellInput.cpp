// Plotwell: mouse, wheel, keyboard and file drops.

#include "canvas/Plotwell_p.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Only the button that caused the press or release is mapped. Back, forward and other extra
// buttons give 0.
int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return Plotwell::LeftButton;
    case Qt::RightButton: return Plotwell::RightButton;
    case Qt::MiddleButton: return Plotwell::MiddleButton;
    default: return 0;
    }
}

// The code of the buttons held, for notifications that are not about one
// button (the wheel): the first of left, right, middle.
int heldButtonsCode(Qt::MouseButtons b)
{
    // When several buttons are held, left wins over right and right over middle. For example, left
    // and right held together give LeftButton.
    if (b & Qt::LeftButton)
        return Plotwell::LeftButton;
    if (b & Qt::RightButton)
        return Plotwell::RightButton;
    if (b & Qt::MiddleButton)
        return Plotwell::MiddleButton;
    return 0;
}

// The modifiers are combined as flags. Meta and keypad modifiers are not reported.
int shiftBits(Qt::KeyboardModifiers m)
{
    int bits = 0;
    if (m & Qt::ShiftModifier)
        bits |= Plotwell::ShiftKey;
    if (m & Qt::ControlModifier)
        bits |= Plotwell::CtrlKey;
    if (m & Qt::AltModifier)
        bits |= Plotwell::AltKey;
    return bits;
}

// Windows virtual-key code of a Qt key, 0 for keys the scripts do not use.
int virtualKey(int key)
{
    // Digits map to 48 to 57 and letters to 65 to 90, the same as their ASCII codes. F1 to F12 map
    // to 112 to 123; for example, Key_F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    // Backtab, which Qt sends for Shift+Tab, gives the same code as Tab; the Shift shows only in
    // the modifier bits. Return and keypad Enter both give 13.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

bool hasLocalFiles(const QMimeData *mime)
{
    // A null mime object or one with no URLs gives false. A single local file among remote URLs is
    // enough for true.
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
}

} // namespace

// --- gestures ----------------------------------------------------------------------

void Plotwell::forgetGesture()
{
    // The band's area goes to touchRect while it is still known. Once gesture and band are reset,
    // the next paint no longer draws the band there.
    if (!d->band.isNull())
        touchRect(d->band);
    d->gesture = Impl::Gesture::None;
    d->band = QRect();
    d->moving.clear();
    d->appliedUnits = QPoint();
    d->undoAvailable = false;
}

void Plotwell::selectBand(const QRect &band)
{
    const PlotwellTransform t(m_drawing->view());
    // The caption height used below is known only after the captions are prepared.
    d->prepareCaptions(*this);
    const int maxCaptionHeight = d->captionsShown() ? d->captionBoxHeight : 0;
    const int n = m_drawing->count();
    for (int i = 0; i < n; ++i) {
        const Drawing::Object &o = m_drawing->objectAt(i);
        // A band only adds to the selection. Objects already selected stay selected and are not
        // tested.
        if (o.selected)
            continue;
        const QRect own = t.ownRect(o);
        // This is the same cheap culling as in painting: drawn rectangles grow only right and down
        // from the object's own one, with captions reaching down to captionBoxHeight. Only objects
        // that pass these tests have their costlier drawn rectangle computed.
        if (own.left() > band.right() || own.top() > band.bottom())
            continue;
        if (own.top() + std::max(own.height(), maxCaptionHeight) <= band.top())
            continue;
        if (!own.intersects(band) && !d->drawnRect(*m_drawing, i, t).intersects(band))
            continue;
        m_drawing->setSelectedAt(i, true);
    }
}

void Plotwell::dragTo(const QPoint &pos)
{
    const PlotwellTransform t(m_drawing->view());
    // Whole drawing units, measured from the press so rounding never adds up.
    const int ux = int(std::lround((pos.x() - d->pressPos.x()) / t.sx));
    const int uy = int(std::lround((pos.y() - d->pressPos.y()) / t.sy));
    const QPoint step = QPoint(ux, uy) - d->appliedUnits;
    if (step.isNull())
        return;
    // Each move repaints its object where it was and where it goes; past a
    // few objects the whole viewport is cheaper, and then those are skipped.
    if (d->moving.size() > size_t(Impl::MaxPendingRects))
        touchAll();
    for (const Impl::Moved &m : d->moving) {
        // Objects are found again from the handle and index remembered when the drag began. A
        // negative result is skipped, and appliedUnits still advances for the objects that remain.
        const int index = d->resolve(*m_drawing, m);
        if (index >= 0)
            m_drawing->moveObjectAt(index, step.x(), step.y());
    }
    d->appliedUnits = QPoint(ux, uy);
}

// --- mouse -------------------------------------------------------------------------

void Plotwell::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool left = event->button() == Qt::LeftButton;

    // Any gesture still open from an earlier press is dropped first. This clears the band, the
    // moving list, appliedUnits and undoAvailable, so each press starts from nothing.
    forgetGesture();
    d->dragged.clear();
    d->pressPos = p;
    d->lastPress = p;
    d->haveLastPress = true;

    const int index = d->hitIndex(*this, p, false);
    if (index >= 0) {
        const Drawing::Object &o = m_drawing->objectAt(index);
        const Drawing::Handle h = o.handle;
        // Ctrl toggles the hit object. A plain press on an unselected object makes it the only
        // selection. A plain press on an object that is already selected leaves the selection as
        // it is, so that several selected objects can be dragged together.
        if (ctrl) {
            m_drawing->setSelectedAt(index, !o.selected);
        } else if (!o.selected) {
            m_drawing->clearSelection();
            m_drawing->setSelectedAt(index, true);
        }
        m_drawing->setCurrentHandle(h);
        // The selection is read again after the toggle above, so a Ctrl press that has just
        // deselected the object does not start a move. Only the left button starts a move.
        if (left && m_drawing->objectAt(index).selected)
            d->gesture = Impl::Gesture::PendingMove;
    } else {
        // A press on empty space clears the selection unless Ctrl is held. Only a left press there
        // may become a band.
        if (!ctrl)
            m_drawing->clearSelection();
        if (left)
            d->gesture = Impl::Gesture::PendingBand;
    }

    // Pixel positions are scaled by m_twipsX and m_twipsY before they are emitted, as in every
    // mouse, wheel and drop notification here.
    emit MouseDown(buttonCode(event->button()), shiftBits(event->modifiers()), p.x() * m_twipsX, p.y() * m_twipsY);
}

void Plotwell::mouseMoveEvent(QMouseEvent *event)
{
    // Only drags with the left button held do anything. Every other move is ignored.
    if (!(event->buttons() & Qt::LeftButton) || d->gesture == Impl::Gesture::None)
        return;
    const QPoint p = event->position().toPoint();

    if (d->gesture == Impl::Gesture::PendingMove || d->gesture == Impl::Gesture::PendingBand) {
        // The gesture stays pending until the pointer has gone startDragDistance from the press,
        // counted as a Manhattan length. For example, a 3-pixel wobble against a distance of 10
        // neither moves anything nor draws a band.
        if ((p - d->pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        if (d->gesture == Impl::Gesture::PendingBand) {
            d->gesture = Impl::Gesture::Band;
        } else {
            // Remember every selected object and where the press found it.
            d->gesture = Impl::Gesture::Moving;
            // A snapshot is taken of every object selected when the drag starts: its handle, its
            // index and its x1 and y1. Objects selected later are not moved.
            d->moving.clear();
            d->moving.reserve(size_t(m_drawing->selectedCount()));
            const int n = m_drawing->count();
            for (int i = 0; i < n; ++i) {
                const Drawing::Object &o = m_drawing->objectAt(i);
                if (o.selected)
                    d->moving.push_back(Impl::Moved{o.handle, i, o.x1, o.y1});
            }
            d->appliedUnits = QPoint();
        }
    }

    if (d->gesture == Impl::Gesture::Moving) {
        dragTo(p);
    } else if (d->gesture == Impl::Gesture::Band) {
        // Both the old and the new band area are touched, so the old outline is repainted away and
        // the new one is drawn.
        touchRect(d->band);
        d->band = QRect(d->pressPos, p).normalized();
        touchRect(d->band);
    }
}

void Plotwell::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Only the left button ends a gesture. MouseUp and Click are emitted for every button.
    if (event->button() == Qt::LeftButton) {
        if (d->gesture == Impl::Gesture::Band) {
            touchRect(d->band);
            // The band is rebuilt from the press point to the release point, not taken from the
            // last drawn band.
            selectBand(QRect(d->pressPos, p).normalized());
            d->band = QRect();
        } else if (d->gesture == Impl::Gesture::Moving) {
            // One last step moves the objects to the release point. The dragged handles are then
            // kept sorted, and undoAvailable is set only for a completed move.
            dragTo(p);
            d->dragged.clear();
            d->dragged.reserve(d->moving.size());
            for (const Impl::Moved &m : d->moving)
                d->dragged.push_back(m.handle);
            std::sort(d->dragged.begin(), d->dragged.end());
            d->undoAvailable = true;
        }
        d->gesture = Impl::Gesture::None;
    }

    emit MouseUp(buttonCode(event->button()), shiftBits(event->modifiers()), p.x() * m_twipsX, p.y() * m_twipsY);
    // Click follows every release, including one that ends a drag or a band.
    emit Click();
}

void Plotwell::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press; the release that follows
    // goes through mouseReleaseEvent as usual.
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    // No gesture is pending after a double click, so moving the mouse before the release neither
    // drags nor draws a band. A miss emits nothing and changes nothing.
    forgetGesture();
    d->dragged.clear();
    d->pressPos = p;
    d->lastPress = p;
    d->haveLastPress = true;

    const int index = d->hitIndex(*this, p, false);
    if (index < 0)
        return;
    m_drawing->setCurrentHandle(m_drawing->objectAt(index).handle);
    emit DblClick();
}

void Plotwell::wheelEvent(QWheelEvent *event)
{
    // The wheel event is accepted even when it is not used, so it is never passed on to a parent.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const QPointF pos = event->position();

    if (event->modifiers() & Qt::ControlModifier) {
        const ViewSettings &v = m_drawing->view();
        // Zero or negative sizes would make the ratios below divide by zero.
        if (v.baseWidth <= 0 || v.viewWidth <= 0 || v.viewHeight <= 0)
            return;
        constexpr double Step = 1.25;
        constexpr double MinZoom = 0.25;
        constexpr double MaxZoom = 8.0;
        const double zoom = double(v.viewWidth) / v.baseWidth;
        // One wheel notch is 120, so each notch scales the zoom by 1.25. For example, a delta of
        // -240 at zoom 1 gives 1/1.5625 = 0.64, and the result is clamped to the range 0.25 to 8.
        const double wanted = std::clamp(zoom * std::pow(Step, delta / 120.0), MinZoom, MaxZoom);
        const int width = int(std::lround(v.baseWidth * wanted));
        if (width == v.viewWidth)
            return;
        // The height keeps the view's aspect ratio. For example, an 800 by 600 view widened to
        // 1000 becomes 750 high. When rounding leaves the width unchanged, nothing is zoomed.
        const int height = int(std::lround(double(v.viewHeight) * width / v.viewWidth));
        zoomAbout(pos, width, height);
        return;
    }

    // Without Ctrl the wheel is only reported, and reading it is left to the handler.
    emit MouseWheel(heldButtonsCode(event->buttons()), shiftBits(event->modifiers()), delta,
                    pos.x() * m_twipsX, pos.y() * m_twipsY);
}

// --- keyboard ----------------------------------------------------------------------

void Plotwell::keyPressEvent(QKeyEvent *event)
{
    // Not QAbstractScrollArea's: arrows and page keys would scroll the view
    // under the window's own handling of them. Passed on to the parent.
    event->ignore();
}

void Plotwell::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat releases are swallowed, so KeyUp comes once, on the real release.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // Keys that virtualKey does not know are still reported, with code 0.
    emit KeyUp(virtualKey(event->key()), shiftBits(event->modifiers()));
    event->accept();
}

// --- file drops --------------------------------------------------------------------

void Plotwell::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags are accepted only when they carry at least one local file, both on entry and on every
    // move.
    if (hasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Plotwell::dragMoveEvent(QDragMoveEvent *event)
{
    if (hasLocalFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Plotwell::dropEvent(QDropEvent *event)
{
    if (!hasLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF pos = event->position();
    const double x = pos.x() * m_twipsX;
    const double y = pos.y() * m_twipsY;
    const QList<QUrl> urls = event->mimeData()->urls();
    // The index counts only the local files emitted, so the files are numbered 0, 1, 2 even when
    // remote URLs lie between them. Every file gets the same drop position.
    int index = 0;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        emit FileDrop(x, y, QDir::toNativeSeparators(url.toLocalFile()), index++);
    }
}
