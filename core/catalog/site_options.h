// The site options: additions of our own to the web album, each off by default,
// with both off the site is what it always was, byte for byte. Every place that
// lists them (the album file's settings block, the HTML pages menu,
// musalbum-build's flags) loops over this table; a new option is a row here,
// a field in SiteOptionValues and its own behaviour in the site writer.
#pragma once
#include <cstddef>

#include "core/catalog/catalog.h"
#include "core/text/texts.h"

namespace musalbum {

struct SiteOption {
    char tag[5];                    // its entry in the album file's settings block (1 byte, 0 or 1)
    bool SiteOptionValues::*field;  // where the state and the album file's contents hold it
    TextId menuText;                // its check box in the HTML pages menu
    const char* objectName;         // that check box's object name
    const char* flag;               // musalbum-build's --FLAG on|off
    const char* helpRu;             // what the flag does, in musalbum-build --help and its manual
    const char* helpEn;
};

inline constexpr SiteOption SiteOptions[] = {
    {"PLYR", &SiteOptionValues::PlayerOnPages, TextId::PlayerOnPages, "PlayerOnPages1", "--player",
     "плеер на страницах альбомов: on — есть, off — нет; только для этой сборки, файл альбома не меняется",
     "a player on the album pages: on or off; for this build only, the album file is not changed"},
    {"XM3U", &SiteOptionValues::ExtendedPlaylists, TextId::ExtendedPlaylists, "ExtendedPlaylists1",
     "--extended-playlists",
     "расширенные плейлисты (.m3u8) рядом с плейлистами .m3u: on — есть, off — нет; только для этой сборки",
     "extended playlists (.m3u8) beside the .m3u ones: on or off; for this build only"},
    {"MODN", &SiteOptionValues::ModernPages, TextId::ModernPages, "ModernPages1", "--modern-pages",
     "страницы для современных браузеров (телефоны, клавиатура, экранные дикторы): on — да, off — нет; только "
     "для этой сборки",
     "pages for today's browsers (phones, keyboard, screen readers): on or off; for this build only"},
    {"DOWN", &SiteOptionValues::Downloads, TextId::DownloadsOption, "Downloads1", "--downloads",
     "ссылки для скачивания: у каждой композиции и архив .zip каждого альбома; on — есть, off — нет; только для "
     "этой сборки",
     "download links: one a song and a .zip of each album; on or off; for this build only"},
    {"FEED", &SiteOptionValues::Feed, TextId::FeedOption, "Feed1", "--feed",
     "лента альбомов (Atom, feed.xml) для программ чтения лент и подкастов, когда задан адрес сайта; on — есть, "
     "off — нет; только для этой сборки",
     "a feed of the albums (Atom, feed.xml) for feed and podcast readers, when a site URL is set; on or off; for "
     "this build only"},
};
inline constexpr std::size_t SiteOptionCount = sizeof SiteOptions / sizeof SiteOptions[0];

// Rows of the table by name, for the code that gives an option its behaviour.
enum SiteOptionRow : std::size_t { PlayerRow, ExtendedPlaylistsRow, ModernPagesRow, DownloadsRow, FeedRow };

}  // namespace musalbum
