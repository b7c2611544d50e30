// The album directory dialog and the Directory command, driven as a user would.
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <functional>

#include "Unit3.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Members are built in order: the scripted dialogs first, then the starting directory, the
// temporary tree and the window. The window is held by pointer so TearDown can free it before
// restoring the directory.
class DirectoryDialog : public ::testing::Test {
public:
    // Scripted dialogs take the place of system boxes for the whole test, and collect the error
    // texts.
    ScriptedDialogsScope scope;
    // Captured when the fixture is built, before SetUp moves the process into the temporary tree.
    std::string startDir = CurrentDir();
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir root;
    QString music;
    std::unique_ptr<TRiderAzovu> w;

    // Builds root/music with x.mp3 and sub/y.mp3, both empty, makes root current, then creates the
    // window in English.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        music = root.filePath("music");
        // mkpath creates music and music/sub in one call.
        ASSERT_TRUE(QDir().mkpath(music + "/sub"));
        for (const QString& f : {music + "/x.mp3", music + "/sub/y.mp3"})
            WriteBytes(f, "");
        // From here relative paths typed in the tests resolve against the temporary root.
        ASSERT_TRUE(SetCurrentDir(S(root.path())));
        w = std::make_unique<TRiderAzovu>();
        // English, so error texts match the English wording unless a test switches.
        w->state.LangIndex = LangEnglish;
    }
    void TearDown() override
    {
        // The window goes first, while the temporary tree is still the current directory; then the
        // starting directory comes back.
        w.reset();
        SetCurrentDir(startDir);
    }

    // Shows the Directory command's dialog and lets `act` answer it.
    void Directory(const std::function<void(TForm3*)>& act)
    {
        // Registered before the command runs, because the dialog is modal and act has to answer it
        // from inside the command.
        OnNextModal<TForm3>(act);
        RunCommand(w.get(), [&] { w->Directory1Click(); });
        // After the command, the global Form3 must be cleared and no TForm3 left as a child of the
        // window.
        EXPECT_EQ(Form3, nullptr);
        EXPECT_TRUE(w->findChildren<TForm3*>().isEmpty()) << "the dialog is freed";
    }

    // Types a path into the edit box and clicks OK.
    void Confirm(const QString& typed)
    {
        // typed is captured by value, since the dialog runs inside Directory's call.
        Directory([typed](TForm3* d) {
            // The edit box starts with the current directory, so it is cleared before typing.
            d->Edit1->clear();
            QTest::keyClicks(d->Edit1, typed);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
    }

    // The initial folders of the five file dialogs.
    QStringList Initial() const
    {
        // The order matters to the checks: the Open, Save and song dialogs first, then OpenDialog3
        // and SaveDialog2, which a confirm does not move the same way.
        return {w->OpenDialog1.InitialDir, w->SaveDialog1.InitialDir, w->OpenDialog2.InitialDir,
                w->OpenDialog3.InitialDir, w->SaveDialog2.InitialDir};
    }
};

}  // namespace

TEST_F(DirectoryDialog, LooksAsDesignedInBothLanguages)
{
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        w->state.LangIndex = lang;
        // Built directly on the stack, outside the Directory command, to inspect its layout in
        // each language.
        TForm3 d(w->state, w.get());
        EXPECT_EQ(d.windowTitle(), Q(Text(TextId::DirectorySelection, lang)));
        EXPECT_EQ(d.Label1->text(), Q(Text(TextId::SelectAlbumDirectory, lang)));
        // The edit box starts with the process's current directory.
        EXPECT_EQ(d.Edit1->text(), Q(CurrentDir()));
        EXPECT_EQ(d.Button1->text(), "-->");
        // Neither a close button nor a system menu, so the dialog closes only through its own
        // buttons and keys.
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
        // Being the default button is what lets Enter act as OK.
        EXPECT_TRUE(d.BitBtn1->isDefault());
        EXPECT_EQ(d.Label1->alignment(), Qt::AlignCenter);
        EXPECT_EQ(d.Label1->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        EXPECT_EQ(d.Label1->font().pixelSize(), 16);
        EXPECT_EQ(d.Edit1->geometry(), QRect(19, 25, 237, 19));
        EXPECT_EQ(d.Button1->geometry(), QRect(288, 25, 45, 20));
        EXPECT_EQ(d.DriveComboBox1->geometry(), QRect(192, 51, 167, 17));
        EXPECT_EQ(d.DirectoryListBox1->geometry(), QRect(192, 70, 167, 160));
        EXPECT_EQ(d.FileListBox1->geometry(), QRect(19, 51, 148, 180));
        EXPECT_EQ(d.BitBtn1->geometry(), QRect(115, 249, 60, 20));
        EXPECT_EQ(d.BitBtn2->geometry(), QRect(192, 249, 60, 20));
    }
}

TEST_F(DirectoryDialog, CancelAndEscChangeNothing)
{
    // Snapshots taken before Cancel and Esc, compared afterwards.
    const std::string dir = w->state.AlbumDir;
    const QStringList initial = Initial();
    // The text is changed and then Cancel is clicked, so only the button decides.
    Directory([](TForm3* d) {
        d->Edit1->setText("/somewhere/else");
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    // Esc is pressed with typed text still in the box.
    Directory([](TForm3* d) {
        QTest::keyClicks(d->Edit1, "zzz");
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(w->state.AlbumDir, dir);
    EXPECT_FALSE(w->state.AlbumDirSet);
    EXPECT_EQ(Initial(), initial);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

TEST_F(DirectoryDialog, OkOnTheCurrentDirectoryConfirmsItAndMovesThreeFileDialogs)
{
    // The dialog starts where the process's current directory is now, for
    // example where a file dialog left it.
    ASSERT_TRUE(SetCurrentDir(S(music)));
    // Read before Enter, to show where the dialog started.
    QString shown;
    Directory([&](TForm3* d) {
        shown = d->Edit1->text();
        QTest::keyClick(d->Edit1, Qt::Key_Return);  // Enter acts as OK
    });
    EXPECT_EQ(shown, music);
    EXPECT_TRUE(w->state.AlbumDirSet);
    EXPECT_EQ(w->state.AlbumDir, S(music));
    // The first three dialogs move to music, OpenDialog3 stays at root and SaveDialog2 stays
    // empty.
    EXPECT_EQ(Initial(), QStringList({music, music, music, root.path(), ""}));
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());

    // Cancel later still points the dialogs at the confirmed directory.
    w->OpenDialog2.InitialDir = "/elsewhere";
    // A later Cancel resets OpenDialog2 back to the confirmed folder instead of keeping
    // "/elsewhere".
    Directory([](TForm3* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    EXPECT_EQ(w->OpenDialog2.InitialDir, music);
}

TEST_F(DirectoryDialog, TypedFoldersAreStoredAsTyped)
{
    // What is typed, and the folder it must lead to.
    struct Case {
        QString typed, folder;
    };
    const Case cases[] = {
        {music + "/", music},           // a final separator
        {"music", music},               // relative to the folder the dialog started in
        {"./music/sub/..", music},
        {music + "/sub", music + "/sub"},
    };
    for (const Case& c : cases) {
        // Each confirm moves the current directory, so root is made current again before each
        // case.
        ASSERT_TRUE(SetCurrentDir(S(root.path())));
        // Cleared so that each case shows on its own that a confirm sets the flag.
        w->state.AlbumDirSet = false;
        Confirm(c.typed);
        EXPECT_TRUE(w->state.AlbumDirSet) << c.typed.toStdString();
        // The text is kept as typed: "./music/sub/.." stays as it is, while the current directory
        // and OpenDialog2 become the resolved music folder.
        EXPECT_EQ(w->state.AlbumDir, S(c.typed));
        EXPECT_EQ(CurrentDir(), S(c.folder)) << "the album directory becomes the current one";
        EXPECT_EQ(w->OpenDialog2.InitialDir, c.folder) << c.typed.toStdString();
    }
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());

    // A song from the album directory typed relative gets its path below it,
    // although the process's current directory has moved since.
    ASSERT_TRUE(SetCurrentDir(S(root.path())));
    // Confirms the relative "music" and then moves the process to "/", away from it.
    Confirm("music");
    ASSERT_TRUE(SetCurrentDir("/"));
    // One artist with one album, selected and shown in the lists, so that a new song has somewhere
    // to go.
    AppendArtist(w->state, "A");
    AppendAlbum(w->state, 0, "B");
    w->state.CurArtist = 0;
    w->Boxes();
    scope.dialogs.files = {music + "/sub/y.mp3"};
    // The scripted answer to the name the command asks for is empty.
    AnswerName("");
    RunCommand(w.get(), [&] { w->NewSongClick(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    ASSERT_EQ(w->state.Artists[0].Albums[0].SongCount, 1);
    // The song picked as music/sub/y.mp3 is stored relative to the album directory as "sub/y.mp3",
    // although "/" is the current directory now.
    EXPECT_EQ(w->state.Artists[0].Albums[0].Songs[0].FileName, "sub/y.mp3");
}

TEST_F(DirectoryDialog, AFolderThatCannotBeEnteredIsRefusedInBothLanguages)
{
    // confirmedBefore says whether AlbumDirSet is already true when the bad folder is typed.
    struct Case {
        QString typed;
        bool confirmedBefore;
    };
    // Cases: a missing relative name, a missing absolute path, a file, and nothing at all.
    const Case cases[] = {
        {"nope", false},
        {music + "/missing", true},
        {music + "/x.mp3", false},  // a file, not a folder
        {"", true},
    };
    for (const Case& c : cases) {
        // Every case runs in both languages, since the message wording differs.
        for (unsigned char lang : {LangEnglish, LangRussian}) {
            w->state.LangIndex = lang;
            ASSERT_TRUE(SetCurrentDir(S(root.path())));
            // State preset for each run, so that the checks below can see what the refusal left.
            w->state.AlbumDir = S(music);
            w->state.AlbumDirSet = c.confirmedBefore;
            w->OpenDialog1.InitialDir = "/before";
            scope.dialogs.errors.clear();
            Confirm(c.typed);  // the dialog closes all the same
            // The message is the text, the typed text and a period, except that Russian drops the
            // period for an empty entry; e.g. English "nope" gives "Can't open directory:nope.".
            const QString expected =
                Q(Text(TextId::CantOpenDirectory, lang)) + c.typed + (c.typed.isEmpty() && lang == LangRussian ? "" : ".");
            EXPECT_EQ(scope.dialogs.errors, QStringList({expected}));
            // The refused text replaces AlbumDir, while AlbumDirSet keeps its earlier value.
            EXPECT_EQ(w->state.AlbumDir, S(c.typed)) << "the refused text is kept";
            EXPECT_EQ(w->state.AlbumDirSet, c.confirmedBefore);
            // A refused folder leaves the current directory where it was.
            EXPECT_EQ(CurrentDir(), S(root.path()));
            // An empty entry means root; any other is resolved against root, e.g. "nope" gives
            // root + "/nope".
            const QString absolute =
                c.typed.isEmpty() ? root.path() : QDir(root.path()).absoluteFilePath(c.typed);
            // OpenDialog1 moves to that path only when a directory was confirmed before; otherwise
            // it keeps "/before".
            EXPECT_EQ(w->OpenDialog1.InitialDir, c.confirmedBefore ? absolute : QString("/before"));
        }
    }
    // The exact English and Russian wording.
    EXPECT_EQ(Q(Text(TextId::CantOpenDirectory, LangEnglish)) + "nope.", "Can't open directory:nope.");
    EXPECT_EQ(Q(Text(TextId::CantOpenDirectory, LangRussian)) + "nope.", "Не удаётся найти: nope.");
}

TEST_F(DirectoryDialog, BrowsingMovesTheEditBoxAndTheFileList)
{
    // The dialog then opens on music.
    ASSERT_TRUE(SetCurrentDir(S(music)));
    Directory([&](TForm3* d) {
        // The browse lists stay hidden until the arrow button is clicked.
        EXPECT_FALSE(d->DriveComboBox1->isVisible());
        EXPECT_FALSE(d->DirectoryListBox1->isVisible());
        EXPECT_FALSE(d->FileListBox1->isVisible());
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        EXPECT_TRUE(d->DriveComboBox1->isVisible());
        EXPECT_TRUE(d->DirectoryListBox1->isVisible());
        EXPECT_TRUE(d->FileListBox1->isVisible());
        EXPECT_EQ(d->CurrentFolder(), music);

        // The drive list holds the volume of the current folder, and the root volume.
        EXPECT_GE(d->DriveComboBox1->findData(QString("/")), 0);
        // The selected drive entry is the root path of the volume that holds music.
        EXPECT_EQ(d->DriveComboBox1->currentData().toString(), QStorageInfo(music).rootPath());

        // The folder list's current folder shows in the edit box, its files in the file list.
        QAbstractItemModel* folders = d->DirectoryListBox1->model();
        // On opening, the folder list's current entry is the music folder.
        QModelIndex musicIndex = d->DirectoryListBox1->currentIndex();
        QModelIndex sub;
        // The child rows may not be there at once, so the search retries up to 300 times with 10
        // ms waits, about 3 s in all.
        for (int i = 0; i < 300 && !sub.isValid(); ++i) {
            for (int r = 0; r < folders->rowCount(musicIndex); ++r)
                if (folders->index(r, 0, musicIndex).data().toString() == "sub")
                    sub = folders->index(r, 0, musicIndex);
            if (!sub.isValid())
                QTest::qWait(10);
        }
        // Without the subfolder the dialog is cancelled and left, so it still closes and
        // Directory's own checks run.
        if (!sub.isValid()) {
            ADD_FAILURE() << "the folder list shows no subfolder";
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
            return;
        }
        // Selecting a folder in the list puts its path into the edit box.
        d->DirectoryListBox1->setCurrentIndex(sub);
        EXPECT_EQ(d->Edit1->text(), music + "/sub");
        QAbstractItemModel* files = d->FileListBox1->model();
        // Waits up to about 3 s for the first rows, 50 ms more for late ones, then reads the rows
        // again and sorts them so their order does not matter.
        auto listed = [&] {
            QStringList names;
            for (int i = 0; i < 300 && names.isEmpty(); ++i) {
                for (int r = 0; r < files->rowCount(d->FileListBox1->rootIndex()); ++r)
                    names << files->index(r, 0, d->FileListBox1->rootIndex()).data().toString();
                if (names.isEmpty())
                    QTest::qWait(10);
            }
            QTest::qWait(50);  // rows that come late
            names.clear();
            for (int r = 0; r < files->rowCount(d->FileListBox1->rootIndex()); ++r)
                names << files->index(r, 0, d->FileListBox1->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        // sub holds only y.mp3.
        EXPECT_EQ(listed(), QStringList({"y.mp3"}));
        // Both lists show icons.
        EXPECT_FALSE(files->index(0, 0, d->FileListBox1->rootIndex()).data(Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_FALSE(sub.data(Qt::DecorationRole).value<QIcon>().isNull());

        // Back up to the folder above: its files, and not the folder just left.
        d->DirectoryListBox1->setCurrentIndex(musicIndex);
        EXPECT_EQ(d->Edit1->text(), music);
        // Only x.mp3: the file list shows files, not the folder sub.
        EXPECT_EQ(listed(), QStringList({"x.mp3"}));
        // sub is selected again, so the OK below confirms it.
        d->DirectoryListBox1->setCurrentIndex(sub);

        // Choosing a file does nothing.
        d->FileListBox1->setCurrentIndex(files->index(0, 0, d->FileListBox1->rootIndex()));
        EXPECT_EQ(d->Edit1->text(), music + "/sub");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    // OK confirms the folder last chosen in the list.
    EXPECT_EQ(w->state.AlbumDir, S(music + "/sub"));
    EXPECT_TRUE(w->state.AlbumDirSet);
}

TEST_F(DirectoryDialog, AVolumeWithoutAReadableRootFallsBackToTheSystemVolume)
{
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        w->state.LangIndex = lang;
        scope.dialogs.errors.clear();
        // Read inside the callback, while the dialog still exists.
        bool stillOpen = false;
        QString edit;
        Directory([&](TForm3* d) {
            // The drive list must be showing before a drive is picked.
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            // A removable volume whose medium went away after the list was made.
            d->DriveComboBox1->addItem("gone", QString("/media/musalbum-gone-volume"));
            d->DriveComboBox1->setFocus();
            // End moves the selection to the last entry, the one just added.
            QTest::keyClick(d->DriveComboBox1, Qt::Key_End);  // the user picks it
            // A refused volume must leave this same dialog open and still registered as Form3.
            stillOpen = d->isVisible() && Form3 == d;
            edit = d->Edit1->text();
            // The selection has fallen back to the root volume.
            EXPECT_EQ(d->DriveComboBox1->currentData().toString(), "/");
            QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        });
        EXPECT_TRUE(stillOpen);
        // The edit box now names a folder on the root volume.
        EXPECT_EQ(QStorageInfo(edit).rootPath(), "/") << edit.toStdString();
        // The expected message is the wording, then the volume's path, then "!!!".
        const QString gone = "/media/musalbum-gone-volume!!!";
        EXPECT_EQ(scope.dialogs.errors, QStringList({(lang == LangEnglish ? "Insert disk into "
                                                                          : "Засуньте что-нибудь в ") +
                                                     gone}));
        // Cancelling after the fallback confirms nothing.
        EXPECT_FALSE(w->state.AlbumDirSet);
    }
}

TEST_F(DirectoryDialog, TheFolderListShowsADeepFoldersNameWholeAndInSight)
{
    // Four long nested names, so the deepest entry sits far to the right in the tree.
    QString deep = music;
    for (const char* name : {"Millions of names in a long folder", "Millions of songs in another one",
                             "Millions more", "Millions at the bottom of the tree"})
        deep += QString("/") + name;
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(SetCurrentDir(S(deep)));
    Directory([&](TForm3* d) {
        QTest::mouseClick(d->Button1, Qt::LeftButton);
        QTreeView* tree = d->DirectoryListBox1;
        // The current entry is the deepest folder.
        const QModelIndex current = tree->currentIndex();
        ASSERT_EQ(d->CurrentFolder(), deep);
        // The folders load in the background; the list follows them.
        QTest::qWait(300);
        // Where that entry is drawn, in viewport coordinates.
        const QRect shown = tree->visualRect(current);
        // The width the deepest name needs in the tree's font.
        const int nameWidth = tree->fontMetrics().horizontalAdvance("Millions at the bottom of the tree");
        // The drawn rectangle must be at least as wide as the name, so it is not elided.
        EXPECT_GE(shown.width(), nameWidth) << "the name is cut short";
        EXPECT_GE(shown.left(), 0);
        // The entry must start in the left half of the view, so the tree has scrolled across to
        // the name.
        EXPECT_LT(shown.left(), tree->viewport()->width() / 2) << "the name starts out of sight";
        // Part of the entry must lie inside the viewport, so it is also in view vertically.
        EXPECT_TRUE(tree->viewport()->rect().intersects(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in "
            << tree->viewport()->width() << "x" << tree->viewport()->height();
        // The tooltip gives the folder's whole path.
        EXPECT_EQ(current.data(Qt::ToolTipRole).toString(), deep);
        // Cancel, so this test confirms no folder.
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
}
