// Box shortcut buttons: one per entry of the box list, captioned with the box
// name; a click makes that box the current box and scrolls to it.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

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

QString frmMain::shortcutCaption(int index) const
{
    if (index < 0 || index >= Schema::MaxBoxes)
        return QString();
    // The button's text escapes "&", which would otherwise underline the next
    // letter as a keyboard mnemonic and not be shown.
    QString caption = Shortcut[size_t(index)]->text();
    return caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void frmMain::relabelShortcuts()
{
    const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
    for (int i = 0; i < count; ++i) {
        QToolButton *button = Shortcut[size_t(i)];
        QString caption = locationcombo1->itemText(i);
        button->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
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
        m_plan->makeCurrent(1);
        m_plan->setSelected(1, false);
        Plotpad->setSearchFlag(true);
        const int count = qMin(locationcombo1->count(), Schema::MaxBoxes);
        for (int i = 0; i < count; ++i)
            setShortcutPicture(i, false);
        // Only a visible button names a box; a hidden one may still carry the
        // caption of a box deleted since, which must not become the insert
        // point.
        const bool namesBox = Index >= 0 && Index < count;
        setShortcutPicture(Index, true);
        m_plan->makeCurrent(0);
        Plotpad->setMode(CanvasCode::SelectMode);
        const Plan::Handle h = namesBox ? m_plan->findNamed(shortcutCaption(Index)) : 0;
        if (h > 0) {
            m_plan->makeCurrent(h);
            Plotpad->setMode(CanvasCode::SelectMode);
            const Plan::ObjectRef part = m_plan->object(h);
            x1 = part.x1();
            y1 = part.y1();
            x2 = part.x2();
            y2 = part.y2();
            if (!reader()) {
                insertX = x1;
                insertY = y1;
            } else {
                // The reader shows the box it went to selected; the box it
                // showed before goes back to normal, so that a later click on
                // one box does not drag every box visited since.
                m_plan->clearSelection();
                m_plan->setSelected(h, true);
            }
        }
    }
    if (!reader()) {
        m_plan->makeCurrent(1);
        m_plan->setSelected(1, false);
    }
    currentBoxIndex = Index;
    ZoomIn(x1, y1 - 8, x2, y2 - 8);
}
