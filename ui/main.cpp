// The program's entry: the application, its main window and the message loop.
#include <cstdio>

#include "application.h"
#include "musalbum.h"
#include "startup.h"

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    musalbum::TApplication app(argc, argv);
    // Qt has taken its own options out of argv; the rest stay bytes as given.
    musalbum::StartArguments start =
        musalbum::ParseStartArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (start.kind != musalbum::StartArguments::Run) {
        std::string usage = musalbum::UsageText();
        std::fputs(usage.c_str(), start.kind == musalbum::StartArguments::Help ? stdout : stderr);
        return start.kind == musalbum::StartArguments::Help ? 0 : 2;
    }
    musalbum::TRiderAzovu window;
    musalbum::StartWindow(window, start.file);
    return app.exec();
}
