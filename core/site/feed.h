// The feed of the albums (the Feed site option): one Atom file, feed.xml, in
// the album directory, an entry an album with its cover, its song list and a
// podcast enclosure a song, every address under the site's URL.
#pragma once
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum {

// Whether the run writes the feed: the option on and a site URL to name its addresses by.
bool FeedWanted(const State& s);

// The MIME type of a music file by its extension (audio/mpeg for .mp3...);
// application/octet-stream for one not known.
const char* MusicMimeType(const std::string& fileName);

// The feed's bytes. Its dates are the files' own (the newest song or cover of
// an album, of the catalog), so a catalog unchanged gives the same bytes.
// indexName is the index page's file name, the entries' links lead to it.
void AppendFeed(std::string& out, const State& s, const std::string& indexName);

}  // namespace musalbum
