/*
 * Implements the Platform interface with Qt's stock dialogs, desktop services and screen metrics;
 * each method is a thin call into Qt, and the dialogs share one title constant. Cancelled dialogs
 * map to the interface's conventions: the empty text or false. Twips per pixel come from logical
 * DPI.
 */
#include "platform/Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {
const QString kTitle = QStringLiteral("Stowdex");

double twipsPerPixel(const QWidget *widget, bool horizontal)
{
    // Without a widget the primary screen answers; without a screen, 96 dpi is assumed.
    const double dpi = widget ? (horizontal ? widget->logicalDpiX() : widget->logicalDpiY())
                              : (QGuiApplication::primaryScreen()
                                     ? (horizontal ? QGuiApplication::primaryScreen()->logicalDotsPerInchX()
                                                   : QGuiApplication::primaryScreen()->logicalDotsPerInchY())
                                     : 96.0);
    // There are 1440 twips an inch, so 96 dpi gives 15, also the fallback for a non-positive dpi.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}
} // namespace

void QtPlatform::messageBox(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, kTitle, text, QMessageBox::Ok);
}

QString QtPlatform::inputBox(QWidget *parent, const QString &prompt)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, kTitle, prompt, QLineEdit::Normal, QString(), &ok);
    // Cancel leaves ok false, and the interface promises the empty text then.
    return ok ? answer : QString();
}

void QtPlatform::beep()
{
    QApplication::beep();
}

bool QtPlatform::openDocument(const QString &path)
{
    // Relative paths are resolved against the working directory, so the URL names a full local
    // path.
    const QString absolute = QFileInfo(QDir::current(), path).absoluteFilePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

QDate QtPlatform::today() const
{
    return QDate::currentDate();
}

double QtPlatform::twipsPerPixelX(const QWidget *widget) const
{
    return twipsPerPixel(widget, true);
}

double QtPlatform::twipsPerPixelY(const QWidget *widget) const
{
    return twipsPerPixel(widget, false);
}

void QtPlatform::removeCloseCommand(QWidget *window)
{
    // Keep the other frame buttons; drop only the close button.
    const bool wasVisible = window->isVisible();
    // CustomizeWindowHint drops the default frame buttons, so title, system menu and min/max are
    // set back before the close button is cleared.
    window->setWindowFlag(Qt::CustomizeWindowHint, true);
    window->setWindowFlag(Qt::WindowTitleHint, true);
    window->setWindowFlag(Qt::WindowSystemMenuHint, true);
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Changing window flags hides a shown window, so it is shown again.
    if (wasVisible)
        window->show();
}

QString QtPlatform::saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                                 const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

bool QtPlatform::choosePrinter(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
