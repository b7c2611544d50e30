/*
 * Checks the album file format end to end: the exact bytes the writer makes for a small catalog,
 * round trips of awkward texts and style records, and how opening handles missing, cut,
 * wrong-version or impossible input. Expected images are built by hand with Hex and I32 and
 * compared with AlbumFileImage, the bytes SaveAlbumFile leaves on disk and ParseAlbumFile results,
 * while Snapshot shows that a refused open left the State as it was. The second group covers the
 * settings block after the catalog: it is written only for values off their defaults, a damaged
 * one opens the catalog with default settings, and one of a later version is kept through saves
 * until something it could hold changes.
 */
#include <gtest/gtest.h>

#include "support/app_error.h"
#include "support/files.h"
#include "support/processes.h"

#include <climits>
#include <filesystem>
#include <iterator>
#include <random>
#include <sys/stat.h>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Each int becomes one byte through the char cast, so only the low eight bits of each value count.
std::string Hex(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// Writes the value as four little-endian bytes: I32(61500) gives 3C F0 00 00 and I32(-1) gives FF
// FF FF FF.
std::string I32(std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    return Hex({int(u & 0xFF), int(u >> 8 & 0xFF), int(u >> 16 & 0xFF), int(u >> 24 & 0xFF)});
}

// Start values, with the catalog of the worked example: D:\M, A > B > C in c.mp3.
State WorkedExample()
{
    // ReserveSong records the file name and CommitSong then gives that song its title. Both are
    // needed before the song counts in the album.
    State s;
    ResetState(s, "/start");
    s.AlbumDir = "D:\\M";
    AppendArtist(s, "A");
    AppendAlbum(s, 0, "B");
    ReserveSong(s, 0, 0, "c.mp3");
    CommitSong(s, 0, 0, "C");
    return s;
}

// Everything Open may change, to see that a refused file changed nothing.
std::string Snapshot(const State& s)
{
    // The pieces are joined with separators, and the whole file image is included, so a change to
    // any part of the catalog, styles or file fields shows up as a different string.
    return AlbumFileImage(s) + "|" + s.AlbumFileName + "|" + std::to_string(s.AlbumDirSet) +
           std::to_string(s.AlbumFileKnown) + "|" + std::to_string(s.FileVersion) + "|" +
           std::to_string(s.CurArtist) + "," + std::to_string(s.CurAlbum) + "|" +
           std::to_string(s.Artists.size());
}

// A style image of the start values written out by hand: size, "Arial", 0x000088.
std::string DefaultFontPart(int size)
{
    // 4 bytes of size, a length byte, the five letters, 45 padding NULs, a zero byte and a 4-byte
    // colour make 60 bytes per font part.
    std::string p = I32(size) + Hex({5}) + "Arial" + std::string(45, '\0') + Hex({0}) +
                    Hex({0x88, 0, 0, 0});
    return p;
}

}  // namespace

TEST(AlbumFile, WorkedExampleIsExactly925Bytes)
{
    // 46 catalog bytes, 864 style bytes and 15 closing bytes add up to 925.
    std::string image = AlbumFileImage(WorkedExample());
    ASSERT_EQ(image.size(), 925u);
    std::string head = Hex({0x01, 0, 0, 0, 0x04, 0, 0, 0, 0x44, 0x3A, 0x5C, 0x4D, 0x01, 0, 0, 0,
                            0x01, 0, 0, 0, 0x41, 0x01, 0x01, 0, 0, 0, 0x42, 0, 0, 0, 0, 0x01,
                            0x01, 0, 0, 0, 0x43, 0x05, 0, 0, 0, 0x63, 0x2E, 0x6D, 0x70, 0x33});
    ASSERT_EQ(head.size(), 46u);
    EXPECT_EQ(image.substr(0, 46), head);
    // Four 60-byte font parts and three 208-byte zero runs make 240 + 624 = 864 bytes.
    std::string styles = DefaultFontPart(18) + std::string(208, '\0') + DefaultFontPart(10) +
                         std::string(208, '\0') + DefaultFontPart(10) + std::string(208, '\0') +
                         DefaultFontPart(10);
    ASSERT_EQ(styles.size(), 864u);
    EXPECT_EQ(image.substr(46, 864), styles);
    // The last 15 bytes start at 46 + 864 = 910.
    EXPECT_EQ(image.substr(910), Hex({0, 0, 0, 0, 0x17, 0x24, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    TempDir dir;
    State s = WorkedExample();
    // Saving must put exactly the in-memory image on disk and record the file as version 1.
    SaveAlbumFile(s, dir / "songs.mal");
    EXPECT_EQ(ReadBytes(dir / "songs.mal"), image);
    EXPECT_EQ(s.FileVersion, 1);
}

TEST(AlbumFile, RoundTripKeepsEverythingByteForByte)
{
    State s;
    ResetState(s, "/start");
    // The explicit length keeps the two non-UTF-8 bytes together with the 300 'd' characters as
    // one path.
    s.AlbumDir = std::string("/m\xC0\xFF", 4) + std::string(300, 'd');  // not UTF-8, long
    AppendArtist(s, "");                                        // empty name, no albums
    // The length 7 is required, because without it the string would end at the embedded NUL and
    // lose "x".
    AppendArtist(s, std::string("Bj\xF6rk\0x", 7));            // Latin-1 byte, inner NUL
    AppendAlbum(s, 1, "Empty album");                           // no songs
    AppendAlbum(s, 1, "Full");
    s.Artists[1].Albums[1].Cover = "covers/f.jpg";
    // Titles grow from 0 to 254 characters, so the check on Songs[254] below sees the longest one.
    for (int k = 0; k < 255; ++k) {  // beyond the usual 201: kept
        ReserveSong(s, 1, 1, "f/" + std::to_string(k) + ".mp3");
        CommitSong(s, 1, 1, std::string(k, 'x'));
    }
    AppendArtist(s, "Пётр " + std::string(400, 'z'));
    // A 70000-byte album name is longer than any 16-bit length could hold.
    AppendAlbum(s, 2, std::string(70000, 'n'));
    ReserveSong(s, 2, 0, "a b/ж.wav");
    CommitSong(s, 2, 0, "\x01\x7F\x80");

    // Style records full of bytes with no meaning (alignment, after short strings).
    std::mt19937 rng(7);
    auto randomImage = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v)
            b = static_cast<std::uint8_t>(rng());
        return v;
    };
    // Filling whole style records with random bytes and comparing Image() after reopening shows
    // that every byte is kept, including those with no meaning.
    s.HeaderStyle = TFrameStyle::FromImage(randomImage(FrameStyleSize).data());
    s.ListStyle = TFrameStyle::FromImage(randomImage(FrameStyleSize).data());
    s.TracksStyle = TFrameStyle::FromImage(randomImage(FrameStyleSize).data());
    s.AlbumListFont = TFontStyle::FromImage(randomImage(FontStyleSize).data());
    s.HeaderText = std::string(1000, 'h') + "\xE9";
    s.HeaderHeight = 250;
    s.ListWidth = 0;
    s.UseSiteURL = true;
    s.SiteURL = "http://example.org/music";
    s.CopyrightHTML = "<p>" + std::string(5000, 'c') + "</p>";

    TempDir dir;
    std::string path = dir / "round.mal";
    SaveAlbumFile(s, path);
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes, AlbumFileImage(s));

    // t starts from another base and with an artist of its own, so the checks below show that
    // opening replaces the catalog rather than adding to it.
    State t;
    ResetState(t, "/elsewhere");
    AppendArtist(t, "old");
    OpenAlbumFile(t, path);
    EXPECT_EQ(AlbumFileImage(t), bytes);
    ASSERT_EQ(t.ArtistCount, 3);
    ASSERT_EQ(t.Artists.size(), 3u);
    EXPECT_EQ(t.AlbumDir, s.AlbumDir);
    EXPECT_EQ(t.Artists[0].Name, "");
    EXPECT_EQ(t.Artists[0].AlbumCount, 0);
    EXPECT_EQ(t.Artists[1].Name, s.Artists[1].Name);
    ASSERT_EQ(t.Artists[1].AlbumCount, 2);
    EXPECT_EQ(t.Artists[1].Albums[0].SongCount, 0);
    EXPECT_EQ(t.Artists[1].Albums[1].Cover, "covers/f.jpg");
    ASSERT_EQ(t.Artists[1].Albums[1].SongCount, 255);
    ASSERT_EQ(t.Artists[1].Albums[1].Songs.size(), 255u);
    EXPECT_EQ(t.Artists[1].Albums[1].Songs[254].Title, std::string(254, 'x'));
    EXPECT_EQ(t.Artists[1].Albums[1].Songs[254].FileName, "f/254.mp3");
    EXPECT_EQ(t.Artists[2].Albums[0].Name.size(), 70000u);
    EXPECT_EQ(t.Artists[2].Albums[0].Songs[0].Title, "\x01\x7F\x80");
    EXPECT_EQ(t.HeaderStyle.Image(), s.HeaderStyle.Image());
    EXPECT_EQ(t.ListStyle.Image(), s.ListStyle.Image());
    EXPECT_EQ(t.TracksStyle.Image(), s.TracksStyle.Image());
    EXPECT_EQ(t.AlbumListFont.Image(), s.AlbumListFont.Image());
    EXPECT_EQ(t.HeaderText, s.HeaderText);
    EXPECT_EQ(t.HeaderHeight, 250);
    EXPECT_EQ(t.ListWidth, 0);
    EXPECT_TRUE(t.UseSiteURL);
    EXPECT_EQ(t.SiteURL, s.SiteURL);
    EXPECT_EQ(t.CopyrightHTML, s.CopyrightHTML);
    EXPECT_EQ(t.AlbumFileName, path);
    EXPECT_TRUE(t.AlbumFileKnown);
    EXPECT_EQ(t.FileVersion, 1);
    // Opening selects the first artist and album again, whatever t had before.
    EXPECT_EQ(t.CurArtist, 0);
    EXPECT_EQ(t.CurAlbum, 0);
}

TEST(AlbumFile, StoredAlbumDirDecidesWhetherItIsConfirmed)
{
    TempDir dir;
    struct Case {
        std::string albumDir;
        bool setBefore;
        AlbumDirOutcome outcome;
        bool setAfter;
    };
    // An existing folder is Found and marks the directory set, and a missing one clears the mark.
    // A one-character or empty stored directory gives Kept and leaves the earlier mark as it was.
    const Case cases[] = {
        {dir.path.string(), false, AlbumDirOutcome::Found, true},
        {dir / "gone", true, AlbumDirOutcome::Missing, false},
        {"/", false, AlbumDirOutcome::Kept, false},  // one character: unchanged
        {"", true, AlbumDirOutcome::Kept, true},
    };
    for (const Case& c : cases) {
        State s = WorkedExample();
        s.AlbumDir = c.albumDir;
        SaveAlbumFile(s, dir / "d.mal");
        State t;
        ResetState(t, "/x");
        t.AlbumDirSet = c.setBefore;
        t.AlbumDirBase = "/stale";
        EXPECT_EQ(OpenAlbumFile(t, dir / "d.mal"), c.outcome) << c.albumDir;
        EXPECT_EQ(t.AlbumDirSet, c.setAfter) << c.albumDir;
        EXPECT_EQ(t.AlbumDir, c.albumDir);
        // Whatever the outcome, the base becomes the process's current directory, replacing
        // "/stale".
        EXPECT_EQ(t.AlbumDirBase, fs::current_path().string());
    }
}

TEST(AlbumFile, FileWithoutArtistsEmptiesTheCatalog)
{
    State empty;
    ResetState(empty, "/x");
    empty.HeaderText = "kept";
    TempDir dir;
    // A file written from a reset state with no artists, carrying only a changed header text.
    WriteBytes(dir / "none.mal", AlbumFileImage(empty));

    State s = WorkedExample();
    // Opening it must empty a catalog that had one artist, rather than keeping the old one, and
    // must still take the file's header text.
    OpenAlbumFile(s, dir / "none.mal");
    EXPECT_EQ(s.ArtistCount, 0);
    EXPECT_TRUE(s.Artists.empty());
    EXPECT_EQ(s.HeaderText, "kept");
    EXPECT_TRUE(s.AlbumFileKnown);
}

TEST(AlbumFile, OpenFailuresChangeOnlyWhatTheyMay)
{
    TempDir dir;
    State base = WorkedExample();
    base.AlbumFileName = "/before.mal";
    base.AlbumFileKnown = true;
    base.FileVersion = 1;
    base.CurArtist = 0;

    // Missing file, a folder: FileError, nothing changed.
    for (const std::string& path : {dir / "missing.mal", dir.path.string()}) {
        State s = base;
        std::string before = Snapshot(s);
        SCOPED_TRACE(path);
        ExpectAppError(s.T(TextId::FileError), [&] { OpenAlbumFile(s, path); });
        EXPECT_EQ(Snapshot(s), before);
    }

    // Version 2: InvalidFileVersion; name and version word taken, all else unchanged.
    std::string v2 = AlbumFileImage(WorkedExample());
    // Setting the first byte changes the little-endian version word from 1 to 2.
    v2[0] = 2;
    WriteBytes(dir / "v2.mal", v2);
    for (bool known : {false, true}) {
        State s = base;
        s.AlbumFileKnown = known;
        std::string image = AlbumFileImage(s);
        bool captionSet = false;
        ExpectAppError(Text(TextId::InvalidFileVersion, s.LangIndex), [&] {
            // The callback runs once the file name is taken, before the version error. captionSet
            // shows that the name was already set at that point.
            OpenAlbumFile(s, dir / "v2.mal", [&] { captionSet = s.AlbumFileName == dir / "v2.mal"; });
        });
        EXPECT_TRUE(captionSet);
        EXPECT_EQ(s.AlbumFileName, dir / "v2.mal");
        EXPECT_EQ(s.FileVersion, 2);
        // Only the name and the version word change: the known flag and the whole catalog image
        // stay as they were.
        EXPECT_EQ(s.AlbumFileKnown, known);
        EXPECT_EQ(AlbumFileImage(s), image);
    }
}

TEST(AlbumFile, EveryTruncationIsRefusedWithNothingChanged)
{
    std::string image = AlbumFileImage(WorkedExample());
    TempDir dir;
    State s;
    ResetState(s, "/x");
    AppendArtist(s, "mine");
    s.AlbumFileName = "/mine.mal";
    std::string before = Snapshot(s);
    // Each prefix from the empty file up to 924 bytes is cut inside the catalog or styles, since
    // this example has no settings block.
    for (std::size_t n = 0; n < image.size(); ++n) {
        WriteBytes(dir / "cut.mal", image.substr(0, n));
        bool named = false;
        SCOPED_TRACE(n);
        ExpectAppError(s.T(TextId::FileError), [&] { OpenAlbumFile(s, dir / "cut.mal", [&] { named = true; }); });
        // Unlike the version-2 case, a cut file never reaches the naming callback, so the old file
        // name stays.
        EXPECT_FALSE(named) << n;
        ASSERT_EQ(Snapshot(s), before) << n;
    }
}

TEST(AlbumFile, ImpossibleCountsAreRefusedWithoutAllocating)
{
    const std::string image = AlbumFileImage(WorkedExample());
    // Offsets in the worked example: AlbumDir count 4, ArtistCount 12, artist
    // name count 16, album name count 22, song title count 32.
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // Each case overwrites one length or count word at an offset listed above. "One past the end"
    // is 925 - 8 + 1 = 918, one byte more than follows the count. A count of 200 is small and
    // positive, so it can be refused only by comparing it with the 909 bytes left after the count.
    const Case cases[] = {
        {"huge text", 4, 0x7FFFFFFF},
        {"negative text", 4, -1},
        {"text one past the end", 4, std::int32_t(image.size() - 8 + 1)},
        {"huge artist count", 12, 0x7FFFFFFF},
        {"negative artist count", 12, -5},
        {"minimum negative artist count", 12, INT32_MIN},
        {"artists the file cannot hold", 12, 200},
        {"huge artist name", 16, 0x40000000},
        {"negative album name", 22, -100},
        {"huge song title", 32, 0x7FFFFFF0},
    };
    for (const Case& c : cases) {
        std::string bad = image;
        bad.replace(c.offset, 4, I32(c.value));
        AlbumFileContents out;
        EXPECT_EQ(ParseAlbumFile(bad, out), AlbumFileStatus::Damaged) << c.what;
    }
    // Album and song counts beyond what follows.
    for (std::size_t offset : {21u, 31u}) {
        std::string bad = image;
        bad[offset] = static_cast<char>(0xFF);
        AlbumFileContents out;
        EXPECT_EQ(ParseAlbumFile(bad, out), AlbumFileStatus::Damaged) << offset;
    }
    // Bytes after the last text are ignored.
    AlbumFileContents out;
    // Extra bytes that do not form a settings block are ignored, so the file still parses as Ok.
    EXPECT_EQ(ParseAlbumFile(image + "tail", out), AlbumFileStatus::Ok);
}

TEST(AlbumFile, SaveReplacesTheOldFileKeepingItsRights)
{
    TempDir dir;
    std::string path = dir / "a.mal";
    WriteBytes(path, "old contents");
    // The old file's mode is set to 0640 so that the check below can show the replacement kept it.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    State s = WorkedExample();
    SaveAlbumFile(s, path);
    EXPECT_EQ(ReadBytes(path), AlbumFileImage(s));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a symbolic link the link stays and its target gets the bytes.
    std::string link = dir / "link.mal";
    fs::create_symlink(path, link);
    s.HeaderText = "via link";
    SaveAlbumFile(s, link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), AlbumFileImage(s));
    // Exactly two entries, the target and the link, show that no temporary file was left and the
    // link was not replaced by a regular file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

// A full disk during Save: Faults.FullDiskDuringSaveKeepsTheOldFileAndTheNextSaveWorks.
TEST(AlbumFile, SaveWhereNoFileCanBeFails)
{
    TempDir dir;
    // A folder that does not exist, and a folder standing where the file should be.
    State s = WorkedExample();
    // One target lies under folders that do not exist, and the other is the test folder itself
    // standing where the file should be.
    for (const std::string& bad : {dir / "no/such/dir/x.mal", dir.path.string()}) {
        SCOPED_TRACE(bad);
        ExpectAppError(s.T(TextId::FileError), [&] { SaveAlbumFile(s, bad); });
    }
    EXPECT_TRUE(fs::is_directory(dir.path));
    // A failed save must leave nothing behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 0);
}

TEST(AlbumFile, FullDiskLeavesTheOldFileWhole)
{
    // A small file system of its own, seen only by a child process.
    TempDir dir;
    // The lambda runs in a child process on its own 64k file system. Its return code tells which
    // check failed, and Skip means the mount was not allowed.
    const int code = InPrivateTmpfs(dir.path, "64k", [&] {
        std::string path = dir / "full.mal";
        State s = WorkedExample();
        SaveAlbumFile(s, path);
        const std::string oldBytes = ReadBytes(path);
        s.CopyrightHTML = std::string(200000, 'c');
        if (ErrorOf([&] { SaveAlbumFile(s, path); }) != s.T(TextId::FileError))
            return 3;
        if (ReadBytes(path) != oldBytes)
            return 4;
        // One entry means the failed save left no temporary file next to the old one.
        if (std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()) != 1)
            return 6;
        return 0;
    });
    if (code == Skip)
        GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(code, 0) << "3 wrong text or no error, 4 old file changed, 6 file left";
}

TEST(AlbumFile, NamesWithoutExtensionGetMal)
{
    // ".mal" is added only when the last part of the name has no extension. The dot in "m.d"
    // belongs to a folder and does not count, and ".bak" is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"/m/songs", "/m/songs.mal"},
        {"/m/songs.mal", "/m/songs.mal"},
        {"/m/songs.bak", "/m/songs.bak"},
        {"/m.d/songs", "/m.d/songs.mal"},
        {"songs", "songs.mal"},
        {"/m/песни", "/m/песни.mal"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(WithAlbumExtension(in), out) << in;
}

TEST(AlbumFile, ExampleAlbumReadsAndWritesBackUnchanged)
{
    std::string path = std::string(MUSALBUM_SOURCE_DIR) + "/examples/album/example.mal";
    std::string bytes = ReadBytes(path);
    ASSERT_FALSE(bytes.empty());
    AlbumFileContents c;
    ASSERT_EQ(ParseAlbumFile(bytes, c), AlbumFileStatus::Ok);
    State s;
    ResetState(s, "/x");
    // Reading the shipped example and writing it again must give the same bytes, so the example is
    // in the writer's own form.
    ApplyAlbumFile(s, std::move(c));
    EXPECT_EQ(AlbumFileImage(s), bytes);
    // Every song file of the example is there.
    ASSERT_GT(s.ArtistCount, 0);
    // Song file names are relative to the example's folder, so each is joined to examples/album
    // before the check.
    for (const TArtist& a : s.Artists)
        for (const TAlbum& b : a.Albums)
            for (const TSong& song : b.Songs)
                EXPECT_TRUE(fs::is_regular_file(std::string(MUSALBUM_SOURCE_DIR) +
                                                "/examples/album/" + song.FileName))
                    << song.FileName;
}

namespace {

// The worked example with every addition of the settings block in use.
State WithAdditions()
{
    // Adds album D with three songs titled as their files, and an artist E with no albums. Both
    // site options are turned on, and D's first two songs get lengths of 0 and 61500 ms while the
    // third stays unknown.
    State s = WorkedExample();
    AppendAlbum(s, 0, "D");
    for (const char* f : {"d1.mp3", "d2.mp3", "d3.mp3"}) {
        ReserveSong(s, 0, 1, f);
        CommitSong(s, 0, 1, f);
    }
    AppendArtist(s, "E");
    s.PlayerOnPages = true;
    s.ExtendedPlaylists = true;
    s.Artists[0].Albums[1].Songs[0].DurationMs = 0;
    s.Artists[0].Albums[1].Songs[1].DurationMs = 61500;
    return s;
}

// The part of an image before its settings block.
std::string WithoutBlock(State s)
{
    // The state is taken by value, so putting every addition back to its default here does not
    // touch the caller's copy. The writer then makes no block.
    s.PlayerOnPages = false;
    s.ExtendedPlaylists = false;
    for (TArtist& a : s.Artists)
        for (TAlbum& b : a.Albums)
            for (TSong& song : b.Songs)
                song.DurationMs = UnknownDuration;
    return AlbumFileImage(s);
}

}  // namespace

TEST(AlbumFileSettings, BlockFollowsTheOldImageAndComesBack)
{
    const State s = WithAdditions();
    const std::string base = WithoutBlock(s);
    // The length word is 9 + 9 + 8 + 12 + 8 = 46: two flag entries of 9 bytes each, then an SDUR
    // header of 8 bytes, 12 bytes of artist 0, album 1 and count 2, and two 4-byte lengths. Album
    // B has no known length and gets no record, and D's list stops at the unknown third song.
    const std::string block = "RAZSETS" + Hex({0x1A}) + I32(1) + I32(9 + 9 + 8 + 12 + 8) +
                              "PLYR" + I32(1) + Hex({1}) + "XM3U" + I32(1) + Hex({1}) +
                              "SDUR" + I32(12 + 8) + I32(0) + I32(1) + I32(2) + I32(0) + I32(61500);
    TempDir dir;
    State saved = s;
    SaveAlbumFile(saved, dir / "a.mal");
    const std::string bytes = ReadBytes(dir / "a.mal");
    EXPECT_EQ(bytes, base + block);

    State t;
    ResetState(t, "/x");
    OpenAlbumFile(t, dir / "a.mal");
    EXPECT_TRUE(t.PlayerOnPages);
    EXPECT_TRUE(t.ExtendedPlaylists);
    const TAlbum& d = t.Artists[0].Albums[1];
    EXPECT_EQ(d.Songs[0].DurationMs, 0);
    EXPECT_EQ(d.Songs[1].DurationMs, 61500);
    // D's third song was not written, yet it reads back as unknown, just like song C of album B.
    EXPECT_EQ(d.Songs[2].DurationMs, UnknownDuration);
    EXPECT_EQ(t.Artists[0].Albums[0].Songs[0].DurationMs, UnknownDuration);
    EXPECT_EQ(AlbumFileImage(t), bytes);

    // Opening a file without a block puts every addition back to its default.
    WriteBytes(dir / "plain.mal", base);
    // t still holds the additions from the first open. Opening a file without a block must put
    // them all back to their defaults.
    OpenAlbumFile(t, dir / "plain.mal");
    EXPECT_FALSE(t.PlayerOnPages);
    EXPECT_FALSE(t.ExtendedPlaylists);
    EXPECT_EQ(t.Artists[0].Albums[1].Songs[1].DurationMs, UnknownDuration);
    EXPECT_EQ(AlbumFileImage(t), base);
}

TEST(AlbumFileSettings, OnlyValuesOffTheirDefaultsAreWritten)
{
    struct Case {
        const char* what;
        void (*change)(State&);
        std::string entries;  // empty: no block at all
    };
    // "nothing" and an explicitly unknown duration both give no block. Each single change writes
    // just its own entry, and an SDUR length of 16 holds artist, album, count and one duration.
    const Case cases[] = {
        {"nothing", [](State&) {}, ""},
        {"unknown durations", [](State& s) { s.Artists[0].Albums[0].Songs[0].DurationMs = UnknownDuration; }, ""},
        {"player", [](State& s) { s.PlayerOnPages = true; }, "PLYR" + I32(1) + Hex({1})},
        {"playlists", [](State& s) { s.ExtendedPlaylists = true; }, "XM3U" + I32(1) + Hex({1})},
        {"one duration", [](State& s) { s.Artists[0].Albums[0].Songs[0].DurationMs = 1; },
         "SDUR" + I32(16) + I32(0) + I32(0) + I32(1) + I32(1)},
        // A song beyond the album's count is not part of the catalog.
        {"duration past the count",
         [](State& s) {
             // ReserveSong without CommitSong adds a song entry beyond SongCount, so its length is
             // outside the catalog and is not written.
             ReserveSong(s, 0, 0, "x.mp3");
             s.Artists[0].Albums[0].Songs[1].DurationMs = 5;
         },
         ""},
    };
    for (const Case& c : cases) {
        State s = WorkedExample();
        c.change(s);
        std::string image = AlbumFileImage(s);
        ASSERT_GE(image.size(), 925u) << c.what;
        EXPECT_EQ(image.substr(0, 925), AlbumFileImage(WorkedExample())) << c.what;
        // The expected block is the marker and version 1, followed by a length word equal to the
        // size of the entries.
        std::string expected = c.entries.empty() ? "" : "RAZSETS" + Hex({0x1A}) + I32(1) + I32(std::int32_t(c.entries.size())) + c.entries;
        EXPECT_EQ(image.substr(925), expected) << c.what;
    }
}

// A damaged settings block never costs the catalog before it: the file opens
// with the block's values at their defaults, says so once, and Save writes a
// fresh block (none, the values being defaults).
TEST(AlbumFileSettings, DamagedBlocksOpenTheCatalogWithDefaultSettings)
{
    const State source = WithAdditions();
    const std::string base = WithoutBlock(source);
    const std::string full = AlbumFileImage(source);
    // The 12-byte start of a version-1 block. The lambda adds a matching length word before the
    // given entries.
    const std::string head = "RAZSETS" + Hex({0x1A}) + I32(1);
    auto block = [&](const std::string& entries) { return base + head + I32(std::int32_t(entries.size())) + entries; };

    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
    };
    // A block counts as damaged when its marker, version or lengths are cut, when its lengths
    // disagree with the bytes that follow, or when an entry holds impossible values. Unknown entry
    // tags are skipped by their length. A later version must have a length that ends exactly at
    // the end of the file.
    std::vector<Case> cases = {
        {"no entries", block(""), false},
        {"unknown tags skipped",
         block("ZZZZ" + I32(3) + "abc" + "PLYR" + I32(1) + Hex({1}) + "ZZZZ" + I32(0)), false},
        {"other bytes after the old image are ignored", base + "RAZ-other", false},
        {"marker cut short", base + "RAZS", true},
        {"version cut short", base + head.substr(0, 10), true},
        {"zero version", base + "RAZSETS" + Hex({0x1A}) + I32(0) + I32(0), true},
        {"later version, empty", base + "RAZSETS" + Hex({0x1A}) + I32(2) + I32(0), false},
        {"later version, length past the end", base + "RAZSETS" + Hex({0x1A}) + I32(2) + I32(9) + "abc",
         true},
        {"later version, length short of the end", base + "RAZSETS" + Hex({0x1A}) + I32(2) + I32(1) + "abc",
         true},
        {"later version, length cut short", base + "RAZSETS" + Hex({0x1A}) + I32(2) + Hex({3, 0}),
         true},
        {"length cut short", base + head + Hex({0}), true},
        {"length past the end", base + head + I32(10) + "PLYR" + I32(1) + Hex({1}), true},
        {"bytes after the block", block("PLYR" + I32(1) + Hex({1})) + "x", true},
        {"entry header cut short", block("PLYR" + I32(1).substr(0, 2)), true},
        {"entry length past the end", block("ZZZZ" + I32(100) + "abc"), true},
        {"huge entry length", block("ZZZZ" + I32(-1)), true},
        {"flag of two bytes", block("PLYR" + I32(2) + Hex({1, 1})), true},
        {"durations of no artist", block("SDUR" + I32(16) + I32(2) + I32(0) + I32(1) + I32(5)),
         true},
        {"durations of no album", block("SDUR" + I32(16) + I32(0) + I32(2) + I32(1) + I32(5)),
         true},
        {"more durations than songs", block("SDUR" + I32(20) + I32(0) + I32(0) + I32(2) + I32(5) + I32(6)),
         true},
        {"durations past the entry", block("SDUR" + I32(16) + I32(0) + I32(1) + I32(2) + I32(5) + I32(6)),
         true},
        {"negative duration", block("SDUR" + I32(16) + I32(0) + I32(0) + I32(1) + I32(-2)),
         true},
        {"durations record cut short", block("SDUR" + I32(8) + I32(0) + I32(0)), true},
    };
    // Every cut inside the block.
    for (std::size_t n = base.size() + 1; n < full.size(); ++n)
        cases.push_back({"cut", full.substr(0, n), true});

    TempDir dir;
    for (const Case& c : cases) {
        AlbumFileContents parsed;
        // Whatever the block holds, the catalog before it still parses as Ok. Only SettingsDamaged
        // tells the difference.
        ASSERT_EQ(ParseAlbumFile(c.bytes, parsed), AlbumFileStatus::Ok) << c.what << " " << c.bytes.size();
        EXPECT_EQ(parsed.SettingsDamaged, c.damaged) << c.what;
        if (!c.damaged)
            continue;
        State s = source;
        WriteBytes(dir / "bad.mal", c.bytes);
        OpenAlbumFile(s, dir / "bad.mal");
        // The note names the file by its bare name, bad.mal, not by its full path.
        EXPECT_EQ(DamagedSettingsNote(s),
                  "The site settings in bad.mal are damaged: the catalog was opened, and the site options, song "
                  "lengths and song artists were set to their defaults; Save writes them anew.")
            << c.what;
        // The catalog and styles whole; every value of the block at its default.
        EXPECT_EQ(s.ArtistCount, source.ArtistCount) << c.what;
        // Matching the image without a block shows that the catalog and styles are whole and every
        // block value is at its default.
        EXPECT_EQ(AlbumFileImage(s), base) << c.what;
        // Saving writes no block, since every value is a default, and it clears the note.
        SaveAlbumFile(s, dir / "bad.mal");
        EXPECT_EQ(ReadBytes(dir / "bad.mal"), base) << c.what;
        EXPECT_EQ(DamagedSettingsNote(s), "") << c.what;
    }
    // A damaged catalog before the block is still refused, nothing changed.
    State s = source;
    const std::string before = Snapshot(s);
    // Cutting three bytes from the catalog itself must still make the open fail, leaving the state
    // unchanged.
    WriteBytes(dir / "bad.mal", base.substr(0, base.size() - 3));
    EXPECT_THROW(OpenAlbumFile(s, dir / "bad.mal"), AppError);
    EXPECT_EQ(Snapshot(s), before);
}

TEST(AlbumFileSettings, LaterBlockIsKeptWhileNothingItCouldHoldChanged)
{
    const State source = WithAdditions();
    const std::string base = WithoutBlock(source);
    const std::string entries = "NEW1" + I32(3) + "abc" + "PLYR" + I32(1) + Hex({1});
    // Version 7 with an unknown entry followed by a PLYR entry. Its entries are not read, so PLYR
    // does not turn the player on.
    const std::string later = "RAZSETS" + Hex({0x1A}) + I32(7) + I32(std::int32_t(entries.size())) + entries;
    struct Case {
        const char* what;
        void (*change)(State&);
        bool kept;
        std::string ownBlock;  // written when the later one is left out
    };
    // Changes outside the block's scope, such as titles or the header text, keep the later block.
    // Turning on a site option, changing a song length, removing a song or sorting the artists
    // into another order drops it, and the program's own block is written instead, or none at all.
    const Case cases[] = {
        {"nothing", [](State&) {}, true, ""},
        {"a title and the header text",
         [](State& s) {
             s.Artists[0].Albums[1].Songs[0].Title = "other";
             s.HeaderText = "other";
         },
         true, ""},
        {"a site option", [](State& s) { s.PlayerOnPages = true; }, false,
         "RAZSETS" + Hex({0x1A}) + I32(1) + I32(9) + "PLYR" + I32(1) + Hex({1})},
        {"a song length", [](State& s) { s.Artists[0].Albums[0].Songs[0].DurationMs = 5; }, false,
         "RAZSETS" + Hex({0x1A}) + I32(1) + I32(24) + "SDUR" + I32(16) + I32(0) + I32(0) + I32(1) + I32(5)},
        {"a song removed", [](State& s) { RemoveSong(s, 0, 1, 0); }, false, ""},
        {"artists sorted into another order",
         [](State& s) {
             s.Artists[0].Name = "Z";
             SortArtists(s);
         },
         false, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "later.mal", base + later);
        State s;
        ResetState(s, "/x");
        OpenAlbumFile(s, dir / "later.mal");
        EXPECT_EQ(s.ArtistCount, 2) << c.what;
        EXPECT_FALSE(s.PlayerOnPages) << c.what;  // its entries are not read
        EXPECT_EQ(NewerSettingsOpenNote(s),
                  "later.mal holds settings of a newer version of the program; they are kept "
                  "as they are while the site options, song lengths and song files stay unchanged.");
        c.change(s);
        // The dropped-block note is empty exactly while the later block is still kept.
        EXPECT_EQ(NewerSettingsDroppedNote(s).empty(), c.kept) << c.what;
        SaveAlbumFile(s, dir / "saved.mal");
        const std::string saved = ReadBytes(dir / "saved.mal");
        // When no own block is expected the tail is empty and this check passes trivially. The
        // NEW1 search below covers that case.
        const std::string& tail = c.kept ? later : c.ownBlock;
        ASSERT_GE(saved.size(), tail.size()) << c.what;
        EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail) << c.what;
        // Only when nothing changed must the saved file match the opened bytes in full.
        if (c.kept && std::string(c.what) == "nothing") {
            EXPECT_EQ(saved, base + later);
        }
        // Left out once, it stays out.
        EXPECT_EQ(s.NewerSettings.empty(), !c.kept) << c.what;
        // Once the later block is dropped, the saved file no longer holds it, so reopening that
        // file cannot bring it back.
        if (!c.kept) {
            EXPECT_EQ(saved.find("NEW1"), std::string::npos) << c.what;
            State t;
            ResetState(t, "/x");
            OpenAlbumFile(t, dir / "saved.mal");
            EXPECT_TRUE(t.NewerSettings.empty()) << c.what;
        }
    }
}

TEST(AlbumFileSettings, DurationsFollowTheirSongsThroughCatalogChanges)
{
    State s = WithAdditions();  // A: B (C), D (d1 0 ms, d2 61.5 s, d3); E
    AppendArtist(s, "0 first");
    // D was [d1 0 ms, d2 61500, d3 unknown] and becomes [d2 61500, d3 unknown].
    RemoveSong(s, 0, 1, 0);  // d1 goes: d2 is now song 0
    // "0 first" sorts before "A", so A moves to index 1. The lengths must follow A's songs and not
    // their old positions.
    SortArtists(s);          // "0 first", A, E
    // The new song is added at the end of D with an unknown length, making three songs: d2, d3 and
    // "new".
    ReserveSong(s, 1, 1, "new.mp3");  // a new song starts unknown
    CommitSong(s, 1, 1, "new");
    TempDir dir;
    SaveAlbumFile(s, dir / "moved.mal");
    State t;
    ResetState(t, "/x");
    OpenAlbumFile(t, dir / "moved.mal");
    ASSERT_EQ(t.Artists[1].Name, "A");
    const TAlbum& d = t.Artists[1].Albums[1];
    ASSERT_EQ(d.SongCount, 3);
    EXPECT_EQ(d.Songs[0].FileName, "d2.mp3");
    EXPECT_EQ(d.Songs[0].DurationMs, 61500);
    EXPECT_EQ(d.Songs[1].DurationMs, UnknownDuration);
    EXPECT_EQ(d.Songs[2].DurationMs, UnknownDuration);
}
