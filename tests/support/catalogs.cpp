/*
 * Builds a small catalog with one artist and a set album directory, for tests that need albums
 * with one song each.
 */
#include "catalogs.h"

namespace musalbum::test {

State OneArtistCatalog(const std::string& albumDir, int albums)
{
    State s;
    ResetState(s, "/");
    s.AlbumDir = albumDir;
    s.AlbumDirSet = true;
    AppendArtist(s, "Blue Trio");
    for (int b = 0; b < albums; ++b) {
        AppendAlbum(s, 0, "Album " + std::to_string(b));
        // Each song is reserved with its file path before CommitSong gives it a title.
        ReserveSong(s, 0, b, "Rock/" + std::to_string(b) + ".mp3");
        CommitSong(s, 0, b, "Song " + std::to_string(b));
    }
    return s;
}

}  // namespace musalbum::test
