/*
 * Reads and writes the objects of a Drawing that the plan refers to but does not hold, so the
 * drawing must outlive it. Reads go through ObjectRef, found by index or by handle; handle 0
 * stands for no object throughout. The Drawing's setters act on its current object, so writes by
 * handle go through withObject, which makes the handle current, writes, and puts the previous
 * current handle back. The creating methods instead write straight after addObject, on the object
 * it has just added, and set its attributes in sequence.
 */
#include "plan/Plan.h"

Plan::Plan(Drawing &drawing)
    : m_drawing(drawing)
{
}

// --- reading --------------------------------------------------------------------

QString Plan::ObjectRef::text(QStringView key) const
{
    // A default reference, as at() gives for a bad index, reads as empty.
    if (!m_object)
        return QString();
    // A key the drawing has never stored has no id and reads like an absent attribute.
    const int id = m_drawing->keyId(key);
    return id < 0 ? QString() : m_object->attributes.value(quint16(id));
}

QByteArrayView Plan::ObjectRef::utf8(QStringView key) const
{
    if (!m_object)
        return {};
    const int id = m_drawing->keyId(key);
    return id < 0 ? QByteArrayView() : m_object->attributes.utf8View(quint16(id));
}

bool Plan::ObjectRef::textIs(QStringView key, QStringView value) const
{
    const QByteArrayView stored = utf8(key);
    // Most values compared are short ASCII words ("Object", "Location"):
    // compare them without making a QString of the stored bytes.
    if (stored.size() != value.size()) {
        // When the value is all ASCII its UTF-8 length equals its length, so a size difference
        // already proves them unequal; otherwise the lengths differ by encoding and only decoding
        // can tell.
        bool ascii = true;
        for (QChar c : value)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            return false;
        return QString::fromUtf8(stored) == value;
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const uchar b = uchar(stored[i]);
        // One non-ASCII byte in stored text of equal size means the byte-by-byte comparison no
        // longer lines up with the characters, so the whole text is decoded.
        if (b >= 0x80)
            return QString::fromUtf8(stored) == value;
        if (b != value[i].unicode())
            return false;
    }
    return true;
}

Plan::ObjectRef Plan::at(int index) const
{
    // A negative index, as for a handle the drawing does not know, gives the empty reference.
    if (index < 0 || index >= m_drawing.count())
        return {};
    return ObjectRef(&m_drawing, &m_drawing.objectAt(index), index);
}

Plan::ObjectRef Plan::object(Handle h) const
{
    return at(m_drawing.indexOfHandle(h));
}

QString Plan::attribute(Handle h, QStringView key) const
{
    return object(h).text(key);
}

// --- the current object and the selection ------------------------------------------

Plan::Handle Plan::selectedObject() const
{
    const int index = m_drawing.selectedIndex();
    return index < 0 ? 0 : m_drawing.objectAt(index).handle;
}

Plan::Handle Plan::makeSelectedCurrent()
{
    // With nothing selected the current object stays as it was.
    if (m_drawing.selectedCount() == 0)
        return 0;
    m_drawing.makeSelectedCurrent();
    return m_drawing.currentHandle();
}

void Plan::setSelected(Handle h, bool on)
{
    const int index = m_drawing.indexOfHandle(h);
    if (index >= 0)
        m_drawing.setSelectedAt(index, on);
}

// --- writing by handle ---------------------------------------------------------------

template<typename F>
void Plan::withObject(Handle h, F &&write)
{
    // Saving and restoring keeps the caller's current object unchanged by a write by handle.
    const Handle saved = m_drawing.currentHandle();
    m_drawing.setCurrentHandle(h);
    write();
    m_drawing.setCurrentHandle(saved);
}

void Plan::setAttribute(Handle h, QStringView key, QStringView value)
{
    withObject(h, [&] { m_drawing.setAttribute(key, value); });
}

void Plan::setAttribute(Handle h, QStringView key, qint64 value)
{
    withObject(h, [&] { m_drawing.setAttribute(key, value); });
}

void Plan::setAttribute(Handle h, QStringView key, double value)
{
    withObject(h, [&] { m_drawing.setAttribute(key, value); });
}

void Plan::setCaption(Handle h, QStringView caption)
{
    withObject(h, [&] { m_drawing.setCaption(caption); });
}

void Plan::setColours(Handle h, const QColor &fill, const QColor &text)
{
    withObject(h, [&] {
        // An invalid colour leaves that colour as it is; applyTextContrast passes an invalid fill
        // to change only the text.
        if (fill.isValid())
            m_drawing.setFillColour(fill);
        if (text.isValid())
            m_drawing.setTextColour(text);
    });
}

void Plan::setLayer(Handle h, int layer)
{
    withObject(h, [&] {
        if (m_drawing.layer() != layer)
            m_drawing.setLayer(layer);
    });
}

void Plan::moveBy(Handle h, int dx, int dy)
{
    withObject(h, [&] { m_drawing.moveBy(dx, dy); });
}

void Plan::deleteObject(Handle h)
{
    m_drawing.deleteObject(h);
}

bool Plan::writeSelected(QStringView key, QStringView value)
{
    // With no selection or several selected objects nothing is written and false is returned.
    if (m_drawing.selectedCount() != 1)
        return false;
    m_drawing.makeSelectedCurrent();
    m_drawing.setAttribute(key, value);
    return true;
}

void Plan::applyTextContrast(Handle h)
{
    setColours(h, QColor(), Schema::contrastingText(Schema::toWholeNumber(attribute(h, Schema::Colour))));
}

// --- the start object -------------------------------------------------------------------

Plan::Handle Plan::claimStartObjects()
{
    // Every object named as the start object is claimed; the handle of the last one in drawing
    // order is returned, 0 when there is none.
    Handle start = 0;
    const int n = m_drawing.count();
    for (int i = 0; i < n; ++i) {
        const ObjectRef o = at(i);
        if (!o.textIs(Schema::Name, Schema::StartName))
            continue;
        start = o.handle();
        setAttribute(start, Schema::Info, Schema::StartName);
        setSelected(start, true);
    }
    return start;
}

Plan::Handle Plan::createStartObject()
{
    const Handle h = m_drawing.addObject(Schema::RectangleKind, 65, 35, 80, 55);
    m_drawing.setSelected(true);
    m_drawing.setStyleB(2);
    m_drawing.setAttribute(Schema::Type, Schema::KindLoadout);
    m_drawing.setAttribute(Schema::Name, Schema::StartName);
    m_drawing.setAttribute(Schema::Info, Schema::StartName);
    m_drawing.setAttribute(Schema::Set, Schema::StartName);
    m_drawing.setAttribute(Schema::SaveId, qint64(0));
    m_drawing.setAttribute(Schema::ObjectTypes, QString());
    m_drawing.setAttribute(Schema::Boxes, QString());
    m_drawing.setCaption(Schema::StartName);
    m_drawing.setAttribute(Schema::Colour, qint64(3));
    m_drawing.setFillColour(Schema::palette(3));
    m_drawing.setStyleC(1);
    m_drawing.setStyleA(200);
    // The object was added at a placeholder rectangle and is put in its place here.
    m_drawing.setBounds(5, 90, 35, 135);
    applyTextContrast(h);
    // The type table goes in through writeStart, after the attribute was first set empty.
    writeStart(h, Schema::ObjectTypes, Schema::emptyTypeTable());
    return h;
}

void Plan::writeStart(Handle start, QStringView key, QStringView value)
{
    // Unlike withObject, this leaves the start object current, and unselected afterwards.
    m_drawing.setCurrentHandle(start);
    m_drawing.setSelected(true);
    m_drawing.setAttribute(key, value);
    m_drawing.setSelected(false);
}

void Plan::writeStart(Handle start, QStringView key, qint64 value)
{
    // Numbers are stored as their decimal text.
    writeStart(start, key, QString::number(value));
}

bool Plan::isStartObject(Handle h, Handle start) const
{
    // With `start` 0 an object is still recognised by its kind, name and type.
    if (h <= 0)
        return false;
    if (h == start)
        return true;
    const ObjectRef o = object(h);
    return o.kind() == Schema::RectangleKind && o.textIs(Schema::Name, Schema::StartName)
        && o.textIs(Schema::Type, Schema::KindLoadout);
}

// --- boxes --------------------------------------------------------------------------------

Plan::BoxParts Plan::addBox(const QString &name, int x, int y)
{
    BoxParts parts;
    // Both parts are made at a stand-in place and then put where they belong.
    parts.location = m_drawing.addObject(Schema::RectangleKind, 65, 35, 80, 55);
    m_drawing.setSelected(true);
    m_drawing.setStyleB(2);
    m_drawing.setAttribute(Schema::Type, Schema::KindLocation);
    m_drawing.setAttribute(Schema::Info, QString());
    m_drawing.setAttribute(Schema::Set, QString());
    m_drawing.setAttribute(Schema::Name, name);
    m_drawing.setCaption(name);
    m_drawing.setAttribute(Schema::Colour, qint64(7));
    m_drawing.setAttribute(Schema::Value, qint64(0));
    m_drawing.setFillColour(Schema::palette(7));
    m_drawing.setStyleC(1);
    m_drawing.setStyleA(0);
    m_drawing.setBounds(x, y, x + BoxWidth, y + BodyHeight);
    applyTextContrast(parts.location);

    parts.loadout = m_drawing.addObject(Schema::RectangleKind, 65, 35, 80, 55);
    m_drawing.setSelected(true);
    m_drawing.setStyleB(2);
    m_drawing.setAttribute(Schema::Type, Schema::KindLoadout);
    m_drawing.setAttribute(Schema::TypeIndex, qint64(0));
    m_drawing.setAttribute(Schema::Name, name);
    m_drawing.setAttribute(Schema::Info, QString());
    m_drawing.setAttribute(Schema::Set, QString());
    m_drawing.setCaption(name);
    m_drawing.setAttribute(Schema::Colour, qint64(0));
    m_drawing.setFillColour(Schema::palette(0));
    m_drawing.setStyleC(1);
    m_drawing.setStyleA(60);
    m_drawing.setBounds(x, y + BodyHeight, x + BoxWidth, y + BoxHeight);
    applyTextContrast(parts.loadout);
    return parts;
}

Plan::BoxParts Plan::boxPartsNamed(QStringView name) const
{
    BoxParts parts;
    const int n = m_drawing.count();
    // The scan stops once both parts are found; for each part the first match in drawing order
    // wins.
    for (int i = 0; i < n && (parts.location == 0 || parts.loadout == 0); ++i) {
        const ObjectRef o = at(i);
        if (!o.textIs(Schema::Name, name))
            continue;
        if (parts.location == 0 && o.isA(Schema::KindLocation))
            parts.location = o.handle();
        else if (parts.loadout == 0 && o.isA(Schema::KindLoadout) && !isStartObject(o.handle(), 0))
            parts.loadout = o.handle();
    }
    return parts;
}

Plan::Handle Plan::findNamed(QStringView name) const
{
    // The first object in drawing order with that name; 0 when none has it.
    const int n = m_drawing.count();
    for (int i = 0; i < n; ++i) {
        const ObjectRef o = at(i);
        if (o.textIs(Schema::Name, name))
            return o.handle();
    }
    return 0;
}

// --- items -----------------------------------------------------------------------------------

Plan::Handle Plan::addItem(const NewItem &item)
{
    const Handle h = m_drawing.addObject(Schema::RectangleKind, item.x1, item.y1, item.x2, item.y2);
    m_drawing.setStyleB(2);
    // Unlike boxes and pictures, an item is selected only when the caller asks for it.
    m_drawing.setSelected(item.selected);
    m_drawing.setAttribute(Schema::Type, Schema::KindObject);
    m_drawing.setAttribute(Schema::TypeIndex, qint64(0));
    m_drawing.setAttribute(Schema::Name, item.name);
    m_drawing.setAttribute(Schema::Header, QString());
    m_drawing.setAttribute(Schema::Info, item.box);
    m_drawing.setAttribute(Schema::LinkedPath, item.linkedPath);
    // Field keys 2 to 18 inclusive, seventeen of them, are written empty.
    for (int n = 2; n <= 18; ++n)
        m_drawing.setAttribute(Schema::fieldKey(n), QString());
    m_drawing.setAttribute(Schema::Colour, qint64(15));
    // The history attribute is written only when the new item asks for one.
    if (item.history)
        m_drawing.setAttribute(Schema::MovementHistory, QString());
    m_drawing.setAttribute(Schema::Value, qint64(0));
    m_drawing.setCaption(item.caption.isEmpty() ? item.name : item.caption);
    m_drawing.setFillColour(Schema::palette(15));
    m_drawing.setStyleA(14);
    m_drawing.setStyleC(1);
    applyTextContrast(h);
    return h;
}
