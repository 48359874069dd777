/*
 * Carries out the file steps of the quit. It checks the save count stored in the start object,
 * picks the first backup number that has no file yet, then writes the drawing first to the backup
 * and then to the plan file through the platform's file writer. A target that is a folder, or too
 * little free disk space, stops the quit before anything is written. If the plan file cannot be
 * written, the backup just made is removed. Each failure fills in a translated message that ends
 * with the shared "nothing is lost" sentence, and the caller shows that message.
 */
#include "core/PlanFiles.h"

#include "canvas/DrawingFile.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

namespace {

QString tr(const char *text)
{
    // Translated under the "frmMain" context, so these messages share the main window's
    // translation entries.
    return QCoreApplication::translate("frmMain", text);
}

QString shown(const QString &path)
{
    // The user sees the absolute path with the platform's own separators, not the relative form it
    // was given in.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// QT_TRANSLATE_NOOP only marks the text for extraction; it is translated where tr() is applied to
// it.
const char *const NothingLost = QT_TRANSLATE_NOOP("frmMain", "Nothing is lost: the plan is still open.");

QString writeFailure(const QString &file, const QString &reason)
{
    return tr("Stowdex could not save the plan to \"%1\": %2\n\n%3 Free some space or fix the folder, then quit again.")
        .arg(shown(file), reason, tr(NothingLost));
}

QString bytesText(qint64 bytes)
{
    const QLocale locale;
    return tr("%1 (%2 bytes)").arg(locale.formattedDataSize(bytes), locale.toString(bytes));
}

// Room a file of `size` bytes takes on disk: whole blocks, and one block more
// for what the file system keeps about it.
qint64 onDisk(qint64 size, qint64 block)
{
    // A volume that reports no block size is counted in 4096-byte blocks.
    if (block <= 0)
        block = 4096;
    // Example: 10000 bytes in 4096-byte blocks rounds up to 3 blocks (12288), plus one block,
    // giving 16384; an empty file still needs 4096.
    return (size + block - 1) / block * block + block;
}

// Checks the free space for both files. While the plan file is written, the
// old one is still there, so both new files need their full size.
bool enoughRoom(Platform &platform, qint64 size, const QString &backup, const QString &document, QString *message)
{
    const QString backupFolder = QFileInfo(backup).absolutePath();
    const QString planFolder = QFileInfo(document).absolutePath();
    const QStorageInfo backupVolume(backupFolder), planVolume(planFolder);
    struct Need
    {
        QString folder;
        qint64 bytes;
    };
    QList<Need> needs;
    // On one volume both files take from the same free space, so a single check asks for twice the
    // room; on separate volumes each folder is checked against its own.
    if (backupVolume.isValid() && planVolume.isValid() && backupVolume == planVolume) {
        needs.append({planFolder, 2 * onDisk(size, planVolume.blockSize())});
    } else {
        needs.append({backupFolder, onDisk(size, backupVolume.blockSize())});
        needs.append({planFolder, onDisk(size, planVolume.blockSize())});
    }
    for (const Need &need : needs) {
        const qint64 available = platform.bytesAvailable(need.folder);
        // A negative count from the platform is not treated as a shortage, and that folder passes.
        if (available < 0 || available >= need.bytes)
            continue;
        *message = tr("Stowdex could not save the plan: the backup and the plan file need %1 on the disk that "
                      "holds \"%2\", and only %3 are free there. Free at least %4 more, then quit again.\n\n%5")
                       .arg(bytesText(need.bytes), shown(need.folder), bytesText(available),
                            bytesText(need.bytes - available), tr(NothingLost));
        return false;
    }
    return true;
}

} // namespace

bool PlanFiles::readSaveCount(const QString &text, qint64 *count, QString *message)
{
    bool ok = false;
    const qint64 n = Schema::toWholeNumber(text, &ok);
    // Only a count the numbering can go on from is accepted. A bad value is quoted in the message
    // cut to 40 characters plus an ellipsis.
    if (ok && n >= 0 && n <= HighestSaveCount) {
        *count = n;
        return true;
    }
    *message = tr("Stowdex could not save the plan: the count of saves in the start object (\"SaveId\") is \"%1\", "
                  "which is not a whole number from 0 to %2, so the next backup cannot be numbered.\n\n"
                  "Nothing was saved. %3")
                   .arg(text.size() > 40 ? text.left(40) + QStringLiteral("…") : text)
                   .arg(HighestSaveCount)
                   .arg(tr(NothingLost));
    return false;
}

bool PlanFiles::nextBackupNumber(const QDir &backups, qint64 from, qint64 *number, QString *message)
{
    qint64 n = from;
    // Example: from 5, with pic5 and pic6 present, the result is 7. The search ends at
    // HighestSaveCount + 1, so a `from` already past that number fails at once.
    while (n <= HighestSaveCount + 1 && QFileInfo::exists(backups.filePath(QStringLiteral("pic%1").arg(n))))
        ++n;
    if (n > HighestSaveCount + 1) {
        *message = tr("Stowdex could not save the plan: every backup number up to %1 is taken in \"%2\".\n\n"
                      "Nothing was saved. %3")
                       .arg(HighestSaveCount + 1)
                       .arg(shown(backups.absolutePath()), tr(NothingLost));
        return false;
    }
    *number = n;
    return true;
}

PlanFiles::Outcome PlanFiles::writeBackupAndPlan(const Drawing &drawing, Platform &platform, const QString &backup,
                                                 const QString &document)
{
    Outcome out;
    // Whatever can be seen before the first byte is written stops the quit
    // with nothing written.
    for (const QString &file : {backup, document}) {
        if (QFileInfo(file).isDir()) {
            out.message = writeFailure(file, tr("it is a folder"));
            return out;
        }
    }
    // A negative encoded size skips the space check, and writing goes ahead.
    const qint64 size = DrawingFile::encodedSize(drawing);
    if (size >= 0 && !enoughRoom(platform, size, backup, document, &out.message))
        return out;

    // Both files are filled by the same writer, so the backup and the plan file get the same
    // encoding of the drawing.
    const auto fill = [&drawing](QIODevice &file, QString *why) { return DrawingFile::write(drawing, file, why); };
    QString error;
    if (!platform.writeFile(backup, fill, &error)) {
        // A folder sync that failed after the rename leaves the file in place.
        out.backupUsed = QFileInfo::exists(backup);
        if (out.backupUsed)
            QFile::remove(backup);
        out.message = writeFailure(backup, error);
        return out;
    }
    // From here on the number counts as used, even if the backup is removed below, so the caller
    // does not hand the same number out again.
    out.backupUsed = true;
    if (!platform.writeFile(document, fill, &error)) {
        QFile::remove(backup);
        out.message = writeFailure(document, error);
        return out;
    }
    // Only reached once both files have been written.
    out.saved = true;
    return out;
}
