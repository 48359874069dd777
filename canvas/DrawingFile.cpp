#include "canvas/DrawingFile.h"

#include "canvas/Drawing.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

// Layout of the file (docs/file-format.md has the full description):
//   { "format": "stowdex-drawing", "version": 1, "nextHandle": n, "current": h,
//     "view": { field: int, ... }, "keys": [ text, ... ],
//     "objects": [ [handle, kind, x1, y1, x2, y2, fill, text, layer, selected,
//                   styleA, styleB, styleC, caption, { keyIndex: text, ... }], ... ],
//     "pictures": { handle: bytes, ... } }

namespace {

constexpr char FormatMagic[] = "stowdex-drawing";
constexpr int ObjectFieldCount = 15;

// The fields of the top-level map after "format" and "version", in the order
// they are written and must be read.
enum TopField { FieldNextHandle, FieldCurrent, FieldView, FieldKeys, FieldObjects, FieldPictures, TopFieldCount };
constexpr const char *TopFieldNames[TopFieldCount] = {
    "nextHandle", "current", "view", "keys", "objects", "pictures"
};

struct ViewField
{
    const char *name;
    qint32 ViewSettings::*member;
};
constexpr ViewField ViewFields[] = {
    {"viewMode", &ViewSettings::viewMode},
    {"viewWidth", &ViewSettings::viewWidth},
    {"viewHeight", &ViewSettings::viewHeight},
    {"baseWidth", &ViewSettings::baseWidth},
    {"baseHeight", &ViewSettings::baseHeight},
    {"scrollX", &ViewSettings::scrollX},
    {"scrollY", &ViewSettings::scrollY},
    {"originX", &ViewSettings::originX},
    {"originY", &ViewSettings::originY},
    {"extentX", &ViewSettings::extentX},
    {"extentY", &ViewSettings::extentY},
};
constexpr int ViewFieldCount = int(sizeof(ViewFields) / sizeof(ViewFields[0]));

constexpr qint64 Int32Min = std::numeric_limits<qint32>::min();
constexpr qint64 Int32Max = std::numeric_limits<qint32>::max();

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
// Attribute values go into the drawing as bytes, so this is where broken text
// is refused.
bool isValidUtf8(const char *text, qsizetype length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    const auto *end = p + length;
    while (p < end) {
        // Plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xbf;   // allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            if (c == 0xe0)
                lo = 0xa0;
            else if (c == 0xed)
                hi = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            if (c == 0xf0)
                lo = 0x90;
            else if (c == 0xf4)
                hi = 0x8f;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
}

// An unbuffered device that gathers QCborStreamWriter's many small writes and
// passes them on in large blocks; it also remembers whether the target
// refused any of them, which the CBOR writer itself does not report.
class BlockSink final : public QIODevice
{
public:
    explicit BlockSink(QIODevice &target)
        : m_target(target), m_buffer(new char[Capacity])
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool finish()
    {
        flushBlock();
        return !m_failed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failed)
            return -1;
        if (m_used + length > Capacity) {
            if (!flushBlock())
                return -1;
            if (length > Capacity)
                return writeAll(data, length) ? length : -1;
        }
        std::memcpy(m_buffer.get() + m_used, data, size_t(length));
        m_used += length;
        return length;
    }

private:
    static constexpr qint64 Capacity = 256 * 1024;

    bool flushBlock()
    {
        const qint64 used = m_used;
        m_used = 0;
        return writeAll(m_buffer.get(), used);
    }

    // A device may take part of a block and report the reason only on the
    // next attempt, so keep writing until everything went or it refuses.
    bool writeAll(const char *data, qint64 length)
    {
        while (length > 0 && !m_failed) {
            const qint64 n = m_target.write(data, length);
            if (n <= 0)
                m_failed = true;
            else {
                data += n;
                length -= n;
            }
        }
        return !m_failed;
    }

    QIODevice &m_target;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
    bool m_failed = false;
};

void appendAscii(QCborStreamWriter &w, const char *text)
{
    w.appendTextString(text, qsizetype(std::strlen(text)));
}

} // namespace

// Reads one drawing into a fresh Drawing and hands it over only when all of it
// has been read and checked.
class DrawingFileReader
{
public:
    DrawingFileReader(QIODevice &device, Drawing &target)
        : m_device(device), m_drawing(target)
    {
    }

    bool run();
    QString errorText() const { return m_error; }

private:
    // Error reporting. The first error wins; a failure of the CBOR decoder
    // itself (truncation, malformed bytes) takes precedence over the
    // structural complaint it caused.
    bool fail(const QString &what);
    bool failNotOurs();
    bool failTruncated();
    bool decoderOk() { return m_reader.lastError() == QCborError::NoError; }
    bool next();
    bool enter();
    bool leave();

    bool fitsInRemaining(quint64 length) const;
    bool readInt(qint64 lo, qint64 hi, const char *what, qint64 *out);
    bool readUtf8(QByteArray *out, const char *what);
    bool readText(QString *out, const char *what);
    bool readChunks(QByteArray &buffer, qsizetype *used);
    bool readAttributeValue(quint16 key, const char *what);
    bool readBytes(QByteArray *out, const char *what);

    bool readHeader();
    bool readView();
    bool readKeys();
    bool readObjects();
    bool readObject(Drawing::Handle *previous);
    bool readPictures();

    void ensureBlock(qsizetype extra)
    {
        if (m_blockUsed + extra > m_block.size())
            m_block.resize(std::max(m_block.size() * 2, m_blockUsed + extra));
    }

    QIODevice &m_device;
    Drawing &m_drawing;
    QCborStreamReader m_reader;
    qint64 m_total = -1;         // bytes in the stream; -1 for sequential devices
    Drawing m_result;
    QString m_error;

    // Attribute block of the object being read, reused for every object.
    QByteArray m_block;
    qsizetype m_blockUsed = 0;
    QByteArray m_chunks;         // indefinite-length strings are gathered here
    std::vector<quint32> m_keySeen;   // per key index: stamp of the last object using it
    quint32 m_stamp = 0;
};

bool DrawingFileReader::fail(const QString &what)
{
    if (!m_error.isEmpty())
        return false;
    const QCborError err = m_reader.lastError();
    if (err == QCborError::EndOfFile)
        m_error = QStringLiteral("the file is damaged (truncated)");
    else if (err != QCborError::NoError)
        m_error = QStringLiteral("the file is damaged (%1)").arg(err.toString());
    else
        m_error = QStringLiteral("the file is damaged (%1)").arg(what);
    return false;
}

bool DrawingFileReader::failNotOurs()
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("not a Stowdex drawing");
    return false;
}

// A length that reaches past the end of the input: the rest of the file is
// missing.
bool DrawingFileReader::failTruncated()
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("the file is damaged (truncated)");
    return false;
}

bool DrawingFileReader::next()
{
    return m_reader.next() || fail(QStringLiteral("unreadable item"));
}

bool DrawingFileReader::enter()
{
    return m_reader.enterContainer() || fail(QStringLiteral("unreadable list"));
}

bool DrawingFileReader::leave()
{
    if (m_reader.hasNext())
        return fail(QStringLiteral("unexpected extra items"));
    return (decoderOk() && m_reader.leaveContainer()) || fail(QStringLiteral("unreadable list end"));
}

bool DrawingFileReader::fitsInRemaining(quint64 length) const
{
    // A length larger than what is left cannot be genuine; refusing it here
    // also keeps a damaged length from turning into a huge allocation.
    if (m_total < 0)
        return length <= quint64(std::numeric_limits<int>::max());
    const qint64 left = m_total - m_reader.currentOffset();
    return left >= 0 && length <= quint64(left);
}

bool DrawingFileReader::readInt(qint64 lo, qint64 hi, const char *what, qint64 *out)
{
    qint64 v;
    if (m_reader.isUnsignedInteger()) {
        const quint64 u = m_reader.toUnsignedInteger();
        if (hi < 0 || u > quint64(hi))
            return fail(QStringLiteral("%1 is out of range").arg(QLatin1StringView(what)));
        v = qint64(u);
    } else if (m_reader.isNegativeInteger()) {
        // The stored quantity n stands for the value -n.
        const quint64 n = quint64(m_reader.toNegativeInteger());
        if (lo >= 0 || n > quint64(-(lo + 1)) + 1)
            return fail(QStringLiteral("%1 is out of range").arg(QLatin1StringView(what)));
        v = qint64(0) - qint64(n - 1) - 1;
    } else {
        return fail(QStringLiteral("%1 is not a whole number").arg(QLatin1StringView(what)));
    }
    if (v < lo || v > hi)
        return fail(QStringLiteral("%1 is out of range").arg(QLatin1StringView(what)));
    *out = v;
    return next();
}

// Reads every chunk of the current text or byte string into buffer from
// *used on, growing buffer as needed.
bool DrawingFileReader::readChunks(QByteArray &buffer, qsizetype *used)
{
    for (;;) {
        qsizetype size = m_reader.currentStringChunkSize();
        if (size < 0)
            size = 0;
        if (!fitsInRemaining(quint64(size)))
            return failTruncated();
        if (*used + size > buffer.size())
            buffer.resize(std::max(buffer.size() * 2, *used + size));
        const auto r = m_reader.readStringChunk(buffer.data() + *used, size);
        if (r.status == QCborStreamReader::Ok) {
            *used += r.data;
            continue;
        }
        if (r.status == QCborStreamReader::EndOfString)
            return true;
        return fail(QStringLiteral("unreadable text"));
    }
}

bool DrawingFileReader::readUtf8(QByteArray *out, const char *what)
{
    if (!m_reader.isString())
        return fail(QStringLiteral("%1 is not text").arg(QLatin1StringView(what)));
    qsizetype used = 0;
    if (!readChunks(*out, &used))
        return false;
    out->resize(used);
    if (!isValidUtf8(out->constData(), used))
        return fail(QStringLiteral("%1 is not valid UTF-8").arg(QLatin1StringView(what)));
    return true;
}

bool DrawingFileReader::readText(QString *out, const char *what)
{
    QByteArray utf8;
    if (!readUtf8(&utf8, what))
        return false;
    *out = QString::fromUtf8(utf8);
    return true;
}

bool DrawingFileReader::readBytes(QByteArray *out, const char *what)
{
    if (!m_reader.isByteArray())
        return fail(QStringLiteral("%1 is not a byte string").arg(QLatin1StringView(what)));
    qsizetype used = 0;
    if (!readChunks(*out, &used))
        return false;
    out->resize(used);
    out->squeeze();
    return true;
}

// Appends a record for key to the current attribute block, reading a
// definite-length value straight into place.
bool DrawingFileReader::readAttributeValue(quint16 key, const char *what)
{
    if (!m_reader.isString())
        return fail(QStringLiteral("%1 is not text").arg(QLatin1StringView(what)));

    const qsizetype recordStart = m_blockUsed;
    const char *value = nullptr;
    qsizetype length = 0;
    auto writeHeader = [this, key](quint64 len) {
        ensureBlock(12);
        char *out = m_block.data() + m_blockUsed;
        out[0] = char(key & 0xff);
        out[1] = char(key >> 8);
        int n = 2;
        do {
            unsigned char b = static_cast<unsigned char>(len & 0x7f);
            len >>= 7;
            if (len)
                b |= 0x80;
            out[n++] = char(b);
        } while (len);
        m_blockUsed += n;
    };

    if (m_reader.isLengthKnown()) {
        const quint64 declared = m_reader.length();
        if (!fitsInRemaining(declared))
            return failTruncated();
        writeHeader(declared);
        ensureBlock(qsizetype(declared));
        const qsizetype valueStart = m_blockUsed;
        if (!readChunks(m_block, &m_blockUsed))
            return false;
        length = m_blockUsed - valueStart;
        if (quint64(length) != declared)
            return fail(QStringLiteral("a text has the wrong length"));
        value = m_block.constData() + valueStart;
    } else {
        qsizetype used = 0;
        if (!readChunks(m_chunks, &used))
            return false;
        writeHeader(quint64(used));
        ensureBlock(used);
        std::memcpy(m_block.data() + m_blockUsed, m_chunks.constData(), size_t(used));
        value = m_block.constData() + m_blockUsed;
        m_blockUsed += used;
        length = used;
    }

    if (!isValidUtf8(value, length))
        return fail(QStringLiteral("%1 is not valid UTF-8").arg(QLatin1StringView(what)));
    if (length == 0)
        m_blockUsed = recordStart;   // empty values are not stored
    return true;
}

bool DrawingFileReader::readHeader()
{
    // Nothing is trusted before the magic text has been seen: anything else
    // is simply not one of our files.
    if (!m_reader.isMap() || !m_reader.enterContainer() || !m_reader.hasNext())
        return failNotOurs();
    if (!m_reader.isString() || !m_reader.isLengthKnown() || m_reader.length() != 6)
        return failNotOurs();
    auto sameBytes = [](const QByteArray &buffer, qsizetype used, const char *expected, qsizetype length) {
        return used == length && std::memcmp(buffer.constData(), expected, size_t(length)) == 0;
    };
    QByteArray text;
    qsizetype used = 0;
    if (!readChunks(text, &used) || !sameBytes(text, used, "format", 6)) {
        m_error.clear();
        return failNotOurs();
    }
    const qsizetype magicLength = qsizetype(sizeof(FormatMagic) - 1);
    if (!m_reader.isString() || !m_reader.isLengthKnown() || m_reader.length() != quint64(magicLength))
        return failNotOurs();
    used = 0;
    if (!readChunks(text, &used) || !sameBytes(text, used, FormatMagic, magicLength)) {
        m_error.clear();
        return failNotOurs();
    }

    QString name;
    if (!m_reader.hasNext())
        return fail(QStringLiteral("the version is missing"));
    if (!readText(&name, "a field name"))
        return false;
    if (name != QLatin1StringView("version"))
        return fail(QStringLiteral("the version is missing"));
    if (!m_reader.isUnsignedInteger())
        return fail(QStringLiteral("the version is not a whole number"));
    const quint64 version = m_reader.toUnsignedInteger();
    if (version > quint64(DrawingFile::FormatVersion)) {
        m_error = QStringLiteral("the file was written by a newer Stowdex (version %1) and cannot be read by this one")
                      .arg(version);
        return false;
    }
    if (version < 1)
        return fail(QStringLiteral("unknown version %1").arg(version));
    return next();
}

bool DrawingFileReader::readView()
{
    if (!m_reader.isMap())
        return fail(QStringLiteral("the view settings are not a map"));
    if (!enter())
        return false;
    quint32 seen = 0;
    QString name;
    while (m_reader.hasNext()) {
        if (!readText(&name, "a view setting name"))
            return false;
        int field = -1;
        for (int i = 0; i < ViewFieldCount; ++i) {
            if (name == QLatin1StringView(ViewFields[i].name)) {
                field = i;
                break;
            }
        }
        if (field < 0) {
            if (!next())   // a setting from a later release of this version
                return false;
            continue;
        }
        if (seen & (1u << field))
            return fail(QStringLiteral("view setting %1 appears twice").arg(name));
        seen |= 1u << field;
        qint64 v = 0;
        if (!readInt(Int32Min, Int32Max, ViewFields[field].name, &v))
            return false;
        m_result.m_view.*(ViewFields[field].member) = qint32(v);
    }
    return leave();
}

bool DrawingFileReader::readKeys()
{
    if (!m_reader.isArray())
        return fail(QStringLiteral("the key table is not a list"));
    if (!enter())
        return false;
    QString key;
    while (m_reader.hasNext()) {
        if (!readText(&key, "a key"))
            return false;
        if (m_result.m_keys.size() >= int(AttributeStore::CaptionKey))
            return fail(QStringLiteral("too many keys"));
        if (m_result.m_keyIds.contains(key))
            return fail(QStringLiteral("key \"%1\" appears twice").arg(key));
        m_result.m_keyIds.insert(key, int(m_result.m_keys.size()));
        m_result.m_keys.append(key);
    }
    m_keySeen.assign(size_t(m_result.m_keys.size()), 0);
    return leave();
}

bool DrawingFileReader::readObjects()
{
    if (!m_reader.isArray())
        return fail(QStringLiteral("the object list is not a list"));
    if (m_reader.isLengthKnown()) {
        // Every object record takes well over 16 bytes, which bounds a
        // believable count by the size of the file.
        quint64 n = m_reader.length();
        if (m_total >= 0)
            n = std::min<quint64>(n, quint64(m_total) / 16);
        m_result.m_objects.reserve(size_t(std::min<quint64>(n, 10'000'000)));
    }
    if (!enter())
        return false;
    m_block.resize(4096);
    Drawing::Handle previous = 0;
    while (m_reader.hasNext()) {
        if (!readObject(&previous))
            return false;
    }
    m_block = QByteArray();
    m_chunks = QByteArray();
    return leave();
}

bool DrawingFileReader::readObject(Drawing::Handle *previous)
{
    if (!m_reader.isArray())
        return fail(QStringLiteral("an object record is not a list"));
    if (m_reader.isLengthKnown() && m_reader.length() != quint64(ObjectFieldCount))
        return fail(QStringLiteral("an object record has %1 fields instead of %2")
                        .arg(m_reader.length()).arg(ObjectFieldCount));
    if (!enter())
        return false;

    auto field = [this]() {
        return m_reader.hasNext() || fail(QStringLiteral("an object record is too short"));
    };
    auto intField = [&](qint64 lo, qint64 hi, const char *what, qint64 *out) {
        return field() && readInt(lo, hi, what, out);
    };

    Drawing::Object o;
    qint64 v = 0;
    if (!intField(1, Int32Max, "an object handle", &v))
        return false;
    if (v <= *previous)
        return fail(QStringLiteral("object handles are not in increasing order"));
    if (v >= m_result.m_nextHandle)
        return fail(QStringLiteral("object handle %1 is not below the next handle %2").arg(v).arg(m_result.m_nextHandle));
    o.handle = Drawing::Handle(v);
    *previous = o.handle;

    if (!intField(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), "an object kind", &v))
        return false;
    o.kind = qint16(v);
    qint32 *corners[] = {&o.x1, &o.y1, &o.x2, &o.y2};
    for (qint32 *c : corners) {
        if (!intField(Int32Min, Int32Max, "a coordinate", &v))
            return false;
        *c = qint32(v);
    }
    if (!intField(0, 0xffffffffLL, "a fill colour", &v))
        return false;
    o.fill = QRgb(v);
    if (!intField(0, 0xffffffffLL, "a text colour", &v))
        return false;
    o.text = QRgb(v);
    if (!intField(Int32Min, Int32Max, "a layer", &v))
        return false;
    o.layer = qint32(v);

    if (!field())
        return false;
    if (!m_reader.isBool())
        return fail(QStringLiteral("a selection flag is not true or false"));
    o.selected = m_reader.toBool();
    if (!next())
        return false;

    qint32 *styles[] = {&o.styleA, &o.styleB, &o.styleC};
    for (qint32 *s : styles) {
        if (!intField(Int32Min, Int32Max, "a style", &v))
            return false;
        *s = qint32(v);
    }

    m_blockUsed = 0;
    if (!field() || !readAttributeValue(AttributeStore::CaptionKey, "a caption"))
        return false;

    if (!field())
        return false;
    if (!m_reader.isMap())
        return fail(QStringLiteral("the attributes of an object are not a map"));
    if (!enter())
        return false;
    if (++m_stamp == 0) {   // wrapped: forget the old stamps
        std::fill(m_keySeen.begin(), m_keySeen.end(), 0);
        m_stamp = 1;
    }
    const qint64 keyCount = qint64(m_keySeen.size());
    while (m_reader.hasNext()) {
        if (!readInt(0, keyCount - 1, "a key index", &v))
            return false;
        if (m_keySeen[size_t(v)] == m_stamp)
            return fail(QStringLiteral("an object has key \"%1\" twice").arg(m_result.m_keys.at(int(v))));
        m_keySeen[size_t(v)] = m_stamp;
        if (!m_reader.hasNext())
            return fail(QStringLiteral("an attribute has no value"));
        if (!readAttributeValue(quint16(v), "an attribute value"))
            return false;
    }
    if (!leave())
        return false;

    if (m_reader.hasNext())
        return fail(QStringLiteral("an object record is too long"));
    if (!leave())
        return false;

    // Exactly sized: no slack per object.
    o.attributes.m_data = QByteArray(m_block.constData(), m_blockUsed);
    if (o.selected)
        ++m_result.m_selectedCount;
    m_result.m_objects.push_back(std::move(o));
    return true;
}

bool DrawingFileReader::readPictures()
{
    if (!m_reader.isMap())
        return fail(QStringLiteral("the pictures are not a map"));
    if (!enter())
        return false;
    qint64 previous = 0;
    qint64 h = 0;
    while (m_reader.hasNext()) {
        if (!readInt(1, Int32Max, "a picture handle", &h))
            return false;
        if (h <= previous)
            return fail(QStringLiteral("picture handles are not in increasing order"));
        previous = h;
        const int index = m_result.indexOfHandle(Drawing::Handle(h));
        if (index < 0 || m_result.m_objects[size_t(index)].kind != Drawing::Picture)
            return fail(QStringLiteral("picture data for %1, which is not a picture object").arg(h));
        if (!m_reader.hasNext())
            return fail(QStringLiteral("a picture has no data"));
        QByteArray bytes;
        if (!readBytes(&bytes, "picture data"))
            return false;
        m_result.m_pictures.insert(Drawing::Handle(h), bytes);
    }
    return leave();
}

bool DrawingFileReader::run()
{
    if (!m_device.isReadable()) {
        m_error = QStringLiteral("the file is not open for reading");
        return false;
    }
    if (m_device.atEnd()) {
        m_error = QStringLiteral("the file is empty");
        return false;
    }
    m_total = m_device.isSequential() ? -1 : m_device.size() - m_device.pos();
    m_reader.setDevice(&m_device);

    if (!readHeader())
        return false;

    int last = -1;
    bool seen[TopFieldCount] = {};
    QString name;
    while (m_reader.hasNext()) {
        if (!readText(&name, "a field name"))
            return false;
        int field = -1;
        for (int i = 0; i < TopFieldCount; ++i) {
            if (name == QLatin1StringView(TopFieldNames[i])) {
                field = i;
                break;
            }
        }
        if (!m_reader.hasNext())
            return fail(QStringLiteral("field %1 has no value").arg(name));
        if (field < 0) {
            // Written by a later release of this version: not needed here.
            if (!next())
                return false;
            continue;
        }
        if (field <= last)
            return fail(QStringLiteral("field %1 is repeated or out of order").arg(name));
        last = field;
        seen[field] = true;

        qint64 v = 0;
        bool ok = false;
        switch (TopField(field)) {
        case FieldNextHandle:
            ok = readInt(1, Int32Max, "the next handle", &v);
            m_result.m_nextHandle = Drawing::Handle(v);
            break;
        case FieldCurrent:
            ok = readInt(Int32Min, Int32Max, "the current handle", &v);
            m_result.m_current = Drawing::Handle(v);
            break;
        case FieldView:
            ok = readView();
            break;
        case FieldKeys:
            ok = readKeys();
            break;
        case FieldObjects:
            ok = readObjects();
            break;
        case FieldPictures:
            ok = readPictures();
            break;
        case TopFieldCount:
            break;
        }
        if (!ok)
            return false;
    }
    for (int i = 0; i < TopFieldCount; ++i) {
        if (!seen[i])
            return fail(QStringLiteral("field %1 is missing").arg(QLatin1StringView(TopFieldNames[i])));
    }
    if (!leave())
        return false;

    const bool trailing = m_total >= 0 ? m_reader.currentOffset() != m_total : !m_device.atEnd();
    if (trailing)
        return fail(QStringLiteral("unexpected data after the end of the drawing"));

    m_result.m_currentCache = -1;
    m_result.m_lastFound = 0;
    m_drawing = std::move(m_result);
    return true;
}

bool DrawingFile::write(const Drawing &drawing, QIODevice &device, QString *error)
{
    if (!device.isWritable()) {
        if (error)
            *error = QStringLiteral("the file is not open for writing");
        return false;
    }

    BlockSink sink(device);
    {
        QCborStreamWriter w(&sink);
        w.startMap(2 + TopFieldCount);
        appendAscii(w, "format");
        w.appendTextString(FormatMagic, qsizetype(sizeof(FormatMagic) - 1));
        appendAscii(w, "version");
        w.append(quint64(FormatVersion));
        appendAscii(w, TopFieldNames[FieldNextHandle]);
        w.append(qint64(drawing.m_nextHandle));
        appendAscii(w, TopFieldNames[FieldCurrent]);
        w.append(qint64(drawing.m_current));

        appendAscii(w, TopFieldNames[FieldView]);
        w.startMap(ViewFieldCount);
        for (const ViewField &f : ViewFields) {
            appendAscii(w, f.name);
            w.append(qint64(drawing.m_view.*(f.member)));
        }
        w.endMap();

        appendAscii(w, TopFieldNames[FieldKeys]);
        w.startArray(quint64(drawing.m_keys.size()));
        for (const QString &key : drawing.m_keys) {
            const QByteArray utf8 = key.toUtf8();
            w.appendTextString(utf8.constData(), utf8.size());
        }
        w.endArray();

        appendAscii(w, TopFieldNames[FieldObjects]);
        w.startArray(quint64(drawing.m_objects.size()));
        for (const Drawing::Object &o : drawing.m_objects) {
            w.startArray(ObjectFieldCount);
            w.append(qint64(o.handle));
            w.append(qint64(o.kind));
            w.append(qint64(o.x1));
            w.append(qint64(o.y1));
            w.append(qint64(o.x2));
            w.append(qint64(o.y2));
            w.append(quint64(o.fill));
            w.append(quint64(o.text));
            w.append(qint64(o.layer));
            w.append(o.selected);
            w.append(qint64(o.styleA));
            w.append(qint64(o.styleB));
            w.append(qint64(o.styleC));

            const char *caption = "";
            qsizetype captionLength = 0;
            quint64 attributeCount = 0;
            o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
                if (key == AttributeStore::CaptionKey) {
                    caption = utf8;
                    captionLength = length;
                } else {
                    ++attributeCount;
                }
            });
            w.appendTextString(caption, captionLength);
            w.startMap(attributeCount);
            o.attributes.forEach([&w](quint16 key, const char *utf8, qsizetype length) {
                if (key != AttributeStore::CaptionKey) {
                    w.append(quint64(key));
                    w.appendTextString(utf8, length);
                }
            });
            w.endMap();
            w.endArray();
        }
        w.endArray();

        // Sorted so that the same drawing always gives the same bytes.
        appendAscii(w, TopFieldNames[FieldPictures]);
        QList<Drawing::Handle> pictureHandles = drawing.m_pictures.keys();
        std::sort(pictureHandles.begin(), pictureHandles.end());
        w.startMap(quint64(pictureHandles.size()));
        for (Drawing::Handle h : pictureHandles) {
            const QByteArray bytes = drawing.m_pictures.value(h);
            w.append(qint64(h));
            w.appendByteString(bytes.constData(), bytes.size());
        }
        w.endMap();

        w.endMap();
    }
    if (!sink.finish()) {
        if (error)
            *error = QStringLiteral("the drawing could not be written: %1").arg(device.errorString());
        return false;
    }
    return true;
}

bool DrawingFile::read(Drawing &drawing, QIODevice &device, QString *error)
{
    DrawingFileReader reader(device, drawing);
    if (reader.run())
        return true;
    if (error)
        *error = reader.errorText();
    return false;
}

bool DrawingFile::save(const Drawing &drawing, const QString &path, QString *error)
{
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("Cannot save to %1: it is a folder").arg(nativePath(path));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot save %1: %2").arg(nativePath(path), file.errorString());
        return false;
    }
    QString why;
    if (!write(drawing, file, &why)) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Cannot save %1: %2").arg(nativePath(path), why);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot save %1: %2").arg(nativePath(path), file.errorString());
        return false;
    }
    return true;
}

bool DrawingFile::load(Drawing &drawing, const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        drawing.clear();
        return true;
    }
    if (info.isDir()) {
        if (error)
            *error = QStringLiteral("Cannot open %1: it is a folder").arg(nativePath(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(nativePath(path), file.errorString());
        return false;
    }
    QString why;
    if (!read(drawing, file, &why)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(nativePath(path), why);
        return false;
    }
    return true;
}
