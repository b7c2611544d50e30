// The album icon cddisk.gif, carried inside the program and written unchanged.
#pragma once
#include <cstddef>

namespace musalbum {

extern const unsigned char AlbumIconBytes[];
extern const std::size_t AlbumIconSize;

}  // namespace musalbum
