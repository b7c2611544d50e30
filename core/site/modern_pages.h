// The site's pages for today's browsers (a site option): the same files as the
// classic frameset, each a valid page with its language, character set, viewport
// and title, laid out for phones as well as wide screens and usable by keyboard
// and screen reader. The user's fonts, colours, backgrounds, header text, list
// width and header height carry over. Each page takes the parts of the state it
// reads; the forms taking a whole State are for callers holding one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/catalog/catalog.h"
#include "core/site/site_files.h"
#include "core/text/text_rules.h"

namespace musalbum {

// A length in milliseconds as the pages show it: m:ss, or h:mm:ss from an hour
// on, rounded to the second.
std::string SongLength(std::int64_t ms);

// What a piece of HTML (a name, the header text) shows, as HTML text that is
// safe in <title> and in a double-quoted attribute: tags left out, character
// references kept, a '<' that opens no tag kept as text.
std::string ShownText(std::string_view html);

// A colour pair's contrast ratio (1 to 21), colours as 0xRRGGBB.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// Each returns a whole page's bytes, lines ended by CR LF like the classic pages.
// The index page: header, the list and the album area; indexName is its own file
// name (the address a preview card names).
std::string ModernIndexPage(const Catalog& c, const SiteLook& look, const Session& session,
                            const std::string& indexName = "index.htm");
std::string ModernHeadPage(const SiteLook& look, const Session& session);
// The list alone; albums open as pages of their own.
std::string ModernListPage(const Catalog& c, const SiteLook& look, const Session& session);
// indexName: the index page's file name, which the way back from an album opens.
std::string ModernEmptyTracksPage(const SiteLook& look, const Session& session, const std::string& indexName);
// zipName: the album's .zip (AlbumZipNames), linked with the Downloads option.
std::string ModernAlbumPage(const Catalog& c, const SiteLook& look, const Session& session,
                            std::size_t artist, std::size_t album, const std::string& indexName,
                            const std::string& zipName);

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
    return ModernAlbumPage(s, s, s, artist, album, indexName,
                           s.Downloads ? AlbumZipNames(s)[artist][album] : std::string());
}

}  // namespace musalbum
