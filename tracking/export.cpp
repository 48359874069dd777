// Exports: every item to a CSV file for spreadsheet programs. It writes only
// the file the user picks, whole or not at all.

#include "frmMain.h"

#include "plan/CsvExport.h"
#include "plan/Plan.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QSaveFile>

namespace {

// A wait cursor while a file is written: a large plan takes a moment.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void frmMain::buildExportCommands(QBoxLayout *commands)
{
    btnexport = new QPushButton(tr("Export items to CSV..."));
    btnexport->setObjectName(QStringLiteral("btnexport"));
    btnexport->setToolTip(tr("Write every item with its box, type, value, dates and fields to a CSV file "
                             "that spreadsheet programs open"));
    commands->addWidget(btnexport);

    if (reader()) {
        // The reader writes no file of its own accord: no export.
        btnexport->hide();
        btnexport->setEnabled(false);
    }
}

ListingContext frmMain::exportContext() const
{
    ListingContext context;
    for (int i = 0; i < locationcombo1->count(); ++i)
        context.boxOrder << locationcombo1->itemText(i);
    context.typeTable = Objectproperties;
    context.readDate = [](const QString &text) { return DateText::fromText(text); };
    return context;
}

bool frmMain::writeChosenFile(const QString &path, const std::function<bool(QIODevice &, QString *)> &write)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const auto refuse = [&](const QString &why) {
        m_platform.messageBox(this, tr("Stowdex could not write \"%1\": %2\n\n"
                                       "Nothing was written there, and the plan is as it was. "
                                       "Choose another place or fix the folder, then try again.")
                                        .arg(shown, why));
        return false;
    };
    // Written beside the file and put in its place at the end, so that a
    // failure leaves no half-written file and an older one as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refuse(file.errorString());
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        written = write(file, &error) && file.commit();
    }
    if (!written) {
        file.cancelWriting();
        return refuse(error.isEmpty() ? file.errorString() : error);
    }
    return true;
}

void frmMain::btnexport_Click()
{
    if (reader())
        return;
    const QString path = m_platform.saveFileName(this, tr("Export items to CSV"),
                                                 QDir(m_planFolder).filePath(QStringLiteral("items.csv")),
                                                 tr("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    const ListingContext context = exportContext();
    writeChosenFile(path, [&](QIODevice &device, QString *error) {
        return CsvExport::writeItems(*m_plan, context, device, error);
    });
}
