/*
 * Builds plan objects into a Drawing the way the editor does. Each helper calls addObject and then
 * the setters, which apply to the object just added, so the order of calls matters. Boxes are two
 * objects: a location body and a loadout strip below it. typeTable produces the text stored as the
 * start object's "ObjectTypes".
 */
#include "support/PlanBuilder.h"

namespace PlanBuilder {

QString typeTable(const QList<TypeEntry> &types)
{
    QStringList entries;
    // Every line starts out empty, so unused types and fields stay blank and the table always has
    // TypeTableEntries lines.
    for (int i = 0; i < Schema::TypeTableEntries; ++i)
        entries << QString();
    for (const TypeEntry &t : types) {
        // Type t fills a block of EntriesPerType lines starting at t × EntriesPerType: the name
        // first, then label p at that index plus 1 + p. A later entry for the same type overwrites
        // the earlier one.
        const int first = t.type * Schema::EntriesPerType;
        entries[first] = t.name;
        for (int p = 0; p < t.labels.size(); ++p)
            entries[first + 1 + p] = t.labels[p];
    }
    // The trailing CrLf ends the last line like the others.
    return entries.join(Schema::CrLf) + Schema::CrLf;
}

void addStartObject(Drawing &d, int parts, const QString &types, const QString &boxes, qint64 saveId)
{
    d.addObject(Schema::RectangleKind, 5, 90, 35, 135);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"Name", u"Start");
    // Each bit adds one attribute, so StartSet | StartBoxes gives Type, Name, set, ObjectTypes and
    // Boxes. ObjectTypes is written whatever the bits.
    if (parts & StartInfo)
        d.setAttribute(u"Info", u"Start");
    if (parts & StartSet)
        d.setAttribute(u"set", u"Start");
    if (parts & StartSaveId)
        d.setAttribute(u"SaveId", saveId);
    d.setAttribute(u"ObjectTypes", types);
    if (parts & StartBoxes)
        d.setAttribute(u"Boxes", boxes);
    if (parts & StartLook) {
        d.setAttribute(u"Colour", qint64(3));
        d.setCaption(u"Start");
    }
}

void addStart(Drawing &d, const QStringList &boxes, const QString &types)
{
    addStartObject(d, WholeStart, types, Schema::joinBoxNames(boxes));
}

BoxParts addBox(Drawing &d, const QString &name, int x, int y, int bodyLayer, BoxLook look)
{
    const bool drawn = look == BoxLook::Drawn;
    BoxParts parts;
    // For x = 100 and y = 100, the body spans (100,100)–(144,147) and the strip
    // (100,147)–(144,155), directly beneath it.
    parts.location = d.addObject(Schema::RectangleKind, x, y, x + 44, y + 47);
    d.setAttribute(u"Type", u"Location");
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Colour", qint64(7));
    d.setAttribute(u"Value", qint64(0));
    d.setCaption(name);
    // Only Drawn sets colours; Plain keeps the colours addObject gives.
    if (drawn) {
        d.setFillColour(LightGray);
        d.setTextColour(Black);
    }
    // Only the body gets bodyLayer; the strip keeps its default layer.
    d.setLayer(bodyLayer);
    parts.loadout = d.addObject(Schema::RectangleKind, x, y + 47, x + 44, y + 55);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"TypeIndex", qint64(0));
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Colour", qint64(0));
    d.setCaption(name);
    if (drawn) {
        d.setFillColour(Black);
        d.setTextColour(White);
    }
    return parts;
}

int addItem(Drawing &d, const QString &name, const QString &box, int x, int y, int layer,
            const std::optional<ItemType> &type)
{
    const int h = d.addObject(Schema::RectangleKind, x, y, x + 4, y + 4);
    d.setAttribute(u"Type", u"Object");
    // The "Value" 0 and "set" attributes are written only when a type is given.
    d.setAttribute(u"TypeIndex", type ? type->typeIndex : qint64(0));
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Info", box);
    if (type)
        d.setAttribute(u"set", type->set);
    d.setAttribute(u"Colour", type ? type->colour : qint64(15));
    if (type)
        d.setAttribute(u"Value", qint64(0));
    d.setCaption(name);
    d.setFillColour(White);
    d.setTextColour(Black);
    d.setLayer(layer);
    return h;
}

int addPicture(Drawing &d, int x1, int y1, int x2, int y2, int layer, int kind)
{
    // `kind` is cast to the drawing's 16-bit object kind.
    const int h = d.addObject(qint16(kind), x1, y1, x2, y2);
    d.setAttribute(u"Type", u"Pic");
    d.setLayer(layer);
    return h;
}

} // namespace PlanBuilder
