// Writing a drawing file: DrawingFile::write (DrawingFile is the class that
// Drawing lets see its objects for writing) and the block writer it uses.

#include "canvas/DrawingFile.h"

#include "canvas/DrawingFile_p.h"

#include <QIODevice>
#include <QList>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace DrawingFileFormat;

namespace {

// Gathers the output in large pieces and keeps the running checksum of the
// block being written. Remembers whether the device refused anything.
class BlockWriter
{
public:
    explicit BlockWriter(QIODevice &device) : m_device(device), m_buffer(new char[size_t(IoChunk)]) {}

    void put(const char *data, qsizetype n)
    {
        if (n <= 0)
            return;   // an empty value may come with no storage at all
        if (m_used + n > IoChunk) {
            flush();
            if (n > IoChunk) {
                m_crc = crc32(m_crc, data, n);
                writeAll(data, n);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, data, size_t(n));
        m_used += n;
    }
    template<typename T>
    void putLE(T v)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(v, bytes);
        put(bytes, sizeof(T));
    }
    void beginBlock(const char *tag, quint64 length)
    {
        foldCrc();
        m_crc = 0;
        put(tag, 4);
        putLE<quint64>(length);
    }
    void endBlock()
    {
        foldCrc();
        putLE<quint32>(m_crc);
    }
    bool finish()
    {
        flush();
        return !m_failed;
    }

private:
    void foldCrc()
    {
        m_crc = crc32(m_crc, m_buffer.get() + m_crcFrom, m_used - m_crcFrom);
        m_crcFrom = m_used;
    }
    void flush()
    {
        foldCrc();
        writeAll(m_buffer.get(), m_used);
        m_used = m_crcFrom = 0;
    }
    // A device may take part of a piece and report the reason only on the
    // next attempt, so keep writing until everything went or it refuses.
    void writeAll(const char *data, qint64 length)
    {
        while (length > 0 && !m_failed) {
            const qint64 n = m_device.write(data, length);
            if (n <= 0) {
                m_failed = true;
            } else {
                data += n;
                length -= n;
            }
        }
    }

    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    qsizetype m_crcFrom = 0;
    quint32 m_crc = 0;
    bool m_failed = false;
};

} // namespace

// What a drawing's file will hold, sized before the first byte goes out.
struct DrawingFile::Plan
{
    std::vector<QByteArray> keys;
    quint64 keyBytes = 4;
    quint64 objectBytes = 4;
    quint64 pictureBytes = 4;
    QList<Drawing::Handle> pictureHandles;

    // Everything: signature, version, the four blocks and the end block.
    quint64 fileSize() const
    {
        const quint64 block = quint64(BlockHeadSize) + 4;
        return sizeof(Signature) + 4 + 5 * block + quint64(HeadPayloadSize) + keyBytes + objectBytes + pictureBytes;
    }
};

// Sizes every block and refuses what the reader would refuse.
bool DrawingFile::plan(const Drawing &drawing, Plan &p, QString *why)
{
    p.keys.reserve(size_t(drawing.m_keys.size()));
    QSet<QByteArray> distinct;
    for (const QString &key : drawing.m_keys) {
        p.keys.push_back(key.toUtf8());
        distinct.insert(p.keys.back());
        p.keyBytes += 4 + quint64(p.keys.back().size());
    }
    if (distinct.size() != qsizetype(p.keys.size())) {
        *why = QStringLiteral("two attribute names are the same once written");
        return false;
    }

    for (const Drawing::Object &o : drawing.m_objects) {
        if (quint64(o.attributes.byteSize()) > std::numeric_limits<quint32>::max()) {
            *why = QStringLiteral("object %1 has more than 4 GB of attributes").arg(o.handle);
            return false;
        }
        p.objectBytes += quint64(ObjectFixedSize + o.attributes.byteSize());
    }

    // Sorted so that the same drawing always gives the same bytes; only the
    // pictures of picture objects there are, as the reader wants.
    for (auto it = drawing.m_pictures.cbegin(); it != drawing.m_pictures.cend(); ++it) {
        const int index = drawing.indexOfHandle(it.key());
        if (it.value().isEmpty() || index < 0 || drawing.m_objects[size_t(index)].kind != Drawing::Picture)
            continue;
        p.pictureHandles.append(it.key());
        p.pictureBytes += 12 + quint64(it.value().size());
    }
    std::sort(p.pictureHandles.begin(), p.pictureHandles.end());
    return true;
}

qint64 DrawingFile::encodedSize(const Drawing &drawing)
{
    Plan p;
    QString why;
    return plan(drawing, p, &why) ? qint64(p.fileSize()) : -1;
}

bool DrawingFile::write(const Drawing &drawing, QIODevice &device, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!device.isWritable())
        return refuse(QStringLiteral("the file is not open for writing"));

    // Everything is sized before the first byte goes out, and nothing is
    // written that the reader would refuse.
    Plan p;
    QString why;
    if (!plan(drawing, p, &why))
        return refuse(why);
    const std::vector<QByteArray> &keys = p.keys;
    const quint64 keyBytes = p.keyBytes, objectBytes = p.objectBytes, pictureBytes = p.pictureBytes;
    const QList<Drawing::Handle> &pictureHandles = p.pictureHandles;

    BlockWriter w(device);
    w.put(Signature, sizeof(Signature));
    w.putLE<quint32>(quint32(FormatVersion));

    w.beginBlock(KnownTags[BlockHead], HeadPayloadSize);
    w.putLE<qint32>(drawing.m_nextHandle);
    w.putLE<qint32>(drawing.m_current);
    for (qint32 ViewSettings::*field : ViewFields)
        w.putLE<qint32>(drawing.m_view.*field);
    w.endBlock();

    w.beginBlock(KnownTags[BlockKeys], keyBytes);
    w.putLE<quint32>(quint32(keys.size()));
    for (const QByteArray &key : keys) {
        w.putLE<quint32>(quint32(key.size()));
        w.put(key.constData(), key.size());
    }
    w.endBlock();

    w.beginBlock(KnownTags[BlockObjects], objectBytes);
    w.putLE<quint32>(quint32(drawing.m_objects.size()));
    for (const Drawing::Object &o : drawing.m_objects) {
        char record[ObjectFixedSize];
        qToLittleEndian<qint32>(o.handle, record);
        qToLittleEndian<qint32>(o.x1, record + 4);
        qToLittleEndian<qint32>(o.y1, record + 8);
        qToLittleEndian<qint32>(o.x2, record + 12);
        qToLittleEndian<qint32>(o.y2, record + 16);
        qToLittleEndian<quint32>(o.fill, record + 20);
        qToLittleEndian<quint32>(o.text, record + 24);
        qToLittleEndian<qint32>(o.layer, record + 28);
        qToLittleEndian<qint32>(o.styleA, record + 32);
        qToLittleEndian<qint32>(o.styleB, record + 36);
        qToLittleEndian<qint32>(o.styleC, record + 40);
        qToLittleEndian<qint16>(o.kind, record + 44);
        record[46] = o.selected ? char(SelectedFlag) : char(0);
        record[47] = 0;
        const QByteArrayView attributes = o.attributes.bytes();
        qToLittleEndian<quint32>(quint32(attributes.size()), record + 48);
        w.put(record, ObjectFixedSize);
        w.put(attributes.data(), attributes.size());
    }
    w.endBlock();

    w.beginBlock(KnownTags[BlockPictures], pictureBytes);
    w.putLE<quint32>(quint32(pictureHandles.size()));
    for (Drawing::Handle h : pictureHandles) {
        const QByteArray bytes = drawing.m_pictures.value(h);
        w.putLE<qint32>(h);
        w.putLE<quint64>(quint64(bytes.size()));
        w.put(bytes.constData(), bytes.size());
    }
    w.endBlock();

    w.beginBlock(EndTag, 0);
    w.endBlock();

    if (!w.finish())
        return refuse(QStringLiteral("the drawing could not be written: %1").arg(device.errorString()));
    return true;
}
