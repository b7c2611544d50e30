/*
 * Reads and writes the album file, a little-endian image laid out in a fixed order: a version
 * number, the album folder, the artist, album and song catalog with each count before its records,
 * three frame style images, a font image, and the page settings. AlbumFileImage builds the whole
 * image in one string. Parse checks the version and reads the same fields in the same order
 * through a Reader, which takes its bytes from memory in ParseAlbumFile or from a descriptor in
 * ReadAlbumFile. ApplyAlbumFile moves the parsed contents into State, OpenAlbumFile turns each
 * status into an AppError, and SaveAlbumFile hands the image to ReplaceFileSafely. No field
 * carries a tag, so the writer's order and the reader's order must stay identical.
 */
#include "album_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "paths.h"
#include "safe_file.h"

namespace musalbum {

namespace {

// Writes four bytes, least significant first. The cast to uint32 keeps the shifts unsigned, so -1
// goes out as FF FF FF FF.
void PutI32(std::string& out, std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(u >> (8 * i)));
}

// Appends a fixed-size image with no length in front, so the reader has to know N already
// (FrameStyleSize or FontStyleSize).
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
    // The memory form: m_end equals m_left from the start, so m_pos reaches m_end only once
    // nothing is left, and refill is never needed.
    explicit Reader(std::string_view bytes)
        : m_data(bytes.data()), m_end(bytes.size()), m_left(bytes.size()) {}
    // The file's bytes as far as its size when opened.
    Reader(int fd, std::size_t size) : m_left(size), m_fd(fd), m_buffer(BufferSize) {}

    // The bytes of the declared size still unread. Every claimed count is checked against this
    // value before anything is allocated.
    std::size_t remaining() const { return m_left; }
    // Set only when read() fails with an error other than EINTR. A file that ends early gives a
    // plain false instead, which the parser reports as damage.
    bool readError() const { return m_readError; }

    // The inverse of PutI32. On a short image v is left untouched and the call returns false.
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

    // The writer never stores a negative count, so one means damage.
    bool text(std::string& v)
    {
        std::int32_t n = 0;
        // The length is checked against remaining() before resize, so a claimed length of
        // 2,000,000,000 in a 100-byte image fails without allocating.
        if (!i32(n) || n < 0 || static_cast<std::size_t>(n) > remaining())
            return false;
        auto size = static_cast<std::size_t>(n);
        // Fast path: the whole text lies in the current buffer, which is always true in the memory
        // form, so it is assigned directly. Otherwise the string is sized first and filled across
        // refills.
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

    // A request larger than what is left fails before any byte is copied. A failed refill can
    // still stop the copy partway, leaving the destination partly written.
    bool copy(void* to, std::size_t n)
    {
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

    // Only the descriptor form can refill. The read is capped at m_left, so bytes added to the
    // file after fstat are never taken in.
    bool refill()
    {
        if (m_fd < 0)
            return false;
        for (;;) {
            ssize_t n = ::read(m_fd, m_buffer.data(), std::min(m_buffer.size(), m_left));
            // A read cut short by a signal is simply retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_readError = true;
            if (n <= 0)
                return false;  // an error, or the file shrank since it was opened
            m_data = m_buffer.data();
            m_pos = 0;
            m_end = static_cast<std::size_t>(n);
            return true;
        }
    }

    const char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_left;  // bytes not yet read, of the image's size
    int m_fd = -1;
    // 256 KiB, allocated only by the descriptor constructor.
    std::vector<char> m_buffer;
    bool m_readError = false;
};

// The smallest artist block: an empty name and a zero album count.
constexpr std::size_t MinArtistBytes = 5;
// An album: two empty texts and a song count; a song: two empty texts.
constexpr std::size_t MinAlbumBytes = 9;
constexpr std::size_t MinSongBytes = 8;

// The artist count is 32 bits, so it is bounded by remaining()/5 before the reserve: a claim of
// 1,000,000 artists with 100 bytes left fails at once. Album and song counts are single bytes, at
// most 255, so they only cap their reserves. On failure the contents stay partly filled.
bool ReadCatalog(Reader& r, AlbumFileContents& c)
{
    if (!r.i32(c.ArtistCount) || c.ArtistCount < 0 ||
        static_cast<std::size_t>(c.ArtistCount) > r.remaining() / MinArtistBytes)
        return false;
    // Clears first, because the contents may hold artists from an earlier use.
    c.Artists.clear();
    c.Artists.reserve(static_cast<std::size_t>(c.ArtistCount));
    for (std::int32_t i = 0; i < c.ArtistCount; ++i) {
        // The record is added before its fields are read, so after a failure the last artist may
        // be incomplete.
        TArtist& artist = c.Artists.emplace_back();
        if (!r.text(artist.Name) || !r.byte(artist.AlbumCount))
            return false;
        // Exact room for the records, but never more than the bytes left can hold.
        artist.Albums.reserve(std::min<std::size_t>(artist.AlbumCount, r.remaining() / MinAlbumBytes));
        for (int j = 0; j < artist.AlbumCount; ++j) {
            TAlbum& album = artist.Albums.emplace_back();
            if (!r.text(album.Name) || !r.text(album.Cover) || !r.byte(album.SongCount))
                return false;
            album.Songs.reserve(std::min<std::size_t>(album.SongCount, r.remaining() / MinSongBytes));
            for (int k = 0; k < album.SongCount; ++k) {
                TSong& song = album.Songs.emplace_back();
                if (!r.text(song.Title) || !r.text(song.FileName))
                    return false;
            }
        }
    }
    return true;
}

// Reads the fields in the same order AlbumFileImage writes them after the catalog: three frame
// images, the font image, the header text, two size bytes, the URL flag byte, and two texts.
bool ReadSettings(Reader& r, AlbumFileContents& c)
{
    for (TFrameStyle* style : {&c.HeaderStyle, &c.ListStyle, &c.TracksStyle}) {
        std::uint8_t image[FrameStyleSize];
        if (!r.bytes(image, FrameStyleSize))
            return false;
        *style = TFrameStyle::FromImage(image);
    }
    std::uint8_t font[FontStyleSize];
    if (!r.bytes(font, FontStyleSize))
        return false;
    c.AlbumListFont = TFontStyle::FromImage(font);
    // UseSiteURL stays a raw byte here; ApplyAlbumFile turns any nonzero value into true.
    return r.text(c.HeaderText) && r.byte(c.HeaderHeight) && r.byte(c.ListWidth) &&
           r.byte(c.UseSiteURL) && r.text(c.SiteURL) && r.text(c.CopyrightHTML);
}

}  // namespace

// A 32-bit length followed by the raw bytes, with no terminator; an empty text is four zero bytes.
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
    // count, 8 is two lengths. Only records that exist are counted, so counts that run past their
    // vectors add nothing here.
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

}  // namespace

std::string AlbumFileImage(const State& s)
{
    // Written wherever a count runs past its vector, so the stored count always matches the number
    // of records that follow it.
    static const TAlbum noAlbum;
    static const TSong noSong;
    std::string out;
    // A negative artist count is written as zero; the reader treats a negative count as damage.
    std::int32_t artists = std::max<std::int32_t>(s.ArtistCount, 0);
    // A guess that is only short when counts run past their records; then the string grows.
    out.reserve(4096 + s.AlbumDir.size() + s.HeaderText.size() + s.SiteURL.size() + s.CopyrightHTML.size() +
                CatalogImageSize(s, artists));
    // The version comes first so that Parse can turn away another format before reading any other
    // field.
    PutI32(out, AlbumFileVersion);
    WriteText(out, s.AlbumDir);
    PutI32(out, artists);
    for (std::int32_t i = 0; i < artists; ++i) {
        static const TArtist noArtist;
        const TArtist& artist =
            static_cast<std::size_t>(i) < s.Artists.size() ? s.Artists[std::size_t(i)] : noArtist;
        WriteText(out, artist.Name);
        // One byte, so an album count over 255 wraps when written.
        out.push_back(static_cast<char>(artist.AlbumCount));
        for (std::size_t j = 0; j < artist.AlbumCount; ++j) {
            const TAlbum& album = j < artist.Albums.size() ? artist.Albums[j] : noAlbum;
            WriteText(out, album.Name);
            WriteText(out, album.Cover);
            out.push_back(static_cast<char>(album.SongCount));
            for (std::size_t k = 0; k < album.SongCount; ++k) {
                const TSong& song = k < album.Songs.size() ? album.Songs[k] : noSong;
                WriteText(out, song.Title);
                WriteText(out, song.FileName);
            }
        }
    }
    // Fixed-size images with no lengths, read back with FrameStyleSize and FontStyleSize.
    PutImage(out, s.HeaderStyle.Image());
    PutImage(out, s.ListStyle.Image());
    PutImage(out, s.TracksStyle.Image());
    PutImage(out, s.AlbumListFont.Image());
    WriteText(out, s.HeaderText);
    out.push_back(static_cast<char>(s.HeaderHeight));
    out.push_back(static_cast<char>(s.ListWidth));
    // Always 0 or 1 on write.
    out.push_back(static_cast<char>(s.UseSiteURL ? 1 : 0));
    WriteText(out, s.SiteURL);
    WriteText(out, s.CopyrightHTML);
    return out;
}

namespace {

// Any version other than AlbumFileVersion returns BadVersion with FileVersion filled, and
// OpenAlbumFile keeps that number. Any short or impossible field returns Damaged, possibly leaving
// out half filled.
AlbumFileStatus Parse(Reader& r, AlbumFileContents& out)
{
    if (!r.i32(out.FileVersion))
        return AlbumFileStatus::Damaged;
    if (out.FileVersion != AlbumFileVersion)
        return AlbumFileStatus::BadVersion;
    if (!r.text(out.AlbumDir) || !ReadCatalog(r, out) || !ReadSettings(r, out))
        return AlbumFileStatus::Damaged;
    return AlbumFileStatus::Ok;
}

}  // namespace

AlbumFileStatus ParseAlbumFile(std::string_view bytes, AlbumFileContents& out)
{
    Reader r(bytes);
    return Parse(r, out);
}

// Opens the file, takes its size from fstat, and streams it through Reader without loading it
// whole.
AlbumFileStatus ReadAlbumFile(const std::string& path, AlbumFileContents& out)
{
    // A named pipe or a device under the name is refused, never waited on.
    int fd = OpenRegularFile(path);
    if (fd < 0)
        return AlbumFileStatus::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return AlbumFileStatus::CannotOpen;
    }
    // The size at open bounds every read. If the file shrinks afterwards, the parse ends Damaged.
    Reader r(fd, static_cast<std::size_t>(st.st_size));
    AlbumFileStatus status = Parse(r, out);
    ::close(fd);
    // A read error outranks the parse result: a parse cut short by an I/O failure reports
    // CannotOpen, not Damaged.
    return r.readError() ? AlbumFileStatus::CannotOpen : status;
}

// Moves strings and vectors out of c, which is left with moved-from values.
AlbumDirOutcome ApplyAlbumFile(State& s, AlbumFileContents&& c)
{
    s.FileVersion = c.FileVersion;
    s.AlbumDir = std::move(c.AlbumDir);
    // A relative stored folder stays taken against the folder its existence was tested in.
    std::error_code cwdError;
    std::filesystem::path cwd = std::filesystem::current_path(cwdError);
    // If the working directory cannot be read, the base is empty.
    s.AlbumDirBase = cwdError ? std::string() : cwd.string();
    // Records which AlbumDir the base belongs to, so the pair can be compared before the base is
    // used.
    s.AlbumDirBaseFor = s.AlbumDir;
    AlbumDirOutcome outcome = AlbumDirOutcome::Kept;
    // A folder name of zero or one character is not tested: the result is Kept, and AlbumDirSet
    // keeps its previous value.
    if (s.AlbumDir.size() > 1) {
        std::error_code ec;
        s.AlbumDirSet = std::filesystem::is_directory(s.AlbumDir, ec);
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
    // Resets the selection, since positions from the previous catalog may not exist in this one.
    s.CurArtist = 0;
    s.CurAlbum = 0;
    return outcome;
}

// An unreadable file and a damaged file throw the same FileError. A file of another version still
// records its name and version and runs nameTaken before throwing. On success the name is set and
// the callback runs before the contents are applied.
AlbumDirOutcome OpenAlbumFile(State& s, const std::string& path,
                              const std::function<void()>& nameTaken)
{
    AlbumFileContents c;
    switch (ReadAlbumFile(path, c)) {
    case AlbumFileStatus::CannotOpen:
    case AlbumFileStatus::Damaged:
        throw AppError(s.T(TextId::FileError));
    case AlbumFileStatus::BadVersion:
        s.AlbumFileName = path;
        s.FileVersion = c.FileVersion;
        if (nameTaken)
            nameTaken();
        throw AppError(s.T(TextId::InvalidFileVersion));
    case AlbumFileStatus::Ok:
        break;
    }
    s.AlbumFileName = path;
    if (nameTaken)
        nameTaken();
    AlbumDirOutcome outcome = ApplyAlbumFile(s, std::move(c));
    // Set only after a successful apply.
    s.AlbumFileKnown = true;
    return outcome;
}

// FileVersion changes only after the replace succeeds. On failure the state stays as it was and an
// AppError is thrown.
void SaveAlbumFile(State& s, const std::string& path)
{
    if (!ReplaceFileSafely(path, AlbumFileImage(s)))
        throw AppError(s.T(TextId::FileError));
    s.FileVersion = AlbumFileVersion;
}

// Adds ".mal" only when the file name contains no dot at all. For example, "rock" becomes
// "rock.mal", while "rock.old" and "rock." stay unchanged, as does an empty name.
std::string WithAlbumExtension(const std::string& path)
{
    std::string name = FileNameOnly(path);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + ".mal";
}

}  // namespace musalbum
