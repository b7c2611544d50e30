/*
 * Builds the HTML pages of the modern site as strings, each written line by line through
 * BytesSink. The pages are an index page (header, artist list and an iframe named album), a header
 * page, a list page, an empty tracks page and one page per album. Shared helpers (Head,
 * CommonRules, ListRules, ArtistList, Footer, AlbumStyle) turn the SiteLook settings into the same
 * CSS on every page. Below NarrowWidth CSS pixels the layout becomes one column, small text is
 * raised to LeastTextOnPhone and links grow to LeastTarget tall. Small scripts tie the pages
 * together: album pages hide their back link inside a frame, and list pages open the artist named
 * by the address's fragment.
 */
#include "core/site/modern_pages.h"

#include <algorithm>
#include <cstdint>

#include "core/catalog/page_style.h"
#include "core/site/player_script.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/page_lines.h"
#include "core/site/site_pages.h"
#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// Phones: the width below which the site is one column, and the least text and
// touch-target sizes there (CSS px).
constexpr int NarrowWidth = 600;
constexpr int LeastTextOnPhone = 14;
constexpr int LeastTarget = 44;

// A name that is HTML as an attribute value: its text alone.
std::string Attr(const std::string& html) { return AttributeText(PlainText(html)); }

// A font family as CSS: what could end the string or the rule is left out.
std::string Family(const std::string& name)
{
    // Characters are dropped, not escaped. Example: Foo "Bar" becomes "Foo Bar", sans-serif, with
    // sans-serif as the fallback family.
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '<' && c != '>' && c != ';' && c != '{' && c != '}')
            out += c;
    return "\"" + out + "\", sans-serif";
}

std::string Color(std::uint32_t c) { return "#" + ColorText(c); }

std::string FontRules(std::int64_t size, const std::string& face, std::uint32_t color)
{
    return "font-size: " + std::to_string(size) + "px; font-family: " + Family(face) + "; color: " + Color(color);
}

std::string FontRules(const TFrameStyle& s) { return FontRules(s.FontSize, s.FontName.str(), s.FontColor); }
std::string FontRules(const TFontStyle& s) { return FontRules(s.FontSize, s.FontName.str(), s.FontColor); }

// Each rule ends in "; " so FontRules can follow directly inside one declaration block. The result
// is empty when neither flag is set.
std::string BackgroundRules(const TFrameStyle& s)
{
    std::string r;
    if (s.HasBackColor)
        r += "background-color: " + Color(s.BackColor) + "; ";
    if (s.HasBackImage)
        r += "background-image: url(\"" + LinkValue(s.BackImage.str()) + "\"); ";
    return r;
}

// Raises but never lowers: 10 becomes 14, while 18 stays 18.
int PhoneSize(std::int64_t size) { return int(std::max<std::int64_t>(size, LeastTextOnPhone)); }

// Only the Russian language index gives "ru"; every other one gives "en".
std::string Lang(const Session& s) { return s.LangIndex == LangRussian ? "ru" : "en"; }

// Opens the document and its head without closing the head, so each caller adds its style and
// script before "</head>".
void Head(BytesSink& p, const Session& s, const std::string& title)
{
    p.line("<!DOCTYPE html>");
    p.line("<html lang=\"", Lang(s), "\">");
    p.line("<head>");
    p.line("<meta charset=\"utf-8\">");
    p.line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    p.line("<title>", title, "</title>");
}

// What every page shares: links in the frame's colour, a focus that shows,
// names that wrap instead of widening the page.
std::string CommonRules(std::uint32_t linkColor)
{
    // Rules are joined with CRLF. The last one fixes footer text at LeastTextOnPhone pixels on
    // narrow screens, in place of "smaller".
    return "a:link, a:visited {color: " + Color(linkColor) + "; text-decoration: none}\r\n"
           "a:hover {color: #FF0000}\r\n"
           "a:focus-visible, summary:focus-visible {outline: 3px solid; outline-offset: 2px}\r\n"
           "body {overflow-wrap: anywhere}\r\n"
           "footer a:link, footer a:visited {text-decoration: underline}\r\n"
           "footer {text-align: center; font-size: smaller; margin-top: 2em}\r\n"
           "@media (max-width: " + std::to_string(NarrowWidth) + "px) {footer {font-size: " +
           std::to_string(LeastTextOnPhone) + "px}}";
}

std::string SiteTitle(const SiteLook& s)
{
    std::string t = PlainText(s.HeaderText);
    return t.empty() ? std::string("Music Album") : t;
}

void Footer(BytesSink& p, bool copyright, const SiteLook& s)
{
    p.line("<footer>");
    p.line("<p>", CreditLine(), "</p>");
    if (copyright && !s.CopyrightHTML.empty())
        p.line(s.CopyrightHTML);
    p.line("</footer>");
}

// Example: the fourth artist, index 3, gets "art3". It is both the details element's id and the
// fragment album pages link back to.
std::string ArtistId(std::size_t a) { return "art" + std::to_string(a); }

// The list's styles: artist toggles and album links, large enough to tap on a phone.
std::string ListRules(const SiteLook& s)
{
    // Artist names use the list frame's font and album and playlist links use the album-list font.
    // On phones both are raised by PhoneSize and made LeastTarget tall.
    const TFontStyle& f = s.AlbumListFont;
    return ".artists, .artists ul {list-style: none; margin: 0; padding: 0}\r\n"
           ".artists ul {padding-left: 1.2em}\r\n"
           ".artists summary {cursor: pointer; " + FontRules(s.ListStyle) + "}\r\n"
           ".artists li li a, .playlists a {" + FontRules(f) + "}\r\n"
           ".artists img {vertical-align: middle; margin-right: 0.3em}\r\n"
           ".playlists {margin: 0.5em 0; padding: 0; list-style: none}\r\n"
           "@media (max-width: " + std::to_string(NarrowWidth) + "px) {\r\n"
           ".artists summary {font-size: " + std::to_string(PhoneSize(s.ListStyle.FontSize)) + "px}\r\n"
           ".artists li li a, .playlists a {font-size: " + std::to_string(PhoneSize(f.FontSize)) + "px}\r\n"
           ".artists summary {min-height: " + std::to_string(LeastTarget) +
           "px; box-sizing: border-box; padding-top: 12px}\r\n"
           ".artists li li a, .playlists a {display: flex; align-items: center; min-height: " +
           std::to_string(LeastTarget) + "px}\r\n"
           "}";
}

// The artists and their albums; target names the frame albums open in ("" for
// the whole window).
void ArtistList(BytesSink& p, const Catalog& c, const SiteLook& s, const Session& session,
                const std::string& target)
{
    // An empty target leaves the attribute out entirely, so album links replace the whole window.
    const std::string targetAttr = target.empty() ? std::string() : " target=\"" + target + "\"";
    p.line("<ul class=\"artists\">");
    for (std::size_t a = 0; a < ArtistTotal(c); ++a) {
        const TArtist& artist = c.Artists[a];
        // Names are catalog HTML and go in unescaped. Each artist is a closed details element
        // until it is opened.
        p.line("<li><details id=\"", ArtistId(a), "\"><summary>", artist.Name, "</summary>");
        p.line("<ul>");
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b)
            p.line("<li><a href=\"", AlbumFileName(a, b, ".htm"), "\"", targetAttr,
                   "><img src=\"cddisk.gif\" alt=\"\" width=\"21\" height=\"21\">", artist.Albums[b].Name,
                   "</a></li>");
        // With ExtendedPlaylists, each artist gets an .m3u8 link and the list ends with one for
        // every song.
        if (s.ExtendedPlaylists)
            p.line("<li><a href=\"", ArtistPlaylistName(a), "\">", session.T(TextId::ArtistPlaylist), " ",
                   artist.Name, " (.m3u8)</a></li>");
        p.line("</ul>");
        p.line("</details></li>");
    }
    p.line("</ul>");
    if (s.ExtendedPlaylists)
        p.line("<ul class=\"playlists\"><li><a href=\"", CatalogPlaylistName, "\">",
               session.T(TextId::AllSongsPlaylist), " (.m3u8)</a></li></ul>");
}

// Opens the artist a page's address names (index.htm#art3: back from an album).
const char* const OpenNamedArtist =
    "function openNamed() {\r\n"
    "  var d = location.hash && document.getElementById(location.hash.slice(1));\r\n"
    "  if (d && d.tagName === 'DETAILS') { d.open = true; d.scrollIntoView(); }\r\n"
    "}\r\n"
    "openNamed();\r\n"
    "window.addEventListener('hashchange', openNamed);";

}  // namespace

// Header, then a row of the list and the album iframe. On narrow screens everything stacks into
// one column.
std::string ModernIndexPage(const Catalog& c, const SiteLook& s, const Session& session)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, session, SiteTitle(s));
    const std::string narrow = std::to_string(NarrowWidth);
    p.line("<style>");
    p.line("html, body {height: 100%; margin: 0}");
    p.line("body {display: flex; flex-direction: column}");
    // HeaderHeight and ListWidth are taken as whole percentages of the page's height and width.
    p.line("header {flex: 0 0 ", std::to_string(int(s.HeaderHeight)), "%; overflow: auto; ",
           BackgroundRules(s.HeaderStyle), "}");
    p.line("header h1 {margin: 0; padding: 0.3em; text-align: center; ", FontRules(s.HeaderStyle), "}");
    p.line(".panes {flex: 1; display: flex; min-height: 0}");
    p.line("nav {flex: 0 0 ", std::to_string(int(s.ListWidth)),
           "%; overflow: auto; box-sizing: border-box; "
           "padding: 0.5em; ",
           BackgroundRules(s.ListStyle), FontRules(s.AlbumListFont), "}");
    p.line("iframe {flex: 1; border: 0; height: 100%}");
    p.line(ListRules(s));
    p.line(CommonRules(s.AlbumListFont.FontColor));
    p.line("@media (max-width: ", narrow, "px) {");
    p.line("html, body {height: auto}");
    p.line("body {display: block}");
    // The header font is capped at 24 and then raised to at least 14: 36 becomes 24, and 10
    // becomes 14.
    p.line("header h1 {font-size: ", std::to_string(PhoneSize(std::min(s.HeaderStyle.FontSize, 24))),
           "px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis}");
    p.line(".panes {display: block}");
    // Without script, the iframe sits under the list at full screen height. Once the script sets
    // class "script" on the body it is hidden, since album links then open as whole pages.
    p.line("iframe {display: block; width: 100%; height: 100vh}");
    p.line(".script iframe {display: none}");
    p.line("}");
    p.line("</style>");
    p.line("</head>");
    p.line("<body>");
    p.line("<header><h1>", s.HeaderText, "</h1></header>");
    p.line("<div class=\"panes\">");
    p.line("<nav aria-label=\"", session.T(TextId::ArtistsAndAlbums), "\">");
    ArtistList(p, c, s, session, "album");
    Footer(p, true, s);
    p.line("</nav>");
    // Starts on tracks.htm, and album links load into this frame by its name.
    p.line("<iframe name=\"album\" src=\"tracks.htm\" title=\"", session.T(TextId::Album), "\"></iframe>");
    p.line("</div>");
    p.line("<script>");
    // On a phone an album opens as a page of its own; its back link returns here.
    p.line("document.body.className = 'script';");
    // Checked at each click, so turning a device or resizing the window takes effect without a
    // reload.
    p.line("var narrow = window.matchMedia('(max-width: ", narrow, "px)');");
    p.line("document.addEventListener('click', function (e) {");
    p.line("  var a = e.target.closest && e.target.closest('a[target=album]');");
    // A click with Ctrl, Meta or Shift keeps the browser's own handling. Only a plain click on an
    // album link, on a narrow screen, loads the album as the whole page.
    p.line("  if (a && narrow.matches && !e.ctrlKey && !e.metaKey && !e.shiftKey) {");
    p.line("    e.preventDefault();");
    p.line("    location.href = a.href;");
    p.line("  }");
    p.line("});");
    p.line(OpenNamedArtist);
    p.line("</script>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

// The header alone, with its own background and font, and no scripts.
std::string ModernHeadPage(const SiteLook& s, const Session& session)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, session, SiteTitle(s));
    p.line("<style>");
    p.line("body {margin: 0; ", BackgroundRules(s.HeaderStyle), "}");
    p.line("h1 {margin: 0; padding: 0.3em; text-align: center; ", FontRules(s.HeaderStyle), "}");
    p.line(CommonRules(s.HeaderStyle.FontColor));
    p.line("</style>");
    p.line("</head>");
    p.line("<body>");
    p.line("<header><h1>", s.HeaderText, "</h1></header>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

// The list without a target, so an album opens in the whole window. The fragment script opens the
// artist the address names.
std::string ModernListPage(const Catalog& c, const SiteLook& s, const Session& session)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, session, session.T(TextId::ArtistsAndAlbums) + " - " + SiteTitle(s));
    p.line("<style>");
    p.line("body {margin: 0.5em; ", BackgroundRules(s.ListStyle), FontRules(s.AlbumListFont), "}");
    p.line(ListRules(s));
    p.line(CommonRules(s.AlbumListFont.FontColor));
    p.line("</style>");
    p.line("</head>");
    p.line("<body>");
    p.line("<nav aria-label=\"", session.T(TextId::ArtistsAndAlbums), "\">");
    ArtistList(p, c, s, session, "");
    Footer(p, true, s);
    p.line("</nav>");
    p.line("<script>");
    p.line(OpenNamedArtist);
    p.line("</script>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

namespace {

// Shared by the empty tracks page and the album pages, so the placeholder looks like an album
// page.
void AlbumStyle(BytesSink& p, const SiteLook& s)
{
    const TFrameStyle& t = s.TracksStyle;
    p.line("<style>");
    p.line("body {margin: 0.5em; ", BackgroundRules(t), FontRules(t), "}");
    // The album's title is 8 pixels larger than the tracks text, e.g. 12 becomes 20. The int64
    // cast keeps the addition from overflowing.
    p.line("h1 {text-align: center; ", FontRules(std::int64_t(t.FontSize) + 8, t.FontName.str(), t.FontColor),
           "}");
    p.line(".artist, .cover, .play-all {text-align: center}");
    p.line(".cover img {max-width: 100%; height: auto}");
    p.line(".songs {list-style: none; padding: 0}");
    p.line(".songs a, .play-all a, .back a {display: inline-block; padding: 0.2em 0}");
    // With script, the class set by MarkFramed hides the back link inside the index page's frame.
    p.line(".framed .back {display: none}");
    p.line(CommonRules(t.FontColor));
    p.line("@media (max-width: ", std::to_string(NarrowWidth), "px) {");
    p.line("body {font-size: ", std::to_string(PhoneSize(t.FontSize)), "px}");
    p.line(".songs a, .play-all a, .back a {display: flex; align-items: center; justify-content: center; "
           "min-height: ",
           std::to_string(LeastTarget), "px}");
    p.line(".songs a {justify-content: flex-start}");
    p.line("}");
    p.line("</style>");
}

// Inside the index page's album area the way back is the list beside it.
const char* const MarkFramed = "if (window.self !== window.top) document.documentElement.className = 'framed';";

}  // namespace

// The placeholder the index page's iframe shows first. Opened alone, its back link replaces the
// whole window because of target _top.
std::string ModernEmptyTracksPage(const SiteLook& s, const Session& session, const std::string& indexName)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, session, SiteTitle(s));
    AlbumStyle(p, s);
    p.line("<script>", MarkFramed, "</script>");
    p.line("</head>");
    p.line("<body>");
    p.line("<p class=\"back\"><a href=\"", Link{indexName}, "\" target=\"_top\">&larr; ",
           session.T(TextId::ArtistsAndAlbums), "</a></p>");
    p.line("<main></main>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

// artist and album index straight into the catalog and must be in range.
std::string ModernAlbumPage(const Catalog& c, const SiteLook& s, const Session& session, std::size_t artist,
                            std::size_t album, const std::string& indexName)
{
    const TArtist& a = c.Artists[artist];
    const TAlbum& b = a.Albums[album];
    std::string bytes;
    BytesSink p{bytes};
    // The title is "Album - Artist", or the album alone when the artist's plain name is empty.
    std::string title = PlainText(b.Name);
    std::string artistText = PlainText(a.Name);
    if (!artistText.empty())
        title += " - " + artistText;
    Head(p, session, title);
    AlbumStyle(p, s);
    p.line("<script>", MarkFramed, "</script>");
    p.line("</head>");
    p.line("<body>");
    // The fragment names this album's artist, so the list page opens that artist when the reader
    // comes back.
    p.line("<p class=\"back\"><a href=\"", Link{indexName}, "#", ArtistId(artist),
           "\" target=\"_top\">&larr; ", session.T(TextId::ArtistsAndAlbums), "</a></p>");
    p.line("<main>");
    p.line("<h1>", b.Name, "</h1>");
    p.line("<p class=\"artist\">", a.Name, "</p>");
    if (!b.Cover.empty())
        p.line("<p class=\"cover\"><img src=\"", Link{b.Cover}, "\" alt=\"\"></p>");
    // The audio element stays hidden and carries the artist, the song count and the previous and
    // next labels as data attributes.
    if (s.PlayerOnPages)
        p.line("<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"", Attr(a.Name),
               "\" data-songs=\"", std::to_string(SongTotal(b)), "\" data-previous=\"",
               session.T(TextId::PreviousSong), "\" data-next=\"", session.T(TextId::NextSong),
               "\"></audio>");
    p.line("<ol class=\"songs\">");
    // Songs are numbered from 1 in catalog order and link straight to their files.
    for (std::size_t i = 0; i < SongTotal(b); ++i)
        p.line("<li><a href=\"", Link{b.Songs[i].FileName}, "\">", std::to_string(i + 1), ". ",
               b.Songs[i].Title, "</a></li>");
    p.line("</ol>");
    // The plain .m3u link is always offered, and the .m3u8 one only with ExtendedPlaylists.
    p.line("<p class=\"play-all\"><a class=\"musalbum-play-all\" href=\"",
           AlbumFileName(artist, album, ".m3u"), "\">", session.T(TextId::PlayAll), "</a>");
    if (s.ExtendedPlaylists)
        p.line("<br><a href=\"", AlbumFileName(artist, album, ".m3u8"), "\">",
               session.T(TextId::PlayAllExtended), "</a>");
    p.line("</p>");
    p.line("</main>");
    Footer(p, false, s);
    // The player script is included at the end, after the audio element and the song list it
    // follows.
    if (s.PlayerOnPages)
        p.line("<script src=\"", PlayerScriptName, "\"></script>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

}  // namespace musalbum
