/*
 * Builds the HTML of the frameset site: the index page splitting the window into head, list and
 * album frames, the head page, the artist list, the empty tracks page and one page per album. The
 * list and album pages are written once, as templates over a sink. The same code therefore fills a
 * Lines vector or appends bytes straight into a file buffer. Each page except the index page
 * passes through DeclareUtf8 once complete. Album pages share an AlbumPageFrame built once per
 * site. LinkValue percent-encodes paths through a table built once from EscapedByRule.
 */
#include "core/site/site_pages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "core/catalog/page_style.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"

namespace musalbum {

namespace {

// This one title is shared by every page, including the index frameset.
const char* const Title = "<title>Music Album</title>";

void Append(Lines& to, const Lines& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string Num(std::int64_t n) { return std::to_string(n); }

// This decides byte by byte. Every byte from 0x80 is escaped, so each byte of a multi-byte UTF-8
// name becomes its own %XX; a blank becomes %20.
bool EscapedByRule(unsigned char c)
{
    switch (c) {
    case '"':
    case '#':
    case '%':
    case '&':
    case '\'':
    case '<':
    case '>':
    case '?':
    case '`':
    case '\\':  // browsers read it as "/" in links, but on Linux it is a letter of the name
        return true;
    default:
        return c <= 0x20 || c >= 0x7F;
    }
}

// The rule as a table: LinkValue runs over every song's path.
const PercentTable& LinkTable()
{
    // A function-local static is initialised once, and the language makes that first
    // initialisation thread-safe. That matters because album pages may be built from several
    // threads.
    static const PercentTable table = MakePercentTable(EscapedByRule);
    return table;
}

}  // namespace

void AppendLinkValue(std::string& out, std::string_view path)
{
    // "Op.27:No.2.mp3" or "javascript:x.mp3" would be read as a scheme: "./" keeps
    // them paths. Only the part before the first "/" can be taken for one.
    std::string_view first = path.substr(0, path.find('/'));
    // With no "/" in the path, substr(0, npos) is the whole path. "Music/a:b.mp3" has first part
    // "Music", with no ":", so it gets no prefix. "Op.27:No.2.mp3" gets "./" because its ":" comes
    // before any "/".
    if (first.find(':') != std::string_view::npos)
        out.append("./");
    AppendPercentEncoded(out, path, LinkTable());
}

std::string SitePath(const std::string& albumDir, const std::string& name) { return albumDir + "/" + name; }

std::string LinkValue(const std::string& path)
{
    std::string out;
    AppendLinkValue(out, path);
    return out;
}

// Each attribute is added only when its flag is set, so a style with neither flag gives just
// "<BODY>". The background path goes through LinkValue like any other link.
std::string BodyLine(const TFrameStyle& s)
{
    std::string line = "<BODY";
    if (s.HasBackImage)
        line += " BackGround=\"" + LinkValue(s.BackImage.str()) + "\"";
    if (s.HasBackColor)
        line += " BgColor= #" + ColorText(s.BackColor);
    return line + ">";
}

// Visited links keep the normal colour, and only hover uses a fixed red.
Lines LinkRules(std::uint32_t color)
{
    return {
        "a:link {TEXT-DECORATION: none; color: #" + ColorText(color) + "}",
        "a:visited {TEXT-DECORATION: none; color: #" + ColorText(color) + "}",
        "a:hover {color: #FF0000; TEXT-DECORATION: none}",
    };
}

std::string CreditLine()
{
    return std::string("Page created by <a href=\"") + HomePageAddress + "\"><b>Quavella</b></a>";
}

Lines CreditFooter() { return {"<center><br><br><font size=1>", CreditLine(), "</font></center>"}; }

// The year goes straight before the link, and the href is scheme and address joined with nothing
// between.
std::string CopyrightLine(int year, const std::string& scheme, const std::string& address,
                          const std::string& name)
{
    return "<center><br><font size=1>Copyright &copy;" + std::to_string(year) + "<a href=\"" + scheme +
           address + "\">" + name + "</A> All rights reserved." + "</font></center>";
}

// For example, artist 2, album 5 and ".htm" give "tracks2_5.htm", the name the list page links to.
std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension)
{
    return "tracks" + std::to_string(artist) + "_" + std::to_string(album) + extension;
}

namespace {

const char* const Utf8Declaration = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";

}  // namespace

// Returns true only when the page has at least one byte beyond ASCII and every such byte starts a
// sequence that Utf8Length accepts. Plain ASCII gives false, and so does a single invalid byte
// anywhere.
bool NeedsUtf8Declaration(std::string_view page)
{
    // Every page of every run passes here: ASCII is skipped eight bytes at a time.
    const char* p = page.data();
    const char* const end = p + page.size();
    bool beyondAscii = false;
    while (p < end) {
        std::uint64_t word;
        // memcpy reads eight bytes without any alignment rule; the mask tests the top bit of each.
        // The loop stops at the first word holding a non-ASCII byte, or when fewer than eight
        // bytes remain.
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
            p += 8;
        if (p == end)
            break;
        // The bytes from here to the non-ASCII one are stepped one at a time; the fast loop
        // resumes after the next multi-byte sequence.
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        // Utf8Length returns how many bytes the sequence at p takes, so the whole sequence is
        // skipped at once; 0 marks bytes that are not UTF-8.
        const std::size_t n = Utf8Length(std::string_view(p, std::size_t(end - p)));
        if (n == 0)
            return false;  // bytes of another code page: saying UTF-8 would garble them
        beyondAscii = true;
        p += n;
    }
    return beyondAscii;
}

void DeclareUtf8(std::string& bytes, std::size_t pageStart)
{
    if (!NeedsUtf8Declaration(std::string_view(bytes).substr(pageStart)))
        return;
    // The search starts at pageStart, so an earlier page in the same buffer is neither checked nor
    // changed. The META line goes after the 8 bytes of "<HEAD>\r\n", with its own CR LF to match
    // the file's line ends. A page without that exact line is left as it is.
    const std::size_t head = bytes.find("<HEAD>\r\n", pageStart);
    if (head != std::string::npos)
        bytes.insert(head + 8, std::string(Utf8Declaration) + "\r\n");
}

void DeclareUtf8(Lines& lines)
{
    std::string page;
    // The lines are joined without separators; only their bytes beyond ASCII matter to the check.
    for (const std::string& line : lines)
        page += line;
    if (!NeedsUtf8Declaration(page))
        return;
    // Only a line exactly equal to "<HEAD>" matches.
    auto head = std::find(lines.begin(), lines.end(), "<HEAD>");
    if (head != lines.end())
        lines.insert(head + 1, Utf8Declaration);
}

// The frame names matter: list.htm links open in the frame named 'album'. rows and cols give the
// header height and list width as percentages.
Lines IndexPageLines(const SiteLook& s)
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

// HeaderText goes into the page as given, so any markup in it is kept.
Lines HeadPageLines(const SiteLook& s)
{
    Lines l = {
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
    DeclareUtf8(l);
    return l;
}

namespace {

// The list page up to and with the opening of the artists' list.
Lines ListPageHead(const SiteLook& s)
{
    // These leaders are shared by the artist (.main) and album (.leaf) items.
    const char* const leaders = "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; ";
    Lines l = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "BODY {",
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
    // The "UL UL" rule hides each artist's album list. On a click, outline() finds the nearest LI,
    // takes its first UL child and switches its display between "block" and "", which falls back
    // to the hidden style.
    Append(l,
           {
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
    // 24 characters hold any 64-bit size_t, which has at most 20 digits.
    explicit NumberText(std::size_t n)
        : size(std::size_t(std::to_chars(text, text + sizeof text, n).ptr - text))
    {
    }
    std::string_view view() const { return {text, size}; }
    char text[24];
    std::size_t size;
};

// Sink needs only a variadic line(...), so LinesSink and BytesSink take the same calls. Artist and
// album names go in as given.
template <class Sink>
void ListPage(Sink& out, const Catalog& c, const SiteLook& s)
{
    for (const std::string& line : ListPageHead(s))
        out.line(line);
    for (std::size_t a = 0; a < ArtistTotal(c); ++a) {
        const TArtist& artist = c.Artists[a];
        const NumberText artistNumber(a);
        out.line("<LI class=main>");
        out.line("<a name=art", artistNumber.view(), ">", artist.Name, "</a>");
        out.line("<UL>");
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b) {
            out.line("<LI class=leaf>");
            // This spells the AlbumFileName(a, b, ".htm") name from the reused digits without
            // building a string.
            out.line("<a href=tracks", artistNumber.view(), "_", NumberText(b).view(),
                     ".htm target=\"album\">");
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

Lines ListPageLines(const Catalog& c, const SiteLook& s)
{
    Lines l;
    LinesSink sink{l};
    ListPage(sink, c, s);
    DeclareUtf8(l);
    return l;
}

void AppendListPage(std::string& bytes, const Catalog& c, const SiteLook& s)
{
    // Sized once: the page of a large catalog runs to megabytes.
    std::size_t size = bytes.size() + 8192 + s.CopyrightHTML.size();
    for (std::size_t a = 0; a < ArtistTotal(c); ++a) {
        const TArtist& artist = c.Artists[a];
        size += 64 + artist.Name.size();
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b)
            size += 112 + artist.Albums[b].Name.size();
    }
    bytes.reserve(size);
    // Taken before anything is appended, so DeclareUtf8 scans only this page.
    const std::size_t start = bytes.size();
    BytesSink sink{bytes};
    ListPage(sink, c, s);
    DeclareUtf8(bytes, start);
}

std::string ListPageBytes(const State& s)
{
    std::string bytes;
    AppendListPage(bytes, s);
    return bytes;
}

Lines EmptyTracksPageLines(const SiteLook& s)
{
    // The initial content of the album frame: the tracks style and link colours, with an empty
    // body.
    const TFrameStyle& t = s.TracksStyle;
    Lines l = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "BODY  {font-size: " + Num(t.FontSize) + "px; font-family:\"" + t.FontName.str() + "\"}",
    };
    Append(l, LinkRules(t.FontColor));
    Append(l, {"</style>", "</HEAD>", BodyLine(t), "</BODY>", "</HTML>"});
    DeclareUtf8(l);
    return l;
}

namespace {

template <class Sink>
void AlbumPage(Sink& out, const Catalog& c, std::size_t artist, std::size_t album, const AlbumPageFrame& f)
{
    const TAlbum& b = c.Artists[artist].Albums[album];
    for (const std::string& line : f.head)
        out.line(line);
    // Names of albums and songs go in as given; only the artist name in the data attribute passes
    // through AttributeText.
    out.line("<center><H1>", b.Name, "</H1></center>");
    if (!b.Cover.empty()) {
        out.line("<center>");
        out.line("<img src=", Link{b.Cover}, ">");
        out.line("</center>");
    }
    if (f.player)
        out.line("<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"",
                 AttributeText(c.Artists[artist].Name), "\" data-songs=\"", std::to_string(SongTotal(b)),
                 "\"></audio>");
    for (std::size_t i = 0; i < SongTotal(b); ++i) {
        const TSong& song = b.Songs[i];
        char number[24];
        // Songs are numbered from 1: index 0 is shown as "1.".
        auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        out.line("<a href=", Link{song.FileName}, ">", std::string_view(number, std::size_t(end - number)),
                 ". ", song.Title, "</a><br>");
    }
    out.line("<br><center>");
    // The playlist links use the AlbumFileName names that SiteFileList also gives the playlist
    // files.
    out.line("<a href=", AlbumFileName(artist, album, ".m3u"), ">", f.playAll, "</a><br>");
    // playAllExtended is empty without extended playlists, so the .m3u8 link is left out then.
    if (!f.playAllExtended.empty())
        out.line("<a href=", AlbumFileName(artist, album, ".m3u8"), ">", f.playAllExtended, "</a><br>");
    out.line("</center>");
    for (const std::string& line : f.foot)
        out.line(line);
}

}  // namespace

AlbumPageFrame MakeAlbumPageFrame(const SiteLook& s, const Session& session)
{
    const TFrameStyle& t = s.TracksStyle;
    AlbumPageFrame f;
    f.head = {
        "<HTML>",
        "<HEAD>",
        Title,
        "<style type=\"text/css\">",
        "BODY  {" + FontDeclaration(t) + "}",
        "H1  {" + FontDeclaration(std::int64_t(t.FontSize) + 8, t.FontName.str(), t.FontColor) + "}",
    };
    Append(f.head, LinkRules(t.FontColor));
    Append(f.head, {"</style>", "</HEAD>", BodyLine(t)});
    f.foot = CreditFooter();
    if (s.PlayerOnPages)
        f.foot.push_back(std::string("<script src=\"") + PlayerScriptName + "\"></script>");
    Append(f.foot, {"</BODY>", "</HTML>"});
    f.player = s.PlayerOnPages;
    if (s.ExtendedPlaylists)
        f.playAllExtended = session.T(TextId::PlayAllExtended);
    f.playAll = session.T(TextId::PlayAll);
    return f;
}

void AppendAlbumPage(std::string& bytes, const Catalog& c, std::size_t artist, std::size_t album,
                     const AlbumPageFrame& frame)
{
    const std::size_t start = bytes.size();
    BytesSink sink{bytes};
    AlbumPage(sink, c, artist, album, frame);
    // Only the part appended from start is checked and marked, so a buffer holding other files'
    // bytes is not scanned again.
    DeclareUtf8(bytes, start);
}

Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album)
{
    Lines l;
    LinesSink sink{l};
    // Builds a new frame for this one page; the site writer builds a frame once and reuses it for
    // every album page.
    AlbumPage(sink, s, artist, album, MakeAlbumPageFrame(s, s));
    DeclareUtf8(l);
    return l;
}

}  // namespace musalbum
