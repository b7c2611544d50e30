// The program's entry: the application, its main window and the message loop.
#include <cstdio>

#include "application.h"
#include "musalbum.h"
#include "startup.h"

int main(int argc, char** argv)
{
    using musalbum::StartArguments;
    // The usage is printed before Qt starts, so it needs no display.
    if (musalbum::ParseStartArguments({argv + 1, argv + argc}).kind == StartArguments::Help) {
        std::fputs(musalbum::UsageText().c_str(), stdout);
        return 0;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    musalbum::TApplication app(argc, argv);
    // Qt has taken its own options out of argv; the rest stay bytes as given.
    StartArguments start = musalbum::ParseStartArguments({argv + 1, argv + argc});
    if (start.kind != StartArguments::Run) {
        std::fputs(musalbum::UsageText().c_str(), stderr);
        return 2;
    }
    musalbum::TRiderAzovu window;
    musalbum::StartWindow(window, start.file);
    return app.exec();
}
