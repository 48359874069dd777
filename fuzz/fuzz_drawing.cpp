// libFuzzer target for the drawing reader (canvas/DrawingFileReader.cpp).
//
// Every input is read four ways: as it is and with its block checksums
// repaired (so that changed bytes get past the CRC and reach the block
// parsers), each through a QBuffer (size known) and through a sequential
// device that hands out a few bytes per read (size unknown). The two devices
// must agree on accepting or refusing, and on what they read. Whatever is
// accepted is written, read again and compared field by field, and written
// once more: the same drawing must give the same bytes.
//
// A disagreement aborts, which libFuzzer reports like a crash.

#include "DrawingCompare.h"

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A pipe-like device: cannot tell its size and hands out at most `piece`
// bytes per read.
class Stream : public QIODevice
{
public:
    Stream(const QByteArray &bytes, qint64 piece)
        : m_bytes(bytes)
        , m_piece(piece)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min({max, m_piece, qint64(m_bytes.size()) - m_at});
        if (n <= 0)
            return m_at >= m_bytes.size() ? -1 : 0;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_at = 0;
};

// CRC-32 as docs/file-format.md gives it (reflected 0xEDB88320, initial and
// final XOR 0xFFFFFFFF), written here from the description.
quint32 blockCrc(const char *data, qsizetype length)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? (v >> 1) ^ 0xedb88320u : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (qsizetype i = 0; i < length; ++i)
        c = (c >> 8) ^ table[(c ^ quint8(data[i])) & 0xff];
    return ~c;
}

[[noreturn]] void failure(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_drawing: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// Recomputes the CRC of every block whose length lies within the data, from
// the first block after the signature and version on, so that a mutated
// payload is judged by the block parsers rather than by its checksum.
QByteArray repairChecksums(QByteArray bytes)
{
    constexpr qsizetype FirstBlock = 12;   // signature (8) + version (4)
    qsizetype at = FirstBlock;
    while (bytes.size() - at >= 16) {
        const quint64 length = qFromLittleEndian<quint64>(bytes.constData() + at + 4);
        if (length > quint64(bytes.size() - at - 16))
            break;
        const qsizetype covered = 12 + qsizetype(length);
        const quint32 crc = blockCrc(bytes.constData() + at, covered);
        qToLittleEndian<quint32>(crc, bytes.data() + at + covered);
        at += covered + 4;
    }
    return bytes;
}

struct Outcome
{
    bool ok = false;
    Drawing drawing;
    QString error;
};

Outcome readBuffer(const QByteArray &bytes)
{
    Outcome out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    out.ok = DrawingFile::read(out.drawing, buffer, &out.error);
    return out;
}

Outcome readStream(const QByteArray &bytes, qint64 piece)
{
    Outcome out;
    Stream stream(bytes, piece);
    out.ok = DrawingFile::read(out.drawing, stream, &out.error);
    return out;
}

QByteArray written(const Drawing &d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!DrawingFile::write(d, buffer, &error))
        failure("an accepted drawing could not be written", error);
    return bytes;
}

void check(const QByteArray &bytes)
{
    const Outcome whole = readBuffer(bytes);
    // A piece size that varies with the input, so reads end at every kind of
    // boundary over the run.
    const qint64 piece = 1 + qint64(bytes.size() % 61);
    const Outcome streamed = readStream(bytes, piece);
    if (whole.ok != streamed.ok)
        failure("a buffer and a stream disagree", whole.ok ? streamed.error : whole.error);
    if (!whole.ok)
        return;
    QString diff = DrawingCompare::firstDifference(whole.drawing, streamed.drawing);
    if (!diff.isEmpty())
        failure("a buffer and a stream read different drawings", diff);

    // Round trip: what loads, saves and loads again is the same drawing.
    const QByteArray once = written(whole.drawing);
    const Outcome again = readBuffer(once);
    if (!again.ok)
        failure("the writer's output is refused", again.error);
    diff = DrawingCompare::firstDifference(whole.drawing, again.drawing);
    if (!diff.isEmpty())
        failure("the round trip changed the drawing", diff);
    if (written(again.drawing) != once)
        failure("the same drawing gave different bytes", QString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    const QByteArray repaired = repairChecksums(bytes);
    if (repaired != bytes)
        check(repaired);
    return 0;
}
