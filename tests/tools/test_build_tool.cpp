// musalbum-build run as a program: its exit status, standard error and the site it writes.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/processes.h"

#include <filesystem>
#include <iterator>
#include <cerrno>
#include <map>
#include <optional>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// An album file of one artist whose stored directory is dir.
std::string WriteAlbum(const TempDir& where, const std::string& albumDir, bool withArtist = true)
{
    State s;
    ResetState(s, "/");
    s.AlbumDir = albumDir;
    // With no artist the file is still saved, for the case of an album file that names no artists.
    if (withArtist) {
        AppendArtist(s, "A");
        AppendAlbum(s, 0, "B");
        ReserveSong(s, 0, 0, "c.wav");
        CommitSong(s, 0, 0, "C");
    }
    // The file is always album.mal in where, so two calls with one TempDir write the same file.
    std::string path = where / "album.mal";
    SaveAlbumFile(s, path);
    return path;
}

}  // namespace

TEST(BuildTool, ErrorsSayTheProgramsTextThenWhichFileAndWhy)
{
    TempDir dir;
    std::string good = WriteAlbum(dir, dir.path.string());
    std::string version2 = dir / "v2.mal";
    {
        std::string bytes = ReadBytes(good);
        // Only the first byte changes, to 2, which the tool reads as the file's version, as the
        // check after the loop shows.
        bytes[0] = 2;
        WriteBytes(version2, bytes);
    }
    std::string damaged = dir / "cut.mal";
    // The first 100 bytes of a good file make a file that ends too soon, expected to be reported
    // as ReasonDamaged.
    WriteBytes(damaged, ReadBytes(good).substr(0, 100));
    std::string music = dir / "song.mp3";
    // A short file named .mp3, expected to be told as not an album file instead of as damaged.
    WriteBytes(music, std::string("ID3\x04\x00\x00\x00\x00\x00\x10", 10) + std::string(64, '\xff'));
    TempDir other;
    std::string noArtists = WriteAlbum(other, other.path.string(), false);
    TempDir third;
    // A stored directory that does not exist, with no --album-dir given, gives ReasonNoAlbumDir
    // naming that stored path.
    std::string goneDir = WriteAlbum(third, "/no/such/album/dir");
    std::string index = dir / "index.htm";
    const std::string nope = dir / "nope";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        TextId text;
        std::string path;                        // the file the detail names, empty for none
        int err;                                 // the system's reason, or 0 for own
        std::optional<TextId> reason = {};        // the program's own reason
    };
    // Each case expects one line: the program's text, then a detail that is "path: reason", or the
    // reason alone when no path is named.
    const Case cases[] = {
        {"missing file", {dir / "missing.mal", index}, TextId::FileError, dir / "missing.mal", ENOENT},
        {"a folder", {dir.path.string(), index}, TextId::FileError, dir.path.string(), EISDIR},
        {"a device", {"/dev/zero", index}, TextId::FileError, "/dev/zero", 0, TextId::ReasonNotRegularFile},
        {"damaged file", {damaged, index}, TextId::FileError, damaged, 0, TextId::ReasonDamaged},
        {"a music file", {music, index}, TextId::InvalidFileVersion, music, 0, TextId::ReasonNotAlbumFile},
        {"album directory given does not exist", {good, index, "--album-dir", nope}, TextId::NotEnoughData, nope,
         0, TextId::ReasonNoAlbumDir},
        {"stored album directory does not exist", {goneDir, index}, TextId::NotEnoughData, "/no/such/album/dir", 0,
         TextId::ReasonNoAlbumDir},
        {"no artists", {noArtists, index}, TextId::NotEnoughData, "", 0, TextId::ReasonNoArtist},
    };
    // Each case runs in both languages, so both the program's text and the system reason must
    // follow --lang.
    for (const Case& c : cases) {
        for (unsigned char lang : {LangEnglish, LangRussian}) {
            std::vector<std::string> args = c.args;
            args.push_back("--lang");
            args.push_back(lang == LangRussian ? "ru" : "en");
            ToolRun r = RunBuildTool(args);
            // A case with its own reason takes the program's text for it; otherwise the system's
            // text for the errno, for example ENOENT for the missing file.
            const std::string reason = c.reason ? Text(*c.reason, lang) : SystemReason(c.err, lang);
            // For "no artists" the path is empty, so the detail is the reason alone.
            const std::string detail = c.path.empty() ? reason : c.path + ": " + reason;
            EXPECT_EQ(r.status, 1) << c.what;
            // Standard error must hold exactly that one line, with no warning before or after it.
            EXPECT_EQ(r.err, ErrorLine(Text(c.text, lang), detail) + "\n") << c.what;
            EXPECT_EQ(r.out, "") << c.what;
        }
    }
    // A later version is told as such, not as a file of another kind.
    ToolRun r = RunBuildTool({version2, index, "--lang", "en"});
    EXPECT_EQ(r.err, ErrorLine(Text(TextId::InvalidFileVersion, LangEnglish),
                               version2 + ": version 2; this program reads version 1") +
                         "\n");
    // Every run above named the same index page; none of them may leave it behind.
    EXPECT_FALSE(fs::exists(index));
}

TEST(BuildTool, AFullDiskIsNamedWithThePageItStoppedAt)
{
    TempDir dir;
    std::string album = WriteAlbum(dir, dir.path.string());
    ToolRun r;
    {
        FileSizeLimit full(200);  // inherited by the tool: the first longer page fails
        r = RunBuildTool({album, dir / "index.htm", "--lang", "en"});
    }
    EXPECT_EQ(r.status, 1);
    const std::string reason = SystemReason(EFBIG, LangEnglish);
    // Standard error must start with the write error text and a page path in the album folder;
    // which page hits the limit is not fixed, so only the .htm ending and the EFBIG reason are
    // checked.
    EXPECT_EQ(r.err.rfind("Stream write error. " + dir.path.string() + "/", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(".htm: " + reason + "\n"), std::string::npos) << r.err;
}

TEST(BuildTool, WhatOpenDidIsSaidOnStandardErrorAndTheBuildGoesOn)
{
    TempDir dir;
    const std::string good = WriteAlbum(dir, dir.path.string());
    const std::string later = dir / "later.mal";
    // A good album file with more bytes appended, which the tool reports as settings of a later
    // version.
    WriteBytes(later, ReadBytes(good) + std::string("RAZSETS\x1A\x02\0\0\0\x01\0\0\0x", 17));
    // The song file is put in place, so the build does not stop on a missing song.
    WriteBytes(dir / "c.wav", "RIFF");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string note;
    };
    const Case cases[] = {
        {"settings of a later version",
         {later, dir / "index.htm"},
         "later.mal holds settings of a newer version of the program; they are kept as they are while the "
         "site "
         "options, song lengths and song files stay unchanged.\n"},
    };
    for (const Case& c : cases) {
        // The album file's bytes are kept to check that the build does not change it.
        const std::string before = ReadBytes(c.args[0]);
        ToolRun r = RunBuildTool(c.args);
        EXPECT_EQ(r.status, 0) << c.what;
        // The note must be all that standard error holds, while the status stays 0.
        EXPECT_EQ(r.err, c.note) << c.what;
        EXPECT_TRUE(fs::exists(c.args[1])) << c.what;
        EXPECT_EQ(ReadBytes(c.args[0]), before) << c.what;
    }
}

// An album folder copied with its album file writes its site into the copy,
// never into the original the file still names; an album file kept apart from
// its music on purpose keeps its album directory; an index page outside the
// album directory is written and said to be there.
TEST(BuildTool, ACopiedAlbumFolderWritesIntoTheCopy)
{
    TempDir dir;
    // Every album file names orig as its directory; copy holds the songs as well, apart holds only
    // its album file.
    const std::string orig = dir / "music", copy = dir / "copy", apart = dir / "apart";
    for (const std::string& d : {orig, copy, apart})
        fs::create_directory(d);
    State s;
    ResetState(s, "/");
    s.AlbumDir = orig;
    AppendArtist(s, "A");
    AppendAlbum(s, 0, "B");
    for (const char* song : {"c.wav", "d.wav"}) {
        ReserveSong(s, 0, 0, song);
        CommitSong(s, 0, 0, song);
        // Both orig and copy hold the songs, so either can serve as the album directory.
        WriteBytes(orig + "/" + song, "RIFF");
        WriteBytes(copy + "/" + song, "RIFF");
    }
    // The same state goes into all three folders, so each album file stores orig as its directory.
    for (const std::string& d : {orig, copy, apart})
        SaveAlbumFile(s, d + "/album.mal");
    const std::string moved = "album.mal lies outside its album directory " + orig +
                              ", and its songs lie beside it: its own folder " + copy +
                              " is taken as the album directory; Save stores it.\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string site;  // the folder that gets the pages
        std::string err;
    } cases[] = {
        {"the copy", {copy + "/album.mal", copy + "/index.htm"}, copy, moved},
        {"the copy, its album directory given",
         {copy + "/album.mal", copy + "/index.htm", "--album-dir", orig},
         orig,
         "The index page " + copy + "/index.htm does not lie in the album directory " + orig +
             ": its frames will not find the site's pages.\n"},
        {"kept apart", {apart + "/album.mal", orig + "/index.htm"}, orig, ""},
        {"the original", {orig + "/album.mal", orig + "/index.htm"}, orig, ""},
    };
    for (const auto& c : cases) {
        // list.htm is removed from both folders before each run, so finding it shows which folder
        // the run wrote into.
        for (const std::string& d : {orig, copy})
            fs::remove(d + "/list.htm");
        ToolRun r = RunBuildTool(c.args);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_TRUE(fs::exists(c.site + "/list.htm")) << c.what;
        // The other folder must stay without the page; for "kept apart" the site is orig, so copy
        // is the one checked.
        EXPECT_FALSE(fs::exists((c.site == orig ? copy : orig) + "/list.htm")) << c.what;
    }
    // The original gone: the copy is still its own album directory.
    fs::remove_all(orig);
    // Reopened after orig is gone, the copy's file must still take copy as its directory and
    // record orig as where it came from.
    State again;
    ResetState(again, "/");
    OpenAlbumFile(again, copy + "/album.mal");
    EXPECT_EQ(again.AlbumDir, copy);
    EXPECT_EQ(again.MovedFromAlbumDir, orig);
    EXPECT_TRUE(again.AlbumDirSet);
}

TEST(BuildTool, LanguageFollowsTheLocaleVariables)
{
    TempDir dir;
    std::string missing = dir / "missing.mal";
    struct Case {
        std::map<std::string, std::string> env;
        unsigned char lang;
    };
    // The cases follow the usual order: a non-empty LC_ALL wins, then LC_MESSAGES, then LANG. "C"
    // counts as English, "run_BI" is not taken as Russian by its first letters, and an empty
    // LC_ALL is passed over.
    const Case cases[] = {
        {{}, LangEnglish},
        {{{"LANG", "ru_RU.UTF-8"}}, LangRussian},
        {{{"LANG", "ru"}}, LangRussian},
        {{{"LANG", "en_US.UTF-8"}}, LangEnglish},
        {{{"LANG", "run_BI"}}, LangEnglish},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_UA.UTF-8"}}, LangRussian},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, LangEnglish},
        {{{"LC_MESSAGES", "en_GB"}, {"LC_ALL", "ru_RU@latin"}}, LangRussian},
        {{{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, LangRussian},
    };
    // The program's text is in the language; the detail after it names the file.
    const auto said = [&](unsigned char lang) { return Text(TextId::FileError, lang) + " " + missing + ": "; };
    for (const Case& c : cases) {
        // RunBuildTool unsets every locale variable first, so only c.env decides the language
        // here.
        ToolRun r = RunBuildTool({missing, dir / "index.htm"}, c.env);
        // rfind at position 0 checks that standard error starts with the expected text.
        EXPECT_EQ(r.err.rfind(said(c.lang), 0), 0u) << r.err;
    }
    // --lang overrides the locale.
    EXPECT_EQ(RunBuildTool({missing, dir / "i.htm", "--lang", "en"}, {{"LANG", "ru_RU.UTF-8"}}).err.rfind(said(LangEnglish), 0),
              0u);
}

// A wrong line names the argument at fault, in the interface language, then
// gives the usage; "--opt=value" and "--" are read as every GNU program reads them.
TEST(BuildTool, WrongArgumentsAreNamed)
{
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{}, "missing argument ALBUM_FILE"},
        {{"a.mal"}, "missing argument INDEX_PAGE"},
        {{"a.mal", ""}, "missing argument INDEX_PAGE"},
        {{"a.mal", "i.htm", "extra"}, "unexpected argument 'extra'"},
        {{"a.mal", "i.htm", "--lang", "de"}, "invalid value 'de' for --lang"},
        {{"a.mal", "i.htm", "--album-dir"}, "option --album-dir needs a value"},
        {{"a.mal", "i.htm", "--verbose"}, "unknown option '--verbose'"},
        {{"--bogus=1", "a.mal", "i.htm"}, "unknown option '--bogus'"},
        {{"-x", "a.mal", "i.htm"}, "unknown option '-x'"},
        {{"a.mal", "i.htm", "--player", "yes"}, "invalid value 'yes' for --player"},
        {{"a.mal", "i.htm", "--player=maybe"}, "invalid value 'maybe' for --player"},
        {{"a.mal", "i.htm", "--extended-playlists"}, "option --extended-playlists needs a value"},
        {{"a.mal", "i.htm", "--version=2"}, "option --version takes no value"},
        {{"a.mal", "i.htm", "--codepage", "koi8-r"}, "invalid value 'koi8-r' for --codepage"},
        {{"a.mal", "i.htm", "--bogus", "--lang=ru"}, "неизвестный параметр '--bogus'"},
        {{"a.mal", "i.htm", "--", "--player"}, "unexpected argument '--player'"},
        {{"a.mal", "i.htm", "extra\x1b[2J"}, "unexpected argument 'extra\\x1b[2J'"},
    };
    for (const auto& c : cases) {
        ToolRun r = RunBuildTool(c.args);
        // Status 2 marks a wrong command line, apart from 1 for a build that failed.
        EXPECT_EQ(r.status, 2) << c.named;
        // The fault is named alone on the first line, after the program's name.
        const std::string first = "musalbum-build: " + c.named + "\n";
        EXPECT_EQ(r.err.substr(0, first.size()), first) << r.err;
        // Only the case given --lang=ru is told in Russian, found by its message's first letters,
        // so its usage line is looked for in Russian.
        EXPECT_NE(
            r.err.find(c.named.starts_with("неизв") ? "Запуск: musalbum-build" : "Usage: musalbum-build"),
            std::string::npos)
            << r.err;
    }
    // Options are read wherever they stand, and "--opt=value" as "--opt value".
    const std::string missing = std::string(MUSALBUM_BINARY_DIR) + "/no-such.mal";
    // The album file does not exist: a line read as good gets past the argument checks and then
    // fails on opening the file, with status 1 instead of 2.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--player=on", missing, "i.htm", "--lang=en"},
                                               {"--", missing, "i.htm"}}) {
        ToolRun r = RunBuildTool(args);
        EXPECT_EQ(r.status, 1) << r.err;  // read as a good line: the album file is what fails
    }
    // --help alone is enough; it writes to standard output and leaves standard error empty.
    ToolRun help = RunBuildTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: musalbum-build", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

// --help explains every option in the interface language (--lang anywhere on
// the line, else the locale), even beside wrong arguments; --version needs
// nothing else; a wrong line says where the help is.
TEST(BuildTool, HelpAndVersion)
{
    const std::string english = "Usage: musalbum-build ALBUM_FILE INDEX_PAGE [OPTION]...\n";
    const std::string russian = "Запуск: musalbum-build ФАЙЛ_АЛЬБОМА ГЛАВНАЯ_СТРАНИЦА [ПАРАМЕТР]...\n";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> locale;
        const std::string& first;
    } cases[] = {
        {{"--help"}, {}, english},
        {{"-h"}, {{"LANG", "ru_RU.UTF-8"}}, russian},
        {{"--help", "--lang", "ru"}, {}, russian},
        {{"--lang", "en", "--help"}, {{"LC_ALL", "ru_RU.UTF-8"}}, english},
        {{"a.mal", "--help", "--no-such-option", "x", "y"}, {{"LC_MESSAGES", "ru_RU"}}, russian},
    };
    // Every case must print the help with status 0, even the last one, which has an extra argument
    // and an unknown option and takes its language from LC_MESSAGES.
    for (const Case& c : cases) {
        ToolRun r = RunBuildTool(c.args, c.locale);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(0, c.first.size()), c.first) << r.out;
        // The option names are looked for as they are in both languages.
        for (const char* option :
             {"--album-dir", "--player", "--extended-playlists", "--lang", "--help", "--version"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option << " missing from\n" << r.out;
        const char* example = "    musalbum-build ~/Music/music.mal";
        EXPECT_NE(r.out.find(example), std::string::npos) << r.out;
    }
    // --version needs no other argument and wins over a --help after it.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--version"}, {"a.mal", "--version", "--help"}}) {
        ToolRun version = RunBuildTool(args);
        EXPECT_EQ(version.status, 0);
        // The version line joins the program's name and MUSALBUM_VERSION as adjacent literals at
        // compile time.
        EXPECT_EQ(version.out, "musalbum-build " MUSALBUM_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
    // A wrong line under a Russian locale gives the error, the usage and where the help is, all in
    // Russian and all on standard error.
    ToolRun wrong = RunBuildTool({"a.mal"}, {{"LANG", "ru_RU.UTF-8"}});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "musalbum-build: не хватает аргумента ГЛАВНАЯ_СТРАНИЦА\n" + russian +
                             "Подробнее: musalbum-build --help\n");
}
TEST(BuildTool, WritesTheExampleAlbumWhereItLies)
{
    // A copy of the example, built from another folder, with the index page in a
    // third: written, and said to be apart from the pages its frames name.
    TempDir dir, out;
    std::string source = std::string(MUSALBUM_SOURCE_DIR) + "/examples/album";
    ASSERT_TRUE(fs::is_regular_file(source + "/example.mal"));
    // The example is copied, so the build writes its pages into the copy and not into the source
    // tree.
    fs::copy(source, dir.path, fs::copy_options::recursive);
    // The current folder must differ from the copy, so the build cannot succeed by resolving paths
    // against where it runs.
    ASSERT_NE(fs::current_path(), dir.path);
    std::string index = out / "start page.htm";
    ToolRun r = RunBuildTool({dir / "example.mal", index});
    EXPECT_EQ(r.status, 0) << r.err;
    // The index page lies in out, away from the album directory, so the tool warns but still exits
    // 0.
    EXPECT_EQ(r.err, "The index page " + index + " does not lie in the album directory " + dir.path.string() +
                         ": its frames will not find the site's pages.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_regular_file(index));
    // The site's pages are looked for in the copied folder, not beside the index page in out.
    for (const char* name : {"head.htm", "list.htm", "tracks.htm", "tracks0_0.htm", "tracks0_0.m3u",
                             "tracks0_1.htm", "tracks1_0.htm", "tracks1_0.m3u", "cddisk.gif"})
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
    // The playlist names the song files, which are there.
    std::string playlist = ReadBytes(dir / "tracks1_0.m3u");
    // The Russian song name must reach the playlist as it is written.
    EXPECT_NE(playlist.find("Первый луч.wav"), std::string::npos) << playlist;
}

TEST(BuildTool, ARelativeStoredAlbumDirectoryLiesBesideTheAlbumFileNotWhereTheToolRuns)
{
    TempDir dir, other, out;
    fs::create_directory(dir.path / "site");
    std::string beside = WriteAlbum(dir, "site");       // dir/site exists
    std::string notBeside = WriteAlbum(other, "site");  // other/site does not

    // Run from other, where no site folder exists, "site" must resolve against the album file's
    // folder dir.
    ToolRun r = RunBuildTool({beside, out / "index.htm"}, {}, other.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "site/list.htm"));

    // Run from dir, where a site folder does exist, the file in other still fails, so the working
    // folder is not used.
    r = RunBuildTool({notBeside, out / "index2.htm", "--lang", "en"}, {}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(Text(TextId::NotEnoughData, LangEnglish) + " ", 0), 0u) << r.err;
}

TEST(BuildTool, WriterFailuresGetThePeriodOfTheErrorBox)
{
    TempDir dir;
    std::string album = WriteAlbum(dir, dir.path.string());
    // The index page's folder does not exist, so creating the page fails with ENOENT.
    std::string index = dir / "no such folder/index.htm";
    ToolRun r = RunBuildTool({album, index, "--lang", "ru"});
    EXPECT_EQ(r.status, 1);
    // The expected line joins the file name and the system reason with a period and a space.
    EXPECT_EQ(r.err, "Cannot create file " + index + ". " + SystemReason(ENOENT, LangEnglish) + "\n");
    EXPECT_EQ(r.out, "");
}

TEST(BuildTool, ProgressIsShownOnATerminalOnly)
{
    TempDir dir;
    const std::string album = WriteAlbum(dir, dir.path.string());
    // Under script(1) standard error is a terminal: the line is drawn, then cleared.
    const std::string command = "'" + std::string(MUSALBUM_BUILD_TOOL) + "' '" + album + "' '" +
                                (dir / "index.htm") + "' --lang en 2>&1";
    // script -qec runs the command on a pseudo-terminal and copies what it shows to standard
    // output, which RunProgram captures; 2>&1 sends the tool's standard error there.
    ToolRun r = RunProgram("script", {"-qec", command, "/dev/null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" files, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r"), std::string::npos) << r.out;
    // Not a terminal: nothing at all.
    r = RunBuildTool({album, dir / "index.htm", "--lang", "en"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(BuildTool, ControlCharactersOfNamesAreShownEscaped)
{
    // A name that would retitle the terminal (ESC ] 0 ; ... BEL) is printed inert.
    TempDir dir;
    std::string album = WriteAlbum(dir, dir.path.string());
    std::string index = dir / "no \x1b]0;PWNED\x07 folder/index.htm";
    ToolRun r = RunBuildTool({album, index});
    EXPECT_EQ(r.status, 1);
    // The expected text shows each control byte as a backslash escape such as \x1b, with the rest
    // of the path as given.
    EXPECT_EQ(r.err, "Cannot create file " + (dir / "no \\x1b]0;PWNED\\x07 folder/index.htm") + ". " +
                         SystemReason(ENOENT, LangEnglish) + "\n");
}

TEST(BuildTool, NeverWritesOverTheAlbumFile)
{
    TempDir dir;
    std::string album = WriteAlbum(dir, dir.path.string());
    const std::string image = ReadBytes(album);
    fs::create_directory(dir.path / "sub");
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        // Both the album file's own path and a path reaching it through sub/.. must be refused, so
        // the same file named another way is caught too.
        for (const std::string& index : {album, dir / "sub/../album.mal"}) {
            ToolRun r = RunBuildTool({album, index, "--lang", lang == LangRussian ? "ru" : "en"});
            EXPECT_EQ(r.status, 1);
            // The message is the program's text, the index path as given, and a period.
            EXPECT_EQ(r.err, Text(TextId::AlbumFileOverwritten, lang) + " " + index + ".\n");
            EXPECT_EQ(ReadBytes(album), image);
            // The folder must still hold only album.mal and sub, two entries, so no page was
            // written.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
                << "wrote a file";
        }
    }
}

TEST(BuildTool, SiteOptionsOverrideTheAlbumFileForOneBuild)
{
    TempDir dir;
    // The album file has the player saved on and extended playlists off.
    State saved;
    ResetState(saved, "/");
    saved.AlbumDir = dir.path.string();
    AppendArtist(saved, "A");
    AppendAlbum(saved, 0, "B");
    ReserveSong(saved, 0, 0, "c.wav");
    CommitSong(saved, 0, 0, "C");
    saved.PlayerOnPages = true;
    const std::string album = dir / "album.mal";
    SaveAlbumFile(saved, album);
    const std::string bytes = ReadBytes(album);

    struct Case {
        std::vector<std::string> options;
        bool player, playlists;
    };
    // Each case gives whether the player and extended playlists are expected; an option not given
    // keeps the value saved in the file.
    const Case cases[] = {
        {{}, true, false},
        {{"--player", "off"}, false, false},
        {{"--extended-playlists", "on"}, true, true},
        {{"--player", "off", "--extended-playlists", "on"}, false, true},
        {{"--extended-playlists", "on", "--extended-playlists", "off"}, true, false},  // the last one counts
    };
    for (const Case& c : cases) {
        // A fresh site folder for each case, given as --album-dir, keeps one build's files from
        // counting in the next.
        TempDir site;
        std::vector<std::string> args = {album, site / "index.htm", "--album-dir", site.path.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun r = RunBuildTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::exists(site / "player.js"), c.player);
        EXPECT_EQ(fs::exists(site / "tracks0_0.m3u8"), c.playlists);
        EXPECT_EQ(fs::exists(site / "all.m3u8"), c.playlists);
        // The player shows as its own file and as a reference in the track page.
        EXPECT_EQ(ReadBytes(site / "tracks0_0.htm").find("player.js") != std::string::npos, c.player);
    }
    EXPECT_EQ(ReadBytes(album), bytes);  // nothing saved
}

// --downloads and --feed come from the options' table; --site-url gives the
// feed its addresses for one build and leaves the playlists' form to the file.
TEST(BuildTool, DownloadsFeedAndSiteUrlForOneBuild)
{
    TempDir dir;
    const std::string album = WriteAlbum(dir, dir.path.string());
    const std::string bytes = ReadBytes(album);
    struct Case {
        std::vector<std::string> options;
        bool zip, feed;
    };
    // --feed on alone writes no feed, because the feed needs --site-url; the last case shows a URL
    // without a trailing slash still gives "m/" addresses.
    const Case cases[] = {
        {{}, false, false},
        {{"--downloads", "on"}, true, false},
        {{"--feed", "on"}, false, false},  // no site URL: no feed
        {{"--feed", "on", "--site-url", "http://example.org/m/"}, false, true},
        {{"--site-url", "http://example.org/m", "--feed", "on", "--downloads", "on"}, true, true},
    };
    for (const Case& c : cases) {
        TempDir site;
        // The song file lies in the site folder, which is the album directory, so the feed can
        // give its length of 4 bytes.
        WriteBytes(site / "c.wav", "RIFF");
        std::vector<std::string> args = {
            album, site / "index.htm", "--album-dir", site.path.string(), "--extended-playlists", "on"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun r = RunBuildTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The download archive is named after artist A and album B.
        EXPECT_EQ(fs::exists(site / "A - B.zip"), c.zip) << c.options.size();
        EXPECT_EQ(fs::exists(site / "feed.xml"), c.feed) << c.options.size();
        if (c.feed) {
            const std::string feed = ReadBytes(site / "feed.xml");
            EXPECT_NE(feed.find("href=\"http://example.org/m/c.wav\" length=\"4\" type=\"audio/x-wav\""),
                      std::string::npos)
                << feed;
            EXPECT_NE(feed.find("href=\"http://example.org/m/index.htm#album-0-0\""), std::string::npos)
                << feed;
        }
        EXPECT_EQ(ReadBytes(site / "tracks0_0.m3u8").find("http:"),
                  std::string::npos);  // UseSiteURL stays off
    }
    EXPECT_EQ(ReadBytes(album), bytes);  // nothing saved

    // The help must name each of these options with the form of its value.
    ToolRun help = RunBuildTool({"--help"});
    for (const char* flag : {"--site-url URL", "--downloads on|off", "--feed on|off"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}
