// New box: asks for a name and draws the box as a grey location part over a
// black loadout strip at a free place.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRect>

namespace {
// Draws before the search for a free place gives up.
constexpr int kPlaceAttempts = 10000;

// The order the box list keeps: letter case ignored first, then exact.
bool sortsBefore(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}
} // namespace

bool frmMain::findFreeBoxCorner(int &x, int &y)
{
    // Both coordinates uniform in 100..599, drawn again until the 44 x 55
    // area from the corner is free.
    QRandomGenerator *random = QRandomGenerator::global();
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        x = 100 + int(500 * random->generateDouble());
        y = 100 + int(500 * random->generateDouble());
        if (!m_plan->areaTaken(QRect(QPoint(x, y), QPoint(x + Plan::BoxWidth, y + Plan::BoxHeight))))
            return true;
    }
    return false;
}

int frmMain::addSortedBox(const QString &name)
{
    int at = 0;
    while (at < locationcombo1->count() && !sortsBefore(name, locationcombo1->itemText(at)))
        ++at;
    const bool chosen = locationcombo1->currentIndex() >= 0;
    locationcombo1->insertItem(at, name);
    if (!chosen)
        locationcombo1->setCurrentIndex(-1);   // keep showing "Choose Box"
    return at;
}

void frmMain::newlocation_Click()
{
    Plotpad->setPointerShape(CanvasCode::ArrowPointer);
    movehistory->setPlainText(QString());

    const QString name = m_platform.inputBox(this, QStringLiteral("Please enter Box Name.."));
    // Cancel answers with the empty text. A box without a name would be
    // dropped from the box list at the next start while its two parts stay
    // on the plan, so Cancel (or an empty answer) makes no box.
    if (name.isEmpty())
        return;
    // "Start" is taken by the start object: start-up takes every object of
    // that name for the start object, so a box of that name would replace the
    // plan's type table and box list at the next start.
    if (name == Schema::StartName) {
        m_platform.messageBox(this, tr("Sorry, the name %1 is reserved for the plan itself. "
                                       "Please choose another Box name.").arg(name));
        return;
    }
    bool taken = false;
    for (int i = 0; i < locationcombo1->count() && !taken; ++i)
        taken = locationcombo1->itemText(i) == name;
    if (taken) {
        m_platform.messageBox(this, QStringLiteral("Sorry, There is already a Box named ") + name);
        return;
    }
    if (locationcombo1->count() + 1 > Schema::MaxBoxes) {
        m_platform.messageBox(this, QStringLiteral("Sorry, no more boxes available, please delete a box with info you don't use"));
        return;
    }
    // The box list keeps one name per line; a pasted line break would split
    // the name into boxes that do not exist at the next start.
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))) {
        m_platform.messageBox(this, tr("Sorry, a Box name must fit on one line"));
        return;
    }

    // The free corner is found before anything changes, so that a plan with
    // no room left refuses the box and stays as it was.
    int x = 0;
    int y = 0;
    if (!findFreeBoxCorner(x, y)) {
        m_platform.messageBox(this, tr("Sorry, there is no free place left on the plan for the Box %1. "
                                       "Please move or delete something to make room, then try again.").arg(name));
        return;
    }

    Boxes += name + Schema::CrLf;
    addSortedBox(name);
    relabelShortcuts();

    m_plan->writeStart(starthandle, Schema::Boxes, Boxes);
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);

    // The new box is what is selected afterwards, and only it: a click on
    // another box and Delete must remove that box, not one made earlier.
    m_plan->clearSelection();
    m_plan->addBox(name, x, y);

    const int k = locationcombo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    currentBoxIndex = k;
    Shortcut_Click(k);
    m_plan->setSelected(m_plan->current(), false);
}
