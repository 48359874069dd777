// Writes the fuzz target's seed corpus: a few small plans made the way the
// editor makes them, written by the program's own writer and checked by
// reading them back. Usage: stowdex_fuzz_corpus <folder>

#include "DrawingCompare.h"

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// The start object: type table, box list and the count of saves.
void addStart(Drawing &d, const QString &boxes, int saveId)
{
    // The start object's rectangle runs from (5, 90) to (35, 135). It is selected while its styles
    // and attributes are set and deselected again at the end.
    d.addObject(Drawing::Rectangle, 5, 90, 35, 135);
    d.setSelected(true);
    d.setStyleA(200);
    d.setStyleB(2);
    d.setStyleC(1);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"Name", u"Start");
    d.setAttribute(u"Info", u"Start");
    d.setAttribute(u"set", u"Start");
    d.setAttribute(u"SaveId", qint64(saveId));
    QString types = QStringLiteral("Tools\r\nMaker\r\nModel\r\n");
    for (int line = 3; line < 255; ++line)
        types += QStringLiteral("\r\n");
    d.setAttribute(u"ObjectTypes", types);
    d.setAttribute(u"Boxes", boxes);
    d.setAttribute(u"Colour", qint64(3));
    d.setCaption(u"Start");
    d.setFillColour(QColor(255, 255, 0));
    d.setSelected(false);
}

// A box: its location part and the black strip under it.
void addBox(Drawing &d, const QString &name, int x, int y)
{
    // The location part is 44 wide and 47 high; the strip below it is 8 high. For Attic at (100,
    // 100) that gives (100,100)-(144,147) and then (100,147)-(144,155).
    d.addObject(Drawing::Rectangle, x, y, x + 44, y + 47);
    d.setAttribute(u"Type", u"Location");
    d.setAttribute(u"Name", name);
    d.setCaption(name);
    d.setFillColour(QColor(192, 192, 192));
    d.addObject(Drawing::Rectangle, x, y + 47, x + 44, y + 55);
    d.setAttribute(u"Type", u"Loadout");
    d.setAttribute(u"Name", name);
    d.setFillColour(QColor(0, 0, 0));
    d.setTextColour(QColor(255, 255, 255));
    // The strip goes on layer 1 and items on layer 2, so the seeds carry more than one layer.
    d.setLayer(1);
}

void addItem(Drawing &d, const QString &name, const QString &box, int x, int y)
{
    // Each item is a 4 by 4 square placed inside its box.
    d.addObject(Drawing::Rectangle, x, y, x + 4, y + 4);
    d.setAttribute(u"Type", u"Object");
    d.setAttribute(u"Name", name);
    d.setAttribute(u"Info", box);
    d.setAttribute(u"set", u"Tools");
    d.setAttribute(u"TypeIndex", qint64(1));
    d.setAttribute(u"Colour", qint64(0));
    d.setAttribute(u"Value", 12.5);
    d.setAttribute(u"2", u"Makita");
    d.setAttribute(u"18", u"12/24/2026");
    d.setAttribute(u"MovementHistory", QStringLiteral("Attic - %1\r\n12/09/2026\r\n").arg(box));
    d.setCaption(name);
    d.setLayer(2);
}

bool pictureFile(const QString &path)
{
    // A 3 by 2 half-transparent PNG serves as the source of the picture seed.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 200));
    return image.save(path, "PNG");
}

bool writeSeed(const QString &folder, const QString &name, const std::function<void(Drawing &)> &build)
{
    Drawing d;
    build(d);
    const QString path = QDir(folder).filePath(name);
    QString error;
    Drawing back;
    // The seed is loaded back from the very file just saved, so the file on disk is the one that
    // was checked. A failed save or load prints the seed's name with the error.
    if (!DrawingFile::save(d, path, &error) || !DrawingFile::load(back, path, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
        return false;
    }
    const QString diff = DrawingCompare::firstDifference(d, back);
    if (!diff.isEmpty()) {
        std::fprintf(stderr, "%s does not read back: %s\n", qPrintable(name), qPrintable(diff));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong usage; 1 means the scratch folder or a seed failed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: stowdex_fuzz_corpus <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The temporary picture lives in a scratch folder that QTemporaryDir removes, so only seeds
    // end up in the target folder.
    QTemporaryDir scratch;
    const QString png = scratch.filePath(QStringLiteral("p.png"));
    if (!scratch.isValid() || !pictureFile(png))
        return 1;

    // "empty" is a drawing with no objects at all.
    bool ok = writeSeed(folder, QStringLiteral("empty"), [](Drawing &) {});
    // "start" holds only the start object, with an empty box list and a save count of 0.
    ok &= writeSeed(folder, QStringLiteral("start"), [](Drawing &d) { addStart(d, QString(), 0); });
    ok &= writeSeed(folder, QStringLiteral("boxes-and-items"), [](Drawing &d) {
        addStart(d, QStringLiteral("Attic\r\nCellar\r\n"), 7);
        addBox(d, QStringLiteral("Attic"), 100, 100);
        addBox(d, QStringLiteral("Cellar"), 160, 100);
        addItem(d, QStringLiteral("Drill"), QStringLiteral("Attic"), 105, 105);
        // A name with non-ASCII characters puts multi-byte UTF-8 into the attribute store.
        addItem(d, QStringLiteral("Kühlschrank – 冷蔵庫 ✓"), QStringLiteral("Cellar"), 165, 105);
        d.setSelected(true);
        addItem(d, QStringLiteral("Lamp"), QStringLiteral("Cellar"), 170, 105);
        d.deleteObject(d.currentHandle());   // a gap in the handles
        addItem(d, QStringLiteral("Jar"), QStringLiteral("Attic"), 110, 105);
        // Value is overwritten here with empty text, replacing the number stored by addItem.
        d.setAttribute(u"Value", QString());
        d.setCurrentHandle(4);
        ViewSettings &v = d.view();
        v.viewMode = 1;
        // Non-default view values make the round trip compare a view block that is not all
        // defaults.
        v.viewWidth = v.viewHeight = 4000;
        v.scrollX = 300;
        v.scrollY = 120;
    });
    ok &= writeSeed(folder, QStringLiteral("picture"), [&](Drawing &d) {
        addStart(d, QStringLiteral("Garage\r\n"), 1);
        addBox(d, QStringLiteral("Garage"), 100, 100);
        // If the import fails, the seed is still written, just without the picture object.
        if (!d.importPicture(png, nullptr))
            return;
        d.addObject(Drawing::Picture, 300, 300, 340, 330);
        d.setAttribute(u"Type", u"Pic");
        d.setAttribute(u"Name", u"Pic");
        // A negative layer number is stored too.
        d.setLayer(-1);
    });
    // Combining the results with &= means every seed is attempted even after an earlier one fails.
    return ok ? 0 : 1;
}
