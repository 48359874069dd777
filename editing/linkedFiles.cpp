// Linked files and folders: a double-click opens the file or folder an object
// links to (the first time, an item gets a folder of its own), and files
// dropped from the file manager become pictures or items linking to them.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/LinkedFiles.h"
#include "plan/Plan.h"
#include "plan/Schema.h"
#include "platform/Platform.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The folder that a picture without a linked file opens: where the plan's
// pictures are kept.
const QString PicturesFolder = QStringLiteral("images");

// How far apart the files of one drop are put, so that none hides another:
// an item's caption is about 8 units high at the base scale.
constexpr int ItemStep = 10;
constexpr int PictureGap = 2;

} // namespace

void frmMain::Plotpad_DblClick()
{
    // The canvas has made the double-clicked object current.
    const Plan::Handle h = m_plan->current();
    const Plan::ObjectRef object = m_plan->object(h);
    if (object.isNull())
        return;
    const QString linked = object.text(Schema::LinkedPath);

    if (object.isA(Schema::KindPicture)) {
        openLinkedPath(linked.isEmpty() ? PicturesFolder : linked);
        return;
    }

    if (linked.isEmpty() && !reader()) {
        // The first double-click gives the object a folder of its own, named
        // after it, with a History folder inside; from then on it links to
        // that folder.
        const QString name = object.text(Schema::Name);
        if (!makeItemFolder(name))
            return;
        m_plan->setAttribute(h, Schema::LinkedPath, name);
        showLinkedPath(h, name);
        openLinkedPath(name);
    } else {
        if (txtType->text() == Schema::KindObject)
            m_plan->setLayer(h, 3);
        // The reader makes no folders: an object without a link opens nothing.
        if (!linked.isEmpty())
            openLinkedPath(linked);
    }
    if (txtType->text() == Schema::KindLocation)
        m_plan->setLayer(h, 2);
}

void frmMain::openLinkedPath(const QString &path)
{
    // A relative path lies in the plan folder.
    const QFileInfo target(QDir(m_planFolder), path);
    if (!target.exists()) {
        m_platform.messageBox(this, tr("The linked file or folder cannot be found:\n\n%1")
                                        .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
        return;
    }
    m_platform.openDocument(target.absoluteFilePath());
}

bool frmMain::makeItemFolder(const QString &name)
{
    // The name becomes one folder inside the plan folder, never a path that
    // leads elsewhere or that a file system would change or refuse.
    const QString problem = LinkedFiles::folderNameProblem(name);
    if (!problem.isEmpty()) {
        m_platform.messageBox(this, tr("Stowdex cannot make a folder for this object: %1\n\n"
                                       "Give it a name that can be a folder name, then double-click it again.")
                                        .arg(problem));
        return false;
    }
    const QDir plan(m_planFolder);
    const QString history = name + QStringLiteral("/History");
    if (!plan.mkpath(history) || !QFileInfo(plan.filePath(history)).isDir()) {
        m_platform.messageBox(this, tr("Stowdex could not make the folder %1.\n\n"
                                       "A file of that name may be in the way, or the plan folder is not writable.")
                                        .arg(QDir::toNativeSeparators(plan.filePath(history))));
        return false;
    }
    return true;
}

void frmMain::showLinkedPath(qint32 object, const QString &path)
{
    // The panel shows the object when it is the one selected; its Path field
    // follows the new link without writing it again.
    if (m_plan->selectedCount() != 1 || m_plan->selectedObject() != object)
        return;
    const bool filling = m_fillingPanel;
    m_fillingPanel = true;
    Text[1]->setText(path);
    m_fillingPanel = filling;
}

void frmMain::Plotpad_FileDrop(double X, double Y, const QString &FileName, int FileIndex)
{
    Q_UNUSED(X)
    Q_UNUSED(Y)
    const QFileInfo file(FileName);
    Plan::NewItem item;
    item.name = LinkedFiles::itemNameForFile(FileName, file.isDir());
    item.linkedPath = FileName;
    item.history = false;

    if (reader()) {
        // The reader tries no picture: every file becomes an item in its
        // corner of the drawing, marked as made here.
        resetView();
        movehistory->setPlainText(QString());
        if (FileIndex == 0)
            m_dropY = 82;
        item.box = QStringLiteral("Creation");
        item.x1 = 10;
        item.y1 = m_dropY;
        item.x2 = 15;
        item.y2 = m_dropY + 3;
        item.selected = true;
        m_plan->setLayer(m_plan->addItem(item), 3);
        m_dropY += ItemStep;
        return;
    }

    if (FileIndex == 0)
        m_dropY = insertY;
    if (!file.isDir()) {
        const Plan::Handle picture = LinkedFiles::addPicture(*m_plan, FileName, insertX, m_dropY);
        if (picture > 0) {
            m_dropY = m_plan->object(picture).y2() + PictureGap;
            stackingRefresh();
            return;
        }
    }

    // Anything else is an item of the current box that links to the file.
    movehistory->setPlainText(QString());
    if (currentBoxIndex >= 0 && currentBoxIndex < locationcombo1->count())
        item.box = locationcombo1->itemText(currentBoxIndex);
    item.x1 = insertX;
    item.y1 = m_dropY;
    item.x2 = insertX + 2;
    item.y2 = m_dropY + 2;
    // On the items' layer, so that the box it is put on does not hide it.
    m_plan->setLayer(m_plan->addItem(item), 3);
    m_dropY += ItemStep;
}
