// Exports and printing: every item to a CSV file for spreadsheet programs,
// contents sheets to tape to the boxes, and the plan on paper through the
// logo. Each writes only the file the user picks, whole or not at all.

#include "frmMain.h"

#include "plan/ContentsSheets.h"
#include "plan/CsvExport.h"
#include "plan/Plan.h"
#include "plan/PlanPrinter.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// A wait cursor while a file is written: sheets of a large plan take a while.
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
    btnsheets = new QPushButton(tr("Contents sheets..."));
    btnsheets->setObjectName(QStringLiteral("btnsheets"));
    btnsheets->setToolTip(tr("Make a PDF with a page for each box, listing what is in it, to print and tape to the box"));
    commands->addWidget(btnexport);
    commands->addWidget(btnsheets);

    if (reader()) {
        // The reader writes no file of its own accord: no export, and the
        // logo is only a logo.
        btnexport->hide();
        btnexport->setEnabled(false);
        Picture3->setAttribute(Qt::WA_TransparentForMouseEvents);
        Picture3->setFocusPolicy(Qt::NoFocus);
    } else {
        Picture3->setToolTip(tr("Print the plan"));
        Picture3->setCursor(Qt::PointingHandCursor);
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

void frmMain::btnsheets_Click()
{
    if (locationcombo1->count() == 0) {
        m_platform.messageBox(this, tr("The plan has no boxes yet, so there are no contents sheets to make."));
        return;
    }
    // Proposed outside the plan folder, which holds only what the programs
    // keep there. A folder that does not exist would send the dialog to the
    // working directory, which is the plan folder.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    const QString path = m_platform.saveFileName(this, tr("Contents sheets"),
                                                 QDir(documents).filePath(QStringLiteral("contents-sheets.pdf")),
                                                 tr("PDF files (*.pdf);;All files (*)"));
    if (path.isEmpty())
        return;
    const ListingContext context = exportContext();
    writeChosenFile(path, [&](QIODevice &device, QString *error) {
        return ContentsSheets::writePdf(*m_plan, context, device, ContentsSheets::localPageSize(), error);
    });
}

void frmMain::Picture3_Click()
{
    // The printer's orientation set to landscape (the setting's value 2),
    // then the window's plan printed on it.
    if (reader())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(tr("Stowdex plan"));
    if (!m_platform.choosePrinter(this, printer))
        return;

    QPainter painter;
    if (!painter.begin(&printer)) {
        m_platform.messageBox(this, tr("Stowdex could not start printing on \"%1\". Check the printer, then try again.")
                                        .arg(printer.outputFileName().isEmpty()
                                                 ? printer.printerName()
                                                 : QDir::toNativeSeparators(printer.outputFileName())));
        return;
    }
    const QString title = tr("Stowdex plan %1, printed %2")
                              .arg(QDir::toNativeSeparators(m_planFolder), DateText::toText(m_platform.today()));
    {
        WaitCursor wait;
        // The painter's origin is the corner of the page's printable area.
        const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
        PlanPrinter::paint(painter, m_plan->drawing(), page, title);
        painter.end();
    }
    if (printer.printerState() == QPrinter::Error)
        m_platform.messageBox(this, tr("Printing the plan failed. Check the printer or the file chosen, then try again."));
}
