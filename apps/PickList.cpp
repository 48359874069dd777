#include "PickList.h"

#include <QWheelEvent>

void PickList::wheelEvent(QWheelEvent *event)
{
    // The open list scrolls itself and never sends its wheel here; so a wheel
    // event here is always over the closed box.
    event->ignore();
}
