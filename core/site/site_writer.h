// The writer of the whole web album: one list of the site's files, built once
// a run, written by a few threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/site/page_set.h"

namespace musalbum {

// Fails with NotEnoughData unless an album directory is confirmed and an artist exists.
void CheckWebAlbumPrecondition(const State& s);

// The files of the site of s in the order they are written: the index page
// (named indexName), head.htm, list.htm, tracks.htm, every album's playlist and
// page, cddisk.gif, then what the site options add (each album's .m3u8, the
// artist playlists, all.m3u8, player.js). The pages' builders come from the
// page set the site options choose (page_set.h, which says how a page kind is added).
std::vector<SiteFile> SiteFileList(const State& s, const std::string& indexName);

// Writes the whole site: the index page at indexPath, the others into AlbumDir.
// Sets s.IndexPage once the index page is written. A file already holding its
// bytes is left alone. A large site is written by a few threads; the failure
// reported ("Cannot create file <path>" or "Stream write error") is the first
// in writing order, every file before it is whole, and none after it is left
// part written. Refused before anything is written (AlbumFileOverwritten) when
// a file would be the album file s.AlbumFileName itself.
// progress (when given) hears files done of total as they are written or found
// unchanged, from one thread at a time.
using WriteProgress = std::function<void(std::size_t done, std::size_t total)>;
void WriteWebAlbum(State& s, const std::string& indexPath, const WriteProgress& progress = {});
// For benchmarks and tests: how many threads write the site (0: as many as
// cores, at least 2, for a site of 256 files or more; else 1).
void SetWebAlbumThreads(unsigned threads);

}  // namespace musalbum
