#include "web_album.h"

#include <algorithm>
#include <string_view>

#include "album_icon.h"
#include "errors.h"
#include "safe_file.h"

namespace musalbum {

namespace {

const char* const Title = "<title>Music Album</title>";
constexpr int PlayAllText = 51;

// Counts never reach past what the catalog holds (an album file from elsewhere
// may carry counts its records do not back).
std::size_t ArtistTotal(const State& s)
{
    return s.ArtistCount <= 0 ? 0 : std::min<std::size_t>(std::size_t(s.ArtistCount), s.Artists.size());
}
std::size_t AlbumTotal(const TArtist& a) { return std::min<std::size_t>(a.AlbumCount, a.Albums.size()); }
std::size_t SongTotal(const TAlbum& b) { return std::min<std::size_t>(b.SongCount, b.Songs.size()); }

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string Num(std::int64_t n) { return std::to_string(n); }

bool Escaped(unsigned char c)
{
    switch (c) {
    case '"': case '#': case '%': case '&': case '\'': case '<': case '>': case '?': case '`':
        return true;
    default:
        return c <= 0x20 || c >= 0x7F;
    }
}

[[noreturn]] void StreamWriteError() { throw AppError("Stream write error"); }

}  // namespace

void CheckWebAlbumPrecondition(const State& s)
{
    if (!s.AlbumDirSet || s.ArtistCount <= 0)
        throw AppError(s.T(37));
}

std::string SitePath(const std::string& albumDir, const std::string& name) { return albumDir + "/" + name; }

std::string LinkValue(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (Escaped(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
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

Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album)
{
    const TFrameStyle& t = s.TracksStyle;
    const TAlbum& b = s.Artists[artist].Albums[album];
    Lines l = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "  {" + FontDeclaration(t) + "}",
        "H1  {" + FontDeclaration(std::int64_t(t.FontSize) + 8, t.FontName.str(), t.FontColor) + "}",
    };
    Append(l, LinkRules(t.FontColor));
    Append(l, {"</style>", "</HEAD>", BodyLine(t), "<center><H1>" + b.Name + "</H1></center>"});
    if (!b.Cover.empty())
        Append(l, {"<center>", "<img src=" + LinkValue(b.Cover) + ">", "</center>"});
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const TSong& song = b.Songs[i];
        l.push_back("<a href=" + LinkValue(song.FileName) + ">" + std::to_string(i + 1) + ". " + song.Title +
                    "</a><br>");
    }
    Append(l, {
        "<br><center>",
        "<a href=" + AlbumFileName(artist, album, ".m3u") + ">" + s.T(PlayAllText) + "</a><br>",
        "</center>",
    });
    Append(l, CreditFooter());
    Append(l, {"</BODY>", "</HTML>"});
    return l;
}

Lines PlaylistLines(const State& s, std::size_t artist, std::size_t album)
{
    const TAlbum& b = s.Artists[artist].Albums[album];
    Lines l;
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const std::string& file = b.Songs[i].FileName;
        if (!s.UseSiteURL) {
            l.push_back(file);
            continue;
        }
        std::string entry = s.SiteURL + "/" + file;
        std::replace(entry.begin(), entry.end(), '\\', '/');
        l.push_back(entry);
    }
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
    std::string bytes;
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
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b) {
            WriteLinesFile(SitePath(folder, AlbumFileName(a, b, ".m3u")), PlaylistLines(s, a, b));
            WriteLinesFile(SitePath(folder, AlbumFileName(a, b, ".htm")), AlbumPageLines(s, a, b));
        }
    }
    WriteBytesFile(SitePath(folder, "cddisk.gif"), AlbumIconBytes, AlbumIconSize);
}

}  // namespace musalbum
