// Reading and writing drawings: the entry points, and the checksum shared by
// the reader (DrawingFileReader.cpp) and the writer (DrawingFileWriter.cpp).

#include "canvas/DrawingFile.h"

#include "canvas/DrawingFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace {

// --- CRC-32 (the one of zlib and PNG), eight bytes per step ----------------------

struct CrcTables
{
    quint32 t[8][256];
};

constexpr CrcTables makeCrcTables()
{
    CrcTables c{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 v = i;
        for (int k = 0; k < 8; ++k)
            v = (v >> 1) ^ (0xedb88320u & (0u - (v & 1u)));
        c.t[0][i] = v;
    }
    for (int s = 1; s < 8; ++s) {
        for (int i = 0; i < 256; ++i)
            c.t[s][i] = (c.t[s - 1][i] >> 8) ^ c.t[0][c.t[s - 1][i] & 0xff];
    }
    return c;
}

constexpr CrcTables Crc = makeCrcTables();

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

quint32 DrawingFileFormat::crc32(quint32 crc, const char *data, qsizetype length)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
    quint32 c = ~crc;
    for (; length >= 8; p += 8, length -= 8) {
        const quint32 a = qFromLittleEndian<quint32>(p) ^ c;
        const quint32 b = qFromLittleEndian<quint32>(p + 4);
        c = Crc.t[7][a & 0xff] ^ Crc.t[6][(a >> 8) & 0xff] ^ Crc.t[5][(a >> 16) & 0xff] ^ Crc.t[4][a >> 24]
            ^ Crc.t[3][b & 0xff] ^ Crc.t[2][(b >> 8) & 0xff] ^ Crc.t[1][(b >> 16) & 0xff] ^ Crc.t[0][b >> 24];
    }
    for (; length > 0; ++p, --length)
        c = (c >> 8) ^ Crc.t[0][(c ^ *p) & 0xff];
    return ~c;
}

bool DrawingFile::read(Drawing &drawing, QIODevice &device, QString *error)
{
    DrawingFileReader reader(device);
    if (reader.run(drawing))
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
    // Unbuffered: the writer hands over pieces of a megabyte already.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(nativePath(path), file.errorString());
        return false;
    }
    QString why;
    if (!read(drawing, file, &why)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(nativePath(path), why);
        return false;
    }
    return true;
}
