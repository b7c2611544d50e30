// musalbum-import ALBUM_DIR ALBUM_FILE [--extract-covers] [--lang en|ru]
//                 [--codepage windows-1251|windows-1252]
// musalbum-import --help | --version   (the help's texts: core/program_help)
// Adds the music at or below ALBUM_DIR to the catalog of ALBUM_FILE by its tags.
// A missing album file is created with ALBUM_DIR as its album directory; an
// existing one is opened as the program's Open does and saved as Save does.
// The summary goes to standard output, skipped files to standard error.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/cli/program_help.h"
#include "core/import/music_import.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"
#include "core/album_file/windows_album.h"
#include "tools/command_line.h"

using namespace musalbum;

namespace {

// On standard error, in the interface language.
int Usage(unsigned char lang)
{
    std::string text = WrongUsageText(Program::Import, lang);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

// --help and --version: on standard output.
int Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// Lines carry file names: their control characters are shown, not obeyed.
void PrintLine(std::FILE* to, const std::string& line)
{
    const std::string text = TerminalText(line);
    std::fwrite(text.data(), 1, text.size(), to);
    std::fputc('\n', to);
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned char lang = LocaleLanguage();
    ImportOptions options;
    std::string args[2];
    CodePage codePage = CodePage::None;
    CommandLine line =
        ReadCommandLine(argc, argv, lang, args, [&](const std::string& arg, const char* value) {
            if (arg == "--codepage") {
                std::optional<CodePage> page = value ? CodePageOfFlag(value) : std::nullopt;
                if (!page)
                    return OwnOption::Wrong;
                codePage = *page;
                return OwnOption::TakenWithValue;
            }
            if (arg != "--extract-covers")
                return OwnOption::NotMine;
            options.ExtractCovers = true;
            return OwnOption::Taken;
        });
    if (line == CommandLine::Help)
        return Print(HelpText(Program::Import, lang));
    if (line == CommandLine::Version)
        return Print(VersionText(Program::Import, MUSALBUM_VERSION));
    if (line == CommandLine::Wrong)
        return Usage(lang);
    const std::string& folder = args[0];
    const std::string& albumFile = args[1];

    State s;
    s.LangIndex = lang;
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    std::string cwd = ec ? std::string("/") : current.string();
    ResetState(s, cwd);
    try {
        struct stat st {};
        if (::stat(albumFile.c_str(), &st) == 0) {
            OpenAlbumFile(s, albumFile, {}, {}, codePage);
            for (const std::string& note : {WindowsAlbumNote(s), NewerSettingsOpenNote(s)})
                if (!note.empty())
                    PrintLine(stderr, note);
        } else {
            s.AlbumDir = AbsoluteAlbumDir(folder, cwd);
            s.AlbumDirSet = true;
        }
        ImportReport report;
        ImportMusic(s, AlbumFolder(s, cwd), AbsoluteAlbumDir(folder, cwd), options, report);
        const auto printSummary = [&] {
            for (const std::string& line : ImportSummaryLines(report, lang))
                PrintLine(stdout, line);
            std::fflush(stdout);
        };
        for (const std::string& line : SkippedFileLines(report, lang))
            PrintLine(stderr, line);
        // As Save: an empty catalog is not written.
        if (s.ArtistCount <= 0) {
            printSummary();
            throw AppError(s.T(TextId::NotEnoughData));
        }
        const std::string dropped = NewerSettingsDroppedNote(s);
        // What was added is told once it is saved, never before a Save that fails.
        SaveAlbumFile(s, albumFile);
        printSummary();
        if (!dropped.empty())
            PrintLine(stderr, dropped);
    } catch (const std::exception& e) {
        PrintLine(stderr, ErrorBoxText(e.what()));
        return 1;
    }
    return 0;
}
