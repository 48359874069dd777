// The object-type editor: the grid of 255 boxes opened from the main window,
// filled from the start object, and stored back into it and the type list.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "editing/Form1.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWindow>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

QString startTypes(frmMain &w)
{
    const int current = w.Plotpad->CurrentHandle();
    w.Plotpad->setCurrentHandle(w.starthandle);
    const QString types = w.Plotpad->Attribute("ObjectTypes");
    w.Plotpad->setCurrentHandle(current);
    return types;
}

// Opens the editor with the main window's button.
Form1 *openEditor(frmMain &w)
{
    QTest::mouseClick(w.newtype, Qt::LeftButton);
    Form1 *form = w.typeEditor();
    if (form && !QTest::qWaitForWindowExposed(form))
        return nullptr;
    return form;
}

QPoint topLeftIn(const QWidget *box, const QWidget *ancestor)
{
    return box->mapTo(ancestor, QPoint(0, 0));
}

} // namespace

class tst_typeeditor : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentOpensEmptyAndStoresEmpty();
    void nameInBox17BecomesTheSecondType();
    void storingTwiceWritesTheSameText();
    void loadFillsTheGrid_data();
    void loadFillsTheGrid();
    void gridShowsTypesInColumns();
    void fitsTheScreen();
    void closeButtonStoresAndBringsTheMainWindowBack();
    void pastedLineBreakStaysInOneEntry();
    void readerHasNoTypeEditor();
};

void tst_typeeditor::newDocumentOpensEmptyAndStoresEmpty()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QVERIFY(!w.isVisible());
    for (const QLineEdit *box : form->Text1)
        QCOMPARE(box->text(), QString());

    QTest::mouseClick(form->Command1, Qt::LeftButton);

    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.typeEditor());
    QCOMPARE(startTypes(w), QStringLiteral("\r\n").repeated(255));
    QCOMPARE(w.Objectproperties, startTypes(w));
    QCOMPARE(comboEntries(w.Combo1), QStringList(15, QString()));
    // Refilling the list does not replace what it shows.
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Choose Type"));
    // The start object is left unselected.
    w.Plotpad->setCurrentHandle(w.starthandle);
    QVERIFY(!w.Plotpad->Selected());
}

void tst_typeeditor::nameInBox17BecomesTheSecondType()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    retype(form->Text1[17], "Books", OldText::TypedOver);
    retype(form->Text1[18], "Author", OldText::TypedOver);
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    QCOMPARE(w.Combo1->itemText(1), QStringLiteral("Books"));
    const QStringList entries = Schema::splitLines(startTypes(w));
    QCOMPARE(entries.size(), 255);
    QCOMPARE(entries[17], QStringLiteral("Books"));
    QCOMPARE(entries[18], QStringLiteral("Author"));
    QCOMPARE(entries.count(QString()), 253);
    QCOMPARE(w.Objectproperties, startTypes(w));
}

void tst_typeeditor::storingTwiceWritesTheSameText()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    retype(form->Text1[0], "Tools", OldText::TypedOver);
    retype(form->Text1[5], "Serial", OldText::TypedOver);
    retype(form->Text1[254], "Last label", OldText::TypedOver);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    const QString first = startTypes(w);
    QTRY_VERIFY(!w.typeEditor());

    // A new editor loads what was stored.
    form = openEditor(w);
    QVERIFY(form);
    QCOMPARE(form->Text1[0]->text(), QStringLiteral("Tools"));
    QCOMPARE(form->Text1[254]->text(), QStringLiteral("Last label"));
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    QCOMPARE(startTypes(w), first);
    QCOMPARE(Schema::splitLines(first)[5], QStringLiteral("Serial"));
}

void tst_typeeditor::loadFillsTheGrid_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("filled");   // entries the table holds
    QStringList full;
    for (int i = 0; i < 255; ++i)
        full << QStringLiteral("e%1").arg(i);
    QTest::newRow("whole table") << full.join("\r\n") + "\r\n" << 255;
    // Boxes past the end of a short table stay empty.
    QTest::newRow("two types") << full.mid(0, 34).join("\r\n") + "\r\n" << 34;
}

void tst_typeeditor::loadFillsTheGrid()
{
    QFETCH(QString, table);
    QFETCH(int, filled);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([&](Drawing &d) { addStartObject(d, StartSet, table); }));
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    for (int i = 0; i < 255; ++i)
        QCOMPARE(form->Text1[size_t(i)]->text(), i < filled ? QStringLiteral("e%1").arg(i) : QString());
    QCOMPARE(w.Objectproperties, table);
}

void tst_typeeditor::gridShowsTypesInColumns()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    QWidget *cells = form->findChild<QWidget *>("cells");
    QVERIFY(cells);

    // Column t holds boxes 17t to 17t + 16, top to bottom.
    for (int t = 0; t < 15; ++t) {
        const int x = topLeftIn(form->Text1[size_t(17 * t)], cells).x();
        for (int p = 1; p < 17; ++p) {
            QCOMPARE(topLeftIn(form->Text1[size_t(17 * t + p)], cells).x(), x);
            QVERIFY(topLeftIn(form->Text1[size_t(17 * t + p)], cells).y()
                    > topLeftIn(form->Text1[size_t(17 * t + p - 1)], cells).y());
        }
        if (t > 0)
            QVERIFY(x > topLeftIn(form->Text1[size_t(17 * (t - 1))], cells).x());
        // Each column is headed with its type's place in the list and the
        // colour its items get.
        auto *heading = form->findChild<QLabel *>(QStringLiteral("heading_%1").arg(t));
        QVERIFY(heading);
        QVERIFY(heading->text().startsWith(QStringLiteral("Type %1").arg(t + 1)));
        QVERIFY(heading->text().contains(t < 15 ? Schema::colourNames().at(t) : QString()));
        QVERIFY(heading->geometry().bottom() < form->Text1[size_t(17 * t)]->geometry().top());
    }
    // The name row is set apart from the label rows by a wider gap.
    const int nameToFirst = topLeftIn(form->Text1[1], cells).y() - topLeftIn(form->Text1[0], cells).y();
    const int labelToLabel = topLeftIn(form->Text1[2], cells).y() - topLeftIn(form->Text1[1], cells).y();
    QVERIFY2(nameToFirst >= labelToLabel + 8, qPrintable(QStringLiteral("%1 vs %2").arg(nameToFirst).arg(labelToLabel)));
}

void tst_typeeditor::fitsTheScreen()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    // The whole grid fits a 1366 x 768 screen with room for the title bar,
    // the text above it and the button below it.
    // The boxes share the width and ignore their own hints, so the grid's
    // minimum size is what it needs.
    QWidget *cells = form->findChild<QWidget *>("cells");
    const QSize needed = cells->sizeHint().expandedTo(cells->minimumSizeHint());
    QVERIFY2(needed.width() <= 1340 && needed.height() <= 620,
             qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));

    // On a smaller screen the window stays on it and the grid scrolls.
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY(form->width() <= screen.width() && form->height() <= screen.height());
    auto *scroll = form->findChild<QScrollArea *>();
    scroll->ensureWidgetVisible(form->Text1[254]);
    QVERIFY(!form->Text1[254]->visibleRegion().isEmpty());
    QVERIFY(form->Command1->isVisible());
    QVERIFY(!form->Command1->visibleRegion().isEmpty());
}

void tst_typeeditor::closeButtonStoresAndBringsTheMainWindowBack()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    retype(form->Text1[0], "Tools", OldText::TypedOver);

    // The window system's close, as from the title bar.
    form->windowHandle()->close();

    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.typeEditor());
    QCOMPARE(w.Combo1->itemText(0), QStringLiteral("Tools"));
    QCOMPARE(Schema::splitLines(startTypes(w)).value(0), QStringLiteral("Tools"));
    QCOMPARE(Schema::splitLines(startTypes(w)).size(), 255);
}

void tst_typeeditor::pastedLineBreakStaysInOneEntry()
{
    PlanFixture plan;
    frmMain &w = shownWindow(plan);
    Form1 *form = openEditor(w);
    QVERIFY(form);
    QGuiApplication::clipboard()->setText(QStringLiteral("Lid\r\nSize"));
    form->Text1[1]->setFocus();
    QTest::keyClick(form->Text1[1], Qt::Key_V, Qt::ControlModifier);
    QVERIFY(form->Text1[1]->text().contains(QStringLiteral("Lid")));
    retype(form->Text1[2], "Colour", OldText::TypedOver);
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    const QStringList entries = Schema::splitLines(startTypes(w));
    QCOMPARE(entries.size(), 255);
    QCOMPARE(entries[1], QStringLiteral("Lid  Size"));
    QCOMPARE(entries[2], QStringLiteral("Colour"));
}

void tst_typeeditor::readerHasNoTypeEditor()
{
    PlanFixture plan(Edition::Reader);
    frmMain &w = shownWindow(plan);
    w.newtype_Click();
    QVERIFY(!w.typeEditor());
    QVERIFY(w.isVisible());
}

QTEST_MAIN(tst_typeeditor)
#include "tst_typeeditor.moc"
