// The one way files are written: rights kept or respected, symbolic links kept,
// long names, temporaries never left or readable, files already right untouched,
// and the album file never written over by its web album.
#include <gtest/gtest.h>

#include "support/app_error.h"
#include "support/catalogs.h"
#include "support/files.h"
#include "support/processes.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <liburing.h>
#include <map>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/io/safe_file.h"
#include "core/io/unchanged_finder.h"
#include "core/text/texts.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

State MakeCatalog(const std::string& albumDir, int albums, const std::string& header = "")
{
    State s = OneArtistCatalog(albumDir, albums);
    s.HeaderText = header;
    return s;
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Every entry of a folder (not below) with its bytes, "<link>" for a link.
std::map<std::string, std::string> Entries(const std::string& dir)
{
    std::map<std::string, std::string> t;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != SiteListName)
            t[e.path().filename().string()] = e.is_symlink() ? "<link>" : e.is_regular_file() ? ReadBytes(e.path()) : "<dir>";
    return t;
}

// Becomes user 65534 with the extra group given; false where that is not allowed.
bool BecomeOtherUser(gid_t group)
{
    gid_t groups[] = {group};
    return ::setgroups(1, groups) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
           ::setresuid(65534, 65534, 65534) == 0;
}

// A process id that no longer runs.
pid_t GonePid()
{
    pid_t p = ::fork();
    if (p == 0)
        ::_exit(0);
    ::waitpid(p, nullptr, 0);
    return p;
}

}  // namespace

TEST(SafeFile, OwnerGroupModeAndExtendedAttributesAreKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a file to another owner";
    TempDir dir;
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } cases[] = {{0, 0, 0600}, {65534, 65534, 0646}, {0, 65534, 02640}, {1234, 4321, 0606}};
    for (const Case& c : cases) {
        const std::string path = dir / "a.mal";
        WriteBytes(path, "old");
        ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        bool xattr = ::setxattr(path.c_str(), "user.origin", "cd rip", 6, 0) == 0;
        State s = MakeCatalog("/m", 2);
        SaveAlbumFile(s, path);
        EXPECT_EQ(ReadBytes(path), AlbumFileImage(s));
        struct stat st = Stat(path);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (xattr) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 6);
            EXPECT_STREQ(value, "cd rip");
        }
        EXPECT_EQ(Entries(dir.path).size(), 1u);
        fs::remove(path);
    }
}

TEST(SafeFile, FilesTheUserMayNotWriteAreRefusedAndLeftAlone)
{
    TempDir dir;
    fs::permissions(dir.path, fs::perms::all);
    const std::string album = dir / "album.mal", page = dir / "head.htm";
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool asOther;  // as user 65534 instead of the tester
    } cases[] = {
        {"read-only file of one's own", 0, 0444, false},
        {"another user's file others may read", 1234, 0644, false},
        {"read-only file of one's own, not root", 65534, 0444, true},
        {"another user's file, not root", 1234, 0664, true},
    };
    for (const Case& c : cases) {
        int code = InChild([&] {
            State s = MakeCatalog(dir.path.string(), 1, "new");
            WriteBytes(album, "old album");
            WriteBytes(page, "old page");
            for (const std::string& f : {album, page})
                if (::chown(f.c_str(), c.owner, 4321) != 0 ||
                    ::chmod(f.c_str(), c.mode) != 0)
                    return Skip;
            if (c.asOther && !BecomeOtherUser(0))
                return Skip;
            if (ErrorOf([&] { SaveAlbumFile(s, album); }) != s.T(TextId::FileError))
                return 1;
            // Refused even when it holds the bytes already: the rights say no.
            if (WriteFile(page, "old page", WriteOptions{}) != WriteStatus::NotWritable)
                return 2;
            if (ErrorOf([&] { WriteWebAlbum(s, dir / "index.htm"); }) != "Cannot create file " + page)
                return 3;
            if (ReadBytes(album) != "old album" || ReadBytes(page) != "old page")
                return 4;
            struct stat st = Stat(album);
            return (st.st_mode & 07777) == c.mode ? 0 : 5;
        });
        if (code == Skip)
            std::printf("skipped: %s (no right to change owners here)\n", c.what);
        else
            EXPECT_EQ(code, 0) << c.what << ": 1 save, 2 file service, 3 web album, 4 bytes changed, 5 mode changed";
        for (const auto& e : fs::directory_iterator(dir.path))
            fs::remove(e.path());
    }
}

// Two users of a shared folder: A owns a file writable by their common group, B
// saves it.
constexpr uid_t OwnerA = 4001, SaverB = 4002;
constexpr gid_t SharedGroup = 4000;

// Runs body in a child as user uid (group uid, and the shared group besides).
int AsUser(uid_t uid, const std::function<int()>& body)
{
    return InChild([&] {
        gid_t groups[] = {SharedGroup};
        if (::setgroups(1, groups) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            return Skip;
        return body();
    });
}

// In the saver's child, before every step of the writing: a backup, while there,
// is whole, of the file's group and readable by it only; and no new byte reaches
// the file unless the backup is there.
struct BackupWatch {
    std::string file, backup, old;
    int seen = 0, wrong = 0;
} g_watch;

void WatchBackup()
{
    struct stat b {};
    if (::stat(g_watch.backup.c_str(), &b) == 0) {
        ++g_watch.seen;
        if (b.st_gid != SharedGroup || (b.st_mode & 07777) != 0660 ||
            ReadBytes(g_watch.backup) != g_watch.old)
            ++g_watch.wrong;
    } else if (ReadBytes(g_watch.file) != g_watch.old) {
        ++g_watch.wrong;
    }
}

// A write in place that cannot make its backup says why, and leaves the file.
TEST(SafeFile, AWriteInPlaceWithEveryBackupNameTakenSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    State old = MakeCatalog("/m", 2), neu = MakeCatalog("/m", 1, "other");
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 01777), 0);  // sticky: B may not rename over A's file
    const std::string album = dir / "album.mal";
    SaveAlbumFile(old, album);
    ASSERT_EQ(::chown(album.c_str(), OwnerA, SharedGroup), 0);
    ASSERT_EQ(::chmod(album.c_str(), 0664), 0);
    WriteBytes(dir / "album.mal~", "x");
    for (int k = 1; k < 1000; ++k)
        WriteBytes(dir / ("album.mal~" + std::to_string(k) + "~"), "x");
    const std::string before = ReadBytes(album);
    const int code = AsUser(SaverB, [&] {
        neu.LangIndex = LangEnglish;
        try {
            SaveAlbumFile(neu, album);
        } catch (const AppError& e) {
            return std::string(e.what()) == Text(TextId::FileError, LangEnglish) &&
                           e.detail() == album + ": " + Text(TextId::ReasonNoBackupName, LangEnglish)
                       ? 0
                       : 3;
        }
        return 4;
    });
    if (code == Skip)
        GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(code, 0) << "3: the wrong message or detail, 4: no failure";
    EXPECT_EQ(ReadBytes(album), before);
}

// Another user's file shared through its group: where the folder lets the saver
// replace it, a new file is renamed over it (the saver its owner, group and mode
// kept); in a sticky folder it is written in place behind a backup readable by
// the owner's group, which never replaces a file already there and is gone after.
TEST(SafeFile, SharedFileOfAnotherUserIsReplacedOrWrittenBehindABackup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    struct Case {
        const char* what;
        mode_t folder;
        bool foreignBackup;  // A's own read-only album.mal~ lies there
        bool inPlace;
    } cases[] = {
        {"folder B may write", 0777, false, false},
        {"folder B may write, A's album.mal~ there", 0777, true, false},
        {"sticky folder", 01777, false, true},
        {"sticky folder, A's album.mal~ there", 01777, true, true},
    };
    State old = MakeCatalog("/m", 4), neu = MakeCatalog("/m", 1, "shorter");
    const std::string newBytes = AlbumFileImage(neu), foreign = "A's own copy";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path.c_str(), c.folder), 0);
        const std::string album = dir / "album.mal", mine = dir / "album.mal~";
        SaveAlbumFile(old, album);
        ASSERT_EQ(::chown(album.c_str(), OwnerA, SharedGroup), 0);
        ASSERT_EQ(::chmod(album.c_str(), 0664), 0);
        const bool xattr = ::setxattr(album.c_str(), "user.origin", "cd rip", 6, 0) == 0;
        if (c.foreignBackup) {
            WriteBytes(mine, foreign);
            ASSERT_EQ(::chown(mine.c_str(), OwnerA, OwnerA), 0);
            ASSERT_EQ(::chmod(mine.c_str(), 0444), 0);
        }
        const ino_t inode = Stat(album).st_ino;
        g_watch = {album, c.foreignBackup ? dir / "album.mal~1~" : mine, ReadBytes(album)};
        const int code = AsUser(SaverB, [&] {
            SetWriteStepHook(WatchBackup);
            SaveAlbumFile(neu, album);
            SetWriteStepHook(nullptr);
            return g_watch.wrong ? 2 : g_watch.seen ? 1 : 0;
        });
        if (code == Skip)
            GTEST_SKIP() << "cannot become another user here";
        EXPECT_EQ(code, c.inPlace ? 1 : 0) << "1: a right backup seen, 0: none, 2: a wrong one";
        EXPECT_EQ(ReadBytes(album), newBytes);
        struct stat st = Stat(album);
        EXPECT_EQ(st.st_uid, c.inPlace ? OwnerA : SaverB);
        EXPECT_EQ(st.st_gid, SharedGroup);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(st.st_ino == inode, c.inPlace);
        if (xattr) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(album.c_str(), "user.origin", value, sizeof value), 6);
        }
        std::map<std::string, std::string> expected = {{"album.mal", newBytes}};
        if (c.foreignBackup)
            expected["album.mal~"] = foreign;
        EXPECT_EQ(Entries(dir.path), expected) << "only the backup this run made is removed";
        if (c.foreignBackup) {
            EXPECT_EQ(Stat(mine).st_uid, OwnerA);
            EXPECT_EQ(Stat(mine).st_mode & 07777, 0444u);
        }

        // Where no backup can be made beside it, nothing is written.
        ASSERT_EQ(::chown(album.c_str(), OwnerA, SharedGroup), 0);
        ASSERT_EQ(::chmod(dir.path.c_str(), 01711), 0);
        EXPECT_EQ(AsUser(SaverB,
                         [&] {
                             return ErrorOf([&] { SaveAlbumFile(old, album); }) == old.T(TextId::FileError)
                                        ? 0
                                        : 1;
                         }),
                  0);
        EXPECT_EQ(ReadBytes(album), newBytes);
    }
}

// In a shared sticky folder the writer follows a link only when it is the
// saver's own or the folder owner's: another user's link planted there, to a
// private file or to a file not yet made, is refused with a message naming it.
TEST(SafeFile, LinksOfAnotherUserAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const std::string shared = dir / "shared", home = dir / "b";
    fs::create_directory(shared);
    fs::create_directory(home);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chown(home.c_str(), SaverB, SaverB), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    const std::string secret = home + "/private.txt";
    WriteBytes(secret, "B's secret");
    ASSERT_EQ(::chown(secret.c_str(), SaverB, SaverB), 0);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    struct Link {
        const char* name;
        uid_t owner;
        std::string target;
    } links[] = {
        {"list.htm", OwnerA, secret},
        {"music.mal", OwnerA, home + "/.profile"},
        {"own.mal", SaverB, home + "/own.mal"},
        {"folder owner's.mal", 0, home + "/root.mal"},
    };
    for (const Link& l : links) {
        const std::string path = shared + "/" + l.name;
        ASSERT_EQ(::symlink(l.target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), l.owner, l.owner), 0);
    }
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        State s = MakeCatalog(shared, 2);
        s.LangIndex = lang;
        const std::string refused = s.T(TextId::ForeignLink);
        const int code = AsUser(SaverB, [&] {
            int wrong = 0;
            const std::string build = ErrorOf([&] { WriteWebAlbum(s, shared + "/index.htm"); });
            if (build != TextWith(refused, {shared + "/list.htm"}))
                wrong |= 1, std::fprintf(stderr, "build: %s\n", build.c_str());
            const std::string save = ErrorOf([&] { SaveAlbumFile(s, shared + "/music.mal"); });
            if (save != TextWith(refused, {shared + "/music.mal"}))
                wrong |= 2, std::fprintf(stderr, "save: %s\n", save.c_str());
            // The saver's own link and the folder owner's are followed.
            for (const char* name : {"own.mal", "folder owner's.mal"})
                if (!ErrorOf([&] { SaveAlbumFile(s, shared + "/" + name); }).empty())
                    wrong |= 4;
            return wrong;
        });
        if (code == Skip)
            GTEST_SKIP() << "cannot become another user here";
        EXPECT_EQ(code, 0) << "1: the build, 2: the save, 4: an own link";
        EXPECT_EQ(ReadBytes(secret), "B's secret");
        EXPECT_FALSE(fs::exists(home + "/.profile"));
        EXPECT_EQ(ReadBytes(home + "/own.mal"), AlbumFileImage(s));
        EXPECT_EQ(ReadBytes(home + "/root.mal"), AlbumFileImage(s));
        for (const Link& l : links)
            EXPECT_TRUE(fs::is_symlink(shared + "/" + l.name)) << l.name;
    }
}

// A third user M, of the shared group like A and B.
constexpr uid_t LinkerM = 4003;

// Makes a link of user owner at path.
void LinkAs(uid_t owner, const std::string& target, const std::string& path)
{
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
}

// A folder of B's holding a site B built and B's album file; made by root.
struct SaverHome {
    std::string path, site;
    State s;
    explicit SaverHome(const std::string& where) : path(where), site(where + "/site"), s(MakeCatalog(site, 2))
    {
        fs::create_directories(site);
        WriteWebAlbum(s, site + "/index.htm");
        SaveAlbumFile(s, site + "/music.mal");
        WriteBytes(site + "/list.htm", "B's own list");
        for (const auto& e : fs::recursive_directory_iterator(path))
            EXPECT_EQ(::lchown(e.path().c_str(), SaverB, SaverB), 0);
        EXPECT_EQ(::chown(path.c_str(), SaverB, SaverB), 0);
    }
};

// Links are judged at every hop of a path, not only at its last name: in a shared
// folder, sticky or only group-writable, M's link to a folder of B's, as the site
// folder or further up, is refused when B builds or saves through it, with a
// message naming it; nothing of B's changes.
TEST(SafeFile, LinksOfAnotherUserOnTheWayAreNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    struct Case {
        const char* what;
        mode_t folder;
        const char* link;   // M's link in the shared folder, to B's home
        const char* below;  // the site folder below the link
    } cases[] = {
        {"sticky, the site folder a link", 01777, "site", ""},
        {"sticky, a link further up", 01777, "up", "/site"},
        {"group-writable, the site folder a link", 0775, "site", ""},
        {"group-writable, a link further up", 0775, "up", "/site"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
        SaverHome home(dir / "b");
        const std::string shared = dir / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), 0, SharedGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder), 0);
        const std::string link = shared + "/" + c.link;
        LinkAs(LinkerM, std::string(c.below).empty() ? home.site : home.path, link);
        const std::string site = link + c.below;
        const std::map<std::string, std::string> before = Entries(home.site);
        for (unsigned char lang : {LangEnglish, LangRussian}) {
            State s = MakeCatalog(site, 3);
            s.LangIndex = lang;
            const std::string refused = TextWith(s.T(TextId::ForeignLink), {link});
            const int code = AsUser(SaverB, [&] {
                int wrong = 0;
                const std::string build = ErrorOf([&] { WriteWebAlbum(s, site + "/index.htm"); });
                if (build != refused)
                    wrong |= 1, std::fprintf(stderr, "build: %s\n", build.c_str());
                const std::string save = ErrorOf([&] { SaveAlbumFile(s, site + "/music.mal"); });
                if (save != refused)
                    wrong |= 2, std::fprintf(stderr, "save: %s\n", save.c_str());
                if (WriteFile(site + "/list.htm", "x", {}) != WriteStatus::ForeignLink)
                    wrong |= 4;
                return wrong;
            });
            if (code == Skip)
                GTEST_SKIP() << "cannot become another user here";
            EXPECT_EQ(code, 0) << "1: the build, 2: the save, 4: a bare write";
            EXPECT_EQ(Entries(home.site), before);
        }
        // B's own link there, and the folder owner's, are followed.
        fs::remove(link);
        for (uid_t owner : {SaverB, uid_t(0)}) {
            LinkAs(owner, std::string(c.below).empty() ? home.site : home.path, link);
            State s = MakeCatalog(site, 3);
            const int code = AsUser(SaverB, [&] {
                return ErrorOf([&] { WriteWebAlbum(s, site + "/index.htm"); }).empty() ? 0 : 1;
            });
            EXPECT_EQ(code, 0) << "link of " << owner;
            EXPECT_EQ(ReadBytes(home.site + "/list.htm"), Crlf(ListPageLines(s)));
            fs::remove(link);
        }
    }
}

// A link leads only to what belongs to its owner (or anywhere when it is the
// caller's own or root's): M's links in M's own folder cannot point root, or B,
// at their own files or folders; M's link to M's own file is followed.
TEST(SafeFile, LinksLeadOnlyToTheirOwnersFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play two users";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const std::string m = dir / "m", rootOnly = dir / "root";
    fs::create_directory(m);
    fs::create_directory(rootOnly);
    ASSERT_EQ(::chown(m.c_str(), LinkerM, SharedGroup), 0);
    ASSERT_EQ(::chmod(m.c_str(), 0775), 0);
    SaverHome home(dir / "b");
    const std::string secret = rootOnly + "/secret";
    WriteBytes(secret, "root's own");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    WriteBytes(m + "/mine.htm", "M's file");
    ASSERT_EQ(::chown((m + "/mine.htm").c_str(), LinkerM, SharedGroup), 0);
    ASSERT_EQ(::chmod((m + "/mine.htm").c_str(), 0666), 0);
    struct Case {
        const char* name;  // M's link in M's folder
        std::string target;
        uid_t writer;      // who writes through it
        bool followed;
    } cases[] = {
        {"to root's file.htm", secret, 0, false},
        {"to a new file in root's folder.htm", rootOnly + "/new.htm", 0, false},
        {"to B's file.htm", home.site + "/list.htm", SaverB, false},
        {"to B's folder", home.site, SaverB, false},
        {"to M's file.htm", m + "/mine.htm", 0, true},
        {"to M's new file.htm", m + "/new.htm", SaverB, true},
    };
    for (const Case& c : cases)
        LinkAs(LinkerM, c.target, m + "/" + c.name);
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        State s = MakeCatalog(m, 1);
        s.LangIndex = lang;
        for (const Case& c : cases) {
            if (c.followed && lang != LangEnglish)
                continue;  // followed once: a file written by B is B's after
            SCOPED_TRACE(c.name);
            const std::string link = m + "/" + c.name;
            const bool folder = fs::is_directory(c.target);
            const std::string expected = c.followed ? "" : TextWith(s.T(TextId::ForeignLink), {link});
            const int code = AsUser(c.writer, [&] {
                const std::string got = ErrorOf([&] {
                    if (folder)
                        WriteWebAlbum(s, link + "/index.htm");
                    else
                        SaveAlbumFile(s, link);
                });
                if (got != expected)
                    std::fprintf(stderr, "got: %s\n", got.c_str());
                return got == expected ? 0 : 1;
            });
            if (code == Skip)
                GTEST_SKIP() << "cannot become another user here";
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(fs::is_symlink(link));
            if (c.followed) {
                EXPECT_EQ(ReadBytes(c.target), AlbumFileImage(s));
            }
        }
    }
    EXPECT_EQ(ReadBytes(secret), "root's own");
    EXPECT_FALSE(fs::exists(rootOnly + "/new.htm"));
    EXPECT_EQ(ReadBytes(home.site + "/list.htm"), "B's own list");
}

TEST(SafeFile, SymbolicLinksStayAndWhatTheyNameIsWritten)
{
    TempDir dir;
    fs::create_directories(dir.path / "real/deep");
    fs::create_directories(dir.path / "site");
    WriteBytes(dir / "real/a.mal", "old");
    struct Case {
        const char* link;
        const char* target;  // as stored in the link
        const char* written;  // the file that must get the bytes
    } cases[] = {
        {"abs.mal", nullptr, "real/a.mal"},
        {"rel.mal", "real/a.mal", "real/a.mal"},
        {"chain.mal", "rel.mal", "real/a.mal"},
        {"dangling.mal", "real/deep/new.mal", "real/deep/new.mal"},
    };
    State s = MakeCatalog("/m", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.target ? fs::path(c.target) : dir.path / "real/a.mal", dir.path / c.link);
        s.HeaderText = c.link;
        SaveAlbumFile(s, dir / c.link);
        EXPECT_TRUE(fs::is_symlink(dir.path / c.link));
        EXPECT_EQ(ReadBytes(dir / c.written), AlbumFileImage(s));
    }
    // A link whose folder is missing cannot be followed: refused, the link stays.
    fs::create_symlink("nowhere/x.mal", dir.path / "broken.mal");
    EXPECT_EQ(ErrorOf([&] { SaveAlbumFile(s, dir / "broken.mal"); }), s.T(TextId::FileError));
    EXPECT_TRUE(fs::is_symlink(dir.path / "broken.mal"));

    // Site files follow the same rules: a page linked to a shared copy.
    fs::create_symlink("../real/shared list.htm", dir.path / "site/list.htm");
    State t = MakeCatalog(dir / "site", 2);
    WriteWebAlbum(t, dir / "site/index.htm");
    EXPECT_TRUE(fs::is_symlink(dir.path / "site/list.htm"));
    EXPECT_EQ(ReadBytes(dir / "real/shared list.htm"), Crlf(ListPageLines(t)));
    EXPECT_EQ(Entries(dir / "real").size(), 3u);  // a.mal, deep, the shared page, nothing else
}

TEST(SafeFile, LongestNamesSaveAndNoTemporaryIsLeft)
{
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
        UseNamedTemporaries(named);
        TempDir dir;
        // 255 bytes, the most a name may hold; Cyrillic letters are two bytes each.
        const std::string name = std::string(251, 'a') + "\xD0\xAF.m";
        ASSERT_EQ(name.size(), 255u);
        State s = MakeCatalog("/m", 2);
        SaveAlbumFile(s, dir / name);
        s.HeaderText = "again";
        SaveAlbumFile(s, dir / name);
        EXPECT_EQ(ReadBytes(dir / name), AlbumFileImage(s));
        auto entries = Entries(dir.path);
        EXPECT_EQ(entries.size(), 1u) << entries.begin()->first;
        State site = MakeCatalog(dir.path.string(), 1);
        WriteWebAlbum(site, dir / name.substr(0, 251) + ".htm");
        WriteWebAlbum(site, dir / name.substr(0, 251) + ".htm");
        EXPECT_EQ(Entries(dir.path).size(), 8u);
    }
    UseNamedTemporaries(false);
}

// At every step of a Save over a private album file, every file in its folder
// that holds the new bytes is as private as the album file.
TEST(SafeFile, TemporariesAreNeverReadableByOthers)
{
    static std::string folder;
    static std::string secret;
    static int checks, exposed;
    for (bool named : {false, true}) {
        UseNamedTemporaries(named);
        TempDir dir;
        folder = dir.path.string();
        State s = MakeCatalog("/private", 3);
        const std::string path = dir / "private.mal";
        SaveAlbumFile(s, path);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ::umask(022);
        s.HeaderText = "diary";
        secret = AlbumFileImage(s);
        checks = exposed = 0;
        SetWriteStepHook([] {
            for (const auto& e : fs::directory_iterator(folder)) {
                struct stat st {};
                if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadBytes(e.path()) == secret) {
                    ++checks;
                    if (st.st_mode & 077)
                        ++exposed;
                }
            }
        });
        SaveAlbumFile(s, path);
        SetWriteStepHook(nullptr);
        EXPECT_EQ(exposed, 0) << (named ? "named" : "unnamed");
        EXPECT_GT(checks, 0);
        EXPECT_EQ(ReadBytes(path), secret);
        EXPECT_EQ(Stat(path).st_mode & 07777, 0600u);
    }
    UseNamedTemporaries(false);
}

TEST(SafeFile, StaleTemporariesOfDeadWritersAreRemoved)
{
    TempDir dir;
    fs::create_directory(dir.path / "site");
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getppid());
    const std::map<std::string, bool> names = {
        // name, removed
        {".musalbum-tmp." + gone + ".0", true},
        {".album.mal.tmp" + gone + "-3", true},  // as earlier versions named them
        {".tracks0_0.htm.tmp" + gone + "-0", true},
        {".musalbum-tmp." + alive + ".1", false},  // a writer still at work
        {".album.mal.tmp" + alive + "-0", false},
        {".notes.tmp-1", false},  // the user's own
        {".musalbum-tmp.x.1", false},
        {"album.mal.tmp" + gone + "-0", false},
    };
    for (const char* where : {"", "site/"})
        for (const auto& [name, removed] : names)
            WriteBytes(dir / (where + name), "x");
    State s = MakeCatalog(dir / "site", 1);
    SaveAlbumFile(s, dir / "album.mal");
    WriteWebAlbum(s, dir / "site/index.htm");
    for (const char* where : {"", "site/"})
        for (const auto& [name, removed] : names)
            EXPECT_NE(fs::exists(dir / (where + name)), removed) << where << name;
}

TEST(SafeFile, FilesAlreadyRightAreNotTouched)
{
    TempDir dir;
    State s = MakeCatalog(dir.path.string(), 3);
    WriteWebAlbum(s, dir / "index.htm");
    const std::string album = dir / "album.mal";
    SaveAlbumFile(s, album);
    // Back-date everything, so that any write shows.
    std::map<std::string, ino_t> inodes;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        inodes[e.path().filename().string()] = Stat(e.path()).st_ino;
    }
    auto changed = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path)) {
            struct stat st = Stat(e.path());
            std::string name = e.path().filename().string();
            // The site's list records the pages' times, which the test moved.
            if (name != SiteListName && (st.st_mtim.tv_sec != 1000000000 || st.st_ino != inodes[name]))
                out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    WriteWebAlbum(s, dir / "index.htm");
    SaveAlbumFile(s, album);
    EXPECT_EQ(changed(), std::vector<std::string>{});

    // One song renamed: its page and playlist; a page of the same size but other bytes too.
    s.Artists[0].Albums[1].Songs[0].FileName = "Rock/x.mp3";
    s.Artists[0].Albums[2].Songs[0].Title = "Song X";
    WriteWebAlbum(s, dir / "index.htm");
    EXPECT_EQ(changed(), (std::vector<std::string>{"tracks0_1.htm", "tracks0_1.m3u", "tracks0_2.htm"}));
    TempDir fresh;
    State f = s;
    f.AlbumDir = fresh.path.string();
    WriteWebAlbum(f, fresh / "index.htm");
    auto now = Entries(dir.path);
    now.erase("album.mal");
    EXPECT_EQ(now, Entries(fresh.path.string()));
}

// A site page that holds its bytes already but that the user may not write is
// refused as the full rewrite refuses it, also when root runs the program.
TEST(SafeFile, SitePageAlreadyRightButReadOnlyIsRefused)
{
    TempDir dir;
    State s = MakeCatalog(dir.path.string(), 4);
    WriteWebAlbum(s, dir / "index.htm");
    const std::string page = dir / "tracks0_2.htm", bytes = ReadBytes(page);
    ASSERT_EQ(::chmod(page.c_str(), 0444), 0);
    for (bool batched : {true, false}) {
        UseBatchedLook(batched);
        EXPECT_EQ(ErrorOf([&] { WriteWebAlbum(s, dir / "index.htm"); }), "Cannot create file " + page);
        EXPECT_EQ(ReadBytes(page), bytes);
        EXPECT_EQ(Stat(page).st_mode & 07777, 0444u);
    }
    UseBatchedLook(true);
}

// The album file is never replaced by a page, whatever path leads to it; the
// command then writes nothing at all.
TEST(SafeFile, WebAlbumNeverWritesOverTheAlbumFile)
{
    TempDir dir;
    fs::create_directory(dir.path / "site");
    const std::string album = dir / "site/album.mal";
    State s = MakeCatalog(dir / "site", 2);
    SaveAlbumFile(s, album);
    s.AlbumFileName = album;
    fs::create_symlink(album, dir.path / "link.htm");
    WriteBytes(dir / "site/tracks0_1.m3u", "mine");
    struct Case {
        const char* what;
        std::string index;
        std::function<void()> arrange, undo;
    } cases[] = {
        {"the index page is the album file", album, [] {}, [] {}},
        {"through a symbolic link", dir / "link.htm", [] {}, [] {}},
        {"through another spelling", dir / "site/../site/./album.mal", [] {}, [] {}},
        {"a site page is a hard link to it", dir / "site/index.htm",
         [&] { fs::create_hard_link(album, dir.path / "site/tracks0_0.htm"); },
         [&] { fs::remove(dir.path / "site/tracks0_0.htm"); }},
        {"a site page is a symbolic link to it", dir / "site/index.htm",
         [&] { fs::create_symlink("album.mal", dir.path / "site/list.htm"); },
         [&] { fs::remove(dir.path / "site/list.htm"); }},
    };
    const std::string image = ReadBytes(album);
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        s.LangIndex = lang;
        for (const Case& c : cases) {
            c.arrange();
            const auto before = Entries(dir / "site");
            std::string path = c.index;
            if (std::string(c.what).find("site page") != std::string::npos)
                path = std::string(c.what).find("hard") != std::string::npos ? dir / "site/tracks0_0.htm"
                                                                               : dir / "site/list.htm";
            EXPECT_EQ(ErrorOf([&] { WriteWebAlbum(s, c.index); }), Text(TextId::AlbumFileOverwritten, lang) + " " + path) << c.what;
            EXPECT_EQ(Entries(dir / "site"), before) << c.what;
            EXPECT_EQ(ReadBytes(album), image);
            c.undo();
        }
    }
    EXPECT_TRUE(s.IndexPage.empty());
    // Elsewhere the site is written as always.
    WriteWebAlbum(s, dir / "site/index.htm");
    EXPECT_EQ(ReadBytes(album), image);
    EXPECT_EQ(ReadBytes(dir / "site/tracks0_1.m3u"), "Rock/1.mp3\r\n");
}

// A site written by several threads: the same bytes as one thread writes, and a
// failure reported as the first in the site's order, with every file before it
// whole and new and every file after it whole, old or new.
TEST(SiteWriter, ThreadsKeepTheFirstFailureInOrder)
{
    TempDir one, many;
    State s = MakeCatalog(one.path.string(), 200, "new");  // 405 files
    SetWebAlbumThreads(1);
    WriteWebAlbum(s, one / "index.htm");
    SetWebAlbumThreads(4);
    s.AlbumDir = many.path.string();
    State old = s;
    old.TracksStyle.FontSize = 31;  // every album page differs
    old.HeaderText = "old";
    WriteWebAlbum(s, many / "index.htm");
    EXPECT_EQ(Entries(many.path), Entries(one.path));

    const std::string first = many / "tracks0_50.htm", later = many / "tracks0_150.m3u";
    for (int round = 0; round < 5; ++round) {
        WriteWebAlbum(old, many / "index.htm");
        const auto before = Entries(many.path);
        fs::remove(first);
        fs::remove(later);
        fs::create_directory(first);
        fs::create_directory(later);
        EXPECT_EQ(ErrorOf([&] { WriteWebAlbum(s, many / "index.htm"); }), "Cannot create file " + first);
        const auto fresh = Entries(one.path);
        std::size_t number = 0;  // the file's place in the site's order
        auto place = [](const std::string& name) -> std::size_t {
            if (name == "index.htm") return 0;
            if (name == "head.htm") return 1;
            if (name == "list.htm") return 2;
            if (name == "tracks.htm") return 3;
            if (name == "cddisk.gif") return 405;
            std::size_t b = std::stoul(name.substr(8));
            return 4 + 2 * b + (name.find(".htm") != std::string::npos ? 1 : 0);
        };
        for (const auto& [name, bytes] : Entries(many.path)) {
            SCOPED_TRACE(name);
            number = place(name);
            if (bytes == "<dir>")
                continue;
            if (number < place("tracks0_50.htm"))
                EXPECT_EQ(bytes, fresh.at(name));
            else
                EXPECT_TRUE(bytes == fresh.at(name) || bytes == before.at(name));
        }
        EXPECT_EQ(Entries(many.path).size(), fresh.size()) << "a temporary was left";
        fs::remove(first);
        fs::remove(later);
    }
    SetWebAlbumThreads(0);
}

// The batched look before writing a site marks a file only where write() would
// leave it alone; everything it does not mark write() still handles rightly.
TEST(SafeFile, BatchedLookMarksOnlyFilesWriteLeavesAlone)
{
    TempDir dir;
    const std::string page = "<html>\r\nthe page\r\n</html>\r\n", big(300 * 1024, 'x');
    std::string huge(2500 * 1024, 'h'), hugeLast = huge;  // compared in more than one block
    hugeLast.back() = 'i';
    const std::string album = dir / "album.mal";
    WriteBytes(album, page);
    WriteOptions options;
    options.protect = IdentifyFile(album);
    struct Case {
        std::string name;
        std::string bytes;                        // what the site wants there
        std::function<void(const std::string&)> arrange;  // path -> what is there
        bool marked;
        WriteStatus write;                        // what write() then does
    };
    auto holds = [](std::string bytes, mode_t mode = 0644) {
        return [bytes, mode](const std::string& path) {
            WriteBytes(path, bytes);
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        };
    };
    std::vector<Case> cases = {
        {"same.htm", page, holds(page), true, WriteStatus::Unchanged},
        {"empty.m3u", "", holds(""), true, WriteStatus::Unchanged},
        {"other.htm", page, holds(std::string(page.size(), 'y')), false, WriteStatus::Written},
        {"longer.htm", page, holds(page + "more"), false, WriteStatus::Written},
        {"shorter.htm", page, holds(page.substr(1)), false, WriteStatus::Written},
        {"readonly.htm", page, holds(page, 0444), false, WriteStatus::NotWritable},
        {"link.htm", page, [&](const std::string& path) { fs::create_symlink("same.htm", path); }, false,
         WriteStatus::Unchanged},
        {"folder.htm", page, [](const std::string& path) { fs::create_directory(path); }, false,
         WriteStatus::CannotCreate},
        {"pipe.htm", page, [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, false,
         WriteStatus::CannotCreate},
        {"missing.htm", page, [](const std::string&) {}, false, WriteStatus::Written},
        {"album.htm", page, [&](const std::string& path) { fs::create_hard_link(album, path); }, false,
         WriteStatus::Protected},
        {"big.htm", big, holds(big), false, WriteStatus::Unchanged},
        {"huge.htm", huge, holds(huge), false, WriteStatus::Unchanged},
        {"hugelast.htm", huge, holds(hugeLast), false, WriteStatus::Written},
    };
    // More than one batch of the same kind, so that a batch's slots are used again.
    for (std::size_t k = 0; k < 2 * UnchangedFinder::Batch + 5; ++k)
        cases.push_back({"more" + std::to_string(k) + ".htm", page + std::to_string(k), holds(page + std::to_string(k)),
                         true, WriteStatus::Unchanged});
    io_uring probe{};
    const bool kernelLooks = io_uring_queue_init(4, &probe, 0) == 0;
    if (kernelLooks)
        io_uring_queue_exit(&probe);
    else
        std::printf("io_uring refused here: only the look that marks nothing is tested\n");
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "batched" : "one by one");
        UseBatchedLook(batched);
        for (const Case& c : cases)
            c.arrange(dir / c.name);
        Folder folder(dir.path.string());
        FileWriter writer(options);
        std::vector<BatchFile> look;
        for (const Case& c : cases)
            look.push_back({c.name.c_str(), c.bytes});
        auto openFiles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
        const auto before = openFiles();
        UnchangedFinder finder(writer);
        finder.find(folder.fd(), look.data(), look.size());
        EXPECT_EQ(openFiles(), before + (batched && kernelLooks ? 1 : 0)) << "only the ring stays open";
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            EXPECT_EQ(look[k].unchanged, c.marked && batched && kernelLooks) << c.name;
            EXPECT_EQ(writer.write(folder.fd(), c.name, c.bytes), c.write) << c.name;
        }
        for (const auto& e : fs::directory_iterator(dir.path))
            if (e.path() != fs::path(album))
                fs::remove_all(e.path());
    }
    UseBatchedLook(true);
}

// Another process cuts a large file and writes it back while the writer compares
// it with what it would write: the compare sees a file that differs (and writes
// it anew), it never dies of a page that vanished under it.
TEST(SafeFile, LargeFileCutWhileComparedIsNoCrash)
{
    TempDir dir;
    std::string bytes(3 << 20, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = char('a' + k % 23);
    const std::string path = dir / "list.htm";
    WriteBytes(path, bytes);
    const int code = InChild([&] {
        const pid_t cutter = ::fork();
        if (cutter == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // Cut to half, write the half back, leave it whole a moment; again.
            for (unsigned k = 0;; ++k) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0 && ::ftruncate(fd, off_t(bytes.size() / 2)) == 0)
                    (void)!::pwrite(fd, bytes.data() + bytes.size() / 2, bytes.size() / 2,
                                    off_t(bytes.size() / 2));
                ::close(fd);
                ::usleep(k % 7 * 100);
            }
        }
        Folder folder(dir.path.string());
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end)
            WriteFileAt(folder.fd(), "list.htm", bytes, WriteOptions{});
        ::kill(cutter, SIGKILL);
        ::waitpid(cutter, nullptr, 0);
        return 0;
    });
    EXPECT_EQ(code, 0) << (code == 128 + SIGBUS ? "killed by SIGBUS" : "");
}
