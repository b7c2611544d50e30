// The playlists of the web album: each album's .m3u and, with the extended
// playlists site option, its .m3u8, each artist's and the whole catalog's.
#pragma once
#include <cstddef>
#include <string>

#include "core/catalog/catalog.h"
#include "core/site/page_lines.h"

namespace musalbum {

Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album);

// The extended playlists: tracksA_B.m3u8 beside each tracksA_B.m3u (linked from
// the album page under the play-all link), artistA.m3u8 for every artist and
// all.m3u8 for the whole catalog: UTF-8, #EXTM3U, #PLAYLIST and #EXTINF lines.
inline constexpr const char* CatalogPlaylistName = "all.m3u8";
std::string ArtistPlaylistName(std::size_t artist);  // "artist" + A + ".m3u8"
// A .m3u8 entry: the song's path relative to the album directory as it is,
// UTF-8, with only '#', '%' and '?' percent-encoded; or under UseSiteURL the
// playlist's site address form (SiteURL + "/" + path, backslashes made "/")
// with every byte of the path but A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string ExtendedEntry(const State& s, const std::string& fileName);
// A file's address on the site in that same form: base + "/" + the path of
// fileName (relative to the album directory), encoded as above.
std::string SiteAddress(const std::string& base, const std::string& fileName);
// Text for a #PLAYLIST or #EXTINF line: the entities &lt; &gt; &amp; &quot;
// decoded, control bytes made blanks, bytes that are not UTF-8 made U+FFFD.
std::string PlaylistText(const std::string& html);
Lines ExtendedPlaylistLines(const State& s, std::size_t artist, std::size_t album);
Lines ArtistPlaylistLines(const State& s, std::size_t artist);
Lines CatalogPlaylistLines(const State& s);

// The playlists appended to bytes as the files hold them.
void AppendPlaylist(std::string& bytes, const State& s, std::size_t artist, std::size_t album);
void AppendExtendedPlaylist(std::string& bytes, const State& s, std::size_t artist, std::size_t album);
void AppendArtistPlaylist(std::string& bytes, const State& s, std::size_t artist);
void AppendCatalogPlaylist(std::string& bytes, const State& s);

}  // namespace musalbum
