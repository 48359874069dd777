#pragma once

// The file steps of the editor's quit: the count of saves read from the start
// object, the number of this quit's backup, and the writing of the backup and
// the plan file, which either both reach the disk or leave it as it was.

#include <QString>

class Drawing;
class Platform;
class QDir;

namespace PlanFiles {

// The highest count of saves a plan may hold: the next backup number, one
// more, is still a 32-bit whole number.
constexpr qint64 HighestSaveCount = 2147483646;

// Reads the start object's "SaveId": a whole number from 0 to
// HighestSaveCount (empty is a plan never saved, 0). Anything else -- a word,
// a fraction, a negative or too large number, as a hand-edited file may hold
// -- is refused with a message that names it.
bool readSaveCount(const QString &text, qint64 *count, QString *message);

// This quit's backup number: the first free one from `from` on. A number
// whose file exists is skipped; past the highest number there is none.
bool nextBackupNumber(const QDir &backups, qint64 from, qint64 *number, QString *message);

struct Outcome
{
    bool saved = false;
    bool backupUsed = false;   // the backup's file was made, even if removed again
    QString message;           // what went wrong, for the user, when not saved
};

// Writes the drawing to `backup` and then to `document`, each atomically.
// First checks that neither is a folder and that the free space holds both;
// when the plan file cannot be written, the backup this quit wrote is
// removed again, so a failed quit costs no disk.
Outcome writeBackupAndPlan(const Drawing &drawing, Platform &platform, const QString &backup,
                           const QString &document);

} // namespace PlanFiles
