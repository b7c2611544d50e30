/*
 * Writes the Atom feed's text from the catalog State. AppendFeed walks every artist's albums and
 * stats each song and cover under the site folder. It builds one entry per album with a song list,
 * enclosures and a cover, and only then writes the feed header, whose date is the newest among the
 * entries. Every address is SiteBase, the site URL with forward slashes and no trailing slash,
 * joined to a file name. Names pass through NameText to become plain text, then Xml to escape
 * markup. Dates come only from file modification times.
 */
#include "core/site/feed.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include <sys/stat.h>

#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/site/playlists.h"
#include "core/site/site_files.h"
#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// Text for XML: markup characters as references (the text is UTF-8 and free of
// control bytes already: PlaylistText).
void AppendXml(std::string& out, std::string_view t)
{
    // Only &, <, > and " are replaced; a single quote passes through, since every attribute
    // written here is double-quoted. Example: R&B "Live" becomes R&amp;B &quot;Live&quot;.
    for (char c : t) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string Xml(std::string_view t)
{
    std::string out;
    AppendXml(out, t);
    return out;
}

// A catalog name (HTML) as the plain text a reader shows.
std::string NameText(const std::string& html) { return PlaylistText(PlainText(html)); }

// Seconds since the epoch, shown in UTC. 0, when no dated file was found, gives
// 1970-01-01T00:00:00Z. The 32-byte buffer holds the 20 characters plus the terminator.
std::string Rfc3339(std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// A 64-bit xor-then-multiply hash of the bytes, printed as exactly 16 lowercase hex digits, so
// equal text always gives an equal id.
std::string Hex64(std::string_view t)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : t)
        h = (h ^ c) * 0x100000001b3ULL;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Example: a site URL ending "music//" loses both trailing slashes, so base + "/" + name never
// doubles one.
std::string SiteBase(const State& s)
{
    std::string base = ForwardSlashes(s.SiteURL);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

}  // namespace

// The option alone is not enough, because without a site URL no absolute address could be built.
bool FeedWanted(const State& s) { return s.Feed && !s.SiteURL.empty(); }

const char* MusicMimeType(const std::string& fileName)
{
    static const std::pair<std::string_view, const char*> types[] = {
        {".mp3", "audio/mpeg"},          {".mp2", "audio/mpeg"},     {".flac", "audio/flac"},
        {".ogg", "audio/ogg"},           {".oga", "audio/ogg"},      {".opus", "audio/opus"},
        {".m4a", "audio/mp4"},           {".mp4", "audio/mp4"},      {".aac", "audio/aac"},
        {".wav", "audio/x-wav"},         {".wma", "audio/x-ms-wma"}, {".mid", "audio/midi"},
        {".midi", "audio/midi"},         {".aif", "audio/x-aiff"},   {".aiff", "audio/x-aiff"},
        {".ape", "audio/x-ape"},         {".wv", "audio/x-wavpack"}, {".mpc", "audio/x-musepack"},
        {".ra", "audio/x-pn-realaudio"},
    };
    // Only the text after the last dot counts, with ASCII letters lower-cased, so "Song.MP3" gives
    // audio/mpeg. A name with no dot, or an extension not in the table, falls back to the generic
    // type.
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = fileName.substr(dot);
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        for (const auto& [e, type] : types)
            if (ext == e)
                return type;
    }
    return "application/octet-stream";
}

void AppendFeed(std::string& out, const State& s, const std::string& indexName)
{
    const std::string base = SiteBase(s);
    const std::string folder = SiteFolder(s);
    // The header text is HTML, so it goes through NameText as well. An empty header gives "Music
    // Album".
    const std::string title = NameText(s.HeaderText.empty() ? std::string("Music Album") : s.HeaderText);
    // Entries first: the feed's date is the newest of theirs.
    std::string entries;
    // Stays 0 when no album has a song or cover on disk.
    std::int64_t newest = 0;
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        const TArtist& artist = s.Artists[a];
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b) {
            const TAlbum& album = artist.Albums[b];
            std::int64_t updated = 0;
            std::string songs, enclosures;
            // Every song is listed in the content, but only one found as a regular file adds an
            // enclosure and a date. The enclosure's length is the file's size in bytes.
            for (std::size_t k = 0; k < SongTotal(album); ++k) {
                const TSong& song = album.Songs[k];
                songs += "<li>" + Xml(NameText(song.Title)) + "</li>";
                struct stat st {};
                if (::stat(Join(folder, song.FileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                    continue;  // a missing song has no enclosure
                // An album's date is the latest modification second among its songs and its cover.
                // It is 0 when none of them exists.
                updated = std::max<std::int64_t>(updated, st.st_mtim.tv_sec);
                enclosures += "    <link rel=\"enclosure\" href=\"" + Xml(SiteAddress(base, song.FileName)) +
                              "\" length=\"" + std::to_string(st.st_size) + "\" type=\"" +
                              MusicMimeType(song.FileName) + "\" title=\"" + Xml(NameText(song.Title)) +
                              "\"/>\n";
            }
            std::string cover;
            struct stat st {};
            // A cover that is named but missing, or that is not a regular file, gives neither a
            // thumbnail nor an image.
            if (!album.Cover.empty() && ::stat(Join(folder, album.Cover).c_str(), &st) == 0 &&
                S_ISREG(st.st_mode)) {
                updated = std::max<std::int64_t>(updated, st.st_mtim.tv_sec);
                cover = SiteAddress(base, album.Cover);
            }
            newest = std::max(newest, updated);
            const std::string artistName = NameText(artist.Name);
            const std::string albumName = NameText(album.Name);
            // Leads to the index page at the album's fragment, built from its artist and album
            // positions.
            const std::string link = base + "/" + indexName + "#" + AlbumFragment(a, b);
            entries += "  <entry>\n";
            // Named by the album, not its place: moving it in the list keeps the entry.
            entries += "    <id>" +
                       Xml(base + "/" + FeedFileName + "#" + Hex64(artist.Name + '\n' + album.Name)) +
                       "</id>\n";
            // The title reads "Album — Artist" with an em dash. The author falls back to the site
            // title when the artist's name is empty.
            entries += "    <title>" + Xml(albumName + " \u2014 " + artistName) + "</title>\n";
            entries +=
                "    <author><name>" + Xml(artistName.empty() ? title : artistName) + "</name></author>\n";
            entries += "    <updated>" + Rfc3339(updated) + "</updated>\n";
            entries += "    <link rel=\"alternate\" type=\"text/html\" href=\"" + Xml(link) + "\"/>\n";
            if (!cover.empty())
                entries += "    <media:thumbnail url=\"" + Xml(cover) + "\"/>\n";
            entries += enclosures;
            std::string html;
            if (!cover.empty())
                html += "<p><img src=\"" + Xml(cover) + "\" alt=\"" + Xml(albumName) + "\"></p>";
            html += "<ol>" + songs + "</ol>";
            // The HTML is escaped again as XML text, so the song titles already escaped inside it
            // come out escaped twice, as content of type html expects.
            entries += "    <content type=\"html\">" + Xml(html) + "</content>\n";
            entries += "  </entry>\n";
        }
    }
    // The header comes only now, because its updated date needs every entry's date first.
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out += "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\">\n";
    // The feed's id is its own address, the same as its self link.
    out += "  <id>" + Xml(base + "/" + FeedFileName) + "</id>\n";
    out += "  <title>" + Xml(title) + "</title>\n";
    out += "  <updated>" + Rfc3339(newest) + "</updated>\n";
    out += "  <link rel=\"self\" type=\"application/atom+xml\" href=\"" + Xml(base + "/" + FeedFileName) +
           "\"/>\n";
    out += "  <link rel=\"alternate\" type=\"text/html\" href=\"" + Xml(base + "/" + indexName) + "\"/>\n";
    out += "  <generator>musalbum</generator>\n";
    out += entries;
    out += "</feed>\n";
}

}  // namespace musalbum
