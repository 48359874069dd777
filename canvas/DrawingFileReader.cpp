// Reading a drawing file: the reader class that DrawingFile::read runs.

#include "canvas/DrawingFile_p.h"

#include "canvas/DrawingFile.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace DrawingFileFormat;

namespace {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing past U+10FFFF.
// Attribute values go into the drawing as bytes, so this is where broken text
// is refused.
bool isValidUtf8(const uchar *p, qsizetype length)
{
    const uchar *end = p + length;
    while (p < end) {
        // Plain ASCII, eight bytes at a time.
        while (end - p >= 8) {
            quint64 chunk;
            // memcpy reads the eight bytes without an alignment requirement; a nonzero mask means
            // some byte has its top bit set, and the byte-by-byte path below then resumes at the
            // first byte of this chunk.
            std::memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        uchar lo = 0x80, hi = 0xbf;   // allowed range of the second byte
        // Lead bytes 0x80 to 0xc1 and 0xf5 upward fall through to the final else: 0x80 to 0xbf are
        // continuation bytes, 0xc0 and 0xc1 could only start overlong two-byte forms, and 0xf5
        // upward would encode past U+10FFFF.
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            // E0 needs a second byte of at least A0, or the three-byte form is overlong; ED stops
            // at 9F because ED A0 to ED BF encode the surrogates D800 to DFFF.
            if (c == 0xe0)
                lo = 0xa0;
            else if (c == 0xed)
                hi = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            // F0 needs a second byte of at least 90, or the four-byte form is overlong; F4 stops
            // at 8F so nothing goes past U+10FFFF.
            if (c == 0xf0)
                lo = 0x90;
            else if (c == 0xf4)
                hi = 0x8f;
        } else {
            return false;
        }
        // end - p <= extra means fewer than extra bytes follow the lead byte; for example, two
        // bytes left with extra 2 is a cut sequence. Only the second byte gets the narrowed range.
        if (end - p <= extra || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
        }
        p += extra + 1;
    }
    return true;
}

template<typename T>
T readLE(const char *p)
{
    return qFromLittleEndian<T>(p);
}

QString tagText(const char *tag)
{
    // A tag is exactly four bytes with no terminator, so the length is given; surrounding spaces
    // are trimmed for the message.
    return QString::fromLatin1(tag, 4).trimmed();
}

} // namespace

bool DrawingFileReader::fail(const QString &what)
{
    // Only the first message is kept, so a later failure on the way out cannot hide the cause.
    if (m_error.isEmpty())
        m_error = QStringLiteral("the file is damaged (%1)").arg(what);
    return false;
}

// m_crcFrom marks the first buffered byte not yet in m_crc. Bytes before m_pos are about to be
// dropped by the memmove, so they must be folded into the checksum first.
bool DrawingFileReader::fill(qsizetype n, bool quiet)
{
    // The bytes used so far leave the buffer: count them into the checksum.
    if (m_pos > m_crcFrom)
        m_crc = crc32(m_crc, m_buffer.get() + m_crcFrom, m_pos - m_crcFrom);
    const qsizetype kept = m_end - m_pos;
    if (kept > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, size_t(kept));
    // m_bufferStart advances by the dropped bytes, keeping track of where the buffer sits in the
    // input.
    m_bufferStart += m_pos;
    m_pos = m_crcFrom = 0;
    m_end = kept;

    // A read may bring more than n bytes; the extra stays buffered for later takes.
    while (m_end < n) {
        if (m_end == m_capacity) {
            // Grows with the data that really arrives, so a damaged length
            // cannot ask for a huge buffer up front.
            const qsizetype capacity = std::min(n, std::max(2 * m_capacity, IoChunk));
            std::unique_ptr<char[]> grown(new char[size_t(capacity)]);
            if (m_end > 0)
                std::memcpy(grown.get(), m_buffer.get(), size_t(m_end));
            m_buffer = std::move(grown);
            m_capacity = capacity;
        }
        // The first growth is capped at IoChunk and later growths at twice the current capacity,
        // and each happens only once the buffer is full. A damaged length therefore costs memory
        // only in step with bytes that actually arrive, and never more than n.
        qint64 got = m_device.read(m_buffer.get() + m_end, m_capacity - m_end);
        // A sequential device says -1 once no more bytes can come (a closed
        // pipe, a finished process): that is its end, not a read error.
        if (got < 0 && m_device.isSequential())
            got = 0;
        if (got < 0) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("the file could not be read (%1)").arg(m_device.errorString());
            return false;
        }
        if (got == 0) {
            // A sequential device with nothing ready gets up to 30 seconds for more; a timeout
            // counts as the end of input. With quiet set, the caller reports a shortage itself.
            if (m_device.isSequential() && m_device.waitForReadyRead(30000))
                continue;
            return quiet ? false : failTruncated();
        }
        m_end += qsizetype(got);
    }
    return true;
}

const char *DrawingFileReader::take(qsizetype n, bool quiet)
{
    // The returned pointer is valid only until the next take: fill moves the kept bytes and may
    // swap in a larger buffer. Callers therefore read each field before taking again.
    if (m_end - m_pos < n && !fill(n, quiet))
        return nullptr;
    const char *p = m_buffer.get() + m_pos;
    m_pos += n;
    return p;
}

const char *DrawingFileReader::takeIn(quint64 *left, quint64 n)
{
    // left counts the bytes still unread in the current block, so contents that claim more than
    // their block are caught before any read.
    if (n > *left) {
        fail(QStringLiteral("a block is shorter than its contents"));
        return nullptr;
    }
    // Only a stream of unknown size gets here with a length this large, and
    // no stream that fits in memory holds it.
    if (n > quint64(std::numeric_limits<qsizetype>::max() / 4)) {
        fail(QStringLiteral("a length of %1 bytes is beyond what can be read").arg(n));
        return nullptr;
    }
    *left -= n;
    return take(qsizetype(n));
}

bool DrawingFileReader::readBlockHead(char *tag, quint64 *length)
{
    const char *p = take(BlockHeadSize);
    if (!p)
        return false;
    // The checksum covers tag, length and payload, as BlockWriter::beginBlock resets its own just
    // before putting the tag.
    m_crc = 0;   // each block's checksum starts at its tag
    m_crcFrom = m_pos - BlockHeadSize;
    std::memcpy(tag, p, 4);
    *length = readLE<quint64>(p + 4);
    for (int i = 0; i < 4; ++i) {
        // tag is char, which may be signed or unsigned; a byte of 0x80 or more fails the first
        // test if signed and the second if unsigned, so only printable ASCII passes.
        if (tag[i] < 0x20 || tag[i] > 0x7e)
            return fail(QStringLiteral("a block has no valid tag"));
    }
    // A length reaching past the end of the input: the rest is missing. The
    // check also keeps a damaged length from turning into a huge allocation.
    if (m_total >= 0 && *length > quint64(std::max<qint64>(0, m_total - offset() - 4)))
        return failTruncated();
    return true;
}

bool DrawingFileReader::finishBlock(const char *tag)
{
    const quint32 computed = crc32(m_crc, m_buffer.get() + m_crcFrom, m_pos - m_crcFrom);
    m_crc = computed;
    // Moving m_crcFrom to m_pos keeps the stored checksum bytes out of the computed one if take(4)
    // refills. A later fill may fold them into m_crc, but the next readBlockHead resets it.
    m_crcFrom = m_pos;
    const char *p = take(4);
    if (!p)
        return false;
    if (readLE<quint32>(p) != computed)
        return fail(QStringLiteral("the checksum of block %1 does not match").arg(tagText(tag)));
    return true;
}

bool DrawingFileReader::skipBlock(quint64 length)
{
    // An unknown block of any length goes through in pieces of at most IoChunk; its bytes still
    // count toward the checksum that finishBlock checks.
    while (length > 0) {
        const qsizetype n = qsizetype(std::min<quint64>(length, quint64(IoChunk)));
        if (!take(n))
            return false;
        length -= quint64(n);
    }
    return true;
}

bool DrawingFileReader::readHead(quint64 length)
{
    if (length != quint64(HeadPayloadSize))
        return fail(QStringLiteral("the HEAD block has %1 bytes instead of %2").arg(length).arg(HeadPayloadSize));
    const char *p = take(HeadPayloadSize);
    if (!p)
        return false;
    m_result.m_nextHandle = readLE<qint32>(p);
    // Object handles must be positive and below this value, so anything below 1 would leave no
    // valid handle.
    if (m_result.m_nextHandle < 1)
        return fail(QStringLiteral("the next handle %1 is out of range").arg(m_result.m_nextHandle));
    m_result.m_current = readLE<qint32>(p + 4);
    p += 8;
    // ViewFields lists the view settings in the order write() puts them; each is one 4-byte value.
    for (qint32 ViewSettings::*field : ViewFields) {
        m_result.m_view.*field = readLE<qint32>(p);
        p += 4;
    }
    return true;
}

bool DrawingFileReader::readKeys(quint64 length)
{
    quint64 left = length;
    const char *p = takeIn(&left, 4);
    if (!p)
        return false;
    const quint32 count = readLE<quint32>(p);
    // Key ids must stay below CaptionKey, which attribute records use for the caption instead of a
    // table entry.
    if (count >= AttributeStore::CaptionKey)
        return fail(QStringLiteral("too many keys"));
    for (quint32 i = 0; i < count; ++i) {
        if (!(p = takeIn(&left, 4)))
            return false;
        const quint32 size = readLE<quint32>(p);
        if (!(p = takeIn(&left, size)))
            return false;
        if (!isValidUtf8(reinterpret_cast<const uchar *>(p), size))
            return fail(QStringLiteral("a key is not valid UTF-8"));
        const QString key = QString::fromUtf8(p, size);
        if (m_result.m_keyIds.contains(key))
            return fail(QStringLiteral("key \"%1\" appears twice").arg(key));
        // A key's id is its position in the table, and attribute records refer to it by that
        // number.
        m_result.m_keyIds.insert(key, int(i));
        m_result.m_keys.append(key);
    }
    if (left != 0)
        return fail(QStringLiteral("the key table has bytes after its last key"));
    // One slot per key plus a last one for the caption; checkAttributes indexes into this vector.
    m_keySeen.assign(size_t(count) + 1, 0);
    return true;
}

bool DrawingFileReader::readObjects(quint64 length)
{
    quint64 left = length;
    const char *p = takeIn(&left, 4);
    if (!p)
        return false;
    const quint32 count = readLE<quint32>(p);
    // A believable count fits in the block, which fits in the file; a
    // damaged one must not reserve memory for objects that are not there. A
    // stream of unknown size earns the space as its objects arrive.
    quint64 believable = std::min<quint64>(count, left / ObjectFixedSize);
    if (m_total < 0)
        believable = std::min<quint64>(believable, 1 << 16);
    m_result.m_objects.reserve(size_t(believable));
    Drawing::Handle previous = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (!(p = takeIn(&left, ObjectFixedSize)))
            return false;
        Drawing::Object o;
        o.handle = readLE<qint32>(p);
        if (o.handle <= 0)
            return fail(QStringLiteral("object handle %1 is out of range").arg(o.handle));
        if (o.handle <= previous)
            return fail(QStringLiteral("object handles are not in increasing order"));
        if (o.handle >= m_result.m_nextHandle)
            return fail(QStringLiteral("object handle %1 is not below the next handle %2").arg(o.handle).arg(m_result.m_nextHandle));
        previous = o.handle;
        o.x1 = readLE<qint32>(p + 4);
        o.y1 = readLE<qint32>(p + 8);
        o.x2 = readLE<qint32>(p + 12);
        o.y2 = readLE<qint32>(p + 16);
        o.fill = readLE<quint32>(p + 20);
        o.text = readLE<quint32>(p + 24);
        o.layer = readLE<qint32>(p + 28);
        o.styleA = readLE<qint32>(p + 32);
        o.styleB = readLE<qint32>(p + 36);
        o.styleC = readLE<qint32>(p + 40);
        o.kind = readLE<qint16>(p + 44);
        // Byte 46 may carry only SelectedFlag and byte 47 must be zero, so bits with no known
        // meaning are refused rather than dropped.
        const auto flags = quint8(p[46]);
        if ((flags & ~SelectedFlag) != 0 || p[47] != 0)
            return fail(QStringLiteral("object %1 has unknown flags").arg(o.handle));
        o.selected = flags & SelectedFlag;
        const quint32 attributeBytes = readLE<quint32>(p + 48);
        if (!(p = takeIn(&left, attributeBytes)))
            return false;
        if (!checkAttributes(reinterpret_cast<const uchar *>(p), qsizetype(attributeBytes)))
            return false;
        // The bytes are stored as they are, which is why checkAttributes must accept only what
        // AttributeStore itself would hold.
        if (attributeBytes > 0)
            o.attributes.setBytes(QByteArray(p, qsizetype(attributeBytes)));
        if (o.selected)
            ++m_result.m_selectedCount;
        m_result.m_objects.push_back(std::move(o));
    }
    if (left != 0)
        return fail(QStringLiteral("the object block has bytes after its last object"));
    return true;
}

// The attribute bytes of one object must be exactly what AttributeStore
// keeps: records of key (u16), value length (shortest LEB128), value (UTF-8,
// not empty), each key at most once and present in the key table.
bool DrawingFileReader::checkAttributes(const uchar *p, qsizetype n)
{
    // Each object gets a new stamp, so a slot equal to m_stamp means this object already used that
    // key, and no clearing is needed between objects. Only a wrap to zero forces a full reset.
    if (++m_stamp == 0) {   // wrapped: forget the old stamps
        std::fill(m_keySeen.begin(), m_keySeen.end(), 0);
        m_stamp = 1;
    }
    const quint32 keyCount = quint32(m_keySeen.size() - 1);
    const uchar *end = p + n;
    while (p < end) {
        // The smallest record is 3 bytes: a 2-byte key and a 1-byte length.
        if (end - p < 3)
            return fail(QStringLiteral("an attribute record is cut short"));
        const quint32 key = quint32(p[0]) | (quint32(p[1]) << 8);
        p += 2;
        if (key != AttributeStore::CaptionKey && key >= keyCount)
            return fail(QStringLiteral("an attribute uses key %1, which the key table does not have").arg(key));
        // With a table of three keys, ids 0 to 2 use slots 0 to 2, and the caption uses slot 3.
        const quint32 slot = key == AttributeStore::CaptionKey ? keyCount : key;
        if (m_keySeen[slot] == m_stamp)
            return fail(QStringLiteral("an object has the same attribute twice"));
        m_keySeen[slot] = m_stamp;

        quint64 length = 0;
        // The length is in LEB128 with at most five bytes; for example, 300 is AC 02. A final zero
        // byte after a continuation, such as 80 00, is a longer spelling of a shorter value and is
        // refused.
        for (int i = 0;; ++i) {
            if (p == end || i == 5)
                return fail(QStringLiteral("an attribute length is cut short or too long"));
            const uchar b = *p++;
            length |= quint64(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) {
                if (b == 0 && i > 0)
                    return fail(QStringLiteral("an attribute length is not in its shortest form"));
                break;
            }
        }
        if (length == 0)
            return fail(QStringLiteral("an attribute has an empty value"));
        // The check against the bytes left also bounds any value that five LEB128 bytes can reach
        // beyond 32 bits.
        if (length > quint64(end - p))
            return fail(QStringLiteral("an attribute value runs past its object"));
        if (!isValidUtf8(p, qsizetype(length)))
            return fail(key == AttributeStore::CaptionKey ? QStringLiteral("a caption is not valid UTF-8")
                                                          : QStringLiteral("an attribute value is not valid UTF-8"));
        p += length;
    }
    return true;
}

bool DrawingFileReader::readPictures(quint64 length)
{
    quint64 left = length;
    const char *p = takeIn(&left, 4);
    if (!p)
        return false;
    const quint32 count = readLE<quint32>(p);
    Drawing::Handle previous = 0;
    for (quint32 i = 0; i < count; ++i) {
        // Each entry head is 12 bytes: a 4-byte handle and an 8-byte size.
        if (!(p = takeIn(&left, 12)))
            return false;
        const Drawing::Handle h = readLE<qint32>(p);
        const quint64 size = readLE<quint64>(p + 4);
        if (h <= previous)
            return fail(QStringLiteral("picture handles are not in increasing order"));
        previous = h;
        const int index = m_result.indexOfHandle(h);
        if (index < 0 || m_result.m_objects[size_t(index)].kind != Drawing::Picture)
            return fail(QStringLiteral("picture data for %1, which is not a picture object").arg(h));
        // write() leaves empty pictures out, so an empty one here cannot come from a valid file.
        if (size == 0)
            return fail(QStringLiteral("the picture of %1 is empty").arg(h));
        if (!(p = takeIn(&left, size)))
            return false;
        m_result.m_pictures.insert(h, QByteArray(p, qsizetype(size)));
    }
    if (left != 0)
        return fail(QStringLiteral("the picture block has bytes after its last picture"));
    return true;
}

bool DrawingFileReader::run(Drawing &target)
{
    if (!m_device.isReadable()) {
        m_error = QStringLiteral("the file is not open for reading");
        return false;
    }
    // For a random-access device, m_total is the number of bytes from the current position. For a
    // sequential one, it is left as it was, and the checks below treat a negative m_total as an
    // unknown size.
    if (!m_device.isSequential()) {
        m_total = m_device.size() - m_device.pos();
        if (m_total <= 0) {
            m_error = QStringLiteral("the file is empty");
            return false;
        }
    }

    // The take is quiet so that an input with no bytes at all can be told apart from one that is
    // short or foreign.
    const char *p = take(sizeof(Signature), true);
    if (!p && m_error.isEmpty() && m_end == 0) {
        m_error = QStringLiteral("the file is empty");
        return false;
    }
    if (!p || std::memcmp(p, Signature, sizeof(Signature)) != 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("not a Stowdex drawing");
        return false;
    }
    if (!(p = take(4)))
        return false;
    const quint32 version = readLE<quint32>(p);
    if (version > quint32(DrawingFile::FormatVersion)) {
        // The message is set directly rather than through fail, since a newer version is not
        // damage.
        m_error = QStringLiteral("the file was written by a newer Stowdex (version %1) and cannot be read by this one")
                      .arg(version);
        return false;
    }
    if (version < 1)
        return fail(QStringLiteral("unknown version %1").arg(version));

    // Known blocks must appear once each, in KnownTags order. Unknown tags may appear anywhere and
    // are skipped, but their checksums are still checked.
    int expected = BlockHead;
    for (;;) {
        char tag[4];
        quint64 length = 0;
        if (!readBlockHead(tag, &length))
            return false;
        if (std::memcmp(tag, EndTag, 4) == 0) {
            if (length != 0)
                return fail(QStringLiteral("the end block is not empty"));
            if (!finishBlock(tag))
                return false;
            break;
        }
        int block = 0;
        while (block < KnownBlockCount && std::memcmp(tag, KnownTags[block], 4) != 0)
            ++block;
        bool ok = true;
        if (block == KnownBlockCount) {
            ok = skipBlock(length);   // added by a later release of this version
        } else if (block < expected) {
            return fail(QStringLiteral("block %1 is repeated or out of order").arg(tagText(tag)));
        } else if (block > expected) {
            return fail(QStringLiteral("expected block %1 before block %2")
                            .arg(QLatin1StringView(KnownTags[expected]), tagText(tag)));
        } else {
            switch (KnownBlock(block)) {
            case BlockHead: ok = readHead(length); break;
            case BlockKeys: ok = readKeys(length); break;
            case BlockObjects: ok = readObjects(length); break;
            case BlockPictures: ok = readPictures(length); break;
            // This case exists only to cover every enumerator; block is always below
            // KnownBlockCount here.
            case KnownBlockCount: break;
            }
            ++expected;
        }
        if (!ok || !finishBlock(tag))
            return false;
    }
    if (expected < KnownBlockCount)
        return fail(QStringLiteral("block %1 is missing").arg(QLatin1StringView(KnownTags[expected])));

    // The quiet take can still set m_error on a read error, hence the check on the next line
    // before trailing data is judged.
    const bool trailing = m_total >= 0 ? offset() != m_total : take(1, true) != nullptr;
    if (!m_error.isEmpty())
        return false;
    if (trailing)
        return fail(QStringLiteral("unexpected data after the end of the drawing"));

    // Everything was read into m_result, so a failure at any earlier step leaves target untouched.
    // These two cache fields are reset before the result is moved in.
    m_result.m_currentCache = -1;
    m_result.m_lastFound = 0;
    target = std::move(m_result);
    return true;
}
