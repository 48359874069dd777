// Search: the objects whose name contains the typed text, letter case
// ignored, listed in the yellow pop-up list with the box of each item; one
// beep per object found. The search changes nothing in the plan.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/CanvasCodes.h"
#include "plan/Schema.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace WindowDriver;

namespace {

// The plan, in the order it is made.
enum : int {
    Start = 1,
    Attic = 2,
    AtticStrip = 3,
    Cellar = 4,
    CellarStrip = 5,
    Hammer = 6,         // in the Attic
    Sledgehammer = 7,   // in the Cellar
    Lamp = 8,           // in the Attic
    Rope = 9,           // lying in no box: empty "Info"
    Lantern = 10,       // "Фонарь", in the Attic
    Torch = 11,         // "懐中電灯", in the Cellar
    Oilcan = 12         // "Ölkanne", in the Attic
};

const QString Rule(57, QLatin1Char('-'));
const QColor Yellow(255, 255, 0);
const QColor Black(0, 0, 0);

frmMain &openPlan(PlanFixture &plan)
{
    const bool written = plan.writePlanFile([](Drawing &d) {
        using namespace PlanBuilder;
        addStart(d, {"Attic", "Cellar"});
        addBox(d, "Attic", 100, 100, 2);
        addBox(d, "Cellar", 200, 100, 2);
        addItem(d, "Hammer", "Attic", 300, 100, 3);
        addItem(d, "Sledgehammer", "Cellar", 300, 130, 3);
        addItem(d, "Lamp", "Attic", 300, 160, 3);
        addItem(d, "Rope", QString(), 300, 190, 3);
        addItem(d, QStringLiteral("Фонарь"), "Attic", 400, 100, 3);
        addItem(d, QStringLiteral("懐中電灯"), "Cellar", 400, 130, 3);
        addItem(d, QStringLiteral("Ölkanne"), "Attic", 400, 160, 3);
    });
    if (!written)
        qFatal("cannot write the test plan");
    return shownWindow(plan, QSize(1366, 768));
}

// Types into the search field key by key, any script.
void typeSearch(frmMain &w, const QString &text)
{
    QTest::mouseClick(w.txttagname, Qt::LeftButton);
    QTest::keyClick(w.txttagname, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.txttagname, Qt::Key_Backspace);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w.txttagname, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(w.txttagname->text(), text);
}

QStringList listLines(const frmMain &w)
{
    QStringList lines;
    for (int i = 0; i < w.List1->count(); ++i)
        lines << w.List1->item(i)->text();
    return lines;
}

QStringList block(const QString &name, const QString &box)
{
    return {name, QStringLiteral(" in ") + box, Rule};
}

} // namespace

class tst_search : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void returnInTheFieldSearches();
    void searchReplacesTheList();
    void linesAreNeverCutShort();
    void doubleClickLeadsToTheObject_data();
    void doubleClickLeadsToTheObject();
};

void tst_search::search_data()
{
    QTest::addColumn<bool>("readerEdition");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("current");   // the last object found

    QTest::newRow("nothing found") << false << "Spanner" << QStringList{} << 0 << 0;
    QTest::newRow("one item in a box") << false << "Lamp" << block("Lamp", "Attic") << 1 << int(Lamp);
    QTest::newRow("an item in no box") << false << "Rope" << QStringList{"Rope", " in ", Rule} << 1 << int(Rope);
    QTest::newRow("part of names, in plan order")
        << false << "hammer" << block("Hammer", "Attic") + block("Sledgehammer", "Cellar") << 2 << int(Sledgehammer);
    QTest::newRow("letter case ignored")
        << false << "hAMMEr" << block("Hammer", "Attic") + block("Sledgehammer", "Cellar") << 2 << int(Sledgehammer);
    // The box's strip carries its name too: found and beeped, not listed.
    QTest::newRow("a box name") << false << "cellar" << QStringList{"Cellar", Rule} << 2 << int(CellarStrip);
    QTest::newRow("the start object is found but not listed") << false << "Start" << QStringList{} << 1 << int(Start);
    QTest::newRow("Cyrillic, other case") << false << QStringLiteral("фОН") << block(QStringLiteral("Фонарь"), "Attic") << 1
                                          << int(Lantern);
    QTest::newRow("Japanese, part of the name") << false << QStringLiteral("電灯")
                                                << block(QStringLiteral("懐中電灯"), "Cellar") << 1 << int(Torch);
    QTest::newRow("umlaut, other case") << false << QStringLiteral("öLK") << block(QStringLiteral("Ölkanne"), "Attic") << 1
                                        << int(Oilcan);
    // The text is taken as typed: a leading blank is part of it.
    QTest::newRow("a leading blank is kept") << false << " Lamp" << QStringList{} << 0 << 0;
    QTest::newRow("reader: the same") << true << "hammer" << block("Hammer", "Attic") + block("Sledgehammer", "Cellar")
                                      << 2 << int(Sledgehammer);
}

void tst_search::search()
{
    QFETCH(bool, readerEdition);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(int, beeps);
    QFETCH(int, current);
    PlanFixture plan(readerEdition ? Edition::Reader : Edition::Editor);
    frmMain &w = openPlan(plan);
    // The first object selected, as a click on it leaves it.
    clickObject(w, Start);
    QVERIFY(w.Plotpad->drawing().objectAt(0).selected);
    const QStringList before = snapshot(w.Plotpad->drawing());
    const int beepsBefore = plan.platform.beeps;
    typeSearch(w, text);

    QTest::mouseClick(w.btnsearch, Qt::LeftButton);

    QCOMPARE(listLines(w), lines);
    QCOMPARE(plan.platform.beeps - beepsBefore, beeps);
    QVERIFY(w.List1->isVisible());
    QVERIFY(w.Picture8->isVisible());
    QVERIFY(!w.locationcombo1->isVisible());
    QVERIFY(!w.Picture12->isVisible());
    QCOMPARE(baseOf(w.List1), Yellow);
    QCOMPARE(textColourOf(w.List1), Black);
    QCOMPARE(w.Label19->text(), QStringLiteral("Objects Found"));
    QVERIFY(plan.platform.messages.isEmpty());
    // Nothing in the plan changes; the first object is no longer selected.
    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QVERIFY(!w.Plotpad->drawing().objectAt(0).selected);
    QCOMPARE(w.Plotpad->CurrentHandle(), current);
    QCOMPARE(w.Plotpad->Mode(), CanvasCode::SearchMode);
    QVERIFY(w.Plotpad->SearchFlag());
}

void tst_search::returnInTheFieldSearches()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    typeSearch(w, "lamp");

    QTest::keyClick(w.txttagname, Qt::Key_Return);

    QCOMPARE(listLines(w), block("Lamp", "Attic"));
    QCOMPARE(plan.platform.beeps, 1);
    QVERIFY(w.List1->isVisible());
}

void tst_search::searchReplacesTheList()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    QTest::mouseClick(w.Command1, Qt::LeftButton);   // the red alarm list
    QCOMPARE(listLines(w), QStringList{" No Alarms Activated Today"});

    typeSearch(w, "hammer");
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    QCOMPARE(listLines(w).size(), 6);
    QCOMPARE(baseOf(w.List1), Yellow);

    typeSearch(w, "Spanner");
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    QCOMPARE(listLines(w), QStringList{});
    QCOMPARE(plan.platform.beeps, 2);
    // A press on the canvas closes the list again.
    click(w, w.Plotpad->PixelOf(600, 400));
    QVERIFY(!w.List1->isVisible());
}

// The list is given every line's size, so that thousands of lines need not
// each be laid out by the list: a size too small would cut a name short.
void tst_search::linesAreNeverCutShort()
{
    const QStringList names{QStringLiteral("AVAVAV Wavy TTTT yy ffi fl Workshop tool chest with a long name"),
                            QStringLiteral("Ölkanne für die Werkstatt, groß"), QStringLiteral("Фонарь керосиновый"),
                            QStringLiteral("懐中電灯と予備の電池"), QStringLiteral("Café crème e\u0301")};
    PlanFixture plan;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        PlanBuilder::addStart(d, {"Attic"});
        PlanBuilder::addBox(d, "Attic", 100, 100, 2);
        for (int i = 0; i < names.size(); ++i)
            PlanBuilder::addItem(d, names[i], "Attic", 300, 100 + 20 * i, 3);
    });
    QVERIFY(written);
    frmMain &w = shownWindow(plan, QSize(1366, 768));
    typeSearch(w, QString());
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 3 * names.size() + 2);   // the box's location part and its rule too

    // What the list would have measured itself.
    QListWidget reference;
    reference.setFont(w.List1->font());
    for (int i = 0; i < w.List1->count(); ++i) {
        const QString text = w.List1->item(i)->text();
        reference.addItem(text);
        const QSize own = reference.sizeHintForIndex(reference.model()->index(i, 0));
        const QSize given = w.List1->item(i)->sizeHint().isValid()
                                ? w.List1->item(i)->sizeHint()
                                : w.List1->sizeHintForIndex(w.List1->model()->index(i, 0));
        QVERIFY2(given.width() >= own.width(), qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(given.width()).arg(own.width())));
        QCOMPARE(given.height(), own.height());
    }
}

void tst_search::doubleClickLeadsToTheObject_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");      // the line double-clicked
    QTest::addColumn<int>("object");    // where it leads, 0 for nowhere
    QTest::newRow("an item's name") << "lamp" << 0 << int(Lamp);
    QTest::newRow("an item's box line") << "lamp" << 1 << int(Lamp);
    QTest::newRow("the second item found") << "hammer" << 3 << int(Sledgehammer);
    QTest::newRow("a box's name") << "cellar" << 0 << int(Cellar);
    QTest::newRow("a rule") << "lamp" << 2 << 0;
}

void tst_search::doubleClickLeadsToTheObject()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(int, object);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // Far from where the object lies: the jump must bring it into view.
    w.Plotpad->setScrollX(1500);
    w.Plotpad->setScrollY(1500);
    clickObject(w, Hammer);
    typeSearch(w, typed);
    QTest::mouseClick(w.btnsearch, Qt::LeftButton);
    const QStringList found = listLines(w);
    QListWidget *list = w.List1;
    const QPoint at = list->visualItemRect(list->item(line)).center();

    // One click leads nowhere.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(w.Plotpad->Count(2), 1);
    QCOMPARE(w.txtName->text(), QStringLiteral("Hammer"));

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    const int selected = object ? object : int(Hammer);
    QCOMPARE(w.Plotpad->Count(2), 1);
    w.Plotpad->setAction(CanvasCode::SelectedBecomesCurrent);
    QCOMPARE(w.Plotpad->CurrentHandle(), selected);
    QCOMPARE(w.txtName->text(), attributeOf(w, selected, Schema::Name));
    QCOMPARE(w.txtInfo->text(), attributeOf(w, selected, Schema::Info));
    if (object)
        QVERIFY(w.Plotpad->viewport()->rect().contains(w.Plotpad->DrawnRectOf(object)));
    // The results stay for the next line.
    QVERIFY(list->isVisible());
    QCOMPARE(listLines(w), found);
    QCOMPARE(w.Label19->text(), QStringLiteral("Objects Found"));
}

QTEST_MAIN(tst_search)
#include "tst_search.moc"
