/*
 * Reads the window program's arguments before Qt starts, passing over Qt's own options, and then
 * shows the window and opens any file given. Parsing stops at the first help or version request.
 * After a fault it keeps scanning, but it records only the first fault. StartWindow defers the
 * opening to the event loop, and it runs through RunCommand so that an AppError becomes an error
 * box over the window.
 */
#include "startup.h"

#include <QTimer>

#include "core/cli/command_line.h"
#include "core/cli/program_help.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "platform.h"

namespace musalbum {

namespace {

// The options every Qt program takes (QGuiApplication, QApplication, the xcb
// platform), with one dash or two.
const char* const QtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                          "session", "style", "stylesheet", "display", "geometry", "title",
                                          "name", "visual"};
// These take no value, so only the option itself is skipped.
const char* const QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// 2 for a Qt option with its value, 1 for one without, 0 for none of Qt's.
int QtOptionLength(const std::string& a)
{
    // A single "-" and anything not starting with a dash are never Qt options.
    if (a.size() < 2 || a[0] != '-')
        return 0;
    // "-style" and "--style" both give "style".
    const std::string name = a.substr(a[1] == '-' ? 2 : 1);
    for (const char* o : QtOptionsWithValue)
        if (name == o)
            return 2;
    for (const char* o : QtFlags)
        if (name == o)
            return 1;
    return 0;
}

}  // namespace

StartArguments ParseStartArguments(const std::vector<std::string>& args)
{
    StartArguments result;
    bool options = true;
    // A later fault leaves the first one's text in place.
    const auto wrong = [&](LineFault fault, const std::string& what) {
        if (result.kind == StartArguments::Wrong)
            return;
        result.kind = StartArguments::Wrong;
        result.wrong = LineFaultText(Program::Window, fault, what, {}, LocaleLanguage());
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--", every argument is a file name, even "--help" or "-x".
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help" || a == "--version")) {
            // This wins even after a fault: "--bogus --help" gives Help.
            result.kind = a == "--version" ? StartArguments::Version : StartArguments::Help;
            return result;
        } else if (options && QtOptionLength(a) > 0) {
            // "-style fusion" moves i past "fusion" as well; if the value is missing at the end,
            // the loop simply ends.
            i += std::size_t(QtOptionLength(a) - 1);
        } else if (options && a.size() > 1 && a[0] == '-') {
            wrong(LineFault::UnknownOption, a);
        } else if (result.file) {
            wrong(LineFault::ExtraArgument, a);
        } else {
            result.file = a;
        }
    }
    return result;
}

std::string HelpText() { return HelpText(Program::Window, LocaleLanguage()); }

std::string WrongUsageText(const std::string& wrong)
{
    return WrongLineText(Program::Window, wrong, LocaleLanguage());
}

void StartWindow(TRiderAzovu& window, const std::optional<std::string>& file)
{
    window.show();
    if (!file)
        return;
    std::string path = *file;
    // The name is made absolute now, while the current directory is still the one it was given
    // from; an empty name is left as it is.
    if (!path.empty() && path[0] != '/')
        path = CurrentDir() + "/" + path;
    // The zero timer runs the opening once the event loop runs. The path is captured by value,
    // while the window is captured by reference and must outlive the timer.
    QTimer::singleShot(0, &window,
                       [&window, path] { RunCommand(&window, [&] { window.OpenFileFromOutside(path); }); });
}

}  // namespace musalbum
