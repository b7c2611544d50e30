// The command line the tools share, read by glibc's getopt_long over the
// options their help lists (program_help): --help, --version, --lang en|ru,
// file arguments, and options of their own. "--opt=value", "--opt value" and
// "--" work as in every GNU program; a wrong line names the argument at fault.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/cli/program_help.h"

namespace musalbum {

enum class CommandLine { Run, Help, Version, Wrong };

// What the tool's own handler says of one of its options: taken, or a value it
// cannot take.
enum class OwnOption { Taken, WrongValue };

struct ReadLine {
    CommandLine kind = CommandLine::Run;
    std::vector<std::string> files;  // exactly the count asked for when kind is Run
    std::string wrong;               // kind Wrong: what is wrong, in the interface language
};

// Reads argv. `own` sees every option of the program's help other than --help,
// --version and --lang, by its long name ("--player") and its value (nullptr for
// an option without one). --help and --version win over anything wrong; every
// text speaks the --lang given anywhere on the line (lang is set to it).
ReadLine ReadCommandLine(Program program, int argc, char** argv, std::size_t fileCount, unsigned char& lang,
                         const std::function<OwnOption(const std::string& name, const char* value)>& own);

// What a tool prints on standard error for a wrong line: "NAME: what is wrong",
// the usage line and where the help is.
std::string WrongLineText(Program program, const std::string& wrong, unsigned char lang);

}  // namespace musalbum
