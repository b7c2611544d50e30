// musalbum-bench-ui: the main window's lists at scale, on the real window
// (offscreen): File, Open in a fresh window against the core's Open of the same
// file (time and memory), opening a file over an open one, picking an artist
// (the album and song lists refilled), sorting the artists, and adding artists
// one by one through the name entry dialog.
// Usage: musalbum-bench-ui [--work DIR] [--reps N] [--appends N] [--only open|lists|appends]...
//        musalbum-bench-ui --make FILE ARTISTS ALBUMS SONGS   (a synthetic album file)
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bench_util.h"
#include "catalog_gen.h"
#include "core/album_file/album_file.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "platform.h"
#include "support/scripted_dialogs.h"
#include "support/main_window.h"

using namespace musalbum;
using musalbum::test::Ctl;
using namespace musalbum::bench;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string work;
    int reps = 5;
    int appends = 100000;
    std::set<std::string> only;
    bool wants(const std::string& part) const { return only.empty() || only.count(part); }
};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "musalbum-bench-ui: %s\n", what.c_str());
    std::exit(1);
}

void Settle() { QCoreApplication::processEvents(); }

// File, Open with the file dialog answered: the real command, lists and all.
void OpenInWindow(TRiderAzovu& w, ScriptedDialogs& dialogs, const std::string& file)
{
    dialogs.files.push_back(Q(file));
    w.Open1Click();
    Settle();
    if (!dialogs.errors.isEmpty())
        Fail("Open failed: " + dialogs.errors.join(" | ").toStdString());
    if (Ctl(w).ComboBox1->count() != w.state.ArtistCount)
        Fail("the artist list does not show the opened catalog");
}

// Artist, New with the name typed in the dialog and OK clicked.
void AddInWindow(TRiderAzovu& w, const QString& name)
{
    QTimer::singleShot(0, [name] {
        if (!AddName)
            Fail("no name entry dialog");
        AddName->Edit1->setText(name);
        AddName->BitBtn1->click();
    });
    w.AddArtist();
    Settle();
}

// Bytes of this process's memory, from /proc/self/status: "VmRSS:" now,
// "VmHWM:" at the peak since ResetPeak.
long long StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = -1;
    while (status >> key) {
        if (key == field) {
            status >> kb;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    if (kb < 0)
        Fail(std::string("no ") + field + " in /proc/self/status");
    return kb * 1024;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// --open-child core|window FILE: in a process of its own, opens FILE through the
// core (OpenAlbumFile into an empty state) or through File, Open of a shown window
// (until its lists show the file); prints the seconds taken, wall-clock and
// processor, and the bytes the process's peak rose by over what it held before.
int OpenChild(int argc, char** argv)
{
    const std::string how = argv[2], file = argv[3];
    double seconds = 0, cpu = 0;
    long long before = 0, peak = 0;
    if (how == "core") {
        State s;
        ResetPeak();
        before = StatusBytes("VmRSS:");
        cpu = CpuSeconds();
        seconds = Seconds([&] { OpenAlbumFile(s, file); });
        cpu = CpuSeconds() - cpu;
        peak = StatusBytes("VmHWM:");
    } else {
        QApplication app(argc, argv);
        ScriptedDialogs dialogs;
        SystemDialogs::setInstance(&dialogs);
        TRiderAzovu w;
        w.state.LangIndex = LangEnglish;
        w.ReForm();
        w.show();
        Settle();
        ResetPeak();
        before = StatusBytes("VmRSS:");
        cpu = CpuSeconds();
        seconds = Seconds([&] { OpenInWindow(w, dialogs, file); });
        cpu = CpuSeconds() - cpu;
        peak = StatusBytes("VmHWM:");
        SystemDialogs::setInstance(nullptr);
    }
    std::printf("%.6f %.6f %lld\n", seconds, cpu, peak - before);
    std::fflush(stdout);
    std::_Exit(0);  // what the end of the process frees is no part of Open
}

// --build-child FILE SITE: runs musalbum-build FILE SITE/index.htm from this small
// process and prints its seconds and peak resident bytes.
int BuildChild(char** argv)
{
    const std::string tool = BuildTool();
    const std::string index = std::string(argv[3]) + "/index.htm";
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(tool.c_str(), tool.c_str(), argv[2], index.c_str(), "--album-dir", argv[3], nullptr);
        std::_Exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || ::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(tool + " failed");
    std::printf("%.6f %lld\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                static_cast<long long>(ru.ru_maxrss) * 1024);
    return 0;
}

// The figures a child printed.
std::vector<double> ChildFigures(std::vector<const char*> argv, std::size_t count)
{
    std::vector<double> v(count);
    std::string out = Output(argv);
    const char* p = out.c_str();
    for (double& x : v) {
        char* end = nullptr;
        x = std::strtod(p, &end);
        if (end == p)
            Fail(std::string("no figures from ") + argv[1]);
        p = end;
    }
    return v;
}

// File, Open in a fresh window against the core's Open of the same file and
// against musalbum-build (open, then write the whole site), each run in a process
// of its own. The window's Open may cost at most a fifth more memory than the core's.
void OpenCost(const Options& o)
{
    const std::string self = "/proc/self/exe";
    Table t({"catalog", "file", "core Open", "memory", "window Open", "memory", "window extra", "musalbum-build",
             "peak RSS", "target"});
    const CatalogSize sizes[] = {{1000, 20, 12}, {1000000, 0, 0}};
    for (const CatalogSize& size : sizes) {
        const std::string file = o.work + "/open-" + std::to_string(size.artists) + ".mal";
        {
            State s;
            MakeCatalog(s, size, o.work, 7);
            SaveAlbumFile(s, file);
        }
        std::vector<double> coreTime, coreCpu, coreMem, winTime, winCpu, winMem, buildTime, buildPeak;
        for (int rep = 0; rep < std::max(3, o.reps / 2); ++rep) {
            const auto core = ChildFigures({self.c_str(), "--open-child", "core", file.c_str()}, 3);
            const auto win = ChildFigures({self.c_str(), "--open-child", "window", file.c_str()}, 3);
            const std::string site = o.work + "/site";
            fs::remove_all(site);
            fs::create_directories(site);
            const auto build = ChildFigures({self.c_str(), "--build-child", file.c_str(), site.c_str()}, 2);
            fs::remove_all(site);
            coreTime.push_back(core[0]), coreCpu.push_back(core[1]), coreMem.push_back(core[2]);
            winTime.push_back(win[0]), winCpu.push_back(win[1]), winMem.push_back(win[2]);
            buildTime.push_back(build[0]), buildPeak.push_back(build[1]);
        }
        const double extra = (Median(winMem) - Median(coreMem)) / Median(coreMem);
        t.add({size.albums ? size.label() : Grouped(size.artists) + " artists, no albums",
               MiB(double(fs::file_size(file))),
               Duration(Median(coreTime)) + " (" + Duration(Median(coreCpu)) + ")", MiB(Median(coreMem)),
               Duration(Median(winTime)) + " (" + Duration(Median(winCpu)) + ")", MiB(Median(winMem)), Fixed(100 * extra, 1) + " %",
               Duration(Median(buildTime)), MiB(Median(buildPeak)),
               std::string("< 20 % ") + Verdict(extra < 0.2)});
        fs::remove(file);
    }
    t.print("File, Open in a fresh window (offscreen, until the lists show the file) against the core's Open\n"
            "of the same file, each in a process of its own; time wall-clock (processor); memory is the rise\n"
            "of the peak resident size over what the process held before; musalbum-build (whole process:\n"
            "open, write the site) for comparison; median of " +
            std::to_string(std::max(3, o.reps / 2)));
}

// --make FILE ARTISTS ALBUMS SONGS: writes a synthetic album file.
int MakeFile(char** argv)
{
    State s;
    const std::string file = fs::absolute(argv[2]).string();
    MakeCatalog(s, CatalogSize{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])},
                fs::path(file).parent_path().string(), 7);
    SaveAlbumFile(s, file);
    std::_Exit(0);
}

std::string Ratio(double v, double limit)
{
    return Fixed(v, 2) + (limit > 0 ? std::string(v <= limit ? "  <= " : "  > ") + Fixed(limit, 0) + " " +
                                          Verdict(v <= limit)
                                    : "");
}

void Lists(const Options& o, ScriptedDialogs& dialogs)
{
    Table t({"operation", "artists", "per operation", "x smallest", "target"});
    const int sizes[] = {100, 1000, 10000};
    double firstPick = 0, firstSort = 0, firstOpen = 0;
    std::vector<std::vector<std::string>> openRows, pickRows, sortRows;
    for (std::size_t i = 0; i < 3; ++i) {
        int n = sizes[i];
        std::string file = o.work + "/window-" + std::to_string(n) + ".mal";
        {
            State s;
            MakeCatalog(s, CatalogSize{n, 20, 12}, o.work, 5);
            SaveAlbumFile(s, file);
        }
        TRiderAzovu w;
        w.state.LangIndex = LangEnglish;
        w.ReForm();
        w.show();
        Settle();

        // Open: per artist, as the artist list is filled one by one.
        std::vector<double> open;
        for (int rep = 0; rep < std::max(3, o.reps / 2); ++rep) {
            w.FinishFreeing();  // the last run's catalog is not this one's cost
            open.push_back(Seconds([&] { OpenInWindow(w, dialogs, file); }));
        }
        double perOpen = Median(open) / n;
        if (i == 0)
            firstOpen = perOpen;
        openRows.push_back({"", Grouped(n), Duration(Median(open)) + " (" + Duration(perOpen) + " an artist)",
                            Fixed(perOpen / firstOpen, 2), ""});

        // Picking: each pick refills the album and song lists.
        std::mt19937 rng(17);
        std::vector<double> picks;
        for (int k = 0; k < 200; ++k) {
            int pick = int(rng() % unsigned(n));
            {
                QSignalBlocker block(Ctl(w).ComboBox1);
                Ctl(w).ComboBox1->setCurrentIndex(pick);
            }
            picks.push_back(Seconds([&] {
                w.ComboBox1Change();
                Settle();
            }));
            if (w.state.CurArtist != pick || Ctl(w).ComboBox2->count() != 20 || Ctl(w).ComboBox3->count() != 12 ||
                Ctl(w).ComboBox2->itemText(0) != Q(w.state.Artists[std::size_t(pick)].Albums[0].Name))
                Fail("a pick did not refill the lists");
        }
        double perPick = Median(picks);
        if (i == 0)
            firstPick = perPick;
        pickRows.push_back({"", Grouped(n), Duration(perPick), Fixed(perPick / firstPick, 2),
                            i == 2 ? Ratio(perPick / firstPick, 2) : ""});

        // Sorting, the artist list refilled; per n log2 n. Each run sorts the opened, unsorted file.
        std::vector<double> sorts;
        for (int rep = 0; rep < o.reps; ++rep) {
            OpenInWindow(w, dialogs, file);
            w.FinishFreeing();
            sorts.push_back(Seconds([&] {
                w.Alphabetically1Click();
                Settle();
            }));
            for (int k = 1; k < n; ++k)
                if (NameLess(w.state.Artists[std::size_t(k)].Name, w.state.Artists[std::size_t(k - 1)].Name))
                    Fail("the artists are not sorted");
            if (Ctl(w).ComboBox1->itemText(n - 1) != Q(w.state.Artists[std::size_t(n - 1)].Name))
                Fail("the artist list does not show the sorted order");
        }
        double perSort = Median(sorts) / (n * std::log2(double(n)));
        if (i == 0)
            firstSort = perSort;
        sortRows.push_back({"", Grouped(n), Duration(Median(sorts)) + " (" + Duration(perSort) + ")",
                            Fixed(perSort / firstSort, 2), i == 2 ? Ratio(perSort / firstSort, 2) : ""});
        w.close();
        fs::remove(file);
    }
    openRows[0][0] = "File, Open over the open file (until the lists show it; per artist)";
    pickRows[0][0] = "pick an artist (ComboBox1Change: albums and songs refilled)";
    sortRows[0][0] = "Artist, Alphabetically (per n log2 n)";
    for (auto* rows : {&openRows, &pickRows, &sortRows})
        for (auto& row : *rows)
            t.add(row);
    t.print("Main window lists (offscreen), catalogs of n artists x 20 albums x 12 songs; median of the runs");
}

// Artist, New one by one from an empty window; the average of each stretch.
void Appends(const Options& o)
{
    TRiderAzovu w;
    w.state.LangIndex = LangEnglish;
    w.ReForm();
    w.show();
    Settle();
    std::uint64_t rng = 23;
    std::vector<QString> names;
    names.reserve(std::size_t(o.appends));
    for (int i = 0; i < o.appends; ++i)
        names.push_back(Q(ArtistName(rng)));
    std::vector<int> marks;
    for (int m = 1000; m < o.appends; m *= 10)
        marks.push_back(m);
    marks.push_back(o.appends);
    Table t({"operation", "artists", "total", "per operation", "x smallest", "target"});
    int done = 0;
    double first = 0;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        int from = done;
        double total = Seconds([&] {
            for (; done < marks[m]; ++done)
                AddInWindow(w, names[std::size_t(done)]);
        });
        if (w.state.ArtistCount != done || Ctl(w).ComboBox1->count() != done ||
            Ctl(w).ComboBox1->currentText() != names[std::size_t(done - 1)])
            Fail("an added artist is missing from the list");
        double per = total / (marks[m] - from);
        if (m == 0)
            first = per;
        t.add({m == 0 ? "Artist, New (dialog answered, list appended)" : "", Grouped(from + 1) + ".." + Grouped(marks[m]),
               Duration(total), Duration(per), Fixed(per / first, 2),
               m + 1 == marks.size() ? Ratio(per / first, 2) : ""});
    }
    t.print("Main window: adding " + Grouped(o.appends) + " artists one by one through the name entry dialog");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::string(argv[1]) == "--open-child")
        return OpenChild(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--build-child")
        return BuildChild(argv);
    if (argc == 6 && std::string(argv[1]) == "--make")
        return MakeFile(argv);
    Options o;
    o.work = (fs::temp_directory_path() / "musalbum-bench-ui").string();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 < argc && arg == "--work")
            o.work = argv[++i];
        else if (i + 1 < argc && arg == "--reps")
            o.reps = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && arg == "--appends")
            o.appends = std::max(1000, std::atoi(argv[++i]));
        else if (i + 1 < argc && arg == "--only")
            o.only.insert(argv[++i]);
        else {
            std::fprintf(stderr, "usage: musalbum-bench-ui [--work DIR] [--reps N] [--appends N] "
                                 "[--only open|lists|appends]...\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    SystemDialogs::setInstance(&dialogs);
    fs::create_directories(o.work);
    std::printf("musalbum-bench-ui: scratch folder %s, %d runs each\n", o.work.c_str(), o.reps);
    if (o.wants("open"))
        OpenCost(o);
    if (o.wants("lists"))
        Lists(o, dialogs);
    if (o.wants("appends"))
        Appends(o);
    SystemDialogs::setInstance(nullptr);
    fs::remove_all(o.work);
    return 0;
}
