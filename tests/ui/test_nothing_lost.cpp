// Nothing lost by a slip: a dropped file that is no album file, closing with
// unsaved changes, a delete undone, a file named at start. (A refused Open:
// test_album_file_ui.)
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include "Unit3.h"
#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "musalbum.h"
#include "startup.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

using SaveAnswer = SystemDialogs::SaveAnswer;

void AddCatalog(State& s)
{
    AppendArtist(s, "Zeta");
    AppendAlbum(s, 0, "First");
    // Each song is first reserved under its path and then committed under its title, both with the
    // same artist and album indices. Zeta ends up with First holding One and Two, Second holding
    // Three, and Third empty; Алла gets one empty album. Later tests count on exactly two artists.
    ReserveSong(s, 0, 0, "z/1.mp3");
    CommitSong(s, 0, 0, "One");
    ReserveSong(s, 0, 0, "z/2.mp3");
    CommitSong(s, 0, 0, "Two");
    AppendAlbum(s, 0, "Second");
    ReserveSong(s, 0, 1, "z/3.mp3");
    CommitSong(s, 0, 1, "Three");
    AppendAlbum(s, 0, "Third");
    AppendArtist(s, "Алла");
    AppendAlbum(s, 1, "Рассвет");
}

// A window with the catalog above, saved as name in dir: nothing unsaved.
void OpenSaved(TRiderAzovu& w, ScriptedDialogs& dialogs, const std::string& file)
{
    // The catalog is built in a separate State and saved to disk, then loaded through the menu's
    // Open. The window's state then matches the file, so it starts with no unsaved changes.
    State s;
    ResetState(s, FolderOfFile(file));
    AddCatalog(s);
    SaveAlbumFile(s, file);
    // The scripted Open dialog hands back the paths queued in dialogs.files, one per call.
    dialogs.files = {Q(file)};
    RunCommand(&w, [&] { w.Open1Click(); });
    // This is fatal: if Open reported an error, the calling test stops here, with the messages
    // joined by " | ".
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(" | ").toStdString();
    ASSERT_EQ(w.state.ArtistCount, 2);
}

// Drags one file onto the window and drops it there, as a file manager does.
bool Drop(TRiderAzovu& w, const std::string& file)
{
    // The mime data carries one local file URL, as a file manager's drag does.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(file))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    // The drag enter goes first, so the window can decide whether to take the drag before the drop
    // arrives.
    QApplication::sendEvent(&w, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    // The result is true if the window took either event. A refused file leaves both unaccepted.
    return enter.isAccepted() || drop.isAccepted();
}

}  // namespace

TEST(NothingLost, ADroppedMusicFileIsRefusedAndSaveLeavesIt)
{
    ScriptedDialogsScope scope;
    TempDir dir;
    TRiderAzovu w;
    OpenSaved(w, scope.dialogs, dir / "site.mal");
    const std::string music = dir / "02 - Overpass.mp3";
    // The file is 66299 bytes: a four-byte start followed by filler. It is compared byte for byte
    // after Save, to show that nothing wrote to it.
    const std::string song = "ID3\x04" + std::string(66299 - 4, '\x5A');
    WriteBytes(music, song);
    // If the drop had loaded the file, the caption would change, since it follows the album file's
    // name.
    const QString caption = w.windowTitle();

    EXPECT_FALSE(Drop(w, music));
    // Save must write to site.mal only, and not to the dropped file.
    RunCommand(&w, [&] { w.Save1Click(); });

    EXPECT_EQ(ReadBytes(music), song);
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(w.state.AlbumFileName, dir / "site.mal");
    EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join(" | ").toStdString();
    // An album file by its name is still taken, whatever case its extension is in.
    EXPECT_TRUE(IsAlbumFileName("/music/A.MAL"));
    // The check looks at the last extension: ".mal" followed by ".mp3" is not an album file.
    EXPECT_FALSE(IsAlbumFileName("/music/site.mal.mp3"));
}

TEST(NothingLost, ClosingWithChangesAsksFirst)
{
    // In each case, `untitled` means the catalog is put straight into the state with no file, so
    // the question names "Untitled". In "save cancelled", `files` holds an empty path: Save's
    // dialog returns nothing, and the window must stay open.
    struct Case {
        const char* name;
        std::deque<SaveAnswer> answers;
        std::deque<QString> files;  // Save's dialog, for a catalog without a file
        bool untitled;
        bool closes;
        bool saved;
    } cases[] = {
        {"cancel", {SaveAnswer::Cancel}, {}, false, false, false},
        {"discard", {SaveAnswer::Discard}, {}, false, true, false},
        {"save", {SaveAnswer::Save}, {}, false, true, true},
        {"save cancelled", {SaveAnswer::Save}, {""}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogsScope scope;
        TempDir dir;
        TRiderAzovu w;
        // The language is set to English so the question text below is the English one.
        w.state.LangIndex = LangEnglish;
        // The window is shown so that close() has a visible window to hide and isVisible() can be
        // checked.
        w.show();
        const std::string file = dir / "site.mal";
        if (c.untitled)
            AddCatalog(w.state);
        else
            OpenSaved(w, scope.dialogs, file);
        // An untitled catalog has no file on disk, so `before` stays empty and is never compared.
        const std::string before = c.untitled ? std::string() : ReadBytes(file);

        // Unchanged: closes at once, nothing asked.
        if (!c.untitled) {
            EXPECT_TRUE(w.close());
            EXPECT_TRUE(scope.dialogs.questions.isEmpty());
            // The window is shown again so the rest of the case still has an open window to close.
            w.show();
        }
        // A new artist is a change, and so is a setting the file keeps.
        AnswerName("New one");
        RunCommand(&w, [&] { w.New1Click(); });
        // Two changes are made: the new artist, and a setting that the album file keeps.
        w.state.PlayerOnPages = true;
        scope.dialogs.saveAnswers = c.answers;
        scope.dialogs.files = c.files;
        // close() returns false when the question is cancelled, or when Save's dialog is
        // cancelled.
        EXPECT_EQ(w.close(), c.closes);
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(scope.dialogs.questions,
                  QStringList{c.untitled ? "Save changes to Untitled?" : "Save changes to site.mal?"});
        if (!c.untitled) {
            // The file on disk changes only in the case that answers Save.
            EXPECT_EQ(ReadBytes(file) != before, c.saved);
        }
        if (c.saved) {
            // The saved file must equal the state's own image, with both the new artist and
            // PlayerOnPages in it.
            EXPECT_EQ(ReadBytes(file), AlbumFileImage(w.state));
        }
    }
}

TEST(NothingLost, ClosingAsksForASettingChangedAndNotForTheLanguage)
{
    ScriptedDialogsScope scope;
    TempDir dir;
    TRiderAzovu w;
    OpenSaved(w, scope.dialogs, dir / "site.mal");
    w.show();
    // The window is first set to English; BitBtn1Click then toggles the language to Russian. That
    // is why the question below is the Russian one.
    w.state.LangIndex = LangEnglish;
    w.BitBtn1Click();  // the language is no part of the file
    // The language is not stored in the album file, so close() goes through without asking.
    EXPECT_TRUE(w.close());
    w.show();
    // ListWidth starts at 36, so 40 is a change that the file keeps.
    w.state.ListWidth = 40;
    scope.dialogs.saveAnswers = {SaveAnswer::Cancel};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(scope.dialogs.questions, QStringList{"Сохранить изменения в «site.mal»?"});
}

TEST(NothingLost, UndoBringsDeletesBackInPlace)
{
    ScriptedDialogsScope scope;
    TempDir dir;
    TRiderAzovu w;
    OpenSaved(w, scope.dialogs, dir / "site.mal");
    // This is the image of the file as opened. Undoing all three deletes must give exactly this
    // image back.
    const std::string whole = AlbumFileImage(w.state);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(Ctl(w).Undo1->isEnabled());
    EXPECT_FALSE(Ctl(w).Redo1->isEnabled());
    const QList<QAction*> album = Ctl(w).Album1->actions();
    // Undo and Redo are the last two items of the album menu.
    EXPECT_EQ(album.mid(album.size() - 2), (QList<QAction*>{Ctl(w).Undo1, Ctl(w).Redo1}));

    // Song 0 of album 0, album 0 with its songs, then the whole second artist.
    w.state.CurArtist = 0;
    w.state.CurAlbum = 0;
    w.state.CurSong = 0;
    // ShowLists refills the combo boxes from the current indices before each delete acts on them.
    w.ShowLists();
    // This deletes song One. Album First is left holding Two, and Delete2Click then removes First
    // along with it.
    w.DelSongClick();
    w.state.CurSong = 0;
    w.Delete2Click();
    w.state.CurArtist = 0;
    w.ShowLists();
    SelectItem(Ctl(w).ComboBox1, 0);
    // Delete1Click removes the artist picked in ComboBox1. The assertions below show it was Zeta.
    w.Delete1Click();
    ASSERT_EQ(w.state.ArtistCount, 1);
    EXPECT_EQ(w.state.Artists[0].Name, "Алла");

    // Ctrl+Z, also while a list's edit field has the keyboard.
    Ctl(w).ComboBox1->setFocus();
    // The focus is checked first. The key must land in the editable combo box, whose edit field
    // could otherwise keep Ctrl+Z for itself.
    ASSERT_EQ(QApplication::focusWidget(), Ctl(w).ComboBox1);
    QTest::keyClick(Ctl(w).ComboBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.state.ArtistCount, 2);
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "Zeta");
    // The first undo brings Zeta back with only Second and Third, since First was deleted before
    // Zeta.
    EXPECT_EQ(Ctl(w).ComboBox2->count(), 2);
    QTest::keyClick(Ctl(w).ComboBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "First");
    // The second undo restores First with the one song it had when it was deleted (Two).
    EXPECT_EQ(Ctl(w).ComboBox3->count(), 1);
    w.Undo1Click();
    // The third undo puts One back at index 0, which is its old place.
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), "One");
    EXPECT_EQ(AlbumFileImage(w.state), whole);
    // All three steps are undone, so Undo is disabled.
    EXPECT_FALSE(Ctl(w).Undo1->isEnabled());
    w.Undo1Click();  // nothing left: nothing happens
    EXPECT_EQ(AlbumFileImage(w.state), whole);

    // Every other change of the catalog is a step too, named in the menu;
    // Ctrl+Shift+Z brings an undone one back.
    w.state.LangIndex = LangEnglish;
    // ReForm redraws the captions in English, so the Undo and Redo item texts can be compared.
    w.ReForm();
    w.Delete2Click();
    EXPECT_TRUE(Ctl(w).Undo1->isEnabled());
    EXPECT_EQ(Ctl(w).Undo1->text(), "Undo delete album");
    AnswerName("Later");
    w.New1Click();
    // The Undo item always names the newest step.
    EXPECT_EQ(Ctl(w).Undo1->text(), "Undo new artist");
    const int artists = w.state.ArtistCount;
    w.Undo1Click();
    EXPECT_EQ(w.state.ArtistCount, artists - 1);
    EXPECT_EQ(Ctl(w).Redo1->text(), "Redo new artist");
    // The name entry dialog took activation, so the window is made active again so that the
    // shortcut reaches it.
    QApplication::setActiveWindow(&w);  // back from the name entry
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Ctl(w).ComboBox1->setFocus();
    QTest::keyClick(Ctl(w).ComboBox1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.state.ArtistCount, artists);
    // The redone artist comes back at its old position, the last one, under its name Later.
    EXPECT_EQ(w.state.Artists[std::size_t(artists - 1)].Name, "Later");
    // The only undone step was redone, so Redo is disabled again.
    EXPECT_FALSE(Ctl(w).Redo1->isEnabled());
}

TEST(NothingLost, AFileNamedAtStartMovesTheFoldersAsOpenDoes)
{
    ScriptedDialogsScope scope;
    TempDir started, music;
    const std::string old = CurrentDir();
    // The working folder is moved away from the album file's folder. A relative album directory
    // could then only be resolved against the file's folder.
    ASSERT_TRUE(SetCurrentDir(started.path.string()));
    {
        State s;
        ResetState(s, music.path.string());
        // The album directory is stored as "./", which is relative to the album file.
        s.AlbumDir = "./";
        AddCatalog(s);
        SaveAlbumFile(s, music / "site.mal");
    }
    TRiderAzovu w;
    StartWindow(w, music / "site.mal");
    // The file named at start is loaded asynchronously. The test waits up to 10 s for its two
    // artists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.state.ArtistCount == 2; }, 10000));

    // The album directory dialog offers the file's folder; Cancel keeps it.
    QString offered;
    // When the album directory dialog appears, the handler reads its offered folder and presses
    // BitBtn2, which the test's comment calls Cancel.
    OnNextModal<TForm3>([&](TForm3* d) {
        offered = d->Edit1->text();
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    RunCommand(&w, [&] { w.Directory1Click(); });
    // "./" must resolve to the music folder, not the working folder. canonical() also resolves any
    // symlinks in the temporary path.
    EXPECT_EQ(S(offered), std::filesystem::canonical(music.path).string());
    // The Save dialog starts in the album folder worked out from the state and the working folder.
    EXPECT_EQ(S(w.SaveDialog1.InitialDir), AlbumFolder(w.state, CurrentDir()));
    SetCurrentDir(old);
}

// Every command that replaces the catalog asks first, as closing does: Open
// from the menu and a dropped album file; Cancel changes nothing.
TEST(NothingLost, OpenAsksFirstOverUnsavedChanges)
{
    enum class Via { Menu, Drop };
    struct Case {
        const char* name;
        Via via;
        bool unsaved;
        SaveAnswer answer;
        bool opens;
        bool saved;
    } cases[] = {
        {"menu, nothing unsaved", Via::Menu, false, SaveAnswer::Cancel, true, false},
        {"menu, save", Via::Menu, true, SaveAnswer::Save, true, true},
        {"menu, discard", Via::Menu, true, SaveAnswer::Discard, true, false},
        {"menu, cancel", Via::Menu, true, SaveAnswer::Cancel, false, false},
        {"drop, nothing unsaved", Via::Drop, false, SaveAnswer::Cancel, true, false},
        {"drop, save", Via::Drop, true, SaveAnswer::Save, true, true},
        {"drop, discard", Via::Drop, true, SaveAnswer::Discard, true, false},
        {"drop, cancel", Via::Drop, true, SaveAnswer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogsScope scope;
        TempDir dir;
        TRiderAzovu w;
        w.state.LangIndex = LangEnglish;
        const std::string file = dir / "site.mal", other = dir / "other.mal";
        OpenSaved(w, scope.dialogs, file);
        {
            State s;
            ResetState(s, dir.path.string());
            AppendArtist(s, "Other");
            SaveAlbumFile(s, other);
        }
        // `before` is used to tell whether site.mal was written. Only the Save answer may change
        // it.
        const std::string before = ReadBytes(file);
        if (c.unsaved) {
            AnswerName("New one");
            // This adds a third artist: the two from the saved catalog plus "New one".
            RunCommand(&w, [&] { w.New1Click(); });
        }
        // `changed` is the state's image after the change. In the cases with nothing unsaved, it
        // equals the file.
        const std::string changed = AlbumFileImage(w.state);
        if (c.unsaved)
            scope.dialogs.saveAnswers = {c.answer};
        if (c.via == Via::Menu) {
            // The other file is queued only when Open should get past the question. After Cancel,
            // the Open dialog is never reached.
            if (c.opens)
                scope.dialogs.files = {Q(other)};
            RunCommand(&w, [&] { w.Open1Click(); });
        } else {
            // A dropped album file is accepted even when the question that follows is cancelled.
            EXPECT_TRUE(Drop(w, other));
        }
        EXPECT_EQ(scope.dialogs.questions,
                  c.unsaved ? QStringList{"Save changes to site.mal?"} : QStringList{});
        EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join(" | ").toStdString();
        EXPECT_EQ(w.state.AlbumFileName, c.opens ? other : file);
        // One artist means other.mal was loaded. Three means the changed catalog was kept.
        EXPECT_EQ(w.state.ArtistCount, c.opens ? 1 : 3);
        // With Save, the changes go to site.mal before other.mal replaces the catalog.
        EXPECT_EQ(ReadBytes(file), c.saved ? changed : before);
        if (!c.opens) {
            EXPECT_EQ(AlbumFileImage(w.state), changed);
            // After Cancel, the catalog and its unsaved mark are exactly as before.
            EXPECT_TRUE(w.HasUnsavedChanges());
        }
    }
}

// The desktop session ends (the session manager's commitDataRequest comes to
// MaySessionEnd): where the program may ask, it asks as closing does; where it
// may not, the changes go to a copy beside the album file and the session ends.
TEST(NothingLost, TheSessionsEndAsksOrKeepsTheChanges)
{
    struct Case {
        const char* name;
        bool unsaved;
        bool mayAsk;
        std::deque<SaveAnswer> answers;
        bool ends;
        bool saved;
        bool kept;
    } cases[] = {
        {"nothing unsaved", false, true, {}, true, false, false},
        {"save", true, true, {SaveAnswer::Save}, true, true, false},
        {"discard", true, true, {SaveAnswer::Discard}, true, false, false},
        {"cancel", true, true, {SaveAnswer::Cancel}, false, false, false},
        {"no asking", true, false, {}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogsScope scope;
        TempDir dir;
        TRiderAzovu w;
        w.state.LangIndex = LangEnglish;
        w.show();
        const std::string file = dir / "site.mal";
        OpenSaved(w, scope.dialogs, file);
        const std::string before = ReadBytes(file);
        // A changed header text is enough to make the catalog unsaved.
        if (c.unsaved)
            w.state.HeaderText = "changed";
        const std::string changed = AlbumFileImage(w.state);
        scope.dialogs.saveAnswers = c.answers;

        // `mayAsk` says whether the program may show the question. The return value says whether
        // the session may end.
        EXPECT_EQ(w.MaySessionEnd(c.mayAsk), c.ends);
        EXPECT_EQ(scope.dialogs.questions.size(), c.unsaved && c.mayAsk ? 1 : 0);
        EXPECT_EQ(ReadBytes(file), c.saved ? changed : before);
        const std::string copy = dir / "site.unsaved.mal";
        // For this album file, the copy's name is site.unsaved.mal next to the file, not under
        // "/home/x".
        EXPECT_EQ(KeptCopyName(w.state, "/home/x"), copy);
        // The copy exists only in "no asking", where the changes could neither be asked about nor
        // dropped.
        EXPECT_EQ(std::filesystem::exists(copy), c.kept);
        if (c.kept) {
            EXPECT_EQ(ReadBytes(copy), changed);
        }
        // The closing that follows an answer asks no more; after Cancel it asks again.
        scope.dialogs.questions.clear();
        scope.dialogs.saveAnswers = {SaveAnswer::Discard};
        EXPECT_TRUE(w.close());
        // Only after Cancel (the session did not end) does closing ask once more. The queued
        // Discard then lets it close.
        EXPECT_EQ(scope.dialogs.questions.size(), c.unsaved && !c.ends ? 1 : 0);
        scope.dialogs.saveAnswers.clear();
    }
}
