// make_manual PROGRAM LANG VERSION DATE OUT: writes the manual page of PROGRAM
// (musalbum, musalbum-build or musalbum-import) in LANG (en or ru) to OUT. The
// build runs it, so the manuals say what --help says.
#include <cstdio>
#include <string>

#include "core/cli/program_help.h"
#include "core/text/texts.h"

using namespace musalbum;

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fputs("usage: make_manual PROGRAM en|ru VERSION DATE OUT\n", stderr);
        return 2;
    }
    std::string name = argv[1], lang = argv[2];
    int program = -1;
    for (Program p : {Program::Window, Program::Build, Program::Import})
        if (ProgramName(p) == name)
            program = static_cast<int>(p);
    if (program < 0 || (lang != "en" && lang != "ru")) {
        std::fputs("make_manual: unknown program or language\n", stderr);
        return 2;
    }
    std::string page =
        ManualPage(static_cast<Program>(program), lang == "ru" ? LangRussian : LangEnglish, argv[3], argv[4]);
    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out || std::fwrite(page.data(), 1, page.size(), out) != page.size() || std::fclose(out) != 0) {
        std::perror(argv[5]);
        return 1;
    }
    return 0;
}
