#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QIODevice;
class QPrinter;
class QWidget;

// What the programs take from the operating system. The Qt implementation is
// QtPlatform; tests use a double with scripted answers and a fixed today.
class Platform
{
public:
    virtual ~Platform() = default;

    // Modal message box with an OK button and the title "Stowdex".
    virtual void messageBox(QWidget *parent, const QString &text) = 0;
    // Modal input box with OK and Cancel; Cancel gives the empty text.
    virtual QString inputBox(QWidget *parent, const QString &prompt) = 0;
    virtual void beep() = 0;
    // Opens a file or folder with its default program; relative paths are
    // taken from the working directory. Returns whether the request was made.
    virtual bool openDocument(const QString &path) = 0;
    virtual QDate today() const = 0;
    // Twips (1/1440 inch) per pixel of the screen that shows the widget.
    virtual double twipsPerPixelX(const QWidget *widget) const = 0;
    virtual double twipsPerPixelY(const QWidget *widget) const = 0;
    // Takes the close command away from the window's frame; the window itself
    // ignores close requests that do not come from its quit button.
    virtual void removeCloseCommand(QWidget *window) = 0;

    // Files. Both have the real file system's answer as their default
    // (platform/PlatformFiles.cpp), so a double overrides only what it fakes.
    //
    // Bytes this program may still write on the volume that holds `path`;
    // -1 when the system cannot tell.
    virtual qint64 bytesAvailable(const QString &path) const;
    // Writes a file atomically (DrawingFile::saveAtomically): `fill` writes
    // the contents to the device it is given. Returns false with a reason
    // that names the file.
    using FileFiller = std::function<bool(QIODevice &file, QString *why)>;
    virtual bool writeFile(const QString &path, const FileFiller &fill, QString *error);

    // --- exports and printing ---------------------------------------------------
    // A save-file dialog offering `proposedPath` (its folder and file name):
    // the path chosen, or the empty text when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                                 const QString &filter) = 0;
    // The system's print dialog, opened on the printer's settings as they
    // are; the user's choices are left in `printer`. False when cancelled.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
};

class QtPlatform : public Platform
{
public:
    void messageBox(QWidget *parent, const QString &text) override;
    QString inputBox(QWidget *parent, const QString &prompt) override;
    void beep() override;
    bool openDocument(const QString &path) override;
    QDate today() const override;
    double twipsPerPixelX(const QWidget *widget) const override;
    double twipsPerPixelY(const QWidget *widget) const override;
    void removeCloseCommand(QWidget *window) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter) override;
    bool choosePrinter(QWidget *parent, QPrinter &printer) override;
};
