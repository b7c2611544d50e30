// musalbum-build ALBUM_FILE INDEX_PAGE [--album-dir DIR] [--site-url URL] [--lang en|ru]
//               [--player on|off] [--extended-playlists on|off] [--modern-pages on|off]
//               [--downloads on|off] [--feed on|off]
//               [--codepage windows-1251|windows-1252]
// musalbum-build --help | --version   (the help's texts: core/program_help)
// Opens an album file as the program's Open does and writes its web album, with
// the index page at INDEX_PAGE. A relative stored album directory is taken
// against the album file's folder. --player and --extended-playlists override
// the album file's site options for this build only (the file is not written).
// Errors go to standard error as the error box would show them; success prints
// nothing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "core/album_file/album_file.h"
#include "core/catalog/album_dir.h"
#include "core/text/errors.h"
#include "core/cli/command_line.h"
#include "core/cli/program_help.h"
#include "core/cli/progress.h"
#include "core/catalog/site_options.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "core/album_file/windows_album.h"

using namespace musalbum;

namespace {

// On standard error, in the interface language.
int Usage(const std::string& wrong, unsigned char lang)
{
    std::string text = WrongLineText(Program::Build, wrong, lang);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

// --help and --version: on standard output.
int Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// What Open did beyond reading, said once; the build goes on.
void Note(const std::string& note)
{
    if (note.empty())
        return;
    std::string text = TerminalText(note) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

int Fail(const std::string& message, const std::string& detail = {})
{
    // The message may carry a file name: its control characters are shown, not obeyed.
    std::string text = TerminalText(ErrorLine(message, detail)) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned char lang = LocaleLanguage();
    std::optional<std::string> albumDir;
    std::optional<std::string> siteUrl;
    std::optional<bool> options[SiteOptionCount];  // a site option's flag, given
    CodePage codePage = CodePage::None;            // --codepage: none given, the guess
    const ReadLine line =
        ReadCommandLine(Program::Build, argc, argv, 2, lang, [&](const std::string& name, const char* value) {
            if (name == "--album-dir") {
                albumDir = value;
                return OwnOption::Taken;
            }
            if (name == "--site-url") {
                siteUrl = value;
                return OwnOption::Taken;
            }
            if (name == "--codepage") {
                std::optional<CodePage> page = CodePageOfFlag(value);
                if (!page)
                    return OwnOption::WrongValue;
                codePage = *page;
                return OwnOption::Taken;
            }
            std::size_t option = 0;
            while (option < SiteOptionCount && name != SiteOptions[option].flag)
                ++option;
            const std::string v = value;
            if (option == SiteOptionCount || (v != "on" && v != "off"))
                return OwnOption::WrongValue;
            options[option] = v == "on";
            return OwnOption::Taken;
        });
    if (line.kind == CommandLine::Help)
        return Print(HelpText(Program::Build, lang));
    if (line.kind == CommandLine::Version)
        return Print(VersionText(Program::Build, MUSALBUM_VERSION));
    if (line.kind == CommandLine::Wrong)
        return Usage(line.wrong, lang);
    const std::vector<std::string>& files = line.files;

    // The catalog lives until the process ends: freeing a large one record by
    // record only delays the exit (the system takes the memory back at once).
    static State& s = *new State;
    s.LangIndex = lang;
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    ResetState(s, ec ? std::string() : cwd.string());
    try {
        // A relative stored album directory lies beside the album file, as the
        // window finds it after its open dialog has moved into the file's folder.
        std::filesystem::path fileFolder = std::filesystem::absolute(files[0], ec).parent_path();
        // Said first: the file itself may be the half-written one.
        Note(InterruptedSaveNote(files[0], lang));
        OpenAlbumFile(s, files[0], {}, ec ? std::string() : fileFolder.string(), codePage);
        Note(WindowsAlbumNote(s));
        Note(NewerSettingsOpenNote(s));
        Note(DamagedSettingsNote(s));
        if (albumDir) {
            s.AlbumDir = *albumDir;
            s.AlbumDirSet = std::filesystem::is_directory(*albumDir, ec);
        } else {
            Note(MovedAlbumNote(s));
        }
        for (std::size_t k = 0; k < SiteOptionCount; ++k)
            if (options[k])
                s.*SiteOptions[k].field = *options[k];
        if (siteUrl)
            s.SiteURL = *siteUrl;  // UseSiteURL stays the file's: the playlists keep their form
        CheckWebAlbumPrecondition(s);
        {
            // Files written or found unchanged of all, on a terminal only.
            TerminalProgress progress(stderr, lang);
            WriteWebAlbum(s, files[1], [&](std::size_t done, std::size_t total) { progress.update(done, total); });
        }
        Note(IndexPageOutsideNote(s, files[1]));
    } catch (const AppError& e) {
        return Fail(e.what(), e.detail());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}
