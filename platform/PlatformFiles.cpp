// The platform's file operations as the real file system answers them.

#include "platform/Platform.h"

#include "canvas/DrawingFile.h"

#include <QFileInfo>
#include <QStorageInfo>

qint64 Platform::bytesAvailable(const QString &path) const
{
    // The nearest existing folder on the way to `path` tells the volume.
    QFileInfo info(path);
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    const QStorageInfo storage(info.absoluteFilePath());
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

bool Platform::writeFile(const QString &path, const FileFiller &fill, QString *error)
{
    return DrawingFile::saveAtomically(path, fill, error);
}
