#pragma once

#include "plan/Plan.h"

#include <QString>

// What the plan makes of files: an object's name as the name of its own
// folder, the item that a dropped file becomes, and picture objects that keep
// the image itself.
namespace LinkedFiles {

// Why `name` cannot be the name of one folder inside the plan folder, on
// Windows or elsewhere (a separator, "..", a drive, a device name, a character
// a file system forbids, nothing but blanks, ...); the empty text when it can.
QString folderNameProblem(const QString &name);

// The name an item dropped from a file takes: the file's name without its
// last extension ("report.docx" -> "report", "archive.tar.gz" ->
// "archive.tar"), the whole name when it has none or starts with its only dot
// (".bashrc"); a folder keeps its whole name. Never empty for a non-empty path.
QString itemNameForFile(const QString &path, bool isFolder = false);

// The largest side of a dropped picture, in drawing units.
inline constexpr int PictureSide = 20;

// Adds a picture object ("Type" Pic) showing the image in `path`, its top-left
// corner at (x, y) and its rectangle fitted into PictureSide x PictureSide
// with the image's proportions. The image's bytes are kept in the drawing, so
// the plan shows it after the file has gone. The picture lies on layer 3,
// with the items, above the box it is put on, and is left current and
// selected. Returns 0, with the reason in `error`, when the file is no
// picture; nothing is added then.
Plan::Handle addPicture(Plan &plan, const QString &path, int x, int y, QString *error = nullptr);

} // namespace LinkedFiles
