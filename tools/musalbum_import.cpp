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
#include "core/cli/command_line.h"
#include "core/cli/program_help.h"
#include "core/cli/progress.h"
#include "core/import/music_import.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"
#include "core/album_file/windows_album.h"

using namespace musalbum;

namespace {

// On standard error, in the interface language.
int Usage(const std::string& wrong, unsigned char lang)
{
    std::string text = WrongLineText(Program::Import, wrong, lang);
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
    CodePage codePage = CodePage::None;
    bool quiet = false;
    const ReadLine line =
        ReadCommandLine(Program::Import, argc, argv, 2, lang, [&](const std::string& name, const char* value) {
            if (name == "--codepage") {
                std::optional<CodePage> page = CodePageOfFlag(value);
                if (!page)
                    return OwnOption::WrongValue;
                codePage = *page;
            } else if (name == "--extract-covers") {
                options.ExtractCovers = true;
            } else if (name == "--quiet") {
                quiet = true;
            }
            return OwnOption::Taken;
        });
    if (line.kind == CommandLine::Help)
        return Print(HelpText(Program::Import, lang));
    if (line.kind == CommandLine::Version)
        return Print(VersionText(Program::Import, MUSALBUM_VERSION));
    if (line.kind == CommandLine::Wrong)
        return Usage(line.wrong, lang);
    const std::vector<std::string>& args = line.files;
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
        const bool newFile = ::stat(albumFile.c_str(), &st) != 0;
        if (!newFile) {
            // Said first: the file itself may be the half-written one.
            if (const std::string cut = InterruptedSaveNote(albumFile, lang); !cut.empty())
                PrintLine(stderr, cut);
            OpenAlbumFile(s, albumFile, {}, {}, codePage);
            for (const std::string& note : {WindowsAlbumNote(s), MovedAlbumNote(s), NewerSettingsOpenNote(s), DamagedSettingsNote(s)})
                if (!note.empty())
                    PrintLine(stderr, note);
        } else {
            s.AlbumDir = AbsoluteAlbumDir(folder, cwd);
            s.AlbumDirSet = true;
            // A new file has no old bytes to keep: it starts with today's site.
            s.PlayerOnPages = s.ExtendedPlaylists = s.ModernPages = true;
        }
        ImportReport report;
        {
            // Files read of all found, on a terminal only.
            TerminalProgress progress(stderr, lang);
            ImportMusic(s, AlbumFolder(s, cwd), AbsoluteAlbumDir(folder, cwd), options, report,
                        [&](std::size_t done, std::size_t total) {
                            progress.update(done, total);
                            return true;
                        });
        }
        const auto printSummary = [&] {
            if (quiet)
                return;
            for (const std::string& line : ImportSummaryLines(report, lang))
                PrintLine(stdout, line);
            if (newFile)
                PrintLine(stdout, Text(TextId::NewAlbumFileOptions, lang));
            std::fflush(stdout);
        };
        for (const std::string& line : SkippedFileLines(report, lang))
            PrintLine(stderr, line);
        // As Save: an empty catalog is not written.
        if (s.ArtistCount <= 0) {
            printSummary();
            throw AppError(s.T(TextId::NotEnoughData), FaultDetail(folder, s.T(TextId::ReasonNoMusic)));
        }
        const std::string dropped = NewerSettingsDroppedNote(s);
        // What was added is told once it is saved, never before a Save that fails.
        SaveAlbumFile(s, albumFile);
        printSummary();
        if (!dropped.empty())
            PrintLine(stderr, dropped);
    } catch (const AppError& e) {
        PrintLine(stderr, ErrorLine(e.what(), e.detail()));
        return 1;
    } catch (const std::exception& e) {
        PrintLine(stderr, ErrorBoxText(e.what()));
        return 1;
    }
    return 0;
}
