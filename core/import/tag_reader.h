// Reading the tags of music files with TagLib: texts, numbers, duration and an
// embedded picture. Files are opened read-only; nothing is ever written to them.
#pragma once
#include <string>
#include <string_view>

#include "core/import/import_rules.h"

namespace musalbum {

// True when the file name's extension (any letter case) is one TagLib opens.
bool IsMusicFileName(std::string_view fileName);

// Reads the tags of the file at path into info (FileName is left as it is):
// false when TagLib cannot open it as music or it holds no audio.
bool ReadTrackTags(const std::string& path, TrackInfo& info);

// The file's embedded front cover, else its first picture: the bytes and the
// extension its type asks for ("jpg", "png", "gif"). False when there is none
// of those types.
bool ReadEmbeddedPicture(const std::string& path, std::string& bytes, std::string& extension);

}  // namespace musalbum
