// Box totals over a bare drawing: the one walk over the plan gives, value for
// value, what a walk over the whole plan for every box gives, also where a
// box's total itself counts towards another box, and values are read the way
// the rest of the program reads a number at the start of a text.

#include "canvas/Drawing.h"
#include "plan/BoxTotals.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QtTest>

#include <functional>

namespace {

// The walk the totals are defined by: for every listed box, first to last,
// every object in drawing order; an object whose "Info" is the box has an
// empty "Value" set to 0 and adds the number its "Value" starts with; then
// every location part of that name takes the total.
void walkPerBox(Drawing &d, const QStringList &boxes)
{
    // Checks BoxTotals::update against the reference walk defined here, and
    // BoxTotals::leadingNumber against Schema::leadingNumber. Each data-driven case runs one Build
    // function on two separate drawings: walkPerBox runs on one, and update runs through a Plan on
    // the other. values() then prints every object's handle and Value text for the comparison.
    // garage and currentObjectStays pin concrete results and the current object. The memo test
    // primes a Memo, changes the drawing or the box list, and requires the second update to match
    // a fresh walk.
    for (const QString &box : boxes) {
        // The total restarts for each listed name, so a name listed twice is summed twice, and its
        // second pass sees the total its first pass wrote.
        double total = 0;
        for (int j = 1; j <= d.count(); ++j) {
            d.setCurrentIndex(j);
            const QString info = d.attribute(Schema::Info);
            // An empty Info never matches, so an empty box name sums nothing; a location named ""
            // with value 4 is set to 0.
            if (info.isEmpty() || info != box)
                continue;
            // The written 0 is a visible side effect: an item with an empty value prints as "4:0"
            // afterwards.
            if (d.attribute(Schema::Value).isEmpty())
                d.setAttribute(Schema::Value, qint64(0));
            // Location bodies whose Info names this box count as well, with whatever Value they
            // hold at this moment.
            total += Schema::leadingNumber(d.attribute(Schema::Value));
        }
        // A second pass, so that the total is final before it is written into every location
        // object of that name; loadout strips are skipped because of their Type.
        for (int k = 1; k <= d.count(); ++k) {
            d.setCurrentIndex(k);
            if (d.attribute(Schema::Type) == Schema::KindLocation && d.attribute(Schema::Name) == box)
                d.setAttribute(Schema::Value, total);
        }
    }
}

// Every object's handle, "Value" and whether it has one at all.
QStringList values(const Drawing &d)
{
    QStringList out;
    const int id = d.keyId(Schema::Value);
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        const bool has = id >= 0 && o.attributes.contains(quint16(id));
        out << QStringLiteral("%1:%2").arg(o.handle).arg(has ? o.attributes.value(quint16(id)) : QStringLiteral("<none>"));
    }
    return out;
}

void addObject(Drawing &d, const QString &type, const QString &name, const QString &info, const QString &value,
               bool withValue = true)
{
    // A 4 x 4 rectangle at the origin; the totals ignore geometry.
    d.addObject(Schema::RectangleKind, 0, 0, 4, 4);
    d.setAttribute(Schema::Type, type);
    d.setAttribute(Schema::Name, name);
    d.setAttribute(Schema::Info, info);
    // With withValue false the object gets no Value at all, which differs from an empty one.
    if (withValue)
        d.setAttribute(Schema::Value, value);
}

void location(Drawing &d, const QString &name, const QString &value = QStringLiteral("0"),
              const QString &info = QString())
{
    addObject(d, Schema::KindLocation, name, info, value);
}

void item(Drawing &d, const QString &box, const QString &value)
{
    // Items are named "Item" and name their box in Info.
    addObject(d, Schema::KindObject, QStringLiteral("Item"), box, value);
}

using Build = std::function<void(Drawing &)>;

} // namespace

// Registering the function types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(std::function<void(Drawing &, QStringList &)>)

class tst_boxtotals : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data();
    void leadingNumber();
    void sameAsTheWalkPerBox_data();
    void sameAsTheWalkPerBox();
    void garage();
    void currentObjectStays();
    void memoFollowsEveryChange_data();
    void memoFollowsEveryChange();
};

void tst_boxtotals::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole") << "10" << 10.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("unit after it") << "12.5 kg" << 12.5;
    // Blanks are skipped anywhere inside the number: " 1 2 . 5 " reads as 12.5.
    QTest::newRow("blanks inside") << " 1 2 . 5 " << 12.5;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    // A second point ends the number, so "1.2.3" gives 1.2.
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("sign after digits ends it") << "4-2" << 4.0;
    // Only one leading sign is taken, so "--4" reads as 0.
    QTest::newRow("two signs") << "--4" << 0.0;
    QTest::newRow("decimal comma ends it") << "2,5" << 2.0;
    QTest::newRow("exponent is no part of it") << "1e3" << 1.0;
    QTest::newRow("word") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // Only the blank is skipped; a tab ends the text before any digit.
    QTest::newRow("tab is no blank") << "\t5" << 0.0;
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\xd9\xa3") << 0.0;   // Arabic-Indic three
    QTest::newRow("non-ASCII after the number") << QString::fromUtf8("8\xc2\xa0kg") << 8.0;
    // The shortest text of 0.1 + 0.2 must read back to the very same double.
    QTest::newRow("shortest text of a total") << "0.30000000000000004" << 0.30000000000000004;
    QTest::newRow("long number") << QStringLiteral("1") + QString(40, QLatin1Char('0')) << 1e40;
    // A value beyond the double range reads as 0, not as infinity.
    QTest::newRow("longer than a double") << QStringLiteral("1") + QString(400, QLatin1Char('0')) << 0.0;
    QTest::newRow("long fraction") << QStringLiteral("0.") + QString(40, QLatin1Char('3')) << 0.3333333333333333;
}

void tst_boxtotals::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // BoxTotals reads UTF-8 bytes while Schema reads a QString; both must give the same value.
    const QByteArray utf8 = text.toUtf8();
    // The same double as the text reader gives, which the expected value
    // pins down.
    QCOMPARE(BoxTotals::leadingNumber(utf8), Schema::leadingNumber(text));
    QCOMPARE(BoxTotals::leadingNumber(utf8), expected);
}

void tst_boxtotals::sameAsTheWalkPerBox_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<Build>("build");

    // Attic's body goes from 99 to 10 (10 + 0 + 0, since "" and "abc" read as 0), Shelf gets 2.5
    // and the unset value counts 0, and Barn is not listed, so its 7 stays.
    QTest::newRow("items in two boxes, empty values, a word, a box not listed")
        << QStringList{"Attic", "Shelf"} << Build([](Drawing &d) {
               location(d, "Attic", "99");
               item(d, "Attic", "10");
               item(d, "Shelf", "2.5 kg");
               item(d, "Attic", "");
               item(d, "Barn", "4");
               location(d, "Shelf");
               location(d, "Barn", "7");
               item(d, "Attic", "abc");
               addObject(d, Schema::KindObject, "No value", "Shelf", QString(), false);
           });
    // In this order the sum is 0.7, not 1.3: at 1e16 both the 0.6 so far and the following 1 fall
    // below the spacing between doubles there and are lost, so the result only matches if the
    // additions run in the walk's order.
    QTest::newRow("sums that are not exact in binary") << QStringList{"Attic"} << Build([](Drawing &d) {
        location(d, "Attic");
        for (const char *v : {"0.1", "0.2", "0.3", "10000000000000000", "1", "-10000000000000000", "0.7"})
            item(d, "Attic", QString::fromLatin1(v));
    });
    // A box body whose own "Info" names another box counts with the total it
    // has when that box is summed: its new one when its own box comes first
    // in the list, its old one otherwise.
    QTest::newRow("box total counted in a later box") << QStringList{"Attic", "Shelf"} << Build([](Drawing &d) {
        // With Attic first its body becomes 3, and Shelf then sums 0.1 + 3 + 0.2.
        item(d, "Shelf", "0.1");
        location(d, "Attic", "5", "Shelf");
        item(d, "Attic", "3");
        item(d, "Shelf", "0.2");
        location(d, "Shelf");
    });
    QTest::newRow("box total counted in an earlier box") << QStringList{"Shelf", "Attic"} << Build([](Drawing &d) {
        // With Shelf first, Shelf sums 0.1 + 5 + 0.2 from the body's old 5, and Attic becomes 3
        // afterwards.
        item(d, "Shelf", "0.1");
        location(d, "Attic", "5", "Shelf");
        item(d, "Attic", "3");
        item(d, "Shelf", "0.2");
        location(d, "Shelf");
    });
    QTest::newRow("box body without a value counted in another box") << QStringList{"Shelf", "Attic"}
                                                                      << Build([](Drawing &d) {
                                                                             // The body's empty Value is set to 0 when Shelf is
                                                                             // summed and counts as 0; Attic then takes 3.
                                                                             location(d, "Attic", "", "Shelf");
                                                                             item(d, "Attic", "3");
                                                                             location(d, "Shelf");
                                                                         });
    QTest::newRow("box body in its own box") << QStringList{"Attic"} << Build([](Drawing &d) {
        // The body's own 6 counts towards itself: Attic becomes 6 + 1 = 7.
        location(d, "Attic", "6", "Attic");
        item(d, "Attic", "1");
    });
    QTest::newRow("name listed twice, body in its own box") << QStringList{"Attic", "Shelf", "Attic"}
                                                            << Build([](Drawing &d) {
                                                                   // First Attic pass: 6 + 1 + 2 = 9, counting Shelf's
                                                                   // body, whose Info is Attic. Shelf has nothing, so
                                                                   // it becomes 0. Second Attic pass: 9 + 1 + 0 = 10.
                                                                   location(d, "Attic", "6", "Attic");
                                                                   item(d, "Attic", "1");
                                                                   location(d, "Shelf", "2", "Attic");
                                                               });
    QTest::newRow("two bodies of one name, a loadout strip with an Info") << QStringList{"Attic"}
                                                                           << Build([](Drawing &d) {
                                                                                  // Both Attic bodies take the total 2; the strip's
                                                                                  // empty Value becomes 0, counts 0 and is not
                                                                                  // overwritten, since its Type is not a location.
                                                                                  location(d, "Attic");
                                                                                  location(d, "Attic", "8");
                                                                                  addObject(d, Schema::KindLoadout, "Attic",
                                                                                            "Attic", "");
                                                                                  item(d, "Attic", "2");
                                                                              });
    QTest::newRow("empty name in the list") << QStringList{"", "Attic"} << Build([](Drawing &d) {
        // The name "" sums nothing, so its body becomes 0, and Attic also becomes 0 because the
        // item's empty Info matches no box.
        location(d, "", "4");
        item(d, "", "9");
        location(d, "Attic", "1");
    });
    QTest::newRow("nothing in the box") << QStringList{"Loft"} << Build([](Drawing &d) {
        // A box with nothing in it still has its total written: 12 becomes 0.
        location(d, "Loft", "12");
        item(d, "Attic", "3");
    });
}

void tst_boxtotals::sameAsTheWalkPerBox()
{
    QFETCH(QStringList, boxes);
    QFETCH(Build, build);
    // Two separate drawings from one Build, so the reference walk cannot affect what update sees.
    Drawing expected;
    build(expected);
    walkPerBox(expected, boxes);

    Drawing drawing;
    build(drawing);
    Plan plan(drawing);
    // update works through the Plan, and the results are read from the drawing underneath it.
    BoxTotals::update(plan, boxes);

    QCOMPARE(values(drawing), values(expected));
}

void tst_boxtotals::garage()
{
    Drawing d;
    location(d, "Garage", "0");
    item(d, "Garage", "10");
    item(d, "Garage", "2.5");
    item(d, "Garage", "");
    location(d, "Loft", "3");
    Plan plan(d);

    // Loft comes first and holds nothing, so it becomes 0; Garage sums 10 + 2.5 + 0 = 12.5, and
    // the empty item becomes 0.
    BoxTotals::update(plan, {"Loft", "Garage"});

    QCOMPARE(values(d), (QStringList{"1:12.5", "2:10", "3:2.5", "4:0", "5:0"}));
}

void tst_boxtotals::currentObjectStays()
{
    Drawing d;
    location(d, "Garage", "0");
    item(d, "Garage", "");
    // The item, not the first object, is made current, so that restoring the first object would
    // not pass.
    const int current = d.objectAt(1).handle;
    d.setCurrentHandle(current);
    Plan plan(d);

    BoxTotals::update(plan, {"Garage"});

    QCOMPARE(d.currentHandle(), current);
    QCOMPARE(values(d), (QStringList{"1:0", "2:0"}));
}

using Change = std::function<void(Drawing &, QStringList &)>;

void tst_boxtotals::memoFollowsEveryChange_data()
{
    QTest::addColumn<Change>("change");
    // Maps a 0-based position to the 1-based index that setCurrentIndex takes.
    const auto at = [](Drawing &d, int index) { d.setCurrentIndex(index + 1); };
    QTest::newRow("nothing") << Change([](Drawing &, QStringList &) {});
    QTest::newRow("a value") << Change([=](Drawing &d, QStringList &) {
        at(d, 2);
        d.setAttribute(Schema::Value, u"7.25");
    });
    QTest::newRow("a value emptied") << Change([=](Drawing &d, QStringList &) {
        at(d, 1);
        d.setAttribute(Schema::Value, u"");
    });
    QTest::newRow("an item to another box") << Change([=](Drawing &d, QStringList &) {
        at(d, 1);
        d.setAttribute(Schema::Info, u"Loft");
    });
    // The box list is renamed along with the body, so the walk sums "Shed".
    QTest::newRow("a box renamed") << Change([=](Drawing &d, QStringList &boxes) {
        at(d, 0);
        d.setAttribute(Schema::Name, u"Shed");
        boxes = QStringList{"Shed", "Loft"};
    });
    // Deletes the Garage item worth 10.
    QTest::newRow("an item deleted") << Change([](Drawing &d, QStringList &) { d.deleteObject(d.objectAt(1).handle); });
    QTest::newRow("an item added") << Change([](Drawing &d, QStringList &) { item(d, "Loft", "4"); });
    QTest::newRow("the box list") << Change([](Drawing &, QStringList &boxes) { boxes = QStringList{"Loft"}; });
    // Other contents under the same handles, none of them changed since it
    // was made: only the drawing's contents id tells them apart.
    QTest::newRow("other contents, same handles") << Change([](Drawing &d, QStringList &) {
        Drawing other;
        location(other, "Garage", "0");
        item(other, "Garage", "100");
        item(other, "Loft", "1");
        location(other, "Loft", "0");
        // The replacement reuses handles 1 to 4, so only the contents id can show that the memo is
        // stale.
        d = std::move(other);
    });
}

void tst_boxtotals::memoFollowsEveryChange()
{
    QFETCH(Change, change);
    Drawing d;
    location(d, "Garage", "0");
    item(d, "Garage", "10");
    item(d, "Garage", "2.5");
    location(d, "Loft", "3");
    item(d, "Loft", "1");
    QStringList boxes{"Garage", "Loft"};
    Plan plan(d);
    BoxTotals::Memo memo;
    // The first update fills the memo, which the second update then has to check against every
    // kind of change.
    BoxTotals::update(plan, boxes, &memo);

    change(d, boxes);
    // Copied after the change, so the reference walk sees exactly the state that the second update
    // gets.
    Drawing expected = d;
    walkPerBox(expected, boxes);
    BoxTotals::update(plan, boxes, &memo);

    QCOMPARE(values(d), values(expected));
}

QTEST_MAIN(tst_boxtotals)
#include "tst_boxtotals.moc"
