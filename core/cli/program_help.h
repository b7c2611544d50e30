// The programs' --help and their manual pages, both written from one table of
// texts (Russian and English) so that the two cannot say different things.
#pragma once
#include <string>
#include <vector>

namespace musalbum {

enum class Program { Window, Build, Import };

// The program's name as installed: musalbum, musalbum-build, musalbum-import.
std::string ProgramName(Program program);

// The whole --help text in language lang: usage, what the program does, its
// arguments and options, the exit statuses and an example.
std::string HelpText(Program program, unsigned char lang);

// The short usage shown on standard error when the command line is wrong:
// the usage line and where the help is.
std::string WrongUsageText(Program program, unsigned char lang);

// "NAME VERSION\n", as --version prints it.
std::string VersionText(Program program, const std::string& version);

// The manual page (roff, section 1) of the same texts; date is YYYY-MM-DD.
std::string ManualPage(Program program, unsigned char lang, const std::string& version,
                       const std::string& date);

// An option as the program's help lists it: "--album-dir", its short form
// ('h' for -h, else 0) and whether a value follows it. The help is the one
// table of options: the command line is read by it.
struct ProgramOption {
    std::string name;
    char shortName = 0;
    bool takesValue = false;
};
std::vector<ProgramOption> ProgramOptions(Program program);

// What can be wrong with a command line.
enum class LineFault { UnknownOption, MissingValue, NeedlessValue, WrongValue, ExtraArgument, MissingArgument };
// The fault named in language lang: option (or argument) what, value the value given.
std::string LineFaultText(Program program, LineFault fault, const std::string& what, const std::string& value,
                          unsigned char lang);

}  // namespace musalbum
