#include "core/site/site_writer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/site/album_icon.h"
#include "core/site/album_zip.h"
#include "core/site/cover_thumbs.h"
#include "core/site/feed.h"
#include "core/site/site_files.h"
#include "core/site/site_list.h"
#include "core/text/errors.h"
#include "core/io/fd.h"
#include "core/io/ordered_pool.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/site/player_script.h"
#include "core/site/playlists.h"
#include "core/io/safe_file.h"
#include "core/site/page_set.h"
#include "core/site/site_files.h"
#include "core/site/site_pages.h"
#include "core/text/texts.h"
#include "core/io/fault_text.h"
#include "core/io/unchanged_finder.h"

namespace musalbum {

namespace {

// A file that could not be written, as the file services say it, with the
// cause the writer recorded (fault) as the detail.
[[noreturn]] void RaiseWriteError(WriteStatus status, const std::string& path, const State* s,
                                  const WriteFault& fault = {})
{
    const unsigned char lang = s ? s->LangIndex : LangEnglish;
    switch (status) {
    case WriteStatus::WriteFailed:
        throw AppError("Stream write error", WriteFailureDetail(path, status, fault, lang));
    case WriteStatus::Protected:
        throw AppError(
            (s ? s->T(TextId::AlbumFileOverwritten) : Text(TextId::AlbumFileOverwritten, LangEnglish)) + " " +
            path);
    case WriteStatus::ForeignLink:
        throw AppError(
            TextWith(s ? s->T(TextId::ForeignLink) : Text(TextId::ForeignLink, LangEnglish), {path}));
    default:
        throw AppError("Cannot create file " + path, WriteFailureReason(path, status, fault, lang));
    }
}

std::atomic<unsigned> g_threads{0};

// Threads for writing a site of count files, made of made files made from
// others (a zip or thumbnail costs as much as many pages): one for a small site.
std::size_t WriterThreads(std::size_t count, std::size_t made)
{
    if (unsigned n = g_threads.load())
        return n;
    if (count + 64 * made < 256)
        return 1;
    return std::clamp(ProcessorCount(), 2u, 8u);
}

bool Done(WriteStatus status) { return status == WriteStatus::Written || status == WriteStatus::Unchanged; }

// The builders of the files that are no pages, the same in every page set.
std::string_view AlbumPlaylist(const SiteBuild& b, const SiteFile& f, std::string& bytes)
{
    AppendPlaylist(bytes, b.state, f.artist, f.album);
    return bytes;
}

std::string_view AlbumIcon(const SiteBuild&, const SiteFile&, std::string&)
{
    return {reinterpret_cast<const char*>(AlbumIconBytes), AlbumIconSize};
}

std::string_view AlbumExtendedPlaylist(const SiteBuild& b, const SiteFile& f, std::string& bytes)
{
    AppendExtendedPlaylist(bytes, b.state, f.artist, f.album);
    return bytes;
}

std::string_view ArtistPlaylist(const SiteBuild& b, const SiteFile& f, std::string& bytes)
{
    AppendArtistPlaylist(bytes, b.state, f.artist);
    return bytes;
}

std::string_view CatalogPlaylist(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendCatalogPlaylist(bytes, b.state);
    return bytes;
}

std::string_view PlayerScript(const SiteBuild&, const SiteFile&, std::string&)
{
    return {reinterpret_cast<const char*>(PlayerScriptBytes), PlayerScriptSize};
}

std::string_view FeedFile(const SiteBuild& b, const SiteFile&, std::string& bytes)
{
    AppendFeed(bytes, b.state, b.indexName);
    return bytes;
}

}  // namespace

void CheckWebAlbumPrecondition(const State& s)
{
    if (!s.AlbumDirSet)
        throw AppError(s.T(TextId::NotEnoughData), s.AlbumDir.empty() ? s.T(TextId::ReasonNoAlbumDir)
                                                                        : FaultDetail(s.AlbumDir, s.T(TextId::ReasonNoAlbumDir)));
    if (s.ArtistCount <= 0)
        throw AppError(s.T(TextId::NotEnoughData), s.T(TextId::ReasonNoArtist));
}

std::vector<SiteFile> SiteFileList(const State& s, const std::string& indexName)
{
    using K = SiteFile::Kind;
    std::size_t albums = 0;
    for (std::size_t a = 0; a < ArtistTotal(s); ++a)
        albums += AlbumTotal(s.Artists[a]);
    std::vector<SiteFile> files;
    files.reserve(5 + 3 * albums + ArtistTotal(s) + 2);
    const PageSet& pages = PageSetOf(s);
    files.push_back({indexName, K::Index, 0, 0, pages.index});
    files.push_back({"head.htm", K::Head, 0, 0, pages.head});
    files.push_back({"list.htm", K::List, 0, 0, pages.list});
    files.push_back({"tracks.htm", K::EmptyTracks, 0, 0, pages.emptyTracks});
    for (std::size_t a = 0; a < ArtistTotal(s); ++a)
        for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b) {
            files.push_back({AlbumFileName(a, b, ".m3u"), K::Playlist, a, b, AlbumPlaylist});
            files.push_back({AlbumFileName(a, b, ".htm"), K::AlbumPage, a, b, pages.album});
        }
    files.push_back({"cddisk.gif", K::Icon, 0, 0, AlbumIcon});
    // What the site options add follows the site as it always was.
    if (s.ExtendedPlaylists) {
        for (std::size_t a = 0; a < ArtistTotal(s); ++a)
            for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
                files.push_back(
                    {AlbumFileName(a, b, ".m3u8"), K::ExtendedPlaylist, a, b, AlbumExtendedPlaylist});
        for (std::size_t a = 0; a < ArtistTotal(s); ++a)
            files.push_back({ArtistPlaylistName(a), K::ArtistPlaylist, a, 0, ArtistPlaylist});
        files.push_back({CatalogPlaylistName, K::CatalogPlaylist, 0, 0, CatalogPlaylist});
    }
    if (s.PlayerOnPages)
        files.push_back({PlayerScriptName, K::PlayerScript, 0, 0, PlayerScript});
    if (FeedWanted(s))
        files.push_back({FeedFileName, K::Feed, 0, 0, FeedFile});
    if (s.Downloads) {
        const std::vector<std::vector<std::string>> zips = AlbumZipNames(s);
        for (std::size_t a = 0; a < ArtistTotal(s); ++a)
            for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b)
                files.push_back({zips[a][b], K::AlbumZip, a, b, nullptr});
    }
    if (s.ModernPages) {
        std::set<std::string> covers;  // albums may share a cover
        for (std::size_t a = 0; a < ArtistTotal(s); ++a)
            for (std::size_t b = 0; b < AlbumTotal(s.Artists[a]); ++b) {
                const std::string& cover = s.Artists[a].Albums[b].Cover;
                if (!cover.empty() && covers.insert(cover).second)
                    for (int width : CoverThumbWidths)
                        files.push_back({CoverThumbName(cover, width), K::CoverThumb, a, b, nullptr, width});
            }
    }
    return files;
}

namespace {

// The files of one run, numbered in the order they are written (SiteFileList).
// Everything but the index page lies in the site folder.
class SiteWriter {
public:
    SiteWriter(const State& s, const std::string& indexPath)
        : m_state(s), m_indexPath(indexPath),
          m_folderPath(SiteFolder(s)), m_build{s, MakeAlbumPageFrame(s, s), {}}
    {
        std::string indexFolder;
        SplitPath(m_indexPath, indexFolder, m_indexName);
        m_build.indexName = m_indexName;
        if (s.ModernPages && s.Downloads)
            m_build.zipNames = AlbumZipNames(s);
        m_indexFolder = std::make_unique<Folder>(indexFolder);
        m_indexFolderFault = LastWriteFault();
        m_files = SiteFileList(s, m_indexName);
        m_presence.assign(m_files.size(), Presence::Unknown);
        m_listed.resize(m_files.size());
        m_kept.assign(m_files.size(), 0);
        for (const SiteFile& f : m_files)
            m_made += f.kind == SiteFile::Kind::AlbumZip || f.kind == SiteFile::Kind::CoverThumb;
        if (!s.AlbumFileName.empty())
            m_options.protect = IdentifyFile(s.AlbumFileName);
        m_writer = std::make_unique<FileWriter>(m_options);
    }

    std::size_t count() const { return m_files.size(); }
    // How many files are made from others (zips, thumbnails).
    std::size_t made() const { return m_made; }

    // Opens the folders and looks through the site folder once: which files are
    // there already, whether one of them is the album file; clears away
    // temporaries a killed run left. Throws before anything is written.
    void prepare()
    {
        m_site = std::make_unique<Folder>(m_folderPath);
        m_siteFault = LastWriteFault();
        for (const Folder* f : {m_indexFolder.get(), m_site.get()})
            if (f->status() == WriteStatus::ForeignLink)
                RaiseWriteError(WriteStatus::ForeignLink, f->link(), &m_state);
        const FileId& album = m_options.protect;
        struct stat st {};
        if (album.valid && m_indexFolder->ok() &&
            ::fstatat(m_indexFolder->fd(), m_indexName.c_str(), &st, 0) == 0 &&
            album == FileId{st.st_dev, st.st_ino, true})
            RaiseWriteError(WriteStatus::Protected, m_indexPath, &m_state);
        struct stat siteSt {
        }, indexSt{};
        if (m_indexFolder->ok() && (!m_site->ok() || ::fstat(m_site->fd(), &siteSt) != 0 ||
                                    ::fstat(m_indexFolder->fd(), &indexSt) != 0 ||
                                    siteSt.st_ino != indexSt.st_ino || siteSt.st_dev != indexSt.st_dev))
            RemoveStaleTemporaries(m_indexFolder->fd());
        if (!m_site->ok())
            return;
        readList();
        FolderListing listing(m_site->fd());
        if (!listing.ok())
            return;
        // The site's files by name; the index page lies in its own folder.
        auto& byName = m_byName;
        byName.reserve(m_files.size());
        for (std::size_t i = 1; i < m_files.size(); ++i) {
            byName.emplace(m_files[i].name, i);
            m_presence[i] = Presence::Absent;
        }
        std::string protectedName;
        while (dirent* e = listing.next()) {
            auto it = byName.find(e->d_name);
            if (it == byName.end()) {
                if (e->d_name[0] == '.')
                    RemoveIfStaleTemporary(m_site->fd(), e->d_name);
                continue;
            }
            m_presence[it->second] = Presence::Present;
            if (!album.valid || !protectedName.empty())
                continue;
            bool same = false;
            if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                if (e->d_type == DT_REG && siteSt.st_ino != 0)
                    same = siteSt.st_dev == album.dev && e->d_ino == album.ino;
                else
                    same = ::fstatat(m_site->fd(), e->d_name, &st, 0) == 0 &&
                           album == FileId{st.st_dev, st.st_ino, true};
            }
            if (same)
                protectedName = e->d_name;
        }
        if (!protectedName.empty())
            RaiseWriteError(WriteStatus::Protected, SitePath(m_folderPath, protectedName), &m_state);
    }

    // One file of the site as built: its bytes, its folder and name there.
    struct Built {
        std::string bytes;
        std::string_view data;
        const char* name = nullptr;
        int folder = -1;
        Presence presence = Presence::Unknown;
        bool skip = false;    // nothing to write: up to date, or nothing to make it of
        bool stream = false;  // a zip, written from entries
        std::vector<ZipEntry> entries;
        std::uint64_t sources = 0;            // the print of what it is made of
        const ListedFile* carried = nullptr;  // the old listing of a file left as it is
    };

    // Builds file i; safe from several threads at once.
    void build(std::size_t i, Built& f) const
    {
        f.bytes.clear();
        f.data = {};
        f.name = nullptr;
        f.presence = m_presence[i];
        f.skip = f.stream = false;
        f.entries.clear();
        f.sources = 0;
        f.carried = nullptr;
        const Folder& folder = i == 0 ? *m_indexFolder : *m_site;
        f.folder = folder.ok() ? folder.fd() : -1;
        if (f.folder < 0)
            return;
        const SiteFile& file = m_files[i];
        f.name = file.name.c_str();
        if (file.kind == SiteFile::Kind::AlbumZip || file.kind == SiteFile::Kind::CoverThumb)
            makeFromSources(file, f);
        else
            f.data = file.build(m_build, file, f.bytes);
    }

    // A zip or thumbnail: left as it is when its sources are as when it was
    // written and the file too; else made (a thumbnail here, a zip as it is
    // written). A cover that cannot be read, an album with no file found: nothing.
    void makeFromSources(const SiteFile& file, Built& f) const
    {
        const TAlbum& album = m_state.Artists[file.artist].Albums[file.album];
        std::vector<std::string> sources;
        if (file.kind == SiteFile::Kind::AlbumZip) {
            for (std::size_t k = 0; k < SongTotal(album); ++k)
                sources.push_back(album.Songs[k].FileName);
            if (!album.Cover.empty())
                sources.push_back(album.Cover);
        } else {
            sources.push_back(album.Cover);
        }
        f.sources = EmptyPrint;
        for (const std::string& source : sources)
            AddSource(f.sources, Join(m_folderPath, source));
        auto old = m_old.find(file.name);
        std::uint64_t size = 0;
        std::int64_t mtime = 0;
        const ListedFile* listed = old == m_old.end() ? nullptr : &m_oldList[old->second];
        if (listed && listed->sources == f.sources && f.presence != Presence::Absent &&
            FileNow(f.folder, f.name, size, mtime) && size == listed->size && mtime == listed->mtimeNs) {
            f.skip = true;
            f.carried = listed;
            return;
        }
        if (file.kind == SiteFile::Kind::AlbumZip) {
            f.entries = ZipEntries(m_folderPath, sources);
            f.skip = f.entries.empty();
            f.stream = !f.skip;
        } else if (MakeCoverThumb(Join(m_folderPath, album.Cover), file.width, f.bytes)) {
            f.data = f.bytes;
        } else {
            f.skip = true;
        }
    }

    // Writes a built file; safe from several threads at once. A link refused on
    // the way goes to link.
    WriteStatus write(const Built& f, std::string& link) const
    {
        if (f.folder < 0 || !f.name)
            return WriteStatus::CannotCreate;
        if (f.skip)
            return WriteStatus::Unchanged;
        if (f.stream) {
            const FileFiller fill = [&f](int fd) { return WriteAlbumZip(fd, f.entries); };
            return m_writer->write(f.folder, f.name, fill, f.presence, &link);
        }
        return m_writer->write(f.folder, f.name, f.data, f.presence, &link);
    }

    // Why the write of f that just failed in this thread did: its folder's
    // cause when the folder never opened.
    WriteFault faultOf(const Built& f, std::size_t i) const
    {
        if (f.folder >= 0)
            return LastWriteFault();
        return i == 0 ? m_indexFolderFault : m_siteFault;
    }

    // Whether the batched look may judge the built file.
    static bool Lookable(const Built& f) { return !f.skip && !f.stream; }

    // Notes file i, written or found unchanged (the look's answer when it had
    // one), for the list of written files; safe from several threads at once.
    void record(std::size_t i, const Built& f, const BatchFile* look)
    {
        if (i == 0 || (f.skip && !f.carried))
            return;
        m_kept[i] = 1;
        Listed& l = m_listed[i];
        if (f.carried) {
            l = {f.carried->size, f.carried->mtimeNs, f.carried->sources, true};
            return;
        }
        l.sources = f.stream || m_files[i].kind == SiteFile::Kind::CoverThumb ? f.sources : 0;
        if (look && look->unchanged) {
            l.size = f.data.size();
            l.mtimeNs = look->mtimeNs;
        } else if (!FileNow(f.folder, f.name, l.size, l.mtimeNs)) {
            return;  // a link the writer followed: written, never removed
        }
        l.set = true;
    }

    // After a whole run: removes the files of the old list this run did not
    // write and that are as written, then writes the new list.
    void finish()
    {
        if (!m_site || !m_site->ok())
            return;
        if (m_byName.empty())  // the folder could not be listed before writing
            for (std::size_t i = 1; i < m_files.size(); ++i)
                m_byName.emplace(m_files[i].name, i);
        std::vector<ListedFile> now;
        now.reserve(m_files.size());
        for (std::size_t i = 1; i < m_files.size(); ++i)
            if (const Listed& l = m_listed[i]; l.set)
                now.push_back({m_files[i].name, l.size, l.mtimeNs, l.sources});
        // The old list is mostly this run's files in the same order: each name
        // is met first where the one before it was, else looked up.
        std::size_t next = 1;
        const auto kept = [this, &next](const std::string& name) {
            std::size_t i = next < m_files.size() && m_files[next].name == name ? next : 0;
            if (i == 0) {
                auto it = m_byName.find(name);
                i = it == m_byName.end() ? 0 : it->second;
            }
            if (i == 0)
                return name == m_indexName;
            next = i + 1;
            return m_kept[i] != 0 || name == m_indexName;
        };
        std::string bytes = FormatSiteList(now);
        // The list as it was: the same files, none of them stale (a re-create
        // with nothing changed ends here).
        if (bytes == m_oldText)
            return;
        if (m_oldList.empty())
            m_oldList = ParseSiteList(m_oldText);
        std::vector<ListedFile> still = RemoveStaleFiles(m_site->fd(), m_oldList, kept, m_options.protect);
        if (!still.empty()) {
            now.insert(now.end(), still.begin(), still.end());
            bytes = FormatSiteList(now);
        }
        // A list that cannot be written costs only the removal of stale files on a later run.
        m_writer->write(m_site->fd(), SiteListName, bytes);
    }

    const FileWriter& writer() const { return *m_writer; }

    std::string path(std::size_t i) const
    {
        return i == 0 ? m_indexPath : SitePath(m_folderPath, m_files[i].name);
    }

    // The path of a link the writer refused on the way to file i.
    std::string linkPath(std::size_t i, const std::string& link) const
    {
        if (link.empty() || link == (i == 0 ? m_indexName : m_files[i].name))
            return path(i);
        std::string indexFolder, name;
        if (i == 0)
            SplitPath(m_indexPath, indexFolder, name);
        return LinkPath(i == 0 ? indexFolder : m_folderPath, link);
    }

private:
    // The list an earlier run left; none read, nothing is ever removed.
    void readList()
    {
        Fd list(
            ::openat(m_site->fd(), SiteListName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!list.ok() || ::fstat(list.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (64 << 20))
            return;
        std::string text(std::size_t(st.st_size), '\0');  // at most a few bytes a file
        if (!ReadFull(list.get(), text.data(), text.size(), 0))
            return;
        m_oldText = std::move(text);
        if (m_made == 0)
            return;  // only the files made from others look in it before the end
        m_oldList = ParseSiteList(m_oldText);
        m_old.reserve(m_oldList.size());
        for (std::size_t k = 0; k < m_oldList.size(); ++k)
            m_old.emplace(m_oldList[k].name, k);
    }

    const State& m_state;
    std::string m_indexPath, m_indexName, m_folderPath;
    std::unique_ptr<Folder> m_indexFolder, m_site;
    WriteFault m_indexFolderFault, m_siteFault;  // why a folder did not open
    SiteBuild m_build;
    std::vector<SiteFile> m_files;
    std::vector<Presence> m_presence;
    WriteOptions m_options;
    std::unique_ptr<FileWriter> m_writer;
    // This run's listing of a file (its name is the file's).
    struct Listed {
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t sources = 0;
        bool set = false;
    };
    std::unordered_map<std::string_view, std::size_t> m_byName;  // the site folder's files
    std::string m_oldText;
    std::vector<ListedFile> m_oldList;
    std::unordered_map<std::string_view, std::size_t> m_old;  // into m_oldList
    std::vector<Listed> m_listed;                             // by file
    std::vector<char> m_kept;                                 // written or kept by this run, by file
    std::size_t m_made = 0;
};

}  // namespace

void SetWebAlbumThreads(unsigned threads) { g_threads.store(threads); }

void WriteWebAlbum(State& s, const std::string& indexPath, const WriteProgress& progress)
{
    CheckWebAlbumPrecondition(s);
    SiteWriter site(s, indexPath);
    site.prepare();
    SiteWriter::Built index;
    site.build(0, index);
    std::string link;
    WriteStatus status = site.write(index, link);
    if (!Done(status))
        RaiseWriteError(status, status == WriteStatus::ForeignLink ? site.linkPath(0, link) : indexPath, &s,
                        site.faultOf(index, 0));
    s.IndexPage = indexPath;

    // The rest is spread over a few threads, each taking the next few files in
    // order: it builds them, finds at one go those already right, writes the
    // others. The failure reported is the first in that order: every file before
    // it is whole, and a file after it is either untouched or written whole.
    const std::size_t count = site.count();
    std::mutex progressLock;
    std::size_t done = 1;
    auto tell = [&](std::size_t n) {
        if (!progress || n == 0)
            return;
        std::lock_guard<std::mutex> hold(progressLock);
        done += n;
        progress(done, count);
    };
    if (progress)
        progress(done, count);
    constexpr std::size_t Batch = UnchangedFinder::Batch;
    std::atomic<std::size_t> firstFailure{count};
    std::mutex failureLock;
    WriteStatus failure = WriteStatus::Written;
    WriteFault failureFault;
    std::string failureLink;
    std::exception_ptr error;
    auto fail = [&](std::size_t i, WriteStatus st, std::exception_ptr e, const std::string& link = {},
                    const WriteFault& fault = {}) {
        std::lock_guard<std::mutex> hold(failureLock);
        if (i < firstFailure.load()) {
            firstFailure = i;
            failure = st;
            failureFault = fault;
            failureLink = link;
            error = e;
        }
    };
    // One thread's buffers, kept from batch to batch.
    struct Worker {
        std::vector<SiteWriter::Built> files = std::vector<SiteWriter::Built>(Batch);
        BatchFile look[Batch];
        std::unique_ptr<UnchangedFinder> finder;
    };
    // Items of the pool are the files after the index page: file = item + 1.
    auto writeBatch = [&](Worker& w, std::size_t firstItem, std::size_t n) {
        const std::size_t first = firstItem + 1;
        if (first > firstFailure.load())
            return false;
        std::size_t present = 0;
        for (std::size_t k = 0; k < n; ++k) {
            w.look[k] = BatchFile{};
            try {
                site.build(first + k, w.files[k]);
            } catch (...) {
                fail(first + k, WriteStatus::WriteFailed, std::current_exception());
                n = k;
                break;
            }
            if (w.files[k].presence != Presence::Absent && w.files[k].folder >= 0 &&
                SiteWriter::Lookable(w.files[k])) {
                w.look[k] = BatchFile{w.files[k].name, w.files[k].data};
                ++present;
            }
        }
        // Into an empty folder there is nothing to look at.
        if (present > 0) {
            try {
                if (!w.finder)
                    w.finder = std::make_unique<UnchangedFinder>(site.writer());
                w.finder->find(w.files[0].folder, w.look, n);
            } catch (const std::bad_alloc&) {
                // Short of memory for the look: each file is compared as it is written.
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = first + k;
            if (i >= firstFailure.load())
                return false;
            if (w.look[k].unchanged) {
                site.record(i, w.files[k], &w.look[k]);
                continue;
            }
            WriteStatus st = WriteStatus::WriteFailed;
            std::exception_ptr e;
            std::string link;
            try {
                st = site.write(w.files[k], link);
            } catch (...) {
                e = std::current_exception();
            }
            if (e || !Done(st))
                fail(i, st, e, link, site.faultOf(w.files[k], i));
            else
                site.record(i, w.files[k], nullptr);
        }
        tell(n);
        return firstFailure.load() == count;
    };
    PoolOptions pool;
    pool.threads = unsigned(WriterThreads(count, site.made()));
    pool.batch = Batch;
    RunOrderedPool(count - 1, pool, [&]() -> PoolWorker {
        auto w = std::make_shared<Worker>();
        return [w, &writeBatch](std::size_t first, std::size_t n) { return writeBatch(*w, first, n); };
    });
    if (error)
        std::rethrow_exception(error);
    if (firstFailure.load() < count)
        RaiseWriteError(failure,
                        failure == WriteStatus::ForeignLink ? site.linkPath(firstFailure.load(), failureLink)
                                                            : site.path(firstFailure.load()),
                        &s, failureFault);
    site.finish();
}

}  // namespace musalbum
