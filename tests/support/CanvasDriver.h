#pragma once

// Driving a bare canvas widget in tests: showing it, adding boxes, pressing,
// dragging and turning the wheel on its viewport, counting painted pixels.

#include "canvas/Plotwell.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace CanvasDriver {

// A canvas shown at a fixed size, as the window shows it.
inline std::unique_ptr<Plotwell> shownCanvas()
{
    auto w = std::make_unique<Plotwell>();
    w->setFixedSize(800, 600);
    w->show();
    return w;
}

inline int addBox(Plotwell &w, int x1, int y1, int x2, int y2, const QString &caption = QString(), int layer = 0)
{
    const int h = w.AddObject(10, x1, y1, x2, y2);
    if (!caption.isEmpty())
        w.setCaption(caption);
    if (layer != 0)
        w.setLayer(layer);
    return h;
}

inline const Drawing::Object &objectOf(const Plotwell &w, int handle)
{
    return w.drawing().objectAt(w.drawing().indexOfHandle(handle));
}

inline bool isSelected(const Plotwell &w, int handle)
{
    return objectOf(w, handle).selected;
}

inline QPoint centreOf(const Plotwell &w, int handle)
{
    return w.DrawnRectOf(handle).center();
}

inline void moveWithLeftHeld(Plotwell &w, const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, pos, w.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(w.viewport(), &move);
}

// Press, a few moves with the left button held, release.
inline void drag(Plotwell &w, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mousePress(w.viewport(), Qt::LeftButton, mods, from);
    for (int step = 1; step <= 4; ++step)
        moveWithLeftHeld(w, from + (to - from) * step / 4, mods);
    QTest::mouseRelease(w.viewport(), Qt::LeftButton, mods, to);
}

inline void sendWheel(Plotwell &w, const QPoint &pos, int delta, Qt::KeyboardModifiers mods,
               Qt::MouseButtons buttons = Qt::NoButton)
{
    QWheelEvent wheel(pos, w.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), buttons, mods,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.viewport(), &wheel);
}

inline int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}


} // namespace CanvasDriver
