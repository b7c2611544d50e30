/*
 * Checks the file names the site gives to album archives and cover thumbnails. WithAlbums builds a
 * small Catalog from artist/album pairs, and AlbumZipNames returns one list of names per artist,
 * indexed by artist and then album. CoverThumbName derives a single file name from a cover path
 * and a size. The expectations cover character replacement, entity and tag handling, the suffix
 * for duplicates, the fallback for empty names, and a length cap that never splits a UTF-8 letter.
 */
#include <gtest/gtest.h>

#include "core/site/site_files.h"

namespace musalbum {
namespace {

// Consecutive pairs with the same artist go into one TArtist. A new artist starts only when the
// name differs from the last one pushed, so an artist that comes back after another one gets a
// second entry. ArtistCount and AlbumCount are kept in step with the vectors by hand.
Catalog WithAlbums(std::initializer_list<std::pair<const char*, const char*>> albums)
{
    Catalog c;
    for (const auto& [artist, album] : albums) {
        // The count is tested first, so back() is only reached once an artist has been pushed.
        if (c.ArtistCount == 0 || c.Artists.back().Name != artist) {
            c.Artists.push_back(TArtist{artist, 0, {}});
            ++c.ArtistCount;
        }
        TArtist& a = c.Artists.back();
        a.Albums.push_back(TAlbum{"", album, 0, {}});
        ++a.AlbumCount;
    }
    return c;
}

TEST(SiteFiles, AlbumZipNamesAreSafeFileNamesAndUnique)
{
    const Catalog c = WithAlbums({{"Кино", "Группа крови"},
                                  {"AC/DC", "Back in Black"},
                                  {"AC/DC", "back in black"},
                                  {"..hidden", "Rock &amp; <b>Roll</b>: Vol?1"},
                                  {"..hidden", "Vorbis &lt;Live&gt;"},
                                  {"", ""},
                                  {"", "Solo"}});
    const auto names = AlbumZipNames(c);
    // There are four artists, not seven: the two AC/DC rows, the two "..hidden" rows and the two
    // empty-artist rows each share one artist.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0][0], "Кино - Группа крови.zip");
    // The "/" becomes "_", so the name stays one file name.
    EXPECT_EQ(names[1][0], "AC_DC - Back in Black.zip");
    EXPECT_EQ(names[1][1], "AC_DC - back in black (2).zip");  // the same name but for case
    // The leading dots are dropped, "&amp;" becomes "&", the <b> tags vanish, and ":" and "?"
    // become "_".
    EXPECT_EQ(names[2][0], "hidden - Rock & Roll_ Vol_1.zip");
    EXPECT_EQ(names[2][1], "hidden - Vorbis _Live_.zip");  // a tag's "<" is stored as "&lt;"
    // An empty artist with an empty album gives the fallback "album". With an empty artist and a
    // named album, only the album name is used and there is no " - ".
    EXPECT_EQ(names[3][0], "album.zip");
    EXPECT_EQ(names[3][1], "Solo.zip");
}

TEST(SiteFiles, LongZipNamesAreCutOnACharacterBoundary)
{
    std::string cyrillic;
    for (int i = 0; i < 120; ++i)
        cyrillic += "ж";
    // 120 two-byte letters make 240 bytes, well past the cap.
    const auto names = AlbumZipNames(WithAlbums({{"A", cyrillic.c_str()}}));
    const std::string& name = names[0][0];
    // The base name, "A - " plus the letters, is at most 180 bytes before ".zip".
    EXPECT_LE(name.size(), 180u + 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".zip");
    // Taking off ".zip" and the four bytes of "A - " leaves only two-byte letters, so an odd
    // remainder means a letter was split.
    EXPECT_EQ((name.size() - 4 - 4) % 2, 0u) << "a two-byte letter was cut in half: " << name;
}

TEST(SiteFiles, ThumbnailNamesFollowTheCoverNotItsPlace)
{
    // Equal inputs give equal names, while another folder or another size gives another name. The
    // whole cover path and the size both feed the name, which is a single file name starting with
    // "thumb-".
    EXPECT_EQ(CoverThumbName("a/cover.jpg", 300), CoverThumbName("a/cover.jpg", 300));
    EXPECT_NE(CoverThumbName("a/cover.jpg", 300), CoverThumbName("b/cover.jpg", 300));
    EXPECT_NE(CoverThumbName("a/cover.jpg", 300), CoverThumbName("a/cover.jpg", 600));
    EXPECT_EQ(CoverThumbName("a/cover.jpg", 600).substr(0, 6), "thumb-");
    EXPECT_EQ(CoverThumbName("a/cover.jpg", 600).find('/'), std::string::npos);
}

}  // namespace
}  // namespace musalbum
