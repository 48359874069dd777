// The plan stays whole whatever the user does through the window: the start
// object keeps its name and its place, a chooser changes nothing unless the
// user picks from it, Delete removes the box the user picked and all of it,
// and the type editor stores the same text in the table and the type list.
// Each case is checked across a quit and a restart where that is where the
// damage would show.

#include "canvas/Plotwell.h"
#include "editing/Form1.h"
#include "plan/Schema.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

struct Stored
{
    int start = 0;
    int drill = 0;       // an item in Attic
    int attic = 0;       // Attic's body
};

const QStringList kBoxes{QStringLiteral("Attic"), QStringLiteral("Shelf")};

// A saved plan with two types, the boxes Attic and Shelf and the item Drill,
// all in view at the canvas's first scroll position.
Stored writeStoredPlan(PlanFixture &plan)
{
    Stored s;
    const bool written = plan.writePlanFile([&](Drawing &d) {
        addStart(d, kBoxes, typeTable({{0, QStringLiteral("Tools"), {QStringLiteral("Maker")}},
                                       {1, QStringLiteral("Books"), {QStringLiteral("Author")}}}));
        s.start = d.objectAt(0).handle;
        s.attic = addBox(d, QStringLiteral("Attic"), 60, 20).location;
        addBox(d, QStringLiteral("Shelf"), 130, 20);
        s.drill = addItem(d, QStringLiteral("Drill"), QStringLiteral("Attic"), 70, 30, 3);
    });
    if (!written)
        qFatal("plan file not written");
    return s;
}

// What start-up read from the start object: the type list, the box list and
// the shortcut buttons.
void verifyPlanCameBack(frmMain &w, const Stored &s)
{
    QCOMPARE(w.starthandle, s.start);
    QCOMPARE(comboEntries(w.Combo1).mid(0, 2), (QStringList{"Tools", "Books"}));
    QCOMPARE(comboEntries(w.locationcombo1), kBoxes);
    QCOMPARE(visibleShortcuts(w), kBoxes);
    QCOMPARE(attributeOf(w, s.start, Schema::Name), QStringLiteral("Start"));
}

void quitAndRestart(PlanFixture &plan, frmMain *&w)
{
    QTest::mouseClick(w->btnquit, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(plan.path(QStringLiteral("pic"))));
    plan.dropWindow();
    w = &shownWindow(plan);
}

void sendWheelNotch(QComboBox *combo)
{
    // A real notch over an editable box lands on its line edit and goes on to
    // the box, which is where a combo box turns it into a choice; an event
    // sent by a test does not travel to the parent, so it is sent there.
    const QPoint at = combo->rect().center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo, &wheel);
}

} // namespace

class tst_planintegrity : public QObject
{
    Q_OBJECT

private slots:
    void nameStartIsRefused_data();
    void nameStartIsRefused();
    void wheelOverAClosedChooserChangesNothing_data();
    void wheelOverAClosedChooserChangesNothing();
    void deleteRemovesTheBoxClickedOn_data();
    void deleteRemovesTheBoxClickedOn();
    void recreatedBoxIsFoundInItsNewPlace();
    void typeEditorStoresOneText();
    void ampersandInABoxName();
};

void tst_planintegrity::nameStartIsRefused_data()
{
    QTest::addColumn<QString>("target");     // "item", "box" or "start"
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nameAfter");  // what the object is called afterwards

    // Typed key by key: every name up to "Star" is taken, "Start" is not.
    QTest::newRow("item, name field") << "item" << "txtName" << "Start" << "Star";
    QTest::newRow("item, caption field") << "item" << "textheader" << "Start" << "Star";
    QTest::newRow("box body, name field") << "box" << "txtName" << "Start" << "Star";
    // The start object keeps its name whatever is typed.
    QTest::newRow("start object renamed") << "start" << "txtName" << "X" << "Start";
}

void tst_planintegrity::nameStartIsRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, nameAfter);
    PlanFixture plan;
    const Stored s = writeStoredPlan(plan);
    frmMain *w = &shownWindow(plan);
    const int handle = target == QLatin1String("item") ? s.drill : target == QLatin1String("box") ? s.attic : s.start;
    clickObject(*w, handle);
    auto *edit = w->findChild<QLineEdit *>(field);
    QVERIFY(edit);

    retype(edit, typed, target == QLatin1String("start") ? OldText::TypedOver : OldText::Erased);

    QCOMPARE(plan.platform.messages.size(), 1);
    QVERIFY2(plan.platform.messages.first().contains(QStringLiteral("Start")), qPrintable(plan.platform.messages.first()));
    QCOMPARE(edit->text(), nameAfter);
    QCOMPARE(attributeOf(*w, handle, Schema::Name), nameAfter);

    quitAndRestart(plan, w);
    verifyPlanCameBack(*w, s);
    QCOMPARE(attributeOf(*w, handle, Schema::Name), nameAfter);
    QCOMPARE(attributeOf(*w, handle, Schema::Info),
             target == QLatin1String("item") ? QStringLiteral("Attic")
             : target == QLatin1String("box") ? QString() : QStringLiteral("Start"));
}

void tst_planintegrity::wheelOverAClosedChooserChangesNothing_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::newRow("type chooser") << "Combo1";
    QTest::newRow("colour chooser") << "colour";
    QTest::newRow("box chooser") << "locationcombo1";
    QTest::newRow("month advancer") << "Combo2";
}

void tst_planintegrity::wheelOverAClosedChooserChangesNothing()
{
    QFETCH(QString, chooser);
    PlanFixture plan;
    const Stored s = writeStoredPlan(plan);
    frmMain &w = shownWindow(plan);
    clickObject(w, s.drill);
    auto *combo = w.findChild<QComboBox *>(chooser);
    QVERIFY(combo);
    combo->show();   // the box chooser is shown only with waiting items
    combo->setCurrentIndex(0);
    const QString shownText = combo->currentText();
    const QStringList before = snapshot(w.Plotpad->drawing());

    for (int notch = 0; notch < 3; ++notch)
        sendWheelNotch(combo);

    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), shownText);
    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
}

void tst_planintegrity::deleteRemovesTheBoxClickedOn_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("right after making the boxes") << false;
    QTest::newRow("after a restart") << true;
}

void tst_planintegrity::deleteRemovesTheBoxClickedOn()
{
    QFETCH(bool, restart);
    PlanFixture plan;
    frmMain *w = &shownWindow(plan);
    for (const char *name : {"Attic", "Garage", "Shelf"})
        newBox(*w, plan, QString::fromLatin1(name));
    if (restart)
        quitAndRestart(plan, w);

    const QList<int> garage = objectsNamed(w->Plotpad, QStringLiteral("Garage"));
    QCOMPARE(garage.size(), 2);
    clickObject(*w, garage.first());
    QTest::keyClick(w->Plotpad, Qt::Key_Delete);

    QVERIFY(objectsNamed(w->Plotpad, QStringLiteral("Garage")).isEmpty());
    QCOMPARE(objectsNamed(w->Plotpad, QStringLiteral("Attic")).size(), 2);
    QCOMPARE(objectsNamed(w->Plotpad, QStringLiteral("Shelf")).size(), 2);
    QCOMPARE(visibleShortcuts(*w), (QStringList{"Attic", "Shelf"}));

    quitAndRestart(plan, w);
    QVERIFY(objectsNamed(w->Plotpad, QStringLiteral("Garage")).isEmpty());
    QCOMPARE(visibleShortcuts(*w), (QStringList{"Attic", "Shelf"}));
}

void tst_planintegrity::recreatedBoxIsFoundInItsNewPlace()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    newBox(w, plan, QStringLiteral("Garage"));
    newBox(w, plan, QStringLiteral("Attic"));
    clickObject(w, objectsNamed(w.Plotpad, QStringLiteral("Garage")).first());
    QTest::keyClick(w.Plotpad, Qt::Key_Delete);
    newBox(w, plan, QStringLiteral("Garage"));

    const QList<int> parts = objectsNamed(w.Plotpad, QStringLiteral("Garage"));
    QCOMPARE(parts.size(), 2);
    QTest::mouseClick(w.Shortcut[0], Qt::LeftButton);   // Attic
    QTest::mouseClick(w.Shortcut[1], Qt::LeftButton);   // Garage
    w.Plotpad->setCurrentHandle(parts.first());
    const QRect body = w.Plotpad->Bounds();
    QCOMPARE(QPoint(w.insertX, w.insertY), body.topLeft());
    QTest::mouseClick(w.newitem, Qt::LeftButton);
    QCOMPARE(w.Plotpad->Bounds().topLeft(), body.topLeft());
    QCOMPARE(w.Plotpad->Attribute(Schema::Info), QStringLiteral("Garage"));
}

void tst_planintegrity::typeEditorStoresOneText()
{
    PlanFixture plan;
    frmMain *w = &shownWindow(plan);
    QTest::mouseClick(w->newtype, Qt::LeftButton);
    Form1 *form = w->typeEditor();
    QVERIFY(form);
    QGuiApplication::clipboard()->setText(QStringLiteral("Tools\nand more"));
    form->Text1[0]->setFocus();
    QTest::keyClick(form->Text1[0], Qt::Key_V, Qt::ControlModifier);
    // Longer than a line edit keeps by default.
    const QString longName = QStringLiteral("Book").repeated(10000);
    QGuiApplication::clipboard()->setText(longName);
    form->Text1[17]->setFocus();
    QTest::keyClick(form->Text1[17], Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QTRY_VERIFY(w->isVisible());

    for (int pass = 0; pass < 2; ++pass) {
        const QStringList entries = Schema::splitLines(attributeOf(*w, w->starthandle, Schema::ObjectTypes));
        QCOMPARE(entries.size(), Schema::TypeTableEntries);
        QCOMPARE(entries[0], QStringLiteral("Tools and more"));
        QCOMPARE(entries[17], longName);
        QCOMPARE(w->Combo1->itemText(0), entries[0]);
        QCOMPARE(w->Combo1->itemText(1), entries[17]);
        if (pass == 0)
            quitAndRestart(plan, w);
    }
}

void tst_planintegrity::ampersandInABoxName()
{
    PlanFixture plan;
    frmMain *w = &shownWindow(plan);
    newBox(*w, plan, QStringLiteral("Attic"));
    newBox(*w, plan, QStringLiteral("Tools & Parts"));
    QTest::mouseClick(w->Shortcut[0], Qt::LeftButton);

    for (int pass = 0; pass < 2; ++pass) {
        QToolButton *button = w->Shortcut[1];
        // Shown as typed: no letter is taken for a keyboard mnemonic.
        QVERIFY(QKeySequence::mnemonic(button->text()).isEmpty());
        QCOMPARE(visibleShortcuts(*w), (QStringList{"Attic", "Tools & Parts"}));
        QTest::mouseClick(button, Qt::LeftButton);
        const int body = objectsNamed(w->Plotpad, QStringLiteral("Tools & Parts")).first();
        w->Plotpad->setCurrentHandle(body);
        QCOMPARE(QPoint(w->insertX, w->insertY), w->Plotpad->Bounds().topLeft());
        if (pass == 0)
            quitAndRestart(plan, w);
    }
}

QTEST_MAIN(tst_planintegrity)
#include "tst_planintegrity.moc"
