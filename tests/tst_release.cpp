// What the end of every press or drag on the canvas does: what it shows of
// the object under the pointer, the drops it sends back, the panel colours
// and field names it leaves, and the restacking -- in the editor and in the
// reader.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "editing/PanelColours.h"
#include "plan/Schema.h"
#include "support/MovesPlan.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QtTest>

#include <algorithm>

using namespace MovesPlan;
using namespace PlanBuilder;
using namespace WindowDriver;

// Qt Test runs each private slot as one test; a slot with a _data partner runs once per row that
// partner adds, and its QFETCH calls read that row's columns by name.
class tst_release : public QObject
{
    Q_OBJECT

private slots:
    void dropsThatGoBack_data();
    void dropsThatGoBack();
    void severalSelectedMoveTogether();
    void releaseColoursAndLabels_data();
    void releaseColoursAndLabels();
    void releaseOnAPicture_data();
    void releaseOnAPicture();
};

void tst_release::dropsThatGoBack_data()
{
    // The "dragged" and "target" columns are keys of the objects map in dropsThatGoBack, or
    // "empty" for a target with no object under it. The "waits" column says whether the drop
    // leaves a pending move and shows locationcombo1.
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("goesBack");
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("label7");
    QTest::addColumn<bool>("waits");

    // These are the zLabel1 texts expected after release, one for each kind of thing under the
    // pointer.
    const QString strip("Loadout"), body("Location"), item("Object"), empty("Mouse is over empty area");
    // This is the only row that leaves a move waiting: an item dropped on another box's strip
    // stays where it was let go, with its handle in pendingMoves.
    QTest::newRow("item on a strip") << false << "a" << "strip" << false << strip << "Value" << true;
    QTest::newRow("item on a box") << false << "a" << "box" << false << body << "Value" << false;
    QTest::newRow("item on another item") << false << "a" << "b" << false << item << "Value" << false;
    // This differs from "item on another item" only in the pair dragged, yet here the item goes
    // back.
    QTest::newRow("item on one of its name") << false << "twin1" << "twin2" << true << item << "Value" << false;
    QTest::newRow("item on empty canvas") << false << "a" << "empty" << false << empty << "Value" << false;
    // This is the only row that expects Label7 to read "Total"; every other row expects "Value".
    QTest::newRow("box on a box") << false << "body" << "box" << true << body << "Total" << false;
    QTest::newRow("box on a strip") << false << "body" << "strip" << true << strip << "Value" << false;
    QTest::newRow("strip on a box") << false << "bodystrip" << "box" << true << body << "Value" << false;
    QTest::newRow("strip on a strip") << false << "bodystrip" << "strip" << false << strip << "Value" << false;
    QTest::newRow("box on an item") << false << "body" << "b" << false << item << "Value" << false;
    QTest::newRow("box on empty canvas") << false << "body" << "empty" << false << empty << "Value" << false;
    // The reader moves no item, and collects none.
    QTest::newRow("reader: item on a strip") << true << "a" << "strip" << true << strip << "Value" << false;
    QTest::newRow("reader: item on another item") << true << "a" << "b" << true << item << "Value" << false;
    QTest::newRow("reader: item on empty canvas") << true << "a" << "empty" << false << empty << "Value" << false;
    QTest::newRow("reader: box on empty canvas") << true << "body" << "empty" << false << empty << "Value" << false;
    QTest::newRow("reader: box on a box") << true << "body" << "box" << true << body << "Total" << false;
}

void tst_release::dropsThatGoBack()
{
    QFETCH(bool, reader);
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, goesBack);
    QFETCH(QString, under);
    QFETCH(QString, label7);
    QFETCH(bool, waits);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    const QMap<QString, int> objects{{"a", p.a},
                                     {"b", p.b},
                                     {"twin1", p.twin1},
                                     {"twin2", p.twin2},
                                     {"body", p.attic.location},
                                     {"bodystrip", p.attic.loadout},
                                     {"box", p.loft.location},
                                     {"strip", p.loft.loadout}};
    const int moved = objects.value(dragged);
    const QPoint home = cornerOf(w, moved);
    // This marker shows whether the release wrote zLabel8: for an "empty" target it must still
    // read "before".
    w.zLabel8->setText(QStringLiteral("before"));

    if (target == QLatin1String("empty"))
        dropAt(w, moved, emptySpot(w));
    else
        dropOn(w, moved, objects.value(target));

    QCOMPARE(cornerOf(w, moved) == home, goesBack);
    QCOMPARE(w.zLabel1->text(), under);
    const int onto = objects.value(target);
    // For a target, zLabel8 must hold that object's Name attribute. For "empty", onto is 0 and the
    // marker must survive.
    QCOMPARE(w.zLabel8->text(), onto ? attributeOf(w, onto, Schema::Name) : QStringLiteral("before"));
    QCOMPARE(w.Label7->text(), label7);
    // Every row expects pointer shape 100 after the release.
    QCOMPARE(w.Plotpad->PointerShape(), 100);
    // With waits, pendingMoves must hold just the dragged object's handle; otherwise it must be
    // empty.
    QCOMPARE(w.pendingMoves, waits ? handlesOf({moved}) : QStringList());
    QCOMPARE(w.locationcombo1->isVisible(), waits);
    // Items end above the boxes.
    QCOMPARE(layerOf(w, p.a), 3);
}

void tst_release::severalSelectedMoveTogether()
{
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    // The labels now tell of a release over Attic's body...
    clickObject(w, p.attic.location);
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Attic"));
    // Ctrl adds the strip to the selection instead of replacing it, so Count(2) reports two
    // selected.
    clickObject(w, p.attic.loadout, Qt::ControlModifier);
    QCOMPARE(w.Plotpad->Count(2), 2);
    w.document().setCurrentHandle(p.lamp);
    w.document().setLayer(0);
    const QPoint body = cornerOf(w, p.attic.location);
    const QPoint strip = cornerOf(w, p.attic.loadout);

    // ... and the whole box is dragged away by its body.
    dropAt(w, p.attic.location, emptySpot(w));

    // Both selected objects must shift by this same non-zero offset.
    const QPoint moved = cornerOf(w, p.attic.location) - body;
    QVERIFY(!moved.isNull());
    QCOMPARE(cornerOf(w, p.attic.loadout) - strip, moved);
    // The labels keep what they showed; the plan is restacked.
    QCOMPARE(w.zLabel1->text(), QStringLiteral("Location"));
    QCOMPARE(w.zLabel8->text(), QStringLiteral("Attic"));
    QCOMPARE(w.Plotpad->PointerShape(), 100);
    QCOMPARE(layerOf(w, p.lamp), 3);
    QCOMPARE(layerOf(w, p.attic.location), 2);
    // A box dragged to empty canvas leaves no move pending.
    QVERIFY(w.pendingMoves.isEmpty());
}

void tst_release::releaseColoursAndLabels_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("labelsCleared");
    QTest::newRow("item let go over empty canvas") << "item" << false;
    // The start object (handle 1) has no type: its release clears the names.
    QTest::newRow("start object clicked") << "start" << true;
}

void tst_release::releaseColoursAndLabels()
{
    QFETCH(QString, pressed);
    QFETCH(bool, labelsCleared);
    PlanFixture plan;
    const Handles p = writePlan(plan);
    frmMain &w = openPlan(plan);
    QCOMPARE(p.start, 1);
    // "item" presses b and later releases it over empty canvas. "start" presses and releases at
    // the same spot, which is a click.
    const int object = pressed == QLatin1String("item") ? p.b : p.start;
    // Only the press happens here; the release waits until the panel has been repainted below.
    press(w, centreOf(w, object));

    // Between the press and the release the panel is given colours and
    // field names of its own, to see what the release alone changes.
    const QColor fieldFill(1, 2, 3), fieldText(4, 5, 6);
    // These are Text[1], Text[18] and the other fields; the loop below adds Text[2] to Text[17].
    QList<QWidget *> fields{w.Text[1], w.Text[18], w.txtInfo, w.textheader, w.colour, w.Value, w.movehistory};
    for (int n = 2; n <= 17; ++n)
        fields << w.Text[size_t(n)];
    for (QWidget *field : fields) {
        PanelColours::setBackground(field, fieldFill);
        PanelColours::setForeground(field, fieldText);
    }
    PanelColours::setBackground(w.Combo1, QColor(10, 20, 30));
    PanelColours::setForeground(w.Combo1, QColor(40, 50, 60));
    // Each label gets a known text, so a release that clears them shows up as empty strings.
    for (QLabel *label : w.Label)
        label->setText(QStringLiteral("name"));

    // What the release leaves, seen before the click that follows it.
    QHash<QWidget *, QPair<QColor, QColor>> seen;
    QPair<QColor, QColor> combo;
    QStringList names;
    QObject spy;
    connect(w.Plotpad, &Plotwell::MouseUp, &spy, [&] {
        for (QWidget *field : fields)
            seen.insert(field, {baseOf(field), textColourOf(field)});
        combo = {baseOf(w.Combo1), textColourOf(w.Combo1)};
        names = labelTexts(w);
    });
    release(w, pressed == QLatin1String("item") ? emptySpot(w) : centreOf(w, object));

    QVERIFY(!seen.isEmpty());
    if (pressed == QLatin1String("item")) {
        // B left the list (it was never on it) and gave Combo1 its colours.
        QCOMPARE(combo.first, Wine);
        QCOMPARE(combo.second, White);
    }
    for (QWidget *field : std::as_const(fields)) {
        // Value, movehistory and Text[2] to Text[17] (begin()+2 up to but not including
        // begin()+18) must carry Combo1's colours as captured. Every other field must keep
        // fieldFill and fieldText.
        const bool spread = field == w.Value || field == w.movehistory
            || std::find(w.Text.begin() + 2, w.Text.begin() + 18, field) != w.Text.begin() + 18;
        QCOMPARE(seen.value(field), spread ? combo : qMakePair(fieldFill, fieldText));
    }
    // Both expectations hold sixteen entries, one for each label labelTexts returns.
    QCOMPARE(names, labelsCleared ? QStringList(16, QString()) : QStringList(16, QStringLiteral("name")));
}

void tst_release::releaseOnAPicture_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("pictureLast");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("under");
    // The release stops when the restacking leaves a picture current.
    QTest::newRow("picture last in the plan") << false << true << 2 << "";
    // With the item added after the picture, the release goes on to name the picture in zLabel1.
    QTest::newRow("an item last in the plan") << false << false << 2 << "Pic";
    // The linked picture stays on layer 1.
    QTest::newRow("picture with a linked file") << true << true << 1 << "";
}

void tst_release::releaseOnAPicture()
{
    QFETCH(bool, linked);
    QFETCH(bool, pictureLast);
    QFETCH(int, layer);
    QFETCH(QString, under);
    PlanFixture plan;
    // Both handles are filled in by the builder lambda below, which runs inside writePlanFile.
    int picture = 0;
    int item = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {"Attic"});
        addBox(d, "Attic", 20, 10, 0);
        // Whether the picture is added before or after the item decides which object comes last in
        // the plan.
        if (!pictureLast)
            picture = addPicture(d, 100, 100, 130, 130, 1);
        item = addItem(d, "Jar", "Attic", 45, 75, 0);
        if (pictureLast)
            picture = addPicture(d, 100, 100, 130, 130, 1);
        // In the only linked row, pictureLast is true, so this attribute is set right after the
        // picture is added.
        if (linked)
            d.setAttribute(Schema::LinkedPath, u"photo.png");
    }));
    frmMain &w = openPlan(plan);

    // A click, meaning a press and a release at the picture's centre, so the release code runs
    // over the picture.
    click(w, centreOf(w, picture));

    QCOMPARE(layerOf(w, picture), layer);
    // Restacked: the item is above the boxes.
    QCOMPARE(layerOf(w, item), 3);
    QCOMPARE(w.zLabel1->text(), under);
}

QTEST_MAIN(tst_release)
#include "tst_release.moc"
