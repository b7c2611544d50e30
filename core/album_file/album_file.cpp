/*
 * Reads and writes the album file: a little-endian image of a version number and the fields that
 * VisitAlbumFields lists once, followed by an optional tagged settings block. FieldReader and
 * FieldWriter are that function's two visitors, so reading and writing follow a single order. The
 * block is a marker, a version and an entries length, then tag-length entries for the site
 * options, song durations and songs' own artists; tags that are not known are skipped. A block of
 * a different version is kept whole in NewerSettings and written back only while this program has
 * no entries of its own and the songs fingerprint taken at open still matches. OpenAlbumFile runs
 * ReadAlbumFile, converts Windows albums, follows a moved album folder, then calls ApplyAlbumFile;
 * the note functions build messages from the flags this leaves in State.
 */
#include "core/album_file/album_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/text/errors.h"
#include "core/io/fd.h"
#include "core/album_file/album_fields.h"
#include "core/album_file/heap.h"
#include "core/io/paths.h"
#include "core/io/fault_text.h"
#include "core/io/safe_file.h"
#include "core/catalog/site_options.h"
#include "core/album_file/windows_album.h"

namespace musalbum {

namespace {

// Writes four bytes, least significant first; -1 goes out as FF FF FF FF.
void PutI32(std::string& out, std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(u >> (8 * i)));
}

// Appends a fixed-size image with no length in front; the reader has to know N already.
template <std::size_t N>
void PutImage(std::string& out, const std::array<std::uint8_t, N>& image)
{
    out.append(reinterpret_cast<const char*>(image.data()), N);
}

// Reads the image from memory, or from a file in pieces so that a large file
// never sits in memory whole beside the catalog made of it. Every read checks
// what remains, so a claimed size is never allocated before its bytes are
// known to be there.
class Reader {
public:
    // The memory form: m_end equals the size, so refill is never reached while the count checks
    // hold.
    explicit Reader(std::string_view bytes)
        : m_data(bytes.data()), m_end(bytes.size()), m_left(bytes.size()) {}
    // The file's bytes as far as its size when opened.
    Reader(int fd, std::size_t size) : m_left(size), m_fd(fd), m_buffer(BufferSize) {}

    std::size_t remaining() const { return m_left; }
    bool readError() const { return m_readError; }
    // The errno of the failed read, or 0 if no read failed.
    int readErrno() const { return m_errno; }

    bool i32(std::int32_t& v)
    {
        unsigned char b[4];
        if (!copy(b, 4))
            return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= std::uint32_t(b[i]) << (8 * i);
        v = static_cast<std::int32_t>(u);
        return true;
    }

    bool byte(std::uint8_t& v) { return copy(&v, 1); }

    // Reads the same four bytes as i32, reinterpreted, so FF FF FF FF gives 4294967295 rather than
    // -1.
    bool u32(std::uint32_t& v)
    {
        std::int32_t i = 0;
        if (!i32(i))
            return false;
        v = static_cast<std::uint32_t>(i);
        return true;
    }

    // Consumes n bytes through a 512-byte stack buffer, so skipping an unknown entry of any length
    // never allocates.
    bool skip(std::size_t n)
    {
        char sink[512];
        while (n > 0) {
            std::size_t k = std::min(n, sizeof sink);
            if (!copy(sink, k))
                return false;
            n -= k;
        }
        return true;
    }

    // The writer never stores a negative count, so one means damage.
    bool text(std::string& v)
    {
        std::int32_t n = 0;
        // The claimed length is checked against remaining() before resize, so an impossible length
        // fails without allocating.
        if (!i32(n) || n < 0 || static_cast<std::size_t>(n) > remaining())
            return false;
        auto size = static_cast<std::size_t>(n);
        if (size <= m_end - m_pos) {
            v.assign(m_data + m_pos, size);
            m_pos += size;
            m_left -= size;
            return true;
        }
        v.resize(size);
        return copy(v.data(), size);
    }

    bool bytes(std::uint8_t* out, std::size_t n) { return copy(out, n); }

private:
    static constexpr std::size_t BufferSize = 256 * 1024;

    bool copy(void* to, std::size_t n)
    {
        // A request larger than what is left fails before any byte is copied. A failed refill can
        // stop the copy partway.
        if (n > m_left)
            return false;
        auto* out = static_cast<char*>(to);
        while (n > 0) {
            if (m_pos == m_end && !refill())
                return false;
            std::size_t k = std::min(n, m_end - m_pos);
            std::memcpy(out, m_data + m_pos, k);
            m_pos += k;
            m_left -= k;
            out += k;
            n -= k;
        }
        return true;
    }

    bool refill()
    {
        if (m_fd < 0)
            return false;
        // The read is capped at m_left, so bytes appended after fstat are never taken in.
        ssize_t n = ReadSome(m_fd, m_buffer.data(), std::min(m_buffer.size(), m_left));
        if (n < 0) {
            m_readError = true;
            m_errno = errno;
        }
        // A return of 0 means the file ended before its size at open.
        if (n <= 0)
            return false;  // an error, or the file shrank since it was opened
        m_data = m_buffer.data();
        m_pos = 0;
        m_end = static_cast<std::size_t>(n);
        return true;
    }

    const char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_left;  // bytes not yet read, of the image's size
    int m_fd = -1;
    std::vector<char> m_buffer;
    bool m_readError = false;
    int m_errno = 0;
};

// Fills the contents field by field.
class FieldReader {
public:
    explicit FieldReader(Reader& r) : m_r(r) {}
    bool text(std::string& t) { return m_r.text(t); }
    bool byte(std::uint8_t& b) { return m_r.byte(b); }
    // The flag is stored as a raw byte; ApplyAlbumFile turns any nonzero value into true.
    bool flag(std::uint8_t& b) { return m_r.byte(b); }
    bool style(TFrameStyle& style)
    {
        std::uint8_t image[FrameStyleSize];
        if (!m_r.bytes(image, FrameStyleSize))
            return false;
        style = TFrameStyle::FromImage(image);
        return true;
    }
    bool font(TFontStyle& font)
    {
        std::uint8_t image[FontStyleSize];
        if (!m_r.bytes(image, FontStyleSize))
            return false;
        font = TFontStyle::FromImage(image);
        return true;
    }
    // The artists: a claimed count the bytes left cannot hold is damage.
    template <class T, class Each>
    bool list(std::int32_t& count, std::vector<T>& records, std::size_t minBytes, Each each)
    {
        // Example: a count of 1,000,000 with 100 bytes left and a minimum of 5 bytes per record
        // fails, since 100/5 is 20.
        if (!m_r.i32(count) || count < 0 || static_cast<std::size_t>(count) > m_r.remaining() / minBytes)
            return false;
        // Clears first, because the vector may hold records from an earlier use.
        records.clear();
        records.reserve(static_cast<std::size_t>(count));
        return fill(static_cast<std::size_t>(count), records, each);
    }
    // Albums and songs: exact room, but never more than the bytes left can hold.
    template <class T, class Each>
    bool list(std::uint8_t& count, std::vector<T>& records, std::size_t minBytes, Each each)
    {
        if (!m_r.byte(count))
            return false;
        // A one-byte count, at most 255. It only caps the reserve, because the records' own reads
        // catch a short image.
        records.reserve(std::min<std::size_t>(count, m_r.remaining() / minBytes));
        return fill(count, records, each);
    }

private:
    // Each record is added before `each` fills it, so after a failure the vector ends with one
    // incomplete record.
    template <class T, class Each>
    bool fill(std::size_t count, std::vector<T>& records, Each each)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (!each(records.emplace_back()))
                return false;
        return true;
    }
    Reader& m_r;
};

enum class BlockResult { Ok, Damaged };

// Packs four characters least significant first, the order PutI32 writes, so a tag appears in the
// file as its characters in order: "SDUR" is stored as S, D, U, R.
constexpr std::uint32_t Tag(const char (&t)[5])
{
    return std::uint32_t(std::uint8_t(t[0])) | std::uint32_t(std::uint8_t(t[1])) << 8 |
           std::uint32_t(std::uint8_t(t[2])) << 16 | std::uint32_t(std::uint8_t(t[3])) << 24;
}
constexpr std::uint32_t DurationsTag = Tag("SDUR");
constexpr std::uint32_t SongArtistsTag = Tag("SART");

// Song durations: records of artist, album, n and n durations, filling the catalog read before.
bool ReadDurations(Reader& r, std::uint32_t length, AlbumFileContents& c)
{
    // Each record takes 12 header bytes plus 4 per duration; for example, a length of 20 holds one
    // record with n = 2.
    while (length > 0) {
        std::uint32_t artist = 0, album = 0, n = 0;
        if (length < 12 || !r.u32(artist) || !r.u32(album) || !r.u32(n))
            return false;
        length -= 12;
        // The indices must name an artist and an album already read from the catalog.
        if (artist >= c.Artists.size() || album >= c.Artists[artist].Albums.size())
            return false;
        TAlbum& b = c.Artists[artist].Albums[album];
        // A record may cover fewer songs than the album has, but never more, and never more
        // durations than the entry has bytes for.
        if (n > b.Songs.size() || n > length / 4)
            return false;
        for (std::uint32_t k = 0; k < n; ++k) {
            std::int32_t ms = 0;
            // Any value below UnknownDuration counts as damage.
            if (!r.i32(ms) || ms < UnknownDuration)
                return false;
            b.Songs[k].DurationMs = ms;
        }
        length -= 4 * n;
    }
    return true;
}

// Songs' own artists: records of artist, album, n and n texts, filling the catalog read before.
bool ReadSongArtists(Reader& r, std::uint32_t length, AlbumFileContents& c)
{
    // The caller has already checked that length does not exceed remaining(). Texts vary in size,
    // so progress is measured by how much remains rather than by a byte counter.
    const std::size_t end = r.remaining() - length;
    while (r.remaining() > end) {
        std::uint32_t artist = 0, album = 0, n = 0;
        if (r.remaining() - end < 12 || !r.u32(artist) || !r.u32(album) || !r.u32(n))
            return false;
        if (artist >= c.Artists.size() || album >= c.Artists[artist].Albums.size())
            return false;
        TAlbum& b = c.Artists[artist].Albums[album];
        if (n > b.Songs.size())
            return false;
        for (std::uint32_t k = 0; k < n; ++k)
            if (!r.text(b.Songs[k].Artist) || r.remaining() < end)
                return false;
    }
    // The entry's bytes must be used up exactly.
    return r.remaining() == end;
}

// What follows CopyrightHTML. Bytes that do not begin with the marker are
// ignored, as they always were; a marker cut short is a damaged block.
BlockResult ReadSettingsBlock(Reader& r, AlbumFileContents& c)
{
    if (r.remaining() == 0)
        return BlockResult::Ok;
    char marker[SettingsMarkerSize];
    // A tail shorter than the marker is compared over its own length: a matching prefix that is
    // cut short is Damaged, and any other tail is ignored.
    std::size_t n = std::min(r.remaining(), SettingsMarkerSize);
    if (!r.bytes(reinterpret_cast<std::uint8_t*>(marker), n))
        return BlockResult::Damaged;
    if (std::memcmp(marker, SettingsMarker, n) != 0)
        return BlockResult::Ok;
    if (n < SettingsMarkerSize)
        return BlockResult::Damaged;
    std::int32_t version = 0;
    if (!r.i32(version) || version < 1)
        return BlockResult::Damaged;
    // The entries' length: the block, and the file, end exactly there.
    std::uint32_t total = 0;
    // The entries' length must equal what is left of the file, so both trailing bytes and a short
    // block count as damage.
    if (!r.u32(total) || total != r.remaining())
        return BlockResult::Damaged;
    if (version != SettingsVersion) {
        // Entries of a later version may mean anything: kept whole, unread.
        std::string& kept = c.NewerSettings;
        // Rebuilds the block's header bytes (marker, version and total, little-endian) ahead of
        // the entries, so AlbumFileImage can append NewerSettings unchanged.
        kept.assign(SettingsMarker, SettingsMarkerSize);
        for (std::uint32_t word : {static_cast<std::uint32_t>(version), total})
            for (int i = 0; i < 4; ++i)
                kept.push_back(static_cast<char>(word >> (8 * i)));
        const std::size_t head = kept.size();
        kept.resize(head + total);
        if (!r.bytes(reinterpret_cast<std::uint8_t*>(kept.data() + head), total))
            return BlockResult::Damaged;
        return BlockResult::Ok;
    }
    while (r.remaining() > 0) {
        std::uint32_t tag = 0, length = 0;
        // Each entry is a 32-bit tag and a 32-bit length; a length past the end of the file is
        // damage.
        if (!r.u32(tag) || !r.u32(length) || length > r.remaining())
            return BlockResult::Damaged;
        const SiteOption* option = nullptr;
        // The entry is matched against every site option's tag; if two options shared a tag, the
        // last one would win.
        for (const SiteOption& o : SiteOptions)
            if (tag == Tag(o.tag))
                option = &o;
        if (option) {
            std::uint8_t v = 0;
            // An option entry holds exactly one byte; any nonzero value means on.
            if (length != 1 || !r.byte(v))
                return BlockResult::Damaged;
            c.*option->field = v != 0;
        } else if (tag == DurationsTag) {
            if (!ReadDurations(r, length, c))
                return BlockResult::Damaged;
        } else if (tag == SongArtistsTag) {
            if (!ReadSongArtists(r, length, c))
                return BlockResult::Damaged;
        } else if (!r.skip(length)) {
            return BlockResult::Damaged;
        }
    }
    return BlockResult::Ok;
}

// Both words are written as 32-bit little-endian values, matching the u32 reads in
// ReadSettingsBlock.
void PutEntryHeader(std::string& out, std::uint32_t tag, std::size_t length)
{
    PutI32(out, static_cast<std::int32_t>(tag));
    PutI32(out, static_cast<std::int32_t>(length));
}

void PutFlag(std::string& out, std::uint32_t tag, bool on)
{
    // Only options that are on are written. An option that is absent keeps its default on reading.
    if (!on)
        return;
    PutEntryHeader(out, tag, 1);
    out.push_back(1);
}

// Records of artist, album, n and the first n songs' values, for the songs up
// to the last one that has a value (has); nothing when no song has one.
template <typename Has, typename Put>
void PutSongRecords(std::string& out, const State& s, std::uint32_t tag, Has has, Put put)
{
    // Records are built apart first, so the entry's length is known before its header is written.
    std::string records;
    // Walks only records that both the counts and the vectors have, so a negative or oversized
    // count never indexes past a vector.
    const std::size_t artists = s.ArtistCount <= 0 ? 0 : std::min<std::size_t>(std::size_t(s.ArtistCount), s.Artists.size());
    for (std::size_t a = 0; a < artists; ++a) {
        const TArtist& artist = s.Artists[a];
        for (std::size_t b = 0; b < artist.AlbumCount && b < artist.Albums.size(); ++b) {
            const TAlbum& album = artist.Albums[b];
            std::size_t songs = std::min<std::size_t>(album.SongCount, album.Songs.size());
            std::size_t n = 0;
            // n becomes one past the last song that has a value, so earlier songs without one are
            // still written. Example: four songs with a value only at index 1 give n = 2.
            for (std::size_t k = 0; k < songs; ++k)
                if (has(album.Songs[k]))
                    n = k + 1;
            if (n == 0)
                continue;
            PutI32(records, static_cast<std::int32_t>(a));
            PutI32(records, static_cast<std::int32_t>(b));
            PutI32(records, static_cast<std::int32_t>(n));
            for (std::size_t k = 0; k < n; ++k)
                put(records, album.Songs[k]);
        }
    }
    if (records.empty())
        return;
    PutEntryHeader(out, tag, records.size());
    out += records;
}

// The durations entry; nothing when no song of the catalog has a known duration.
void PutDurations(std::string& out, const State& s)
{
    // Songs with a duration below 0 are not counted as having one. The max() writes any value
    // below UnknownDuration as UnknownDuration, which ReadDurations accepts.
    PutSongRecords(
        out, s, DurationsTag, [](const TSong& song) { return song.DurationMs >= 0; },
        [](std::string& records, const TSong& song) {
            PutI32(records, std::max(song.DurationMs, UnknownDuration));
        });
}

// The songs' own artists; nothing when no song of the catalog has one.
void PutSongArtists(std::string& out, const State& s)
{
    // An empty artist text means the song has none of its own.
    PutSongRecords(
        out, s, SongArtistsTag, [](const TSong& song) { return !song.Artist.empty(); },
        [](std::string& records, const TSong& song) { WriteText(records, song.Artist); });
}

// The songs' files in their places, as a 64-bit FNV-1a hash of the counts and names.
std::uint64_t SongsFingerprint(const State& s)
{
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](std::string_view bytes) {
        for (unsigned char b : bytes)
            h = (h ^ b) * 1099511628211ull;
    };
    // Counts are hashed as decimal text plus a NUL, and each file name is followed by a NUL, so
    // moving a song to another album, or splitting a name differently, changes the hash.
    auto addCount = [&](std::size_t n) { add(std::to_string(n) + '\0'); };
    const std::size_t artists = ArtistTotal(s);
    addCount(artists);
    for (std::size_t a = 0; a < artists; ++a) {
        const TArtist& artist = s.Artists[a];
        const std::size_t albums = AlbumTotal(artist);
        addCount(albums);
        for (std::size_t b = 0; b < albums; ++b) {
            const TAlbum& album = artist.Albums[b];
            const std::size_t songs = SongTotal(album);
            addCount(songs);
            for (std::size_t k = 0; k < songs; ++k) {
                add(album.Songs[k].FileName);
                add(std::string_view("\0", 1));
            }
        }
    }
    return h;
}

// Fills the text's placeholder with the album file's bare name.
std::string WithName(const State& s, TextId id) { return TextWith(s.T(id), {FileNameOnly(s.AlbumFileName)}); }

}  // namespace

// The newer block is written back only when this program would write no block of its own (all
// options off, no durations, no song artists) and the songs' files are as they were when the file
// was opened.
bool KeepsNewerSettings(const State& s)
{
    return !s.NewerSettings.empty() && SettingsBlockImage(s).empty() &&
           SongsFingerprint(s) == s.NewerSettingsSongs;
}

// True whenever a newer block exists but the next save will not write it back.
bool DropsNewerSettings(const State& s) { return !s.NewerSettings.empty() && !KeepsNewerSettings(s); }

std::string NewerSettingsOpenNote(const State& s)
{
    return s.NewerSettings.empty() ? std::string() : WithName(s, TextId::NewerSettingsKept);
}

// Sets *backup even when it is empty; an empty result means no cut-off save was found.
std::string InterruptedSaveNote(const std::string& path, unsigned char lang, std::string* backup)
{
    const std::string found = InterruptedWriteBackup(path);
    if (backup)
        *backup = found;
    if (found.empty())
        return std::string();
    return TextWith(Text(TextId::SaveCutOff, lang), {FileNameOnly(path), found});
}

std::string MovedAlbumNote(const State& s)
{
    // Empty unless OpenAlbumFile moved AlbumDir to the file's folder.
    if (s.MovedFromAlbumDir.empty())
        return std::string();
    return TextWith(s.T(TextId::AlbumDirFollowsFile), {FileNameOnly(s.AlbumFileName), s.MovedFromAlbumDir, s.AlbumDir});
}

std::string DamagedSettingsNote(const State& s)
{
    return s.SettingsDamaged ? WithName(s, TextId::DamagedSettings) : std::string();
}

std::string NewerSettingsDroppedNote(const State& s)
{
    // Warns before a save that would lose the newer block.
    return DropsNewerSettings(s) ? WithName(s, TextId::NewerSettingsDropped) : std::string();
}

std::string SettingsBlockImage(const State& s)
{
    std::string entries;
    for (const SiteOption& o : SiteOptions)
        PutFlag(entries, Tag(o.tag), s.*o.field);
    PutDurations(entries, s);
    PutSongArtists(entries, s);
    if (entries.empty())
        return entries;
    std::string block(SettingsMarker, SettingsMarkerSize);
    PutI32(block, SettingsVersion);
    // This length is the total that ReadSettingsBlock requires to equal the rest of the file.
    PutI32(block, static_cast<std::int32_t>(entries.size()));
    return block + entries;
}

void WriteText(std::string& out, std::string_view text)
{
    PutI32(out, static_cast<std::int32_t>(text.size()));
    out.append(text);
}

namespace {

// The catalog's share of the image, so that the image is built in one allocation.
std::size_t CatalogImageSize(const State& s, std::int32_t artists)
{
    // Adds the sizes the writer emits: 5 is a length plus a count byte, 9 is two lengths plus a
    // count, 8 is two lengths; only records that exist are counted.
    std::size_t n = 0;
    for (std::int32_t i = 0; i < artists && static_cast<std::size_t>(i) < s.Artists.size(); ++i) {
        const TArtist& artist = s.Artists[std::size_t(i)];
        n += 5 + artist.Name.size();
        for (std::size_t j = 0; j < artist.AlbumCount && j < artist.Albums.size(); ++j) {
            const TAlbum& album = artist.Albums[j];
            n += 9 + album.Name.size() + album.Cover.size();
            for (std::size_t k = 0; k < album.SongCount && k < album.Songs.size(); ++k)
                n += 8 + album.Songs[k].Title.size() + album.Songs[k].FileName.size();
        }
    }
    return n;
}

// Writes the state field by field. Counts may run past the records a catalog
// from elsewhere backs them with; the missing records are written empty.
struct FieldWriter {
    // Appends to the caller's string; each method returns true, so a visit through the writer
    // never stops early.
    std::string& out;
    bool text(const std::string& t)
    {
        WriteText(out, t);
        return true;
    }
    bool byte(std::uint8_t b)
    {
        out.push_back(static_cast<char>(b));
        return true;
    }
    bool flag(bool on) { return byte(on ? 1 : 0); }
    bool style(const TFrameStyle& style)
    {
        PutImage(out, style.Image());
        return true;
    }
    bool font(const TFontStyle& font)
    {
        PutImage(out, font.Image());
        return true;
    }
    // A negative count is written as zero. The minimum record size only matters to the reader.
    template <class T, class Each>
    bool list(std::int32_t count, const std::vector<T>& records, std::size_t, Each each)
    {
        count = std::max<std::int32_t>(count, 0);
        PutI32(out, count);
        return all(std::size_t(count), records, each);
    }
    template <class T, class Each>
    bool list(std::uint8_t count, const std::vector<T>& records, std::size_t, Each each)
    {
        // One byte, so a count over 255 wraps when written.
        out.push_back(static_cast<char>(count));
        return all(count, records, each);
    }
    template <class T, class Each>
    bool all(std::size_t count, const std::vector<T>& records, Each each)
    {
        // An empty record, written wherever the count runs past the vector, so the stored count
        // always matches the records that follow.
        static const T none{};
        for (std::size_t i = 0; i < count; ++i)
            each(i < records.size() ? records[i] : none);
        return true;
    }
};

}  // namespace

// Writes the version, then the fields in VisitAlbumFields order, then either the kept newer block
// or a freshly built one.
std::string AlbumFileImage(const State& s)
{
    std::string out;
    std::int32_t artists = std::max<std::int32_t>(s.ArtistCount, 0);
    // A guess that is only short when counts run past their records; then the string grows.
    out.reserve(4096 + s.AlbumDir.size() + s.HeaderText.size() + s.SiteURL.size() + s.CopyrightHTML.size() +
                CatalogImageSize(s, artists));
    PutI32(out, AlbumFileVersion);
    FieldWriter writer{out};
    VisitAlbumFields(s, writer);
    if (KeepsNewerSettings(s))
        out += s.NewerSettings;
    else
        out += SettingsBlockImage(s);
    return out;
}

namespace {

// Any version other than AlbumFileVersion returns BadVersion with FileVersion filled. A failed
// field returns Damaged. A damaged settings block alone still returns Ok.
AlbumFileStatus Parse(Reader& r, AlbumFileContents& out)
{
    if (!r.i32(out.FileVersion))
        return AlbumFileStatus::Damaged;
    if (out.FileVersion != AlbumFileVersion)
        return AlbumFileStatus::BadVersion;
    FieldReader fields(r);
    if (!VisitAlbumFields(out, fields))
        return AlbumFileStatus::Damaged;
    if (ReadSettingsBlock(r, out) == BlockResult::Damaged) {
        // The catalog before the block is whole: it opens, the block's values
        // stay at their defaults, and Save writes a fresh block.
        static_cast<SiteOptionValues&>(out) = SiteOptionValues{};
        for (TArtist& artist : out.Artists)
            for (TAlbum& album : artist.Albums)
                for (TSong& song : album.Songs) {
                    // Values taken from entries read before the damage are cleared too, so no part
                    // of a damaged block survives.
                    song.DurationMs = UnknownDuration;
                    song.Artist.clear();
                }
        out.NewerSettings.clear();
        out.SettingsDamaged = true;
    }
    return AlbumFileStatus::Ok;
}

}  // namespace

AlbumFileStatus ParseAlbumFile(std::string_view bytes, AlbumFileContents& out)
{
    Reader r(bytes);
    return Parse(r, out);
}

AlbumFileStatus ReadAlbumFile(const std::string& path, AlbumFileContents& out, int* error)
{
    int ignored = 0;
    // err refers to the caller's variable, or to a local one when no pointer was given.
    int& err = error ? *error : ignored;
    // A named pipe or a device under the name is refused, never waited on.
    errno = 0;
    Fd fd = OpenRegularFile(path);
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
        err = errno;
        return AlbumFileStatus::CannotOpen;
    }
    Reader r(fd.get(), static_cast<std::size_t>(st.st_size));
    // The catalog takes about twice the file in memory.
    HeapReserve reserve(2 * static_cast<std::size_t>(st.st_size));
    AlbumFileStatus status = Parse(r, out);
    // Overwrites err with the read errno, which is 0 when no read failed.
    err = r.readErrno();
    return r.readError() ? AlbumFileStatus::CannotOpen : status;
}

// Gives one detail text per status; Ok gives an empty string.
std::string OpenFailureDetail(const std::string& path, AlbumFileStatus status, std::int32_t version, int err,
                              unsigned char lang)
{
    switch (status) {
    case AlbumFileStatus::CannotOpen:
        return ReadFailureDetail(path, err, lang);
    case AlbumFileStatus::Damaged:
        return FaultDetail(path, Text(TextId::ReasonDamaged, lang));
    case AlbumFileStatus::BadVersion:
        // A later version of the program counts on from 1; anything else was never an album file.
        if (version > 1 && version < 256)
            return FaultDetail(path, TextWith(Text(TextId::ReasonVersion, lang), {std::to_string(version)}));
        return FaultDetail(path, Text(TextId::ReasonNotAlbumFile, lang));
    case AlbumFileStatus::Ok:
        break;
    }
    return {};
}

AlbumDirOutcome ApplyAlbumFile(State& s, AlbumFileContents&& c, const std::string& relativeBase)
{
    s.FileVersion = c.FileVersion;
    s.AlbumDir = std::move(c.AlbumDir);
    // A relative stored folder stays taken against the folder its existence was tested in.
    std::error_code cwdError;
    std::filesystem::path cwd = std::filesystem::current_path(cwdError);
    // A relative base given by the caller takes the place of the working directory.
    s.AlbumDirBase = !relativeBase.empty() ? relativeBase : cwdError ? std::string() : cwd.string();
    s.AlbumDirBaseFor = s.AlbumDir;
    AlbumDirOutcome outcome = AlbumDirOutcome::Kept;
    if (s.AlbumDir.size() > 1) {
        std::error_code ec;
        // Only a name starting with '/' counts as absolute.
        const bool relative = s.AlbumDir.front() != '/';
        s.AlbumDirSet = std::filesystem::is_directory(
            relative && !relativeBase.empty() ? relativeBase + "/" + s.AlbumDir : s.AlbumDir, ec);
        outcome = s.AlbumDirSet ? AlbumDirOutcome::Found : AlbumDirOutcome::Missing;
    }
    s.ArtistCount = c.ArtistCount;
    s.Artists = std::move(c.Artists);
    s.HeaderStyle = c.HeaderStyle;
    s.ListStyle = c.ListStyle;
    s.TracksStyle = c.TracksStyle;
    s.AlbumListFont = c.AlbumListFont;
    s.HeaderText = std::move(c.HeaderText);
    s.HeaderHeight = c.HeaderHeight;
    s.ListWidth = c.ListWidth;
    s.UseSiteURL = c.UseSiteURL != 0;
    s.SiteURL = std::move(c.SiteURL);
    s.CopyrightHTML = std::move(c.CopyrightHTML);
    // Each site option is copied through its member pointer, so the SiteOptions table decides
    // which fields move.
    for (const SiteOption& o : SiteOptions)
        s.*o.field = c.*o.field;
    s.NewerSettings = std::move(c.NewerSettings);
    s.SettingsDamaged = c.SettingsDamaged;
    // Taken after Artists has moved in, so it fingerprints the catalog as applied; it is 0 when
    // there is no newer block.
    s.NewerSettingsSongs = s.NewerSettings.empty() ? 0 : SongsFingerprint(s);
    s.CurArtist = 0;
    s.CurAlbum = 0;
    return outcome;
}

AlbumDirOutcome OpenAlbumFile(State& s, const std::string& path, const std::function<void()>& nameTaken,
                              const std::string& relativeBase, CodePage codePage)
{
    AlbumFileContents c;
    int err = 0;
    const AlbumFileStatus read = ReadAlbumFile(path, c, &err);
    switch (read) {
    case AlbumFileStatus::CannotOpen:
    case AlbumFileStatus::Damaged:
        throw AppError(s.T(TextId::FileError), OpenFailureDetail(path, read, c.FileVersion, err, s.LangIndex));
    case AlbumFileStatus::BadVersion:
        s.AlbumFileName = path;
        s.FileVersion = c.FileVersion;
        if (nameTaken)
            nameTaken();
        throw AppError(s.T(TextId::InvalidFileVersion),
                       OpenFailureDetail(path, read, c.FileVersion, err, s.LangIndex));
    case AlbumFileStatus::Ok:
        break;
    }
    std::error_code ec;
    // If the path cannot be made absolute, folder is empty, and the moved-folder test below is
    // skipped.
    const std::filesystem::path file = std::filesystem::absolute(path, ec).lexically_normal();
    const std::string folder = ec ? std::string() : file.parent_path().string();
    const WindowsConversion windows = ConvertWindowsAlbum(c, codePage, folder);
    // A copied or moved album folder: the file lies outside the album directory
    // it names, and its songs lie beside it. The copy's pages must not go into
    // the original.
    std::string movedFrom;
    // The test is skipped for Windows albums whose paths were converted.
    if (!windows.pathsConverted && !folder.empty()) {
        std::error_code cwdError;
        const std::string cwd = std::filesystem::current_path(cwdError).string();
        const std::string stored =
            AbsoluteAlbumDir(c.AlbumDir, !relativeBase.empty() ? relativeBase : cwdError ? "/" : cwd);
        // The folder is treated as moved only when the file's folder differs from the stored one,
        // does not lie inside it, and holds most of the songs.
        if (stored != folder && !InsideAlbumDir(stored, "/", folder, nullptr) && MostSongsLieIn(c, folder)) {
            // c.AlbumDir becomes the file's folder, and movedFrom keeps the stored one for
            // MovedAlbumNote.
            movedFrom = std::exchange(c.AlbumDir, folder);
        }
    }
    s.AlbumFileName = path;
    if (nameTaken)
        nameTaken();
    AlbumDirOutcome outcome = ApplyAlbumFile(s, std::move(c), relativeBase);
    // Set after ApplyAlbumFile, which does not touch these fields.
    s.ReadCodePage = windows.decodedFrom;
    s.WindowsPathsConverted = windows.pathsConverted;
    s.MovedFromAlbumDir = std::move(movedFrom);
    s.AlbumFileKnown = true;
    return outcome;
}

void SaveAlbumFile(State& s, const std::string& path)
{
    WriteStatus status = WriteStatus::CannotCreate;
    std::string link;
    if (!ReplaceFileSafely(path, AlbumFileImage(s), &status, &link)) {
        // A foreign link gets its own message naming the link; every other failure throws
        // FileError with a detail text.
        if (status == WriteStatus::ForeignLink)
            throw AppError(TextWith(s.T(TextId::ForeignLink), {link}));
        throw AppError(s.T(TextId::FileError), WriteFailureDetail(path, status, LastWriteFault(), s.LangIndex));
    }
    s.FileVersion = AlbumFileVersion;
    // A fresh block was just written, so the damage flag no longer holds.
    s.SettingsDamaged = false;
    // Uses the same test AlbumFileImage made, so the state matches what was written: a block that
    // was not written back is forgotten.
    if (DropsNewerSettings(s))
        s.NewerSettings.clear();
}

std::string WithAlbumExtension(const std::string& path)
{
    std::string name = FileNameOnly(path);
    // ".mal" is added only when the bare name contains no dot; an empty name returns the path
    // unchanged.
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + ".mal";
}

}  // namespace musalbum
