// The synthetic plan that every case works on, written with the drawing model
// alone so that generating it does not depend on what is being measured.

#include "Bench.h"

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"
#include "plan/Schema.h"
#include "platform/DateText.h"

#include <QDir>

namespace {

// Acts on whichever object d currently points at; each call here follows the addObject of the
// object it colours, so the Colour attribute, the palette fill and the contrasting text colour
// always agree.
void setColours(Drawing &d, int colour)
{
    d.setAttribute(Schema::Colour, qint64(colour));
    d.setFillColour(Schema::palette(colour));
    d.setTextColour(Schema::contrastingText(colour));
}

} // namespace

// Objects are added in a fixed order: one loadout object carrying the type table and the box
// names, then two objects per box, then the items; the result is that of DrawingFile::save, which
// fills error on failure.
bool writeSyntheticPlan(const QString &folder, int items, QString *error)
{
    Drawing d;

    // Type table: 15 named types, each with 16 field labels.
    QStringList table;
    QStringList typeNames;
    // Each type contributes its name followed by its field labels to table, while typeNames keeps
    // the names alone, later written as each item's Set.
    for (int t = 0; t < Schema::TypeCount; ++t) {
        typeNames << QStringLiteral("Type %1").arg(t);
        table << typeNames.last();
        for (int p = 1; p < Schema::EntriesPerType; ++p)
            table << QStringLiteral("Field %1 of type %2").arg(p).arg(t);
    }
    QStringList boxNames;
    // Names are zero-padded to two digits, e.g. b = 7 gives "Box 07".
    for (int b = 0; b < Schema::MaxBoxes; ++b)
        boxNames << QStringLiteral("Box %1").arg(b, 2, 10, QLatin1Char('0'));

    d.addObject(Schema::RectangleKind, 5, 90, 35, 135);
    d.setStyleB(2);
    d.setAttribute(Schema::Type, Schema::KindLoadout);
    d.setAttribute(Schema::Name, Schema::StartName);
    d.setAttribute(Schema::Info, Schema::StartName);
    d.setAttribute(Schema::Set, Schema::StartName);
    d.setAttribute(Schema::SaveId, qint64(0));
    // The extra trailing CrLf ends the last entry too, so every entry is CrLf-terminated.
    d.setAttribute(Schema::ObjectTypes, table.join(Schema::CrLf) + Schema::CrLf);
    d.setAttribute(Schema::Boxes, Schema::joinBoxNames(boxNames));
    d.setCaption(Schema::StartName);
    setColours(d, 3);
    d.setStyleC(1);
    d.setStyleA(200);

    // 45 boxes in a 9 x 5 grid, each a location part and a loadout strip.
    QList<QPoint> corners;
    for (int b = 0; b < Schema::MaxBoxes; ++b) {
        // Nine boxes per row, 60 apart across and 70 down, e.g. b = 10 gives x = 160, y = 170.
        const int x = 100 + (b % 9) * 60;
        const int y = 100 + (b / 9) * 70;
        corners << QPoint(x, y);
        d.addObject(Schema::RectangleKind, x, y, x + 44, y + 47);
        d.setStyleB(2);
        d.setAttribute(Schema::Type, Schema::KindLocation);
        d.setAttribute(Schema::Info, QString());
        d.setAttribute(Schema::Set, QString());
        d.setAttribute(Schema::Name, boxNames[b]);
        d.setCaption(boxNames[b]);
        setColours(d, 7);
        d.setAttribute(Schema::Value, qint64(0));
        d.setStyleC(1);
        d.setLayer(2);

        // The strip sits directly under the 47-high location part, 8 units tall.
        d.addObject(Schema::RectangleKind, x, y + 47, x + 44, y + 55);
        d.setStyleB(2);
        d.setAttribute(Schema::Type, Schema::KindLoadout);
        d.setAttribute(Schema::TypeIndex, qint64(0));
        d.setAttribute(Schema::Name, boxNames[b]);
        d.setAttribute(Schema::Info, QString());
        d.setAttribute(Schema::Set, QString());
        d.setCaption(boxNames[b]);
        setColours(d, 0);
        d.setStyleC(1);
        d.setStyleA(60);
    }

    // Items: every attribute the editor writes, a type chosen, the fields of
    // that type filled, an alarm date on every tenth, history on every third.
    const QDate day(2026, 3, 14);
    for (int i = 0; i < items; ++i) {
        // Items go round-robin over the boxes and types, and slot counts the earlier items in the
        // same box, e.g. i = 1000 gives b = 10, t = 10, slot = 22, placed 22 right of the box
        // corner.
        const int b = i % Schema::MaxBoxes;
        const int t = i % Schema::TypeCount;
        const int slot = i / Schema::MaxBoxes;
        // Offsets stay within 40 by 44 inside the box; beyond 1,760 items in one box the positions
        // wrap and items overlap.
        const QPoint at = corners[b] + QPoint(slot % 40, (slot / 40) % 44);
        d.addObject(Schema::RectangleKind, at.x(), at.y(), at.x() + 4, at.y() + 4);
        d.setStyleB(2);
        const QString name = QStringLiteral("Item %1").arg(i);
        d.setAttribute(Schema::Type, Schema::KindObject);
        d.setAttribute(Schema::TypeIndex, qint64(17 * t + 1));
        d.setAttribute(Schema::Name, name);
        d.setAttribute(Schema::Header, QString());
        d.setAttribute(Schema::Info, boxNames[b]);
        d.setAttribute(Schema::LinkedPath, QStringLiteral("C:\\Plans\\documents\\item-%1.pdf").arg(i));
        // Sixteen fields, keys 2 to 17, each with text unique to the item.
        for (int f = 2; f <= 17; ++f)
            d.setAttribute(Schema::fieldKey(f), QStringLiteral("value %1 of item %2").arg(f).arg(i));
        // Only every tenth item gets a date, i % 700 days after day, e.g. i = 20 gives 20 days
        // later.
        d.setAttribute(Schema::AlarmDate, i % 10 == 0 ? DateText::toText(day.addDays(i % 700)) : QString());
        d.setAttribute(Schema::Set, typeNames[t]);
        if (i % 3 == 0) {
            // The history names the box seven further on, wrapping, e.g. b = 40 gives box 2, then
            // the current box and the date, each line CrLf-terminated.
            const QString other = boxNames[(b + 7) % Schema::MaxBoxes];
            d.setAttribute(Schema::MovementHistory,
                           other + QStringLiteral(" - ") + boxNames[b] + Schema::CrLf + DateText::toText(day) + Schema::CrLf);
        } else {
            // Items without history still get the attribute, as an empty string.
            d.setAttribute(Schema::MovementHistory, QString());
        }
        // Values cycle through 0 to 249.
        d.setAttribute(Schema::Value, qint64(i % 250));
        d.setCaption(name);
        setColours(d, t);
        d.setStyleA(14);
        d.setStyleC(1);
        d.setLayer(3);
    }
    d.setCurrentHandle(1);
    // The file is named pic inside folder.
    return DrawingFile::save(d, QDir(folder).filePath(QStringLiteral("pic")), error);
}
