/*
 * Implements the drawing model: a vector of objects in ascending handle order, a current handle
 * that the per-object accessors resolve to an index, an interned key table for text attributes,
 * and encoded pictures stored by handle. Reads go through current(), which refreshes the index
 * hint m_currentCache, and setters reuse that hint through currentSlot(). Each setter compares
 * against the old value first and then calls change() or writeText(), which wrap the edit in the
 * observer's before and after calls and raise the object's revision. Replacing the whole contents
 * (move, assignment, clear) exchanges members with swapContents() and then calls tellReset(),
 * which draws a new contents id and tells the observer.
 */
#include "canvas/Drawing.h"

#include "canvas/Prefetch.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

qint32 clampToInt32(qint64 v)
{
    // Saturates instead of wrapping: 2147483600 + 100 = 2147483700 comes back as 2147483647.
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), v, qint64(std::numeric_limits<qint32>::max())));
}

// A QString over the caller's characters, without copying them, for hash
// lookups that must not allocate.
QString borrowed(QStringView s)
{
    return QString::fromRawData(s.data(), s.size());
}

} // namespace

bool ViewSettings::operator==(const ViewSettings &o) const
{
    return viewMode == o.viewMode && viewWidth == o.viewWidth && viewHeight == o.viewHeight
        && baseWidth == o.baseWidth && baseHeight == o.baseHeight
        && scrollX == o.scrollX && scrollY == o.scrollY
        && originX == o.originX && originY == o.originY
        && extentX == o.extentX && extentY == o.extentY;
}

// Both corners belong to the rectangle: an object from (0,0) to (10,5) covers
// x 0..10 and y 0..5, so rect() is QRect(QPoint(0,0), QPoint(10,5)) with
// right() == 10, bottom() == 5 (width 11, height 6).
QRect Drawing::Object::rect() const
{
    return QRect(QPoint(qMin(x1, x2), qMin(y1, y2)), QPoint(qMax(x1, x2), qMax(y1, y2)));
}

QString Drawing::Object::captionLine() const
{
    QString text = attributes.value(AttributeStore::CaptionKey);
    for (QChar &c : text) {
        // Example: "Room\n101" becomes "Room 101"; the length never changes, since each break
        // becomes exactly one blank.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

Drawing::Drawing() = default;

Drawing::Drawing(Drawing &&other) noexcept
{
    // This drawing starts empty with no observer, so the swap leaves `other` with a fresh
    // drawing's contents. Only `other` is told, because this drawing's contents id is already new.
    swapContents(other);
    other.tellReset();
}

Drawing &Drawing::operator=(const Drawing &other)
{
    if (this != &other) {
        // Copy-and-move: the copy gets its own contents id and no observer, and the move then
        // keeps this drawing's observer and tells it drawingReset().
        Drawing copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Drawing &Drawing::operator=(Drawing &&other) noexcept
{
    if (this == &other)
        return *this;
    swapContents(other);
    {
        // `other` takes a fresh drawing's contents; ours go with `old`.
        Drawing old;
        // `old` has no observer, so its destructor tells nobody when our former contents are freed
        // at the end of this block.
        other.swapContents(old);
    }
    other.tellReset();
    // Both sides get new contents ids, so nothing remembered by handle and revision is taken as
    // still valid on either drawing.
    tellReset();
    return *this;
}

Drawing::~Drawing()
{
    // Runs before any member is destroyed, so the observer can still read the whole drawing during
    // the call.
    if (m_observer.to)
        m_observer.to->drawingAboutToBeDestroyed();
}

// The observer and the contents id are left out on purpose: callers follow with tellReset(), which
// renews the id.
void Drawing::swapContents(Drawing &other) noexcept
{
    using std::swap;
    swap(m_objects, other.m_objects);
    swap(m_nextHandle, other.m_nextHandle);
    swap(m_current, other.m_current);
    swap(m_currentCache, other.m_currentCache);
    swap(m_lastFound, other.m_lastFound);
    swap(m_selectedCount, other.m_selectedCount);
    swap(m_keys, other.m_keys);
    swap(m_keyIds, other.m_keyIds);
    swap(m_keyCache, other.m_keyCache);
    swap(m_selectedHint, other.m_selectedHint);
    swap(m_pictures, other.m_pictures);
    swap(m_pendingPicture, other.m_pendingPicture);
    swap(m_view, other.m_view);
}

quint64 Drawing::ContentsId::next()
{
    // Atomic so that drawings made on different threads still never share a number. The first
    // value is 1, so 0 is never issued.
    static std::atomic<quint64> last{0};
    return ++last;
}

void Drawing::tellReset()
{
    // Assigning a ContentsId always draws a new number from next(), whatever is on the right-hand
    // side.
    m_contentsId = ContentsId();
    if (m_observer.to)
        m_observer.to->drawingReset();
}

template<typename Apply>
void Drawing::change(int index, Changes what, Apply &&apply)
{
    // Order matters: the observer sees the old state, then the new state together with the raised
    // revision.
    if (m_observer.to)
        m_observer.to->objectAboutToChange(index, what);
    Object &o = m_objects[size_t(index)];
    apply(o);
    ++o.revision;
    if (m_observer.to)
        m_observer.to->objectChanged(index, what);
}

// --- objects ---------------------------------------------------------------

int Drawing::indexOfHandle(Handle h) const
{
    if (h <= 0)
        return -1;
    // Tries the remembered index of the current object first, which is the common case when the
    // per-object accessors are called one after another.
    const int hint = m_currentCache;
    if (hint >= 0 && hint < count() && m_objects[size_t(hint)].handle == h)
        return hint;
    // Binary search works because handles only grow and objects are appended, so m_objects stays
    // sorted by handle.
    const auto it = std::lower_bound(m_objects.begin(), m_objects.end(), h,
                                     [](const Object &o, Handle v) { return o.handle < v; });
    if (it == m_objects.end() || it->handle != h)
        return -1;
    return int(it - m_objects.begin());
}

Drawing::Handle Drawing::addObject(qint16 kind, int x1, int y1, int x2, int y2)
{
    // The largest handle value is never handed out, so the increment below cannot overflow. A
    // result of 0 means no object was added.
    if (m_nextHandle <= 0 || m_nextHandle == std::numeric_limits<Handle>::max())
        return 0;   // every handle has been used

    Object o;
    o.handle = m_nextHandle++;
    o.kind = kind;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    m_objects.push_back(std::move(o));

    const Handle h = m_objects.back().handle;
    // A prepared picture goes only to a Picture object; after any other kind it stays pending for
    // the next Picture.
    if (kind == Picture && !m_pendingPicture.isEmpty()) {
        m_pictures.insert(h, m_pendingPicture);
        m_pendingPicture = QByteArray();
    }
    m_current = h;
    m_currentCache = count() - 1;
    if (m_observer.to)
        m_observer.to->objectAdded(m_currentCache);
    return h;
}

bool Drawing::deleteObject(Handle h)
{
    const int index = indexOfHandle(h);
    if (index < 0)
        return false;
    if (m_observer.to)
        m_observer.to->objectAboutToBeRemoved(index);
    if (m_objects[size_t(index)].selected)
        --m_selectedCount;
    // m_current is left as it is: if the deleted object was current, its handle now names nothing
    // and reads give empty values.
    m_pictures.remove(h);
    m_objects.erase(m_objects.begin() + index);
    // Every index after `index` has shifted down by one, so both hints are dropped rather than
    // adjusted.
    m_currentCache = -1;
    m_selectedHint = -1;
    return true;
}

// --- current object ----------------------------------------------------------

const Drawing::Object *Drawing::current() const
{
    if (m_current <= 0)
        return nullptr;
    const int index = indexOfHandle(m_current);
    // Refreshing the hint here lets currentSlot(), setSelected() and moveBy() use m_currentCache
    // right after calling current().
    m_currentCache = index;
    return index < 0 ? nullptr : &m_objects[size_t(index)];
}

int Drawing::currentSlot() const
{
    return current() ? m_currentCache : -1;
}

int Drawing::currentIndex() const
{
    const Object *o = current();
    return o ? m_currentCache + 1 : 0;
}

void Drawing::setCurrentIndex(int oneBased)
{
    // Example: with 3 objects, setCurrentIndex(3) makes the last one current, while 0 or 4 leave
    // no current object.
    if (oneBased < 1 || oneBased > count()) {
        m_current = 0;
        return;
    }
    m_current = m_objects[size_t(oneBased - 1)].handle;
    m_currentCache = oneBased - 1;
}

int Drawing::selectedIndex() const
{
    if (m_selectedCount == 0)
        return -1;
    const int hint = m_selectedHint;
    // The hint is trusted only when exactly one object is selected. With several, the scan returns
    // the first one in creation order, which a hint to a later object would not give.
    if (m_selectedCount == 1 && hint >= 0 && hint < count() && m_objects[size_t(hint)].selected)
        return hint;
    for (int i = 0; i < count(); ++i) {
        if (m_objects[size_t(i)].selected) {
            m_selectedHint = i;
            return i;
        }
    }
    return -1;
}

void Drawing::makeSelectedCurrent()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    m_current = m_objects[size_t(index)].handle;
    m_currentCache = index;
}

QString Drawing::attribute(QStringView key) const
{
    const Object *o = current();
    if (!o)
        return QString();
    // keyId, not internKey: reading a key that was never written returns empty text without
    // growing the key table.
    const int id = keyId(key);
    return id < 0 ? QString() : o->attributes.value(quint16(id));
}

void Drawing::writeText(int index, quint16 key, QStringView value, Change what)
{
    const QByteArray utf8 = value.toUtf8();
    Object &o = m_objects[size_t(index)];
    // Looked up once: the observer is told only when the text really changes.
    const bool changed = o.attributes.setUtf8Value(key, utf8.constData(), utf8.size(), [&] {
        if (m_observer.to)
            m_observer.to->objectAboutToChange(index, what);
    });
    if (!changed)
        return;
    ++o.revision;
    if (m_observer.to)
        m_observer.to->objectChanged(index, what);
}

void Drawing::setAttribute(QStringView key, QStringView value)
{
    const int index = currentSlot();
    if (index < 0)
        return;
    // internKey returns -1 once the table is full, and the write is then dropped.
    const int id = internKey(key);
    if (id >= 0)
        writeText(index, quint16(id), value, AttributeChange);
}

void Drawing::setAttribute(QStringView key, qint64 value)
{
    setAttribute(key, QString::number(value));
}

void Drawing::setAttribute(QStringView key, double value)
{
    // Whole numbers print without exponent or fraction ("3", not "3e+00");
    // everything else as the shortest text that reads back to the same double.
    constexpr double Int64Limit = 9223372036854775808.0;   // 2^63
    // Examples: 3.0 gives "3", 0.1 gives "0.1", and 1e300, which is whole but outside the qint64
    // range, gives "1e+300" through the shortest form.
    if (std::isfinite(value) && value == std::trunc(value) && value > -Int64Limit && value < Int64Limit)
        setAttribute(key, QString::number(qint64(value)));
    else
        setAttribute(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString Drawing::caption() const
{
    const Object *o = current();
    return o ? o->attributes.value(AttributeStore::CaptionKey) : QString();
}

void Drawing::setCaption(QStringView caption)
{
    const int index = currentSlot();
    if (index >= 0)
        writeText(index, AttributeStore::CaptionKey, caption, CaptionChange);
}

QColor Drawing::fillColour() const
{
    const Object *o = current();
    return o ? QColor::fromRgba(o->fill) : QColor();
}

void Drawing::setFillColour(const QColor &c)
{
    const int index = currentSlot();
    const QRgb rgba = c.rgba();
    // Comparing whole RGBA values means setting the same colour again raises no revision and tells
    // no observer.
    if (index >= 0 && m_objects[size_t(index)].fill != rgba)
        change(index, LookChange, [rgba](Object &o) { o.fill = rgba; });
}

QColor Drawing::textColour() const
{
    const Object *o = current();
    return o ? QColor::fromRgba(o->text) : QColor();
}

void Drawing::setTextColour(const QColor &c)
{
    const int index = currentSlot();
    const QRgb rgba = c.rgba();
    if (index >= 0 && m_objects[size_t(index)].text != rgba)
        change(index, LookChange, [rgba](Object &o) { o.text = rgba; });
}

bool Drawing::isSelected() const
{
    const Object *o = current();
    return o && o->selected;
}

void Drawing::setSelected(bool on)
{
    if (current())
        setSelectedAt(m_currentCache, on);
}

qint32 Drawing::layer() const
{
    const Object *o = current();
    return o ? o->layer : 0;
}

void Drawing::setLayer(qint32 layer)
{
    const int index = currentSlot();
    if (index >= 0 && m_objects[size_t(index)].layer != layer)
        change(index, LayerChange, [layer](Object &o) { o.layer = layer; });
}

qint16 Drawing::kind() const
{
    const Object *o = current();
    return o ? o->kind : qint16(0);
}

qint32 Drawing::styleA() const
{
    const Object *o = current();
    return o ? o->styleA : 0;
}

void Drawing::setStyleA(qint32 v)
{
    const int index = currentSlot();
    if (index >= 0 && m_objects[size_t(index)].styleA != v)
        change(index, LookChange, [v](Object &o) { o.styleA = v; });
}

qint32 Drawing::styleB() const
{
    const Object *o = current();
    return o ? o->styleB : 0;
}

void Drawing::setStyleB(qint32 v)
{
    const int index = currentSlot();
    if (index >= 0 && m_objects[size_t(index)].styleB != v)
        change(index, LookChange, [v](Object &o) { o.styleB = v; });
}

qint32 Drawing::styleC() const
{
    const Object *o = current();
    return o ? o->styleC : 0;
}

void Drawing::setStyleC(qint32 v)
{
    const int index = currentSlot();
    if (index >= 0 && m_objects[size_t(index)].styleC != v)
        change(index, LookChange, [v](Object &o) { o.styleC = v; });
}

QRect Drawing::bounds() const
{
    const Object *o = current();
    return o ? o->rect() : QRect();
}

void Drawing::setBounds(int x1, int y1, int x2, int y2)
{
    const int index = currentSlot();
    if (index < 0)
        return;
    const Object &o = m_objects[size_t(index)];
    if (o.x1 == x1 && o.y1 == y1 && o.x2 == x2 && o.y2 == y2)
        return;
    // The corners are stored as given, not normalised; rect() normalises when read.
    change(index, GeometryChange, [=](Object &changed) {
        changed.x1 = x1;
        changed.y1 = y1;
        changed.x2 = x2;
        changed.y2 = y2;
    });
}

void Drawing::moveBy(int dx, int dy)
{
    if (current())
        moveObjectAt(m_currentCache, dx, dy);
}

// --- whole-drawing operations -------------------------------------------------

namespace {

// "Contains the text, letter case ignored" on an attribute's stored UTF-8
// bytes. A search reads the value of every object in the plan; most values
// and texts are ASCII, and those are compared byte by byte instead of making
// a QString of every value. Anything else goes through QString's own
// comparison, whose case folding can also match non-ASCII letters
// (U+212A KELVIN SIGN folds to "k").
class ContainsIgnoringCase
{
public:
    // Only a view of the text is kept, so the text must outlive this object, as it does inside
    // findObject.
    explicit ContainsIgnoringCase(QStringView text)
        : m_text(text)
    {
        m_ascii = true;
        m_lower.reserve(text.size());
        for (QChar c : text) {
            // One non-ASCII character sends every comparison through QString, because the byte
            // path could not fold its case.
            if (c.unicode() >= 0x80) {
                m_ascii = false;
                break;
            }
            m_lower.append(lowerAscii(char(c.unicode())));
        }
    }

    bool operator()(QByteArrayView value) const
    {
        if (m_ascii) {
            bool asciiValue = true;
            // Any byte at 0x80 or above means the value holds multibyte UTF-8, so it is compared
            // through QString instead.
            for (char c : value)
                asciiValue = asciiValue && uchar(c) < 0x80;
            if (asciiValue)
                return containsAscii(value);
        }
        return QString::fromUtf8(value).contains(m_text, Qt::CaseInsensitive);
    }

private:
    static char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

    bool containsAscii(QByteArrayView value) const
    {
        const qsizetype m = m_lower.size();
        // A naive scan: at each start it lowers the value's bytes one at a time. Example: "Main
        // Hall" against "hall" matches at i = 5.
        for (qsizetype i = 0; i + m <= value.size(); ++i) {
            qsizetype k = 0;
            while (k < m && lowerAscii(value[i + k]) == m_lower[k])
                ++k;
            if (k == m)
                return true;
        }
        return false;
    }

    QStringView m_text;
    QByteArray m_lower;
    bool m_ascii = true;
};

} // namespace

Drawing::Handle Drawing::findObject(QStringView key, QStringView text, int option)
{
    const int id = keyId(key);
    // Any option other than FindExact or FindNext behaves as FindFirst.
    const bool exact = option == FindExact;

    size_t start = 0;
    if (!exact) {
        // FindFirst goes on after the current object, FindNext after the one
        // found last. A handle that names nothing (any more) counts as "before
        // the first object" for FindFirst; for FindNext the search resumes at
        // the first object created after it.
        if (option == FindNext) {
            const Handle after = m_lastFound;
            // upper_bound by handle also works after the last found object has been deleted: the
            // search resumes at the next higher handle.
            start = size_t(std::upper_bound(m_objects.begin(), m_objects.end(), after,
                                            [](Handle v, const Object &o) { return v < o.handle; })
                           - m_objects.begin());
        } else {
            const int index = indexOfHandle(m_current);
            // FindExact skips this block and searches from the first object.
            start = index < 0 ? 0 : size_t(index) + 1;
        }
    }

    const QByteArray utf8Text = exact ? text.toUtf8() : QByteArray();
    const ContainsIgnoringCase contains(text);
    for (size_t i = start; i < m_objects.size(); ++i) {
        // The blocks lie all over the heap: ask for the ones a few objects
        // ahead while this one is compared.
        if (i + PrefetchDistance < m_objects.size())
            prefetchMemory(m_objects[i + PrefetchDistance].attributes.bytes().data());
        const AttributeStore &attrs = m_objects[i].attributes;
        bool hit;
        if (exact) {
            // Byte comparison of the UTF-8 forms: same text, same case.
            if (id < 0) {
                // An unknown key was never written on any object, and unwritten attributes read as
                // empty, so only empty text can match.
                hit = text.isEmpty();
            } else {
                const QByteArray v = attrs.utf8Value(quint16(id));
                hit = v == utf8Text;
            }
        } else if (text.isEmpty()) {
            // Empty text matches the first object from the start position, even under an unknown
            // key.
            hit = true;
        } else {
            hit = id >= 0 && contains(attrs.utf8View(quint16(id)));
        }
        if (hit) {
            // On a miss, neither the current object nor the last found object changes.
            m_current = m_lastFound = m_objects[i].handle;
            m_currentCache = int(i);
            return m_current;
        }
    }
    return 0;
}

bool Drawing::areaTaken(const QRect &area) const
{
    // Normalising first lets a rectangle given with a negative width or height still be tested.
    const QRect a = area.normalized();
    if (a.isEmpty())
        return false;
    const qint64 left = a.left(), right = a.right(), top = a.top(), bottom = a.bottom();
    for (const Object &o : m_objects) {
        // Closed intervals on both sides: a shared edge counts as meeting.
        const qint64 ol = qMin(o.x1, o.x2), or_ = qMax(o.x1, o.x2);
        const qint64 ot = qMin(o.y1, o.y2), ob = qMax(o.y1, o.y2);
        // Example: an object from (0,0) to (10,5) meets QRect(10,5,3,3), because their corners
        // touch at (10,5).
        if (ol <= right && left <= or_ && ot <= bottom && top <= ob)
            return true;
    }
    return false;
}

void Drawing::setSelectedAt(int index, bool on)
{
    if (index < 0 || index >= count())
        return;
    if (m_objects[size_t(index)].selected == on)
        return;
    change(index, SelectionChange, [&](Object &o) {
        o.selected = on;
        // The count is updated inside apply, so objectChanged already sees the new
        // selectedCount().
        m_selectedCount += on ? 1 : -1;
    });
    if (on)
        m_selectedHint = index;
}

void Drawing::clearSelection()
{
    if (m_selectedCount <= 0)
        return;
    // A few selected objects are told one by one, so that an observer can
    // repaint just them; a great many in one call.
    const bool many = m_selectedCount > ManyObjects;
    // The loop stops once the count reaches zero, so a selection near the front does not scan the
    // rest of the plan.
    for (size_t i = 0; i < m_objects.size() && m_selectedCount > 0; ++i) {
        Object &o = m_objects[i];
        if (!o.selected)
            continue;
        // On this path the observer hears nothing per object, only a single objectsChanged after
        // the loop. Example: 65 selected objects take this path, while 64 are told one by one.
        if (many) {
            o.selected = false;
            ++o.revision;
            --m_selectedCount;
        } else {
            change(int(i), SelectionChange, [this](Object &cleared) {
                cleared.selected = false;
                --m_selectedCount;
            });
        }
    }
    // Set explicitly so that the count reads zero even if it did not match the objects' flags.
    m_selectedCount = 0;
    if (many && m_observer.to)
        m_observer.to->objectsChanged(SelectionChange);
}

void Drawing::moveObjectAt(int index, int dx, int dy)
{
    if (index < 0 || index >= count())
        return;
    const Object &o = m_objects[size_t(index)];
    // Widened to 64 bits before adding, so a move past either end clamps instead of overflowing.
    // If clamping leaves every corner as it was, nothing is changed or told.
    const qint32 x1 = clampToInt32(qint64(o.x1) + dx);
    const qint32 x2 = clampToInt32(qint64(o.x2) + dx);
    const qint32 y1 = clampToInt32(qint64(o.y1) + dy);
    const qint32 y2 = clampToInt32(qint64(o.y2) + dy);
    if (x1 == o.x1 && x2 == o.x2 && y1 == o.y1 && y2 == o.y2)
        return;
    change(index, GeometryChange, [=](Object &moved) {
        moved.x1 = x1;
        moved.x2 = x2;
        moved.y1 = y1;
        moved.y2 = y2;
    });
}

bool Drawing::importPicture(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open the picture %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll() can return partial data without failing, so the device error is checked
    // separately.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read the picture %1: %2").arg(path, file.errorString());
        return false;
    }

    // Decode it once so that a file with an image header but broken contents
    // is refused now rather than drawn as nothing later.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // canRead() checks the header, and read() decodes the whole image, which catches truncated or
    // corrupt data.
    const QImage image = reader.canRead() ? reader.read() : QImage();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("%1 is not a picture that can be shown (%2)").arg(path, reader.errorString());
        return false;
    }
    // The encoded file bytes are kept, not the decoded QImage.
    m_pendingPicture = bytes;   // shared, not copied
    return true;
}

QByteArray Drawing::pictureData(Handle h) const
{
    // Returns an empty array for a handle with no picture.
    return m_pictures.value(h);
}

namespace {

int keyCacheSlot(QStringView key)
{
    // Example: "id" gives 2·31 + 'i'(105)·7 + 'd'(100) = 897, and 897 & 63 = 1. Different keys can
    // land in one slot; keyId checks the stored key before trusting it.
    return int((uint(key.size()) * 31u + key.front().unicode() * 7u + key.back().unicode()) & 63u);
}

} // namespace

int Drawing::keyId(QStringView key) const
{
    // Handled apart because keyCacheSlot reads the first and last characters of the key.
    if (key.isEmpty())
        return m_keyIds.value(QString(), -1);
    int &slot = m_keyCache[size_t(keyCacheSlot(key))];
    // Slots hold id + 1 so that a zero-filled slot means empty: 0 - 1 = -1 fails the check below.
    const int cached = slot - 1;
    if (cached >= 0 && cached < m_keys.size() && QStringView(m_keys.at(cached)) == key)
        return cached;
    // borrowed() lets the hash lookup run without copying the key's characters.
    const int id = m_keyIds.value(borrowed(key), -1);
    if (id >= 0)
        slot = id + 1;
    return id;
}

int Drawing::internKey(QStringView key)
{
    const int existing = keyId(key);
    if (existing >= 0)
        return existing;
    // Ids are 16 bits and the top one is the caption's.
    if (m_keys.size() >= int(AttributeStore::CaptionKey))
        return -1;
    const int id = int(m_keys.size());
    m_keys.append(key.toString());
    // Stored as a key and id pair, so m_keys.at(id) always gives the text back for the cache check
    // in keyId.
    m_keyIds.insert(m_keys.constLast(), id);
    return id;
}

void Drawing::clear()
{
    *this = Drawing();
}
