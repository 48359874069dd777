// The release refresh: what the end of a press on the canvas does. It shows
// what lies under the point of release, puts an item dropped on a box's strip
// on the pending-move list (and takes one dropped anywhere else off it), keeps
// the box totals when a box is dropped on a box, sends back drops that make no
// sense, and puts objects back on their layers.
//
// The canvas raises it after the press and before the click, after a drag too;
// its hit test leaves out what the drag has just moved, so it reports what
// lies under the dropped item.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "editing/PanelColours.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cmath>

namespace {

const QString OverEmptyArea = QStringLiteral("Mouse is over empty area");

// A pixel from twips: halves go to the even number.
int pixelOf(double twips, double twipsPerPixel)
{
    return int(std::nearbyint(twips / twipsPerPixel));
}

// Whether an object's "TypeIndex" chooses no type. As the panel refreshes
// read it, only a whole number from 1 to 239 names the field names of a type;
// anything else -- 0, empty, no number, out of range -- counts as no type.
bool hasNoType(const QString &typeIndex)
{
    bool ok = false;
    const qint64 t = Schema::toWholeNumber(typeIndex, &ok);
    return !ok || t <= 0 || t > Schema::HighestFirstLabelLine;
}

} // namespace

void frmMain::spreadReleaseColours()
{
    // Only the sixteen free fields, the history and the value: the other
    // fields keep what the press gave them.
    const QColor background = PanelColours::background(Combo1);
    const QColor text = PanelColours::foreground(Combo1);
    for (int n = 2; n <= 17; ++n) {
        PanelColours::setBackground(Text[size_t(n)], background);
        PanelColours::setForeground(Text[size_t(n)], text);
    }
    PanelColours::setBackground(movehistory, background);
    PanelColours::setForeground(movehistory, text);
    PanelColours::setForeground(Value, text);
    PanelColours::setBackground(Value, background);
}

void frmMain::Plotpad_MouseUp(int Button, int Shift, double X, double Y)
{
    Q_UNUSED(Button)
    Q_UNUSED(Shift)
    if (!reader()) {
        hidePopups();
        // A picture without a linked file lies with the boxes; after a
        // picture the whole plan is restacked, which leaves the last object
        // current.
        const Plan::ObjectRef released = m_plan->object(m_plan->current());
        if (released.isA(Schema::KindPicture)) {
            if (released.text(Schema::LinkedPath).isEmpty())
                m_plan->setLayer(released.handle(), 2);
            stackingRefresh();
        }
    }
    if (m_plan->object(m_plan->current()).isA(Schema::KindPicture))
        return;

    // The hit test: what lies under the point of release, for the pressed
    // object when there is at most one selected.
    const bool hitTested = m_plan->selectedCount() < 2;
    if (hitTested) {
        zLabel9->setText(QString::number(pendingMoves.size()));
        if (pendingMoves.isEmpty()) {
            List1->hide();
            Picture8->hide();
            locationcombo1->hide();
            Picture12->hide();
        }
        const Plan::Handle pressed = m_plan->current();
        if (pressed >= 1)
            m_plan->setLayer(pressed, 2);
        const int px = pixelOf(X, m_platform.twipsPerPixelX(this));
        const int py = pixelOf(Y, m_platform.twipsPerPixelY(this));
        if (Plotpad->ObjectAtPoint(px, py, 0) != 0) {
            const Plan::ObjectRef under = m_plan->object(m_plan->current());
            zLabel1->setText(under.text(Schema::Type));
            zLabel8->setText(under.text(Schema::Name));
            m_plan->makeCurrent(pressed);
            if (txtType->text() == Schema::KindObject)
                m_plan->setLayer(pressed, 3);
        } else {
            zLabel1->setText(OverEmptyArea);
            Plotpad->setPointerShape(CanvasCode::ArrowPointer);
        }
    }

    // What lies under the point (T) and what was pressed (P), read afresh at
    // every test.
    const auto under = [this] { return zLabel1->text(); };
    const auto pressedType = [this] { return txtType->text(); };
    const auto boxOnBox = [&] {
        return under() == Schema::KindLocation && pressedType() == Schema::KindLocation;
    };

    if (m_plan->selectedCount() == 1) {
        if (under() == Schema::KindLoadout && pressedType() == Schema::KindObject)
            addPendingMove();
        if (under() != Schema::KindLoadout && pressedType() == Schema::KindObject)
            removePendingMove();
        Label7->setText(boxOnBox() ? QStringLiteral("Total") : QStringLiteral("Value"));
        if (boxOnBox())
            updateBoxTotals();
        if (boxOnBox())
            movehistory->setPlainText(QString());
    }

    // Drops that make no sense go back to where the press found them: an
    // object on itself (or on one of the same name), a box on a box, a box on
    // a strip or a strip on a box, and in the reader, which moves nothing,
    // any item. With several objects selected the labels still tell of an
    // earlier release, so the name test is left out then.
    Plotpad->setPointerShape(CanvasCode::HandPointer);
    if (under() != OverEmptyArea) {
        const Plan::ObjectRef current = m_plan->object(m_plan->current());
        const bool sameName = hitTested && current.text(Schema::Name) == zLabel8->text();
        const bool boxOnStrip = under() == Schema::KindLoadout && pressedType() == Schema::KindLocation;
        const bool stripOnBox = under() == Schema::KindLocation && pressedType() == Schema::KindLoadout;
        const bool readerItem = reader() && current.isA(Schema::KindObject);
        if (sameName || boxOnBox() || boxOnStrip || stripOnBox || readerItem)
            Plotpad->CanvasCommand(CanvasCode::UndoDrag);
    }

    spreadReleaseColours();

    const Plan::Handle current = m_plan->current();
    if (current == 1 && hasNoType(m_plan->attribute(current, Schema::TypeIndex)))
        clearTypeLabels();

    const Plan::ObjectRef object = m_plan->object(current);
    if (object.isA(Schema::KindObject))
        m_plan->setLayer(current, 3);
    if (object.isA(Schema::KindLocation))
        m_plan->setLayer(current, 2);

    updateRowCovers();
    if (m_plan->selectedCount() >= 2)
        stackingRefresh();
}
