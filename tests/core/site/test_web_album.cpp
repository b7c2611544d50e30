// The generated site: pages and playlists byte for byte, the file services and
// their failures, and the album icon read back by a GIF decoder.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "core/site/album_icon.h"
#include "core/catalog/catalog.h"
#include "core/text/errors.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/io/safe_file.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"
#include "support/app_error.h"
#include "support/files.h"
#include "support/processes.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Title and file of one song, written in brace form in the AddAlbum calls.
struct SongSpec {
    std::string title, file;
};

// Sets ArtistCount from the vector size, so the count matches the records unless a test overrides
// it afterwards, as CountsBeyondTheRecordsAreNotRead does.
void AddArtist(State& s, const std::string& name)
{
    TArtist a;
    a.Name = name;
    s.Artists.push_back(a);
    s.ArtistCount = std::int32_t(s.Artists.size());
}

// Adds to the last artist, so AddArtist must be called first. SongCount and AlbumCount are
// narrowed to 8 bits from the vector sizes.
void AddAlbum(State& s, const std::string& name, const std::string& cover = "",
              std::vector<SongSpec> songs = {})
{
    TArtist& artist = s.Artists.back();
    TAlbum b;
    b.Name = name;
    b.Cover = cover;
    for (const SongSpec& x : songs)
        b.Songs.push_back(TSong{x.title, x.file});
    b.SongCount = std::uint8_t(b.Songs.size());
    artist.Albums.push_back(b);
    artist.AlbumCount = std::uint8_t(artist.Albums.size());
}

// Sets English texts, ResetState's defaults for the given album folder, and AlbumDirSet.
// WriteWebAlbum needs AlbumDirSet to get past its precondition, as PreconditionWritesNothing
// shows.
State Defaults(const std::string& dir = "/music")
{
    State s;
    s.LangIndex = LangEnglish;
    ResetState(s, dir);
    s.AlbumDirSet = true;
    return s;
}

const std::string Footer = Crlf({
    "<center><br><br><font size=1>",
    "Page created by <a href=\"http://www.example.org/musalbum/\"><b>Quavella</b></a>",
    "</font></center>",
});

// Lines 1-66 of list.htm with the default styles.
const std::string ListHead = Crlf({
    "<HTML>",
    "<HEAD>",
    "<title>Music Album</title>",
    "<style type=\"text/css\">",
    "BODY {",
    "font-size: 10px; font-family:\"Arial\"; color: #000088",
    "}",
    ".main {",
    "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; font-size: 10px; font-family:\"Arial\"; color: #000088",
    "}",
    "UL UL {",
    "\tDISPLAY: none",
    "}",
    ".leaf {",
    "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; font-size: 10px; font-family:\"Arial\"; color: #000088",
    "}",
    "a:link {TEXT-DECORATION: none; color: #000088}",
    "a:visited {TEXT-DECORATION: none; color: #000088}",
    "a:hover {color: #FF0000; TEXT-DECORATION: none}",
    "</style>",
    "<script language=\"JavaScript\">",
    "var MS = navigator.appVersion.indexOf(\"MSIE\");",
    "  window.isIE5 = (MS > 0) && (parseInt(navigator.appVersion.substring(MS + 5, MS + 6))>= 5);",
    "  if(!isIE5) {",
    "  document.write(\"<style TYPE='text/JavaScript'> contextual(classes.leaf.LI, tags.UL, tags.LI).display = 'block'; contextual(tags.UL).color='yellow'; contextual(classes.leaf.LI).color='red'; </style>\");",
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
    "<BODY>",
    "<UL>",
});

// Lines 1-12 of an album page with the default styles.
const std::string AlbumHead = Crlf({
    "<HTML>",
    "<HEAD>",
    "<title>Music Album</title>",
    "<style type=\"text/css\">",
    "BODY  {font-size: 10px; font-family:\"Arial\"; color: #000088}",
    "H1  {font-size: 18px; font-family:\"Arial\"; color: #000088}",
    "a:link {TEXT-DECORATION: none; color: #000088}",
    "a:visited {TEXT-DECORATION: none; color: #000088}",
    "a:hover {color: #FF0000; TEXT-DECORATION: none}",
    "</style>",
    "</HEAD>",
    "<BODY>",
});

// A fresh folder for one test, removed afterwards.
class SiteDir : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, which is why the template is a mutable string. The
    // ASSERT stops the test rather than letting it run without a folder.
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "webalbum-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The name -> bytes of every file in dir.
    std::map<std::string, std::string> Files() const
    {
        // SiteListName is left out, so the comparisons see only pages, playlists and the icon.
        // Only the top level of dir is read.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != SiteListName)
                out[e.path().filename().string()] = ReadBytes(e.path());
        return out;
    }
    // Set in SetUp. Every file a test writes lies under it.
    fs::path dir;
};

}  // namespace

TEST(WebAlbumPages, IndexAndHeadWithDefaults)
{
    State s = Defaults();
    // The index is a frameset with the head across the top, then the list and the album frame side
    // by side. The frame named "album" is the one the list page's links target.
    EXPECT_EQ(Crlf(IndexPageLines(s)),
              Crlf({
                  "<HTML>",
                  "<HEAD>",
                  "<title>Music Album</title>",
                  "</HEAD>",
                  "<FRAMESET border=0 frameborder=0 framespacing=0 rows='23%,*'>",
                  "<FRAME SRC='head.htm' NAME='head' NORESIZE SCROLLING='AUTO'>",
                  "<FRAMESET cols='36%,*'>",
                  "<FRAME SRC='list.htm' NAME='list' NORESIZE SCROLLING='auto' framespacing='0' frameborder=0 marginwidth='0'>",
                  "<FRAME SRC='tracks.htm' NAME='album' NORESIZE SCROLLING='AUTO'>",
                  "</FRAMESET></FRAMESET><noframes></noframes>",
                  "</HTML>",
              }));
    // An empty header text is an empty line of its own.
    EXPECT_EQ(Crlf(HeadPageLines(s)),
              Crlf({
                  "<HTML>",
                  "<HEAD>",
                  "<title>Music Album</title>",
                  "<style type=\"text/css\">",
                  "H1  {font-size: 18px; font-family:\"Arial\"; color: #000088}",
                  "a:hover {color: #FF0000; TEXT-DECORATION: none}",
                  "</style>",
                  "</HEAD>",
                  "<BODY>",
                  "<center>",
                  "<H1>",
                  "",
                  "</H1>",
                  "</center>",
                  "</BODY>",
                  "</HTML>",
              }));
    // Unlike the head and album pages, the empty tracks page's BODY rule carries no colour.
    EXPECT_EQ(Crlf(EmptyTracksPageLines(s)),
              Crlf({
                  "<HTML>",
                  "<HEAD>",
                  "<title>Music Album</title>",
                  "<style type=\"text/css\">",
                  "BODY  {font-size: 10px; font-family:\"Arial\"}",
                  "a:link {TEXT-DECORATION: none; color: #000088}",
                  "a:visited {TEXT-DECORATION: none; color: #000088}",
                  "a:hover {color: #FF0000; TEXT-DECORATION: none}",
                  "</style>",
                  "</HEAD>",
                  "<BODY>",
                  "</BODY>",
                  "</HTML>",
              }));

    // HeaderHeight and ListWidth go straight into the percentages: 0 gives rows='0%,*' and 100
    // gives cols='100%,*'. The header text is copied as it is, markup included.
    s.HeaderHeight = 0;
    s.ListWidth = 100;
    s.HeaderText = "Jazz & <b>more</b>";
    EXPECT_EQ(IndexPageLines(s)[4], "<FRAMESET border=0 frameborder=0 framespacing=0 rows='0%,*'>");
    EXPECT_EQ(IndexPageLines(s)[6], "<FRAMESET cols='100%,*'>");
    EXPECT_EQ(HeadPageLines(s)[11], "Jazz & <b>more</b>");
}

TEST(WebAlbumPages, BodyLine)
{
    // One row holds the two flags, the image name, the colour and the expected BODY line.
    struct Case {
        bool image, color;
        std::string name;
        std::uint32_t back;
        std::string line;
    } cases[] = {
        {false, false, "x.jpg", 0xFFFFCC, "<BODY>"},
        {true, true, "sky.jpg", 0xFFFFCC, "<BODY BackGround=\"sky.jpg\" BgColor= #FFFFCC>"},
        {false, true, "sky.jpg", 0xFFFFCC, "<BODY BgColor= #FFFFCC>"},
        {true, false, "sky.jpg", 0xFFFFCC, "<BODY BackGround=\"sky.jpg\">"},
        {false, true, "", 0x12, "<BODY BgColor= #000012>"},
        {false, true, "", 0x1ABCDEF, "<BODY BgColor= #1ABCDEF>"},
        // The image name is a link: blanks and the like are percent-encoded.
        {true, false, "my sky #2.jpg", 0, "<BODY BackGround=\"my%20sky%20%232.jpg\">"},
        {true, false, "\"quoted\".png", 0, "<BODY BackGround=\"%22quoted%22.png\">"},
        {true, false, "\xD0\xBD\xD0\xB5\xD0\xB1\xD0\xBE.png", 0, "<BODY BackGround=\"%D0%BD%D0%B5%D0%B1%D0%BE.png\">"},
    };
    // When both parts are set, BackGround comes before BgColor. The colour is printed as at least
    // six upper-case hex digits: 0x12 gives #000012, and the seven-digit 0x1ABCDEF is printed
    // whole.
    for (const Case& c : cases) {
        TFrameStyle f;
        f.HasBackImage = c.image;
        f.HasBackColor = c.color;
        f.BackImage.assign(c.name);
        f.BackColor = c.back;
        EXPECT_EQ(BodyLine(f), c.line);
    }
    // Any nonzero flag byte (from an album file) counts as set.
    TFrameStyle f;
    // BackColor is left at its default here, which prints as #000000.
    f.HasBackColor = 7;
    EXPECT_EQ(BodyLine(f), "<BODY BgColor= #000000>");
}

TEST(WebAlbumPages, LinkValueEncodesOnlyWhatBreaksALink)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"live/01.mp3", "live/01.mp3"},
        // A backslash is a letter of a Linux name, not a folder.
        {"live\\01.mp3", "live%5C01.mp3"},
        {"..\\..\\x.mp3", "..%5C..%5Cx.mp3"},
        // A colon before the first "/" would make a scheme of the name.
        {"Op.27:No.2 Moonlight.mp3", "./Op.27:No.2%20Moonlight.mp3"},
        {"javascript:alert(1)//.mp3", "./javascript:alert(1)//.mp3"},
        {"C:\\x.mp3", "./C:%5Cx.mp3"},
        {":a.mp3", "./:a.mp3"},
        {"Live:1/a.mp3", "./Live:1/a.mp3"},
        {"Live/1:a.mp3", "Live/1:a.mp3"},
        {"/a:b.mp3", "/a:b.mp3"},
        {"My Song.mp3", "My%20Song.mp3"},
        {"a\"b#c%d&e'f<g>h?i`j.mp3", "a%22b%23c%25d%26e%27f%3Cg%3Eh%3Fi%60j.mp3"},
        {std::string("\x01\t\n\r\x1F\x7F", 6), "%01%09%0A%0D%1F%7F"},
        {std::string("a\0b", 3), "a%00b"},
        {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3", "%D0%9F%D0%B5%D1%81%D0%BD%D1%8F.mp3"},
        {"\xFF\x80", "%FF%80"},
        {"x/!$()*+,-.:;=@[]^_{|}~", "x/!$()*+,-.:;=@[]^_{|}~"},
        {"", ""},
    };
    // Letters, digits, "/" and the punctuation in the last non-empty row pass through. Blanks,
    // control bytes, NUL, quotes, "#", "%", "&", "<", ">", "?", "`", backslash and high bytes
    // become upper-case %XX. A ":" before any "/" gets "./" put in front, so "C:\\x.mp3" gives
    // "./C:%5Cx.mp3", while "Live/1:a.mp3" is left as it is.
    for (const Case& c : cases)
        EXPECT_EQ(LinkValue(c.in), c.out) << c.in;
}

TEST(WebAlbumPages, BlueTrioListPage)
{
    State s = Defaults();
    AddArtist(s, "Blue Trio");
    AddAlbum(s, "First");
    AddAlbum(s, "Second");
    s.CopyrightHTML = "(c) 2024 <i>Blue Trio</i>";
    Lines lines = ListPageLines(s);
    EXPECT_EQ(lines.size(), 88u);
    EXPECT_EQ(Crlf(lines), ListHead + Crlf({
                                          "<LI class=main>",
                                          "<a name=art0>Blue Trio</a>",
                                          "<UL>",
                                          "<LI class=leaf>",
                                          "<a href=tracks0_0.htm target=\"album\">",
                                          "<img src=\"cddisk.gif\" border=0>",
                                          "First</a>",
                                          "</LI>",
                                          "<LI class=leaf>",
                                          "<a href=tracks0_1.htm target=\"album\">",
                                          "<img src=\"cddisk.gif\" border=0>",
                                          "Second</a>",
                                          "</LI>",
                                          "</UL>",
                                          "</LI>",
                                          "</UL>",
                                      }) + Footer +
                               Crlf({"(c) 2024 <i>Blue Trio</i>", "</BODY>", "</HTML>"}));
}

TEST(WebAlbumPages, ListPageEdgeCases)
{
    State s = Defaults();
    AddArtist(s, "A & B <live>");  // no albums
    // There are thirteen artists in all: one without albums, eleven with one album "x", and Artist
    // 12 with four, the last of them named "".
    for (int a = 1; a <= 12; ++a) {
        AddArtist(s, "Artist " + std::to_string(a));
        for (int b = 0; b < (a == 12 ? 4 : 1); ++b)
            AddAlbum(s, a == 12 && b == 3 ? "" : "x");
    }
    // Styles: the list background and both fonts, no other frame's background.
    s.ListStyle.HasBackColor = 1;
    s.ListStyle.BackColor = 0xCCFFCC;
    s.ListStyle.FontColor = 0x112233;
    s.AlbumListFont.FontColor = 0xFF;
    s.AlbumListFont.FontSize = 12;
    s.AlbumListFont.FontName.assign("Verdana");
    s.HeaderStyle.HasBackColor = 1;
    s.TracksStyle.HasBackImage = 1;

    Lines l = ListPageLines(s);
    int albums = 11 + 4;
    EXPECT_EQ(l.size(), 73u + 5u * (13u + albums));
    // ListPageBytes builds the same page straight into one buffer and must match the joined lines
    // exactly.
    EXPECT_EQ(ListPageBytes(s), Crlf(l));  // the writer's way, straight into one buffer
    // The BODY rule takes its font and colour from AlbumListFont. The .main rule at l[8] keeps the
    // default font but takes ListStyle's colour, while .leaf at l[14] and the link rules take
    // AlbumListFont's colour 0xFF, printed as #0000FF.
    EXPECT_EQ(l[5], "font-size: 12px; font-family:\"Verdana\"; color: #0000FF");
    EXPECT_EQ(l[8], "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; font-size: 10px; font-family:\"Arial\"; color: #112233");
    EXPECT_EQ(l[14], "CURSOR: hand; LIST-STYLE: none; TEXT-DECORATION: none; font-size: 12px; font-family:\"Verdana\"; color: #0000FF");
    EXPECT_EQ(l[16], "a:link {TEXT-DECORATION: none; color: #0000FF}");
    EXPECT_EQ(l[17], "a:visited {TEXT-DECORATION: none; color: #0000FF}");
    // Only ListStyle's background reaches this BODY line; the HeaderStyle and TracksStyle flags
    // set above do not.
    EXPECT_EQ(l[64], "<BODY BgColor= #CCFFCC>");
    // The artist without albums: five lines, an empty nested list.
    EXPECT_EQ(Lines(l.begin() + 66, l.begin() + 71),
              (Lines{"<LI class=main>", "<a name=art0>A & B <live></a>", "<UL>", "</UL>", "</LI>"}));
    // Artist 12, album 3 with an empty name.
    Lines tail(l.end() - 6 - 8, l.end() - 6);
    // The last six lines are the footer and the three closing lines, and the eight before them end
    // Artist 12. That artist sits at index 12 because the album-less artist took index 0. The
    // empty album name leaves "</a>" alone on its line.
    EXPECT_EQ(tail, (Lines{"<LI class=leaf>", "<a href=tracks12_3.htm target=\"album\">",
                           "<img src=\"cddisk.gif\" border=0>", "</a>", "</LI>", "</UL>", "</LI>", "</UL>"}));
    EXPECT_EQ(l[l.size() - 3], "");  // empty CopyrightHTML
    // No line carries a trailing blank, even where a value is empty.
    for (const std::string& line : l)
        EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
}

TEST(WebAlbumPages, LiveAlbumPageAndPlaylists)
{
    State s = Defaults();
    AddArtist(s, "Band");
    AddAlbum(s, "Studio");
    AddAlbum(s, "Live", "covers\\live.jpg", {{"Intro", "live\\01.mp3"}, {"Finale", "live\\02.mp3"}});
    // That gives 26 lines: 12 of head, nine of body, three of footer and two closing. The cover
    // and song links go through LinkValue, so the backslashes show as %5C, and song titles are
    // numbered from 1.
    Lines page = AlbumPageLines(s, 0, 1);
    EXPECT_EQ(page.size(), 26u);
    EXPECT_EQ(Crlf(page), AlbumHead + Crlf({
                                         "<center><H1>Live</H1></center>",
                                         "<center>",
                                         "<img src=covers%5Clive.jpg>",
                                         "</center>",
                                         "<a href=live%5C01.mp3>1. Intro</a><br>",
                                         "<a href=live%5C02.mp3>2. Finale</a><br>",
                                         "<br><center>",
                                         "<a href=tracks0_1.m3u>Play all</a><br>",
                                         "</center>",
                                     }) + Footer +
                              Crlf({"</BODY>", "</HTML>"}));
    // Without a site URL the playlist keeps the stored names, backslashes included, one per CR LF
    // line.
    EXPECT_EQ(Crlf(PlaylistLines(s, 0, 1)), "live\\01.mp3\r\nlive\\02.mp3\r\n");

    // With a site URL each entry is the URL, a "/" and the name with its backslashes turned into
    // "/".
    s.UseSiteURL = true;
    s.SiteURL = "http://example.com/music";
    EXPECT_EQ(Crlf(PlaylistLines(s, 0, 1)),
              "http://example.com/music/live/01.mp3\r\nhttp://example.com/music/live/02.mp3\r\n");
    // The page links the name with its backslash whatever the playlist does.
    EXPECT_EQ(AlbumPageLines(s, 0, 1)[16], "<a href=live%5C01.mp3>1. Intro</a><br>");

    // Text 51 follows the language, and the page, no longer plain ASCII, says it
    // is UTF-8; nothing else changes.
    s.LangIndex = LangRussian;
    // The Russian page gains the charset META as its third line, so later lines shift by one:
    // index 20 here matches index 19 of the English page.
    Lines russian = AlbumPageLines(s, 0, 1);
    ASSERT_EQ(russian.size(), page.size() + 1);
    EXPECT_EQ(russian[2], "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    EXPECT_EQ(russian[20], "<a href=tracks0_1.m3u>" + Text(TextId::PlayAll, LangRussian) + "</a><br>");
    // With the META line removed and the English "Play all" line put back, the two pages must be
    // equal, so nothing else differed.
    russian.erase(russian.begin() + 2);
    russian[19] = page[19];
    EXPECT_EQ(russian, page);
}

TEST(WebAlbumPages, PlaylistEntries)
{
    struct Case {
        bool use;
        std::string url, file, entry;
    } cases[] = {
        {false, "http://x", "live\\01.mp3", "live\\01.mp3"},
        {false, "", "a b/c d.mp3", "a b/c d.mp3"},  // nothing encoded
        {true, "", "live\\01.mp3", "/live/01.mp3"},
        {true, "http://x\\y", "a.mp3", "http://x/y/a.mp3"},
        {true, "http://x/", "a.mp3", "http://x//a.mp3"},
        {true, "http://x", "Rock/My Song.mp3", "http://x/Rock/My Song.mp3"},
        {true, "http://x", "\xD0\xAF.mp3", "http://x/\xD0\xAF.mp3"},
        // A line break would start another entry.
        {false, "", "a\nb.mp3", "a%0Ab.mp3"},
        {false, "", "a\r\nhttp://evil/x.mp3", "a%0D%0Ahttp://evil/x.mp3"},
        {true, "http://x\n#EXTINF", "a\rb.mp3", "http://x%0A#EXTINF/a%0Db.mp3"},
        {false, "", "100%\n.mp3", "100%%0A.mp3"},
    };
    // Without a URL the names stay raw except CR and LF, which become %0D and %0A so one song
    // cannot add playlist lines. "%" itself is not encoded, so "100%" stays. With a URL,
    // backslashes in both the URL and the name become "/", a trailing "/" is not collapsed, and an
    // empty URL leaves a leading "/". Blanks and UTF-8 stay raw, and line breaks in the URL are
    // encoded too.
    for (const Case& c : cases) {
        State s = Defaults();
        AddArtist(s, "A");
        AddAlbum(s, "B", "", {{"t", c.file}});
        s.UseSiteURL = c.use;
        s.SiteURL = c.url;
        EXPECT_EQ(PlaylistLines(s, 0, 0), Lines{c.entry}) << c.url << " " << c.file;
    }
}

TEST(WebAlbumPages, AlbumPageEdgeCases)
{
    State s = Defaults();
    AddArtist(s, "A");
    AddArtist(s, "B");
    AddArtist(s, "C");
    // Ten albums "x" go to artist C, so the eleventh sits at index 10 and its files are
    // tracks2_10.
    for (int b = 0; b < 10; ++b)
        AddAlbum(s, "x");
    AddAlbum(s, "Empty <&>");
    s.TracksStyle.FontSize = 14;
    s.TracksStyle.HasBackImage = 1;
    s.TracksStyle.BackImage.assign("bg.gif");

    // With no cover and no songs the page has 21 lines: 12 of head, the H1, the three-line "Play
    // all" block, three of footer and two closing.
    Lines empty = AlbumPageLines(s, 2, 10);
    EXPECT_EQ(empty.size(), 21u);  // no cover, no songs
    // The H1 size is the tracks font size plus 8: 14 gives 22px, as the default 10 gives 18px.
    EXPECT_EQ(empty[5], "H1  {font-size: 22px; font-family:\"Arial\"; color: #000088}");
    EXPECT_EQ(empty[11], "<BODY BackGround=\"bg.gif\">");
    // The album name appears unescaped.
    EXPECT_EQ(empty[12], "<center><H1>Empty <&></H1></center>");
    EXPECT_EQ(empty[13], "<br><center>");
    EXPECT_EQ(empty[14], "<a href=tracks2_10.m3u>Play all</a><br>");
    // An album without songs has an empty playlist.
    EXPECT_TRUE(PlaylistLines(s, 2, 10).empty());

    TAlbum& b = s.Artists[2].Albums[10];
    // The blank in the cover path becomes %20. The song title keeps its markup, and an empty title
    // leaves just "2. ".
    b.Cover = "Covers/Front Side.jpg";
    b.Songs = {{"My <b>Song</b> & more", "Rock/My Song.mp3"}, {"", "\xD0\x96.ogg"}};
    b.SongCount = 2;
    Lines page = AlbumPageLines(s, 2, 10);
    EXPECT_EQ(page.size(), 26u);
    EXPECT_EQ(page[14], "<img src=Covers/Front%20Side.jpg>");
    EXPECT_EQ(page[16], "<a href=Rock/My%20Song.mp3>1. My <b>Song</b> & more</a><br>");
    EXPECT_EQ(page[17], "<a href=%D0%96.ogg>2. </a><br>");
}

TEST(WebAlbumPages, CountsBeyondTheRecordsAreNotRead)
{
    // An album file from elsewhere may claim more than its records hold.
    State s = Defaults();
    AddArtist(s, "A");
    AddAlbum(s, "B", "", {{"t", "f.mp3"}});
    // The counts claim five songs, three albums and four artists, but only one record of each
    // exists. The output follows the records: 73 + 5 × 2 list lines, 21 + 1 page lines and one
    // playlist entry.
    s.Artists[0].Albums[0].SongCount = 5;
    s.Artists[0].AlbumCount = 3;
    s.ArtistCount = 4;
    EXPECT_EQ(ListPageLines(s).size(), 73u + 5u * 2u);
    EXPECT_EQ(AlbumPageLines(s, 0, 0).size(), 22u);
    EXPECT_EQ(PlaylistLines(s, 0, 0).size(), 1u);
}

TEST_F(SiteDir, PreconditionWritesNothing)
{
    // For each language, three states fail the precondition: AlbumDirSet off, no artists, and a
    // negative ArtistCount. Each must raise that language's NotEnoughData text, leave IndexPage
    // empty and create no file.
    for (int lang : {LangRussian, LangEnglish}) {
        State noDir = Defaults(dir.string());
        noDir.LangIndex = static_cast<unsigned char>(lang);
        noDir.AlbumDirSet = false;
        AddArtist(noDir, "A");
        State noArtist = Defaults(dir.string());
        noArtist.LangIndex = static_cast<unsigned char>(lang);
        State negative = Defaults(dir.string());
        negative.LangIndex = static_cast<unsigned char>(lang);
        negative.ArtistCount = -1;
        for (State* s : {&noDir, &noArtist, &negative}) {
            ExpectAppError(Text(TextId::NotEnoughData, static_cast<unsigned char>(lang)),
                           [&] { WriteWebAlbum(*s, (dir / "index.htm").string()); });
            EXPECT_TRUE(s->IndexPage.empty());
        }
    }
    EXPECT_TRUE(Files().empty());
}

TEST_F(SiteDir, WholeSiteInOrderAndRepeatable)
{
    State s = Defaults(dir.string());
    s.HeaderText = "My music";
    AddArtist(s, "Blue Trio");
    AddAlbum(s, "First", "", {{"One", "a.mp3"}});
    AddAlbum(s, "Second");
    AddArtist(s, "Solo");  // no albums
    fs::path index = dir / "index.htm";
    // A successful run records the index path in IndexPage.
    WriteWebAlbum(s, index.string());
    EXPECT_EQ(s.IndexPage, index.string());

    auto files = Files();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    // Files() returns a sorted map, so this list is in name order. Each album gets one .htm and
    // one .m3u, and the album-less Solo adds nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"cddisk.gif", "head.htm", "index.htm", "list.htm", "tracks.htm",
                                               "tracks0_0.htm", "tracks0_0.m3u", "tracks0_1.htm",
                                               "tracks0_1.m3u"}));
    EXPECT_EQ(files["index.htm"], Crlf(IndexPageLines(s)));
    EXPECT_EQ(files["head.htm"], Crlf(HeadPageLines(s)));
    EXPECT_EQ(files["list.htm"], Crlf(ListPageLines(s)));
    EXPECT_EQ(files["tracks.htm"], Crlf(EmptyTracksPageLines(s)));
    EXPECT_EQ(files["tracks0_0.htm"], Crlf(AlbumPageLines(s, 0, 0)));
    EXPECT_EQ(files["tracks0_0.m3u"], "a.mp3\r\n");
    EXPECT_EQ(files["tracks0_1.m3u"], "");  // no songs: 0 bytes
    EXPECT_EQ(files["cddisk.gif"], ReadBytes(fs::path(MUSALBUM_SOURCE_DIR) / "resources/cddisk.gif"));
    // The icon written is the embedded AlbumIconBytes, which also equal the resource file.
    EXPECT_EQ(files["cddisk.gif"], std::string(reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize));
    EXPECT_NE(files["head.htm"].find("\r\nMy music\r\n"), std::string::npos);
    // Every text file ends in CR LF, has no UTF-8 byte-order mark and has no bare LF. The binary
    // icon and empty playlists are skipped.
    for (const auto& [name, bytes] : files) {
        if (name != "cddisk.gif" && !bytes.empty()) {
            EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
            EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos) << name;
            // Every LF belongs to a CR LF.
            for (std::size_t i = 0; i < bytes.size(); ++i)
                if (bytes[i] == '\n') {
                    EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << name;
                }
        }
    }

    // A second run over files already there gives the same bytes; stale pages stay.
    WriteBytes(dir / "tracks5_5.htm", "old");
    WriteBytes(dir / "list.htm", std::string(10000, 'x'));
    WriteWebAlbum(s, index.string());
    auto again = Files();
    EXPECT_EQ(again["tracks5_5.htm"], "old");
    again.erase("tracks5_5.htm");
    EXPECT_EQ(again, files);
}

TEST_F(SiteDir, IndexElsewhereAndSeparators)
{
    fs::create_directory(dir / "site");
    fs::create_directory(dir / "other");
    // The album folder works with or without a trailing "/": the site files land there, the index
    // goes to its own path, and nothing else is written beside it.
    for (std::string albumDir : {(dir / "site").string(), (dir / "site").string() + "/"}) {
        State s = Defaults(albumDir);
        AddArtist(s, "A");
        AddAlbum(s, "B");
        WriteWebAlbum(s, (dir / "other/start.html").string());
        EXPECT_TRUE(fs::exists(dir / "other/start.html"));
        for (const char* f : {"head.htm", "list.htm", "tracks.htm", "tracks0_0.htm", "tracks0_0.m3u", "cddisk.gif"})
            EXPECT_TRUE(fs::exists(dir / "site" / f)) << f;
        EXPECT_FALSE(fs::exists(dir / "other/head.htm"));
    }
    // SitePath joins with one "/" and does not collapse a separator that is already there.
    EXPECT_EQ(SitePath("/m", "list.htm"), "/m/list.htm");
    EXPECT_EQ(SitePath("/m/", "list.htm"), "/m//list.htm");
    EXPECT_EQ(SitePath("/", "list.htm"), "//list.htm");
}

// A relative album directory names the folder it was typed in, even after the
// current directory has moved into it (as confirming the directory does).
TEST_F(SiteDir, RelativeAlbumDirGoesToTheFolderItWasTypedIn)
{
    fs::create_directories(dir / "site");
    State s = Defaults();
    // The album folder is given as typed, "site", together with the folder it was typed from.
    // After the chdir into it, the files must still land in dir/site and not in dir/site/site.
    SetTypedAlbumDir(s, "site", dir.string());
    AddArtist(s, "A");
    AddAlbum(s, "B");
    fs::path before = fs::current_path();
    fs::current_path(dir / "site");
    WriteWebAlbum(s, (dir / "site/index.htm").string());
    // The current directory is process-wide, so it is put back before the checks.
    fs::current_path(before);
    for (const char* f : {"head.htm", "list.htm", "tracks0_0.htm", "cddisk.gif"})
        EXPECT_TRUE(fs::exists(dir / "site" / f)) << f;
    EXPECT_FALSE(fs::exists(dir / "site/site"));
}

TEST_F(SiteDir, MissingAlbumDirStopsAfterTheIndexPage)
{
    fs::path albumDir = dir / "gone";
    State s = Defaults(albumDir.string());
    AddArtist(s, "A");
    fs::path index = dir / "index.htm";
    // The index is written first and succeeds, and head.htm is the first file in the album folder.
    // Its failure ends the run, and the missing folder is not created.
    ExpectAppError("Cannot create file " + albumDir.string() + "/head.htm", [&] { WriteWebAlbum(s, index.string()); });
    // IndexPage is set as soon as the index is written, even though the run fails later.
    EXPECT_EQ(s.IndexPage, index.string());
    EXPECT_EQ(ReadBytes(index), Crlf(IndexPageLines(s)));
    EXPECT_FALSE(fs::exists(albumDir));
}

TEST_F(SiteDir, UncreatableFilesAreLeftAsTheyWere)
{
    // Tests may run as root, so no permission bits: a folder in the way of a
    // file, and a parent that is a regular file.
    State s = Defaults(dir.string());
    AddArtist(s, "A");
    AddAlbum(s, "B", "", {{"t", "t.mp3"}});
    AddAlbum(s, "C");
    // A folder named like a page cannot be replaced by a file, and its content must survive the
    // failed write.
    fs::create_directory(dir / "tracks0_1.htm");
    WriteBytes(dir / "tracks0_1.htm" / "keep", "mine");
    WriteBytes(dir / "cddisk.gif", "old icon");
    ExpectAppError("Cannot create file " + (dir / "tracks0_1.htm").string(),
                   [&] { WriteWebAlbum(s, (dir / "index.htm").string()); });
    EXPECT_EQ(ReadBytes(dir / "tracks0_1.htm" / "keep"), "mine");
    // What exists shows the order: album 0's page, then album 1's playlist, then its page. The run
    // stops at the first failure.
    EXPECT_EQ(ReadBytes(dir / "tracks0_1.m3u"), "");        // its playlist came first
    EXPECT_EQ(ReadBytes(dir / "tracks0_0.htm"), Crlf(AlbumPageLines(s, 0, 0)));
    EXPECT_EQ(ReadBytes(dir / "cddisk.gif"), "old icon");  // not reached

    // A regular file used as a parent makes the index itself uncreatable, so IndexPage stays
    // empty.
    WriteBytes(dir / "plain", "x");
    State t = Defaults(dir.string());
    AddArtist(t, "A");
    std::string bad = (dir / "plain" / "index.htm").string();
    ExpectAppError("Cannot create file " + bad, [&] { WriteWebAlbum(t, bad); });
    EXPECT_TRUE(t.IndexPage.empty());
}

TEST_F(SiteDir, FifoHeldOpenInPlaceOfASiteFileIsNeverWaitedOn)
{
    // Another process holds the pipe open for writing: reading it would wait
    // until that process closes it, or take bytes meant for someone else. The
    // write runs in a child that a hang kills.
    State s = Defaults(dir.string());
    const fs::path index = dir / "index.htm";
    AddArtist(s, "A");
    AddAlbum(s, "B", "", {{"t", "t.mp3"}});
    WriteWebAlbum(s, index.string());
    // Each named file is replaced by a FIFO that this process also holds open for writing,
    // non-blocking, so the test itself never waits.
    for (const char* name : {"tracks0_0.htm", "tracks0_0.m3u", "list.htm"}) {
        const fs::path fifo = dir / name;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        // The write runs once with an empty pipe and once with bytes waiting. Both runs must fail
        // with "Cannot create file", and any bytes sent must still be in the pipe afterwards, so
        // the writer neither read from it nor blocked.
        for (bool waiting : {false, true}) {
            const std::string sent = waiting ? "bytes for the reader" : "";
            ASSERT_EQ(::write(writer, sent.data(), sent.size()), ssize_t(sent.size()));
            const std::string expected = "Cannot create file " + fifo.string();
            const int code =
                InChild([&] { return ErrorOf([&] { WriteWebAlbum(s, index.string()); }) == expected ? 0 : 1; });
            EXPECT_EQ(code, 0) << name << (code == 128 + SIGALRM ? ": hung" : "");
            char left[64] = {};
            // Reading through the O_RDWR descriptor drains what the writer left behind. An empty
            // non-blocking pipe returns -1, which max turns into an empty string.
            const ssize_t n = ::read(writer, left, sizeof left);
            EXPECT_EQ(std::string(left, std::size_t(std::max<ssize_t>(n, 0))), sent) << name << ": drained";
        }
        ::close(writer);
        fs::remove(fifo);
    }
}

TEST_F(SiteDir, WriteFailureIsReportedNotTruncatedSilently)
{
    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    State s = Defaults(dir.string());
    AddArtist(s, "A");
    AddAlbum(s, "B");
    // The size limit applies per file. It is the index size plus 50, and the assertions make sure
    // head.htm also fits under it; list.htm is the first write past it.
    std::size_t limit = Crlf(IndexPageLines(s)).size() + 50;
    ASSERT_GT(Crlf(HeadPageLines(s)).size(), 50u);
    ASSERT_LT(Crlf(HeadPageLines(s)).size(), limit);

    {
        // The limit is scoped so it ends before the files are read back.
        FileSizeLimit small(limit);
        ExpectAppError("Stream write error", [&] { WriteWebAlbum(s, (dir / "index.htm").string()); });
    }
    EXPECT_EQ(ReadBytes(dir / "index.htm"), Crlf(IndexPageLines(s)));
    EXPECT_EQ(ReadBytes(dir / "head.htm"), Crlf(HeadPageLines(s)));
    // A failed write leaves no partial file and stops the run, so only index.htm and head.htm
    // exist.
    EXPECT_FALSE(fs::exists(dir / "list.htm"));  // nothing cut short is left
    EXPECT_FALSE(fs::exists(dir / "tracks.htm"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    EXPECT_FALSE(fs::exists(dir / "cddisk.gif"));

    // The same limit on a bare file write.
    FileSizeLimit tiny(10);
    // WriteFile reports the failure as WriteFailed instead of throwing, and leaves no file behind.
    EXPECT_EQ(WriteFile((dir / "big").string(),
                        std::string_view(reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize),
                        WriteOptions{}),
              WriteStatus::WriteFailed);
    EXPECT_FALSE(fs::exists(dir / "big"));
}

TEST(SiteBytes, CrLfAfterEveryLine)
{
    struct Case {
        Lines lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{std::string("x\0y", 3)}, std::string("x\0y\r\n", 5)},
    };
    // AppendLines adds CR LF after every line, empty ones and ones holding NUL bytes included, and
    // adds nothing for no lines.
    for (const Case& c : cases) {
        std::string bytes;
        AppendLines(bytes, c.lines);
        EXPECT_EQ(bytes, c.bytes);
    }
}

namespace {

// Walks the raw blocks of a GIF file; fails the test on a malformed structure.
struct RawGif {
    // The first six bytes: signature and version.
    std::string header;
    // Logical screen width, height, packed flags, background index and aspect byte. -1 marks a
    // byte read past the end.
    int width = 0, height = 0, packed = 0, background = -1, aspect = -1;
    std::vector<std::string> extensions;  // label byte + joined sub-block data
    // The fields of an image descriptor, plus the LZW minimum code size that follows it.
    struct Image {
        int left, top, width, height, packed, minCodeSize;
    };
    std::vector<Image> images;
    // True only when the trailer byte is the file's last byte.
    bool trailer = false;
};

// Every read goes through u8, which gives -1 past the end, so a short file yields -1 fields or
// ends the loop instead of reading out of range.
RawGif ParseGif(const std::string& b)
{
    RawGif g;
    auto u8 = [&](std::size_t i) { return i < b.size() ? int(static_cast<unsigned char>(b[i])) : -1; };
    // GIF stores 16-bit values little-endian.
    auto u16 = [&](std::size_t i) { return u8(i) | u8(i + 1) << 8; };
    g.header = b.substr(0, 6);
    g.width = u16(6);
    g.height = u16(8);
    g.packed = u8(10);
    g.background = u8(11);
    g.aspect = u8(12);
    std::size_t p = 13;
    // When the top bit is set, a global colour table of 3 × 2^(n+1) bytes follows, where n is the
    // low three bits: 0xF7 gives 3 × 256 = 768 bytes.
    if (g.packed & 0x80)
        p += 3u << ((g.packed & 7) + 1);
    // Walks length-prefixed sub-blocks until a zero length, appending their data when asked. It
    // returns false if the file ends before the terminator.
    auto subBlocks = [&](std::string* data) {
        while (p < b.size()) {
            int n = u8(p++);
            if (n == 0)
                return true;
            if (data)
                *data += b.substr(p, std::size_t(n));
            p += std::size_t(n);
        }
        return false;
    };
    // 0x21 starts an extension (a label, then sub-blocks), 0x2C an image (a nine-byte descriptor,
    // an optional local table, the code size, then data sub-blocks) and 0x3B the trailer. Any
    // other byte fails the test.
    while (p < b.size()) {
        int kind = u8(p++);
        if (kind == 0x3B) {
            g.trailer = p == b.size();
            break;
        }
        if (kind == 0x21) {
            std::string ext(1, char(u8(p++)));
            if (!subBlocks(&ext))
                break;
            g.extensions.push_back(ext);
        } else if (kind == 0x2C) {
            // The descriptor holds left, top, width and height as 16-bit values, then one packed
            // byte.
            RawGif::Image im{u16(p), u16(p + 2), u16(p + 4), u16(p + 6), u8(p + 8), 0};
            p += 9;
            if (im.packed & 0x80)
                p += 3u << ((im.packed & 7) + 1);
            im.minCodeSize = u8(p++);
            g.images.push_back(im);
            if (!subBlocks(nullptr))
                break;
        } else {
            ADD_FAILURE() << "unknown block " << kind << " at " << p - 1;
            break;
        }
    }
    return g;
}

}  // namespace

TEST(AlbumIcon, RawStructure)
{
    std::string bytes(reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize);
    ASSERT_EQ(bytes, ReadBytes(fs::path(MUSALBUM_SOURCE_DIR) / "resources/cddisk.gif"));
    RawGif g = ParseGif(bytes);
    EXPECT_EQ(g.header, "GIF89a");
    EXPECT_EQ(g.width, 21);
    EXPECT_EQ(g.height, 21);
    EXPECT_EQ(g.packed, 0xF7);  // global table, colour resolution 8 bits, not sorted, 256 entries
    EXPECT_EQ(g.background, 254);
    EXPECT_EQ(g.aspect, 0);
    EXPECT_TRUE(g.trailer);

    // All 18 frames cover the full 21×21 screen.
    ASSERT_EQ(g.images.size(), 18u);
    for (const RawGif::Image& im : g.images) {
        EXPECT_EQ(im.left, 0);
        EXPECT_EQ(im.top, 0);
        EXPECT_EQ(im.width, 21);
        EXPECT_EQ(im.height, 21);
        EXPECT_EQ(im.packed, 0);  // no local table, not interlaced
        EXPECT_EQ(im.minCodeSize, 8);
    }
    // NETSCAPE2.0 loop 0 first, then one graphic control block per frame:
    // disposal 2, no user input, transparent; delay 5; index 254.
    ASSERT_EQ(g.extensions.size(), 19u);
    EXPECT_EQ(g.extensions[0], std::string("\xFF" "NETSCAPE2.0\x01\x00\x00", 15));
    for (std::size_t i = 1; i < g.extensions.size(); ++i)
        EXPECT_EQ(g.extensions[i], std::string("\xF9\x09\x05\x00\xFE", 5)) << i;
}

TEST(AlbumIcon, DecodesToTheTurningDisc)
{
    std::string bytes(reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize);
    // Holds the buffer and a read position for giflib's input callback, which reaches it through
    // UserData.
    struct Reader {
        const std::string* data;
        std::size_t pos = 0;
    } reader{&bytes};
    int error = 0;
    // The callback copies at most n bytes from the current position and returns how many it
    // copied, so a read at the end returns 0.
    GifFileType* gif = DGifOpen(&reader, [](GifFileType* g, GifByteType* buf, int n) {
        auto* r = static_cast<Reader*>(g->UserData);
        int k = int(std::min<std::size_t>(std::size_t(n), r->data->size() - r->pos));
        std::memcpy(buf, r->data->data() + r->pos, std::size_t(k));
        r->pos += std::size_t(k);
        return k;
    }, &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 21);
    EXPECT_EQ(gif->SHeight, 21);
    EXPECT_EQ(gif->SColorResolution, 8);
    EXPECT_EQ(gif->SBackGroundColor, 254);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 256);
    EXPECT_FALSE(gif->SColorMap->SortFlag);
    const GifColorType white = gif->SColorMap->Colors[254];
    // Index 254, the background and the transparent colour, is white: 255 in each channel.
    EXPECT_EQ(white.Red + white.Green + white.Blue, 3 * 255);
    ASSERT_EQ(gif->ImageCount, 18);

    int delay = 0;
    // Per frame, the test checks the absence of a local table and interlacing and the graphic
    // control values, then counts opaque pixels and the columns holding any.
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& im = gif->SavedImages[k];
        EXPECT_EQ(im.ImageDesc.ColorMap, nullptr);
        EXPECT_FALSE(im.ImageDesc.Interlace);
        GraphicsControlBlock gcb{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, k, &gcb), GIF_OK);
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_BACKGROUND);
        EXPECT_FALSE(gcb.UserInputFlag);
        EXPECT_EQ(gcb.TransparentColor, 254);
        delay += gcb.DelayTime;

        // RasterBits is row-major, 21 pixels to a row.
        auto px = [&](int x, int y) { return int(im.RasterBits[y * 21 + x]); };
        int opaque = 0, columns = 0;
        for (int x = 0; x < 21; ++x) {
            bool any = false;
            for (int y = 0; y < 21; ++y)
                if (px(x, y) != 254) {
                    ++opaque;
                    any = true;
                }
            columns += any;
        }
        // Corners are outside the disc, the hole is see-through but for the edge view.
        EXPECT_EQ(px(0, 0), 254) << k;
        EXPECT_EQ(px(20, 20), 254) << k;
        // Frame 9 shows the disc edge-on as one column, solid from top to bottom. Every other
        // frame has a transparent centre and opaque top and bottom middles.
        if (k == 9) {
            EXPECT_EQ(columns, 1);
            for (int y = 0; y < 21; ++y)
                EXPECT_NE(px(10, y), 254) << y;
        } else {
            EXPECT_EQ(px(10, 10), 254) << k;
            EXPECT_GT(columns, 1) << k;
            EXPECT_NE(px(10, 0), 254) << k;
            EXPECT_NE(px(10, 20), 254) << k;
        }
        if (k == 0) {
            // Face-on: the disc fills the square.
            EXPECT_EQ(columns, 21);
            EXPECT_NE(px(0, 10), 254);
            EXPECT_NE(px(20, 10), 254);
            EXPECT_GT(opaque, 300);
        }
    }
    // 18 frames with a delay of 5 hundredths each add up to 90.
    EXPECT_EQ(delay, 90);  // one turn in 0.9 s

    // The back starts dark and brightens; frame 17 is close to frame 0.
    auto brightness = [&](int k) {  // mean over the disc's pixels
        const SavedImage& im = gif->SavedImages[k];
        double sum = 0;
        int n = 0;
        for (int i = 0; i < 21 * 21; ++i) {
            int c = im.RasterBits[i];
            if (c != 254) {
                const GifColorType& rgb = gif->SColorMap->Colors[c];
                sum += rgb.Red + rgb.Green + rgb.Blue;
                ++n;
            }
        }
        return sum / n;
    };
    // Frames 10 to 17 brighten step by step. Frame 10 is under a third of frame 0, and frame 17 is
    // above 90 % of it.
    for (int k = 10; k < 17; ++k)
        EXPECT_LT(brightness(k), brightness(k + 1)) << k;
    EXPECT_LT(brightness(10), brightness(0) / 3);
    EXPECT_GT(brightness(17), brightness(0) * 0.9);
    EXPECT_EQ(DGifCloseFile(gif, &error), GIF_OK);
}

TEST(WebAlbumPages, Utf8DeclaredOnPagesBeyondAsciiThatAreAllUtf8)
{
    const std::pair<std::string, bool> cases[] = {
        {"<HTML>plain ASCII</HTML>", false},
        {"Ансамбль «Рассвет»", true},
        {"caf\xC3\xA9", true},
        {"\xCA\xE8\xED\xEE", false},                 // a Windows code page's Cyrillic
        {"Ансамбль \xCA\xE8\xED\xEE", false},        // UTF-8 and another code page mixed
        {"\xC0\xAF", false},                         // overlong
        {"\xED\xA0\x80", false},                     // a surrogate
        {"\xF4\x90\x80\x80", false},                 // past U+10FFFF
        {"\xF0\x9F\x8E\xB5 emoji", true},
        {"cut \xD0", false},
    };
    // A page gets the declaration only when it has a non-ASCII byte and the whole text is
    // well-formed UTF-8. A byte from another code page, a mix of the two, an overlong form, a
    // surrogate, a value past U+10FFFF or a cut sequence each leave it out.
    for (const auto& [page, declared] : cases)
        EXPECT_EQ(NeedsUtf8Declaration(page), declared) << page;

    State s;
    ResetState(s, "/music");
    const std::string meta = "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    s.HeaderText = "Музыка";
    Lines head = HeadPageLines(s);
    ASSERT_GE(head.size(), 3u);
    EXPECT_EQ(head[1], "<HEAD>");
    // The META line goes right after <HEAD>, and only once.
    EXPECT_EQ(head[2], meta);
    EXPECT_EQ(std::count(head.begin(), head.end(), meta), 1);
    s.HeaderText = "\xCC\xF3\xE7\xFB\xEA\xE0";  // the same word in Windows-1251
    head = HeadPageLines(s);
    EXPECT_EQ(std::count(head.begin(), head.end(), meta), 0);

    // The writer's bytes of a page say it in the same place.
    std::string bytes = "prefix";
    // AppendListPage adds to existing bytes. Without UTF-8 content on the list page it adds no
    // META.
    AppendListPage(bytes, s);
    EXPECT_EQ(bytes.find(meta), std::string::npos);
    AppendArtist(s, "Кино");
    AppendAlbum(s, 0, "Группа крови");
    bytes = "prefix";
    AppendListPage(bytes, s);
    // rfind with position 0 is a starts-with test: the prefix is kept, and the META follows <HEAD>
    // as it does in HeadPageLines.
    EXPECT_EQ(bytes.rfind("prefix<HTML>\r\n<HEAD>\r\n" + meta + "\r\n<title>", 0), 0u);
}
