#pragma once

// Plans with boxes and items for the suites of New Box, New Item, the colour
// chooser, the shortcut buttons and the keys: drawings made the way the editor
// makes them, and a person's ways of driving the window (clicks on objects
// where they are drawn, choosing list entries).

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "support/PlanFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace BoxPlan {

inline const QColor White(255, 255, 255);
inline const QColor Black(0, 0, 0);
inline const QColor LightGray(192, 192, 192);

struct BoxParts
{
    int location = 0;
    int loadout = 0;
};

// The start object, holding the box list.
inline void addStart(Drawing &d, const QStringList &boxes)
{
    d.addObject(Schema::RectangleKind, 5, 90, 35, 135);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"Name", u"Start");
    d.setAttribute(u"Info", u"Start");
    d.setAttribute(u"set", u"Start");
    d.setAttribute(u"SaveId", qint64(0));
    d.setAttribute(u"ObjectTypes", Schema::emptyTypeTable());
    d.setAttribute(u"Boxes", Schema::joinBoxNames(boxes));
    d.setAttribute(u"Colour", qint64(3));
    d.setCaption(u"Start");
}

// A box as the editor draws it: grey body over a black strip.
inline BoxParts addBox(Drawing &d, const QString &name, int x, int y, int bodyLayer = 0)
{
    BoxParts parts;
    parts.location = d.addObject(Schema::RectangleKind, x, y, x + 44, y + 47);
    d.setAttribute(u"Type", u"Location");
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Colour", qint64(7));
    d.setAttribute(u"Value", qint64(0));
    d.setCaption(name);
    d.setFillColour(LightGray);
    d.setTextColour(Black);
    d.setLayer(bodyLayer);
    parts.loadout = d.addObject(Schema::RectangleKind, x, y + 47, x + 44, y + 55);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"TypeIndex", qint64(0));
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Colour", qint64(0));
    d.setCaption(name);
    d.setFillColour(Black);
    d.setTextColour(White);
    return parts;
}

inline int addItem(Drawing &d, const QString &name, const QString &box, int x, int y, int layer = 0)
{
    const int h = d.addObject(Schema::RectangleKind, x, y, x + 4, y + 4);
    d.setAttribute(u"Type", u"Object");
    d.setAttribute(u"TypeIndex", qint64(0));
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Info", box);
    d.setAttribute(u"Colour", qint64(15));
    d.setCaption(name);
    d.setFillColour(White);
    d.setTextColour(Black);
    d.setLayer(layer);
    return h;
}

inline frmMain &shownWindow(PlanFixture &plan)
{
    frmMain &w = plan.window();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("window not exposed");
    return w;
}

inline QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

inline QStringList visibleShortcuts(frmMain &w)
{
    QStringList captions;
    for (QToolButton *b : w.Shortcut) {
        if (b->isVisibleTo(&w))
            captions << b->text();
    }
    return captions;
}

inline QString startBoxes(frmMain &w)
{
    w.Plotpad->setCurrentHandle(w.starthandle);
    return w.Plotpad->Attribute(Schema::Boxes);
}

// Clicks New Box and answers the name prompt.
inline void newBox(frmMain &w, PlanFixture &plan, const QString &answer)
{
    plan.platform.inputAnswers << answer;
    QTest::mouseClick(w.newlocation, Qt::LeftButton);
}

// Handles of all objects whose "Name" is `name`, in creation order.
inline QList<int> objectsNamed(Plotwell *canvas, const QString &name)
{
    QList<int> found;
    for (int i = 1; i <= canvas->Count(1); ++i) {
        canvas->setCurrentIndex(i);
        if (canvas->Attribute(Schema::Name) == name)
            found << canvas->CurrentHandle();
    }
    return found;
}

// Presses and releases the left button on an object where it is drawn,
// scrolling it into view first the way a person would.
inline void clickObject(frmMain &w, int handle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Plotwell *canvas = w.Plotpad;
    if (!canvas->viewport()->rect().contains(canvas->DrawnRectOf(handle).center())) {
        canvas->setCurrentHandle(handle);
        const QRect r = canvas->Bounds();
        canvas->setScrollX(canvas->ScrollX() + canvas->PixelOf(r.left(), 0).x() - 20);
        canvas->setScrollY(canvas->ScrollY() + canvas->PixelOf(0, r.top()).y() - 20);
    }
    const QPoint at = canvas->DrawnRectOf(handle).center();
    QVERIFY(canvas->viewport()->rect().contains(at));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, modifiers, at);
}

// Opens the combo box's list and clicks entry `index`.
inline void chooseEntry(QComboBox *combo, int index)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex entry = view->model()->index(index, combo->modelColumn());
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(entry).center());
    QTRY_VERIFY(!view->isVisible());
}

inline QImage shownPicture(const QToolButton *button)
{
    return button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_RGB32);
}

inline QImage pictureFile(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The two pictures as shipped with the programs.
inline QImage shippedNormal()
{
    return pictureFile(QFINDTESTDATA("../apps/images/addsmallbutton.bmp"));
}

inline QImage shippedCurrent()
{
    return pictureFile(QFINDTESTDATA("../apps/images/yellowsmallbutton.bmp"));
}

// Every attribute the editor gives an item, read from the current object.
inline QStringList itemAttributes(Plotwell *canvas)
{
    QStringList values;
    for (const char *key : {"Type", "TypeIndex", "Name", "Header", "Info", "set", "Colour", "MovementHistory", "Value"})
        values << canvas->Attribute(QString::fromLatin1(key));
    for (int n = 1; n <= 18; ++n)
        values << canvas->Attribute(QString::number(n));
    return values;
}

} // namespace BoxPlan
