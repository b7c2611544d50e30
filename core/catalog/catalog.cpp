/*
 * Edits a session's catalog of artists, albums and songs. Each level is stored as a vector beside
 * a count that may be smaller, with extra slots left over from cancelled songs. ArtistTotal,
 * AlbumTotal and SongTotal give the usable length as the smaller of the count and the vector size,
 * and SortArtists and the current-selection lookups rely on them. Songs are added either by
 * ReserveSong and then CommitSong on one slot, or whole by InsertSong. The Insert functions drop
 * left-over slots and set the count to the new vector size.
 */
#include "core/catalog/catalog.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/text/texts.h"

namespace musalbum {

std::string Session::T(TextId id) const { return Text(id, LangIndex); }

void SetStyleDefaults(State& s)
{
    s.HeaderStyle = TFrameStyle{};
    s.ListStyle = TFrameStyle{};
    s.TracksStyle = TFrameStyle{};
    s.AlbumListFont = TFontStyle{};
    SetFontDefaults(s.AlbumListFont, 10);
    SetFontDefaults(s.HeaderStyle, 18);
    SetFontDefaults(s.ListStyle, 10);
    SetFontDefaults(s.TracksStyle, 10);
}

void ResetState(State& s, const std::string& currentDir)
{
    // Only the language choice survives the reset; the album directory starts as currentDir.
    unsigned char lang = s.LangIndex;
    s = State{};
    s.LangIndex = lang;
    s.AlbumDir = currentDir;
    SetStyleDefaults(s);
}

void AppendArtist(State& s, const std::string& name)
{
    if (s.ArtistCount < 0)
        s.ArtistCount = 0;
    // Drops slots beyond the count before appending, so the new artist directly follows the
    // counted ones.
    s.Artists.resize(static_cast<std::size_t>(s.ArtistCount));
    TArtist artist;
    artist.Name = name;
    s.Artists.push_back(std::move(artist));
    s.ArtistCount = static_cast<std::int32_t>(s.Artists.size());
}

void RemoveArtist(State& s, std::int32_t k)
{
    // The count drops first. At zero the vector is emptied and released regardless of k;
    // otherwise, when k is out of range, the final resize alone drops the last record.
    s.ArtistCount = std::max(s.ArtistCount - 1, 0);
    if (s.ArtistCount == 0) {
        s.Artists.clear();
        s.Artists.shrink_to_fit();
        return;
    }
    if (k >= 0 && static_cast<std::size_t>(k) < s.Artists.size())
        s.Artists.erase(s.Artists.begin() + k);
    s.Artists.resize(static_cast<std::size_t>(s.ArtistCount));
}

void SwapArtists(State& s, std::int32_t i)
{
    // Nothing is checked here: i and i + 1 must both be valid indexes.
    std::swap(s.Artists[static_cast<std::size_t>(i)], s.Artists[static_cast<std::size_t>(i) + 1]);
}

void AppendAlbum(State& s, std::int32_t a, const std::string& name)
{
    TArtist& artist = s.Artists[static_cast<std::size_t>(a)];
    // Takes the slot at the count, clearing any left-over record there; the 8-bit count wraps from
    // 255 to 0.
    std::size_t slot = artist.AlbumCount;
    artist.AlbumCount = static_cast<std::uint8_t>(artist.AlbumCount + 1);
    if (artist.Albums.size() <= slot)
        artist.Albums.resize(slot + 1);
    TAlbum& album = artist.Albums[slot];
    album = TAlbum{};
    album.Name = name;
}

void RemoveAlbum(State& s, std::int32_t a, std::int32_t k)
{
    TArtist& artist = s.Artists[static_cast<std::size_t>(a)];
    if (artist.AlbumCount == 0)
        return;
    artist.AlbumCount = static_cast<std::uint8_t>(artist.AlbumCount - 1);
    if (k >= 0 && static_cast<std::size_t>(k) < artist.Albums.size())
        artist.Albums.erase(artist.Albums.begin() + k);
}

void ReserveSong(State& s, std::int32_t a, std::int32_t b, const std::string& fileName)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    // The slot past SongCount is filled but not counted until CommitSong runs on the same album.
    std::size_t slot = album.SongCount;
    if (album.Songs.size() <= slot)
        album.Songs.resize(slot + 1);
    album.Songs[slot].FileName = fileName;
    album.Songs[slot].DurationMs = UnknownDuration;  // the slot may hold a cancelled song
}

void CommitSong(State& s, std::int32_t a, std::int32_t b, const std::string& title)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    std::size_t slot = album.SongCount;
    if (album.Songs.size() <= slot)
        album.Songs.resize(slot + 1);
    // Counts the reserved slot and gives it its title.
    album.SongCount = static_cast<std::uint8_t>(album.SongCount + 1);
    album.Songs[slot].Title = title;
}

void RemoveSong(State& s, std::int32_t a, std::int32_t b, std::int32_t k)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    if (album.SongCount == 0)
        return;
    album.SongCount = static_cast<std::uint8_t>(album.SongCount - 1);
    if (k >= 0 && static_cast<std::size_t>(k) < album.Songs.size())
        album.Songs.erase(album.Songs.begin() + k);
}

namespace {

// Inserts at k, clamped to the slots in use; slots past them (a cancelled song)
// are dropped first.
template <class T>
void InsertAt(std::vector<T>& slots, std::size_t used, std::int32_t k, T&& entry)
{
    slots.resize(used);
    // Example: five slots with three in use and k = 10 are cut to three, and the entry goes in at
    // index 3; k = -2 inserts at index 0.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(k, 0)), used);
    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

}  // namespace

void InsertArtist(State& s, std::int32_t k, TArtist&& artist)
{
    // The count is taken from the vector afterwards, so it matches its size exactly.
    InsertAt(s.Artists, ArtistTotal(s), k, std::move(artist));
    s.ArtistCount = static_cast<std::int32_t>(s.Artists.size());
}

void InsertAlbum(State& s, std::int32_t a, std::int32_t k, TAlbum&& album)
{
    TArtist& artist = s.Artists[static_cast<std::size_t>(a)];
    InsertAt(artist.Albums, AlbumTotal(artist), k, std::move(album));
    // AlbumCount is 8-bit, so the new size is stored modulo 256.
    artist.AlbumCount = static_cast<std::uint8_t>(artist.Albums.size());
}

void InsertSong(State& s, std::int32_t a, std::int32_t b, std::int32_t k, TSong&& song)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    InsertAt(album.Songs, SongTotal(album), k, std::move(song));
    album.SongCount = static_cast<std::uint8_t>(album.Songs.size());
}

bool NameLess(const std::string& a, const std::string& b)
{
    // std::char_traits<char> compares as unsigned char, shorter first on a prefix.
    return a < b;
}

void SortArtists(State& s)
{
    // Extra slots past the counted artists keep their order after the sorted ones.
    const std::size_t n = ArtistTotal(s);
    // The names are compared from a copy side by side: in place they lie scattered
    // among the albums' records, and in a large catalog every comparison would
    // wait on memory. The records then move once, to their sorted places.
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += s.Artists[i].Name.size();
    std::string names;
    // Reserved to the full length, so names never reallocates and the views into it stay valid.
    names.reserve(total);
    struct Key {
        std::string_view name;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = names.size();
        names += s.Artists[i].Name;
        keys.push_back({std::string_view(names).substr(at), i});
    }
    // string_view orders as NameLess does: bytes unsigned, shorter first on a common prefix.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) { return x.name < y.name; });
    std::vector<TArtist> sorted;
    sorted.reserve(s.Artists.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(s.Artists[k.index]));
    for (std::size_t i = n; i < s.Artists.size(); ++i)
        sorted.push_back(std::move(s.Artists[i]));
    s.Artists = std::move(sorted);
}

std::size_t ArtistTotal(const Catalog& s)
{
    // Example: an ArtistCount of 5 with three records gives 3, and a negative count gives 0.
    return s.ArtistCount <= 0 ? 0 : std::min<std::size_t>(std::size_t(s.ArtistCount), s.Artists.size());
}
std::size_t AlbumTotal(const TArtist& a) { return std::min<std::size_t>(a.AlbumCount, a.Albums.size()); }
std::size_t SongTotal(const TAlbum& b) { return std::min<std::size_t>(b.SongCount, b.Songs.size()); }

const TArtist* CurrentArtist(const State& s)
{
    // A negative selection, or one at or past the counted artists, yields null.
    if (s.CurArtist < 0 || std::size_t(s.CurArtist) >= ArtistTotal(s))
        return nullptr;
    return &s.Artists[std::size_t(s.CurArtist)];
}

// The non-const overload reuses the const lookup; the cast only gives back the mutability that the
// caller's State already has.
TArtist* CurrentArtist(State& s) { return const_cast<TArtist*>(CurrentArtist(std::as_const(s))); }

const TAlbum* CurrentAlbum(const State& s)
{
    const TArtist* artist = CurrentArtist(s);
    // Null when no artist is selected, or when the album index lies outside that artist's counted
    // albums.
    if (!artist || s.CurAlbum < 0 || std::size_t(s.CurAlbum) >= AlbumTotal(*artist))
        return nullptr;
    return &artist->Albums[std::size_t(s.CurAlbum)];
}

TAlbum* CurrentAlbum(State& s) { return const_cast<TAlbum*>(CurrentAlbum(std::as_const(s))); }

}  // namespace musalbum
