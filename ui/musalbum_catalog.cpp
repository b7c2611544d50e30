// The catalog commands of the main window: artists, albums, songs, the album
// directory, undo and redo. Each change goes through the editor, one step of undo.
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "Unit1.h"
#include "Unit3.h"
#include "core/catalog/album_dir.h"
#include "core/import/tag_reader.h"
#include "core/io/paths.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "musalbum_controls.h"

namespace musalbum {

namespace {

// The list shows one name fewer: the one at row i left the catalog.
void RemoveItem(QComboBox* c, CatalogList* names, int i)
{
    QSignalBlocker block(c);
    names->Removed(i);
}

}  // namespace

std::optional<std::string> TRiderAzovu::AskName(NameMode mode, const std::string& start)
{
    std::unique_ptr<TAddName> dialog(new TAddName(mode, start, this));
    AddName = dialog.get();
    dialog->exec();
    AddName = nullptr;
    return dialog->Result();
}

// ---- Artists ----

void TRiderAzovu::AddArtist()
{
    const std::optional<std::string> name = AskName(NameMode::New);
    if (!name)
        return;
    editor().NewArtist(*name);
    {
        QSignalBlocker block(ui->ComboBox1);
        ui->ArtistNames->Appended();
    }
    SelectLastItem(ui->ComboBox1);
    state.CurArtist = ui->ComboBox1->currentIndex();
    Boxes();
    ShowUndoRedo();
}

void TRiderAzovu::New1Click() { AddArtist(); }

// The three rename commands: the dialog starts with the name; an accepted one
// replaces it in the catalog and in its list, whose item stays selected.
void TRiderAzovu::Rename(Level level)
{
    QComboBox* lists[] = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3};
    CatalogList* names[] = {ui->ArtistNames, ui->AlbumNames, ui->SongNames};
    const int item = level == Level::Artist ? state.CurArtist : level == Level::Album ? state.CurAlbum : state.CurSong;
    const TArtist& artist = state.Artists[std::size_t(state.CurArtist)];
    const std::string& old = level == Level::Artist  ? artist.Name
                             : level == Level::Album ? artist.Albums[std::size_t(item)].Name
                                                     : artist.Albums[std::size_t(state.CurAlbum)].Songs[std::size_t(item)].Title;
    const std::optional<std::string> name = AskName(NameMode::Rename, old);
    if (!name || !editor().Rename(level, *name))
        return;
    const auto k = std::size_t(level);
    {
        QSignalBlocker block(lists[k]);
        names[k]->Renamed(item);
    }
    SelectItem(lists[k], item);
    ShowUndoRedo();
}

void TRiderAzovu::Ren1Click()
{
    if (CurrentArtist(state))
        Rename(Level::Artist);
}

void TRiderAzovu::Delete1Click()
{
    if (state.ArtistCount > 0 && (state.CurArtist < 0 || state.CurArtist >= state.ArtistCount))
        return;  // no current artist to remove
    const std::int32_t gone = state.CurArtist;
    if (!editor().Delete(Level::Artist))
        return;
    RemoveItem(ui->ComboBox1, ui->ArtistNames, gone);
    SelectLastItem(ui->ComboBox1);
    state.CurArtist = ui->ComboBox1->currentIndex();
    if (state.ArtistCount == 0)
        SelectItem(ui->ComboBox1, -1);
    Boxes();
    ShowUndoRedo();
}

void TRiderAzovu::Alphabetically1Click()
{
    if (state.ArtistCount <= 1)
        return;
    editor().SortArtists();  // a step only when the order changes
    state.CurArtist = 0;
    ArtistBoxes();
    ShowUndoRedo();
}

// ---- Albums ----

void TRiderAzovu::AddAlb()
{
    TArtist* artist = CurrentArtist(state);
    if (!artist)
        throw AppError(state.T(TextId::Artist) + "???");
    if (artist->AlbumCount >= SlotCapacity)
        throw AppError(state.T(TextId::Capacity));
    const std::optional<std::string> name = AskName(NameMode::New);
    if (!name)
        return;
    editor().NewAlbum(*name);
    Boxes();
    ShowUndoRedo();
}

void TRiderAzovu::NewAlbClick() { AddAlb(); }

void TRiderAzovu::Ren2Click()
{
    if (CurrentAlbum(state))
        Rename(Level::Album);
}

void TRiderAzovu::Delete2Click()
{
    const std::int32_t gone = state.CurAlbum;
    if (!CurrentAlbum(state) || !editor().Delete(Level::Album))
        return;
    RemoveItem(ui->ComboBox2, ui->AlbumNames, gone);
    SelectLastItem(ui->ComboBox2);
    state.CurAlbum = ui->ComboBox2->currentIndex();
    if (state.Artists[std::size_t(state.CurArtist)].AlbumCount == 0)
        SelectItem(ui->ComboBox2, -1);
    SongBoxes();
    ShowUndoRedo();
}

// Asks a file dialog for a file inside the album directory. False when the user
// cancels; the file's path below the album directory in *relative otherwise.
// The dialog's next start is the chosen file's folder, even when the test fails.
bool TRiderAzovu::ChooseAlbumFile(TFileDialog& dialog, std::string* fullName, std::string* relative)
{
    // Covers and songs lie in the album directory, whichever way it was last
    // set (Open, a drop, the command line, Directory, undo): the dialog starts
    // there, or in the folder inside it of the file chosen last.
    const std::string album = AlbumFolder(state, CurrentDir());
    const std::string last = S(dialog.InitialDir);
    if (last != album && last.rfind(album == "/" ? album : album + "/", 0) != 0)
        dialog.InitialDir = Q(album);
    if (!dialog.Execute(this))
        return false;
    *fullName = S(dialog.FileName);
    dialog.InitialDir = Q(FolderOfFile(*fullName));
    if (!InsideAlbumDir(state, CurrentDir(), *fullName, relative))
        throw AppError(state.T(TextId::PlaceInsideAlbum) + " " + state.AlbumDir);
    return true;
}

void TRiderAzovu::Image1Click()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album || album->Name.empty())
        return;
    std::string fullName, relative;
    if (!ChooseAlbumFile(OpenDialog3, &fullName, &relative))
        return;
    editor().SetCover(relative);
    ShowUndoRedo();
}

// ---- Songs ----

void TRiderAzovu::NewSongClick()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album)
        throw AppError(state.T(TextId::Album) + "???");
    if (album->SongCount >= SlotCapacity)
        throw AppError(state.T(TextId::Capacity));
    std::string fullName, relative;
    if (!ChooseAlbumFile(OpenDialog2, &fullName, &relative))
        return;
    state.CurSong = album->SongCount;
    ReserveSong(state, state.CurArtist, state.CurAlbum, relative);
    std::optional<std::string> title = AskName(NameMode::Song);
    if (title) {
        if (title->empty())
            *title = FileNameOnly(fullName);
        // The length for the pages and playlists, as the import reads it.
        editor().NewSong(relative, *title, ReadSongDuration(fullName));
    }
    SongBoxes();
    ShowUndoRedo();
}

void TRiderAzovu::Ren3Click()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album || state.CurSong < 0 || state.CurSong >= album->SongCount)
        return;
    Rename(Level::Song);
}

void TRiderAzovu::DelSongClick()
{
    TAlbum* album = CurrentAlbum(state);
    const std::int32_t gone = state.CurSong;
    if (!album || !editor().Delete(Level::Song))
        return;
    RemoveItem(ui->ComboBox3, ui->SongNames, gone);
    SelectLastItem(ui->ComboBox3);
    state.CurSong = ui->ComboBox3->currentIndex();
    if (album->SongCount == 0)
        SelectItem(ui->ComboBox3, -1);
    ShowUndoRedo();
}

// ---- Album directory ----

void TRiderAzovu::Directory1Click()
{
    const AlbumDirValues before = AlbumDirOf(state);
    {
        std::unique_ptr<TForm3> dialog(new TForm3(state, this));
        Form3 = dialog.get();
        dialog->exec();
        Form3 = nullptr;
    }
    // The dialog wrote the state; the change becomes a step of its own.
    const AlbumDirValues chosen = AlbumDirOf(state);
    state.AlbumDir = before.AlbumDir;
    state.AlbumDirBase = before.AlbumDirBase;
    state.AlbumDirBaseFor = before.AlbumDirBaseFor;
    state.AlbumDirSet = before.AlbumDirSet;
    editor().SetAlbumDir(chosen);
    ShowUndoRedo();
    if (state.AlbumDirSet) {
        // The folder itself, also when AlbumDir was typed relative to another one.
        QString folder = Q(AlbumFolder(state, CurrentDir()));
        SaveDialog1.InitialDir = folder;
        OpenDialog1.InitialDir = folder;
        OpenDialog2.InitialDir = folder;
    }
}

}  // namespace musalbum
