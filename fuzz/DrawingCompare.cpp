/*
 * Compares two drawings in a fixed order and returns a text naming the first difference, or an
 * empty string when none is found. The drawing-wide values come first: next handle, current
 * handle, view settings, key tables, object count and selected count. Objects are then compared
 * pairwise by position, in three stages: their plain fields, turned into one text by objectText so
 * a mismatch shows both sides; their attributes by key name through attributesOf; and their
 * picture data.
 */
#include "DrawingCompare.h"

namespace {

// Equality needs both the key name and the raw UTF-8 bytes, so QList equality matches attribute
// lists element by element and in order.
struct Attribute
{
    QString key;
    QByteArray value;
    bool operator==(const Attribute &o) const { return key == o.key && value == o.value; }
};

// Attributes in storage order, by key name: key ids may differ between two
// drawings with the same content, names and order may not.
QList<Attribute> attributesOf(const Drawing &d, const Drawing::Object &o)
{
    QList<Attribute> out;
    o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
        // An id missing from the key table is shown as, for example, "<key 7>" for id 7.
        const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("<caption>") : d.keys().value(key, QStringLiteral("<key %1>").arg(key));
        out.append(Attribute{name, QByteArray(utf8, length)});
    });
    return out;
}

QString objectText(const Drawing::Object &o)
{
    // Fill and text colours are printed as 8 zero-padded hex digits; 0xffff00 becomes "00ffff00".
    return QStringLiteral("handle %1 kind %2 (%3,%4)-(%5,%6) fill %7 text %8 layer %9 selected %10 styles %11 %12 %13")
        .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
        .arg(o.fill, 8, 16, QChar(u'0')).arg(o.text, 8, 16, QChar(u'0'))
        .arg(o.layer).arg(o.selected).arg(o.styleA).arg(o.styleB).arg(o.styleC);
}

} // namespace

QString DrawingCompare::firstDifference(const Drawing &a, const Drawing &b)
{
    if (a.nextHandle() != b.nextHandle())
        return QStringLiteral("next handle %1 / %2").arg(a.nextHandle()).arg(b.nextHandle());
    if (a.currentHandle() != b.currentHandle())
        return QStringLiteral("current handle %1 / %2").arg(a.currentHandle()).arg(b.currentHandle());
    if (a.view() != b.view())
        return QStringLiteral("view settings differ");
    if (a.keys() != b.keys())
        return QStringLiteral("key tables differ");
    if (a.count() != b.count())
        return QStringLiteral("object count %1 / %2").arg(a.count()).arg(b.count());
    if (a.selectedCount() != b.selectedCount())
        return QStringLiteral("selected count %1 / %2").arg(a.selectedCount()).arg(b.selectedCount());
    // The counts were found equal above, so objectAt(i) stays in range on both drawings.
    for (int i = 0; i < a.count(); ++i) {
        const Drawing::Object &x = a.objectAt(i);
        const Drawing::Object &y = b.objectAt(i);
        const QString tx = objectText(x), ty = objectText(y);
        if (tx != ty)
            return QStringLiteral("object %1: %2 / %3").arg(i).arg(tx, ty);
        if (attributesOf(a, x) != attributesOf(b, y))
            return QStringLiteral("attributes of object %1 differ").arg(x.handle);
        // Picture data is fetched by each object's own handle.
        if (a.pictureData(x.handle) != b.pictureData(y.handle))
            return QStringLiteral("picture of object %1 differs").arg(x.handle);
    }
    return QString();
}
