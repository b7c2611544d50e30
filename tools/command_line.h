// The command line the tools share: --help, --version, --lang en|ru, two file
// arguments, and options of their own.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "core/text/texts.h"

namespace musalbum {

enum class CommandLine { Run, Help, Version, Wrong };

// What a tool's own option handler says of an argument.
enum class OwnOption { NotMine, Taken, TakenWithValue, Wrong };

// Reads argv into lang and files. `own` sees every argument starting with "--"
// other than --help, --version and --lang, with the next argument as its possible value
// (nullptr when there is none).
inline CommandLine ReadCommandLine(int argc, char** argv, unsigned char& lang, std::string (&files)[2],
                                   const std::function<OwnOption(const std::string&, const char*)>& own)
{
    // --help and --version win over anything wrong, and speak the --lang given
    // anywhere on the line.
    CommandLine asked = CommandLine::Run;
    bool wrong = false;
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            if (asked == CommandLine::Run)
                asked = arg == "--version" ? CommandLine::Version : CommandLine::Help;
        } else if (arg == "--lang") {
            std::string value = next ? next : "";
            ++i;
            if (value == "en")
                lang = LangEnglish;
            else if (value == "ru")
                lang = LangRussian;
            else
                wrong = true;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            switch (own(arg, next)) {
            case OwnOption::Taken:
                break;
            case OwnOption::TakenWithValue:
                ++i;
                break;
            default:
                wrong = true;
            }
        } else if (count < 2) {
            files[count++] = arg;
        } else {
            wrong = true;
        }
    }
    if (asked != CommandLine::Run)
        return asked;
    return !wrong && count == 2 && !files[0].empty() && !files[1].empty() ? CommandLine::Run
                                                                          : CommandLine::Wrong;
}

}  // namespace musalbum
