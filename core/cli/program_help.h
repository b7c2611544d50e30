// The programs' --help and their manual pages, both written from one table of
// texts (Russian and English) so that the two cannot say different things.
#pragma once
#include <string>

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

}  // namespace musalbum
