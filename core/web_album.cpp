/*
 * Builds a frame-based HTML music site from the catalog in State and writes it to disk. The site
 * is an index page, head, list and empty tracks pages, a playlist and a page for each album, the
 * album icon, and optionally .m3u8 playlists and a player script. Each page builder is a template
 * over a sink: LinesSink collects separate lines for the *Lines functions, and BytesSink appends
 * CR LF terminated lines straight into a file's bytes. SiteWriter gives every file a number and
 * must have prepare() called once before any build() or write(). WriteWebAlbum writes the index
 * first, then spreads batches of the remaining numbers over threads and reports the earliest
 * failure in number order.
 */
#include "web_album.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <utility>

#include "album_icon.h"
#include "player_script.h"
#include "errors.h"
#include "paths.h"
#include "safe_file.h"
#include "texts.h"

namespace musalbum {

namespace {

// The title line placed in the HEAD of every generated page.
const char* const Title = "<title>Music Album</title>";

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string Num(std::int64_t n) { return std::to_string(n); }

// Decides which bytes LinkValue percent-encodes: the listed punctuation, every control byte and
// space, DEL, and every byte from 0x80 up, so a UTF-8 name is escaped byte by byte. A colon and a
// slash pass unchanged.
bool EscapedByRule(unsigned char c)
{
    switch (c) {
    case '"': case '#': case '%': case '&': case '\'': case '<': case '>': case '?': case '`':
    case '\\':  // browsers read it as "/" in links, but on Linux it is a letter of the name
        return true;
    default:
        return c <= 0x20 || c >= 0x7F;
    }
}

// The rule as a table of what each byte becomes: LinkValue runs over every song's path.
struct Encoded {
    // Four bytes so that AppendLinkValue can always copy a fixed four and advance by size, which
    // is 1 for a kept byte and 3 for %XX.
    char text[4];  // the byte itself, or %XX; the last byte is spare
    std::uint8_t size;
};

// Built on the first call and then shared. For example c = 0x3F gives hex[3] and hex[15], that is
// "%3F", with size 3, while 'a' stays "a" with size 1.
const std::array<Encoded, 256>& LinkTable()
{
    static const std::array<Encoded, 256> table = [] {
        const char hex[] = "0123456789ABCDEF";
        std::array<Encoded, 256> t{};
        for (int c = 0; c < 256; ++c) {
            Encoded& e = t[std::size_t(c)];
            if (EscapedByRule(static_cast<unsigned char>(c)))
                e = {{'%', hex[c >> 4], hex[c & 15], 0}, 3};
            else
                e = {{static_cast<char>(c), 0, 0, 0}, 1};
        }
        return t;
    }();
    return table;
}

// A part of a line written as LinkValue(path), straight into the line.
struct Link {
    // Only a view: the string it refers to must stay alive until the line call that takes it
    // returns.
    std::string_view path;
};

// Encodes in pieces of 128 input bytes through a stack buffer. The worst case is every byte
// becoming three, and the last copy writes four bytes starting at offset 3*127 = 381, which
// reaches 385 = 3*128+1. That is the buffer's size.
void AppendLinkValue(std::string& out, std::string_view path)
{
    // "Op.27:No.2.mp3" or "javascript:x.mp3" would be read as a scheme: "./" keeps
    // them paths. Only the part before the first "/" can be taken for one.
    std::string_view first = path.substr(0, path.find('/'));
    // "Op.27:No.2.mp3" has no slash, so the whole name is the first part; it holds a colon and
    // gets "./". "dir/a:b.mp3" gets nothing, because "dir" has no colon.
    if (first.find(':') != std::string_view::npos)
        out.append("./");
    constexpr std::size_t Piece = 128;
    char buf[3 * Piece + 1];
    const std::array<Encoded, 256>& table = LinkTable();
    while (!path.empty()) {
        std::size_t n = std::min(path.size(), Piece);
        char* o = buf;
        for (std::size_t i = 0; i < n; ++i) {
            const Encoded& e = table[static_cast<unsigned char>(path[i])];
            std::memcpy(o, e.text, sizeof e.text);  // the spare bytes are overwritten or left out
            o += e.size;
        }
        out.append(buf, static_cast<std::size_t>(o - buf));
        path.remove_prefix(n);
    }
}

// These overloads let line() take plain text (std::string, literals, views) or a Link, which is
// encoded straight into the line with no temporary string.
void AppendPart(std::string& out, std::string_view part) { out.append(part); }
void AppendPart(std::string& out, Link link) { AppendLinkValue(out, link.path); }

// Where page lines go: a list of lines (the page builders), or straight into a
// file's bytes, each line followed by CR LF (the writer: no list per page).
struct LinesSink {
    // Each line() call builds a fresh string from its parts and pushes it, so one call is one list
    // entry.
    Lines& lines;
    template <class... Parts>
    void line(const Parts&... parts)
    {
        std::string l;
        (AppendPart(l, parts), ...);
        lines.push_back(std::move(l));
    }
};

// Appends the parts and the CR LF to the caller's string, with no per-line allocation.
struct BytesSink {
    std::string& bytes;
    template <class... Parts>
    void line(const Parts&... parts)
    {
        (AppendPart(bytes, parts), ...);
        bytes.append("\r\n");
    }
};

// What every album page of a site shares, made once per site.
struct AlbumPageFrame {
    // The shared lines: head and foot are copied into every album page unchanged.
    Lines head;  // up to and with the BODY line
    Lines foot;  // after the play-all block
    // The localized link texts. playAllExtended being empty also tells AlbumPage to leave out the
    // .m3u8 link.
    std::string playAll;
    std::string playAllExtended;  // empty without extended playlists
    // Copied from PlayerOnPages so that AlbumPage can tell whether to emit the audio element.
    bool player = false;
};

[[noreturn]] void StreamWriteError() { throw AppError("Stream write error"); }

}  // namespace

// Called first by WriteWebAlbum, so a missing album folder or an empty artist list fails with the
// localized message before any folder is opened.
void CheckWebAlbumPrecondition(const State& s)
{
    if (!s.AlbumDirSet || s.ArtistCount <= 0)
        throw AppError(s.T(TextId::NotEnoughData));
}

// Joins with a single "/" and does no normalization.
std::string SitePath(const std::string& albumDir, const std::string& name) { return albumDir + "/" + name; }

std::string LinkValue(const std::string& path)
{
    std::string out;
    AppendLinkValue(out, path);
    return out;
}

// The background image goes through the link encoding. The color is written as "#" plus ColorText
// exactly as shown, including the space after "=".
std::string BodyLine(const TFrameStyle& s)
{
    std::string line = "<BODY";
    if (s.HasBackImage)
        line += " BackGround=\"" + LinkValue(s.BackImage.str()) + "\"";
    if (s.HasBackColor)
        line += " BgColor= #" + ColorText(s.BackColor);
    return line + ">";
}

// Plain and visited links use the given color; hover is fixed red (#FF0000) on every page that
// uses these rules.
Lines LinkRules(std::uint32_t color)
{
    return {
        "a:link {TEXT-DECORATION: none; color: #" + ColorText(color) + "}",
        "a:visited {TEXT-DECORATION: none; color: #" + ColorText(color) + "}",
        "a:hover {color: #FF0000; TEXT-DECORATION: none}",
    };
}

Lines CreditFooter()
{
    return {
        "<center><br><br><font size=1>",
        std::string("Page created by <a href=\"") + HomePageAddress + "\"><b>Quavella</b></a>",
        "</font></center>",
    };
}

std::string CopyrightLine(int year, const std::string& scheme, const std::string& address,
                          const std::string& name)
{
    return "<center><br><font size=1>Copyright &copy;" + std::to_string(year) + "<a href=\"" +
           scheme + address + "\">" + name + "</A> All rights reserved." + "</font></center>";
}

// Zero-based indices: artist 2, album 0 and ".htm" give "tracks2_0.htm". SiteWriter::JobOf parses
// exactly this form back into a file number.
std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension)
{
    return "tracks" + std::to_string(artist) + "_" + std::to_string(album) + extension;
}

// HeaderHeight and ListWidth are percentages. The frame names matter: album links on the list page
// target the frame named "album".
Lines IndexPageLines(const State& s)
{
    return {
        "<HTML>",
        "<HEAD>",
        Title,
        "</HEAD>",
        "<FRAMESET border=0 frameborder=0 framespacing=0 rows='" + Num(s.HeaderHeight) + "%,*'>",
        "<FRAME SRC='head.htm' NAME='head' NORESIZE SCROLLING='AUTO'>",
        "<FRAMESET cols='" + Num(s.ListWidth) + "%,*'>",
        "<FRAME SRC='list.htm' NAME='list' NORESIZE SCROLLING='auto' framespacing='0' frameborder=0 "
        "marginwidth='0'>",
        "<FRAME SRC='tracks.htm' NAME='album' NORESIZE SCROLLING='AUTO'>",
        "</FRAMESET></FRAMESET><noframes></noframes>",
        "</HTML>",
    };
}

// HeaderText is placed into the H1 unescaped, so markup in it stays markup.
Lines HeadPageLines(const State& s)
{
    return {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "H1  {" + FontDeclaration(s.HeaderStyle) + "}",
        "a:hover {color: #FF0000; TEXT-DECORATION: none}",
        "</style>",
        "</HEAD>",
        BodyLine(s.HeaderStyle),
        "<center>",
        "<H1>",
        s.HeaderText,
        "</H1>",
        "</center>",
        "</BODY>",
        "</HTML>",
    };
}

namespace {

// The list page up to and with the opening of the artists' list.
Lines ListPageHead(const State& s)
{
    // The same leading declarations go in front of the font of both the artist entries (main) and
    // the album entries (leaf).
    const char* const leaders = "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; ";
    // "UL UL" hides every nested album list until the script below opens it.
    Lines l = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        " {",
        FontDeclaration(s.AlbumListFont),
        "}",
        ".main {",
        leaders + FontDeclaration(s.ListStyle),
        "}",
        "UL UL {",
        "\tDISPLAY: none",
        "}",
        ".leaf {",
        leaders + FontDeclaration(s.AlbumListFont),
        "}",
    };
    // Link colors follow the album list font.
    Append(l, LinkRules(s.AlbumListFont.FontColor));
    // The script's outline() handles every click: it finds the nearest LI, then that LI's first UL
    // child, and flips that UL's style between "block" and "". Clearing the style falls back to
    // the stylesheet's hidden state.
    Append(l, {
        "</style>",
        "<script language=\"JavaScript\">",
        "var MS = navigator.appVersion.indexOf(\"MSIE\");",
        "  window.isIE5 = (MS > 0) && (parseInt(navigator.appVersion.substring(MS + 5, MS + 6))>= 5);",
        "  if(!isIE5) {",
        "  document.write(\"<style TYPE='text/JavaScript'> contextual(classes.leaf.LI, tags.UL, "
        "tags.LI).display = 'block'; contextual(tags.UL).color='yellow'; "
        "contextual(classes.leaf.LI).color='red'; </style>\");",
        "}",
        "function checkParent(src, dest)",
        "{",
        "while (src != null)",
        "{",
        "if (src.tagName == dest)",
        "   {return src;}",
        "src = src.parentElement;",
        "}",
        "return null;",
        "}",
        "function outline()",
        "{",
        "   var open = event.srcElement;",
        "   var el = checkParent(open, \"LI\");",
        "   if (null != el)",
        "   {",
        "      var pos = 0;",
        "      for (pos = 0; pos < el.children.length; pos++)",
        "      if (\"UL\" == el.children[pos].tagName)",
        "         {break;}",
        "      if (pos == el.children.length)",
        "         {return;}",
        "   }",
        "   else",
        "   {return;}",
        "   el = el.children[pos];",
        "   if (\"UL\" == el.tagName)",
        "   {",
        "      if (\"\" == el.style.display)",
        "      {el.style.display = \"block\";}",
        "      else",
        "      {el.style.display = \"\";}",
        "   }",
        "   event.cancelBubble = true;",
        "}",
        "document.onclick = outline;",
        "</script>",
        "</HEAD>",
        BodyLine(s.ListStyle),
        "<UL>",
    });
    return l;
}

// A number as text, without a string of its own.
struct NumberText {
    // 24 bytes always hold a size_t in decimal (at most 20 digits for 64 bits), so to_chars cannot
    // fail here.
    explicit NumberText(std::size_t n) : size(std::size_t(std::to_chars(text, text + sizeof text, n).ptr - text)) {}
    std::string_view view() const { return {text, size}; }
    char text[24];
    std::size_t size;
};

// One template serves both ListPageLines and AppendListPage, so the list and the written file hold
// the same lines. Artist and album names go in unescaped.
template <class Sink>
void ListPage(Sink& out, const State& s)
{
    for (const std::string& line : ListPageHead(s))
        out.line(line);
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        const TArtist& artist = s.Artists[a];
        const NumberText artistNumber(a);
        out.line("<LI class=main>");
        // Anchor "art" plus the zero-based artist index.
        out.line("<a name=art", artistNumber.view(), ">", artist.Name, "</a>");
        out.line("<UL>");
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b) {
            out.line("<LI class=leaf>");
            // The target is unquoted and must match AlbumFileName(a, b, ".htm"), the name
            // SiteWriter gives the album page.
            out.line("<a href=tracks", artistNumber.view(), "_", NumberText(b).view(), ".htm target=\"album\">");
            out.line("<img src=\"cddisk.gif\" border=0>");
            out.line(artist.Albums[b].Name, "</a>");
            out.line("</LI>");
        }
        out.line("</UL>");
        out.line("</LI>");
    }
    out.line("</UL>");
    for (const std::string& line : CreditFooter())
        out.line(line);
    out.line(s.CopyrightHTML);
    out.line("</BODY>");
    out.line("</HTML>");
}

}  // namespace

Lines ListPageLines(const State& s)
{
    Lines l;
    LinesSink sink{l};
    ListPage(sink, s);
    return l;
}

namespace {

// The list page appended to bytes, straight from the catalog.
void AppendListPage(std::string& bytes, const State& s)
{
    // Sized once: the page of a large catalog runs to megabytes.
    std::size_t size = bytes.size() + 8192 + s.CopyrightHTML.size();
    // Only an estimate for reserve. About 64 bytes cover one artist's fixed markup and CR LFs, and
    // 112 one album's; a low guess only makes the string grow again.
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        const TArtist& artist = s.Artists[a];
        size += 64 + artist.Name.size();
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b)
            size += 112 + artist.Albums[b].Name.size();
    }
    bytes.reserve(size);
    BytesSink sink{bytes};
    ListPage(sink, s);
}

}  // namespace

std::string ListPageBytes(const State& s)
{
    std::string bytes;
    AppendListPage(bytes, s);
    return bytes;
}

// Fills the album frame before any album is chosen. The font size is written in pixels.
Lines EmptyTracksPageLines(const State& s)
{
    const TFrameStyle& t = s.TracksStyle;
    Lines l = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "  {font-size: " + Num(t.FontSize) + "px; font-family:\"" + t.FontName.str() + "\"}",
    };
    Append(l, LinkRules(t.FontColor));
    Append(l, {"</style>", "</HEAD>", BodyLine(t), "</BODY>", "</HTML>"});
    return l;
}

namespace {

// Built once per site by SiteWriter. AlbumPageLines builds a new one on each call.
AlbumPageFrame MakeAlbumPageFrame(const State& s)
{
    const TFrameStyle& t = s.TracksStyle;
    AlbumPageFrame f;
    f.head = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "  {" + FontDeclaration(t) + "}",
        "H1  {" + FontDeclaration(std::int64_t(t.FontSize) + 8, t.FontName.str(), t.FontColor) + "}",
    };
    Append(f.head, LinkRules(t.FontColor));
    Append(f.head, {"</style>", "</HEAD>", BodyLine(t)});
    f.foot = CreditFooter();
    // The script tag comes after the credits and before the closing tags.
    if (s.PlayerOnPages)
        f.foot.push_back(std::string("<script src=\"") + PlayerScriptName + "\"></script>");
    Append(f.foot, {"</BODY>", "</HTML>"});
    f.player = s.PlayerOnPages;
    // PlayAll is always set, while PlayAllExtended is set only with extended playlists.
    if (s.ExtendedPlaylists)
        f.playAllExtended = s.T(TextId::PlayAllExtended);
    f.playAll = s.T(TextId::PlayAll);
    return f;
}

template <class Sink>
void AlbumPage(Sink& out, const State& s, std::size_t artist, std::size_t album, const AlbumPageFrame& f)
{
    // artist and album must be valid indices into the catalog; they are not checked here.
    const TAlbum& b = s.Artists[artist].Albums[album];
    for (const std::string& line : f.head)
        out.line(line);
    out.line("<center><H1>", b.Name, "</H1></center>");
    // An empty cover name leaves out the whole centered image block.
    if (!b.Cover.empty()) {
        out.line("<center>");
        out.line("<img src=", Link{b.Cover}, ">");
        out.line("</center>");
    }
    // The hidden audio element carries the artist and the song count for the player script as data
    // attributes.
    if (f.player) {
        // Only the double quote, CR and LF are replaced, so the value stays one line inside its
        // quotes; "&" and "<" pass as they are.
        std::string artistName = s.Artists[artist].Name;
        std::string quoted;
        // One line, one attribute value, whatever the name holds.
        for (char c : artistName)
            quoted += c == '"' ? std::string("&quot;") : c == '\r' ? std::string("&#13;") : c == '\n' ? std::string("&#10;") : std::string(1, c);
        out.line("<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"", quoted,
                 "\" data-songs=\"", std::to_string(SongTotal(b)), "\"></audio>");
    }
    // Songs are numbered from 1 on the page, while their indices start at 0.
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const TSong& song = b.Songs[i];
        char number[24];
        auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        out.line("<a href=", Link{song.FileName}, ">", std::string_view(number, std::size_t(end - number)), ". ",
                 song.Title, "</a><br>");
    }
    out.line("<br><center>");
    // Both playlist links are relative names in the same folder, matching the files SiteWriter
    // writes.
    out.line("<a href=", AlbumFileName(artist, album, ".m3u"), ">", f.playAll, "</a><br>");
    if (!f.playAllExtended.empty())
        out.line("<a href=", AlbumFileName(artist, album, ".m3u8"), ">", f.playAllExtended, "</a><br>");
    out.line("</center>");
    for (const std::string& line : f.foot)
        out.line(line);
}

// One entry is one line: a line break inside it becomes %0D or %0A.
std::string_view EntryLine(std::string_view entry, std::string& encoded)
{
    // Two scans of the whole entry: find_first_of calls memchr once per byte.
    if (!std::memchr(entry.data(), '\n', entry.size()) && !std::memchr(entry.data(), '\r', entry.size()))
        return entry;
    // The result points either into entry or into encoded, so it is valid only until encoded is
    // reused. For example "a\nb.mp3" becomes "a%0Ab.mp3".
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
    // One buffer for the whole album, reused by every EntryLine call.
    std::string encoded;
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const std::string& file = b.Songs[i].FileName;
        if (!s.UseSiteURL) {
            out.line(EntryLine(file, encoded));
            continue;
        }
        // With a site address, every backslash in the whole entry, address and file name alike,
        // becomes "/".
        std::string entry = s.SiteURL + "/" + file;
        std::replace(entry.begin(), entry.end(), '\\', '/');
        out.line(EntryLine(entry, encoded));
    }
}

// The .m3u8 playlists.

bool Unreserved(unsigned char c)
{
    // The unreserved URI characters plus "/", so path separators stay and everything else, a colon
    // included, is escaped.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

// Escapes byte by byte: "a b.mp3" becomes "a%20b.mp3", and each byte of a multi-byte UTF-8
// character becomes its own %XX.
void AppendUriPath(std::string& out, std::string_view path)
{
    const char hex[] = "0123456789ABCDEF";
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
}

// The length of the UTF-8 sequence at the start of t, or 0 when it is not one.
std::size_t Utf8Length(std::string_view t)
{
    // t must not be empty: b(0) is read unchecked, and PlaylistText only calls with text left.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    // cont checks the bound, so a sequence cut short by the end of t gives 0 rather than a read
    // past it.
    auto cont = [&](std::size_t i) { return i < t.size() && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    // C0 and C1 are left out, because they can only start overlong forms.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // After E0 the second byte must be at least A0, and after ED it must be below A0. The
        // other three-byte leads take any continuation byte.
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))
            return 0;  // overlong, or a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // After F0 the second byte must be at least 90, and after F4 it must be below 90. The
        // other four-byte leads take any continuation byte.
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    // Reached by stray continuation bytes 80..BF, by C0 and C1, and by F5..FF.
    return 0;
}

std::string Seconds(std::int32_t ms)
{
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 gives 2. The 64-bit sum cannot
    // overflow near the int32 maximum, and any negative duration is written as -1.
    return ms < 0 ? std::string("-1") : std::to_string((std::int64_t(ms) + 500) / 1000);
}

template <class Sink>
void ExtendedEntries(Sink& out, const State& s, std::size_t artist, std::size_t album)
{
    const TArtist& a = s.Artists[artist];
    const TAlbum& b = a.Albums[album];
    // The artist name is converted once for the whole album.
    const std::string name = PlaylistText(a.Name);
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const TSong& song = b.Songs[i];
        // "#EXTINF:" seconds, a comma, then "artist - title". The entry line follows on the next
        // line.
        out.line("#EXTINF:", Seconds(song.DurationMs), ",", name, " - ", PlaylistText(song.Title));
        out.line(ExtendedEntry(s, song.FileName));
    }
}

template <class Sink>
void ExtendedPlaylist(Sink& out, const State& s, std::size_t artist, std::size_t album)
{
    out.line("#EXTM3U");
    // The header names the playlist after the artist and the album.
    out.line("#PLAYLIST:", PlaylistText(s.Artists[artist].Name), " - ",
             PlaylistText(s.Artists[artist].Albums[album].Name));
    ExtendedEntries(out, s, artist, album);
}

template <class Sink>
void ArtistPlaylist(Sink& out, const State& s, std::size_t artist)
{
    out.line("#EXTM3U");
    out.line("#PLAYLIST:", PlaylistText(s.Artists[artist].Name));
    // Every album of the artist in catalog order, under one header.
    for (std::size_t b = 0; b < AlbumTotal(s.Artists[artist]); ++b)
        ExtendedEntries(out, s, artist, b);
}

template <class Sink>
void CatalogPlaylist(Sink& out, const State& s)
{
    out.line("#EXTM3U");
    // Falls back to "Music Album" when the header text is empty.
    out.line("#PLAYLIST:", PlaylistText(s.HeaderText.empty() ? std::string("Music Album") : s.HeaderText));
    for (std::size_t a = 0; a < ArtistTotal(s); ++a)
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
            ExtendedEntries(out, s, a, b);
}

}  // namespace

// Zero-based, like AlbumFileName: artist 0 gives "artist0.m3u8".
std::string ArtistPlaylistName(std::size_t artist) { return "artist" + std::to_string(artist) + ".m3u8"; }

std::string ExtendedEntry(const State& s, const std::string& fileName)
{
    std::string out;
    // Without a site address the file name is escaped as it stands, so a backslash in it becomes
    // %5C. With an address, backslashes are turned into "/" first.
    if (!s.UseSiteURL) {
        AppendUriPath(out, fileName);
        return out;
    }
    std::string prefix = s.SiteURL + "/";
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    std::string encoded;
    // The address itself is not percent-encoded; only CR and LF in it become %0D and %0A.
    out = EntryLine(prefix, encoded);  // a line break in the address stays inside the entry
    std::string path = fileName;
    std::replace(path.begin(), path.end(), '\\', '/');
    AppendUriPath(out, path);
    return out;
}

// Makes display text for the .m3u8 files. It decodes four entities, turns control bytes into
// spaces, copies valid UTF-8 sequences, and replaces each byte that starts no valid sequence with
// a fixed three-byte sequence, then moves on by one byte. "Tom &amp; Jerry" becomes "Tom & Jerry".
std::string PlaylistText(const std::string& html)
{
    static const std::pair<std::string_view, char> entities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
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
            // Any other "&" (say "&nbsp;") falls through and is copied as one byte, leaving the
            // rest of the entity as text.
            if (decoded)
                continue;
        }
        // Tab, CR and LF become spaces too, so an #EXTINF or #PLAYLIST line never breaks.
        if (c < 0x20 || c == 0x7F) {
            out.push_back(' ');
            t.remove_prefix(1);
            continue;
        }
        std::size_t n = Utf8Length(t);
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
    // These wrappers each collect a fresh list through a LinesSink, with the same lines the writer
    // puts into the files.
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

Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album)
{
    Lines l;
    LinesSink sink{l};
    AlbumPage(sink, s, artist, album, MakeAlbumPageFrame(s));
    return l;
}

Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album)
{
    Lines l;
    LinesSink sink{l};
    Playlist(sink, s, artist, album);
    return l;
}

namespace {

// A file that could not be written, as the file services say it.
[[noreturn]] void RaiseWriteError(WriteStatus status, const std::string& path, const State* s)
{
    // WriteFailed gives the generic stream error with no path. Protected gives the localized text
    // when a State is given and the English text otherwise. Every other status is reported as a
    // file that cannot be created.
    switch (status) {
    case WriteStatus::WriteFailed:
        StreamWriteError();
    case WriteStatus::Protected:
        throw AppError((s ? s->T(TextId::AlbumFileOverwritten) : Text(TextId::AlbumFileOverwritten, LangEnglish)) + " " +
                       path);
    default:
        throw AppError("Cannot create file " + path);
    }
}

// 0 means choose by site size; SetWebAlbumThreads sets it.
std::atomic<unsigned> g_threads{0};

// Threads for writing a site of count files: one for a small site.
std::size_t WriterThreads(std::size_t count)
{
    // A nonzero setting wins whatever the size. Otherwise 300 files on 16 cores give 8 threads; a
    // reported 0 cores is clamped up to 2.
    if (unsigned n = g_threads.load())
        return n;
    if (count < 256)
        return 1;
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

// Unchanged counts as success: the file on disk already holds these bytes.
bool Done(WriteStatus status) { return status == WriteStatus::Written || status == WriteStatus::Unchanged; }

void AppendLines(std::string& bytes, const Lines& lines)
{
    // Reserves the exact size, each line plus two bytes for CR LF, before appending.
    std::size_t size = bytes.size();
    for (const std::string& line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
}

// The files of one run, numbered in the order they are written: 0 the index
// page, 1 head.htm, 2 list.htm, 3 tracks.htm, then each album's playlist and
// page, last the album icon. Everything but the index page lies in the site folder.
class SiteWriter {
public:
    // The frame is made once here and shared by every album page this writer builds.
    SiteWriter(const State& s, const std::string& indexPath)
        : m_state(s), m_indexPath(indexPath), m_folderPath(SiteFolder(s)), m_frame(MakeAlbumPageFrame(s))
    {
        // m_albums lists every (artist, album) pair in catalog order; m_firstAlbum[a] is the
        // position in it of artist a's first album, which JobOf uses.
        for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
            m_firstAlbum.push_back(m_albums.size());
            for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
                m_albums.emplace_back(a, b);
        }
        // Four fixed files, two per album and the icon. For 3 albums that is 4+6+1 = 11: files
        // 4..9 are the albums and 10 is the icon.
        m_base = 4 + 2 * m_albums.size() + 1;
        // The additions follow the site as it always was: the .m3u8 of each
        // album, of each artist and of the catalog, then player.js.
        m_count = m_base;
        // With 3 albums and 2 artists the additions are 3+2+1 = 6, making 17, and the player
        // script makes 18.
        if (s.ExtendedPlaylists)
            m_count += m_albums.size() + ArtistTotal(s) + 1;
        if (s.PlayerOnPages)
            m_count += 1;
        m_presence.assign(m_count, Presence::Unknown);
        // The album file's identity, so that prepare can refuse a site whose index or site files
        // would replace it.
        if (!s.AlbumFileName.empty())
            m_options.protect = IdentifyFile(s.AlbumFileName);
        m_writer = std::make_unique<FileWriter>(m_options);
    }

    std::size_t count() const { return m_count; }

    // Opens the folders and looks through the site folder once: which files are
    // there already, whether one of them is the album file; clears away
    // temporaries a killed run left. Throws before anything is written.
    void prepare()
    {
        std::string indexFolder;
        // The index may lie outside the site folder, so it gets its own Folder and name.
        SplitPath(m_indexPath, indexFolder, m_indexName);
        m_indexFolder = std::make_unique<Folder>(indexFolder);
        m_site = std::make_unique<Folder>(m_folderPath);
        const FileId& album = m_options.protect;
        struct stat st {};
        // Resolves the index name (following links) and stops with the protected error if it is
        // the album file itself.
        if (album.valid && m_indexFolder->ok() && ::fstatat(m_indexFolder->fd(), m_indexName.c_str(), &st, 0) == 0 &&
            album == FileId{st.st_dev, st.st_ino, true})
            RaiseWriteError(WriteStatus::Protected, m_indexPath, &m_state);
        struct stat siteSt {}, indexSt {};
        // The index folder is cleaned here only when it differs from the site folder (by device
        // and inode) or the site folder cannot be used; otherwise the scan below cleans it. siteSt
        // is filled only on this path.
        if (m_indexFolder->ok() && (!m_site->ok() || ::fstat(m_site->fd(), &siteSt) != 0 ||
                                    ::fstat(m_indexFolder->fd(), &indexSt) != 0 || siteSt.st_ino != indexSt.st_ino ||
                                    siteSt.st_dev != indexSt.st_dev))
            RemoveStaleTemporaries(m_indexFolder->fd());
        // Without a site folder every presence stays Unknown, and build later leaves each site
        // file without a name.
        if (!m_site->ok())
            return;
        // A second descriptor for the same folder, because closedir closes the descriptor
        // fdopendir took and m_site's own must stay open.
        int fd = ::openat(m_site->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!d) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        // Once the listing works, every fixed file starts out Absent until it is seen. Index 0 and
        // the additions stay Unknown, because JobOf never returns them.
        for (std::size_t i = 1; i < m_base; ++i)
            m_presence[i] = Presence::Absent;
        std::string protectedName;
        while (dirent* e = ::readdir(d)) {
            std::size_t job = JobOf(e->d_name);
            // Names the site does not use are left alone, except that names starting with "." are
            // checked as temporaries of a killed run.
            if (job == 0) {
                if (e->d_name[0] == '.')
                    RemoveIfStaleTemporary(m_site->fd(), e->d_name);
                continue;
            }
            m_presence[job] = Presence::Present;
            // Only the first listed file that is the album file is kept; after that, or with
            // nothing to protect, entries are only marked present.
            if (!album.valid || !protectedName.empty())
                continue;
            bool same = false;
            // A regular entry is compared by d_ino, taking the site folder's device, when siteSt
            // was filled (st_ino nonzero). Other entries are resolved with fstatat, which follows
            // links, so a link to the album file also counts. Directories and other types never
            // match.
            if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                if (e->d_type == DT_REG && siteSt.st_ino != 0)
                    same = siteSt.st_dev == album.dev && e->d_ino == album.ino;
                else
                    same = ::fstatat(m_site->fd(), e->d_name, &st, 0) == 0 &&
                           album == FileId{st.st_dev, st.st_ino, true};
            }
            if (same)
                protectedName = e->d_name;
        }
        ::closedir(d);
        // Thrown after the listing is closed, before any file is written.
        if (!protectedName.empty())
            RaiseWriteError(WriteStatus::Protected, SitePath(m_folderPath, protectedName), &m_state);
    }

    // One file of the site as built: its bytes, its folder and name there.
    struct Built {
        // bytes owns generated content and albumName owns generated names. data and name may point
        // into them, so they are valid only while this Built stays in place and until the next
        // build into it.
        std::string bytes;
        std::string albumName;
        std::string_view data;
        const char* name = nullptr;
        int folder = -1;
        // Copied from the scan, so that write knows whether the file may already exist.
        Presence presence = Presence::Unknown;
    };

    // Builds file i; safe from several threads at once.
    void build(std::size_t i, Built& f) const
    {
        std::string& bytes = f.bytes;
        // The buffer keeps its capacity across the batches a thread builds.
        bytes.clear();
        f.data = {};
        f.name = nullptr;
        f.presence = m_presence[i];
        if (i == 0) {
            AppendLines(bytes, IndexPageLines(m_state));
            // An index folder that could not be opened gives folder -1, which write turns into
            // CannotCreate.
            f.folder = m_indexFolder->ok() ? m_indexFolder->fd() : -1;
            f.name = m_indexName.c_str();
            f.data = bytes;
            return;
        }
        f.folder = m_site->ok() ? m_site->fd() : -1;
        // Without a site folder the name stays null and write reports CannotCreate.
        if (f.folder < 0)
            return;
        BytesSink sink{bytes};
        if (i == 1) {
            AppendLines(bytes, HeadPageLines(m_state));
            f.name = "head.htm";
        } else if (i == 2) {
            AppendListPage(bytes, m_state);
            f.name = "list.htm";
        } else if (i == 3) {
            AppendLines(bytes, EmptyTracksPageLines(m_state));
            f.name = "tracks.htm";
        } else if (i == m_base - 1) {
            // The icon is a static byte array, so data is set here and not replaced by bytes
            // below.
            f.data = std::string_view(reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize);
            f.name = "cddisk.gif";
        } else if (i >= m_base) {
            // The additions' bytes go into the sink, except the player script, whose static bytes
            // Addition puts into data.
            f.albumName = Addition(i, &sink, &f.data);
            f.name = f.albumName.c_str();
        } else {
            // Each album has two consecutive numbers. i = 7 gives (7-4)/2 = 1, the second album,
            // and the odd remainder makes it the page.
            auto [a, b] = m_albums[(i - 4) / 2];
            if ((i - 4) % 2 == 0) {
                Playlist(sink, m_state, a, b);
                f.albumName = AlbumFileName(a, b, ".m3u");
            } else {
                AlbumPage(sink, m_state, a, b, m_frame);
                f.albumName = AlbumFileName(a, b, ".htm");
            }
            f.name = f.albumName.c_str();
        }
        // An empty generated file also ends up here, pointing at the empty bytes.
        if (f.data.empty())
            f.data = bytes;
    }

    // Writes a built file; safe from several threads at once.
    WriteStatus write(const Built& f) const
    {
        // Folder or name missing, as build leaves them when a folder could not be opened.
        if (f.folder < 0 || !f.name)
            return WriteStatus::CannotCreate;
        return m_writer->write(f.folder, f.name, f.data, f.presence);
    }

    const FileWriter& writer() const { return *m_writer; }

    // The same numbering as build, for error messages. Addition with no sink or data only returns
    // the name.
    std::string path(std::size_t i) const
    {
        if (i == 0)
            return m_indexPath;
        if (i == 1)
            return SitePath(m_folderPath, "head.htm");
        if (i == 2)
            return SitePath(m_folderPath, "list.htm");
        if (i == 3)
            return SitePath(m_folderPath, "tracks.htm");
        if (i == m_base - 1)
            return SitePath(m_folderPath, "cddisk.gif");
        if (i >= m_base)
            return SitePath(m_folderPath, Addition(i, nullptr, nullptr));
        auto [a, b] = m_albums[(i - 4) / 2];
        return SitePath(m_folderPath, AlbumFileName(a, b, (i - 4) % 2 == 0 ? ".m3u" : ".htm"));
    }

private:
    // The file number of a name in the site folder; 0 for a name the site does not use.
    std::size_t JobOf(const char* name) const
    {
        // The inverse of the numbering, for the fixed names and the album files only. The .m3u8
        // files, the artist playlists and the player script give 0.
        if (std::strcmp(name, "head.htm") == 0)
            return 1;
        if (std::strcmp(name, "list.htm") == 0)
            return 2;
        if (std::strcmp(name, "tracks.htm") == 0)
            return 3;
        if (std::strcmp(name, "cddisk.gif") == 0)
            return m_base - 1;
        if (std::strncmp(name, "tracks", 6) != 0)
            return 0;
        const char* p = name + 6;
        std::size_t a = 0, b = 0;
        if (!Digits(p, a) || *p++ != '_' || !Digits(p, b))
            return 0;
        bool page = std::strcmp(p, ".htm") == 0;
        if (!page && std::strcmp(p, ".m3u") != 0)
            return 0;
        // Only albums in the catalog count. With m_firstAlbum[1] = 3, "tracks1_2.m3u" gives
        // 4+2*(3+2)+0 = 14.
        if (a >= m_firstAlbum.size() || b >= AlbumTotal(m_state.Artists[a]))
            return 0;
        return 4 + 2 * (m_firstAlbum[a] + b) + (page ? 1 : 0);
    }

    // A number as the page names write it: no sign, no leading zero.
    static bool Digits(const char*& p, std::size_t& n)
    {
        // At most ten digits are read, and a longer run fails. "0" passes and "012" fails, so each
        // name maps to exactly the file AlbumFileName would name it.
        const char* start = p;
        n = 0;
        while (*p >= '0' && *p <= '9' && p - start < 10)
            n = n * 10 + std::size_t(*p++ - '0');
        return p > start && !(*start == '0' && p - start > 1) && !(*p >= '0' && *p <= '9');
    }

    // A reference: the State must outlive the writer.
    const State& m_state;
    std::string m_indexPath, m_indexName, m_folderPath;
    std::unique_ptr<Folder> m_indexFolder, m_site;
    AlbumPageFrame m_frame;
    std::vector<std::pair<std::size_t, std::size_t>> m_albums;
    std::vector<std::size_t> m_firstAlbum;
    // One entry per file number, filled by prepare and only read by build.
    std::vector<Presence> m_presence;
    std::size_t m_count = 0;
    std::size_t m_base = 0;  // the files of the site without the additions

    // The name of addition i; with a sink, its bytes go there (or into data).
    std::string Addition(std::size_t i, BytesSink* sink, std::string_view* data) const
    {
        // The additions come in a fixed order: album .m3u8 files, artist playlists, the catalog
        // playlist, then the player script.
        std::size_t k = i - m_base;
        if (m_state.ExtendedPlaylists) {
            if (k < m_albums.size()) {
                auto [a, b] = m_albums[k];
                if (sink)
                    ExtendedPlaylist(*sink, m_state, a, b);
                return AlbumFileName(a, b, ".m3u8");
            }
            k -= m_albums.size();
            if (k < ArtistTotal(m_state)) {
                if (sink)
                    ArtistPlaylist(*sink, m_state, k);
                return ArtistPlaylistName(k);
            }
            k -= ArtistTotal(m_state);
            if (k == 0) {
                if (sink)
                    CatalogPlaylist(*sink, m_state);
                return CatalogPlaylistName;
            }
        }
        // Reached for the last addition, or for every addition when extended playlists are off,
        // when only the player script follows m_base.
        if (data)
            *data = std::string_view(reinterpret_cast<const char*>(PlayerScriptBytes), PlayerScriptSize);
        return PlayerScriptName;
    }
    // Filled in the constructor before the FileWriter is made from it.
    WriteOptions m_options;
    std::unique_ptr<FileWriter> m_writer;
};

}  // namespace

// 0 returns to the automatic choice in WriterThreads.
void SetWebAlbumThreads(unsigned threads) { g_threads.store(threads); }

void WriteBytesFile(const std::string& path, const void* data, std::size_t size)
{
    // A new file appears only when whole and an old one is replaced only by a
    // whole one, so that a full disk or a kill never leaves a page cut short.
    WriteStatus status = WriteFile(path, std::string_view(static_cast<const char*>(data), size), WriteOptions{});
    // No State is passed here, so a protected file is reported in English.
    if (!Done(status))
        RaiseWriteError(status, path, nullptr);
}

void WriteLinesFile(const std::string& path, const Lines& lines)
{
    std::string bytes;
    AppendLines(bytes, lines);
    WriteBytesFile(path, bytes.data(), bytes.size());
}

void WriteWebAlbum(State& s, const std::string& indexPath)
{
    // Fails before any folder is opened or any file is written.
    CheckWebAlbumPrecondition(s);
    SiteWriter site(s, indexPath);
    // prepare may throw; nothing is written before it succeeds.
    site.prepare();
    SiteWriter::Built index;
    // The index is built and written on this thread, before any other file. IndexPage is set only
    // once it succeeds.
    site.build(0, index);
    WriteStatus status = site.write(index);
    if (!Done(status))
        RaiseWriteError(status, indexPath, &s);
    s.IndexPage = indexPath;

    // The rest is spread over a few threads, each taking the next few files in
    // order: it builds them, finds at one go those already right, writes the
    // others. The failure reported is the first in that order: every file before
    // it is whole, and a file after it is either untouched or written whole.
    const std::size_t count = site.count();
    constexpr std::size_t Batch = UnchangedFinder::Batch;
    // next starts at 1 because the index is done. A firstFailure equal to count means no failure.
    std::atomic<std::size_t> next{1}, firstFailure{count};
    std::mutex failureLock;
    WriteStatus failure = WriteStatus::Written;
    std::exception_ptr error;
    // Under the lock only the smallest failing number and its status or exception are kept; other
    // threads read firstFailure without the lock, only to stop early.
    auto fail = [&](std::size_t i, WriteStatus st, std::exception_ptr e) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (i < firstFailure.load()) {
            firstFailure = i;
            failure = st;
            error = e;
        }
    };
    auto work = [&] {
        // Each thread has its own buffers and its own finder, which is made the first time a batch
        // needs it.
        std::vector<SiteWriter::Built> files(Batch);
        BatchFile look[Batch];
        std::unique_ptr<UnchangedFinder> finder;
        for (;;) {
            // Each claim is Batch consecutive numbers. A batch starting beyond a known failure is
            // not built.
            const std::size_t first = next.fetch_add(Batch);
            if (first >= count || first > firstFailure.load())
                return;
            std::size_t n = std::min(Batch, count - first), present = 0;
            for (std::size_t k = 0; k < n; ++k) {
                look[k] = BatchFile{};
                try {
                    site.build(first + k, files[k]);
                } catch (...) {
                    fail(first + k, WriteStatus::WriteFailed, std::current_exception());
                    n = k;
                    break;
                }
                // Files known to be absent, or with no folder, are not compared and are simply
                // written.
                if (files[k].presence != Presence::Absent && files[k].folder >= 0) {
                    look[k] = BatchFile{files[k].name, files[k].data};
                    ++present;
                }
            }
            // Into an empty folder there is nothing to look at.
            if (present > 0) {
                try {
                    if (!finder)
                        finder = std::make_unique<UnchangedFinder>(site.writer());
                    // Every file in a batch lies in the site folder (the index is never in one),
                    // so the first file's folder serves the whole batch.
                    finder->find(files[0].folder, look, n);
                } catch (const std::bad_alloc&) {
                    // Short of memory for the look: each file is compared as it is written.
                }
            }
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = first + k;
                // Nothing at or after a recorded failure is written, so every file after it is
                // either untouched or written whole.
                if (i >= firstFailure.load())
                    return;
                if (look[k].unchanged)
                    continue;
                // If write throws, st stays WriteFailed and the exception is what fail keeps.
                WriteStatus st = WriteStatus::WriteFailed;
                std::exception_ptr e;
                try {
                    st = site.write(files[k]);
                } catch (...) {
                    e = std::current_exception();
                }
                if (e || !Done(st))
                    fail(i, st, e);
            }
        }
    };
    // The calling thread is one of the workers, so threads - 1 helpers are started.
    const std::size_t threads = WriterThreads(count);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    // A recorded exception is rethrown in preference to a status.
    if (error)
        std::rethrow_exception(error);
    // The message names the file that failed first in number order.
    if (firstFailure.load() < count)
        RaiseWriteError(failure, site.path(firstFailure.load()), &s);
}

}  // namespace musalbum
