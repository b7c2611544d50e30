// The files the site makes from other files (albums' zips, covers' thumbnails),
// and the list of written files that lets a later run remove what it no longer writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <utime.h>
#include <vips/vips.h>
#include <zip.h>

#include "core/catalog/catalog.h"
#include "core/site/album_zip.h"
#include "core/site/site_files.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"
#include "support/files.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Two albums: the first of songs in two folders that share a base name, one
// song missing, a cover; the second of one song.
State TwoAlbums(const std::string& dir)
{
    State s;
    ResetState(s, dir);
    s.AlbumDir = dir;
    s.AlbumDirSet = true;
    AppendArtist(s, "Blue Trio");
    AppendAlbum(s, 0, "First");
    for (const char* file : {"a/x.mp3", "b/x.mp3", "b/X.mp3", "gone.mp3"}) {
        ReserveSong(s, 0, 0, file);
        CommitSong(s, 0, 0, file);
    }
    s.Artists[0].Albums[0].Cover = "a/cover.jpg";
    AppendAlbum(s, 0, "Second");
    ReserveSong(s, 0, 1, "c/y.flac");
    CommitSong(s, 0, 1, "Y");
    fs::create_directories(fs::path(dir) / "a");
    fs::create_directories(fs::path(dir) / "b");
    fs::create_directories(fs::path(dir) / "c");
    WriteBytes(fs::path(dir) / "a/x.mp3", std::string(70000, 'a'));
    WriteBytes(fs::path(dir) / "b/x.mp3", "second x");
    WriteBytes(fs::path(dir) / "b/X.mp3", "third x");
    WriteBytes(fs::path(dir) / "a/cover.jpg", "not a picture");
    WriteBytes(fs::path(dir) / "c/y.flac", "y");
    return s;
}

// The archive's entries, name and bytes, each checked to be stored.
std::map<std::string, std::string> ZipContents(const fs::path& path)
{
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(za, nullptr) << path;
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, bytes.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        out[st.name] = bytes;
    }
    zip_close(za);
    return out;
}

struct Stamp {
    ino_t ino;
    std::int64_t mtime;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_ino, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Moves a file's time back, so that any later write shows.
void BackDate(const fs::path& p, std::time_t when = 1000000000)
{
    utimbuf t{when, when};
    ASSERT_EQ(::utime(p.c_str(), &t), 0) << p;
}

void MakePicture(const fs::path& path, int width, int height)
{
    ASSERT_EQ(VIPS_INIT("test"), 0);
    VipsImage* image = nullptr;
    ASSERT_EQ(vips_black(&image, width, height, "bands", 3, nullptr), 0);
    ASSERT_EQ(vips_image_write_to_file(image, path.c_str(), nullptr), 0);
    g_object_unref(image);
}

int WidthOf(const fs::path& path)
{
    VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << path;
    if (!image)
        return -1;
    EXPECT_EQ(vips_foreign_find_load(path.c_str()), std::string("VipsForeignLoadWebpFile"));
    const int width = vips_image_get_width(image);
    g_object_unref(image);
    return width;
}

}  // namespace

TEST(AlbumZip, HoldsTheFoundSongsAndTheCoverStoredUnderUniqueNames)
{
    TempDir dir;
    State s = TwoAlbums(dir.path.string());
    s.Downloads = true;
    WriteWebAlbum(s, dir / "index.htm");
    const auto names = AlbumZipNames(s);
    const auto first = ZipContents(dir.path / names[0][0]);
    EXPECT_EQ(first, (std::map<std::string, std::string>{{"x.mp3", std::string(70000, 'a')},
                                                         {"x (2).mp3", "second x"},
                                                         {"X (3).mp3", "third x"},
                                                         {"cover.jpg", "not a picture"}}));
    EXPECT_EQ(ZipContents(dir.path / names[0][1]), (std::map<std::string, std::string>{{"y.flac", "y"}}));
    // The system's unpacker agrees.
    const std::string test = "unzip -tqq '" + (dir.path / names[0][0]).string() + "'";
    EXPECT_EQ(std::system(test.c_str()), 0);
    // Nothing else left behind: no part file, no temporary.
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_NE(e.path().filename().string().rfind(".musalbum-tmp", 0), 0u) << e.path();
}

// A run with nothing changed touches no zip or thumbnail; a changed song
// re-makes its album's zip alone, a changed cover its thumbnails and zip.
TEST(AlbumZip, ReMadeOnlyWhenItsSourcesChange)
{
    TempDir dir;
    State s = TwoAlbums(dir.path.string());
    MakePicture(dir.path / "a/cover.jpg", 400, 300);
    s.Downloads = s.ModernPages = true;
    WriteWebAlbum(s, dir / "index.htm");
    const auto names = AlbumZipNames(s);
    const fs::path zip0 = dir.path / names[0][0], zip1 = dir.path / names[0][1];
    const fs::path thumb = dir.path / CoverThumbName("a/cover.jpg", 300);
    for (const fs::path& p : {zip0, zip1, thumb})
        BackDate(p);
    // The list holds the times as they were written: back-dated files are not
    // what was written, so they are re-made once, then left alone.
    WriteWebAlbum(s, dir / "index.htm");
    const Stamp z0 = StampOf(zip0), z1 = StampOf(zip1), t = StampOf(thumb);
    WriteWebAlbum(s, dir / "index.htm");
    EXPECT_EQ(StampOf(zip0), z0);
    EXPECT_EQ(StampOf(zip1), z1);
    EXPECT_EQ(StampOf(thumb), t);

    BackDate(dir.path / "c/y.flac", 1200000000);  // the song's time moves, its bytes stay
    WriteWebAlbum(s, dir / "index.htm");
    EXPECT_EQ(StampOf(zip0), z0);
    EXPECT_NE(StampOf(zip1), z1);
    EXPECT_EQ(StampOf(thumb), t);

    MakePicture(dir.path / "a/cover.jpg", 500, 300);
    WriteWebAlbum(s, dir / "index.htm");
    EXPECT_NE(StampOf(zip0), z0);
    EXPECT_NE(StampOf(thumb), t);
}

TEST(CoverThumbs, WebpAtEachWidthNeverUpscaledAndAnUnreadableCoverSkipped)
{
    TempDir dir;
    State s = TwoAlbums(dir.path.string());
    // The first album's cover cannot be read; two more albums have covers of their own.
    MakePicture(dir.path / "big.png", 1000, 700);
    MakePicture(dir.path / "small.jpg", 200, 200);
    AppendArtist(s, "Kino");
    for (const char* cover : {"big.png", "small.jpg"}) {
        AppendAlbum(s, 1, cover);
        s.Artists[1].Albums.back().Cover = cover;
    }
    s.ModernPages = true;
    WriteWebAlbum(s, dir / "index.htm");
    struct Case {
        const char* cover;
        int width, expected;
    };
    const Case cases[] = {{"big.png", 300, 300},
                          {"big.png", 600, 600},
                          {"small.jpg", 300, 200},
                          {"small.jpg", 600, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(WidthOf(dir.path / CoverThumbName(c.cover, c.width)), c.expected)
            << c.cover << " " << c.width;
    for (int width : CoverThumbWidths)
        EXPECT_FALSE(fs::exists(dir.path / CoverThumbName("a/cover.jpg", width)));
    // Off, no thumbnail is made and those made go.
    s.ModernPages = false;
    WriteWebAlbum(s, dir / "index.htm");
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_NE(e.path().extension(), ".webp") << e.path();
}

// A file on the list that this run does not write goes only while it is as
// written; nothing else is ever removed.
TEST(SiteList, RemovesOnlyWhatItWroteAndNoLongerWrites)
{
    struct Case {
        const char* what;
        void (*change)(State& s, const fs::path& dir);  // between the two runs
        std::vector<std::string> gone, kept;
    };
    const Case cases[] = {
        {"player switched off",
         [](State& s, const fs::path&) { s.PlayerOnPages = false; },
         {"player.js"},
         {"tracks0_0.htm", "notes.txt"}},
        {"album deleted",
         [](State& s, const fs::path&) { RemoveAlbum(s, 0, 1); },
         {"tracks0_1.htm", "tracks0_1.m3u", "tracks0_1.m3u8", "Blue Trio - Second.zip"},
         {"tracks0_0.htm", "tracks0_0.m3u8", "Blue Trio - First.zip", "notes.txt"}},
        {"album deleted, its page edited by the user",
         [](State& s, const fs::path& dir) {
             RemoveAlbum(s, 0, 1);
             WriteBytes(dir / "tracks0_1.htm", "mine now");
         },
         {"tracks0_1.m3u"},
         {"tracks0_1.htm", "notes.txt"}},
        {"album deleted, the list lost",
         [](State& s, const fs::path& dir) {
             RemoveAlbum(s, 0, 1);
             fs::remove(dir / SiteListName);
         },
         {},
         {"tracks0_1.htm", "tracks0_1.m3u", "Blue Trio - Second.zip"}},
        {"downloads and extended playlists off",
         [](State& s, const fs::path&) { s.Downloads = s.ExtendedPlaylists = false; },
         {"Blue Trio - First.zip", "all.m3u8", "artist0.m3u8", "tracks0_0.m3u8"},
         {"tracks0_0.m3u", "notes.txt"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        State s = TwoAlbums(dir.path.string());
        s.PlayerOnPages = s.ExtendedPlaylists = s.Downloads = true;
        WriteWebAlbum(s, dir / "index.htm");
        WriteBytes(dir.path / "notes.txt", "the user's");
        c.change(s, dir.path);
        WriteWebAlbum(s, dir / "index.htm");
        for (const std::string& name : c.gone)
            EXPECT_FALSE(fs::exists(dir.path / name)) << c.what << ": " << name;
        for (const std::string& name : c.kept)
            EXPECT_TRUE(fs::exists(dir.path / name)) << c.what << ": " << name;
        EXPECT_EQ(ReadBytes(dir.path / "notes.txt"), "the user's");
        EXPECT_TRUE(fs::exists(dir.path / "a/x.mp3"));
    }
}

TEST(SiteList, ReadsBackWhatItWritesAndSkipsLinesNotItsOwn)
{
    const std::vector<ListedFile> files = {{"tracks0_0.htm", 651, 1700000000123456789, 0},
                                           {"Blue Trio - First.zip", 70123, 1, 0x0123456789abcdefULL}};
    EXPECT_EQ(ParseSiteList(FormatSiteList(files)), files);
    std::string text = FormatSiteList(files);
    text += "garbage\n1\t2\t3\t../outside\n4\t5\t6\ta/b\n7\t8\t9\t.musalbum-site\n10\t11\t12\tcut";
    EXPECT_EQ(ParseSiteList(text), files);
    EXPECT_TRUE(ParseSiteList("not a list\n1\t2\t3\tx\n").empty());
}
