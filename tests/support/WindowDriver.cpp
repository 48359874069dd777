/*
 * Drives frmMain with synthetic input and reads back what it shows and what its plan stores. Mouse
 * helpers send events to Plotpad's viewport in viewport pixels and take positions from centreOf,
 * which uses the rectangle the canvas draws. Helpers that use QVERIFY or QTRY_VERIFY return early
 * on failure, so callers must check QTest::currentTestFailed() before going on. attributeOf,
 * fillOf, textOf and snapshot read the Drawing directly. objectsNamed instead steps through the
 * canvas and moves its current object.
 */
#include "support/WindowDriver.h"

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace WindowDriver {

frmMain &shownWindow(PlanFixture &plan, const QSize &size)
{
    frmMain &w = plan.window();
    // The default invalid size leaves the window's size as it is.
    if (size.isValid())
        w.resize(size);
    w.show();
    // qFatal ends the whole test run, not just the current test.
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("window not shown");
    return w;
}

// --- the mouse on the canvas ------------------------------------------------------------

QPoint centreOf(frmMain &w, int handle)
{
    return w.Plotpad->DrawnRectOf(handle).center();
}

void press(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mousePress(w.Plotpad->viewport(), button, modifiers, at);
}

void release(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseRelease(w.Plotpad->viewport(), button, modifiers, at);
}

void click(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseClick(w.Plotpad->viewport(), button, modifiers, at);
}

void clickObject(frmMain &w, int handle, Qt::KeyboardModifiers modifiers)
{
    Plotwell *canvas = w.Plotpad;
    // The object is made current and its Bounds are read. Each scroll value is then moved by the
    // edge's pixel position less 20, so the object's top-left lands about 20 pixels inside the
    // view.
    if (!canvas->viewport()->rect().contains(centreOf(w, handle))) {
        canvas->setCurrentHandle(handle);
        const QRect r = canvas->Bounds();
        canvas->setScrollX(canvas->ScrollX() + canvas->PixelOf(r.left(), 0).x() - 20);
        canvas->setScrollY(canvas->ScrollY() + canvas->PixelOf(0, r.top()).y() - 20);
    }
    const QPoint at = centreOf(w, handle);
    // If the object is still outside the view, QVERIFY leaves without clicking.
    QVERIFY(canvas->viewport()->rect().contains(at));
    click(w, at, modifiers);
}

void drag(frmMain &w, const QPoint &from, const QPoint &to)
{
    QWidget *vp = w.Plotpad->viewport();
    press(w, from);
    for (int step = 1; step <= 4; ++step) {
        // From (0,0) to (40,20) the moves go to (10,5), (20,10), (30,15) and (40,20).
        const QPoint p = from + (to - from) * step / 4;
        // The buttons field carries LeftButton so the viewport sees the button held during each
        // move.
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
    }
    release(w, to);
}

void doubleClickObject(frmMain &w, int handle)
{
    QWidget *vp = w.Plotpad->viewport();
    const QPoint at = centreOf(w, handle);
    QVERIFY(vp->rect().contains(at));
    // A single click first (a press and a release); the double-click event below then stands in
    // for the second press.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &release);
}

void dropFiles(frmMain &w, const QStringList &paths, const QPoint &at)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QWidget *vp = w.Plotpad->viewport();
    // A refused enter or move makes QVERIFY leave the helper, so the drop is not sent. The move
    // and the drop land 2 pixels right of and below `at`.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at + QPoint(2, 2), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(at + QPoint(2, 2)), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &drop);
    QVERIFY(drop.isAccepted());
}

// --- buttons, lists and fields ----------------------------------------------------------

void newBox(frmMain &w, PlanFixture &plan, const QString &answer)
{
    // The answer is queued before the click, since the click brings up the name prompt.
    plan.platform.inputAnswers << answer;
    QTest::mouseClick(w.newlocation, Qt::LeftButton);
}

void chooseEntry(QComboBox *combo, int index)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // Showing and hiding the popup may take event-loop turns, so both are waited for.
    QTRY_VERIFY(view->isVisible());
    const QModelIndex entry = view->model()->index(index, combo->modelColumn());
    view->scrollTo(entry);   // the list shows ten entries at a time
    // The entry is clicked at its visual centre; the popup closing confirms the choice was taken.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(entry).center());
    QTRY_VERIFY(!view->isVisible());
}

void retype(QLineEdit *field, const QString &text, OldText old)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (old == OldText::Erased)
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// --- what a person sees ------------------------------------------------------------------

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

QStringList visibleShortcuts(frmMain &w)
{
    QStringList captions;
    // isVisibleTo judges each button relative to the window, so hidden ancestors below the window
    // still count.
    for (int i = 0; i < int(w.Shortcut.size()); ++i) {
        if (w.Shortcut[size_t(i)]->isVisibleTo(&w))
            captions << w.shortcutCaption(i);
    }
    return captions;
}

QStringList labelTexts(frmMain &w)
{
    QStringList texts;
    for (QLabel *l : w.Label)
        texts << l->text();
    return texts;
}

QString coverPattern(frmMain &w)
{
    QString pattern;
    for (QPushButton *c : w.Command2)
        pattern += c->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
    return pattern;
}

QColor baseOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Base);
}

QColor textColourOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Text);
}

QImage shownPicture(const QToolButton *button)
{
    // Rendered at 16 × 16 and converted to RGB32 so it compares pixel for pixel with the shipped
    // pictures, which are converted the same way.
    return button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_RGB32);
}

static QImage pictureFile(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QImage shippedNormal()
{
    return pictureFile(QFINDTESTDATA("../apps/images/addsmallbutton.bmp"));
}

QImage shippedCurrent()
{
    return pictureFile(QFINDTESTDATA("../apps/images/yellowsmallbutton.bmp"));
}

// --- what the plan stores ----------------------------------------------------------------

QString attributeOf(frmMain &w, int handle, const QString &key)
{
    const Drawing &d = w.Plotpad->drawing();
    const int index = d.indexOfHandle(handle);
    // The sentinel text keeps an unknown handle apart from an empty attribute.
    if (index < 0)
        return QStringLiteral("<no object>");
    // The caption has its own key outside the drawing's key table.
    if (key == QLatin1String("Caption"))
        return d.objectAt(index).attributes.value(AttributeStore::CaptionKey);
    const int id = d.keyId(key);
    // A key the drawing has never seen reads as empty.
    return id < 0 ? QString() : d.objectAt(index).attributes.value(quint16(id));
}

QColor fillOf(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    // The stored value is read as a QRgb, alpha included.
    return QColor::fromRgba(d.objectAt(d.indexOfHandle(handle)).fill);
}

QColor textOf(frmMain &w, int handle)
{
    const Drawing &d = w.Plotpad->drawing();
    return QColor::fromRgba(d.objectAt(d.indexOfHandle(handle)).text);
}

QList<int> objectsNamed(Plotwell *canvas, const QString &name)
{
    QList<int> found;
    // Canvas indices run from 1 to Count(1). Each one is made current to read its Name, which is
    // why the last object stays current.
    for (int i = 1; i <= canvas->Count(1); ++i) {
        canvas->setCurrentIndex(i);
        if (canvas->Attribute(Schema::Name) == name)
            found << canvas->CurrentHandle();
    }
    return found;
}

QStringList snapshot(const Drawing &d)
{
    QStringList out;
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        // Each line is the handle, then fill and text in hex, then every attribute as name=value
        // in the order forEach gives them.
        QStringList record{QStringLiteral("%1 fill=%2 text=%3").arg(o.handle).arg(o.fill, 0, 16).arg(o.text, 0, 16)};
        o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            // The caption key gets the name "Caption"; other keys are named from d.keys().
            const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("Caption") : d.keys().value(key);
            record << name + QLatin1Char('=') + QString::fromUtf8(utf8, length);
        });
        out << record.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace WindowDriver
