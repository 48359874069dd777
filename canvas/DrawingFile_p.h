#pragma once

// What the reader and the writer of the drawing file share: the layout's
// constants and block tags, the checksum, and the reader class that
// DrawingFile::read runs. Included by canvas/DrawingFile*.cpp only.

#include "canvas/Drawing.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QIODevice;

// Layout (docs/file-format.md has the full description; every number is
// little endian):
//   signature (8 bytes), format version (u32)
//   blocks: tag (4 ASCII bytes), payload length (u64), payload,
//           CRC-32 of tag, length and payload (u32)
//     "HEAD" next handle, current handle, view settings
//     "KEYS" the key table
//     "OBJS" the objects; each record's attributes are AttributeStore's bytes
//     "PICS" picture data by handle
//     "END " empty, last; nothing may follow it
//   Known blocks come in that order, once each; blocks with other tags are
//   checked and skipped.

namespace DrawingFileFormat {

inline constexpr char Signature[8] = {'\x89', 'S', 'D', 'X', '\r', '\n', '\x1a', '\n'};
inline constexpr qsizetype BlockHeadSize = 12;     // tag + payload length
inline constexpr qsizetype HeadPayloadSize = 52;   // 13 x int32
inline constexpr qsizetype ObjectFixedSize = 52;   // an object record before its attribute bytes
inline constexpr quint8 SelectedFlag = 0x01;
inline constexpr qsizetype IoChunk = 1 << 20;

enum KnownBlock { BlockHead, BlockKeys, BlockObjects, BlockPictures, KnownBlockCount };
inline constexpr char KnownTags[KnownBlockCount][5] = {"HEAD", "KEYS", "OBJS", "PICS"};
inline constexpr char EndTag[5] = "END ";

inline constexpr qint32 ViewSettings::*ViewFields[] = {
    &ViewSettings::viewMode, &ViewSettings::viewWidth, &ViewSettings::viewHeight,
    &ViewSettings::baseWidth, &ViewSettings::baseHeight, &ViewSettings::scrollX, &ViewSettings::scrollY,
    &ViewSettings::originX, &ViewSettings::originY, &ViewSettings::extentX, &ViewSettings::extentY,
};
static_assert(qsizetype(2 + sizeof(ViewFields) / sizeof(ViewFields[0])) * 4 == HeadPayloadSize, "HEAD layout");

// CRC-32 (the one of zlib and PNG), continued: crc32(crc32(0, a), b) is the
// CRC of a followed by b.
quint32 crc32(quint32 crc, const char *data, qsizetype length);

} // namespace DrawingFileFormat

// Reads one drawing into a fresh Drawing and hands it over only when all of it
// has been read and checked. Input goes through one buffer that is refilled in
// large reads; a block's checksum is taken over the bytes as they are used.
class DrawingFileReader
{
public:
    explicit DrawingFileReader(QIODevice &device) : m_device(device) {}

    bool run(Drawing &target);
    QString errorText() const { return m_error; }

private:
    bool fail(const QString &what);        // "damaged (what)"
    bool failTruncated() { return fail(QStringLiteral("truncated")); }

    // n bytes from the current position; nullptr at the end of the input
    // (error set to "truncated" unless quiet) or on a read error.
    const char *take(qsizetype n, bool quiet = false);
    bool fill(qsizetype n, bool quiet);
    qint64 offset() const { return m_bufferStart + m_pos; }

    // Takes n bytes from the payload of the block being read, of which *left
    // remain.
    const char *takeIn(quint64 *left, quint64 n);

    bool readBlockHead(char *tag, quint64 *length);
    bool finishBlock(const char *tag);
    bool skipBlock(quint64 length);
    bool readHead(quint64 length);
    bool readKeys(quint64 length);
    bool readObjects(quint64 length);
    bool checkAttributes(const uchar *p, qsizetype n);
    bool readPictures(quint64 length);

    QIODevice &m_device;
    qint64 m_total = -1;               // bytes in the input; -1 when it cannot tell
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_pos = 0, m_end = 0;    // used up to m_pos, filled up to m_end
    qint64 m_bufferStart = 0;          // input offset of m_buffer[0]
    quint32 m_crc = 0;                 // over the block's bytes before m_crcFrom
    qsizetype m_crcFrom = 0;

    Drawing m_result;
    QString m_error;
    std::vector<quint32> m_keySeen;    // per key (caption last): stamp of the last object using it
    quint32 m_stamp = 0;
};
