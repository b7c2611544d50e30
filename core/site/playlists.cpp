/*
 * Builds each album's .m3u and the .m3u8 playlists for an album, an artist and the whole catalog.
 * Each playlist is one template written against a sink with a line(...) member, so the same code
 * fills a Lines list (the ...Lines functions) or appends CR LF lines straight into bytes (the
 * Append... functions). Every entry passes through EntryLine, so a line break never splits one
 * entry over two lines. .m3u8 entries are also percent-encoded, lightly as plain relative paths or
 * fully as site addresses under UseSiteURL. Titles pass through PlaylistText.
 */
#include "core/site/playlists.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// One entry is one line: a line break inside it becomes %0D or %0A.
std::string_view EntryLine(std::string_view entry, std::string& encoded)
{
    // Two scans of the whole entry: find_first_of calls memchr once per byte.
    if (!std::memchr(entry.data(), '\n', entry.size()) && !std::memchr(entry.data(), '\r', entry.size()))
        return entry;
    // The caller reuses encoded across entries, so it is cleared first. The returned view points
    // into it and is good only until the next call with the same buffer. Example: "a\nb" becomes
    // "a%0Ab".
    encoded.clear();
    for (char c : entry) {
        if (c == '\r')
            encoded += "%0D";
        else if (c == '\n')
            encoded += "%0A";
        else
            encoded += c;
    }
    return encoded;
}

template <class Sink>
void Playlist(Sink& out, const State& s, std::size_t artist, std::size_t album)
{
    const TAlbum& b = s.Artists[artist].Albums[album];
    std::string encoded;
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const std::string& file = b.Songs[i].FileName;
        // .m3u entries are otherwise written as they are, not percent-encoded. With a site URL
        // "music" and file "cd1\song.mp3", the entry is "music/cd1/song.mp3".
        if (!s.UseSiteURL) {
            out.line(EntryLine(file, encoded));
            continue;
        }
        out.line(EntryLine(ForwardSlashes(s.SiteURL + "/" + file), encoded));
    }
}

// The .m3u8 playlists.

bool Unreserved(unsigned char c)
{
    // The RFC 3986 unreserved set plus '/', so path separators survive. AppendUriPath escapes
    // every other byte, non-ASCII UTF-8 bytes and CR and LF included.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

bool EscapedInUri(unsigned char c) { return !Unreserved(c); }

// A relative entry as a path, the way .m3u entries are: players open it as a file
// name from disk and as a relative address over HTTP. Only what would change an
// address's meaning there is encoded ('#' a fragment, '?' a query, '%' an escape).
bool EscapedInPlainPath(unsigned char c) { return c == '#' || c == '%' || c == '?'; }

void AppendPlainPath(std::string& out, std::string_view path)
{
    // The function-local static table is built once, on the first call, and reused for every later
    // entry.
    static const PercentTable table = MakePercentTable(EscapedInPlainPath);
    AppendPercentEncoded(out, path, table);
}

void AppendUriPath(std::string& out, std::string_view path)
{
    static const PercentTable table = MakePercentTable(EscapedInUri);
    AppendPercentEncoded(out, path, table);
}

std::string Seconds(std::int32_t ms)
{
    // Rounds to the nearest second, half up: 2499 gives 2 and 2500 gives 3. Widening to 64 bits
    // keeps the +500 from overflowing near the int32 maximum. Any negative length becomes -1, the
    // #EXTINF value for a length that is not known.
    return ms < 0 ? std::string("-1") : std::to_string((std::int64_t(ms) + 500) / 1000);
}

template <class Sink>
void ExtendedEntries(Sink& out, const State& s, std::size_t artist, std::size_t album)
{
    const TArtist& a = s.Artists[artist];
    const TAlbum& b = a.Albums[album];
    const std::string name = PlaylistText(a.Name);
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        // rfind(x, 0) == 0 is a prefix test. With Artist "A", the title "A - Song" is written
        // alone, while the title "Song" is written as "A - Song". An empty Artist takes the album
        // artist's name.
        const TSong& song = b.Songs[i];
        // A song of its own artist (a compilation's) names that artist; an
        // imported one has it at the start of its title already.
        if (song.Artist.empty())
            out.line("#EXTINF:", Seconds(song.DurationMs), ",", name, " - ", PlaylistText(song.Title));
        else if (song.Title.rfind(song.Artist + " - ", 0) == 0)
            out.line("#EXTINF:", Seconds(song.DurationMs), ",", PlaylistText(song.Title));
        else
            out.line("#EXTINF:", Seconds(song.DurationMs), ",", PlaylistText(song.Artist), " - ",
                     PlaylistText(song.Title));
        // The entry line follows its #EXTINF line directly, which is how extended M3U pairs a
        // track's info with its path.
        out.line(ExtendedEntry(s, song.FileName));
    }
}

template <class Sink>
void ExtendedPlaylist(Sink& out, const State& s, std::size_t artist, std::size_t album)
{
    out.line("#EXTM3U");
    out.line("#PLAYLIST:", PlaylistText(s.Artists[artist].Name), " - ",
             PlaylistText(s.Artists[artist].Albums[album].Name));
    ExtendedEntries(out, s, artist, album);
}

template <class Sink>
void ArtistPlaylist(Sink& out, const State& s, std::size_t artist)
{
    out.line("#EXTM3U");
    out.line("#PLAYLIST:", PlaylistText(s.Artists[artist].Name));
    // Each album's entries are concatenated in order, with no line marking where one album ends.
    for (std::size_t b = 0; b < AlbumTotal(s.Artists[artist]); ++b)
        ExtendedEntries(out, s, artist, b);
}

template <class Sink>
void CatalogPlaylist(Sink& out, const State& s)
{
    out.line("#EXTM3U");
    // The catalog playlist is titled "Music Album" when the header text is empty.
    out.line("#PLAYLIST:", PlaylistText(s.HeaderText.empty() ? std::string("Music Album") : s.HeaderText));
    for (std::size_t a = 0; a < ArtistTotal(s); ++a)
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
            ExtendedEntries(out, s, a, b);
}

}  // namespace

std::string ArtistPlaylistName(std::size_t artist) { return "artist" + std::to_string(artist) + ".m3u8"; }

// In the plain form the path keeps its separators as given and only '#', '%' and '?' are escaped.
// For "cd 1/a#b.mp3", only the '#' changes. In the site form, the space is escaped as well.
std::string ExtendedEntry(const State& s, const std::string& fileName)
{
    std::string out;
    if (!s.UseSiteURL) {
        std::string plain, encoded;
        AppendPlainPath(plain, fileName);
        return std::string(EntryLine(plain, encoded));  // one entry, one line
    }
    const std::string prefix = ForwardSlashes(s.SiteURL + "/");
    std::string encoded;
    out = EntryLine(prefix, encoded);  // a line break in the address stays inside the entry
    // AppendUriPath escapes CR and LF itself, so the path needs no EntryLine pass; only the prefix
    // does.
    AppendUriPath(out, ForwardSlashes(fileName));
    return out;
}

std::string SiteAddress(const std::string& base, const std::string& fileName)
{
    // The same encoding as ExtendedEntry's site form, except that base is taken as it is, line
    // breaks included.
    std::string out = ForwardSlashes(base + "/");
    AppendUriPath(out, ForwardSlashes(fileName));
    return out;
}

// Walks the text from left to right. An '&' decodes only the four listed entities; any other
// reference, such as &#39;, stays literal. Because t moves past a decoded entity, "&amp;lt;" gives
// "&lt;" and is not decoded twice. Example: "Tom &amp; Jerry\t" gives "Tom & Jerry ".
std::string PlaylistText(const std::string& html)
{
    static const std::pair<std::string_view, char> entities[] = {{"&lt;", '<'},
                                                                 {"&gt;", '>'},
                                                                 {"&amp;", '&'},
                                                                 {"&quot;", '"'}};
    std::string out;
    out.reserve(html.size());
    std::string_view t = html;
    while (!t.empty()) {
        auto c = static_cast<unsigned char>(t[0]);
        if (c == '&') {
            bool decoded = false;
            for (const auto& [entity, ch] : entities)
                if (t.substr(0, entity.size()) == entity) {
                    out.push_back(ch);
                    t.remove_prefix(entity.size());
                    decoded = true;
                    break;
                }
            if (decoded)
                continue;
        }
        // Tabs and line breaks count as control bytes here, so a title can never break its #EXTINF
        // line.
        if (c < 0x20 || c == 0x7F) {
            out.push_back(' ');
            t.remove_prefix(1);
            continue;
        }
        std::size_t n = Utf8Length(t);
        // Utf8Length returns 0 at an invalid sequence. Only one byte is then replaced by U+FFFD
        // and skipped, so decoding picks up again at the very next byte.
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            t.remove_prefix(1);
            continue;
        }
        out.append(t.substr(0, n));
        t.remove_prefix(n);
    }
    return out;
}

Lines ExtendedPlaylistLines(const State& s, std::size_t artist, std::size_t album)
{
    Lines l;
    LinesSink sink{l};
    ExtendedPlaylist(sink, s, artist, album);
    return l;
}

Lines ArtistPlaylistLines(const State& s, std::size_t artist)
{
    Lines l;
    LinesSink sink{l};
    ArtistPlaylist(sink, s, artist);
    return l;
}

Lines CatalogPlaylistLines(const State& s)
{
    Lines l;
    LinesSink sink{l};
    CatalogPlaylist(sink, s);
    return l;
}

Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album)
{
    Lines l;
    LinesSink sink{l};
    Playlist(sink, s, artist, album);
    return l;
}

void AppendPlaylist(std::string& bytes, const State& s, std::size_t artist, std::size_t album)
{
    BytesSink sink{bytes};
    Playlist(sink, s, artist, album);
}

void AppendExtendedPlaylist(std::string& bytes, const State& s, std::size_t artist, std::size_t album)
{
    BytesSink sink{bytes};
    ExtendedPlaylist(sink, s, artist, album);
}

void AppendArtistPlaylist(std::string& bytes, const State& s, std::size_t artist)
{
    BytesSink sink{bytes};
    ArtistPlaylist(sink, s, artist);
}

void AppendCatalogPlaylist(std::string& bytes, const State& s)
{
    BytesSink sink{bytes};
    CatalogPlaylist(sink, s);
}

}  // namespace musalbum
