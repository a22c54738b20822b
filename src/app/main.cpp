/*
 * Starts the program: answers --help or --version on standard output and exits; otherwise it makes
 * the application, gives the window the platform and the arguments without the program's own path,
 * loads the window and runs the event loop.
 */
#include "app/CommandLineSwitches.h"
#include "app/Form1.h"
#include "platform/DesktopPlatform.h"
#include "platform/MemoryRelease.h"

#include <QApplication>

#include <cstdio>

namespace {

// --help and --version are answered before the application object exists, so they need no
// display and never open the window.
int answerInfoRequest(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString text;
    switch (infoRequest(arguments)) {
    case InfoRequest::None:
        // -1 tells main that nothing was asked, since 0 and 1 are exit statuses.
        return -1;
    case InfoRequest::Help:
        text = helpText();
        break;
    case InfoRequest::Version:
        text = versionText();
        break;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // A failed flush, as with closed output, exits with 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = answerInfoRequest(argc, argv); status >= 0)
        return status;
    MemoryRelease::useOneHeap();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    Form1 window(makeDesktopPlatform(), arguments);
    window.Form_Load();
    window.show();
    return app.exec();
}
