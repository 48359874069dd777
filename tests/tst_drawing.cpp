#include "canvas/Drawing.h"

#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every stored property of every object, as one comparable text per object.
QStringList snapshot(const Drawing &d)
{
    QStringList out;
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        QString line = QStringLiteral("%1 k%2 (%3,%4)-(%5,%6) f%7 t%8 l%9 s%10 st%11/%12/%13")
                           .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
                           .arg(o.fill, 0, 16).arg(o.text, 0, 16).arg(o.layer).arg(o.selected)
                           .arg(o.styleA).arg(o.styleB).arg(o.styleC);
        o.attributes.forEach([&line](quint16 key, const char *utf8, qsizetype length) {
            line += QStringLiteral(" [%1]=%2").arg(key).arg(QString::fromUtf8(utf8, length));
        });
        out << line;
    }
    return out;
}

// Adds an object with a Name attribute; returns its handle.
Drawing::Handle addNamed(Drawing &d, const QString &name)
{
    const Drawing::Handle h = d.addObject(Drawing::Rectangle, 0, 0, 10, 10);
    if (!name.isNull())
        d.setAttribute(u"Name", QStringView(name));
    return h;
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    void handlesAreNeverReused();
    void unwrittenAttributesReadEmpty();
    void handleNamingNothing_data();
    void handleNamingNothing();
    void currentIndex_data();
    void currentIndex();
    void findObject_data();
    void findObject();
    void findNextContinuesAfterLastFound();
    void areaTaken_data();
    void areaTaken();
    void deleteObject();
    void bounds();
    void selection_data();
    void selection();
    void integerFormatting_data();
    void integerFormatting();
    void doubleFormatting_data();
    void doubleFormatting();
    void attributeStore_data();
    void attributeStore();
    void pictures();
};

void TestDrawing::handlesAreNeverReused()
{
    Drawing d;
    const Drawing::Handle h1 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Name", u"first");
    const Drawing::Handle h2 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    const Drawing::Handle h3 = d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    QCOMPARE(QList<int>({h1, h2, h3}), QList<int>({1, 2, 3}));

    QVERIFY(d.deleteObject(h2));
    QVERIFY(d.deleteObject(h3));
    QVERIFY(!d.deleteObject(h3));
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 4);
    QCOMPARE(d.nextHandle(), 5);

    // The survivor keeps its handle and its data; the new object is current.
    QCOMPARE(d.count(), 2);
    QCOMPARE(d.objectAt(0).handle, 1);
    QCOMPARE(d.objectAt(1).handle, 4);
    QCOMPARE(d.currentHandle(), 4);
    d.setCurrentHandle(h1);
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("first"));
    QCOMPARE(d.indexOfHandle(4), 1);
    QCOMPARE(d.indexOfHandle(2), -1);

    // Emptying the drawing does not bring old handles back either.
    QVERIFY(d.deleteObject(1));
    QVERIFY(d.deleteObject(4));
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 5);

    // Only clear() starts a new numbering.
    d.clear();
    QCOMPARE(d.count(), 0);
    QCOMPARE(d.currentHandle(), 0);
    QCOMPARE(d.addObject(Drawing::Rectangle, 0, 0, 1, 1), 1);
}

void TestDrawing::unwrittenAttributesReadEmpty()
{
    Drawing d;
    addNamed(d, QStringLiteral("a"));
    d.setAttribute(u"Info", u"only on the first");
    addNamed(d, QStringLiteral("b"));

    QVERIFY(d.attribute(u"Info").isEmpty());        // key known, never set here
    QVERIFY(d.attribute(u"Never").isEmpty());       // key never used at all
    QCOMPARE(d.keyId(u"Never"), -1);
    QVERIFY(d.caption().isEmpty());
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("b"));

    // Keys are shared by all objects, attribute values are not.
    QCOMPARE(d.keys(), QStringList({QStringLiteral("Name"), QStringLiteral("Info")}));
    d.setCurrentIndex(1);
    QCOMPARE(d.attribute(u"Info"), QStringLiteral("only on the first"));
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("a"));
}

void TestDrawing::handleNamingNothing_data()
{
    QTest::addColumn<int>("handle");
    QTest::newRow("none") << 0;
    QTest::newRow("deleted") << 2;
    QTest::newRow("never issued") << 100;
    QTest::newRow("negative") << -3;
}

void TestDrawing::handleNamingNothing()
{
    QFETCH(int, handle);

    Drawing d;
    addNamed(d, QStringLiteral("one"));
    d.setCaption(u"cap");
    d.setSelected(true);
    addNamed(d, QStringLiteral("two"));
    addNamed(d, QStringLiteral("three"));
    QVERIFY(d.deleteObject(2));
    const QStringList before = snapshot(d);
    const QStringList keysBefore = d.keys();

    d.setCurrentHandle(handle);
    QCOMPARE(d.currentHandle(), handle);
    QCOMPARE(d.currentIndex(), 0);
    QVERIFY(d.attribute(u"Name").isEmpty());
    QVERIFY(d.caption().isEmpty());
    QCOMPARE(d.kind(), qint16(0));
    QCOMPARE(d.layer(), 0);
    QCOMPARE(d.styleA(), 0);
    QVERIFY(!d.isSelected());
    QVERIFY(d.bounds().isNull());
    QVERIFY(!d.fillColour().isValid());
    QVERIFY(!d.textColour().isValid());

    d.setAttribute(u"Name", u"x");
    d.setAttribute(u"Fresh", qint64(5));
    d.setCaption(u"x");
    d.setFillColour(Qt::red);
    d.setTextColour(Qt::red);
    d.setSelected(true);
    d.setLayer(7);
    d.setStyleA(1);
    d.setStyleB(2);
    d.setStyleC(3);
    d.setBounds(1, 2, 3, 4);
    d.moveBy(5, 5);

    QCOMPARE(snapshot(d), before);
    QCOMPARE(d.count(), 2);
    QCOMPARE(d.selectedCount(), 1);
    QCOMPARE(d.keys(), keysBefore);
    QVERIFY(d.attribute(u"Name").isEmpty());
}

void TestDrawing::currentIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedHandle");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("after a gap") << 2 << 3;
    QTest::newRow("last") << 3 << 4;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("past the end") << 4 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestDrawing::currentIndex()
{
    QFETCH(int, index);
    QFETCH(int, expectedHandle);

    Drawing d;
    for (int i = 0; i < 4; ++i)
        d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.deleteObject(2);   // handles 1, 3, 4

    d.setCurrentIndex(index);
    QCOMPARE(d.currentHandle(), expectedHandle);
    QCOMPARE(d.currentIndex(), expectedHandle ? index : 0);
}

// Objects: 1 "Red box", 2 "blue Box", 3 "Green", 4 "BOX lid", 5 "Red box",
// 6 without a Name, 7 "Kiste Äpfel".
void TestDrawing::findObject_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("found");

    const QString name = QStringLiteral("Name");
    const int first = Drawing::FindFirst, exact = Drawing::FindExact;
    QTest::newRow("contains, case ignored") << 0 << name << "box" << first << 1;
    QTest::newRow("starts after the current") << 1 << name << "BOX" << first << 2;
    QTest::newRow("skips non-matching") << 2 << name << "box" << first << 4;
    QTest::newRow("current names nothing") << 99 << name << "box" << first << 1;
    QTest::newRow("no wrap-around") << 5 << name << "red" << first << 0;
    QTest::newRow("not found") << 2 << name << "purple" << first << 0;
    QTest::newRow("unknown key") << 0 << "Colour" << "box" << first << 0;
    QTest::newRow("empty text: next object") << 3 << name << "" << first << 4;
    QTest::newRow("empty text: object without the key") << 5 << name << "" << first << 6;
    QTest::newRow("non-ASCII case folding") << 0 << name << QStringLiteral("äPFEL") << first << 7;
    QTest::newRow("exact: first in creation order") << 4 << name << "Red box" << exact << 1;
    QTest::newRow("exact: case-sensitive") << 0 << name << "red box" << exact << 0;
    QTest::newRow("exact: whole text") << 0 << name << "Red" << exact << 0;
    QTest::newRow("exact: non-ASCII") << 0 << name << QStringLiteral("Kiste Äpfel") << exact << 7;
}

void TestDrawing::findObject()
{
    QFETCH(int, current);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, option);
    QFETCH(int, found);

    Drawing d;
    for (const char *n : {"Red box", "blue Box", "Green", "BOX lid", "Red box"})
        addNamed(d, QString::fromLatin1(n));
    addNamed(d, QString());
    addNamed(d, QStringLiteral("Kiste Äpfel"));
    d.setCurrentHandle(current);

    QCOMPARE(d.findObject(key, text, option), found);
    QCOMPARE(d.currentHandle(), found ? found : current);
}

void TestDrawing::findNextContinuesAfterLastFound()
{
    Drawing d;
    for (const char *n : {"shelf A", "box", "Shelf B", "crate", "top SHELF"})
        addNamed(d, QString::fromLatin1(n));

    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindExact), 0);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 1);   // nothing found yet: from the start
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 3);

    // FindNext follows the last hit, not the current object.
    d.setCurrentHandle(1);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 5);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 0);
    QCOMPARE(d.currentHandle(), 5);

    // A FindFirst hit moves the continuation point as well.
    d.setCurrentHandle(0);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindFirst), 1);
    QCOMPARE(d.findObject(u"Name", u"shelf", Drawing::FindNext), 3);

    // The last hit may be deleted: the search goes on after where it was.
    QVERIFY(d.deleteObject(3));
    QCOMPARE(d.findObject(u"Name", u"", Drawing::FindNext), 4);
}

void TestDrawing::areaTaken_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("taken");

    // Objects: (10,10)-(20,30) and, given right-to-left, (100,100)-(90,80).
    QTest::newRow("inside") << QRect(12, 12, 2, 2) << true;
    QTest::newRow("covers it") << QRect(0, 0, 50, 50) << true;
    QTest::newRow("touches the right edge") << QRect(QPoint(20, 0), QPoint(25, 40)) << true;
    QTest::newRow("touches the left edge") << QRect(QPoint(0, 15), QPoint(10, 16)) << true;
    QTest::newRow("touches a corner") << QRect(QPoint(20, 30), QPoint(22, 33)) << true;
    QTest::newRow("one unit right of it") << QRect(QPoint(21, 0), QPoint(25, 40)) << false;
    QTest::newRow("one unit below it") << QRect(QPoint(10, 31), QPoint(20, 40)) << false;
    QTest::newRow("apart") << QRect(40, 40, 10, 10) << false;
    QTest::newRow("reversed object") << QRect(QPoint(85, 79), QPoint(90, 80)) << true;
    QTest::newRow("between the two") << QRect(QPoint(21, 31), QPoint(89, 79)) << false;
}

void TestDrawing::areaTaken()
{
    QFETCH(QRect, area);
    QFETCH(bool, taken);

    Drawing d;
    QVERIFY(!d.areaTaken(area));
    d.addObject(Drawing::Rectangle, 10, 10, 20, 30);
    d.addObject(Drawing::Rectangle, 100, 100, 90, 80);
    QCOMPARE(d.areaTaken(area), taken);
}

void TestDrawing::deleteObject()
{
    Drawing d;
    for (int i = 0; i < 4; ++i)
        addNamed(d, QStringLiteral("n%1").arg(i + 1));
    d.setSelectedAt(0, true);
    d.setSelectedAt(2, true);
    QCOMPARE(d.selectedCount(), 2);

    // Deleting the current object leaves the handle current but naming nothing.
    d.setCurrentHandle(3);
    QVERIFY(d.deleteObject(3));
    QCOMPARE(d.currentHandle(), 3);
    QCOMPARE(d.currentIndex(), 0);
    QVERIFY(d.attribute(u"Name").isEmpty());
    QCOMPARE(d.selectedCount(), 1);

    QVERIFY(d.deleteObject(2));   // unselected
    QCOMPARE(d.selectedCount(), 1);
    QCOMPARE(d.count(), 2);

    // The object after the removed ones is still found by its handle.
    d.setCurrentHandle(4);
    QCOMPARE(d.currentIndex(), 2);
    QCOMPARE(d.attribute(u"Name"), QStringLiteral("n4"));

    QVERIFY(d.deleteObject(1));
    QCOMPARE(d.selectedCount(), 0);
    QVERIFY(!d.deleteObject(0));
}

void TestDrawing::bounds()
{
    Drawing d;
    const Drawing::Handle h = d.addObject(Drawing::Rectangle, 30, 40, 10, 20);

    // Corners are kept as given; the rectangle is normalised and includes both.
    QCOMPARE(d.objectAt(0).x1, 30);
    QCOMPARE(d.objectAt(0).y2, 20);
    QCOMPARE(d.bounds(), QRect(QPoint(10, 20), QPoint(30, 40)));
    QCOMPARE(d.bounds().width(), 21);

    d.setBounds(-5, 7, 5, -7);
    QCOMPARE(d.bounds(), QRect(QPoint(-5, -7), QPoint(5, 7)));
    d.moveBy(10, -3);
    QCOMPARE(d.bounds(), QRect(QPoint(5, -10), QPoint(15, 4)));

    // Drag moves go through the index.
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.moveObjectAt(0, 1, 1);
    d.setCurrentHandle(h);
    QCOMPARE(d.bounds(), QRect(QPoint(6, -9), QPoint(16, 5)));
}

void TestDrawing::selection_data()
{
    QTest::addColumn<QList<int>>("selectIndices");
    QTest::addColumn<int>("expectedCurrent");

    // Five objects, handles 1..5; handle 2 is current to begin with.
    QTest::newRow("none") << QList<int>() << 2;
    QTest::newRow("one") << QList<int>({3}) << 4;
    QTest::newRow("several: first in creation order") << QList<int>({4, 0, 3}) << 1;
    QTest::newRow("selected twice counts once") << QList<int>({4, 4}) << 5;
}

void TestDrawing::selection()
{
    QFETCH(QList<int>, selectIndices);
    QFETCH(int, expectedCurrent);

    Drawing d;
    for (int i = 0; i < 5; ++i)
        d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setCurrentHandle(2);
    for (int i : selectIndices)
        d.setSelectedAt(i, true);
    const int distinct = int(QSet<int>(selectIndices.begin(), selectIndices.end()).size());
    QCOMPARE(d.selectedCount(), distinct);

    d.makeSelectedCurrent();
    QCOMPARE(d.currentHandle(), expectedCurrent);
    QCOMPARE(d.isSelected(), distinct > 0);

    // Unselecting through the current object and clearing keep the count right.
    if (distinct > 0) {
        d.setSelected(false);
        d.setSelected(false);
        QCOMPARE(d.selectedCount(), distinct - 1);
    }
    d.setSelectedAt(99, true);
    d.clearSelection();
    QCOMPARE(d.selectedCount(), 0);
    for (int i = 0; i < d.count(); ++i)
        QVERIFY(!d.objectAt(i).selected);
}

void TestDrawing::integerFormatting_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-42) << "-42";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void TestDrawing::integerFormatting()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    Drawing d;
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Value", value);
    QCOMPARE(d.attribute(u"Value"), text);
}

void TestDrawing::doubleFormatting_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative fraction") << -2.5 << "-2.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
    QTest::newRow("large whole") << 1e15 << "1000000000000000";
    QTest::newRow("beyond 64 bits") << 1.5e300 << "1.5e+300";
    QTest::newRow("tiny") << 2.5e-7 << "2.5e-07";
}

void TestDrawing::doubleFormatting()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    Drawing d;
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    d.setAttribute(u"Value", value);
    QCOMPARE(d.attribute(u"Value"), text);
    QCOMPARE(d.attribute(u"Value").toDouble(), value);   // round trip
}

// Each row is a sequence of writes applied to a fresh store; the store must
// then agree with a plain map that saw the same writes.
void TestDrawing::attributeStore_data()
{
    using Writes = QList<QPair<int, QString>>;
    QTest::addColumn<Writes>("writes");

    const QString longText = QString(300, QChar(u'ü'));   // 600 bytes: two-byte length
    QTest::newRow("set three") << Writes{{1, "a"}, {2, "Kühlschrank"}, {3, "z"}};
    QTest::newRow("replace, same length") << Writes{{1, "abc"}, {2, "mid"}, {3, "end"}, {2, "MID"}};
    QTest::newRow("grow the middle past one length byte")
        << Writes{{1, "a"}, {2, "short"}, {3, "z"}, {2, longText}};
    QTest::newRow("shrink the middle below one length byte")
        << Writes{{1, "a"}, {2, longText}, {3, "z"}, {2, QStringLiteral("冷蔵庫 ✓")}};
    QTest::newRow("empty removes") << Writes{{1, "a"}, {2, "b"}, {3, "c"}, {2, ""}, {4, ""}};
    QTest::newRow("caption beside attributes")
        << Writes{{AttributeStore::CaptionKey, QStringLiteral("Kühlschrank – 冷蔵庫 ✓")}, {0, "x"},
                  {AttributeStore::CaptionKey, "y"}};
    QTest::newRow("line breaks") << Writes{{5, "one\r\ntwo\r\n"}, {6, "\n"}};
    QTest::newRow("same text again") << Writes{{1, "abc"}, {2, "x"}, {1, "abc"}, {3, ""}, {1, "abd"}, {1, "abd"}};
}

void TestDrawing::attributeStore()
{
    using Writes = QList<QPair<int, QString>>;
    QFETCH(Writes, writes);

    AttributeStore store;
    QMap<quint16, QString> expected;
    for (const auto &w : writes) {
        // Reports a change exactly when the text differs from the one held.
        QCOMPARE(store.setValue(quint16(w.first), w.second), expected.value(quint16(w.first)) != w.second);
        if (w.second.isEmpty())
            expected.remove(quint16(w.first));
        else
            expected.insert(quint16(w.first), w.second);
    }

    QCOMPARE(store.size(), int(expected.size()));
    qsizetype contentBytes = 0;
    QMap<quint16, QString> seen;
    store.forEach([&](quint16 key, const char *utf8, qsizetype length) {
        QVERIFY(!seen.contains(key));
        seen.insert(key, QString::fromUtf8(utf8, length));
        contentBytes += 2 + (length < 128 ? 1 : 2) + length;
    });
    QCOMPARE(seen, expected);
    // Nothing but the records is kept: no stale bytes after replacements.
    QCOMPARE(store.byteSize(), contentBytes);

    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY(store.contains(it.key()));
        QCOMPARE(store.value(it.key()), it.value());
        QCOMPARE(store.utf8Value(it.key()), it.value().toUtf8());
    }
    QVERIFY(!store.contains(77));
    QVERIFY(store.value(77).isEmpty());
}

void TestDrawing::pictures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(png));
    QFile pngFile(png);
    QVERIFY(pngFile.open(QIODevice::ReadOnly));
    const QByteArray pngBytes = pngFile.readAll();

    const QString notImage = dir.filePath(QStringLiteral("notes.png"));
    QFile text(notImage);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some words, not pixels");
    text.close();

    Drawing d;
    QString error;
    QVERIFY(!d.importPicture(notImage, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!d.importPicture(dir.filePath(QStringLiteral("missing.png")), &error));
    QVERIFY(!error.isEmpty());

    QVERIFY(d.importPicture(png, &error));
    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);          // not a picture: leaves it pending
    const Drawing::Handle pic = d.addObject(Drawing::Picture, 0, 0, 4, 3);
    const Drawing::Handle bare = d.addObject(Drawing::Picture, 0, 0, 4, 3);
    QCOMPARE(d.pictureData(pic), pngBytes);
    QVERIFY(d.pictureData(bare).isEmpty());
    QVERIFY(d.pictureData(1).isEmpty());
    QCOMPARE(d.kind(), qint16(Drawing::Picture));

    QVERIFY(d.deleteObject(pic));
    QVERIFY(d.pictureData(pic).isEmpty());
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
