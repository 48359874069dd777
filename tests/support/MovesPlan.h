#pragma once

// The plan of the moving-items suites and what a person does with it: items
// dragged onto boxes' strips, a box picked in the box chooser, a date picked
// on the calendar. In drawing units (two pixels each at the first scroll
// position), all of it clear of the pop-up list in the canvas's top-right
// corner:
//
//   Attic (20, 10)     Shelf 2 (90, 10)                          boxes
//   A (45, 75)  B (75, 75)  C (105, 75)  Twin (140, 75)  Twin (170, 75)
//   Garage (20, 160)   Loft (90, 160)                            boxes
//   Lamp (45, 240)  Cup (75, 240)  Pin (105, 240)                in Garage
//
// The start object lies at (5, 90) as the editor puts it.

#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace MovesPlan {

struct Handles
{
    int start = 0;
    PlanBuilder::BoxParts attic, shelf, garage, loft;   // Attic's total is stale: 99; Loft's 5
    int a = 0, b = 0, c = 0;      // values 1, 2, 4; A and B in Attic, C already in Shelf 2 with a history
    int twin1 = 0, twin2 = 0;     // two items named "Twin" in Attic, value 0
    int lamp = 0, cup = 0, pin = 0;   // in Garage: 10, 2.5 and an empty value
};

// B's own colour: "Wine", with white text.
inline const QColor Wine(128, 0, 0);

// Writes the plan; `extraBoxes` are listed in the box list without being
// drawn.
Handles writePlan(PlanFixture &plan, const QStringList &extraBoxes = {});
// The window on it, 1366 x 768.
frmMain &openPlan(PlanFixture &plan);

// A spot where nothing is drawn, left of the pop-up list.
QPoint emptySpot(frmMain &w);

// Drags an object from where it is drawn and lets it go over the middle of
// another, or over a point.
void dropOn(frmMain &w, int dragged, int target);
void dropAt(frmMain &w, int dragged, const QPoint &to);
// A on Attic's strip, B on Shelf 2's, C on Garage's: each in a place of its
// own, so that each can be taken up again.
void collectOnThreeStrips(frmMain &w, const Handles &p);

// Picks a box in the box chooser the way a person does: from its open list.
void chooseBox(frmMain &w, const QString &name);
// Moves the calendar's selection `days` back with the arrow keys.
void pickDaysBefore(frmMain &w, int days);

void quitAndRestart(PlanFixture &plan, frmMain *&w);

// What a person sees and the plan stores.
QStringList listed(frmMain &w);                // the names in List1
QStringList handlesOf(const QList<int> &handles);
QPoint cornerOf(frmMain &w, int handle);       // (x1, y1) in drawing units
int layerOf(frmMain &w, int handle);
bool isSelected(frmMain &w, int handle);
QList<QWidget *> popups(frmMain &w);           // List1, Picture8, the chooser, Picture12

// One movement record: "<from> - <to>", CR LF, the date as the plan writes
// it, CR LF.
QString record(const QString &from, const QString &to, const QDate &date);

} // namespace MovesPlan
