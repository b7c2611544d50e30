/*
 * Builds an album's archive in two steps. ZipEntries turns a list of file paths into entries with
 * unique names inside the archive, leaving out anything that is not a regular file. WriteAlbumZip
 * hands those entries to libzip. libzip writes through a custom source whose callback, FdSinkCall,
 * turns its write, seek and tell commands into positioned writes on a descriptor the caller
 * already holds. The FdSink given as the callback's data keeps the write position, the furthest
 * byte written and the last error, and lives for one WriteAlbumZip call only.
 */
#include "core/site/album_zip.h"

#include <cerrno>
#include <cstdint>
#include <set>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "core/io/paths.h"
#include "core/text/text_rules.h"

namespace musalbum {

namespace {

// The archive's own bytes go to a file descriptor libzip cannot open by path:
// the writer's unnamed new file.
struct FdSink {
    // The descriptor the archive goes to; nothing here closes it, so it stays the caller's.
    int fd;
    // at is where the next write lands and end is the furthest byte written so far. After a seek
    // back, at can sit below end while end keeps the archive's length.
    std::uint64_t at = 0, end = 0;
    // Holds the last failure, which libzip fetches through ZIP_SOURCE_ERROR.
    zip_error_t error{};
};

// libzip calls this once per command. It returns -1 on failure, with the reason stored in
// sink.error; otherwise it returns a command-specific count, or 0.
zip_int64_t FdSinkCall(void* data, void* buffer, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto& sink = *static_cast<FdSink*>(data);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        // Declares the source writable, so libzip drives it with the write-side commands handled
        // below.
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
        // A new, empty archive: nothing is read back.
        auto* st = static_cast<zip_stat_t*>(buffer);
        zip_stat_init(st);
        st->size = 0;
        st->valid = ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    // There is nothing to open, commit or remove, because the descriptor stays as it is and the
    // caller decides what becomes of the file.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
        return 0;
    case ZIP_SOURCE_SEEK:
        return 0;
    case ZIP_SOURCE_WRITE: {
        const char* p = static_cast<const char*>(buffer);
        for (zip_uint64_t done = 0; done < len;) {
            // pwrite writes at an absolute offset, so the descriptor's own file offset is neither
            // used nor moved. A partial write goes on from the byte where it stopped.
            const ssize_t n = ::pwrite(sink.fd, p + done, len - done, off_t(sink.at + done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes makes no progress and would loop forever, so it is reported as
            // ENOSPC. Example: 4096 bytes asked, 1000 written, then 0 gives -1.
            if (n <= 0) {
                zip_error_set(&sink.error, ZIP_ER_WRITE, n < 0 ? errno : ENOSPC);
                return -1;
            }
            done += zip_uint64_t(n);
        }
        // at advances by the whole length only once every byte is down. end only ever grows.
        sink.at += len;
        if (sink.at > sink.end)
            sink.end = sink.at;
        return zip_int64_t(len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        // libzip's helper resolves the whence and offset in buffer against at and end. It refuses
        // a negative target and sets sink.error.
        const zip_int64_t to = zip_source_seek_compute_offset(sink.at, sink.end, buffer, len, &sink.error);
        if (to < 0)
            return -1;
        sink.at = zip_uint64_t(to);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(sink.at);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink.error, buffer, len);
    default:
        // Any command not listed is refused, so libzip does not rely on it.
        zip_error_set(&sink.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

// Example: for files a/Song.mp3 and b/song.MP3, both fold to the same name. The first keeps
// "Song.mp3" and the second becomes "song (2).MP3".
std::vector<ZipEntry> ZipEntries(const std::string& albumDir, const std::vector<std::string>& files)
{
    std::vector<ZipEntry> entries;
    std::set<std::string> taken;
    for (const std::string& file : files) {
        std::string path = Join(albumDir, file);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;  // a missing song is left out, as its page still names it
        const std::string base(PathName(path));
        const std::size_t dot = base.rfind('.');
        // A dot at index 0, as in ".cover", counts as no extension, so a clash gives ".cover (2)".
        // stem equal to base in size means ext is empty.
        const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
        const std::string ext = stem.size() == base.size() ? std::string() : base.substr(dot);
        std::string name = base;
        // Each retry is rebuilt from the original stem and ext, never from the last attempt, with
        // n counting up from 2 until the folded name is free.
        for (int n = 2; !taken.insert(AsciiFolded(name)).second; ++n)
            name = stem + " (" + std::to_string(n) + ")" + ext;
        entries.push_back({std::move(path), std::move(name)});
    }
    return entries;
}

// Entries are expected to come from ZipEntries, so names are already unique. libzip reads the
// files' contents only when it writes the archive.
bool WriteAlbumZip(int fd, const std::vector<ZipEntry>& entries)
{
    FdSink sink{fd};
    zip_error_init(&sink.error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_function_create(FdSinkCall, &sink, &error);
    if (!src)
        return false;
    // ZIP_TRUNCATE starts an empty archive, and STAT's zero size means nothing is read from fd.
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    if (!za) {
        zip_source_free(src);
        zip_error_fini(&error);
        return false;
    }
    bool ok = true;
    for (const ZipEntry& e : entries) {
        // Read a block at a time when the archive is written, never all at once.
        zip_source_t* file = zip_source_file_create(e.path.c_str(), 0, -1, &error);
        // zip_file_add takes ownership of file only when it succeeds. On failure the source is
        // freed here.
        zip_int64_t index = file ? zip_file_add(za, e.name.c_str(), file, ZIP_FL_ENC_UTF_8) : -1;
        if (file && index < 0)
            zip_source_free(file);
        // Every entry is stored uncompressed. The first entry that fails ends the loop and the
        // whole archive.
        if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0) {
            ok = false;
            break;
        }
    }
    // zip_close reads each source file and writes the archive through FdSinkCall. When it succeeds
    // it frees za along with its sources.
    if (ok && zip_close(za) == 0) {
        zip_error_fini(&error);
        zip_error_fini(&sink.error);
        return true;
    }
    // zip_discard frees the archive and its sources without writing anything more.
    zip_discard(za);
    zip_error_fini(&error);
    zip_error_fini(&sink.error);
    return false;
}

}  // namespace musalbum
