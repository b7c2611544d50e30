// musalbum-bench-ui: the main window's lists at scale, on the real window
// (offscreen): opening an album file, picking an artist (the album and song
// lists refilled), sorting the artists, and adding artists one by one through
// the name entry dialog.
// Usage: musalbum-bench-ui [--work DIR] [--reps N] [--appends N]
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bench_util.h"
#include "catalog_gen.h"
#include "core/album_file.h"
#include "core/texts.h"
#include "musalbum.h"
#include "platform.h"

using namespace musalbum;
using namespace musalbum::bench;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string work;
    int reps = 5;
    int appends = 100000;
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
    if (w.ComboBox1->count() != w.state.ArtistCount)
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
        for (int rep = 0; rep < std::max(3, o.reps / 2); ++rep)
            open.push_back(Seconds([&] { OpenInWindow(w, dialogs, file); }));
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
                QSignalBlocker block(w.ComboBox1);
                w.ComboBox1->setCurrentIndex(pick);
            }
            picks.push_back(Seconds([&] {
                w.ComboBox1Change();
                Settle();
            }));
            if (w.state.CurArtist != pick || w.ComboBox2->count() != 20 || w.ComboBox3->count() != 12 ||
                w.ComboBox2->itemText(0) != Q(w.state.Artists[std::size_t(pick)].Albums[0].Name))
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
            sorts.push_back(Seconds([&] {
                w.Alphabetically1Click();
                Settle();
            }));
            for (int k = 1; k < n; ++k)
                if (NameLess(w.state.Artists[std::size_t(k)].Name, w.state.Artists[std::size_t(k - 1)].Name))
                    Fail("the artists are not sorted");
            if (w.ComboBox1->itemText(n - 1) != Q(w.state.Artists[std::size_t(n - 1)].Name))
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
    openRows[0][0] = "File, Open (n x 20 x 12; the whole command, per artist)";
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
        if (w.state.ArtistCount != done || w.ComboBox1->count() != done ||
            w.ComboBox1->currentText() != names[std::size_t(done - 1)])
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
        else {
            std::fprintf(stderr, "usage: musalbum-bench-ui [--work DIR] [--reps N] [--appends N]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    SystemDialogs::setInstance(&dialogs);
    fs::create_directories(o.work);
    std::printf("musalbum-bench-ui: scratch folder %s, %d runs each\n", o.work.c_str(), o.reps);
    Lists(o, dialogs);
    Appends(o);
    SystemDialogs::setInstance(nullptr);
    fs::remove_all(o.work);
    return 0;
}
