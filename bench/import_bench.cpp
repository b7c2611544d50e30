// musalbum-bench-import: how fast the import of a music folder reads tags, and
// how much memory musalbum-import takes, on a folder of tagged files.
// With --taglib-loop, musalbum-import runs side by side with a bare one-thread
// TagLib loop over the same folder (bench/taglib_loop.cpp), with the files in
// the page cache and, when /proc/sys/vm/drop_caches can be written (root), not.
// Usage: musalbum-bench-import --templates DIR [--work DIR] [--files N] [--reps N]
//                              [--musalbum-import PATH [--taglib-loop PATH]] [--keep]
// DIR holds one untagged file of each format (tests/make_music_fixture.py --templates).
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_util.h"
#include "core/import/music_import.h"

using namespace musalbum;
using namespace musalbum::bench;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string templates;
    std::string work;
    std::string importTool;
    std::string loopTool;
    int files = 10000;
    int reps = 5;
    bool keep = false;
};

// Shares of a music library by format, of 100 files.
const std::pair<const char*, int> Formats[] = {
    {"mp3", 50}, {"flac", 25}, {"m4a", 10}, {"ogg", 8}, {"opus", 5}, {"wav", 2},
};

const char* const Words[] = {"Night", "River", "Blue", "Северный", "Ветер", "Golden", "Song", "Road",
                             "Город", "Light", "Echo", "Лето", "Stone", "Heart", "Осень", "Dream"};

std::string Words3(std::mt19937& rng)
{
    std::uniform_int_distribution<std::size_t> pick(0, std::size(Words) - 1);
    return std::string(Words[pick(rng)]) + " " + Words[pick(rng)] + " " + Words[pick(rng)];
}

// A folder of tagged files: artists of 5 albums of 20 songs, as a library is laid
// out; a tenth of the files carry a 30 KB picture, as many downloaded ones do.
void MakeLibrary(const Options& o, const std::string& music)
{
    fs::remove_all(music);
    std::mt19937 rng(15);
    std::vector<const char*> formats;
    for (const auto& [ext, share] : Formats)
        for (int i = 0; i < share; ++i)
            formats.push_back(ext);
    std::string picture(30 * 1024, '\0');
    for (char& c : picture)
        c = char(rng());
    TagLib::ByteVector pictureBytes(picture.data(), unsigned(picture.size()));

    for (int i = 0; i < o.files; ++i) {
        int song = i % 20, album = i / 20, artist = album / 5;
        const char* ext = formats[std::size_t(i) % formats.size()];
        std::string artistName = "Artist " + std::to_string(artist) + " " + Words3(rng);
        std::string albumName = "Album " + std::to_string(album) + " " + Words3(rng);
        std::string folder = music + "/" + "Artist " + std::to_string(artist) + "/Album " + std::to_string(album);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", song + 1);
        std::string title = Words3(rng);
        std::string path = folder + "/" + number + " - " + title + "." + ext;
        fs::create_directories(folder);
        fs::copy_file(o.templates + "/tone." + ext, path);

        TagLib::FileRef ref(path.c_str(), false);
        if (ref.isNull()) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            std::exit(1);
        }
        TagLib::PropertyMap map;
        auto set = [&](const char* key, const std::string& value) {
            map[key].append(TagLib::String(value, TagLib::String::UTF8));
        };
        set("TITLE", title);
        set("ARTIST", artistName);
        if (album % 3 == 0)
            set("ALBUMARTIST", artistName);
        set("ALBUM", albumName);
        set("TRACKNUMBER", std::to_string(song + 1) + "/20");
        set("DISCNUMBER", "1/1");
        set("DATE", std::to_string(1970 + album % 50));
        set("GENRE", "Rock");
        set("COMMENT", "Ripped by a benchmark of its own, " + Words3(rng));
        ref.file()->setProperties(map);
        if (i % 10 == 0) {
            if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
                auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
                frame->setMimeType("image/jpeg");
                frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
                frame->setPicture(pictureBytes);
                mpeg->ID3v2Tag(true)->addFrame(frame);
            } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(ref.file())) {
                auto* p = new TagLib::FLAC::Picture;
                p->setMimeType("image/jpeg");
                p->setType(TagLib::FLAC::Picture::FrontCover);
                p->setData(pictureBytes);
                flac->addPicture(p);
            }
        }
        if (!ref.save()) {
            std::fprintf(stderr, "cannot tag %s\n", path.c_str());
            std::exit(1);
        }
    }
}

// Runs the program and returns its peak resident memory in bytes, as
// /usr/bin/time reports it: the kernel counts into a child's peak the memory of
// the process it was started from (this one) until it runs the program, while
// time's child starts from time's few pages.
double PeakMemoryOf(const std::vector<std::string>& args, bool mustSucceed = true)
{
    const std::string report = (fs::temp_directory_path() / "musalbum-bench-peak").string();
    std::vector<std::string> all = {"/usr/bin/time", "-f", "%M", "-o", report};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& a : all)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed == 0)
        ::waitpid(pid, &status, 0);
    if (failed != 0 || (mustSucceed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    // The last line holds the figure, in KiB (a failed run's status line comes first).
    std::string text;
    if (std::FILE* f = std::fopen(report.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            text = line;
        std::fclose(f);
    }
    fs::remove(report);
    return std::atof(text.c_str()) * 1024.0;
}

// Runs the program (its output dropped) and returns its wall-clock seconds.
double SecondsOf(const std::vector<std::string>& args)
{
    return Seconds([&] { PeakMemoryOf(args); });
}

// Empties the page cache; false when this process may not (it needs root).
bool DropCaches()
{
    ::sync();
    std::FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("3\n", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// musalbum-import against the TagLib loop, warm then cold, in alternating order.
void SideBySide(const Options& o, const std::string& music, Table& table)
{
    const std::string file = o.work + "/side.mal";
    auto import = [&] {
        fs::remove(file);
        return SecondsOf({o.importTool, music, file});
    };
    auto loop = [&] { return SecondsOf({o.loopTool, music}); };
    for (bool cold : {false, true}) {
        if (cold && !DropCaches()) {
            table.add({"cold cache", "not measured: /proc/sys/vm/drop_caches cannot be written (not root)",
                       "", ""});
            continue;
        }
        if (!cold) {  // fills the page cache
            loop();
            import();
        }
        std::vector<double> loopRuns, importRuns;
        for (int r = 0; r < o.reps; ++r) {
            for (int which : {r % 2, 1 - r % 2}) {
                if (cold)
                    DropCaches();
                (which == 0 ? loopRuns : importRuns).push_back(which == 0 ? loop() : import());
            }
        }
        const double loopRate = o.files / Median(loopRuns), importRate = o.files / Median(importRuns);
        const std::string what = cold ? "cold cache" : "warm cache";
        std::string runs;
        for (std::size_t i = 0; i < importRuns.size(); ++i)
            runs += (runs.empty() ? "" : " ") + Fixed(loopRuns[i] / importRuns[i], 2);
        table.add({what + ": TagLib loop, files per second", Fixed(loopRate, 0), "", ""});
        table.add({what + ": musalbum-import, files per second", Fixed(importRate, 0), "", ""});
        table.add({what + ": musalbum-import / loop", Fixed(importRate / loopRate, 2), runs,
                   std::string(cold ? ">= 1.0: " : ">= 1.6: ") +
                       Verdict(importRate / loopRate >= (cold ? 1.0 : 1.6))});
    }
    fs::remove(file);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    o.work = (fs::temp_directory_path() / "musalbum-bench-import").string();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--templates")
            o.templates = value();
        else if (a == "--work")
            o.work = value();
        else if (a == "--files")
            o.files = std::atoi(value().c_str());
        else if (a == "--reps")
            o.reps = std::max(1, std::atoi(value().c_str()));
        else if (a == "--musalbum-import")
            o.importTool = value();
        else if (a == "--taglib-loop")
            o.loopTool = value();
        else if (a == "--keep")
            o.keep = true;
        else {
            std::fprintf(stderr, "usage: musalbum-bench-import --templates DIR [--work DIR] [--files N] "
                                 "[--reps N] [--musalbum-import PATH [--taglib-loop PATH]] [--keep]\n");
            return 2;
        }
    }
    if (o.templates.empty()) {
        std::fprintf(stderr, "--templates DIR is needed\n");
        return 2;
    }
    std::string music = o.work + "/music";
    double made = Seconds([&] { MakeLibrary(o, music); });
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(music))
        if (e.is_regular_file())
            bytes += e.file_size();
    std::printf("%d tagged files (%s) made in %s\n", o.files, MiB(double(bytes)).c_str(), Duration(made).c_str());

    // The first run fills the page cache; the measured ones read from it.
    std::vector<double> wall, cpu, oneReader;
    for (int r = 0; r <= o.reps; ++r) {
        State s;
        ResetState(s, "/");
        s.AlbumDir = music;
        ImportReport report;
        double c0 = CpuSeconds();
        double t = Seconds([&] { ImportMusic(s, music, music, {}, report); });
        double c = CpuSeconds() - c0;
        if (r > 0) {
            State one;
            ResetState(one, "/");
            ImportOptions options;
            options.Readers = 1;
            ImportReport oneReport;
            oneReader.push_back(Seconds([&] { ImportMusic(one, music, music, options, oneReport); }));
        }
        if (report.SongsAdded != o.files) {
            std::fprintf(stderr, "imported %d songs of %d\n", report.SongsAdded, o.files);
            return 1;
        }
        if (r > 0) {
            wall.push_back(t);
            cpu.push_back(c);
        }
    }
    double perSecond = o.files / Median(wall);
    Table table({"measure", "median", "runs", "target"});
    std::string runs;
    for (double t : wall)
        runs += (runs.empty() ? "" : " ") + Fixed(o.files / t, 0);
    table.add({"files per second (wall-clock)", Fixed(perSecond, 0), runs,
               std::string(">= 5,000: ") + Verdict(perSecond >= 5000)});
    table.add({"files per second (processor time)", Fixed(o.files / Median(cpu), 0), "", ""});
    table.add({"files per second, one reader thread", Fixed(o.files / Median(oneReader), 0), "", ""});
    table.add({"import of all files", Duration(Median(wall)), "", ""});

    if (!o.importTool.empty()) {
        std::string file = o.work + "/music.mal";
        fs::remove(file);
        double peak = PeakMemoryOf({o.importTool, music, file});
        fs::remove(file);
        fs::create_directories(o.work + "/empty");
        // Nothing to import: the program refuses to save an empty catalog.
        double empty = PeakMemoryOf({o.importTool, o.work + "/empty", o.work + "/none.mal"}, false);
        table.add({"peak memory of musalbum-import", MiB(peak), "empty folder: " + MiB(empty), ""});
    }
    if (!o.importTool.empty() && !o.loopTool.empty())
        SideBySide(o, music, table);
    table.print("Import of a music folder, " + std::to_string(o.files) + " files from the page cache");
    if (!o.keep)
        fs::remove_all(o.work);
    return 0;
}
