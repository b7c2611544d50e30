#include "core/import/import_rules.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <tuple>
#include <unordered_map>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// Length of the UTF-8 sequence at p that encodes a character which is not a
// control character; 0 when the bytes are no such sequence.
std::size_t TextCharLength(std::string_view s, std::size_t p)
{
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c < 0x20 || c == 0x7F)
        return 0;
    std::size_t n = Utf8Length(s.substr(p));
    // The C1 controls, U+0080 to U+009F.
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[p + 1]) <= 0x9F)
        return 0;
    return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

}  // namespace

std::string EscapeMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> TagText(std::string_view raw)
{
    auto trim = [](std::string_view& t) {
        while (!t.empty() && IsBlank(t.front()))
            t.remove_prefix(1);
        while (!t.empty() && IsBlank(t.back()))
            t.remove_suffix(1);
    };
    trim(raw);
    // Bidi controls (U+202A to U+202E, U+2066 to U+2069) could make a name read
    // as another: they are dropped.
    std::string kept;
    bool bidi = false;
    for (std::size_t p = 0; p < raw.size();) {
        // A tab inside is a control character like any other.
        std::size_t n = TextCharLength(raw, p);
        if (n == 0)
            return std::nullopt;
        const auto b1 = n == 3 ? static_cast<unsigned char>(raw[p + 1]) : 0;
        const auto b2 = n == 3 ? static_cast<unsigned char>(raw[p + 2]) : 0;
        const bool isBidi =
            n == 3 && static_cast<unsigned char>(raw[p]) == 0xE2 &&
            ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9));
        if (isBidi && !bidi) {
            kept.assign(raw.substr(0, p));
            bidi = true;
        } else if (bidi && !isBidi) {
            kept.append(raw.substr(p, n));
        }
        p += n;
    }
    if (bidi) {
        raw = kept;
        trim(raw);
    }
    if (raw.empty())
        return std::nullopt;
    return EscapeMarkup(raw);
}

std::optional<std::string> WithoutControls(std::string_view raw)
{
    std::string kept;
    for (std::size_t p = 0; p < raw.size();) {
        const std::size_t n = TextCharLength(raw, p);
        if (n > 0)
            kept.append(raw.substr(p, n));
        p += std::max<std::size_t>(n, 1);
    }
    return TagText(kept);
}

namespace {

// The title part of a file name, as it stands.
std::string_view TitlePart(std::string_view name)
{
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    std::size_t digits = 0;
    while (digits < name.size() && IsDigit(name[digits]))
        ++digits;
    if (digits >= 1 && digits <= 3) {
        std::size_t p = digits;
        bool blank = false;
        bool separator = false;
        while (p < name.size() && name[p] == ' ') {
            ++p;
            blank = true;
        }
        if (p < name.size() && (name[p] == '-' || name[p] == '.' || name[p] == '_')) {
            ++p;
            separator = true;
            while (p < name.size() && name[p] == ' ')
                ++p;
        }
        // "1984" and "2 Unlimited" keep their numbers: a lone blank counts as a
        // separator only after a two-digit track number.
        if ((separator || (blank && digits == 2)) && p < name.size())
            name = name.substr(p);
    }
    return name;
}

}  // namespace

std::string TitleFromFileName(std::string_view name) { return EscapeMarkup(TitlePart(name)); }

unsigned LeadingNumber(std::string_view text)
{
    std::size_t p = 0;
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    return unsigned(ReadDigits(text, p, 1000000));
}

std::optional<int> CoverRank(std::string_view fileName)
{
    static constexpr std::array<std::string_view, 4> Bases = {"cover", "front", "folder", "album"};
    static constexpr std::array<std::string_view, 4> Extensions = {"jpg", "jpeg", "png", "gif"};
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string_view base = fileName.substr(0, dot);
    std::string_view ext = fileName.substr(dot + 1);
    for (std::size_t b = 0; b < Bases.size(); ++b)
        for (std::size_t e = 0; e < Extensions.size(); ++e)
            if (EqualsNoCase(base, Bases[b]) && EqualsNoCase(ext, Extensions[e]))
                return int(b * Extensions.size() + e);
    return std::nullopt;
}

bool PathLess(std::string_view a, std::string_view b)
{
    while (true) {
        std::size_t pa = a.find('/');
        std::size_t pb = b.find('/');
        std::string_view ca = a.substr(0, pa);
        std::string_view cb = b.substr(0, pb);
        if (ca != cb)
            return ca < cb;
        if (pa == std::string_view::npos || pb == std::string_view::npos)
            return pa == std::string_view::npos && pb != std::string_view::npos;
        a.remove_prefix(pa + 1);
        b.remove_prefix(pb + 1);
    }
}

namespace {

struct Resolved {
    std::size_t track;  // index into the tracks
    std::string title;
    unsigned disc;
    unsigned number;
    std::string artist;  // the track's own, when not its album's
};

struct AlbumGroup {
    std::string name;
    std::string folder;  // of its first file
    std::vector<Resolved> songs;
};

struct ArtistGroup {
    std::vector<AlbumGroup> albums;  // in order of first appearance
    std::unordered_map<std::string, std::size_t> byName;
};

}  // namespace

TrackNames ResolveTrack(const TrackInfo& t, const std::string& albumDirName, const std::string& unknownArtist)
{
    TrackNames n;
    n.Artist = TagText(t.AlbumArtist).value_or(TagText(t.Artist).value_or(unknownArtist));
    std::string_view folder = PathFolder(t.FileName);
    // Names from the folders and files pass the rule of tags too; one that fails
    // gives way to the next source, as a tag does.
    n.Album = TagText(t.Album).value_or(
        TagText(folder.empty() ? std::string_view(albumDirName) : PathName(folder))
            .value_or(folder.empty() ? std::string() : TagText(albumDirName).value_or(std::string())));
    // A title or file name holding control characters loses them rather than
    // leave the song untitled; empty when neither has a character left.
    n.Title = TagText(t.Title).value_or(TagText(TitlePart(PathName(t.FileName)))
                                            .value_or(WithoutControls(t.Title)
                                                          .value_or(WithoutControls(TitlePart(PathName(t.FileName)))
                                                                        .value_or(std::string()))));
    return n;
}

namespace {

using ArtistGroups = std::map<std::string, ArtistGroup>;  // byte order of the names

// The artist before a guest's part: "Band feat. Guest" gives "Band".
std::string_view MainArtist(std::string_view artist)
{
    static constexpr std::string_view Marks[] = {" feat. ",  " feat ", " ft. ",       " featuring ",
                                                 " (feat. ", " (ft. ", " (featuring "};
    std::string lower(artist);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    std::size_t cut = artist.size();
    for (std::string_view mark : Marks)
        cut = std::min(cut, lower.find(mark));
    return cut == 0 ? artist : artist.substr(0, cut);
}

// The artist of every track that belongs to an album of its folder (same album
// tag, no album-artist tag); nothing for the others, which ResolveTrack places.
std::vector<std::optional<std::string>> FolderAlbumArtists(const std::vector<TrackInfo>& tracks,
                                                           const std::string& unknownArtist,
                                                           const std::string& variousArtists)
{
    std::map<std::pair<std::string_view, std::string>, std::vector<std::size_t>> albums;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackInfo& t = tracks[i];
        std::optional<std::string> album = TagText(t.Album);
        if (album && !TagText(t.AlbumArtist))
            albums[{PathFolder(t.FileName), std::move(*album)}].push_back(i);
    }
    std::vector<std::optional<std::string>> out(tracks.size());
    for (const auto& [key, members] : albums) {
        bool flag = false, same = true, sameMain = true;
        const std::string first = TagText(tracks[members[0]].Artist).value_or(unknownArtist);
        const std::string_view firstMain = MainArtist(first);
        for (std::size_t i : members) {
            const std::string artist = TagText(tracks[i].Artist).value_or(unknownArtist);
            flag = flag || tracks[i].Compilation;
            same = same && artist == first;
            sameMain = sameMain && MainArtist(artist) == firstMain;
        }
        // The flag says "compilation" only of tracks whose artists differ: a
        // flagged album of one artist (a best-of) stays that artist's.
        const std::string artist = same ? first : !flag && sameMain ? std::string(firstMain) : variousArtists;
        for (std::size_t i : members)
            out[i] = artist;
    }
    return out;
}

// The tracks by artist, then by album, in order of first appearance.
ArtistGroups GroupTracks(const std::vector<TrackInfo>& tracks, const std::string& albumDirName,
                         const std::string& unknownArtist, const std::string& variousArtists)
{
    const std::vector<std::optional<std::string>> folderAlbumArtists =
        FolderAlbumArtists(tracks, unknownArtist, variousArtists);
    ArtistGroups groups;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackInfo& t = tracks[i];
        TrackNames n = ResolveTrack(t, albumDirName, unknownArtist);
        std::string ownArtist;
        if (const std::optional<std::string>& albumArtist = folderAlbumArtists[i];
            albumArtist && *albumArtist != n.Artist) {
            n.Title = n.Artist + " - " + n.Title;
            ownArtist = std::exchange(n.Artist, *albumArtist);
        }
        ArtistGroup& g = groups[n.Artist];
        auto [it, firstOfAlbum] = g.byName.try_emplace(n.Album, g.albums.size());
        if (firstOfAlbum)
            g.albums.push_back(AlbumGroup{n.Album, std::string(PathFolder(t.FileName)), {}});
        g.albums[it->second].songs.push_back(Resolved{i, std::move(n.Title), LeadingNumber(t.Disc),
                                                      LeadingNumber(t.Track), std::move(ownArtist)});
    }
    return groups;
}

// Folders holding songs of more than one album: a picture of one of them must
// not become the cover file of all.
std::set<std::string> SharedFolders(const ArtistGroups& groups, const std::vector<TrackInfo>& tracks)
{
    std::map<std::string, const AlbumGroup*> folderAlbum;
    std::set<std::string> shared;
    for (const auto& [name, g] : groups)
        for (const AlbumGroup& album : g.albums)
            for (const Resolved& r : album.songs) {
                std::string folder(PathFolder(tracks[r.track].FileName));
                auto [it, first] = folderAlbum.try_emplace(folder, &album);
                if (!first && it->second != &album)
                    shared.insert(std::move(folder));
            }
    return shared;
}

// Puts the songs of an album group into an artist of the catalog.
struct AlbumFiller {
    State& s;
    std::vector<TrackInfo>& tracks;
    const std::map<std::string, std::string>& folderCovers;
    const std::set<std::string>& sharedFolders;
    ImportReport& report;

    void fill(std::int32_t artistIndex, AlbumGroup& group)
    {
        TArtist& artist = s.Artists[std::size_t(artistIndex)];
        std::int32_t albumIndex = -1;
        for (std::int32_t j = 0; j < artist.AlbumCount; ++j)
            if (artist.Albums[std::size_t(j)].Name == group.name) {
                albumIndex = j;
                break;
            }
        if (albumIndex < 0) {
            if (artist.AlbumCount >= SlotCapacity) {
                for (const Resolved& r : group.songs)
                    report.Skipped.push_back({tracks[r.track].FileName, SkipReason::ArtistFull});
                return;
            }
            TAlbum album;
            album.Name = group.name;
            artist.Albums.push_back(std::move(album));
            artist.AlbumCount = std::uint8_t(artist.AlbumCount + 1);
            albumIndex = artist.AlbumCount - 1;
            ++report.AlbumsAdded;
        }
        TAlbum& album = artist.Albums[std::size_t(albumIndex)];
        std::stable_sort(group.songs.begin(), group.songs.end(), [&](const Resolved& a, const Resolved& b) {
            return std::tie(a.disc, a.number, tracks[a.track].FileName) <
                   std::tie(b.disc, b.number, tracks[b.track].FileName);
        });
        std::unordered_set<std::string> present;
        for (const TSong& song : album.Songs)
            present.insert(song.FileName);
        CoverWanted wanted{artistIndex, albumIndex, group.folder, {}};
        for (Resolved& r : group.songs) {
            TrackInfo& t = tracks[r.track];
            if (present.count(t.FileName)) {
                ++report.SongsPresent;
                continue;
            }
            if (album.SongCount >= SlotCapacity) {
                report.Skipped.push_back({t.FileName, SkipReason::AlbumFull});
                continue;
            }
            wanted.FileNames.push_back(t.FileName);
            const std::int32_t duration = CatalogDuration(t.DurationMs);
            // A song is never without a title: the last resort is its number in the album.
            if (r.title.empty() || r.title == r.artist + " - ")
                r.title = (r.artist.empty() ? "" : r.artist + " - ") +
                          TextWith(s.T(TextId::TrackNumber), {std::to_string(album.SongCount + 1)});
            album.Songs.push_back(
                TSong{std::move(r.title), std::move(t.FileName), duration, std::move(r.artist)});
            album.SongCount = std::uint8_t(album.SongCount + 1);
            ++report.SongsAdded;
        }
        if (album.Cover.empty()) {
            auto cover = folderCovers.find(group.folder);
            if (cover != folderCovers.end())
                album.Cover = cover->second;
            else if (!wanted.FileNames.empty() && !sharedFolders.count(group.folder))
                report.Covers.push_back(std::move(wanted));
        }
    }
};

}  // namespace

void MergeTracks(State& s, std::vector<TrackInfo> tracks, const std::string& albumDirName,
                 const std::map<std::string, std::string>& folderCovers, const std::string& unknownArtist,
                 const std::string& variousArtists, ImportReport& report)
{
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const TrackInfo& a, const TrackInfo& b) { return PathLess(a.FileName, b.FileName); });
    ArtistGroups groups = GroupTracks(tracks, albumDirName, unknownArtist, variousArtists);
    const std::set<std::string> sharedFolders = SharedFolders(groups, tracks);

    // Trim the slots to the counts, so that appending is pushing.
    s.ArtistCount = std::max<std::int32_t>(s.ArtistCount, 0);
    s.Artists.resize(std::size_t(s.ArtistCount));
    for (TArtist& a : s.Artists) {
        a.Albums.resize(a.AlbumCount);
        for (TAlbum& b : a.Albums)
            b.Songs.resize(b.SongCount);
    }

    // The artists already there by name, the first of a name as it always was: a
    // lookup each, not a pass over the catalog (imports of thousands of artists).
    std::unordered_map<std::string_view, std::int32_t> existingArtists;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i)
        existingArtists.try_emplace(s.Artists[std::size_t(i)].Name, i);

    AlbumFiller filler{s, tracks, folderCovers, sharedFolders, report};
    // Artists already in the catalog receive their albums in place.
    std::vector<std::pair<std::string, ArtistGroup*>> newArtists;
    for (auto& [name, group] : groups) {
        auto found = existingArtists.find(name);
        const std::int32_t existing = found == existingArtists.end() ? -1 : found->second;
        if (existing < 0) {
            newArtists.emplace_back(name, &group);
            continue;
        }
        for (AlbumGroup& album : group.albums)
            filler.fill(existing, album);
    }
    // New ones follow in byte order of their names.
    for (auto& [name, group] : newArtists) {
        AppendArtist(s, name);
        std::int32_t index = s.ArtistCount - 1;
        if (report.FirstNewArtist < 0)
            report.FirstNewArtist = index;
        ++report.ArtistsAdded;
        for (AlbumGroup& album : group->albums)
            filler.fill(index, album);
    }

    std::stable_sort(report.Skipped.begin(), report.Skipped.end(),
                     [](const SkippedFile& a, const SkippedFile& b) { return PathLess(a.FileName, b.FileName); });
}

std::int32_t CatalogDuration(std::uint32_t durationMs)
{
    return durationMs > 0 && durationMs <= std::uint32_t(std::numeric_limits<std::int32_t>::max())
               ? std::int32_t(durationMs)
               : UnknownDuration;
}

}  // namespace musalbum
