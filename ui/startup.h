// The window program's command line: `musalbum [ALBUM_FILE]`.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace musalbum {

class TRiderAzovu;

struct StartArguments {
    enum Kind { Run, Help, Version, Wrong } kind = Run;
    std::optional<std::string> file;  // bytes as given
    std::string wrong;                // kind Wrong: the fault, named in the locale's language
};

// The arguments after the program's name. "-h" and "--help" ask for the help,
// "--version" for the version; Qt's own options (-style fusion, -platform xcb,
// ...) are passed over, so that a wrong line is told before Qt starts and
// needs no display; other options, or a second file, are wrong; "--" ends the
// options.
StartArguments ParseStartArguments(const std::vector<std::string>& args);

// The help, and the short usage for a wrong command line, in the language of
// the locale (as the command-line tools speak).
std::string HelpText();
std::string WrongUsageText(const std::string& wrong);

// Shows the window; with a file, opens it as File, Open does (the current
// directory moving to its folder) once the event loop runs, so that an error box
// appears over the window. A relative name is taken from the current directory
// as it is now.
void StartWindow(TRiderAzovu& window, const std::optional<std::string>& file);

}  // namespace musalbum
