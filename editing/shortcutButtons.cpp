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

namespace {

// The picture shipped beside the program, or the built-in copy when the file
// is missing or unreadable.
QIcon buttonPicture(const QString &fileName)
{
    const QString shipped = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("Images/") + fileName);
    QPixmap pixmap;
    if (!QFileInfo::exists(shipped) || !pixmap.load(shipped))
        pixmap.load(QStringLiteral(":/images/") + fileName);
    return QIcon(pixmap);
}

const QIcon &normalPicture()
{
    static const QIcon icon = buttonPicture(QStringLiteral("addsmallbutton.bmp"));
    return icon;
}

const QIcon &currentPicture()
{
    static const QIcon icon = buttonPicture(QStringLiteral("yellowsmallbutton.bmp"));
    return icon;
}

} // namespace

void frmMain::setShortcutPicture(int index, bool current)
{
    Shortcut[size_t(index)]->setIcon(current ? currentPicture() : normalPicture());
}

void frmMain::relabelShortcuts()
{
    const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
    for (int i = 0; i < count; ++i) {
        Shortcut[size_t(i)]->setText(locationcombo1->itemText(i));
        if (Shortcut[size_t(i)]->icon().isNull())
            setShortcutPicture(i, false);
        Shortcut[size_t(i)]->show();
    }
    for (int j = count; j < Schema::MaxBoxes; ++j)
        Shortcut[size_t(j)]->hide();
}

void frmMain::Shortcut_Click(int Index)
{
    if (Index < 0 || Index >= Schema::MaxBoxes)
        return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // (0, 0)-(0, 0) unless the box is found
    if (currentBoxIndex >= 0) {
        Plotpad->setCurrentHandle(1);
        Plotpad->setSelected(false);
        Plotpad->setSearchFlag(true);
        const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
        for (int i = 0; i < count; ++i)
            setShortcutPicture(i, false);
        const QString name = Shortcut[size_t(Index)]->text();
        setShortcutPicture(Index, true);
        Plotpad->setCurrentHandle(0);
        Plotpad->setMode(11);
        const int h = Plotpad->FindObject(Schema::Name, name, 20480);
        if (h > 0) {
            Plotpad->setAction(10);
            // Action 10 would hand the current object to whatever the user has
            // selected; the box part found is the one whose place we need.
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
