// New Item: the item at the current box's corner with every attribute, the
// stacking refresh that keeps items above boxes (also from Picture1), and the
// colour chooser on the selected object.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"
#include "editing/PanelColours.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// Every attribute the editor gives an item, read from the current object.
QStringList itemAttributes(Plotwell *canvas)
{
    QStringList values;
    // The nine named keys come first, in this fixed order; the expected list in
    // newItemLiesInTheCurrentBox matches it position by position.
    for (const char *key : {"Type", "TypeIndex", "Name", "Header", "Info", "set", "Colour", "MovementHistory", "Value"})
        values << canvas->Attribute(QString::fromLatin1(key));
    // The numbered attributes 1 to 18 follow, so the list always holds 27 values; for a new item
    // all 18 of these are expected to be empty.
    for (int n = 1; n <= 18; ++n)
        values << canvas->Attribute(QString::number(n));
    return values;
}

// The colour cases' plan: Attic near the top-left corner with the items
// `names` in it, one below the other from (120, 30). Returns their handles.
QList<int> addAtticWith(Drawing &d, const QStringList &names)
{
    addStart(d, {QStringLiteral("Attic")});
    addBox(d, QStringLiteral("Attic"), 40, 10);
    QList<int> items;
    for (int i = 0; i < names.size(); ++i)
        items << addItem(d, names[i], QStringLiteral("Attic"), 120, 30 + 30 * i, 3);
    return items;
}

} // namespace

class tst_items : public QObject
{
    Q_OBJECT

private slots:
    void newItemLiesInTheCurrentBox_data();
    void newItemLiesInTheCurrentBox();
    void newItemsRepeatAtTheInsertPoint();
    void newItemWithoutBoxesLiesInNoBox();
    void stackingPutsItemsAboveBoxes_data();
    void stackingPutsItemsAboveBoxes();
    void colourPaintsTheSelectedObject_data();
    void colourPaintsTheSelectedObject();
    void colourGoesToTheSelectedObjectNotTheNewest();
    void colourNeedsOneSelectedObject_data();
    void colourNeedsOneSelectedObject();
};

void tst_items::newItemLiesInTheCurrentBox_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QPoint>("corner");
    // The button indexes the sorted box list, not the start object's order: Attic sorts before
    // Shelf 2, so button 0 is Attic and button 1 is Shelf 2, and the corner is the point each box
    // was added at.
    QTest::newRow("Attic") << 0 << "Attic" << QPoint(250, 310);
    QTest::newRow("Shelf 2") << 1 << "Shelf 2" << QPoint(400, 120);
}

void tst_items::newItemLiesInTheCurrentBox()
{
    QFETCH(int, button);
    QFETCH(QString, box);
    QFETCH(QPoint, corner);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Shelf 2"), QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 250, 310);
        addBox(d, QStringLiteral("Shelf 2"), 400, 120);
    }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // Pressing the shortcut makes that box current and sets the insert point to its corner.
    QTest::mouseClick(w.Shortcut[size_t(button)], Qt::LeftButton);
    QCOMPARE(QPoint(w.insertX, w.insertY), corner);
    // Text placed in the move history beforehand shows that New Item clears the field.
    w.movehistory->setPlainText(QStringLiteral("old history"));
    // Count(1) is the number of objects in the drawing; comparing it before and after shows that
    // exactly one object is added.
    const int before = canvas->Count(1);

    QTest::mouseClick(w.newitem, Qt::LeftButton);

    QCOMPARE(canvas->Count(1), before + 1);
    QCOMPARE(w.movehistory->toPlainText(), QString());
    // The stacking refresh leaves the last object, the new item, current.
    const int item = canvas->CurrentHandle();
    QCOMPARE(canvas->CurrentIndex(), canvas->Count(1));
    QCOMPARE(canvas->ObjectKind(), int(Schema::RectangleKind));
    // The item is a small square whose top-left is the insert point: for Attic it runs from (250,
    // 310) to (254, 314).
    QCOMPARE(canvas->Bounds(), QRect(corner, corner + QPoint(4, 4)));
    // In key order: Type and Name are Object, TypeIndex 0, Info the current box's name, Colour 15,
    // Value 0, and the other named and numbered attributes empty.
    QCOMPARE(itemAttributes(canvas), (QStringList{"Object", "0", "Object", "", box, "", "15", "", "0"}
                                      << QStringList(18, QString())));
    QCOMPARE(canvas->Caption(), QStringLiteral("Object"));
    QCOMPARE(canvas->FillColour(), White);
    QCOMPARE(canvas->TextColour(), Black);
    QCOMPARE(canvas->StyleA(), 14);
    QCOMPARE(canvas->StyleB(), 2);
    QCOMPARE(canvas->StyleC(), 1);
    QCOMPARE(canvas->Layer(), 3);
    QVERIFY(!canvas->Selected());
    // Adding the item leaves the current box and the insert point unchanged, so the next New Item
    // lands at the same place.
    QCOMPARE(w.currentBoxIndex, button);
    QCOMPARE(QPoint(w.insertX, w.insertY), corner);

    // It lies on top of the box: a click there shows the item, in its box,
    // without a type.
    clickObject(w, item);
    QCOMPARE(w.txtType->text(), QStringLiteral("Object"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Object"));
    QCOMPARE(w.txtInfo->text(), box);
    // A new item has TypeIndex 0, and the type chooser shows its prompt rather than a type name.
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Choose Type"));
}

void tst_items::newItemsRepeatAtTheInsertPoint()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 250, 310);
    }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    QTest::mouseClick(w.Shortcut[0], Qt::LeftButton);
    // Two presses with no click between them must create two distinct objects.
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    const int first = canvas->CurrentHandle();
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    const int second = canvas->CurrentHandle();
    QVERIFY(first != second);

    // Each item is made current in turn to read it; equal bounds and attributes show that repeated
    // presses put identical items at one point.
    canvas->setCurrentHandle(first);
    const QRect firstRect = canvas->Bounds();
    const QStringList firstAttributes = itemAttributes(canvas);
    canvas->setCurrentHandle(second);
    QCOMPARE(canvas->Bounds(), firstRect);
    QCOMPARE(itemAttributes(canvas), firstAttributes);
    // Count(2) counts selected objects, as the colour tests use it; creating items selects none.
    QCOMPARE(canvas->Count(2), 0);
}

void tst_items::newItemWithoutBoxesLiesInNoBox()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    // A new plan holds only the start object and no boxes, so the box combo is empty.
    QCOMPARE(w.locationcombo1->count(), 0);
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    // The start object plus the new item make two objects.
    QCOMPARE(w.Plotpad->Count(1), 2);
    QCOMPARE(w.Plotpad->Attribute("Type"), QStringLiteral("Object"));
    // With no box there is no name to give, so Info stays empty.
    QCOMPARE(w.Plotpad->Attribute("Info"), QString());
}

void tst_items::stackingPutsItemsAboveBoxes_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("New Item") << "newitem";
    QTest::newRow("Picture1") << "Picture1";
}

void tst_items::stackingPutsItemsAboveBoxes()
{
    QFETCH(QString, trigger);
    PlanFixture plan;
    int under = 0;       // an item lying under a box body on a higher layer
    int picture = 0;
    int strip = 0;
    QList<QPair<int, int>> layers;   // each object's layer in the plan file
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Attic"), QStringLiteral("Cellar")});
        // Drill is written before Attic on layer 0, while Attic's body goes on layer 5, so the
        // body covers the item until the stacking refresh.
        under = addItem(d, QStringLiteral("Drill"), QStringLiteral("Attic"), 60, 30, 0);
        const BoxParts attic = addBox(d, QStringLiteral("Attic"), 40, 10, 5);
        strip = attic.loadout;
        // The check on Attic's strip after the refresh expects layer 4, the layer the refresh must
        // leave alone.
        d.setLayer(4);
        const BoxParts cellar = addBox(d, QStringLiteral("Cellar"), 120, 10, 0);
        const int saw = addItem(d, QStringLiteral("Saw"), QStringLiteral("Cellar"), 200, 100, 7);
        // A picture on layer 1 is neither item nor box, so the refresh must keep its layer too.
        picture = addPicture(d, 250, 100, 300, 150, 1);
        // Only items and box bodies are recorded, each with its layer as written.
        layers = {{under, 0}, {attic.location, 5}, {cellar.location, 0}, {saw, 7}};
    }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // Start-up has restacked the plan: the layers go back to the file's.
    for (const auto &[handle, layer] : std::as_const(layers)) {
        canvas->setCurrentHandle(handle);
        canvas->setLayer(layer);
    }

    // Before: the box body covers the item.
    clickObject(w, under);
    // The click at Drill's position hits Attic's body on the higher layer, so the panel shows a
    // Location.
    QCOMPARE(w.txtType->text(), QStringLiteral("Location"));

    // The button is found by its object name, newitem or Picture1, and either press must run the
    // same refresh.
    QTest::mouseClick(w.findChild<QAbstractButton *>(trigger), Qt::LeftButton);

    QCOMPARE(canvas->CurrentIndex(), canvas->Count(1));
    int items = 0;
    int locations = 0;
    // Indexes run from 1 to Count(1); each object is made current to read its type and layer:
    // items must be on 3 and box bodies on 2.
    for (int i = 1; i <= canvas->Count(1); ++i) {
        canvas->setCurrentIndex(i);
        const QString type = canvas->Attribute(Schema::Type);
        if (type == Schema::KindObject) {
            QCOMPARE(canvas->Layer(), 3);
            ++items;
        } else if (type == Schema::KindLocation) {
            QCOMPARE(canvas->Layer(), 2);
            ++locations;
        }
    }
    // New Item adds a third item to Drill and Saw; Picture1 adds none.
    QCOMPARE(items, trigger == QLatin1String("newitem") ? 3 : 2);
    QCOMPARE(locations, 2);
    // Other objects keep their layers.
    canvas->setCurrentHandle(strip);
    QCOMPARE(canvas->Layer(), 4);
    canvas->setCurrentHandle(picture);
    QCOMPARE(canvas->Layer(), 1);
    canvas->setCurrentHandle(w.starthandle);
    QCOMPARE(canvas->Layer(), 0);

    // After: the item is drawn over the box and a click finds it.
    clickObject(w, under);
    QCOMPARE(w.txtType->text(), QStringLiteral("Object"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
}

void tst_items::colourPaintsTheSelectedObject_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    // The entry is the colour combo's index and also the number stored in Colour; dark fills such
    // as Mustard and Black get white text, light ones such as Yellow get black.
    QTest::newRow("Light Gray") << 7 << "Light Gray" << LightGray << Black;
    QTest::newRow("Mustard") << 6 << "Mustard" << QColor(128, 128, 0) << White;
    QTest::newRow("Black") << 0 << "Black" << Black << White;
    QTest::newRow("Yellow") << 14 << "Yellow" << QColor(255, 255, 0) << Black;
}

void tst_items::colourPaintsTheSelectedObject()
{
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    PlanFixture plan;
    int item = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) { item = addAtticWith(d, {QStringLiteral("Drill")}).first(); }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // A click selects Drill, the one object the colour chooser acts on; Count(2) confirms that
    // exactly one is selected.
    clickObject(w, item);
    QCOMPARE(canvas->Count(2), 1);

    QCOMPARE(w.colour->itemText(entry), name);
    chooseEntry(w.colour, entry);

    canvas->setCurrentHandle(item);
    // Colour stores the entry index as text: Yellow, entry 14, is stored as "14".
    QCOMPARE(canvas->Attribute("Colour"), QString::number(entry));
    QCOMPARE(canvas->FillColour(), fill);
    QCOMPARE(canvas->TextColour(), text);
    // The type chooser and the panel fields take the item's colours.
    for (QWidget *field : {static_cast<QWidget *>(w.Combo1), static_cast<QWidget *>(w.Text[1]),
                           static_cast<QWidget *>(w.Text[18]), static_cast<QWidget *>(w.txtInfo),
                           static_cast<QWidget *>(w.Text[9]), static_cast<QWidget *>(w.Value),
                           static_cast<QWidget *>(w.movehistory), static_cast<QWidget *>(w.textheader),
                           static_cast<QWidget *>(w.colour)}) {
        // Every listed panel field must take the item's fill as background and its text colour as
        // foreground.
        QCOMPARE(PanelColours::background(field), fill);
        QCOMPARE(PanelColours::foreground(field), text);
    }
    // The type stays as it was.
    QCOMPARE(canvas->Attribute("TypeIndex"), QStringLiteral("0"));
}

void tst_items::colourGoesToTheSelectedObjectNotTheNewest()
{
    PlanFixture plan;
    int item = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) { item = addAtticWith(d, {QStringLiteral("Drill")}).first(); }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    clickObject(w, item);
    // A new item becomes the canvas's current object while Drill stays the
    // selected one.
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    const int newest = canvas->CurrentHandle();
    QVERIFY(newest != item);

    // Entry 12 must paint Drill, the selected item, with a red fill of (255, 0, 0).
    chooseEntry(w.colour, 12);

    canvas->setCurrentHandle(item);
    QCOMPARE(canvas->Attribute("Colour"), QStringLiteral("12"));
    QCOMPARE(canvas->FillColour(), QColor(255, 0, 0));
    // The newest item keeps the new-item Colour 15 and a white fill.
    canvas->setCurrentHandle(newest);
    QCOMPARE(canvas->Attribute("Colour"), QStringLiteral("15"));
    QCOMPARE(canvas->FillColour(), White);
}

void tst_items::colourNeedsOneSelectedObject_data()
{
    QTest::addColumn<int>("selected");
    // With nothing or with two objects selected, choosing a colour must change nothing.
    QTest::newRow("nothing selected") << 0;
    QTest::newRow("two selected") << 2;
}

void tst_items::colourNeedsOneSelectedObject()
{
    QFETCH(int, selected);
    PlanFixture plan;
    QList<int> items;
    QVERIFY(plan.writePlanFile(
        [&](Drawing &d) { items = addAtticWith(d, {QStringLiteral("Drill"), QStringLiteral("Saw")}); }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    if (selected == 0) {
        // PixelOf turns the drawing point (100, 80) into a canvas pixel for the click.
        click(w, canvas->PixelOf(100, 80));
    } else {
        clickObject(w, items[0]);
        // The Control modifier adds Saw to the selection instead of replacing Drill, giving two
        // selected objects.
        clickObject(w, items[1], Qt::ControlModifier);
    }
    QCOMPARE(canvas->Count(2), selected);

    // The snapshot records each object's Colour with its fill and text colour names, then the
    // colours of two panel fields, so a change to any of them shows in the comparison.
    auto snapshot = [&] {
        QStringList state;
        for (int i = 1; i <= canvas->Count(1); ++i) {
            canvas->setCurrentIndex(i);
            state << canvas->Attribute("Colour") + QLatin1Char(' ') + canvas->FillColour().name() + QLatin1Char(' ')
                    + canvas->TextColour().name();
        }
        state << PanelColours::background(w.Combo1).name() << PanelColours::foreground(w.Combo1).name()
              << PanelColours::background(w.Text[1]).name() << PanelColours::foreground(w.Text[1]).name();
        return state;
    };
    const QStringList before = snapshot();
    // Entry 7 is Light Gray, which would change Drill's fill if the chooser acted.
    chooseEntry(w.colour, 7);
    QCOMPARE(snapshot(), before);
}

QTEST_MAIN(tst_items)
#include "tst_items.moc"
