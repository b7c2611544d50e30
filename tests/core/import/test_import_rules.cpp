// The rules of importing a music folder, one table each: tag texts, titles from
// file names, numbers, cover names, path order, and the merge into the catalog.
#include <gtest/gtest.h>

#include "core/album_file/album_file.h"
#include "core/import/import_rules.h"

using namespace musalbum;

namespace {

// One row of the TagText table: the raw tag bytes and what TagText must return for them, where
// std::nullopt means the text is refused as a whole rather than cleaned.
struct TextCase {
    const char* raw;
    std::optional<std::string> kept;
};

// The table sets the cleaning rules. Leading and trailing spaces and tabs are trimmed, "<" and ">"
// become entities while "&" stays as it is. A text is refused when it is empty after trimming, is
// not valid UTF-8, or holds a control character anywhere, a tab inside included. Bidirectional
// override and isolate controls are removed instead, with trimming after the removal, and a text
// that nothing but such controls leaves empty is refused too.
TEST(ImportRules, TagText)
{
    const TextCase cases[] = {
        {"Lake Choir", "Lake Choir"},
        {"  Padded \t", "Padded"},
        {"Ансамбль «Рассвет»", "Ансамбль «Рассвет»"},
        {"\xF0\x9F\x8E\xB5 Notes", "\xF0\x9F\x8E\xB5 Notes"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"Tom & Jerry", "Tom & Jerry"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Bad \xC3\x28 byte", std::nullopt},  // not UTF-8
        {"Cut \xD0", std::nullopt},           // sequence cut short
        {"\xC0\xAF", std::nullopt},           // overlong form
        {"\xED\xA0\x80", std::nullopt},       // surrogate
        {"\xF4\x90\x80\x80", std::nullopt},   // beyond U+10FFFF
        {"Bell\x07", std::nullopt},           // control character
        {"Two\tcolumns", std::nullopt},       // tab inside
        {"Next\xC2\x85line", std::nullopt},   // C1 control
        {"Del\x7F", std::nullopt},
        {"\xE2\x80\xAE"
         "evil\xE2\x80\xAC.mp3",
         "evil.mp3"},  // bidi controls dropped
        {"a\xE2\x81\xA6"
         "b\xE2\x81\xA9 \xE2\x80\xAA",
         "ab"},                          // isolates too, then trimmed
        {"\xE2\x80\xAE", std::nullopt},  // nothing else
        {"\xE2\x80\xA9 \xE2\x80\x8F \xE2\x81\xA5",
         "\xE2\x80\xA9 \xE2\x80\x8F \xE2\x81\xA5"},  // neighbours stay
    };
    // Each row is checked on its own, and the raw text is streamed into the failure message so a
    // failing row can be found in the output.
    for (const TextCase& c : cases)
        EXPECT_EQ(TagText(c.raw), c.kept) << c.raw;
}

// Worked rows: "01 - Dawn chorus.mp3" loses its extension at the last dot and the number with its
// " - " separator, giving "Dawn chorus". "1984.mp3" and "01.mp3" keep their digits because nothing
// would follow them, and "01 - .mp3" keeps its whole stem for the same reason. "2 Unlimited" keeps
// its single digit and space. A name that starts with a dot, or has no dot, keeps its text. Markup
// is escaped the way TagText escapes it.
TEST(ImportRules, TitleFromFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"01 - Dawn chorus.mp3", "Dawn chorus"},
        {"01. Dawn.flac", "Dawn"},
        {"01_Dawn.ogg", "Dawn"},
        {"01 Dawn chorus.wav", "Dawn chorus"},
        {"7 - Seven.mp3", "Seven"},
        {"101-Last.mp3", "Last"},
        {"1984.mp3", "1984"},
        {"2 Unlimited.mp3", "2 Unlimited"},
        {"01.mp3", "01"},
        {"01 - .mp3", "01 - "},
        {"Evening bell.wav", "Evening bell"},
        {"no extension", "no extension"},
        {".hidden", ".hidden"},
        {"a.b.c.mp3", "a.b.c"},
        {"03 - <b>.mp3", "&lt;b&gt;"},
        {"02 Роса на траве.wav", "Роса на траве"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(TitleFromFileName(name), title) << name;
}

// LeadingNumber reads the digits at the start of a disc or track tag, after leading spaces, and
// stops at the first non-digit, such as the "/" of "03/12", which gives 3. A text that is empty or
// does not start with a digit gives 0. A value that is too large is capped: the eleven nines of
// the last row give 1000000.
TEST(ImportRules, LeadingNumber)
{
    const std::pair<const char*, unsigned> cases[] = {
        {"3", 3}, {"03/12", 3}, {" 7", 7}, {"2/2", 2}, {"", 0}, {"A1", 0}, {"x/3", 0}, {"99999999999", 1000000},
    };
    for (const auto& [text, n] : cases)
        EXPECT_EQ(LeadingNumber(text), n) << text;
}

// CoverRank gives each accepted picture name a rank, and a smaller rank is preferred. The loop
// requires every rank to be strictly larger than the one before it, so the base name counts before
// the extension, and case is ignored in both.
TEST(ImportRules, CoverRank)
{
    // Names first (cover, front, folder, album), then extensions (jpg, jpeg, png, gif).
    const char* ranked[] = {"cover.jpg", "Cover.JPEG", "COVER.png", "cover.Gif", "front.jpg",
                            "folder.png", "Album.gif"};
    // Empty until the first name is ranked, so the first name has nothing to be compared with.
    std::optional<int> last;
    for (const char* name : ranked) {
        std::optional<int> rank = CoverRank(name);
        // ASSERT ends the test here, so an empty rank is never dereferenced below.
        ASSERT_TRUE(rank) << name;
        if (last) {
            EXPECT_LT(*last, *rank) << name;
        }
        last = rank;
    }
    // Refused names cover a base name outside the four, an extension outside the four, no
    // extension, a further extension, a longer base name and a longer extension, so both parts
    // must match whole.
    for (const char* name : {"back.jpg", "cover.bmp", "cover", "cover.jpg.txt", "mycover.jpg", "cover.jpgx"})
        EXPECT_FALSE(CoverRank(name)) << name;
}

// PathLess orders relative paths one folder name at a time and compares bytes within each name.
// "Zeta" comes before "alpha" because uppercase letters have smaller bytes. "Latin" comes before
// the Cyrillic name because UTF-8 Cyrillic bytes lie above ASCII.
TEST(ImportRules, PathLessComparesFolderByFolder)
{
    const std::pair<const char*, const char*> ordered[] = {
        {"A/x.mp3", "A b/y.mp3"},  // by bytes "A b" would come first
        {"A/b.mp3", "A/c/a.mp3"},
        {"A/z.mp3", "B/a.mp3"},
        {"Zeta/a.mp3", "alpha/a.mp3"},
        {"a.mp3", "a.mp3x"},
        {"Latin/a.mp3", "Кириллица/a.mp3"},
    };
    // Each pair is checked both ways, so no pair may compare less in both directions.
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(PathLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(PathLess(b, a)) << b << " < " << a;
    }
    // A path is not less than itself, which a strict order used for sorting needs.
    EXPECT_FALSE(PathLess("A/x.mp3", "A/x.mp3"));
}

// Builds a TrackInfo from the six given fields. Every other field, such as AlbumArtist,
// Compilation and DurationMs, keeps its default, and tests set those afterwards where they need
// them.
TrackInfo Track(const std::string& file, const std::string& artist, const std::string& album,
                const std::string& title, const std::string& disc = "", const std::string& track = "")
{
    TrackInfo t;
    t.FileName = file;
    t.Artist = artist;
    t.Album = album;
    t.Title = title;
    t.Disc = disc;
    t.Track = track;
    return t;
}

// Artist | album | "title=file" (and "@artist" for a song's own) of every song,
// one line per album.
std::vector<std::string> Catalog(const State& s)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i) {
        const TArtist& a = s.Artists[std::size_t(i)];
        // An artist without albums still gets a line of its bare name, so an existing empty artist
        // such as "zz existing" in the Order test shows up in the comparison.
        if (a.AlbumCount == 0)
            out.push_back(a.Name);
        for (int j = 0; j < a.AlbumCount; ++j) {
            const TAlbum& b = a.Albums[std::size_t(j)];
            // The cover goes between brackets, which gives "[]" for an album without one.
            std::string line = a.Name + " | " + b.Name + " [" + b.Cover + "] |";
            for (int k = 0; k < b.SongCount; ++k) {
                const TSong& song = b.Songs[std::size_t(k)];
                // The "@" part appears only for a song that carries an artist of its own. The
                // merge sets one for songs of albums filed under the various-artists name and for
                // a guest's song inside an artist's album.
                line +=
                    " " + song.Title + "=" + song.FileName + (song.Artist.empty() ? "" : "@" + song.Artist);
            }
            out.push_back(line);
        }
    }
    return out;
}

// An empty folder-to-cover map, for merges where no folder holds a cover picture.
const std::map<std::string, std::string> NoCovers;

// MergeTracks takes the catalog, the tracks, the album directory's name (the album of top-level
// files), the cover map, the name for tracks with no artist, the various-artists name and the
// report to fill. Here the album-artist tag outranks the artist tag ("Band" over "Guest"), and a
// missing album tag gives the folder's name. Tags that TagText refuses count as missing, so "bad"
// comes from the file name. Artists come out in byte order, with "&lt;i&gt;" first because "&"
// sorts before letters.
TEST(ImportRules, NamesComeFromTagsElseFoldersAndFileNames)
{
    State s;
    std::vector<TrackInfo> tracks = {
        Track("Rock/Live/01 - Opening.mp3", "Solo", "", ""),
        Track("top.mp3", "", "", "Top"),
        Track("Pop/x.mp3", "Guest", "Hits", "X"),
        Track("Pop/bad.mp3", "Bad \xC3\x28", "\x01", "\xED\xA0\x80"),
        Track("<Odd>/y.mp3", "", "", "Y"),
    };
    // Album artists are set after construction because Track takes no parameter for them.
    tracks[2].AlbumArtist = "Band";
    tracks[4].AlbumArtist = "<i>";
    ImportReport r;
    MergeTracks(s, tracks, "Music", NoCovers, "Unknown artist", "Various", r);
    EXPECT_EQ(Catalog(s), (std::vector<std::string>{
                              "&lt;i&gt; | &lt;Odd&gt; [] | Y=<Odd>/y.mp3",
                              "Band | Hits [] | X=Pop/x.mp3",
                              "Solo | Live [] | Opening=Rock/Live/01 - Opening.mp3",
                              "Unknown artist | Pop [] | bad=Pop/bad.mp3",
                              "Unknown artist | Music [] | Top=top.mp3",
                          }));
    // Four artists: "<i>", "Band", "Solo" and "Unknown artist", the last holding both the Pop and
    // the Music album. Five albums, one per song.
    EXPECT_EQ(r.ArtistsAdded, 4);
    EXPECT_EQ(r.AlbumsAdded, 5);
    EXPECT_EQ(r.SongsAdded, 5);
    // The index is 0 because the catalog was empty, so the first new artist is also the first of
    // all.
    EXPECT_EQ(r.FirstNewArtist, 0);
}

TEST(ImportRules, Order)
{
    State s;
    // Existing artists keep their places and their order ahead of every new one, even though "zz
    // existing" would sort last by bytes.
    AppendArtist(s, "zz existing");
    AppendArtist(s, "B");
    AppendAlbum(s, 1, "Old");
    // Given in no particular order; albums appear by folder, songs by disc,
    // track, then file name; new artists in byte order after the existing ones.
    std::vector<TrackInfo> tracks = {
        Track("b/2.mp3", "B", "Second", "b2", "", "1"),
        Track("a/d2t1.mp3", "B", "First", "d2t1", "2/2", "1"),
        Track("a/d1t2.mp3", "B", "First", "d1t2", "1", "2"),
        Track("a/d1t1-z.mp3", "B", "First", "d1t1z", "1", "1"),
        Track("a/d1t1-a.mp3", "B", "First", "d1t1a", "1", "1"),
        Track("a/none.mp3", "B", "First", "none"),
        Track("c/1.mp3", "alpha", "A", "a1"),
        Track("c/2.mp3", "Zeta", "Z", "z1"),
        Track("c/3.mp3", "Ёж", "Ё", "e1"),
    };
    ImportReport r;
    // "?" goes unused here, since every track names its artist.
    MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", r);
    // Worked order of First: "none" has no disc or track and comes first. Then come disc 1 track 1
    // twice, decided by file name ("-a" before "-z"), then disc 1 track 2, then "2/2", which is
    // read as disc 2.
    EXPECT_EQ(Catalog(s), (std::vector<std::string>{
                              "zz existing",
                              "B | Old [] |",
                              "B | First [] | none=a/none.mp3 d1t1a=a/d1t1-a.mp3 d1t1z=a/d1t1-z.mp3 "
                              "d1t2=a/d1t2.mp3 d2t1=a/d2t1.mp3",
                              "B | Second [] | b2=b/2.mp3",
                              "Zeta | Z [] | z1=c/2.mp3",
                              "alpha | A [] | a1=c/1.mp3",
                              "Ёж | Ё [] | e1=c/3.mp3",
                          }));
    // Three new artists, Zeta, alpha and Ёж, follow in byte order. There are five new albums
    // because B also gains First and Second. FirstNewArtist 2 is the number of artists there were
    // before.
    EXPECT_EQ(r.ArtistsAdded, 3);
    EXPECT_EQ(r.AlbumsAdded, 5);
    EXPECT_EQ(r.FirstNewArtist, 2);
}

TEST(ImportRules, MergingAndImportingTwice)
{
    State s;
    AppendArtist(s, "Band");
    AppendAlbum(s, 0, "Hits");
    // The song is reserved with its file name and then committed with the title the user typed.
    // That title stays unescaped because it never goes through TagText.
    ReserveSong(s, 0, 0, "hits/typed.mp3");
    CommitSong(s, 0, 0, "Typed by the user <b>");
    // Differs from "Band" only in case, so it is a separate artist and receives the "Hits" album
    // of the file tagged "band".
    AppendArtist(s, "band");  // another name: bytes differ
    std::vector<TrackInfo> tracks = {
        Track("hits/typed.mp3", "Band", "Hits", "Tag title"),
        Track("hits/new.mp3", "Band", "Hits", "New"),
        Track("more/x.mp3", "Band", "More", "X"),
        Track("other/y.mp3", "band", "Hits", "Y"),
    };
    ImportReport first;
    MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", first);
    const std::vector<std::string> expected = {
        "Band | Hits [] | Typed by the user <b>=hits/typed.mp3 New=hits/new.mp3",
        "Band | More [] | X=more/x.mp3",
        "band | Hits [] | Y=other/y.mp3",
    };
    EXPECT_EQ(Catalog(s), expected);
    // No artist is added, so FirstNewArtist is -1. The typed song counts as present, not added,
    // and keeps its typed title over the tag.
    EXPECT_EQ(first.ArtistsAdded, 0);
    EXPECT_EQ(first.AlbumsAdded, 2);
    EXPECT_EQ(first.SongsAdded, 3);
    EXPECT_EQ(first.SongsPresent, 1);
    EXPECT_EQ(first.FirstNewArtist, -1);

    // The serialized album file stands for the whole catalog, so equal images below mean the
    // second merge changed nothing at all.
    std::string image = AlbumFileImage(s);
    ImportReport second;
    MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", second);
    EXPECT_EQ(AlbumFileImage(s), image);
    EXPECT_EQ(second.SongsAdded + second.AlbumsAdded + second.ArtistsAdded, 0);
    // All four tracks are now found by file name, the typed one included.
    EXPECT_EQ(second.SongsPresent, 4);
    EXPECT_TRUE(second.Skipped.empty());
}

// Tracks of one folder with one album tag and no album-artist tag stay one
// album: under their artist, the one before a guest's part (unless flagged as
// a compilation), else "Various".
TEST(ImportRules, FolderAlbumsKeepCompilationsAndGuestsTogether)
{
    // Each case names its rule, gives the tracks and lists the expected catalog lines.
    struct Case {
        const char* what;
        std::vector<TrackInfo> tracks;
        std::vector<std::string> catalog;
    };
    // Takes the track by value and returns the changed copy, so Track's result can be wrapped
    // inline.
    auto flagged = [](TrackInfo t) {
        t.Compilation = true;
        return t;
    };
    auto withAlbumArtist = [](TrackInfo t, const char* albumArtist) {
        t.AlbumArtist = albumArtist;
        return t;
    };
    // The folder's album goes to "Various" when its artists differ, when one is missing beside
    // another, or when the flag is set and a guest's name appears. In that case each title is
    // prefixed with "artist - " and each song keeps its artist. The flag with a single artist, or
    // a guest on some tracks, keeps the main artist. Guests on every track give the name before
    // "ft." or "(featuring", while a lone track keeps its full name. An album-artist tag decides
    // alone. The same album tag in two folders, or no album tag, makes one album per artist.
    const Case cases[] = {
        {"flagged, four artists",
         {flagged(Track("c/1.flac", "A", "Best", "One", "", "1")),
          flagged(Track("c/2.flac", "<B>", "Best", "Two", "", "2")),
          flagged(Track("c/3.flac", "C", "Best", "Three", "", "3")),
          flagged(Track("c/4.flac", "D", "Best", "Four", "", "4"))},
         {"Various | Best [] | A - One=c/1.flac@A &lt;B&gt; - Two=c/2.flac@&lt;B&gt; C - Three=c/3.flac@C "
          "D - Four=c/4.flac@D"}},
        {"artists differ, no flag",
         {Track("m/a.mp3", "A", "Mix", "X"), Track("m/b.mp3", "B", "Mix", "Y")},
         {"Various | Mix [] | A - X=m/a.mp3@A B - Y=m/b.mp3@B"}},
        {"flagged, one artist",
         {flagged(Track("s/a.mp3", "Solo", "Live", "X")), flagged(Track("s/b.mp3", "Solo", "Live", "Y"))},
         {"Solo | Live [] | X=s/a.mp3 Y=s/b.mp3"}},
        {"flagged, one artist and a guest",
         {flagged(Track("f/1.mp3", "Band", "Duets", "A", "", "1")),
          flagged(Track("f/2.mp3", "Band feat. Guest", "Duets", "B", "", "2"))},
         {"Various | Duets [] | Band - A=f/1.mp3@Band Band feat. Guest - B=f/2.mp3@Band feat. Guest"}},
        {"a guest on one track",
         {Track("b/1.mp3", "Band", "Together", "Start", "", "1"),
          Track("b/2.mp3", "Band Feat. Guest", "Together", "Duet", "", "2"),
          Track("b/3.mp3", "Band", "Together", "End", "", "3")},
         {"Band | Together [] | Start=b/1.mp3 Band Feat. Guest - Duet=b/2.mp3@Band Feat. Guest End=b/3.mp3"}},
        {"guests on every track",
         {Track("g/1.mp3", "Band ft. One", "Duets", "A"),
          Track("g/2.mp3", "Band (featuring Two)", "Duets", "B")},
         {"Band | Duets [] | Band ft. One - A=g/1.mp3@Band ft. One Band (featuring Two) - B=g/2.mp3@Band "
          "(featuring Two)"}},
        {"one artist, as always",
         {Track("o/1.mp3", "Band feat. Guest", "Alone", "A")},
         {"Band feat. Guest | Alone [] | A=o/1.mp3"}},
        {"an album-artist tag rules",
         {withAlbumArtist(Track("t/1.mp3", "A", "Tagged", "X"), "AA"),
          withAlbumArtist(Track("t/2.mp3", "B", "Tagged", "Y"), "AA")},
         {"AA | Tagged [] | X=t/1.mp3 Y=t/2.mp3"}},
        {"one album tag in two folders",
         {Track("a/1.mp3", "A", "Hits", "X"), Track("b/1.mp3", "B", "Hits", "Y")},
         {"A | Hits [] | X=a/1.mp3", "B | Hits [] | Y=b/1.mp3"}},
        {"no album tag: the folder's name",
         {Track("f/1.mp3", "A", "", "X"), Track("f/2.mp3", "B", "", "Y")},
         {"A | f [] | X=f/1.mp3", "B | f [] | Y=f/2.mp3"}},
        {"no artist beside an artist",
         {Track("n/1.mp3", "", "Some", "X"), Track("n/2.mp3", "B", "Some", "Y")},
         {"Various | Some [] | ? - X=n/1.mp3@? B - Y=n/2.mp3@B"}},
    };
    // Each case starts from an empty catalog and is merged twice. The second merge must change no
    // byte of the album file and must find every track already present.
    for (const Case& c : cases) {
        State s;
        ImportReport first, second;
        MergeTracks(s, c.tracks, "Music", NoCovers, "?", "Various", first);
        EXPECT_EQ(Catalog(s), c.catalog) << c.what;
        // Importing again changes nothing.
        const std::string image = AlbumFileImage(s);
        MergeTracks(s, c.tracks, "Music", NoCovers, "?", "Various", second);
        EXPECT_EQ(AlbumFileImage(s), image) << c.what;
        EXPECT_EQ(second.SongsPresent, int(c.tracks.size())) << c.what;
    }
}

TEST(ImportRules, CapacityReportsWhatDoesNotFit)
{
    // Fills the first artist with SlotCapacity albums and its first album with SlotCapacity - 2
    // songs, which leaves two song slots free and no room for another album.
    State s;
    AppendArtist(s, "Full");
    for (int j = 0; j < SlotCapacity; ++j)
        AppendAlbum(s, 0, "Album " + std::to_string(j));
    for (int k = 0; k < SlotCapacity - 2; ++k) {
        ReserveSong(s, 0, 0, "old/" + std::to_string(k) + ".mp3");
        CommitSong(s, 0, 0, "Old");
    }
    std::vector<TrackInfo> tracks;
    for (int k = 0; k < 5; ++k)
        tracks.push_back(Track("new/" + std::to_string(k) + ".mp3", "Full", "Album 0", "New", "", std::to_string(5 - k)));
    tracks.push_back(Track("extra/a.mp3", "Full", "One more", "A"));
    tracks.push_back(Track("extra/b.mp3", "Full", "One more", "B"));
    std::string long_name(100000, 'n');
    tracks.push_back(Track("long/a.mp3", long_name, long_name, long_name));

    ImportReport r;
    MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", r);
    const TAlbum& first = s.Artists[0].Albums[0];
    ASSERT_EQ(first.SongCount, SlotCapacity);
    // The two slots left take the lowest track numbers.
    EXPECT_EQ(first.Songs[199].FileName, "new/4.mp3");
    EXPECT_EQ(first.Songs[200].FileName, "new/3.mp3");
    EXPECT_EQ(s.Artists[0].AlbumCount, SlotCapacity);
    // The report lists both tracks of the new album "One more", because the artist has no album
    // slot left, then new/0 to new/2, the highest track numbers, because the album is full.
    std::vector<std::pair<std::string, SkipReason>> skipped;
    for (const SkippedFile& f : r.Skipped)
        skipped.emplace_back(f.FileName, f.Reason);
    EXPECT_EQ(skipped, (std::vector<std::pair<std::string, SkipReason>>{
                           {"extra/a.mp3", SkipReason::ArtistFull},
                           {"extra/b.mp3", SkipReason::ArtistFull},
                           {"new/0.mp3", SkipReason::AlbumFull},
                           {"new/1.mp3", SkipReason::AlbumFull},
                           {"new/2.mp3", SkipReason::AlbumFull},
                       }));
    // Three songs are added: new/4, new/3 and the long-named one.
    EXPECT_EQ(r.SongsAdded, 3);
    // Texts of any length are kept.
    ASSERT_EQ(s.ArtistCount, 2);
    EXPECT_EQ(s.Artists[1].Name, long_name);
    EXPECT_EQ(s.Artists[1].Albums[0].Songs[0].Title, long_name);

    // The album file keeps counts and names as they are.
    AlbumFileContents back;
    // The album file written from this catalog parses back with the full album and the long name
    // intact.
    ASSERT_EQ(ParseAlbumFile(AlbumFileImage(s), back), AlbumFileStatus::Ok);
    EXPECT_EQ(back.Artists[0].Albums[0].SongCount, SlotCapacity);
    EXPECT_EQ(back.Artists[1].Name, long_name);
}

TEST(ImportRules, Covers)
{
    State s;
    AppendArtist(s, "Kept");
    AppendAlbum(s, 0, "Has one");
    // An album that already has a cover keeps it, even though the cover map offers
    // "kept/cover.jpg" for its folder.
    s.Artists[0].Albums[0].Cover = "mine.jpg";
    std::vector<TrackInfo> tracks = {
        Track("kept/a.mp3", "Kept", "Has one", "A"),
        Track("withcover/a.mp3", "X", "With cover", "A"),
        Track("bare/a.mp3", "X", "Bare", "A"),
        Track("bare/b.mp3", "X", "Bare", "B"),
        Track("shared/a.mp3", "X", "Shared 1", "A"),
        Track("shared/b.mp3", "X", "Shared 2", "B"),
    };
    // Maps a folder to the path of the picture found in it, and only folders with a picture
    // appear.
    const std::map<std::string, std::string> covers = {
        {"kept", "kept/cover.jpg"}, {"withcover", "withcover/Front.PNG"}};
    ImportReport r;
    MergeTracks(s, tracks, "Music", covers, "?", "Various", r);
    EXPECT_EQ(Catalog(s), (std::vector<std::string>{
                              "Kept | Has one [mine.jpg] | A=kept/a.mp3",
                              "X | Bare [] | A=bare/a.mp3 B=bare/b.mp3",
                              "X | Shared 1 [] | A=shared/a.mp3",
                              "X | Shared 2 [] | B=shared/b.mp3",
                              "X | With cover [withcover/Front.PNG] | A=withcover/a.mp3",
                          }));
    // Only the album with a folder of its own may get a picture as its cover file.
    ASSERT_EQ(r.Covers.size(), 1u);
    // Bare is reported with its folder, its files in path order and its place in the catalog.
    // Artist 1 is X, after Kept, and album 0 is Bare because "Bare" sorts first among X's albums.
    // The shared folder holds two albums, and the other albums already have a cover.
    EXPECT_EQ(r.Covers[0].Folder, "bare");
    EXPECT_EQ(r.Covers[0].FileNames, (std::vector<std::string>{"bare/a.mp3", "bare/b.mp3"}));
    EXPECT_EQ(r.Covers[0].Artist, 1);
    EXPECT_EQ(r.Covers[0].Album, 0);
}

TEST(ImportRules, DurationsOfAddedSongs)
{
    State s;
    std::vector<TrackInfo> tracks = {Track("a/2.mp3", "A", "B", "Two", "", "2"), Track("a/1.mp3", "A", "B", "One", "", "1")};
    tracks.push_back(Track("a/3.mp3", "A", "B", "Three", "", "3"));
    // DurationMs is set after the tracks are built. tracks[0] is "Two", although it sorts second
    // by track number.
    tracks[0].DurationMs = 2000;
    tracks[1].DurationMs = 1000;
    tracks[2].DurationMs = 0;  // the file did not tell
    ImportReport r;
    MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", r);
    ASSERT_EQ(s.ArtistCount, 1);
    const TAlbum& album = s.Artists[0].Albums[0];
    // A zero duration is stored as UnknownDuration and a known one as it was. Songs are matched by
    // title because the merge reorders them by track number.
    ASSERT_EQ(album.SongCount, 3);
    // The catalog keeps them for the extended playlists.
    for (const TSong& song : album.Songs)
        EXPECT_EQ(song.DurationMs, song.Title == "One" ? 1000 : song.Title == "Two" ? 2000 : UnknownDuration)
            << song.Title;
}

// Where one track goes, from its tags or else its file name and folder.
TEST(ImportRules, ResolveTrackTakesTagsElseNames)
{
    struct Case {
        const char* what;
        TrackInfo track;
        TrackNames names;
    };
    // Unlike Track, sets the album-artist tag and leaves disc and track empty.
    auto track = [](const char* file, const char* albumArtist, const char* artist, const char* album,
                    const char* title) {
        TrackInfo t;
        t.FileName = file;
        t.AlbumArtist = albumArtist;
        t.Artist = artist;
        t.Album = album;
        t.Title = title;
        return t;
    };
    // A blank album-artist tag counts as missing. With no artist tag, the "?" given to
    // ResolveTrack is used. With no album tag, the parent folder's name is used, or the album
    // directory's name for a file at the top. Unlike the TagText table, control characters and a
    // file name's line break are dropped rather than refusing the text. A folder name with a
    // control or an invalid byte falls back to the album directory's name. A title of nothing but
    // controls comes out empty here.
    const Case cases[] = {
        {"every tag", track("f/a.mp3", "AA", "A", "B", "T"), {"AA", "B", "T"}},
        {"no album artist", track("f/a.mp3", "", "A", "B", "T"), {"A", "B", "T"}},
        {"blank album artist", track("f/a.mp3", "  ", "A", "B", "T"), {"A", "B", "T"}},
        {"no artist at all", track("f/a.mp3", "", "", "B", "T"), {"?", "B", "T"}},
        {"no album: the folder", track("x/y/03 Song.mp3", "A", "", "", ""), {"A", "y", "Song"}},
        {"no album in the album directory", track("Song.mp3", "A", "", "", ""), {"A", "Music", "Song"}},
        {"line break in a file name", track("f/a\r\nb.mp3", "A", "", "", ""), {"A", "f", "ab"}},
        {"controls in the title and the file name", track("f/a\x01.mp3", "A", "", "", "T\x02x"), {"A", "f", "Tx"}},
        {"nothing but controls", track("f/\x01.mp3", "A", "", "", "\x1b"), {"A", "f", ""}},
        {"escape in a folder name", track("x\x1b]0;t\x07/y.mp3", "A", "", "", ""), {"A", "Music", "y"}},
        {"bad folder in the album directory", track("\xFF/y.mp3", "A", "", "", "\xFF"), {"A", "Music", "y"}},
        {"bidi controls in names",
         track("\xE2\x80\xAE"
               "f/\xE2\x81\xA6s\xE2\x81\xA9.mp3",
               "A", "", "", ""),
         {"A", "f", "s"}},
        {"markup in tags and names",
         track("<f>/a.mp3", "<A>", "", "", "<T>"),
         {"&lt;A&gt;", "&lt;f&gt;", "&lt;T&gt;"}},
    };
    for (const Case& c : cases) {
        // "Music" is the album directory's name and "?" the name for a track without an artist.
        const TrackNames n = ResolveTrack(c.track, "Music", "?");
        EXPECT_EQ(n.Artist, c.names.Artist) << c.what;
        EXPECT_EQ(n.Album, c.names.Album) << c.what;
        EXPECT_EQ(n.Title, c.names.Title) << c.what;
    }
}

// A song whose title tag and file name hold nothing but control characters is
// named by its number in the album, in the interface language; a guest's keeps
// its artist before it.
TEST(ImportRules, ASongIsNeverUntitled)
{
    // Runs once per interface language, since the fallback title text depends on s.LangIndex.
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        State s;
        s.LangIndex = lang;
        std::vector<TrackInfo> tracks = {
            Track("f/01.mp3", "Band", "Hits", "One"),
            Track("f/\x01.mp3", "Band", "Hits", "\x1b"),
            Track("f/\x02.mp3", "Guest", "Hits", "\x7f"),
        };
        // Flagging all three as a compilation with two artists files the album under "Various", so
        // each title is prefixed with its artist.
        for (TrackInfo& t : tracks)
            t.Compilation = true;
        ImportReport r;
        MergeTracks(s, tracks, "Music", NoCovers, "?", "Various", r);
        const std::string track = lang == LangEnglish ? "Track " : "Композиция ";
        // Worked: the paths sort by bytes as "\x01", "\x02", "01", so the untitled songs are
        // numbers 1 and 2 and "One" comes third. The stored file names keep their control bytes.
        EXPECT_EQ(Catalog(s), (std::vector<std::string>{"Various | Hits [] | Band - " + track + "1=f/\x01.mp3@Band Guest - " +
                                                        track + "2=f/\x02.mp3@Guest Band - One=f/01.mp3@Band"}));
    }
}

}  // namespace
