// The artist, album and song commands on the real main window, driven through their dialogs.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// One album for Load: its name and song titles. Load turns each title into a song whose file is
// the title plus ".mp3", so the pointers only need to stay valid while Load runs.
struct AlbumSpec {
    const char* name;
    std::vector<const char*> songs;
};
struct ArtistSpec {
    const char* name;
    std::vector<AlbumSpec> albums;
};

// Abba with three albums (the second without songs), Beatles with one, Cher with none.
const std::vector<ArtistSpec> Standard = {
    {"Abba", {{"Arrival", {"Dancing Queen", "Money", "Fernando"}}, {"Empty", {}}, {"Gold", {"SOS"}}}},
    {"Beatles", {{"Help", {"Yesterday"}}}},
    {"Cher", {}},
};

// Gives each test a fresh main window over a temporary folder tree, with its dialogs answered from
// a script. Load fills the catalog, and ExpectListsMirrorCatalog checks that the three lists agree
// with the state.
class Commands : public ::testing::Test {
public:
    // How the tests use it: files holds the paths that file dialogs return, one per dialog shown;
    // errors collects each error text shown; fileDialogs keeps each file dialog's settings. It is
    // declared before w, so it is built before the window and destroyed after it.
    ScriptedDialogsScope scope;
    QTemporaryDir root;
    // album is the album directory. sibling's name begins with album's name, so a plain prefix
    // test on the path would take it for inside. other lies wholly outside.
    QString album, sibling, other;
    TRiderAzovu w;

    // Builds x.mp3, Rock/a.mp3 and cover.jpg in the album directory, b.mp3 in the sibling and
    // c.mp3 in the other folder. It then points the window at the album directory, in English.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        album = root.filePath("music");
        sibling = root.filePath("music2");  // begins with the album directory's name
        other = root.filePath("other");
        for (const QString& f : {album + "/x.mp3", album + "/Rock/a.mp3", album + "/cover.jpg",
                                 sibling + "/b.mp3", other + "/c.mp3"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(f).path()));
            // Every file is empty. The tests use them as paths, and because x.mp3 is empty its
            // length cannot be told.
            WriteBytes(f, "");
        }
        w.state.AlbumDir = S(album);
        w.state.AlbumDirSet = true;
        w.state.LangIndex = LangEnglish;
        w.ReForm();
    }

    // Puts a catalog in place and fills the lists as opening an album file does.
    void Load(const std::vector<ArtistSpec>& artists)
    {
        // Load appends to whatever catalog is already there, so tests that need a fresh one clear
        // Artists and ArtistCount first.
        for (const ArtistSpec& a : artists) {
            AppendArtist(w.state, a.name);
            std::int32_t ai = w.state.ArtistCount - 1;
            for (const AlbumSpec& b : a.albums) {
                AppendAlbum(w.state, ai, b.name);
                std::int32_t bi = w.state.Artists[ai].AlbumCount - 1;
                for (const char* s : b.songs) {
                    // A song is reserved with its file name and then committed with its title. For
                    // example, the title "Money" gets the file "Money.mp3", which need not exist
                    // on disk.
                    ReserveSong(w.state, ai, bi, std::string(s) + ".mp3");
                    CommitSong(w.state, ai, bi, s);
                }
            }
        }
        // Selection starts at the first artist. The selection cases expect the first album and
        // song to be current after ArtistBoxes runs.
        w.state.CurArtist = 0;
        w.ArtistBoxes();
    }

    // The tests wrap in this the commands that may show an error box.
    void Run(const std::function<void()>& command) { RunCommand(&w, command); }

    // The user picks item i of a list.
    static void Pick(QComboBox* list, int i)
    {
        // QComboBox sends activated only for user choices, not for setCurrentIndex. The signal is
        // emitted by hand so the window's handler runs as it would on a click.
        list->setCurrentIndex(i);
        emit list->activated(i);
    }

    QStringList Items(QComboBox* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    // The lists show the catalog and each selects its current index.
    void ExpectListsMirrorCatalog(const char* what)
    {
        const State& s = w.state;
        QStringList artists, albums, songs;
        for (std::int32_t i = 0; i < s.ArtistCount; ++i)
            artists << Q(s.Artists[i].Name);
        EXPECT_EQ(Items(Ctl(w).ComboBox1), artists) << what;
        // An empty catalog must leave nothing selected, which is index -1. Otherwise the artist
        // list must select CurArtist.
        EXPECT_EQ(Ctl(w).ComboBox1->currentIndex(), s.ArtistCount ? s.CurArtist : -1) << what;
        // itemText(-1) returns an empty string, so this also demands an empty field when nothing
        // is selected.
        EXPECT_EQ(Ctl(w).ComboBox1->currentText(), Ctl(w).ComboBox1->itemText(Ctl(w).ComboBox1->currentIndex()))
            << what;
        if (s.ArtistCount > 0) {
            const TArtist& a = s.Artists[s.CurArtist];
            for (int i = 0; i < a.AlbumCount; ++i)
                albums << Q(a.Albums[i].Name);
            // Song titles are expected only when an album is current. With CurAlbum at -1, the
            // song list must be empty.
            if (s.CurAlbum >= 0)
                for (int i = 0; i < a.Albums[s.CurAlbum].SongCount; ++i)
                    songs << Q(a.Albums[s.CurAlbum].Songs[i].Title);
        }
        EXPECT_EQ(Items(Ctl(w).ComboBox2), albums) << what;
        EXPECT_EQ(Items(Ctl(w).ComboBox3), songs) << what;
        if (s.ArtistCount > 0) {
            EXPECT_EQ(Ctl(w).ComboBox2->currentIndex(), s.CurAlbum) << what;
            EXPECT_EQ(Ctl(w).ComboBox3->currentIndex(), s.CurSong) << what;
        }
        // Each list's edit field must show exactly its selected entry, or nothing when none is
        // selected, so no stale or typed text survives.
        for (QComboBox* c : {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3})
            EXPECT_EQ(c->currentText(), c->currentIndex() >= 0 ? c->itemText(c->currentIndex()) : "")
                << what << " " << c->objectName().toStdString();
    }

    std::string Name(int a) const { return w.state.Artists[a].Name; }
};

}  // namespace

// Each case sets a selection, runs one command with its dialogs answered, then checks the current
// artist, album and song; -1 means none is current.
TEST_F(Commands, SelectionAfterEachCommand)
{
    using Step = std::function<void(Commands&)>;
    // Returns a step that picks the artist, then the album, then the song, skipping each -1.
    // Picking an artist resets album and song to its first ones, as the first case expects, so the
    // artist must come first.
    auto pick = [](int artist, int album, int song) {
        return [=](Commands& t) {
            if (artist >= 0)
                Pick(Ctl(t.w).ComboBox1, artist);
            if (album >= 0)
                Pick(Ctl(t.w).ComboBox2, album);
            if (song >= 0)
                Pick(Ctl(t.w).ComboBox3, song);
        };
    };
    // before sets the starting selection and command is the action under test. artist, album and
    // song are the CurArtist, CurAlbum and CurSong expected afterwards.
    struct Case {
        const char* what;
        Step before, command;
        int artist, album, song;
    };
    // Cancelling a name or file dialog keeps the selection, but cancelling a song title still
    // moves to song 0. Deleting Abba at 0 leaves index 1, which is Cher with no albums; deleting
    // Cher at 2 leaves Beatles at 1.
    const Case cases[] = {
        {"pick an artist", pick(-1, -1, -1), pick(1, -1, -1), 1, 0, 0},
        {"pick an artist without albums", pick(-1, -1, -1), pick(2, -1, -1), 2, -1, -1},
        {"pick an album", pick(-1, -1, -1), pick(-1, 2, -1), 0, 2, 0},
        {"pick an album without songs", pick(-1, -1, -1), pick(-1, 1, -1), 0, 1, -1},
        {"pick a song", pick(-1, -1, -1), pick(-1, -1, 2), 0, 0, 2},
        {"new artist", pick(1, -1, -1),
         [](Commands& t) { AnswerName("Dylan"); t.w.New1Click(); }, 3, -1, -1},
        {"new artist cancelled", pick(1, -1, -1),
         [](Commands& t) { CancelName(); t.w.New1Click(); }, 1, 0, 0},
        {"rename artist", pick(0, 2, 0),
         [](Commands& t) { AnswerName("ABBA"); t.w.Ren1Click(); }, 0, 2, 0},
        {"delete an artist that is not the last", pick(0, -1, -1),
         [](Commands& t) { t.w.Delete1Click(); }, 1, -1, -1},  // Cher, who has no albums
        {"delete the last artist", pick(2, -1, -1), [](Commands& t) { t.w.Delete1Click(); }, 1,
         0, 0},
        {"alphabetically", pick(2, -1, -1), [](Commands& t) { t.w.Alphabetically1Click(); }, 0,
         0, 0},
        {"new album", pick(0, 2, -1),
         [](Commands& t) { AnswerName("Voulez-Vous"); t.w.NewAlbClick(); }, 0, 0, 0},
        {"new album cancelled", pick(0, 2, -1),
         [](Commands& t) { CancelName(); t.w.NewAlbClick(); }, 0, 2, 0},
        {"rename album", pick(0, 2, -1),
         [](Commands& t) { AnswerName("Gold!"); t.w.Ren2Click(); }, 0, 2, 0},
        {"delete an album that is not the last", pick(0, 0, -1),
         [](Commands& t) { t.w.Delete2Click(); }, 0, 1, 0},
        {"album cover", pick(0, 2, -1),
         [](Commands& t) {
             t.scope.dialogs.files = {t.album + "/cover.jpg"};
             t.w.Image1Click();
         },
         0, 2, 0},
        {"new song", pick(0, 0, 2),
         [](Commands& t) {
             // x.mp3 lies inside the album directory, so the song is added, and afterwards the
             // first song is current rather than the picked one.
             t.scope.dialogs.files = {t.album + "/x.mp3"};
             AnswerName("X");
             t.w.NewSongClick();
         },
         0, 0, 0},
        {"new song, title cancelled", pick(0, 0, 2),
         [](Commands& t) {
             t.scope.dialogs.files = {t.album + "/x.mp3"};
             CancelName();
             t.w.NewSongClick();
         },
         0, 0, 0},
        {"new song, file dialog cancelled", pick(0, 0, 2),
         [](Commands& t) {
             // An empty path answers the file dialog as a cancel, and the picked song 2 stays
             // current.
             t.scope.dialogs.files = {""};
             t.w.NewSongClick();
         },
         0, 0, 2},
        {"new song outside the album directory", pick(0, 0, 2),
         [](Commands& t) {
             // c.mp3 lies outside the album directory, so the command shows an error and the
             // selection does not move.
             t.scope.dialogs.files = {t.other + "/c.mp3"};
             t.Run([&] { t.w.NewSongClick(); });
         },
         0, 0, 2},
        {"rename song", pick(0, 0, 1),
         [](Commands& t) { AnswerName("Money, Money"); t.w.Ren3Click(); }, 0, 0, 1},
        {"delete a song that is not the last", pick(0, 0, 0),
         [](Commands& t) { t.w.DelSongClick(); }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A named reference lets the case lambdas, which take Commands&, reach this fixture.
        Commands& t = *this;
        // A fresh catalog for every case.
        w.state.ArtistCount = 0;
        w.state.Artists.clear();
        // Drops any file answer that a previous case left unused, so it cannot answer this case's
        // dialog.
        scope.dialogs.files.clear();
        Load(Standard);
        c.before(t);
        c.command(t);
        EXPECT_EQ(w.state.CurArtist, c.artist) << c.what;
        EXPECT_EQ(w.state.CurAlbum, c.album) << c.what;
        EXPECT_EQ(w.state.CurSong, c.song) << c.what;
        ExpectListsMirrorCatalog(c.what);
    }
}

TEST_F(Commands, ArtistsAreAddedRenamedDeletedAndSorted)
{
    // Each new artist becomes current, so afterwards "Beta" at index 3 is selected and is the one
    // Ren1Click renames.
    for (const char* name : {"beta", "Alpha", "alpha", "Beta"}) {
        AnswerName(name);
        w.New1Click();
    }
    ASSERT_EQ(w.state.ArtistCount, 4);
    // Each artist gets an album named after it, to see that albums travel.
    for (int i = 0; i < 4; ++i)
        AppendAlbum(w.state, i, "of " + Name(i));

    AnswerName("");  // an empty name is not accepted
    w.Ren1Click();
    EXPECT_EQ(Name(3), "Beta");
    // A cancelled name dialog adds no artist, so the count stays 4.
    CancelName();
    w.New1Click();
    EXPECT_EQ(w.state.ArtistCount, 4);

    // Sorting is case-sensitive with capitals first. Afterwards the first artist is current, so
    // the album list shows "of Alpha".
    w.Alphabetically1Click();
    EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList({"Alpha", "Beta", "alpha", "beta"}));
    // Each artist still owns the album named after it, so whole records moved.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.state.Artists[i].Albums[0].Name, "of " + Name(i));
    EXPECT_EQ(Items(Ctl(w).ComboBox2), QStringList({"of Alpha"}));

    // Picks "alpha" at index 2. Renaming does not sort again, so "Zappa" stays at 2, ahead of
    // "beta".
    Pick(Ctl(w).ComboBox1, 2);
    AnswerName("Zappa");
    w.Ren1Click();
    EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList({"Alpha", "Beta", "Zappa", "beta"}));
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "Zappa");
    EXPECT_EQ(w.state.Artists[2].Albums[0].Name, "of alpha");

    // Deletes the current artist until none remain, which must end with no current artist and
    // three empty lists.
    while (w.state.ArtistCount > 0)
        w.Delete1Click();
    EXPECT_EQ(w.state.CurArtist, -1);
    EXPECT_TRUE(w.state.Artists.empty());
    for (QComboBox* c : {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3}) {
        EXPECT_EQ(c->count(), 0);
        EXPECT_EQ(c->currentText(), "");
    }
    w.Delete1Click();  // nothing left: nothing changes
    EXPECT_EQ(w.state.ArtistCount, 0);
    EXPECT_EQ(w.state.CurArtist, -1);
    w.Ren1Click();  // no dialog may appear: an unanswered one would hang here
    w.Alphabetically1Click();

    // A new artist after emptying becomes index 0, and the lists must agree again.
    AnswerName("Again");
    w.New1Click();
    EXPECT_EQ(w.state.CurArtist, 0);
    ExpectListsMirrorCatalog("after emptying");
}

TEST_F(Commands, SortingThousandsOfArtistsKeepsEqualNamesInOrder)
{
    std::vector<ArtistSpec> many;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back("artist " + std::to_string((i * 7919) % 1000));
    // names is filled completely before any c_str is taken. Growing it afterwards could move the
    // strings and leave the pointers in many dangling.
    for (const std::string& n : names)
        many.push_back({n.c_str(), {}});
    Load(many);
    for (int i = 0; i < 3000; ++i)
        AppendAlbum(w.state, i, std::to_string(i));
    w.Alphabetically1Click();
    // Names must be in order, and equal names must keep their original order, which the index
    // stored in each album name shows.
    for (int i = 1; i < 3000; ++i) {
        const TArtist& a = w.state.Artists[i - 1];
        const TArtist& b = w.state.Artists[i];
        // Names compare as strings, so "artist 10" sorts before "artist 2".
        ASSERT_LE(a.Name, b.Name);
        if (a.Name == b.Name) {
            ASSERT_LT(std::stoi(a.Albums[0].Name), std::stoi(b.Albums[0].Name));
        }
    }
    EXPECT_EQ(Ctl(w).ComboBox1->count(), 3000);
    EXPECT_EQ(Ctl(w).ComboBox1->itemText(2999), Q(Name(2999)));
}

TEST_F(Commands, AlbumsAreAddedRenamedAndDeleted)
{
    Load({{"Abba", {}}});
    // New albums are appended in order, while the current album stays the first.
    for (const char* name : {"One", "Two", "Three"}) {
        AnswerName(name);
        w.NewAlbClick();
    }
    EXPECT_EQ(Items(Ctl(w).ComboBox2), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(w.state.CurAlbum, 0) << "the first album is current, not the new one";

    // The Album menu's New item runs New album too.
    AnswerName("Four");
    Ctl(w).New2->trigger();
    EXPECT_EQ(w.state.Artists[0].AlbumCount, 4);

    // Picks "Two". The empty answer is refused and the name stays.
    Pick(Ctl(w).ComboBox2, 1);
    AnswerName("");
    w.Ren2Click();
    EXPECT_EQ(w.state.Artists[0].Albums[1].Name, "Two");
    AnswerName("Deux");
    w.Ren2Click();
    EXPECT_EQ(Items(Ctl(w).ComboBox2), QStringList({"One", "Deux", "Three", "Four"}));
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "Deux");

    // Deletes the current album until none remain. Delete and rename then change nothing on an
    // artist without albums.
    while (w.state.Artists[0].AlbumCount > 0)
        w.Delete2Click();
    EXPECT_EQ(w.state.CurAlbum, -1);
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "");
    w.Delete2Click();  // none left
    w.Ren2Click();
    EXPECT_EQ(w.state.Artists[0].AlbumCount, 0);
}

TEST_F(Commands, SongsComeFromFilesInsideTheAlbumDirectory)
{
    Load({{"Abba", {{"Arrival", {}}}}});
    // Three answers for three file dialogs: Rock/a.mp3, then x.mp3 twice, the third time with its
    // title cancelled.
    scope.dialogs.files = {album + "/Rock/a.mp3", album + "/x.mp3", album + "/x.mp3"};
    AnswerName("Song A");
    w.NewSongClick();
    AnswerName("");  // an empty title: the file's name
    w.NewSongClick();
    CancelName();  // a cancelled title: no song
    w.NewSongClick();

    const TAlbum& arrival = w.state.Artists[0].Albums[0];
    ASSERT_EQ(arrival.SongCount, 2);
    // File names are stored relative to the album directory and keep the subfolder.
    EXPECT_EQ(arrival.Songs[0].FileName, "Rock/a.mp3");
    EXPECT_EQ(arrival.Songs[0].Title, "Song A");
    EXPECT_EQ(arrival.Songs[1].FileName, "x.mp3");
    // The empty title took the file name, extension included.
    EXPECT_EQ(arrival.Songs[1].Title, "x.mp3");
    EXPECT_EQ(Items(Ctl(w).ComboBox3), QStringList({"Song A", "x.mp3"}));
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());

    // The music file dialog as shown: its settings, and each start in the last folder.
    ASSERT_EQ(scope.dialogs.fileDialogs.size(), 3u);
    const TFileDialog& first = scope.dialogs.fileDialogs[0];
    EXPECT_FALSE(first.Save);
    EXPECT_EQ(first.Filter,
              "Music files|*.mp*; *.wav; *.mid; *.vqf; *.mod; *.voc ; *.m3u; *.s3m; *.flac; *.ogg; *.oga; "
              "*.opus; *.m4a; *.aac; *.wma; *.ape; *.wv; *.aif; *.aiff|All files|*.*");
    EXPECT_TRUE(first.DefaultExt.isEmpty());
    EXPECT_TRUE(first.FileMustExist);
    EXPECT_TRUE(first.PathMustExist);
    // Each dialog starts in the folder of the file chosen before it: the second in Rock after
    // a.mp3, the third back in the album directory after x.mp3.
    EXPECT_EQ(scope.dialogs.fileDialogs[1].InitialDir, album + "/Rock");
    EXPECT_EQ(scope.dialogs.fileDialogs[2].InitialDir, album);

    // Renaming changes only the title and keeps the file. An empty name is refused.
    Pick(Ctl(w).ComboBox3, 1);
    AnswerName("Renamed");
    w.Ren3Click();
    EXPECT_EQ(arrival.Songs[1].Title, "Renamed");
    EXPECT_EQ(arrival.Songs[1].FileName, "x.mp3");
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), "Renamed");
    AnswerName("");
    w.Ren3Click();
    EXPECT_EQ(arrival.Songs[1].Title, "Renamed");

    // Two deletions empty the album and leave no current song. After that, delete and rename do
    // nothing.
    w.DelSongClick();
    w.DelSongClick();
    EXPECT_EQ(arrival.SongCount, 0);
    EXPECT_EQ(w.state.CurSong, -1);
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), "");
    w.DelSongClick();  // none left
    w.Ren3Click();
    EXPECT_EQ(arrival.SongCount, 0);
}

namespace {

// A PCM WAV file of silence, ms milliseconds long (8 kHz, mono, 16 bits).
std::string Wav(int ms)
{
    // Writes the low bytes of v first, as many as asked. For example, le(16000, 4) gives 0x80,
    // 0x3E, 0, 0.
    const auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    // Sample bytes are 8000 samples a second times 2 bytes, scaled by ms, so 1500 ms gives 24000
    // bytes. Multiplying before dividing keeps the result exact.
    const std::uint32_t data = 8000u * 2u * std::uint32_t(ms) / 1000u;
    // The RIFF size counts the 36 header bytes after it plus the samples. The fmt chunk gives
    // format 1 (PCM), 1 channel, 8000 Hz, 16000 bytes a second, 2-byte blocks and 16 bits.
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
           le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

}  // namespace

// A song added by hand keeps its length as an imported one does, through undo
// and redo; a file whose length cannot be told has none.
TEST_F(Commands, NewSongStoresTheLengthOfItsFile)
{
    Load({{"Abba", {{"Arrival", {}}}}});
    WriteBytes(album + "/tone.wav", Wav(1500));
    scope.dialogs.files = {album + "/tone.wav", album + "/x.mp3"};
    AnswerName("Tone");
    w.NewSongClick();
    AnswerName("Empty");
    w.NewSongClick();
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
    const TAlbum& arrival = w.state.Artists[0].Albums[0];
    ASSERT_EQ(arrival.SongCount, 2);
    EXPECT_EQ(arrival.Songs[0].DurationMs, 1500);
    // x.mp3 is empty, so its length cannot be told.
    EXPECT_EQ(arrival.Songs[1].DurationMs, UnknownDuration);
    // Two undos remove both songs, and one redo brings back only the first, which must still last
    // 1500 ms.
    w.Undo1Click();
    w.Undo1Click();
    w.Redo1Click();
    ASSERT_EQ(arrival.SongCount, 1);
    EXPECT_EQ(arrival.Songs[0].DurationMs, 1500);
}

TEST_F(Commands, AFailedTestStillMovesTheFileDialog)
{
    Load({{"Abba", {{"Arrival", {}}}}});
    // b.mp3 in music2 must be refused, although its path begins with the album directory's path.
    // x.mp3 answers the second command.
    scope.dialogs.files = {sibling + "/b.mp3", album + "/x.mp3"};
    Run([&] { w.NewSongClick(); });
    // Even for a refused file, the next dialog starts in that file's folder.
    EXPECT_EQ(w.OpenDialog2.InitialDir, sibling);
    EXPECT_EQ(w.state.Artists[0].Albums[0].SongCount, 0);
    // The refusal left no reserved slot: the songs vector is empty, not just its count.
    EXPECT_EQ(w.state.Artists[0].Albums[0].Songs.size(), 0u) << "nothing was reserved";
    ASSERT_EQ(scope.dialogs.errors.size(), 1);

    // The root as album directory takes every file.
    w.state.AlbumDir = "/";
    AnswerName("");
    Run([&] { w.NewSongClick(); });
    EXPECT_EQ(w.state.Artists[0].Albums[0].Songs[0].FileName, S(album + "/x.mp3").substr(1));
}

// The cover and song dialogs start in the album directory whichever way the
// album came: named on the command line or dropped (OpenFileFromOutside) or
// opened from the menu.
TEST_F(Commands, CoverAndSongDialogsStartInTheOpenedAlbumsDirectory)
{
    // A separate state is saved as an album file in other, naming other as its album directory.
    State saved;
    AppendArtist(saved, "Abba");
    AppendAlbum(saved, 0, "Arrival");
    saved.AlbumDir = S(other);
    const QString file = other + "/other.mal";
    SaveAlbumFile(saved, S(file));
    // The same check is run for a file passed from outside and for one opened through the Open
    // menu, each in a fresh window.
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu);
        TRiderAzovu fresh;
        // The dialogs last showed the folder of another album.
        fresh.OpenDialog2.InitialDir = fresh.OpenDialog3.InitialDir = album;
        if (fromMenu) {
            scope.dialogs.files = {file};
            RunCommand(&fresh, [&] { fresh.Open1Click(); });
        } else {
            RunCommand(&fresh, [&] { fresh.OpenFileFromOutside(S(file)); });
        }
        ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
        ASSERT_EQ(fresh.state.ArtistCount, 1);
        scope.dialogs.fileDialogs.clear();
        // Empty answers cancel both dialogs, since only their starting folder matters.
        scope.dialogs.files = {"", ""};
        RunCommand(&fresh, [&] { fresh.Image1Click(); });
        RunCommand(&fresh, [&] { fresh.NewSongClick(); });
        ASSERT_EQ(scope.dialogs.fileDialogs.size(), 2u);
        // Both start in the album file's directory, not in the folder set before opening.
        EXPECT_EQ(scope.dialogs.fileDialogs[0].InitialDir, other) << "cover";
        EXPECT_EQ(scope.dialogs.fileDialogs[1].InitialDir, other) << "song";
    }
}

TEST_F(Commands, AlbumCoverIsARelativePath)
{
    // Arrival is current, and the second album has an empty name.
    Load({{"Abba", {{"Arrival", {"Money"}}, {"", {}}}}});
    scope.dialogs.files = {album + "/Rock/a.mp3"};
    // Any file inside the album directory may be the cover, even an mp3, and it is stored relative
    // to that directory.
    w.Image1Click();
    EXPECT_EQ(w.state.Artists[0].Albums[0].Cover, "Rock/a.mp3");
    EXPECT_EQ(w.OpenDialog3.InitialDir, album + "/Rock");
    const TFileDialog& shown = scope.dialogs.fileDialogs.at(0);
    // The cover dialog has no filter and no default extension, and does not require the file to
    // exist.
    EXPECT_TRUE(shown.Filter.isEmpty());
    EXPECT_TRUE(shown.DefaultExt.isEmpty());
    EXPECT_FALSE(shown.FileMustExist);

    scope.dialogs.files = {""};
    w.Image1Click();  // cancelled: the cover stays
    EXPECT_EQ(w.state.Artists[0].Albums[0].Cover, "Rock/a.mp3");

    // An album with an empty title gets no cover and shows no dialog.
    Pick(Ctl(w).ComboBox2, 1);
    // Clears the record so it shows whether a dialog appears for the untitled album.
    scope.dialogs.fileDialogs.clear();
    w.Image1Click();
    EXPECT_TRUE(scope.dialogs.fileDialogs.empty());
    EXPECT_EQ(w.state.Artists[0].Albums[1].Cover, "");
}

TEST_F(Commands, EveryMessageInBothLanguages)
{
    const QString dir = album;
    struct Case {
        const char* what;
        std::vector<ArtistSpec> catalog;
        int artist;
        QStringList files;
        std::function<void(TRiderAzovu&)> command;
        QString english, russian;
    };
    // Builds one artist "Full" with the given number of albums, all named "album", and the given
    // number of songs in its first album. For example, full(1, 3) is one album with three songs.
    auto full = [](int albums, int songs) {
        ArtistSpec a{"Full", {}};
        for (int i = 0; i < albums; ++i)
            a.albums.push_back({"album", {}});
        for (int i = 0; i < songs; ++i)
            a.albums[0].songs.push_back("song");
        return std::vector<ArtistSpec>{a};
    };
    const QString outsideEn = "Place this file into the album directory! " + dir + ".";
    const QString outsideRu = "Все файлы и папки должны быть внутри альбома! " + dir + ".";
    // The capacity message comes from the texts table in each language, so the test follows that
    // table.
    const QString capacityEn = Q(Text(TextId::Capacity, LangEnglish));
    const QString capacityRu = Q(Text(TextId::Capacity, LangRussian));
    // The last two cases fill an artist to SlotCapacity albums, or one album to SlotCapacity
    // songs, so one more must be refused.
    const Case cases[] = {
        {"new album, no artist", {}, 0, {}, [](TRiderAzovu& w) { w.NewAlbClick(); },
         "Artist???.", "Исполнитель???."},
        {"new song, no artist", {}, 0, {}, [](TRiderAzovu& w) { w.NewSongClick(); }, "Album???.",
         "Альбом???."},
        {"new song, no album", Standard, 2, {}, [](TRiderAzovu& w) { w.NewSongClick(); },
         "Album???.", "Альбом???."},
        {"new song from another folder", Standard, 0, {other + "/c.mp3"},
         [](TRiderAzovu& w) { w.NewSongClick(); }, outsideEn, outsideRu},
        {"new song from a folder whose name begins alike", Standard, 0, {sibling + "/b.mp3"},
         [](TRiderAzovu& w) { w.NewSongClick(); }, outsideEn, outsideRu},
        {"cover from a folder whose name begins alike", Standard, 0, {sibling + "/b.mp3"},
         [](TRiderAzovu& w) { w.Image1Click(); }, outsideEn, outsideRu},
        {"album 202", full(SlotCapacity, 0), 0, {}, [](TRiderAzovu& w) { w.NewAlbClick(); },
         capacityEn, capacityRu},
        {"song 202", full(1, SlotCapacity), 0, {},
         [](TRiderAzovu& w) { w.NewSongClick(); }, capacityEn, capacityRu},
    };
    for (const Case& c : cases) {
        for (unsigned char lang : {LangEnglish, LangRussian}) {
            w.state.ArtistCount = 0;
            w.state.Artists.clear();
            Load(c.catalog);
            // An empty catalog has nothing to pick, so the artist list is left alone.
            if (!c.catalog.empty())
                Pick(Ctl(w).ComboBox1, c.artist);
            // The language is set just before the command, so the message must be built in it.
            w.state.LangIndex = lang;
            scope.dialogs.errors.clear();
            scope.dialogs.files = {c.files.begin(), c.files.end()};
            // A copy of the catalog, used afterwards to show that the refusal added nothing.
            const std::vector<TArtist> before = w.state.Artists;
            Run([&] { c.command(w); });
            // A case given a file must have shown its file dialog, which took the answer. Cases
            // without files pass this check trivially.
            EXPECT_TRUE(scope.dialogs.files.empty()) << c.what << ": the file dialog never showed";
            EXPECT_EQ(scope.dialogs.errors,
                      QStringList({lang == LangEnglish ? c.english : c.russian}))
                << c.what;
            // Nothing was added.
            ASSERT_EQ(w.state.Artists.size(), before.size()) << c.what;
            for (std::size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(w.state.Artists[i].AlbumCount, before[i].AlbumCount) << c.what;
                for (int b = 0; b < before[i].AlbumCount; ++b) {
                    EXPECT_EQ(w.state.Artists[i].Albums[b].SongCount,
                              before[i].Albums[b].SongCount) << c.what;
                    // No album may have gained a cover, which catches the cover case from the
                    // sibling folder.
                    EXPECT_EQ(w.state.Artists[i].Albums[b].Cover, "") << c.what;
                }
            }
        }
    }
}

TEST_F(Commands, ARealClickShowsTheErrorBoxWithItsPeriod)
{
    // The window is shown so that the simulated clicks reach the buttons.
    w.show();
    QTest::mouseClick(Ctl(w).NewAlb, Qt::LeftButton);
    // The language is read when each message is built, so the second click reports in Russian.
    w.state.LangIndex = LangRussian;
    QTest::mouseClick(Ctl(w).NewSong, Qt::LeftButton);
    EXPECT_EQ(scope.dialogs.errors, QStringList({"Artist???.", "Альбом???."}));
}

TEST_F(Commands, TheListsRefuseTypedText)
{
    Load(Standard);
    Pick(Ctl(w).ComboBox1, 1);
    // The names are copied to prove that typing renamed nobody.
    const std::vector<std::string> names = {Name(0), Name(1), Name(2)};

    // Typing keeps the current item, and its text shows again at once: a stray
    // key loses nobody's place.
    const QString artist = Ctl(w).ComboBox1->currentText();
    QTest::keyClicks(Ctl(w).ComboBox1->lineEdit(), "Zappa");
    EXPECT_EQ(w.state.CurArtist, 1);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), artist);
    EXPECT_EQ((std::vector<std::string>{Name(0), Name(1), Name(2)}), names);
    ExpectListsMirrorCatalog("typed into the artist list");

    Pick(Ctl(w).ComboBox1, 0);
    Pick(Ctl(w).ComboBox2, 2);
    const QString album = Ctl(w).ComboBox2->currentText();
    QTest::keyClicks(Ctl(w).ComboBox2->lineEdit(), "x");
    EXPECT_EQ(w.state.CurAlbum, 2);
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), album);

    Pick(Ctl(w).ComboBox2, 0);
    Pick(Ctl(w).ComboBox3, 2);
    const QString song = Ctl(w).ComboBox3->currentText();
    // Backspace would shorten the text, but the field must still show the whole song title.
    QTest::keyClick(Ctl(w).ComboBox3->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(w.state.CurSong, 2);
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), song);
    ExpectListsMirrorCatalog("typed into the song list");

    // A key that changes no text still restores the field.
    Pick(Ctl(w).ComboBox3, 1);
    // setText changes the field without a key. The next key, even one that edits nothing, must put
    // back the selected title.
    Ctl(w).ComboBox3->lineEdit()->setText("stale");
    QTest::keyClick(Ctl(w).ComboBox3->lineEdit(), Qt::Key_Right);
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), "Money");
    EXPECT_EQ(w.state.CurSong, 1);

    // With an empty catalog the typed text goes at once.
    w.state.ArtistCount = 0;
    w.state.Artists.clear();
    Load({});
    // With no items there is nothing to put back, so the typed text must vanish.
    QTest::keyClicks(Ctl(w).ComboBox1->lineEdit(), "abc");
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "");
    EXPECT_EQ(w.state.ArtistCount, 0);
}

TEST_F(Commands, NamesLongerThanTheEditFieldArePickedLikeOthers)
{
    // The edit field holds 32,767 characters; a list shows as much of a name.
    const std::string latin(40000, 'x');
    std::string cyrillic;
    for (int i = 0; i < 40000; ++i)
        cyrillic += "\xD0\xAF";  // 80,000 bytes; the cut falls inside a character
    Load({{"Abba", {}}, {latin.c_str(), {{"Live", {"One"}}}}, {cyrillic.c_str(), {{"Studio", {}}}}});
    // Picking must still work on a name too long for the field, which shows only the first 32,767
    // of its 40,000 characters.
    Pick(Ctl(w).ComboBox1, 1);
    EXPECT_EQ(w.state.CurArtist, 1);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), QString(32767, 'x'));
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "Live");
    Pick(Ctl(w).ComboBox1, 2);
    EXPECT_EQ(w.state.CurArtist, 2);
    // 32,767 bytes hold 16,383 whole two-byte characters, so the half character at the cut is
    // dropped.
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), QString(16383, QChar(0x42F)));
    QTest::keyClick(Ctl(w).ComboBox1->lineEdit(), Qt::Key_Right);  // a key release shows the item again
    EXPECT_EQ(w.state.CurArtist, 2);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), QString(16383, QChar(0x42F)));
    // The catalog keeps the whole names.
    EXPECT_EQ(Name(1), latin);
    // Only the display is cut; the state keeps all 80,000 bytes.
    EXPECT_EQ(Name(2), cyrillic);
}
