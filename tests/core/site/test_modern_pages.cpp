// Pages for today's browsers: what every page declares, titles, the way back,
// the list's controls. How they look and work is checked in real browsers
// (tests/browser).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/catalog/catalog.h"
#include "core/site/modern_pages.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "support/files.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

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
    const std::map<std::string, std::string> pages = {
        {"index", ModernIndexPage(s)},
        {"head", ModernHeadPage(s)},
        {"list", ModernListPage(s)},
        {"tracks", ModernEmptyTracksPage(s, "music.htm")},
        {"album", ModernAlbumPage(s, 0, 0, "music.htm")},
        {"album2", ModernAlbumPage(s, 1, 0, "music.htm")},
    };
    for (const auto& [name, page] : pages) {
        EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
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
    EXPECT_NE(pages.at("index").find("<img src=\"cddisk.gif\" alt=\"\""), std::string::npos);
    EXPECT_NE(pages.at("index").find("<iframe name=\"album\" src=\"tracks.htm\" title=\"Альбом\">"), std::string::npos);

    s.LangIndex = LangEnglish;
    EXPECT_NE(ModernHeadPage(s).find("<html lang=\"en\">"), std::string::npos);
}

TEST(ModernPages, PlayerAndPlaylistsAddTheirLinksAndLabels)
{
    State s = MakeCatalog("/music");
    s.LangIndex = LangEnglish;
    EXPECT_EQ(ModernIndexPage(s).find(".m3u8"), std::string::npos);
    EXPECT_EQ(ModernAlbumPage(s, 0, 0, "index.htm").find("<audio"), std::string::npos);
    s.ExtendedPlaylists = true;
    s.PlayerOnPages = true;
    const std::string index = ModernIndexPage(s);
    for (const char* link : {"href=\"artist0.m3u8\"", "href=\"artist1.m3u8\"", "href=\"all.m3u8\""})
        EXPECT_NE(index.find(link), std::string::npos) << link;
    const std::string album = ModernAlbumPage(s, 0, 0, "index.htm");
    EXPECT_NE(album.find("data-previous=\"Previous song\" data-next=\"Next song\""), std::string::npos);
    EXPECT_NE(album.find("<a class=\"musalbum-play-all\" href=\"tracks0_0.m3u\">Play all</a>"), std::string::npos);
    EXPECT_NE(album.find("<script src=\"player.js\"></script>"), std::string::npos);
    // The song's link is the classic page's, its number in the text.
    EXPECT_NE(album.find("<li><a href=\"%D0%9A%D0%B8%D0%BD%D0%BE/01%20%D0%93"), std::string::npos);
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
    ASSERT_EQ(classicFiles.size(), modernFiles.size());
    for (const auto& [name, bytes] : classicFiles) {
        ASSERT_TRUE(modernFiles.count(name)) << name;
        const bool page = name.ends_with(".htm");
        EXPECT_EQ(modernFiles[name] == bytes, !page) << name;  // playlists and icon as they were
    }
    EXPECT_EQ(modernFiles["tracks0_0.htm"], ModernAlbumPage(modern, 0, 0, "index.htm"));
    EXPECT_EQ(modernFiles["index.htm"], ModernIndexPage(modern));
}
