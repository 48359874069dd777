#pragma once

// The plan of the property panel's suites: one box with items of several
// types, a picture and the start object, opened in a window of a 1366 x 768
// screen's size.

#include "support/PlanFixture.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <functional>

class Drawing;
class QWidget;

namespace PanelPlan {

// Handles of the plan, in the order the objects are made.
enum : int {
    First = 1,      // the start object, unless a case puts something else first
    Attic = 2,      // location part of the box "Attic", plain white
    AtticStrip = 3, // its loadout part
    Drill = 4,      // item of type 0 "Tools", four field names
    Atlas = 5,      // item of type 1 "Books", sixteen field names
    Jar = 6,        // item without a type
    Probe = 7,      // item whose colour and type index the cases set
    Photo = 8,      // picture object
    LateStart = 9   // the start object when something else comes first
};

enum class FirstObject { Start, Picture, Item };

// The type table: 0 "Tools" (four field names), 1 "Books" (sixteen), 2 "Tins"
// (three), 7 "Lamps" (one), 14 "Last" (sixteen, ending at line 254).
inline const QStringList ToolsLabels{"Maker", "Model", "Serial", "Bought"};
QStringList booksLabels();      // "Page 1" to "Page 16"
QStringList lastTypeLabels();   // "L1" to "L16"

// Writes the plan and opens it. `probe` adjusts the Probe item, the current
// object when it runs.
frmMain &openPlan(PlanFixture &plan, FirstObject first = FirstObject::Start,
                  const std::function<void(Drawing &)> &probe = {});

// A spot where nothing is drawn.
QPoint emptySpot(frmMain &w);

// Field names filled up to sixteen, as labelTexts() reads them.
QStringList padded(QStringList labels);

// The panel fields that take Combo1's colours.
QList<QWidget *> colouredFields(frmMain &w);

} // namespace PanelPlan
