// The File menu's album file commands: Open, Save, Save As; a file dropped onto the window.
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>
#include <new>
#include <type_traits>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/album_file/windows_album.h"
#include "application.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "musalbum.h"

namespace musalbum {

std::optional<std::string> DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost"))
        return std::nullopt;
    // The path's own bytes, also where they are no valid UTF-8.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    std::string file(path.constData(), std::size_t(path.size()));
    // Anything else would be refused by Open and then overwritten by the next Save.
    if (!IsAlbumFileName(file))
        return std::nullopt;
    return file;
}

bool IsAlbumFileName(const std::string& path)
{
    const std::string name = FileNameOnly(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos &&
        QString::fromLatin1(name.substr(dot)).compare(".mal", Qt::CaseInsensitive) == 0)
        return true;
    // The album file type of the desktop, by its content where the name says nothing.
    return QMimeDatabase().mimeTypeForFile(Q(path)).inherits(AlbumMimeType);
}

namespace {

// A copy of every shared variable but the catalog.
State WithoutCatalog(State& s)
{
    std::vector<TArtist> artists;
    artists.swap(s.Artists);
    State copy;
    try {
        copy = s;
    } catch (...) {
        artists.swap(s.Artists);
        throw;
    }
    artists.swap(s.Artists);
    return copy;
}

static_assert(std::is_nothrow_swappable_v<State>, "the opened state takes the old one's place in one step");

}  // namespace

void TRiderAzovu::Open1Click()
{
    if (!MayClose())
        return;
    if (!OpenDialog1.Execute(this))
        return;
    OpenNamedFile(S(OpenDialog1.FileName));
}

void TRiderAzovu::OpenNamedFile(std::string name, CodePage codePage)
{
    // A name typed without an extension means the album file, when that is the one there.
    std::string withExt = WithAlbumExtension(name);
    if (withExt != name && !QFileInfo::exists(Q(name)) && QFileInfo::exists(Q(withExt)))
        name = withExt;

    // The file is read into a state of its own beside the window's; nothing the
    // user sees changes until it has all been read.
    // A refused file changes nothing, its name neither: the next Save must not
    // write the catalog over a file it could not read.
    State next;
    AlbumDirOutcome dir = AlbumDirOutcome::Kept;
    FileMark opened;
    // A save of it that was cut off: the version from before it is offered,
    // also when the file itself cannot be read.
    std::string backup;
    const std::string cutOff = InterruptedSaveNote(name, state.LangIndex, &backup);
    const auto offerEarlier = [&] {
        return !cutOff.empty() && backup != name &&
               SystemDialogs::instance().showNote(this, Q(cutOff), Q(state.T(TextId::OpenEarlierVersion)));
    };
    try {
        next = WithoutCatalog(state);
        dir = OpenAlbumFile(next, name, {}, {}, codePage);
        opened = MarkOf(next);
    } catch (const AppError&) {
        if (offerEarlier())
            return OpenNamedFile(backup);
        throw;
    } catch (const std::bad_alloc&) {
        throw AppError(state.T(TextId::OutOfMemory));
    } catch (const std::exception&) {
        throw AppError(state.T(TextId::FileError));
    }

    const QString oldCaption = windowTitle();
    const QString oldDirs[3] = {SaveDialog1.InitialDir, OpenDialog1.InitialDir, OpenDialog2.InitialDir};
    std::swap(state, next);
    try {
        SetCaptionFromFile();
        if (dir == AlbumDirOutcome::Found) {
            // The folder itself, also when the stored one is relative ("./").
            SaveDialog1.InitialDir = Q(AlbumFolder(state, CurrentDir()));
            OpenDialog1.InitialDir = SaveDialog1.InitialDir;
            OpenDialog2.InitialDir = SaveDialog1.InitialDir;
        }
        ArtistBoxes();
    } catch (const std::exception&) {
        // Back to the catalog, caption and lists of before.
        std::swap(state, next);
        setWindowTitle(oldCaption);
        SaveDialog1.InitialDir = oldDirs[0];
        OpenDialog1.InitialDir = oldDirs[1];
        OpenDialog2.InitialDir = oldDirs[2];
        ShowLists();
        throw AppError(state.T(TextId::OutOfMemory));
    }
    ShowSiteOptions();
    editor().ForgetHistory();
    editor().MarkSaved(opened);
    ShowUndoRedo();
    // Freeing the replaced catalog takes longer than reading the new one.
    FreeLater(std::move(next.Artists));
    // Said once, each; a wrong guess of the code page is mended from the note.
    const std::string windows = WindowsAlbumNote(state);
    if (state.ReadCodePage != CodePage::None) {
        const CodePage other = OtherCodePage(state.ReadCodePage);
        if (SystemDialogs::instance().showNote(this, Q(windows), Q(ReadAsText(state, other))))
            return OpenNamedFile(name, other);
    } else if (!windows.empty()) {
        SystemDialogs::instance().showNote(this, Q(windows));
    }
    for (const std::string& note :
         {MovedAlbumNote(state), NewerSettingsOpenNote(state), DamagedSettingsNote(state)})
        if (!note.empty())
            SystemDialogs::instance().showNote(this, Q(note));
    if (offerEarlier())
        return OpenNamedFile(backup);
}

void TRiderAzovu::OpenFileFromOutside(std::string name)
{
    if (!MayClose())
        return;
    if (!name.empty() && name[0] != '/')
        name = CurrentDir() + "/" + name;
    SetCurrentDir(FolderOfFile(name));
    OpenNamedFile(std::move(name));
}

bool TRiderAzovu::MayClose()
{
    if (!HasUnsavedChanges())
        return true;
    const std::string name =
        state.AlbumFileKnown ? FileNameOnly(state.AlbumFileName) : state.T(TextId::Untitled);
    const QString question = Q(state.T(TextId::SaveChanges)).arg(Q(name));
    switch (SystemDialogs::instance().askSaveChanges(this, question)) {
    case SystemDialogs::SaveAnswer::Discard:
        return true;
    case SystemDialogs::SaveAnswer::Cancel:
        return false;
    case SystemDialogs::SaveAnswer::Save:
        break;
    }
    try {
        Save1Click();
    } catch (const AppError& e) {
        ReportError(this, e.what(), e.detail());
        return false;
    }
    return !HasUnsavedChanges();
}

void TRiderAzovu::Save1Click()
{
    if (!state.AlbumFileKnown && state.ArtistCount > 0 && SaveDialog1.Execute(this)) {
        state.AlbumFileName = WithAlbumExtension(S(SaveDialog1.FileName));
        state.AlbumFileKnown = true;
    }
    if (!state.AlbumFileKnown || state.ArtistCount <= 0)
        throw AppError(state.T(TextId::NotEnoughData),
                       state.ArtistCount <= 0 ? state.T(TextId::ReasonNoArtist) : std::string());
    SetCaptionFromFile();
    const std::string dropped = NewerSettingsDroppedNote(state);
    SaveAlbumFile(state, state.AlbumFileName);
    MarkSaved();
    if (!dropped.empty())
        SystemDialogs::instance().showNote(this, Q(dropped));
}

void TRiderAzovu::Saveas1Click()
{
    if (state.ArtistCount <= 0)
        throw AppError(state.T(TextId::NotEnoughData), state.T(TextId::ReasonNoArtist));
    if (!SaveDialog1.Execute(this))
        return;
    state.AlbumFileName = WithAlbumExtension(S(SaveDialog1.FileName));
    state.AlbumFileKnown = true;
    Save1Click();
}

}  // namespace musalbum
