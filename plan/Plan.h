#pragma once

#include "canvas/Drawing.h"
#include "plan/CanvasCodes.h"
#include "plan/Schema.h"

#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>

// The plan as the programs see it, over the drawing that holds it: the start
// object, boxes of two parts, items and pictures. It names what the handlers
// do again and again -- walk every object, read an object's attributes by its
// handle, write the start object, add a box or an item, find a box's parts --
// so that each of those protocols is written once.
//
// Reading never moves the drawing's current object, and neither does writing
// an object by its handle. The operations that make an object (a box, an
// item, the start object) leave it current, as the canvas does when an object
// is added; a handler that must leave a given object current says so with
// makeCurrent() at its end.
class Plan
{
public:
    using Handle = Drawing::Handle;

    explicit Plan(Drawing &drawing);

    Drawing &drawing() { return m_drawing; }
    const Drawing &drawing() const { return m_drawing; }

    // --- reading ---------------------------------------------------------------

    // One object as it is now; valid until the drawing changes.
    class ObjectRef
    {
    public:
        ObjectRef() = default;
        bool isNull() const { return !m_object; }
        Handle handle() const { return m_object ? m_object->handle : 0; }
        int index() const { return m_index; }   // 0-based position in drawing order
        QString text(QStringView key) const;
        // The stored UTF-8 bytes, without copying; empty when absent.
        QByteArrayView utf8(QStringView key) const;
        bool textIs(QStringView key, QStringView value) const;
        bool isA(const QString &type) const { return textIs(Schema::Type, type); }
        // As given when it was made or moved: (x1, y1) is the top-left corner.
        int x1() const { return m_object ? m_object->x1 : 0; }
        int y1() const { return m_object ? m_object->y1 : 0; }
        int x2() const { return m_object ? m_object->x2 : 0; }
        int y2() const { return m_object ? m_object->y2 : 0; }
        bool isSelected() const { return m_object && m_object->selected; }
        int layer() const { return m_object ? m_object->layer : 0; }
        int kind() const { return m_object ? m_object->kind : 0; }

    private:
        friend class Plan;
        ObjectRef(const Drawing *drawing, const Drawing::Object *object, int index)
            : m_drawing(drawing), m_object(object), m_index(index) {}
        const Drawing *m_drawing = nullptr;
        const Drawing::Object *m_object = nullptr;
        int m_index = -1;
    };

    int count() const { return m_drawing.count(); }
    ObjectRef at(int index) const;          // 0-based; null outside the drawing
    ObjectRef object(Handle h) const;       // null when no object has the handle
    bool exists(Handle h) const { return m_drawing.indexOfHandle(h) >= 0; }
    QString attribute(Handle h, QStringView key) const;

    // Calls f(const ObjectRef &) for every object in drawing order. f may
    // write attributes, colours and layers of the objects (by handle) but
    // must not add or delete objects.
    template<typename F>
    void forEachObject(F &&f) const
    {
        const int n = m_drawing.count();
        for (int i = 0; i < n; ++i)
            f(ObjectRef(&m_drawing, &m_drawing.objectAt(i), i));
    }

    // --- the current object and the selection -----------------------------------

    Handle current() const { return m_drawing.currentHandle(); }
    void makeCurrent(Handle h) { m_drawing.setCurrentHandle(h); }
    int selectedCount() const { return m_drawing.selectedCount(); }
    // The object that becomes current when the canvas is asked for the
    // selected one: the single selected object, with several the first in
    // drawing order; 0 when nothing is selected. Does not move the current
    // object.
    Handle selectedObject() const;
    // Makes that object current and returns it; with nothing selected the
    // current object stays and 0 comes back.
    Handle makeSelectedCurrent();
    void setSelected(Handle h, bool on);
    void clearSelection() { m_drawing.clearSelection(); }

    // --- writing one object by its handle (the current object stays) ----------------

    void setAttribute(Handle h, QStringView key, QStringView value);
    void setAttribute(Handle h, QStringView key, qint64 value);
    void setAttribute(Handle h, QStringView key, double value);
    void setCaption(Handle h, QStringView caption);
    // An invalid colour leaves that colour as it is.
    void setColours(Handle h, const QColor &fill, const QColor &text);
    void setLayer(Handle h, int layer);
    void moveBy(Handle h, int dx, int dy);
    void deleteObject(Handle h);

    // The one path by which the property panel writes: when exactly one object
    // is selected it becomes current and takes the value; otherwise nothing
    // happens. Returns whether the value was written.
    bool writeSelected(QStringView key, QStringView value);

    // The text colour that goes with the object's "Colour": white up to 6,
    // black above.
    void applyTextContrast(Handle h);

    // --- the start object ------------------------------------------------------------

    // Start-up's search: every object named "Start" gets "Info" Start and is
    // selected; the last of them in drawing order is the start object. 0 when
    // there is none.
    Handle claimStartObjects();
    // The start object of a new plan, with an empty type table and box list;
    // it is left current and not selected.
    Handle createStartObject();
    // Writes the start object the one way it is written: it becomes current,
    // is selected for the write and deselected after. It stays current.
    void writeStart(Handle start, QStringView key, QStringView value);
    void writeStart(Handle start, QStringView key, qint64 value);
    // Whether `h` is the plan's start object, or an object that start-up would
    // take for it (a rectangle of type "Loadout" named "Start").
    bool isStartObject(Handle h, Handle start) const;

    // --- boxes -------------------------------------------------------------------------

    static constexpr int BoxWidth = 44;
    static constexpr int BodyHeight = 47;
    static constexpr int BoxHeight = 55;

    struct BoxParts
    {
        Handle location = 0;   // the grey body that carries the name
        Handle loadout = 0;    // the black strip under it, where items are dropped
    };
    // Draws a box with its top-left corner at (x, y): both parts are left
    // selected and the strip current.
    BoxParts addBox(const QString &name, int x, int y);
    // The box parts carrying `name` (the first of each kind in drawing order);
    // 0 for a part that is not there.
    BoxParts boxPartsNamed(QStringView name) const;
    // The first object in drawing order whose "Name" is exactly `name` (the
    // canvas's exact find; for a box, its location part). 0 when none.
    Handle findNamed(QStringView name) const;
    // Whether any object's rectangle meets `area` (drawing units, both
    // corners inside).
    bool areaTaken(const QRect &area) const { return m_drawing.areaTaken(area); }

    // The canvas's find, which makes the object found current (see
    // CanvasCode::FindFirst and FindNext). Returns its handle, 0 when none.
    Handle find(QStringView key, QStringView text, int option) { return m_drawing.findObject(key, text, option); }

    // --- items ---------------------------------------------------------------------------

    struct NewItem
    {
        QString name = QStringLiteral("Object");
        QString box;                 // "Info": the box it lies in
        QString linkedPath;          // "1"
        QString caption;             // shown text; the name when empty
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool selected = false;
        bool history = true;         // writes an empty "MovementHistory"
    };
    // A white item without a type; it is left current.
    Handle addItem(const NewItem &item);

private:
    // Runs `write` with `h` as the drawing's current object, then puts the
    // current object back.
    template<typename F>
    void withObject(Handle h, F &&write);

    Drawing &m_drawing;
};
