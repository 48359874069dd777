// Linked files and folders: the double-click that opens an object's file or
// makes its folder, and files dropped on the plan from a file manager.

#include "support/PlanBuilder.h"
#include "support/WindowDriver.h"

#include "canvas/DrawingFile.h"
#include "canvas/Plotwell.h"
#include "plan/LinkedFiles.h"

#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using namespace PlanBuilder;
using namespace WindowDriver;

namespace {

// Every file and folder under `folder`, relative to it, sorted.
QStringList treeOf(const QString &folder)
{
    QStringList entries;
    // Hidden entries are counted too. Relative, sorted paths make two calls comparable, so an
    // equal result shows nothing was made or removed.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, so a path like my.data/README can be written into an
    // empty folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG of one colour, w x h pixels.
QByteArray pngBytes(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // These bytes are what the drawing is later expected to hold unchanged as the picture's data.
    image.save(&buffer, "PNG");
    return bytes;
}

// Drops local files on the canvas the way a file manager does: a drag that
// enters, moves and is dropped at `at`, carrying the files as URLs.
// Attic, Cellar and Shelf at places of their own, stored in another order
// than the sorted box list shows them.
void threeBoxes(Drawing &d)
{
    // The start object lists Shelf, Attic and Cellar, while the boxes sit at x 60, 200 and 340. In
    // sorted order Shelf is third, which Shortcut[2] selects below.
    addStart(d, {QStringLiteral("Shelf"), QStringLiteral("Attic"), QStringLiteral("Cellar")});
    addBox(d, QStringLiteral("Attic"), 60, 40);
    addBox(d, QStringLiteral("Cellar"), 200, 60);
    addBox(d, QStringLiteral("Shelf"), 340, 80);
}

// Attic's top-left corner from threeBoxes. The tests expect the insert point here when the window
// is shown at 1366 x 768.
const QPoint AtticCorner(60, 40);

// The handles of the objects made since the plan had `before` objects.
QList<int> newObjects(frmMain &w, int before)
{
    QList<int> handles;
    Plotwell *canvas = w.Plotpad;
    const int current = canvas->CurrentHandle();
    // Indices before + 1 up to Count(1) are taken as the new objects, in order. For example, with
    // 5 objects before and 3 dropped, indices 6, 7 and 8 give their handles.
    for (int i = before + 1; i <= canvas->Count(1); ++i) {
        canvas->setCurrentIndex(i);
        handles << canvas->CurrentHandle();
    }
    // The current object is restored, so later checks of CurrentHandle see what the drop left
    // current and not the last index visited.
    canvas->setCurrentHandle(current);
    return handles;
}

QRect boundsOf(frmMain &w, int handle)
{
    Plotwell *canvas = w.Plotpad;
    const int current = canvas->CurrentHandle();
    // The canvas reports bounds only for its current object, so the handle is made current just
    // for the read and then put back.
    canvas->setCurrentHandle(handle);
    const QRect r = canvas->Bounds();
    canvas->setCurrentHandle(current);
    return r;
}

int propertyOf(frmMain &w, int handle, const char *property)
{
    Plotwell *canvas = w.Plotpad;
    const int current = canvas->CurrentHandle();
    canvas->setCurrentHandle(handle);
    // QObject::property returns the canvas's value for the current object. toInt gives 0 if the
    // property is missing or not a number.
    const int value = canvas->property(property).toInt();
    canvas->setCurrentHandle(current);
    return value;
}

} // namespace

// Each test builds its own plan folder through PlanFixture or a QTemporaryDir. The platform's
// opened and messages lists then record what the window asked to open and what it reported.
class tst_files : public QObject
{
    Q_OBJECT

private slots:
    // Double-click
    void pictureWithoutPathOpensImages_data();
    void pictureWithoutPathOpensImages();
    void itemWithoutPathGetsAFolderOfItsOwn();
    void readerMakesNoFolder();
    void unsafeNamesMakeNothing_data();
    void unsafeNamesMakeNothing();
    void linkedPathIsOpened_data();
    void linkedPathIsOpened();

    // Dropped files
    void itemNames_data();
    void itemNames();
    void droppedFileBecomesAnItem_data();
    void droppedFileBecomesAnItem();
    void droppedImageBecomesAPictureThatOutlivesItsFile();
    void severalFilesMakeOneObjectEach();
    void droppedFileWithoutBoxesLiesInNoBox();
    void readerMakesItemsMarkedAsCreation();
};

// --- double-click -----------------------------------------------------------------------

void tst_files::pictureWithoutPathOpensImages_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("editor") << false;
    QTest::newRow("reader") << true;
}

void tst_files::pictureWithoutPathOpensImages()
{
    QFETCH(bool, reader);
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    int picture = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 60, 40);
        // The picture is given no linked path, so attribute 1 stays empty.
        picture = addPicture(d, 150, 60, 180, 90, 3);
    }));
    // The images folder exists before the window starts. The double-click is expected to open it
    // in both editions.
    QVERIFY(QDir(plan.folder()).mkdir(QStringLiteral("images")));
    frmMain &w = shownWindow(plan);
    const QStringList before = treeOf(plan.folder());

    doubleClickObject(w, picture);

    QCOMPARE(plan.platform.opened, QStringList{plan.path(QStringLiteral("images"))});
    QCOMPARE(plan.platform.messages, QStringList());
    // The picture gets no link and no folder: attribute 1 stays empty and the tree is unchanged.
    QCOMPARE(attributeOf(w, picture, QStringLiteral("1")), QString());
    QCOMPARE(treeOf(plan.folder()), before);
}

void tst_files::itemWithoutPathGetsAFolderOfItsOwn()
{
    PlanFixture plan;
    int drill = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 60, 40);
        // The item is added with no link, so its first double-click has to make a folder for it.
        drill = addItem(d, QStringLiteral("Drill"), QStringLiteral("Attic"), 150, 60, 3);
    }));
    frmMain &w = shownWindow(plan);

    doubleClickObject(w, drill);

    // The new folder is named after the item and gets a History folder inside it.
    QVERIFY(QFileInfo(plan.path(QStringLiteral("Drill/History"))).isDir());
    // The link is stored relative to the plan folder as the bare name Drill, while the platform is
    // asked to open the full path.
    QCOMPARE(attributeOf(w, drill, QStringLiteral("1")), QStringLiteral("Drill"));
    QCOMPARE(plan.platform.opened, QStringList{plan.path(QStringLiteral("Drill"))});
    QCOMPARE(plan.platform.messages, QStringList());
    // The panel, which shows the item, shows its new link.
    QCOMPARE(w.txtName->text(), QStringLiteral("Drill"));
    QCOMPARE(w.Text[1]->text(), QStringLiteral("Drill"));
    // Apart from the new folders, only the plan file pic and backups are in the plan folder.
    QCOMPARE(treeOf(plan.folder()), (QStringList{"Drill", "Drill/History", "backups", "pic"}));

    // Again: the same folder opens, and nothing else is made or written.
    QFile marker(plan.path(QStringLiteral("Drill/History/kept.txt")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    doubleClickObject(w, drill);
    // The same full path has now been opened twice.
    QCOMPARE(plan.platform.opened, QStringList(2, plan.path(QStringLiteral("Drill"))));
    QCOMPARE(attributeOf(w, drill, QStringLiteral("1")), QStringLiteral("Drill"));
    QVERIFY(QFileInfo::exists(marker.fileName()));

    // The link is kept with the plan.
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    frmMain &again = plan.reopen();
    QCOMPARE(attributeOf(again, drill, QStringLiteral("1")), QStringLiteral("Drill"));
}

void tst_files::readerMakesNoFolder()
{
    PlanFixture plan(Edition::Reader);
    int drill = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 60, 40);
        drill = addItem(d, QStringLiteral("Drill"), QStringLiteral("Attic"), 150, 60, 3);
    }));
    frmMain &w = shownWindow(plan);
    const QStringList before = treeOf(plan.folder());

    doubleClickObject(w, drill);

    // The reader neither opens anything nor reports anything, and leaves attribute 1 empty.
    QCOMPARE(plan.platform.opened, QStringList());
    QCOMPARE(plan.platform.messages, QStringList());
    QCOMPARE(attributeOf(w, drill, QStringLiteral("1")), QString());
    QCOMPARE(treeOf(plan.folder()), before);
}

void tst_files::unsafeNamesMakeNothing_data()
{
    QTest::addColumn<QString>("name");
    // Each row is an item name that must not become a folder name: ones that climb or split a
    // path, a drive prefix, blank names, device and port names, a forbidden character and a
    // trailing dot.
    QTest::newRow("up a folder") << "../x";
    QTest::newRow("up alone") << "..";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("drive") << "C:x";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("device") << "CON";
    QTest::newRow("device in small letters with extension") << "nul.txt";
    QTest::newRow("port") << "COM1";
    QTest::newRow("forbidden character") << "what?";
    QTest::newRow("trailing dot") << "Drill.";
}

void tst_files::unsafeNamesMakeNothing()
{
    QFETCH(QString, name);
    QTemporaryDir outer;
    // The plan folder lies inside a folder of its own, so that nothing made
    // beside it goes unseen.
    const QString folder = QDir(outer.path()).filePath(QStringLiteral("plan"));
    QVERIFY(QDir().mkpath(folder));
    Drawing d;
    addStart(d, {QStringLiteral("Attic")});
    addBox(d, QStringLiteral("Attic"), 60, 40);
    const int item = addItem(d, name, QStringLiteral("Attic"), 150, 60, 3);
    QString error;
    // The plan is saved as pic inside the plan folder, and the window below opens that folder
    // directly with its own FakePlatform in the editor edition.
    QVERIFY(DrawingFile::save(d, QDir(folder).filePath(QStringLiteral("pic")), &error));
    FakePlatform platform;
    frmMain w(Edition::Editor, platform, folder);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The tree is taken from the outer folder, so a folder made by a name like ../x would also
    // show up.
    const QStringList before = treeOf(outer.path());

    doubleClickObject(w, item);

    // Exactly one message is shown, and it says the folder cannot be made. QVERIFY2 prints the
    // message if it does not.
    QCOMPARE(platform.messages.size(), 1);
    QVERIFY2(platform.messages.first().contains(QStringLiteral("cannot make a folder")),
             qPrintable(platform.messages.first()));
    QCOMPARE(platform.opened, QStringList());
    QCOMPARE(attributeOf(w, item, QStringLiteral("1")), QString());
    QCOMPARE(treeOf(outer.path()), before);
}

void tst_files::linkedPathIsOpened_data()
{
    QTest::addColumn<QString>("link");       // "@" stands for a folder outside the plan
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("reader");
    QTest::newRow("file elsewhere") << "@/manual.pdf" << true << false;
    QTest::newRow("file elsewhere, reader") << "@/manual.pdf" << true << true;
    QTest::newRow("folder in the plan folder") << "Drill" << true << false;
    QTest::newRow("missing file") << "@/gone.pdf" << false << false;
    QTest::newRow("missing file, reader") << "@/gone.pdf" << false << true;
}

void tst_files::linkedPathIsOpened()
{
    QFETCH(QString, link);
    QFETCH(bool, exists);
    QFETCH(bool, reader);
    QTemporaryDir elsewhere;
    // "@" is replaced by a temporary folder, so "@/manual.pdf" becomes an absolute path outside
    // the plan folder.
    link.replace(QLatin1Char('@'), elsewhere.path());
    PlanFixture plan(reader ? Edition::Reader : Edition::Editor);
    // A relative link such as Drill is resolved against the plan folder. For an absolute link
    // QFileInfo ignores the folder.
    const QString target = QFileInfo(QDir(plan.folder()), link).absoluteFilePath();
    if (exists)
        QVERIFY(link.endsWith(QLatin1String(".pdf")) ? writeFile(target, "%PDF-1.4") : QDir().mkpath(target));
    int item = 0;
    QVERIFY(plan.writePlanFile([&](Drawing &d) {
        addStart(d, {QStringLiteral("Attic")});
        addBox(d, QStringLiteral("Attic"), 60, 40);
        item = addItem(d, QStringLiteral("Manual"), QStringLiteral("Attic"), 150, 60, 3);
        // The link is stored with the platform's native separators, in the form an attribute holds
        // it.
        d.setAttribute(u"1", QDir::toNativeSeparators(link));
    }));
    frmMain &w = shownWindow(plan);
    // Start-up put it on the items' layer; a double-click puts it back there.
    w.Plotpad->setCurrentHandle(item);
    w.Plotpad->setLayer(0);
    const QStringList before = treeOf(plan.folder());

    doubleClickObject(w, item);

    if (exists) {
        // An existing target is opened as resolved. A missing one opens nothing and gives exactly
        // one message that names the target in native form.
        QCOMPARE(plan.platform.opened, QStringList{target});
        QCOMPARE(plan.platform.messages, QStringList());
    } else {
        QCOMPARE(plan.platform.opened, QStringList());
        QCOMPARE(plan.platform.messages.size(), 1);
        QVERIFY2(plan.platform.messages.first().contains(QDir::toNativeSeparators(target)),
                 qPrintable(plan.platform.messages.first()));
    }
    // The double-click leaves the link as stored, whether the target exists or not.
    QCOMPARE(attributeOf(w, item, QStringLiteral("1")), QDir::toNativeSeparators(link));
    // A double-clicked item is drawn above the boxes again.
    QCOMPARE(propertyOf(w, item, "Layer"), 3);
    QCOMPARE(treeOf(plan.folder()), before);
}

// --- dropped files ------------------------------------------------------------------------

void tst_files::itemNames_data()
{
    // path is turned into an item name. Only a file's last extension is removed, while a folder
    // keeps its dots and loses a trailing separator.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << "/data/invoice.pdf" << false << "invoice";
    QTest::newRow("long extension") << "/data/report.docx" << false << "report";
    QTest::newRow("no extension in a dotted folder") << "/home/me/my.data/README" << false << "README";
    QTest::newRow("two extensions") << "/data/archive.tar.gz" << false << "archive.tar";
    // A name that is all extension is kept whole rather than becoming empty.
    QTest::newRow("leading dot") << "/home/me/.bashrc" << false << ".bashrc";
    QTest::newRow("short name") << "/a.b" << false << "a";
    QTest::newRow("no folder") << "notes.txt" << false << "notes";
    QTest::newRow("dotted folder") << "/home/me/my.data" << true << "my.data";
    QTest::newRow("folder with a trailing separator") << "/home/me/photos/" << true << "photos";
#ifdef Q_OS_WIN
    // This row runs only on Windows, where the backslash is a path separator.
    QTest::newRow("windows path") << "C:\\data\\invoice.pdf" << false << "invoice";
#endif
}

void tst_files::itemNames()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(QString, name);
    // The path is given in native form, as a dropped file's path would be.
    QCOMPARE(LinkedFiles::itemNameForFile(QDir::toNativeSeparators(path), folder), name);
}

void tst_files::droppedFileBecomesAnItem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << "invoice.pdf" << QByteArray("%PDF-1.4\n") << "invoice";
    QTest::newRow("docx") << "report.docx" << QByteArray("PK\x03\x04") << "report";
    QTest::newRow("no extension in a dotted folder") << "my.data/README" << QByteArray("read me") << "README";
    // A file named .png whose content is text still becomes an ordinary item, as the checks below
    // expect a rectangle.
    QTest::newRow("not really a picture") << "fake.png" << QByteArray("just text") << "fake";
}

void tst_files::droppedFileBecomesAnItem()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir source;
    const QString path = QDir::toNativeSeparators(QDir(source.path()).filePath(file));
    QVERIFY(writeFile(path, content));
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(threeBoxes));
    frmMain &w = shownWindow(plan);
    QTest::mouseClick(w.Shortcut[2], Qt::LeftButton);   // Shelf
    // The shortcut makes Shelf the current box, and the item made by the drop takes Shelf as its
    // Info.
    QCOMPARE(w.currentBoxIndex, 2);
    const QPoint insert(w.insertX, w.insertY);
    // The history field gets some text first so the test can show the drop clears it.
    w.movehistory->setPlainText(QStringLiteral("an older history"));
    const int before = w.Plotpad->Count(1);

    dropFiles(w, {path});

    const QList<int> made = newObjects(w, before);
    QCOMPARE(made.size(), 1);
    const int item = made.first();
    // The new item is left current but not selected.
    QCOMPARE(w.Plotpad->CurrentHandle(), item);
    QCOMPARE(w.Plotpad->ObjectKind(), int(Schema::RectangleKind));
    QCOMPARE(w.Plotpad->Attribute("Type"), QStringLiteral("Object"));
    QCOMPARE(w.Plotpad->Attribute("Name"), name);
    QCOMPARE(w.Plotpad->Caption(), name);
    QCOMPARE(w.Plotpad->Attribute("1"), path);
    QCOMPARE(w.Plotpad->Attribute("Info"), QStringLiteral("Shelf"));
    // A dropped item starts with TypeIndex 0, Colour 15 and Value 0, with attribute 1 holding the
    // path and attributes 2 to 18 empty.
    QCOMPARE(w.Plotpad->Attribute("TypeIndex"), QStringLiteral("0"));
    QCOMPARE(w.Plotpad->Attribute("Colour"), QStringLiteral("15"));
    QCOMPARE(w.Plotpad->Attribute("Value"), QStringLiteral("0"));
    for (int n = 2; n <= 18; ++n)
        QCOMPARE(w.Plotpad->Attribute(QString::number(n)), QString());
    QCOMPARE(w.Plotpad->FillColour(), White);
    QCOMPARE(w.Plotpad->TextColour(), Black);
    // The item is 2 x 2 units, with its corner at the insert point read before the drop.
    QCOMPARE(w.Plotpad->Bounds(), QRect(insert, insert + QPoint(2, 2)));
    QVERIFY(!w.Plotpad->Selected());
    QCOMPARE(w.movehistory->toPlainText(), QString());
    QCOMPARE(plan.platform.messages, QStringList());

    // Double-clicked, it asks for its file to be opened.
    QTest::mouseClick(w.Shortcut[2], Qt::LeftButton);
    doubleClickObject(w, item);
    // The platform is asked for the path with forward slashes, while attribute 1 keeps its native
    // form.
    QCOMPARE(plan.platform.opened, QStringList{QDir::fromNativeSeparators(path)});
}

void tst_files::droppedImageBecomesAPictureThatOutlivesItsFile()
{
    QTemporaryDir source;
    const QString path = QDir(source.path()).filePath(QStringLiteral("red.png"));
    const QByteArray bytes = pngBytes(Qt::red, 40, 20);
    QVERIFY(writeFile(path, bytes));
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(threeBoxes));
    // At this window size the insert point is Attic's corner, which the next line checks before
    // the drop.
    frmMain &w = shownWindow(plan, QSize(1366, 768));
    QCOMPARE(QPoint(w.insertX, w.insertY), AtticCorner);
    const int before = w.Plotpad->Count(1);

    dropFiles(w, {path});

    const QList<int> made = newObjects(w, before);
    QCOMPARE(made.size(), 1);
    const int picture = made.first();
    QCOMPARE(w.Plotpad->CurrentHandle(), picture);
    QCOMPARE(w.Plotpad->ObjectKind(), int(Schema::PictureKind));
    QCOMPARE(w.Plotpad->Attribute("Type"), QStringLiteral("Pic"));
    QVERIFY(w.Plotpad->Selected());
    // At the insert point, twice as wide as high like the image, and above
    // the box it lies on.
    QCOMPARE(w.Plotpad->Bounds(), QRect(AtticCorner, AtticCorner + QPoint(20, 10)));
    QCOMPARE(w.Plotpad->Layer(), 3);
    // The drawing holds the PNG bytes themselves, equal to the bytes written to the file.
    QCOMPARE(w.Plotpad->drawing().pictureData(picture), bytes);

    // The file goes; the plan keeps the picture across a quit and a restart.
    QVERIFY(QFile::remove(path));
    QTest::mouseClick(w.btnquit, Qt::LeftButton);
    // The old window is dropped and a new one shown at the same size, so the plan is read back
    // from disk.
    plan.dropWindow();
    frmMain &again = shownWindow(plan, QSize(1366, 768));
    QCOMPARE(attributeOf(again, picture, QStringLiteral("Type")), QStringLiteral("Pic"));
    QCOMPARE(again.Plotpad->drawing().pictureData(picture), bytes);
    const QRect shown = again.Plotpad->DrawnRectOf(picture);
    QVERIFY(again.Plotpad->viewport()->rect().contains(shown));
    // QTRY_COMPARE waits until painting has happened, then reads the pixel at the centre of the
    // picture's drawn rectangle.
    QTRY_COMPARE(again.Plotpad->viewport()->grab().toImage().pixelColor(shown.center()), QColor(Qt::red));
}

void tst_files::severalFilesMakeOneObjectEach()
{
    QTemporaryDir source;
    const QString picture = QDir(source.path()).filePath(QStringLiteral("blue.png"));
    const QString pdf = QDir(source.path()).filePath(QStringLiteral("invoice.pdf"));
    const QString text = QDir(source.path()).filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(picture, pngBytes(Qt::blue, 10, 10)));
    QVERIFY(writeFile(pdf, "%PDF-1.4\n"));
    QVERIFY(writeFile(text, "notes"));
    PlanFixture plan;
    QVERIFY(plan.writePlanFile(threeBoxes));
    frmMain &w = shownWindow(plan);
    const int before = w.Plotpad->Count(1);

    // The files are dropped as pdf, png and txt, and the new objects follow that order: an item, a
    // picture and an item.
    dropFiles(w, {pdf, picture, text});

    const QList<int> made = newObjects(w, before);
    QCOMPARE(made.size(), 3);
    QCOMPARE(attributeOf(w, made[0], QStringLiteral("Name")), QStringLiteral("invoice"));
    QCOMPARE(attributeOf(w, made[1], QStringLiteral("Type")), QStringLiteral("Pic"));
    QCOMPARE(attributeOf(w, made[2], QStringLiteral("Name")), QStringLiteral("notes"));
    // The first lies at the insert point, each next one below the one before,
    // so that none of them hides another.
    QCOMPARE(boundsOf(w, made[0]).topLeft(), AtticCorner);
    for (int i = 1; i < made.size(); ++i) {
        QCOMPARE(boundsOf(w, made[i]).left(), AtticCorner.x());
        // Each object starts at Attic's x and lies lower than the one before, with no overlap of
        // their drawn rectangles.
        QVERIFY(!w.Plotpad->DrawnRectOf(made[i]).intersects(w.Plotpad->DrawnRectOf(made[i - 1])));
        QVERIFY(boundsOf(w, made[i]).top() > boundsOf(w, made[i - 1]).top());
    }
    // A drop that follows starts at the insert point again.
    dropFiles(w, {text});
    QCOMPARE(boundsOf(w, w.Plotpad->CurrentHandle()).topLeft(), AtticCorner);
}

void tst_files::droppedFileWithoutBoxesLiesInNoBox()
{
    QTemporaryDir source;
    const QString pdf = QDir(source.path()).filePath(QStringLiteral("invoice.pdf"));
    QVERIFY(writeFile(pdf, "%PDF-1.4\n"));
    PlanFixture plan;
    frmMain &w = shownWindow(plan);

    dropFiles(w, {pdf});

    // The fixture's plan has no boxes, and after one drop the canvas counts 2 objects.
    QCOMPARE(w.Plotpad->Count(1), 2);
    QCOMPARE(w.Plotpad->Attribute("Name"), QStringLiteral("invoice"));
    // With no box to lie in, Info stays empty, and the item still goes to the insert point.
    QCOMPARE(w.Plotpad->Attribute("Info"), QString());
    QCOMPARE(w.Plotpad->Bounds().topLeft(), QPoint(w.insertX, w.insertY));
}

void tst_files::readerMakesItemsMarkedAsCreation()
{
    QTemporaryDir source;
    const QString picture = QDir(source.path()).filePath(QStringLiteral("red.png"));
    const QString pdf = QDir(source.path()).filePath(QStringLiteral("invoice.pdf"));
    QVERIFY(writeFile(picture, pngBytes(Qt::red, 8, 8)));
    QVERIFY(writeFile(pdf, "%PDF-1.4\n"));
    PlanFixture plan(Edition::Reader);
    QVERIFY(plan.writePlanFile(threeBoxes));
    frmMain &w = shownWindow(plan);
    // The view mode is set to 1 before the drops so the test can show that a drop resets it to 0.
    w.Plotpad->setViewMode(1);
    const int before = w.Plotpad->Count(1);

    dropFiles(w, {pdf});
    dropFiles(w, {picture});

    const QList<int> made = newObjects(w, before);
    QCOMPARE(made.size(), 2);
    const QStringList names{QStringLiteral("invoice"), QStringLiteral("red")};
    for (int i = 0; i < 2; ++i) {
        w.Plotpad->setCurrentHandle(made[i]);
        // No picture in the reader: every file is an item.
        QCOMPARE(w.Plotpad->ObjectKind(), int(Schema::RectangleKind));
        QCOMPARE(w.Plotpad->Attribute("Type"), QStringLiteral("Object"));
        QCOMPARE(w.Plotpad->Attribute("Name"), names[i]);
        QCOMPARE(w.Plotpad->Attribute("Info"), QStringLiteral("Creation"));
        QCOMPARE(w.Plotpad->Attribute("1"), QDir::toNativeSeparators(i == 0 ? pdf : picture));
        // In the reader, each item gets the same bounds, from (10, 82) to (15, 85), whatever the
        // insert point.
        QCOMPARE(w.Plotpad->Bounds(), QRect(QPoint(10, 82), QPoint(15, 85)));
        QVERIFY(w.Plotpad->Selected());
    }
    // The view was reset: base size from the plan's top-left corner, where
    // the new items are in sight.
    QCOMPARE(w.Plotpad->ViewMode(), 0);
    QCOMPARE(w.Plotpad->ViewWidth(), w.Plotpad->BaseWidth());
    QCOMPARE(w.Plotpad->ScrollX(), 0);
    QCOMPARE(w.Plotpad->ScrollY(), 0);
    for (int h : made)
        QVERIFY(w.Plotpad->viewport()->rect().contains(w.Plotpad->DrawnRectOf(h)));
    // Object 1 was deselected by the reset before the second drop.
    QCOMPARE(propertyOf(w, 1, "Selected"), 0);
    // The reader writes no file and makes no folder.
    QCOMPARE(treeOf(plan.folder()), (QStringList{"pic"}));
}

// As in the other test file, QTEST_MAIN makes the main that runs every slot, and the moc include
// builds the Q_OBJECT class defined here.
QTEST_MAIN(tst_files)
#include "tst_files.moc"
