// The site's pages for today's browsers (a site option): the same files as the
// classic frameset, each a valid page with its language, character set, viewport
// and title, laid out for phones as well as wide screens and usable by keyboard
// and screen reader. The user's fonts, colours, backgrounds, header text, list
// width and header height carry over.
#pragma once

#include <cstddef>
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum {

// Each returns a whole page's bytes, lines ended by CR LF like the classic pages.
std::string ModernIndexPage(const State& s);  // header, the list and the album area
std::string ModernHeadPage(const State& s);
std::string ModernListPage(const State& s);  // the list alone; albums open as pages of their own
// indexName: the index page's file name, which the way back from an album opens.
std::string ModernEmptyTracksPage(const State& s, const std::string& indexName);
std::string ModernAlbumPage(const State& s, std::size_t artist, std::size_t album, const std::string& indexName);

// Page text: what a <title> or an attribute may hold of a name that is HTML.
std::string PlainText(const std::string& html);

}  // namespace musalbum
