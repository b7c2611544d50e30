// The site's pages for today's browsers (a site option): the same files as the
// classic frameset, each a valid page with its language, character set, viewport
// and title, laid out for phones as well as wide screens and usable by keyboard
// and screen reader. The user's fonts, colours, backgrounds, header text, list
// width and header height carry over. Each page takes the parts of the state it
// reads; the forms taking a whole State are for callers holding one.
#pragma once

#include <cstddef>
#include <string>

#include "core/catalog/catalog.h"
#include "core/text/text_rules.h"

namespace musalbum {

// Each returns a whole page's bytes, lines ended by CR LF like the classic pages.
// The index page: header, the list and the album area.
std::string ModernIndexPage(const Catalog& c, const SiteLook& look, const Session& session);
std::string ModernHeadPage(const SiteLook& look, const Session& session);
// The list alone; albums open as pages of their own.
std::string ModernListPage(const Catalog& c, const SiteLook& look, const Session& session);
// indexName: the index page's file name, which the way back from an album opens.
std::string ModernEmptyTracksPage(const SiteLook& look, const Session& session, const std::string& indexName);
std::string ModernAlbumPage(const Catalog& c, const SiteLook& look, const Session& session,
                            std::size_t artist, std::size_t album, const std::string& indexName);

inline std::string ModernIndexPage(const State& s) { return ModernIndexPage(s, s, s); }
inline std::string ModernHeadPage(const State& s) { return ModernHeadPage(s, s); }
inline std::string ModernListPage(const State& s) { return ModernListPage(s, s, s); }
inline std::string ModernEmptyTracksPage(const State& s, const std::string& indexName)
{
    return ModernEmptyTracksPage(s, s, indexName);
}
inline std::string ModernAlbumPage(const State& s, std::size_t artist, std::size_t album,
                                   const std::string& indexName)
{
    return ModernAlbumPage(s, s, s, artist, album, indexName);
}

}  // namespace musalbum
