// The editor in a process of its own for tst_quitcrash: opens the plan folder
// given as its argument, says "ready" on its output, waits for a line on its
// input, then quits as the quit button does. The parent kills it at a random
// moment of that quit.
//
// Exit codes: 0 saved, 2 the quit stopped with a message, 3 the plan did not
// load, 4 usage.

#include "frmMain.h"
#include "support/FakePlatform.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: stowdex_quit_child <plan folder>\n");
        return 4;
    }
    FakePlatform platform;
    frmMain window(Edition::Editor, platform, QString::fromLocal8Bit(argv[1]));
    if (!window.documentLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform.messages.join(QLatin1Char('\n'))));
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    window.btnquit_Click();
    if (!platform.messages.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform.messages.join(QLatin1Char('\n'))));
        return 2;
    }
    std::printf("saved\n");
    return 0;
}
