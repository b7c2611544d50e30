// The Create web-album command of the main window.
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::Createwebalbum1Click()
{
    CheckWebAlbumPrecondition(state);
    SaveDialog2.InitialDir = Q(SiteFolder(state));
    if (!SaveDialog2.Execute(this))
        return;
    WriteWebAlbum(state, S(SaveDialog2.FileName));
}

}  // namespace musalbum
