#pragma once

#include <QString>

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

    // Through QSaveFile: the file is either the old one or the complete new one.
    static bool save(const Drawing &drawing, const QString &path, QString *error);
    // A missing file gives an empty drawing and succeeds.
    static bool load(Drawing &drawing, const QString &path, QString *error);

    static constexpr int FormatVersion = 1;
};
