/*
 * Checks the catalog model: a State holds artists, each artist holds albums, and each album holds
 * songs. Each level keeps a count beside its vector of records, so a slot past the count can hold
 * a removed or reserved record. MakeCatalog names every record after its artist, which lets the
 * tests see that appends, removals, swaps, sorts and re-insertions move whole records together
 * with their albums and songs. Songs are added in two calls, ReserveSong then CommitSong, and only
 * the commit counts. The path tests decide whether a file lies under the album directory and what
 * its path is relative to that directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/text/texts.h"

using namespace musalbum;

namespace {

// A catalog whose artist names are the given ones, each artist with one album
// named after it and one song, so that moved records can be recognised.
State MakeCatalog(const std::vector<std::string>& names)
{
    State s;
    for (const std::string& n : names) {
        AppendArtist(s, n);
        // The artist was just appended, so its index is ArtistCount - 1.
        std::int32_t a = s.ArtistCount - 1;
        // The index in the album name tells equal artist names apart. For the names b, a, b, the
        // third album is "album of b #2". The stable-sort test reads these numbers back.
        AppendAlbum(s, a, "album of " + n + " #" + std::to_string(a));
        // The song goes into album 0 in two calls. ReserveSong puts the file name in the slot past
        // the songs, and CommitSong gives it a title and makes it count.
        ReserveSong(s, a, 0, n + ".mp3");
        CommitSong(s, a, 0, "song of " + n);
    }
    return s;
}

std::vector<std::string> Names(const State& s)
{
    // Only the first ArtistCount records are read, because those are the artists the catalog holds
    // by its count.
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i)
        out.push_back(s.Artists[i].Name);
    return out;
}

}  // namespace

TEST(Catalog, StartValues)
{
    State s;
    s.LangIndex = LangRussian;
    // ResetState sets the defaults checked below and stores the album directory as given, but it
    // leaves AlbumDirSet false.
    ResetState(s, "/home/user/music");
    EXPECT_EQ(s.ArtistCount, 0);
    EXPECT_TRUE(s.Artists.empty());
    EXPECT_EQ(s.CurArtist, 0);
    EXPECT_EQ(s.CurAlbum, 0);
    EXPECT_EQ(s.CurSong, 0);
    EXPECT_EQ(s.AlbumDir, "/home/user/music");
    EXPECT_FALSE(s.AlbumDirSet);
    EXPECT_FALSE(s.AlbumFileKnown);
    EXPECT_FALSE(s.UseSiteURL);
    EXPECT_EQ(s.HeaderHeight, 23);
    EXPECT_EQ(s.ListWidth, 36);
    EXPECT_EQ(s.HeaderStyle.FontSize, 18);
    EXPECT_EQ(s.ListStyle.FontSize, 10);
    EXPECT_EQ(s.TracksStyle.FontSize, 10);
    EXPECT_EQ(s.AlbumListFont.FontSize, 10);
    EXPECT_EQ(s.AlbumListFont.FontName.str(), "Arial");
    EXPECT_EQ(s.HeaderStyle.FontColor, 0x000088u);
    // The language survives the reset: detection happens before it.
    EXPECT_EQ(s.LangIndex, LangRussian);
}

TEST(Catalog, AppendArtistKeepsEarlierArtistsWhole)
{
    State s;
    AppendArtist(s, "First");
    ASSERT_EQ(s.ArtistCount, 1);
    EXPECT_EQ(s.Artists[0].Name, "First");
    EXPECT_EQ(s.Artists[0].AlbumCount, 0);

    // Assigning a built catalog and then appending a fourth artist checks that growing the artist
    // vector keeps each earlier artist's album and song.
    s = MakeCatalog({"a", "b", "c"});
    AppendArtist(s, "d");
    ASSERT_EQ(s.ArtistCount, 4);
    EXPECT_EQ(s.Artists.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.Artists[i].AlbumCount, 1);
        EXPECT_EQ(s.Artists[i].Albums[0].Songs[0].FileName, Names(s)[i] + ".mp3");
    }
    EXPECT_EQ(s.Artists[3].Name, "d");
    EXPECT_EQ(s.Artists[3].AlbumCount, 0);
}

TEST(Catalog, RemoveArtist)
{
    struct Case {
        std::vector<std::string> before;
        int k;
        std::vector<std::string> after;
    };
    // The cases remove the only artist, a middle one, the first and the last. In each case the
    // others close up in order.
    const Case cases[] = {
        {{"only"}, 0, {}},
        {{"a", "b", "c", "d"}, 1, {"a", "c", "d"}},
        {{"a", "b", "c", "d"}, 0, {"b", "c", "d"}},
        {{"a", "b", "c", "d"}, 3, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        State s = MakeCatalog(c.before);
        RemoveArtist(s, c.k);
        EXPECT_EQ(Names(s), c.after) << "removing " << c.k;
        // For artists, the count and the vector length still agree after a removal.
        EXPECT_EQ(s.ArtistCount, static_cast<std::int32_t>(s.Artists.size()));
        // Each artist moved with its own albums and songs.
        for (std::int32_t i = 0; i < s.ArtistCount; ++i)
            EXPECT_EQ(s.Artists[i].Albums[0].Songs[0].Title, "song of " + s.Artists[i].Name);
    }

    // Removing from an empty catalog changes nothing and does not fail.
    State empty;
    RemoveArtist(empty, 0);
    EXPECT_EQ(empty.ArtistCount, 0);
    EXPECT_TRUE(empty.Artists.empty());
}

TEST(Catalog, AlbumSlotIsFreshAfterRemoval)
{
    State s = MakeCatalog({"a"});
    // A cover on the first album shows later that removing a different album leaves this one
    // untouched.
    TAlbum& first = s.Artists[0].Albums[0];
    first.Cover = "cover.jpg";
    AppendAlbum(s, 0, "second");
    ReserveSong(s, 0, 1, "x.mp3");
    CommitSong(s, 0, 1, "x");

    RemoveAlbum(s, 0, 1);  // the last one: only the count goes down
    ASSERT_EQ(s.Artists[0].AlbumCount, 1);
    EXPECT_EQ(s.Artists[0].Albums[0].Cover, "cover.jpg");
    EXPECT_EQ(s.Artists[0].Albums[0].SongCount, 1);

    // Appending reuses the slot left past the count. The new album must come back blank, without
    // the removed album's cover or song.
    AppendAlbum(s, 0, "third");
    ASSERT_EQ(s.Artists[0].AlbumCount, 2);
    const TAlbum& reused = s.Artists[0].Albums[1];
    EXPECT_EQ(reused.Name, "third");
    EXPECT_EQ(reused.Cover, "");
    EXPECT_EQ(reused.SongCount, 0);

    RemoveAlbum(s, 0, 0);  // the first: the rest shifts down with its songs
    ASSERT_EQ(s.Artists[0].AlbumCount, 1);
    EXPECT_EQ(s.Artists[0].Albums[0].Name, "third");

    // This call removes the one album left, so the next call meets a count of zero.
    RemoveAlbum(s, 0, 0);
    RemoveAlbum(s, 0, 0);  // already none: the count does not wrap round
    EXPECT_EQ(s.Artists[0].AlbumCount, 0);
}

TEST(Catalog, SongsAreReservedThenCommitted)
{
    State s = MakeCatalog({"a"});
    TAlbum& album = s.Artists[0].Albums[0];
    // Reserving fills the slot past the songs, here index 1, without raising SongCount.
    ReserveSong(s, 0, 0, "Rock/b.mp3");
    EXPECT_EQ(album.SongCount, 1) << "a reserved song does not count";

    // A second reservation takes the same slot. The commit below therefore finds "Rock/c.mp3" at
    // index 1, and "Rock/b.mp3" is gone.
    ReserveSong(s, 0, 0, "Rock/c.mp3");
    CommitSong(s, 0, 0, "c");
    ASSERT_EQ(album.SongCount, 2);
    EXPECT_EQ(album.Songs[1].Title, "c");
    EXPECT_EQ(album.Songs[1].FileName, "Rock/c.mp3");

    ReserveSong(s, 0, 0, "d.mp3");
    CommitSong(s, 0, 0, "d");
    // The songs are b, c, d at this point. Removing index 0 shifts "c" and "d" down to indices 0
    // and 1.
    RemoveSong(s, 0, 0, 0);
    ASSERT_EQ(album.SongCount, 2);
    EXPECT_EQ(album.Songs[0].Title, "c");
    EXPECT_EQ(album.Songs[1].FileName, "d.mp3");
    // These calls remove the two songs left, and the third meets an empty album with its count
    // staying at zero.
    RemoveSong(s, 0, 0, 1);
    RemoveSong(s, 0, 0, 0);
    RemoveSong(s, 0, 0, 0);
    EXPECT_EQ(album.SongCount, 0);
}

TEST(Catalog, SlotsGrowWithWhatTheCatalogHolds)
{
    // No artist carries 201 album slots, no album 201 song slots.
    State s;
    // The test bounds capacities from above instead of checking exact sizes. A thousand artists
    // without albums may each hold at most one album slot.
    for (int i = 0; i < 1000; ++i)
        AppendArtist(s, "artist");
    for (const TArtist& a : s.Artists)
        EXPECT_LT(a.Albums.capacity(), 2u);
    // One album gives its artist fewer than ten album slots and gives the album fewer than two
    // song slots.
    AppendAlbum(s, 5, "one");
    EXPECT_LT(s.Artists[5].Albums.capacity(), 10u);
    EXPECT_LT(s.Artists[5].Albums[0].Songs.capacity(), 2u);

    // ...and yet the capacity of 201 is reachable.
    for (int i = 1; i < SlotCapacity; ++i)
        AppendAlbum(s, 5, "more");
    EXPECT_EQ(s.Artists[5].AlbumCount, SlotCapacity);
    // The last album, index 200, is filled with SlotCapacity songs, each reserved and then
    // committed.
    for (int i = 0; i < SlotCapacity; ++i) {
        ReserveSong(s, 5, 200, "f" + std::to_string(i));
        CommitSong(s, 5, 200, "t" + std::to_string(i));
    }
    EXPECT_EQ(s.Artists[5].Albums[200].SongCount, SlotCapacity);
    EXPECT_EQ(s.Artists[5].Albums[200].Songs[200].FileName, "f200");
}

TEST(Catalog, NameOrderIsBytewiseUnsigned)
{
    struct Case {
        std::string a, b;
        bool less;
    };
    // Names compare by unsigned bytes. 'Z' is 0x5A and 'a' is 0x61, so "Zeta" < "alpha". A
    // Cyrillic letter in UTF-8 starts with a byte of 0x80 or more, so it sorts after Latin. "\x7f"
    // < "\x80" holds only when bytes are unsigned.
    const Case cases[] = {
        {"Zeta", "alpha", true},          // capitals before small letters
        {"a", "ab", true},                // a prefix is smaller
        {"ab", "a", false},
        {"same", "same", false},
        {"zzz", "Альфа", true},           // Latin before Cyrillic
        {"\x7f", "\x80", true},           // bytes compare as unsigned
        {"\xff", "\x01", false},
        {"", "a", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(Catalog, SortMovesWholeRecordsAndKeepsEqualNamesInOrder)
{
    struct Case {
        std::vector<std::string> before, after;
    };
    // In the first case the capitals come first by byte value, and each capital name stays ahead
    // of its small-letter twin.
    const Case cases[] = {
        {{"beta", "Alpha", "alpha", "Beta"}, {"Alpha", "Beta", "alpha", "beta"}},
        {{"ab", "a"}, {"a", "ab"}},
        {{"Яблоко", "apple", "Apple"}, {"Apple", "apple", "Яблоко"}},
        {{"x"}, {"x"}},
    };
    for (const Case& c : cases) {
        State s = MakeCatalog(c.before);
        SortArtists(s);
        EXPECT_EQ(Names(s), c.after);
        for (std::int32_t i = 0; i < s.ArtistCount; ++i)
            EXPECT_EQ(s.Artists[i].Albums[0].Songs[0].FileName, s.Artists[i].Name + ".mp3");
    }

    // Equal names: the album names carry the original positions.
    State s = MakeCatalog({"b", "a", "b", "a", "b"});
    // The names b, a, b, a, b sit at indices 0 to 4. A stable sort keeps the a's as #1, #3 and the
    // b's as #0, #2, #4.
    SortArtists(s);
    std::vector<std::string> albums;
    for (const TArtist& a : s.Artists)
        albums.push_back(a.Albums[0].Name);
    EXPECT_EQ(albums, (std::vector<std::string>{"album of a #1", "album of a #3", "album of b #0",
                                                "album of b #2", "album of b #4"}));
}

TEST(Catalog, SwapArtistsExchangesWholeRecords)
{
    State s = MakeCatalog({"a", "b", "c"});
    // SwapArtists(s, 1) exchanges the artist at index 1 with the one after it.
    SwapArtists(s, 1);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(s.Artists[1].Albums[0].Songs[0].Title, "song of c");
}

TEST(Catalog, InsertPutsARemovedEntryBackInItsPlace)
{
    // Each level at its first, middle and last place: the catalog is as before.
    for (std::int32_t k : {0, 1, 2}) {
        State s = MakeCatalog({"a", "b", "c"});
        // Each artist gains albums "second" and "third", and its album 0 gains two more songs. For
        // k = 0, 1, 2 there is then a first, middle and last artist and album to take out.
        for (std::int32_t a = 0; a < 3; ++a)
            for (const char* name : {"second", "third"}) {
                AppendAlbum(s, a, name);
                ReserveSong(s, a, 0, std::string(name) + ".mp3");
                CommitSong(s, a, 0, name);
            }
        // This copy is the reference that same() compares against after each remove-and-insert
        // pair.
        const State before = s;
        auto same = [&] {
            ASSERT_EQ(s.ArtistCount, before.ArtistCount);
            for (std::size_t a = 0; a < 3; ++a) {
                ASSERT_EQ(s.Artists[a].Name, before.Artists[a].Name);
                ASSERT_EQ(s.Artists[a].AlbumCount, before.Artists[a].AlbumCount);
                for (std::size_t b = 0; b < s.Artists[a].AlbumCount; ++b) {
                    EXPECT_EQ(s.Artists[a].Albums[b].Name, before.Artists[a].Albums[b].Name);
                    ASSERT_EQ(s.Artists[a].Albums[b].SongCount, before.Artists[a].Albums[b].SongCount);
                    for (std::size_t n = 0; n < s.Artists[a].Albums[b].SongCount; ++n)
                        EXPECT_EQ(s.Artists[a].Albums[b].Songs[n].Title,
                                  before.Artists[a].Albums[b].Songs[n].Title);
                }
            }
        };
        // The record is copied out before RemoveArtist and handed back to InsertArtist at the same
        // index.
        TArtist artist = s.Artists[std::size_t(k)];
        RemoveArtist(s, k);
        InsertArtist(s, k, std::move(artist));
        same();
        TAlbum album = s.Artists[1].Albums[std::size_t(k)];
        RemoveAlbum(s, 1, k);
        InsertAlbum(s, 1, k, std::move(album));
        same();
        // Album 0 of artist 1 holds three songs, and k % 2 picks the first or the second.
        TSong song = s.Artists[1].Albums[0].Songs[std::size_t(k) % 2];
        RemoveSong(s, 1, 0, k % 2);
        ReserveSong(s, 1, 0, "cancelled.mp3");  // a slot past the songs is no song
        // InsertSong has to place the song in front of the reserved slot. same() compares
        // SongCount, so the reserved slot must not count.
        InsertSong(s, 1, 0, k % 2, std::move(song));
        same();
    }
    // The last artist gone and back.
    State one = MakeCatalog({"only"});
    TArtist only = one.Artists[0];
    RemoveArtist(one, 0);
    InsertArtist(one, 0, std::move(only));
    EXPECT_EQ(Names(one), std::vector<std::string>{"only"});
    EXPECT_EQ(one.Artists[0].Albums[0].Songs[0].Title, "song of only");
}

TEST(CatalogPaths, FolderAndNameOfFile)
{
    struct Case {
        std::string full, folder, name;
    };
    // The split is at the last '/'. A file at the root keeps "/" as its folder, and a bare name
    // has an empty folder.
    const Case cases[] = {
        {"/music/x.mp3", "/music", "x.mp3"},
        {"/music/Rock/a b.mp3", "/music/Rock", "a b.mp3"},
        {"/x.mp3", "/", "x.mp3"},
        {"x.mp3", "", "x.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfFile(c.full), c.folder) << c.full;
        EXPECT_EQ(FileNameOnly(c.full), c.name) << c.full;
    }
}

TEST(CatalogPaths, AlbumDirectoryTestAndRelativePath)
{
    struct Case {
        std::string albumDir, currentDir, file;
        bool inside;
        std::string relative;
    };
    // A relative album directory is taken against currentDir, and an empty one means currentDir
    // itself. Trailing separators and "./" do not matter. A file counts as inside only if its path
    // continues after a separator past the folder, so "/music2" and "/music" itself are outside.
    const Case cases[] = {
        {"/music", "/", "/music/x.mp3", true, "x.mp3"},
        {"/music", "/", "/music/Rock/a.mp3", true, "Rock/a.mp3"},
        {"/music", "/", "/music2/a.mp3", false, ""},       // name only begins alike
        {"/music", "/", "/other/a.mp3", false, ""},
        {"/music", "/", "/Music/a.mp3", false, ""},         // letter case matters
        {"/music", "/", "/music", false, ""},               // the folder itself is no file
        {"/music", "/", "/music/../etc/a.mp3", false, ""},  // leaves the folder
        {"/music/", "/", "/music/x.mp3", true, "x.mp3"},    // typed final separator
        {"/music//", "/", "/music/Rock/x.mp3", true, "Rock/x.mp3"},
        {"/music/./", "/", "/music/x.mp3", true, "x.mp3"},
        {"/", "/home", "/music/x.mp3", true, "music/x.mp3"},  // the root works
        {"music", "/home/u", "/home/u/music/x.mp3", true, "x.mp3"},  // relative
        {"music", "/home/u", "/home/music/x.mp3", false, ""},
        {"../music", "/home/u", "/home/music/x.mp3", true, "x.mp3"},
        {"", "/home/u", "/home/u/x.mp3", true, "x.mp3"},  // empty: the current folder
    };
    for (const Case& c : cases) {
        // rel starts as "unchanged", so the test can see it is written only when the file lies
        // inside.
        std::string rel = "unchanged";
        bool inside = InsideAlbumDir(c.albumDir, c.currentDir, c.file, &rel);
        EXPECT_EQ(inside, c.inside) << c.albumDir << " | " << c.file;
        if (c.inside)
            EXPECT_EQ(rel, c.relative) << c.albumDir << " | " << c.file;
        else
            EXPECT_EQ(rel, "unchanged");
    }
}

TEST(CatalogPaths, RelativeAlbumDirIsTakenAgainstTheFolderItWasTypedIn)
{
    State s;
    // SetTypedAlbumDir keeps the text as typed and remembers the folder it was typed in, here
    // "/home/u".
    SetTypedAlbumDir(s, "music", "/home/u");
    EXPECT_EQ(s.AlbumDir, "music");
    std::string rel;
    // The process has meanwhile moved into the album directory itself.
    EXPECT_EQ(AlbumFolder(s, "/home/u/music"), "/home/u/music");
    EXPECT_TRUE(InsideAlbumDir(s, "/home/u/music", "/home/u/music/a.mp3", &rel));
    EXPECT_EQ(rel, "a.mp3");

    s.AlbumDir = "other";  // set elsewhere: the current directory serves
    // Set directly, a relative name is joined to the current directory passed in. An absolute name
    // loses its trailing separator.
    EXPECT_EQ(AlbumFolder(s, "/srv"), "/srv/other");
    s.AlbumDir = "/abs/";
    EXPECT_EQ(AlbumFolder(s, "/srv"), "/abs");
}
