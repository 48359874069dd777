// The pending-move list: items dropped on a box's strip wait there, each
// once, in the order they came, until the box chooser sends them into a box.
// The editor keeps the list; in the reader nothing joins or leaves it.

#include "frmMain.h"

#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

void frmMain::addPendingMove()
{
    if (reader())
        return;
    List1->clear();
    // The pressed item, by the handle the press put into zLabel7.
    const QString pressed = zLabel7->text();
    if (!pendingMoves.contains(pressed))
        pendingMoves.append(pressed);
    for (const QString &entry : std::as_const(pendingMoves))
        List1->addItem(m_plan->attribute(entry.toInt(), Schema::Name));
    if (!pendingMoves.isEmpty()) {
        List1->show();
        Picture8->show();
        locationcombo1->show();
        Picture12->show();
        // The last waiting item is left current, as a walk over the list
        // leaves it.
        m_plan->makeCurrent(pendingMoves.last().toInt());
    }
}

void frmMain::removePendingMove()
{
    if (reader())
        return;
    const QString pressed = zLabel7->text();
    const Plan::Handle item = pressed.toInt();
    m_plan->makeCurrent(item);
    // It is drawn in its own colours again, no longer white. A "Colour" that
    // is no number leaves the colours as they are; the item leaves the list
    // all the same.
    applyColourRule(item, m_plan->attribute(item, Schema::Colour));
    pendingMoves.removeAll(pressed);
    // The click refresh that follows lists the items still waiting.
    List1->clear();
    if (pendingMoves.isEmpty()) {
        List1->hide();
        Picture8->hide();
        locationcombo1->hide();
        Picture12->hide();
    }
}
