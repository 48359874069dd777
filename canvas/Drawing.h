#pragma once

#include "canvas/AttributeStore.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QIODevice;
class DrawingObserver;

// View settings that travel with a drawing in its file. Drawing units run from
// Origin to Origin + Extent; the whole drawing is ViewWidth x ViewHeight pixels
// at the current zoom (Base* unzoomed), and Scroll* is the pixel offset of the
// widget's top-left corner into that picture.
struct ViewSettings
{
    qint32 viewMode = 0;
    qint32 viewWidth = 2000;
    qint32 viewHeight = 2000;
    qint32 baseWidth = 2000;
    qint32 baseHeight = 2000;
    qint32 scrollX = 0;
    qint32 scrollY = 0;
    qint32 originX = 0;
    qint32 originY = 0;
    qint32 extentX = 1000;
    qint32 extentY = 1000;

    bool operator==(const ViewSettings &o) const;
    bool operator!=(const ViewSettings &o) const { return !(*this == o); }
};

// The drawing model: objects in creation order, each addressed by a handle that
// is never reused within the drawing, plus one current object to which the
// per-object accessors go. No widgets, no dialogs; failures come back as values.
//
// A handle that names no object may be made current: reads then give empty or
// zero values and writes go nowhere. Attributes never written read as the empty
// text.
//
// Every change of an object raises its revision and is told to the drawing's
// observer, if it has one (see DrawingObserver below); a write of the value a
// property already has changes nothing and tells nothing. Which object is
// current, the last found object, the key table and the view settings are not
// object changes: the observer does not hear of them.
class Drawing
{
public:
    using Handle = qint32;

    // What a change of an object touched, so that an observer can pass over
    // what it does not show.
    enum Change : quint8 {
        AttributeChange = 0x01,    // a text attribute other than the caption
        CaptionChange = 0x02,
        GeometryChange = 0x04,     // bounds set, moved
        LookChange = 0x08,         // fill, text colour, style numbers
        SelectionChange = 0x10,
        LayerChange = 0x20,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // The changes that painting shows: all but plain attributes.
    static constexpr int ShownChanges = CaptionChange | GeometryChange | LookChange | SelectionChange | LayerChange;
    // Past this many objects changed by one call (clearSelection), the
    // observer hears one objectsChanged instead of each object on its own.
    static constexpr int ManyObjects = 64;

    enum Kind : qint16 { Rectangle = 10, Picture = 12 };

    // FindObject options.
    enum FindOption {
        FindFirst = 0,         // "contains", case ignored, after the current object
        FindNext = 256,        // "contains", case ignored, after the last found
        FindExact = 20480      // exact and case-sensitive, first in creation order
    };

    struct Object
    {
        Handle handle = 0;
        qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // as given by AddObject/SetBounds
        QRgb fill = 0xffffffff;
        QRgb text = 0xff000000;
        qint32 layer = 0;
        qint16 kind = Rectangle;
        bool selected = false;
        qint32 styleA = 0, styleB = 0, styleC = 0;
        AttributeStore attributes;  // caption included, under a reserved key
        // Raised by every change of the object; 0 when made or loaded, not
        // kept in files. Equal revisions of the object at one index mean an
        // unchanged object as long as the handle is the same and the
        // drawing has not been reset since.
        quint32 revision = 0;

        // Normalised rectangle in drawing units with both corners inside it:
        // right() == max(x1, x2), bottom() == max(y1, y2).
        QRect rect() const;
        // The caption on one line, as it is drawn: line breaks and tabs as
        // blanks, so that a caption with breaks still reads as a name.
        QString captionLine() const;
    };

    Drawing();
    // A copy, or a drawing moved into a new one, starts without an observer;
    // assigning to a drawing keeps its own observer and tells it
    // drawingReset(). A drawing moved from is left empty (as cleared) and its
    // observer is told so too.
    Drawing(const Drawing &other) = default;
    Drawing(Drawing &&other) noexcept;
    Drawing &operator=(const Drawing &other);
    Drawing &operator=(Drawing &&other) noexcept;
    ~Drawing();

    // One observer at a time; nullptr for none. It is not owned, and it is
    // told drawingAboutToBeDestroyed() when the drawing goes first.
    void setObserver(DrawingObserver *observer) { m_observer.to = observer; }
    DrawingObserver *observer() const { return m_observer.to; }

    // --- objects -----------------------------------------------------------
    int count() const { return int(m_objects.size()); }
    // Tells these contents from any others: it changes whenever the drawing
    // is cleared, loaded, assigned or moved as a whole (not when objects are
    // added, changed or deleted, which their handles and revisions tell), so
    // that what is remembered of objects by handle and revision is known to
    // belong to these contents.
    quint64 contentsId() const { return m_contentsId.value; }
    int selectedCount() const { return m_selectedCount; }
    const Object &objectAt(int index) const { return m_objects[size_t(index)]; }  // 0-based
    int indexOfHandle(Handle h) const;   // 0-based, -1 when no object has it
    Handle nextHandle() const { return m_nextHandle; }

    Handle addObject(qint16 kind, int x1, int y1, int x2, int y2);   // becomes current
    bool deleteObject(Handle h);

    // --- current object ----------------------------------------------------
    Handle currentHandle() const { return m_current; }
    void setCurrentHandle(Handle h) { m_current = h; }
    int currentIndex() const;            // 1-based, 0 when the current handle names no object
    void setCurrentIndex(int oneBased);  // out of range: current becomes 0
    // The single selected object becomes current; with several, the first
    // selected in creation order; with none, nothing changes.
    void makeSelectedCurrent();
    // The index of that object, without making it current; -1 with none.
    int selectedIndex() const;

    QString attribute(QStringView key) const;
    void setAttribute(QStringView key, QStringView value);
    void setAttribute(QStringView key, qint64 value);   // decimal text
    void setAttribute(QStringView key, double value);   // shortest round-trip, "."

    QString caption() const;
    void setCaption(QStringView caption);
    QColor fillColour() const;
    void setFillColour(const QColor &c);
    QColor textColour() const;
    void setTextColour(const QColor &c);
    bool isSelected() const;
    void setSelected(bool on);
    qint32 layer() const;
    void setLayer(qint32 layer);
    qint16 kind() const;                 // 0 when the current handle names no object
    qint32 styleA() const;
    void setStyleA(qint32 v);
    qint32 styleB() const;
    void setStyleB(qint32 v);
    qint32 styleC() const;
    void setStyleC(qint32 v);
    QRect bounds() const;                // of the current object; empty when none
    void setBounds(int x1, int y1, int x2, int y2);
    void moveBy(int dx, int dy);

    // --- whole-drawing operations -----------------------------------------
    Handle findObject(QStringView key, QStringView text, int option);   // 0 when not found
    bool areaTaken(const QRect &area) const;   // any object's rectangle meets it

    // Selection by index (used by the widget's mouse handling).
    void setSelectedAt(int index, bool on);
    void clearSelection();
    void moveObjectAt(int index, int dx, int dy);

    // Pictures: the next AddObject of kind Picture takes the prepared image.
    bool importPicture(const QString &path, QString *error);
    QByteArray pictureData(Handle h) const;

    ViewSettings &view() { return m_view; }
    const ViewSettings &view() const { return m_view; }

    // Interned key table, shared by all objects.
    const QStringList &keys() const { return m_keys; }
    int keyId(QStringView key) const;        // -1 when never used
    int internKey(QStringView key);          // adds it when new

    // Empties the drawing (handles start again from 1); the observer hears
    // drawingReset().
    void clear();

private:
    friend class DrawingFile;
    friend class DrawingFileReader;   // fills a fresh drawing while loading

    const Object *current() const;
    int currentSlot() const;             // 0-based index of the current object, -1 for none

    // Changes the object at `index` with apply(Object &), raises its
    // revision and tells the observer before and after.
    template<typename Apply>
    void change(int index, Changes what, Apply &&apply);
    void writeText(int index, quint16 key, QStringView value, Change what);
    void tellReset();
    // Exchanges everything but the observer with `other`.
    void swapContents(Drawing &other) noexcept;

    // A number no other contents of any drawing in this process had: made
    // anew for a new or copied drawing and whenever the contents are replaced
    // as a whole (see contentsId()).
    struct ContentsId
    {
        quint64 value = next();
        ContentsId() = default;
        ContentsId(const ContentsId &)
            : value(next()) {}
        ContentsId &operator=(const ContentsId &)
        {
            value = next();
            return *this;
        }
        static quint64 next();
    };

    // Copies start unwatched and assignment leaves the target's observer as
    // it was: an observer hears only of the drawing it was given to.
    struct ObserverLink
    {
        DrawingObserver *to = nullptr;
        ObserverLink() = default;
        ObserverLink(const ObserverLink &) {}
        ObserverLink &operator=(const ObserverLink &) { return *this; }
    };

    std::vector<Object> m_objects;          // ascending handles, creation order
    Handle m_nextHandle = 1;
    Handle m_current = 0;
    mutable int m_currentCache = -1;        // index hint for m_current
    Handle m_lastFound = 0;
    int m_selectedCount = 0;

    QStringList m_keys;
    QHash<QString, int> m_keyIds;
    // Id + 1 of recently looked-up keys by a cheap hash of the text, checked
    // against m_keys on every use: the handlers ask for the same few keys
    // hundreds of thousands of times in a walk over the plan.
    mutable std::array<int, 64> m_keyCache{};
    // Index of the object selected last, so that finding the single selected
    // object does not scan the plan; checked before use, -1 when unknown.
    mutable int m_selectedHint = -1;

    QHash<Handle, QByteArray> m_pictures;   // encoded image bytes of picture objects
    QByteArray m_pendingPicture;

    ViewSettings m_view;
    // A new member goes into swapContents() too.

    ObserverLink m_observer;
    ContentsId m_contentsId;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Drawing::Changes)

// Told of the changes of the Drawing it watches (Drawing::setObserver), while
// they happen. Indices are 0-based, of the objects at the time of the call.
// The calls may read the drawing but must not change it. Every call does
// nothing unless overridden.
class DrawingObserver
{
public:
    virtual ~DrawingObserver() = default;

    // Before and after one object changes; `what` says what of it. Between
    // the two the object takes its new state and a raised revision.
    virtual void objectAboutToChange(int /*index*/, Drawing::Changes /*what*/) {}
    virtual void objectChanged(int /*index*/, Drawing::Changes /*what*/) {}
    // More than Drawing::ManyObjects objects changed in one call, each with
    // a raised revision; they are not told one by one.
    virtual void objectsChanged(Drawing::Changes /*what*/) {}
    // A new object at `index` (objects are added at the end).
    virtual void objectAdded(int /*index*/) {}
    // The object at `index` is still there, and is removed after the call;
    // the ones after it then move down by one.
    virtual void objectAboutToBeRemoved(int /*index*/) {}
    // All of the contents may have changed: cleared, loaded over, assigned,
    // or moved away. Handles may name other objects than before.
    virtual void drawingReset() {}
    // The drawing is being destroyed; it is still whole during the call.
    virtual void drawingAboutToBeDestroyed() {}

protected:
    DrawingObserver() = default;
    DrawingObserver(const DrawingObserver &) = default;
    DrawingObserver &operator=(const DrawingObserver &) = default;
};
