// Keys on the canvas and scrolling a point of the drawing into view.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A scroll offset from its exact value: halves round to even, and values
// beyond the range of the property stop at its ends.
int scrollOffset(double exact)
{
    const double rounded = std::nearbyint(exact);
    return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

void frmMain::Plotpad_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    // The reader changes nothing from the keyboard.
    if (reader())
        return;
    Plotpad->setPointerInput(false);
    bool boxRemoved = false;
    if (KeyCode == CanvasCode::DeleteKey && m_plan->selectedCount() > 0) {
        const Plan::Handle doomed = m_plan->makeSelectedCurrent();
        // The start object holds the plan's type table and box list and is
        // never deleted, also when the user has renamed it.
        if (m_plan->isStartObject(doomed, starthandle))
            return;
        QList<Plan::Handle> parts{doomed};
        const Plan::ObjectRef object = m_plan->object(doomed);
        if (object.isA(Schema::KindLocation)) {
            const QString name = object.text(Schema::Name);
            bool currentRemoved = false;
            for (int i = 0; i < locationcombo1->count(); ++i) {
                if (locationcombo1->itemText(i) != name)
                    continue;
                locationcombo1->removeItem(i);
                boxRemoved = true;
                // The current box stays current when the entries before it
                // move up.
                if (i < currentBoxIndex)
                    --currentBoxIndex;
                else if (i == currentBoxIndex)
                    currentRemoved = true;
                --i;
            }
            // With the current box gone no box is current (an index past the
            // list): new items lie in no box until the user picks one.
            if (currentRemoved)
                currentBoxIndex = locationcombo1->count();
            QStringList names;
            for (int i = 0; i < locationcombo1->count(); ++i)
                names << locationcombo1->itemText(i);
            Boxes = Schema::joinBoxNames(names);
            // The box goes as a whole: a strip left behind would still take
            // dropped items, and a new box of the same name would find it.
            m_plan->forEachObject([&](const Plan::ObjectRef &o) {
                if (o.isA(Schema::KindLoadout) && o.textIs(Schema::Name, name)
                    && !m_plan->isStartObject(o.handle(), starthandle))
                    parts << o.handle();
            });
        }
        for (Plan::Handle h : std::as_const(parts))
            m_plan->deleteObject(h);
    }
    relabelShortcuts();
    // The highlighted picture stays on the current box's button.
    if (boxRemoved) {
        const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
        for (int i = 0; i < count; ++i)
            setShortcutPicture(i, i == currentBoxIndex);
    }
}

void frmMain::ZoomIn(int Left, int Top, int Right, int Bottom)
{
    Q_UNUSED(Right)
    Q_UNUSED(Bottom)
    Plotpad->setViewMode(0);
    Plotpad->setViewWidth(Plotpad->BaseWidth());
    Plotpad->setViewHeight(Plotpad->BaseHeight());
    // Pixel offset of the point in the whole unzoomed picture. An extent of 0
    // has no scale; the scroll position then stays.
    const float w = float(Plotpad->ViewWidth());
    const qint64 extentX = Plotpad->ExtentX();
    if (extentX != 0)
        Plotpad->setScrollX(scrollOffset(double(w) * double(qint64(Left) - Plotpad->OriginX()) / double(extentX)));
    const float h = float(Plotpad->ViewHeight());
    const qint64 extentY = Plotpad->ExtentY();
    if (extentY != 0)
        Plotpad->setScrollY(scrollOffset(double(h) * double(qint64(Top) - Plotpad->OriginY()) / double(extentY)));
    Plotpad->Refresh();
    Plotpad->setZoomFlag(true);
}
