// The covers' thumbnails the pages for today's browsers offer by srcset
// (CoverThumbName, CoverThumbWidths in site_files.h): WebP, never upscaled.
#pragma once
#include <string>

namespace musalbum {

// The WebP thumbnail of the picture at path, width pixels wide (a narrower
// picture keeps its own width), into webp; false when the picture cannot be
// read (not a picture, damaged, missing). Safe from several threads at once.
bool MakeCoverThumb(const std::string& path, int width, std::string& webp);

}  // namespace musalbum
