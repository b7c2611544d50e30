// Reading the tags of music files with TagLib: texts, numbers, duration and an
// embedded picture. Files are opened read-only; nothing is ever written to them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/import/import_rules.h"

namespace musalbum {

// True when the file name's extension (any letter case) is one TagLib opens.
bool IsMusicFileName(std::string_view fileName);

// What reading a file may cost beyond its first and last 256 KiB, which are
// read at one go: a file that asks for more (TagLib searching a large file
// that holds no frame, such as a sparse one of zeros) is given up as unreadable.
inline constexpr std::uint64_t TagReadBudget = std::uint64_t(8) << 20;

// What reading one file cost: the bytes read, and whether it was given up for
// asking more than its budget.
struct TagReadCost {
    std::uint64_t bytes = 0;
    bool overBudget = false;
};

// Reads the tags of the file at path into info (FileName is left as it is):
// false when TagLib cannot open it as music, it holds no audio or it cannot be
// read within the budget. cost, when given, receives what it took.
bool ReadTrackTags(const std::string& path, TrackInfo& info, TagReadCost* cost = nullptr);

// The length of the music file at path as the catalog keeps it, read as the
// import reads it; UnknownDuration when it cannot be told.
std::int32_t ReadSongDuration(const std::string& path);

// The file's embedded front cover, else its first picture: the bytes and the
// extension its type asks for ("jpg", "png", "gif"). False when there is none
// of those types.
bool ReadEmbeddedPicture(const std::string& path, std::string& bytes, std::string& extension);

}  // namespace musalbum
