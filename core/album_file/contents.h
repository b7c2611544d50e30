// What an album file holds, apart from how it is read and written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"

namespace musalbum {

constexpr std::int32_t AlbumFileVersion = 1;

// The settings block: our additions, appended after CopyrightHTML, where older
// builds stop reading. It is the marker, a 32-bit block version, the 32-bit
// length of the entries, then the entries up to the end of the file, each a
// 4-byte tag, a 32-bit length and that many bytes. Unknown tags are skipped; a
// block cut short or with a length past its end makes the file damaged. The
// block is written only when one of its values differs from its default, so a
// file without additions keeps its bytes. The marker, version and length frame
// the block in every version; a block of a later version is kept whole, unread
// (see KeepsNewerSettings).
inline constexpr char SettingsMarker[9] = "RAZSETS\x1A";
constexpr std::size_t SettingsMarkerSize = 8;
constexpr std::int32_t SettingsVersion = 1;
// Entries (all integers little-endian):
//   the site options' tags (site_options.h), 1 byte each: 0 or 1
//   "SDUR" song durations, by position: records of artist (32-bit), album
//          (32-bit), n (32-bit), then n 32-bit DurationMs of songs 0..n-1 of
//          that album (-1 unknown); only albums with a known duration appear.

// Everything an album file holds, read into a structure of its own so that a
// damaged file never touches the state.
struct AlbumFileContents : SiteOptionValues {
    std::int32_t FileVersion = 0;
    std::string AlbumDir;
    std::int32_t ArtistCount = 0;
    std::vector<TArtist> Artists;  // exactly ArtistCount entries, counts matching
    TFrameStyle HeaderStyle;
    TFrameStyle ListStyle;
    TFrameStyle TracksStyle;
    TFontStyle AlbumListFont;
    std::string HeaderText;
    std::uint8_t HeaderHeight = 0;
    std::uint8_t ListWidth = 0;
    std::uint8_t UseSiteURL = 0;  // the stored byte
    std::string SiteURL;
    std::string CopyrightHTML;
    // A settings block of a later version, from its marker to the end; empty when none.
    std::string NewerSettings;
    // The settings block was damaged: its values were left at their defaults.
    bool SettingsDamaged = false;
    // The site options come from the settings block (defaults without one);
    // durations go into Artists.
};

}  // namespace musalbum
