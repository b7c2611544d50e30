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
};

// The arguments after the program's name, once Qt has taken its own. "-h" and
// "--help" ask for the help, "--version" for the version; other options, or a second file, are wrong; "--"
// ends the options.
StartArguments ParseStartArguments(const std::vector<std::string>& args);

// The help, and the short usage for a wrong command line, in the language of
// the locale (as the command-line tools speak).
std::string HelpText();
std::string WrongUsageText();

// Shows the window; with a file, opens it as File, Open does (the current
// directory moving to its folder) once the event loop runs, so that an error box
// appears over the window. A relative name is taken from the current directory
// as it is now.
void StartWindow(TRiderAzovu& window, const std::optional<std::string>& file);

}  // namespace musalbum
