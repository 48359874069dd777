// The canvas widget driven the way a person uses it: clicks, drags, wheel,
// keys and file drops on the viewport, checked through the notifications and
// the drawing underneath.

#include "canvas/Plotwell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int A = 1;   // selection masks in the data tables
constexpr int B = 2;

// A canvas shown at a fixed size, as the window shows it.
std::unique_ptr<Plotwell> shownCanvas()
{
    auto w = std::make_unique<Plotwell>();
    w->setFixedSize(800, 600);
    w->show();
    return w;
}

int addBox(Plotwell &w, int x1, int y1, int x2, int y2, const QString &caption = QString(), int layer = 0)
{
    const int h = w.AddObject(10, x1, y1, x2, y2);
    if (!caption.isEmpty())
        w.setCaption(caption);
    if (layer != 0)
        w.setLayer(layer);
    return h;
}

const Drawing::Object &objectOf(const Plotwell &w, int handle)
{
    return w.drawing().objectAt(w.drawing().indexOfHandle(handle));
}

bool isSelected(const Plotwell &w, int handle)
{
    return objectOf(w, handle).selected;
}

QPoint centreOf(const Plotwell &w, int handle)
{
    return w.DrawnRectOf(handle).center();
}

void moveWithLeftHeld(Plotwell &w, const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, pos, w.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(w.viewport(), &move);
}

// Press, a few moves with the left button held, release.
void drag(Plotwell &w, const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mousePress(w.viewport(), Qt::LeftButton, mods, from);
    for (int step = 1; step <= 4; ++step)
        moveWithLeftHeld(w, from + (to - from) * step / 4, mods);
    QTest::mouseRelease(w.viewport(), Qt::LeftButton, mods, to);
}

void sendWheel(Plotwell &w, const QPoint &pos, int delta, Qt::KeyboardModifiers mods,
               Qt::MouseButtons buttons = Qt::NoButton)
{
    QWheelEvent wheel(pos, w.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), buttons, mods,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.viewport(), &wheel);
}

int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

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

class PlotwellTest : public QObject
{
    Q_OBJECT

private slots:
    void pressUpdatesSelectionBeforeMouseDown_data();
    void pressUpdatesSelectionBeforeMouseDown();
    void notificationCodes_data();
    void notificationCodes();
    void rubberBandSelectsTouchedObjects();
    void dragMovesEverySelectedObject();
    void canvasCommandFiveUndoesDrag();
    void objectAtPointTakesTopmost_data();
    void objectAtPointTakesTopmost();
    void objectAtPointSkipsDraggedObjects();
    void doubleClickMakesObjectCurrent();
    void keyUpCodes_data();
    void keyUpCodes();
    void autoRepeatReleaseIsIgnored();
    void plainWheelNotifiesWithoutScrolling_data();
    void plainWheelNotifiesWithoutScrolling();
    void ctrlWheelZoomsAboutPointer();
    void scrollOffsets_data();
    void scrollOffsets();
    void viewModeOneZoomsAboutLastPress();
    void captionGrowsDrawnRect();
    void handleNamingNothing();
    void fileDropReportsNativePaths();
    void paintingFollowsLayersAndSelection();
    void changesReachTheScreen();
    void picturesArePainted();
    void framesMatchPlainPainting_data();
    void framesMatchPlainPainting();
    void framesFollowEveryChange_data();
    void framesFollowEveryChange();
    void loadAndSave();
};

// --- selection by pressing -------------------------------------------------------

void PlotwellTest::pressUpdatesSelectionBeforeMouseDown_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("target");     // 0: empty canvas
    QTest::addColumn<int>("expected");

    QTest::newRow("click selects it and drops others") << A << Qt::KeyboardModifiers() << B << B;
    QTest::newRow("click on selected keeps selection") << (A | B) << Qt::KeyboardModifiers() << A << (A | B);
    QTest::newRow("ctrl click adds") << A << Qt::KeyboardModifiers(Qt::ControlModifier) << B << (A | B);
    QTest::newRow("ctrl click removes") << (A | B) << Qt::KeyboardModifiers(Qt::ControlModifier) << B << A;
    QTest::newRow("click on empty clears") << (A | B) << Qt::KeyboardModifiers() << 0 << 0;
    QTest::newRow("ctrl click on empty keeps") << A << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << A;
}

void PlotwellTest::pressUpdatesSelectionBeforeMouseDown()
{
    QFETCH(int, initial);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, target);
    QFETCH(int, expected);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100, QStringLiteral("A"));
    const int b = addBox(*w, 200, 50, 250, 100, QStringLiteral("B"));
    w->drawing().setSelectedAt(w->drawing().indexOfHandle(a), initial & A);
    w->drawing().setSelectedAt(w->drawing().indexOfHandle(b), initial & B);
    w->setCurrentHandle(a);

    const int targetHandle = target == A ? a : target == B ? b : 0;
    const QPoint at = targetHandle ? centreOf(*w, targetHandle) : w->PixelOf(300, 250);
    const int expectedCurrent = targetHandle ? targetHandle : a;

    QStringList log;
    int selectedAtDown = -1;
    int currentAtDown = -1;
    int maskAtDown = -1;
    connect(w.get(), &Plotwell::MouseDown, this, [&] {
        log << QStringLiteral("down");
        selectedAtDown = w->Count(2);
        currentAtDown = w->CurrentHandle();
        maskAtDown = (isSelected(*w, a) ? A : 0) | (isSelected(*w, b) ? B : 0);
    });
    connect(w.get(), &Plotwell::MouseUp, this, [&] { log << QStringLiteral("up"); });
    connect(w.get(), &Plotwell::Click, this, [&] { log << QStringLiteral("click"); });

    QTest::mouseClick(w->viewport(), Qt::LeftButton, mods, at);

    QCOMPARE(log, QStringList({"down", "up", "click"}));
    QCOMPARE(maskAtDown, expected);
    QCOMPARE(selectedAtDown, ((expected & A) ? 1 : 0) + ((expected & B) ? 1 : 0));
    QCOMPARE(currentAtDown, expectedCurrent);
    QCOMPARE(w->Count(2), selectedAtDown);
    QVERIFY(w->hasFocus());
}

void PlotwellTest::notificationCodes_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");

    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    QTest::newRow("right with shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
    QTest::newRow("middle with ctrl+alt")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 3 << 6;
    QTest::newRow("left with all three")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 1 << 7;
}

void PlotwellTest::notificationCodes()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, code);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setTwipsPerPixel(10, 20);
    QSignalSpy down(w.get(), &Plotwell::MouseDown);
    QSignalSpy up(w.get(), &Plotwell::MouseUp);

    QTest::mouseClick(w->viewport(), button, mods, QPoint(123, 45));

    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
    for (const QList<QVariant> &args : {down.at(0), up.at(0)}) {
        QCOMPARE(args.at(0).toInt(), code);
        QCOMPARE(args.at(1).toInt(), shift);
        QCOMPARE(args.at(2).toDouble(), 1230.0);
        QCOMPARE(args.at(3).toDouble(), 900.0);
    }
}

// --- dragging ------------------------------------------------------------------------

void PlotwellTest::rubberBandSelectsTouchedObjects()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    const int far = addBox(*w, 300, 50, 350, 100);
    // Its own 4 x 4 units end at x = 54; only its caption reaches the band.
    const int captioned = addBox(*w, 50, 150, 54, 154, QStringLiteral("Captioned item"));
    QVERIFY(w->DrawnRectOf(captioned).right() > w->PixelOf(70, 0).x());

    int selectedAtUp = -1;
    connect(w.get(), &Plotwell::MouseUp, this, [&] { selectedAtUp = w->Count(2); });
    QSignalSpy click(w.get(), &Plotwell::Click);

    // From empty canvas above the boxes, down across A, B and the caption.
    drag(*w, w->PixelOf(70, 20), w->PixelOf(160, 152));

    QVERIFY(isSelected(*w, a));
    QVERIFY(isSelected(*w, b));
    QVERIFY(isSelected(*w, captioned));
    QVERIFY(!isSelected(*w, far));
    QCOMPARE(selectedAtUp, 3);
    QCOMPARE(click.count(), 1);
}

void PlotwellTest::dragMovesEverySelectedObject()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    const int other = addBox(*w, 50, 200, 100, 250);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*w, a));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(*w, b));
    QCOMPARE(w->Count(2), 2);

    QSignalSpy up(w.get(), &Plotwell::MouseUp);
    QSignalSpy click(w.get(), &Plotwell::Click);
    const QPoint from = centreOf(*w, a);
    drag(*w, from, from + QPoint(40, 20));   // 2 px per unit: 20 x 10 units

    QCOMPARE(objectOf(*w, a).rect(), QRect(QPoint(70, 60), QPoint(120, 110)));
    QCOMPARE(objectOf(*w, b).rect(), QRect(QPoint(170, 60), QPoint(220, 110)));
    QCOMPARE(objectOf(*w, other).rect(), QRect(QPoint(50, 200), QPoint(100, 250)));
    QCOMPARE(w->Count(2), 2);
    QCOMPARE(up.count(), 1);
    QCOMPARE(click.count(), 1);
}

void PlotwellTest::canvasCommandFiveUndoesDrag()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 150, 50, 200, 100);
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(*w, a));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(*w, b));
    const QPoint from = centreOf(*w, b);
    drag(*w, from, from + QPoint(-60, 100));
    QCOMPARE(objectOf(*w, a).rect().topLeft(), QPoint(20, 100));

    w->CanvasCommand(3);   // stored only
    QCOMPARE(w->CanvasCommandLast(), 3);
    QCOMPARE(objectOf(*w, a).rect().topLeft(), QPoint(20, 100));

    w->CanvasCommand(5);
    QCOMPARE(w->CanvasCommandLast(), 5);
    QCOMPARE(objectOf(*w, a).rect(), QRect(QPoint(50, 50), QPoint(100, 100)));
    QCOMPARE(objectOf(*w, b).rect(), QRect(QPoint(150, 50), QPoint(200, 100)));
}

// --- hit testing ------------------------------------------------------------------------

void PlotwellTest::objectAtPointTakesTopmost_data()
{
    QTest::addColumn<int>("layerFirst");
    QTest::addColumn<int>("layerSecond");
    QTest::addColumn<bool>("firstWins");

    QTest::newRow("same layer: later wins") << 0 << 0 << false;
    QTest::newRow("first on higher layer") << 5 << 0 << true;
    QTest::newRow("second on higher layer") << 1 << 2 << false;
    QTest::newRow("negative layers") << -1 << -3 << true;
}

void PlotwellTest::objectAtPointTakesTopmost()
{
    QFETCH(int, layerFirst);
    QFETCH(int, layerSecond);
    QFETCH(bool, firstWins);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int first = addBox(*w, 100, 100, 200, 200, QString(), layerFirst);
    const int second = addBox(*w, 150, 150, 250, 250, QString(), layerSecond);
    const QPoint overlap = w->PixelOf(175, 175);

    w->setCurrentHandle(0);
    const int winner = firstWins ? first : second;
    QCOMPARE(w->ObjectAtPoint(overlap.x(), overlap.y()), winner);
    QCOMPARE(w->CurrentHandle(), winner);

    // Raising the other one above changes the answer.
    const int loser = firstWins ? second : first;
    w->setCurrentHandle(loser);
    w->setLayer(std::max(layerFirst, layerSecond) + 1);
    QCOMPARE(w->ObjectAtPoint(overlap.x(), overlap.y()), loser);

    // Nothing there: 0, and the current object stays.
    const QPoint empty = w->PixelOf(350, 100);
    QCOMPARE(w->ObjectAtPoint(empty.x(), empty.y()), 0);
    QCOMPARE(w->CurrentHandle(), loser);
}

void PlotwellTest::objectAtPointSkipsDraggedObjects()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int box = addBox(*w, 100, 100, 300, 250, QStringLiteral("Box"));
    const int item = addBox(*w, 320, 20, 330, 30, QStringLiteral("Item"), 1);

    int foundAtUp = -1;
    connect(w.get(), &Plotwell::MouseUp, this, [&](int, int, double x, double y) {
        foundAtUp = w->ObjectAtPoint(int(x / 15), int(y / 15));
    });

    const QPoint from = w->PixelOf(322, 22);
    const QPoint to = w->PixelOf(202, 182);
    drag(*w, from, to);
    QCOMPARE(objectOf(*w, item).rect().topLeft(), QPoint(200, 180));
    QCOMPARE(foundAtUp, box);
    QCOMPARE(w->ObjectAtPoint(to.x(), to.y()), box);

    // The next press ends the exclusion: the item is found again.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->PixelOf(350, 270));
    QCOMPARE(w->ObjectAtPoint(to.x(), to.y()), item);
}

void PlotwellTest::doubleClickMakesObjectCurrent()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int a = addBox(*w, 50, 50, 100, 100);
    const int b = addBox(*w, 200, 50, 250, 100);
    w->setCurrentHandle(b);

    int currentAtDbl = -1;
    connect(w.get(), &Plotwell::DblClick, this, [&] { currentAtDbl = w->CurrentHandle(); });
    QSignalSpy dbl(w.get(), &Plotwell::DblClick);
    QSignalSpy up(w.get(), &Plotwell::MouseUp);
    QSignalSpy click(w.get(), &Plotwell::Click);

    // What Qt delivers for a double-click: press, release, double-click, release.
    const QPoint at = centreOf(*w, a);
    QTest::mousePress(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    w->setCurrentHandle(b);
    QMouseEvent dblEvent(QEvent::MouseButtonDblClick, at, w->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &dblEvent);
    QTest::mouseRelease(w->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(dbl.count(), 1);
    QCOMPARE(currentAtDbl, a);
    QCOMPARE(up.count(), 2);
    QCOMPARE(click.count(), 2);
}

// --- keys and wheel --------------------------------------------------------------------

void PlotwellTest::keyUpCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46 << 0;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27 << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37 << 0;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << 34 << 0;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 65 << 1;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << 90 << 2;
    QTest::newRow("7") << int(Qt::Key_7) << none << 55 << 0;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << 116 << 0;
    QTest::newRow("unmapped") << int(Qt::Key_Percent) << none << 0 << 0;
}

void PlotwellTest::keyUpCodes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(int, code);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setScrollX(300);
    w->setScrollY(300);
    QSignalSpy keyUp(w.get(), &Plotwell::KeyUp);
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w.get(), &press);
    // One release with the modifiers held (QTest::keyRelease would also
    // release the modifier keys themselves).
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w.get(), &release);
    QCOMPARE(keyUp.count(), 1);
    QCOMPARE(keyUp.at(0).at(0).toInt(), code);
    QCOMPARE(keyUp.at(0).at(1).toInt(), shift);
    // The keys are the window's: the canvas does not scroll on them.
    QCOMPARE(w->ScrollX(), 300);
    QCOMPARE(w->ScrollY(), 300);
}

void PlotwellTest::autoRepeatReleaseIsIgnored()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy keyUp(w.get(), &Plotwell::KeyUp);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(w.get(), &repeated);
    QCOMPARE(keyUp.count(), 0);
    QKeyEvent last(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), false);
    QCoreApplication::sendEvent(w.get(), &last);
    QCOMPARE(keyUp.count(), 1);
}

void PlotwellTest::plainWheelNotifiesWithoutScrolling_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");

    QTest::newRow("away") << 120 << Qt::KeyboardModifiers() << Qt::MouseButtons() << 0 << 0;
    QTest::newRow("towards with shift") << -120 << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::MouseButtons() << 0 << 1;
    QTest::newRow("right button held") << 120 << Qt::KeyboardModifiers() << Qt::MouseButtons(Qt::RightButton) << 2 << 0;
}

void PlotwellTest::plainWheelNotifiesWithoutScrolling()
{
    QFETCH(int, delta);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(int, button);
    QFETCH(int, shift);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setScrollX(100);
    w->setScrollY(100);
    QSignalSpy wheel(w.get(), &Plotwell::MouseWheel);

    sendWheel(*w, QPoint(30, 40), delta, mods, buttons);

    QCOMPARE(wheel.count(), 1);
    const QList<QVariant> args = wheel.at(0);
    QCOMPARE(args.at(0).toInt(), button);
    QCOMPARE(args.at(1).toInt(), shift);
    QCOMPARE(args.at(2).toInt(), delta);
    QCOMPARE(args.at(3).toDouble(), 450.0);
    QCOMPARE(args.at(4).toDouble(), 600.0);
    QCOMPARE(w->ScrollX(), 100);
    QCOMPARE(w->ScrollY(), 100);
    QCOMPARE(w->ViewWidth(), 2000);
}

void PlotwellTest::ctrlWheelZoomsAboutPointer()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy wheel(w.get(), &Plotwell::MouseWheel);
    const QPoint pointer(300, 200);
    const QPoint under = w->DrawingOf(pointer.x(), pointer.y());

    sendWheel(*w, pointer, 120, Qt::ControlModifier);
    QVERIFY(w->ViewWidth() > 2000);
    QCOMPARE(w->ViewHeight(), w->ViewWidth());
    QVERIFY((w->PixelOf(under.x(), under.y()) - pointer).manhattanLength() <= 4);

    sendWheel(*w, pointer, -120, Qt::ControlModifier);
    QCOMPARE(w->ViewWidth(), 2000);
    QVERIFY((w->PixelOf(under.x(), under.y()) - pointer).manhattanLength() <= 2);

    // Bounded both ways.
    for (int i = 0; i < 40; ++i)
        sendWheel(*w, pointer, 120, Qt::ControlModifier);
    const int largest = w->ViewWidth();
    QVERIFY(largest > 2000 && largest <= 16000);
    for (int i = 0; i < 80; ++i)
        sendWheel(*w, pointer, -120, Qt::ControlModifier);
    QVERIFY(w->ViewWidth() >= 500 && w->ViewWidth() < 2000);

    QCOMPARE(wheel.count(), 0);
}

// --- view ---------------------------------------------------------------------------------

void PlotwellTest::scrollOffsets_data()
{
    QTest::addColumn<int>("scrollX");
    QTest::addColumn<int>("scrollY");

    QTest::newRow("into the drawing") << 200 << 150;
    QTest::newRow("before the drawing") << -50 << -30;
    QTest::newRow("past the drawing") << 5000 << 0;
}

void PlotwellTest::scrollOffsets()
{
    QFETCH(int, scrollX);
    QFETCH(int, scrollY);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QPoint before = w->PixelOf(300, 250);
    w->setScrollX(scrollX);
    w->setScrollY(scrollY);

    QCOMPARE(w->ScrollX(), scrollX);
    QCOMPARE(w->ScrollY(), scrollY);
    QCOMPARE(w->PixelOf(300, 250), before - QPoint(scrollX, scrollY));
    QCOMPARE(w->DrawingOf(before.x() - scrollX, before.y() - scrollY), QPoint(300, 250));
    QCOMPARE(w->horizontalScrollBar()->value(), scrollX);
    QCOMPARE(w->verticalScrollBar()->value(), scrollY);

    // Moving the bar moves the view.
    w->horizontalScrollBar()->setValue(120);
    QCOMPARE(w->ScrollX(), 120);
    QCOMPARE(w->PixelOf(300, 250).x(), before.x() - 120);
}

void PlotwellTest::viewModeOneZoomsAboutLastPress()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setScrollX(100);
    const QPoint pressed(250, 180);
    const QPoint under = w->DrawingOf(pressed.x(), pressed.y());
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, pressed);

    w->setViewMode(1);
    QCOMPARE(w->ViewMode(), 1);
    QCOMPARE(w->ViewWidth(), 4000);
    QCOMPARE(w->ViewHeight(), 4000);
    QVERIFY((w->PixelOf(under.x(), under.y()) - pressed).manhattanLength() <= 4);
}

void PlotwellTest::captionGrowsDrawnRect()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int item = addBox(*w, 100, 100, 104, 104, QStringLiteral("Object"));
    const QPoint topLeft = w->PixelOf(100, 100);
    const int ownRight = w->PixelOf(104, 104).x();

    const QRect drawn = w->DrawnRectOf(item);
    QCOMPARE(drawn.topLeft(), topLeft);
    QVERIFY2(drawn.width() > 8 + 20, qPrintable(QStringLiteral("width %1").arg(drawn.width())));
    QVERIFY2(drawn.height() >= 12, qPrintable(QStringLiteral("height %1").arg(drawn.height())));

    // A click on the caption, right of the object's own 8 pixels, hits it.
    w->setCurrentHandle(0);
    const QPoint onCaption(ownRight + 12, topLeft.y() + drawn.height() / 2);
    QVERIFY(onCaption.x() < drawn.right());
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, onCaption);
    QCOMPARE(w->CurrentHandle(), item);
    QVERIFY(isSelected(*w, item));
    w->setCurrentHandle(0);
    QCOMPARE(w->ObjectAtPoint(onCaption.x(), onCaption.y()), item);

    // Changing the caption changes the drawn size.
    w->setCurrentHandle(item);
    w->setCaption(QStringLiteral("A much longer object name"));
    QVERIFY(w->DrawnRectOf(item).width() > drawn.width());

    // Zoomed far out the caption is dropped: the object keeps its own size.
    w->setViewWidth(500);
    w->setViewHeight(500);
    const QRect small = w->DrawnRectOf(item);
    QCOMPARE(small.topLeft(), w->PixelOf(100, 100));
    QCOMPARE(small.width(), w->PixelOf(104, 104).x() - small.left());
    QVERIFY(small.width() <= 2);
}

void PlotwellTest::handleNamingNothing()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int real = addBox(*w, 10, 10, 20, 20, QStringLiteral("Real"));
    w->SetAttribute(QStringLiteral("Name"), QStringLiteral("kept"));

    w->setCurrentHandle(9999);
    QCOMPARE(w->Attribute(QStringLiteral("Name")), QString());
    QCOMPARE(w->Caption(), QString());
    QCOMPARE(w->ObjectKind(), 0);
    QVERIFY(w->DrawnRectOf(9999).isNull());
    QVERIFY(w->DrawnRectOf(0).isNull());
    w->setCaption(QStringLiteral("nowhere"));
    w->setLayer(4);
    w->setSelected(true);
    w->SetBounds(1, 2, 3, 4);
    w->MoveBy(5, 5);
    w->DeleteObject(9999);
    w->repaint();

    QCOMPARE(w->Count(1), 1);
    QCOMPARE(w->Count(2), 0);
    QCOMPARE(w->Count(7), 0);
    QCOMPARE(objectOf(*w, real).rect(), QRect(QPoint(10, 10), QPoint(20, 20)));
    w->setCurrentHandle(real);
    QCOMPARE(w->Attribute(QStringLiteral("Name")), QStringLiteral("kept"));
    QCOMPARE(w->Caption(), QStringLiteral("Real"));
}

void PlotwellTest::fileDropReportsNativePaths()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("plan one.sdx"));
    const QString second = dir.filePath(QStringLiteral("photo.png"));
    for (const QString &path : {first, second}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/remote.png")),
                  QUrl::fromLocalFile(second)});
    QSignalSpy drop(w.get(), &Plotwell::FileDrop);
    const QPoint at(40, 60);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->viewport(), &dropEvent);

    QCOMPARE(drop.count(), 2);
    QCOMPARE(drop.at(0).at(0).toDouble(), 600.0);
    QCOMPARE(drop.at(0).at(1).toDouble(), 900.0);
    QCOMPARE(drop.at(0).at(2).toString(), QDir::toNativeSeparators(first));
    QCOMPARE(drop.at(0).at(3).toInt(), 0);
    QCOMPARE(drop.at(1).at(2).toString(), QDir::toNativeSeparators(second));
    QCOMPARE(drop.at(1).at(3).toInt(), 1);
}

// --- painting -------------------------------------------------------------------------------

void PlotwellTest::paintingFollowsLayersAndSelection()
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

void PlotwellTest::changesReachTheScreen()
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

void PlotwellTest::picturesArePainted()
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

void PlotwellTest::framesMatchPlainPainting_data()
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

void PlotwellTest::framesMatchPlainPainting()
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
// drawing as it now is. Changes made on the drawing itself, behind the
// widget's back, schedule no repaint; a full paint must still show them.
enum FrameChange {
    CaptionSameLength, CaptionLonger, CaptionRemoved, OtherAttribute, FillChanged, TextColourChanged,
    Deselected, LayerLowered, BoundsChanged, ObjectAdded, ObjectDeleted, Zoomed, Loaded,
    DirectCaption, DirectFill, DirectLayer, DirectDelete, DirectClear
};

void PlotwellTest::framesFollowEveryChange_data()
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
    QTest::newRow("fill set on the drawing") << int(DirectFill);
    QTest::newRow("layer set on the drawing") << int(DirectLayer);
    QTest::newRow("object deleted from the drawing") << int(DirectDelete);
    QTest::newRow("drawing cleared and refilled") << int(DirectClear);
}

void PlotwellTest::framesFollowEveryChange()
{
    QFETCH(int, change);

    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = writeSamplePicture(dir);
    QVERIFY(!picture.isEmpty());
    const SceneObjects scene = buildScene(*w, 11, 120, 3, true, picture);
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
    Drawing &drawing = w->drawing();
    bool direct = false;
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
        direct = true;
        drawing.setCaption(u"Set on the drawing, longer than before");
        break;
    case DirectFill:
        direct = true;
        drawing.setFillColour(QColor(10, 120, 200));
        break;
    case DirectLayer:
        direct = true;
        drawing.setLayer(-1);
        break;
    case DirectDelete:
        direct = true;
        QVERIFY(drawing.deleteObject(scene.shelf));
        break;
    case DirectClear: {
        // Handles start again from 1, with other objects behind them: the
        // photograph's handle now names another picture.
        direct = true;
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
    }

    const QImage want = referenceFrame(*w);
    if (!direct) {
        difference = frameDifference(viewportOnScreen(*w), want);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("on screen: ") + difference));
    }
    difference = frameDifference(w->viewport()->grab().toImage(), want);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("full paint: ") + difference));
    // Hit testing goes by the same drawn rectangles.
    const CaptionRules rules = captionRulesOf(*w);
    for (int i = 0; i < drawing.count(); ++i) {
        const Drawing::Object &o = drawing.objectAt(i);
        QCOMPARE(w->DrawnRectOf(o.handle), drawnPixels(drawing.view(), rules, o));
    }
}

void PlotwellTest::loadAndSave()
{
    auto w = shownCanvas();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plan.sdx"));
    const int box = addBox(*w, 10, 20, 30, 40, QStringLiteral("Shelf"));
    w->setScrollX(200);
    QVERIFY2(w->SaveDrawing(file), qPrintable(w->LastError()));

    addBox(*w, 500, 500, 520, 520);
    w->setScrollX(0);
    QVERIFY2(w->LoadDrawing(file), qPrintable(w->LastError()));
    QCOMPARE(w->Count(1), 1);
    QCOMPARE(w->ScrollX(), 200);
    QCOMPARE(w->horizontalScrollBar()->value(), 200);
    QCOMPARE(w->DrawnRectOf(box).topLeft(), w->PixelOf(10, 20));

    // A file that is not a drawing: refused, and the shown drawing stays.
    const QString junk = dir.filePath(QStringLiteral("junk.sdx"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a drawing at all, just some text");
    }
    QVERIFY(!w->LoadDrawing(junk));
    QVERIFY(!w->LastError().isEmpty());
    QCOMPARE(w->Count(1), 1);
    w->setCurrentHandle(box);
    QCOMPARE(w->Caption(), QStringLiteral("Shelf"));

    QVERIFY(!w->SaveDrawing(dir.filePath(QStringLiteral("no/such/folder/plan.sdx"))));
    QVERIFY(!w->LastError().isEmpty());
}

QTEST_MAIN(PlotwellTest)
#include "tst_plotwell.moc"
