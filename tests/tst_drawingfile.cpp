/*
 * Tests the drawing file format by round-tripping drawings through DrawingFile::write/read and
 * save/load, and by feeding the reader hand-built and damaged bytes. Helpers build drawings
 * (richDrawing, smallDrawing), serialise them (toBytes) and reduce any drawing to comparable lines
 * (describe), so most checks compare describe output before and after an operation. Craft, block
 * and craft() assemble a file apart from the writer: signature, version, then the tagged blocks
 * HEAD, KEYS, OBJS, PICS and END, each with a 64-bit declared length and a CRC-32. Trickle and
 * FillsUp are QIODevices that hand out bytes a few at a time or refuse writes past a set size.
 * Every failing read or load is expected to leave the target drawing, and any file on disk,
 * unchanged.
 */
#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Non-ASCII text with characters needing two and three UTF-8 bytes, used as both a caption and an
// attribute value.
const QString Fancy = QStringLiteral("Kühlschrank – 冷蔵庫 ✓");

QString shortened(const QString &s)
{
    // Strings up to 200 characters are shown as they are; longer ones, such as the 1 MB Notes
    // text, become their length and SHA-1, so failure output stays short while different texts
    // still compare unequal.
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
    // Handle counters and the selection count come first, so a wrong nextHandle or currentHandle
    // shows up as a differing first line.
    out << QStringLiteral("next %1 current %2 selected %3").arg(d.nextHandle()).arg(d.currentHandle()).arg(d.selectedCount());
    out << QStringLiteral("view %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
               .arg(v.viewMode).arg(v.viewWidth).arg(v.viewHeight).arg(v.baseWidth).arg(v.baseHeight)
               .arg(v.scrollX).arg(v.scrollY).arg(v.originX).arg(v.originY).arg(v.extentX).arg(v.extentY);
    for (int i = 0; i < d.count(); ++i) {
        const Drawing::Object &o = d.objectAt(i);
        // Colours are printed as eight zero-padded hex digits, so 0 and 0xffffffff compare as
        // fixed-width text.
        out << QStringLiteral("object %1 kind %2 (%3,%4)-(%5,%6) fill %7 text %8 layer %9 sel %10 styles %11 %12 %13")
                   .arg(o.handle).arg(o.kind).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2)
                   .arg(o.fill, 8, 16, QChar(u'0')).arg(o.text, 8, 16, QChar(u'0'))
                   .arg(o.layer).arg(o.selected).arg(o.styleA).arg(o.styleB).arg(o.styleC);
        o.attributes.forEach([&](quint16 key, const char *utf8, qsizetype length) {
            // The caption key has no entry in the key table and is named specially; other keys are
            // resolved to names, so two drawings that number the same keys differently still
            // describe the same.
            const QString name = key == AttributeStore::CaptionKey ? QStringLiteral("<caption>") : d.keys().value(key);
            out << QStringLiteral("  %1 = %2").arg(name, shortened(QString::fromUtf8(utf8, length)));
        });
        const QByteArray picture = d.pictureData(o.handle);
        // Empty data means no picture; otherwise the raw bytes are hex-encoded so a change of a
        // single byte is caught.
        if (!picture.isEmpty())
            out << QStringLiteral("  picture %1").arg(QString::fromLatin1(picture.toHex()));
    }
    return out;
}

QByteArray pngBytes()
{
    // A 3×2 semi-transparent image saved as PNG; tests compare stored picture data against a fresh
    // call, so they rely on the output being the same each time.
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
    // The objects get handles 1 to 6 in the order added: the deletions of 2 and 6 below and
    // roundTrip's picture check on handle 3 depend on that.
    Drawing d;
    ViewSettings &v = d.view();
    // Every view field is set away from zero, negative scroll and origin included, so a field left
    // unwritten or read into the wrong slot changes describe.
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
    // CRLF line ends inside a value must come back as they are.
    d.setAttribute(u"MovementHistory", u"Attic - Shelf 2\r\n09/12/2026\r\nCellar\r\n01/01/2027\r\n");
    // The integer and the double are compared by describe only as their stored UTF-8 text.
    d.setAttribute(u"Value", qint64(-7));
    d.setAttribute(u"Price", 12.5);

    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);   // deleted below: leaves a gap

    // Each call rewrites pic.png in the shared temporary directory before importing it.
    const QString png = QDir(pictureDir).filePath(QStringLiteral("pic.png"));
    QFile file(png);
    if (file.open(QIODevice::WriteOnly))
        file.write(pngBytes());
    file.close();
    QString error;
    // A failed import is only warned about here; roundTrip's check of pictureData(3) is what turns
    // it into a test failure.
    if (!d.importPicture(png, &error))
        qWarning() << "picture import failed:" << error;
    d.addObject(Drawing::Picture, 5, 5, 8, 7);
    d.setAttribute(u"Name", u"photo");

    d.addObject(Drawing::Rectangle, 100, 90, 10, 5);
    QString big;
    big.reserve(1 << 20);
    // Appends a 20-character chunk until at least 1<<20 characters: 52,429 chunks, 1,048,580
    // characters, and with ü taking two bytes 1,101,009 bytes of UTF-8. That puts the written file
    // past the 1<<20 room in writeFailureIsReported and the 64 KiB cap in saveIsAtomic.
    while (big.size() < (1 << 20))
        big += QStringLiteral("0123456789abcdef ü\r\n");
    d.setAttribute(u"Notes", big);
    // An empty value still has to round-trip here, although corruptInput refuses a crafted file
    // record whose value is empty.
    d.setAttribute(u"Header", u"");
    d.setSelected(true);

    // A kind number outside the named kinds and extreme int corners, the first beyond the second,
    // must come back unchanged.
    d.addObject(qint16(33), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    // All-zero and all-ones colour words.
    d.setFillColour(QColor::fromRgba(0));
    d.setTextColour(QColor::fromRgba(0xffffffff));
    d.setLayer(-1);
    d.setAttribute(u"Name", u"edge");

    d.addObject(Drawing::Rectangle, 0, 0, 1, 1);   // deleted: next handle stays past it
    // Deleting 2 leaves a gap in the handles; deleting 6, the last, leaves nextHandle beyond every
    // remaining handle, and the file must keep both.
    d.deleteObject(2);
    d.deleteObject(6);
    // Handle 4 is the rectangle with the long Notes text.
    d.setCurrentHandle(4);
    return d;
}

Drawing smallDrawing()
{
    // Small enough that every prefix of its file is tried in everyCutIsRefused, and different from
    // the other fixtures so a read that changed a target is visible in describe.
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
    // A failure is only warned about and the bytes written so far are returned, so callers check
    // the result by content.
    if (!DrawingFile::write(d, buffer, &error))
        qWarning() << "write failed:" << error;
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A marker instead of empty bytes makes a comparison against an empty expected file still fail
    // when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Succeeds only when the whole array goes out in a single write call.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// CRC-32 as zlib and PNG define it, one bit at a time: kept apart from the
// reader's table-driven one so that a shared mistake cannot hide.
quint32 referenceCrc32(const QByteArray &bytes)
{
    // Starts from all ones, shifts right once per bit with the reflected polynomial, and inverts
    // at the end; acceptedVariants_data checks it against the standard value for the nine digits.
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xedb88320u : c >> 1;
    }
    return ~c;
}

template<typename T>
void putLE(QByteArray &out, T v)
{
    char bytes[sizeof(T)];
    qToLittleEndian(v, bytes);
    out.append(bytes, sizeof(T));
}

// Unsigned LEB128: seven bits per byte, lowest group first, high bit set on all but the last byte.
// For 300 the groups are 0x2c and 0x02, giving ac 02; the do-while makes 0 a single 00 byte, never
// an empty array.
QByteArray leb128(quint64 v)
{
    QByteArray out;
    do {
        char b = char(v & 0x7f);
        v >>= 7;
        if (v)
            b = char(b | 0x80);
        out.append(b);
    } while (v);
    return out;
}

// A record is a little-endian 16-bit key, the value length, then the value bytes. A non-null
// length argument is written as it stands instead of the encoded length, so a test can give a
// non-shortest form or a length that disagrees with the value.
QByteArray attributeRecord(quint16 key, const QByteArray &value, const QByteArray &length = QByteArray())
{
    QByteArray out;
    putLE<quint16>(out, key);
    out += length.isNull() ? leb128(quint64(value.size())) : length;
    return out + value;
}

// View settings of a crafted file in stored order: mode, view width and
// height, base width and height, scroll x and y, origin x and y, extent x
// and y. All differ from the defaults.
constexpr qint32 CraftedView[11] = {1, 2001, 2002, 2003, 2004, -3, 7, 8, 9, 1010, 1011};

// A hand-made file, written from the format description rather than by the
// program's writer. Each field can be set to something one step away from
// valid.
struct Craft
{
    // Rows that change its fourth byte or its CRLF check that a near miss is refused.
    QByteArray signature = QByteArray("\x89SDX\r\n\x1a\n", 8);
    quint32 version = 1;
    // Must exceed every object handle; the rows setting it to 0 or 5 are refused.
    qint32 nextHandle = 10;
    // Handles must be positive and strictly increasing, as the rows repeating, lowering or zeroing
    // them show.
    QList<qint32> handles = {1, 2, 5};   // object 2 is a picture
    // Record key indexes count into this list, so index 1 names Info; the caption uses 0xffff
    // instead.
    QList<QByteArray> keys = {"Name", "Info"};
    quint16 keyIndex = 1;                // key of each object's attribute
    QByteArray value = "value";
    QByteArray lengthBytes;              // as written before the value; the shortest form when null
    QByteArray extraRecords;             // after each object's two records
    bool caption = true;
    quint8 flags = 0;
    qint32 pictureFor = 2;
    QByteArray picture = pngBytes();
    quint32 objectCountExtra = 0;        // claimed objects beyond those written
    // Thirteen 32-bit values, the next and current handles plus eleven view fields, make 52 bytes;
    // any other size cuts the data or pads it with zeros.
    int headSize = 52;
    // Blocks are written in this sequence; rows reorder, repeat or drop entries to test the
    // reader's ordering rules.
    QList<QByteArray> order = {"HEAD", "KEYS", "OBJS", "PICS"};
    QByteArray unknownTag;               // a block from a later release, after HEAD
    QByteArray badChecksumTag;           // the block whose checksum is off by one
    qint64 lengthDelta = 0;              // added to the declared length of one block
    QByteArray lengthDeltaTag = "OBJS";
    quint64 pictureSizeDelta = 0;        // added to the declared size of the picture
    bool endBlock = true;
    // The reader expects the END payload to be empty.
    QByteArray endPayload;
    QByteArray trailing;
};

QByteArray block(const char *tag, const QByteArray &payload, const Craft &c, quint64 declared)
{
    // Layout is a 4-byte tag, a 64-bit declared length, the payload, then a CRC-32 over tag,
    // length and payload together, so damage to the header is caught as well as to the data. The
    // declared length is a separate argument so it can disagree with the payload.
    QByteArray out(tag, 4);
    putLE<quint64>(out, declared);
    out += payload;
    quint32 crc = referenceCrc32(out);
    if (c.badChecksumTag == QByteArray(tag, 4))
        ++crc;
    putLE<quint32>(out, crc);
    return out;
}

QByteArray craft(const Craft &c)
{
    QByteArray head;
    putLE<qint32>(head, c.nextHandle);
    putLE<qint32>(head, 5);              // current
    for (qint32 v : CraftedView)
        putLE<qint32>(head, v);
    // left() drops bytes beyond headSize and leftJustified() pads with zeros up to it: 48 gives a
    // short block, 56 a long one.
    head = head.left(c.headSize).leftJustified(c.headSize, '\0');

    QByteArray keys;
    // A count, then each name as a 32-bit length and its bytes, with no terminator.
    putLE<quint32>(keys, quint32(c.keys.size()));
    for (const QByteArray &k : c.keys) {
        putLE<quint32>(keys, quint32(k.size()));
        keys += k;
    }

    QByteArray objects;
    // The claimed count may exceed the records written, sending the reader after objects that are
    // not there.
    putLE<quint32>(objects, quint32(c.handles.size()) + c.objectCountExtra);
    for (qint32 h : c.handles) {
        // Every object carries the same records: the chosen key with its value, the optional
        // caption under key 0xffff, then any extra records.
        const QByteArray attributes = attributeRecord(c.keyIndex, c.value, c.lengthBytes)
            + (c.caption ? attributeRecord(0xffff, "caption") : QByteArray()) + c.extraRecords;   // caption after an attribute
        putLE<qint32>(objects, h);
        // Corners (0,0) and (10,10), opaque white fill, opaque black text, then layer and three
        // styles all zero.
        for (qint32 v : {0, 0, 10, 10})
            putLE<qint32>(objects, v);
        putLE<quint32>(objects, 0xffffffffu);   // fill
        putLE<quint32>(objects, 0xff000000u);   // text
        for (int i = 0; i < 4; ++i)             // layer, styles
            putLE<qint32>(objects, 0);
        // A 16-bit kind, one flags byte and a zero byte, then the attributes preceded by their
        // total length in bytes.
        putLE<qint16>(objects, qint16(h == 2 ? Drawing::Picture : Drawing::Rectangle));
        objects.append(char(c.flags));
        objects.append('\0');
        putLE<quint32>(objects, quint32(attributes.size()));
        objects += attributes;
    }

    QByteArray pictures;
    // Exactly one picture entry: the owning handle and a 64-bit size that pictureSizeDelta can
    // raise above the bytes that follow.
    putLE<quint32>(pictures, 1);
    putLE<qint32>(pictures, c.pictureFor);
    putLE<quint64>(pictures, quint64(c.picture.size()) + c.pictureSizeDelta);
    pictures += c.picture;

    QByteArray out = c.signature;
    putLE<quint32>(out, c.version);
    for (const QByteArray &tag : c.order) {
        // Any tag other than HEAD, KEYS and OBJS gets the pictures payload.
        const QByteArray payload = tag == "HEAD" ? head : tag == "KEYS" ? keys : tag == "OBJS" ? objects : pictures;
        // Only the tag named by lengthDeltaTag gets the delta; -3 on OBJS declares a block three
        // bytes shorter than its records.
        const quint64 declared = quint64(payload.size() + (tag == c.lengthDeltaTag ? c.lengthDelta : 0));
        out += block(tag.constData(), payload, c, declared);
        // The unknown block has a ten-byte payload and a correct checksum of its own, so only its
        // tag sets it apart.
        if (tag == "HEAD" && !c.unknownTag.isEmpty())
            out += block(c.unknownTag.constData(), QByteArray("later\0data", 10), c, 10);
    }
    if (c.endBlock)
        out += block("END ", c.endPayload, c, quint64(c.endPayload.size()));
    // Trailing bytes go after END, outside any block.
    return out + c.trailing;
}

template<typename F>
QByteArray crafted(F change)
{
    Craft c;
    change(c);
    return craft(c);
}

// A pipe-like device that hands out its bytes a few at a time, so that reads
// end at every kind of boundary. At its end it answers `atEnd`: 0, or -1 as a
// closed pipe or a finished process does.
class Trickle : public QIODevice
{
public:
    Trickle(const QByteArray &bytes, qint64 piece, qint64 atEnd = 0)
        : m_bytes(bytes), m_piece(piece), m_atEnd(atEnd)
    {
        // Opened at once so it can be handed straight to the reader.
        open(QIODevice::ReadOnly);
    }
    // As a sequential device it offers no size or seek, so the reader cannot check declared
    // lengths against the remaining bytes up front.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Once exhausted every call returns m_atEnd, 0 or -1, so the reader must treat both as the
        // end.
        if (m_at >= m_bytes.size())
            return m_atEnd;
        // Never more than one piece: with a piece of 7, a 64-bit length or a LEB128 value is split
        // across reads.
        const qint64 n = std::min({max, m_piece, qint64(m_bytes.size()) - m_at});
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_atEnd;
    // Offset of the next byte to hand out.
    qint64 m_at = 0;
};

// Takes the first `room` bytes, then refuses with a reason, as a full disk does.
class FillsUp : public QIODevice
{
public:
    explicit FillsUp(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    // Public so the test can check how far the writer got.
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // Only a call that starts at or past the room fails; earlier ones take part of their data.
        // With room 30 and a 100-byte write, 30 is returned and the next call fails.
        if (written >= m_room) {
            setErrorString(QStringLiteral("No space left on the test device"));
            return -1;
        }
        const qint64 n = std::min(length, m_room - written);
        written += n;
        return n;
    }

private:
    qint64 m_room;
};

} // namespace

// Qt Test runs each private slot as a test in declaration order, with each _data slot supplying
// rows for the slot of the same name.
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
    void everyCutIsRefused();
    void everyFlippedByteIsRefused();
    void readsInPieces_data();
    void readsInPieces();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void missingFileLoadsEmpty();
    void loadFromDirectoryFails();
    void saveToDirectoryFails();
    void saveIsAtomic();

private:
    // Made once for the whole fixture; richDrawing writes its PNG here, and initTestCase stops the
    // run early if it could not be created.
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
    // Variant 2 keeps a default Drawing; variant 1 points the current handle at deleted object 6,
    // which must still be stored and restored as a number.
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
    // The size the quit checks the free space against is the size written.
    QCOMPARE(DrawingFile::encodedSize(source), qint64(bytes.size()));

    // Read over a drawing that already has other content.
    Drawing target = smallDrawing();
    // QBuffer needs a non-const pointer; opened ReadOnly it never changes the bytes.
    QBuffer buffer(const_cast<QByteArray *>(&bytes));
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(DrawingFile::read(target, buffer, &error), qPrintable(error));
    QCOMPARE(describe(target), expected);
    // describe resolves keys by name and would miss extra or reordered keys, so the key table is
    // compared separately.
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
    // Only the target remains, so the save left no temporary or backup file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("plan.stowdex")}));
}

void TestDrawingFile::acceptedVariants_data()
{
    // The crafted files are only as good as their checksums.
    QCOMPARE(referenceCrc32("123456789"), 0xcbf43926u);

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("as described") << craft(Craft());
    QTest::newRow("a block from a later release is skipped") << crafted([](Craft &c) { c.unknownTag = "NOTE"; });
    // Key 0 is Name, given a non-ASCII UTF-8 value as a third record.
    QTest::newRow("a third attribute") << crafted([](Craft &c) { c.extraRecords = attributeRecord(0, "n\xc3\xa4me"); });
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
    // Index 1 is handle 2, the picture, and index 2 is handle 5.
    QCOMPARE(d.objectAt(2).handle, 5);
    QCOMPARE(d.objectAt(2).rect(), QRect(QPoint(0, 0), QPoint(10, 10)));
    QCOMPARE(d.objectAt(2).fill, 0xffffffffu);
    QCOMPARE(d.objectAt(2).text, 0xff000000u);
    QCOMPARE(d.objectAt(1).kind, qint16(Drawing::Picture));
    QCOMPARE(d.nextHandle(), 10);
    QCOMPARE(d.currentHandle(), 5);
    const ViewSettings &v = d.view();
    const QList<qint32> view{v.viewMode, v.viewWidth, v.viewHeight, v.baseWidth, v.baseHeight,
                             v.scrollX, v.scrollY, v.originX, v.originY, v.extentX, v.extentY};
    QCOMPARE(view, QList<qint32>(std::begin(CraftedView), std::end(CraftedView)));
    // Key index 1 in the crafted records names Info.
    QCOMPARE(d.attribute(u"Info"), QStringLiteral("value"));
    QCOMPARE(d.caption(), QStringLiteral("caption"));
    QCOMPARE(d.pictureData(2), pngBytes());

    // What was read is what gets written: the objects' records come back
    // byte for byte.
    const QByteArray again = toBytes(d);
    Drawing reread;
    QBuffer second(const_cast<QByteArray *>(&again));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QVERIFY2(DrawingFile::read(reread, second, &error), qPrintable(error));
    QCOMPARE(describe(reread), describe(d));
}

void TestDrawingFile::corruptInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("errorContains");

    // Each row pairs bytes with a fragment the error must contain; the shared fragments let
    // several kinds of damage share one message.
    const QByteArray valid = toBytes(smallDrawing());
    const QByteArray rich = toBytes(richDrawing(m_pictureDir.path()));
    const QString damaged = QStringLiteral("damaged");
    const QString truncated = QStringLiteral("damaged (truncated)");
    const QString notOurs = QStringLiteral("not a Stowdex drawing");
    const QString checksum = QStringLiteral("checksum");
    const QString utf8 = QStringLiteral("UTF-8");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty");
    // One byte cannot hold the signature, so it is reported as foreign rather than truncated.
    QTest::newRow("first byte only") << valid.left(1) << notOurs;
    QTest::newRow("cut after the header") << valid.left(40) << truncated;
    QTest::newRow("cut in the middle") << valid.left(valid.size() / 2) << truncated;
    QTest::newRow("last byte missing") << valid.left(valid.size() - 1) << truncated;
    QTest::newRow("cut inside a long text") << rich.left(rich.size() / 2) << truncated;
    // A 2^40-byte declared length on OBJS cannot be met by the buffer and counts as truncation.
    QTest::newRow("declared length past the end") << crafted([](Craft &c) { c.lengthDelta = qint64(1) << 40; }) << truncated;
    QTest::newRow("no end block") << crafted([](Craft &c) { c.endBlock = false; }) << truncated;
    QTest::newRow("garbage bytes") << QByteArray::fromHex("deadbeef00ff13377fa0b1c2d3e4f5") << notOurs;
    QTest::newRow("plain text") << QByteArray("Name;Info\r\nbox;shelf\r\n") << notOurs;
    QTest::newRow("a CBOR list") << QByteArray::fromHex("83010203") << notOurs;
    QTest::newRow("wrong signature") << crafted([](Craft &c) { c.signature[3] = 'Y'; }) << notOurs;
    QTest::newRow("line ends converted in transfer")
        << crafted([](Craft &c) { c.signature.replace("\r\n", "\n"); }) << notOurs;
    // A higher version is named in the error, while 0 counts as damage.
    QTest::newRow("newer version") << crafted([](Craft &c) { c.version = 2; })
                                   << QStringLiteral("newer Stowdex (version 2)");
    QTest::newRow("version zero") << crafted([](Craft &c) { c.version = 0; }) << damaged;
    // A tag starting with a control byte is refused, while the printable NOTE is skipped.
    QTest::newRow("block tag is not text") << crafted([](Craft &c) { c.unknownTag = "\x01" "BAD"; }) << damaged;
    QTest::newRow("checksum of the objects wrong") << crafted([](Craft &c) { c.badChecksumTag = "OBJS"; }) << checksum;
    // Skipping a block does not skip its checksum.
    QTest::newRow("checksum of a skipped block wrong")
        << crafted([](Craft &c) { c.unknownTag = "NOTE"; c.badChecksumTag = "NOTE"; }) << checksum;
    QTest::newRow("checksum of the end wrong") << crafted([](Craft &c) { c.badChecksumTag = "END "; }) << checksum;
    // A block before its expected predecessor, one left out in the middle, one repeated and one
    // missing at the end each have their own wording.
    QTest::newRow("blocks out of order") << crafted([](Craft &c) { c.order = {"KEYS", "HEAD", "OBJS", "PICS"}; })
                                         << QStringLiteral("expected block HEAD before block KEYS");
    QTest::newRow("block left out") << crafted([](Craft &c) { c.order = {"HEAD", "OBJS", "PICS"}; })
                                    << QStringLiteral("expected block KEYS before block OBJS");
    QTest::newRow("block twice") << crafted([](Craft &c) { c.order = {"HEAD", "KEYS", "OBJS", "OBJS", "PICS"}; })
                                 << QStringLiteral("repeated or out of order");
    QTest::newRow("block missing") << crafted([](Craft &c) { c.order = {"HEAD", "KEYS", "OBJS"}; })
                                   << QStringLiteral("block PICS is missing");
    QTest::newRow("end block not empty") << crafted([](Craft &c) { c.endPayload = "x"; }) << damaged;
    // 48 cuts the last view value and 56 appends padding; only 52 is accepted.
    QTest::newRow("HEAD too short") << crafted([](Craft &c) { c.headSize = 48; }) << damaged;
    QTest::newRow("HEAD too long") << crafted([](Craft &c) { c.headSize = 56; }) << damaged;
    QTest::newRow("next handle zero") << crafted([](Craft &c) { c.nextHandle = 0; }) << damaged;
    // The duplicate and the non-UTF-8 key are appended after Name and Info.
    QTest::newRow("duplicate key") << crafted([](Craft &c) { c.keys << "Name"; }) << QStringLiteral("twice");
    QTest::newRow("key not UTF-8") << crafted([](Craft &c) { c.keys << "Na\xffme"; }) << utf8;
    QTest::newRow("more objects claimed than written") << crafted([](Craft &c) { c.objectCountExtra = 1; }) << damaged;
    // The records run three bytes past the declared end of OBJS.
    QTest::newRow("object block shorter than its objects") << crafted([](Craft &c) { c.lengthDelta = -3; }) << damaged;
    QTest::newRow("handles repeat") << crafted([](Craft &c) { c.handles = {1, 2, 2}; }) << damaged;
    QTest::newRow("handles go down") << crafted([](Craft &c) { c.handles = {1, 5, 2}; }) << damaged;
    QTest::newRow("handle zero") << crafted([](Craft &c) { c.handles = {0, 2}; }) << damaged;
    // With handles 1, 2 and 5, a nextHandle of 5 equals the last handle.
    QTest::newRow("handle not below next handle") << crafted([](Craft &c) { c.nextHandle = 5; }) << damaged;
    // 0x03 lies outside the flag values the reader accepts; the default 0 is accepted.
    QTest::newRow("unknown object flags") << crafted([](Craft &c) { c.flags = 0x03; }) << damaged;
    // Index 2 is one past the two keys. With the caption record present the error is only generic
    // damage, so the caption-free row checks the key-table message; 0xfffe sits just below the
    // caption key 0xffff.
    QTest::newRow("key index out of range") << crafted([](Craft &c) { c.keyIndex = 2; }) << damaged;
    QTest::newRow("key index out of range, no caption")
        << crafted([](Craft &c) { c.keyIndex = 2; c.caption = false; }) << QStringLiteral("key table");
    QTest::newRow("key index far out of range") << crafted([](Craft &c) { c.keyIndex = 0xfffe; }) << QStringLiteral("key table");
    // Key 1, Info, appears a second time in the same object.
    QTest::newRow("attribute twice") << crafted([](Craft &c) { c.extraRecords = attributeRecord(1, "again"); })
                                     << QStringLiteral("twice");
    QTest::newRow("caption twice") << crafted([](Craft &c) { c.extraRecords = attributeRecord(0xffff, "again"); })
                                   << QStringLiteral("twice");
    QTest::newRow("empty value") << crafted([](Craft &c) { c.value = ""; }) << damaged;
    // 85 00 is 5, the length of "value", in two bytes where one would do: low group 5 with the
    // continuation bit, then a zero group.
    QTest::newRow("length not in shortest form") << crafted([](Craft &c) { c.lengthBytes = QByteArray("\x85\x00", 2); })
                                                 << damaged;
    // A length of 100 runs past the attributes' declared size.
    QTest::newRow("value runs past its object") << crafted([](Craft &c) { c.lengthBytes = leb128(100); }) << damaged;
    // A single byte where a record needs at least a two-byte key.
    QTest::newRow("record cut short") << crafted([](Craft &c) { c.extraRecords = "\x01"; }) << damaged;
    // c3 needs a continuation byte and gets '('; c0 af below is a two-byte form of a one-byte
    // character; ed a0 80 encodes a UTF-16 surrogate; e2 9c stops one byte short of a three-byte
    // sequence.
    QTest::newRow("invalid UTF-8") << crafted([](Craft &c) { c.value = "bad \xc3\x28 text"; }) << utf8;
    QTest::newRow("overlong UTF-8") << crafted([](Craft &c) { c.value = "slash \xc0\xaf"; }) << utf8;
    QTest::newRow("UTF-8 of a surrogate") << crafted([](Craft &c) { c.value = "\xed\xa0\x80"; }) << utf8;
    QTest::newRow("UTF-8 cut inside a character") << crafted([](Craft &c) { c.value = "end \xe2\x9c"; }) << utf8;
    // Handle 5 is written as a rectangle, so a picture for it is refused.
    QTest::newRow("picture for a rectangle") << crafted([](Craft &c) { c.pictureFor = 5; }) << damaged;
    QTest::newRow("empty picture") << crafted([](Craft &c) { c.picture.clear(); }) << damaged;
    QTest::newRow("trailing garbage") << crafted([](Craft &c) { c.trailing = QByteArray("\x00", 1); }) << damaged;
    // A complete second file after the first END is still trailing data.
    QTest::newRow("trailing second drawing") << valid + valid << damaged;
}

void TestDrawingFile::corruptInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errorContains);

    // Reading into a drawing with content makes any partial change show in describe.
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
    // The failed load must not rewrite the file, and the listing shows nothing was added next to
    // it.
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("broken.stowdex")}));
}

// Whatever is missing from the end of a file, reading it fails and leaves the
// drawing alone.
void TestDrawingFile::everyCutIsRefused()
{
    const QByteArray small = toBytes(smallDrawing());
    const QByteArray rich = toBytes(richDrawing(m_pictureDir.path()));
    QList<QByteArray> cuts;
    // Every prefix of the small file, the empty one included, plus 63 evenly spaced cuts of the
    // rich file, which at over a megabyte is too large to try byte by byte.
    for (qsizetype n = 0; n < small.size(); ++n)
        cuts << small.left(n);
    for (qsizetype n = 1; n < 64; ++n)
        cuts << rich.left(rich.size() * n / 64);

    Drawing target = smallDrawing();
    const QStringList before = describe(target);
    // target is reused for every cut, so a change left by one failed read would fail every later
    // comparison.
    for (QByteArray bytes : cuts) {
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QString error;
        QVERIFY2(!DrawingFile::read(target, buffer, &error), qPrintable(QStringLiteral("read %1 bytes").arg(bytes.size())));
        // Below 12 bytes the signature and version are incomplete, and messages for an empty or
        // foreign file are allowed instead.
        if (bytes.size() >= 12)
            QVERIFY2(error.contains(QStringLiteral("truncated")), qPrintable(error));
        QCOMPARE(describe(target), before);
    }
}

// Every byte of a file is covered by the signature, the version or a
// checksum: changing any one of them is noticed.
void TestDrawingFile::everyFlippedByteIsRefused()
{
    const QByteArray valid = toBytes(smallDrawing());
    Drawing target;
    // A one-object target, different from the file's content, so any change shows.
    target.addObject(Drawing::Rectangle, 0, 0, 1, 1);
    const QStringList before = describe(target);
    for (qsizetype i = 0; i < valid.size(); ++i) {
        // Flips the lowest bit, the highest bit and all eight bits of each byte in turn.
        for (const char mask : {char(0x01), char(0x80), char(0xff)}) {
            QByteArray bytes = valid;
            bytes[i] = char(bytes[i] ^ mask);
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            QString error;
            QVERIFY2(!DrawingFile::read(target, buffer, &error),
                     qPrintable(QStringLiteral("byte %1 changed by %2 went unnoticed").arg(i).arg(quint8(mask))));
            QVERIFY(!error.isEmpty());
            QCOMPARE(describe(target), before);
        }
    }
}

void TestDrawingFile::readsInPieces_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<qint64>("atEnd");   // what the device's read answers at its end
    QTest::newRow("one byte at a time") << 1 << false << qint64(0);
    QTest::newRow("seven bytes") << 7 << true << qint64(0);
    QTest::newRow("odd large pieces") << 65537 << true << qint64(0);
    QTest::newRow("closed pipe, one byte at a time") << 1 << false << qint64(-1);
    QTest::newRow("closed pipe, odd large pieces") << 65537 << true << qint64(-1);
}

// A device that cannot tell its size and hands out little at a time: values
// and records straddle every read boundary.
void TestDrawingFile::readsInPieces()
{
    QFETCH(int, piece);
    QFETCH(bool, rich);
    QFETCH(qint64, atEnd);
    const Drawing source = rich ? richDrawing(m_pictureDir.path()) : smallDrawing();
    const QByteArray bytes = toBytes(source);

    Drawing target;
    QString error;
    Trickle whole(bytes, piece, atEnd);
    QVERIFY2(DrawingFile::read(target, whole, &error), qPrintable(error));
    QCOMPARE(describe(target), describe(source));

    Drawing untouched = smallDrawing();
    // With an empty payload the END block is 16 bytes, so dropping five cuts its last length byte
    // and its checksum.
    Trickle cut(bytes.left(bytes.size() - 5), piece, atEnd);
    QVERIFY(!DrawingFile::read(untouched, cut, &error));
    QVERIFY2(error.contains(QStringLiteral("truncated")), qPrintable(error));
    QCOMPARE(describe(untouched), describe(smallDrawing()));

    // One byte after END must be reported, which a stream only learns by reading past the end.
    Trickle longer(bytes + "x", piece, atEnd);
    QVERIFY(!DrawingFile::read(untouched, longer, &error));
    QVERIFY2(error.contains(QStringLiteral("after the end")), qPrintable(error));

    // Lengths that a stream cannot be checked against up front: refused
    // without trying to make room for them.
    const QList<QByteArray> huge = {
        crafted([](Craft &c) { c.lengthDeltaTag = "PICS"; c.lengthDelta = qint64(1) << 62; c.pictureSizeDelta = quint64(1) << 63; }),
        crafted([](Craft &c) { c.lengthDeltaTag = "PICS"; c.lengthDelta = qint64(1) << 40; c.pictureSizeDelta = quint64(1) << 39; }),
        crafted([](Craft &c) { c.lengthDeltaTag = "OBJS"; c.lengthDelta = qint64(1) << 62; c.objectCountExtra = 0xfffffff0u; }),
    };
    for (const QByteArray &damaged : huge) {
        Trickle stream(damaged, piece, atEnd);
        QVERIFY(!DrawingFile::read(untouched, stream, &error));
        QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
        QCOMPARE(describe(untouched), describe(smallDrawing()));
    }
}

void TestDrawingFile::writeFailureIsReported_data()
{
    QTest::addColumn<qint64>("room");
    // 0 fails on the first write, 30 inside the HEAD block after the 12 bytes of signature and
    // version, and 1<<20 part-way through the Notes text.
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("header fits") << qint64(30);
    QTest::newRow("most of it fits") << qint64(1 << 20);
}

void TestDrawingFile::writeFailureIsReported()
{
    QFETCH(qint64, room);
    FillsUp device(room);
    QString error;
    QVERIFY(!DrawingFile::write(richDrawing(m_pictureDir.path()), device, &error));
    QVERIFY2(error.contains(QStringLiteral("No space left on the test device")), qPrintable(error));
    // written equal to room shows the writer kept writing until the device was full, then passed
    // on the device's error string.
    QCOMPARE(device.written, room);
}

void TestDrawingFile::missingFileLoadsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("new.stowdex"));
    Drawing d = smallDrawing();
    QString error;
    // A path that does not exist loads as a new empty drawing, clearing the old objects and key
    // table, and the file is not created.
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
    // Opening a directory as a file fails and the drawing keeps its content.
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
    // The failed save leaves the directory in place and empty, and adds nothing beside it.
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
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, the
    // write fails with EFBIG instead, whose message contains "too large".
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    // 64 KiB stops the rich drawing's roughly 1.1 MB file part-way.
    capped.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &capped), 0);
    const bool saved2 = DrawingFile::save(rich, path, &error);
    // Limit and handler are put back before any check, so a failing check cannot leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved2);
    QVERIFY2(error.contains(QStringLiteral("too large"), Qt::CaseInsensitive), qPrintable(error));
    // The old contents remain and no partial or temporary file is left beside them.
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({QStringLiteral("plan.stowdex")}));
#else
    QSKIP("needs a way to make writes fail part-way");
#endif
}

// QTEST_MAIN supplies main(); the moc include is needed because a Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestDrawingFile)
#include "tst_drawingfile.moc"
