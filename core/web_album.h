// The web album: the pages and playlists built from the catalog and the styles,
// and the writer of the whole site.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog.h"

namespace musalbum {

using Lines = std::vector<std::string>;

// The product's home page, linked from the credit footer.
inline constexpr const char* HomePageAddress = "http://www.example.org/musalbum/";

// Fails with NotEnoughData unless an album directory is confirmed and an artist exists.
void CheckWebAlbumPrecondition(const State& s);

// Writes the whole site: the index page at indexPath, then into AlbumDir head.htm,
// list.htm, tracks.htm, every album's playlist and page, and cddisk.gif, then the
// additions (each album's .m3u8, the artist playlists, all.m3u8, player.js). Sets
// s.IndexPage once the index page is written. A file already holding its bytes
// is left alone. A large site is written by a few threads; the failure reported
// ("Cannot create file <path>" or "Stream write error") is the first in that
// order, every file before it is whole, and none after it is left part written.
// Refused before anything is written (AlbumFileOverwritten) when a file would be
// the album file s.AlbumFileName itself.
void WriteWebAlbum(State& s, const std::string& indexPath);
// For benchmarks and tests: how many threads write the site (0: as many as
// cores, at least 2, for a site of 256 files or more; else 1).
void SetWebAlbumThreads(unsigned threads);

// Building blocks shared by the pages.
std::string SitePath(const std::string& albumDir, const std::string& name);  // one "/" between
// A stored path as an attribute value: blanks, controls, bytes from 0x80 and
// " # % & ' < > ? ` \ become %XX, so that a name with blanks still links to its file;
// "./" goes in front when the part before the first "/" holds ":" (not a scheme).
std::string LinkValue(const std::string& path);
std::string BodyLine(const TFrameStyle& s);
Lines LinkRules(std::uint32_t color);
Lines CreditFooter();
// The copyright footer line the copyright dialog stores: the nine pieces joined,
// with the given year.
std::string CopyrightLine(int year, const std::string& scheme, const std::string& address,
                          const std::string& name);

// The pages and playlists, line by line.
Lines IndexPageLines(const State& s);
Lines HeadPageLines(const State& s);
Lines ListPageLines(const State& s);
// The list page as the file holds it (each line and CR LF), built in one buffer.
std::string ListPageBytes(const State& s);
Lines EmptyTracksPageLines(const State& s);
Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album);
Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album);
// "tracks" + A + "_" + B + extension (".htm", ".m3u" or ".m3u8").
std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension);

// Additions of our own, each off by default; with both off the site is what it
// always was, byte for byte. They only add lines and files.
// PlayerOnPages: every album page gets an <audio> element before its songs and
// loads player.js (written beside cddisk.gif), which plays the songs in the page.
inline constexpr const char* PlayerScriptName = "player.js";
// ExtendedPlaylists: tracksA_B.m3u8 beside each tracksA_B.m3u (linked from the
// album page under the play-all link), artistA.m3u8 for every artist and
// all.m3u8 for the whole catalog: UTF-8, #EXTM3U, #PLAYLIST and #EXTINF lines.
inline constexpr const char* CatalogPlaylistName = "all.m3u8";
std::string ArtistPlaylistName(std::size_t artist);  // "artist" + A + ".m3u8"
// A .m3u8 entry: the song's path relative to the album directory with every
// byte but A-Z a-z 0-9 - . _ ~ / percent-encoded, or under UseSiteURL the
// playlist's site address form (SiteURL + "/" + path, backslashes made "/")
// with the path part encoded the same way.
std::string ExtendedEntry(const State& s, const std::string& fileName);
// Text for a #PLAYLIST or #EXTINF line: the entities &lt; &gt; &amp; &quot;
// decoded, control bytes made blanks, bytes that are not UTF-8 made U+FFFD.
std::string PlaylistText(const std::string& html);
Lines ExtendedPlaylistLines(const State& s, std::size_t artist, std::size_t album);
Lines ArtistPlaylistLines(const State& s, std::size_t artist);
Lines CatalogPlaylistLines(const State& s);

// File services. Each line is followed by CR LF. A file that cannot be created is
// left as it was ("Cannot create file <path>"); a failed write or close raises
// "Stream write error" and leaves the old file whole too.
void WriteLinesFile(const std::string& path, const Lines& lines);
void WriteBytesFile(const std::string& path, const void* data, std::size_t size);

}  // namespace musalbum
