/*
 * Checks whether a text can name one folder, derives the name an item takes from a dropped file's
 * path, and adds picture objects to the plan's drawing. folderNameProblem runs its checks in a
 * fixed order and returns the reason of the first that fails; isDeviceName is one of those checks.
 * addPicture imports the image into the drawing before it adds an object, so a failed import
 * leaves the drawing without a new object.
 */
#include "plan/LinkedFiles.h"

#include "plan/Schema.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <algorithm>

namespace LinkedFiles {

namespace {

// Names that Windows gives to devices, with or without an extension.
bool isDeviceName(const QString &name)
{
    // The text before the first dot, trimmed and upper-cased: "con.txt.bak" and " Nul" both give a
    // device name.
    QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                   QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(base))
        return true;
    // Only four-character bases count: "COM1" and "LPT0" match, "COM10" does not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar digit = base.at(3);
        // COM0 and LPT0 are reserved too, and so are the superscript digits.
        return (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9)
            || digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

} // namespace

QString folderNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("it has no name.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("its name is only blanks.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" names a folder that is already there, not a folder of its own.").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("the name \"%1\" holds a folder separator (/ or \\).").arg(name);
    // A drive only when an ASCII letter comes before the colon: "C:notes" is refused here, while
    // any other colon is caught by the character check below.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() && name.at(0).unicode() < 128)
        return QStringLiteral("the name \"%1\" starts with a drive letter.").arg(name);
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return QStringLiteral("the name holds a control character, which no folder name may hold.");
        if (QStringLiteral("<>:\"|?*").contains(c))
            return QStringLiteral("the name \"%1\" holds the character %2, which no folder name may hold.").arg(name, c);
    }
    // Checked after the characters, so a name with both faults reports the character.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("the name \"%1\" ends with a dot or a blank, which Windows leaves out of folder names.").arg(name);
    if (isDeviceName(name))
        return QStringLiteral("Windows keeps the name \"%1\" for a device.").arg(name);
    // The length counts UTF-16 code units, not characters.
    if (name.size() > 255)
        return QStringLiteral("the name is longer than the 255 characters a folder name may have.");
    return QString();
}

QString itemNameForFile(const QString &path, bool isFolder)
{
    QString rest = QDir::fromNativeSeparators(path);
    // A lone "/" is kept, so its file name comes out empty and the path itself is returned.
    while (rest.size() > 1 && rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    const QString fileName = rest.mid(rest.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.isEmpty())
        return path;
    if (isFolder)
        return fileName;
    // "report.docx" has its dot at 6 and gives "report"; ".bashrc" has it at 0 and stays whole.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts the name rather than an extension.
    return dot > 0 ? fileName.left(dot) : fileName;
}

Plan::Handle addPicture(Plan &plan, const QString &path, int x, int y, QString *error)
{
    Drawing &d = plan.drawing();
    if (!d.importPicture(path, error))
        return 0;
    // The image's proportions within the square; every side at least a unit.
    QSize size = QImageReader(path).size();
    if (!size.isValid() || size.isEmpty())
        size = QImage(path).size();   // formats that tell their size only when read whole
    if (!size.isValid() || size.isEmpty())
        size = QSize(1, 1);
    // A 400 x 100 image gives 20 x 5; a 1000 x 1 image rounds to 20 x 0, which the next lines
    // raise to 1.
    size.scale(PictureSide, PictureSide, Qt::KeepAspectRatio);
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    const Plan::Handle picture = d.addObject(Schema::PictureKind, x, y, x + w, y + h);
    // These calls name no handle and act on the drawing's current object, which the new picture
    // is.
    d.setAttribute(Schema::Type, Schema::KindPicture);
    d.setSelected(true);
    d.setLayer(3);
    return picture;
}

} // namespace LinkedFiles
