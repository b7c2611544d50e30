#include "web_album.h"

#include "errors.h"

namespace musalbum {

void CheckWebAlbumPrecondition(const State& s)
{
    if (!s.AlbumDirSet || s.ArtistCount <= 0)
        throw AppError(s.T(37));
}

void WriteWebAlbum(State& s, const std::string&) { CheckWebAlbumPrecondition(s); }

}  // namespace musalbum
