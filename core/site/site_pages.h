// The classic pages of the web album (a frameset): the index, head, list and
// empty tracks pages and one page an album, as lines and, for the site writer,
// as bytes; and what they share with the pages for today's browsers (the link
// rule, the credit line, the UTF-8 declaration). Each page takes the parts of
// the state it reads; the forms taking a whole State are for callers holding one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/catalog/catalog.h"
#include "core/site/page_lines.h"

namespace musalbum {

// The product's home page, linked from the credit footer.
inline constexpr const char* HomePageAddress = "http://www.example.org/musalbum/";

// Building blocks shared by the pages.
std::string SitePath(const std::string& albumDir, const std::string& name);  // one "/" between
// A stored path as an attribute value: blanks, controls, bytes from 0x80 and
// " # % & ' < > ? ` \ become %XX, so that a name with blanks still links to its file;
// "./" goes in front when the part before the first "/" holds ":" (not a scheme).
std::string LinkValue(const std::string& path);
std::string BodyLine(const TFrameStyle& s);
Lines LinkRules(std::uint32_t color);
// The credit line every page set ends its pages with, and the classic pages' footer around it.
std::string CreditLine();
Lines CreditFooter();
// The copyright footer line the copyright dialog stores: the nine pieces joined,
// with the given year.
std::string CopyrightLine(int year, const std::string& scheme, const std::string& address,
                          const std::string& name);

// The pages, line by line.
// A page holding bytes beyond ASCII, all of them UTF-8, says so in a META line
// right after its <HEAD> line: servers send no character set by default, and
// browsers then read the page in a Western code page. Pages of plain ASCII keep
// their bytes.
bool NeedsUtf8Declaration(std::string_view page);
void DeclareUtf8(std::string& bytes, std::size_t pageStart);  // the page from pageStart on
void DeclareUtf8(Lines& lines);

Lines IndexPageLines(const SiteLook& look);
Lines HeadPageLines(const SiteLook& look);
Lines ListPageLines(const Catalog& c, const SiteLook& look);
inline Lines ListPageLines(const State& s) { return ListPageLines(s, s); }
// The list page as the file holds it (each line and CR LF), built in one buffer.
std::string ListPageBytes(const State& s);
Lines EmptyTracksPageLines(const SiteLook& look);
Lines AlbumPageLines(const State& s, std::size_t artist, std::size_t album);
// "tracks" + A + "_" + B + extension (".htm", ".m3u" or ".m3u8").
std::string AlbumFileName(std::size_t artist, std::size_t album, const char* extension);

// With the player site option every album page gets an <audio> element before
// its songs and loads player.js (written beside cddisk.gif), which plays the
// songs in the page.
inline constexpr const char* PlayerScriptName = "player.js";

// What every album page of a site shares, made once per site.
struct AlbumPageFrame {
    Lines head;  // up to and with the BODY line
    Lines foot;  // after the play-all block
    std::string playAll;
    std::string playAllExtended;  // empty without extended playlists
    bool player = false;
};
AlbumPageFrame MakeAlbumPageFrame(const SiteLook& look, const Session& session);

// The pages appended to bytes as the files hold them.
void AppendListPage(std::string& bytes, const Catalog& c, const SiteLook& look);
inline void AppendListPage(std::string& bytes, const State& s) { AppendListPage(bytes, s, s); }
void AppendAlbumPage(std::string& bytes, const Catalog& c, std::size_t artist, std::size_t album,
                     const AlbumPageFrame& frame);

}  // namespace musalbum
