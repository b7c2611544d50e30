// The File menu's album file commands: Open, Save, Save As; a file dropped onto the window.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>

#include "core/album_file.h"
#include "core/errors.h"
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
    return std::string(path.constData(), std::size_t(path.size()));
}

void TRiderAzovu::Open1Click()
{
    if (!OpenDialog1.Execute(this))
        return;
    OpenNamedFile(S(OpenDialog1.FileName));
}

void TRiderAzovu::OpenNamedFile(std::string name)
{
    // A name typed without an extension means the album file, when that is the one there.
    std::string withExt = WithAlbumExtension(name);
    if (withExt != name && !QFileInfo::exists(Q(name)) && QFileInfo::exists(Q(withExt)))
        name = withExt;

    AlbumDirOutcome dir = OpenAlbumFile(state, name, [this] { SetCaptionFromFile(); });
    if (dir == AlbumDirOutcome::Found) {
        SaveDialog1.InitialDir = Q(state.AlbumDir);
        OpenDialog1.InitialDir = Q(state.AlbumDir);
        OpenDialog2.InitialDir = Q(state.AlbumDir);
    }
    {
        // Filling the list is not the user's pick: no change handler runs.
        QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (std::int32_t i = 0; i < state.ArtistCount; ++i)
            ComboBox1->addItem(Q(state.Artists[std::size_t(i)].Name));
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
        ComboBox1->setEditText(ComboBox1->count() > 0 ? ComboBox1->itemText(0) : QString());
    }
    Boxes();
    ShowSiteOptions();
}

void TRiderAzovu::Save1Click()
{
    if (!state.AlbumFileKnown && state.ArtistCount > 0 && SaveDialog1.Execute(this)) {
        state.AlbumFileName = WithAlbumExtension(S(SaveDialog1.FileName));
        state.AlbumFileKnown = true;
    }
    if (!state.AlbumFileKnown || state.ArtistCount <= 0)
        throw AppError(state.T(TextId::NotEnoughData));
    SetCaptionFromFile();
    SaveAlbumFile(state, state.AlbumFileName);
}

void TRiderAzovu::Saveas1Click()
{
    if (state.ArtistCount <= 0)
        throw AppError(state.T(TextId::NotEnoughData));
    if (!SaveDialog1.Execute(this))
        return;
    state.AlbumFileName = WithAlbumExtension(S(SaveDialog1.FileName));
    state.AlbumFileKnown = true;
    Save1Click();
}

}  // namespace musalbum
