#include "startup.h"

#include <QTimer>

#include "core/cli/program_help.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "platform.h"

namespace musalbum {

StartArguments ParseStartArguments(const std::vector<std::string>& args)
{
    StartArguments result;
    bool options = true;
    for (const std::string& a : args) {
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help" || a == "--version")) {
            result.kind = a == "--version" ? StartArguments::Version : StartArguments::Help;
            return result;
        } else if ((options && a.size() > 1 && a[0] == '-') || result.file) {
            result.kind = StartArguments::Wrong;
        } else {
            result.file = a;
        }
    }
    return result;
}

std::string HelpText() { return HelpText(Program::Window, LocaleLanguage()); }

std::string WrongUsageText() { return WrongUsageText(Program::Window, LocaleLanguage()); }

void StartWindow(TRiderAzovu& window, const std::optional<std::string>& file)
{
    window.show();
    if (!file)
        return;
    std::string path = *file;
    if (!path.empty() && path[0] != '/')
        path = CurrentDir() + "/" + path;
    QTimer::singleShot(0, &window,
                       [&window, path] { RunCommand(&window, [&] { window.OpenFileFromOutside(path); }); });
}

}  // namespace musalbum
