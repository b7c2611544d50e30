// The rules that turn the tags of music files into catalog entries: names,
// titles, order, covers, merging into the catalog and its capacities. Pure
// functions over what was read, so every rule is testable without files.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/catalog.h"

namespace musalbum {

// One music file as its tags were read. Texts are the tags' UTF-8 as given,
// not yet checked; empty when the file has no such tag.
struct TrackInfo {
    std::string FileName;  // below the album directory, as a song stores it
    std::string AlbumArtist;
    std::string Artist;
    std::string Album;
    std::string Title;
    std::string Disc;   // "1", "1/2"
    std::string Track;  // "3", "03/12"
    bool Compilation = false;  // the compilation flag is set
    std::uint32_t DurationMs = 0;
};

// A song's length as the catalog keeps it: 0, what TagLib gives when it could
// not tell, and what the catalog cannot hold are unknown.
std::int32_t CatalogDuration(std::uint32_t durationMs);

// Tag text as the catalog keeps it: blanks at both ends and bidi controls
// dropped, '<' and '>' as "&lt;" and "&gt;" (names go into the pages as HTML).
// Nothing when the text is empty, not valid UTF-8 or holds a control character.
// Names taken from folders and files pass the same rule.
std::optional<std::string> TagText(std::string_view raw);

// TagText of raw with its control characters and bytes that are no UTF-8
// character left out.
std::optional<std::string> WithoutControls(std::string_view raw);

// '<' and '>' as "&lt;" and "&gt;"; everything else as it is.
std::string EscapeMarkup(std::string_view text);

// A song's title from its file name (without folder): the extension and a
// leading track number with its separator ("01 - ", "01. ", "01_", "01 ") dropped.
std::string TitleFromFileName(std::string_view fileName);

// The number a disc or track tag starts with ("3/12" gives 3); 0 when none.
unsigned LeadingNumber(std::string_view text);

// The rank of a file name as an album cover, lower is better: cover, front,
// folder, album, each with .jpg, .jpeg, .png, .gif, in any letter case.
// Nothing when the name is no cover.
std::optional<int> CoverRank(std::string_view fileName);

// Byte order of paths compared folder by folder ("A/x" before "A b/y").
bool PathLess(std::string_view a, std::string_view b);

// Why a file was left out.
enum class SkipReason {
    Unreadable,  // not music TagLib can read, or a folder that cannot be read
    AlbumFull,   // the album already holds 201 songs
    ArtistFull,  // the artist already holds 201 albums
    CoverNotWritten,
    LinkOutside,  // a link whose file lies outside the album directory
};

struct SkippedFile {
    std::string FileName;  // below the album directory
    SkipReason Reason;
};

// An album the import filled that has no cover file in its folder: where an
// embedded picture may become one.
struct CoverWanted {
    std::int32_t Artist = 0;
    std::int32_t Album = 0;
    std::string Folder;                  // below the album directory; "" for the album directory
    std::vector<std::string> FileNames;  // its new songs, in album order
};

struct ImportReport {
    int ArtistsAdded = 0;
    int AlbumsAdded = 0;
    int SongsAdded = 0;
    int SongsPresent = 0;  // already in their album: left as they are
    std::vector<SkippedFile> Skipped;
    std::vector<std::string> CoversWritten;  // below the album directory
    std::int32_t FirstNewArtist = -1;
    std::vector<CoverWanted> Covers;
};

// Where one track goes: artist: album-artist tag, else artist tag, else
// unknownArtist; album: album tag, else the name of the file's folder
// (albumDirName for the album directory itself); title: title tag, else
// TitleFromFileName.
struct TrackNames {
    std::string Artist;
    std::string Album;
    std::string Title;
};
TrackNames ResolveTrack(const TrackInfo& t, const std::string& albumDirName,
                        const std::string& unknownArtist);

// Merges the tracks into the catalog of s (only ArtistCount and Artists change):
// - names by ResolveTrack, but tracks of one folder with the same album tag and
//   no album-artist tag form one album: under the artist they all have, else
//   under the one they have before a "feat." part, else (or when a track has the
//   compilation flag) under variousArtists; there a track whose artist is not
//   the album's gets the title "ARTIST - TITLE" and keeps its artist in TSong;
// - songs of an album by disc, track, then file name; albums of an artist in
//   order of first appearance in PathLess order; new artists appended in byte
//   order of their names;
// - an artist of the same name receives the albums, an album of the same name
//   under it the songs; a file name already in that album is left out;
// - at most SlotCapacity albums per artist and songs per album: the rest is
//   reported as skipped;
// - an album without a cover gets the best cover file (CoverRank) of the
//   folder of its first file, from folderCovers (folder -> cover path, both
//   below the album directory); an album that got new songs and has a folder
//   of its own otherwise is listed in report.Covers.
void MergeTracks(State& s, std::vector<TrackInfo> tracks, const std::string& albumDirName,
                 const std::map<std::string, std::string>& folderCovers, const std::string& unknownArtist,
                 const std::string& variousArtists, ImportReport& report);

}  // namespace musalbum
