#pragma once

// Drawings for the suites to write as a plan file before the window opens:
// the start object, boxes, items and pictures, made the way the editor makes
// them unless a case asks for less.

#include "canvas/Drawing.h"
#include "plan/Schema.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PlanBuilder {

inline const QColor White(255, 255, 255);
inline const QColor Black(0, 0, 0);
inline const QColor LightGray(192, 192, 192);

// --- the type table -------------------------------------------------------------

// One type of the type table: its place t (lines 17t to 17t + 16), its name
// and up to sixteen field names.
struct TypeEntry
{
    int type = 0;
    QString name;
    QStringList labels;
};

// The "ObjectTypes" text holding `types`, every other line empty.
QString typeTable(const QList<TypeEntry> &types);

// --- the start object -------------------------------------------------------------

// Parts of a start object besides Type "Loadout", Name "Start" and the type
// table, which every start object has.
enum StartPart : int {
    StartInfo = 0x01,     // "Info" Start
    StartSet = 0x02,      // "set" Start
    StartSaveId = 0x04,   // "SaveId", the count of saves
    StartBoxes = 0x08,    // "Boxes", the box list
    StartLook = 0x10,     // "Colour" 3 and the caption "Start"
    WholeStart = StartInfo | StartSet | StartSaveId | StartBoxes | StartLook
};

// A start object with only the given parts, where the editor puts one
// ((5, 90) to (35, 135)). Start-up cases leave parts out to see them filled
// in or done without.
void addStartObject(Drawing &d, int parts, const QString &types, const QString &boxes = QString(),
                    qint64 saveId = 0);

// The start object as the editor makes it, holding the box list: every part,
// no saves yet.
void addStart(Drawing &d, const QStringList &boxes, const QString &types = Schema::emptyTypeTable());

// --- boxes, items, pictures ---------------------------------------------------------

struct BoxParts
{
    int location = 0;
    int loadout = 0;
};

enum class BoxLook {
    Drawn,   // a grey body over a black strip, as New Box draws it
    Plain    // both parts in the canvas's white with black text
};

// A box: its 44 x 47 location part with the top-left corner at (x, y) on
// layer `bodyLayer`, and the 8 units high loadout strip under it.
BoxParts addBox(Drawing &d, const QString &name, int x, int y, int bodyLayer = 0, BoxLook look = BoxLook::Drawn);

// An item's type as the type choice writes it: the type's name ("set"), its
// line in the type table ("TypeIndex") and its colour number.
struct ItemType
{
    QString set;
    qint64 typeIndex = 0;
    qint64 colour = 15;
};

// An item of `box`, 4 x 4 units from (x, y), white with black text. Without a
// type it has TypeIndex 0 and Colour 15 and neither "set" nor "Value"; with
// one it has the type's "set", "TypeIndex" and "Colour", and "Value" 0.
int addItem(Drawing &d, const QString &name, const QString &box, int x, int y, int layer = 0,
            const std::optional<ItemType> &type = std::nullopt);

// A "Pic" object from (x1, y1) to (x2, y2); `kind` Rectangle gives one
// without an image.
int addPicture(Drawing &d, int x1, int y1, int x2, int y2, int layer = 0, int kind = Schema::PictureKind);

} // namespace PlanBuilder
