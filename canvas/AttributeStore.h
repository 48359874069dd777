#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text attributes of one canvas object, packed into a single allocation:
// records of (key id, UTF-8 length, UTF-8 bytes). Key ids index the drawing's
// interned key table. Plans reach 100,000 objects with some 30 attributes each,
// so a QHash of QStrings per object would cost several times the memory.
//
// The block is also the object's record in the drawing file, byte for byte,
// so that loading an object is one check and one copy.
//
// A caption, when set, is put in front of the other records: painting looks it
// up for every object on screen, and there it is found at once.
class AttributeStore
{
public:
    // Reserved id for the object's caption, which lives in the same block.
    static constexpr quint16 CaptionKey = 0xffff;

    bool contains(quint16 key) const;
    QString value(quint16 key) const;            // empty when absent
    QByteArray utf8Value(quint16 key) const;     // empty when absent
    // The stored bytes, without copying; valid until the next change.
    QByteArrayView utf8View(quint16 key) const;  // empty when absent
    // Setting the empty text removes the record, so contains() is then false.
    // Both return false, and leave the block as it was, when the value is
    // already that text.
    bool setValue(quint16 key, QStringView value);
    bool setUtf8Value(quint16 key, const char *utf8, qsizetype length);
    // The same, calling before() once just before the block changes (not at
    // all when nothing changes): the drawing tells its observer there, with
    // the old value still in place, and looks the record up only once.
    template<typename Before>
    bool setUtf8Value(quint16 key, const char *utf8, qsizetype length, Before &&before);

    // Visits every record in storage order: f(quint16 key, const char *utf8, qsizetype length).
    template<typename F>
    void forEach(F &&f) const;

    int size() const;          // number of records
    qsizetype byteSize() const { return m_data.size(); }
    // The packed records as stored (the layout above).
    QByteArrayView bytes() const { return QByteArrayView(m_data); }
    void squeeze() { m_data.squeeze(); }

private:
    // Finds the record for key; returns the offset of its header or -1, and
    // the offset/length of its value.
    qsizetype find(quint16 key, qsizetype *valueOffset, qsizetype *valueLength) const;
    // Whether the record found by find() (header -1: none) already holds the value.
    bool holds(qsizetype header, qsizetype offset, qsizetype oldLength, const char *utf8, qsizetype length) const;
    // Puts the value in place of the record found by find().
    void write(qsizetype header, qsizetype offset, qsizetype oldLength, quint16 key, const char *utf8,
               qsizetype length);

    static quint64 keyBit(quint16 key) { return quint64(1) << (key & 63); }
    // Takes a block of records whose layout has been checked.
    void setBytes(const QByteArray &records);
    void rebuildKeyMask();

    // The file reader checks whole blocks and hands them over in one go.
    friend class DrawingFileReader;

    QByteArray m_data;
    // One bit, key id modulo 64, for every key that has a record: a lookup of
    // a key whose bit is clear reads nothing of the block. Walks over the
    // plan ask every object for keys that most objects lack (an item's alarm
    // date), and without the bits each such lookup would read the whole block.
    quint64 m_keyMask = 0;
};

// Record layout: 2 bytes key (little endian), then the value length as a
// LEB128 varint, then the value bytes.
namespace AttributeStoreDetail {
inline qsizetype readVarint(const char *p, qsizetype *length)
{
    quint64 v = 0;
    int shift = 0;
    qsizetype i = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(p[i++]);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    *length = qsizetype(v);
    return i;
}
}

template<typename Before>
bool AttributeStore::setUtf8Value(quint16 key, const char *utf8, qsizetype length, Before &&before)
{
    qsizetype offset = 0, oldLength = 0;
    const qsizetype header = find(key, &offset, &oldLength);
    if (holds(header, offset, oldLength, utf8, length))
        return false;
    before();
    write(header, offset, oldLength, key, utf8, length);
    return true;
}

template<typename F>
void AttributeStore::forEach(F &&f) const
{
    const char *p = m_data.constData();
    const qsizetype n = m_data.size();
    qsizetype pos = 0;
    while (pos < n) {
        const quint16 key = quint16(static_cast<unsigned char>(p[pos]) | (static_cast<unsigned char>(p[pos + 1]) << 8));
        pos += 2;
        qsizetype len = 0;
        pos += AttributeStoreDetail::readVarint(p + pos, &len);
        f(key, p + pos, len);
        pos += len;
    }
}
