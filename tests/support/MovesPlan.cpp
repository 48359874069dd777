/*
 * Builds the moving-items plan and gives the tests a person's ways through the window: drags
 * between drawn objects, a pick from the box chooser's open list, arrow keys on the calendar, and
 * a quit followed by a reopen. writePlan returns the handles of everything it draws. The other
 * helpers take those handles to find objects on screen or to read each object's stored corner,
 * layer and selection.
 */
#include "support/MovesPlan.h"

#include "support/WindowDriver.h"

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "platform/DateText.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace PlanBuilder;

namespace MovesPlan {

namespace {

// Items go on layer 3 while the boxes use layer 2. The value is set as text on the object addItem
// leaves current, so "2.5" and an empty value can be given as well as whole numbers.
int valuedItem(Drawing &d, const QString &name, const QString &box, int x, int y, const QString &value)
{
    const int h = addItem(d, name, box, x, y, 3);
    d.setAttribute(Schema::Value, value);
    return h;
}

const Drawing::Object &objectOf(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    return d.objectAt(d.indexOfHandle(handle));
}

} // namespace

Handles writePlan(PlanFixture &plan, const QStringList &extraBoxes)
{
    Handles p;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        addStart(d, QStringList{"Attic", "Shelf 2", "Garage", "Loft"} + extraBoxes);
        // The start object is made first, so it is the object at index 0.
        p.start = d.objectAt(0).handle;
        p.attic = addBox(d, "Attic", 20, 10, 2);
        // The box body is made current explicitly, so that the stale total lands on it and not on
        // whatever object addBox left current.
        d.setCurrentHandle(p.attic.location);
        d.setAttribute(Schema::Value, u"99");   // a total gone stale
        p.shelf = addBox(d, "Shelf 2", 90, 10, 2);
        p.garage = addBox(d, "Garage", 20, 160, 2);
        p.loft = addBox(d, "Loft", 90, 160, 2);
        d.setCurrentHandle(p.loft.location);
        d.setAttribute(Schema::Value, u"5");

        p.a = valuedItem(d, "A", "Attic", 45, 75, "1");
        p.b = valuedItem(d, "B", "Attic", 75, 75, "2");
        // These three lines act on B, the item just made, giving it a colour and text colour of
        // its own.
        d.setAttribute(Schema::Colour, qint64(4));
        d.setFillColour(Wine);
        d.setTextColour(White);
        p.c = valuedItem(d, "C", "Shelf 2", 105, 75, "4");
        d.setAttribute(Schema::MovementHistory, u"Attic - Shelf 2\r\n12/1/2026\r\n");
        // Two items share the name "Twin", so a search by name finds two matches.
        p.twin1 = valuedItem(d, "Twin", "Attic", 140, 75, "0");
        p.twin2 = valuedItem(d, "Twin", "Attic", 170, 75, "0");
        p.lamp = valuedItem(d, "Lamp", "Garage", 45, 240, "10");
        p.cup = valuedItem(d, "Cup", "Garage", 75, 240, "2.5");
        p.pin = valuedItem(d, "Pin", "Garage", 105, 240, "");
    });
    // qFatal ends the whole test run, not just one case, because no case can run without the plan
    // file.
    if (!written)
        qFatal("plan file not written");
    return p;
}

frmMain &openPlan(PlanFixture &plan)
{
    return WindowDriver::shownWindow(plan, QSize(1366, 768));
}

QPoint emptySpot(frmMain &w)
{
    // The point (200, 130) in drawing units lies between the item row at y 75 and the Garage row
    // at y 160, and to the right of the last Twin at x 170.
    return w.Plotpad->PixelOf(200, 130);
}

void dropOn(frmMain &w, int dragged, int target)
{
    WindowDriver::drag(w, WindowDriver::centreOf(w, dragged), WindowDriver::centreOf(w, target));
}

void dropAt(frmMain &w, int dragged, const QPoint &to)
{
    WindowDriver::drag(w, WindowDriver::centreOf(w, dragged), to);
}

void collectOnThreeStrips(frmMain &w, const Handles &p)
{
    dropOn(w, p.a, p.attic.loadout);
    dropOn(w, p.b, p.shelf.loadout);
    dropOn(w, p.c, p.garage.loadout);
}

void chooseBox(frmMain &w, const QString &name)
{
    // A failed QVERIFY returns from this helper only. The calling test goes on unless it checks
    // for the failure itself.
    QVERIFY(w.locationcombo1->isVisible());
    const int index = w.locationcombo1->findText(name);
    QVERIFY(index >= 0);
    WindowDriver::chooseEntry(w.locationcombo1, index);
}

void pickDaysBefore(frmMain &w, int days)
{
    // The calendar's day grid is an item view inside the calendar widget. With the grid focused,
    // each Left key moves the selection one day earlier, and a count of zero presses nothing.
    auto *grid = w.Calendar1->findChild<QAbstractItemView *>();
    QVERIFY(grid);
    grid->setFocus();
    for (int i = 0; i < days; ++i)
        QTest::keyClick(grid, Qt::Key_Left);
}

void quitAndRestart(PlanFixture &plan, frmMain *&w)
{
    QTest::mouseClick(w->btnquit, Qt::LeftButton);
    // Quitting must have written the pic file before the window is dropped. The new window is
    // opened on the same folder, and w is then pointed at it, so the caller's pointer follows.
    QVERIFY(QFileInfo::exists(plan.path(QStringLiteral("pic"))));
    plan.dropWindow();
    w = &openPlan(plan);
}

QStringList listed(frmMain &w)
{
    QStringList names;
    for (int i = 0; i < w.List1->count(); ++i)
        names << w.List1->item(i)->text();
    return names;
}

QStringList handlesOf(const QList<int> &handles)
{
    QStringList texts;
    for (int h : handles)
        texts << QString::number(h);
    return texts;
}

QPoint cornerOf(frmMain &w, int handle)
{
    // x1 and y1 are the stored corner in drawing units, not the position where the object is drawn
    // on screen.
    const Drawing::Object &o = objectOf(w, handle);
    return QPoint(o.x1, o.y1);
}

int layerOf(frmMain &w, int handle)
{
    return objectOf(w, handle).layer;
}

bool isSelected(frmMain &w, int handle)
{
    return objectOf(w, handle).selected;
}

QList<QWidget *> popups(frmMain &w)
{
    return {w.List1, w.Picture8, w.locationcombo1, w.Picture12};
}

QString record(const QString &from, const QString &to, const QDate &date)
{
    // For example, record("Attic", "Shelf 2", date) gives "Attic - Shelf 2", CR LF, the date text,
    // then a final CR LF.
    return from + QStringLiteral(" - ") + to + Schema::CrLf + DateText::toText(date) + Schema::CrLf;
}

} // namespace MovesPlan
