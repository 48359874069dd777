#pragma once

#include "platform/Platform.h"

#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

// Platform double: scripted input-box answers, a record of messages, beeps
// and opened paths, and a fixed today. Files go to the real file system
// unless a case fakes the free space or makes one file's write fail.
class FakePlatform : public Platform
{
public:
    QStringList inputAnswers;      // taken from the front; empty list answers ""
    QStringList prompts;
    QStringList messages;
    QStringList opened;
    int beeps = 0;
    int closeCommandsRemoved = 0;
    QDate fixedToday{2026, 12, 9};
    double twips = 15.0;

    // The free space every volume reports; below 0, the real figure.
    qint64 freeBytes = -1;

    // The write of `path` fails at byte `at` (from the end when negative:
    // -1 is the last byte), as a disk that runs full there: the bytes before
    // it reach the file, then the device refuses with "No space left".
    struct WriteFault
    {
        QString path;
        qint64 at = 0;
    };
    QList<WriteFault> writeFaults;
    QStringList written;           // paths written through writeFile, in order

    void messageBox(QWidget *parent, const QString &text) override;
    QString inputBox(QWidget *parent, const QString &prompt) override;
    void beep() override { ++beeps; }
    bool openDocument(const QString &path) override;
    QDate today() const override { return fixedToday; }
    double twipsPerPixelX(const QWidget *) const override { return twips; }
    double twipsPerPixelY(const QWidget *) const override { return twips; }
    void removeCloseCommand(QWidget *) override { ++closeCommandsRemoved; }
    qint64 bytesAvailable(const QString &path) const override;
    bool writeFile(const QString &path, const FileFiller &fill, QString *error) override;


    // Save dialogs: answers taken from the front, an empty list answering ""
    // (cancelled); what each dialog offered is recorded.
    QStringList saveAnswers;
    QStringList saveCaptions;
    QStringList proposedPaths;
    QStringList saveFilters;
    // The print dialog: the printer is pointed at this PDF file, on paper of
    // this size, and the dialog accepted; an empty path cancels. The
    // orientation the printer had when the dialog opened is recorded.
    QString printToFile;
    QPageSize printPageSize{QPageSize::A4};
    int printDialogs = 0;
    QPageLayout::Orientation offeredOrientation = QPageLayout::Portrait;

    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;
};
