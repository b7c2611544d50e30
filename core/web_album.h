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
// list.htm, tracks.htm, every album's playlist and page, and cddisk.gif. Sets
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
Lines EmptyTracksPageLines(const State& s);
Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album);
Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album);
// "tracks" + A + "_" + B + extension (".htm" or ".m3u").
std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension);

// File services. Each line is followed by CR LF. A file that cannot be created is
// left as it was ("Cannot create file <path>"); a failed write or close raises
// "Stream write error" and leaves the old file whole too.
void WriteLinesFile(const std::string& path, const Lines& lines);
void WriteBytesFile(const std::string& path, const void* data, std::size_t size);

}  // namespace musalbum
