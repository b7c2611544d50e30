// An album file whose names and paths hold "..", absolute paths, separators,
// control bytes and shell syntax: building its site writes the album
// directory's site files and the index page and nothing else, and runs nothing.
#include <gtest/gtest.h>

#include "support/catalogs.h"
#include "support/files.h"
#include "support/processes.h"

#include <filesystem>
#include <grp.h>
#include <set>
#include <unistd.h>

#include "core/album_file/album_file.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"
#include "core/text/texts.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Every path below root, folders with a final "/".
std::set<std::string> Listing(const fs::path& root)
{
    std::set<std::string> names;
    // Walks every level below root, and the site list is left out wherever it sits, so that the
    // sets compare only the files that were made or kept. Paths are made relative so that each
    // comparison holds whatever the temporary root is.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename() != SiteListName)
            names.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return names;
}

// A catalog whose every stored value tries to leave the album directory or to be run.
State Hostile(const std::string& albumDir, const fs::path& marks)
{
    // If a shell ever runs any stored value, this command creates marks/ran, and the first test
    // checks that this file is absent at its end.
    const std::string touch = "touch " + (marks / "ran").string();
    // Thirteen names. The one with the NUL byte is built with an explicit length of 10, so the
    // byte and the text after it stay in the string.
    const std::string names[] = {
        "../../escape", "/etc/passwd", "a/b\\c/..", std::string("nul\0inside", 10), "\x01\x1b[2J\r\n\x7f",
        "$(" + touch + ")", "`" + touch + "`", "; " + touch + " #", "| " + touch, "..", ".", "/", "",
    };
    State s;
    ResetState(s, "/");
    s.AlbumDir = albumDir;
    // Three artists whose names are names[0], names[4] and names[8]. Each artist has thirteen
    // albums, and their names rotate through the whole list, starting at the artist's own offset.
    for (std::size_t a = 0; a < 3; ++a) {
        AppendArtist(s, names[a * 4 % std::size(names)]);
        for (std::size_t b = 0; b < std::size(names); ++b) {
            AppendAlbum(s, std::int32_t(a), names[(a + b) % std::size(names)]);
            TAlbum& album = s.Artists[a].Albums[b];
            // Every cover path climbs two levels above a hostile name. For b = 0 this gives
            // "/etc/passwd/../../cover.jpg".
            album.Cover = names[(b + 1) % std::size(names)] + "/../../cover.jpg";
            for (std::size_t k = 0; k < 4; ++k) {
                // Reserve takes the song's file and Commit its shown name. For a = 0, b = 0, k = 0
                // both are "../../escape", and the second test looks for that song in
                // tracks0_0.m3u.
                ReserveSong(s, std::int32_t(a), std::int32_t(b), names[(b + k) % std::size(names)]);
                CommitSong(s, std::int32_t(a), std::int32_t(b), names[(a + k) % std::size(names)]);
            }
        }
    }
    // All three frame styles get backgrounds that point above the site, at an absolute path, or at
    // shell syntax.
    s.HeaderStyle.HasBackImage = 1;
    s.HeaderStyle.BackImage.assign("../../../bg.jpg");
    s.ListStyle.HasBackImage = 1;
    s.ListStyle.BackImage.assign("/etc/bg.gif");
    s.TracksStyle.HasBackImage = 1;
    s.TracksStyle.BackImage.assign("$(" + touch + ").gif");
    s.HeaderText = "<script>" + touch + "</script>";
    s.UseSiteURL = true;
    s.SiteURL = "../../..";
    s.CopyrightHTML = "`" + touch + "`";
    return s;
}

// The files a site of the catalog may hold, beside the index page.
std::set<std::string> SiteFiles(const State& s, const std::string& folder)
{
    // The fixed files every site holds: the folder itself, three frame pages and the album icon.
    std::set<std::string> f = {folder + "/", folder + "/head.htm", folder + "/list.htm", folder + "/tracks.htm",
                               folder + "/cddisk.gif"};
    // Counts by AlbumCount. Each album adds one page and one playlist, named by AlbumFileName from
    // the artist and album numbers alone, so no stored name can shape a path.
    for (std::size_t a = 0; a < s.Artists.size(); ++a)
        for (std::size_t b = 0; b < s.Artists[a].AlbumCount; ++b)
            for (const char* ext : {".htm", ".m3u"})
                f.insert(folder + "/" + AlbumFileName(a, b, ext));
    return f;
}

}  // namespace

TEST(Containment, HostileNamesWriteOnlyTheSiteAndTheIndexPage)
{
    TempDir root;
    for (const char* d : {"work", "album/Rock", "www", "marks", "elsewhere"})
        fs::create_directories(root.path / d);
    // One real song, which must still be there after each build.
    WriteBytes(root / "album/Rock/a.mp3", "music");
    const fs::path marks = root.path / "marks";

    struct Case {
        const char* what;
        std::string storedDir;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"stored relative to the folder the tool starts in", "../album", {}},
        {"stored absolute", (root.path / "album").string(), {}},
        {"stored elsewhere, named on the command line", (root.path / "elsewhere").string(),
         {"--album-dir", (root.path / "album").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State s = Hostile(c.storedDir, marks);
        // SaveAlbumFile is handed a heap copy that lives until the end of this statement, so s
        // stays as Hostile built it for SiteFiles below.
        SaveAlbumFile(*std::make_unique<State>(s), root / "work/hostile.mal");
        // The snapshot is taken after the save, so it already holds hostile.mal.
        const std::set<std::string> before = Listing(root.path);

        std::vector<std::string> args = {root / "work/hostile.mal", root / "www/index.htm"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(RunBuildTool(args, {}, root.path / "work").status, 0);

        // Whatever the stored directory is, the site files are expected under "album", and the
        // only other addition is the index page.
        std::set<std::string> expected = before;
        expected.insert("www/index.htm");
        for (const std::string& f : SiteFiles(s, "album"))
            expected.insert(f);
        EXPECT_EQ(Listing(root.path), expected);
        // Puts the tree back to its starting state, so the next case's snapshot matches this one.
        fs::remove_all(root.path / "album");
        fs::create_directories(root.path / "album/Rock");
        WriteBytes(root / "album/Rock/a.mp3", "music");
        fs::remove(root.path / "www/index.htm");
    }
    EXPECT_FALSE(fs::exists(marks / "ran"));
    EXPECT_TRUE(fs::is_empty(root.path / "elsewhere"));
}

TEST(Containment, HostileNamesSurviveOpenSaveAndTheWriterInOneProcess)
{
    TempDir root;
    fs::create_directories(root.path / "album");
    fs::create_directories(root.path / "www");
    const State stored = Hostile((root.path / "album").string(), root.path / "marks");
    SaveAlbumFile(*std::make_unique<State>(stored), root / "www/first.mal");

    State s;
    ResetState(s, "/");
    ASSERT_EQ(OpenAlbumFile(s, root / "www/first.mal"), AlbumDirOutcome::Found);
    WriteWebAlbum(s, root / "www/index.htm");
    SaveAlbumFile(s, root / "www/second.mal");

    // Every value came back byte for byte, and only the expected files exist.
    EXPECT_EQ(ReadBytes(root / "www/second.mal"), ReadBytes(root / "www/first.mal"));
    std::set<std::string> expected = SiteFiles(s, "album");
    expected.insert({"www/", "www/index.htm", "www/first.mal", "www/second.mal"});
    EXPECT_EQ(Listing(root.path), expected);
    // The stored names reach the pages only as text and links.
    const std::string playlist = ReadBytes(root / "album/tracks0_0.m3u");
    EXPECT_NE(playlist.find("../../../../escape"), std::string::npos) << playlist;
}

// In a shared folder, sticky or only group-writable, user M links the site folder
// (or a folder further up) to a folder of user V; V's musalbum-build through it
// fails naming the link, and V's files stay as they were.
TEST(Containment, BuildThroughAnotherUsersLinkOnTheWayIsRefused)
{
    // chown, lchown and switching uids all need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    // Plain numbers: as root, a process can take on uids and gids that have no user entry.
    constexpr uid_t M = 4001, V = 4002;
    constexpr gid_t Group = 4000;
    struct Case {
        const char* what;
        mode_t folder;
        const char* link;  // M's link in st2, to V's folder
        const char* site;  // the site folder, through the link
    } cases[] = {
        {"sticky", 01777, "site", "st2/site"},
        {"group-writable, a link further up", 0775, "up", "st2/up/site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        // Lets V, once switched, pass through the temporary root.
        ASSERT_EQ(::chmod(root.path.c_str(), 0755), 0);
        fs::create_directories(root.path / "v/site");
        fs::create_directory(root.path / "st2");
        SaveAlbumFile(*std::make_unique<State>(OneArtistCatalog("site", 2)), root / "v/a.mal");
        WriteBytes(root / "v/site/list.htm", "V's own list");
        for (const char* p : {"v", "v/site", "v/site/list.htm", "v/a.mal"})
            ASSERT_EQ(::chown((root.path / p).c_str(), V, V), 0);
        // st2 is owned by root and shared through Group, so its mode decides who may create links
        // in it.
        ASSERT_EQ(::chown((root.path / "st2").c_str(), 0, Group), 0);
        ASSERT_EQ(::chmod((root.path / "st2").c_str(), c.folder), 0);
        const fs::path link = root.path / "st2" / c.link;
        // In the sticky case the link stands for the site folder itself. In the other case it
        // stands for V's home folder, so the site is reached one level below it.
        fs::create_symlink(std::string(c.link) == "site" ? root.path / "v/site" : root.path / "v", link);
        // lchown changes the owner of the link itself, not of its target, so the link belongs to M
        // while V's folders stay V's.
        ASSERT_EQ(::lchown(link.c_str(), M, M), 0);

        // The expected error names the link by its path as seen from the tool's working folder.
        const std::string named =
            TextWith(Text(TextId::ForeignLink, LangEnglish), {"st2/" + std::string(c.link)});
        const int code = InChild([&] {
            // The groups are dropped first, then the gid, then the uid. Once the uid is V, the
            // process no longer has the privilege to change its groups or gid.
            gid_t groups[] = {Group};
            if (::setgroups(1, groups) != 0 || ::setresgid(V, V, V) != 0 || ::setresuid(V, V, V) != 0)
                return Skip;
            const ToolRun r = RunBuildTool(
                {"v/a.mal", std::string(c.site) + "/index.htm", "--album-dir", c.site}, {}, root.path);
            // Printed from the child so that a failing run shows its exit code and message.
            std::fprintf(stderr, "exit %d: %s", r.status, r.err.c_str());
            // The child passes only when the tool exits with 1 and its error names the link.
            return r.status == 1 && r.err.find(named) != std::string::npos ? 0 : 1;
        });
        if (code == Skip)
            GTEST_SKIP() << "cannot become another user here";
        EXPECT_EQ(code, 0) << "refused, naming " << named;
        EXPECT_EQ(ReadBytes(root / "v/site/list.htm"), "V's own list");
        // Listing hides the site list, so this shows that no page, playlist or icon was added
        // through the link.
        EXPECT_EQ(Listing(root.path / "v/site"), std::set<std::string>{"list.htm"});
    }
}
