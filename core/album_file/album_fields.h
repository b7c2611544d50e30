// Every field of the album file in its order, written down once: the reader
// fills them, the writer writes them and the Windows conversion decodes their
// texts, each with a visitor of its own.
#pragma once
#include "core/catalog/catalog.h"

namespace musalbum {

// The smallest artist record: an empty name and a zero album count.
constexpr std::size_t MinArtistBytes = 5;
// An album: two empty texts and a song count; a song: two empty texts.
constexpr std::size_t MinAlbumBytes = 9;
constexpr std::size_t MinSongBytes = 8;

// Contents is State (writing) or AlbumFileContents (reading, converting), const
// or not. The visitor has text(s), byte(b), flag(f), style(frame), font(font) and
// list(count, records, minRecordBytes, each), each false to stop. list() visits
// count records: the writer stores records the vector lacks as empty ones, the
// reader makes them.
template <class Contents, class Visitor>
bool VisitAlbumFields(Contents& c, Visitor& v)
{
    const auto song = [&v](auto& s) { return v.text(s.Title) && v.text(s.FileName); };
    const auto album = [&](auto& b) {
        return v.text(b.Name) && v.text(b.Cover) && v.list(b.SongCount, b.Songs, MinSongBytes, song);
    };
    const auto artist = [&](auto& a) {
        return v.text(a.Name) && v.list(a.AlbumCount, a.Albums, MinAlbumBytes, album);
    };
    return v.text(c.AlbumDir) && v.list(c.ArtistCount, c.Artists, MinArtistBytes, artist) &&
           v.style(c.HeaderStyle) && v.style(c.ListStyle) && v.style(c.TracksStyle) && v.font(c.AlbumListFont) &&
           v.text(c.HeaderText) && v.byte(c.HeaderHeight) && v.byte(c.ListWidth) && v.flag(c.UseSiteURL) &&
           v.text(c.SiteURL) && v.text(c.CopyrightHTML);
}

}  // namespace musalbum
