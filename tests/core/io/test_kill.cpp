// A Save and a Create web-album killed at any step of their writing: the album
// file is whole, old or new; every page is whole, old or new; a page that did
// not exist is there whole or not at all; nothing readable by others is left, and
// the next run clears whatever temporary the kill left. The fault point picks
// the step; the kill is a real SIGKILL of a child process. The slow loop of kills
// at random moments on a large catalog is tests/kill_loop.sh.
#include <gtest/gtest.h>

#include "support/app_error.h"
#include "support/files.h"
#include "support/processes.h"

#include <algorithm>
#include <csignal>
#include <grp.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/album_file/album_file.h"
#include "core/io/safe_file.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

long g_countdown = 0;  // in the child: steps left before the kill; counts up when negative

void AtStep()
{
    if (g_countdown < 0) {
        --g_countdown;
        return;
    }
    if (--g_countdown == 0)
        ::kill(::getpid(), SIGKILL);
}

State MakeCatalog(const std::string& albumDir, int albums, const std::string& header)
{
    State s;
    ResetState(s, "/");
    s.AlbumDir = albumDir;
    s.AlbumDirSet = true;
    s.HeaderText = header;
    AppendArtist(s, "Blue Trio");
    for (int b = 0; b < albums; ++b) {
        AppendAlbum(s, 0, header + " album " + std::to_string(b));
        for (int k = 0; k < 3; ++k) {
            ReserveSong(s, 0, b, "Rock/" + header + std::to_string(b * 10 + k) + ".mp3");
            CommitSong(s, 0, b, "Song " + std::to_string(k));
        }
    }
    return s;
}

// Every file below root with its bytes and mode.
struct Entry {
    std::string bytes;
    mode_t mode;
};
std::map<std::string, Entry> Tree(const fs::path& root)
{
    std::map<std::string, Entry> t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        t[fs::relative(e.path(), root).string()] = {S_ISREG(st.st_mode) ? ReadBytes(e.path()) : "<dir>",
                                                    st.st_mode & 07777};
    }
    return t;
}

bool Temporary(const std::string& name)
{
    std::string base = fs::path(name).filename().string();
    return base.rfind(".musalbum-tmp.", 0) == 0;
}

// Runs work in a child killed at its step-th step (never when step is 0); the
// child's status, and with step 0 the number of steps it took.
int RunChild(long step, const std::function<void()>& work, long* steps = nullptr)
{
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return -1;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        ::alarm(20);
        g_countdown = step > 0 ? step : -1;
        SetWriteStepHook(AtStep);
        work();
        SetWriteStepHook(nullptr);
        long taken = -g_countdown - 1;
        (void)!::write(pipefd[1], &taken, sizeof taken);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    long taken = 0;
    bool got = ::read(pipefd[0], &taken, sizeof taken) == sizeof taken;
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (steps)
        *steps = got ? taken : -1;
    return status;
}

}  // namespace

TEST(Kill, SaveAndWebAlbumKilledAtAnyStepLeaveWholeFiles)
{
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed files");
        UseNamedTemporaries(named);
        TempDir dir;
        const std::string site = dir / "site", album = dir / "album.mal", index = dir / "site/index.htm";
        fs::create_directory(site);
        // The old site and album file, a private one; the new catalog has one album more.
        State old = MakeCatalog(site, 3, "old"), neu = MakeCatalog(site, 4, "new");
        ::umask(022);
        SaveAlbumFile(old, album);
        ASSERT_EQ(::chmod(album.c_str(), 0600), 0);
        WriteWebAlbum(old, index);
        const auto oldTree = Tree(dir.path);
        std::map<std::string, Entry> newTree;
        {
            TempDir other;
            fs::create_directory(other.path / "site");
            State copy = neu;
            copy.AlbumDir = other / "site";
            SaveAlbumFile(copy, other / "album.mal");
            ASSERT_EQ(::chmod((other / "album.mal").c_str(), 0600), 0);
            WriteWebAlbum(copy, other / "site/index.htm");
            newTree = Tree(other.path);
            newTree["album.mal"].bytes = AlbumFileImage(neu);  // it names its own album directory
        }
        auto work = [&] {
            SaveAlbumFile(neu, album);
            WriteWebAlbum(neu, index);
        };
        long steps = 0;
        ASSERT_EQ(RunChild(0, work, &steps), 0);
        ASSERT_GT(steps, 40);
        ASSERT_EQ(Tree(dir.path).size(), newTree.size());

        // Every step once, in a random order, then random ones up to 60 rounds.
        std::vector<long> points;
        for (long k = 1; k <= steps; ++k)
            points.push_back(k);
        std::mt19937 random(named ? 17 : 4);
        std::shuffle(points.begin(), points.end(), random);
        while (points.size() < 60)
            points.push_back(std::uniform_int_distribution<long>(1, steps)(random));
        int tempsSeen = 0;
        for (long point : points) {
            SCOPED_TRACE("killed at step " + std::to_string(point) + " of " + std::to_string(steps));
            // Back to the old state (this also clears what the last kill left).
            SaveAlbumFile(old, album);
            WriteWebAlbum(old, index);
            for (const auto& [name, e] : newTree)
                if (!oldTree.count(name))
                    fs::remove(dir.path / name);
            ASSERT_EQ(Tree(dir.path).size(), oldTree.size()) << "a temporary survived the next run";

            int status = RunChild(point, work);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            int temps = 0;
            for (const auto& [name, e] : Tree(dir.path)) {
                SCOPED_TRACE(name);
                if (Temporary(name)) {
                    ++temps;
                    // Only for the instant between its link and its rename; as private as the file.
                    if (e.bytes == newTree.at("album.mal").bytes) {
                        EXPECT_EQ(e.mode, 0600u);
                    }
                    continue;
                }
                if (fs::path(name).filename() == SiteListName) {
                    // The site's list records each run's own file times: it must be whole.
                    EXPECT_FALSE(ParseSiteList(e.bytes).empty());
                    EXPECT_EQ(FormatSiteList(ParseSiteList(e.bytes)), e.bytes);
                    continue;
                }
                auto o = oldTree.find(name);
                auto n = newTree.find(name);
                bool isOld = o != oldTree.end() && o->second.bytes == e.bytes && o->second.mode == e.mode;
                bool isNew = n != newTree.end() && n->second.bytes == e.bytes && n->second.mode == e.mode;
                EXPECT_TRUE(isOld || isNew) << "cut short, or a file of neither run";
            }
            EXPECT_LE(temps, 1);
            tempsSeen += temps;
        }
        EXPECT_GT(tempsSeen, 0) << "no kill met the instant a temporary has a name";
        SaveAlbumFile(neu, album);
        WriteWebAlbum(neu, index);
        EXPECT_EQ(Tree(dir.path).size(), newTree.size());
    }
    UseNamedTemporaries(false);
}

// Another user's file shared through its group, in a sticky folder, is written in
// place: killed half way, it may be cut, but then its whole copy lies beside it as
// NAME~, of the file's group and readable by it, so the file's owner can take it back.
TEST(Kill, SharedFileWrittenInPlaceKeepsAWholeCopyUntilDone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 01777), 0);
    const std::string album = dir / "shared.mal";
    State old = MakeCatalog("/m", 5, "old"), neu = MakeCatalog("/m", 3, "new");
    SaveAlbumFile(old, album);
    ASSERT_EQ(::chown(album.c_str(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(album.c_str(), 0660), 0);
    const std::string oldBytes = ReadBytes(album), newBytes = AlbumFileImage(neu);
    auto work = [&] {
        gid_t groups[] = {4321};
        if (::setgroups(1, groups) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(77);
        SaveAlbumFile(neu, album);
    };
    long steps = 0;
    int status = RunChild(0, work, &steps);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot become another user here";
    ASSERT_EQ(status, 0);
    ASSERT_EQ(ReadBytes(album), newBytes);
    int cut = 0;
    for (long point = 1; point <= steps; ++point) {
        SCOPED_TRACE("killed at step " + std::to_string(point));
        WriteBytes(album, oldBytes);
        fs::remove(album + "~");
        ASSERT_TRUE(WIFSIGNALED(RunChild(point, work)));
        std::string now = ReadBytes(album);
        if (now != oldBytes && now != newBytes) {
            ++cut;
            ASSERT_TRUE(fs::exists(album + "~"));
            EXPECT_EQ(ReadBytes(album + "~"), oldBytes);
            struct stat backup {};
            ASSERT_EQ(::stat((album + "~").c_str(), &backup), 0);
            EXPECT_EQ(backup.st_gid, 4321u);
            EXPECT_EQ(backup.st_mode & 07777, 0660u);
            // Found again as the program's own, by the tools and the window's Open (where
            // the file system keeps extended attributes).
            const bool marked = ::getxattr((album + "~").c_str(), "user.musalbum.backup-of", nullptr, 0) > 0 ||
                                errno != ENOTSUP;
            EXPECT_EQ(InterruptedWriteBackup(album), marked ? album + "~" : "");
            if (cut == 1 && marked) {
                const ToolRun r = RunBuildTool({album, dir / "index.htm"});
                EXPECT_EQ(r.err.rfind("A save of shared.mal was cut off; the version from before it is in " +
                                          album + "~.\n",
                                      0),
                          0u)
                    << r.err;
            }
            if (cut == 1) {  // the owner reads it back
                const std::string copy = ReadBytes(album + "~");
                EXPECT_EQ(InChild([&] {
                              gid_t groups[] = {4321};
                              if (::setgroups(1, groups) != 0 || ::setresgid(1234, 1234, 1234) != 0 ||
                                  ::setresuid(1234, 1234, 1234) != 0)
                                  return Skip;
                              return ReadBytes(album + "~") == copy ? 0 : 1;
                          }),
                          0);
            }
        }
        struct stat st {};
        ASSERT_EQ(::stat(album.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
    }
    EXPECT_GT(cut, 0) << "no kill fell inside the write in place";
    // A NAME~ of the user's own, or the program's after a save that finished, is no cut-off save.
    fs::remove(album + "~");
    WriteBytes(album + "~", oldBytes);
    EXPECT_EQ(InterruptedWriteBackup(album), "");
    fs::remove(album + "~");
    ASSERT_EQ(RunChild(0, work), 0);
    EXPECT_FALSE(fs::exists(album + "~"));
    EXPECT_EQ(InterruptedWriteBackup(album), "");
}
