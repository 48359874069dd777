// New Box: the name prompt and its refusals, the box list and its shortcut
// buttons, the two parts drawn at a free place; the shortcut buttons with
// their pictures and the scroll to the chosen box.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/Plotwell.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// The box list as the start object stores it; leaves the start object current.
QString startBoxes(frmMain &w)
{
    // Drives the main window through its New Box flow and its box shortcut buttons, with every
    // prompt answer scripted through a PlanFixture. Each test builds its own fixture, sometimes
    // writes a plan file through PlanBuilder helpers, and then gets a shown window. newBox answers
    // the name prompt with a given string, and the prompts and messages the window raises collect
    // in plan.platform, where they are compared. Results are read back from the canvas objects,
    // the window's Boxes string, the list stored on the start object, the location combo and the
    // shortcut buttons with their pictures. The current box index, the insert corner and the
    // scroll position are checked after each action.
    w.Plotpad->setCurrentHandle(w.starthandle);
    return w.Plotpad->Attribute(Schema::Boxes);
}

} // namespace

// Each slot builds its own PlanFixture and window, so its expected counts, such as Count(1), start
// from that slot's own plan.
class tst_boxes : public QObject
{
    Q_OBJECT

private slots:
    void newBoxIsAGreyBodyOverABlackStrip();
    void boxCornersAreFreeAndInRange();
    void boxListStaysSorted();
    void boxNames_data();
    void boxNames();
    void fortyFifthBoxIsTheLast();
    void fullPlanRefusesTheBox();
    void shortcutHighlightsAndScrolls();
    void shortcutOfABoxWhosePartsLostItsName();
    void buttonPictures_data();
    void buttonPictures();
};

// Checks every attribute, colour, style and rectangle of the two parts that one New Box adds to an
// empty plan, together with the window state around them.
void tst_boxes::newBoxIsAGreyBodyOverABlackStrip()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // The move history and pointer shape are preset so that lines below can show that New Box
    // clears the history and resets the shape to 0.
    w.movehistory->setPlainText(QStringLiteral("Attic - Shelf"));
    canvas->setPointerShape(100);

    newBox(w, plan, QStringLiteral("Attic"));

    // Exactly one prompt with this text, and no message, for an accepted name.
    QCOMPARE(plan.platform.prompts, QStringList{QStringLiteral("Please enter Box Name..")});
    QVERIFY(plan.platform.messages.isEmpty());
    QCOMPARE(w.movehistory->toPlainText(), QString());
    QCOMPARE(canvas->PointerShape(), 0);
    QCOMPARE(comboEntries(w.locationcombo1), QStringList{QStringLiteral("Attic")});
    // The window's list and the start object's list both hold each name followed by CRLF.
    QCOMPARE(w.Boxes, QStringLiteral("Attic\r\n"));
    QCOMPARE(startBoxes(w), QStringLiteral("Attic\r\n"));
    QCOMPARE(visibleShortcuts(w), QStringList{QStringLiteral("Attic")});
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedCurrent());
    QCOMPARE(w.currentBoxIndex, 0);

    const QList<int> parts = objectsNamed(canvas, QStringLiteral("Attic"));
    QCOMPARE(parts.size(), 2);
    // Three objects: the start object plus the body and strip of the one new box.
    QCOMPARE(canvas->Count(1), 3);

    canvas->setCurrentHandle(parts[0]);
    const QRect body = canvas->Bounds();
    const int x = body.left();
    const int y = body.top();
    QCOMPARE(canvas->ObjectKind(), int(Schema::RectangleKind));
    QCOMPARE(canvas->Attribute("Type"), QStringLiteral("Location"));
    QCOMPARE(canvas->Attribute("Info"), QString());
    QCOMPARE(canvas->Attribute("set"), QString());
    QCOMPARE(canvas->Attribute("Colour"), QStringLiteral("7"));
    QCOMPARE(canvas->Attribute("Value"), QStringLiteral("0"));
    QCOMPARE(canvas->Attribute("TypeIndex"), QString());
    QCOMPARE(canvas->Caption(), QStringLiteral("Attic"));
    QCOMPARE(canvas->FillColour(), LightGray);
    QCOMPARE(canvas->TextColour(), Black);
    QCOMPARE(canvas->StyleA(), 0);
    QCOMPARE(canvas->StyleB(), 2);
    QCOMPARE(canvas->StyleC(), 1);
    // The body runs from its corner (x, y) to (x + 44, y + 47), both corners inclusive, because
    // QRect is built from two points here.
    QCOMPARE(body, QRect(QPoint(x, y), QPoint(x + 44, y + 47)));
    // The new box stays selected, ready to be dragged into place.
    QVERIFY(canvas->Selected());

    canvas->setCurrentHandle(parts[1]);
    QCOMPARE(canvas->ObjectKind(), int(Schema::RectangleKind));
    QCOMPARE(canvas->Attribute("Type"), QStringLiteral("Loadout"));
    QCOMPARE(canvas->Attribute("TypeIndex"), QStringLiteral("0"));
    QCOMPARE(canvas->Attribute("Info"), QString());
    QCOMPARE(canvas->Attribute("set"), QString());
    QCOMPARE(canvas->Attribute("Colour"), QStringLiteral("0"));
    QCOMPARE(canvas->Attribute("Value"), QString());
    QCOMPARE(canvas->Caption(), QStringLiteral("Attic"));
    QCOMPARE(canvas->FillColour(), Black);
    QCOMPARE(canvas->TextColour(), White);
    QCOMPARE(canvas->StyleA(), 60);
    QCOMPARE(canvas->StyleB(), 2);
    QCOMPARE(canvas->StyleC(), 1);
    // The strip starts on the body's last row, y + 47, and ends at y + 55, so the two parts share
    // that row.
    QCOMPARE(canvas->Bounds(), QRect(QPoint(x, y + 47), QPoint(x + 44, y + 55)));
    QVERIFY(canvas->Selected());

    // The new box is the current box: new items go to its corner and the view
    // shows it, 8 units below the top edge.
    QCOMPARE(w.insertX, x);
    QCOMPARE(w.insertY, y);
    // Scroll values are twice the canvas coordinates: a corner at (300, 200) gives ScrollX 600 and
    // ScrollY 2 * (200 - 8) = 384.
    QCOMPARE(canvas->ScrollX(), 2 * x);
    QCOMPARE(canvas->ScrollY(), 2 * (y - 8));
    // The body's drawn rectangle lies wholly inside the viewport.
    QVERIFY(canvas->viewport()->rect().contains(canvas->DrawnRectOf(parts[0])));

    // A click beside the box ends the selection; a click on the body then
    // shows the box in the panel.
    click(w, canvas->viewport()->rect().bottomRight() - QPoint(5, 5));
    QCOMPARE(canvas->Count(2), 0);
    // Clicking the body fills the panel's type and name fields from its attributes.
    clickObject(w, parts[0]);
    QCOMPARE(w.txtType->text(), QStringLiteral("Location"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Attic"));
}

// Adds 25 boxes to an empty plan and checks that each body corner lies in 100..599 on both axes
// and that no box's full footprint touches any earlier one.
void tst_boxes::boxCornersAreFreeAndInRange()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    QList<QRect> boxes;
    for (int i = 0; i < 25; ++i) {
        const QString name = QStringLiteral("Box %1").arg(i);
        newBox(w, plan, name);
        const QList<int> parts = objectsNamed(canvas, name);
        QCOMPARE(parts.size(), 2);
        canvas->setCurrentHandle(parts[0]);
        const QRect body = canvas->Bounds();
        canvas->setCurrentHandle(parts[1]);
        const QRect strip = canvas->Bounds();
        // On failure, the message shows the corner that fell outside the range.
        QVERIFY2(body.left() >= 100 && body.left() <= 599 && body.top() >= 100 && body.top() <= 599,
                 qPrintable(QStringLiteral("corner %1, %2").arg(body.left()).arg(body.top())));
        // The strip starts where the body ends; together they cover 44 x 55.
        QCOMPARE(strip.top(), body.bottom());
        QCOMPARE(strip.left(), body.left());
        QCOMPARE(strip.right(), body.right());
        // The union of the two inclusive rectangles is the box's whole footprint.
        const QRect whole = body | strip;
        QCOMPARE(whole, QRect(QPoint(body.left(), body.top()), QPoint(body.left() + 44, body.top() + 55)));
        // Against every earlier box; since the rectangles are inclusive, even sharing one edge row
        // counts as an intersection and fails.
        for (const QRect &other : boxes)
            QVERIFY2(!other.intersects(whole), qPrintable(name));
        boxes << whole;
    }
    QVERIFY(plan.platform.messages.isEmpty());
    QCOMPARE(w.locationcombo1->count(), 25);
}

// Creates B, D and C in that order, to show which lists are sorted and which keep creation order.
void tst_boxes::boxListStaysSorted()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    for (const char *name : {"B", "D", "C"})
        newBox(w, plan, QString::fromLatin1(name));

    // The combo and the buttons are alphabetical, while Boxes and the start object's list keep
    // creation order.
    QCOMPARE(comboEntries(w.locationcombo1), (QStringList{"B", "C", "D"}));
    QCOMPARE(visibleShortcuts(w), (QStringList{"B", "C", "D"}));
    QCOMPARE(w.Shortcut[1]->text(), QStringLiteral("C"));
    QCOMPARE(w.Shortcut[2]->text(), QStringLiteral("D"));
    // The current index is C's sorted position, 1, not its creation position, 2.
    QCOMPARE(w.currentBoxIndex, 1);
    QCOMPARE(w.Boxes, QStringLiteral("B\r\nD\r\nC\r\n"));
    QCOMPARE(startBoxes(w), QStringLiteral("B\r\nD\r\nC\r\n"));
    // The new box's button is the highlighted one.
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedNormal());
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedCurrent());
    QCOMPARE(shownPicture(w.Shortcut[2]), shippedNormal());
    // And new items go to C's corner.
    const QList<int> parts = objectsNamed(w.Plotpad, QStringLiteral("C"));
    QCOMPARE(parts.size(), 2);
    w.Plotpad->setCurrentHandle(parts[0]);
    QCOMPARE(QPoint(w.insertX, w.insertY), w.Plotpad->Bounds().topLeft());
}

// Each row gives the answers fed to successive prompts, the boxes expected to be made in order,
// and the messages expected.
void tst_boxes::boxNames_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("created");      // in order of creation
    QTest::addColumn<QStringList>("messages");

    const QString taken = QStringLiteral("Sorry, There is already a Box named ");
    // The duplicate check tells letter case apart, so both names are accepted.
    QTest::newRow("letter case tells names apart") << QStringList{"Shelf", "shelf"} << QStringList{"Shelf", "shelf"}
                                                   << QStringList{};
    // Only the exact repeat is refused, with the fixed text followed by the name.
    QTest::newRow("same name twice") << QStringList{"Shelf", "shelf", "Shelf"} << QStringList{"Shelf", "shelf"}
                                     << QStringList{taken + "Shelf"};
    // Leading and trailing blanks are kept, so these three names are distinct.
    QTest::newRow("blanks are kept") << QStringList{"Shelf", " Shelf", "Shelf "}
                                     << QStringList{"Shelf", " Shelf", "Shelf "} << QStringList{};
    // An empty answer makes nothing and shows no message, but it still counts as a prompt.
    QTest::newRow("cancel") << QStringList{""} << QStringList{} << QStringList{};
    QTest::newRow("cancel after a box") << QStringList{"Attic", ""} << QStringList{"Attic"} << QStringList{};
    // The plan's own object carries that name; no box exists by it.
    QTest::newRow("the start object's name")
        << QStringList{"Start"} << QStringList{}
        << QStringList{"Sorry, the name Start is reserved for the plan itself. Please choose another Box name."};
    // The reserved-name check tells letter case apart, so "start" becomes an ordinary box.
    QTest::newRow("start in small letters") << QStringList{"start"} << QStringList{"start"} << QStringList{};
    // A name holding CRLF is refused, since CRLF separates the names in the stored list.
    QTest::newRow("line break") << QStringList{"Attic\r\nShelf"} << QStringList{}
                                << QStringList{"Sorry, a Box name must fit on one line"};
}

void tst_boxes::boxNames()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, created);
    QFETCH(QStringList, messages);
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    for (const QString &answer : answers)
        newBox(w, plan, answer);

    // One prompt per answer, whether the answer was accepted, refused or cancelled.
    QCOMPARE(plan.platform.prompts.size(), answers.size());
    QCOMPARE(plan.platform.messages, messages);
    QStringList sorted = created;
    // Expected display order: compare ignoring case, and break ties by the case-sensitive compare,
    // so "Shelf" sorts before "shelf" ('S' 0x53 < 's' 0x73), and " Shelf", "Shelf", "Shelf " sort
    // in that order because a blank sorts before letters.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QCOMPARE(comboEntries(w.locationcombo1), sorted);
    QCOMPARE(visibleShortcuts(w), sorted);
    QCOMPARE(w.Boxes, Schema::joinBoxNames(created));
    QCOMPARE(startBoxes(w), Schema::joinBoxNames(created));
    // The start object plus two parts for each box made.
    QCOMPARE(w.Plotpad->Count(1), 1 + 2 * created.size());
    for (const QString &name : created)
        QCOMPARE(objectsNamed(w.Plotpad, name).size(), 2);
}

// Fills the plan to 44 boxes, checks that the 45th is accepted and takes the last button, then
// checks that a 46th is refused with nothing changed.
void tst_boxes::fortyFifthBoxIsTheLast()
{
    PlanFixture plan;
    QStringList names;
    // Zero-padded names ("Box 00" to "Box 43") sort in creation order, so the same list serves as
    // the expected sorted display.
    for (int i = 0; i < 44; ++i)
        names << QStringLiteral("Box %1").arg(i, 2, 10, QLatin1Char('0'));
    // The 44 boxes lie below the area where new boxes are put.
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, names);
        for (int i = 0; i < names.size(); ++i)
            addBox(d, names[i], 20 + (i % 11) * 60, 700 + (i / 11) * 70);
    }));
    frmMain &w = shownWindow(plan);

    newBox(w, plan, QStringLiteral("Box 44"));
    QVERIFY(plan.platform.messages.isEmpty());
    names << QStringLiteral("Box 44");
    QCOMPARE(comboEntries(w.locationcombo1), names);
    QCOMPARE(visibleShortcuts(w), names);
    // Shortcut[44] is the 45th button, the last one this test reaches.
    QVERIFY(w.Shortcut[44]->isVisible());
    QCOMPARE(w.Shortcut[44]->text(), QStringLiteral("Box 44"));
    QCOMPARE(shownPicture(w.Shortcut[44]), shippedCurrent());
    QCOMPARE(w.currentBoxIndex, 44);

    // Snapshot taken before the refused attempt, to show that it changes neither the lists nor the
    // objects.
    const QString boxes = w.Boxes;
    const int objects = w.Plotpad->Count(1);
    newBox(w, plan, QStringLiteral("Box 45"));
    QCOMPARE(plan.platform.messages,
             QStringList{QStringLiteral("Sorry, no more boxes available, please delete a box with info you don't use")});
    QCOMPARE(comboEntries(w.locationcombo1), names);
    QCOMPARE(visibleShortcuts(w), names);
    QCOMPARE(w.Boxes, boxes);
    QCOMPARE(startBoxes(w), boxes);
    QCOMPARE(w.Plotpad->Count(1), objects);
    QVERIFY(objectsNamed(w.Plotpad, QStringLiteral("Box 45")).isEmpty());
    QCOMPARE(w.currentBoxIndex, 44);
}

// A plan whose free area is wholly covered must refuse a new box with a message and leave every
// list untouched.
void tst_boxes::fullPlanRefusesTheBox()
{
    PlanFixture plan;
    // A picture that covers the whole area where boxes are put.
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {});
        addPicture(d, 0, 0, 1000, 1000, 0, Schema::RectangleKind);
    }));
    frmMain &w = shownWindow(plan);

    newBox(w, plan, QStringLiteral("Attic"));
    // Exactly one message; its full text is printed if it lacks the expected phrase.
    QCOMPARE(plan.platform.messages.size(), 1);
    QVERIFY2(plan.platform.messages.first().contains(QStringLiteral("no free place")),
             qPrintable(plan.platform.messages.first()));
    QCOMPARE(w.locationcombo1->count(), 0);
    QVERIFY(visibleShortcuts(w).isEmpty());
    QCOMPARE(w.Boxes, QString());
    QCOMPARE(startBoxes(w), QString());
    // Only the start object and the picture exist, so neither part was added.
    QCOMPARE(w.Plotpad->Count(1), 2);

    // The refused name is free for a later try.
    newBox(w, plan, QStringLiteral("Attic"));
    QCOMPARE(plan.platform.messages.size(), 2);
    // The second refusal is not the duplicate message, so the refused name was never recorded.
    QVERIFY(!plan.platform.messages.last().startsWith(QStringLiteral("Sorry, There is already")));
}

// The start object lists "Shelf 2" before "Attic", yet the buttons show them sorted.
void tst_boxes::shortcutHighlightsAndScrolls()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Shelf 2"), QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 250, 310);
        addBox(d, QStringLiteral("Shelf 2"), 530, 141);
    }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    QCOMPARE(visibleShortcuts(w), (QStringList{"Attic", "Shelf 2"}));
    // Clicking button 0 makes it the current box with the highlighted picture.
    QTest::mouseClick(w.Shortcut[0], Qt::LeftButton);
    QCOMPARE(w.currentBoxIndex, 0);
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedCurrent());
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedNormal());
    // Guards the picture comparisons: if both shipped pictures were equal, those checks would
    // prove nothing.
    QVERIFY(shippedCurrent() != shippedNormal());

    // View mode 1 is set so that the click below can be seen to reset it to 0 and the view width
    // to the base width.
    canvas->setViewMode(1);
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);
    QCOMPARE(w.currentBoxIndex, 1);
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedNormal());
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedCurrent());
    // The insert corner becomes the body's corner as addBox placed it.
    QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(530, 141));
    QCOMPARE(canvas->ViewMode(), 0);
    QCOMPARE(canvas->ViewWidth(), canvas->BaseWidth());
    // Same scroll rule as for a new box: 2 * 530 = 1060 and 2 * (141 - 8) = 266.
    QCOMPARE(canvas->ScrollX(), 1060);
    QCOMPARE(canvas->ScrollY(), 266);
    QVERIFY(canvas->ZoomFlag());
    // Handle 1 is current and nothing new is selected.
    QCOMPARE(canvas->CurrentHandle(), 1);
    QCOMPARE(canvas->Count(2), 0);
    // Shelf 2's body is in view, near the top-left corner.
    const QRect shown = canvas->DrawnRectOf(objectsNamed(canvas, QStringLiteral("Shelf 2")).first());
    // The body's y sits 8 units below the top edge, which draws as 16 pixels at the doubled scale.
    QCOMPARE(shown.topLeft(), QPoint(0, 16));

    // The current box's button again: search and scroll once more.
    canvas->setScrollX(0);
    canvas->setScrollY(0);
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);
    QCOMPARE(canvas->ScrollX(), 1060);
    QCOMPARE(canvas->ScrollY(), 266);
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedCurrent());
}

// The start object lists "Attic", but its parts are named "Old attic", so no canvas object carries
// that name.
void tst_boxes::shortcutOfABoxWhosePartsLostItsName()
{
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Attic"), QStringLiteral("Shelf")});
        addBox(d, QStringLiteral("Old attic"), 250, 310);
        addBox(d, QStringLiteral("Shelf"), 400, 120);
    }));
    frmMain &w = shownWindow(plan);
    Plotwell *canvas = w.Plotpad;
    // Clicking Shelf first puts the insert corner at Shelf's body.
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);
    QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(400, 120));

    // Clicking Attic moves the highlight and the index, but leaves the insert corner at Shelf's,
    // shows no message, and scrolls to 2 * 0 and 2 * (0 - 8), as the scroll rule gives for a
    // corner at (0, 0).
    QTest::mouseClick(w.Shortcut[0], Qt::LeftButton);
    QCOMPARE(w.currentBoxIndex, 0);
    QCOMPARE(shownPicture(w.Shortcut[0]), shippedCurrent());
    QCOMPARE(shownPicture(w.Shortcut[1]), shippedNormal());
    QCOMPARE(QPoint(w.insertX, w.insertY), QPoint(400, 120));
    QCOMPARE(canvas->ScrollX(), 0);
    QCOMPARE(canvas->ScrollY(), -16);
    QVERIFY(plan.platform.messages.isEmpty());
}

// One row per state of the Images folder beside the program: absent, holding valid pictures, or
// holding unreadable files.
void tst_boxes::buttonPictures_data()
{
    QTest::addColumn<QString>("beside");   // what lies in Images/ beside the program
    QTest::newRow("no Images folder: built-in copy") << "none";
    QTest::newRow("pictures beside the program") << "pictures";
    QTest::newRow("unreadable files: built-in copy") << "garbage";
}

void tst_boxes::buttonPictures()
{
    QFETCH(QString, beside);
    // Images folder beside the test executable, where the window looks for the button pictures.
    QDir images(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Images")));
    if (images.exists())
        QSKIP("an Images folder lies beside the test program");

    // Pictures unlike the shipped ones, so that it shows which were used.
    QImage normal(16, 16, QImage::Format_RGB32);
    normal.fill(QColor(10, 20, 200));
    QImage current(16, 16, QImage::Format_RGB32);
    current.fill(QColor(220, 30, 10));
    // The destructor removes the folder on every way out, including the early return of a failed
    // QVERIFY.
    struct Cleanup
    {
        QDir dir;
        ~Cleanup() { dir.removeRecursively(); }
    } cleanup{images};
    // For "none" no folder is made, so the window must fall back to its built-in pictures.
    if (beside != QLatin1String("none")) {
        QVERIFY(images.mkpath(QStringLiteral(".")));
        const QString add = images.filePath(QStringLiteral("addsmallbutton.bmp"));
        const QString yellow = images.filePath(QStringLiteral("yellowsmallbutton.bmp"));
        if (beside == QLatin1String("pictures")) {
            // Solid blue and solid red squares stand apart from the shipped pictures.
            QVERIFY(normal.save(add, "BMP"));
            QVERIFY(current.save(yellow, "BMP"));
        } else {
            // The files start with "BM" but are not valid bitmaps, so the built-in copies must be
            // used.
            for (const QString &path : {add, yellow}) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("BM not really a picture");
            }
        }
    }

    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Attic"), QStringLiteral("Shelf")});
        addBox(d, QStringLiteral("Attic"), 250, 310);
        addBox(d, QStringLiteral("Shelf"), 400, 120);
    }));
    frmMain &w = shownWindow(plan);
    // Makes Shelf current, so that button 0 shows the normal picture and button 1 the current one.
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);

    const bool files = beside == QLatin1String("pictures");
    // Button 0 shows the picture saved as addsmallbutton.bmp, and the current button shows
    // yellowsmallbutton.bmp.
    QCOMPARE(shownPicture(w.Shortcut[0]), files ? normal : shippedNormal());
    QCOMPARE(shownPicture(w.Shortcut[1]), files ? current : shippedCurrent());
}

QTEST_MAIN(tst_boxes)
#include "tst_boxes.moc"
