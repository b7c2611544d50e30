// The program's entry: the application, its main window and the message loop.
#include <cstdio>
#include <string>

#include "core/cli/program_help.h"

#include "application.h"
#include "musalbum.h"
#include "startup.h"

int main(int argc, char** argv)
{
    using musalbum::StartArguments;
    // The help, the version and a wrong line are told before Qt starts, so they need no display.
    const StartArguments given = musalbum::ParseStartArguments({argv + 1, argv + argc});
    const StartArguments::Kind asked = given.kind;
    if (asked == StartArguments::Wrong) {
        std::fputs(musalbum::WrongUsageText(given.wrong).c_str(), stderr);
        return 2;
    }
    if (asked == StartArguments::Help || asked == StartArguments::Version) {
        std::string text = asked == StartArguments::Help
                               ? musalbum::HelpText()
                               : musalbum::VersionText(musalbum::Program::Window, MUSALBUM_VERSION);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    // No shared OpenGL context: only the preview's browser engine needs one, and
    // making it loads the GL driver, half of the window's start.
    musalbum::TApplication app(argc, argv);
    // Qt has taken its own options out of argv; the rest stay bytes as given.
    StartArguments start = musalbum::ParseStartArguments({argv + 1, argv + argc});
    if (start.kind != StartArguments::Run) {
        std::fputs(musalbum::WrongUsageText(start.wrong).c_str(), stderr);
        return 2;
    }
    musalbum::TRiderAzovu window;
    musalbum::StartWindow(window, start.file);
    return app.exec();
}
