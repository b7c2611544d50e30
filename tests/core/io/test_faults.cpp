// Faults from outside the program: files that are not album files, a full disk,
// an album directory taken away or made read-only after it was confirmed, and
// the same work repeated many times under the leak checker.
#include <gtest/gtest.h>

#include "support/app_error.h"
#include "support/catalogs.h"
#include "support/files.h"
#include "support/processes.h"

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_list.h"
#include "core/site/site_writer.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define MUSALBUM_LEAK_CHECK 1
// Many rounds only where the leak checker watches them; elsewhere a few show
// that the rounds give the same site.
constexpr int LeakRounds = 300;
#else
constexpr int LeakRounds = 10;
#endif

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

State MakeCatalog(const std::string& albumDir, int albums, const std::string& copyright = "")
{
    State s = OneArtistCatalog(albumDir, albums);
    s.CopyrightHTML = copyright;
    return s;
}

#if !defined(__SANITIZE_ADDRESS__)
// Limits the process's address space to what it holds plus margin; the limit before.
rlimit LimitAddressSpace(std::size_t margin)
{
    std::size_t pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    rlimit old{};
    ::getrlimit(RLIMIT_AS, &old);
    const rlimit tight{pages * std::size_t(::sysconf(_SC_PAGESIZE)) + margin, old.rlim_max};
    ::setrlimit(RLIMIT_AS, &tight);
    return old;
}
#endif

// Every file below root with its bytes; folders as "<dir>".
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().filename() == SiteListName)
            continue;  // the site's own record, rewritten with every file it lists
        std::string rel = fs::relative(e.path(), root).string();
        t[rel] = e.is_directory() && !e.is_symlink() ? "<dir>" : e.is_regular_file() ? ReadBytes(e.path()) : "<other>";
    }
    return t;
}

// Puts the current directory back on leaving the scope.
struct KeepCurrentDir {
    fs::path saved = fs::current_path();
    ~KeepCurrentDir() { fs::current_path(saved); }
};

// The bytes of an album file whose first text claims n bytes that are not there.
std::string ClaimingText(std::int32_t n)
{
    std::string image = AlbumFileImage(MakeCatalog("/m", 1));
    auto u = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i)
        image[std::size_t(4 + i)] = static_cast<char>(u >> (8 * i));
    return image;
}

}  // namespace

TEST(Faults, OpenRefusesWhatIsNotAnAlbumFileAndTheNextOpenWorks)
{
    TempDir dir;
    const std::string good = dir / "good.mal";
    SaveAlbumFile(*std::make_unique<State>(MakeCatalog("/good", 2)), good);
    ASSERT_EQ(::mkfifo((dir / "pipe.mal").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.mal");
    WriteBytes(dir / "locked.mal", ReadBytes(good));
    ASSERT_EQ(::chmod((dir / "locked.mal").c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    WriteBytes(dir / "huge_text.mal", ClaimingText(0x7FFFFFF0));
    std::string artists = AlbumFileImage(MakeCatalog("", 1));
    artists.replace(8, 4, std::string("\xFF\xFF\xFF\x7F", 4));  // 2^31-1 artists
    WriteBytes(dir / "huge_count.mal", artists);

    struct Case {
        const char* what;
        std::string path;
        bool asNobody;
    };
    const Case cases[] = {
        {"a folder", dir / "folder.mal", false},
        {"a named pipe nobody writes to", dir / "pipe.mal", false},
        {"an endless device", "/dev/zero", false},
        {"a file its reader may not read", dir / "locked.mal", true},
        {"a text claiming two gigabytes", dir / "huge_text.mal", false},
        {"two thousand million artists", dir / "huge_count.mal", false},
    };
    for (const Case& c : cases) {
        int code = InChild([&] {
            if (c.asNobody) {
                // Root reads everything; a file-system user of nobody's does not.
                ::setfsuid(65534);
                const int probe = ::open(c.path.c_str(), O_RDONLY);
                if (::setfsuid(65534) != 65534 || probe >= 0)
                    return Skip;
            }
#if !defined(__SANITIZE_ADDRESS__)
            // A claimed size is never allocated before its bytes are there.
            rlimit memory{256 << 20, 256 << 20};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            State s = MakeCatalog("/before", 1);
            s.AlbumFileName = "/before.mal";
            const std::string before = AlbumFileImage(s);
            if (ErrorOf([&] { OpenAlbumFile(s, c.path); }) != s.T(TextId::FileError))
                return 1;
            if (AlbumFileImage(s) != before || s.AlbumFileName != "/before.mal")
                return 2;
            if (c.asNobody)
                ::setfsuid(0);
            OpenAlbumFile(s, good);
            return s.AlbumDir == "/good" && s.Artists[0].AlbumCount == 2 ? 0 : 3;
        });
        if (code == Skip) {
            std::printf("skipped: %s (the file-system user cannot be changed here)\n", c.what);
            continue;
        }
        EXPECT_EQ(code, 0) << c.what << ": 1 wrong message, 2 state changed, 3 next Open failed, 14 hung";
    }
}

// Open refused for want of memory part way through the file holds no
// descriptor afterwards: each margin runs in a child whose address space is
// what it holds plus the margin, and counts its open descriptors before and
// after. Sanitizer builds reserve too much address space for a limit.
TEST(Faults, OpenRefusedUnderAMemoryLimitLeavesNoDescriptorOpen)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit cannot be set under the address sanitizer";
#else
    TempDir dir;
    const std::string path = dir / "name.mal";
    // Made in a child: this process keeps no free heap of the name's size for the others to find.
    ASSERT_EQ(InChild([&] {
                  State s = MakeCatalog("/m", 1);
                  AppendArtist(s, std::string(32 << 20, 'n'));
                  SaveAlbumFile(s, path);
                  return 0;
              }),
              0);
    auto descriptors = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    // In a fresh process (the death test runs this test again): one that ran the
    // tests before holds free heap enough for the name, and no limit would bite.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto sweep = [&] {
        enum { Opened = 10, Refused = 11, Leaked = 12 };
        bool refused = false;
        for (std::size_t margin : {std::size_t(1) << 20, std::size_t(4) << 20, std::size_t(16) << 20}) {
            int code = InChild([&] {
                AlbumFileContents c;
                const std::size_t before = descriptors();
                const rlimit old = LimitAddressSpace(margin);
                int outcome = Opened;
                try {
                    if (ReadAlbumFile(path, c) != AlbumFileStatus::Ok)
                        outcome = 1;
                } catch (const std::bad_alloc&) {
                    outcome = Refused;
                }
                c = AlbumFileContents{};
                ::setrlimit(RLIMIT_AS, &old);
                return descriptors() == before ? outcome : Leaked;
            });
            if (code != Opened && code != Refused) {
                std::fprintf(stderr, "margin %zu: exit %d (12: a descriptor left open)\n", margin, code);
                ::_exit(1);
            }
            refused = refused || code == Refused;
        }
        if (!refused)
            std::fprintf(stderr, "no margin was small enough to refuse the file\n");
        ::_exit(refused ? 0 : 1);
    };
    EXPECT_EXIT(sweep(), testing::ExitedWithCode(0), "");
#endif
}

// The site writer's threads under an address space limit: where a thread
// cannot start, the others write the site; the run ends with the whole site or
// with an error the program reports (out of memory), never by an abort.
TEST(Faults, SiteWriterUnderAnAddressSpaceLimitEndsNormally)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address space limit cannot be set under the address sanitizer";
#else
    TempDir temp;
    const fs::path dir = temp.path;
    State s = MakeCatalog((dir / "whole").string(), 40);
    fs::create_directories(dir / "whole");
    WriteWebAlbum(s, dir / "whole" / "index.htm");
    const auto whole = Tree(dir / "whole");
    enum { Whole = 10, Error = 11, Partial = 12 };
    bool wrote = false;
    for (std::size_t margin :
         {256u << 10, 1u << 20, 2u << 20, 4u << 20, 6u << 20, 12u << 20, 24u << 20, 64u << 20}) {
        const fs::path site = dir / ("m" + std::to_string(margin));
        fs::create_directories(site);
        State t = MakeCatalog(site.string(), 40);
        const int code = InChild([&] {
            SetWebAlbumThreads(4);
            LimitAddressSpace(margin);
            try {
                WriteWebAlbum(t, site / "index.htm");
            } catch (const AppError&) {
                return int(Error);
            } catch (const std::bad_alloc&) {
                return int(Error);
            }
            return int(Whole);
        });
        EXPECT_TRUE(code == Whole || code == Error) << "margin " << margin << ": exit " << code;
        if (code == Whole) {
            EXPECT_EQ(Tree(site), whole) << "margin " << margin;
            wrote = true;
        }
    }
    EXPECT_TRUE(wrote) << "no margin left room to write the site";
#endif
}

TEST(Faults, FullDiskDuringSaveKeepsTheOldFileAndTheNextSaveWorks)
{
    TempDir dir;
    const std::string path = dir / "album.mal";
    State s = MakeCatalog("/m", 3);
    SaveAlbumFile(s, path);
    const std::string old = ReadBytes(path);

    // A bigger catalog under a file size limit smaller than it: the write fails part way.
    s.CopyrightHTML = std::string(20000, 'c');
    const std::string wanted = AlbumFileImage(s);
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(ErrorOf([&] { SaveAlbumFile(s, path); }), s.T(TextId::FileError));
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Tree(dir.path).size(), 1u);  // no part-written file beside it
    EXPECT_EQ(AlbumFileImage(s), wanted);   // the catalog itself is untouched

    SaveAlbumFile(s, path);
    EXPECT_EQ(ReadBytes(path), wanted);
}

TEST(Faults, FullDiskDuringWebAlbumKeepsEveryEarlierFile)
{
    TempDir dir;
    const std::string index = dir / "index.htm";
    State first = MakeCatalog(dir.path.string(), 2);
    WriteWebAlbum(first, index);
    const auto earlier = Tree(dir.path);

    // A bigger site: the index and head pages fit under the limit, the list page does not.
    State second = MakeCatalog(dir.path.string(), 3, std::string(30000, 'c'));
    TempDir clean;
    State probe = second;
    probe.AlbumDir = clean.path.string();
    WriteWebAlbum(probe, clean / "index.htm");
    const auto complete = Tree(clean.path);
    {
        FileSizeLimit limit(8192);
        EXPECT_EQ(ErrorOf([&] { WriteWebAlbum(second, index); }), "Stream write error");
    }
    const auto after = Tree(dir.path);
    ASSERT_EQ(after.size(), earlier.size()) << "a new or part-written file was left";
    for (const auto& [name, bytes] : after) {
        SCOPED_TRACE(name);
        if (name == "index.htm" || name == "head.htm")
            EXPECT_EQ(bytes, complete.at(name));
        else
            EXPECT_EQ(bytes, earlier.at(name));
    }

    WriteWebAlbum(second, index);
    EXPECT_EQ(Tree(dir.path), complete);
}

TEST(Faults, FullFileSystemDuringWebAlbumAndSave)
{
    // A small file system seen only by a child process, filled to the last block.
    TempDir dir;
    int code = InPrivateTmpfs(dir.path, "1m", [&] {
        fs::create_directory(dir / "site");
        const std::string index = dir / "index.htm";
        const std::string album = dir / "album.mal";
        State s = MakeCatalog(dir / "site", 4);
        WriteWebAlbum(s, index);
        SaveAlbumFile(s, album);
        const auto earlier = Tree(dir.path);
        {
            std::FILE* filler = std::fopen((dir / "filler").c_str(), "wb");
            static const char block[4096] = {};
            while (filler && std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
            }
            if (filler)
                std::fclose(filler);
        }
        s.CopyrightHTML = std::string(60000, 'c');
        s.HeaderText = std::string(60000, 'h');
        if (ErrorOf([&] { WriteWebAlbum(s, index); }) != "Stream write error")
            return 1;
        if (ErrorOf([&] { SaveAlbumFile(s, album); }) != s.T(TextId::FileError))
            return 2;
        auto after = Tree(dir.path);
        after.erase("filler");
        if (after != earlier)
            return 3;
        fs::remove(dir / "filler");
        WriteWebAlbum(s, index);
        SaveAlbumFile(s, album);
        return ReadBytes(album) == AlbumFileImage(s) && ReadBytes(dir / "site/head.htm").size() > 60000 ? 0 : 4;
    });
    if (code == Skip)
        GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(code, 0) << "1 web album not refused, 2 save not refused, 3 earlier file changed, 4 no recovery";
}

TEST(Faults, AlbumDirectoryTakenAwayAfterItWasConfirmed)
{
    TempDir dir;
    const fs::path site = dir.path / "site";
    const std::string index = dir / "index.htm";
    const std::string head = site.string() + "/head.htm";

    // Removed, and a regular file put in its place.
    for (bool replaced : {false, true}) {
        fs::create_directory(site);
        State s = MakeCatalog(site.string(), 1);
        fs::remove_all(site);
        if (replaced)
            WriteBytes(site.string(), "not a folder");
        EXPECT_EQ(ErrorOf([&] { WriteWebAlbum(s, index); }), "Cannot create file " + head);
        // The index page, and what stands in the folder's place.
        EXPECT_EQ(Tree(dir.path).size(), replaced ? 2u : 1u);
        if (replaced) {
            EXPECT_EQ(ReadBytes(site.string()), "not a folder");
        }
        fs::remove_all(site);
        fs::create_directory(site);
        WriteWebAlbum(s, index);
        EXPECT_TRUE(fs::exists(site / "cddisk.gif"));
        fs::remove_all(site);
    }

    // Made read-only (root writes anywhere, so through a read-only mount of its own).
    fs::create_directory(site);
    int code = InChild([&] {
        State s = MakeCatalog(site.string(), 2);
        WriteWebAlbum(s, index);
        SaveAlbumFile(s, site.string() + "/album.mal");
        const auto earlier = Tree(site);
        if (!PrivateMounts() || ::mount(site.c_str(), site.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, site.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return Skip;
        s.HeaderText = "changed";
        if (ErrorOf([&] { WriteWebAlbum(s, index); }) != "Cannot create file " + head)
            return 1;
        if (ErrorOf([&] { SaveAlbumFile(s, site.string() + "/album.mal"); }) != s.T(TextId::FileError))
            return 2;
        if (Tree(site) != earlier)
            return 3;
        // The program goes on: the album saved elsewhere.
        SaveAlbumFile(s, dir / "elsewhere.mal");
        return ReadBytes(dir / "elsewhere.mal") == AlbumFileImage(s) ? 0 : 4;
    });
    if (code == Skip)
        std::printf("skipped the read-only album directory: no right to mount here\n");
    else
        EXPECT_EQ(code, 0) << "1 web album, 2 save, 3 earlier file changed, 4 next save";
}

TEST(Faults, RelativeAlbumDirStaysTheFolderItWasConfirmedIn)
{
    TempDir dir;
    KeepCurrentDir keep;
    for (const char* d : {"a/site", "b/site", "a/site/site"})
        fs::create_directories(dir.path / d);

    // Opened from an album file while the current directory was a/; the index
    // page's dialog then moved it to b/.
    fs::current_path(dir.path / "a");
    State stored = MakeCatalog("site", 1);
    SaveAlbumFile(stored, dir / "rel.mal");
    State s;
    ResetState(s, fs::current_path().string());
    ASSERT_EQ(OpenAlbumFile(s, dir / "rel.mal"), AlbumDirOutcome::Found);
    fs::current_path(dir.path / "b");
    WriteWebAlbum(s, dir / "b/index.htm");
    EXPECT_TRUE(fs::exists(dir.path / "a/site/list.htm"));
    EXPECT_FALSE(fs::exists(dir.path / "b/site/list.htm"));

    // Typed in a/ while the album directory dialog moves into it.
    State t = MakeCatalog("", 1);
    SetTypedAlbumDir(t, "site", (dir.path / "a").string());
    fs::current_path(dir.path / "a/site");
    WriteWebAlbum(t, dir / "b/index2.htm");
    EXPECT_TRUE(fs::exists(dir.path / "a/site/head.htm"));
    EXPECT_FALSE(fs::exists(dir.path / "a/site/site/head.htm"));
}

TEST(Faults, RepeatedOpenAndWebAlbumDoNotLeak)
{
    TempDir dir;
    fs::create_directory(dir.path / "site");
    State stored = MakeCatalog(dir / "site", 20, "<b>(c)</b>");
    stored.HeaderText = "Header";
    SaveAlbumFile(stored, dir / "album.mal");
    WriteBytes(dir / "cut.mal", ReadBytes(dir / "album.mal").substr(0, 500));
    fs::create_directory(dir.path / "site/tracks0_7.htm");  // makes every fifth run fail part way

    State s;
    ResetState(s, "/");
    std::map<std::string, std::string> first;
    for (int run = 0; run < LeakRounds; ++run) {
        OpenAlbumFile(s, dir / "album.mal");
        ASSERT_EQ(ErrorOf([&] { OpenAlbumFile(s, dir / "cut.mal"); }), s.T(TextId::FileError));
        if (run % 5 == 4) {
            ASSERT_FALSE(ErrorOf([&] { WriteWebAlbum(s, dir / "index.htm"); }).empty());
            continue;
        }
        fs::remove(dir.path / "site/tracks0_7.htm");
        WriteWebAlbum(s, dir / "index.htm");
        if (run == 0)
            first = Tree(dir.path);
        else
            ASSERT_EQ(Tree(dir.path), first) << run;
        fs::remove(dir.path / "site/tracks0_7.htm");
        fs::create_directory(dir.path / "site/tracks0_7.htm");
    }
#ifdef MUSALBUM_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "see the leak report above";
#endif
}
