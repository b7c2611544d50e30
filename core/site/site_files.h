// The names of the files the site options and the modern pages add besides
// pages and playlists: the pages that link them and the writer that makes
// them take the names from here, so the two cannot drift apart.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"

namespace musalbum {

// The feed (Feed option, written when SiteURL is set), in the album directory.
inline constexpr const char* FeedFileName = "feed.xml";

// The fragment that names an album in the index page's address and in the
// feed ("album-A-B", A and B as in the album's page name tracksA_B.htm), so an
// album can be shared by its address: INDEX#album-A-B opens it.
std::string AlbumFragment(std::size_t artist, std::size_t album);

// The widths, in pixels, of the cover thumbnails offered by srcset.
inline constexpr int CoverThumbWidths[] = {300, 600};

// The thumbnail of cover (a path relative to the album directory) at width:
// "thumb-<16 hex digits of the cover's path>-<width>.webp" in the album
// directory. Named by the cover's path, not by its album's place, so moving
// an album in the list re-makes nothing.
std::string CoverThumbName(const std::string& cover, int width);

// Each album's .zip (Downloads option), [artist][album] for the committed
// slots: "Artist - Album.zip" in the album directory, from the names' plain
// text, with characters no file system or unpacker takes as "_", at most 180
// bytes before ".zip", and " (2)", " (3)"... where two albums would share a
// name (compared without case).
std::vector<std::vector<std::string>> AlbumZipNames(const Catalog& c);

}  // namespace musalbum
