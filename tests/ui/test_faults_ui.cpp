// Faults met by the main window's commands: a full disk during Save and Create
// web-album, album files that are not album files, an album directory taken
// away, a background picked through another path to the album's own file.
// Each gives the program's message, keeps every earlier file, and the next
// command works.
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Template.h"
#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "musalbum_lists.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Files(const fs::path& root)
{
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            t[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
    return t;
}

struct FaultsTest : ::testing::Test {
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    TRiderAzovu w;
    QTemporaryDir tmp;
    fs::path root;
    fs::path album;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = S(tmp.path());
        album = root / "album";
        fs::create_directory(album);
        w.state.LangIndex = LangEnglish;
        w.state.AlbumDir = album.string();
        w.state.AlbumDirSet = true;
        AppendArtist(w.state, "Blue Trio");
        for (int b = 0; b < 3; ++b) {
            AppendAlbum(w.state, 0, "Album " + std::to_string(b));
            ReserveSong(w.state, 0, b, "Rock/" + std::to_string(b) + ".mp3");
            CommitSong(w.state, 0, b, "Song " + std::to_string(b));
        }
        w.editor().MarkSaved();  // as if opened: nothing unsaved
    }
    void Run(void (TRiderAzovu::*command)(), const QString& file = {})
    {
        if (!file.isNull())
            dialogs.files.push_back(file);
        RunCommand(&w, [&] { (w.*command)(); });
    }
};

}  // namespace

TEST_F(FaultsTest, FullDiskDuringSaveAndCreateWebAlbum)
{
    const fs::path file = root / "album.mal";
    const QString index = Q((root / "index.htm").string());
    Run(&TRiderAzovu::Save1Click, Q(file.string()));
    Run(&TRiderAzovu::Createwebalbum1Click, index);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    const std::string oldFile = ReadBytes(file);
    const auto oldSite = Files(album);

    // The catalog grows past what the disk still takes.
    w.state.CopyrightHTML = std::string(40000, 'c');
    w.state.HeaderText = "New header";
    {
        FileSizeLimit limit(16384);
        Run(&TRiderAzovu::Save1Click);
        Run(&TRiderAzovu::Createwebalbum1Click, index);
    }
    EXPECT_EQ(dialogs.errors, QStringList({ErrorBox(w.state.T(TextId::FileError)), ErrorBox("Stream write error")}));
    EXPECT_EQ(ReadBytes(file), oldFile);
    const auto afterSite = Files(album);
    ASSERT_EQ(afterSite.size(), oldSite.size());
    for (const auto& [name, bytes] : afterSite)
        if (name != "head.htm") {  // written whole before the list page failed
            EXPECT_EQ(bytes, oldSite.at(name)) << name;
        }
    EXPECT_NE(afterSite.at("head.htm").find("New header"), std::string::npos);

    // With room again the same commands succeed.
    dialogs.errors.clear();
    Run(&TRiderAzovu::Save1Click);
    Run(&TRiderAzovu::Createwebalbum1Click, index);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(ReadBytes(file), AlbumFileImage(w.state));
    EXPECT_GT(ReadBytes(album / "list.htm").size(), 40000u);
}

TEST_F(FaultsTest, OpenRefusesWhatIsNotAnAlbumFileAndTheNextOpenWorks)
{
    const fs::path good = root / "good.mal";
    SaveAlbumFile(w.state, good.string());
    ASSERT_EQ(::mkfifo((root / "pipe.mal").c_str(), 0600), 0);
    fs::create_directory(root / "folder.mal");
    std::string huge = ReadBytes(good);
    huge.replace(4, 4, std::string("\xF0\xFF\xFF\x7F", 4));  // a 2 GB album directory name
    WriteBytes(root / "huge.mal", huge);
    WriteBytes(root / "locked.mal", ReadBytes(good));
    ::chmod((root / "locked.mal").c_str(), 0);
    ::chmod(root.c_str(), 0755);

    Run(&TRiderAzovu::Open1Click, Q(good.string()));
    ASSERT_TRUE(dialogs.errors.isEmpty());
    const std::string image = AlbumFileImage(w.state);

    for (const char* name : {"folder.mal", "pipe.mal", "huge.mal", "locked.mal"}) {
        SCOPED_TRACE(name);
        const bool locked = std::string(name) == "locked.mal";
        if (locked) {
            // Root reads everything; a file-system user of nobody's (this thread only) does not.
            ::setfsuid(65534);
            if (::setfsuid(65534) != 65534) {
                ::setfsuid(0);
                std::printf("skipped the unreadable file: the file-system user cannot be changed here\n");
                continue;
            }
        }
        dialogs.errors.clear();
        Run(&TRiderAzovu::Open1Click, Q((root / name).string()));
        if (locked)
            ::setfsuid(0);
        EXPECT_EQ(dialogs.errors, QStringList{ErrorBox(w.state.T(TextId::FileError))});
        EXPECT_EQ(AlbumFileImage(w.state), image);
        EXPECT_EQ(Ctl(w).ComboBox1->count(), 1);
        EXPECT_EQ(Ctl(w).ComboBox2->count(), 3);
    }
    dialogs.errors.clear();
    w.state.HeaderText = "changed";
    dialogs.saveAnswers = {SystemDialogs::SaveAnswer::Discard};
    Run(&TRiderAzovu::Open1Click, Q(good.string()));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(AlbumFileImage(w.state), image);
}

TEST_F(FaultsTest, AlbumDirectoryRemovedOrReplacedAfterItWasConfirmed)
{
    const QString index = Q((root / "index.htm").string());
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        fs::remove_all(album);
        if (replaced)
            WriteBytes(album, "a file where the folder was");
        dialogs.errors.clear();
        Run(&TRiderAzovu::Createwebalbum1Click, index);
        EXPECT_EQ(dialogs.errors, QStringList{ErrorBox("Cannot create file " + album.string() + "/head.htm")});
        if (replaced) {
            EXPECT_EQ(ReadBytes(album), "a file where the folder was");
        }
        // Save still works, and so does the site once the folder is back.
        dialogs.errors.clear();
        Run(&TRiderAzovu::Save1Click, w.state.AlbumFileKnown ? QString() : Q((root / "album.mal").string()));
        fs::remove_all(album);
        fs::create_directory(album);
        Run(&TRiderAzovu::Createwebalbum1Click, index);
        EXPECT_TRUE(dialogs.errors.isEmpty());
        EXPECT_EQ(ReadBytes(root / "album.mal"), AlbumFileImage(w.state));
        EXPECT_TRUE(fs::exists(album / "cddisk.gif"));
    }
}

TEST_F(FaultsTest, BackgroundPickedThroughAnotherPathToTheAlbumsOwnFile)
{
    WriteBytes(album / "wall.gif", "the only copy");
    fs::create_directory(root / "other");
    fs::create_hard_link(album / "wall.gif", root / "other/wall.gif");
    fs::create_directory_symlink(album, root / "linked");
    for (const fs::path& spelling : {root / "other/wall.gif", root / "linked/wall.gif"}) {
        SCOPED_TRACE(spelling.string());
        dialogs.files.push_back(Q(spelling.string()));
        bool shown = false;
        OnNextModal<TForm10>([&](TForm10* f) {
            shown = true;
            QTest::mouseClick(f->Button2, Qt::LeftButton);
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
        w.Headerframe1Click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(ReadBytes(album / "wall.gif"), "the only copy");
        EXPECT_EQ(w.state.HeaderStyle.BackImage.str(), "wall.gif");
    }
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
    // The next command works with the picture in place.
    Run(&TRiderAzovu::Createwebalbum1Click, Q((root / "index.htm").string()));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_NE(ReadBytes(album / "head.htm").find("BackGround=\"wall.gif\""), std::string::npos);
}

// Open and Create web-album over and over in one window: every round gives the
// same site and leaves the window as the first did. Run under valgrind for the
// leak check of the window commands.
TEST_F(FaultsTest, RepeatedOpenAndCreateWebAlbumGiveTheSameResult)
{
    const fs::path file = root / "album.mal";
    const QString index = Q((root / "index.htm").string());
    Run(&TRiderAzovu::Save1Click, Q(file.string()));
    Run(&TRiderAzovu::Createwebalbum1Click, index);
    ASSERT_TRUE(dialogs.errors.isEmpty());
    const auto firstSite = Files(root);
    for (int round = 0; round < 200; ++round) {
        Run(&TRiderAzovu::Open1Click, Q(file.string()));
        Run(&TRiderAzovu::Createwebalbum1Click, index);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << round;
        ASSERT_EQ(Ctl(w).ComboBox1->count(), 1) << round;
        ASSERT_EQ(Ctl(w).ComboBox2->count(), 3) << round;
    }
    EXPECT_EQ(Files(root), firstSite);
}

namespace {

// Address space the process holds now, in bytes.
std::size_t AddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Everything Open may change that the user sees or saves.
struct WindowView {
    std::string image, fileName;
    QString caption;
    QStringList items[3];
    int current[3] = {};
    QString text[3];
    bool operator==(const WindowView&) const = default;
};

WindowView ViewOf(const TRiderAzovu& w)
{
    WindowView v;
    v.image = AlbumFileImage(w.state);
    v.fileName = w.state.AlbumFileName;
    v.caption = w.windowTitle();
    const QComboBox* lists[] = {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3};
    for (int l = 0; l < 3; ++l) {
        for (int i = 0; i < lists[l]->count(); ++i)
            v.items[l] << lists[l]->itemText(i);
        v.current[l] = lists[l]->currentIndex();
        v.text[l] = lists[l]->currentText();
    }
    return v;
}

// How a child process that opened a file under a memory limit ended.
enum LimitedOpen { Refused = 10, Opened = 11 };

}  // namespace

// A valid album file too big for the memory left: Open is all or nothing. Each
// limit runs in a child process of its own, whose address space is limited to
// what it holds plus a margin; the child tells whether the file opened whole
// (catalog, caption and every list showing it) or was refused with the
// program's message, everything as it was; anything else (a half-open album,
// std::bad_alloc, a crash) fails.
TEST_F(FaultsTest, OpenUnderAMemoryLimitIsAllOrNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t MiB = 1 << 20;
    constexpr std::size_t NameSize = 48 * MiB;
    constexpr int ManyArtists = 1000000;
    // The files are made once; each child runs this body again and finds them here.
    const char* const FilesVariable = "MUSALBUM_TEST_LIMIT_FILES";
    std::unique_ptr<QTemporaryDir> made;
    if (!std::getenv(FilesVariable)) {
        made = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(made->isValid());
        const fs::path dir = S(made->path());
        State one;
        ResetState(one, dir.string());
        AppendArtist(one, std::string(NameSize, 'n'));
        SaveAlbumFile(one, (dir / "name.mal").string());
        State many;
        ResetState(many, dir.string());
        for (int i = 0; i < ManyArtists; ++i)
            AppendArtist(many, "Artist " + std::to_string(i));
        SaveAlbumFile(many, (dir / "many.mal").string());
        State edge;
        ResetState(edge, dir.string());
        AppendArtist(edge, std::string(MiB, 'e'));
        SaveAlbumFile(edge, (dir / "edge.mal").string());
        ::setenv(FilesVariable, dir.c_str(), 1);
    }
    const fs::path files = std::getenv(FilesVariable);

    w.state.AlbumFileName = (root / "before.mal").string();
    w.SetCaptionFromFile();
    w.ArtistBoxes();
    Ctl(w).ComboBox2->setCurrentIndex(2);  // the user picks the third album
    emit Ctl(w).ComboBox2->activated(2);
    ASSERT_EQ(Ctl(w).ComboBox3->currentText(), "Song 2");

    // Opens the file with room for margin more bytes than the process holds; how it ended.
    auto openLimited = [&](const std::string& name, std::size_t margin) {
        const WindowView before = ViewOf(w);
        dialogs.errors.clear();
        dialogs.files.push_back(Q((files / name).string()));
        rlimit old{};
        ::getrlimit(RLIMIT_AS, &old);
        const rlimit tight{AddressSpace() + margin, old.rlim_max};
        ::setrlimit(RLIMIT_AS, &tight);
        RunCommand(&w, [&] { w.Open1Click(); });
        ::setrlimit(RLIMIT_AS, &old);
        const WindowView after = ViewOf(w);
        if (dialogs.errors == QStringList{ErrorBox(w.state.T(TextId::OutOfMemory))} && after == before)
            return Refused;
        const State& s = w.state;
        const bool whole = s.AlbumFileName == (files / name).string() && s.ArtistCount >= 1 &&
                           after.caption == Q("Music Album   " + name) &&
                           after.items[0].size() == s.ArtistCount && after.current[0] == 0 &&
                           after.text[0] == Q(s.Artists[0].Name.substr(0, ListTextLimit)) &&
                           after.items[1].isEmpty() && after.items[2].isEmpty();
        if (dialogs.errors.isEmpty() && whole)
            return Opened;
        std::fprintf(stderr, "half open: errors \"%s\", %d artists, %lld listed, caption \"%s\"\n",
                     dialogs.errors.join(" | ").toLocal8Bit().constData(), int(s.ArtistCount),
                     static_cast<long long>(after.items[0].size()), after.caption.toLocal8Bit().constData());
        return LimitedOpen(1);
    };
    // Margins from the smallest up in small steps until the file opens: every
    // step between refused and opened is all or nothing too.
    auto sweep = [&](const std::string& name, std::size_t from, std::size_t step) {
        for (std::size_t margin = from; margin < from + 16 * MiB; margin += step) {
            LimitedOpen outcome = openLimited(name, margin);
            if (outcome != Refused)
                ::_exit(outcome);
        }
        ::_exit(Refused);
    };
    auto either = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == Refused || WEXITSTATUS(status) == Opened);
    };
    // One name of 48 MB: too little room for the name itself, room for it but
    // not for it twice over (as text of the list), and plenty.
    EXPECT_EXIT(::_exit(openLimited("name.mal", 8 * MiB)), testing::ExitedWithCode(Refused), "");
    EXPECT_EXIT(::_exit(openLimited("name.mal", 56 * MiB)), either, "");
    EXPECT_EXIT(::_exit(openLimited("name.mal", 112 * MiB)), testing::ExitedWithCode(Opened), "");
    // A million artists: no room for the catalog, about its size, and plenty.
    EXPECT_EXIT(::_exit(openLimited("many.mal", 16 * MiB)), testing::ExitedWithCode(Refused), "");
    EXPECT_EXIT(::_exit(openLimited("many.mal", 64 * MiB)), either, "");
    EXPECT_EXIT(::_exit(openLimited("many.mal", 96 * MiB)), either, "");
    EXPECT_EXIT(::_exit(openLimited("many.mal", 256 * MiB)), testing::ExitedWithCode(Opened), "");
    // A name of a megabyte, the room growing by 4 KB a step from too little
    // (this passes through the point where the file is read but showing it fails).
    EXPECT_EXIT(sweep("edge.mal", MiB - 64 * 1024, 4096), testing::ExitedWithCode(Opened), "");
    if (made)
        ::unsetenv(FilesVariable);
}
