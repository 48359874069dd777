// Start-up: prepares the window, loads the plan and fills the type list, the
// box list and the shortcut buttons from the start object, and ends with the
// initial view.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

void frmMain::Form_Load()
{
    // Once the reader has stepped to a backup, start-up loads that backup.
    if (reader() && flaggy == 1) {
        reloadBackup();
        return;
    }
    if (!reader())
        fillMonthAdvancer();
    setWindowState(Qt::WindowNoState);
    // The reader only looks: it makes no folder, not even the backup folder.
    findBackupFolder(!reader());
    if (!reader()) {
        m_platform.removeCloseCommand(this);
        m_closeCommandRemoved = true;
    }
    Calendar1->setSelectedDate(m_platform.today());
    if (!reader())
        Combo2->setCurrentIndex(0);
    Plotpad->setTwipsPerPixel(m_platform.twipsPerPixelX(this), m_platform.twipsPerPixelY(this));
    Plotpad->setAdjustSetting(Plotpad->AdjustSetting() - 64);

    const QString document = QDir(m_planFolder).filePath(QStringLiteral("pic"));
    if (!Plotpad->LoadDrawing(document)) {
        // The file stays as it is: nothing will be saved over it.
        showDocumentError(document, Plotpad->LastError());
        return;
    }
    m_documentLoaded = true;

    fillColourList();
    findStartObject();
    if (starthandle == 0)
        createStartObject();
    else if (reader())
        saveid = savetop = readSaveId();
    showStartObject();
    showTitle();
}

void frmMain::fillColourList()
{
    colour->clear();
    colour->addItems(Schema::colourNames());
    colour->setEditText(QStringLiteral(" Colour"));
}

void frmMain::showStartObject()
{
    fillBoxList();
    relabelShortcuts();
    m_plan->makeCurrent(1);
    m_plan->setSelected(1, false);
    initialView();
}

void frmMain::fillMonthAdvancer()
{
    Combo2->clear();
    Combo2->addItem(QStringLiteral(" Month Advancer"));
    for (int months = 1; months <= 24; ++months) {
        if (months == 12)
            Combo2->addItem(QStringLiteral("  1   Year"));
        else if (months == 24)
            Combo2->addItem(QStringLiteral("   2   Years"));
        else
            Combo2->addItem(QStringLiteral("%1  %2").arg(months).arg(months == 1 ? QStringLiteral("Month")
                                                                                  : QStringLiteral("Months")));
    }
    Combo2->setCurrentIndex(0);
}

bool frmMain::findBackupFolder(bool create)
{
    // One backup folder on every file system: "backups", or a folder whose
    // name differs from it only in letter case when the plan already has one.
    QDir plan(m_planFolder);
    const QStringList folders = plan.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : folders) {
        if (name.compare(QStringLiteral("backups"), Qt::CaseInsensitive) == 0) {
            m_backupFolderName = name;
            return true;
        }
    }
    m_backupFolderName = QStringLiteral("backups");
    return create && plan.mkpath(m_backupFolderName);
}

void frmMain::findStartObject()
{
    // Every object named "Start" is claimed in turn, so with several the last
    // one is the start object.
    starthandle = m_plan->claimStartObjects();
    if (starthandle == 0)
        return;
    Objectproperties = m_plan->attribute(starthandle, Schema::ObjectTypes);
    Combo1->clear();
    Combo1->addItems(Schema::typeNames(Objectproperties));
    Combo1->setEditText(QStringLiteral("Choose Type"));
}

void frmMain::createStartObject()
{
    starthandle = m_plan->createStartObject();
    Objectproperties = m_plan->attribute(starthandle, Schema::ObjectTypes);
}

void frmMain::fillBoxList()
{
    m_plan->makeCurrent(starthandle);
    m_plan->setSelected(starthandle, true);
    Boxes = m_plan->attribute(starthandle, Schema::Boxes);
    locationcombo1->clear();
    for (const QString &name : Schema::boxNames(Boxes))
        addSortedBox(name);
    locationcombo1->setCurrentIndex(-1);
}

void frmMain::showDocumentError(const QString &path, const QString &reason)
{
    // The reason names the file; say it here only when it does not.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString what = reason.contains(file) ? reason : tr("%1: %2").arg(file, reason);
    m_platform.messageBox(this,
                          tr("Stowdex cannot open the plan.\n\n%1\n\n"
                             "The file has been left as it is, and Stowdex will not save over it. "
                             "Restore a copy from the backups folder, or move the file away to start a new plan.")
                              .arg(what));
}
