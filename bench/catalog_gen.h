// Synthetic catalogs for the benchmarks: names and paths of realistic lengths,
// some with blanks and Cyrillic, the same for every run (fixed seed).
#pragma once
#include <cstdint>
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum::bench {

struct CatalogSize {
    int artists;
    int albums;  // per artist
    int songs;   // per album
    long long totalSongs() const { return 1LL * artists * albums * songs; }
    std::string label() const;  // "1,000 x 20 x 12"
};

// A fresh state (default styles, English) holding artists x albums x songs,
// with AlbumDir set to albumDir and confirmed.
void MakeCatalog(State& s, const CatalogSize& size, const std::string& albumDir, std::uint32_t seed = 1);

// One artist name as the generator makes them.
std::string ArtistName(std::uint64_t& rng);

// 1234567 -> "1,234,567".
std::string Grouped(long long n);

}  // namespace musalbum::bench
