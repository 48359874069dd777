// The plan layer over a bare drawing: reading and writing objects by handle
// leave the canvas's current object alone, the start object is written by its
// one protocol, and boxes and items come out as the programs draw them.

#include "canvas/Drawing.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QtTest>

#include <functional>

namespace {

// A start object, one box (Attic) and two items, one of them selected.
struct Fixture
{
    Drawing drawing;
    // Declared after drawing, so the drawing already exists when the plan is built over it,
    // because members are constructed in declaration order.
    Plan plan{drawing};
    int start = 0;
    Plan::BoxParts attic;
    int lamp = 0;
    int chair = 0;

    // Builds the same small plan for each test. Every test makes its own Fixture, so no test sees
    // changes made by another.
    Fixture()
    {
        start = plan.createStartObject();
        attic = plan.addBox(QStringLiteral("Attic"), 100, 200);
        plan.clearSelection();
        Plan::NewItem item;
        item.box = QStringLiteral("Attic");
        item.name = QStringLiteral("Lamp");
        // These coordinates lie inside Attic's body. A box at (100, 200) spans x 100 to 144 and y
        // 200 to 247.
        item.x1 = 101, item.y1 = 201, item.x2 = 105, item.y2 = 205;
        lamp = plan.addItem(item);
        // The same NewItem is reused, so Chair gets Lamp's box and coordinates and only its name
        // differs.
        item.name = QStringLiteral("Chair");
        chair = plan.addItem(item);
        plan.setSelected(chair, true);
    }
};

} // namespace

// Each slot ending in _data fills a row table, and QtTest runs the slot of the same name once per
// row.
class tst_plan : public QObject
{
    Q_OBJECT

private slots:
    void byHandleKeepsTheCurrentObject_data();
    void byHandleKeepsTheCurrentObject();
    void writeStartProtocol();
    void claimStartObjects();
    void addBoxDrawsTwoParts();
    void findingByName();
    void textIs_data();
    void textIs();
    void writeSelected_data();
    void writeSelected();
};

void tst_plan::byHandleKeepsTheCurrentObject_data()
{
    using Op = std::function<void(Fixture &)>;
    // Each row holds one plan call, run against a fresh Fixture by byHandleKeepsTheCurrentObject.
    QTest::addColumn<Op>("op");
    QTest::newRow("attribute") << Op([](Fixture &f) { QCOMPARE(f.plan.attribute(f.chair, Schema::Name), "Chair"); });
    QTest::newRow("setAttribute") << Op([](Fixture &f) {
        f.plan.setAttribute(f.chair, Schema::Value, QStringLiteral("12"));
        QCOMPARE(f.plan.attribute(f.chair, Schema::Value), "12");
    });
    QTest::newRow("setColours") << Op([](Fixture &f) {
        f.plan.setColours(f.chair, Schema::palette(12), QColor());
        // The fill is read straight from the drawing's object at the chair's index, so the check
        // covers the stored value and not only what the plan reports.
        QCOMPARE(QColor::fromRgba(f.drawing.objectAt(f.drawing.indexOfHandle(f.chair)).fill), Schema::palette(12));
    });
    QTest::newRow("setLayer") << Op([](Fixture &f) {
        f.plan.setLayer(f.chair, 3);
        QCOMPARE(f.plan.object(f.chair).layer(), 3);
    });
    QTest::newRow("moveBy") << Op([](Fixture &f) {
        f.plan.moveBy(f.chair, 10, -1);
        // The chair starts at (101, 201), and moving it by (10, -1) gives x1 111 and y1 200.
        QCOMPARE(f.plan.object(f.chair).x1(), 111);
        QCOMPARE(f.plan.object(f.chair).y1(), 200);
    });
    QTest::newRow("setCaption") << Op([](Fixture &f) {
        f.plan.setCaption(f.chair, u"Stool");
        // Caption is read through the current object, so this row makes the chair current for the
        // check. It then puts the lamp back so the outer check still holds.
        f.drawing.setCurrentHandle(f.chair);
        QCOMPARE(f.drawing.caption(), "Stool");
        f.drawing.setCurrentHandle(f.lamp);
    });
    QTest::newRow("selectedObject") << Op([](Fixture &f) { QCOMPARE(f.plan.selectedObject(), f.chair); });
    QTest::newRow("boxPartsNamed") << Op([](Fixture &f) { QCOMPARE(f.plan.boxPartsNamed(u"Attic").loadout, f.attic.loadout); });
    QTest::newRow("findNamed") << Op([](Fixture &f) { QCOMPARE(f.plan.findNamed(u"Chair"), f.chair); });
}

void tst_plan::byHandleKeepsTheCurrentObject()
{
    // The op is copied out of the row and then called with a fixture made after the fetch.
    QFETCH(std::function<void(Fixture &)>, op);
    Fixture f;
    // The lamp is made current before the op, so any call that moves the current object to the
    // chair fails the final comparison.
    f.drawing.setCurrentHandle(f.lamp);
    op(f);
    QCOMPARE(f.drawing.currentHandle(), f.lamp);
}

void tst_plan::writeStartProtocol()
{
    Fixture f;
    f.drawing.setCurrentHandle(f.lamp);
    // The text is stored exactly as given, including the CR LF ending.
    f.plan.writeStart(f.start, Schema::Boxes, QStringLiteral("Attic\r\n"));
    QCOMPARE(f.plan.attribute(f.start, Schema::Boxes), "Attic\r\n");
    // The start object is left current and not selected; the user's
    // selection stays as it was.
    QCOMPARE(f.drawing.currentHandle(), f.start);
    QVERIFY(!f.plan.object(f.start).isSelected());
    QVERIFY(f.plan.object(f.chair).isSelected());
    QCOMPARE(f.plan.selectedCount(), 1);

    // The integer form of writeStart stores its value as decimal text, so 7 reads back as "7".
    f.plan.writeStart(f.start, Schema::SaveId, qint64(7));
    QCOMPARE(f.plan.attribute(f.start, Schema::SaveId), "7");
}

void tst_plan::claimStartObjects()
{
    Drawing d;
    Plan plan(d);
    // An empty drawing has nothing to claim, and the call returns 0.
    QCOMPARE(plan.claimStartObjects(), 0);
    const int first = plan.createStartObject();
    plan.setAttribute(first, Schema::Info, QString());
    Plan::NewItem other;
    other.name = QStringLiteral("Start");   // a second object of that name
    const int second = plan.addItem(other);
    // A nameless item is added so the claim is seen to pass over objects not named Start.
    plan.addItem(Plan::NewItem{});
    plan.clearSelection();

    // The returned handle is the second of the two Start objects. Both are claimed and left
    // selected, and nothing else is selected.
    QCOMPARE(plan.claimStartObjects(), second);
    for (int h : {first, second}) {
        QCOMPARE(plan.attribute(h, Schema::Info), "Start");
        QVERIFY(plan.object(h).isSelected());
    }
    QCOMPARE(plan.selectedCount(), 2);
}

void tst_plan::addBoxDrawsTwoParts()
{
    Drawing d;
    Plan plan(d);
    // With the box at (300, 400), both parts span x 300 to 344. The body spans y 400 to 447 and
    // the strip spans y 447 to 455.
    const Plan::BoxParts box = plan.addBox(QStringLiteral("Shelf 2"), 300, 400);
    const Plan::ObjectRef body = plan.object(box.location);
    const Plan::ObjectRef strip = plan.object(box.loadout);
    QCOMPARE(body.text(Schema::Type), "Location");
    QCOMPARE(strip.text(Schema::Type), "Loadout");
    for (const Plan::ObjectRef &part : {body, strip}) {
        QCOMPARE(part.text(Schema::Name), "Shelf 2");
        QVERIFY(part.isSelected());
        QCOMPARE(part.x1(), 300);
        QCOMPARE(part.x2(), 344);
    }
    // The strip lies under the body; they meet at y + 47.
    QCOMPARE(body.y1(), 400);
    QCOMPARE(body.y2(), 447);
    QCOMPARE(strip.y1(), 447);
    QCOMPARE(strip.y2(), 455);
    QCOMPARE(body.text(Schema::Colour), "7");
    QCOMPARE(body.text(Schema::Value), "0");
    QCOMPARE(strip.text(Schema::Colour), "0");
    QCOMPARE(strip.text(Schema::TypeIndex), "0");
    // The raw drawing object's text colour is compared with a palette entry: index 0 for the body
    // and 15 for the strip.
    QCOMPARE(d.objectAt(body.index()).text, Schema::palette(0).rgba());
    QCOMPARE(d.objectAt(strip.index()).text, Schema::palette(15).rgba());
    // After addBox, the strip is the current object.
    QCOMPARE(plan.current(), box.loadout);
}

void tst_plan::findingByName()
{
    Fixture f;
    // An item made before a box of the same name is found first by the exact
    // find; the box's own parts are found by kind.
    Plan::NewItem early;
    early.name = QStringLiteral("Garage");
    // The item is added before the box, so when findNamed meets two objects named Garage it
    // returns the item.
    const int item = f.plan.addItem(early);
    const Plan::BoxParts garage = f.plan.addBox(QStringLiteral("Garage"), 400, 400);
    QCOMPARE(f.plan.findNamed(u"Garage"), item);
    // The name lookup is case-sensitive, and a miss returns 0.
    QCOMPARE(f.plan.findNamed(u"garage"), 0);
    const Plan::BoxParts parts = f.plan.boxPartsNamed(u"Garage");
    QCOMPARE(parts.location, garage.location);
    QCOMPARE(parts.loadout, garage.loadout);
    // The start object is a "Loadout" too, but never a box's strip.
    QCOMPARE(f.plan.boxPartsNamed(u"Start").loadout, 0);
    // The two checks show the start object passes isStartObject with 0 as the second argument. A
    // box's strip does not pass when the start handle is given.
    QVERIFY(f.plan.isStartObject(f.start, 0));
    QVERIFY(!f.plan.isStartObject(garage.loadout, f.start));
}

void tst_plan::textIs_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same word") << "Object" << "Object" << true;
    QTest::newRow("longer") << "Objects" << "Object" << false;
    QTest::newRow("letter case") << "object" << "Object" << false;
    QTest::newRow("non-Latin same") << "Küche" << "Küche" << true;
    QTest::newRow("non-Latin other") << "Küche" << "Kuche" << false;
    // "Kü" and "Kuu" have the same length in UTF-8 bytes, so a comparison of byte counts alone
    // would not tell them apart.
    QTest::newRow("same byte count, other text") << "Kü" << "Kuu" << false;
    QTest::newRow("Japanese") << "倉庫" << "倉庫" << true;
    // An empty asked text does not match a stored name that is not empty.
    QTest::newRow("empty asked") << "Object" << "" << false;
}

void tst_plan::textIs()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, equal);
    Drawing d;
    Plan plan(d);
    Plan::NewItem item;
    item.name = stored;
    const int h = plan.addItem(item);
    QCOMPARE(plan.object(h).textIs(Schema::Name, asked), equal);
    // A key never written reads as the empty text.
    QCOMPARE(plan.object(h).textIs(QStringLiteral("never"), QString()), true);
}

void tst_plan::writeSelected_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("written");
    // writeSelected writes only when exactly one object is selected. With none or two selected it
    // returns false and writes nothing.
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("two") << 2 << false;
}

void tst_plan::writeSelected()
{
    QFETCH(int, selected);
    QFETCH(bool, written);
    Fixture f;
    // The selection the Fixture made is dropped, so the row's count alone decides what is
    // selected.
    f.plan.clearSelection();
    if (selected >= 1)
        f.plan.setSelected(f.chair, true);
    if (selected >= 2)
        f.plan.setSelected(f.lamp, true);
    // The start object is made current, so the final check shows whether a write moved the current
    // object.
    f.drawing.setCurrentHandle(f.start);

    QCOMPARE(f.plan.writeSelected(Schema::Value, u"99"), written);
    // An item's Value reads "0" until it is written. The start object's Value is never written
    // here, so it reads as the empty text.
    QCOMPARE(f.plan.attribute(f.chair, Schema::Value), written ? "99" : "0");
    QCOMPARE(f.plan.attribute(f.lamp, Schema::Value), "0");
    QCOMPARE(f.plan.attribute(f.start, Schema::Value), QString());
    // The object written to is the one the panel shows: it becomes current.
    QCOMPARE(f.drawing.currentHandle(), written ? f.chair : f.start);
}

// QTEST_MAIN supplies main, which makes the application object and runs every private slot of
// tst_plan.
QTEST_MAIN(tst_plan)
#include "tst_plan.moc"
