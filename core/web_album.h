// The web album: the pages and playlists built from the catalog and the styles,
// and the writer of the whole site.
#pragma once
#include <string>
#include <vector>

#include "catalog.h"

namespace musalbum {

using Lines = std::vector<std::string>;

// Fails with text 37 unless an album directory is confirmed and an artist exists.
void CheckWebAlbumPrecondition(const State& s);

// Writes the whole site: the index page at indexPath, then into AlbumDir head.htm,
// list.htm, tracks.htm, every album's playlist and page, and cddisk.gif. Sets
// s.IndexPage once the index page is written. Stops at the first file that fails
// with "Cannot create file <path>" or "Stream write error".
void WriteWebAlbum(State& s, const std::string& indexPath);

}  // namespace musalbum
