// musalbum-bench: how Create web-album, Open, Save, musalbum-build and the
// artist operations of the core scale with the size of the catalog.
// Usage: musalbum-bench [--work DIR] [--reps N] [--only web|recreate|fresh|list|file|memory|ops]...
//                       [--musalbum-build PATH] [--keep]
//        musalbum-bench --write-catalog FILE   (the 1,000 x 20 x 12 album file)
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_util.h"
#include "catalog_gen.h"
#include "core/album_file/album_file.h"
#include "core/album_file/heap.h"
#include "core/io/safe_file.h"
#include "core/io/unchanged_finder.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"

using namespace musalbum;
using namespace musalbum::bench;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string work;
    std::string buildTool;
    int reps = 7;
    std::set<std::string> only;
    bool keep = false;  // leave the scratch folder for a profiler
    bool wants(const std::string& part) const { return only.empty() || only.count(part); }
};

const CatalogSize Small{100, 10, 12};
const CatalogSize Headline{1000, 20, 12};
const CatalogSize Largest{10000, 20, 12};

void Fresh(const std::string& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
}

// "on disk (ext4)" or "on tmpfs": where the scratch folder lives.
std::string FileSystemName(const std::string& dir)
{
    struct statfs st {};
    if (::statfs(dir.c_str(), &st) != 0)
        return "file system unknown";
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x01021994:
        return "on tmpfs";
    case 0xEF53:
        return "on disk (ext4)";
    case 0x58465342:
        return "on disk (xfs)";
    case 0x9123683E:
        return "on disk (btrfs)";
    default:
        return "on disk";
    }
}

// Writes through the same system calls a program with nothing else to do would use.
void PlainWrite(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    if (!WriteFull(fd, bytes) || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// The site's files in the order the writer makes them.
std::vector<std::string> SiteFileNames(const State& s)
{
    std::vector<std::string> names = {"index.htm", "head.htm", "list.htm", "tracks.htm"};
    for (std::size_t a = 0; a < std::size_t(s.ArtistCount); ++a)
        for (std::size_t b = 0; b < s.Artists[a].AlbumCount; ++b) {
            names.push_back(AlbumFileName(a, b, ".m3u"));
            names.push_back(AlbumFileName(a, b, ".htm"));
        }
    names.push_back("cddisk.gif");
    return names;
}

// User and system processor time of this process so far.
void CpuTimes(double& user, double& system)
{
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    user = double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) * 1e-6;
    system = double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) * 1e-6;
}

// Wall-clock, user and system time of f.
struct Times {
    double wall = 0, user = 0, system = 0;
};
template <class F>
Times Timed(F&& f)
{
    Times t;
    double u0, s0, u1, s1;
    CpuTimes(u0, s0);
    t.wall = Seconds(f);
    CpuTimes(u1, s1);
    t.user = u1 - u0;
    t.system = s1 - s0;
    return t;
}

void WebAlbum(const Options& o)
{
    Table t({"catalog", "files", "bytes", "Create web-album", "plain writes", "ratio", "target",
             "cpu (user + sys)", "plain cpu", "cpu ratio"});
    const CatalogSize sizes[] = {Small, Headline, Headline};
    // The third row writes over the site the run before left: every file is replaced.
    for (std::size_t i = 0; i < 3; ++i) {
        const bool over = i == 2;
        State s;
        MakeCatalog(s, sizes[i], "");
        std::string dirA = o.work + "/web-create", dirB = o.work + "/web-plain";
        std::vector<std::pair<std::string, std::string>> files;  // full path in B, bytes
        std::size_t totalBytes = 0;
        std::vector<double> create, plain, ratio, createCpu, plainCpu, cpuRatio;
        for (int rep = over ? -1 : 0; rep < (over ? 3 : o.reps); ++rep) {
            if (!over || rep < 0) {
                Fresh(dirA);
                Fresh(dirB);
            }
            ::sync();
            Times tc, tp;
            auto runCreate = [&] {
                s.AlbumDir = dirA;
                tc = Timed([&] { WriteWebAlbum(s, dirA + "/index.htm"); });
                if (files.empty()) {
                    for (const std::string& name : SiteFileNames(s)) {
                        files.emplace_back(dirB + "/" + name, ReadWhole(dirA + "/" + name));
                        totalBytes += files.back().second.size();
                    }
                    std::size_t onDisk = std::distance(fs::directory_iterator(dirA), fs::directory_iterator{});
                    if (onDisk != files.size()) {
                        std::fprintf(stderr, "the site holds %zu files, %zu expected\n", onDisk, files.size());
                        std::exit(1);
                    }
                }
            };
            auto runPlain = [&] {
                tp = Timed([&] {
                    for (const auto& [path, bytes] : files)
                        PlainWrite(path, bytes);
                });
            };
            // Alternate which goes first, so neither always meets the other's write-back.
            if (rep % 2 == 0 || rep < 0 || files.empty()) {
                runCreate();
                ::sync();
                runPlain();
            } else {
                runPlain();
                ::sync();
                runCreate();
            }
            if (rep < 0)
                continue;  // the first site to write over
            create.push_back(tc.wall);
            plain.push_back(tp.wall);
            ratio.push_back(tc.wall / tp.wall);
            createCpu.push_back(tc.user + tc.system);
            plainCpu.push_back(tp.user + tp.system);
            cpuRatio.push_back((tc.user + tc.system) / (tp.user + tp.system));
        }
        fs::remove_all(dirA);
        fs::remove_all(dirB);
        double r = Median(ratio);
        t.add({sizes[i].label() + (over ? ", over the last site (3 runs)" : ""), Grouped(long(files.size())), MiB(double(totalBytes)), Duration(Median(create)),
               Duration(Median(plain)), Fixed(r, 2), i == 1 ? std::string("<= 1.25 ") + Verdict(r <= 1.25) : "",
               Duration(Median(createCpu)), Duration(Median(plainCpu)), Fixed(Median(cpuRatio), 2)});
    }
    t.print("Create web-album into a fresh folder vs. plain open/write/close of the same bytes, wall-clock\n"
            "and processor time; ratios are medians of the runs' ratios, " + std::to_string(o.reps) + " runs");
}

// Each file of a folder: its inode and modification time, which any write changes.
std::map<std::string, std::pair<ino_t, long long>> Snapshot(const std::string& dir)
{
    std::map<std::string, std::pair<ino_t, long long>> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path().filename().string()] = {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

// The names written between two snapshots.
std::vector<std::string> Written(const std::map<std::string, std::pair<ino_t, long long>>& before,
                                 const std::map<std::string, std::pair<ino_t, long long>>& after)
{
    std::vector<std::string> names;
    for (const auto& [name, id] : after) {
        auto b = before.find(name);
        if (b == before.end() || b->second != id)
            names.push_back(name);
    }
    return names;
}

// Every file of a folder with its bytes, under the same name in another folder.
std::vector<std::pair<std::string, std::string>> FilesOf(const std::string& dir, const std::string& as)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.emplace_back(as + "/" + e.path().filename().string(), ReadWhole(e.path().string()));
    std::sort(files.begin(), files.end());
    return files;
}

// Whether two folders hold the same names with the same bytes.
bool SameFiles(const std::string& a, const std::string& b)
{
    auto fa = FilesOf(a, ""), fb = FilesOf(b, "");
    return fa == fb;
}

bool g_missed = false;  // a check of the run failed: the exit status says so

// Create web-album over the site the last run wrote, against a plain write of the
// same files into a fresh folder: nothing changed, one song or one artist changed.
// The files written are counted by inode and modification time (a replaced file
// has a new inode, a written one a new time) and must be exactly those whose bytes
// the change touches; at the end the site must equal a fresh build byte for byte.
void Recreate(const Options& o)
{
    State s;
    MakeCatalog(s, Headline, "");
    const std::string dirA = o.work + "/recreate", dirB = o.work + "/recreate-plain",
                      dirC = o.work + "/recreate-fresh";
    Fresh(dirA);
    s.AlbumDir = dirA;
    WriteWebAlbum(s, dirA + "/index.htm");
    struct Variant {
        std::string what;
        std::function<void(int)> change;  // rep -> a change of the catalog
        std::set<std::string> expected;   // the files it must write
        unsigned threads = 0;             // 0: the writer's own choice
        bool additions = false;           // with the in-page player and extended playlists
        bool batched = true;              // files looked at in batches (io_uring) before writing
    };
    const std::size_t songArtist = 500, songAlbum = 10, artistIndex = 700;
    TSong& song = s.Artists[songArtist].Albums[songAlbum].Songs[3];
    TArtist& artist = s.Artists[artistIndex];
    const std::string title = song.Title, file = song.FileName, name = artist.Name;
    auto songFile = [&](const char* ext) { return AlbumFileName(songArtist, songAlbum, ext); };
    // The artist's name is on the list page; with the additions also on each of its
    // album pages (the player's data), in its playlists and in the catalog's.
    std::set<std::string> artistFiles = {"list.htm", ArtistPlaylistName(artistIndex), CatalogPlaylistName};
    for (std::size_t b = 0; b < artist.AlbumCount; ++b) {
        artistFiles.insert(AlbumFileName(artistIndex, b, ".htm"));
        artistFiles.insert(AlbumFileName(artistIndex, b, ".m3u8"));
    }
    const std::vector<Variant> variants = {
        {"nothing changed", [](int) {}, {}},
        {"nothing changed, 1 thread", [](int) {}, {}, 1},
        {"nothing changed, looked at file by file", [](int) {}, {}, 0, false, false},
        {"one song's title changed", [&](int rep) { song.Title = title + (rep % 2 ? "" : " (live)"); },
         {songFile(".htm")}},
        {"one song renamed (title and file)",
         [&](int rep) {
             song.Title = title + (rep % 2 ? "" : " (live)");
             song.FileName = rep % 2 ? file : file + ".live.mp3";
         },
         {songFile(".htm"), songFile(".m3u")}},
        {"one artist renamed", [&](int rep) { artist.Name = name + (rep % 2 ? "" : " & friends"); }, {"list.htm"}},
        {"one artist renamed, player and .m3u8 on",
         [&](int rep) { artist.Name = name + (rep % 2 ? "" : " & friends"); }, artistFiles, 0, true},
    };
    Table t({"re-create, " + Headline.label(), "files written", "as expected", "time", "plain write (fresh)",
             "ratio", "target", "cpu", "plain cpu"});
    for (const Variant& v : variants) {
        // Each variant starts from the catalog as made, its site written.
        song.Title = title;
        song.FileName = file;
        artist.Name = name;
        s.PlayerOnPages = s.ExtendedPlaylists = v.additions;
        WriteWebAlbum(s, dirA + "/index.htm");
        const auto files = FilesOf(dirA, dirB);
        std::vector<double> time, plain, ratio, cpu, plainCpu;
        bool exact = true;
        std::vector<std::string> written;
        for (int rep = 0; rep < o.reps; ++rep) {
            v.change(rep);
            Fresh(dirB);
            ::sync();
            Times tp = Timed([&] {
                for (const auto& [path, bytes] : files)
                    PlainWrite(path, bytes);
            });
            auto before = Snapshot(dirA);
            ::sync();
            SetWebAlbumThreads(v.threads);
            UseBatchedLook(v.batched);
            Times tc = Timed([&] { WriteWebAlbum(s, dirA + "/index.htm"); });
            UseBatchedLook(true);
            SetWebAlbumThreads(0);
            written = Written(before, Snapshot(dirA));
            // The first run of a change writes it; every run alternates it back and forth.
            exact = exact && std::set<std::string>(written.begin(), written.end()) == v.expected;
            time.push_back(tc.wall);
            plain.push_back(tp.wall);
            ratio.push_back(tc.wall / tp.wall);
            cpu.push_back(tc.user + tc.system);
            plainCpu.push_back(tp.user + tp.system);
        }
        g_missed = g_missed || !exact;
        std::string list;
        for (std::size_t i = 0; i < written.size() && i < 2; ++i)
            list += (i ? ", " : " (") + written[i];
        if (!written.empty())
            list += written.size() > 2 ? ", ...)" : ")";
        double r = Median(ratio);
        t.add({v.what, std::to_string(written.size()) + list,
               (exact ? "yes, " : "NO, ") + std::to_string(v.expected.size()) + " expected",
               Duration(Median(time)), Duration(Median(plain)), Fixed(r, 2),
               std::string("<= 0.3 ") + Verdict(r <= 0.3), Duration(Median(cpu)), Duration(Median(plainCpu))});
    }
    // What the runs left equals a fresh build of the same catalog.
    Fresh(dirC);
    s.AlbumDir = dirC;
    WriteWebAlbum(s, dirC + "/index.htm");
    s.AlbumDir = dirA;
    const bool same = SameFiles(dirA, dirC);
    g_missed = g_missed || !same;
    fs::remove_all(dirA);
    fs::remove_all(dirB);
    fs::remove_all(dirC);
    t.print("Create web-album over the last site (files already right are left alone) vs. a plain\n"
            "open/write/close of every file into a fresh folder, " + FileSystemName(o.work) +
            "; files written counted by inode and\nmodification time, every run against the expected set; "
            "median of " + std::to_string(o.reps) + "; the site left equals a fresh build byte for byte: " +
            (same ? "yes" : "NO"));
}

// --open-save FILE COPY CHECK: in a process of its own, as the program meets a
// file at start, opens FILE and saves it as COPY; prints both times. With CHECK
// "1" the copy must hold the same bytes.
int OpenSaveChild(char** argv)
{
    std::string file = argv[0], copy = argv[1];
    State s;
    ResetState(s, fs::path(file).parent_path().string());
    double c0 = CpuSeconds();
    double open = Seconds([&] { OpenAlbumFile(s, file); });
    double c1 = CpuSeconds();
    double save = Seconds([&] { SaveAlbumFile(s, copy); });
    double c2 = CpuSeconds();
    if (std::strcmp(argv[2], "1") == 0 && ReadWhole(file) != ReadWhole(copy)) {
        std::fprintf(stderr, "%s: the saved copy differs from the file opened\n", file.c_str());
        return 1;
    }
    std::printf("%.9f %.9f %.9f %.9f\n", open, c1 - c0, save, c2 - c1);
    return 0;
}

void AlbumFile(const Options& o)
{
    Table t({"catalog", "songs", "file", "Open", "ns/song", "x smallest", "cpu ns/song", "x smallest", "Save",
             "ns/song", "x smallest", "cpu ns/song", "x smallest"});
    // Per song: wall and processor time of Open and of Save.
    enum { OpenWall, OpenCpu, SaveWall, SaveCpu };
    double first[4] = {}, ratio[4] = {}, headlineBoth = 0;
    const CatalogSize sizes[] = {Small, Headline, Largest};
    for (std::size_t i = 0; i < 3; ++i) {
        const CatalogSize& size = sizes[i];
        std::string path = o.work + "/catalog-" + std::to_string(size.artists) + ".mal";
        std::string copy = o.work + "/copy.mal";
        double songs = double(size.totalSongs());
        {
            State s;
            MakeCatalog(s, size, o.work);
            SaveAlbumFile(s, path);
        }
        std::vector<double> runs[4];
        for (int rep = 0; rep < o.reps; ++rep) {
            ::sync();
            std::string out = Output({"/proc/self/exe", "--open-save", path.c_str(), copy.c_str(), rep ? "0" : "1"});
            double v[4];
            if (std::sscanf(out.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4)
                std::exit(1);
            for (int k = 0; k < 4; ++k)
                runs[k].push_back(v[k]);
        }
        std::size_t fileSize = fs::file_size(path);
        fs::remove(copy);
        std::vector<std::string> row = {size.label(), Grouped(size.totalSongs()), MiB(double(fileSize))};
        for (int k = 0; k < 4; ++k) {
            double per = Median(runs[k]) / songs;
            if (i == 0)
                first[k] = per;
            ratio[k] = per / first[k];
            if (k == OpenWall || k == SaveWall)
                row.push_back(Duration(Median(runs[k])));
            row.push_back(Fixed(per * 1e9, 0));
            row.push_back(Fixed(ratio[k], 2));
        }
        if (i == 1)
            headlineBoth = Median(runs[OpenWall]) + Median(runs[SaveWall]);
        t.add(row);
        if (i != 1)
            fs::remove(path);  // the headline file serves musalbum-build next
    }
    t.print("Album file, each run in a fresh process: Open (read, check, apply) and Save (write, flush to disk,\n"
            "replace); wall-clock and processor time, median of " + std::to_string(o.reps));
    std::printf("  targets: per-song cost at 2,400,000 songs <= 1.3 x that at 12,000:\n"
                "           Open %.2f %s (processor time %.2f %s), Save %.2f %s (processor time %.2f %s);\n"
                "           headline opened and saved in %s, well under a second (< 0.5 s): %s\n",
                ratio[OpenWall], Verdict(ratio[OpenWall] <= 1.3), ratio[OpenCpu], Verdict(ratio[OpenCpu] <= 1.3),
                ratio[SaveWall], Verdict(ratio[SaveWall] <= 1.3), ratio[SaveCpu], Verdict(ratio[SaveCpu] <= 1.3),
                Duration(headlineBoth).c_str(), Verdict(headlineBoth < 0.5));
}

// The peak resident size of a child counts what its parent held before exec,
// so the benchmark, holding large catalogs, starts a fresh copy of itself with
// --measure-child; that small process starts the program and reports its peak.
int MeasureChild(char** argv)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv);
        std::_Exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid)
        return 1;
    std::printf("%ld %d\n", ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}

// Peak resident kilobytes of the program argv runs; exits on its failure.
long MeasuredRun(std::vector<const char*> argv)
{
    argv.insert(argv.begin(), {"/proc/self/exe", "--measure-child"});
    long kb = 0;
    int code = -1;
    if (std::sscanf(Output(argv).c_str(), "%ld %d", &kb, &code) != 2 || code != 0) {
        std::fprintf(stderr, "%s failed\n", argv[2]);
        std::exit(1);
    }
    return kb;  // Linux counts ru_maxrss in kilobytes
}

// Runs musalbum-build on the headline album file; its peak resident size and time.
void Memory(const Options& o)
{
    std::string file = o.work + "/catalog-" + std::to_string(Headline.artists) + ".mal";
    if (!fs::exists(file)) {
        State s;
        MakeCatalog(s, Headline, o.work);
        SaveAlbumFile(s, file);
    }
    double fileSize = double(fs::file_size(file));
    std::vector<double> peak, time;
    for (int rep = 0; rep < std::max(3, o.reps / 2); ++rep) {
        std::string site = o.work + "/build-site";
        Fresh(site);
        ::sync();
        std::string index = site + "/index.htm";
        std::vector<const char*> argv = {o.buildTool.c_str(), file.c_str(), index.c_str(), "--album-dir",
                                         site.c_str()};
        auto t0 = std::chrono::steady_clock::now();
        long maxrssKb = MeasuredRun(argv);
        time.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        peak.push_back(double(maxrssKb) * 1024.0);
        fs::remove_all(site);
    }
    double limit = 3 * fileSize + 40.0 * 1024 * 1024;
    Table t({"catalog", "album file", "peak RSS", "limit 3 x file + 40 MB", "peak / file", "time", "target"});
    t.add({Headline.label(), MiB(fileSize), MiB(Median(peak)), MiB(limit), Fixed(Median(peak) / fileSize, 2),
           Duration(Median(time)), Verdict(Median(peak) <= limit)});
    t.print("musalbum-build (open the album file, write the whole web album), child process, median of " +
            std::to_string(peak.size()));
}

// musalbum-build as a whole process (read the album file, build and write every
// page, exit) writing into a fresh folder, against the plain writes of the same
// files by one thread; and the writing alone, by one thread and by the pool.
// The runs take turns, in reverse order every other round.
void FreshBuild(const Options& o)
{
    std::string file = o.work + "/catalog-" + std::to_string(Headline.artists) + ".mal";
    State s;
    MakeCatalog(s, Headline, o.work);
    if (!fs::exists(file))
        SaveAlbumFile(s, file);
    const std::string site = o.work + "/fresh-site", plainDir = o.work + "/fresh-plain";
    Fresh(site);
    s.AlbumDir = site;
    WriteWebAlbum(s, site + "/index.htm");
    const auto files = FilesOf(site, plainDir);
    const std::string index = site + "/index.htm";
    struct Run {
        std::string what;
        std::function<void()> run;  // into the fresh folder it needs
        std::vector<double> times, ratios;
        std::string target;
    };
    auto process = [&](const char* env) {
        return [&, env] { Output({o.buildTool.c_str(), file.c_str(), index.c_str(), "--album-dir", site.c_str()}, env); };
    };
    auto child = [&](const char* reserve) {
        return [&, reserve] {
            Output({"/proc/self/exe", "--build-child", file.c_str(), index.c_str(), site.c_str(), reserve});
        };
    };
    auto inProcess = [&](unsigned threads) {
        return [&, threads] {
            SetWebAlbumThreads(threads);
            WriteWebAlbum(s, index);
            SetWebAlbumThreads(0);
        };
    };
    const unsigned pool = std::max(2u, std::thread::hardware_concurrency());
    std::vector<Run> runs = {
        {"plain open/write/close, 1 thread (the base)",
         [&] {
             for (const auto& [path, bytes] : files)
                 PlainWrite(path, bytes);
         }, {}, {}, ""},
        {"musalbum-build, whole process", process(nullptr), {}, {}, "<= 1.1"},
        {"musalbum-build, GLIBC_TUNABLES=glibc.malloc.hugetlb=1", process("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"),
         {}, {}, ""},
        {"the same as a child of the bench, heap reserve on", child("on"), {}, {}, ""},
        {"the same as a child of the bench, heap reserve off", child("off"), {}, {}, ""},
        {"Create web-album in process, 1 thread", inProcess(1), {}, {}, ""},
        {"Create web-album in process, " + std::to_string(pool) + " threads", inProcess(pool), {}, {}, ""},
    };
    for (int rep = 0; rep < o.reps; ++rep) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            Run& r = runs[rep % 2 ? runs.size() - 1 - k : k];
            const std::string& dir = &r == &runs[0] ? plainDir : site;
            Fresh(dir);
            ::sync();
            r.times.push_back(Seconds(r.run));
        }
        for (Run& r : runs)
            r.ratios.push_back(r.times.back() / runs[0].times.back());
    }
    fs::remove_all(site);
    fs::remove_all(plainDir);
    Table t({"fresh build, " + Headline.label(), "time", "x plain", "target"});
    for (const Run& r : runs) {
        double ratio = Median(r.ratios);
        t.add({r.what, Duration(Median(r.times)), Fixed(ratio, 2),
               r.target.empty() ? "" : r.target + " " + Verdict(ratio <= 1.1)});
    }
    std::vector<double> poolGain;
    for (int rep = 0; rep < o.reps; ++rep)
        poolGain.push_back(runs[6].times[std::size_t(rep)] / runs[5].times[std::size_t(rep)]);
    t.add({"  the pool against 1 thread", "", Fixed(Median(poolGain), 2), ""});
    std::vector<double> reserveGain;
    for (int rep = 0; rep < o.reps; ++rep)
        reserveGain.push_back(runs[3].times[std::size_t(rep)] / runs[4].times[std::size_t(rep)]);
    t.add({"  heap reserve on against off", "", Fixed(Median(reserveGain), 2), ""});
    t.print("A fresh build into an empty folder vs. plain open/write/close of the same files by one thread, " +
            FileSystemName(o.work) + ",\nmedian of " + std::to_string(o.reps) + " (ratios: medians of the runs' ratios)");
}

// The list page of the headline catalog (105,000 lines): built as a list of
// line strings and joined, as the writer did, against straight into one buffer.
void ListPageBuild(const Options& o)
{
    State s;
    MakeCatalog(s, Headline, o.work);
    std::vector<double> joined, direct, ratio;
    std::size_t size = 0, lines = 0;
    for (int rep = 0; rep < std::max(o.reps, 9); ++rep) {
        std::string a, b;
        double tj = Seconds([&] {
            Lines l = ListPageLines(s);
            lines = l.size();
            std::size_t n = 0;
            for (const std::string& line : l)
                n += line.size() + 2;
            a.reserve(n);
            for (const std::string& line : l) {
                a += line;
                a += "\r\n";
            }
        });
        double td = Seconds([&] { b = ListPageBytes(s); });
        if (a != b) {
            std::fprintf(stderr, "the list page differs between the two ways\n");
            std::exit(1);
        }
        size = b.size();
        joined.push_back(tj);
        direct.push_back(td);
        ratio.push_back(td / tj);
    }
    Table t({"list page, " + Headline.label(), "lines", "bytes", "lines joined", "one buffer", "ratio"});
    t.add({"built in memory", Grouped(long(lines)), MiB(double(size)), Duration(Median(joined)),
           Duration(Median(direct)), Fixed(Median(ratio), 2)});
    t.print("The list page built as line strings and joined vs. straight into one buffer, median of " +
            std::to_string(joined.size()));
}

void Operations(const Options& o)
{
    Table t({"operation", "size", "total", "per operation", "x smallest", "target"});
    // Appending 100,000 artists one by one: the average cost of each stretch of appends.
    {
        const std::vector<int> marks = {1000, 10000, 100000};
        std::uint64_t rng = 7;
        std::vector<std::string> names;
        for (int i = 0; i < marks.back(); ++i)
            names.push_back(ArtistName(rng));
        std::vector<std::vector<double>> stretch(marks.size());
        for (int rep = 0; rep < o.reps; ++rep) {
            State s;
            ResetState(s, o.work);
            int done = 0;
            for (std::size_t m = 0; m < marks.size(); ++m) {
                stretch[m].push_back(Seconds([&] {
                    for (; done < marks[m]; ++done)
                        AppendArtist(s, names[std::size_t(done)]);
                }));
            }
        }
        double first = 0;
        int from = 0;
        for (std::size_t m = 0; m < marks.size(); ++m) {
            double per = Median(stretch[m]) / (marks[m] - from);
            if (m == 0)
                first = per;
            t.add({m == 0 ? "AppendArtist, one by one (appends n)" : "", Grouped(from + 1) + ".." + Grouped(marks[m]),
                   Duration(Median(stretch[m])), Duration(per), Fixed(per / first, 2),
                   m + 1 == marks.size() ? std::string("<= 2 ") + Verdict(per / first <= 2) : ""});
            from = marks[m];
        }
    }
    // Sorting: the cost per n log2 n.
    {
        double first = 0;
        const std::vector<int> sizes = {100, 1000, 10000};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            int n = sizes[i];
            State s;
            MakeCatalog(s, CatalogSize{n, 20, 12}, o.work, 3);
            std::vector<double> times;
            std::mt19937 shuffle(11);
            int rounds = std::max(o.reps, 100000 / n);  // enough to time the small ones
            for (int rep = 0; rep < rounds; ++rep) {
                std::shuffle(s.Artists.begin(), s.Artists.end(), shuffle);
                times.push_back(Seconds([&] { SortArtists(s); }));
            }
            double per = Median(times) / (n * std::log2(double(n)));
            if (i == 0)
                first = per;
            t.add({i == 0 ? "SortArtists (n artists x 20 x 12, per n log2 n)" : "", Grouped(n),
                   Duration(Median(times)), Duration(per), Fixed(per / first, 2),
                   i + 1 == sizes.size() ? std::string("<= 2 ") + Verdict(per / first <= 2) : ""});
        }
    }
    t.print("Artist operations in the core, median of repeated runs");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--measure-child") == 0)
        return MeasureChild(argv + 2);
    if (argc == 5 && std::strcmp(argv[1], "--open-save") == 0)
        return OpenSaveChild(argv + 2);
    if (argc == 6 && std::strcmp(argv[1], "--build-child") == 0) {
        // What musalbum-build does (the catalog left to the exit), with the heap
        // reserve on or off: ALBUM_FILE INDEX_PAGE SITE_DIR on|off.
        SetHeapReserveEnabled(std::strcmp(argv[5], "on") == 0);
        State& s = *new State;
        ResetState(s, fs::current_path().string());
        OpenAlbumFile(s, argv[2]);
        s.AlbumDir = argv[4];
        s.AlbumDirSet = true;
        WriteWebAlbum(s, argv[3]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--write-catalog") == 0) {
        // The headline album file, for runs of musalbum-build under strace or perf.
        State s;
        MakeCatalog(s, Headline, fs::absolute(argv[2]).parent_path().string());
        SaveAlbumFile(s, argv[2]);
        return 0;
    }
    Options o;
    o.work = (fs::temp_directory_path() / "musalbum-bench").string();
    o.buildTool = BuildTool();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--work")
            o.work = value();
        else if (arg == "--reps")
            o.reps = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--only")
            o.only.insert(value());
        else if (arg == "--keep")
            o.keep = true;
        else if (arg == "--musalbum-build")
            o.buildTool = value();
        else {
            std::fprintf(stderr,
                         "usage: musalbum-bench [--work DIR] [--reps N] [--only web|recreate|fresh|list|file|memory|ops]... "
                         "[--musalbum-build PATH] [--keep]\n");
            return 2;
        }
    }
    o.work = fs::absolute(o.work).lexically_normal().string();
    fs::create_directories(o.work);
    std::printf("musalbum-bench: scratch folder %s, %d runs each\n", o.work.c_str(), o.reps);
    if (o.wants("web"))
        WebAlbum(o);
    if (o.wants("recreate"))
        Recreate(o);
    if (o.wants("fresh"))
        FreshBuild(o);
    if (o.wants("list"))
        ListPageBuild(o);
    if (o.wants("file"))
        AlbumFile(o);
    if (o.wants("memory"))
        Memory(o);
    if (o.wants("ops"))
        Operations(o);
    if (!o.keep)
        fs::remove_all(o.work);
    if (g_missed)
        std::printf("\nA check above was MISSED.\n");
    return g_missed ? 1 : 0;
}
