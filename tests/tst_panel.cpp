// The property panel: what a press and a click on the canvas show in it, the
// field names and covers of an object's type, and its colours.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "support/PanelPlan.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QtTest>

using namespace PanelPlan;
using namespace WindowDriver;

class tst_panel : public QObject
{
    Q_OBJECT

private slots:
    // What the refreshes put into the panel.
    void oneObjectFillsThePanel();
    void emptyCanvasSummary_data();
    void emptyCanvasSummary();
    void severalSelectedSummary_data();
    void severalSelectedSummary();
    void pressShowsTheSetOfTheObjectThatWasCurrent();
    void refreshWritesNothing();

    // Field names and covers.
    void typeLabelsAndCovers_data();
    void typeLabelsAndCovers();
    void clickFillsLabelsOnlyForHandleOne_data();
    void clickFillsLabelsOnlyForHandleOne();
    void coverHidesItsRow();

    // Colours.
    void colourRule_data();
    void colourRule();
    void pendingItemsListedAndWhite();

    // Press specifics.
    void middleButton_data();
    void middleButton();
    void specialHandlesStopThePress_data();
    void specialHandlesStopThePress();
    void pressClosesPopupsInTheEditorOnly_data();
    void pressClosesPopupsInTheEditorOnly();
};

// --- what the refreshes show --------------------------------------------------

void tst_panel::oneObjectFillsThePanel()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);

    QCOMPARE(w.txtType->text(), QStringLiteral("Object"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(w.txtInfo->text(), QStringLiteral("Attic"));
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Tools"));
    QCOMPARE(w.textheader->text(), QStringLiteral("Drill"));
    QCOMPARE(w.Text[1]->text(), QStringLiteral("/plans/drill.pdf"));
    QCOMPARE(w.Text[2]->text(), QStringLiteral("Bosch"));
    QCOMPARE(w.Text[5]->text(), QStringLiteral("2019"));
    QCOMPARE(w.Text[6]->text(), QString());
    QCOMPARE(w.Text[18]->text(), QStringLiteral("12/24/2026"));
    QCOMPARE(w.Value->text(), QStringLiteral("40"));
    QCOMPARE(w.colortext->text(), QStringLiteral("0"));
    QCOMPARE(w.zLabel7->text(), QString::number(Drill));
    for (QLineEdit *summary : {w.txtType, w.txtName, w.txtInfo})
        QVERIFY(summary->isEnabled());
    QCOMPARE(labelTexts(w), padded(ToolsLabels));
    QCOMPARE(w.Plotpad->Mode(), 11);
    QVERIFY(w.Plotpad->PointerInput());
    QCOMPARE(w.Plotpad->PointerShape(), 100);

    // The whole history, with the cursor after its last character.
    QCOMPARE(w.movehistory->toPlainText(),
             QStringLiteral("12/1/2026 Attic\n12/2/2026 Shelf\n12/3/2026 Attic"));
    QVERIFY(w.movehistory->textCursor().atEnd());
    QCOMPARE(w.movehistory->textCursor().block().text(), QStringLiteral("12/3/2026 Attic"));
}

void tst_panel::emptyCanvasSummary_data()
{
    QTest::addColumn<bool>("clickToo");
    QTest::addColumn<QString>("combo");
    // The press leaves the type list alone; the click asks for a type.
    QTest::newRow("after the press") << false << "Tools";
    QTest::newRow("after the click") << true << "Choose Type";
}

void tst_panel::emptyCanvasSummary()
{
    QFETCH(bool, clickToo);
    QFETCH(QString, combo);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);

    press(w, emptySpot(w));
    if (clickToo)
        release(w, emptySpot(w));

    QCOMPARE(w.txtType->text(), QStringLiteral("There are"));
    QCOMPARE(w.txtName->text(), QStringLiteral("no selected"));
    QCOMPARE(w.txtInfo->text(), QStringLiteral("no objects"));
    QCOMPARE(w.Combo1->currentText(), combo);
    for (QLineEdit *summary : {w.txtType, w.txtName, w.txtInfo})
        QVERIFY(!summary->isEnabled());
    // The press empties the fields and the click leaves them so.
    QCOMPARE(w.textheader->text(), QString());
    for (int n = 1; n <= 18; ++n)
        QCOMPARE(w.Text[size_t(n)]->text(), QString());
    QCOMPARE(w.Value->text(), QString());
    QCOMPARE(w.movehistory->toPlainText(), QString());
    // The press on empty canvas leaves the drill current.
    QCOMPARE(w.zLabel7->text(), QString::number(Drill));
}

void tst_panel::severalSelectedSummary_data()
{
    QTest::addColumn<bool>("band");
    QTest::addColumn<bool>("clickToo");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("field2");
    // Ctrl+click keeps the fields of the object shown before.
    QTest::newRow("ctrl+click, after the press") << false << false << "Tools" << "Bosch";
    // The click empties Combo1, but the release before it restacks the plan
    // (several objects are selected), which leaves the plan's last object,
    // the photo, current; it has no type, so the click asks for one.
    QTest::newRow("ctrl+click, after the click") << false << true << "Choose Type" << "Bosch";
    // A rubber band starts with a press on empty canvas, which empties them.
    QTest::newRow("rubber band") << true << true << "Choose Type" << "";
}

void tst_panel::severalSelectedSummary()
{
    QFETCH(bool, band);
    QFETCH(bool, clickToo);
    QFETCH(QString, combo);
    QFETCH(QString, field2);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);

    if (band) {
        drag(w, w.Plotpad->PixelOf(150, 90), w.Plotpad->PixelOf(250, 125));
    } else {
        press(w, centreOf(w, Atlas), Qt::ControlModifier);
        if (clickToo)
            release(w, centreOf(w, Atlas), Qt::ControlModifier);
    }

    QCOMPARE(w.Plotpad->Count(2), 2);
    QCOMPARE(w.txtType->text(), QStringLiteral("More than"));
    QCOMPARE(w.txtName->text(), QStringLiteral("one selected"));
    QCOMPARE(w.txtInfo->text(), QStringLiteral("object"));
    QCOMPARE(w.Combo1->currentText(), combo);
    QCOMPARE(w.Text[2]->text(), field2);
    for (QLineEdit *summary : {w.txtType, w.txtName, w.txtInfo})
        QVERIFY(!summary->isEnabled());
}

void tst_panel::pressShowsTheSetOfTheObjectThatWasCurrent()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);
    clickObject(w, Atlas, Qt::ControlModifier);
    // Ctrl+press on the atlas again takes it out of the selection; the canvas
    // makes it current, so the press reads its "set" before the drill, the one
    // left selected, becomes current.
    press(w, centreOf(w, Atlas), Qt::ControlModifier);
    QCOMPARE(w.Plotpad->Count(2), 1);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Books"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(w.Text[2]->text(), QStringLiteral("Bosch"));

    release(w, centreOf(w, Atlas), Qt::ControlModifier);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Tools"));
}

void tst_panel::refreshWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // A click on a box recomputes the box totals; Attic's is brought up to
    // date before, so that the clicks below have nothing left to write.
    clickObject(w, Attic);
    clickObject(w, Atlas);   // the fields hold someone else's texts first
    const QStringList before = snapshot(w.Plotpad->drawing());
    clickObject(w, Drill);
    clickObject(w, Jar);
    clickObject(w, Attic);
    click(w, emptySpot(w));
    QStringList after = snapshot(w.Plotpad->drawing());
    // Only the colours that the refresh sets by rule may differ.
    auto withoutColours = [](QStringList lines) {
        for (QString &l : lines)
            l.remove(QRegularExpression(QStringLiteral(" fill=\\w+ text=\\w+")));
        return lines;
    };
    QCOMPARE(withoutColours(after), withoutColours(before));
}

// --- field names and covers ------------------------------------------------------

void tst_panel::typeLabelsAndCovers_data()
{
    QTest::addColumn<QString>("typeIndex");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("covers");
    const QString none(16, QLatin1Char('1'));
    QTest::newRow("four field names") << "1" << padded(ToolsLabels) << "0000111111111111";
    QTest::newRow("sixteen field names") << "18" << booksLabels() << QString(16, QLatin1Char('0'));
    QTest::newRow("three field names") << "35" << padded({"Lid", "Size", "Contents"}) << "0001111111111111";
    QTest::newRow("last type, lines 239 to 254") << "239" << lastTypeLabels() << QString(16, QLatin1Char('0'));
    QTest::newRow("no type") << "0" << padded({}) << none;
    QTest::newRow("never set") << "" << padded({}) << none;
    // Beyond what the type table can label: treated as no type.
    QTest::newRow("past the table") << "240" << padded({}) << none;
    QTest::newRow("far past the table") << "100000" << padded({}) << none;
    QTest::newRow("negative") << "-17" << padded({}) << none;
    QTest::newRow("not whole") << "18.5" << padded({}) << none;
    QTest::newRow("not a number") << "abc" << padded({}) << none;
}

void tst_panel::typeLabelsAndCovers()
{
    QFETCH(QString, typeIndex);
    QFETCH(QStringList, labels);
    QFETCH(QString, covers);
    PlanFixture plan;
    frmMain &w = openPlan(plan, FirstObject::Start, [&](Drawing &d) { d.setAttribute(u"TypeIndex", typeIndex); });
    clickObject(w, Atlas);   // sixteen names shown first
    clickObject(w, Probe);

    QCOMPARE(labelTexts(w), labels);
    QCOMPARE(coverPattern(w), covers);
    // The rows that stay visible are the ones with a name; they can be used.
    for (int j = 0; j < 16; ++j)
        QCOMPARE(w.Text[size_t(j + 2)]->isEnabled(), covers[j] == QLatin1Char('0'));
    for (QWidget *fixedRow : {static_cast<QWidget *>(w.txtInfo), static_cast<QWidget *>(w.Text[1]),
                              static_cast<QWidget *>(w.Text[18]), static_cast<QWidget *>(w.Value)})
        QVERIFY(fixedRow->isVisible());
}

void tst_panel::clickFillsLabelsOnlyForHandleOne_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("labels");
    // The click refresh fills the names for the object with handle 1 only;
    // for another one they stay as they were (the drill's, here).
    QTest::newRow("handle 1") << int(First) << booksLabels();
    QTest::newRow("another object") << int(Atlas) << padded(ToolsLabels);
}

void tst_panel::clickFillsLabelsOnlyForHandleOne()
{
    QFETCH(int, selected);
    QFETCH(QStringList, labels);
    PlanFixture plan;
    frmMain &w = openPlan(plan, FirstObject::Item);
    clickObject(w, Drill);
    QCOMPARE(labelTexts(w), padded(ToolsLabels));

    // Only the click notification, as after a selection made without a press.
    Drawing &d = w.document();
    d.clearSelection();
    d.setSelectedAt(d.indexOfHandle(selected), true);
    w.Plotpad_Click();
    QCOMPARE(w.txtName->text(), attributeOf(w, selected, "Name"));
    QCOMPARE(labelTexts(w), labels);
}

void tst_panel::coverHidesItsRow()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);
    QPushButton *cover = w.Command2[10];
    QLineEdit *field = w.Text[12];
    QVERIFY(cover->isVisible());

    // The cover lies over the label and the field of its row...
    QWidget *panel = cover->parentWidget();
    QVERIFY(cover->geometry().contains(w.Label[10]->geometry()));
    QVERIFY(cover->geometry().contains(QRect(field->mapTo(panel, QPoint(0, 0)), field->size())));
    // ...so a person sees the cover there, not the field under it.
    const QPoint middle = field->mapTo(panel, field->rect().center());
    const QImage shot = panel->grab().toImage();
    QCOMPARE(shot.pixelColor(middle), cover->palette().color(QPalette::Button));
    QVERIFY(shot.pixelColor(middle) != baseOf(field));

    // A click there lands on the cover; the field takes no typing.
    QTest::mouseClick(cover, Qt::LeftButton, {}, cover->mapFrom(panel, middle));
    QVERIFY(!field->hasFocus());
    QTest::keyClicks(field, "xy");
    QCOMPARE(field->text(), QString());
    QCOMPARE(attributeOf(w, Drill, "12"), QString());
}

// --- colours ----------------------------------------------------------------------

void tst_panel::colourRule_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QColor>("objectFill");
    QTest::addColumn<QColor>("objectText");
    QTest::addColumn<QColor>("fieldFill");    // Combo1 and every field
    QTest::addColumn<QColor>("fieldText");
    const QColor black(0, 0, 0), white(255, 255, 255), mustard(128, 128, 0), lightGray(192, 192, 192);
    // Before: the probe filled (1,2,3) with text (4,5,6); the fields light
    // gray with black text from the object shown before.
    const QColor ownFill(1, 2, 3), ownText(4, 5, 6);
    QTest::newRow("6, last with white text") << "6" << mustard << white << mustard << white;
    QTest::newRow("7, first with black text") << "7" << lightGray << black << lightGray << black;
    QTest::newRow("0") << "0" << black << white << black << white;
    QTest::newRow("15") << "15" << white << black << white << black;
    QTest::newRow("never set reads as 0") << "" << black << white << black << white;
    // Outside the palette the fills stay, the text follows the rule.
    QTest::newRow("16") << "16" << ownFill << black << lightGray << black;
    QTest::newRow("-1") << "-1" << ownFill << white << lightGray << white;
    // Not a number: nothing to go by, every colour stays.
    QTest::newRow("not a number") << "abc" << ownFill << ownText << lightGray << black;
}

void tst_panel::colourRule()
{
    QFETCH(QString, colour);
    QFETCH(QColor, objectFill);
    QFETCH(QColor, objectText);
    QFETCH(QColor, fieldFill);
    QFETCH(QColor, fieldText);
    PlanFixture plan;
    frmMain &w = openPlan(plan, FirstObject::Start, [&](Drawing &d) {
        d.setAttribute(u"Colour", colour);
        d.setTextColour(QColor(4, 5, 6));
    });
    // Light gray fields with black text from a lamp first.
    clickObject(w, Atlas);
    chooseEntry(w.Combo1, 7);
    QCOMPARE(baseOf(w.Combo1), QColor(192, 192, 192));

    clickObject(w, Probe);
    QCOMPARE(fillOf(w, Probe), objectFill);
    QCOMPARE(textOf(w, Probe), objectText);
    QCOMPARE(w.colortext->text(), colour);
    QCOMPARE(baseOf(w.Combo1), fieldFill);
    QCOMPARE(textColourOf(w.Combo1), fieldText);
    for (QWidget *field : colouredFields(w)) {
        QCOMPARE(baseOf(field), fieldFill);
        QCOMPARE(textColourOf(field), fieldText);
    }
    QCOMPARE(w.colour->currentText(), QStringLiteral("Colour"));
    // What a person sees: the value field is painted in that colour.
    const QImage shot = w.Value->grab().toImage();
    QCOMPARE(shot.pixelColor(w.Value->width() - 5, w.Value->height() / 2), fieldFill);
}

void tst_panel::pendingItemsListedAndWhite()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    w.pendingMoves = QStringList{QString::number(Atlas), QString::number(Drill), QString::number(Jar)};
    clickObject(w, Probe);

    QCOMPARE(w.Label19->text(), QStringLiteral("Objects ready to move"));
    QStringList listed;
    for (int i = 0; i < w.List1->count(); ++i)
        listed << w.List1->item(i)->text();
    QCOMPARE(listed, QStringList({"Atlas", "Drill", "Jar"}));
    for (int h : {Atlas, Drill, Jar}) {
        QCOMPARE(fillOf(w, h), QColor(255, 255, 255));
        QCOMPARE(textOf(w, h), QColor(0, 0, 0));
    }
    // The type prompt reads the last waiting item, the jar, which has none.
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Choose Type"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Probe"));
    QCOMPARE(w.Plotpad->CurrentHandle(), int(Jar));
}

// --- press specifics --------------------------------------------------------------

void tst_panel::middleButton_data()
{
    QTest::addColumn<bool>("firstIsPicture");
    QTest::addColumn<int>("viewModeBefore");
    QTest::addColumn<int>("viewModeAfter");
    QTest::newRow("first object a picture: stop") << true << 0 << 0;
    QTest::newRow("first object not a picture: zoom") << false << 0 << 1;
    QTest::newRow("zoomed view kept") << false << 2 << 2;
}

void tst_panel::middleButton()
{
    QFETCH(bool, firstIsPicture);
    QFETCH(int, viewModeBefore);
    QFETCH(int, viewModeAfter);
    PlanFixture plan;
    frmMain &w = openPlan(plan, firstIsPicture ? FirstObject::Picture : FirstObject::Start);
    clickObject(w, Drill);
    // Only the object with handle 1 selected; the Ctrl+press adds the atlas.
    Drawing &d = w.document();
    d.clearSelection();
    d.setSelectedAt(d.indexOfHandle(First), true);
    w.Plotpad->setViewMode(viewModeBefore);
    w.Plotpad->setViewFlag(false);
    w.Picture8->show();
    w.List1->show();

    press(w, centreOf(w, Atlas), Qt::ControlModifier, Qt::MiddleButton);

    // Done in both cases.
    QVERIFY(!w.Picture8->isVisible());
    QVERIFY(!w.List1->isVisible());
    QVERIFY(w.Plotpad->PointerInput());
    QCOMPARE(w.Plotpad->PointerShape(), 100);
    QCOMPARE(baseOf(w.List1), QColor(0, 192, 0));
    QCOMPARE(textColourOf(w.List1), QColor(255, 255, 255));
    QVERIFY(!d.objectAt(d.indexOfHandle(First)).selected);
    QCOMPARE(w.Plotpad->ViewMode(), viewModeAfter);
    QCOMPARE(w.movehistory->toPlainText(), QString());

    if (firstIsPicture) {
        // Nothing else: the panel still shows the drill.
        QCOMPARE(w.Plotpad->CurrentHandle(), int(First));
        QVERIFY(!w.Plotpad->ViewFlag());
        QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
        QCOMPARE(w.zLabel7->text(), QString::number(Drill));
    } else {
        // The refresh goes on with the atlas, the one object left selected.
        QVERIFY(w.Plotpad->ViewFlag());
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("Start"));
        QCOMPARE(w.txtName->text(), QStringLiteral("Atlas"));
        QCOMPARE(w.zLabel7->text(), QString::number(Atlas));
        QCOMPARE(labelTexts(w), booksLabels());
    }
}

void tst_panel::specialHandlesStopThePress_data()
{
    QTest::addColumn<int>("pressed");     // 0: empty canvas with no current object
    QTest::addColumn<QString>("name");
    QTest::newRow("handle 2") << int(Attic) << "Attic";
    QTest::newRow("handle 0") << 0 << "no selected";
}

void tst_panel::specialHandlesStopThePress()
{
    QFETCH(int, pressed);
    QFETCH(QString, name);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickObject(w, Drill);
    const QColor comboFill = baseOf(w.Combo1);
    const QString covers = coverPattern(w);

    if (pressed == 0) {
        w.Plotpad->setCurrentHandle(0);
        press(w, emptySpot(w));
    } else {
        press(w, centreOf(w, pressed));
    }

    QCOMPARE(w.txtName->text(), name);
    QCOMPARE(w.zLabel7->text(), QString::number(pressed));
    QCOMPARE(w.movehistory->toPlainText(), QString());
    // The field names, colours and covers of the drill stay.
    QCOMPARE(labelTexts(w), padded(ToolsLabels));
    QCOMPARE(coverPattern(w), covers);
    QCOMPARE(baseOf(w.Combo1), comboFill);
    QCOMPARE(baseOf(w.Value), comboFill);
    if (pressed == Attic)
        QCOMPARE(fillOf(w, Attic), QColor(255, 255, 255));   // not coloured by the rule
}

void tst_panel::pressClosesPopupsInTheEditorOnly_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("editor") << false;
    QTest::newRow("reader") << true;
}

void tst_panel::pressClosesPopupsInTheEditorOnly()
{
    QFETCH(bool, reader);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    frmMain &w = openPlan(plan);
    const QList<QWidget *> popups{w.Picture8, w.List1, w.Picture12, w.locationcombo1};
    for (QWidget *p : popups)
        p->show();

    press(w, centreOf(w, Drill));

    for (QWidget *p : popups)
        QCOMPARE(p->isVisible(), reader);
    // Everything else is the same in both programs.
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(labelTexts(w), padded(ToolsLabels));
    QCOMPARE(baseOf(w.List1), QColor(0, 192, 0));
}

QTEST_MAIN(tst_panel)
#include "tst_panel.moc"
