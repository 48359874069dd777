/*
 * Records each request the window makes of the platform and answers it from lists a test fills
 * beforehand, so a case can check messages, prompts, dialogs and writes afterwards. Files still
 * reach the real file system through the base class. When a WriteFault names the path being
 * written, the bytes go through FailsAt, which passes them on up to the fault offset and refuses
 * every write after it.
 */
#include "support/FakePlatform.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <algorithm>

namespace {

// Passes writes on to the real file until byte `failAt`, then refuses.
class FailsAt : public QIODevice
{
public:
    FailsAt(QIODevice &file, qint64 failAt)
        : m_file(file)
        , m_failAt(failAt)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Once the offset is reached, every later write fails, and the caller can read the error
        // string back from this device.
        if (m_at >= m_failAt) {
            setErrorString(QStringLiteral("No space left on device (test fault)"));
            return -1;
        }
        // A write that crosses the offset is cut short. With failAt 10 and 8 bytes already passed,
        // a 5-byte write passes 2 bytes and returns 2, and the next write fails.
        const qint64 n = m_file.write(data, std::min(length, m_failAt - m_at));
        if (n > 0)
            m_at += n;
        return n;
    }

private:
    QIODevice &m_file;
    qint64 m_failAt;
    qint64 m_at = 0;
};

} // namespace

void FakePlatform::messageBox(QWidget *, const QString &text)
{
    messages << text;
}

QString FakePlatform::inputBox(QWidget *, const QString &prompt)
{
    prompts << prompt;
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

bool FakePlatform::openDocument(const QString &path)
{
    opened << path;
    return true;
}

QString FakePlatform::saveFileName(QWidget *, const QString &caption, const QString &proposedPath, const QString &filter)
{
    saveCaptions << caption;
    proposedPaths << proposedPath;
    saveFilters << filter;
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

bool FakePlatform::choosePrinter(QWidget *, QPrinter &printer)
{
    ++printDialogs;
    // The orientation is read before the printer is changed, so it records what the dialog was
    // offered.
    offeredOrientation = printer.pageLayout().orientation();
    if (printToFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToFile);
    printer.setPageSize(printPageSize);
    return true;
}

qint64 FakePlatform::bytesAvailable(const QString &path) const
{
    return freeBytes >= 0 ? freeBytes : Platform::bytesAvailable(path);
}

bool FakePlatform::writeFile(const QString &path, const FileFiller &fill, QString *error)
{
    written << path;
    const QString target = QFileInfo(path).absoluteFilePath();
    // Paths are compared as absolute file paths, so a relative and an absolute spelling of one
    // file find the same fault.
    const auto fault = std::find_if(writeFaults.cbegin(), writeFaults.cend(), [&](const WriteFault &f) {
        return QFileInfo(f.path).absoluteFilePath() == target;
    });
    if (fault == writeFaults.cend())
        return Platform::writeFile(path, fill, error);
    qint64 at = fault->at;
    if (at < 0) {
        // Counted from the end: measure the contents first.
        QBuffer measure;
        measure.open(QIODevice::WriteOnly);
        QString why;
        // If the contents cannot be produced, the fault is dropped and the plain write runs
        // instead.
        if (!fill(measure, &why))
            return Platform::writeFile(path, fill, error);
        at += measure.size();
    }
    return Platform::writeFile(
        path, [&](QIODevice &file, QString *why) {
            FailsAt device(file, at);
            return fill(device, why);
        },
        error);
}
