#include "canvas/AttributeStore.h"

#include <cstring>

namespace {

// Longest LEB128 encoding of a 64-bit length.
constexpr int MaxVarintBytes = 10;

int writeVarint(char *out, quint64 v)
{
    int n = 0;
    do {
        unsigned char b = static_cast<unsigned char>(v & 0x7f);
        v >>= 7;
        if (v)
            b |= 0x80;
        out[n++] = static_cast<char>(b);
    } while (v);
    return n;
}

// Writes a record header (key, length) into out; returns its size.
int writeHeader(char *out, quint16 key, qsizetype length)
{
    out[0] = static_cast<char>(key & 0xff);
    out[1] = static_cast<char>(key >> 8);
    return 2 + writeVarint(out + 2, quint64(length));
}

} // namespace

qsizetype AttributeStore::find(quint16 key, qsizetype *valueOffset, qsizetype *valueLength) const
{
    if (!(m_keyMask & keyBit(key)))
        return -1;
    const char *p = m_data.constData();
    const qsizetype n = m_data.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype header = pos;
        const quint16 k = quint16(static_cast<unsigned char>(p[pos]) | (static_cast<unsigned char>(p[pos + 1]) << 8));
        pos += 2;
        qsizetype len = 0;
        pos += AttributeStoreDetail::readVarint(p + pos, &len);
        if (k == key) {
            *valueOffset = pos;
            *valueLength = len;
            return header;
        }
        pos += len;
    }
    return -1;
}

bool AttributeStore::contains(quint16 key) const
{
    qsizetype offset = 0, length = 0;
    return find(key, &offset, &length) >= 0;
}

QString AttributeStore::value(quint16 key) const
{
    qsizetype offset = 0, length = 0;
    if (find(key, &offset, &length) < 0)
        return QString();
    return QString::fromUtf8(m_data.constData() + offset, length);
}

QByteArray AttributeStore::utf8Value(quint16 key) const
{
    qsizetype offset = 0, length = 0;
    if (find(key, &offset, &length) < 0)
        return QByteArray();
    return QByteArray(m_data.constData() + offset, length);
}

QByteArrayView AttributeStore::utf8View(quint16 key) const
{
    qsizetype offset = 0, length = 0;
    if (find(key, &offset, &length) < 0)
        return QByteArrayView();
    return QByteArrayView(m_data.constData() + offset, length);
}

bool AttributeStore::setValue(quint16 key, QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    return setUtf8Value(key, utf8.constData(), utf8.size());
}

bool AttributeStore::setUtf8Value(quint16 key, const char *utf8, qsizetype length)
{
    return setUtf8Value(key, utf8, length, [] {});
}

bool AttributeStore::holds(qsizetype header, qsizetype offset, qsizetype oldLength, const char *utf8,
                           qsizetype length) const
{
    if (header < 0)
        return length == 0;   // no record, and none wanted
    return length == oldLength && (length == 0 || std::memcmp(m_data.constData() + offset, utf8, size_t(length)) == 0);
}

void AttributeStore::write(qsizetype header, qsizetype offset, qsizetype oldLength, quint16 key, const char *utf8,
                           qsizetype length)
{
    if (header < 0) {
        m_keyMask |= keyBit(key);
        char head[2 + MaxVarintBytes];
        const int headSize = writeHeader(head, key, length);
        if (key == CaptionKey) {
            // In front, where painting finds it without walking the block.
            QByteArray rebuilt(headSize + length + m_data.size(), Qt::Uninitialized);
            char *out = rebuilt.data();
            std::memcpy(out, head, size_t(headSize));
            std::memcpy(out + headSize, utf8, size_t(length));   // may lie in m_data: still intact here
            std::memcpy(out + headSize + length, m_data.constData(), size_t(m_data.size()));
            m_data = std::move(rebuilt);
            return;
        }
        // New key: append. The block grows geometrically here; blocks read
        // from a file are allocated to size.
        if (utf8 >= m_data.constData() && utf8 < m_data.constData() + m_data.size()) {
            // The value lives inside this block: copy it before the block moves.
            const QByteArray copy(utf8, length);
            m_data.append(head, headSize);
            m_data.append(copy);
        } else {
            m_data.append(head, headSize);
            m_data.append(utf8, length);
        }
        return;
    }

    if (length == oldLength) {
        // Same size: overwrite the bytes where they are.
        if (length)
            std::memmove(m_data.data() + offset, utf8, size_t(length));
        return;
    }

    // Different size (or removal): rebuild the block at its exact new size.
    const qsizetype tail = offset + oldLength;
    char head[2 + MaxVarintBytes];
    const int headSize = length ? writeHeader(head, key, length) : 0;
    const qsizetype newSize = header + headSize + length + (m_data.size() - tail);
    QByteArray rebuilt(newSize, Qt::Uninitialized);
    char *out = rebuilt.data();
    const char *in = m_data.constData();
    std::memcpy(out, in, size_t(header));
    out += header;
    std::memcpy(out, head, size_t(headSize));
    out += headSize;
    if (length)
        std::memcpy(out, utf8, size_t(length));
    out += length;
    std::memcpy(out, in + tail, size_t(m_data.size() - tail));
    m_data = std::move(rebuilt);
    // A removed record may have been the only one behind its bit.
    if (length == 0)
        rebuildKeyMask();
}

void AttributeStore::setBytes(const QByteArray &records)
{
    m_data = records;
    rebuildKeyMask();
}

void AttributeStore::rebuildKeyMask()
{
    m_keyMask = 0;
    forEach([this](quint16 key, const char *, qsizetype) { m_keyMask |= keyBit(key); });
}

int AttributeStore::size() const
{
    int n = 0;
    forEach([&n](quint16, const char *, qsizetype) { ++n; });
    return n;
}
