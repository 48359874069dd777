/*
 * Starts the reader edition with the Fusion style on the plan in the working folder, returning 1
 * without showing a window when the document does not load.
 */
#include "frmMain.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QDir>

// The plan folder is the working directory.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stowdex_Reader"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QtPlatform platform;
    frmMain window(Edition::Reader, platform, QDir::currentPath());
    if (!window.documentLoaded())
        return 1;
    window.show();
    return app.exec();
}
