// Quitting: the editor checks the alarm dates, counts the save and writes a
// numbered backup and the plan file; the reader writes nothing.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "editing/Form1.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

void frmMain::SaveChanges_Click()
{
    // The history box shows line feeds; the attribute keeps CR LF.
    QString history = movehistory->toPlainText();
    history.replace(QLatin1Char('\n'), Schema::CrLf);
    writeSelectedAttribute(Schema::MovementHistory, history);
}

bool frmMain::alarmDatesReadable()
{
    Plan::Handle unreadable = 0;
    m_plan->forEachObject([&](const Plan::ObjectRef &o) {
        if (unreadable)
            return;
        const QString alarm = o.text(Schema::AlarmDate);
        if (!alarm.isEmpty() && !DateText::fromText(alarm).isValid())
            unreadable = o.handle();
    });
    if (!unreadable)
        return true;
    // The object that stopped the quit is left current.
    m_plan->makeCurrent(unreadable);
    m_platform.messageBox(this, QStringLiteral("Please change the Alarm Date for ") + m_plan->attribute(unreadable, Schema::Name)
                                    + QStringLiteral(", it disnae make sense"));
    return false;
}

bool frmMain::saveDocument()
{
    m_plan->writeStart(starthandle, Schema::Boxes, Boxes);

    const QString previousId = m_plan->attribute(starthandle, Schema::SaveId);
    QDir backups(backupFolder());
    if (!backups.exists() && !QDir(m_planFolder).mkpath(m_backupFolderName)) {
        m_platform.messageBox(this, tr("Stowdex could not make the backup folder \"%1\".\n\n"
                                       "Nothing was saved and nothing is lost: the plan is still open. "
                                       "Fix the folder, then quit again.")
                                        .arg(QDir::toNativeSeparators(backups.absolutePath())));
        return false;
    }
    // A backup number is never used twice: an existing backup (from a plan
    // restored from an older copy, or a quit that failed half way) is skipped.
    qint64 saveId = Schema::toWholeNumber(previousId) + 1;
    while (QFileInfo::exists(backups.filePath(QStringLiteral("pic%1").arg(saveId))))
        ++saveId;
    m_plan->setAttribute(starthandle, Schema::SaveId, saveId);

    const QString backup = backups.filePath(QStringLiteral("pic%1").arg(saveId));
    const QString document = QDir(m_planFolder).filePath(QStringLiteral("pic"));
    for (const QString &file : {backup, document}) {
        if (Plotpad->SaveDrawing(file))
            continue;
        m_plan->setAttribute(starthandle, Schema::SaveId, previousId);
        m_platform.messageBox(this, tr("Stowdex could not save the plan to \"%1\": %2\n\n"
                                       "Nothing is lost: the plan is still open. "
                                       "Free some space or fix the folder, then quit again.")
                                        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
                                             Plotpad->LastError()));
        return false;
    }
    return true;
}

void frmMain::btnquit_Click()
{
    // A plan file that could not be read is never written over.
    if (!reader() && m_documentLoaded) {
        if (!alarmDatesReadable() || !saveDocument())
            return;
    }
    m_closing = true;
    if (m_form1)
        m_form1->close();
    close();
}
