// Album files made by the Windows program: texts in its code page, "\" in paths,
// an album directory such as "D:\Music".
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/processes.h"

#include <filesystem>
#include <iconv.h>
#include <regex>

#include "core/album_file/album_file.h"
#include "core/site/site_writer.h"
#include "core/text/texts.h"
#include "core/album_file/windows_album.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// UTF-8 text in a Windows code page, as the Windows program stored it.
std::string InCodePage(const std::string& utf8, CodePage page)
{
    // Converts from UTF-8 into the chosen Windows code page. Each character of these pages is one
    // byte, and UTF-8 uses at least one byte per character, so an output as long as the input
    // always has room.
    iconv_t cd = iconv_open(page == CodePage::Windows1251 ? "WINDOWS-1251" : "WINDOWS-1252", "UTF-8");
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    // The call fails when a character has no place in the page, for example Cyrillic asked for in
    // Windows-1252. That flags a broken fixture instead of silently truncating it.
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    // Drops the unused tail. For example, "Кино" is 8 bytes of UTF-8 and converts to 4 bytes, so
    // outLeft is 4 and the result is resized to 4.
    out.resize(out.size() - outLeft);
    return out;
}

// Texts are kept in UTF-8 here. They are converted to the fixture's page only when the album file
// is written, and the expected values after opening are compared against these UTF-8 forms.
struct Song {
    std::string title;
    std::string path;  // with "\"
};
struct Album {
    std::string artist, name, cover;
    std::vector<Song> songs;
};
// page is both the code page the texts are stored in and the page that opening is expected to
// detect.
struct Fixture {
    CodePage page;
    std::vector<Album> albums;
    std::string background;  // of the tracks frame, with "\"
    std::string header;
};

// One album has no cover. One song file name holds "#", a character with meaning in URLs, so its
// site link is worth checking.
const Fixture Russian = {CodePage::Windows1251,
                         {{"Кино",
                           "Группа крови",
                           "Кино\\Группа крови\\обложка.jpg",
                           {{"Группа крови", "Кино\\Группа крови\\01 Группа крови.mp3"},
                            {"Звезда по имени Солнце", "Кино\\Группа крови\\02 Звезда #1.mp3"}}},
                          {"ДДТ", "Осень", "", {{"Что такое осень", "ДДТ\\Осень\\Что такое осень.mp3"}}}},
                         "Фоны\\осень.jpg",
                         "Моя музыка"};
// Accented Latin letters in names and paths need Windows-1252. The second album has no cover.
const Fixture Western = {
    CodePage::Windows1252,
    {{"Mötley Crüe",
      "Dr. Feelgood",
      "Mötley Crüe\\Dr. Feelgood\\Front.jpg",
      {{"Kickstart My Heart", "Mötley Crüe\\Dr. Feelgood\\Kickstart My Heart.mp3"}}},
     {"Björk", "Début", "", {{"Human Behaviour", "Björk\\Début\\01 Human Behaviour.mp3"}}}},
    "Fonds\\été.jpg",
    "Ma musique"};

// Gives the form that opening must produce. For example, "Фоны\осень.jpg" becomes
// "Фоны/осень.jpg".
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The album file as the Windows program wrote it, in dir; with songsBeside, the
// song files (and the cover) lie under the album file's folder.
std::string WriteWindowsAlbum(const TempDir& dir, const Fixture& f, bool songsBeside)
{
    // Uses the same helpers as for this program's files, but stores texts as code-page bytes and
    // the album directory as a drive path. Together these make the saved file look like one from
    // the Windows program.
    State s;
    ResetState(s, "/");
    s.AlbumDir = "D:\\Music";
    const auto cp = [&](const std::string& t) { return InCodePage(t, f.page); };
    for (std::size_t a = 0; a < f.albums.size(); ++a) {
        const Album& album = f.albums[a];
        AppendArtist(s, cp(album.artist));
        AppendAlbum(s, std::int32_t(a), cp(album.name));
        // Each fixture album becomes its own artist with a single album at index 0. The tests read
        // it back at that index.
        s.Artists[a].Albums[0].Cover = cp(album.cover);
        for (const Song& song : album.songs) {
            ReserveSong(s, std::int32_t(a), 0, cp(song.path));
            CommitSong(s, std::int32_t(a), 0, cp(song.title));
            // Creates each song as a tiny file under dir, at the path with "/". Opening can then
            // find the songs beside the album file.
            if (songsBeside) {
                fs::create_directories(fs::path(dir / Slashed(song.path)).parent_path());
                WriteBytes(dir / Slashed(song.path), "ID3");
            }
        }
    }
    s.TracksStyle.HasBackImage = 1;
    // The background path is stored with "\" like the song paths. The opening test expects it back
    // with "/".
    s.TracksStyle.BackImage.assign(cp(f.background));
    s.HeaderText = cp(f.header);
    // The file name shows up in the note that the tests expect.
    const std::string path = dir / "windows.mal";
    SaveAlbumFile(s, path);
    return path;
}

// Turns %XX escapes in a link back into raw bytes so the path can be looked up on disk. For
// example, "%D0%9A" gives the two bytes 0xD0 0x9A. A "%" without two characters after it is copied
// unchanged.
std::string PercentDecoded(const std::string& t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 2 < t.size()) {
            out.push_back(char(std::stoi(t.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

}  // namespace

TEST(WindowsAlbum, CodePageIsGuessedOverAllTexts)
{
    struct Case {
        const char* what;
        std::string texts;  // UTF-8, stored in page
        CodePage page;
    };
    const Case cases[] = {
        {"one short Russian name", "Кино", CodePage::Windows1251},
        {"three capitals the detector takes for Western", "ДДТ", CodePage::Windows1251},
        {"Western accents", "Mötley Crüe\nBjörk", CodePage::Windows1252},
        {"a single accent", "Café", CodePage::Windows1252},
        {"all ASCII with D:\\", "D:\\Music\nABBA\\Gold\\01.mp3", CodePage::Windows1252},
        {"a long Russian catalog",
         "Кино\nГруппа крови\nЗвезда по имени Солнце\nАквариум\nПоезд в огне\nДДТ\nЧто такое осень\nЁлка",
         CodePage::Windows1251},
        {"a long Western catalog",
         "Motörhead\nAce of Spades\nSigur Rós\nÁgætis byrjun\nÉdith Piaf\nNon, je ne regrette rien\nCafé del "
         "Mar",
         CodePage::Windows1252},
    };
    // Texts joined with newlines stand for several fields read together. The guess must name the
    // page each case was stored in, including all-ASCII text, which is expected to be taken as
    // Windows-1252.
    for (const Case& c : cases)
        EXPECT_EQ(GuessCodePage(InCodePage(c.texts, c.page)), c.page) << c.what;
}

TEST(WindowsAlbum, OpensWithItsNamesPathsAndWorkingLinks)
{
    struct Case {
        const char* what;
        const Fixture& fixture;
        CodePage forced;
    };
    // CodePage::None leaves the page to the guess. The third case forces the page the file really
    // uses.
    const Case cases[] = {
        {"Russian", Russian, CodePage::None},
        {"Western", Western, CodePage::None},
        {"Russian read as asked", Russian, CodePage::Windows1251},
    };
    for (const Case& c : cases) {
        // A fresh directory per case keeps one case's song files and site pages from counting in
        // the next case.
        TempDir dir;
        const std::string file = WriteWindowsAlbum(dir, c.fixture, true);
        const std::string stored = ReadBytes(file);
        State s;
        ResetState(s, "/");
        EXPECT_EQ(OpenAlbumFile(s, file, {}, {}, c.forced), AlbumDirOutcome::Found) << c.what;
        // Conversion happens in memory only, so the file must keep its bytes.
        EXPECT_EQ(ReadBytes(file), stored) << c.what;  // Open never writes
        EXPECT_EQ(s.ReadCodePage, c.fixture.page) << c.what;
        // The stored "D:\Music" is replaced by the directory where the songs were found beside the
        // file.
        EXPECT_EQ(s.AlbumDir, dir.path.string()) << c.what;
        EXPECT_TRUE(s.AlbumDirSet) << c.what;
        ASSERT_EQ(s.ArtistCount, std::int32_t(c.fixture.albums.size())) << c.what;
        for (std::size_t a = 0; a < c.fixture.albums.size(); ++a) {
            const Album& want = c.fixture.albums[a];
            const TAlbum& got = s.Artists[a].Albums[0];
            EXPECT_EQ(s.Artists[a].Name, want.artist) << c.what;
            EXPECT_EQ(got.Name, want.name) << c.what;
            EXPECT_EQ(got.Cover, Slashed(want.cover)) << c.what;
            ASSERT_EQ(got.SongCount, want.songs.size()) << c.what;
            for (std::size_t k = 0; k < want.songs.size(); ++k) {
                EXPECT_EQ(got.Songs[k].Title, want.songs[k].title) << c.what;
                EXPECT_EQ(got.Songs[k].FileName, Slashed(want.songs[k].path)) << c.what;
            }
        }
        EXPECT_EQ(s.TracksStyle.BackImage.str(), Slashed(c.fixture.background)) << c.what;
        EXPECT_EQ(s.HeaderText, c.fixture.header) << c.what;
        EXPECT_EQ(WindowsAlbumNote(s),
                  std::string("windows.mal was made on Windows: its texts were read as ") +
                      CodePageName(c.fixture.page) + " and its paths converted; Save writes them in UTF-8.")
            << c.what;

        // Every song link of the site leads to its file.
        CheckWebAlbumPrecondition(s);
        WriteWebAlbum(s, dir / "index.htm");
        std::size_t links = 0;
        // Matches unquoted links to .mp3 files. The capture group holds the link target.
        const std::regex href("<a href=([^ >]+\\.mp3)>");
        // Scans every file in the directory. The song files hold only "ID3", so they add no
        // matches.
        for (const auto& [name, bytes] : FilesIn(dir.path)) {
            for (std::sregex_iterator m(bytes.begin(), bytes.end(), href), end; m != end; ++m) {
                ++links;
                // Links are relative to the site directory. Once decoded, each must name an
                // existing file.
                EXPECT_TRUE(fs::is_regular_file(dir.path / PercentDecoded((*m)[1])))
                    << c.what << " " << (*m)[1];
            }
        }
        std::size_t songs = 0;
        for (const Album& album : c.fixture.albums)
            songs += album.songs.size();
        // The total number of links must equal the number of songs across all albums.
        EXPECT_EQ(links, songs) << c.what;

        // Saved, it is this program's file: opened again, nothing to convert.
        SaveAlbumFile(s, file);
        const std::string saved = ReadBytes(file);
        State t;
        ResetState(t, "/");
        OpenAlbumFile(t, file);
        EXPECT_EQ(t.ReadCodePage, CodePage::None) << c.what;
        EXPECT_FALSE(t.WindowsPathsConverted) << c.what;
        EXPECT_EQ(WindowsAlbumNote(t), "") << c.what;
        EXPECT_EQ(AlbumFileImage(t), saved) << c.what;
        EXPECT_EQ(t.Artists[0].Name, c.fixture.albums[0].artist) << c.what;
    }
}

TEST(WindowsAlbum, OtherCasesFollowTheirRules)
{
    TempDir dir;
    // The songs elsewhere: the album directory is kept as stored and not set.
    const std::string file = WriteWindowsAlbum(dir, Russian, false);
    State s;
    ResetState(s, "/");
    // Missing is returned because no song files were created beside the album file.
    EXPECT_EQ(OpenAlbumFile(s, file), AlbumDirOutcome::Missing);
    EXPECT_EQ(s.AlbumDir, "D:\\Music");
    EXPECT_FALSE(s.AlbumDirSet);
    EXPECT_EQ(s.Artists[0].Name, "Кино");

    // The other code page, asked for: read as such.
    OpenAlbumFile(s, file, {}, {}, CodePage::Windows1252);
    EXPECT_EQ(s.ReadCodePage, CodePage::Windows1252);
    EXPECT_EQ(s.Artists[0].Name, "Êèíî");

    // All ASCII with "\" paths: only the paths change, and the note says so.
    State ascii;
    ResetState(ascii, "/");
    // The directory is a Windows network share path. Every text is ASCII, so no code page is read
    // and only the paths are converted.
    ascii.AlbumDir = "\\\\server\\music";
    AppendArtist(ascii, "ABBA");
    AppendAlbum(ascii, 0, "Gold");
    ReserveSong(ascii, 0, 0, "ABBA\\Gold\\01.mp3");
    CommitSong(ascii, 0, 0, "Dancing Queen");
    SaveAlbumFile(ascii, dir / "ascii.mal");
    OpenAlbumFile(s, dir / "ascii.mal");
    EXPECT_EQ(s.ReadCodePage, CodePage::None);
    EXPECT_TRUE(s.WindowsPathsConverted);
    EXPECT_EQ(s.Artists[0].Albums[0].Songs[0].FileName, "ABBA/Gold/01.mp3");
    EXPECT_EQ(WindowsAlbumNote(s),
              "ascii.mal was made on Windows: its paths were converted; Save writes them so.");

    // A file of this program keeps every byte, also bytes that are no UTF-8 under
    // a Linux album directory, and "\" in names.
    State own;
    ResetState(own, "/");
    own.AlbumDir = "/music";
    // Windows-1251 bytes and "\" in names are kept as they are here. With "/music" as the album
    // directory, the file is treated as this program's own: its image must equal the file and it
    // gets no note.
    AppendArtist(own, InCodePage("Кино", CodePage::Windows1251));
    AppendAlbum(own, 0, "a\\b");
    ReserveSong(own, 0, 0, "a\\b.mp3");
    CommitSong(own, 0, 0, "x");
    SaveAlbumFile(own, dir / "own.mal");
    OpenAlbumFile(s, dir / "own.mal");
    EXPECT_EQ(AlbumFileImage(s), ReadBytes(dir / "own.mal"));
    EXPECT_EQ(WindowsAlbumNote(s), "");
}

TEST(WindowsAlbum, BuildToolSaysWhatItDidAndTakesACodePage)
{
    TempDir dir;
    const std::string file = WriteWindowsAlbum(dir, Russian, true);
    const std::string note =
        "windows.mal was made on Windows: its texts were read as %1 and its paths converted; "
        "Save writes them in UTF-8.\n";
    // Puts the code page's name into the expected note.
    auto with = [&](const char* page) { return std::regex_replace(note, std::regex("%1"), page); };
    struct Case {
        std::vector<std::string> more;
        // The exit status: 0 for success, 1 when the album directory is not found, 2 for bad
        // arguments.
        int status;
        std::string err;
        // Empty where no list page is checked.
        std::string artist;  // as the list page shows it
    };
    const Case cases[] = {
        {{}, 0, with("Windows-1251"), "Кино"},
        // Read wrongly, its songs are not found beside it: the album directory stays unset.
        {{"--codepage", "windows-1252"}, 1,
         with("Windows-1252") + "Not enough data! D:\\Music: no album directory is set, or it is not found\n", ""},
        {{"--codepage", "WINDOWS-1251"}, 0, with("Windows-1251"), "Кино"},
        {{"--codepage", "koi8-r"}, 2, "", ""},
        {{"--codepage"}, 2, "", ""},
    };
    for (const Case& c : cases) {
        // Removing list.htm keeps a page left by an earlier case from satisfying this case's
        // check.
        fs::remove(dir / "list.htm");
        std::vector<std::string> args = {file, dir / "index.htm"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        ToolRun r = RunBuildTool(args);
        EXPECT_EQ(r.status, c.status) << c.artist;
        // For argument errors, only the tool's prefix and a mention of the option are checked.
        if (c.status == 2) {
            // rfind with position 0 tests whether err starts with the prefix.
            EXPECT_EQ(r.err.rfind("musalbum-build: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("--codepage"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(r.err, c.err);
        // Only successful runs are checked for the artist on the list page.
        if (c.status == 0) {
            EXPECT_NE(ReadBytes(dir / "list.htm").find(c.artist), std::string::npos) << c.artist;
        }
    }
}
