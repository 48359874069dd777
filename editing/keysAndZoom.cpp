// Keys on the canvas and scrolling a point of the drawing into view.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"

#include <QComboBox>

#include <cmath>

namespace {
constexpr int kDeleteKey = 46;
}

void frmMain::Plotpad_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (reader())
        return;
    Plotpad->setPointerInput(false);
    if (KeyCode == kDeleteKey && Plotpad->Count(2) > 0) {
        Plotpad->setAction(10);
        // The start object holds the plan's own data and is never deleted.
        if (Plotpad->ObjectKind() == Schema::RectangleKind && Plotpad->Attribute(Schema::Name) == Schema::StartName
            && Plotpad->Attribute(Schema::Type) == Schema::KindLoadout)
            return;
        if (Plotpad->Attribute(Schema::Type) == Schema::KindLocation) {
            const QString name = Plotpad->Attribute(Schema::Name);
            for (int i = 0; i < locationcombo1->count(); ++i) {
                if (locationcombo1->itemText(i) == name) {
                    locationcombo1->removeItem(i);
                    --i;
                }
            }
            QStringList names;
            for (int i = 0; i < locationcombo1->count(); ++i)
                names << locationcombo1->itemText(i);
            Boxes = Schema::joinBoxNames(names);
        }
        Plotpad->DeleteObject(Plotpad->CurrentHandle());
    }
    relabelShortcuts();
}

void frmMain::ZoomIn(int Left, int Top, int Right, int Bottom)
{
    Q_UNUSED(Right)
    Q_UNUSED(Bottom)
    Plotpad->setViewMode(0);
    Plotpad->setViewWidth(Plotpad->BaseWidth());
    Plotpad->setViewHeight(Plotpad->BaseHeight());
    // An extent of 0 has no scale; the scroll position then stays.
    const float w = float(Plotpad->ViewWidth());
    const int extentX = Plotpad->ExtentX();
    if (extentX != 0)
        Plotpad->setScrollX(int(std::nearbyint(double(w) * double(qint32(Left - Plotpad->OriginX())) / extentX)));
    const float h = float(Plotpad->ViewHeight());
    const int extentY = Plotpad->ExtentY();
    if (extentY != 0)
        Plotpad->setScrollY(int(std::nearbyint(double(h) * double(qint32(Top - Plotpad->OriginY())) / extentY)));
    Plotpad->Refresh();
    Plotpad->setZoomFlag(true);
}
