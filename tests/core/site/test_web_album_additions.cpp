// The site's additions of our own: the player on the album pages and the .m3u8
// playlists. On, they only add lines and files; off, nothing of the site moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "core/album_file/album_file.h"
#include "core/catalog/catalog.h"
#include "core/site/player_script.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "support/files.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// A catalog of every kind of name and album, drawn from a seed: blanks,
// Cyrillic, bytes that mean something to HTML or a URL, covers or none,
// albums without songs, artists without albums, durations known or not.
State RandomCatalog(unsigned seed, const std::string& dir)
{
    std::mt19937 rng(seed);
    // Returns a value from 0 to n - 1; every call passes n of at least 2, so the modulo never sees
    // zero.
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    // The pieces are chosen to stress escaping: blanks, Cyrillic, HTML and URL specials, a
    // backslash, entity text that is already escaped, and bytes that are not valid UTF-8.
    const char* const parts[] = {"Blue", "Кино", "a b", "x&y", "<b>", "Q\"uote", "100%", "#1", "?", "Ёж",
                                 "dir\\file", "'s", "~_-.", "\xC0\xFF", "&lt;tag&gt;"};
    // Joins one to three pieces, each followed by a blank half the time, so a name may end in a
    // blank.
    auto name = [&] {
        std::string n;
        for (std::size_t k = pick(3) + 1; k > 0; --k)
            n += std::string(parts[pick(std::size(parts))]) + (pick(2) ? " " : "");
        return n;
    };
    State s;
    ResetState(s, dir);
    s.AlbumDirSet = true;
    s.LangIndex = static_cast<unsigned char>(pick(2));
    // One catalog in three uses the site address; the second address holds a backslash and a blank
    // to exercise address encoding.
    s.UseSiteURL = pick(3) == 0;
    s.SiteURL = pick(2) ? "http://example.org/music" : "http://example.org\\a b";
    s.HeaderText = pick(2) ? name() : "";
    // One to five artists, each with zero to three albums, so artists without albums occur.
    for (std::size_t a = pick(5) + 1; a > 0; --a) {
        AppendArtist(s, name());
        const std::int32_t ai = s.ArtistCount - 1;
        for (std::size_t b = pick(4); b > 0; --b) {
            AppendAlbum(s, ai, name());
            const std::int32_t bi = s.Artists.back().AlbumCount - 1;
            if (pick(2))
                s.Artists.back().Albums.back().Cover = name() + "/cover.jpg";
            // Zero to five songs per album; each song is reserved with its file name and then
            // committed with its title, always in that order.
            for (std::size_t k = pick(6); k > 0; --k) {
                ReserveSong(s, ai, bi, name() + "/" + name() + ".mp3");
                CommitSong(s, ai, bi, name());
                // Two songs in three get a duration below 900000 ms; the rest stay unknown.
                s.Artists.back().Albums.back().Songs.back().DurationMs =
                    pick(3) ? std::int32_t(rng() % 900000) : UnknownDuration;
            }
        }
    }
    // The same seed always yields the same catalog, so two calls differ only in the directory
    // passed in.
    return s;
}

// The lines the player and the extended playlist link add to an album page.
const std::string Utf8Meta = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

// Removes only the first declaration and its CRLF, which is why the length has 2 added, so pages
// compare equal whether or not they declare UTF-8.
std::string WithoutUtf8Meta(std::string page)
{
    const std::size_t at = page.find(Utf8Meta + "\r\n");
    if (at != std::string::npos)
        page.erase(at, Utf8Meta.size() + 2);
    return page;
}

bool AddedLine(const std::string& line)
{
    // The audio line is matched by its prefix because its data-artist and data-songs values vary
    // from page to page; the playlist link is matched by its start plus ".m3u8>".
    return line.rfind("<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"", 0) == 0 ||
           line == "<script src=\"player.js\"></script>" ||
           (line.rfind("<a href=tracks", 0) == 0 && line.find(".m3u8>") != std::string::npos);
}

// Decodes %XX; false when a % is not followed by two hexadecimal digits.
bool PercentDecode(const std::string& in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Both digits must exist: for "a%2" the size is 3 and i is 1, so i + 2 is 3, which is not
        // below the size, and decoding fails.
        if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
            return false;
        // Two hexadecimal digits give one byte; for example "%20" becomes a blank.
        out.push_back(static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16)));
        // Skips the two digits; the loop's ++i then moves past the second one.
        i += 2;
    }
    return true;
}

}  // namespace

TEST(WebAlbumAdditions, AlbumPageGetsExactlyTheAddedLines)
{
    State s;
    ResetState(s, "/music");
    s.LangIndex = LangEnglish;
    // The quotes, the ampersand and the CRLF in the artist name show up in the expected
    // data-artist value: quotes become &quot;, CR and LF become &#13;&#10;, and the & stays as it
    // is.
    AppendArtist(s, "The \"Blue\" Trio & Co\r\n");
    AppendAlbum(s, 0, "Live");
    s.Artists[0].Albums[0].Cover = "covers/live.jpg";
    for (const char* f : {"live/01.mp3", "live/02.mp3"}) {
        ReserveSong(s, 0, 0, f);
        CommitSong(s, 0, 0, f);
    }
    AppendAlbum(s, 0, "Empty");
    const Lines live = AlbumPageLines(s, 0, 0);
    const Lines empty = AlbumPageLines(s, 0, 1);
    // These counts are for the base state; the Live album has two songs and the Empty album has
    // none.
    ASSERT_EQ(live.size(), 26u);
    ASSERT_EQ(empty.size(), 21u);

    const std::string audio =
        "<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"The &quot;Blue&quot; Trio & Co&#13;&#10;\" "
        "data-songs=\"%\"></audio>";
    // Fills the song count into the % placeholder, for example 2 for Live.
    auto audioOf = [&](int songs) {
        std::string l = audio;
        l.replace(l.find('%'), 1, std::to_string(songs));
        return l;
    };
    const std::string script = "<script src=\"player.js\"></script>";
    struct Case {
        bool player, playlists;
        unsigned char lang;
    };
    // The three cases cover each option alone and both together; Russian is used in the last case
    // to bring in the UTF-8 line.
    for (Case c : {Case{true, false, LangEnglish}, Case{false, true, LangEnglish}, Case{true, true, LangRussian}}) {
        State on = s;
        on.PlayerOnPages = c.player;
        on.ExtendedPlaylists = c.playlists;
        on.LangIndex = c.lang;
        State off = s;
        off.LangIndex = c.lang;
        // Where each line goes: before the first song (after the cover), after
        // the play-all link, before </BODY>. Line numbers count from 0.
        struct Page {
            std::size_t album, firstSong, playAll;
            int songs;
        };
        // Russian texts make the page UTF-8, declared one line after <HEAD>.
        const std::size_t meta = c.lang == LangRussian ? 1 : 0;
        for (Page p : {Page{0, 16, 19, 2}, Page{1, 13, 14, 0}}) {
            p.firstSong += meta;
            p.playAll += meta;
            Lines expected = AlbumPageLines(off, 0, p.album);
            // Insertions run from the end of the page towards the top, so that each earlier index
            // stays valid. The script goes two lines before the end; when the player is off, zero
            // copies are inserted.
            expected.insert(expected.end() - 2, c.player ? 1 : 0, script);
            if (c.playlists)
                expected.insert(expected.begin() + std::ptrdiff_t(p.playAll) + 1,
                                "<a href=tracks0_" + std::to_string(p.album) + ".m3u8>" +
                                    Text(TextId::PlayAllExtended, c.lang) + "</a><br>");
            if (c.player)
                expected.insert(expected.begin() + std::ptrdiff_t(p.firstSong), audioOf(p.songs));
            EXPECT_EQ(AlbumPageLines(on, 0, p.album), expected) << c.player << c.playlists << p.album;
        }
    }
}

TEST(WebAlbumAdditions, ExtendedPlaylistsLineByLine)
{
    State s;
    ResetState(s, "/music");
    // The entities are decoded in the catalog title, and CR and LF each become a blank, which
    // gives two blanks.
    s.HeaderText = "My &lt;best&gt;\r\nmusic";
    AppendArtist(s, "Ансамбль & Co");
    AppendAlbum(s, 0, "Ночь");
    for (auto [file, title, ms] : {std::tuple{"Рок/Песня один.mp3", "Песня \"один\"", 61500},
                                   std::tuple{"a b/#2 100%?.mp3", "Two\tparts", 499},
                                   std::tuple{"dir\\x~y_z-1.mp3", "\xC0\xFF", int(UnknownDuration)}}) {
        ReserveSong(s, 0, 0, file);
        CommitSong(s, 0, 0, title);
        s.Artists[0].Albums[0].Songs.back().DurationMs = ms;
    }
    AppendAlbum(s, 0, "Empty");
    AppendArtist(s, "Solo");  // no albums
    AppendAlbum(s, 0, "Second");
    ReserveSong(s, 0, 2, "s.mp3");
    CommitSong(s, 0, 2, "S");

    // Durations are given in seconds: 61500 ms becomes 62 and 499 ms becomes 0, so they are
    // rounded to the nearest second; an unknown duration gives -1. In relative paths, #, % and ?
    // are percent-encoded while blanks and backslashes are kept. A tab becomes a blank, and each
    // invalid byte becomes one replacement sequence.
    const Lines night = {
        "#EXTINF:62,Ансамбль & Co - Песня \"один\"",
        "Рок/Песня один.mp3",
        "#EXTINF:0,Ансамбль & Co - Two parts",
        "a b/%232 100%25%3F.mp3",
        "#EXTINF:-1,Ансамбль & Co - \xEF\xBF\xBD\xEF\xBF\xBD",
        "dir\\x~y_z-1.mp3",
    };
    // "Second" is album 2 of artist 0, because it was added to artist 0 after the artist Solo.
    const Lines second = {"#EXTINF:-1,Ансамбль & Co - S", "s.mp3"};
    auto with = [](Lines head, const Lines& a, const Lines& b = {}) {
        head.insert(head.end(), a.begin(), a.end());
        head.insert(head.end(), b.begin(), b.end());
        return head;
    };
    EXPECT_EQ(ExtendedPlaylistLines(s, 0, 0), with({"#EXTM3U", "#PLAYLIST:Ансамбль & Co - Ночь"}, night));
    EXPECT_EQ(ExtendedPlaylistLines(s, 0, 1), (Lines{"#EXTM3U", "#PLAYLIST:Ансамбль & Co - Empty"}));
    // An artist playlist joins its albums' entries in album order; the empty album adds nothing.
    EXPECT_EQ(ArtistPlaylistLines(s, 0), with({"#EXTM3U", "#PLAYLIST:Ансамбль & Co"}, night, second));
    EXPECT_EQ(ArtistPlaylistLines(s, 1), (Lines{"#EXTM3U", "#PLAYLIST:Solo"}));
    EXPECT_EQ(CatalogPlaylistLines(s), with({"#EXTM3U", "#PLAYLIST:My <best>  music"}, night, second));
    s.HeaderText.clear();
    // An empty header falls back to the title shown here.
    EXPECT_EQ(CatalogPlaylistLines(s)[1], "#PLAYLIST:Music Album");

    // The site address form: the address as the .m3u has it, the path encoded.
    struct Case {
        std::string url, file, entry;
    } cases[] = {
        {"http://example.org/music", "Рок/a b.mp3", "http://example.org/music/%D0%A0%D0%BE%D0%BA/a%20b.mp3"},
        {"http://x\\y", "live\\01.mp3", "http://x/y/live/01.mp3"},
        {"http://x/", "a.mp3", "http://x//a.mp3"},
        {"", "a#b.mp3", "/a%23b.mp3"},
        {"http://x\r\ny", "a:b\r\n.mp3", "http://x%0D%0Ay/a%3Ab%0D%0A.mp3"},  // one line; no scheme
    };
    // In the address form, backslashes become slashes, Cyrillic is percent-encoded as UTF-8 bytes,
    // blanks become %20, and a trailing slash is kept, which doubles it. An empty address leaves a
    // path that starts with a slash, and CR, LF and colons are encoded.
    for (const Case& c : cases) {
        s.UseSiteURL = true;
        s.SiteURL = c.url;
        EXPECT_EQ(ExtendedEntry(s, c.file), c.entry) << c.url << " " << c.file;
    }
}

// A song of its own artist (an imported compilation's) is named by that artist
// in the .m3u8, also after the album file was saved and read again, and also
// when it was renamed; the .m3u stays as it was.
TEST(WebAlbumAdditions, SongsOfTheirOwnArtistKeepItThroughTheAlbumFile)
{
    State s;
    ResetState(s, "/music");
    AppendArtist(s, "Various");
    AppendAlbum(s, 0, "Hits");
    for (auto [file, title, artist] :
         {std::tuple{"a.mp3", "Guest &lt;x&gt; - Song", "Guest &lt;x&gt;"},
          std::tuple{"b.mp3", "Renamed", "Other"}, std::tuple{"c.mp3", "Plain", ""}}) {
        ReserveSong(s, 0, 0, file);
        CommitSong(s, 0, 0, title);
        // Song c gets an empty artist, so its entry falls back to the album's artist, "Various".
        s.Artists[0].Albums[0].Songs.back().Artist = artist;
    }
    // Saving, parsing and applying the file, then saving again, must reproduce the same bytes.
    const std::string image = AlbumFileImage(s);
    AlbumFileContents c;
    ASSERT_EQ(ParseAlbumFile(image, c), AlbumFileStatus::Ok);
    State again;
    ResetState(again, "/music");
    ApplyAlbumFile(again, std::move(c));
    EXPECT_EQ(AlbumFileImage(again), image);
    // The first entry shows that a title which already begins with its artist and " - " is not
    // prefixed a second time.
    EXPECT_EQ(ExtendedPlaylistLines(again, 0, 0),
              (Lines{"#EXTM3U", "#PLAYLIST:Various - Hits", "#EXTINF:-1,Guest <x> - Song", "a.mp3",
                     "#EXTINF:-1,Other - Renamed", "b.mp3", "#EXTINF:-1,Various - Plain", "c.mp3"}));

    // An entry naming more songs than the album holds is damage: the songs keep no artist of their own.
    std::string damaged = image;
    // The last SART tag is taken; the count byte sits 16 bytes after it.
    const std::size_t entry = damaged.rfind("SART");
    ASSERT_NE(entry, std::string::npos);
    // The value is 2 because song b, at index 1, is the last song with an artist of its own, and
    // song c has none.
    ASSERT_EQ(damaged[entry + 16], 2);  // songs up to the last with an artist of its own
    // Raising the count to 4 makes it name more songs than the three the album holds.
    damaged[entry + 16] = 4;
    c = {};
    // Parsing still reports Ok and only flags the settings as damaged.
    EXPECT_EQ(ParseAlbumFile(damaged, c), AlbumFileStatus::Ok);
    EXPECT_TRUE(c.SettingsDamaged);
    for (const TSong& song : c.Artists[0].Albums[0].Songs)
        EXPECT_EQ(song.Artist, "") << song.Title;
}

// Entities are decoded once, so &amp;amp; becomes &amp;, while &nbsp; and bare ampersands are
// kept. CR, LF, DEL and other control bytes each become a blank. Valid sequences are kept, and
// each byte of an invalid or cut-short sequence becomes one replacement sequence.
TEST(WebAlbumAdditions, PlaylistTextIsOneLineOfUtf8)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"&lt;b&gt; &amp;amp; &quot;x&quot; &nbsp; & &", "<b> &amp; \"x\" &nbsp; & &"},
        {"a\r\nb\x7F" "c\x01", "a  b c "},
        {"Ёж \xF0\x9F\x8E\xB5", "Ёж \xF0\x9F\x8E\xB5"},                  // 2- and 4-byte sequences kept
        {"\xC0\xAF|\xED\xA0\x80|\xD0", "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                        // cut short
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PlaylistText(in), out) << in;
}

TEST(WebAlbumAdditions, OptionsOnAddFilesAndLinesAndChangeNothingElse)
{
    // seed % 3 decides the options: 0 turns both on, 1 turns on only the playlists, and 2 turns on
    // only the player.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        TempDir offDir, onDir;
        // The same seed makes both catalogs identical apart from their directories and the options
        // set below.
        State off = RandomCatalog(seed, offDir.path.string());
        State on = RandomCatalog(seed, onDir.path.string());
        on.PlayerOnPages = seed % 3 != 1;
        on.ExtendedPlaylists = seed % 3 != 2;
        WriteWebAlbum(off, offDir / "index.htm");
        WriteWebAlbum(on, onDir / "index.htm");
        auto offFiles = FilesIn(offDir.path);
        auto onFiles = FilesIn(onDir.path);

        std::size_t pages = 0;
        for (const auto& [name, bytes] : offFiles) {
            ASSERT_TRUE(onFiles.count(name)) << seed << " " << name;
            const std::string& onBytes = onFiles[name];
            // Album pages are the tracks*.htm files other than tracks.htm.
            bool albumPage = name.rfind("tracks", 0) == 0 && name != "tracks.htm" && name.ends_with(".htm");
            if (!albumPage) {
                EXPECT_EQ(onBytes, bytes) << seed << " " << name;
                continue;
            }
            // Album pages: the same lines once the added ones are taken out. The
            // UTF-8 line follows what the page holds (an added artist name may
            // bring Cyrillic, or bytes of another code page): it is checked apart.
            ++pages;
            std::string kept;
            std::size_t added = 0;
            // Every line of a page must end in CRLF, or the assertion stops the test.
            for (std::size_t at = 0; at < onBytes.size();) {
                std::size_t end = onBytes.find("\r\n", at);
                ASSERT_NE(end, std::string::npos);
                std::string line = onBytes.substr(at, end - at);
                if (AddedLine(line))
                    ++added;
                else if (line != Utf8Meta)
                    kept += line + "\r\n";
                at = end + 2;
            }
            EXPECT_EQ(kept, WithoutUtf8Meta(bytes)) << seed << " " << name;
            // Both pages must declare UTF-8 exactly when their content, without the declaration,
            // needs it.
            for (const std::string* page : {&bytes, &onBytes})
                EXPECT_EQ(page->find(Utf8Meta) != std::string::npos, NeedsUtf8Declaration(WithoutUtf8Meta(*page)))
                    << seed << " " << name;
            // The player adds two lines, the audio line and the script line, and the playlists add
            // one link.
            EXPECT_EQ(added, (on.PlayerOnPages ? 2u : 0u) + (on.ExtendedPlaylists ? 1u : 0u)) << seed << " " << name;
        }

        // The added files, and nothing else.
        std::map<std::string, std::string> extra;
        for (const auto& [name, bytes] : onFiles)
            if (!offFiles.count(name))
                extra[name] = bytes;
        std::size_t expectedExtra = on.PlayerOnPages ? 1 : 0;
        if (on.ExtendedPlaylists) {
            // When playlists are on, there is one .m3u8 file per album page and one per artist,
            // plus the catalog playlist.
            expectedExtra += pages + std::size_t(on.ArtistCount) + 1;
            EXPECT_EQ(extra[CatalogPlaylistName], Crlf(CatalogPlaylistLines(on))) << seed;
            for (std::size_t a = 0; a < std::size_t(on.ArtistCount); ++a) {
                EXPECT_EQ(extra[ArtistPlaylistName(a)], Crlf(ArtistPlaylistLines(on, a))) << seed;
                for (std::size_t b = 0; b < on.Artists[a].AlbumCount; ++b)
                    EXPECT_EQ(extra[AlbumFileName(a, b, ".m3u8")], Crlf(ExtendedPlaylistLines(on, a, b))) << seed;
            }
        }
        if (on.PlayerOnPages) {
            EXPECT_EQ(extra[PlayerScriptName],
                      std::string(reinterpret_cast<const char*>(PlayerScriptBytes), PlayerScriptSize));
        }
        // Any extra file beyond those counted here makes the sizes differ.
        EXPECT_EQ(extra.size(), expectedExtra) << seed;
    }
}

TEST(WebAlbumAdditions, EveryExtendedEntryNamesItsFile)
{
    // The example album (Cyrillic and blanks in names), and a random catalog
    // whose song files are made for the test.
    TempDir dir;
    // The example album is copied into a temporary directory so that writing the site leaves the
    // source tree untouched.
    fs::copy(std::string(MUSALBUM_SOURCE_DIR) + "/examples/album", dir.path, fs::copy_options::recursive);
    State example;
    ResetState(example, dir.path.string());
    OpenAlbumFile(example, dir / "example.mal");
    TempDir randomDir;
    State random = RandomCatalog(99, randomDir.path.string());
    // Without the site address, entries are relative paths, which can be checked against files on
    // disk.
    random.UseSiteURL = false;
    for (const TArtist& a : random.Artists)
        for (const TAlbum& b : a.Albums)
            for (const TSong& song : b.Songs) {
                // Song names may hold slashes, so parent directories are created before each file
                // is written.
                fs::create_directories(fs::path(randomDir / song.FileName).parent_path());
                WriteBytes(randomDir / song.FileName, "song");
            }

    for (auto [s, site] : {std::pair{&example, &dir}, std::pair{&random, &randomDir}}) {
        s->AlbumDir = site->path.string();
        s->AlbumDirSet = true;
        s->ExtendedPlaylists = true;
        WriteWebAlbum(*s, *site / "index.htm");
        std::size_t entries = 0;
        for (const auto& [name, bytes] : FilesIn(site->path)) {
            if (!name.ends_with(".m3u8"))
                continue;
            // Every playlist must begin with the two header lines.
            EXPECT_EQ(bytes.rfind("#EXTM3U\r\n#PLAYLIST:", 0), 0u) << name;
            for (std::size_t at = 0; at < bytes.size();) {
                std::size_t end = bytes.find("\r\n", at);
                std::string line = bytes.substr(at, end - at);
                at = end + 2;
                // Header and #EXTINF lines are skipped, as are empty lines; every other line is an
                // entry.
                if (line.empty() || line[0] == '#')
                    continue;
                ++entries;
                std::string path;
                ASSERT_TRUE(PercentDecode(line, path)) << line;
                // A # or ? left raw in the line would be read as a fragment or a query, so both
                // must appear only in encoded form.
                EXPECT_EQ(line.find_first_of("#?"), std::string::npos) << line;
                // The decoded path, taken relative to the site directory, must name a file that
                // exists.
                EXPECT_TRUE(fs::is_regular_file(*site / path)) << name << ": " << line;
            }
        }
        // At least one entry must have been checked, so an empty set of playlists cannot pass.
        EXPECT_GT(entries, 0u);
    }
}
