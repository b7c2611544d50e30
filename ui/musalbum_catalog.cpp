// The catalog commands of the main window: artists, albums, songs and the album directory.
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "Unit1.h"
#include "Unit3.h"
#include "core/text/errors.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "musalbum_lists.h"

namespace musalbum {

namespace {

// The list shows one name fewer: the one at row i left the catalog.
void RemoveItem(QComboBox* c, CatalogList* names, int i)
{
    QSignalBlocker block(c);
    names->Removed(i);
}

// The three rename commands: the dialog starts with the name; an accepted one
// replaces it in the catalog and in its list, whose item stays selected.
void Rename(TRiderAzovu& w, std::string& name, QComboBox* list, CatalogList* names, int item)
{
    w.state.EnteredName = name;
    w.state.RenameMode = true;
    w.ShowNameEntry();
    w.state.RenameMode = false;
    if (!w.state.NameAccepted)
        return;
    if (name != w.state.EnteredName)
        w.CatalogChanged();
    name = w.state.EnteredName;
    {
        QSignalBlocker block(list);
        names->Renamed(item);
    }
    SelectItem(list, item);
}

}  // namespace

// The shared protocol of every caller: the caller sets and clears the mode flag
// around this and then reads NameAccepted and EnteredName.
void TRiderAzovu::ShowNameEntry()
{
    state.NameAccepted = false;
    std::unique_ptr<TAddName> dialog(new TAddName(state, this));
    AddName = dialog.get();
    dialog->exec();
    AddName = nullptr;
}

void TRiderAzovu::CatalogChanged()
{
    m_catalogChanged = true;
    ForgetDeleted();
}

void TRiderAzovu::Remember(Deleted&& entry)
{
    m_catalogChanged = true;
    m_deleted.push_back(std::move(entry));
    Undo1->setEnabled(true);
}

void TRiderAzovu::ForgetDeleted()
{
    std::vector<Deleted>().swap(m_deleted);
    Undo1->setEnabled(false);
}

// ---- Artists ----

void TRiderAzovu::AddArtist()
{
    ShowNameEntry();
    if (!state.NameAccepted)
        return;
    AppendArtist(state, state.EnteredName);
    CatalogChanged();
    {
        QSignalBlocker block(ComboBox1);
        ArtistNames->Appended();
    }
    SelectLastItem(ComboBox1);
    state.CurArtist = ComboBox1->currentIndex();
    Boxes();
}

void TRiderAzovu::New1Click() { AddArtist(); }

void TRiderAzovu::Ren1Click()
{
    if (TArtist* artist = CurrentArtist(state))
        Rename(*this, artist->Name, ComboBox1, ArtistNames, state.CurArtist);
}

void TRiderAzovu::Delete1Click()
{
    if (state.ArtistCount > 0 && (state.CurArtist < 0 || state.CurArtist >= state.ArtistCount))
        return;  // no current artist to remove
    if (TArtist* artist = CurrentArtist(state)) {
        Deleted gone{Deleted::Artist, state.CurArtist};
        gone.artistRecord = std::move(*artist);
        Remember(std::move(gone));
    }
    RemoveArtist(state, state.CurArtist);
    RemoveItem(ComboBox1, ArtistNames, state.CurArtist);
    SelectLastItem(ComboBox1);
    state.CurArtist = ComboBox1->currentIndex();
    if (state.ArtistCount == 0)
        SelectItem(ComboBox1, -1);
    Boxes();
}

void TRiderAzovu::Alphabetically1Click()
{
    if (state.ArtistCount <= 1)
        return;
    SortArtists(state);
    CatalogChanged();
    state.CurArtist = 0;
    ArtistBoxes();
}

// ---- Albums ----

void TRiderAzovu::AddAlb()
{
    TArtist* artist = CurrentArtist(state);
    if (!artist)
        throw AppError(state.T(TextId::Artist) + "???");
    if (artist->AlbumCount >= SlotCapacity)
        throw AppError(state.T(TextId::Capacity));
    ShowNameEntry();
    if (!state.NameAccepted)
        return;
    AppendAlbum(state, state.CurArtist, state.EnteredName);
    CatalogChanged();
    Boxes();
}

void TRiderAzovu::NewAlbClick() { AddAlb(); }

void TRiderAzovu::Ren2Click()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album)
        return;
    Rename(*this, album->Name, ComboBox2, AlbumNames, state.CurAlbum);
}

void TRiderAzovu::Delete2Click()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album)
        return;
    Deleted gone{Deleted::Album, state.CurArtist, state.CurAlbum};
    gone.albumRecord = std::move(*album);
    Remember(std::move(gone));
    RemoveAlbum(state, state.CurArtist, state.CurAlbum);
    RemoveItem(ComboBox2, AlbumNames, state.CurAlbum);
    SelectLastItem(ComboBox2);
    state.CurAlbum = ComboBox2->currentIndex();
    if (state.Artists[std::size_t(state.CurArtist)].AlbumCount == 0)
        SelectItem(ComboBox2, -1);
    SongBoxes();
}

// Asks a file dialog for a file inside the album directory. False when the user
// cancels; the file's path below the album directory in *relative otherwise.
// The dialog's next start is the chosen file's folder, even when the test fails.
bool TRiderAzovu::ChooseAlbumFile(TFileDialog& dialog, std::string* fullName, std::string* relative)
{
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
    if (album->Cover != relative)
        CatalogChanged();
    album->Cover = relative;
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
    state.SongMode = true;
    ShowNameEntry();
    state.SongMode = false;
    if (state.NameAccepted) {
        if (state.EnteredName.empty())
            state.EnteredName = FileNameOnly(fullName);
        CommitSong(state, state.CurArtist, state.CurAlbum, state.EnteredName);
        CatalogChanged();
    }
    SongBoxes();
}

void TRiderAzovu::Ren3Click()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album || state.CurSong < 0 || state.CurSong >= album->SongCount)
        return;
    Rename(*this, album->Songs[std::size_t(state.CurSong)].Title, ComboBox3, SongNames, state.CurSong);
}

void TRiderAzovu::DelSongClick()
{
    TAlbum* album = CurrentAlbum(state);
    if (!album || state.CurSong < 0 || state.CurSong >= album->SongCount)
        return;
    Deleted gone{Deleted::Song, state.CurArtist, state.CurAlbum, state.CurSong};
    gone.songRecord = std::move(album->Songs[std::size_t(state.CurSong)]);
    Remember(std::move(gone));
    RemoveSong(state, state.CurArtist, state.CurAlbum, state.CurSong);
    RemoveItem(ComboBox3, SongNames, state.CurSong);
    SelectLastItem(ComboBox3);
    state.CurSong = ComboBox3->currentIndex();
    if (album->SongCount == 0)
        SelectItem(ComboBox3, -1);
}

// ---- Undo ----

void TRiderAzovu::Undo1Click()
{
    if (m_deleted.empty())
        return;
    // Nothing else changed the catalog since: the places are still right.
    Deleted& last = m_deleted.back();
    switch (last.level) {
    case Deleted::Artist:
        InsertArtist(state, last.artist, std::move(last.artistRecord));
        state.CurAlbum = 0;
        state.CurSong = 0;
        break;
    case Deleted::Album:
        InsertAlbum(state, last.artist, last.album, std::move(last.albumRecord));
        state.CurAlbum = last.album;
        state.CurSong = 0;
        break;
    case Deleted::Song:
        InsertSong(state, last.artist, last.album, last.song, std::move(last.songRecord));
        state.CurAlbum = last.album;
        state.CurSong = last.song;
        break;
    }
    state.CurArtist = last.artist;
    m_deleted.pop_back();
    Undo1->setEnabled(!m_deleted.empty());
    m_catalogChanged = true;
    ShowLists();
}

// ---- Album directory ----

void TRiderAzovu::Directory1Click()
{
    {
        std::unique_ptr<TForm3> dialog(new TForm3(state, this));
        Form3 = dialog.get();
        dialog->exec();
        Form3 = nullptr;
    }
    if (state.AlbumDirSet) {
        // The folder itself, also when AlbumDir was typed relative to another one.
        QString folder = Q(AlbumFolder(state, CurrentDir()));
        SaveDialog1.InitialDir = folder;
        OpenDialog1.InitialDir = folder;
        OpenDialog2.InitialDir = folder;
    }
}

}  // namespace musalbum
