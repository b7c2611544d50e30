// Test support: small catalogs built in code.
#pragma once
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum::test {

// The artist "Blue Trio" with `albums` albums ("Album 0", ...) of one song each
// ("Song B", file "Rock/B.mp3"); the album directory is set.
State OneArtistCatalog(const std::string& albumDir, int albums);

}  // namespace musalbum::test
