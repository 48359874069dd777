/*
 * Exercises Drawing, the store of drawn objects with a current object, and its companions
 * AttributeStore, DrawingFile and DrawingObserver. Objects are addressed by handles, which start
 * at 1 and are never handed out twice until clear(). setCurrentIndex counts from 1, while
 * objectAt, setSelectedAt and moveObjectAt count from 0. snapshot() flattens every stored property
 * into one string per object, so a whole drawing can be compared before and after a step. Recorder
 * logs each observer call as text, optionally with the object's revision and snapshot at that
 * moment. applyChange maps each ObjectChange value onto one setter call, so a single data-driven
 * test covers every kind of change.
 */
#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Every stored property of every object, as one comparable text per object.
QStringList snapshot(const Drawing &d)
{
    // Fill and text colours are printed in hex. Attributes are appended in the order forEach
    // yields them, so two snapshots match only if the same keys carry the same values.
    QStringList out;
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        QString line = QStringLiteral("%1 k%2 (%3,%4)-(%5,%6) f%7 t%8 l%9 s%10 st%11/%12/%13")
                           .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
                           .arg(o.fill, 0, 16).arg(o.text, 0, 16).arg(o.layer).arg(o.selected)
                           .arg(o.styleA).arg(o.styleB).arg(o.styleC);
        o.attributes.forEach([&line](quint16 key, const char *utf8, qsizetype length) {
            line += QStringLiteral(" [%1]=%2").arg(key).arg(QString::fromUtf8(utf8, length));
        });
        out << line;
    }
    return out;
}

// Adds an object with a Name attribute; returns its handle.
Drawing::Handle addNamed(Drawing &d, const QString &name)
{
    // addObject makes the new object current, which is why the following setAttribute lands on it.
    // A null name skips the attribute entirely, leaving an object with no Name; an empty but
    // non-null name still goes through setAttribute.
    const Drawing::Handle h = d.addObject(Drawing::Rectangle, 0, 0, 10, 10);
    if (!name.isNull())
        d.setAttribute(u"Name", QStringView(name));
    return h;
}

// Writes down every call a drawing makes to its observer. With `drawing` set,
// a call about one object also notes that object's revision and properties as
// the call finds them.
class Recorder : public DrawingObserver
{
public:
    // Left null, each entry holds only the index and the change flags, and count() reports -1, so
    // no drawing is read while it is being built or after it is gone.
    const Drawing *drawing = nullptr;
    QStringList calls;

    void objectAboutToChange(int index, Drawing::Changes what) override { calls << about("before", index, what, drawing); }
    void objectChanged(int index, Drawing::Changes what) override { calls << about("after", index, what, drawing); }
    void objectsChanged(Drawing::Changes what) override { calls << QStringLiteral("many %1").arg(int(what)); }
    void objectAdded(int index) override { calls << QStringLiteral("added %1 of %2").arg(index).arg(count()); }
    void objectAboutToBeRemoved(int index) override
    {
        calls << QStringLiteral("removing %1 of %2").arg(index).arg(count());
    }
    void drawingReset() override { calls << QStringLiteral("reset to %1").arg(count()); }
    void drawingAboutToBeDestroyed() override { calls << QStringLiteral("destroyed"); }

    // Static, so the clearSelection test can build its expected lines with a null drawing, in the
    // same format the recorder writes.
    static QString about(const char *when, int index, Drawing::Changes what, const Drawing *d)
    {
        QString text = QStringLiteral("%1 %2 changes %3").arg(QLatin1String(when)).arg(index).arg(int(what));
        if (d)
            text += QStringLiteral(" r%1 %2").arg(d->objectAt(index).revision).arg(snapshot(*d).value(index));
        return text;
    }

private:
    int count() const { return drawing ? drawing->count() : -1; }
};

// Changes of the current object, for the revision and observer tests.
enum ObjectChange {
    // Each value has a row in changesRaiseRevisionAndAreTold_data. The "Same", "Nothing" and
    // "Unselected" variants write what the setup there already gave the middle object (Name and
    // caption "Saw", fill (200,100,50), layer 1, style 0, bounds (10,0)-(20,10), not selected), so
    // they must change nothing.
    SetAttribute, SetAttributeSame, SetAttributeEmpty, SetUnwrittenEmpty, SetNumber, SetCaption,
    SetCaptionSameLength, SetCaptionSame, SetFill, SetFillSame, SetTextColour, SetStyleA, SetStyleB, SetStyleC,
    SetStyleSame, Select, DeselectUnselected, SelectAtIndex, SetLayer, SetLayerSame, SetBounds, SetBoundsSame,
    MoveBy, MoveByNothing, MoveAtIndex, MoveClamped
};

// index is used only by the AtIndex variants, which address the object by its 0-based position;
// every other case acts on the current object.
void applyChange(Drawing &d, ObjectChange change, int index)
{
    switch (change) {
    case SetAttribute: d.setAttribute(u"Name", u"Drill"); break;
    case SetAttributeSame: d.setAttribute(u"Name", u"Saw"); break;
    case SetAttributeEmpty: d.setAttribute(u"Name", u""); break;
    case SetUnwrittenEmpty: d.setAttribute(u"Never", u""); break;
    case SetNumber: d.setAttribute(u"Value", qint64(12)); break;
    case SetCaption: d.setCaption(u"A longer caption"); break;
    // "Wag" has the same length as the "Saw" already held, so the caption is replaced in place and
    // must still count as a change.
    case SetCaptionSameLength: d.setCaption(u"Wag"); break;
    case SetCaptionSame: d.setCaption(u"Saw"); break;
    case SetFill: d.setFillColour(QColor(10, 20, 30)); break;
    case SetFillSame: d.setFillColour(QColor(200, 100, 50)); break;
    case SetTextColour: d.setTextColour(QColor(0, 128, 0)); break;
    case SetStyleA: d.setStyleA(5); break;
    case SetStyleB: d.setStyleB(-6); break;
    case SetStyleC: d.setStyleC(7); break;
    case SetStyleSame: d.setStyleA(0); break;
    case Select: d.setSelected(true); break;
    case DeselectUnselected: d.setSelected(false); break;
    case SelectAtIndex: d.setSelectedAt(index, true); break;
    case SetLayer: d.setLayer(3); break;
    case SetLayerSame: d.setLayer(1); break;
    case SetBounds: d.setBounds(40, 50, 20, 10); break;
    // The middle object was added at 10 * 1 = 10 to 10 * 1 + 10 = 20, so these are exactly its
    // present corners.
    case SetBoundsSame: d.setBounds(10, 0, 20, 10); break;
    case MoveBy: d.moveBy(-5, 7); break;
    case MoveByNothing: d.moveBy(0, 0); break;
    case MoveAtIndex: d.moveObjectAt(index, 3, 0); break;
    // Moving by the smallest int is expected to be a geometry change that leaves the object
    // somewhere other than where it was.
    case MoveClamped: d.moveBy(0, std::numeric_limits<int>::min()); break;
    }
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    void contentsIdTellsContentsApart();
    void handlesAreNeverReused();
    void unwrittenAttributesReadEmpty();
    void handleNamingNothing_data();
    void handleNamingNothing();
    void currentIndex_data();
    void currentIndex();
    void findObject_data();
    void findObject();
    void findNextContinuesAfterLastFound();
    void areaTaken_data();
    void areaTaken();
    void deleteObject();
    void bounds();
    void selection_data();
    void selection();
    void integerFormatting_data();
    void integerFormatting();
    void doubleFormatting_data();
    void doubleFormatting();
    void attributeStore_data();
    void attributeStore();
    void pictures();
    void changesRaiseRevisionAndAreTold_data();
    void changesRaiseRevisionAndAreTold();
    void clearSelectionTellsFewOneByOne_data();
    void clearSelectionTellsFewOneByOne();
    void addingAndRemovingAreTold();
    void observerStaysWithItsDrawing_data();
    void observerStaysWithItsDrawing();
};

// Handles rise by one from 1 on every add. Deleting frees none of them, and nextHandle() reports
// the one the next add will take.
void TestDrawing::handlesAreNeverReused()
{
    Drawing d;
    const Drawing::Handle h1 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Name", u"first");
    const Drawing::Handle h2 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    const Drawing::Handle h3 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    QCOMPARE(QList<int>({h1, h2, h3}), QList<int>({1, 2, 3}));

    QVERIFY(d.deleteObject(h2));
    QVERIFY(d.deleteObject(h3));
    // A second delete of the same handle finds nothing and returns false.
    QVERIFY(!d.deleteObject(h3));
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 4);
    QCOMPARE(d.nextHandle(), 5);

    // The survivor keeps its handle and its data; the new object is current.
    QCOMPARE(d.count(), 2);
    QCOMPARE(d.objectAt(0).handle, 1);
    QCOMPARE(d.objectAt(1).handle, 4);
    QCOMPARE(d.currentHandle(), 4);
    // The survivor's attribute written before the deletions is still there when it is made current
    // again.
    d.setCurrentHandle(h1);
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("first"));
    QCOMPARE(d.indexOfHandle(4), 1);
    QCOMPARE(d.indexOfHandle(2), -1);

    // Emptying the drawing does not bring old handles back either.
    QVERIFY(d.deleteObject(1));
    QVERIFY(d.deleteObject(4));
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 5);

    // Only clear() starts a new numbering.
    d.clear();
    QCOMPARE(d.count(), 0);
    QCOMPARE(d.currentHandle(), 0);
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 1);
}

// Reading an attribute that was never written gives an empty text, whether its key is known from
// another object or has never been used anywhere.
void TestDrawing::unwrittenAttributesReadEmpty()
{
    Drawing d;
    addNamed(d, QStringLiteral("a"));
    d.setAttribute(u"Info", u"only on the first");
    addNamed(d, QStringLiteral("b"));

    QVERIFY(d.attribute(u"Info").isEmpty());        // key known, never set here
    QVERIFY(d.attribute(u"Never").isEmpty());       // key never used at all
    // The read of "Never" above did not register the key: only writes add keys.
    QCOMPARE(d.keyId(u"Never"), -1);
    QVERIFY(d.caption().isEmpty());
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("b"));

    // Keys are shared by all objects, attribute values are not.
    QCOMPARE(d.keys(), QStringList({QStringLiteral("Name"), QStringLiteral("Info")}));
    // setCurrentIndex counts from 1, so index 1 picks the first object, the one named "a".
    d.setCurrentIndex(1);
    QCOMPARE(d.attribute(u"Info"), QStringLiteral("only on the first"));
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("a"));
}

// Handles that name no object: the "none" value 0, a deleted one, one never issued, and a negative
// one.
void TestDrawing::handleNamingNothing_data()
{
    QTest::addColumn<int>("handle");
    QTest::newRow("none") << 0;
    QTest::newRow("deleted") << 2;
    QTest::newRow("never issued") << 100;
    QTest::newRow("negative") << -3;
}

void TestDrawing::handleNamingNothing()
{
    QFETCH(int, handle);

    Drawing d;
    addNamed(d, QStringLiteral("one"));
    d.setCaption(u"cap");
    d.setSelected(true);
    addNamed(d, QStringLiteral("two"));
    addNamed(d, QStringLiteral("three"));
    QVERIFY(d.deleteObject(2));
    const QStringList before = snapshot(d);
    const QStringList keysBefore = d.keys();

    d.setCurrentHandle(handle);
    // The handle is kept as given even though it names nothing; currentIndex() reports 0 for "no
    // object".
    QCOMPARE(d.currentHandle(), handle);
    QCOMPARE(d.currentIndex(), 0);
    QVERIFY(d.attribute(u"Name").isEmpty());
    QVERIFY(d.caption().isEmpty());
    QCOMPARE(d.kind(), qint16(0));
    QCOMPARE(d.layer(), 0);
    QCOMPARE(d.styleA(), 0);
    QVERIFY(!d.isSelected());
    QVERIFY(d.bounds().isNull());
    QVERIFY(!d.fillColour().isValid());
    QVERIFY(!d.textColour().isValid());

    // Every setter, including one with a brand-new key, must be silently ignored while the current
    // handle names nothing.
    d.setAttribute(u"Name", u"x");
    d.setAttribute(u"Fresh", qint64(5));
    d.setCaption(u"x");
    d.setFillColour(Qt::red);
    d.setTextColour(Qt::red);
    d.setSelected(true);
    d.setLayer(7);
    d.setStyleA(1);
    d.setStyleB(2);
    d.setStyleC(3);
    d.setBounds(1, 2, 3, 4);
    d.moveBy(5, 5);

    // Objects, selection count and key list must all be exactly as they were before the writes.
    QCOMPARE(snapshot(d), before);
    QCOMPARE(d.count(), 2);
    QCOMPARE(d.selectedCount(), 1);
    QCOMPARE(d.keys(), keysBefore);
    QVERIFY(d.attribute(u"Name").isEmpty());
}

// With handles 1, 3 and 4 left, the 1-based index 2 lands on handle 3. Zero, past the end and
// negative indices select no object and give handle 0.
void TestDrawing::currentIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedHandle");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("after a gap") << 2 << 3;
    QTest::newRow("last") << 3 << 4;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("past the end") << 4 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestDrawing::currentIndex()
{
    QFETCH(int, index);
    QFETCH(int, expectedHandle);

    Drawing d;
    for (int i = 0; i < 4; ++i)
        d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.deleteObject(2);   // handles 1, 3, 4

    d.setCurrentIndex(index);
    QCOMPARE(d.currentHandle(), expectedHandle);
    // currentIndex reads back the index only when it named an object, and 0 otherwise.
    QCOMPARE(d.currentIndex(), expectedHandle ? index : 0);
}

// Objects: 1 "Red box", 2 "blue Box", 3 "Green", 4 "BOX lid", 5 "Red box",
// 6 without a Name, 7 "Kiste Äpfel", 8 "Kelvin" spelt with the Kelvin sign.
void TestDrawing::findObject_data()
{
    // current is the handle made current before the search; found is the expected result handle, 0
    // when nothing matches.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("found");

    const QString name = QStringLiteral("Name");
    const int first = Drawing::FindFirst, exact = Drawing::FindExact;
    // FindFirst looks for the text anywhere in the value, ignoring case, starting with the object
    // after the current one.
    QTest::newRow("contains, case ignored") << 0 << name << "box" << first << 1;
    QTest::newRow("starts after the current") << 1 << name << "BOX" << first << 2;
    QTest::newRow("skips non-matching") << 2 << name << "box" << first << 4;
    // A current handle that names nothing makes the search begin at the first object.
    QTest::newRow("current names nothing") << 99 << name << "box" << first << 1;
    // From handle 5 the only later objects are 6, 7 and 8, none containing "red"; the search does
    // not go back to handle 1.
    QTest::newRow("no wrap-around") << 5 << name << "red" << first << 0;
    QTest::newRow("not found") << 2 << name << "purple" << first << 0;
    QTest::newRow("unknown key") << 0 << "Colour" << "box" << first << 0;
    // Empty text matches any object, even one that never got the key, as in the next row.
    QTest::newRow("empty text: next object") << 3 << name << "" << first << 4;
    QTest::newRow("empty text: object without the key") << 5 << name << "" << first << 6;
    QTest::newRow("non-ASCII case folding") << 0 << name << QStringLiteral("äPFEL") << first << 7;
    // "Kiste" is followed by a space in the name, so "kisten" is not contained.
    QTest::newRow("ASCII text not in a non-ASCII name") << 6 << name << "kisten" << first << 0;
    QTest::newRow("ASCII text before a non-ASCII letter") << 0 << name << "KISTE " << first << 7;
    QTest::newRow("text at the end of the name") << 2 << name << "LID" << first << 4;
    QTest::newRow("text longer than any name") << 0 << name << "red box and more" << first << 0;
    // U+212A folds to "k": an ASCII text finds it.
    QTest::newRow("Kelvin sign found by k") << 0 << name << "kelvin" << first << 8;
    // FindExact starts from the first object whatever is current, and compares the whole text with
    // case.
    QTest::newRow("exact: first in creation order") << 4 << name << "Red box" << exact << 1;
    QTest::newRow("exact: case-sensitive") << 0 << name << "red box" << exact << 0;
    QTest::newRow("exact: whole text") << 0 << name << "Red" << exact << 0;
    QTest::newRow("exact: non-ASCII") << 0 << name << QStringLiteral("Kiste Äpfel") << exact << 7;
}

// The drawing is rebuilt for every row, so handles 1 to 8 are always the objects listed above.
void TestDrawing::findObject()
{
    QFETCH(int, current);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, option);
    QFETCH(int, found);

    Drawing d;
    for (const char *n : {"Red box", "blue Box", "Green", "BOX lid", "Red box"})
        addNamed(d, QString::fromLatin1(n));
    addNamed(d, QString());
    addNamed(d, QStringLiteral("Kiste Äpfel"));
    addNamed(d, QStringLiteral("\u212Aelvin"));
    d.setCurrentHandle(current);

    QCOMPARE(d.findObject(key, text, option), found);
    // A hit makes the found object current; a miss leaves the current handle where it was.
    QCOMPARE(d.currentHandle(), found ? found : current);
}

void TestDrawing::findNextContinuesAfterLastFound()
{
    Drawing d;
    for (const char *n : {"shelf A", "box", "Shelf B", "crate", "top SHELF"})
        addNamed(d, QString::fromLatin1(n));

    // No name is exactly "shelf", so FindExact finds nothing and sets no continuation point.
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindExact), 0);
    // Handle 5 is current here, yet FindNext starts from the first object because there is no
    // earlier hit.
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 1);   // nothing found yet: from the start
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 3);

    // FindNext follows the last hit, not the current object.
    d.setCurrentHandle(1);
    // Handle 1 was made current, but FindNext continues after its last hit, handle 3, and reaches
    // "top SHELF".
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 5);
    // Past the last object FindNext reports 0; the current handle stays on the last hit.
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 0);
    QCOMPARE(d.currentHandle(), 5);

    // A FindFirst hit moves the continuation point as well.
    d.setCurrentHandle(0);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindFirst), 1);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 3);

    // The last hit may be deleted: the search goes on after where it was.
    QVERIFY(d.deleteObject(3));
    // Handle 3 is gone, so the search resumes at the position where it stood and the empty text
    // matches the next object, "crate".
    QCOMPARE(d.findObject(u"Name", u"", Drawing::FindNext), 4);
}

void TestDrawing::areaTaken_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("taken");

    // Objects: (10,10)-(20,30) and, given right-to-left, (100,100)-(90,80).
    QTest::newRow("inside") << QRect(12, 12, 2, 2) << true;
    QTest::newRow("covers it") << QRect(0, 0, 50, 50) << true;
    QTest::newRow("touches the right edge") << QRect(QPoint(20, 0), QPoint(25, 40)) << true;
    QTest::newRow("touches the left edge") << QRect(QPoint(0, 15), QPoint(10, 16)) << true;
    QTest::newRow("touches a corner") << QRect(QPoint(20, 30), QPoint(22, 33)) << true;
    QTest::newRow("one unit right of it") << QRect(QPoint(21, 0), QPoint(25, 40)) << false;
    QTest::newRow("one unit below it") << QRect(QPoint(10, 31), QPoint(20, 40)) << false;
    QTest::newRow("apart") << QRect(40, 40, 10, 10) << false;
    QTest::newRow("reversed object") << QRect(QPoint(85, 79), QPoint(90, 80)) << true;
    QTest::newRow("between the two") << QRect(QPoint(21, 31), QPoint(89, 79)) << false;
}

// Edges count as inside: the first object spans x 10 to 20 and y 10 to 30 inclusive, so an area
// starting at x 20 is taken and one starting at x 21 is free. The reversed object is normalised to
// x 90 to 100, y 80 to 100, so the area ending at (90,80) touches its corner.
void TestDrawing::areaTaken()
{
    QFETCH(QRect, area);
    QFETCH(bool, taken);

    Drawing d;
    // An empty drawing never reports an area as taken.
    QVERIFY(!d.areaTaken(area));
    d.addObject(Drawing::Rectangle, 10, 10, 20, 30);
    d.addObject(Drawing::Rectangle, 100, 100, 90, 80);
    QCOMPARE(d.areaTaken(area), taken);
}

void TestDrawing::deleteObject()
{
    Drawing d;
    for (int i = 0; i < 4; ++i)
        addNamed(d, QStringLiteral("n%1").arg(i + 1));
    // setSelectedAt counts from 0: positions 0 and 2 are handles 1 and 3.
    d.setSelectedAt(0, true);
    d.setSelectedAt(2, true);
    QCOMPARE(d.selectedCount(), 2);

    // Deleting the current object leaves the handle current but naming nothing.
    d.setCurrentHandle(3);
    // Handle 3 is both current and selected, so its removal lowers the selected count.
    QVERIFY(d.deleteObject(3));
    QCOMPARE(d.currentHandle(), 3);
    QCOMPARE(d.currentIndex(), 0);
    QVERIFY(d.attribute(u"Name").isEmpty());
    QCOMPARE(d.selectedCount(), 1);

    QVERIFY(d.deleteObject(2));   // unselected
    QCOMPARE(d.selectedCount(), 1);
    QCOMPARE(d.count(), 2);

    // The object after the removed ones is still found by its handle.
    d.setCurrentHandle(4);
    // Only handles 1 and 4 remain, so handle 4 is the second object and has 1-based index 2.
    QCOMPARE(d.currentIndex(), 2);
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("n4"));

    QVERIFY(d.deleteObject(1));
    QCOMPARE(d.selectedCount(), 0);
    // Handle 0 names nothing, so nothing is deleted.
    QVERIFY(!d.deleteObject(0));
}

void TestDrawing::bounds()
{
    Drawing d;
    const Drawing::Handle h = d.addObject(Drawing::Rectangle, 30, 40, 10, 20);

    // Corners are kept as given; the rectangle is normalised and includes both.
    QCOMPARE(d.objectAt(0).x1, 30);
    QCOMPARE(d.objectAt(0).y2, 20);
    QCOMPARE(d.bounds(), QRect(QPoint(10, 20), QPoint(30, 40)));
    QCOMPARE(d.bounds().width(), 21);

    d.setBounds(-5, 7, 5, -7);
    QCOMPARE(d.bounds(), QRect(QPoint(-5, -7), QPoint(5, 7)));
    d.moveBy(10, -3);
    // Both corners move by (10,-3): (-5,-7) becomes (5,-10) and (5,7) becomes (15,4).
    QCOMPARE(d.bounds(), QRect(QPoint(5, -10), QPoint(15, 4)));

    // Drag moves go through the index.
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    // moveObjectAt counts from 0, so index 0 is the first object even though the new one is
    // current; (5,-10)-(15,4) moved by (1,1) gives (6,-9)-(16,5).
    d.moveObjectAt(0, 1, 1);
    d.setCurrentHandle(h);
    QCOMPARE(d.bounds(), QRect(QPoint(6, -9), QPoint(16, 5)));
}

void TestDrawing::selection_data()
{
    QTest::addColumn<QList<int>>("selectIndices");
    QTest::addColumn<int>("expectedCurrent");

    // Five objects, handles 1..5; handle 2 is current to begin with.
    QTest::newRow("none") << QList<int>() << 2;
    // makeSelectedCurrent makes the selected object with the lowest position current: index 3 is
    // handle 4, and among 4, 0 and 3 index 0, handle 1, wins. With nothing selected handle 2 stays
    // current.
    QTest::newRow("one") << QList<int>({3}) << 4;
    QTest::newRow("several: first in creation order") << QList<int>({4, 0, 3}) << 1;
    QTest::newRow("selected twice counts once") << QList<int>({4, 4}) << 5;
}

void TestDrawing::selection()
{
    QFETCH(QList<int>, selectIndices);
    QFETCH(int, expectedCurrent);

    Drawing d;
    for (int i = 0; i < 5; ++i)
        d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setCurrentHandle(2);
    for (int i : selectIndices)
        d.setSelectedAt(i, true);
    // Selecting an object twice counts once, so the expected count is the number of distinct
    // indices.
    const int distinct = int(QSet<int>(selectIndices.begin(), selectIndices.end()).size());
    QCOMPARE(d.selectedCount(), distinct);

    d.makeSelectedCurrent();
    QCOMPARE(d.currentHandle(), expectedCurrent);
    QCOMPARE(d.isSelected(), distinct > 0);

    // Unselecting through the current object and clearing keep the count right.
    if (distinct > 0) {
        d.setSelected(false);
        // The second deselect of an already unselected object must not lower the count again.
        d.setSelected(false);
        QCOMPARE(d.selectedCount(), distinct - 1);
    }
    // An out-of-range index is passed before clearing; afterwards the count must still be 0 and
    // every object unselected.
    d.setSelectedAt(99, true);
    d.clearSelection();
    QCOMPARE(d.selectedCount(), 0);
    for (int i = 0; i < d.count(); ++i)
        QVERIFY(!d.objectAt(i).selected);
}

void TestDrawing::integerFormatting_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // Integer attributes are stored as their full decimal text, including both ends of the qint64
    // range.
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-42) << "-42";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void TestDrawing::integerFormatting()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    Drawing d;
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Value", value);
    QCOMPARE(d.attribute(u"Value"), text);
}

void TestDrawing::doubleFormatting_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Doubles are written as the shortest text that reads back to the same value: -0.0 gives "0",
    // 1/3 keeps all sixteen digits, and very large or tiny values use an exponent with at least
    // two digits.
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative fraction") << -2.5 << "-2.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
    QTest::newRow("large whole") << 1e15 << "1000000000000000";
    QTest::newRow("beyond 64 bits") << 1.5e300 << "1.5e+300";
    QTest::newRow("tiny") << 2.5e-7 << "2.5e-07";
}

void TestDrawing::doubleFormatting()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    Drawing d;
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Value", value);
    QCOMPARE(d.attribute(u"Value"), text);
    QCOMPARE(d.attribute(u"Value").toDouble(), value);   // round trip
}

// Each row is a sequence of writes applied to a fresh store; the store must
// then agree with a plain map that saw the same writes.
void TestDrawing::attributeStore_data()
{
    using Writes = QList<QPair<int, QString>>;
    QTest::addColumn<Writes>("writes");

    // Each 'ü' takes two bytes in UTF-8, so this value is 600 bytes and needs two length bytes in
    // its record.
    const QString longText = QString(300, QChar(u'ü'));   // 600 bytes: two-byte length
    QTest::newRow("set three") << Writes{{1, "a"}, {2, "Kühlschrank"}, {3, "z"}};
    QTest::newRow("replace, same length") << Writes{{1, "abc"}, {2, "mid"}, {3, "end"}, {2, "MID"}};
    QTest::newRow("grow the middle past one length byte")
        << Writes{{1, "a"}, {2, "short"}, {3, "z"}, {2, longText}};
    QTest::newRow("shrink the middle below one length byte")
        << Writes{{1, "a"}, {2, longText}, {3, "z"}, {2, QStringLiteral("冷蔵庫 ✓")}};
    // Writing empty text removes key 2; doing the same to key 4, which was never written, must
    // report no change.
    QTest::newRow("empty removes") << Writes{{1, "a"}, {2, "b"}, {3, "c"}, {2, ""}, {4, ""}};
    QTest::newRow("caption beside attributes")
        << Writes{{AttributeStore::CaptionKey, QStringLiteral("Kühlschrank – 冷蔵庫 ✓")}, {0, "x"},
                  {AttributeStore::CaptionKey, "y"}};
    QTest::newRow("line breaks") << Writes{{5, "one\r\ntwo\r\n"}, {6, "\n"}};
    // Keys 64 apart share a bit of the store's key mask: removing one must
    // not hide the other, and the caption shares one with key 63.
    QTest::newRow("keys 64 apart, the later removed") << Writes{{1, "a"}, {65, "b"}, {129, "c"}, {65, ""}};
    QTest::newRow("keys 64 apart, the first removed") << Writes{{65, "b"}, {1, "a"}, {65, ""}, {1, "again"}};
    QTest::newRow("caption and key 63") << Writes{{63, "x"}, {AttributeStore::CaptionKey, "cap"}, {63, ""}};
    // Rewriting "abc" over "abc" reports nothing; the first "abd" reports a change, the second
    // does not.
    QTest::newRow("same text again") << Writes{{1, "abc"}, {2, "x"}, {1, "abc"}, {3, ""}, {1, "abd"}, {1, "abd"}};
}

void TestDrawing::attributeStore()
{
    using Writes = QList<QPair<int, QString>>;
    QFETCH(Writes, writes);

    AttributeStore store;
    QMap<quint16, QString> expected;
    for (const auto &w : writes) {
        // Reports a change exactly when the text differs from the one held.
        QCOMPARE(store.setValue(quint16(w.first), w.second), expected.value(quint16(w.first)) != w.second);
        if (w.second.isEmpty())
            expected.remove(quint16(w.first));
        else
            expected.insert(quint16(w.first), w.second);
    }

    QCOMPARE(store.size(), int(expected.size()));
    qsizetype contentBytes = 0;
    QMap<quint16, QString> seen;
    // Each key must come up exactly once.
    store.forEach([&](quint16 key, const char *utf8, qsizetype length) {
        QVERIFY(!seen.contains(key));
        seen.insert(key, QString::fromUtf8(utf8, length));
        // A record takes two key bytes, one length byte below 128 bytes of text or two from 128
        // on, then the UTF-8 text: "a" takes 2 + 1 + 1 = 4 bytes and the 600-byte text 2 + 2 + 600
        // = 604.
        contentBytes += 2 + (length < 128 ? 1 : 2) + length;
    });
    QCOMPARE(seen, expected);
    // Nothing but the records is kept: no stale bytes after replacements.
    QCOMPARE(store.byteSize(), contentBytes);

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY(store.contains(it.key()));
        QCOMPARE(store.value(it.key()), it.value());
        QCOMPARE(store.utf8Value(it.key()), it.value().toUtf8());
    }
    QVERIFY(!store.contains(77));
    QVERIFY(store.value(77).isEmpty());
    // Keys that were written and removed are gone.
    for (const auto &w : writes) {
        if (!expected.contains(quint16(w.first))) {
            QVERIFY(!store.contains(quint16(w.first)));
            QVERIFY(store.utf8View(quint16(w.first)).isEmpty());
        }
    }
}

void TestDrawing::pictures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(png));
    QFile pngFile(png);
    QVERIFY(pngFile.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = pngFile.readAll();

    // A file with an image extension but text inside, so the import has to look at the contents
    // and cannot go by the name.
    const QString notImage = dir.filePath(QStringLiteral("notes.png"));
    QFile text(notImage);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some words, not pixels");
    text.close();

    Drawing d;
    QString error;
    // A failed import must return false and fill the error text, both for unreadable contents and
    // for a missing file.
    QVERIFY(!d.importPicture(notImage, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!d.importPicture(dir.filePath(QStringLiteral("missing.png")), &error));
    QVERIFY(!error.isEmpty());

    QVERIFY(d.importPicture(png, &error));
    // An imported picture waits for the next Picture object; adding a Rectangle in between leaves
    // it waiting.
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);          // not a picture: leaves it pending
    const Drawing::Handle pic = d.addObject(Drawing::Picture, 0, 0, 4, 3);
    const Drawing::Handle bare = d.addObject(Drawing::Picture, 0, 0, 4, 3);
    // The first Picture takes the file's bytes unchanged, the next gets none, and the Rectangle at
    // handle 1 has no picture data.
    QCOMPARE(d.pictureData(pic), pngBytes);
    QVERIFY(d.pictureData(bare).isEmpty());
    QVERIFY(d.pictureData(1).isEmpty());
    // The last added object, bare, is current, and its kind is Picture.
    QCOMPARE(d.kind(), qint16(Drawing::Picture));

    QVERIFY(d.deleteObject(pic));
    // Deleting the object drops its picture data too.
    QVERIFY(d.pictureData(pic).isEmpty());
}

// Every change of an object raises its revision by one and is told before
// (the object as it was) and after (as it is now, revision raised), with what
// changed; the other objects keep their revisions. A write of what is
// already there changes nothing and tells nothing.
void TestDrawing::changesRaiseRevisionAndAreTold_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("what");   // Drawing::Changes; 0 for no change

    const int attribute = Drawing::AttributeChange, caption = Drawing::CaptionChange;
    const int geometry = Drawing::GeometryChange, look = Drawing::LookChange;
    QTest::newRow("attribute") << int(SetAttribute) << attribute;
    QTest::newRow("attribute, same text") << int(SetAttributeSame) << 0;
    QTest::newRow("attribute emptied") << int(SetAttributeEmpty) << attribute;
    QTest::newRow("unwritten attribute set empty") << int(SetUnwrittenEmpty) << 0;
    QTest::newRow("number attribute") << int(SetNumber) << attribute;
    QTest::newRow("caption") << int(SetCaption) << caption;
    QTest::newRow("caption of the same length") << int(SetCaptionSameLength) << caption;
    QTest::newRow("caption, same text") << int(SetCaptionSame) << 0;
    QTest::newRow("fill") << int(SetFill) << look;
    QTest::newRow("fill, same colour") << int(SetFillSame) << 0;
    QTest::newRow("text colour") << int(SetTextColour) << look;
    QTest::newRow("style A") << int(SetStyleA) << look;
    QTest::newRow("style B") << int(SetStyleB) << look;
    QTest::newRow("style C") << int(SetStyleC) << look;
    QTest::newRow("style, same number") << int(SetStyleSame) << 0;
    QTest::newRow("selected") << int(Select) << int(Drawing::SelectionChange);
    QTest::newRow("unselected deselected") << int(DeselectUnselected) << 0;
    QTest::newRow("selected by index") << int(SelectAtIndex) << int(Drawing::SelectionChange);
    QTest::newRow("layer") << int(SetLayer) << int(Drawing::LayerChange);
    QTest::newRow("layer, same") << int(SetLayerSame) << 0;
    QTest::newRow("bounds") << int(SetBounds) << geometry;
    QTest::newRow("bounds, same") << int(SetBoundsSame) << 0;
    QTest::newRow("moved") << int(MoveBy) << geometry;
    QTest::newRow("moved by nothing") << int(MoveByNothing) << 0;
    QTest::newRow("moved by index") << int(MoveAtIndex) << geometry;
    QTest::newRow("moved to the edge of the range") << int(MoveClamped) << geometry;
}

// setCurrentIndex(2) is 1-based, so the current object is the one at 0-based index 1, the object
// applyChange acts on.
void TestDrawing::changesRaiseRevisionAndAreTold()
{
    QFETCH(int, change);
    QFETCH(int, what);

    // Three objects; the middle one is current and is changed. The recorder
    // outlives the drawing, which tells it when it goes.
    Recorder recorder;
    Drawing d;
    // Every object gets the same values, so the "Same" variants meet exactly what they write.
    for (int i = 0; i < 3; ++i) {
        d.addObject(Drawing::Rectangle, 10 * i, 0, 10 * i + 10, 10);
        d.setAttribute(u"Name", u"Saw");
        d.setCaption(u"Saw");
        d.setFillColour(QColor(200, 100, 50));
        d.setLayer(1);
    }
    d.setCurrentIndex(2);
    const int index = 1;
    std::vector<quint32> revisions;
    for (int i = 0; i < d.count(); ++i)
        revisions.push_back(d.objectAt(i).revision);
    QVERIFY(revisions[index] > 0);   // the writes above raised it already
    const QString before = snapshot(d).value(index);

    // The observer is attached only after the setup, so the recorder holds nothing but the calls
    // the change itself makes.
    recorder.drawing = &d;
    d.setObserver(&recorder);
    applyChange(d, ObjectChange(change), index);

    // A real change raises the middle object's revision by exactly one; a no-op leaves it as it
    // was.
    const quint32 raised = what ? revisions[index] + 1 : revisions[index];
    QCOMPARE(d.objectAt(index).revision, raised);
    QCOMPARE(d.objectAt(0).revision, revisions[0]);
    QCOMPARE(d.objectAt(2).revision, revisions[2]);
    if (!what) {
        QCOMPARE(snapshot(d).value(index), before);
        QCOMPARE(recorder.calls, QStringList());
        return;
    }
    const QString after = snapshot(d).value(index);
    QVERIFY(after != before);
    // Exactly two calls: before, with the old revision and snapshot, then after, with the raised
    // revision and the new snapshot, both carrying the same change flags.
    QCOMPARE(recorder.calls, QStringList({
        QStringLiteral("before 1 changes %1 r%2 %3").arg(what).arg(revisions[index]).arg(before),
        QStringLiteral("after 1 changes %1 r%2 %3").arg(what).arg(raised).arg(after),
    }));
}

// clearSelection on a plan-sized selection must not tell each object: up to
// Drawing::ManyObjects are told one by one, more in a single call. Either way
// every deselected object's revision rises and no other.
void TestDrawing::clearSelectionTellsFewOneByOne_data()
{
    // Number of objects selected before clearSelection is called.
    QTest::addColumn<int>("selected");
    QTest::newRow("none") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("as many as are told one by one") << int(Drawing::ManyObjects);
    QTest::newRow("one more") << Drawing::ManyObjects + 1;
    QTest::newRow("thousands") << 5000;
}

void TestDrawing::clearSelectionTellsFewOneByOne()
{
    QFETCH(int, selected);

    // Every other object selected, so that unselected ones lie between them.
    Recorder recorder;
    Drawing d;
    // Objects at odd positions are selected, and three more are added so an unselected object also
    // follows the last selected one; for 5000 that makes 10003 objects.
    const int objects = 2 * selected + 3;
    for (int i = 0; i < objects; ++i)
        d.addObject(Drawing::Rectangle, i, 0, i + 1, 1);
    for (int i = 0; i < selected; ++i)
        d.setSelectedAt(2 * i + 1, true);
    QCOMPARE(d.selectedCount(), selected);
    std::vector<quint32> revisions;
    for (int i = 0; i < objects; ++i)
        revisions.push_back(d.objectAt(i).revision);

    d.setObserver(&recorder);
    d.clearSelection();

    QCOMPARE(d.selectedCount(), 0);
    QStringList expected;
    const int selection = Drawing::SelectionChange;
    // Above ManyObjects the observer gets a single call naming the change; otherwise it gets a
    // before/after pair for each deselected object, in position order.
    if (selected > Drawing::ManyObjects) {
        expected << QStringLiteral("many %1").arg(selection);
    } else {
        for (int i = 0; i < selected; ++i)
            expected << Recorder::about("before", 2 * i + 1, Drawing::SelectionChange, nullptr)
                     << Recorder::about("after", 2 * i + 1, Drawing::SelectionChange, nullptr);
    }
    QCOMPARE(recorder.calls, expected);
    for (int i = 0; i < objects; ++i) {
        // Only odd positions below 2 * selected were selected: with three selected these are 1, 3
        // and 5, while 7 is odd but was never selected.
        const bool wasSelected = i % 2 == 1 && i < 2 * selected;
        QVERIFY(!d.objectAt(i).selected);
        QCOMPARE(d.objectAt(i).revision, revisions[size_t(i)] + (wasSelected ? 1 : 0));
    }
}

void TestDrawing::addingAndRemovingAreTold()
{
    Recorder recorder;
    Drawing d;
    recorder.drawing = &d;
    d.setObserver(&recorder);

    const Drawing::Handle a = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    const Drawing::Handle b = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.addObject(Drawing::Picture, 0, 0, 1, 1);
    // A newly added object starts at revision 0; adding later objects does not raise it.
    QCOMPARE(d.objectAt(1).revision, 0u);
    QVERIFY(d.deleteObject(b));
    // Deleting a handle that is already gone tells the observer nothing.
    QVERIFY(!d.deleteObject(b));
    QVERIFY(d.deleteObject(a));
    // Told while the object is still there: the count is the one before.
    QCOMPARE(recorder.calls, QStringList({"added 0 of 1", "added 1 of 2", "added 2 of 3", "removing 1 of 3",
                                          "removing 0 of 2"}));
    QCOMPARE(d.count(), 1);
}

// An observer hears only of the drawing it was given to: copies and
// drawings moved into new ones start without one, assignment keeps the
// target's own observer (told reset), and a drawing moved from is left empty
// with its observer told so.
enum ObserverCase { MoveConstructed, MovedOver, MovedAway, CopyConstructed, CopiedOver, Cleared, ReadFromFile,
                    Destroyed };

// watchedCalls and otherCalls are what the watched drawing's and the other drawing's observers
// must hear during the operation.
void TestDrawing::observerStaysWithItsDrawing_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("watchedCalls");
    QTest::addColumn<QStringList>("otherCalls");
    QTest::addColumn<int>("watchedCount");   // objects left in the watched drawing; -1 when destroyed

    const QStringList none;
    QTest::newRow("moved into a new drawing") << int(MoveConstructed) << QStringList{"reset to 0"} << none << 0;
    QTest::newRow("another moved over it") << int(MovedOver) << QStringList{"reset to 3"} << QStringList{"reset to 0"} << 3;
    QTest::newRow("moved over another") << int(MovedAway) << QStringList{"reset to 0"} << QStringList{"reset to 2"} << 0;
    QTest::newRow("copied into a new drawing") << int(CopyConstructed) << none << none << 2;
    QTest::newRow("another copied over it") << int(CopiedOver) << QStringList{"reset to 3"} << none << 3;
    QTest::newRow("cleared") << int(Cleared) << QStringList{"reset to 0"} << none << 0;
    QTest::newRow("read from a file") << int(ReadFromFile) << QStringList{"reset to 3"} << none << 3;
    QTest::newRow("destroyed") << int(Destroyed) << QStringList{"destroyed"} << none << -1;
}

void TestDrawing::observerStaysWithItsDrawing()
{
    QFETCH(int, operation);
    QFETCH(QStringList, watchedCalls);
    QFETCH(QStringList, otherCalls);
    QFETCH(int, watchedCount);

    // Declared before the drawings, so both recorders are still alive when a drawing tells its
    // observer it is being destroyed.
    Recorder watcher, otherWatcher;   // outlive the drawings
    auto watched = std::make_unique<Drawing>();
    auto other = std::make_unique<Drawing>();
    for (int i = 0; i < 2; ++i)
        watched->addObject(Drawing::Rectangle, 0, 0, 1, 1);
    for (int i = 0; i < 3; ++i)
        other->addObject(Drawing::Rectangle, 5, 5, 6, 6);
    watcher.drawing = watched.get();
    otherWatcher.drawing = other.get();
    watched->setObserver(&watcher);
    other->setObserver(&otherWatcher);

    // Holds the drawing a move or copy constructor creates; it must come out with no observer of
    // its own.
    std::unique_ptr<Drawing> made;   // a drawing the operation makes
    switch (ObserverCase(operation)) {
    case MoveConstructed:
        made = std::make_unique<Drawing>(std::move(*watched));
        QCOMPARE(made->count(), 2);
        break;
    case MovedOver:
        *watched = std::move(*other);
        QCOMPARE(other->count(), 0);
        break;
    case MovedAway:
        *other = std::move(*watched);
        QCOMPARE(other->count(), 2);
        break;
    case CopyConstructed:
        made = std::make_unique<Drawing>(*watched);
        QCOMPARE(made->count(), 2);
        break;
    case CopiedOver:
        *watched = *other;
        QCOMPARE(other->count(), 3);
        break;
    case Cleared:
        watched->clear();
        break;
    case ReadFromFile: {
        // The other drawing is written into an in-memory buffer and read back into the watched
        // one, whose observer is told of a reset to 3 objects.
        QBuffer file;
        QVERIFY(file.open(QIODevice::ReadWrite));
        QString error;
        QVERIFY2(DrawingFile::write(*other, file, &error), qPrintable(error));
        file.seek(0);
        QVERIFY2(DrawingFile::read(*watched, file, &error), qPrintable(error));
        break;
    }
    case Destroyed:
        // Cleared first, so the recorder's count() does not read the drawing while it is being
        // destroyed.
        watcher.drawing = nullptr;
        watched.reset();
        break;
    }

    QCOMPARE(watcher.calls, watchedCalls);
    QCOMPARE(otherWatcher.calls, otherCalls);
    if (made)
        QCOMPARE(made->observer(), nullptr);
    // Whatever was done, the other drawing keeps its own observer.
    QCOMPARE(other->observer(), static_cast<DrawingObserver *>(&otherWatcher));
    if (watchedCount < 0)
        return;
    // Apart from the destroyed case, the watched drawing keeps its observer through moves, copies,
    // clearing and reading.
    QCOMPARE(watched->observer(), static_cast<DrawingObserver *>(&watcher));
    QCOMPARE(watched->count(), watchedCount);

    // From now on each drawing's changes reach its own observer only.
    watcher.calls.clear();
    otherWatcher.calls.clear();
    watched->addObject(Drawing::Rectangle, 0, 0, 1, 1);
    other->addObject(Drawing::Rectangle, 0, 0, 1, 1);
    if (made)
        made->addObject(Drawing::Rectangle, 0, 0, 1, 1);
    // The next add lands after the objects left: with three, as after MovedOver, the line is
    // "added 3 of 4".
    QCOMPARE(watcher.calls, QStringList{QStringLiteral("added %1 of %2").arg(watchedCount).arg(watchedCount + 1)});
    // The other observer hears exactly its own drawing's add and nothing from the watched or the
    // made one.
    QCOMPARE(otherWatcher.calls.size(), 1);
}

void TestDrawing::contentsIdTellsContentsApart()
{
    Drawing d;
    // The id stays as long as the set of objects is only added to, changed or removed from one by
    // one.
    const quint64 made = d.contentsId();
    // Changes of objects keep it: their handles and revisions tell them.
    const int h = d.addObject(Drawing::Rectangle, 0, 0, 4, 4);
    d.setAttribute(u"Name", u"Lamp");
    d.moveBy(3, 3);
    d.deleteObject(h);
    QCOMPARE(d.contentsId(), made);

    Drawing copy(d);
    // A copy gets an id of its own even though its objects are the same.
    QVERIFY(copy.contentsId() != made);
    QSet<quint64> seen{made, copy.contentsId()};
    // True only if the drawing's id has not been seen before, and each id seen is remembered, so
    // every later step must produce an id not yet seen.
    const auto renewed = [&seen](const Drawing &drawing) {
        const bool fresh = !seen.contains(drawing.contentsId());
        seen.insert(drawing.contentsId());
        return fresh;
    };
    d.clear();
    QVERIFY(renewed(d));
    d = copy;
    QVERIFY(renewed(d));
    Drawing moved(std::move(copy));
    QVERIFY(renewed(moved));
    // The drawing moved from is left empty, which counts as new contents and so as a new id.
    QVERIFY(renewed(copy));   // left empty: other contents too
    QBuffer file;
    QVERIFY(file.open(QIODevice::ReadWrite));
    QString error;
    QVERIFY2(DrawingFile::write(moved, file, &error), qPrintable(error));
    file.seek(0);
    QVERIFY2(DrawingFile::read(d, file, &error), qPrintable(error));
    // Reading a file replaces the whole contents, so the drawing gets a new id again.
    QVERIFY(renewed(d));
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
