#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

const QString Fancy = QStringLiteral("Kühlschrank – 冷蔵庫 ✓");

QString shortened(const QString &s)
{
    if (s.size() <= 200)
        return s;
    return QStringLiteral("<%1 chars, sha1 %2>")
        .arg(s.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

// Everything a drawing keeps that a file must carry, one comparable text per
// item. Attributes are listed by key name, so key numbering does not matter.
QStringList describe(const Drawing &d)
{
    const ViewSettings &v = d.view();
    QStringList out;
    out << QStringLiteral("next %1 current %2 selected %3").arg(d.nextHandle()).arg(d.currentHandle()).arg(d.selectedCount());
    out << QStringLiteral("view %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
               .arg(v.viewMode).arg(v.viewWidth).arg(v.viewHeight).arg(v.baseWidth).arg(v.baseHeight)
               .arg(v.scrollX).arg(v.scrollY).arg(v.originX).arg(v.originY).arg(v.extentX).arg(v.extentY);
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        out << QStringLiteral("object %1 kind %2 (%3,%4)-(%5,%6) fill %7 text %8 layer %9 sel %10 styles %11 %12 %13")
                   .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
                   .arg(o.fill, 8, 16, QChar(u'0')).arg(o.text, 8, 16, QChar(u'0'))
                   .arg(o.layer).arg(o.selected).arg(o.styleA).arg(o.styleB).arg(o.styleC);
        o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("<caption>") : d.keys().value(key);
            out << QStringLiteral("  %1 = %2").arg(name, shortened(QString::fromUtf8(utf8, length)));
        });
        const QByteArray picture = d.pictureData(o.handle);
        if (!picture.isEmpty())
            out << QStringLiteral("  picture %1").arg(QString::fromLatin1(picture.toHex()));
    }
    return out;
}

QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A drawing that uses every stored property with values away from the
// defaults. The picture is imported from pictureDir.
Drawing richDrawing(const QString &pictureDir)
{
    Drawing d;
    ViewSettings &v = d.view();
    v.viewMode = 1;
    v.viewWidth = 4100;
    v.viewHeight = 3900;
    v.baseWidth = 2050;
    v.baseHeight = 1950;
    v.scrollX = 17;
    v.scrollY = -23;
    v.originX = -500;
    v.originY = 250;
    v.extentX = 12000;
    v.extentY = 9000;

    d.addObject(Drawing::Rectangle, -50, -60, 70, 80);
    d.setFillColour(QColor(255, 0, 0, 128));
    d.setTextColour(QColor(0, 255, 0));
    d.setLayer(3);
    d.setSelected(true);
    d.setStyleA(1);
    d.setStyleB(-2);
    d.setStyleC(3);
    d.setCaption(Fancy);
    d.setAttribute(u"Name", Fancy);
    d.setAttribute(u"MovementHistory", u"Attic - Shelf 2\r\n09/12/2026\r\nCellar\r\n01/01/2027\r\n");
    d.setAttribute(u"Value", qint64(-7));
    d.setAttribute(u"Price", 12.5);

    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);   // deleted below: leaves a gap

    const QString png = QDir(pictureDir).filePath(QStringLiteral("pic.png"));
    QFile file(png);
    if (file.open(QIODevice::WriteOnly))
        file.write(pngBytes());
    file.close();
    QString error;
    if (!d.importPicture(png, &error))
        qWarning() << "picture import failed:" << error;
    d.addObject(Drawing::Picture, 5, 5, 8, 7);
    d.setAttribute(u"Name", u"photo");

    d.addObject(Drawing::Rectangle, 100, 90, 10, 5);
    QString big;
    big.reserve(1 << 20);
    while (big.size() < (1 << 20))
        big += QStringLiteral("0123456789abcdef ü\r\n");
    d.setAttribute(u"Notes", big);
    d.setAttribute(u"Header", u"");
    d.setSelected(true);

    d.addObject(qint16(33), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    d.setFillColour(QColor::fromRgba(0));
    d.setTextColour(QColor::fromRgba(0xffffffff));
    d.setLayer(-1);
    d.setAttribute(u"Name", u"edge");

    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);   // deleted: next handle stays past it
    d.deleteObject(2);
    d.deleteObject(6);
    d.setCurrentHandle(4);
    return d;
}

Drawing smallDrawing()
{
    Drawing d;
    d.addObject(Drawing::Rectangle, 1, 2, 3, 4);
    d.setAttribute(u"Name", u"small one");
    d.addObject(Drawing::Rectangle, 5, 6, 7, 8);
    d.setCaption(u"second");
    d.setSelected(true);
    d.view().scrollX = 9;
    return d;
}

QByteArray toBytes(const Drawing &d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!DrawingFile::write(d, buffer, &error))
        qWarning() << "write failed:" << error;
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A hand-made file, written with indefinite-length containers (the writer
// uses definite lengths, so both forms get read). Each field can be set to
// something one step away from valid.
struct Craft
{
    QByteArray format = "stowdex-drawing";
    quint64 version = 1;
    qint64 nextHandle = 10;
    QList<qint64> handles = {1, 2, 5};   // object 2 is a picture
    QStringList keys = {QStringLiteral("Name"), QStringLiteral("Info")};
    quint64 keyIndex = 1;                // key of each object's attribute
    int objectFields = 15;
    bool coordinateAsText = false;
    QByteArray value = "value";
    qint64 pictureFor = 2;
    bool unknownFields = false;
    bool hugeKeyLength = false;
    QByteArray trailing;
};

QByteArray craft(const Craft &c)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.startMap();
    w.append(QLatin1StringView("format"));
    w.appendTextString(c.format.constData(), c.format.size());
    w.append(QLatin1StringView("version"));
    w.append(c.version);
    if (c.unknownFields) {
        w.append(QLatin1StringView("laterAddition"));
        w.startMap();
        w.append(QLatin1StringView("nested"));
        w.startArray();
        w.append(1);
        w.append(QLatin1StringView("two"));
        w.endArray();
        w.endMap();
    }
    w.append(QLatin1StringView("nextHandle"));
    w.append(c.nextHandle);
    w.append(QLatin1StringView("current"));
    w.append(qint64(5));
    w.append(QLatin1StringView("view"));
    w.startMap();
    w.append(QLatin1StringView("scrollX"));
    w.append(-3);
    if (c.unknownFields) {
        w.append(QLatin1StringView("rotation"));
        w.append(90);
    }
    w.endMap();
    w.append(QLatin1StringView("keys"));
    if (c.hugeKeyLength) {
        // A text that claims 2^40 bytes, followed by the end of the file.
        out.append(char(0x81));
        out.append(char(0x7b));
        out.append(QByteArray::fromHex("0000010000000000"));
        out.append("abc");
        return out;
    }
    w.startArray();
    for (const QString &k : c.keys)
        w.append(k);
    w.endArray();
    w.append(QLatin1StringView("objects"));
    w.startArray();
    for (qint64 h : c.handles) {
        w.startArray();
        const qint64 fields[] = {h, h == 2 ? Drawing::Picture : Drawing::Rectangle, 0, 0, 10, 10,
                                 0xffffffff, 0xff000000, 0};
        int written = 0;
        for (qint64 f : fields) {
            if (written == 2 && c.coordinateAsText)
                w.append(QLatin1StringView("0"));
            else
                w.append(f);
            ++written;
        }
        w.append(false);
        ++written;
        for (; written < c.objectFields - 2; ++written)
            w.append(0);
        w.append(QLatin1StringView("caption"));
        w.startMap();
        w.append(c.keyIndex);
        w.appendTextString(c.value.constData(), c.value.size());
        w.endMap();
        w.endArray();
    }
    w.endArray();
    w.append(QLatin1StringView("pictures"));
    w.startMap();
    w.append(c.pictureFor);
    w.append(pngBytes());
    w.endMap();
    w.endMap();
    out.append(c.trailing);
    return out;
}

template<typename F>
QByteArray crafted(F change)
{
    Craft c;
    change(c);
    return craft(c);
}

} // namespace

class TestDrawingFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void saveAndLoadFile();
    void acceptedVariants_data();
    void acceptedVariants();
    void corruptInput_data();
    void corruptInput();
    void missingFileLoadsEmpty();
    void loadFromDirectoryFails();
    void saveToDirectoryFails();
    void saveIsAtomic();

private:
    QTemporaryDir m_pictureDir;
};

void TestDrawingFile::initTestCase()
{
    QVERIFY(m_pictureDir.isValid());
}

void TestDrawingFile::roundTrip_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("every property") << 0;
    QTest::newRow("current names a deleted object") << 1;
    QTest::newRow("empty drawing") << 2;
}

void TestDrawingFile::roundTrip()
{
    QFETCH(int, variant);
    Drawing source;
    if (variant < 2)
        source = richDrawing(m_pictureDir.path());
    if (variant == 1)
        source.setCurrentHandle(6);
    const QStringList expected = describe(source);
    if (variant == 0) {
        // The fixture really holds what it is meant to test.
        QCOMPARE(source.pictureData(3), pngBytes());
        QVERIFY(expected.join(u'\n').contains(Fancy));
    }

    const QByteArray bytes = toBytes(source);
    QVERIFY(!bytes.isEmpty());

    // Read over a drawing that already has other content.
    Drawing target = smallDrawing();
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(DrawingFile::read(target, buffer, &error), qPrintable(error));
    QCOMPARE(describe(target), expected);
    QCOMPARE(target.keys(), source.keys());

    // Same drawing, same bytes.
    QCOMPARE(toBytes(target), bytes);

    // The loaded drawing goes on where the saved one stopped.
    QCOMPARE(target.addObject(Drawing::Rectangle, 0, 0, 1, 1), source.nextHandle());
}

void TestDrawingFile::saveAndLoadFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.stowdex"));
    const Drawing rich = richDrawing(m_pictureDir.path());

    QString error;
    QVERIFY2(DrawingFile::save(rich, path, &error), qPrintable(error));
    Drawing loaded;
    QVERIFY2(DrawingFile::load(loaded, path, &error), qPrintable(error));
    QCOMPARE(describe(loaded), describe(rich));

    // Saving over an existing file replaces it completely.
    QVERIFY2(DrawingFile::save(smallDrawing(), path, &error), qPrintable(error));
    QVERIFY2(DrawingFile::load(loaded, path, &error), qPrintable(error));
    QCOMPARE(describe(loaded), describe(smallDrawing()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("plan.stowdex")}));
}

void TestDrawingFile::acceptedVariants_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("indefinite-length containers") << craft(Craft());
    QTest::newRow("unknown fields are skipped") << crafted([](Craft &c) { c.unknownFields = true; });
}

void TestDrawingFile::acceptedVariants()
{
    QFETCH(QByteArray, bytes);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    Drawing d;
    QString error;
    QVERIFY2(DrawingFile::read(d, buffer, &error), qPrintable(error));
    QCOMPARE(d.count(), 3);
    QCOMPARE(d.nextHandle(), 10);
    QCOMPARE(d.currentHandle(), 5);
    QCOMPARE(d.view().scrollX, -3);
    QCOMPARE(d.view().viewWidth, ViewSettings().viewWidth);   // absent: default
    QCOMPARE(d.attribute(u"Info"), QStringLiteral("value"));
    QCOMPARE(d.caption(), QStringLiteral("caption"));
    QCOMPARE(d.pictureData(2), pngBytes());
}

void TestDrawingFile::corruptInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorContains");

    const QByteArray valid = toBytes(smallDrawing());
    const QByteArray rich = toBytes(richDrawing(m_pictureDir.path()));
    const QString damaged = QStringLiteral("damaged");
    const QString truncated = QStringLiteral("truncated");
    const QString notOurs = QStringLiteral("not a Stowdex drawing");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty");
    QTest::newRow("first byte only") << valid.left(1) << notOurs;
    QTest::newRow("cut after the header") << valid.left(40) << truncated;
    QTest::newRow("cut in the middle") << valid.left(valid.size() / 2) << truncated;
    QTest::newRow("last byte missing") << valid.left(valid.size() - 1) << truncated;
    QTest::newRow("cut inside a long text") << rich.left(rich.size() / 2) << truncated;
    QTest::newRow("declared length past the end") << crafted([](Craft &c) { c.hugeKeyLength = true; }) << truncated;
    QTest::newRow("garbage bytes") << QByteArray::fromHex("deadbeef00ff13377fa0b1c2d3e4f5") << notOurs;
    QTest::newRow("plain text") << QByteArray("Name;Info\r\nbox;shelf\r\n") << notOurs;
    QTest::newRow("a CBOR list") << QByteArray::fromHex("83010203") << notOurs;
    QTest::newRow("wrong magic") << crafted([](Craft &c) { c.format = "stowdex-drawinh"; }) << notOurs;
    QTest::newRow("newer version") << crafted([](Craft &c) { c.version = 2; })
                                   << QStringLiteral("newer Stowdex (version 2)");
    QTest::newRow("version zero") << crafted([](Craft &c) { c.version = 0; }) << damaged;
    QTest::newRow("key index out of range") << crafted([](Craft &c) { c.keyIndex = 2; }) << damaged;
    QTest::newRow("handles repeat") << crafted([](Craft &c) { c.handles = {1, 2, 2}; }) << damaged;
    QTest::newRow("handles go down") << crafted([](Craft &c) { c.handles = {1, 5, 2}; }) << damaged;
    QTest::newRow("handle zero") << crafted([](Craft &c) { c.handles = {0, 2}; }) << damaged;
    QTest::newRow("handle not below next handle") << crafted([](Craft &c) { c.nextHandle = 5; }) << damaged;
    QTest::newRow("coordinate is text") << crafted([](Craft &c) { c.coordinateAsText = true; }) << damaged;
    QTest::newRow("object record with a field missing") << crafted([](Craft &c) { c.objectFields = 14; }) << damaged;
    QTest::newRow("object record with a field too many") << crafted([](Craft &c) { c.objectFields = 16; }) << damaged;
    QTest::newRow("duplicate key") << crafted([](Craft &c) { c.keys << QStringLiteral("Name"); }) << damaged;
    QTest::newRow("invalid UTF-8") << crafted([](Craft &c) { c.value = "bad \xc3\x28 text"; }) << damaged;
    QTest::newRow("picture for a rectangle") << crafted([](Craft &c) { c.pictureFor = 5; }) << damaged;
    QTest::newRow("trailing garbage") << crafted([](Craft &c) { c.trailing = QByteArray("\x00", 1); }) << damaged;
    QTest::newRow("trailing second map") << valid + valid << damaged;
}

void TestDrawingFile::corruptInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorContains);

    Drawing target = smallDrawing();
    const QStringList before = describe(target);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY(!DrawingFile::read(target, buffer, &error));
    QVERIFY2(error.contains(errorContains), qPrintable(error));
    QCOMPARE(describe(target), before);

    // The same through a file on disk: it is left exactly as it was.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("broken.stowdex"));
    QVERIFY(writeFile(path, bytes));
    error.clear();
    QVERIFY(!DrawingFile::load(target, path, &error));
    QVERIFY2(error.contains(errorContains), qPrintable(error));
    QCOMPARE(describe(target), before);
    QCOMPARE(fileBytes(path), bytes);
    qInfo() << "ERR" << error;
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("broken.stowdex")}));
}

void TestDrawingFile::missingFileLoadsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("new.stowdex"));
    Drawing d = smallDrawing();
    QString error;
    QVERIFY2(DrawingFile::load(d, path, &error), qPrintable(error));
    QCOMPARE(describe(d), describe(Drawing()));
    QVERIFY(d.keys().isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestDrawingFile::loadFromDirectoryFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Drawing d = smallDrawing();
    const QStringList before = describe(d);
    QString error;
    QVERIFY(!DrawingFile::load(d, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(describe(d), before);
}

void TestDrawingFile::saveToDirectoryFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("plan")));
    const QString path = dir.filePath(QStringLiteral("plan"));

    QString error;
    QVERIFY(!DrawingFile::save(smallDrawing(), path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("plan")}));
    QVERIFY(QDir(path).isEmpty());

    // A folder that does not exist cannot take the file either.
    error.clear();
    QVERIFY(!DrawingFile::save(smallDrawing(), dir.filePath(QStringLiteral("nowhere/plan.stowdex")), &error));
    QVERIFY(!error.isEmpty());
}

void TestDrawingFile::saveIsAtomic()
{
#ifdef Q_OS_LINUX
    // Make writing fail part-way by capping the size of any file this process
    // writes; permissions would not stop a test run as root.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plan.stowdex"));
    QString error;
    QVERIFY2(DrawingFile::save(smallDrawing(), path, &error), qPrintable(error));
    const QByteArray oldBytes = fileBytes(path);
    const Drawing rich = richDrawing(m_pictureDir.path());   // over 1 MB when written

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    capped.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &capped), 0);
    const bool saved2 = DrawingFile::save(rich, path, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved2);
    QVERIFY2(error.contains(QStringLiteral("too large"), Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("plan.stowdex")}));
#else
    QSKIP("needs a way to make writes fail part-way");
#endif
}

QTEST_MAIN(TestDrawingFile)
#include "tst_drawingfile.moc"
