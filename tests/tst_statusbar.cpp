// The status bar at the foot of the window: the labels the handlers keep up
// to date, each after a caption saying what it shows, with the texts the
// programs put in them left as they are; and the example in the alarm date
// field.

#include "canvas/Drawing.h"
#include "platform/DateText.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"
#include "support/WindowDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

using namespace PlanBuilder;

class tst_statusbar : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_locale = QLocale(); }
    void cleanup() { QLocale::setDefault(m_locale); }

    void labelsFollowTheirCaptions_data();
    void labelsFollowTheirCaptions();
    void pressShowsTheProgramsOwnTexts_data();
    void pressShowsTheProgramsOwnTexts();
    void alarmFieldShowsTheDateForm_data();
    void alarmFieldShowsTheDateForm();

private:
    QLocale m_locale;
};

void tst_statusbar::labelsFollowTheirCaptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("zLabel1") << "zLabel1" << "Under the pointer:";
    QTest::newRow("zLabel8") << "zLabel8" << "named";
    QTest::newRow("zLabel9") << "zLabel9" << "Ready to move:";
    QTest::newRow("zLabel7") << "zLabel7" << "Pressed object no.:";
    QTest::newRow("colortext") << "colortext" << "Colour no.:";
}

void tst_statusbar::labelsFollowTheirCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    for (const Edition edition : {Edition::Editor, Edition::Reader}) {
        PlanFixture plan(edition);
        frmMain &w = WindowDriver::shownWindow(plan, QSize(1366, 740));
        QStatusBar *bar = w.statusBar();
        auto *label = w.findChild<QLabel *>(name);
        auto *captionLabel = w.findChild<QLabel *>(name + QStringLiteral("Caption"));
        QVERIFY(label && captionLabel);
        QVERIFY(bar->isAncestorOf(label));
        QVERIFY(label->isVisible() && captionLabel->isVisible());
        QCOMPARE(captionLabel->text(), caption);

        // The caption comes right before its label: nothing shown between them.
        const QRect c = captionLabel->geometry();
        const QRect l = label->geometry();
        QVERIFY2(c.right() < l.left(), qPrintable(name));
        QCOMPARE(c.center().y() / 4, l.center().y() / 4);
        for (QWidget *other : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other == label || other == captionLabel || !other->isVisible())
                continue;
            const QRect o = other->geometry();
            QVERIFY2(o.right() < c.left() || o.left() > l.right(), qPrintable(other->objectName()));
        }
        // Wholly on a 1366 pixel wide screen.
        QVERIFY(bar->rect().contains(l));
    }
}

void tst_statusbar::pressShowsTheProgramsOwnTexts_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("colour");
    // Handles in the order writePlan below makes the objects.
    QTest::newRow("item") << 4 << "9";
    QTest::newRow("box") << 2 << "7";
}

void tst_statusbar::pressShowsTheProgramsOwnTexts()
{
    QFETCH(int, pressed);
    QFETCH(QString, colour);
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 100, 100);
        addItem(d, QStringLiteral("Lamp"), QStringLiteral("Attic"), 110, 110, 3, ItemType{QString(), 0, 9});
    }));
    frmMain &w = WindowDriver::shownWindow(plan, QSize(1366, 740));
    WindowDriver::clickObject(w, pressed);
    // Only the values: the captions are labels of their own.
    QCOMPARE(w.zLabel7->text(), QString::number(pressed));
    QCOMPARE(w.colortext->text(), colour);
}

void tst_statusbar::alarmFieldShowsTheDateForm_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("example");
    QTest::newRow("en_US") << "en_US" << "12/31/2026";
    QTest::newRow("en_GB") << "en_GB" << "31/12/2026";
    QTest::newRow("de_DE") << "de_DE" << "31.12.2026";
    QTest::newRow("C") << "C" << DateText::toText(QDate(2026, 12, 31), QLocale::c());
}

void tst_statusbar::alarmFieldShowsTheDateForm()
{
    QFETCH(QString, locale);
    QFETCH(QString, example);
    QLocale::setDefault(QLocale(locale));
    PlanFixture plan;
    frmMain &w = plan.window();
    QCOMPARE(w.Text[18]->placeholderText(), QStringLiteral("e.g. %1").arg(example));
    // The example is in the form the field is read in.
    QCOMPARE(DateText::fromText(example), QDate(2026, 12, 31));
    QCOMPARE(w.Text[18]->text(), QString());
}

QTEST_MAIN(tst_statusbar)
#include "tst_statusbar.moc"
