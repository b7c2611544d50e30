// Pages for today's browsers: what every page declares, titles, the way back,
// the list's controls. How they look and work is checked in real browsers
// (tests/browser).
#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <map>
#include <regex>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/site/modern_pages.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_files.h"
#include "core/site/site_writer.h"
#include "support/files.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Cyrillic names, a header with markup, and a second artist whose names are stored with entities
// already in them. That artist's album has no songs.
State MakeCatalog(const std::string& dir)
{
    State s;
    ResetState(s, dir);
    s.AlbumDirSet = true;
    s.HeaderText = "<b>Моя</b> музыка";
    AppendArtist(s, "Кино");
    AppendAlbum(s, 0, "Группа крови");
    ReserveSong(s, 0, 0, "Кино/01 Группа крови.mp3");
    CommitSong(s, 0, 0, "Группа крови");
    AppendArtist(s, "Tom &amp; Jerry");
    AppendAlbum(s, 1, "Live &lt;1&gt;");
    return s;
}

}  // namespace

TEST(ModernPages, EveryPageDeclaresItselfAndNamesWhatItShows)
{
    State s = MakeCatalog("/music");
    s.LangIndex = LangRussian;
    // "music.htm" is passed as the index page's name, which the way back links to.
    const std::map<std::string, std::string> pages = {
        {"index", ModernIndexPage(s)},
        {"head", ModernHeadPage(s)},
        {"list", ModernListPage(s)},
        {"tracks", ModernEmptyTracksPage(s, "music.htm")},
        {"album", ModernAlbumPage(s, 0, 0, "music.htm")},
        {"album2", ModernAlbumPage(s, 1, 0, "music.htm")},
    };
    for (const auto& [name, page] : pages) {
        // rfind from position 0 tests that the page starts with this exact prefix: the doctype,
        // the language, the charset and the viewport, each line ending in CRLF, and the title
        // opening last.
        EXPECT_EQ(
            page.rfind("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n<title>",
                       0),
            0u)
            << name;
        EXPECT_NE(page.find("</html>\r\n"), std::string::npos) << name;
    }
    // Titles: plain text of what the page shows; markup of the header text left out.
    EXPECT_NE(pages.at("index").find("<title>Моя музыка</title>"), std::string::npos);
    EXPECT_NE(pages.at("album").find("<title>Группа крови - Кино</title>"), std::string::npos);
    EXPECT_NE(pages.at("album2").find("<title>Live &lt;1&gt; - Tom &amp; Jerry</title>"), std::string::npos);
    // The way back opens the index page at the album's artist.
    EXPECT_NE(pages.at("album2").find("<a href=\"music.htm#art1\" target=\"_top\">"), std::string::npos);
    // Artists are disclosure controls; album icons decorative; the album area titled.
    EXPECT_NE(pages.at("index").find("<details id=\"art0\"><summary>Кино</summary>"), std::string::npos);
    // The empty alt marks the icon as decorative.
    EXPECT_NE(pages.at("index").find("<img src=\"cddisk.gif\" alt=\"\""), std::string::npos);
    EXPECT_NE(pages.at("index").find("<iframe name=\"album\" title=\"Альбом\"></iframe>"), std::string::npos);

    // Only the language changes, and lang follows LangIndex.
    s.LangIndex = LangEnglish;
    EXPECT_NE(ModernHeadPage(s).find("<html lang=\"en\">"), std::string::npos);
}

TEST(ModernPages, PlayerAndPlaylistsAddTheirLinksAndLabels)
{
    State s = MakeCatalog("/music");
    s.LangIndex = LangEnglish;
    // Neither the .m3u8 links nor the player appear until their options are set.
    EXPECT_EQ(ModernIndexPage(s).find(".m3u8"), std::string::npos);
    EXPECT_EQ(ModernAlbumPage(s, 0, 0, "index.htm").find("<audio"), std::string::npos);
    s.ExtendedPlaylists = true;
    s.PlayerOnPages = true;
    const std::string index = ModernIndexPage(s);
    // With extended playlists on, each artist has its own .m3u8 link, and there is one for the
    // whole catalog.
    for (const char* link : {"href=\"artist0.m3u8\"", "href=\"artist1.m3u8\"", "href=\"all.m3u8\""})
        EXPECT_NE(index.find(link), std::string::npos) << link;
    const std::string album = ModernAlbumPage(s, 0, 0, "index.htm");
    EXPECT_NE(album.find("data-previous=\"Previous song\" data-next=\"Next song\""), std::string::npos);
    EXPECT_NE(album.find("<a class=\"musalbum-play-all\" href=\"tracks0_0.m3u\">Play all</a>"),
              std::string::npos);
    EXPECT_NE(album.find("<script src=\"player.js\" defer></script>"), std::string::npos);
    // The song's link is the classic page's, its number in a column of its own.
    EXPECT_NE(
        album.find(
            "<li><span class=\"no\">1</span><a class=\"song\" href=\"%D0%9A%D0%B8%D0%BD%D0%BE/01%20%D0%93"),
        std::string::npos);
}

TEST(ModernPages, TheSiteKeepsItsFilesAndTheOptionItsOwnBytes)
{
    TempDir classicDir, modernDir;
    State classic = MakeCatalog(classicDir.path.string());
    State modern = MakeCatalog(modernDir.path.string());
    modern.ModernPages = true;
    WriteWebAlbum(classic, classicDir / "index.htm");
    WriteWebAlbum(modern, modernDir / "index.htm");
    auto classicFiles = FilesIn(classicDir.path);
    auto modernFiles = FilesIn(modernDir.path);
    // Both sites must hold the same set of file names.
    ASSERT_EQ(classicFiles.size(), modernFiles.size());
    for (const auto& [name, bytes] : classicFiles) {
        ASSERT_TRUE(modernFiles.count(name)) << name;
        const bool page = name.ends_with(".htm");
        // Every .htm page must differ, and everything else must match byte for byte.
        EXPECT_EQ(modernFiles[name] == bytes, !page) << name;  // playlists and icon as they were
    }
    // The written pages equal what the page functions return for the same state, named after the
    // output file "index.htm".
    EXPECT_EQ(modernFiles["tracks0_0.htm"], ModernAlbumPage(modern, 0, 0, "index.htm"));
    EXPECT_EQ(modernFiles["index.htm"], ModernIndexPage(modern));
}

namespace {

bool Has(const std::string& page, std::string_view part) { return page.find(part) != std::string::npos; }

// An album of three songs, lengths given in ms (UnknownDuration where not known).
State AlbumOfThree(std::int32_t a, std::int32_t b, std::int32_t c)
{
    State s;
    ResetState(s, "/music");
    s.AlbumDirSet = true;
    s.LangIndex = LangEnglish;
    AppendArtist(s, "Band");
    AppendAlbum(s, 0, "Record");
    for (int i = 0; i < 3; ++i) {
        ReserveSong(s, 0, 0, "Band/" + std::to_string(i) + ".mp3");
        CommitSong(s, 0, 0, "Song " + std::to_string(i));
        // Picks the i-th of the three given lengths.
        s.Artists[0].Albums[0].Songs[std::size_t(i)].DurationMs = std::array{a, b, c}[std::size_t(i)];
    }
    return s;
}

}  // namespace

TEST(ModernPages, LengthsShowAsMinutesAndHours)
{
    // Lengths round to the nearest second, with 500 ms rounding up: 499 → 0:00, 59500 → 1:00.
    // Hours appear from 3600000 on as h:mm:ss. A negative length shows as 0:00.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0:00"},          {499, "0:00"},          {500, "0:01"},      {59499, "0:59"},
        {59500, "1:00"},      {185000, "3:05"},       {3599499, "59:59"}, {3600000, "1:00:00"},
        {3661000, "1:01:01"}, {36061000, "10:01:01"}, {-5, "0:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(SongLength(ms), text) << ms;
}

TEST(ModernPages, AnAlbumShowsItsLengthsAndTheTotalOfThoseKnown)
{
    struct Case {
        std::int32_t a, b, c;
        std::vector<std::string> rows;
        const char* summary;
    };
    // First total: 185000 + 65000 + 3600000 = 3850000 ms, which is 1:04:10. Second: the unknown
    // song shows an empty cell and is left out, so 250000 ms gives 4:10. Third: nothing is known,
    // so the summary closes right after the count.
    const Case cases[] = {
        {185000, 65000, 3600000, {"3:05", "1:05", "1:00:00"}, "Songs: 3 \xC2\xB7 Length: 1:04:10"},
        {185000, UnknownDuration, 65000, {"3:05", "", "1:05"}, "Songs: 3 \xC2\xB7 Length: 4:10"},
        {UnknownDuration, UnknownDuration, UnknownDuration, {"", "", ""}, "Songs: 3</p>"},
    };
    for (const Case& c : cases) {
        const std::string page = ModernAlbumPage(AlbumOfThree(c.a, c.b, c.c), 0, 0, "index.htm");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(Has(page, "Song " + std::to_string(i) + "</span></a><span class=\"len\">" +
                                      c.rows[i] + "</span></li>"))
                << c.a << " " << i;
        EXPECT_TRUE(Has(page, std::string("<p class=\"summary\">") + c.summary)) << c.summary;
    }
    // With no length known, "Length" appears nowhere on the page.
    EXPECT_FALSE(
        Has(ModernAlbumPage(AlbumOfThree(UnknownDuration, UnknownDuration, UnknownDuration), 0, 0, "i.htm"),
            "Length"));
}

TEST(ModernPages, NamesReachTitlesAndAttributesAsTheyShow)
{
    // Quotes, &, < and > are escaped. Tags are dropped, and runs of spaces, CR, LF and tabs become
    // one space. Entities already present are kept. Text left empty gives "", and an unclosed tag
    // is cut to the end with the trailing space trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"Say \"Hi\" & Bye <3", "Say &quot;Hi&quot; &amp; Bye &lt;3"},
        {"<b>Моя</b>  музыка", "Моя музыка"},
        {"Tom &amp; Jerry &#39;77 &#x41;", "Tom &amp; Jerry &#39;77 &#x41;"},
        {"AT&T 1 < 2 > 0", "AT&amp;T 1 &lt; 2 &gt; 0"},
        {"two\r\nlines\tand <i>more", "two lines and more"},
        {"<i></i>", ""},
        {"a <unclosed", "a"},
    };
    for (const auto& [html, shown] : cases)
        EXPECT_EQ(ShownText(html), shown) << html;

    State s = AlbumOfThree(1000, 1000, 1000);
    s.Artists[0].Albums[0].Name = "Say \"Hi\" & Bye <3";
    // A site URL is set, and with it the card's og:title appears, escaped the same way as the
    // title.
    s.SiteURL = "https://example.org/music/";
    const std::string page = ModernAlbumPage(s, 0, 0, "index.htm");
    EXPECT_TRUE(Has(page, "<title>Say &quot;Hi&quot; &amp; Bye &lt;3 - Band</title>"));
    EXPECT_TRUE(
        Has(page, "<meta property=\"og:title\" content=\"Say &quot;Hi&quot; &amp; Bye &lt;3 - Band\">"));
    EXPECT_TRUE(Has(
        page, "<meta name=\"description\" content=\"Say &quot;Hi&quot; &amp; Bye &lt;3 - Band. Songs: 3"));
    // The heading shows the name as the user wrote it.
    EXPECT_TRUE(Has(page, "<h1>Say \"Hi\" & Bye <3</h1>"));
}

TEST(ModernPages, EmptyNamesAlbumsAndArtistsSaySo)
{
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        State s;
        ResetState(s, "/music");
        s.AlbumDirSet = true;
        s.LangIndex = lang;
        s.PlayerOnPages = true;
        s.Downloads = true;
        // The first artist has an empty name and the album's text is only a tag around a space, so
        // both show as Untitled. "Nobody" has no albums.
        AppendArtist(s, "");
        AppendAlbum(s, 0, "<i> </i>");
        AppendArtist(s, "Nobody");
        const std::string untitled = Text(TextId::Untitled, lang);
        const std::string index = ModernIndexPage(s);
        EXPECT_TRUE(Has(index, "<summary>" + untitled + "</summary>"));
        // The album link that follows its icon, whose height is 12.
        EXPECT_TRUE(Has(index, "height=\"12\">" + untitled + "</a>"));
        EXPECT_TRUE(Has(index, "<li class=\"none\">" + Text(TextId::ArtistHasNoAlbums, lang) + "</li>"));
        const std::string album = ModernAlbumPage(s, 0, 0, "index.htm");
        EXPECT_TRUE(Has(album, "<title>" + untitled + "</title>"));
        EXPECT_TRUE(Has(album, "<h1>" + untitled + "</h1>"));
        EXPECT_TRUE(Has(album, "<p class=\"artist\">" + untitled + "</p>"));
        EXPECT_TRUE(Has(album, Text(TextId::AlbumHasNoSongs, lang)));
        // Nothing to play or fetch: no playlist, player or .zip linked.
        for (const char* absent : {".m3u", "<audio", "player.js", "class=\"zip\"", "class=\"songs\""})
            EXPECT_FALSE(Has(album, absent)) << absent;
    }
}

TEST(ModernPages, EachOptionAddsItsMarkup)
{
    State s = AlbumOfThree(1000, 2000, 3000);
    s.Artists[0].Albums[0].Cover = "Band/cover art.jpg";
    s.ModernPages = true;
    // Renders all five pages from the current s, so each setting changed below shows in a fresh
    // set.
    const auto pages = [&s] {
        return std::vector<std::string>{ModernIndexPage(s), ModernHeadPage(s), ModernListPage(s),
                                        ModernEmptyTracksPage(s, "index.htm"),
                                        ModernAlbumPage(s, 0, 0, "index.htm")};
    };
    // Every page: a favicon and a description; no feed or card without their settings.
    for (const std::string& page : pages()) {
        EXPECT_TRUE(Has(page, "<link rel=\"icon\" href=\"cddisk.gif\" type=\"image/gif\">"));
        EXPECT_TRUE(Has(page, "<meta name=\"description\" content=\""));
        for (const char* absent : {"application/atom+xml", "og:", " download"})
            EXPECT_FALSE(Has(page, absent)) << absent;
    }
    // The cover: thumbnails to choose from, the original as it is.
    const std::string album = ModernAlbumPage(s, 0, 0, "index.htm");
    // The original keeps its percent-encoded path as src. The thumbnails at 300 and 600 are
    // offered through srcset.
    EXPECT_TRUE(Has(album, "<img class=\"cover\" src=\"Band/cover%20art.jpg\" srcset=\"" +
                               CoverThumbName("Band/cover art.jpg", 300) + " 300w, " +
                               CoverThumbName("Band/cover art.jpg", 600) + " 600w\" sizes=\""));

    s.Feed = true;  // without a site URL there is no feed
    for (const std::string& page : pages())
        EXPECT_FALSE(Has(page, "atom")) << page.substr(0, 400);
    s.SiteURL = "https://example.org/music/";
    for (const std::string& page : pages())
        EXPECT_TRUE(
            Has(page, "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"feed.xml\" title=\""))
            << page.substr(0, 400);
    const std::string card = ModernAlbumPage(s, 0, 0, "index.htm");
    // og:url is the site URL followed by the page's own file name.
    EXPECT_TRUE(Has(card, "<meta property=\"og:url\" content=\"https://example.org/music/tracks0_0.htm\">"));
    EXPECT_TRUE(
        Has(card, "<meta property=\"og:image\" content=\"https://example.org/music/Band/cover%20art.jpg\">"));
    // The last argument names the page, and og:url follows that name.
    EXPECT_TRUE(Has(ModernIndexPage(s, s, s, "start.htm"),
                    "<meta property=\"og:url\" content=\"https://example.org/music/start.htm\">"));
    s.Feed = false;
    EXPECT_FALSE(Has(ModernIndexPage(s), "atom"));

    s.Downloads = true;
    const std::string downloads = ModernAlbumPage(s, 0, 0, "index.htm");
    // Each song gets a download link, with its name in a visually hidden span so that the link
    // says what it fetches.
    EXPECT_TRUE(
        Has(downloads,
            "<a class=\"dl\" href=\"Band/1.mp3\" download>Download<span class=\"vh\"> Song 1</span></a>"));
    EXPECT_TRUE(Has(downloads, "<p class=\"zip\"><a href=\"" + LinkValue(AlbumZipNames(s)[0][0]) +
                                   "\" download>Download the album (.zip)</a></p>"));
}

TEST(ModernPages, TheUsersSizesAreReadAsRelative)
{
    State s = AlbumOfThree(1000, 1000, 1000);
    s.AlbumListFont.FontSize = 11;
    s.ListStyle.FontSize = 11;
    s.TracksStyle.FontSize = 22;
    s.HeaderStyle.FontSize = 99;
    s.HeaderText = "Songs";
    // The smallest text is 1rem; others in proportion, headings at most 3rem.
    EXPECT_TRUE(Has(ModernAlbumPage(s, 0, 0, "index.htm"), "font-size: 2.00rem; font-family: \"Arial\""));
    const std::string index = ModernIndexPage(s);
    EXPECT_TRUE(Has(index, "font-size: 1.00rem; font-family: \"Arial\""));
    EXPECT_TRUE(Has(index, "header h1 {margin: 0; text-align: center; line-height: 1.2; font-size: 3.00rem"));
    // Now the smallest is 8, so the list's 11 becomes 11 / 8 = 1.375, shown as 1.38rem.
    s.TracksStyle.FontSize = 8;
    EXPECT_TRUE(Has(ModernListPage(s),
                    ".list {background-color: var(--list-bg); color: var(--list-fg); font-size: 1.38rem"));
    // The header band holds its text; without one there is none.
    s.HeaderText = "<b></b>";
    EXPECT_FALSE(Has(ModernIndexPage(s), "<header>"));
}

TEST(ModernPages, EveryColourPairIsReadableLightAndDark)
{
    // Text and background as users set them: readable, too light, too dark, the same.
    const std::pair<std::uint32_t, std::uint32_t> pairs[] = {
        {0x000088, 0xFFFFFF}, {0xFFFF00, 0xFFFFFF}, {0x202020, 0x000000},
        {0x808080, 0x808080}, {0xFF0000, 0x0000FF}, {0xFFFFFF, 0x000000},
    };
    for (const auto& [text, back] : pairs) {
        State s = AlbumOfThree(1000, 1000, 1000);
        for (TFrameStyle* f : {&s.HeaderStyle, &s.ListStyle, &s.TracksStyle}) {
            f->FontColor = text;
            f->HasBackColor = 1;
            f->BackColor = back;
        }
        s.AlbumListFont.FontColor = text;
        const std::string page = ModernIndexPage(s);
        // Matches each palette's background and text pair; \1 makes both variables belong to the
        // same palette.
        const std::regex variables("--([a-z]+)-bg: #([0-9A-F]{6}); --\\1-fg: #([0-9A-F]{6})");
        int found = 0;
        for (std::sregex_iterator it(page.begin(), page.end(), variables), end; it != end; ++it, ++found) {
            const auto bg = std::uint32_t(std::stoul((*it)[2], nullptr, 16));
            const auto fg = std::uint32_t(std::stoul((*it)[3], nullptr, 16));
            // 4.5 is the WCAG contrast minimum for normal text, and every pair must reach it.
            EXPECT_GE(ContrastRatio(fg, bg), 4.5)
                << (*it)[0] << " for " << std::hex << text << " on " << back;
        }
        // Five palettes, each with a light and a dark pair, give ten matches.
        EXPECT_EQ(found, 10);  // five palettes, light and dark
    }
    // A readable choice is kept as it is.
    State s = AlbumOfThree(1000, 1000, 1000);
    s.TracksStyle.FontColor = 0x000088;
    // Dark blue on the default white already passes, so it is written unchanged.
    EXPECT_TRUE(Has(ModernAlbumPage(s, 0, 0, "index.htm"), "--tracks-bg: #FFFFFF; --tracks-fg: #000088;"));
    // Black on white is the highest ratio, 21. The grey 0x777777 on white gives about 4.48, just
    // under the minimum.
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
}
