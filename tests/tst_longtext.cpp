// Very long texts in the property panel: an item whose history or fields
// hold 10 MB is selected on the canvas like any other, the panel shows part
// of each long text in a field that cannot be edited, and neither a refresh,
// typing nor Save Changes cuts the text in the plan.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "editing/LongText.h"
#include "support/PanelPlan.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace PanelPlan;
using namespace WindowDriver;

namespace {

constexpr int TenMegabytes = 10 * 1000 * 1000;

enum class Shape { OneLine, ManyLines };

// 10 MB of text: one line of words, or lines of 60 characters with CR LF
// ends as the history keeps them. The end is marked, to see that the history
// box shows the end.
QString tenMegabytes(Shape shape)
{
    QString text;
    text.reserve(TenMegabytes);
    const QString word = QStringLiteral("Attic Shelf ");
    while (text.size() < TenMegabytes - 100) {
        text += word;
        if (shape == Shape::ManyLines && text.size() % 60 < word.size())
            text += Schema::CrLf;
    }
    return text + QStringLiteral("the very end");
}

QPlainTextEdit *historyBox(frmMain &w)
{
    return w.movehistory;
}

} // namespace

class tst_longtext : public QObject
{
    Q_OBJECT

private slots:
    void longHistoryIsShownByItsEnd_data();
    void longHistoryIsShownByItsEnd();
    void longFieldIsShownByItsBeginning_data();
    void longFieldIsShownByItsBeginning();
};

void tst_longtext::longHistoryIsShownByItsEnd_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::newRow("one line of 10 MB") << Shape::OneLine;
    QTest::newRow("10 MB in many lines") << Shape::ManyLines;
}

void tst_longtext::longHistoryIsShownByItsEnd()
{
    QFETCH(Shape, shape);
    const QString history = tenMegabytes(shape);
    PlanFixture plan;
    openPlan(plan, FirstObject::Start, [&](Drawing &d) { d.setAttribute(Schema::MovementHistory, history); });
    frmMain &w = shownWindow(plan, QSize(1366, 768));

    clickObject(w, Probe);
    QCOMPARE(w.txtName->text(), QStringLiteral("Probe"));
    QPlainTextEdit *box = historyBox(w);
    const QString shown = box->toPlainText();
    QVERIFY2(shown.size() <= LongText::LineLimit + 200, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.endsWith(QStringLiteral("the very end")));
    // The note says how long the history is, as the box counts it (line
    // feeds for CR LF).
    QVERIFY(shown.contains(QLocale().toString(QString(history).replace(Schema::CrLf, QStringLiteral("\n")).size())));
    QVERIFY(box->isReadOnly());
    QCOMPARE(attributeOf(w, Probe, Schema::MovementHistory), history);

    // Typing into it changes nothing, and Save Changes writes the whole
    // history back, not the part on show.
    box->setFocus();
    QTest::keyClicks(box->viewport(), QStringLiteral("typed"));
    QTest::mouseClick(w.SaveChanges, Qt::LeftButton);
    QCOMPARE(attributeOf(w, Probe, Schema::MovementHistory), history);

    // Another item's short history is shown whole and can be edited and
    // saved as before.
    clickObject(w, Drill);
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->toPlainText(), QStringLiteral("12/1/2026 Attic\n12/2/2026 Shelf\n12/3/2026 Attic"));
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box->viewport(), QStringLiteral(" Cellar"));
    QTest::mouseClick(w.SaveChanges, Qt::LeftButton);
    QCOMPARE(attributeOf(w, Drill, Schema::MovementHistory),
             QStringLiteral("12/1/2026 Attic\r\n12/2/2026 Shelf\r\n12/3/2026 Attic Cellar"));
    QCOMPARE(attributeOf(w, Probe, Schema::MovementHistory), history);
}

void tst_longtext::longFieldIsShownByItsBeginning_data()
{
    QTest::addColumn<QString>("field");   // the field's objectName
    QTest::addColumn<QString>("key");     // the attribute it shows and writes
    QTest::addColumn<Shape>("shape");
    QTest::newRow("Text4, one line") << "Text4" << "4" << Shape::OneLine;
    QTest::newRow("Text4, many lines") << "Text4" << "4" << Shape::ManyLines;
    QTest::newRow("Text18, the alarm date") << "Text18" << "18" << Shape::OneLine;
    QTest::newRow("Value") << "Value" << "Value" << Shape::OneLine;
    QTest::newRow("txtInfo, the box") << "txtInfo" << "Info" << Shape::OneLine;
    QTest::newRow("txtName, the name") << "txtName" << "Name" << Shape::OneLine;
    QTest::newRow("textheader, the name") << "textheader" << "Name" << Shape::OneLine;
}

void tst_longtext::longFieldIsShownByItsBeginning()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(Shape, shape);
    const QString text = tenMegabytes(shape);
    PlanFixture plan;
    openPlan(plan, FirstObject::Start, [&](Drawing &d) { d.setAttribute(key, text); });
    frmMain &w = shownWindow(plan, QSize(1366, 768));
    auto *edit = w.findChild<QLineEdit *>(field);
    QVERIFY(edit);

    clickObject(w, Probe);
    QVERIFY(edit->text().size() < text.size());
    QVERIFY(!edit->text().isEmpty() && text.startsWith(edit->text()));
    QVERIFY(edit->isReadOnly());
    QVERIFY(!edit->toolTip().isEmpty());   // the note
    QCOMPARE(attributeOf(w, Probe, key), text);

    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("typed"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::mouseClick(w.SaveChanges, Qt::LeftButton);
    QCOMPARE(attributeOf(w, Probe, key), text);

    // A short text in the same field can be edited again.
    clickObject(w, Drill);
    QVERIFY(!edit->isReadOnly());
    QVERIFY(edit->toolTip().isEmpty());
    retype(edit, QStringLiteral("Short"));
    QCOMPARE(attributeOf(w, Drill, key), QStringLiteral("Short"));
    QCOMPARE(attributeOf(w, Probe, key), text);
}

QTEST_MAIN(tst_longtext)
#include "tst_longtext.moc"
