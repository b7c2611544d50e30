// The writer builds album pages and playlists straight into bytes; they must be
// the page builders' lines, each followed by CR LF, for every album of a varied site.
#include <gtest/gtest.h>

#include "support/files.h"

#include "core/catalog/catalog.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"

using namespace musalbum;
using namespace musalbum::test;

TEST(WebAlbumWriter, EveryAlbumFileIsItsBuilderLines)
{
    struct Variant {
        bool siteUrl;
        unsigned char lang;
    };
    for (Variant v : {Variant{false, LangEnglish}, Variant{true, LangRussian}}) {
        TempDir dir;
        State s;
        ResetState(s, dir.path.string());
        s.AlbumDir = dir.path.string();
        s.AlbumDirSet = true;
        s.LangIndex = v.lang;
        s.UseSiteURL = v.siteUrl;
        s.SiteURL = "http://example.com\\music";
        s.TracksStyle.HasBackColor = 1;
        s.TracksStyle.BackColor = 0x123456;
        const char* names[] = {"Кино", "The Blue Trio", "a&b <c>", ""};
        for (int a = 0; a < 4; ++a) {
            AppendArtist(s, names[a]);
            for (int b = 0; b < a + 1; ++b) {
                AppendAlbum(s, a, std::string(names[(a + b) % 4]) + " " + std::to_string(b));
                s.Artists[std::size_t(a)].Albums[std::size_t(b)].Cover = b % 2 ? "" : "Обложки/front side.jpg";
                for (int k = 0; k < (a + b) % 4 * 5; ++k) {
                    ReserveSong(s, a, b, std::string(names[k % 4]) + "\\" + std::to_string(k) + " #?.mp3");
                    CommitSong(s, a, b, "Песня " + std::to_string(k));
                }
            }
        }
        WriteWebAlbum(s, dir / "index.htm");
        for (std::size_t a = 0; a < 4; ++a)
            for (std::size_t b = 0; b <= a; ++b) {
                EXPECT_EQ(ReadBytes(dir / AlbumFileName(a, b, ".htm")), Crlf(AlbumPageLines(s, a, b))) << a << b;
                EXPECT_EQ(ReadBytes(dir / AlbumFileName(a, b, ".m3u")), Crlf(PlaylistLines(s, a, b))) << a << b;
            }
        // The variant shows in the files: the language's play-all text, the playlist's site address.
        EXPECT_NE(ReadBytes(dir / "tracks1_0.htm").find(">" + Text(TextId::PlayAll, v.lang) + "</a><br>\r\n"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir / "tracks1_0.m3u").rfind("http://example.com/music/", 0) == 0, v.siteUrl);
    }
}
