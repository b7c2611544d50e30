// The Create web-album command on the real main window, with scripted file dialogs.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Two artists: the first has one album holding one song, reserved by file name and then committed
// with its title; the second, "Solo", has no album, so it yields no album page of its own.
void AddCatalog(State& s)
{
    AppendArtist(s, "Blue Trio");
    AppendAlbum(s, 0, "First");
    ReserveSong(s, 0, 0, "Rock/My Song.mp3");
    CommitSong(s, 0, 0, "My Song");
    AppendArtist(s, "Solo");
}

// Files and folders sorted by name, without "." and "..", so a test can compare a whole
// directory's contents exactly, subfolders included.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(WebAlbumCommand, NotEnoughDataOpensNoDialog)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    w.state.AlbumDir = S(dir.path());

    // Artists present, no album directory confirmed.
    AddCatalog(w.state);
    w.state.AlbumDirSet = false;
    // The first run: artists exist, but the album directory is not confirmed.
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    // Album directory confirmed, no artist.
    State empty;
    // A fresh state with no artists, kept in the window's language so that the expected message
    // below is built from the same text table.
    ResetState(empty, S(dir.path()));
    empty.LangIndex = w.state.LangIndex;
    w.state = empty;
    w.state.AlbumDirSet = true;
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });

    // One NotEnoughData box per run, in order, and neither run reaches the file dialog or writes
    // anything.
    EXPECT_EQ(scope.dialogs.errors, QStringList({ErrorBox(w.state.T(TextId::NotEnoughData)), ErrorBox(w.state.T(TextId::NotEnoughData))}));
    EXPECT_TRUE(scope.dialogs.fileDialogs.empty());
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
    EXPECT_TRUE(w.state.IndexPage.empty());
}

TEST(WebAlbumCommand, CancelWritesNothing)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    AddCatalog(w.state);
    w.state.AlbumDir = S(dir.path());
    w.state.AlbumDirSet = true;
    w.state.IndexPage = "/earlier/index.htm";
    // An empty answer from the scripted dialog acts as Cancel.
    scope.dialogs.files = {""};
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });

    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    ASSERT_EQ(scope.dialogs.fileDialogs.size(), 1u);
    const TFileDialog& shown = scope.dialogs.fileDialogs[0];
    EXPECT_TRUE(shown.Save);
    EXPECT_TRUE(shown.OverwritePrompt);
    EXPECT_TRUE(shown.PathMustExist);
    EXPECT_EQ(shown.Filter, "Html files|*.htm; *.html");
    // The save dialog starts in the album directory.
    EXPECT_EQ(shown.InitialDir, dir.path());
    EXPECT_TRUE(shown.FileName.isEmpty());  // no preset name the first time
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
    // The earlier index page name survives the cancelled run unchanged.
    EXPECT_EQ(w.state.IndexPage, "/earlier/index.htm");
}

TEST(WebAlbumCommand, WritesTheSiteAndRemembersTheName)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("one");
    QDir(dir.path()).mkdir("two");
    QString one = dir.filePath("one"), two = dir.filePath("two");

    TRiderAzovu w;
    AddCatalog(w.state);
    w.state.AlbumDir = S(one);
    w.state.AlbumDirSet = true;
    QString index = one + "/index.htm";
    scope.dialogs.files = {index};
    QTest::mouseClick(Ctl(w).BitBtn3, Qt::LeftButton);  // through the application's notify()

    EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(w.state.IndexPage, S(index));
    // Frameset pages, the album icon, and one page plus one .m3u per album; "Solo" adds no tracks
    // page because it has no album.
    EXPECT_EQ(Entries(one), QStringList({"cddisk.gif", "head.htm", "index.htm", "list.htm", "tracks.htm",
                                         "tracks0_0.htm", "tracks0_0.m3u"}));
    // The blank in the song's file name is written as %20 in the link.
    EXPECT_NE(ReadBytes(one + "/tracks0_0.htm").find("<a href=Rock/My%20Song.mp3>1. My Song</a><br>\r\n"),
              std::string::npos);

    // The next run starts in the album directory of its time, with the last name.
    w.state.AlbumDir = S(two);
    scope.dialogs.files = {two + "/start.htm"};
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    // Recorded dialogs pile up across runs, so index 1 is the second run's dialog.
    ASSERT_EQ(scope.dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(scope.dialogs.fileDialogs[0].InitialDir, one);
    EXPECT_EQ(scope.dialogs.fileDialogs[1].InitialDir, two);
    // The second dialog comes preset with the name chosen in the first run.
    EXPECT_EQ(scope.dialogs.fileDialogs[1].FileName, index);
    EXPECT_EQ(w.SaveDialog2.FileName, two + "/start.htm");
    EXPECT_EQ(w.state.IndexPage, S(two + "/start.htm"));
    EXPECT_TRUE(QFile::exists(two + "/list.htm"));
    EXPECT_TRUE(QFile::exists(two + "/cddisk.gif"));
}

TEST(WebAlbumCommand, FailingFileStopsTheCommand)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    AddCatalog(w.state);
    QString gone = dir.filePath("gone");  // the album directory was removed meanwhile
    w.state.AlbumDir = S(gone);
    w.state.AlbumDirSet = true;
    QString index = dir.filePath("index.htm");
    scope.dialogs.files = {index};
    QTest::mouseClick(Ctl(w).BitBtn3, Qt::LeftButton);

    // head.htm is the first file that fails in the missing album directory, and that failure ends
    // the command.
    EXPECT_EQ(scope.dialogs.errors, QStringList{ErrorBox("Cannot create file " + S(gone) + "/head.htm")});
    // The chosen name is remembered even though writing stopped.
    EXPECT_EQ(w.state.IndexPage, S(index));
    // index.htm was written beside the missing folder before the failure, and nothing else was.
    EXPECT_EQ(Entries(dir.path()), QStringList{"index.htm"});
}

// The index page, or a page of the site, chosen so that it is the open album file
// itself: refused with the program's message before anything is written, in
// either language, and the album file keeps its bytes.
TEST(WebAlbumCommand, NeverWritesOverTheOpenAlbumFile)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString site = dir.filePath("site");
    QDir(dir.path()).mkdir("site");
    // A symbolic link to the site folder, so the second case reaches the same album file by a
    // different path.
    QFile::link(site, dir.filePath("linked"));
    struct Case {
        const char* what;
        QString albumFile;  // where the album was saved and opened from
        QString index;      // the answer to Create web-album's dialog
        QString refused;    // the file named in the message
    } cases[] = {
        {"the album file as the index page", dir.filePath("album.mal"), dir.filePath("album.mal"),
         dir.filePath("album.mal")},
        {"the same file through a linked folder", site + "/album.mal", dir.filePath("linked/album.mal"),
         dir.filePath("linked/album.mal")},
        {"the album file where the list page goes", site + "/list.htm", site + "/index.htm", site + "/list.htm"},
    };
    // Each case runs in both languages, and the message is checked against that language's text.
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lang == LangRussian ? ", in Russian" : ""));
            // Each case starts with an empty site folder and no leftover album file.
            QDir(site).removeRecursively();
            QDir(dir.path()).mkdir("site");
            QFile::remove(dir.filePath("album.mal"));
            {
                // The album is saved from a separate state inside its own scope, before the window
                // exists.
                State s;
                ResetState(s, S(site));
                AddCatalog(s);
                s.AlbumDirSet = true;
                // In the third case the album file sits exactly where the site would write its
                // list page.
                SaveAlbumFile(s, S(c.albumFile));
            }
            TRiderAzovu w;
            w.state.LangIndex = lang;
            w.ReForm();
            scope.dialogs.files = {c.albumFile};
            // The window opens the album file through its own Open command, so it knows which file
            // is open.
            RunCommand(&w, [&] { w.Open1Click(); });
            ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join("\n").toStdString();
            // The album file's bytes and the site folder's listing are taken before the attempt,
            // to prove later that nothing changed.
            const std::string image = ReadBytes(c.albumFile);
            const QStringList before = Entries(site);

            scope.dialogs.files = {c.index};
            QTest::mouseClick(Ctl(w).BitBtn3, Qt::LeftButton);

            EXPECT_EQ(scope.dialogs.errors,
                      QStringList{ErrorBox(Text(TextId::AlbumFileOverwritten, lang) + " " + S(c.refused))});
            EXPECT_EQ(ReadBytes(c.albumFile), image);
            EXPECT_EQ(Entries(site), before);
            EXPECT_TRUE(w.state.IndexPage.empty());
            // Errors are cleared so that the next case's check after Open sees only its own
            // messages.
            scope.dialogs.errors.clear();
        }
    }
}
