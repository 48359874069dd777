#pragma once

#include <QString>

#include <functional>

class Drawing;
class QIODevice;

// Reading and writing drawings (format described in docs/file-format.md).
// Errors come back as false plus a text; a failed read leaves the drawing as it
// was, and a failed write leaves the file on disk as it was.
class DrawingFile
{
public:
    static bool write(const Drawing &drawing, QIODevice &device, QString *error);
    static bool read(Drawing &drawing, QIODevice &device, QString *error);
    // The number of bytes write() gives for the drawing; -1 when it would
    // refuse to write it.
    static qint64 encodedSize(const Drawing &drawing);

    // Through QSaveFile: the file is either the old one or the complete new one.
    static bool save(const Drawing &drawing, const QString &path, QString *error);
    // The same for any contents: `fill` writes them to the device it is given
    // (returning false with a reason to give up). The new file replaces the
    // old one only when all of it is on disk; where the system allows it, the
    // folder is synced after the rename too, so that a power cut cannot bring
    // the old file back.
    using Filler = std::function<bool(QIODevice &file, QString *why)>;
    static bool saveAtomically(const QString &path, const Filler &fill, QString *error);
    // A missing file gives an empty drawing and succeeds.
    static bool load(Drawing &drawing, const QString &path, QString *error);

    static constexpr int FormatVersion = 1;

private:
    struct Plan;
    static bool plan(const Drawing &drawing, Plan &p, QString *why);
};
