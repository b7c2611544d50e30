/*
 * Checks the Editor, which applies edits to a State and keeps them as undo and redo steps, each
 * holding its kind and the selections around it. The tests compare AlbumFileImage of the state
 * before an edit, after it, after Undo and after Redo. They also follow Unsaved, which turns false
 * again when the state comes back to the one last marked saved. An edit that changes nothing adds
 * no step, and a new edit forgets the redo steps. A step that no longer fits a state changed
 * outside the editor is dropped together with all the other steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/album_file/album_file.h"
#include "core/edit/editor.h"
#include "core/text/texts.h"

using namespace musalbum;

namespace {

// Three artists out of order, albums and songs enough to move, a look at its defaults.
State Fixture()
{
    // Zeta has album First with songs One and Two, plus an empty album Second. Алла has one empty
    // album and Beta has none. This gives the edits songs to rename, move and delete, and an album
    // without songs.
    State s;
    ResetState(s, "/music");
    s.AlbumDirSet = true;
    AppendArtist(s, "Zeta");
    AppendAlbum(s, 0, "First");
    ReserveSong(s, 0, 0, "z/1.mp3");
    CommitSong(s, 0, 0, "One");
    ReserveSong(s, 0, 0, "z/2.mp3");
    CommitSong(s, 0, 0, "Two");
    AppendAlbum(s, 0, "Second");
    AppendArtist(s, "Алла");
    AppendAlbum(s, 1, "Рассвет");
    AppendArtist(s, "Beta");
    return s;
}

SiteLook LookWith(const State& s, const std::function<void(SiteLook&)>& change)
{
    // The look is taken from the state itself, so only the fields that change alters differ from
    // the present look.
    SiteLook look = s;
    change(look);
    return look;
}

}  // namespace

// Every kind of edit: done it changes what Save writes, undone the saved file
// is reached again with the selection of before, redone the edit is back.
TEST(Editor, EveryEditIsUndoneAndRedone)
{
    // Each case gives the kind the step must report, the selection {artist, album, song} made
    // first, the edit, and a check of the edit's result.
    struct Case {
        EditKind kind;
        Selection at;
        std::function<bool(Editor&, State&)> edit;
        std::function<void(const State&)> check;  // the edit as done
    } cases[] = {
        {EditKind::NewArtist, {1, 0, 0}, [](Editor& e, State&) { return e.NewArtist("Новый"); },
         [](const State& s) { EXPECT_EQ(s.Artists[3].Name, "Новый"); }},
        {EditKind::NewAlbum, {0, 0, 0}, [](Editor& e, State&) { return e.NewAlbum("Third"); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[2].Name, "Third"); }},
        {EditKind::NewSong, {0, 1, 0}, [](Editor& e, State&) { return e.NewSong("z/3.mp3", "Three"); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[1].Songs[0].FileName, "z/3.mp3"); }},
        {EditKind::RenameArtist, {1, 0, 0}, [](Editor& e, State&) { return e.Rename(Level::Artist, "Alla"); },
         [](const State& s) { EXPECT_EQ(s.Artists[1].Name, "Alla"); }},
        {EditKind::RenameAlbum, {0, 1, 0}, [](Editor& e, State&) { return e.Rename(Level::Album, "2nd"); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[1].Name, "2nd"); }},
        {EditKind::RenameSong, {0, 0, 1}, [](Editor& e, State&) { return e.Rename(Level::Song, "Deux"); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[0].Songs[1].Title, "Deux"); }},
        {EditKind::DeleteArtist, {0, 0, 0}, [](Editor& e, State&) { return e.Delete(Level::Artist); },
         [](const State& s) { EXPECT_EQ(s.ArtistCount, 2); }},
        {EditKind::DeleteAlbum, {0, 0, 0}, [](Editor& e, State&) { return e.Delete(Level::Album); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[0].Name, "Second"); }},
        {EditKind::DeleteSong, {0, 0, 0}, [](Editor& e, State&) { return e.Delete(Level::Song); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[0].Songs[0].Title, "Two"); }},
        {EditKind::MoveUp, {0, 0, 1}, [](Editor& e, State&) { return e.Move(Level::Song, -1); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[0].Songs[0].Title, "Two"); }},
        {EditKind::MoveDown, {0, 0, 0}, [](Editor& e, State&) { return e.Move(Level::Album, +1); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[0].Name, "Second"); }},
        {EditKind::MoveDown, {0, 0, 0}, [](Editor& e, State&) { return e.Move(Level::Artist, +1); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Name, "Алла"); }},
        {EditKind::Sort, {1, 0, 0}, [](Editor& e, State&) { return e.SortArtists(); },
         [](const State& s) {
             EXPECT_EQ(s.Artists[0].Name, "Beta");
             EXPECT_EQ(s.Artists[2].Name, "Алла");  // bytes: Latin before Cyrillic
         }},
        {EditKind::Import, {0, 0, 0},
         [](Editor& e, State& s) {
             // The whole catalog is replaced. The copy gives Алла's empty album one song, with
             // SongCount set next to the resized vector.
             Catalog next = s;
             TAlbum& album = next.Artists[1].Albums[0];
             album.Songs.resize(1);
             album.Songs[0].Title = "Утро";
             album.Songs[0].FileName = "a/1.mp3";
             album.SongCount = 1;
             return e.ReplaceCatalog(EditKind::Import, std::move(next));
         },
         [](const State& s) { EXPECT_EQ(s.Artists[1].Albums[0].SongCount, 1); }},
        {EditKind::AlbumDirectory, {0, 0, 0},
         [](Editor& e, State&) { return e.SetAlbumDir({"/other", "", "", true}); },
         [](const State& s) { EXPECT_EQ(s.AlbumDir, "/other"); }},
        {EditKind::Cover, {0, 1, 0}, [](Editor& e, State&) { return e.SetCover("z/cover.jpg"); },
         [](const State& s) { EXPECT_EQ(s.Artists[0].Albums[1].Cover, "z/cover.jpg"); }},
        {EditKind::FrameStyle, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::FrameStyle, LookWith(s, [](SiteLook& l) { l.TracksStyle.BackColor = 0xff; }));
         },
         [](const State& s) { EXPECT_EQ(s.TracksStyle.BackColor, 0xffu); }},
        {EditKind::HeaderText, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::HeaderText, LookWith(s, [](SiteLook& l) { l.HeaderText = "Музыка"; }));
         },
         [](const State& s) { EXPECT_EQ(s.HeaderText, "Музыка"); }},
        {EditKind::FrameSize, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::FrameSize, LookWith(s, [](SiteLook& l) { l.ListWidth = 50; }));
         },
         [](const State& s) { EXPECT_EQ(s.ListWidth, 50); }},
        {EditKind::Copyright, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::Copyright, LookWith(s, [](SiteLook& l) { l.CopyrightHTML = "(c) us"; }));
         },
         [](const State& s) { EXPECT_EQ(s.CopyrightHTML, "(c) us"); }},
        {EditKind::SiteUrl, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::SiteUrl, LookWith(s, [](SiteLook& l) {
                                  l.SiteURL = "http://example.org";
                                  l.UseSiteURL = true;
                              }));
         },
         [](const State& s) { EXPECT_TRUE(s.UseSiteURL); }},
        {EditKind::SiteOption, {0, 0, 0},
         [](Editor& e, State& s) {
             return e.SetLook(EditKind::SiteOption, LookWith(s, [](SiteLook& l) { l.ModernPages = true; }));
         },
         [](const State& s) { EXPECT_TRUE(s.ModernPages); }},
    };
    for (const Case& c : cases) {
        // Each failure names the edit kind in English.
        SCOPED_TRACE(Text(EditName(c.kind), LangEnglish));
        State s = Fixture();
        Editor editor(s);
        editor.Select(c.at);
        // This is the file image before the edit, and undo must give back exactly these bytes.
        const std::string saved = AlbumFileImage(s);
        EXPECT_FALSE(editor.Unsaved());
        EXPECT_EQ(editor.UndoText(LangEnglish), "Undo");

        // The edit returns true only when it changed the state and added a step.
        ASSERT_TRUE(c.edit(editor, s));
        c.check(s);
        const std::string done = AlbumFileImage(s);
        const Selection after = editor.Selected();
        EXPECT_NE(done, saved);
        EXPECT_TRUE(editor.Unsaved());
        EXPECT_EQ(editor.NextUndo(), c.kind);
        // The undo label is "Undo " plus the edit name in English, and "Отменить: " plus the name
        // in Russian.
        EXPECT_EQ(editor.UndoText(LangEnglish), "Undo " + Text(EditName(c.kind), LangEnglish));
        EXPECT_EQ(editor.UndoText(LangRussian), "Отменить: " + Text(EditName(c.kind), LangRussian));

        ASSERT_TRUE(editor.Undo());
        EXPECT_EQ(AlbumFileImage(s), saved);
        EXPECT_FALSE(editor.Unsaved());
        EXPECT_FALSE(editor.NextUndo());
        EXPECT_EQ(editor.RedoText(LangEnglish), "Redo " + Text(EditName(c.kind), LangEnglish));
        // Undo brings back the selection made before the edit, and redo brings back the selection
        // the edit left.
        EXPECT_EQ(editor.Selected(), c.at);

        ASSERT_TRUE(editor.Redo());
        c.check(s);
        EXPECT_EQ(AlbumFileImage(s), done);
        EXPECT_EQ(editor.Selected(), after);
        EXPECT_TRUE(editor.Unsaved());
        EXPECT_FALSE(editor.NextRedo());

        // Saved as it is now, then undone: unsaved again; redone: saved again.
        editor.MarkSaved();
        EXPECT_FALSE(editor.Unsaved());
        ASSERT_TRUE(editor.Undo());
        EXPECT_TRUE(editor.Unsaved());
        ASSERT_TRUE(editor.Redo());
        EXPECT_FALSE(editor.Unsaved());
    }
}

TEST(Editor, StepsAreUndoneInTurnAndANewEditForgetsTheRedo)
{
    State s = Fixture();
    Editor editor(s);
    const std::string saved = AlbumFileImage(s);
    editor.Select({0, 0, 0});
    ASSERT_TRUE(editor.Delete(Level::Song));
    ASSERT_TRUE(editor.Delete(Level::Album));
    editor.Select({1, 0, 0});
    ASSERT_TRUE(editor.Rename(Level::Artist, "B"));
    ASSERT_TRUE(editor.SortArtists());
    // Sorting Zeta, B, Beta puts "B" first, since it is a prefix of "Beta" and 'B' < 'Z'.
    EXPECT_EQ(s.Artists[0].Name, "B");

    EXPECT_EQ(editor.NextUndo(), EditKind::Sort);
    // The first undo takes back the sort and the second takes back the rename, so "Алла" is again
    // at index 1.
    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(s.Artists[1].Name, "Алла");
    // Undoing the album deletion restores its own earlier selection, {0, 0, 0}, not the selection
    // made later for the rename.
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.Selected(), (Selection{0, 0, 0}));
    EXPECT_EQ(s.Artists[0].Albums[0].Name, "First");
    // The fourth undo brings back song "One" and with it the saved file. A fifth undo finds no
    // step.
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(AlbumFileImage(s), saved);
    EXPECT_FALSE(editor.Undo());

    // Redoing the song deletion leaves the album deletion as the next redo, until NewArtist
    // forgets it.
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.NextRedo(), EditKind::DeleteAlbum);
    ASSERT_TRUE(editor.NewArtist("C"));
    EXPECT_FALSE(editor.NextRedo());
    EXPECT_FALSE(editor.Redo());
    EXPECT_EQ(editor.RedoText(LangEnglish), "Redo");
}

// What changes nothing is no step and nothing unsaved.
TEST(Editor, AnEditThatChangesNothingIsNoStep)
{
    State s = Fixture();
    Editor editor(s);
    editor.Select({0, 0, 0});
    Catalog same = s;
    // Replacing the catalog with a copy of itself changes nothing.
    EXPECT_FALSE(editor.ReplaceCatalog(EditKind::Import, std::move(same)));
    EXPECT_FALSE(editor.Rename(Level::Artist, "Zeta"));
    // Passing the state itself as the look gives the look it already has, and AlbumDirOf(s)
    // likewise gives the present directory settings.
    EXPECT_FALSE(editor.SetLook(EditKind::FrameSize, s));
    EXPECT_FALSE(editor.SetAlbumDir(AlbumDirOf(s)));
    EXPECT_FALSE(editor.Move(Level::Artist, -1));  // the first one
    editor.Select({2, 0, 0});
    EXPECT_FALSE(editor.Move(Level::Artist, +1));  // the last one
    editor.Select({1, 0, 0});
    EXPECT_FALSE(editor.Delete(Level::Song));       // its album holds none
    EXPECT_FALSE(editor.NextUndo());
    EXPECT_FALSE(editor.Unsaved());

    // Edits that meet again the saved state are no change, nor is an empty catalog.
    ASSERT_TRUE(editor.Rename(Level::Artist, "X"));
    ASSERT_TRUE(editor.Rename(Level::Artist, "Алла"));
    EXPECT_FALSE(editor.Unsaved());
    // In an empty editor, adding and then deleting artist A gives an empty catalog again, which
    // counts as saved.
    State empty;
    Editor blank(empty);
    ASSERT_TRUE(blank.NewArtist("A"));
    EXPECT_TRUE(blank.Unsaved());
    ASSERT_TRUE(blank.Delete(Level::Artist));
    EXPECT_FALSE(blank.Unsaved());
}

// A catalog changed behind the steps' backs: an undo that no longer fits does
// nothing and forgets the steps.
TEST(Editor, AStepThatNoLongerFitsIsDropped)
{
    State s = Fixture();
    Editor editor(s);
    // The selection is song 1 of Zeta's album 0, the song titled "Two".
    editor.Select({0, 0, 1});
    ASSERT_TRUE(editor.Rename(Level::Song, "Deux"));
    // The album is removed straight from the state, outside the editor. Album 0 is now Second,
    // which has no song 1 for the undo to rename back.
    RemoveAlbum(s, 0, 0);
    const std::string now = AlbumFileImage(s);
    // The undo fails without touching the state, and both step lists end up empty.
    EXPECT_FALSE(editor.Undo());
    EXPECT_EQ(AlbumFileImage(s), now);
    EXPECT_FALSE(editor.NextUndo());
    EXPECT_FALSE(editor.NextRedo());
}
