// The page sets: one builder per page kind, a classic set (the frameset the
// program always wrote) and a set for today's browsers (the ModernPages site
// option), chosen once per run. The site file list (SiteFileList) names every
// file of the site and takes its builder from the chosen set.
//
// A new page kind is:
//   - a member of SiteFile::Kind and of PageSet (here), with its builder in each
//     set that has the page (null in a set without it);
//   - one entry in SiteFileList (site_writer.cpp), listed when the chosen set's
//     builder is not null.
// Files that are no pages (playlists, the icon, the player, the feed) have one
// builder for every set and are listed in SiteFileList alone; the files made
// from other files (zips, thumbnails) are made by the writer itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/site/site_pages.h"

namespace musalbum {

struct SiteFile;
struct SiteBuild;
// Builds a file's bytes into bytes, or gives bytes it does not own (a picture
// or script built into the program); returns them.
using BuildSiteFile = std::string_view (*)(const SiteBuild& site, const SiteFile& file, std::string& bytes);

// One file of the site.
struct SiteFile {
    enum class Kind : std::uint8_t {
        Index,
        Head,
        List,
        EmptyTracks,
        Playlist,
        AlbumPage,
        Icon,
        ExtendedPlaylist,
        ArtistPlaylist,
        CatalogPlaylist,
        PlayerScript,
        Feed,        // feed.xml (feed.h)
        AlbumZip,    // an album's .zip, streamed (album_zip.h)
        CoverThumb,  // a cover's thumbnail at width (cover_thumbs.h)
    };
    std::string name;  // in the site folder; the index page's in its own folder
    Kind kind = Kind::Index;
    std::size_t artist = 0, album = 0;  // where the kind has them
    BuildSiteFile build = nullptr;      // null for the files made from others (AlbumZip, CoverThumb)
    int width = 0;                      // a CoverThumb's
};

// What the builders of one run share: the state, whose parts each page takes
// as it needs them, and what every page of a run has in common.
struct SiteBuild {
    const State& state;
    AlbumPageFrame frame;   // the classic album pages'
    std::string indexName;  // the pages for today's browsers link back to it
    // The albums' .zip names (AlbumZipNames) when the pages link them, made once a run.
    std::vector<std::vector<std::string>> zipNames = {};
};

struct PageSet {
    BuildSiteFile index;        // the index page, under the name the user gives
    BuildSiteFile head;         // head.htm
    BuildSiteFile list;         // list.htm
    BuildSiteFile emptyTracks;  // tracks.htm, the album area before an album is chosen
    BuildSiteFile album;        // tracksA_B.htm, one an album
};

extern const PageSet ClassicPageSet;
extern const PageSet ModernPageSet;

// The set the site options choose.
inline const PageSet& PageSetOf(const SiteOptionValues& options)
{
    return options.ModernPages ? ModernPageSet : ClassicPageSet;
}

}  // namespace musalbum
