// The File menu's Open, Save and Save As on the real main window, with scripted file dialogs.
#include <QComboBox>
#include <deque>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/xattr.h>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Builds a catalog of two artists: Zeta with one album holding one song, and a second artist with
// a Cyrillic name and no albums. The second artist makes the artist lists hold non-ASCII text and
// an artist without albums. The song is reserved with its file path first and then committed with
// its title.
void AddCatalog(State& s)
{
    AppendArtist(s, "Zeta");
    AppendAlbum(s, 0, "First");
    ReserveSong(s, 0, 0, "z/1.mp3");
    CommitSong(s, 0, 0, "One");
    AppendArtist(s, "Алла");
}

// Gives the error box text for a text id in the window's current language, in the same form the
// scripted dialogs record in errors, so whole lists of errors can be compared.
QString Err(const TRiderAzovu& w, TextId text) { return ErrorBox(w.state.T(text)); }

// Returns the combo box's item texts in order, so a test can compare a whole list at once rather
// than item by item.
QStringList Items(QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

}  // namespace

TEST(AlbumFileCommands, SaveNeedsACatalogAndAName)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;

    // Empty catalog: NotEnoughData without a dialog, for Save and Save As alike.
    RunCommand(&w, [&] { w.Save1Click(); });
    RunCommand(&w, [&] { w.Saveas1Click(); });
    // One NotEnoughData per command: an empty catalog stops Save and Save As alike before any file
    // dialog opens.
    EXPECT_EQ(scope.dialogs.errors, QStringList({Err(w, TextId::NotEnoughData), Err(w, TextId::NotEnoughData)}));
    EXPECT_TRUE(scope.dialogs.fileDialogs.empty());

    // First Save with the name dialog cancelled: NotEnoughData all the same.
    AddCatalog(w.state);
    scope.dialogs.errors.clear();
    // The scripted file dialog answers with an empty name, which the commands treat as a cancelled
    // dialog.
    scope.dialogs.files = {""};
    RunCommand(&w, [&] { w.Save1Click(); });
    EXPECT_EQ(scope.dialogs.errors, QStringList{Err(w, TextId::NotEnoughData)});
    ASSERT_EQ(scope.dialogs.fileDialogs.size(), 1u);
    // The scripted dialog records how the command set the dialog up, so the save dialog's options
    // can be checked even though no name was chosen.
    const TFileDialog& shown = scope.dialogs.fileDialogs[0];
    EXPECT_TRUE(shown.Save);
    EXPECT_TRUE(shown.OverwritePrompt);
    EXPECT_EQ(shown.Filter, "Rider azovu files|*.mal");
    EXPECT_EQ(shown.DefaultExt, "mal");
    // A cancelled first Save leaves no file known and the title without a file name.
    EXPECT_FALSE(w.state.AlbumFileKnown);
    EXPECT_EQ(w.windowTitle(), "RiderAzovu");

    // Save As cancelled: nothing at all.
    scope.dialogs.errors.clear();
    scope.dialogs.files = {""};
    RunCommand(&w, [&] { w.Saveas1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    EXPECT_FALSE(w.state.AlbumFileKnown);
    EXPECT_EQ(w.windowTitle(), "RiderAzovu");
}

TEST(AlbumFileCommands, SaveWritesTheFileAndLaterSavesAskNoMore)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    AddCatalog(w.state);

    // A name typed without an extension gets ".mal".
    scope.dialogs.files = {dir.filePath("songs")};
    RunCommand(&w, [&] { w.Save1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    QString path = dir.filePath("songs.mal");
    EXPECT_EQ(w.state.AlbumFileName, S(path));
    EXPECT_TRUE(w.state.AlbumFileKnown);
    EXPECT_EQ(w.windowTitle(), "Music Album   songs.mal");
    EXPECT_EQ(ReadBytes(path), AlbumFileImage(w.state));
    // The default extension is applied before writing, so nothing is created under the bare typed
    // name.
    EXPECT_FALSE(QFile::exists(dir.filePath("songs")));

    // The next Save writes to the same file without a dialog.
    w.state.HeaderText = "changed";
    RunCommand(&w, [&] { w.Save1Click(); });
    // The count stays at one: the second Save found its name from the first and showed no dialog.
    EXPECT_EQ(scope.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(ReadBytes(path), AlbumFileImage(w.state));

    // Save As always asks; from then on Save writes to the new name.
    scope.dialogs.files = {dir.filePath("other.mal")};
    RunCommand(&w, [&] { w.Saveas1Click(); });
    EXPECT_EQ(scope.dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(w.windowTitle(), "Music Album   other.mal");
    w.state.HeaderText = "again";
    RunCommand(&w, [&] { w.Save1Click(); });
    EXPECT_EQ(ReadBytes(dir.filePath("other.mal")), AlbumFileImage(w.state));
    // The earlier file keeps the bytes written with the header text "changed", so Save wrote only
    // to the name chosen by Save As.
    EXPECT_NE(ReadBytes(path), AlbumFileImage(w.state));
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

TEST(AlbumFileCommands, FileThatCannotBeCreatedKeepsTheChosenName)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    TRiderAzovu w;
    AddCatalog(w.state);
    // The folder does not exist, so the file cannot be created at this path.
    QString bad = dir.filePath("no such folder/x.mal");
    scope.dialogs.files = {bad};
    RunCommand(&w, [&] { w.Saveas1Click(); });
    EXPECT_EQ(scope.dialogs.errors, QStringList{Err(w, TextId::FileError)});
    EXPECT_EQ(w.state.AlbumFileName, S(bad));
    // The chosen name is kept and counts as known even though the write failed, so the title shows
    // it and a later Save goes to the same path.
    EXPECT_TRUE(w.state.AlbumFileKnown);
    EXPECT_EQ(w.windowTitle(), "Music Album   x.mal");
    // The failed save leaves the temporary folder empty: neither the missing folder nor any
    // partial file is created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(AlbumFileCommands, OpenReplacesCatalogListsAndDialogFolders)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    TRiderAzovu w;
    // Remembered so it can be put back before the second open, which shows that a missing album
    // folder leaves this dialog folder unmoved.
    const QString startFolder = w.OpenDialog2.InitialDir;

    State saved;
    ResetState(saved, "/");
    AddCatalog(saved);
    // The stored album folder exists, so opening the file confirms it and moves all three dialogs'
    // start folders there.
    saved.AlbumDir = S(dir.path());
    saved.HeaderText = "from file";
    SaveAlbumFile(saved, S(dir.filePath("a.mal")));

    // The open dialog as configured; a bare name finds its .mal file.
    scope.dialogs.files = {dir.filePath("a")};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    ASSERT_EQ(scope.dialogs.fileDialogs.size(), 1u);
    EXPECT_FALSE(scope.dialogs.fileDialogs[0].Save);
    EXPECT_TRUE(scope.dialogs.fileDialogs[0].FileMustExist);
    EXPECT_EQ(scope.dialogs.fileDialogs[0].Filter, "Rider azovu files|*.mal");
    EXPECT_EQ(w.windowTitle(), "Music Album   a.mal");
    // The opened state produces the same file image as the state that was saved, so the whole
    // catalog and header came through.
    EXPECT_EQ(AlbumFileImage(w.state), AlbumFileImage(saved));
    EXPECT_TRUE(w.state.AlbumFileKnown);
    EXPECT_TRUE(w.state.AlbumDirSet);
    EXPECT_EQ(w.state.CurArtist, 0);
    EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList({"Zeta", "Алла"}));
    EXPECT_EQ(Ctl(w).ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "Zeta");
    // The album and song lists show the first artist's first album.
    EXPECT_EQ(Items(Ctl(w).ComboBox2), QStringList{"First"});
    EXPECT_EQ(Items(Ctl(w).ComboBox3), QStringList{"One"});
    EXPECT_EQ(w.state.CurAlbum, 0);
    EXPECT_EQ(w.state.CurSong, 0);
    EXPECT_EQ(w.SaveDialog1.InitialDir, dir.path());
    EXPECT_EQ(w.OpenDialog1.InitialDir, dir.path());
    EXPECT_EQ(w.OpenDialog2.InitialDir, dir.path());

    // A stored folder that is gone: catalog loaded, directory not confirmed, folders kept.
    saved.AlbumDir = S(dir.filePath("gone"));
    AppendArtist(saved, "Third");
    SaveAlbumFile(saved, S(dir.filePath("b.mal")));
    w.OpenDialog2.InitialDir = startFolder;
    scope.dialogs.files = {dir.filePath("b.mal")};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    EXPECT_FALSE(w.state.AlbumDirSet);
    EXPECT_EQ(w.state.AlbumDir, saved.AlbumDir);
    EXPECT_EQ(w.OpenDialog2.InitialDir, startFolder);
    EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList({"Zeta", "Алла", "Third"}));

    // A file without artists empties the artist list.
    State empty;
    ResetState(empty, "/");
    // Writes the image of a freshly reset state, which holds no artists, so opening it must empty
    // every list.
    WriteBytes(dir.filePath("empty.mal"), AlbumFileImage(empty));
    scope.dialogs.files = {dir.filePath("empty.mal")};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_EQ(w.state.ArtistCount, 0);
    EXPECT_EQ(Ctl(w).ComboBox1->count(), 0);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "");
    EXPECT_EQ(Ctl(w).ComboBox2->count(), 0);
    EXPECT_EQ(Ctl(w).ComboBox3->count(), 0);
}

TEST(AlbumFileCommands, OpenFailuresFollowTheirRules)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    TRiderAzovu w;
    State saved;
    ResetState(saved, "/");
    AddCatalog(saved);
    // A correct image from which the damaged files below are made: one byte short and one with a
    // different first byte.
    std::string good = AlbumFileImage(saved);
    WriteBytes(dir.filePath("cut.mal"), good.substr(0, good.size() - 1));
    std::string v2 = good;
    // The first byte holds the file's version, as the expected reason for this file shows.
    v2[0] = 2;
    WriteBytes(dir.filePath("v2.mal"), v2);

    // Start from an opened catalog with a known file.
    SaveAlbumFile(saved, S(dir.filePath("start.mal")));
    scope.dialogs.files = {dir.filePath("start.mal")};
    RunCommand(&w, [&] { w.Open1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty());
    // Snapshot of the opened catalog and artist list; every refused open below must leave both
    // unchanged.
    const std::string image = AlbumFileImage(w.state);
    const QStringList items = Items(Ctl(w).ComboBox1);

    struct Case {
        QString file;
        QStringList errors;
        QString title;
        QString reason;  // after the file's path in the box's detail text
    };
    // Each case gives the answer of the open dialog, the expected errors, the title and the reason
    // shown after the path. A cancel expects no error and no detail.
    const Case cases[] = {
        {"", {}, "Music Album   start.mal", ""},  // cancelled
        {dir.filePath("missing.mal"), {Err(w, TextId::FileError)}, "Music Album   start.mal",
         "No such file or directory"},
        {dir.filePath("cut.mal"), {Err(w, TextId::FileError)}, "Music Album   start.mal",
         "the file is damaged or cut short"},
        {dir.filePath("v2.mal"), {Err(w, TextId::InvalidFileVersion)}, "Music Album   start.mal",
         "version 2; this program reads version 1"},
    };
    for (const Case& c : cases) {
        scope.dialogs.errors.clear();
        scope.dialogs.errorDetails.clear();
        scope.dialogs.files = {c.file};
        RunCommand(&w, [&] { w.Open1Click(); });
        EXPECT_EQ(scope.dialogs.errors, c.errors) << c.file.toStdString();
        // The detail text is the chosen path, a colon and the reason; a cancelled dialog produces
        // no detail at all.
        EXPECT_EQ(scope.dialogs.errorDetails, c.file.isEmpty() ? QStringList() : QStringList{c.file + ": " + c.reason});
        EXPECT_EQ(w.windowTitle(), c.title) << c.file.toStdString();
        EXPECT_EQ(AlbumFileImage(w.state), image) << c.file.toStdString();
        EXPECT_EQ(Items(Ctl(w).ComboBox1), items);
        // The file opened at the start stays known after every refused open, so the next Save
        // still has a target.
        EXPECT_TRUE(w.state.AlbumFileKnown);
    }
    // A refused file is no target of the next Save: it keeps its bytes.
    EXPECT_EQ(w.state.AlbumFileName, S(dir.filePath("start.mal")));
    scope.dialogs.errors.clear();
    RunCommand(&w, [&] { w.Save1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    // The refused files keep their own bytes, and start.mal receives the unchanged catalog.
    EXPECT_EQ(ReadBytes(dir.filePath("v2.mal")), v2);
    EXPECT_EQ(ReadBytes(dir.filePath("cut.mal")), good.substr(0, good.size() - 1));
    EXPECT_EQ(ReadBytes(dir.filePath("start.mal")), image);
}

TEST(AlbumFileCommands, SettingsOfALaterVersionAreKeptUntilAnOptionChanges)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    TRiderAzovu w;
    State saved;
    ResetState(saved, "/");
    AddCatalog(saved);
    // An extra block, the later-version settings of the test's name, ends in the payload abcde,
    // which the last check searches for.
    const std::string later = std::string("RAZSETS\x1A", 8) + std::string("\x02\0\0\0\x05\0\0\0abcde", 13);
    // The later block follows the whole catalog image, so the catalog part still reads as a normal
    // file.
    const std::string file = AlbumFileImage(saved) + later;
    WriteBytes(dir.filePath("later.mal"), file);

    scope.dialogs.files = {dir.filePath("later.mal")};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList({"Zeta", "Алла"}));
    // The note names the file by its bare name, inserted into the language's text for kept
    // settings.
    EXPECT_EQ(scope.dialogs.notes,
              QStringList{Q(Text(TextId::NewerSettingsKept, w.state.LangIndex)).arg("later.mal")});

    // Saved unchanged: the same bytes, nothing more said.
    scope.dialogs.notes.clear();
    RunCommand(&w, [&] { w.Save1Click(); });
    // Nothing changed, so Save writes the exact bytes read, later block included.
    EXPECT_EQ(ReadBytes(dir.filePath("later.mal")), file);
    EXPECT_TRUE(scope.dialogs.notes.isEmpty());

    // An option changed: the later block is left out, once, with a note.
    w.state.ExtendedPlaylists = true;
    RunCommand(&w, [&] { w.Save1Click(); });
    // A second Save after the change: the notes must still hold one entry, so the note about the
    // dropped block is given only once.
    RunCommand(&w, [&] { w.Save1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    EXPECT_EQ(scope.dialogs.notes,
              QStringList{Q(Text(TextId::NewerSettingsDropped, w.state.LangIndex)).arg("later.mal")});
    EXPECT_EQ(ReadBytes(dir.filePath("later.mal")), AlbumFileImage(w.state));
    // The payload is gone from the file, which now matches the current state's own image exactly.
    EXPECT_EQ(ReadBytes(dir.filePath("later.mal")).find("abcde"), std::string::npos);
}

// A save that was cut off left the version from before it in a marked NAME~:
// Open says so and offers that file, also when the cut file cannot be read.
TEST(AlbumFileCommands, ASaveCutOffOffersTheEarlierVersion)
{
    // Each case gives what the cut save left under the name, whether the offer of the earlier
    // version is taken, and whether a catalog is shown afterwards.
    State saved;
    ResetState(saved, "/");
    AddCatalog(saved);
    const std::string whole = AlbumFileImage(saved);
    const struct {
        const char* what;
        std::string file;  // what the cut save left under the name
        bool earlier;      // the earlier version chosen
        bool opened;       // a catalog shown afterwards
    } cases[] = {
        {"cut, earlier chosen", whole.substr(0, whole.size() / 2), true, true},
        {"cut, declined", whole.substr(0, whole.size() / 2), false, false},
        {"whole, declined", whole, false, true},
    };
    // Each case gets its own scripted dialogs, folder and window, so notes, files and lists cannot
    // carry over between cases.
    for (const auto& c : cases) {
        ScriptedDialogsScope scope;
        QTemporaryDir dir;
        TRiderAzovu w;
        // The earlier version lies beside the file under the same name with "~" added.
        const std::string name = S(dir.filePath("album.mal")), backup = name + "~";
        WriteBytes(name, c.file);
        WriteBytes(backup, whole);
        // The attribute value "album.mal" is 9 bytes, with no terminating null. Only a
        // missing-support error skips the test; any other failure is caught by the length check
        // below.
        if (::setxattr(backup.c_str(), "user.musalbum.backup-of", "album.mal", 9, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "no extended attributes on this file system";
        // With a null buffer getxattr returns the attribute's size, 9 when the marker was written.
        ASSERT_EQ(::getxattr(backup.c_str(), "user.musalbum.backup-of", nullptr, 0), 9);
        scope.dialogs.files = {Q(name)};
        // The answer to the note's offer: true opens the earlier version.
        scope.dialogs.noteChoices = {c.earlier};
        RunCommand(&w, [&] { w.Open1Click(); });
        ASSERT_FALSE(scope.dialogs.notes.isEmpty()) << c.what;
        // The note holds the message, then "|" and the label of the offered choice.
        EXPECT_EQ(scope.dialogs.notes.front(),
                  Q("A save of album.mal was cut off; the version from before it is in " + backup +
                    ".|Open the earlier version"))
            << c.what;
        // A catalog is shown exactly when no error was reported: declining on a cut file gives an
        // error and empty lists.
        EXPECT_EQ(scope.dialogs.errors.isEmpty(), c.opened) << c.what;
        EXPECT_EQ(Items(Ctl(w).ComboBox1).isEmpty(), !c.opened) << c.what;
        if (c.earlier) {
            // Taking the offer makes the "~" file the album file, so a later Save writes there.
            EXPECT_EQ(w.state.AlbumFileName, backup) << c.what;
        }
        // The file under the original name keeps whatever the cut save left, whichever way the
        // offer was answered.
        EXPECT_EQ(ReadBytes(name), c.file) << c.what;  // Open writes nothing
    }
}

TEST(AlbumFileCommands, AFileMadeOnWindowsIsSaidOnceAndMayBeReadInTheOtherCodePage)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    State windows;
    ResetState(windows, "/");
    // A Windows drive path with a backslash stored in the album folder.
    windows.AlbumDir = "D:\\Music";
    AppendArtist(windows, "\xCA\xE8\xED\xEE");  // "Кино" in Windows-1251
    AppendAlbum(windows, 0, "\xC0");
    // A Windows-style song path with a backslash, which opening must convert.
    ReserveSong(windows, 0, 0, "\xCA\xE8\xED\xEE\\01.mp3");
    CommitSong(windows, 0, 0, "1");
    const std::string file = S(dir.filePath("win.mal"));
    SaveAlbumFile(windows, file);
    // The file's bytes as written, to show that opening and rereading in another code page never
    // write to it.
    const std::string stored = ReadBytes(file);
    // Builds the expected English note: %1 is the code page the texts were read in and %2 the one
    // the note offers.
    const auto note = [&](const char* read, const char* other) {
        return QString("win.mal was made on Windows: its texts were read as %1 and its paths converted; Save "
                       "writes "
                       "them in UTF-8.|Read as %2")
            .arg(read, other);
    };

    struct Case {
        std::deque<bool> choices;
        QStringList notes;
        QString artist;
    };
    // With no choices the file is read as Windows-1251 and noted once. Each accepted offer rereads
    // the file in the other code page and gives another note. One acceptance shows the same bytes
    // as Windows-1252 text, and two return to Windows-1251.
    const Case cases[] = {
        {{}, {note("Windows-1251", "Windows-1252")}, "Кино"},
        {{true}, {note("Windows-1251", "Windows-1252"), note("Windows-1252", "Windows-1251")}, "Êèíî"},
        {{true, true},
         {note("Windows-1251", "Windows-1252"), note("Windows-1252", "Windows-1251"),
          note("Windows-1251", "Windows-1252")},
         "Кино"},
    };
    for (const Case& c : cases) {
        TRiderAzovu w;
        // The notes are compared with English text, so the window must use English.
        w.state.LangIndex = LangEnglish;
        scope.dialogs.notes.clear();
        scope.dialogs.noteChoices = c.choices;
        scope.dialogs.files = {dir.filePath("win.mal")};
        RunCommand(&w, [&] { w.Open1Click(); });
        EXPECT_TRUE(scope.dialogs.errors.isEmpty());
        EXPECT_EQ(scope.dialogs.notes, c.notes);
        EXPECT_EQ(Items(Ctl(w).ComboBox1), QStringList{c.artist});
        // Backslashes in song paths are converted on reading, whichever code page is used.
        EXPECT_EQ(w.state.Artists[0].Albums[0].Songs[0].FileName.find('\\'), std::string::npos);
        EXPECT_EQ(ReadBytes(file), stored);
        // Reading the file, and rereading it in the other code page, leave no unsaved changes.
        EXPECT_FALSE(w.HasUnsavedChanges());
    }
}

TEST(AlbumFileCommands, TheExampleAlbumWorksFromWhereItLies)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // MUSALBUM_SOURCE_DIR is a string literal joined with the path at compile time.
    const QString source = MUSALBUM_SOURCE_DIR "/examples/album";
    ASSERT_TRUE(QFile::exists(source + "/example.mal"));
    // The example is copied into a temporary folder, so the web album pages are written there and
    // not into the source tree.
    for (const QString& f : QDir(source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source + "/" + f, dir.filePath(f)));
    // The real open dialog moves the current directory to the chosen file's folder.
    const std::string before = CurrentDir();
    ASSERT_TRUE(SetCurrentDir(S(dir.path())));
    // Restores the earlier current directory when the test ends, also when an ASSERT ends it
    // early.
    struct Back {
        std::string dir;
        ~Back() { SetCurrentDir(dir); }
    } back{before};

    TRiderAzovu w;
    // Two scripted answers: Open takes the first, and the second names index.htm in the same
    // folder, where the pages checked below are expected.
    scope.dialogs.files = {dir.filePath("example.mal"), dir.filePath("index.htm")};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_TRUE(w.state.AlbumDirSet);
    // The example's stored album folder is where the file now lies, so it is confirmed and the
    // dialog folders move there.
    EXPECT_EQ(w.OpenDialog2.InitialDir, dir.path());
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
    for (const char* page : {"index.htm", "head.htm", "list.htm", "tracks0_0.htm", "cddisk.gif"})
        EXPECT_TRUE(QFile::exists(dir.filePath(page))) << page;
}
