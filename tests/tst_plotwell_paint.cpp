// What the canvas widget paints: layers, selection, pictures, and frames,
// partial repaints and changes compared with a plain painting of every object.

#include "canvas/DrawingFile.h"
#include "canvas/Plotwell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegion>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "support/CanvasDriver.h"

using namespace CanvasDriver;

namespace {

// --- a frame painted the plain way ---------------------------------------------
//
// The canvas composes its frames with shortcuts (opaque rectangles written
// top-down through a coverage mask, captions from cached glyphs clipped to
// what is still in view, partial repaints). The picture must still be the one
// that painting every object whole, layer by layer and in creation order,
// gives. referenceFrame() paints that picture with nothing but QPainter calls,
// from the drawing's objects and the canvas's drawing rules:
//   - drawing units map to pixels as (unit - origin) * view / extent - scroll,
//     rounded half up; an object covers at least 1 x 1 pixel;
//   - captions are one line, 12 px at the base scale following the zoom, left
//     out below 7 px; an object grows right and down to hold its caption
//     (text plus 2 px left and right, 1 px above and below), and the caption
//     is clipped to that drawn rectangle;
//   - a rectangle is its fill with the edge pixels in the fill darkened by
//     160 %; a picture is scaled into the object's own rectangle, on its fill
//     where the caption made it larger, and a picture that does not decode is
//     a grey box with a cross;
//   - selected objects get a white line under a blue dashed one, 2 px wide,
//     drawn after every object.
// Frames are compared pixel for pixel, captions included: the reference draws
// the same font through the same raster engine and glyph cache, and a single
// line laid out by drawText gives the glyph pixels the canvas's QStaticText
// does. So a caption drawn over an object that should hide it, cut short, or
// reaching past its object shows as a difference.

constexpr int CaptionPadX = 2;
constexpr int CaptionPadY = 1;

struct CaptionRules
{
    bool shown = false;
    QFont font;
    int boxHeight = 0;   // a text line plus padding
};

CaptionRules captionRulesOf(const Plotwell &w)
{
    const ViewSettings &v = w.drawing().view();
    const double zoom = std::min(double(v.viewWidth) / v.baseWidth, double(v.viewHeight) / v.baseHeight);
    const double wanted = 12 * zoom;
    CaptionRules rules;
    if (wanted < 7)
        return rules;
    rules.shown = true;
    rules.font = w.font();
    rules.font.setStyleHint(QFont::SansSerif);
    rules.font.setPixelSize(int(std::min(std::floor(wanted + 0.5), 200.0)));
    rules.boxHeight = QFontMetrics(rules.font).height() + 2 * CaptionPadY;
    return rules;
}

QPoint pixelOf(const ViewSettings &v, double x, double y)
{
    return QPoint(int(std::floor((x - v.originX) * v.viewWidth / v.extentX - v.scrollX + 0.5)),
                  int(std::floor((y - v.originY) * v.viewHeight / v.extentY - v.scrollY + 0.5)));
}

QRect ownPixels(const ViewSettings &v, const Drawing::Object &o)
{
    const QPoint a = pixelOf(v, std::min(o.x1, o.x2), std::min(o.y1, o.y2));
    const QPoint b = pixelOf(v, std::max(o.x1, o.x2), std::max(o.y1, o.y2));
    return QRect(a.x(), a.y(), std::max(1, b.x() - a.x()), std::max(1, b.y() - a.y()));
}

// The caption as one line: line breaks and tabs read as spaces.
QString captionLine(const Drawing::Object &o)
{
    QString text = o.attributes.value(AttributeStore::CaptionKey);
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

QRect drawnPixels(const ViewSettings &v, const CaptionRules &rules, const Drawing::Object &o)
{
    QRect r = ownPixels(v, o);
    const QString text = captionLine(o);
    if (rules.shown && !text.isEmpty()) {
        r.setWidth(std::max(r.width(), QFontMetrics(rules.font).horizontalAdvance(text) + 2 * CaptionPadX));
        r.setHeight(std::max(r.height(), rules.boxHeight));
    }
    return r;
}

// The viewport as painting every object whole in order gives it.
QImage referenceFrame(const Plotwell &w)
{
    const Drawing &drawing = w.drawing();
    const ViewSettings &v = drawing.view();
    const CaptionRules rules = captionRulesOf(w);
    QImage image(w.viewport()->size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), w.palette().color(QPalette::Window));
    const QPoint end = pixelOf(v, double(v.originX) + v.extentX, double(v.originY) + v.extentY);
    p.fillRect(QRect(pixelOf(v, v.originX, v.originY), end - QPoint(1, 1)), Qt::white);
    if (rules.shown)
        p.setFont(rules.font);

    std::vector<int> order(size_t(drawing.count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&drawing](int a, int b) { return drawing.objectAt(a).layer < drawing.objectAt(b).layer; });
    std::vector<QRect> selected;
    for (const int index : order) {
        const Drawing::Object &o = drawing.objectAt(index);
        const QRect own = ownPixels(v, o);
        const QRect drawn = drawnPixels(v, rules, o);
        const QColor fill = QColor::fromRgba(o.fill);
        if (o.kind == Drawing::Picture) {
            if (drawn != own)
                p.fillRect(drawn, fill);
            const QImage picture = QImage::fromData(drawing.pictureData(o.handle));
            if (!picture.isNull()) {
                p.drawImage(own, picture);
            } else {
                p.fillRect(own, QColor(230, 230, 230));
                p.save();
                p.setClipRect(own);
                p.setPen(QColor(150, 150, 150));
                p.drawLine(own.topLeft(), own.bottomRight());
                p.drawLine(own.topRight(), own.bottomLeft());
                p.restore();
            }
        } else {
            p.fillRect(drawn, fill);
            if (drawn.width() > 1 || drawn.height() > 1) {
                const QRegion edge = QRegion(drawn).subtracted(QRegion(drawn.adjusted(1, 1, -1, -1)));
                for (const QRect &part : edge)
                    p.fillRect(part, fill.darker(160));
            }
        }
        const QString text = captionLine(o);
        if (rules.shown && !text.isEmpty()) {
            p.save();
            p.setClipRect(drawn);
            p.setPen(QColor::fromRgba(o.text));
            p.drawText(drawn.adjusted(CaptionPadX, CaptionPadY, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       text);
            p.restore();
        }
        if (o.selected)
            selected.push_back(drawn);
    }
    for (const QRect &drawn : selected) {
        const QRect outline = drawn.adjusted(-1, -1, 0, 0);
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(outline);
        p.setPen(QPen(QColor(0, 84, 214), 2, Qt::DashLine));
        p.drawRect(outline);
    }
    return image;
}

// What the window system shows of the viewport: the frames painted so far,
// partial repaints included, without forcing a fresh paint.
QImage viewportOnScreen(Plotwell &w)
{
    QCoreApplication::processEvents();
    const QImage window = w.screen()->grabWindow(w.winId()).toImage();
    return window.copy(QRect(w.viewport()->mapTo(&w, QPoint(0, 0)), w.viewport()->size()));
}

// Compares a frame with the reference: "" when they agree, else how many
// pixels differ and where the first few are.
QString frameDifference(const QImage &got, const QImage &want)
{
    if (got.size() != want.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(got.width()).arg(got.height()).arg(want.width()).arg(want.height());
    int count = 0;
    QStringList first;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            const QRgb g = got.pixel(x, y) & 0xffffff;
            const QRgb e = want.pixel(x, y) & 0xffffff;
            if (g == e)
                continue;
            if (++count <= 5)
                first << QStringLiteral("(%1,%2) %3 instead of %4")
                             .arg(x).arg(y).arg(g, 6, 16, QLatin1Char('0')).arg(e, 6, 16, QLatin1Char('0'));
        }
    }
    if (count == 0)
        return QString();
    return QStringLiteral("%1 pixels differ: %2").arg(count).arg(first.join(QStringLiteral(", ")));
}

// --- scenes for the paint comparison --------------------------------------------

enum SceneView { BaseScale, Scrolled, ViewModeOne, WheelIn, WheelOut, TooSmallForCaptions };

// Captions of every shape a plan holds: plain, long, one letter, blank,
// accented, right-to-left, ligatures, line breaks and tabs, marks stacked
// above and below their letters.
QString sampleCaption(QRandomGenerator &random)
{
    static const QStringList pool = {
        QStringLiteral("Item 1"), QStringLiteral("Box 07"), QStringLiteral("x"), QStringLiteral(" "),
        QStringLiteral("A much longer object name here"), QStringLiteral("WWWWWW"), QStringLiteral("iiiiiiiiii"),
        QStringLiteral("fi ffl office"), QStringLiteral("tab\there"), QStringLiteral("line\r\nbreak"),
        QStringLiteral("_ under_ |||"), QString::fromUtf8("K\u00fchlschrank \u2013 T\u00fcr"),
        QString::fromUtf8("\u00c9\u00c8\u00ca\u00cb \u00c5\u00d8"), QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd"),
        QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627"), QString::fromUtf8("a\u0300\u0301\u0302\u0303 stacked"),
        QString::fromUtf8("j\u0323\u0323 gyp"),
    };
    return pool.at(random.bounded(int(pool.size())));
}

QRgb randomRgb(QRandomGenerator &random)
{
    return qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
}

// A 16 x 12 picture in four colours with a dark diagonal, so that a picture
// drawn scaled, shifted or cut differently shows.
QString writeSamplePicture(const QTemporaryDir &dir)
{
    QImage image(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb quadrant[4] = {qRgb(230, 60, 40), qRgb(40, 120, 220), qRgb(250, 200, 30), qRgb(60, 170, 80)};
            image.setPixel(x, y, x == y ? qRgb(20, 20, 20) : quadrant[(x >= 8) + 2 * (y >= 6)]);
        }
    }
    const QString path = dir.filePath(QStringLiteral("sample.png"));
    return image.save(path) ? path : QString();
}

int addObject(Plotwell &w, int kind, const QRect &units, QRgb fill, const QString &caption = QString(),
              int layer = 0, bool selected = false)
{
    const int h = w.AddObject(kind, units.left(), units.top(), units.right(), units.bottom());
    w.setFillColour(QColor::fromRgba(fill));
    if (!caption.isEmpty())
        w.setCaption(caption);
    w.setLayer(layer);
    w.setSelected(selected);
    return h;
}

// `count` objects at random from `seed` (rectangles and pictures, some of them
// single pixels, some see-through when asked, on `layers` layers from -1 up),
// then on top of them a fixed arrangement that every view below shows: a
// same-layer overlap in creation order, a caption half hidden by a later
// object, a see-through fill over opaque ones, pictures (one that decodes,
// partly covered, with a caption wider than it; one that does not), a caption
// whose marks reach above its object, an object hidden under a higher layer,
// selected objects under others.
struct SceneObjects
{
    int shelf = 0;   // selected, under other objects
    int moved = 0;   // selected, with a caption; the one the test moves
    int photo = 0;   // an imported picture
};

SceneObjects buildScene(Plotwell &w, quint32 seed, int count, int layers, bool seeThrough, const QString &picture)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        const int x = random.bounded(-20, 420), y = random.bounded(-20, 320);
        const int size = random.bounded(3) == 0 ? 2 : 60;
        const QRect units(x, y, random.bounded(size) + 1, random.bounded(size) + 1);
        const bool isPicture = random.bounded(12) == 0;
        if (isPicture && random.bounded(2) == 0)
            w.ImportPicture(picture);
        QRgb fill = randomRgb(random);
        if (seeThrough && random.bounded(4) == 0)
            fill = (fill & 0xffffff) | (quint32(random.bounded(30, 230)) << 24);
        const QString caption = random.bounded(3) != 0 ? sampleCaption(random) : QString();
        addObject(w, isPicture ? 12 : 10, units, fill, caption, random.bounded(layers) - 1, random.bounded(12) == 0);
        w.setTextColour(QColor(randomRgb(random)));
    }

    const int top = layers;   // above every random object
    SceneObjects scene;
    scene.shelf = addObject(w, 10, QRect(QPoint(110, 80), QPoint(170, 120)), qRgb(200, 220, 240),
                            QStringLiteral("Shelf A"), top, true);
    scene.moved = addObject(w, 10, QRect(QPoint(150, 100), QPoint(200, 140)), qRgb(240, 210, 150),
                            QString::fromUtf8("Box 07 \u2013 K\u00fchlschrank"), top, true);
    addObject(w, 10, QRect(QPoint(115, 125), QPoint(118, 128)), qRgb(255, 255, 255),
              QStringLiteral("A much longer object name here"), top);
    w.setTextColour(QColor(160, 0, 0));   // dark red on the objects its caption crosses
    addObject(w, 10, QRect(QPoint(140, 124), QPoint(160, 134)), qRgb(90, 90, 160), QString(), top);
    addObject(w, 10, QRect(QPoint(160, 90), QPoint(230, 130)), qRgba(30, 160, 90, 110),
              QString::fromUtf8("G\u0300\u0301\u0302\u0303lass"), top + 1);
    w.ImportPicture(picture);
    scene.photo = addObject(w, 12, QRect(QPoint(205, 135), QPoint(215, 143)), qRgb(250, 250, 200),
                            QStringLiteral("Photograph of the shelf"), top);
    addObject(w, 10, QRect(QPoint(210, 138), QPoint(225, 150)), qRgb(120, 60, 30), QString(), top);
    addObject(w, 12, QRect(QPoint(235, 80), QPoint(255, 100)), qRgb(255, 255, 255), QString(), top);
    addObject(w, 10, QRect(QPoint(120, 145), QPoint(126, 150)), qRgb(220, 220, 220),
              QString::fromUtf8("a\u0300\u0301\u0302\u0303 stacked j\u0323\u0323"), top);
    addObject(w, 10, QRect(QPoint(245, 140), QPoint(250, 145)), qRgb(255, 0, 255), QStringLiteral("Hid"), top);
    addObject(w, 10, QRect(QPoint(240, 135), QPoint(270, 160)), qRgb(70, 70, 70), QStringLiteral("Top layer"), top + 2);
    return scene;
}

void applyView(Plotwell &w, int view)
{
    switch (SceneView(view)) {
    case BaseScale:
        break;
    case Scrolled:
        w.setScrollX(137);
        w.setScrollY(91);
        break;
    case ViewModeOne:
        w.setViewMode(1);   // twice the base scale about the viewport's centre
        break;
    case WheelIn:
        sendWheel(w, QPoint(311, 207), 120, Qt::ControlModifier);
        sendWheel(w, QPoint(311, 207), 120, Qt::ControlModifier);
        break;
    case WheelOut:
        sendWheel(w, QPoint(311, 207), -120, Qt::ControlModifier);
        break;
    case TooSmallForCaptions:
        w.setViewWidth(1000);
        w.setViewHeight(1000);
        break;
    }
}

// Records the rectangles the viewport was asked to paint.
class PaintRecorder : public QObject
{
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

} // namespace

class PlotwellPaintTest : public QObject
{
    Q_OBJECT

private slots:
    void paintingFollowsLayersAndSelection();
    void changesReachTheScreen();
    void picturesArePainted();
    void framesMatchPlainPainting_data();
    void framesMatchPlainPainting();
    void framesFollowEveryChange_data();
    void framesFollowEveryChange();
};

// --- painting -------------------------------------------------------------------------------

void PlotwellPaintTest::paintingFollowsLayersAndSelection()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRgb red = qRgb(220, 30, 30), green = qRgb(30, 200, 30), blue = qRgb(30, 30, 220);
    const int top = addBox(*w, 100, 100, 200, 200, QString(), 2);
    w->setFillColour(QColor(red));
    addBox(*w, 150, 150, 250, 250, QString(), 1);
    w->setFillColour(QColor(green));
    const int later = addBox(*w, 180, 180, 280, 280, QString(), 1);
    w->setFillColour(QColor(blue));

    QImage shot = w->viewport()->grab().toImage();
    const QPoint redOverGreen = w->PixelOf(170, 170);
    const QPoint blueOverGreen = w->PixelOf(230, 230);
    QCOMPARE(shot.pixel(redOverGreen) & 0xffffff, red & 0xffffff);
    QCOMPARE(shot.pixel(blueOverGreen) & 0xffffff, blue & 0xffffff);
    QCOMPARE(shot.pixel(w->PixelOf(190, 190)) & 0xffffff, red & 0xffffff);

    // A selected object is outlined; an unselected one is not.
    const QRgb outline = qRgb(0, 84, 214);
    const QRect edge = w->DrawnRectOf(later).adjusted(-2, -2, 2, 2);
    const QRect topEdge(edge.left(), edge.top(), edge.width(), 3);
    QCOMPARE(countColour(shot, topEdge, outline), 0);
    w->setCurrentHandle(later);
    w->setSelected(true);
    shot = w->viewport()->grab().toImage();
    QVERIFY(countColour(shot, topEdge, outline) > 10);

    // Lowering the red one below the others repaints it underneath.
    w->setCurrentHandle(top);
    w->setLayer(0);
    shot = w->viewport()->grab().toImage();
    QCOMPARE(shot.pixel(redOverGreen) & 0xffffff, green & 0xffffff);

    // Scrolled before the drawing: blank space that is not the drawing's white.
    w->setScrollX(-100);
    shot = w->viewport()->grab().toImage();
    QVERIFY((shot.pixel(50, 300) & 0xffffff) != 0xffffff);
    QCOMPARE(shot.pixel(150, 300) & 0xffffff, 0xffffffu);
}

void PlotwellPaintTest::changesReachTheScreen()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRgb fill = qRgb(200, 40, 160);
    const int box = addBox(*w, 50, 50, 100, 100);
    w->setFillColour(QColor(fill));
    const int other = addBox(*w, 200, 50, 250, 100);
    w->setFillColour(QColor(fill));

    // What the window system shows, without forcing a fresh full paint.
    const auto onScreen = [&w](const QPoint &viewportPixel) {
        QCoreApplication::processEvents();
        const QPoint at = w->viewport()->mapTo(w.get(), viewportPixel);
        const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
        return shot.pixel(at) & 0xffffff;
    };
    const QPoint oldCentre = w->PixelOf(75, 75);
    const QPoint newCentre = w->PixelOf(75, 175);
    QCOMPARE(onScreen(oldCentre), fill & 0xffffff);

    w->setCurrentHandle(box);
    w->MoveBy(0, 100);
    QCOMPARE(onScreen(newCentre), fill & 0xffffff);
    QCOMPARE(onScreen(oldCentre), 0xffffffu);

    // A drag of the other box repaints where it was and where it goes.
    const QPoint from = centreOf(*w, other);
    drag(*w, from, from + QPoint(0, 300));
    QCOMPARE(onScreen(from), 0xffffffu);
    QVERIFY(onScreen(from + QPoint(0, 300)) != 0xffffffu);

    w->DeleteObject(box);
    QCOMPARE(onScreen(newCentre), 0xffffffu);
}

void PlotwellPaintTest::picturesArePainted()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("swatch.png"));
    QImage swatch(16, 16, QImage::Format_RGB32);
    swatch.fill(qRgb(250, 160, 20));
    QVERIFY(swatch.save(path));

    QVERIFY(!w->ImportPicture(dir.filePath(QStringLiteral("missing.png"))));
    QVERIFY(!w->LastError().isEmpty());
    QVERIFY(w->ImportPicture(path));
    const int picture = w->AddObject(12, 100, 100, 150, 140);
    QCOMPARE(w->ObjectKind(), 12);

    const QImage shot = w->viewport()->grab().toImage();
    const QRect drawn = w->DrawnRectOf(picture);
    QCOMPARE(shot.pixel(drawn.center()) & 0xffffff, qRgb(250, 160, 20) & 0xffffff);
    QCOMPARE(drawn.size(), QSize(100, 80));
}

void PlotwellPaintTest::framesMatchPlainPainting_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("layers");
    QTest::addColumn<bool>("seeThrough");
    QTest::addColumn<int>("view");

    QTest::newRow("one layer, opaque") << 1u << 40 << 1 << false << int(BaseScale);
    QTest::newRow("three layers, see-through") << 2u << 150 << 3 << true << int(BaseScale);
    QTest::newRow("dense, scrolled") << 3u << 300 << 2 << true << int(Scrolled);
    QTest::newRow("ViewMode 1") << 4u << 120 << 3 << true << int(ViewModeOne);
    QTest::newRow("Ctrl+wheel in") << 5u << 80 << 2 << false << int(WheelIn);
    QTest::newRow("Ctrl+wheel out") << 6u << 200 << 4 << true << int(WheelOut);
    QTest::newRow("captions too small") << 7u << 200 << 2 << true << int(TooSmallForCaptions);
}

void PlotwellPaintTest::framesMatchPlainPainting()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QFETCH(int, layers);
    QFETCH(bool, seeThrough);
    QFETCH(int, view);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->viewport()->devicePixelRatio(), 1.0);   // one frame pixel per widget pixel
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = writeSamplePicture(dir);
    QVERIFY(!picture.isEmpty());
    const SceneObjects scene = buildScene(*w, seed, count, layers, seeThrough, picture);
    applyView(*w, view);

    // The rules restated here must be the canvas's: same drawn rectangles.
    const CaptionRules rules = captionRulesOf(*w);
    for (int i = 0; i < w->drawing().count(); ++i) {
        const Drawing::Object &o = w->drawing().objectAt(i);
        QCOMPARE(w->DrawnRectOf(o.handle), drawnPixels(w->drawing().view(), rules, o));
    }
    QVERIFY(!QImage::fromData(w->drawing().pictureData(scene.photo)).isNull());
    // What the repaints below are about lies in view.
    QVERIFY(w->viewport()->rect().contains(w->DrawnRectOf(scene.shelf).topRight()));
    QVERIFY(w->viewport()->rect().contains(w->DrawnRectOf(scene.moved).center()));

    QImage want = referenceFrame(*w);
    QString difference = frameDifference(w->viewport()->grab().toImage(), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("full paint: ") + difference));
    difference = frameDifference(viewportOnScreen(*w), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("on screen: ") + difference));

    // Painting parts of the viewport again, in place: an odd one, and one
    // that starts just right of a selected object, whose outline reaches in.
    PaintRecorder painted;
    w->viewport()->installEventFilter(&painted);
    const QRect selected = w->DrawnRectOf(scene.shelf);
    for (const QRect &part : {QRect(37, 41, 203, 157), QRect(selected.right() + 1, selected.top() - 9, 50, 40)}) {
        painted.rects.clear();
        w->viewport()->repaint(part);
        QCOMPARE(painted.rects, std::vector<QRect>{part});
        difference = frameDifference(viewportOnScreen(*w), want);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after repainting a part: ") + difference));
    }

    // Moving one object repaints where it was and where it went, not the
    // whole viewport.
    painted.rects.clear();
    w->setCurrentHandle(scene.moved);
    w->MoveBy(23, 19);
    want = referenceFrame(*w);
    difference = frameDifference(viewportOnScreen(*w), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after the move: ") + difference));
    QVERIFY(!painted.rects.empty());
    for (const QRect &r : painted.rects)
        QVERIFY(r.width() < w->viewport()->width() || r.height() < w->viewport()->height());
    w->viewport()->removeEventFilter(&painted);
}

// What the canvas keeps of its objects between frames (caption widths and
// glyphs, border colours, the paint order) must follow every change: after
// each, the repaints it schedules and a fresh full paint both show the
// drawing as it now is. The canvas shows a drawing the test owns, and the
// changes made on that drawing directly, as the application's own layer
// makes them, must reach the screen exactly like those made through the
// canvas.
enum FrameChange {
    CaptionSameLength, CaptionLonger, CaptionRemoved, OtherAttribute, FillChanged, TextColourChanged,
    Deselected, LayerLowered, BoundsChanged, ObjectAdded, ObjectDeleted, Zoomed, Loaded,
    DirectCaption, DirectCaptionSameLength, DirectCaptionRemoved, DirectAttribute, DirectFill, DirectTextColour,
    DirectDeselected, DirectManyDeselected, DirectLayer, DirectMove, DirectBounds, DirectAdd, DirectDelete,
    DirectClear, DirectLoad, DirectMovedIn
};

void PlotwellPaintTest::framesFollowEveryChange_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("caption of the same length") << int(CaptionSameLength);
    QTest::newRow("longer caption") << int(CaptionLonger);
    QTest::newRow("caption removed") << int(CaptionRemoved);
    QTest::newRow("another attribute") << int(OtherAttribute);
    QTest::newRow("fill") << int(FillChanged);
    QTest::newRow("text colour") << int(TextColourChanged);
    QTest::newRow("deselected") << int(Deselected);
    QTest::newRow("layer lowered") << int(LayerLowered);
    QTest::newRow("bounds") << int(BoundsChanged);
    QTest::newRow("object added") << int(ObjectAdded);
    QTest::newRow("object deleted") << int(ObjectDeleted);
    QTest::newRow("zoomed") << int(Zoomed);
    QTest::newRow("drawing loaded") << int(Loaded);
    QTest::newRow("caption set on the drawing") << int(DirectCaption);
    QTest::newRow("caption of the same length set on the drawing") << int(DirectCaptionSameLength);
    QTest::newRow("caption removed on the drawing") << int(DirectCaptionRemoved);
    QTest::newRow("another attribute set on the drawing") << int(DirectAttribute);
    QTest::newRow("fill set on the drawing") << int(DirectFill);
    QTest::newRow("text colour set on the drawing") << int(DirectTextColour);
    QTest::newRow("deselected on the drawing") << int(DirectDeselected);
    QTest::newRow("many deselected on the drawing at once") << int(DirectManyDeselected);
    QTest::newRow("layer set on the drawing") << int(DirectLayer);
    QTest::newRow("moved on the drawing") << int(DirectMove);
    QTest::newRow("bounds set on the drawing") << int(DirectBounds);
    QTest::newRow("object added to the drawing") << int(DirectAdd);
    QTest::newRow("object deleted from the drawing") << int(DirectDelete);
    QTest::newRow("drawing cleared and refilled") << int(DirectClear);
    QTest::newRow("file read into the drawing") << int(DirectLoad);
    QTest::newRow("another drawing moved into it") << int(DirectMovedIn);
}

void PlotwellPaintTest::framesFollowEveryChange()
{
    QFETCH(int, change);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Drawing drawing;
    w->setDrawing(&drawing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = writeSamplePicture(dir);
    QVERIFY(!picture.isEmpty());
    const SceneObjects scene = buildScene(*w, 11, 120, 3, true, picture);
    QCOMPARE(drawing.count(), w->Count(1));
    const int moved = scene.moved;
    const QString saved = dir.filePath(QStringLiteral("before.sdx"));
    QVERIFY2(w->SaveDrawing(saved), qPrintable(w->LastError()));

    // Painted, and hit tested, before the change.
    QString difference = frameDifference(w->viewport()->grab().toImage(), referenceFrame(*w));
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("before the change: ") + difference));
    difference = frameDifference(viewportOnScreen(*w), referenceFrame(*w));
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("before the change, on screen: ") + difference));
    const QRect drawnBefore = w->DrawnRectOf(moved);
    const QPoint onMoved = w->PixelOf(153, 103);   // left of the see-through object above it
    QCOMPARE(w->ObjectAtPoint(onMoved.x(), onMoved.y()), moved);

    w->setCurrentHandle(moved);
    switch (FrameChange(change)) {
    case CaptionSameLength:
        // As many bytes, much wider letters.
        QCOMPARE(w->Caption(), QString::fromUtf8("Box 07 \u2013 K\u00fchlschrank"));
        w->setCaption(QString::fromUtf8("WWW 07 \u2013 K\u00fchlschrank"));
        QVERIFY(w->DrawnRectOf(moved).width() > drawnBefore.width());
        break;
    case CaptionLonger:
        w->setCaption(QStringLiteral("A much longer caption for the moved box"));
        break;
    case CaptionRemoved:
        w->setCaption(QString());
        break;
    case OtherAttribute:
        w->SetAttribute(QStringLiteral("Name"), QStringLiteral("an attribute that is not the caption"));
        break;
    case FillChanged:
        w->setFillColour(QColor(10, 120, 200));
        break;
    case TextColourChanged:
        w->setTextColour(QColor(0, 160, 0));
        break;
    case Deselected:
        w->setSelected(false);
        break;
    case LayerLowered:
        w->setLayer(-1);
        break;
    case BoundsChanged:
        w->SetBounds(140, 95, 215, 150);
        break;
    case ObjectAdded:
        addObject(*w, 10, QRect(QPoint(170, 110), QPoint(190, 125)), qRgb(250, 120, 0), QStringLiteral("New on top"), 9);
        break;
    case ObjectDeleted:
        w->DeleteObject(moved);
        break;
    case Zoomed:
        sendWheel(*w, drawnBefore.center(), 120, Qt::ControlModifier);
        break;
    case Loaded:
        // Changed and shown, then the saved drawing loaded over it: the same
        // handles with their old captions and colours.
        w->setCaption(QStringLiteral("Changed before loading"));
        w->setFillColour(QColor(10, 120, 200));
        difference = frameDifference(viewportOnScreen(*w), referenceFrame(*w));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("before loading: ") + difference));
        QVERIFY2(w->LoadDrawing(saved), qPrintable(w->LastError()));
        break;
    case DirectCaption:
        drawing.setCaption(u"Set on the drawing, longer than before");
        break;
    case DirectCaptionSameLength:
        drawing.setCaption(QString::fromUtf8("WWW 07 \u2013 K\u00fchlschrank"));
        QVERIFY(w->DrawnRectOf(moved).width() > drawnBefore.width());
        break;
    case DirectCaptionRemoved:
        drawing.setCaption(u"");
        break;
    case DirectAttribute:
        drawing.setAttribute(u"Name", u"an attribute that is not the caption");
        break;
    case DirectFill:
        drawing.setFillColour(QColor(10, 120, 200));
        break;
    case DirectTextColour:
        drawing.setTextColour(QColor(0, 160, 0));
        break;
    case DirectDeselected:
        QVERIFY(drawing.selectedCount() > 1);
        drawing.clearSelection();
        break;
    case DirectManyDeselected:
        // More than are told one by one: every object selected, shown, and
        // then all cleared in one call.
        for (int i = 0; i < drawing.count(); ++i)
            drawing.setSelectedAt(i, true);
        QVERIFY(drawing.selectedCount() > Drawing::ManyObjects);
        difference = frameDifference(viewportOnScreen(*w), referenceFrame(*w));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("all selected: ") + difference));
        drawing.clearSelection();
        break;
    case DirectLayer:
        drawing.setLayer(-1);
        break;
    case DirectMove:
        drawing.moveBy(23, 19);
        break;
    case DirectBounds:
        drawing.setBounds(140, 95, 215, 150);
        break;
    case DirectAdd:
        drawing.addObject(Drawing::Rectangle, 170, 110, 190, 125);
        drawing.setFillColour(QColor(250, 120, 0));
        drawing.setCaption(u"New on top");
        drawing.setLayer(9);
        break;
    case DirectDelete:
        QVERIFY(drawing.deleteObject(scene.shelf));
        break;
    case DirectClear: {
        // Handles start again from 1, with other objects behind them: the
        // photograph's handle now names another picture.
        const QString other = dir.filePath(QStringLiteral("other.png"));
        QImage solid(8, 8, QImage::Format_RGB32);
        solid.fill(qRgb(20, 200, 220));
        QVERIFY(solid.save(other));
        drawing.clear();
        drawing.addObject(Drawing::Rectangle, 120, 100, 130, 110);
        drawing.setCaption(u"Fresh");
        drawing.setFillColour(QColor(200, 60, 60));
        while (drawing.nextHandle() < scene.photo)
            drawing.addObject(Drawing::Rectangle, 150, 100, 160, 108);
        drawing.setCaption(u"Another fresh one");
        drawing.setFillColour(QColor(60, 160, 60));
        QVERIFY(drawing.importPicture(other, nullptr));
        QCOMPARE(drawing.addObject(Drawing::Picture, 200, 120, 230, 150), scene.photo);
        break;
    }
    case DirectLoad: {
        // Changed and shown, then the saved file read into the drawing: the
        // same handles with their old captions, colours and places.
        drawing.setCaption(u"Changed before loading");
        drawing.setFillColour(QColor(10, 120, 200));
        drawing.moveBy(-30, 40);
        difference = frameDifference(viewportOnScreen(*w), referenceFrame(*w));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("before loading: ") + difference));
        QString error;
        QVERIFY2(DrawingFile::load(drawing, saved, &error), qPrintable(error));
        break;
    }
    case DirectMovedIn: {
        // A drawing read on its own, moved over the shown one.
        Drawing other;
        QString error;
        QVERIFY2(DrawingFile::load(other, saved, &error), qPrintable(error));
        other.setCurrentHandle(moved);
        other.setCaption(u"Moved in from another drawing");
        other.setFillColour(QColor(10, 120, 200));
        QCOMPARE(other.observer(), nullptr);
        drawing = std::move(other);
        QCOMPARE(other.count(), 0);
        QCOMPARE(other.observer(), nullptr);
        break;
    }
    }

    const QImage want = referenceFrame(*w);
    difference = frameDifference(viewportOnScreen(*w), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("on screen: ") + difference));
    difference = frameDifference(w->viewport()->grab().toImage(), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("full paint: ") + difference));
    // Hit testing goes by the same drawn rectangles.
    const CaptionRules rules = captionRulesOf(*w);
    for (int i = 0; i < drawing.count(); ++i) {
        const Drawing::Object &o = drawing.objectAt(i);
        QCOMPARE(w->DrawnRectOf(o.handle), drawnPixels(drawing.view(), rules, o));
    }
}

QTEST_MAIN(PlotwellPaintTest)
#include "tst_plotwell_paint.moc"
