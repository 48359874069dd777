// Quitting: the editor checks the alarm dates, counts the save and writes a
// numbered backup and the plan file; the reader writes nothing.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/PlanFiles.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "editing/Form1.h"
#include "editing/LongText.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <algorithm>

void frmMain::SaveChanges_Click()
{
    // The history box shows line feeds; the attribute keeps CR LF.
    QString history = LongText::plainText(movehistory);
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
    qint64 saveCount = 0;
    QString problem;
    if (!PlanFiles::readSaveCount(previousId, &saveCount, &problem)) {
        m_platform.messageBox(this, problem);
        return false;
    }
    QDir backups(backupFolder());
    if (!backups.exists() && !QDir(m_planFolder).mkpath(m_backupFolderName)) {
        m_platform.messageBox(this, tr("Stowdex could not make the backup folder \"%1\".\n\n"
                                       "Nothing was saved and nothing is lost: the plan is still open. "
                                       "Fix the folder, then quit again.")
                                        .arg(QDir::toNativeSeparators(backups.absolutePath())));
        return false;
    }
    // A backup number is never used twice: an existing backup (from a plan
    // restored from an older copy) is skipped, and so is a number that an
    // earlier quit of this session used before it failed.
    qint64 saveId = 0;
    if (!PlanFiles::nextBackupNumber(backups, std::max(saveCount, m_lastBackupNumber) + 1, &saveId, &problem)) {
        m_platform.messageBox(this, problem);
        return false;
    }
    m_plan->setAttribute(starthandle, Schema::SaveId, saveId);

    const QString backup = backups.filePath(QStringLiteral("pic%1").arg(saveId));
    const QString document = QDir(m_planFolder).filePath(QStringLiteral("pic"));
    const PlanFiles::Outcome outcome = PlanFiles::writeBackupAndPlan(m_plan->drawing(), m_platform, backup, document);
    if (outcome.backupUsed)
        m_lastBackupNumber = saveId;
    if (outcome.saved)
        return true;
    m_plan->setAttribute(starthandle, Schema::SaveId, previousId);
    m_platform.messageBox(this, outcome.message);
    return false;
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
