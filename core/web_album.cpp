#include "web_album.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "album_icon.h"
#include "errors.h"
#include "paths.h"
#include "safe_file.h"

namespace musalbum {

namespace {

const char* const Title = "<title>Music Album</title>";

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string Num(std::int64_t n) { return std::to_string(n); }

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
    char text[4];  // the byte itself, or %XX; the last byte is spare
    std::uint8_t size;
};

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
    std::string_view path;
};

void AppendLinkValue(std::string& out, std::string_view path)
{
    // "Op.27:No.2.mp3" or "javascript:x.mp3" would be read as a scheme: "./" keeps
    // them paths. Only the part before the first "/" can be taken for one.
    std::string_view first = path.substr(0, path.find('/'));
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

void AppendPart(std::string& out, std::string_view part) { out.append(part); }
void AppendPart(std::string& out, Link link) { AppendLinkValue(out, link.path); }

// Where page lines go: a list of lines (the page builders), or straight into a
// file's bytes, each line followed by CR LF (the writer: no list per page).
struct LinesSink {
    Lines& lines;
    template <class... Parts>
    void line(const Parts&... parts)
    {
        std::string l;
        (AppendPart(l, parts), ...);
        lines.push_back(std::move(l));
    }
};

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
    Lines head;  // up to and with the BODY line
    Lines foot;  // after the play-all block
    std::string playAll;
};

[[noreturn]] void StreamWriteError() { throw AppError("Stream write error"); }

}  // namespace

void CheckWebAlbumPrecondition(const State& s)
{
    if (!s.AlbumDirSet || s.ArtistCount <= 0)
        throw AppError(s.T(TextId::NotEnoughData));
}

std::string SitePath(const std::string& albumDir, const std::string& name) { return albumDir + "/" + name; }

std::string LinkValue(const std::string& path)
{
    std::string out;
    AppendLinkValue(out, path);
    return out;
}

std::string BodyLine(const TFrameStyle& s)
{
    std::string line = "<BODY";
    if (s.HasBackImage)
        line += " BackGround=\"" + LinkValue(s.BackImage.str()) + "\"";
    if (s.HasBackColor)
        line += " BgColor= #" + ColorText(s.BackColor);
    return line + ">";
}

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

std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension)
{
    return "tracks" + std::to_string(artist) + "_" + std::to_string(album) + extension;
}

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

Lines ListPageLines(const State& s)
{
    const char* const leaders = "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; ";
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
    Append(l, LinkRules(s.AlbumListFont.FontColor));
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
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        const TArtist& artist = s.Artists[a];
        Append(l, {"<LI class=main>", "<a name=art" + std::to_string(a) + ">" + artist.Name + "</a>", "<UL>"});
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b) {
            Append(l, {
                "<LI class=leaf>",
                "<a href=" + AlbumFileName(a, b, ".htm") + " target=\"album\">",
                "<img src=\"cddisk.gif\" border=0>",
                artist.Albums[b].Name + "</a>",
                "</LI>",
            });
        }
        Append(l, {"</UL>", "</LI>"});
    }
    l.push_back("</UL>");
    Append(l, CreditFooter());
    Append(l, {s.CopyrightHTML, "</BODY>", "</HTML>"});
    return l;
}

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
    Append(f.foot, {"</BODY>", "</HTML>"});
    f.playAll = s.T(TextId::PlayAll);
    return f;
}

template <class Sink>
void AlbumPage(Sink& out, const State& s, std::size_t artist, std::size_t album, const AlbumPageFrame& f)
{
    const TAlbum& b = s.Artists[artist].Albums[album];
    for (const std::string& line : f.head)
        out.line(line);
    out.line("<center><H1>", b.Name, "</H1></center>");
    if (!b.Cover.empty()) {
        out.line("<center>");
        out.line("<img src=", Link{b.Cover}, ">");
        out.line("</center>");
    }
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const TSong& song = b.Songs[i];
        char number[24];
        auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        out.line("<a href=", Link{song.FileName}, ">", std::string_view(number, std::size_t(end - number)), ". ",
                 song.Title, "</a><br>");
    }
    out.line("<br><center>");
    out.line("<a href=", AlbumFileName(artist, album, ".m3u"), ">", f.playAll, "</a><br>");
    out.line("</center>");
    for (const std::string& line : f.foot)
        out.line(line);
}

// One entry is one line: a line break inside it becomes %0D or %0A.
std::string_view EntryLine(std::string_view entry, std::string& encoded)
{
    if (entry.find_first_of("\r\n") == std::string_view::npos)
        return entry;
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
        if (!s.UseSiteURL) {
            out.line(EntryLine(file, encoded));
            continue;
        }
        std::string entry = s.SiteURL + "/" + file;
        std::replace(entry.begin(), entry.end(), '\\', '/');
        out.line(EntryLine(entry, encoded));
    }
}

}  // namespace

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

void WriteBytesFile(const std::string& path, const void* data, std::size_t size)
{
    // Written beside the old file and put in its place only when whole, so that
    // a full disk never leaves an earlier page cut short.
    switch (ReplaceFile(path, std::string_view(static_cast<const char*>(data), size), false)) {
    case ReplaceResult::Ok:
        return;
    case ReplaceResult::CannotCreate:
        throw AppError("Cannot create file " + path);
    case ReplaceResult::WriteFailed:
        StreamWriteError();
    }
}

void WriteLinesFile(const std::string& path, const Lines& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteBytesFile(path, bytes.data(), bytes.size());
}

void WriteWebAlbum(State& s, const std::string& indexPath)
{
    CheckWebAlbumPrecondition(s);
    WriteLinesFile(indexPath, IndexPageLines(s));
    s.IndexPage = indexPath;
    const std::string folder = SiteFolder(s);
    WriteLinesFile(SitePath(folder, "head.htm"), HeadPageLines(s));
    WriteLinesFile(SitePath(folder, "list.htm"), ListPageLines(s));
    WriteLinesFile(SitePath(folder, "tracks.htm"), EmptyTracksPageLines(s));
    // The album pages and playlists are most of the site: one buffer serves them all.
    const AlbumPageFrame frame = MakeAlbumPageFrame(s);
    std::string bytes;
    BytesSink sink{bytes};
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b) {
            bytes.clear();
            Playlist(sink, s, a, b);
            WriteBytesFile(SitePath(folder, AlbumFileName(a, b, ".m3u")), bytes.data(), bytes.size());
            bytes.clear();
            AlbumPage(sink, s, a, b, frame);
            WriteBytesFile(SitePath(folder, AlbumFileName(a, b, ".htm")), bytes.data(), bytes.size());
        }
    }
    WriteBytesFile(SitePath(folder, "cddisk.gif"), AlbumIconBytes, AlbumIconSize);
}

}  // namespace musalbum
