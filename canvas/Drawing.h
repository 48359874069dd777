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
class Drawing
{
public:
    using Handle = qint32;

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

        // Normalised rectangle in drawing units with both corners inside it:
        // right() == max(x1, x2), bottom() == max(y1, y2).
        QRect rect() const;
    };

    Drawing();

    // --- objects -----------------------------------------------------------
    int count() const { return int(m_objects.size()); }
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

    void clear();

private:
    friend class DrawingFile;
    friend class DrawingFileReader;   // fills a fresh drawing while loading

    Object *current();
    const Object *current() const;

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
};
