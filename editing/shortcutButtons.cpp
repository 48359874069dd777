// Box shortcut buttons: one per entry of the box list, captioned with the box
// name; a click makes that box the current box and scrolls to it.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QToolButton>

// The built-in pictures live in the resources of the static app library,
// which the linker leaves out unless something refers to them.
static void initBuiltInPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done)
}

namespace {

// The picture shipped in Images/ beside the program, or the built-in copy
// when that file is missing or is no readable picture.
QIcon buttonPicture(const QString &fileName)
{
    const QString shipped = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("Images/") + fileName);
    QPixmap pixmap;
    if (!QFileInfo(shipped).isFile() || !pixmap.load(shipped)) {
        initBuiltInPictures();
        pixmap.load(QStringLiteral(":/images/") + fileName);
    }
    return QIcon(pixmap);
}

} // namespace

void frmMain::setShortcutPicture(int index, bool current)
{
    if (index < 0 || index >= Schema::MaxBoxes)
        return;
    QIcon &picture = current ? m_currentPicture : m_normalPicture;
    if (picture.isNull())
        picture = buttonPicture(current ? QStringLiteral("yellowsmallbutton.bmp") : QStringLiteral("addsmallbutton.bmp"));
    Shortcut[size_t(index)]->setIcon(picture);
}

void frmMain::relabelShortcuts()
{
    const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
    for (int i = 0; i < count; ++i) {
        QToolButton *button = Shortcut[size_t(i)];
        button->setText(locationcombo1->itemText(i));
        // A button shown for the first time gets the normal picture; the
        // pictures of the others stay until the next shortcut action.
        if (button->icon().isNull())
            setShortcutPicture(i, false);
        button->show();
    }
    for (int j = count; j < Schema::MaxBoxes; ++j)
        Shortcut[size_t(j)]->hide();
}

void frmMain::Shortcut_Click(int Index)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // (0, 0)-(0, 0) unless the box is found
    // A negative index (the wheel on an empty box list) names no box: nothing
    // is highlighted or searched, and only the scroll and the index follow.
    if (currentBoxIndex >= 0) {
        Plotpad->setCurrentHandle(1);
        Plotpad->setSelected(false);
        Plotpad->setSearchFlag(true);
        const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
        for (int i = 0; i < count; ++i)
            setShortcutPicture(i, false);
        // Only a visible button names a box; a hidden one may still carry the
        // caption of a box deleted since, whose leftover strip must not
        // become the insert point.
        const bool namesBox = Index >= 0 && Index < count;
        const QString name = namesBox ? Shortcut[size_t(Index)]->text() : QString();
        setShortcutPicture(Index, true);
        Plotpad->setCurrentHandle(0);
        Plotpad->setMode(11);
        const int h = namesBox ? Plotpad->FindObject(Schema::Name, name, 20480) : 0;
        if (h > 0) {
            Plotpad->setAction(10);
            // Action 10 hands the current object to whatever the user has
            // selected; the box part found is the one whose place counts.
            Plotpad->setCurrentHandle(h);
            Plotpad->setMode(11);
            Plotpad->GetBounds(x1, y1, x2, y2, 0);
            if (!reader()) {
                insertX = x1;
                insertY = y1;
            } else {
                Plotpad->setSelected(true);
            }
        }
    }
    if (!reader()) {
        Plotpad->setCurrentHandle(1);
        Plotpad->setSelected(false);
    }
    currentBoxIndex = Index;
    ZoomIn(x1, y1 - 8, x2, y2 - 8);
}
