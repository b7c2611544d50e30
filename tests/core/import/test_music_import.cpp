// Import of the fixture folder of tagged files (made by make_music_fixture.py):
// the catalog it gives, Cancel, cover extraction, and musalbum-import itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/import/music_import.h"
#include "core/import/tag_reader.h"
#include "core/io/safe_file.h"
#include "core/text/texts.h"
#include "support/files.h"
#include "support/processes.h"

using namespace musalbum;
using musalbum::test::Crlf;
using musalbum::test::ReadBytes;
using musalbum::test::TempDir;
using musalbum::test::WriteBytes;
namespace fs = std::filesystem;

namespace {

// The fixture's music folder. Tests that write copy it first with CopyOfMusic, and the others
// compare its Tree before and after to show nothing was written.
const std::string Music = std::string(MUSIC_FIXTURE_DIR) + "/music";

// Every file below root with its size and modification time, and every folder.
std::map<std::string, std::string> Tree(const std::string& root)
{
    // A folder maps to "folder" and a file to its size and modification time to the nanosecond, so
    // any write, even one that keeps the size, changes its entry.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        // lstat describes a link itself rather than its target. EXPECT is used because ASSERT
        // cannot return from a function that returns a value.
        EXPECT_EQ(::lstat(e.path().c_str(), &st), 0);
        out[fs::relative(e.path(), root).string()] =
            S_ISDIR(st.st_mode) ? std::string("folder")
                                : std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

// A copy of the fixture that a test may write into.
std::string CopyOfMusic(const TempDir& dir)
{
    std::string copy = dir / "music";
    // The copy has fresh times, so a test takes its "before" Tree from the copy, never from Music.
    fs::copy(Music, copy, fs::copy_options::recursive);
    return copy;
}

// One line per album: artist | album [cover] | title=file ...
std::vector<std::string> Catalog(const State& s, bool withSongs = true)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i) {
        const TArtist& a = s.Artists[std::size_t(i)];
        for (int j = 0; j < a.AlbumCount; ++j) {
            const TAlbum& b = a.Albums[std::size_t(j)];
            std::string line = a.Name + " | " + b.Name + " [" + b.Cover + "] |";
            // With withSongs false, a line stops after the cover, for checks of covers alone.
            for (int k = 0; withSongs && k < b.SongCount; ++k)
                line += " " + b.Songs[std::size_t(k)].Title + "=" + b.Songs[std::size_t(k)].FileName;
            out.push_back(line);
        }
    }
    return out;
}

State Fresh(const std::string& albumDir)
{
    // ResetState starts from an empty catalog. The album directory is then set and marked as set,
    // and imports are checked against it.
    State s;
    ResetState(s, "/");
    s.AlbumDir = albumDir;
    s.AlbumDirSet = true;
    return s;
}

// The expected lines for every artist except Many Songs, in artist byte order. Markup in tags is
// escaped, and untagged files get "Unknown artist" and titles from their file names. The Cyrillic
// album lists c, b, a, d, an order other than its file names'.
const std::vector<std::string> FixtureCatalog = {
    "Broken Tags | Untagged [] | bad title=Untagged/bad title.mp3",
    "Lake Choir | Evening [] | Dawn=Lake Choir/Evening/01 - Dawn.mp3 Mist=Lake Choir/Evening/02 - Mist.mp3",
    "Mp4 Trio | Boxes [] | Atom=Mixed/tune.m4a",
    "Ogg Band | Vorbis &lt;Live&gt; [] | &lt;script&gt;alert(1)&lt;/script&gt;=Mixed/song.ogg",
    "Old Timer | Vinyl [] | Crackle=Mixed/old.mp3",
    "Opus Duo | Opus One [] | Шёпот=Mixed/voice.opus",
    "Unknown artist | Untagged [] | Night walk=Untagged/03 - Night walk.mp3",
    "Wave Maker | Waves [] | Sine=Mixed/tone.wav",
    "Ансамбль «Рассвет» | Утро над рекой [Рассвет/Утро/Cover.JPG] | Первый луч=Рассвет/Утро/c.flac "
    "Роса=Рассвет/Утро/b.flac Полдень=Рассвет/Утро/a.flac Закат=Рассвет/Утро/d.flac",
};

// Reduces the report's skipped files to name and reason pairs, so a whole list can be compared in
// one expectation.
std::vector<std::pair<std::string, SkipReason>> Skipped(const ImportReport& r)
{
    std::vector<std::pair<std::string, SkipReason>> out;
    for (const SkippedFile& f : r.Skipped)
        out.emplace_back(f.FileName, f.Reason);
    return out;
}

// Four files of Many Songs' album do not fit, and one cannot be read. The 214 songs added plus
// these 5 make the 219 files that the progress reports count.
const std::vector<std::pair<std::string, SkipReason>> FixtureSkipped = {
    {"Big/Song 001.mp3", SkipReason::AlbumFull}, {"Big/Song 002.mp3", SkipReason::AlbumFull},
    {"Big/Song 003.mp3", SkipReason::AlbumFull}, {"Big/Song 004.mp3", SkipReason::AlbumFull},
    {"Untagged/broken.mp3", SkipReason::Unreadable},
};

TEST(MusicImport, FixtureGivesTheCatalogOfItsTags)
{
    auto before = Tree(Music);
    // More than 220 entries, the 219 music files plus their folders, shows the fixture was
    // generated.
    ASSERT_GT(before.size(), 220u) << "fixture missing";
    State s = Fresh(Music);
    ImportReport r;
    // ImportMusic takes the catalog, the album directory, the folder to import (here the whole
    // directory), the options and the report. It returns true when it ran to the end.
    ASSERT_TRUE(ImportMusic(s, Music, Music, {}, r));

    // Many Songs' album is checked apart from the others: 201 of its 205 songs.
    std::vector<std::string> rest;
    const TAlbum* big = nullptr;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i) {
        if (s.Artists[std::size_t(i)].Name == "Many Songs")
            big = &s.Artists[std::size_t(i)].Albums[0];
    }
    ASSERT_TRUE(big);
    // rfind at position 0 tests for the prefix, which drops Many Songs' line from the general
    // comparison.
    for (const std::string& line : Catalog(s))
        if (line.rfind("Many Songs |", 0) != 0)
            rest.push_back(line);
    EXPECT_EQ(rest, FixtureCatalog);
    ASSERT_EQ(big->SongCount, SlotCapacity);
    EXPECT_EQ(big->Name, "Long Album");
    // Worked: index k holds "Song 205 - k", so index 0 is Song 205 and index 200 is Song 005.
    // Songs 001 to 004 are the four skipped.
    for (int k = 0; k < SlotCapacity; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Big/Song %03d.mp3", 205 - k);
        ASSERT_EQ(big->Songs[std::size_t(k)].FileName, name);
        ASSERT_EQ(big->Songs[std::size_t(k)].Title, "Song " + std::to_string(205 - k));
    }
    EXPECT_EQ(Skipped(r), FixtureSkipped);
    // Ten artists, Many Songs included. The 214 songs are the 201 kept plus the 13 of
    // FixtureCatalog.
    EXPECT_EQ(r.ArtistsAdded, 10);
    EXPECT_EQ(r.AlbumsAdded, 10);
    EXPECT_EQ(r.SongsAdded, 214);
    EXPECT_EQ(r.FirstNewArtist, 0);
    // Every song added from the fixture got a positive length from its file.
    for (std::size_t a = 0; a < ArtistTotal(s); ++a)
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
            for (std::size_t k = 0; k < SongTotal(s.Artists[a].Albums[b]); ++k)
                EXPECT_GT(s.Artists[a].Albums[b].Songs[k].DurationMs, 0)
                    << s.Artists[a].Albums[b].Songs[k].FileName;

    EXPECT_EQ(ImportSummaryLines(r, LangEnglish),
              (std::vector<std::string>{"Added artists: 10, albums: 10, songs: 214.", "Files skipped: 5."}));
    EXPECT_EQ(ImportSummaryLines(r, LangRussian),
              (std::vector<std::string>{"Добавлено исполнителей: 10, альбомов: 10, композиций: 214.",
                                        "Пропущено файлов: 5."}));
    // back() is the last skipped file, the unreadable one. front() below is the first album-full
    // one, whose message carries the count 201.
    EXPECT_EQ(SkippedFileLines(r, LangEnglish).back(), "Untagged/broken.mp3: cannot be read");
    EXPECT_EQ(SkippedFileLines(r, LangRussian).front(), "Big/Song 001.mp3: в альбоме уже 201 композиция");

    // Nothing was written into the music folders.
    EXPECT_EQ(Tree(Music), before);
}

TEST(MusicImport, SecondImportChangesNothing)
{
    State s = Fresh(Music);
    ImportReport first, second;
    ASSERT_TRUE(ImportMusic(s, Music, Music, {}, first));
    std::string image = AlbumFileImage(s);
    ASSERT_TRUE(ImportMusic(s, Music, Music, {}, second));
    EXPECT_EQ(AlbumFileImage(s), image);
    // All 214 are found by file name. The summary then adds a line for them and still lists the 5
    // skipped files.
    EXPECT_EQ(second.SongsPresent, 214);
    EXPECT_EQ(ImportSummaryLines(second, LangEnglish),
              (std::vector<std::string>{"Added artists: 0, albums: 0, songs: 0.", "Songs already in the catalog: 214.",
                                        "Files skipped: 5."}));
}

TEST(MusicImport, FolderBelowTheAlbumDirectoryAndOutsideIt)
{
    State s = Fresh(Music);
    AppendArtist(s, "Typed");
    ImportReport r;
    // A folder below the album directory, given with a trailing slash, imports only its own files.
    // The typed artist stays first, and the new one follows at index 1.
    ASSERT_TRUE(ImportMusic(s, Music, Music + "/Lake Choir/", {}, r));
    EXPECT_EQ(Catalog(s), std::vector<std::string>{FixtureCatalog[1]});
    EXPECT_EQ(s.Artists[0].Name, "Typed");
    EXPECT_EQ(r.FirstNewArtist, 1);

    std::string image = AlbumFileImage(s);
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        s.LangIndex = lang;
        // Three folders that must fail: the album directory's parent, a sibling whose path merely
        // starts with the album directory's, and a folder that does not exist. The messages are
        // built from the current language's texts.
        const std::pair<std::string, std::string> failures[] = {
            {std::string(MUSIC_FIXTURE_DIR), s.T(TextId::PlaceInsideAlbum) + " " + Music},
            {Music + "2", s.T(TextId::PlaceInsideAlbum) + " " + Music},
            {Music + "/No such folder", s.T(TextId::CantOpenDirectory) + Music + "/No such folder"},
        };
        // Each failure throws AppError, and the unchanged image shows the catalog was not touched.
        for (const auto& [folder, message] : failures) {
            try {
                ImportMusic(s, Music, folder, {}, r);
                // Reached only when no exception was thrown.
                ADD_FAILURE() << folder;
            } catch (const AppError& e) {
                EXPECT_EQ(e.what(), message);
            }
            EXPECT_EQ(AlbumFileImage(s), image);
        }
    }
}

TEST(MusicImport, CancelLeavesTheCatalogAndTheFolders)
{
    TempDir dir;
    std::string music = CopyOfMusic(dir);
    auto before = Tree(music);
    State s = Fresh(music);
    // The catalog starts with an artist and album that the import would also fill, so a cancel
    // that kept partial work would show in the image.
    AppendArtist(s, "Lake Choir");
    AppendAlbum(s, 0, "Evening");
    std::string image = AlbumFileImage(s);

    // Cancelled before the first file, after some, after all were read, and
    // while the covers are written.
    for (std::size_t at : {std::size_t(0), std::size_t(7), std::size_t(219), std::size_t(220)}) {
        std::size_t calls = 0;
        ImportReport r;
        ImportOptions options;
        options.ExtractCovers = true;
        // The callback gets the files done and the total, and returning false asks for a stop.
        // Worked: with at 7, the first seven calls return true and the eighth returns false, so
        // calls ends at 8.
        bool done = ImportMusic(s, music, music, options, r, [&](std::size_t d, std::size_t total) {
            EXPECT_EQ(total, 219u);
            EXPECT_LE(d, total);
            return calls++ < at;
        });
        EXPECT_FALSE(done) << at;
        EXPECT_EQ(calls, at + 1);
        // A cancelled import leaves the catalog's bytes and the copied folder's Tree as they were,
        // covers included.
        EXPECT_EQ(AlbumFileImage(s), image) << at;
        EXPECT_EQ(Tree(music), before) << at;
    }
}

TEST(MusicImport, MusicFileSwappedForAFifoIsSkippedNotWaitedOn)
{
    // Between the folder walk and the tag read, a file becomes a pipe that
    // another process holds open for writing. The import runs in a child that a
    // hang kills.
    TempDir dir;
    std::string music = CopyOfMusic(dir);
    // The fixture file that the callback replaces.
    const std::string fifo = music + "/Mixed/tune.m4a";
    int writer = -1;
    // InChild runs the lambda in a child and gives back its result as a code; a code of 128 +
    // SIGALRM is reported below as a hang.
    const int code = musalbum::test::InChild([&] {
        State s = Fresh(music);
        ImportReport r;
        const bool done = ImportMusic(s, music, music, {}, r, [&](std::size_t d, std::size_t) {
            // On the first progress call, the music file is replaced by a FIFO and opened
            // read-write. That open does not block and leaves a writer on the pipe, so a plain
            // read of it would wait forever.
            if (d == 0 && fs::remove(fifo) && ::mkfifo(fifo.c_str(), 0600) == 0)
                writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
            return true;
        });
        // 2 means the FIFO could not be set up; 1 means the import stopped early or did not skip
        // the file.
        if (writer < 0)
            return 2;
        const bool skipped = std::any_of(r.Skipped.begin(), r.Skipped.end(),
                                         [](const SkippedFile& f) { return f.FileName == "Mixed/tune.m4a"; });
        return done && skipped ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGALRM ? "hung" : "");
}

TEST(MusicImport, EmbeddedPictureBecomesACoverFileOnlyWhenAsked)
{
    TempDir dir;
    std::string music = CopyOfMusic(dir);
    auto before = Tree(music);
    State s = Fresh(music);
    ImportReport r;
    ImportOptions options;
    options.ExtractCovers = true;
    ASSERT_TRUE(ImportMusic(s, music, music, options, r));

    // Lake Choir's first song carries a PNG; Mixed is shared by five albums.
    const std::string cover = "Lake Choir/Evening/cover.png";
    EXPECT_EQ(r.CoversWritten, std::vector<std::string>{cover});
    std::string bytes = ReadBytes(music + "/" + cover);
    // The first eight bytes are the PNG file signature, so the embedded picture was written out as
    // it was.
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto after = Tree(music);
    // Exactly one new entry, the cover, with every other entry unchanged.
    ASSERT_EQ(after.size(), before.size() + 1);
    after.erase(cover);
    EXPECT_EQ(after, before);
    // Lake Choir is the second artist, and its album now names the written file as its cover.
    EXPECT_EQ(Catalog(s, false)[1], "Lake Choir | Evening [" + cover + "] |");
    EXPECT_EQ(ImportSummaryLines(r, LangEnglish)[1], "Covers written: 1.");

    // Again: the album has its cover, nothing is written.
    std::string image = AlbumFileImage(s);
    auto withCover = Tree(music);
    // The same report is passed again, and CoversWritten must come back empty from this run.
    ASSERT_TRUE(ImportMusic(s, music, music, options, r));
    EXPECT_EQ(AlbumFileImage(s), image);
    EXPECT_EQ(Tree(music), withCover);
    EXPECT_TRUE(r.CoversWritten.empty());
}

// Folder links are followed only into folders that really lie in the album
// directory, once each and under their own path; covers are neither taken from
// nor written to the outside; a music file linked from outside is passed over
// with its reason.
TEST(MusicImport, LinksLeadNowhereOutsideTheAlbumDirectory)
{
    // Each case gives the links to make, with targets relative to the link's folder, the expected
    // cover of the only album, and the file expected to be skipped.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // below the album directory -> target
        std::string cover;                                       // of the one album, Old Timer's Vinyl
        std::string skipped = {};                                // passed over as a link to the outside
    };
    const Case cases[] = {
        {"folder outside holding music", {{"Out", "../outside"}}, ""},
        {"ancestor holding the outside", {{"Vinyl/up", "../.."}}, ""},
        {"sibling inside", {{"A/more", "../Vinyl"}}, ""},
        {"loop", {{"A/toVinyl", "../Vinyl"}, {"Vinyl/toA", "../A"}, {"Vinyl/self", "."}}, ""},
        {"cover linked to a picture outside", {{"Vinyl/cover.jpg", "../../outside/pic.jpg"}}, ""},
        {"cover linked to a picture inside", {{"Vinyl/cover.jpg", "../A/pic.jpg"}}, "Vinyl/cover.jpg"},
        {"music file linked outside", {{"Vinyl/dawn.mp3", "../../outside/01 - Dawn.mp3"}}, "", "Vinyl/dawn.mp3"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // A new TempDir per case, so no case's links carry over to the next.
        const std::string album = dir / "album", outside = dir / "outside";
        // Every case has Vinyl with one music file and A with one picture inside, and outside a
        // music file and a picture.
        fs::create_directories(album + "/Vinyl");
        fs::create_directories(album + "/A");
        fs::create_directories(outside);
        fs::copy_file(Music + "/Mixed/old.mp3", album + "/Vinyl/old.mp3");
        fs::copy_file(Music + "/Рассвет/Утро/Cover.JPG", album + "/A/pic.jpg");
        // Its embedded picture would become a cover file written outside.
        fs::copy_file(Music + "/Lake Choir/Evening/01 - Dawn.mp3", outside + "/01 - Dawn.mp3");
        fs::copy_file(Music + "/Рассвет/Утро/Cover.JPG", outside + "/pic.jpg");
        // create_symlink takes the target first and the link's path second.
        for (const auto& [link, target] : c.links)
            fs::create_symlink(target, album + "/" + link);
        const auto outsideBefore = Tree(outside);

        State s = Fresh(album);
        ImportReport r;
        ImportOptions options;
        options.ExtractCovers = true;
        // Every case gives exactly Old Timer's Vinyl with its one song under its real path,
        // however many links reach that folder.
        ASSERT_TRUE(ImportMusic(s, album, album, options, r)) << c.what;
        EXPECT_EQ(Catalog(s),
                  std::vector<std::string>{"Old Timer | Vinyl [" + c.cover + "] | Crackle=Vinyl/old.mp3"})
            << c.what;
        // The outside folder stays untouched, so no cover was written there.
        EXPECT_EQ(Tree(outside), outsideBefore) << c.what;
        if (c.skipped.empty()) {
            EXPECT_TRUE(r.Skipped.empty()) << c.what;
        } else {
            ASSERT_EQ(r.Skipped.size(), 1u) << c.what;
            EXPECT_EQ(r.Skipped[0].FileName, c.skipped);
            EXPECT_EQ(SkippedFileLines(r, LangEnglish),
                      std::vector<std::string>{c.skipped + ": a link to a file outside the album directory"});
        }

        // A linked folder outside is no folder of the album directory to import.
        if (c.links.front().first == "Out") {
            try {
                ImportMusic(s, album, album + "/Out", options, r);
                ADD_FAILURE() << "imported from a link to the outside";
            } catch (const AppError& e) {
                EXPECT_EQ(e.what(), s.T(TextId::PlaceInsideAlbum) + " " + album);
            }
        }
    }
}

// Tags are read on several threads into slots of their own: any number of
// readers gives the catalog and the report of one.
TEST(MusicImport, ReadersGiveTheCatalogOfOne)
{
    // The reference run uses a single reader.
    State one = Fresh(Music);
    ImportReport oneReport;
    ImportOptions options;
    options.Readers = 1;
    ASSERT_TRUE(ImportMusic(one, Music, Music, options, oneReport));
    // Besides small counts and MaxReaders, 0 is tried, and its result must match as well.
    for (unsigned readers : {2u, 3u, MaxReaders, 0u}) {
        State s = Fresh(Music);
        ImportReport r;
        options.Readers = readers;
        std::size_t last = 0;
        ASSERT_TRUE(ImportMusic(s, Music, Music, options, r, [&](std::size_t done, std::size_t) {
            // Progress arrives in order, one more each time after the first 0, however many
            // threads read.
            EXPECT_TRUE(done == 0 || done == last + 1) << done;
            last = done;
            return true;
        }));
        // The last report is 219, the fixture's file count.
        EXPECT_EQ(last, 219u);
        EXPECT_EQ(AlbumFileImage(s), AlbumFileImage(one)) << readers;
        EXPECT_EQ(Skipped(r), Skipped(oneReport)) << readers;
        EXPECT_EQ(r.SongsAdded, oneReport.SongsAdded) << readers;
    }
}

// Pictures larger than the reader's buffers, at the start of MP3 and FLAC files
// and across many Ogg pages, come out whole, and the tags around them right.
TEST(MusicImport, LargePicturesComeOutWhole)
{
    TempDir dir;
    const std::string large = dir / "large";
    fs::copy(std::string(MUSIC_FIXTURE_DIR) + "/large", large, fs::copy_options::recursive);
    const std::string picture = ReadBytes(std::string(MUSIC_FIXTURE_DIR) + "/large.jpg");
    // The picture must exceed 700000 bytes, which the test relies on.
    ASSERT_GT(picture.size(), 700000u);
    State s = Fresh(large);
    ImportReport r;
    ImportOptions options;
    options.ExtractCovers = true;
    ASSERT_TRUE(ImportMusic(s, large, large, options, r));
    EXPECT_EQ(Catalog(s),
              (std::vector<std::string>{"Large | FLAC [FLAC/cover.jpg] | Long flac=FLAC/long.flac",
                                        "Large | MP3 [MP3/cover.jpg] | Long mp3=MP3/long.mp3",
                                        "Large | Ogg [Ogg/cover.jpg] | Long ogg=Ogg/long.ogg"}));
    for (const char* cover : {"/FLAC/cover.jpg", "/MP3/cover.jpg", "/Ogg/cover.jpg"})
        EXPECT_TRUE(ReadBytes(large + cover) == picture) << cover;
    for (const TAlbum& album : s.Artists[0].Albums)
        EXPECT_GT(album.Songs[0].DurationMs, 0) << album.Name;
}

// A large file that holds no frame (a sparse 2 GiB .mp3 of zeros: TagLib
// searches all of it) is given up once it has cost its budget, and skipped as
// unreadable; every file of the fixture, the large pictures among them, is
// read well within it.
TEST(MusicImport, AFileIsGivenUpBeyondItsReadBudget)
{
    // 2 × 256 × 1024 = 524288 bytes, allowed on top of TagReadBudget in the bounds below.
    constexpr std::uint64_t Ends = 2 * 256 * 1024;
    TempDir dir;
    const std::string music = dir / "music";
    fs::create_directories(music + "/Zeros");
    fs::copy(Music + "/Mixed/old.mp3", music + "/Zeros/old.mp3");
    const std::string zeros = music + "/Zeros/x.mp3";
    WriteBytes(zeros, "");
    // std::uintmax_t(2) << 30 is 2147483648 bytes. resize_file extends the empty file without
    // writing its data.
    fs::resize_file(zeros, std::uintmax_t(2) << 30);

    TrackInfo info;
    TagReadCost cost;
    // ReadTrackTags reports failure, marks the cost as over budget and must have read no more than
    // Ends plus the budget.
    EXPECT_FALSE(ReadTrackTags(zeros, info, &cost));
    EXPECT_TRUE(cost.overBudget);
    EXPECT_LE(cost.bytes, Ends + TagReadBudget);

    State s = Fresh(music);
    ImportReport r;
    // Through ImportMusic, the same file is skipped as unreadable while old.mp3 beside it is still
    // added.
    ASSERT_TRUE(ImportMusic(s, music, music, {}, r));
    EXPECT_EQ(Skipped(r),
              (std::vector<std::pair<std::string, SkipReason>>{{"Zeros/x.mp3", SkipReason::Unreadable}}));
    EXPECT_EQ(r.SongsAdded, 1);

    // The most bytes read by any single fixture file, large pictures included.
    std::uint64_t most = 0;
    for (const std::string& root : {Music, std::string(MUSIC_FIXTURE_DIR) + "/large"})
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            // Only regular files with a music file name are read.
            if (!e.is_regular_file() || !IsMusicFileName(e.path().filename().string()))
                continue;
            TagReadCost c;
            ReadTrackTags(e.path().string(), info, &c);
            EXPECT_FALSE(c.overBudget) << e.path();
            most = std::max(most, c.bytes);
        }
    // Half the budget as the bound keeps a margin, so a fixture file that grows near the budget
    // fails here first.
    EXPECT_LE(most, Ends + TagReadBudget / 2) << "a file of the fixture comes near the budget";
}

// Set in the forked child only, just before the write step hook is installed.
long g_countdown = 0;  // in a child: steps of the writer left before it is killed

// Each write step counts down, and the call that reaches zero SIGKILLs its own process. With
// g_countdown at 3, the third step is the last one run.
void KillAtStep()
{
    if (--g_countdown == 0)
        ::kill(::getpid(), SIGKILL);
}

// Covers go through the one writer: an import killed at any step of writing
// one leaves no cover or a whole one, and the next import clears whatever
// temporary the kill left, both where files are made unnamed and where they
// are made under a temporary name.
TEST(MusicImport, CoverWritingKilledAtAnyStepLeavesNoHalfCover)
{
    TempDir dir;
    const std::string music = CopyOfMusic(dir);
    const std::string cover = music + "/Lake Choir/Evening/cover.png";
    ImportOptions options;
    options.ExtractCovers = true;
    // Each run starts from a fresh catalog, so the cover is written again whenever the file is
    // missing.
    auto import = [&] {
        State s = Fresh(music);
        ImportReport r;
        return ImportMusic(s, music, music, options, r);
    };
    // The first import gives the whole cover. Its bytes are the reference, and the file is then
    // removed so each step must write it again.
    ASSERT_TRUE(import());
    const std::string whole = ReadBytes(cover);
    ASSERT_FALSE(whole.empty());
    fs::remove(cover);
    // Lists leftover temporaries by the two name prefixes looked for here.
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(music)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".musalbum-tmp.", 0) == 0 || name.rfind(".cover-", 0) == 0)
                found.push_back(name);
        }
        return found;
    };
    for (bool named : {false, true}) {
        long kills = 0;
        // Steps go up from 1 until a child is no longer killed, with 99 as a bound.
        for (long step = 1; step < 100; ++step) {
            // Flushing before fork keeps buffered output from being written by both processes.
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                ::alarm(20);
                // In the child: alarm(20) bounds its run, and the naming mode, the countdown and
                // the hook are set before the import. _exit then skips the exit handlers inherited
                // from the test runner.
                UseNamedTemporaries(named);
                g_countdown = step;
                SetWriteStepHook(KillAtStep);
                ::_exit(import() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            // A child either dies at its step or, past the last step, finishes the import.
            ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "step " << step;
            // A cover left by the kill, if any, must be whole.
            if (fs::exists(cover)) {
                EXPECT_EQ(ReadBytes(cover), whole) << "step " << step;
            }
            // A new import in the same naming mode must clear what the kill left and write the
            // cover whole. The mode then returns to unnamed.
            UseNamedTemporaries(named);
            ASSERT_TRUE(import());
            UseNamedTemporaries(false);
            EXPECT_EQ(ReadBytes(cover), whole) << "step " << step;
            EXPECT_EQ(temporaries(), std::vector<std::string>{}) << "step " << step;
            // Removed so the next step has to write it again.
            fs::remove(cover);
            if (!killed)
                break;  // past the last step
            ++kills;
        }
        // More than two kills shows the cover went through several hooked steps.
        EXPECT_GT(kills, 2) << (named ? "named" : "unnamed")
                            << ": the cover is written through the writer's steps";
    }
}

// musalbum-import and musalbum-build as a user runs them.
struct ToolRun {
    // status stays -1 when the shell did not exit normally.
    int status = -1;
    std::string out, err;
};

ToolRun RunTool(const std::string& args, const TempDir& dir)
{
    // Runs the command through std::system with standard output and error redirected to files in
    // dir, then reads both back. Each run overwrites the previous files.
    std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string command = args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadBytes(out);
    r.err = ReadBytes(err);
    return r;
}

// Single quotes make the shell pass a path with spaces or non-ASCII letters as one word.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Import(const std::string& folder, const std::string& file, const std::string& more = "")
{
    // The tool runs with LANG=C, and the expected texts are English unless --lang is given.
    return std::string("LANG=C ") + MUSALBUM_IMPORT_TOOL + " " + Quote(folder) + " " + Quote(file) + more;
}

TEST(ImportTool, ImportTwiceThenBuildTheSite)
{
    TempDir dir;
    std::string music = CopyOfMusic(dir);
    auto before = Tree(music);
    // The album file lies outside the music folder, so the Tree check covers only the music.
    std::string file = dir / "music.mal";
    ToolRun first = RunTool(Import(music, file), dir);
    ASSERT_EQ(first.status, 0) << first.err;
    // A new album file starts with today's site, and the summary says so.
    EXPECT_EQ(first.out, "Added artists: 10, albums: 10, songs: 214.\nFiles skipped: 5.\n"
                         "The new album file has the player on the pages, the extended playlists and the pages for "
                         "today's browsers switched on.\n");
    // Skipped files go to standard error, one line each with its reason.
    EXPECT_EQ(first.err,
              "Big/Song 001.mp3: the album already holds 201 songs\nBig/Song 002.mp3: the album already holds 201 songs\n"
              "Big/Song 003.mp3: the album already holds 201 songs\nBig/Song 004.mp3: the album already holds 201 songs\n"
              "Untagged/broken.mp3: cannot be read\n");
    EXPECT_EQ(Tree(music), before);

    std::string bytes = ReadBytes(file);
    AlbumFileContents c;
    ASSERT_EQ(ParseAlbumFile(bytes, c), AlbumFileStatus::Ok);
    EXPECT_EQ(c.AlbumDir, music);
    // The same catalog as the core import gives, with the start settings.
    State s = Fresh(music);
    // The three site options the summary says a new album file starts with, so the core image must
    // match the tool's file byte for byte.
    s.PlayerOnPages = s.ExtendedPlaylists = s.ModernPages = true;
    ImportReport r;
    ASSERT_TRUE(ImportMusic(s, music, music, {}, r));
    EXPECT_EQ(bytes, AlbumFileImage(s));

    // The second run in Russian adds nothing and leaves the file's bytes as they were.
    ToolRun second = RunTool(Import(music, file, " --lang ru"), dir);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out,
              "Добавлено исполнителей: 0, альбомов: 0, композиций: 0.\nУже были в каталоге композиций: 214.\n"
              "Пропущено файлов: 5.\n");
    EXPECT_EQ(ReadBytes(file), bytes);

    // The classic pages, whose links the checks below read.
    ToolRun build = RunTool(std::string(MUSALBUM_BUILD_TOOL) + " --modern-pages off " + Quote(file) + " " +
                                Quote(dir / "index.htm"),
                            dir);
    ASSERT_EQ(build.status, 0) << build.err;
    // list.htm is written into the music folder. Each artist is searched from the previous one's
    // position, so their order in the page is checked.
    std::string list = ReadBytes(music + "/list.htm");
    std::size_t at = 0;
    for (const char* artist : {"Broken Tags", "Lake Choir", "Many Songs", "Mp4 Trio", "Ogg Band", "Old Timer",
                               "Opus Duo", "Unknown artist", "Wave Maker", "Ансамбль «Рассвет»"}) {
        std::size_t p = list.find(artist, at);
        ASSERT_NE(p, std::string::npos) << artist;
        at = p;
    }
    // The tag text appears only escaped.
    EXPECT_EQ(list.find("<script>alert"), std::string::npos);
    // tracks9_0 is artist 9, album 0: Рассвет is tenth once Many Songs is counted. tracks4_0 below
    // is Ogg Band.
    std::string dawn = ReadBytes(music + "/tracks9_0.htm");
    EXPECT_NE(dawn.find("/Cover.JPG>"), std::string::npos);
    EXPECT_NE(dawn.find("c.flac>1. Первый луч</a>"), std::string::npos);
    EXPECT_NE(dawn.find("d.flac>4. Закат</a>"), std::string::npos);
    EXPECT_NE(ReadBytes(music + "/tracks4_0.htm").find("1. &lt;script&gt;alert(1)&lt;/script&gt;</a>"),
              std::string::npos);

    // The lengths the files gave reach the extended playlists (the fixture's songs last a quarter second).
    ToolRun extended = RunTool(std::string(MUSALBUM_BUILD_TOOL) + " --extended-playlists on " + Quote(file) + " " +
                                   Quote(dir / "index.htm"),
                               dir);
    ASSERT_EQ(extended.status, 0) << extended.err;
    std::string m3u8 = ReadBytes(music + "/tracks9_0.m3u8");
    // A quarter second gives 0 seconds, and no song may carry -1, the M3U mark for an unknown
    // length.
    EXPECT_NE(m3u8.find("#EXTINF:0,Ансамбль «Рассвет» - Первый луч\r\n"), std::string::npos) << m3u8;
    EXPECT_EQ(m3u8.find("#EXTINF:-1,"), std::string::npos) << m3u8;
}

// Files tagged as compilations and guests' tracks (every format's compilation
// flag) stay one album each, the same on a second import in the other language;
// the extended playlists name each song's own artist.
// On a terminal the import shows its progress on one line, rewritten in place;
// into a pipe (every other test here) nothing but the messages. --quiet leaves
// out the summary, never the progress or the errors.
TEST(ImportTool, ProgressOnATerminalAndQuiet)
{
    TempDir dir;
    std::string music = CopyOfMusic(dir);
    // script(1) gives the tool a terminal; what it shows comes out on standard output.
    ToolRun shown = RunTool("script -qfec " + Quote(Import(music, dir / "a.mal")) + " /dev/null", dir);
    ASSERT_EQ(shown.status, 0) << shown.out;
    // Each progress update starts with a carriage return, so it overwrites the last one on the
    // same line.
    EXPECT_NE(shown.out.find("\r219 of 219 files, "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Added artists: 10, albums: 10, songs: 214."), std::string::npos) << shown.out;

    // With --quiet, standard output is empty, the skipped files still reach standard error without
    // progress text, and the album file equals the terminal run's.
    ToolRun quiet = RunTool(Import(music, dir / "b.mal", " --quiet"), dir);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_NE(quiet.err.find("Untagged/broken.mp3: cannot be read\n"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("files, "), std::string::npos) << quiet.err;
    EXPECT_EQ(ReadBytes(dir / "b.mal"), ReadBytes(dir / "a.mal"));
}

TEST(ImportTool, CompilationsAndGuestsStayOneAlbum)
{
    TempDir dir;
    const std::string music = dir / "compilations";
    fs::copy(std::string(MUSIC_FIXTURE_DIR) + "/compilations", music, fs::copy_options::recursive);
    const std::string file = dir / "c.mal";
    ToolRun first = RunTool(Import(music, file), dir);
    ASSERT_EQ(first.status, 0) << first.err;
    State s;
    ResetState(s, "/");
    // OpenAlbumFile loads what the tool saved into a fresh catalog.
    OpenAlbumFile(s, file);
    // The tool files compilations under "Various Artists". Guest and compilation handling follows
    // the merge rules, for every format's flag.
    EXPECT_EQ(
        Catalog(s),
        (std::vector<std::string>{
            "Band | Together [] | Start=Band/Together/1.mp3 Band feat. Guest - Duet=Band/Together/2.mp3 "
            "End=Band/Together/3.mp3",
            "Solo | Best of Solo [] | One=Best of Solo/1.flac",
            "Various Artists | Best of 80s [] | Alpha - Hit 1=Best of 80s/01.flac Bravo - Hit 2=Best of "
            "80s/02.flac Charlie - Hit 3=Best of 80s/03.flac Delta - Hit 4=Best of 80s/04.flac",
            "Various Artists | Flagged m4a [] | Solo - m4a=Flagged/m4a.m4a Solo feat. Guest - m4a "
            "2=Flagged/m4a-2.m4a",
            "Various Artists | Flagged mp3 [] | Solo - mp3=Flagged/mp3.mp3 Solo feat. Guest - mp3 "
            "2=Flagged/mp3-2.mp3",
            "Various Artists | Flagged ogg [] | Solo - ogg=Flagged/ogg.ogg Solo feat. Guest - ogg "
            "2=Flagged/ogg-2.ogg",
            "Various Artists | Flagged opus [] | Solo - opus=Flagged/opus.opus Solo feat. Guest - opus "
            "2=Flagged/opus-2.opus",
            "Various Artists | Mixtape [] | Ogg One - A=Mixtape/a.ogg Opus Two - B=Mixtape/b.opus",
        }));
    const std::string bytes = ReadBytes(file);
    ToolRun second = RunTool(Import(music, file, " --lang ru"), dir);
    ASSERT_EQ(second.status, 0) << second.err;
    // The second run in Russian leaves every byte as it was.
    EXPECT_EQ(ReadBytes(file), bytes);

    ToolRun build = RunTool(std::string(MUSALBUM_BUILD_TOOL) + " --extended-playlists on " + Quote(file) +
                                " " + Quote(dir / "index.htm"),
                            dir);
    ASSERT_EQ(build.status, 0) << build.err;
    // tracks0_0 is Band's Together, and each EXTINF names the song's own artist. Crlf joins the
    // lines with CR LF.
    EXPECT_EQ(ReadBytes(music + "/tracks0_0.m3u8"),
              Crlf({"#EXTM3U", "#PLAYLIST:Band - Together", "#EXTINF:0,Band - Start", "Band/Together/1.mp3",
                    "#EXTINF:0,Band feat. Guest - Duet", "Band/Together/2.mp3", "#EXTINF:0,Band - End",
                    "Band/Together/3.mp3"}));
    // tracks2_0 is the first album of Various Artists, the third artist.
    const std::string best = ReadBytes(music + "/tracks2_0.m3u8");
    EXPECT_NE(best.find("#PLAYLIST:Various Artists - Best of 80s\r\n#EXTINF:0,Alpha - Hit 1\r\n"),
              std::string::npos)
        << best;
}

TEST(ImportTool, ControlCharactersOfNamesAreShownEscaped)
{
    // Names that would retitle the terminal (ESC ] 0 ; ... BEL): a file that
    // cannot be read and a folder that is not there.
    TempDir dir;
    std::string music = dir / "music";
    fs::create_directory(music);
    fs::copy_file(Music + "/Lake Choir/Evening/01 - Dawn.mp3", music + "/dawn.mp3");
    // A file whose name holds ESC and BEL and whose content is not music.
    WriteBytes(music + "/\x1b]0;PWNED\x07.mp3", "not music");
    ToolRun r = RunTool(Import(music, dir / "music/music.mal"), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // One unreadable file still exits with 0. Its name comes out with those bytes written as \x
    // escapes.
    EXPECT_EQ(r.err, "\\x1b]0;PWNED\\x07.mp3: cannot be read\n");

    std::string missing = dir / "gone\x1b]0;PWNED\x07 away";
    r = RunTool(Import(missing, dir / "new.mal"), dir);
    // A missing folder exits with 1 and shows its path escaped the same way.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't open directory:" + (dir / "gone\\x1b]0;PWNED\\x07 away") + ". No such file or directory\n");
}

TEST(ImportTool, AnAlbumFileMadeOnWindowsIsConvertedAndSaid)
{
    TempDir dir;
    const std::string music = dir / "music";
    fs::create_directories(music + "/Кино");
    fs::copy_file(Music + "/Lake Choir/Evening/01 - Dawn.mp3", music + "/Кино/01.mp3");
    // A catalog made as on Windows: a drive path as album directory, Windows-1251 texts and a
    // backslash in the song path.
    State windows = Fresh("D:\\Music");
    AppendArtist(windows, "\xCA\xE8\xED\xEE");  // "Кино" in Windows-1251
    AppendAlbum(windows, 0, "\xC0\xE0");
    ReserveSong(windows, 0, 0, "\xCA\xE8\xED\xEE\\01.mp3");
    CommitSong(windows, 0, 0, "1");
    const std::string file = music + "/win.mal";
    WriteBytes(file, AlbumFileImage(windows));

    // A wrong code page asked for: its songs are not found beside it, nothing is written.
    ToolRun wrong = RunTool(Import(music, file, " --codepage windows-1252"), dir);
    EXPECT_EQ(wrong.status, 1);
    // rfind at position 0 checks only the start of the message.
    EXPECT_EQ(wrong.err.rfind("win.mal was made on Windows: its texts were read as Windows-1252", 0), 0u)
        << wrong.err;
    EXPECT_EQ(ReadBytes(file), AlbumFileImage(windows));

    // Without --codepage, the tool reads the texts as Windows-1251, converts the paths and saves,
    // and the notice goes to standard error.
    ToolRun r = RunTool(Import(music, file), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "win.mal was made on Windows: its texts were read as Windows-1251 and its paths converted; Save "
        "writes them in UTF-8.\n");
    AlbumFileContents c;
    ASSERT_EQ(ParseAlbumFile(ReadBytes(file), c), AlbumFileStatus::Ok);
    // AlbumDir becomes the folder the file lies in, and the song path uses "/".
    EXPECT_EQ(c.AlbumDir, music);
    const auto kino =
        std::find_if(c.Artists.begin(), c.Artists.end(), [](const TArtist& a) { return a.Name == "Кино"; });
    ASSERT_NE(kino, c.Artists.end());
    EXPECT_EQ(kino->Albums[0].Name, "Аа");
    EXPECT_EQ(kino->Albums[0].Songs[0].FileName, "Кино/01.mp3");
}

TEST(ImportTool, SettingsOfALaterVersionAreLeftOutWhenTheImportKnowsSongLengths)
{
    TempDir dir;
    const std::string music = dir / "music";
    fs::create_directory(music);
    fs::copy_file(Music + "/Lake Choir/Evening/01 - Dawn.mp3", music + "/dawn.mp3");
    const std::string file = music + "/later.mal";
    // Appends a 17-byte settings block after the image; its first nine bytes are searched for
    // after the save.
    WriteBytes(file, AlbumFileImage(Fresh(music)) + std::string("RAZSETS\x1A\x02\0\0\0\x01\0\0\0x", 17));
    ToolRun r = RunTool(Import(music, file), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Two notices: first that the block is kept while what it depends on stays unchanged, then
    // that it was dropped because the import changed it.
    EXPECT_EQ(
        r.err,
        "later.mal holds settings of a newer version of the program; they are kept as they are while the "
        "site options, song lengths and song files stay unchanged.\n"
        "The settings of a newer version of the program in later.mal were left out: the site options, "
        "song lengths or song files were changed.\n");
    const std::string saved = ReadBytes(file);
    // The appended block is gone from the saved file.
    EXPECT_EQ(saved.find(std::string("RAZSETS\x1A\x02", 9)), std::string::npos);
    EXPECT_NE(saved.find(std::string("RAZSETS\x1A\x01", 9)),
              std::string::npos);  // the lengths the import read
}

TEST(ImportTool, FailuresLeaveTheAlbumFile)
{
    TempDir dir;
    std::string empty = dir / "empty";
    fs::create_directory(empty);
    std::string damaged = dir / "damaged.mal";
    // Bytes the parser must reject as a damaged file.
    WriteBytes(damaged, std::string("\x01\0\0\0\x40\0\0\0/x", 10));
    std::string other = dir / "other.mal";
    // other.mal names an album directory other than Music, so importing Music into it is refused.
    State elsewhere = Fresh(empty);
    AppendArtist(elsewhere, "Someone");
    WriteBytes(other, AlbumFileImage(elsewhere));
    // Another user's link where the album file would go: not followed, nothing said added.
    std::string planted = dir / "planted.mal";
    fs::create_symlink(dir / "victim.mal", planted);
    // True only when running as root and the link's own owner could be changed.
    const bool asRoot = ::geteuid() == 0 && ::lchown(planted.c_str(), 4001, 4001) == 0;

    struct Case {
        std::string command;
        std::string file;  // must stay as it was (or missing)
        std::string err;
        int status;
    };
    // Each case gives a command, the file that must stay as it was, the expected message and the
    // exit status: 1 for failures, and 2 for an unknown language or a missing argument, which
    // print the usage.
    const Case cases[] = {
        {Import(empty, dir / "new.mal"), dir / "new.mal",
         "Not enough data! " + empty + ": no music file was found in the folder\n", 1},
        {Import(Music, damaged), damaged, "File error! " + damaged + ": the file is damaged or cut short\n", 1},
        {Import(Music, other), other, "Place this file into the album directory! " + empty + ".\n", 1},
        {Import(Music, other, " --lang ru"), other,
         "Все файлы и папки должны быть внутри альбома! " + empty + ".\n", 1},
        {Import(dir / "missing", dir / "new.mal"), dir / "new.mal",
         "Can't open directory:" + (dir / "missing") + ". No such file or directory\n", 1},
        {Import(Music, dir / "new.mal", " --lang de"), dir / "new.mal", "usage", 2},
        {std::string(MUSALBUM_IMPORT_TOOL) + " " + Quote(Music), dir / "new.mal", "usage", 2},
        {Import(Music, planted), dir / "victim.mal",
         planted + " is a link made by another user; it was not followed.\n", 1},
    };
    for (const Case& c : cases) {
        if (c.file == dir / "victim.mal" && !asRoot)
            continue;  // only root can give the link to another user
        // Records whether the file existed and its bytes, so it can be checked to stay as it was
        // or stay absent.
        bool existed = fs::exists(c.file);
        std::string bytes = existed ? ReadBytes(c.file) : std::string();
        ToolRun r = RunTool(c.command, dir);
        EXPECT_EQ(r.status, c.status) << c.command;
        // The empty-folder case is left out of the empty-output check.
        if (c.err.rfind("Not enough data!", 0) != 0) {
            EXPECT_EQ(r.out, "") << c.command;
        }
        // Usage errors start with the program's name and include its usage text.
        if (c.status == 2) {
            EXPECT_EQ(r.err.rfind("musalbum-import: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("\nUsage: musalbum-import"), std::string::npos) << r.err;
        } else {
            // The message closes the output, after the files skipped.
            EXPECT_TRUE(r.err == c.err || (c.file == dir / "victim.mal" && r.err.ends_with("\n" + c.err)))
                << c.command << "\n"
                << r.err;
        }
        // The file exists afterwards exactly when it did before, with its bytes unchanged.
        EXPECT_EQ(fs::exists(c.file), existed) << c.command;
        if (existed) {
            EXPECT_EQ(ReadBytes(c.file), bytes) << c.command;
        }
    }
}

}  // namespace
