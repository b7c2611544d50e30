#include "core/site/modern_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/catalog/page_style.h"
#include "core/site/page_lines.h"
#include "core/site/player_script.h"
#include "core/site/playlists.h"
#include "core/site/site_files.h"
#include "core/site/site_pages.h"
#include "core/text/text_rules.h"
#include "core/text/texts.h"

namespace musalbum {

std::string SongLength(std::int64_t ms)
{
    const std::int64_t total = (std::max<std::int64_t>(ms, 0) + 500) / 1000;
    const std::int64_t h = total / 3600, m = total / 60 % 60, s = total % 60;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + two(s) : std::to_string(m) + ":" + two(s);
}

namespace {

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The length of a character reference at html[i] ('&'), or 0 when none starts there.
std::size_t ReferenceLength(std::string_view html, std::size_t i)
{
    std::size_t j = i + 1;
    if (j < html.size() && html[j] == '#') {
        ++j;
        const bool hex = j < html.size() && (html[j] == 'x' || html[j] == 'X');
        j += hex ? 1 : 0;
        const std::size_t first = j;
        while (j < html.size() &&
               (Digit(html[j]) || (hex && std::isxdigit(static_cast<unsigned char>(html[j])))))
            ++j;
        if (j == first)
            return 0;
    } else {
        const std::size_t first = j;
        while (j < html.size() && (Letter(html[j]) || Digit(html[j])))
            ++j;
        if (j == first)
            return 0;
    }
    return j < html.size() && html[j] == ';' ? j + 1 - i : 0;
}

}  // namespace

std::string ShownText(std::string_view html)
{
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        const char next = i + 1 < html.size() ? html[i + 1] : '\0';
        // A tag opens as HTML opens one: "<" and a letter, "/", "!" or "?".
        if (c == '<' && (Letter(next) || next == '/' || next == '!' || next == '?')) {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos)
                break;
            i = end;
            out += ' ';
            continue;
        }
        if (c == '&') {
            if (const std::size_t n = ReferenceLength(html, i)) {
                out.append(html.substr(i, n));
                i += n - 1;
            } else {
                out += "&amp;";
            }
            continue;
        }
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
        case '\n':
        case '\t':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    // Blanks run together, as the page shows them.
    std::string shown;
    for (char c : out)
        if (c != ' ' || (!shown.empty() && shown.back() != ' '))
            shown += c;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

namespace {

double Channel(std::uint32_t c, int shift)
{
    const double v = double((c >> shift) & 0xFF) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t c)
{
    return 0.2126 * Channel(c, 16) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 0);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

namespace {

// Phones: the width up to which the site is one column (CSS px); the least touch target.
constexpr int NarrowWidth = 600;
constexpr int LeastTarget = 44;
// Text at least this far from its background (WCAG AA, with a margin for rounding).
constexpr double LeastContrast = 4.6;

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000;

std::uint32_t Rgb(std::uint32_t c) { return c & 0xFFFFFF; }

// a moved toward b by t (0 to 1).
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double x = double((a >> shift) & 0xFF), y = double((b >> shift) & 0xFF);
        out |= std::uint32_t(std::lround(x + (y - x) * t)) << shift;
    }
    return out;
}

// The user's text colour, moved toward black or white (whichever stands out on
// bg) just as far as it takes to be read on bg.
std::uint32_t Readable(std::uint32_t fg, std::uint32_t bg)
{
    const std::uint32_t toward = ContrastRatio(Black, bg) > ContrastRatio(White, bg) ? Black : White;
    for (int step = 0; step <= 50; ++step) {
        const std::uint32_t c = Mix(fg, toward, step / 50.0);
        if (ContrastRatio(c, bg) >= LeastContrast)
            return c;
    }
    return toward;
}

// A frame's colours, light as the user chose them (text made readable) and dark
// derived from them: the background's hue kept near black, the text lightened.
struct Palette {
    std::uint32_t bg, fg, darkBg, darkFg;
};

Palette MakePalette(const TFrameStyle& frame, std::uint32_t text)
{
    const std::uint32_t bg = frame.HasBackColor ? Rgb(frame.BackColor) : White;
    const std::uint32_t darkBg = Mix(bg, 0x101010, 0.88);
    return {bg, Readable(Rgb(text), bg), darkBg, Readable(Mix(Rgb(text), White, 0.3), darkBg)};
}

std::string Color(std::uint32_t c) { return "#" + ColorText(Rgb(c)); }

// The page's colours as CSS variables, light then dark.
std::string Variables(const std::vector<std::pair<std::string, Palette>>& palettes)
{
    std::string light, dark;
    for (const auto& [name, p] : palettes) {
        light += "--" + name + "-bg: " + Color(p.bg) + "; --" + name + "-fg: " + Color(p.fg) + "; ";
        dark += "--" + name + "-bg: " + Color(p.darkBg) + "; --" + name + "-fg: " + Color(p.darkFg) + "; ";
    }
    return ":root {color-scheme: light dark; " + light + "}\r\n@media (prefers-color-scheme: dark) {:root {" +
           dark + "} body, header, .list {background-image: none !important}}";
}

// A font family as CSS: what could end the string or the rule is left out.
std::string Family(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\\' && c != '<' && c != '>' && c != ';' && c != '{' && c != '}')
            out += c;
    return "\"" + out + "\", sans-serif";
}

// The album file's pixel sizes read as relative: the smallest text of the
// list and the album is 1rem (16 CSS px unless the visitor chose otherwise),
// the others in proportion up to cap times that.
struct TypeScale {
    std::int64_t smallest = 10;

    explicit TypeScale(const SiteLook& s)
    {
        std::int64_t least = 0;
        for (std::int64_t size : {std::int64_t(s.ListStyle.FontSize), std::int64_t(s.AlbumListFont.FontSize),
                                  std::int64_t(s.TracksStyle.FontSize)})
            if (size > 0 && (least == 0 || size < least))
                least = size;
        if (least > 0)
            smallest = least;
    }
    double operator()(std::int64_t size, double cap = 2.0) const
    {
        return size <= 0 ? 1.0 : std::clamp(double(size) / double(smallest), 1.0, cap);
    }
};

// rem to two decimals, without the locale's decimal mark.
std::string Rem(double r)
{
    const long hundredths = std::lround(r * 100);
    std::string frac = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (frac.size() < 2 ? "0" + frac : frac) + "rem";
}

std::string Font(double rem, const std::string& face)
{
    return "font-size: " + Rem(rem) + "; font-family: " + Family(face);
}

std::string BackImage(const TFrameStyle& s)
{
    return s.HasBackImage ? "background-image: url(\"" + LinkValue(s.BackImage.str()) + "\"); "
                          : std::string();
}

std::string Lang(const Session& s) { return s.LangIndex == LangRussian ? "ru" : "en"; }

// The site's address (SiteURL, without a closing "/"), empty when none is set.
std::string SiteBase(const SiteLook& s)
{
    std::string base = ForwardSlashes(PlainText(s.SiteURL));
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return AttributeText(base);
}

// What a page says of itself in its head.
struct PageInfo {
    std::string title;        // HTML text
    std::string description;  // HTML text
    std::string page;         // its file name, for the preview card's address
    std::string image;        // a picture's path, for the preview card; may be empty
    bool album = false;
};

std::string SiteTitle(const SiteLook& s, const Session& session)
{
    std::string t = ShownText(s.HeaderText);
    return t.empty() ? session.T(TextId::ArtistsAndAlbums) : t;
}

void Head(BytesSink& p, const SiteLook& s, const Session& session, const PageInfo& info)
{
    p.line("<!DOCTYPE html>");
    p.line("<html lang=\"", Lang(session), "\">");
    p.line("<head>");
    p.line("<meta charset=\"utf-8\">");
    p.line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    p.line("<title>", info.title, "</title>");
    p.line("<meta name=\"description\" content=\"", info.description, "\">");
    p.line("<link rel=\"icon\" href=\"cddisk.gif\" type=\"image/gif\">");
    const std::string base = SiteBase(s);
    if (s.Feed && !s.SiteURL.empty())  // as the feed is written
        p.line("<link rel=\"alternate\" type=\"application/atom+xml\" href=\"", FeedFileName, "\" title=\"",
               SiteTitle(s, session), "\">");
    if (!base.empty()) {
        p.line("<meta property=\"og:type\" content=\"", info.album ? "music.album" : "website", "\">");
        p.line("<meta property=\"og:title\" content=\"", info.title, "\">");
        p.line("<meta property=\"og:url\" content=\"", base, "/", Link{info.page}, "\">");
        if (!info.image.empty())
            p.line("<meta property=\"og:image\" content=\"", base, "/", Link{info.image}, "\">");
    }
}

// A name as the page shows it: the user's HTML, or "Untitled" where it shows nothing.
std::string NameHtml(const std::string& html, const Session& session)
{
    return ShownText(html).empty() ? session.T(TextId::Untitled) : html;
}
std::string NameText(const std::string& html, const Session& session)
{
    std::string t = ShownText(html);
    return t.empty() ? session.T(TextId::Untitled) : t;
}

// What every page shares: a focus that shows, names that wrap instead of
// widening the page, text hidden but for screen readers.
const char* const CommonRules =
    "body {overflow-wrap: anywhere; line-height: 1.5}\r\n"
    "a:link, a:visited {color: inherit; text-decoration: none}\r\n"
    "a:hover {text-decoration: underline}\r\n"
    "a:focus-visible, summary:focus-visible, button:focus-visible, input:focus-visible "
    "{outline: 3px solid; outline-offset: 2px}\r\n"
    "footer {text-align: center; margin: 2rem 0 1rem}\r\n"
    "footer a:link, footer a:visited {text-decoration: underline}\r\n"
    ".vh {position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); white-space: "
    "nowrap}";

void Footer(BytesSink& p, bool copyright, const SiteLook& s)
{
    p.line("<footer>");
    p.line("<p>", CreditLine(), "</p>");
    if (copyright && !s.CopyrightHTML.empty())
        p.line(s.CopyrightHTML);
    p.line("</footer>");
}

std::string ArtistId(std::size_t a) { return "art" + std::to_string(a); }

// The list's colours and fonts: artist toggles and album links, each a target
// large enough to tap.
std::string ListRules(const SiteLook& s)
{
    const TypeScale scale(s);
    const std::string target = std::to_string(LeastTarget) + "px";
    return ".list {background-color: var(--list-bg); color: var(--list-fg); " + BackImage(s.ListStyle) +
           Font(scale(s.AlbumListFont.FontSize), s.AlbumListFont.FontName.str()) +
           "}\r\n"
           ".artists, .artists ul {list-style: none; margin: 0; padding: 0}\r\n"
           ".artists ul {padding-left: 1.2em}\r\n"
           ".artists summary {cursor: pointer; min-height: " +
           target + "; box-sizing: border-box; padding: 0.5rem 0; color: var(--artists-fg); " +
           Font(scale(s.ListStyle.FontSize), s.ListStyle.FontName.str()) +
           "}\r\n"
           ".artists li li a, .playlists a {display: flex; align-items: center; gap: 0.4em; min-height: " +
           target +
           "}\r\n"
           ".artists li li a[aria-current] {font-weight: bold}\r\n"
           ".artists .none {padding: 0.5rem 0}\r\n"
           ".playlists {margin: 0.5em 0; padding: 0; list-style: none}";
}

// The artists and their albums; target names the frame albums open in ("" for
// the whole window).
void ArtistList(BytesSink& p, const Catalog& c, const SiteLook& s, const Session& session,
                const std::string& target)
{
    const std::string targetAttr = target.empty() ? std::string() : " target=\"" + target + "\"";
    p.line("<ul class=\"artists\">");
    for (std::size_t a = 0; a < ArtistTotal(c); ++a) {
        const TArtist& artist = c.Artists[a];
        p.line("<li><details id=\"", ArtistId(a), "\"><summary>", NameHtml(artist.Name, session),
               "</summary>");
        p.line("<ul>");
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b)
            p.line("<li><a href=\"", AlbumFileName(a, b, ".htm"), "\"", targetAttr,
                   "><img src=\"cddisk.gif\" alt=\"\" width=\"12\" height=\"12\">",
                   NameHtml(artist.Albums[b].Name, session), "</a></li>");
        if (AlbumTotal(artist) == 0)
            p.line("<li class=\"none\">", session.T(TextId::ArtistHasNoAlbums), "</li>");
        if (s.ExtendedPlaylists)
            p.line("<li><a href=\"", ArtistPlaylistName(a), "\">", session.T(TextId::ArtistPlaylist), " ",
                   NameHtml(artist.Name, session), " (.m3u8)</a></li>");
        p.line("</ul>");
        p.line("</details></li>");
    }
    p.line("</ul>");
    if (s.ExtendedPlaylists)
        p.line("<ul class=\"playlists\"><li><a href=\"", CatalogPlaylistName, "\">",
               session.T(TextId::AllSongsPlaylist), " (.m3u8)</a></li></ul>");
}

// The palettes every page names: the header's, the list's (its album links in
// the album list font's colour) and the album area's.
std::string PageColors(const SiteLook& s)
{
    const Palette head = MakePalette(s.HeaderStyle, s.HeaderStyle.FontColor);
    const Palette list = MakePalette(s.ListStyle, s.AlbumListFont.FontColor);
    const Palette artists = MakePalette(s.ListStyle, s.ListStyle.FontColor);
    const Palette tracks = MakePalette(s.TracksStyle, s.TracksStyle.FontColor);
    // The player bar: the album area's background a shade toward its text.
    Palette bar = tracks;
    bar.bg = Mix(tracks.bg, tracks.fg, 0.08);
    bar.darkBg = Mix(tracks.darkBg, tracks.darkFg, 0.12);
    bar.fg = Readable(tracks.fg, bar.bg);
    bar.darkFg = Readable(tracks.darkFg, bar.darkBg);
    return Variables(
        {{"head", head}, {"list", list}, {"artists", artists}, {"tracks", tracks}, {"bar", bar}});
}

// The index page: opens the artist or the album its address names
// (INDEX#art3 from an album's way back, INDEX#album-3-1 shared); an album
// chosen in the list goes into the address, so Back and Forward step through
// the albums seen. On a phone an album opens as a page of its own.
const char* const IndexScript =
    "(function () {\r\n"
    "  var frame = document.querySelector('iframe[name=album]');\r\n"
    "  var narrow = window.matchMedia('(max-width: 600px)');\r\n"
    "  function pageOf(hash) {\r\n"
    "    var m = /^#album-(\\d+)-(\\d+)$/.exec(hash);\r\n"
    "    return m ? 'tracks' + m[1] + '_' + m[2] + '.htm' : null;\r\n"
    "  }\r\n"
    "  function show() {\r\n"
    "    var page = pageOf(location.hash);\r\n"
    "    if (page && (narrow.matches || !frame)) { location.replace(page); return; }\r\n"
    "    var want = page || (frame && frame.getAttribute('data-page') ? 'tracks.htm' : '');\r\n"
    "    if (frame && want && frame.getAttribute('data-page') !== want) {\r\n"
    "      frame.setAttribute('data-page', want);\r\n"
    "      frame.contentWindow.location.replace(want);\r\n"
    "    }\r\n"
    "    var links = document.querySelectorAll('a[target=album]');\r\n"
    "    for (var i = 0; i < links.length; i++) {\r\n"
    "      if (links[i].getAttribute('href') === page) {\r\n"
    "        links[i].setAttribute('aria-current', 'page');\r\n"
    "        links[i].closest('details').open = true;\r\n"
    "      } else {\r\n"
    "        links[i].removeAttribute('aria-current');\r\n"
    "      }\r\n"
    "    }\r\n"
    "    var d = !page && location.hash && document.getElementById(location.hash.slice(1));\r\n"
    "    if (d && d.tagName === 'DETAILS') { d.open = true; d.scrollIntoView(); }\r\n"
    "  }\r\n"
    "  document.addEventListener('click', function (e) {\r\n"
    "    var a = e.target.closest && e.target.closest('a[target=album]');\r\n"
    "    if (!a || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;\r\n"
    "    var m = /tracks(\\d+)_(\\d+)\\.htm$/.exec(a.getAttribute('href'));\r\n"
    "    if (!m) return;\r\n"
    "    e.preventDefault();\r\n"
    "    if (narrow.matches) { location.href = a.href; return; }\r\n"
    "    var hash = '#album-' + m[1] + '-' + m[2];\r\n"
    "    if (location.hash === hash) show(); else location.hash = hash;\r\n"
    "  });\r\n"
    "  window.addEventListener('hashchange', show);\r\n"
    "  show();\r\n"
    "})();";

// The list page alone opens the artist its address names.
const char* const OpenNamedArtist =
    "function openNamed() {\r\n"
    "  var d = location.hash && document.getElementById(location.hash.slice(1));\r\n"
    "  if (d && d.tagName === 'DETAILS') { d.open = true; d.scrollIntoView(); }\r\n"
    "}\r\n"
    "openNamed();\r\n"
    "window.addEventListener('hashchange', openNamed);";

std::string IndexDescription(const Catalog& c, const SiteLook& s, const Session& session)
{
    std::string d = ShownText(s.HeaderText);
    if (!d.empty())
        return d;
    d = session.T(TextId::ArtistsAndAlbums);
    for (std::size_t a = 0; a < ArtistTotal(c) && a < 10; ++a)
        d += (a == 0 ? ": " : ", ") + NameText(c.Artists[a].Name, session);
    return d;
}

std::string FirstCover(const Catalog& c)
{
    for (std::size_t a = 0; a < ArtistTotal(c); ++a)
        for (std::size_t b = 0; b < AlbumTotal(c.Artists[a]); ++b)
            if (!c.Artists[a].Albums[b].Cover.empty())
                return c.Artists[a].Albums[b].Cover;
    return {};
}

std::string HeaderRules(const SiteLook& s)
{
    const TypeScale scale(s);
    return "header {padding: 0.75rem 1rem; background-color: var(--head-bg); color: var(--head-fg); " +
           BackImage(s.HeaderStyle) + "}\r\nheader h1 {margin: 0; text-align: center; line-height: 1.2; " +
           Font(std::max(1.25, scale(s.HeaderStyle.FontSize, 3.0)), s.HeaderStyle.FontName.str()) + "}";
}

}  // namespace

std::string ModernIndexPage(const Catalog& c, const SiteLook& s, const Session& session,
                            const std::string& indexName)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, s, session,
         {SiteTitle(s, session), IndexDescription(c, s, session), indexName, FirstCover(c), false});
    const std::string narrow = std::to_string(NarrowWidth), wide = std::to_string(NarrowWidth + 1);
    p.line("<style>");
    p.line(PageColors(s));
    p.line("body {margin: 0; background-color: var(--list-bg)}");
    p.line(HeaderRules(s));
    p.line("nav {padding: 0.5rem 1rem; box-sizing: border-box}");
    p.line("iframe {display: block; border: 0; width: 100%}");
    p.line(ListRules(s));
    p.line(CommonRules);
    p.line("@media (min-width: ", wide, "px) {");
    p.line("html, body {height: 100%}");
    p.line("body {display: flex; flex-direction: column}");
    p.line(".panes {flex: 1; display: flex; min-height: 0}");
    p.line("nav {flex: 0 0 ", std::to_string(std::clamp(int(s.ListWidth), 15, 60)), "%; overflow: auto}");
    p.line("iframe {flex: 1; height: 100%}");
    p.line("}");
    p.line("@media (max-width: ", narrow, "px) {");
    p.line("iframe {height: 100vh}");
    p.line(".script iframe {display: none}");
    p.line("}");
    p.line("</style>");
    p.line("<script>document.documentElement.className = 'script';</script>");
    p.line("</head>");
    p.line("<body>");
    if (!ShownText(s.HeaderText).empty())
        p.line("<header><h1>", s.HeaderText, "</h1></header>");
    p.line("<div class=\"panes\">");
    p.line("<nav class=\"list\" aria-label=\"", session.T(TextId::ArtistsAndAlbums), "\">");
    ArtistList(p, c, s, session, "album");
    Footer(p, true, s);
    p.line("</nav>");
    // Empty until an album is chosen: a phone, which shows no album area, loads nothing into it.
    p.line("<iframe name=\"album\" title=\"", session.T(TextId::Album), "\"></iframe>");
    p.line("</div>");
    p.line("<script>");
    p.line(IndexScript);
    p.line("</script>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

std::string ModernHeadPage(const SiteLook& s, const Session& session)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, s, session, {SiteTitle(s, session), SiteTitle(s, session), "head.htm", {}, false});
    p.line("<style>");
    p.line(PageColors(s));
    p.line("body {margin: 0; background-color: var(--head-bg)}");
    p.line(HeaderRules(s));
    p.line(CommonRules);
    p.line("</style>");
    p.line("</head>");
    p.line("<body>");
    p.line("<header><h1>", NameHtml(s.HeaderText, session), "</h1></header>");
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

std::string ModernListPage(const Catalog& c, const SiteLook& s, const Session& session)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, s, session,
         {session.T(TextId::ArtistsAndAlbums) + " - " + SiteTitle(s, session),
          IndexDescription(c, s, session),
          "list.htm",
          {},
          false});
    p.line("<style>");
    p.line(PageColors(s));
    p.line("body {margin: 0}");
    p.line("nav {padding: 0.5rem 1rem; min-height: 100vh; box-sizing: border-box}");
    p.line(ListRules(s));
    p.line(CommonRules);
    p.line("</style>");
    p.line("</head>");
    p.line("<body>");
    p.line("<nav class=\"list\" aria-label=\"", session.T(TextId::ArtistsAndAlbums), "\">");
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

// The album area's rules. Its layout follows the visitor's screen: inside the
// index page's album area (which shows only on a wide screen) it is the wide
// one whatever the area's own width.
void AlbumStyle(BytesSink& p, const SiteLook& s)
{
    const TypeScale scale(s);
    const TFrameStyle& t = s.TracksStyle;
    const std::string target = std::to_string(LeastTarget) + "px";
    p.line("<style>");
    p.line(PageColors(s));
    p.line("body {margin: 0; padding: 0.5rem 1rem; background-color: var(--tracks-bg); color: "
           "var(--tracks-fg); ",
           BackImage(t), Font(scale(t.FontSize), t.FontName.str()), "}");
    p.line(CommonRules);
    p.line("html {scroll-padding-bottom: 8rem}");
    p.line("h1 {margin: 0.5rem 0 0; line-height: 1.2; font-size: ",
           Rem(std::min(3.0, 1.6 * scale(t.FontSize))), "}");
    p.line(".artist {margin: 0.25rem 0 1rem}");
    p.line(".album {display: grid; gap: 1rem 2rem; align-items: start}");
    p.line(".cover {display: block; width: 100%; max-width: 20rem; height: auto; aspect-ratio: 1; "
           "object-fit: contain; margin: 0 auto}");
    p.line(".summary {margin: 0 0 0.5rem}");
    p.line(".songs {list-style: none; margin: 0; padding: 0}");
    // Each row a grid of number, title, length and download; the last two keep
    // their right edges in line as their texts are alike in width.
    p.line(".tracks {container-type: inline-size}");
    p.line(
        ".songs li {display: grid; grid-template-columns: 2.5em minmax(0, 1fr) auto auto; gap: 0 0.75em; "
        "align-items: center; border-bottom: 1px solid color-mix(in srgb, currentColor 25%, transparent)}");
    p.line(".songs .no, .songs .len {text-align: right; font-variant-numeric: tabular-nums}");
    p.line(".songs .len {grid-column: 3}");
    p.line(".songs a {display: flex; flex-direction: column; justify-content: center; min-height: ", target,
           "}");
    p.line(".songs .by, .songs .failed-note {display: block}");
    p.line(".songs .dl {grid-column: 4; text-decoration: underline}");
    // A narrow column of songs: the download link under the title.
    p.line("@container (max-width: 26rem) {.songs .dl {grid-column: 2 / 4; grid-row: 2}}");
    p.line(".songs li.playing {font-weight: bold}");
    p.line(".songs li.playing .no::before {content: \"\\25B6\\00A0\"}");
    p.line(".songs li.failed .song > span:first-child {text-decoration: line-through}");
    p.line(".play-all a, .zip a, .back a {display: inline-flex; align-items: center; min-height: ", target,
           "; text-decoration: underline}");
    p.line(".framed .back {display: none}");
    // The player bar (player.js builds it): always at the foot of the album area.
    p.line(
        ".musalbum-bar {position: fixed; left: 0; right: 0; bottom: 0; display: flex; flex-wrap: wrap; "
        "align-items: center; gap: 0.25rem 0.75rem; padding: 0.5rem 1rem; "
        "background: var(--bar-bg); color: var(--bar-fg); border-top: 1px solid currentColor; z-index: 1}");
    p.line(".musalbum-bar button {min-width: ", target, "; min-height: ", target,
           "; display: inline-flex; align-items: center; justify-content: center; padding: 0; "
           "color: inherit; background: transparent; border: 2px solid transparent; border-radius: 50%; "
           "cursor: pointer}");
    p.line(".musalbum-bar button.toggle {border-color: currentColor}");
    p.line(".musalbum-bar svg {width: 28px; height: 28px; fill: currentColor}");
    p.line(".musalbum-bar .now {flex: 1 1 10rem; min-width: 0; display: flex; flex-direction: column}");
    p.line(".musalbum-bar .now-title {white-space: nowrap; overflow: hidden; text-overflow: ellipsis}");
    p.line(".musalbum-bar .now-time {font-variant-numeric: tabular-nums}");
    p.line(".musalbum-bar input {flex: 1 1 100%; margin: 0; min-height: 24px; accent-color: currentColor}");
    p.line("body.with-bar {padding-bottom: 9rem}");
    const std::string wideRules[] = {
        ".album.with-cover {grid-template-columns: min(20rem, 35%) minmax(0, 1fr)}",
        ".album.with-cover .cover {margin: 0}",
    };
    p.line("@media (min-width: ", std::to_string(NarrowWidth + 1), "px) {");
    for (const std::string& rule : wideRules)
        p.line(rule);
    p.line("}");
    for (const std::string& rule : wideRules)
        p.line(".framed ", rule);
    p.line("</style>");
}

// Inside the index page's album area the way back is the list beside it.
const char* const MarkFramed =
    "if (window.self !== window.top) document.documentElement.className = 'framed';";

}  // namespace

std::string ModernEmptyTracksPage(const SiteLook& s, const Session& session, const std::string& indexName)
{
    std::string bytes;
    BytesSink p{bytes};
    Head(p, s, session, {SiteTitle(s, session), SiteTitle(s, session), "tracks.htm", {}, false});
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

std::string ModernAlbumPage(const Catalog& c, const SiteLook& s, const Session& session, std::size_t artist,
                            std::size_t album, const std::string& indexName, const std::string& zipName)
{
    const TArtist& a = c.Artists[artist];
    const TAlbum& b = a.Albums[album];
    const std::size_t songs = SongTotal(b);
    std::int64_t known = 0;
    bool anyKnown = false;
    for (std::size_t i = 0; i < songs; ++i)
        if (b.Songs[i].DurationMs >= 0) {
            known += b.Songs[i].DurationMs;
            anyKnown = true;
        }
    std::string summary;
    if (songs == 0) {
        summary = session.T(TextId::AlbumHasNoSongs);
    } else {
        summary = TextWith(session.T(TextId::SongCount), {std::to_string(songs)});
        if (anyKnown)
            summary += " \xC2\xB7 " + TextWith(session.T(TextId::AlbumLength), {SongLength(known)});
    }

    std::string bytes;
    BytesSink p{bytes};
    std::string title = NameText(b.Name, session);
    if (!ShownText(a.Name).empty())
        title += " - " + ShownText(a.Name);
    Head(p, s, session, {title, title + ". " + summary, AlbumFileName(artist, album, ".htm"), b.Cover, true});
    AlbumStyle(p, s);
    p.line("<script>", MarkFramed, "</script>");
    p.line("</head>");
    p.line("<body>");
    p.line("<p class=\"back\"><a href=\"", Link{indexName}, "#", ArtistId(artist),
           "\" target=\"_top\">&larr; ", session.T(TextId::ArtistsAndAlbums), "</a></p>");
    p.line("<main>");
    p.line("<h1>", NameHtml(b.Name, session), "</h1>");
    p.line("<p class=\"artist\">", NameHtml(a.Name, session), "</p>");
    p.line("<div class=\"album", b.Cover.empty() ? "" : " with-cover", "\">");
    if (!b.Cover.empty()) {
        std::string srcset;
        for (int width : CoverThumbWidths)
            srcset += (srcset.empty() ? "" : ", ") + LinkValue(CoverThumbName(b.Cover, width)) + " " +
                      std::to_string(width) + "w";
        p.line("<img class=\"cover\" src=\"", Link{b.Cover}, "\" srcset=\"", srcset,
               "\" sizes=\"(min-width: ", std::to_string(NarrowWidth + 1),
               "px) min(20rem, 35vw), min(20rem, 100vw)\" alt=\"\">");
    }
    p.line("<div class=\"tracks\">");
    p.line("<p class=\"summary\">", summary, "</p>");
    if (songs > 0) {
        p.line("<ol class=\"songs\">");
        for (std::size_t i = 0; i < songs; ++i) {
            const TSong& song = b.Songs[i];
            const std::string name = NameHtml(song.Title, session);
            std::string line =
                "<li><span class=\"no\">" + std::to_string(i + 1) + "</span><a class=\"song\" href=\"";
            AppendLinkValue(line, song.FileName);
            line += "\"><span>" + name + "</span>";
            if (!ShownText(song.Artist).empty())
                line += "<span class=\"by\">" + song.Artist + "</span>";
            line += "</a><span class=\"len\">" + (song.DurationMs >= 0 ? SongLength(song.DurationMs) : "") +
                    "</span>";
            if (s.Downloads) {
                line += "<a class=\"dl\" href=\"";
                AppendLinkValue(line, song.FileName);
                line += "\" download>" + session.T(TextId::Download) + "<span class=\"vh\"> " +
                        NameText(song.Title, session) + "</span></a>";
            }
            p.line(line, "</li>");
        }
        p.line("</ol>");
        p.line("<p class=\"play-all\"><a class=\"musalbum-play-all\" href=\"",
               AlbumFileName(artist, album, ".m3u"), "\">", session.T(TextId::PlayAll), "</a>");
        if (s.ExtendedPlaylists)
            p.line("<br><a href=\"", AlbumFileName(artist, album, ".m3u8"), "\">",
                   session.T(TextId::PlayAllExtended), "</a>");
        p.line("</p>");
        if (s.Downloads && !zipName.empty())
            p.line("<p class=\"zip\"><a href=\"", Link{zipName}, "\" download>",
                   session.T(TextId::DownloadAlbum), "</a></p>");
    }
    p.line("</div>");
    p.line("</div>");
    p.line("</main>");
    Footer(p, false, s);
    if (s.PlayerOnPages && songs > 0) {
        p.line("<audio id=\"musalbum-player\" preload=\"none\" hidden data-bar data-artist=\"",
               NameText(a.Name, session), "\" data-songs=\"", std::to_string(songs), "\" data-previous=\"",
               session.T(TextId::PreviousSong), "\" data-next=\"", session.T(TextId::NextSong),
               "\" data-play=\"", session.T(TextId::PlaySong), "\" data-pause=\"",
               session.T(TextId::PauseSong), "\" data-position=\"", session.T(TextId::SongPosition),
               "\" data-failed=\"", session.T(TextId::SongFailed), "\"></audio>");
        p.line("<script src=\"", PlayerScriptName, "\" defer></script>");
    }
    p.line("</body>");
    p.line("</html>");
    return bytes;
}

}  // namespace musalbum
