#include "core/site/modern_pages.h"

#include <algorithm>
#include <cstdint>

#include "core/catalog/page_style.h"
#include "core/site/player_script.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"

namespace musalbum {

namespace {

// Phones: the width below which the site is one column, and the least text and
// touch-target sizes there (CSS px).
constexpr int NarrowWidth = 600;
constexpr int LeastTextOnPhone = 14;
constexpr int LeastTarget = 44;

struct Page {
    std::string bytes;
    Page& operator<<(const std::string& line)
    {
        bytes += line;
        bytes += "\r\n";
        return *this;
    }
};

std::string Attr(const std::string& html)
{
    std::string out;
    for (char c : PlainText(html))
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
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

std::string Color(std::uint32_t c) { return "#" + ColorText(c); }

std::string FontRules(std::int64_t size, const std::string& face, std::uint32_t color)
{
    return "font-size: " + std::to_string(size) + "px; font-family: " + Family(face) + "; color: " + Color(color);
}

std::string FontRules(const TFrameStyle& s) { return FontRules(s.FontSize, s.FontName.str(), s.FontColor); }
std::string FontRules(const TFontStyle& s) { return FontRules(s.FontSize, s.FontName.str(), s.FontColor); }

std::string BackgroundRules(const TFrameStyle& s)
{
    std::string r;
    if (s.HasBackColor)
        r += "background-color: " + Color(s.BackColor) + "; ";
    if (s.HasBackImage)
        r += "background-image: url(\"" + LinkValue(s.BackImage.str()) + "\"); ";
    return r;
}

int PhoneSize(std::int64_t size) { return int(std::max<std::int64_t>(size, LeastTextOnPhone)); }

std::string Lang(const State& s) { return s.LangIndex == LangRussian ? "ru" : "en"; }

void Head(Page& p, const State& s, const std::string& title)
{
    p << "<!DOCTYPE html>";
    p << "<html lang=\"" + Lang(s) + "\">";
    p << "<head>";
    p << "<meta charset=\"utf-8\">";
    p << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    p << "<title>" + title + "</title>";
}

// What every page shares: links in the frame's colour, a focus that shows,
// names that wrap instead of widening the page.
std::string CommonRules(std::uint32_t linkColor)
{
    return "a:link, a:visited {color: " + Color(linkColor) + "; text-decoration: none}\r\n"
           "a:hover {color: #FF0000}\r\n"
           "a:focus-visible, summary:focus-visible {outline: 3px solid; outline-offset: 2px}\r\n"
           "body {overflow-wrap: anywhere}\r\n"
           "footer a:link, footer a:visited {text-decoration: underline}\r\n"
           "footer {text-align: center; font-size: smaller; margin-top: 2em}\r\n"
           "@media (max-width: " + std::to_string(NarrowWidth) + "px) {footer {font-size: " +
           std::to_string(LeastTextOnPhone) + "px}}";
}

std::string SiteTitle(const State& s)
{
    std::string t = PlainText(s.HeaderText);
    return t.empty() ? std::string("Music Album") : t;
}

void Footer(Page& p, bool copyright, const State& s)
{
    p << "<footer>";
    p << std::string("<p>Page created by <a href=\"") + HomePageAddress + "\"><b>Quavella</b></a></p>";
    if (copyright && !s.CopyrightHTML.empty())
        p << s.CopyrightHTML;
    p << "</footer>";
}

std::string ArtistId(std::size_t a) { return "art" + std::to_string(a); }

// The list's styles: artist toggles and album links, large enough to tap on a phone.
std::string ListRules(const State& s)
{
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
void ArtistList(Page& p, const State& s, const std::string& target)
{
    const std::string targetAttr = target.empty() ? std::string() : " target=\"" + target + "\"";
    p << "<ul class=\"artists\">";
    for (std::size_t a = 0; a < ArtistTotal(s); ++a) {
        const TArtist& artist = s.Artists[a];
        p << "<li><details id=\"" + ArtistId(a) + "\"><summary>" + artist.Name + "</summary>";
        p << "<ul>";
        for (std::size_t b = 0; b < AlbumTotal(artist); ++b)
            p << "<li><a href=\"" + AlbumFileName(a, b, ".htm") + "\"" + targetAttr +
                     "><img src=\"cddisk.gif\" alt=\"\" width=\"21\" height=\"21\">" + artist.Albums[b].Name +
                     "</a></li>";
        if (s.ExtendedPlaylists)
            p << "<li><a href=\"" + ArtistPlaylistName(a) + "\">" + s.T(TextId::ArtistPlaylist) + " " +
                     artist.Name + " (.m3u8)</a></li>";
        p << "</ul>";
        p << "</details></li>";
    }
    p << "</ul>";
    if (s.ExtendedPlaylists)
        p << "<ul class=\"playlists\"><li><a href=\"" + std::string(CatalogPlaylistName) + "\">" +
                 s.T(TextId::AllSongsPlaylist) + " (.m3u8)</a></li></ul>";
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

std::string PlainText(const std::string& html)
{
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    auto first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string ModernIndexPage(const State& s)
{
    Page p;
    Head(p, s, SiteTitle(s));
    const std::string narrow = std::to_string(NarrowWidth);
    p << "<style>";
    p << "html, body {height: 100%; margin: 0}";
    p << "body {display: flex; flex-direction: column}";
    p << "header {flex: 0 0 " + std::to_string(int(s.HeaderHeight)) + "%; overflow: auto; " +
             BackgroundRules(s.HeaderStyle) + "}";
    p << "header h1 {margin: 0; padding: 0.3em; text-align: center; " + FontRules(s.HeaderStyle) + "}";
    p << ".panes {flex: 1; display: flex; min-height: 0}";
    p << "nav {flex: 0 0 " + std::to_string(int(s.ListWidth)) + "%; overflow: auto; box-sizing: border-box; "
             "padding: 0.5em; " + BackgroundRules(s.ListStyle) + FontRules(s.AlbumListFont) + "}";
    p << "iframe {flex: 1; border: 0; height: 100%}";
    p << ListRules(s);
    p << CommonRules(s.AlbumListFont.FontColor);
    p << "@media (max-width: " + narrow + "px) {";
    p << "html, body {height: auto}";
    p << "body {display: block}";
    p << "header h1 {font-size: " + std::to_string(PhoneSize(std::min(s.HeaderStyle.FontSize, 24))) +
             "px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis}";
    p << ".panes {display: block}";
    p << "iframe {display: block; width: 100%; height: 100vh}";
    p << ".script iframe {display: none}";
    p << "}";
    p << "</style>";
    p << "</head>";
    p << "<body>";
    p << "<header><h1>" + s.HeaderText + "</h1></header>";
    p << "<div class=\"panes\">";
    p << "<nav aria-label=\"" + s.T(TextId::ArtistsAndAlbums) + "\">";
    ArtistList(p, s, "album");
    Footer(p, true, s);
    p << "</nav>";
    p << "<iframe name=\"album\" src=\"tracks.htm\" title=\"" + s.T(TextId::Album) + "\"></iframe>";
    p << "</div>";
    p << "<script>";
    // On a phone an album opens as a page of its own; its back link returns here.
    p << "document.body.className = 'script';";
    p << "var narrow = window.matchMedia('(max-width: " + narrow + "px)');";
    p << "document.addEventListener('click', function (e) {";
    p << "  var a = e.target.closest && e.target.closest('a[target=album]');";
    p << "  if (a && narrow.matches && !e.ctrlKey && !e.metaKey && !e.shiftKey) {";
    p << "    e.preventDefault();";
    p << "    location.href = a.href;";
    p << "  }";
    p << "});";
    p << OpenNamedArtist;
    p << "</script>";
    p << "</body>";
    p << "</html>";
    return p.bytes;
}

std::string ModernHeadPage(const State& s)
{
    Page p;
    Head(p, s, SiteTitle(s));
    p << "<style>";
    p << "body {margin: 0; " + BackgroundRules(s.HeaderStyle) + "}";
    p << "h1 {margin: 0; padding: 0.3em; text-align: center; " + FontRules(s.HeaderStyle) + "}";
    p << CommonRules(s.HeaderStyle.FontColor);
    p << "</style>";
    p << "</head>";
    p << "<body>";
    p << "<header><h1>" + s.HeaderText + "</h1></header>";
    p << "</body>";
    p << "</html>";
    return p.bytes;
}

std::string ModernListPage(const State& s)
{
    Page p;
    Head(p, s, s.T(TextId::ArtistsAndAlbums) + " - " + SiteTitle(s));
    p << "<style>";
    p << "body {margin: 0.5em; " + BackgroundRules(s.ListStyle) + FontRules(s.AlbumListFont) + "}";
    p << ListRules(s);
    p << CommonRules(s.AlbumListFont.FontColor);
    p << "</style>";
    p << "</head>";
    p << "<body>";
    p << "<nav aria-label=\"" + s.T(TextId::ArtistsAndAlbums) + "\">";
    ArtistList(p, s, "");
    Footer(p, true, s);
    p << "</nav>";
    p << "<script>";
    p << OpenNamedArtist;
    p << "</script>";
    p << "</body>";
    p << "</html>";
    return p.bytes;
}

namespace {

void AlbumStyle(Page& p, const State& s)
{
    const TFrameStyle& t = s.TracksStyle;
    p << "<style>";
    p << "body {margin: 0.5em; " + BackgroundRules(t) + FontRules(t) + "}";
    p << "h1 {text-align: center; " + FontRules(std::int64_t(t.FontSize) + 8, t.FontName.str(), t.FontColor) + "}";
    p << ".artist, .cover, .play-all {text-align: center}";
    p << ".cover img {max-width: 100%; height: auto}";
    p << ".songs {list-style: none; padding: 0}";
    p << ".songs a, .play-all a, .back a {display: inline-block; padding: 0.2em 0}";
    p << ".framed .back {display: none}";
    p << CommonRules(t.FontColor);
    p << "@media (max-width: " + std::to_string(NarrowWidth) + "px) {";
    p << "body {font-size: " + std::to_string(PhoneSize(t.FontSize)) + "px}";
    p << ".songs a, .play-all a, .back a {display: flex; align-items: center; justify-content: center; min-height: " +
             std::to_string(LeastTarget) + "px}";
    p << ".songs a {justify-content: flex-start}";
    p << "}";
    p << "</style>";
}

// Inside the index page's album area the way back is the list beside it.
const char* const MarkFramed = "if (window.self !== window.top) document.documentElement.className = 'framed';";

}  // namespace

std::string ModernEmptyTracksPage(const State& s, const std::string& indexName)
{
    Page p;
    Head(p, s, SiteTitle(s));
    AlbumStyle(p, s);
    p << "<script>" + std::string(MarkFramed) + "</script>";
    p << "</head>";
    p << "<body>";
    p << "<p class=\"back\"><a href=\"" + LinkValue(indexName) + "\" target=\"_top\">&larr; " + s.T(TextId::ArtistsAndAlbums) +
             "</a></p>";
    p << "<main></main>";
    p << "</body>";
    p << "</html>";
    return p.bytes;
}

std::string ModernAlbumPage(const State& s, std::size_t artist, std::size_t album, const std::string& indexName)
{
    const TArtist& a = s.Artists[artist];
    const TAlbum& b = a.Albums[album];
    Page p;
    std::string title = PlainText(b.Name);
    std::string artistText = PlainText(a.Name);
    if (!artistText.empty())
        title += " - " + artistText;
    Head(p, s, title);
    AlbumStyle(p, s);
    p << "<script>" + std::string(MarkFramed) + "</script>";
    p << "</head>";
    p << "<body>";
    p << "<p class=\"back\"><a href=\"" + LinkValue(indexName) + "#" + ArtistId(artist) + "\" target=\"_top\">&larr; " +
             s.T(TextId::ArtistsAndAlbums) + "</a></p>";
    p << "<main>";
    p << "<h1>" + b.Name + "</h1>";
    p << "<p class=\"artist\">" + a.Name + "</p>";
    if (!b.Cover.empty())
        p << "<p class=\"cover\"><img src=\"" + LinkValue(b.Cover) + "\" alt=\"\"></p>";
    if (s.PlayerOnPages)
        p << "<audio id=\"musalbum-player\" controls preload=\"none\" hidden data-artist=\"" + Attr(a.Name) +
                 "\" data-songs=\"" + std::to_string(SongTotal(b)) + "\" data-previous=\"" +
                 s.T(TextId::PreviousSong) + "\" data-next=\"" + s.T(TextId::NextSong) + "\"></audio>";
    p << "<ol class=\"songs\">";
    for (std::size_t i = 0; i < SongTotal(b); ++i)
        p << "<li><a href=\"" + LinkValue(b.Songs[i].FileName) + "\">" + std::to_string(i + 1) + ". " +
                 b.Songs[i].Title + "</a></li>";
    p << "</ol>";
    p << "<p class=\"play-all\"><a class=\"musalbum-play-all\" href=\"" + AlbumFileName(artist, album, ".m3u") +
             "\">" + s.T(TextId::PlayAll) + "</a>";
    if (s.ExtendedPlaylists)
        p << "<br><a href=\"" + AlbumFileName(artist, album, ".m3u8") + "\">" + s.T(TextId::PlayAllExtended) +
                 "</a>";
    p << "</p>";
    p << "</main>";
    Footer(p, false, s);
    if (s.PlayerOnPages)
        p << std::string("<script src=\"") + PlayerScriptName + "\"></script>";
    p << "</body>";
    p << "</html>";
    return p.bytes;
}

}  // namespace musalbum
