// Reading and writing drawings: the entry points, and the checksum shared by
// the reader (DrawingFileReader.cpp) and the writer (DrawingFileWriter.cpp).

#include "canvas/DrawingFile.h"

#include "canvas/DrawingFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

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

// QSaveFile syncs the new file before renaming it over the old one, but the
// rename itself lives in the folder, which stays in the cache: after a power
// cut the folder could still name the old file. Syncing the folder makes the
// rename durable. Windows has no such step (QSaveFile's flush covers it), and
// file systems that cannot sync a folder (EINVAL) are taken as they are.
bool syncFolderOf(const QString &path, QString *why)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;   // a folder we may write into but not open: nothing more to do
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL && err != EROFS) {
        *why = qt_error_string(err);
        return false;
    }
#else
    Q_UNUSED(path)
    Q_UNUSED(why)
#endif
    return true;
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
    return saveAtomically(
        path, [&drawing](QIODevice &file, QString *why) { return write(drawing, file, why); }, error);
}

bool DrawingFile::saveAtomically(const QString &path, const Filler &fill, QString *error)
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
    if (!fill(file, &why)) {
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
    if (!syncFolderOf(path, &why)) {
        if (error)
            *error = QStringLiteral("Saved %1, but its folder could not be synced to disk: %2").arg(nativePath(path), why);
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
