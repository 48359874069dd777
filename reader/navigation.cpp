// The reader's way through the plan's history: "Back" and "Forward" step
// through the numbered backups that the editor's quits left behind, and
// "Start" brings the view back to the plan's top-left corner. Nothing here
// writes a file.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

#include <limits>

qint32 frmMain::readSaveId() const
{
    // A count that is no whole number, or a negative one, names no backup; a
    // count beyond the handle range is read as the largest, which names a
    // backup that does not exist rather than a wrong one.
    bool ok = false;
    const qint64 id = Schema::toWholeNumber(m_plan->attribute(starthandle, Schema::SaveId), &ok);
    if (!ok || id < 0)
        return 0;
    return qint32(qMin<qint64>(id, std::numeric_limits<qint32>::max()));
}

QString frmMain::backupPath(qint32 number) const
{
    return QDir(backupFolder()).filePath(QStringLiteral("pic%1").arg(number));
}

void frmMain::showTitle()
{
    if (!reader())
        return;
    const QString shown = flaggy == 0 ? QStringLiteral("pic") : tr("backup %1 of %2").arg(saveid).arg(savetop);
    setWindowTitle(tr("Stowdex Reader \u2014 %1").arg(shown));
}

bool frmMain::stepToBackup(qint32 number)
{
    const QString file = backupPath(number);
    if (number < 1 || !QFileInfo(file).isFile()) {
        m_platform.messageBox(this, number < 1 ? tr("There is no older backup: the one shown is the first.")
                                               : tr("There is no backup number %1: the file %2 is not there.")
                                                     .arg(number)
                                                     .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    const qint32 shownId = saveid;
    const qint32 shownFlag = flaggy;
    saveid = number;
    flaggy = 1;
    Form_Load();
    if (m_reloadError.isEmpty())
        return true;
    // The shown plan stays, and so does the number it was shown by.
    saveid = shownId;
    flaggy = shownFlag;
    m_platform.messageBox(this, tr("Stowdex cannot show backup %1.\n\n%2\n\nThe reader still shows what it showed before.")
                                    .arg(number)
                                    .arg(m_reloadError));
    return false;
}

void frmMain::reloadBackup()
{
    // The backup is read before anything changes: a file that cannot be read
    // leaves the shown plan, its box list and its buttons as they were.
    const QString file = backupPath(saveid);
    if (!Plotpad->LoadDrawing(file)) {
        m_reloadError = Plotpad->LastError();
        return;
    }
    m_reloadError.clear();
    setWindowState(Qt::WindowNoState);
    locationcombo1->clear();
    m_platform.removeCloseCommand(this);
    m_closeCommandRemoved = true;
    Calendar1->setSelectedDate(m_platform.today());
    const QDateTime saved = QFileInfo(file).lastModified();
    Label8->setText(DateText::toText(saved.date()) + QLatin1Char(' ')
                    + QLocale().toString(saved.time(), QLocale::ShortFormat));
    Plotpad->setAdjustSetting(Plotpad->AdjustSetting() - 64);
    fillColourList();
    starthandle = 0;
    findStartObject();
    if (starthandle == 0)
        createStartObject();
    showStartObject();
    showTitle();
}

void frmMain::Command4_Click()
{
    if (reader())
        stepToBackup(saveid - 1);
}

void frmMain::Command5_Click()
{
    if (!reader())
        return;
    if (savetop < 1) {
        m_platform.messageBox(this, tr("This plan has not been saved yet, so it has no backups to show."));
        return;
    }
    stepToBackup(flaggy == 1 && saveid < savetop ? saveid + 1 : saveid);
}

void frmMain::filefinder_Click()
{
    resetView();
}
