// The Create web-album command of the main window.
#include "core/paths.h"
#include "core/web_album.h"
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
