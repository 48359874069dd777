#pragma once

#include "platform/Platform.h"

#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

// Platform double: scripted input-box answers, a record of messages, beeps
// and opened paths, and a fixed today.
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

    void messageBox(QWidget *parent, const QString &text) override;
    QString inputBox(QWidget *parent, const QString &prompt) override;
    void beep() override { ++beeps; }
    bool openDocument(const QString &path) override;
    QDate today() const override { return fixedToday; }
    double twipsPerPixelX(const QWidget *) const override { return twips; }
    double twipsPerPixelY(const QWidget *) const override { return twips; }
    void removeCloseCommand(QWidget *) override { ++closeCommandsRemoved; }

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
