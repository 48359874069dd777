// The property panel: what a press and a click on the canvas show in it, the
// field names and covers of an object's type, its colours, the type choice and
// the field edits that write straight into the selected object.

#include "canvas/Drawing.h"
#include "canvas/Plotwell.h"
#include "core/Schema.h"
#include "support/PlanFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {

// Handles of the test plan, in the order the objects are made.
enum : int {
    First = 1,      // the start object, unless a case puts something else first
    Attic = 2,      // location part of the box "Attic"
    AtticStrip = 3, // its loadout part
    Drill = 4,      // item of type 0 "Tools", four field names
    Atlas = 5,      // item of type 1 "Books", sixteen field names
    Jar = 6,        // item without a type
    Probe = 7,      // item whose colour and type index the cases set
    Photo = 8,      // picture object
    LateStart = 9   // the start object when something else comes first
};

enum class FirstObject { Start, Picture, Item };

const QStringList ToolsLabels{"Maker", "Model", "Serial", "Bought"};

QStringList booksLabels()
{
    QStringList labels;
    for (int p = 1; p <= 16; ++p)
        labels << QStringLiteral("Page %1").arg(p);
    return labels;
}

QStringList lastTypeLabels()
{
    QStringList labels;
    for (int p = 1; p <= 16; ++p)
        labels << QStringLiteral("L%1").arg(p);
    return labels;
}

// Type table: 0 "Tools" (four labels), 1 "Books" (sixteen), 2 "Tins" (three),
// 7 "Lamps" (one), 14 "Last" (sixteen, ending at line 254).
QString typeTable()
{
    QStringList entries;
    for (int i = 0; i < Schema::TypeTableEntries; ++i)
        entries << QString();
    auto put = [&](int t, const QString &name, const QStringList &labels) {
        entries[t * 17] = name;
        for (int p = 0; p < labels.size(); ++p)
            entries[t * 17 + 1 + p] = labels[p];
    };
    put(0, "Tools", ToolsLabels);
    put(1, "Books", booksLabels());
    put(2, "Tins", {"Lid", "Size", "Contents"});
    put(7, "Lamps", {"Bulb"});
    put(14, "Last", lastTypeLabels());
    return entries.join(Schema::CrLf) + Schema::CrLf;
}

void addStart(Drawing &d)
{
    d.addObject(Schema::RectangleKind, 5, 90, 35, 135);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"Name", u"Start");
    d.setAttribute(u"Info", u"Start");
    d.setAttribute(u"set", u"Start");
    d.setAttribute(u"SaveId", qint64(0));
    d.setAttribute(u"ObjectTypes", typeTable());
    d.setAttribute(u"Boxes", u"Attic\r\n");
    d.setAttribute(u"Colour", qint64(3));
    d.setCaption(u"Start");
}

void addItem(Drawing &d, int x, int y, const QString &name, const QString &set, qint64 typeIndex, qint64 colour)
{
    d.addObject(Schema::RectangleKind, x, y, x + 4, y + 4);
    d.setAttribute(u"Type", u"Object");
    d.setAttribute(u"TypeIndex", typeIndex);
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Info", u"Attic");
    d.setAttribute(u"set", set);
    d.setAttribute(u"Colour", colour);
    d.setAttribute(u"Value", qint64(0));
    d.setCaption(name);
    d.setLayer(3);
}

void addPicture(Drawing &d, int x, int y)
{
    d.addObject(Schema::PictureKind, x, y, x + 20, y + 20);
    d.setAttribute(u"Type", u"Pic");
    d.setLayer(3);
}

// The plan every case starts from; `probe` adjusts the Probe item.
void buildPlan(Drawing &d, FirstObject first, const std::function<void(Drawing &)> &probe = {})
{
    switch (first) {
    case FirstObject::Start: addStart(d); break;
    case FirstObject::Picture: addPicture(d, 5, 90); break;
    case FirstObject::Item: addItem(d, 5, 90, "Globe", "Books", 18, 1); break;
    }

    d.addObject(Schema::RectangleKind, 100, 100, 144, 147);
    d.setAttribute(u"Type", u"Location");
    d.setAttribute(u"Name", u"Attic");
    d.setAttribute(u"Colour", qint64(7));
    d.setAttribute(u"Value", qint64(0));
    d.setCaption(u"Attic");
    d.setLayer(2);
    d.addObject(Schema::RectangleKind, 100, 147, 144, 155);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"TypeIndex", qint64(0));
    d.setAttribute(u"Name", u"Attic");
    d.setAttribute(u"Colour", qint64(0));
    d.setCaption(u"Attic");

    addItem(d, 160, 100, "Drill", "Tools", 1, 0);
    d.setAttribute(u"1", u"/plans/drill.pdf");
    d.setAttribute(u"2", u"Bosch");
    d.setAttribute(u"3", u"PSB 500");
    d.setAttribute(u"4", u"SN-42");
    d.setAttribute(u"5", u"2019");
    d.setAttribute(u"18", u"12/24/2026");
    d.setAttribute(u"Value", qint64(40));
    d.setAttribute(u"MovementHistory", u"12/1/2026 Attic\r\n12/2/2026 Shelf\r\n12/3/2026 Attic");

    addItem(d, 220, 100, "Atlas", "Books", 18, 1);
    d.setAttribute(u"2", u"Mercator");
    addItem(d, 160, 160, "Jar", QString(), 0, 15);
    addItem(d, 220, 160, "Probe", "Tins", 35, 2);
    d.setFillColour(QColor(1, 2, 3));
    if (probe)
        probe(d);
    addPicture(d, 280, 100);
    if (first != FirstObject::Start)
        addStart(d);
}

// Everything stored on every object, to show that something changed nothing.
QStringList snapshot(const Drawing &d)
{
    QStringList out;
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        QStringList record{QStringLiteral("%1 fill=%2 text=%3").arg(o.handle).arg(o.fill, 0, 16).arg(o.text, 0, 16)};
        o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("Caption") : d.keys().value(key);
            record << name + QLatin1Char('=') + QString::fromUtf8(utf8, length);
        });
        out << record.join(QLatin1Char(' '));
    }
    return out;
}

QString attributeOf(frmMain &w, int handle, const QString &key)
{
    Drawing &d = w.Plotpad->drawing();
    const int index = d.indexOfHandle(handle);
    if (index < 0)
        return QStringLiteral("<no object>");
    if (key == QLatin1String("Caption"))
        return d.objectAt(index).attributes.value(AttributeStore::CaptionKey);
    const int id = d.keyId(key);
    return id < 0 ? QString() : d.objectAt(index).attributes.value(quint16(id));
}

QColor fillOf(frmMain &w, int handle)
{
    return QColor::fromRgba(w.Plotpad->drawing().objectAt(w.Plotpad->drawing().indexOfHandle(handle)).fill);
}

QColor textOf(frmMain &w, int handle)
{
    return QColor::fromRgba(w.Plotpad->drawing().objectAt(w.Plotpad->drawing().indexOfHandle(handle)).text);
}

frmMain &openPlan(PlanFixture &plan, FirstObject first = FirstObject::Start,
                  const std::function<void(Drawing &)> &probe = {})
{
    if (!plan.writePlanFile([&](Drawing &d) { buildPlan(d, first, probe); }))
        qFatal("cannot write the test plan");
    frmMain &w = plan.window();
    w.resize(1366, 768);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("window not shown");
    return w;
}

QPoint pixelOf(frmMain &w, int handle)
{
    return w.Plotpad->DrawnRectOf(handle).center();
}

// A spot where nothing is drawn.
QPoint emptySpot(frmMain &w)
{
    return w.Plotpad->PixelOf(320, 240);
}

void press(frmMain &w, const QPoint &at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w.Plotpad->viewport(), button, mods, at);
}

void release(frmMain &w, const QPoint &at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(w.Plotpad->viewport(), button, mods, at);
}

void click(frmMain &w, const QPoint &at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
{
    press(w, at, mods, button);
    release(w, at, mods, button);
}

void clickOn(frmMain &w, int handle, Qt::KeyboardModifiers mods = {})
{
    click(w, pixelOf(w, handle), mods);
}

// A rubber band from `from` to `to` with the left button held.
void drag(frmMain &w, const QPoint &from, const QPoint &to)
{
    QWidget *vp = w.Plotpad->viewport();
    press(w, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
    }
    release(w, to);
}

// Picks entry k of a combo box from its open list, as a person does.
void choose(QComboBox *combo, int k)
{
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QModelIndex entry = view->model()->index(k, 0);
    view->scrollTo(entry);   // the list shows ten entries at a time
    const QRect r = view->visualRect(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!view->isVisible());
}

// Replaces a field's text by typing, one keystroke at a time.
void retype(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

QStringList labelTexts(frmMain &w)
{
    QStringList texts;
    for (QLabel *l : w.Label)
        texts << l->text();
    return texts;
}

// Which covers are shown: "1" for a shown cover, "0" for a hidden one.
QString coverPattern(frmMain &w)
{
    QString pattern;
    for (QPushButton *c : w.Command2)
        pattern += c->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
    return pattern;
}

QStringList padded(QStringList labels)
{
    while (labels.size() < 16)
        labels << QString();
    return labels;
}

// The panel fields that take Combo1's colours.
QList<QWidget *> colouredFields(frmMain &w)
{
    QList<QWidget *> fields{w.Text[1], w.Text[18], w.txtInfo};
    for (int n = 2; n <= 17; ++n)
        fields << w.Text[size_t(n)];
    fields << w.Value << w.movehistory << w.textheader << w.colour;
    return fields;
}

QColor baseOf(const QWidget *w) { return w->palette().color(QPalette::Base); }
QColor textColourOf(const QWidget *w) { return w->palette().color(QPalette::Text); }

} // namespace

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

    // Field editing.
    void typingWritesItsAttribute_data();
    void typingWritesItsAttribute();
    void valueWritesEveryKeystroke();
    void severalSelectedWritesNothing();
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

// --- what the refreshes show --------------------------------------------------

void tst_panel::oneObjectFillsThePanel()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Drill);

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
    clickOn(w, Drill);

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
    QTest::newRow("ctrl+click, after the click") << false << true << "" << "Bosch";
    // A rubber band starts with a press on empty canvas, which empties them.
    QTest::newRow("rubber band") << true << true << "" << "";
}

void tst_panel::severalSelectedSummary()
{
    QFETCH(bool, band);
    QFETCH(bool, clickToo);
    QFETCH(QString, combo);
    QFETCH(QString, field2);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Drill);

    if (band) {
        drag(w, w.Plotpad->PixelOf(150, 90), w.Plotpad->PixelOf(250, 125));
    } else {
        press(w, pixelOf(w, Atlas), Qt::ControlModifier);
        if (clickToo)
            release(w, pixelOf(w, Atlas), Qt::ControlModifier);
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
    clickOn(w, Drill);
    clickOn(w, Atlas, Qt::ControlModifier);
    // Ctrl+press on the atlas again takes it out of the selection; the canvas
    // makes it current, so the press reads its "set" before the drill, the one
    // left selected, becomes current.
    press(w, pixelOf(w, Atlas), Qt::ControlModifier);
    QCOMPARE(w.Plotpad->Count(2), 1);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Books"));
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(w.Text[2]->text(), QStringLiteral("Bosch"));

    release(w, pixelOf(w, Atlas), Qt::ControlModifier);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Tools"));
}

void tst_panel::refreshWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Atlas);   // the fields hold someone else's texts first
    const QStringList before = snapshot(w.Plotpad->drawing());
    clickOn(w, Drill);
    clickOn(w, Jar);
    clickOn(w, Attic);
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
    clickOn(w, Atlas);   // sixteen names shown first
    clickOn(w, Probe);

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
    clickOn(w, Drill);
    QCOMPARE(labelTexts(w), padded(ToolsLabels));

    // Only the click notification, as after a selection made without a press.
    Drawing &d = w.Plotpad->drawing();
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
    clickOn(w, Drill);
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
    clickOn(w, Atlas);
    choose(w.Combo1, 7);
    QCOMPARE(baseOf(w.Combo1), QColor(192, 192, 192));

    clickOn(w, Probe);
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
    clickOn(w, Probe);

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
    clickOn(w, Drill);
    // Only the object with handle 1 selected; the Ctrl+press adds the atlas.
    Drawing &d = w.Plotpad->drawing();
    d.clearSelection();
    d.setSelectedAt(d.indexOfHandle(First), true);
    w.Plotpad->setViewMode(viewModeBefore);
    w.Plotpad->setViewFlag(false);
    w.Picture8->show();
    w.List1->show();

    press(w, pixelOf(w, Atlas), Qt::ControlModifier, Qt::MiddleButton);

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
    clickOn(w, Drill);
    const QColor comboFill = baseOf(w.Combo1);
    const QString covers = coverPattern(w);

    if (pressed == 0) {
        w.Plotpad->setCurrentHandle(0);
        press(w, emptySpot(w));
    } else {
        press(w, pixelOf(w, pressed));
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

    press(w, pixelOf(w, Drill));

    for (QWidget *p : popups)
        QCOMPARE(p->isVisible(), reader);
    // Everything else is the same in both programs.
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(labelTexts(w), padded(ToolsLabels));
    QCOMPARE(baseOf(w.List1), QColor(0, 192, 0));
}

// --- field editing ------------------------------------------------------------------

void tst_panel::typingWritesItsAttribute_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    for (int n = 1; n <= 18; ++n)
        QTest::newRow(qPrintable(QStringLiteral("Text%1").arg(n))) << QStringLiteral("Text%1").arg(n) << QString::number(n);
    QTest::newRow("Value") << "Value" << "Value";
    QTest::newRow("txtType") << "txtType" << "Type";
    QTest::newRow("txtInfo") << "txtInfo" << "Info";
    QTest::newRow("txtName") << "txtName" << "Name";
    QTest::newRow("textheader") << "textheader" << "Name";
}

void tst_panel::typingWritesItsAttribute()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Atlas);   // a type with sixteen fields: every row is in use
    const QStringList before = snapshot(w.Plotpad->drawing());
    auto *field = w.findChild<QLineEdit *>(control);
    QVERIFY(field);

    retype(field, "Kept");

    QCOMPARE(attributeOf(w, Atlas, key), QStringLiteral("Kept"));
    // The shown name follows the name fields.
    if (key == QLatin1String("Name"))
        QCOMPARE(attributeOf(w, Atlas, "Caption"), QStringLiteral("Kept"));
    // No other object changes.
    QStringList after = snapshot(w.Plotpad->drawing());
    const int atlasIndex = w.Plotpad->drawing().indexOfHandle(Atlas);
    after.removeAt(atlasIndex);
    QStringList expected = before;
    expected.removeAt(atlasIndex);
    QCOMPARE(after, expected);
}

void tst_panel::valueWritesEveryKeystroke()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Drill);
    retype(w.Value, QString());
    QCOMPARE(attributeOf(w, Drill, "Value"), QString());
    QTest::keyClick(w.Value, Qt::Key_1);
    QCOMPARE(attributeOf(w, Drill, "Value"), QStringLiteral("1"));
    QTest::keyClick(w.Value, Qt::Key_2);
    QCOMPARE(attributeOf(w, Drill, "Value"), QStringLiteral("12"));
    // Stored as typed, and read back as 12 by the next refresh.
    click(w, emptySpot(w));
    clickOn(w, Drill);
    QCOMPARE(w.Value->text(), QStringLiteral("12"));
}

void tst_panel::severalSelectedWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Drill);
    clickOn(w, Atlas, Qt::ControlModifier);
    const QStringList before = snapshot(w.Plotpad->drawing());

    retype(w.Value, "12");
    retype(w.Text[3], "Other");
    retype(w.textheader, "Renamed");

    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    // The typed text stays in the field until the next refresh.
    QCOMPARE(w.Value->text(), QStringLiteral("12"));
}

void tst_panel::longFieldSurvivesARefresh()
{
    const QString longText(40000, QLatin1Char('x'));
    PlanFixture plan;
    frmMain &w = openPlan(plan, FirstObject::Start, [&](Drawing &d) { d.setAttribute(u"9", longText); });
    clickOn(w, Probe);
    QCOMPARE(w.Text[9]->text(), longText);
    QCOMPARE(attributeOf(w, Probe, "9"), longText);
}

void tst_panel::textheaderNamesItemsOnly_data()
{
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

void tst_panel::textheaderNamesItemsOnly()
{
    QFETCH(int, selected);
    QFETCH(bool, pendingItem);
    QFETCH(bool, renames);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    if (pendingItem)
        w.pendingMoves << QString::number(Jar);
    clickOn(w, selected);
    const QString name = attributeOf(w, selected, "Name");
    const QString caption = attributeOf(w, selected, "Caption");
    const QStringList before = snapshot(w.Plotpad->drawing());

    retype(w.textheader, "Hammer");

    if (renames) {
        QCOMPARE(attributeOf(w, selected, "Name"), QStringLiteral("Hammer"));
        QCOMPARE(attributeOf(w, selected, "Caption"), QStringLiteral("Hammer"));
        QCOMPARE(attributeOf(w, Jar, "Name"), QStringLiteral("Jar"));
    } else {
        QCOMPARE(snapshot(w.Plotpad->drawing()), before);
        QCOMPARE(attributeOf(w, selected, "Name"), name);
        QCOMPARE(attributeOf(w, selected, "Caption"), caption);
    }
}

void tst_panel::txtNameRenamesOneBoxPart()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    const QString boxes = w.Boxes;
    clickOn(w, Attic);
    retype(w.txtName, "Loft");

    QCOMPARE(attributeOf(w, Attic, "Name"), QStringLiteral("Loft"));
    QCOMPARE(attributeOf(w, Attic, "Caption"), QStringLiteral("Loft"));
    // Nothing else learns the new name.
    QCOMPARE(attributeOf(w, AtticStrip, "Name"), QStringLiteral("Attic"));
    QCOMPARE(attributeOf(w, AtticStrip, "Caption"), QStringLiteral("Attic"));
    QCOMPARE(w.Boxes, boxes);
    QCOMPARE(w.locationcombo1->itemText(0), QStringLiteral("Attic"));
    QCOMPARE(w.Shortcut[0]->text(), QStringLiteral("Attic"));
    QCOMPARE(attributeOf(w, Drill, "Info"), QStringLiteral("Attic"));
}

void tst_panel::txtNameOnPicture_data()
{
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("pendingItem");
    QTest::addColumn<QString>("name");
    // The editor renames a picture but keeps showing its image.
    QTest::newRow("editor") << false << false << "Sunset";
    QTest::newRow("reader") << true << false << "";
    QTest::newRow("reader, a waiting item current") << true << true << "";
}

void tst_panel::txtNameOnPicture()
{
    QFETCH(bool, reader);
    QFETCH(bool, pendingItem);
    QFETCH(QString, name);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    frmMain &w = openPlan(plan);
    if (pendingItem)
        w.pendingMoves << QString::number(Jar);
    clickOn(w, Photo);
    QVERIFY(w.txtName->isEnabled());

    retype(w.txtName, "Sunset");

    QCOMPARE(attributeOf(w, Photo, "Name"), name);
    QCOMPARE(attributeOf(w, Photo, "Caption"), QString());
    QCOMPARE(attributeOf(w, Jar, "Name"), QStringLiteral("Jar"));
}

// --- type choice ---------------------------------------------------------------------

void tst_panel::chooseType_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QColor>("text");
    const QColor white(255, 255, 255), black(0, 0, 0);
    QTest::newRow("k = 0") << 0 << "Tools" << padded(ToolsLabels) << "0000111111111111" << white;
    QTest::newRow("k = 2") << 2 << "Tins" << padded({"Lid", "Size", "Contents"}) << "0001111111111111" << white;
    QTest::newRow("k = 7") << 7 << "Lamps" << padded({"Bulb"}) << "0111111111111111" << black;
    QTest::newRow("k = 14") << 14 << "Last" << lastTypeLabels() << QString(16, QLatin1Char('0')) << black;
    QTest::newRow("free slot") << 3 << "" << padded({}) << QString(16, QLatin1Char('1')) << white;
}

void tst_panel::chooseType()
{
    QFETCH(int, k);
    QFETCH(QString, set);
    QFETCH(QStringList, labels);
    QFETCH(QString, covers);
    QFETCH(QColor, text);
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Jar);

    choose(w.Combo1, k);

    QCOMPARE(attributeOf(w, Jar, "set"), set);
    QCOMPARE(attributeOf(w, Jar, "TypeIndex"), QString::number(17 * k + 1));
    QCOMPARE(attributeOf(w, Jar, "Colour"), QString::number(k));
    QCOMPARE(attributeOf(w, Jar, "Type"), QStringLiteral("Object"));
    QCOMPARE(fillOf(w, Jar), Schema::palette(k));
    QCOMPARE(textOf(w, Jar), text);
    QCOMPARE(w.Combo1->currentText(), set);
    QCOMPARE(labelTexts(w), labels);
    QCOMPARE(coverPattern(w), covers);
    QCOMPARE(baseOf(w.Combo1), Schema::palette(k));
    QCOMPARE(textColourOf(w.Combo1), text);
    for (QWidget *field : colouredFields(w)) {
        QCOMPARE(baseOf(field), Schema::palette(k));
        QCOMPARE(textColourOf(field), text);
    }
    QCOMPARE(w.colour->currentText(), QStringLiteral("Colour"));

    // The next look at the item shows the same.
    click(w, emptySpot(w));
    clickOn(w, Jar);
    QCOMPARE(w.Combo1->currentText(), set.isEmpty() ? QStringLiteral("Choose Type") : set);
    QCOMPARE(labelTexts(w), labels);
}

void tst_panel::chooseTypeGoesToTheSelectedObject()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    // After the click the waiting jar is the current object.
    w.pendingMoves << QString::number(Jar);
    clickOn(w, Atlas);
    QCOMPARE(w.Plotpad->CurrentHandle(), int(Jar));

    choose(w.Combo1, 2);

    QCOMPARE(attributeOf(w, Atlas, "set"), QStringLiteral("Tins"));
    QCOMPARE(attributeOf(w, Atlas, "TypeIndex"), QStringLiteral("35"));
    QCOMPARE(attributeOf(w, Jar, "set"), QString());
    QCOMPARE(attributeOf(w, Jar, "TypeIndex"), QStringLiteral("0"));
    QCOMPARE(attributeOf(w, Jar, "Colour"), QStringLiteral("15"));
}

void tst_panel::chooseTypeWithoutSelectionWritesNothing()
{
    PlanFixture plan;
    frmMain &w = openPlan(plan);
    clickOn(w, Jar);
    click(w, emptySpot(w));   // the jar stays current, but nothing is selected
    const QStringList before = snapshot(w.Plotpad->drawing());

    choose(w.Combo1, 2);

    QCOMPARE(snapshot(w.Plotpad->drawing()), before);
    QCOMPARE(w.Combo1->currentText(), QStringLiteral("Choose Type"));
}

QTEST_MAIN(tst_panel)
#include "tst_panel.moc"
