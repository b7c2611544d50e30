// player.js, the script of the album pages' player, carried inside the program
// and written unchanged beside the pages.
#pragma once
#include <cstddef>

namespace musalbum {

extern const unsigned char PlayerScriptBytes[];
extern const std::size_t PlayerScriptSize;

}  // namespace musalbum
