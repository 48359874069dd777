// The panel's fields and the type choice: typing into a field writes straight
// into the selected object, and choosing a type gives the object the type's
// name, field names and colour.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "support/PanelPlan.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace PanelPlan;
using namespace WindowDriver;

class tst_fields : public QObject
{
    Q_OBJECT

private slots:
    // Field editing.
    void typingWritesItsAttribute_data();
    void typingWritesItsAttribute();
    void valueWritesEveryKeystroke();
    void severalSelectedWritesNothing();
    void longFieldSurvivesARefresh_data();
    void longFieldSurvivesARefresh();
    void textheaderNamesItemsOnly_data();
    void textheaderNamesItemsOnly();
    void txtNameRenamesOneBoxPart();
    void txtNameOnPicture_data();
    void txtNameOnPicture();

    // Type choice.
    void chooseType_data();
    void chooseType();
    void chooseTypeGoesToTheSelectedObject();
    void chooseTypeWithoutSelectionWritesNothing();
};

// --- field editing ------------------------------------------------------------------

void tst_fields::typingWritesItsAttribute_data()
{
    // Each row pairs a field's object name with the attribute it writes. Text1 to Text18 write the
    // numbered attributes 1 to 18, and both txtName and textheader write Name.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    // The row name is the control name, so a failing row names its field. For example, n = 9 gives
    // control Text9 and key 9.
    for (int n = 1; n <= 18; ++n)
        QTest::newRow(qPrintable(QStringLiteral("Text%1").arg(n))) << QStringLiteral("Text%1").arg(n) << QString::number(n);
    QTest::newRow("Value") << "Value" << "Value";
    QTest::newRow("txtType") << "txtType" << "Type";
    QTest::newRow("txtInfo") << "txtInfo" << "Info";
    QTest::newRow("txtName") << "txtName" << "Name";
    QTest::newRow("textheader") << "textheader" << "Name";
}

void tst_fields::typingWritesItsAttribute()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Atlas);   // a type with sixteen fields: every row is in use
    // The snapshot is taken before typing so the end of the test can show that no object but Atlas
    // changed.
    const QStringList before = snapshot(w.Plotpad->drawing());
    // The field is looked up by object name, so each data row must match a name the window gives a
    // field. QVERIFY ends the row before a null pointer could be used.
    auto *field = w.findChild<QLineEdit *>(control);
    QVERIFY(field);

    retype(field, "Kept");

    // The attribute holds the typed text right after retype, with no refresh or click in between.
    QCOMPARE(attributeOf(w, Atlas, key), QStringLiteral("Kept"));
    // The shown name follows the name fields.
    if (key == QLatin1String("Name"))
        QCOMPARE(attributeOf(w, Atlas, "Caption"), QStringLiteral("Kept"));
    // No other object changes.
    QStringList after = snapshot(w.Plotpad->drawing());
    // The same index is removed from both snapshots. That compares every other object, provided
    // the snapshot lists objects in the order indexOfHandle counts them.
    const int atlasIndex = w.Plotpad->drawing().indexOfHandle(Atlas);
    after.removeAt(atlasIndex);
    QStringList expected = before;
    expected.removeAt(atlasIndex);
    QCOMPARE(after, expected);
}

// Value is written on each key, not only when editing ends. After clearing, the keys 1 and then 2
// store "1" and then "12".
void tst_fields::valueWritesEveryKeystroke()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);
    // Clearing first makes the stored value after each key known, whatever Drill held before.
    retype(w.Value, QString());
    QCOMPARE(attributeOf(w, Drill, "Value"), QString());
    QTest::keyClick(w.Value, Qt::Key_1);
    QCOMPARE(attributeOf(w, Drill, "Value"), QStringLiteral("1"));
    QTest::keyClick(w.Value, Qt::Key_2);
    QCOMPARE(attributeOf(w, Drill, "Value"), QStringLiteral("12"));
    // Stored as typed, and read back as 12 by the next refresh.
    click(w, emptySpot(w));
    clickObject(w, Drill);
    QCOMPARE(w.Value->text(), QStringLiteral("12"));
}

void tst_fields::severalSelectedWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // The control-click adds Atlas to the selection, so two objects are selected when the fields
    // are typed into.
    clickObject(w, Drill);
    clickObject(w, Atlas, Qt::ControlModifier);
    const QStringList before = snapshot(w.Plotpad->drawing());

    retype(w.Value, "12");
    retype(w.Text[3], "Other");
    retype(w.textheader, "Renamed");

    // Typing into Value, a numbered field and textheader leaves every object as it was.
    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    // The typed text stays in the field until the next refresh.
    QCOMPARE(w.Value->text(), QStringLiteral("12"));
}

void tst_fields::longFieldSurvivesARefresh_data()
{
    // length is the size of the text stored in attribute 9 before the window opens. shownWhole
    // says which of the two displays the row expects.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("shownWhole");   // else its beginning, read-only (editing/LongText.h)
    QTest::newRow("a long text, shown whole") << 9000 << true;
    QTest::newRow("past a line edit's default cut at 32767") << 40000 << false;
}

// A refresh never cuts an attribute: a long text is shown whole, or by its
// beginning in a field that cannot be edited, and typing in that field
// writes nothing over the whole text.
void tst_fields::longFieldSurvivesARefresh()
{
    QFETCH(int, length);
    QFETCH(bool, shownWhole);
    // The text is one repeated letter, so any shown part is compared only by its length and its
    // being the beginning of the text.
    const QString longText(length, QLatin1Char('x'));
    PlanFixture plan;
    frmMain &w = openPlan(plan, FirstObject::Start, [&](Drawing &d) { d.setAttribute(u"9", longText); });
    clickObject(w, Probe);
    if (shownWhole) {
        QCOMPARE(w.Text[9]->text(), longText);
        QVERIFY(!w.Text[9]->isReadOnly());
    } else {
        // Shorter than the stored text and its beginning: the field shows a cut copy, and the
        // attribute itself must stay whole.
        QVERIFY(w.Text[9]->text().size() < longText.size());
        QVERIFY(longText.startsWith(w.Text[9]->text()));
        QVERIFY(w.Text[9]->isReadOnly());
        // Typing "yz" and a backspace into the read-only field must not reach the attribute. The
        // compare after the branch checks that in both rows.
        QTest::keyClicks(w.Text[9], QStringLiteral("yz"));
        QTest::keyClick(w.Text[9], Qt::Key_Backspace);
    }
    QCOMPARE(attributeOf(w, Probe, "9"), longText);
}

void tst_fields::textheaderNamesItemsOnly_data()
{
    // selected is the handle clicked. pendingItem queues Jar first, which leaves Jar current after
    // the click. renames says whether typing in textheader should rename the selection.
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("pendingItem");
    QTest::addColumn<bool>("renames");
    QTest::newRow("item") << int(Drill) << false << true;
    QTest::newRow("item while a waiting item is current") << int(Drill) << true << true;
    QTest::newRow("location part") << int(Attic) << false << false;
    QTest::newRow("loadout part") << int(AtticStrip) << false << false;
    QTest::newRow("picture") << int(Photo) << false << false;
    // The click leaves the waiting jar current; the box is still what the
    // person selected and sees.
    QTest::newRow("location part while a waiting item is current") << int(Attic) << true << false;
}

void tst_fields::textheaderNamesItemsOnly()
{
    QFETCH(int, selected);
    QFETCH(bool, pendingItem);
    QFETCH(bool, renames);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    if (pendingItem)
        w.pendingMoves << QString::number(Jar);
    clickObject(w, selected);
    // Name and Caption are read before typing so the rows that must not rename can show both came
    // back unchanged.
    const QString name = attributeOf(w, selected, "Name");
    const QString caption = attributeOf(w, selected, "Caption");
    const QStringList before = snapshot(w.Plotpad->drawing());

    retype(w.textheader, "Hammer");

    if (renames) {
        QCOMPARE(attributeOf(w, selected, "Name"), QStringLiteral("Hammer"));
        QCOMPARE(attributeOf(w, selected, "Caption"), QStringLiteral("Hammer"));
        // Jar keeps its name even in the pendingItem row, so the rename went to the selected
        // object and not to the current one.
        QCOMPARE(attributeOf(w, Jar, "Name"), QStringLiteral("Jar"));
    } else {
        QCOMPARE(snapshot(w.Plotpad->drawing()), before);
        QCOMPARE(attributeOf(w, selected, "Name"), name);
        QCOMPARE(attributeOf(w, selected, "Caption"), caption);
    }
}

void tst_fields::txtNameRenamesOneBoxPart()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // The box list is copied before the rename so it can be compared afterwards.
    const QString boxes = w.Boxes;
    clickObject(w, Attic);
    retype(w.txtName, "Loft");

    QCOMPARE(attributeOf(w, Attic, "Name"), QStringLiteral("Loft"));
    QCOMPARE(attributeOf(w, Attic, "Caption"), QStringLiteral("Loft"));
    // Nothing else learns the new name.
    QCOMPARE(attributeOf(w, AtticStrip, "Name"), QStringLiteral("Attic"));
    QCOMPARE(attributeOf(w, AtticStrip, "Caption"), QStringLiteral("Attic"));
    QCOMPARE(w.Boxes, boxes);
    // The first entry of the location combo and the first shortcut button still read Attic, as
    // does Drill's Info.
    QCOMPARE(w.locationcombo1->itemText(0), QStringLiteral("Attic"));
    QCOMPARE(w.Shortcut[0]->text(), QStringLiteral("Attic"));
    QCOMPARE(attributeOf(w, Drill, "Info"), QStringLiteral("Attic"));
}

void tst_fields::txtNameOnPicture_data()
{
    // reader chooses the Reader edition. name is the Name the picture should hold after "Sunset"
    // is typed, empty in both reader rows.
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("pendingItem");
    QTest::addColumn<QString>("name");
    // The editor renames a picture but keeps showing its image.
    QTest::newRow("editor") << false << false << "Sunset";
    QTest::newRow("reader") << true << false << "";
    QTest::newRow("reader, a waiting item current") << true << true << "";
}

void tst_fields::txtNameOnPicture()
{
    QFETCH(bool, reader);
    QFETCH(bool, pendingItem);
    QFETCH(QString, name);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    frmMain &w = openPlan(plan);
    if (pendingItem)
        w.pendingMoves << QString::number(Jar);
    clickObject(w, Photo);
    // txtName is enabled on a picture in both editions, so the reader rows show that typing into
    // an enabled field can still write nothing.
    QVERIFY(w.txtName->isEnabled());

    retype(w.txtName, "Sunset");

    QCOMPARE(attributeOf(w, Photo, "Name"), name);
    // Caption stays empty in every row, the editor row included.
    QCOMPARE(attributeOf(w, Photo, "Caption"), QString());
    // Jar's name is unchanged, so typing did not reach the waiting item either.
    QCOMPARE(attributeOf(w, Jar, "Name"), QStringLiteral("Jar"));
}

// --- type choice ---------------------------------------------------------------------

void tst_fields::chooseType_data()
{
    // k is the entry chosen in Combo1 and set is the type name it writes. covers has one digit per
    // field row, 0 for a row whose label is in use and 1 for a covered row. For example, Tins has
    // three labels, which gives 000 followed by thirteen 1s.
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QColor>("text");
    // White text goes with k = 0, 2 and 3, and black text with k = 7 and 14.
    const QColor white(255, 255, 255), black(0, 0, 0);
    QTest::newRow("k = 0") << 0 << "Tools" << padded(ToolsLabels) << "0000111111111111" << white;
    QTest::newRow("k = 2") << 2 << "Tins" << padded({"Lid", "Size", "Contents"}) << "0001111111111111" << white;
    QTest::newRow("k = 7") << 7 << "Lamps" << padded({"Bulb"}) << "0111111111111111" << black;
    QTest::newRow("k = 14") << 14 << "Last" << lastTypeLabels() << QString(16, QLatin1Char('0')) << black;
    // Entry 3 is a slot with no type. Its name is empty, it has no labels and all sixteen rows are
    // covered.
    QTest::newRow("free slot") << 3 << "" << padded({}) << QString(16, QLatin1Char('1')) << white;
}

void tst_fields::chooseType()
{
    QFETCH(int, k);
    QFETCH(QString, set);
    QFETCH(QStringList, labels);
    QFETCH(QString, covers);
    QFETCH(QColor, text);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Jar);

    chooseEntry(w.Combo1, k);

    QCOMPARE(attributeOf(w, Jar, "set"), set);
    // TypeIndex is 17 * k + 1: k = 0 gives 1, k = 2 gives 35 and k = 14 gives 239.
    QCOMPARE(attributeOf(w, Jar, "TypeIndex"), QString::number(17 * k + 1));
    // Colour stores k itself, and the object's fill is the palette colour of that same index.
    QCOMPARE(attributeOf(w, Jar, "Colour"), QString::number(k));
    QCOMPARE(attributeOf(w, Jar, "Type"), QStringLiteral("Object"));
    QCOMPARE(fillOf(w, Jar), Schema::palette(k));
    QCOMPARE(textOf(w, Jar), text);
    QCOMPARE(w.Combo1->currentText(), set);
    QCOMPARE(labelTexts(w), labels);
    QCOMPARE(coverPattern(w), covers);
    // The combo and every coloured field take the type's palette colour as their base, with the
    // row's text colour.
    QCOMPARE(baseOf(w.Combo1), Schema::palette(k));
    QCOMPARE(textColourOf(w.Combo1), text);
    for (QWidget *field : colouredFields(w)) {
        QCOMPARE(baseOf(field), Schema::palette(k));
        QCOMPARE(textColourOf(field), text);
    }
    QCOMPARE(w.colour->currentText(), QStringLiteral("Colour"));

    // The next look at the item shows the same.
    click(w, emptySpot(w));
    clickObject(w, Jar);
    QCOMPARE(w.Combo1->currentText(), set.isEmpty() ? QStringLiteral("Choose Type") : set);
    QCOMPARE(labelTexts(w), labels);
}

void tst_fields::chooseTypeGoesToTheSelectedObject()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // After the click the waiting jar is the current object.
    w.pendingMoves << QString::number(Jar);
    // Atlas is the selected object while Jar is current, and the type choice must follow the
    // selection.
    clickObject(w, Atlas);
    QCOMPARE(w.Plotpad->CurrentHandle(), int(Jar));

    chooseEntry(w.Combo1, 2);

    QCOMPARE(attributeOf(w, Atlas, "set"), QStringLiteral("Tins"));
    // 35 is 17 * 2 + 1 for entry 2, Tins.
    QCOMPARE(attributeOf(w, Atlas, "TypeIndex"), QStringLiteral("35"));
    // Jar is left with an empty set, TypeIndex 0 and Colour 15.
    QCOMPARE(attributeOf(w, Jar, "set"), QString());
    QCOMPARE(attributeOf(w, Jar, "TypeIndex"), QStringLiteral("0"));
    QCOMPARE(attributeOf(w, Jar, "Colour"), QStringLiteral("15"));
}

void tst_fields::chooseTypeWithoutSelectionWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Jar);
    click(w, emptySpot(w));   // the jar stays current, but nothing is selected
    const QStringList before = snapshot(w.Plotpad->drawing());

    // Entry 2 is chosen while nothing is selected. The drawing stays as it was and the combo shows
    // "Choose Type" afterwards.
    chooseEntry(w.Combo1, 2);

    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Choose Type"));
}

// QTEST_MAIN makes a main that creates the application and runs every private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_fields)
#include "tst_fields.moc"
