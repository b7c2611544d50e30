/*
 * Holds the state of an open catalog and the operations that edit it. These include resetting to
 * defaults, appending, removing and swapping artists, albums and songs, sorting artists by name,
 * and resolving the album directory against a current directory. Each level keeps a count
 * (ArtistCount, AlbumCount, SongCount) next to a vector that may hold extra slots past it, and the
 * editing functions update both together. Songs are added in two calls on the same slot,
 * ReserveSong and then CommitSong. The path helpers work on strings with "/" separators only.
 */
#include "catalog.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "texts.h"

namespace musalbum {

std::string State::T(TextId id) const { return Text(id, LangIndex); }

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
    // Drops any slots beyond the count before appending, so the new artist lands right after the
    // counted ones. Example: count 2 with three slots becomes three slots and count 3.
    s.Artists.resize(static_cast<std::size_t>(s.ArtistCount));
    TArtist artist;
    artist.Name = name;
    s.Artists.push_back(std::move(artist));
    s.ArtistCount = static_cast<std::int32_t>(s.Artists.size());
}

void RemoveArtist(State& s, std::int32_t k)
{
    // The count drops first; when it reaches zero, the vector is emptied and its memory released,
    // whatever k is.
    s.ArtistCount = std::max(s.ArtistCount - 1, 0);
    if (s.ArtistCount == 0) {
        s.Artists.clear();
        s.Artists.shrink_to_fit();
        return;
    }
    if (k >= 0 && static_cast<std::size_t>(k) < s.Artists.size())
        s.Artists.erase(s.Artists.begin() + k);
    // Trims the vector to the new count; when k was out of range, this resize alone removes the
    // last record.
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
    // The new album takes the slot at the current count, clearing a left-over record there when
    // the vector is already longer. AlbumCount is 8-bit, so the cast wraps from 255 to 0.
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
    // An artist with no counted albums is left as it is.
    if (artist.AlbumCount == 0)
        return;
    artist.AlbumCount = static_cast<std::uint8_t>(artist.AlbumCount - 1);
    if (k >= 0 && static_cast<std::size_t>(k) < artist.Albums.size())
        artist.Albums.erase(artist.Albums.begin() + k);
}

void ReserveSong(State& s, std::int32_t a, std::int32_t b, const std::string& fileName)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    // The file name goes into the slot just past SongCount without counting it, so the song stays
    // outside the counted range until CommitSong.
    std::size_t slot = album.SongCount;
    if (album.Songs.size() <= slot)
        album.Songs.resize(slot + 1);
    album.Songs[slot].FileName = fileName;
}

void CommitSong(State& s, std::int32_t a, std::int32_t b, const std::string& title)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    std::size_t slot = album.SongCount;
    if (album.Songs.size() <= slot)
        album.Songs.resize(slot + 1);
    // CommitSong must follow ReserveSong on the same album: it fills in the title of the slot at
    // SongCount and only then counts that slot.
    album.SongCount = static_cast<std::uint8_t>(album.SongCount + 1);
    album.Songs[slot].Title = title;
}

void RemoveSong(State& s, std::int32_t a, std::int32_t b, std::int32_t k)
{
    TAlbum& album = s.Artists[static_cast<std::size_t>(a)].Albums[static_cast<std::size_t>(b)];
    if (album.SongCount == 0)
        return;
    // Same pattern as RemoveAlbum: the count drops first, then k is erased only when it names an
    // existing slot.
    album.SongCount = static_cast<std::uint8_t>(album.SongCount - 1);
    if (k >= 0 && static_cast<std::size_t>(k) < album.Songs.size())
        album.Songs.erase(album.Songs.begin() + k);
}

bool NameLess(const std::string& a, const std::string& b)
{
    // std::char_traits<char> compares as unsigned char, shorter first on a prefix.
    return a < b;
}

void SortArtists(State& s)
{
    // Only the counted artists are sorted, and a negative count gives zero; extra slots keep their
    // order after the sorted ones.
    std::size_t n = std::min<std::size_t>(std::size_t(std::max<std::int32_t>(s.ArtistCount, 0)), s.Artists.size());
    // The names are compared from a copy side by side: in place they lie scattered
    // among the albums' records, and in a large catalog every comparison would
    // wait on memory. The records then move once, to their sorted places.
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += s.Artists[i].Name.size();
    std::string names;
    // Reserving the full length up front means names never reallocates, so the string_views taken
    // into it stay valid.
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

std::string FolderOfFile(const std::string& fullName)
{
    // Example: "/a/b.mp3" gives "/a", "/b.mp3" gives "/", and a name without a slash gives the
    // empty string.
    std::size_t p = fullName.rfind('/');
    if (p == std::string::npos)
        return std::string();
    if (p == 0)
        return "/";
    return fullName.substr(0, p);
}

std::string FileNameOnly(const std::string& fullName)
{
    std::size_t p = fullName.rfind('/');
    return p == std::string::npos ? fullName : fullName.substr(p + 1);
}

namespace {

std::string Normal(const std::string& path)
{
    // Example: "/a/./b/../c/" normalizes to "/a/c/" and then loses its trailing slash; the root
    // "/" keeps its single slash.
    std::string n = std::filesystem::path(path).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

}  // namespace

std::string AbsoluteAlbumDir(const std::string& albumDir, const std::string& currentDir)
{
    if (!albumDir.empty() && albumDir.front() == '/')
        return Normal(albumDir);
    // A relative directory is joined onto currentDir, or onto "/" when currentDir is empty.
    // Example: "Music" with "/home/u" gives "/home/u/Music".
    std::string base = currentDir.empty() ? std::string("/") : currentDir;
    return Normal(base + "/" + albumDir);
}

bool InsideAlbumDir(const std::string& albumDir, const std::string& currentDir,
                    const std::string& fullName, std::string* relative)
{
    std::string dir = AbsoluteAlbumDir(albumDir, currentDir);
    std::string file = Normal(fullName);
    // The trailing slash keeps "/music2/x" from matching "/music"; a file equal to the directory
    // itself is not inside it.
    std::string prefix = dir == "/" ? dir : dir + "/";
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0)
        return false;
    // relative may be null when only the yes/no answer is wanted.
    if (relative)
        *relative = file.substr(prefix.size());
    return true;
}

void SetTypedAlbumDir(State& s, const std::string& typed, const std::string& currentDir)
{
    s.AlbumDir = typed;
    // The base is stored together with the typed text it belongs to, so a later change of AlbumDir
    // from elsewhere makes it stale.
    s.AlbumDirBase = currentDir;
    s.AlbumDirBaseFor = typed;
}

namespace {

// An AlbumDir set elsewhere (an opened album file) has no remembered base.
const std::string& BaseOf(const State& s, const std::string& currentDir)
{
    // The remembered base applies only while AlbumDir still equals the text it was typed as.
    if (!s.AlbumDirBase.empty() && s.AlbumDir == s.AlbumDirBaseFor)
        return s.AlbumDirBase;
    return currentDir;
}

}  // namespace

std::string AlbumFolder(const State& s, const std::string& currentDir)
{
    return AbsoluteAlbumDir(s.AlbumDir, BaseOf(s, currentDir));
}

std::string SiteFolder(const State& s)
{
    // An absolute AlbumDir is returned as typed, without normalizing. Otherwise the process's
    // current directory is the base, or "/" when it cannot be read.
    if (!s.AlbumDir.empty() && s.AlbumDir.front() == '/')
        return s.AlbumDir;
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return AlbumFolder(s, ec ? std::string("/") : cwd);
}

bool InsideAlbumDir(const State& s, const std::string& currentDir, const std::string& fullName,
                    std::string* relative)
{
    return InsideAlbumDir(s.AlbumDir, BaseOf(s, currentDir), fullName, relative);
}

}  // namespace musalbum
