#include "core/import/music_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/errors.h"
#include "core/io/fd.h"
#include "core/io/ordered_pool.h"
#include "core/io/paths.h"
#include "core/io/safe_file.h"
#include "core/import/tag_reader.h"
#include "core/text/texts.h"

namespace musalbum {

namespace {

// True when folder a (below the album directory) is b or one of b's ancestors.
bool IsSelfOrAncestor(const std::string& a, const std::string& b) { return a.empty() || Below(a, b); }

// The music files and cover pictures below the album directory, in byte order.
// A folder link is followed only into the album directory's real path, never
// into the folder being walked or one above it, and its files are known by the
// real folder's path: a folder reached twice is walked once, under one name.
struct FolderWalk {
    std::string root;      // the album directory, absolute
    std::string realRoot;  // its real path
    std::vector<std::string> music;
    std::map<std::string, std::string> covers;  // folder -> its best cover file
    std::vector<SkippedFile> skipped;
    std::set<std::pair<dev_t, ino_t>> seen;  // folders entered, so that links cannot loop
    // Covers are written: what a killed import left is cleared, also beside a
    // cover it finished (it is not written again).
    bool clearTemporaries = false;

    // false when the folder cannot be read.
    bool walk(const std::string& folder)
    {
        std::string path = Join(root, folder);
        std::vector<std::pair<std::string, unsigned char>> entries;
        {
            FolderListing listing(path);
            if (!listing.ok())
                return false;
            struct stat st {};
            if (::fstat(listing.fd(), &st) == 0 && !seen.insert({st.st_dev, st.st_ino}).second)
                return true;
            while (dirent* e = listing.next()) {
                if (e->d_name[0] != '.')
                    entries.emplace_back(e->d_name, e->d_type);
                else if (clearTemporaries)
                    RemoveIfStaleTemporary(listing.fd(), e->d_name);
            }
        }
        std::sort(entries.begin(), entries.end());

        std::optional<int> bestCover;
        for (auto& [name, type] : entries) {
            std::string relative = Join(folder, name);
            bool isDir = type == DT_DIR;
            bool isFile = type == DT_REG;
            bool inside = true;  // its real path lies in the album directory's
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                if (::stat(Join(root, relative).c_str(), &target) == 0) {
                    isDir = S_ISDIR(target.st_mode);
                    isFile = S_ISREG(target.st_mode);
                }
                std::optional<std::string> real = Below(realRoot, RealPath(Join(root, relative)));
                inside = real.has_value();
                if (isDir) {
                    if (!real || IsSelfOrAncestor(*real, folder))
                        continue;
                    relative = std::move(*real);
                }
            }
            if (isDir) {
                if (!walk(relative))
                    skipped.push_back({relative, SkipReason::Unreadable});
            } else if (isFile) {
                if (IsMusicFileName(name) && !inside) {
                    // The site would link a file that is not the album's.
                    skipped.push_back({std::move(relative), SkipReason::LinkOutside});
                } else if (IsMusicFileName(name)) {
                    music.push_back(std::move(relative));
                } else if (std::optional<int> rank = CoverRank(name);
                           rank && inside && (!bestCover || *rank < *bestCover)) {
                    bestCover = rank;
                    covers[folder] = std::move(relative);
                }
            }
        }
        return true;
    }
};

// Reads the tags of the files into slots of their own (tracks[i], read[i] false
// when unreadable) on readers threads, this one among them. Progress is
// reported here, once per file, in the files' order; a Cancel stops the others.
// False when cancelled.
bool ReadAllTags(const std::string& root, const std::vector<std::string>& files, unsigned readers,
                 std::vector<TrackInfo>& tracks, std::vector<bool>& read, const ImportProgress& progress)
{
    const std::size_t total = files.size();
    tracks.assign(total, TrackInfo{});
    std::vector<char> ok(total, 0);
    PoolOptions pool;
    pool.threads = readers == 0 ? std::clamp(ProcessorCount(), 1u, MaxReaders) : readers;
    const bool whole = RunOrderedPool(
        total, pool,
        [&]() -> PoolWorker {
            return [&](std::size_t first, std::size_t n) {
                for (std::size_t i = first; i < first + n; ++i)
                    ok[i] = ReadTrackTags(Join(root, files[i]), tracks[i]);
                return true;
            };
        },
        [&](std::size_t i) { return !progress || progress(i + 1, total); });
    if (!whole)
        return false;
    read.assign(ok.begin(), ok.end());
    return true;
}

// Writes a cover that did not exist, through the one writer: it appears under
// its name only when whole and never replaces a file that appeared meanwhile.
// The folder opened is checked to lie in realRoot, whatever links its path went through.
bool WriteNewCover(const std::string& path, const std::string& bytes, const std::string& realRoot)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    Folder f(folder);
    if (!f.ok() || !Below(realRoot, RealPath("/proc/self/fd/" + std::to_string(f.fd()))))
        return false;
    WriteOptions o;
    o.createOnly = true;
    return WriteFileAt(f.fd(), name, bytes, o) == WriteStatus::Written;
}

// The name of songs without an artist, or of a compilation's: an artist already
// named so in either language keeps them, so that switching the language does
// not split them.
std::string ArtistNameOf(const State& s, TextId id)
{
    std::string current = s.T(id);
    std::string other = Text(id, s.LangIndex == LangRussian ? LangEnglish : LangRussian);
    bool hasOther = false;
    for (std::int32_t i = 0; i < s.ArtistCount; ++i) {
        if (s.Artists[std::size_t(i)].Name == current)
            return current;
        hasOther = hasOther || s.Artists[std::size_t(i)].Name == other;
    }
    return hasOther ? other : current;
}

}  // namespace

bool ImportMusic(State& s, const std::string& albumFolder, const std::string& importFolder,
                 const ImportOptions& options, ImportReport& report, const ImportProgress& progress)
{
    std::string start;
    if (AbsoluteAlbumDir(importFolder, "/") != AbsoluteAlbumDir(albumFolder, "/") &&
        !InsideAlbumDir(albumFolder, "/", importFolder, &start))
        throw AppError(s.T(TextId::PlaceInsideAlbum) + " " + s.AlbumDir);

    FolderWalk walk;
    walk.root = AbsoluteAlbumDir(albumFolder, "/");
    walk.realRoot = RealPath(walk.root);
    walk.clearTemporaries = options.ExtractCovers;
    // A folder reached through a link is imported only when it really lies inside.
    if (const std::string realStart = RealPath(Join(walk.root, start));
        !walk.realRoot.empty() && !realStart.empty()) {
        std::optional<std::string> below = Below(walk.realRoot, realStart);
        if (!below)
            throw AppError(s.T(TextId::PlaceInsideAlbum) + " " + s.AlbumDir);
        start = std::move(*below);
    }
    errno = 0;
    if (!walk.walk(start)) {
        const int err = errno;
        throw AppError(s.T(TextId::CantOpenDirectory) + importFolder,
                       err != 0 ? SystemReason(err, s.LangIndex) : std::string());
    }
    std::sort(walk.music.begin(), walk.music.end(), PathLess);

    report = ImportReport{};
    report.Skipped = std::move(walk.skipped);
    const std::size_t total = walk.music.size();
    if (progress && !progress(0, total))
        return false;
    std::vector<TrackInfo> tracks;
    std::vector<bool> read;
    if (!ReadAllTags(walk.root, walk.music, options.Readers, tracks, read, progress))
        return false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < total; ++i) {
        if (!read[i]) {
            report.Skipped.push_back({std::move(walk.music[i]), SkipReason::Unreadable});
            continue;
        }
        tracks[i].FileName = std::move(walk.music[i]);
        if (kept != i)
            tracks[kept] = std::move(tracks[i]);
        ++kept;
    }
    tracks.resize(kept);

    State copy;
    copy.LangIndex = s.LangIndex;
    copy.ArtistCount = s.ArtistCount;
    copy.Artists = s.Artists;
    std::string rootName = walk.root == "/" ? std::string() : walk.root.substr(walk.root.rfind('/') + 1);
    MergeTracks(copy, std::move(tracks), rootName, walk.covers, ArtistNameOf(s, TextId::UnknownArtist),
                ArtistNameOf(s, TextId::VariousArtists), report);

    if (options.ExtractCovers) {
        for (const CoverWanted& wanted : report.Covers) {
            for (const std::string& file : wanted.FileNames) {
                std::string bytes, extension;
                if (!ReadEmbeddedPicture(Join(walk.root, file), bytes, extension))
                    continue;
                std::string cover = Join(wanted.Folder, "cover." + extension);
                if (WriteNewCover(Join(walk.root, cover), bytes, walk.realRoot)) {
                    copy.Artists[std::size_t(wanted.Artist)].Albums[std::size_t(wanted.Album)].Cover = cover;
                    report.CoversWritten.push_back(cover);
                } else {
                    report.Skipped.push_back({cover, SkipReason::CoverNotWritten});
                }
                break;
            }
            if (progress && !progress(total, total)) {
                for (const std::string& cover : report.CoversWritten)
                    ::unlink(Join(walk.root, cover).c_str());
                report.CoversWritten.clear();
                return false;
            }
        }
        std::stable_sort(report.Skipped.begin(), report.Skipped.end(),
                         [](const SkippedFile& a, const SkippedFile& b) { return PathLess(a.FileName, b.FileName); });
    }

    s.Artists.swap(copy.Artists);
    s.ArtistCount = copy.ArtistCount;
    return true;
}

std::vector<std::string> ImportSummaryLines(const ImportReport& r, unsigned char lang)
{
    std::vector<std::string> lines;
    lines.push_back(TextWith(
        Text(TextId::ImportAdded, lang),
        {std::to_string(r.ArtistsAdded), std::to_string(r.AlbumsAdded), std::to_string(r.SongsAdded)}));
    if (r.SongsPresent > 0)
        lines.push_back(TextWith(Text(TextId::ImportPresent, lang), {std::to_string(r.SongsPresent)}));
    if (!r.CoversWritten.empty())
        lines.push_back(TextWith(Text(TextId::ImportCovers, lang), {std::to_string(r.CoversWritten.size())}));
    if (!r.Skipped.empty())
        lines.push_back(TextWith(Text(TextId::ImportSkipped, lang), {std::to_string(r.Skipped.size())}));
    return lines;
}

std::vector<std::string> SkippedFileLines(const ImportReport& r, unsigned char lang)
{
    std::vector<std::string> lines;
    for (const SkippedFile& f : r.Skipped) {
        TextId reason = f.Reason == SkipReason::AlbumFull        ? TextId::SkipAlbumFull
                        : f.Reason == SkipReason::ArtistFull      ? TextId::SkipArtistFull
                        : f.Reason == SkipReason::CoverNotWritten ? TextId::SkipCoverNotWritten
                        : f.Reason == SkipReason::LinkOutside     ? TextId::SkipLinkOutside
                                                                  : TextId::SkipUnreadable;
        lines.push_back(f.FileName + ": " + Text(reason, lang));
    }
    return lines;
}

}  // namespace musalbum
