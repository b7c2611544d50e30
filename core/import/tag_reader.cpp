#include "core/import/tag_reader.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/aifffile.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/io/fd.h"

namespace musalbum {

namespace {

const std::set<std::string>& MusicExtensions()
{
    static const std::set<std::string> extensions = [] {
        std::set<std::string> out;
        for (const TagLib::String& e : TagLib::FileRef::defaultFileExtensions())
            out.insert(e.toCString(true));
        return out;
    }();
    return extensions;
}

// A tag's values as one text: several values (two ARTIST fields) joined by "; ".
// Text that does not convert to UTF-8 comes back empty from TagLib.
std::string Value(const TagLib::PropertyMap& map, const char* key)
{
    auto it = map.find(key);
    if (it == map.end())
        return std::string();
    std::string out;
    for (const TagLib::String& v : it->second) {
        if (!out.empty())
            out += "; ";
        out += v.toCString(true);
    }
    return out;
}

// A read-only stream over a descriptor already opened and checked, known by the
// file's name so that TagLib still chooses its reader by the extension. TagLib
// reads in small steps (a picture in a Xiph comment 4 KiB at a time): the head
// and the tail of the file, or all of a small one, are read once in large
// blocks, other places through a window, so that a file costs a few reads.
class BlockStream : public TagLib::IOStream {
public:
    // The buffers of one thread, kept from file to file.
    struct Buffers {
        std::vector<char> head, tail, window;
    };

    BlockStream(Fd fd, std::uint64_t size, const std::string& path, Buffers& buffers)
        : m_fd(std::move(fd)), m_size(size), m_path(path), m_b(buffers)
    {
        m_b.head.clear();
        m_b.tail.clear();
        m_b.window.clear();
    }

    TagLib::FileName name() const override { return m_path.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        if (m_pos >= m_size || length == 0 || m_overBudget)
            return TagLib::ByteVector();
        const std::uint64_t n = std::min<std::uint64_t>(length, m_size - m_pos);
        TagLib::ByteVector out;
        if (const char* p = cached(m_pos, n)) {
            out.setData(p, unsigned(n));
        } else {
            if (m_overBudget || !spend(n))
                return TagLib::ByteVector();
            out.resize(unsigned(n));
            const std::uint64_t got = ReadUpTo(m_fd.get(), out.data(), n, off_t(m_pos));
            out.resize(unsigned(got));
            m_read += got;
        }
        m_pos += out.size();
        return out;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        const std::int64_t base = p == Beginning ? 0
                                  : p == Current ? std::int64_t(m_pos)
                                                 : std::int64_t(m_size);
        m_pos = std::uint64_t(std::max<std::int64_t>(0, base + offset));
    }
    long tell() const override { return long(m_pos); }
    long length() override { return long(m_size); }
    void truncate(long) override {}

    // The bytes read from the file so far, and whether it asked for more than its budget.
    std::uint64_t bytesRead() const { return m_read; }
    bool overBudget() const { return m_overBudget; }

private:
    static constexpr std::uint64_t EndSize = 256 * 1024;  // of the head and of the tail
    static constexpr std::uint64_t WindowSize = 64 * 1024;

    // Fills buffer with the bytes at offset (as many as the file holds there).
    void fill(std::vector<char>& buffer, std::uint64_t& start, std::uint64_t offset, std::uint64_t n)
    {
        buffer.resize(n);
        buffer.resize(ReadUpTo(m_fd.get(), buffer.data(), n, off_t(offset)));
        start = offset;
        m_read += buffer.size();
    }

    // Takes n bytes from the budget of reads beyond the head and the tail; false
    // (and the file given up) when they do not fit.
    bool spend(std::uint64_t n)
    {
        if (n > TagReadBudget - m_beyond) {
            m_overBudget = true;
            return false;
        }
        m_beyond += n;
        return true;
    }

    static const char* in(const std::vector<char>& buffer, std::uint64_t start, std::uint64_t at,
                          std::uint64_t n)
    {
        return !buffer.empty() && at >= start && at + n <= start + buffer.size()
                   ? buffer.data() + (at - start)
                   : nullptr;
    }

    // The n bytes at `at` from a buffer, filling one when that serves; null
    // when they are to be read directly.
    const char* cached(std::uint64_t at, std::uint64_t n)
    {
        const std::uint64_t headSize = m_size <= 2 * EndSize ? m_size : EndSize;
        if (at + n <= headSize) {
            if (m_b.head.empty())
                fill(m_b.head, m_headStart, 0, headSize);
            return in(m_b.head, 0, at, n);
        }
        if (m_size > 2 * EndSize && at >= m_size - EndSize) {
            if (m_b.tail.empty())
                fill(m_b.tail, m_tailStart, m_size - EndSize, EndSize);
            return in(m_b.tail, m_tailStart, at, n);
        }
        if (n >= WindowSize)
            return nullptr;
        if (const char* p = in(m_b.window, m_windowStart, at, n))
            return p;
        if (!spend(std::min(WindowSize, m_size - at)))
            return nullptr;
        fill(m_b.window, m_windowStart, at, WindowSize);
        return in(m_b.window, m_windowStart, at, n);
    }

    Fd m_fd;
    std::uint64_t m_size;
    std::string m_path;
    Buffers& m_b;
    std::uint64_t m_pos = 0;
    std::uint64_t m_headStart = 0, m_tailStart = 0, m_windowStart = 0;
    std::uint64_t m_read = 0, m_beyond = 0;  // all bytes read; those beyond the head and tail
    bool m_overBudget = false;
};

// The stream buffers of this thread, kept from file to file: memory grows with
// the threads, not with the files.
BlockStream::Buffers& ThreadBuffers()
{
    thread_local BlockStream::Buffers buffers;
    return buffers;
}

// The file read-only, by the name's extension; null when TagLib has no reader for it.
struct OpenedFile {
    std::unique_ptr<BlockStream> stream;
    std::unique_ptr<TagLib::FileRef> ref;
    bool open(const std::string& path, bool audioProperties)
    {
        // A pipe or device put in a music file's place is never read: opening one
        // without O_NONBLOCK, or reading it, could wait forever.
        Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        stream =
            std::make_unique<BlockStream>(std::move(fd), std::uint64_t(st.st_size), path, ThreadBuffers());
        ref = std::make_unique<TagLib::FileRef>(stream.get(), audioProperties, TagLib::AudioProperties::Fast);
        return !stream->overBudget() && !ref->isNull() && ref->file()->isValid();
    }
    // Whatever TagLib made of a file it could not read within the budget is not taken.
    bool whole() const { return !stream->overBudget(); }
    ~OpenedFile()
    {
        ref.reset();  // the file before its stream
        if (cost && stream) {
            cost->bytes = stream->bytesRead();
            cost->overBudget = stream->overBudget();
        }
    }
    TagReadCost* cost = nullptr;
};

std::string ExtensionOfMime(const TagLib::String& mime)
{
    std::string m = mime.toCString(true);
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (m == "image/jpeg" || m == "image/jpg")
        return "jpg";
    if (m == "image/png")
        return "png";
    if (m == "image/gif")
        return "gif";
    return std::string();
}

bool FromId3v2(TagLib::ID3v2::Tag* tag, std::string& bytes, std::string& extension)
{
    if (!tag)
        return false;
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["APIC"];
    TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (TagLib::ID3v2::Frame* f : frames) {
        auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(f);
        if (!p || ExtensionOfMime(p->mimeType()).empty() || p->picture().isEmpty())
            continue;
        if (!chosen || (p->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover &&
                        chosen->type() != TagLib::ID3v2::AttachedPictureFrame::FrontCover))
            chosen = p;
    }
    if (!chosen)
        return false;
    bytes.assign(chosen->picture().data(), chosen->picture().size());
    extension = ExtensionOfMime(chosen->mimeType());
    return true;
}

bool FromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, std::string& bytes,
                      std::string& extension)
{
    TagLib::FLAC::Picture* chosen = nullptr;
    for (TagLib::FLAC::Picture* p : pictures) {
        if (ExtensionOfMime(p->mimeType()).empty() || p->data().isEmpty())
            continue;
        if (!chosen || (p->type() == TagLib::FLAC::Picture::FrontCover &&
                        chosen->type() != TagLib::FLAC::Picture::FrontCover))
            chosen = p;
    }
    if (!chosen)
        return false;
    bytes.assign(chosen->data().data(), chosen->data().size());
    extension = ExtensionOfMime(chosen->mimeType());
    return true;
}

bool FromMp4(TagLib::MP4::Tag* tag, std::string& bytes, std::string& extension)
{
    if (!tag || !tag->contains("covr"))
        return false;
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList()) {
        const char* ext = art.format() == TagLib::MP4::CoverArt::JPEG  ? "jpg"
                          : art.format() == TagLib::MP4::CoverArt::PNG ? "png"
                          : art.format() == TagLib::MP4::CoverArt::GIF ? "gif"
                                                                        : nullptr;
        if (!ext || art.data().isEmpty())
            continue;
        bytes.assign(art.data().data(), art.data().size());
        extension = ext;
        return true;
    }
    return false;
}

}  // namespace

bool IsMusicFileName(std::string_view fileName)
{
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string ext(fileName.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return MusicExtensions().count(ext) > 0;
}

bool ReadTrackTags(const std::string& path, TrackInfo& info, TagReadCost* cost)
{
    OpenedFile f;
    f.cost = cost;
    if (!f.open(path, true))
        return false;
    // Random bytes named .mp3 open as MPEG without a single frame.
    TagLib::AudioProperties* audio = f.ref->audioProperties();
    if (!audio || (audio->sampleRate() <= 0 && audio->channels() <= 0 && audio->lengthInMilliseconds() <= 0))
        return false;
    TagLib::PropertyMap map = f.ref->file()->properties();
    info.AlbumArtist = Value(map, "ALBUMARTIST");
    info.Artist = Value(map, "ARTIST");
    info.Album = Value(map, "ALBUM");
    info.Title = Value(map, "TITLE");
    info.Disc = Value(map, "DISCNUMBER");
    info.Track = Value(map, "TRACKNUMBER");
    // ID3's TCMP, Xiph's COMPILATION and MP4's cpil all come as COMPILATION.
    const std::string compilation = Value(map, "COMPILATION");
    info.Compilation = !compilation.empty() && compilation != "0";
    info.DurationMs = std::uint32_t(std::max(audio->lengthInMilliseconds(), 0));
    return f.whole();
}

namespace {

// The embedded picture ReadEmbeddedPicture takes from an opened file.
bool ReadPicture(TagLib::File* file, std::string& bytes, std::string& extension)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return FromId3v2(mpeg->ID3v2Tag(), bytes, extension);
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        return FromFlacPictures(flac->pictureList(), bytes, extension) ||
               (flac->xiphComment() && FromFlacPictures(flac->xiphComment()->pictureList(), bytes, extension)) ||
               FromId3v2(flac->ID3v2Tag(), bytes, extension);
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return vorbis->tag() && FromFlacPictures(vorbis->tag()->pictureList(), bytes, extension);
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return opus->tag() && FromFlacPictures(opus->tag()->pictureList(), bytes, extension);
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return FromMp4(mp4->tag(), bytes, extension);
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() && FromId3v2(wav->ID3v2Tag(), bytes, extension);
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() && FromId3v2(aiff->tag(), bytes, extension);
    return false;
}

}  // namespace

bool ReadEmbeddedPicture(const std::string& path, std::string& bytes, std::string& extension)
{
    OpenedFile f;
    if (!f.open(path, false))
        return false;
    if (!ReadPicture(f.ref->file(), bytes, extension) || !f.whole()) {
        bytes.clear();
        return false;
    }
    return true;
}

std::int32_t ReadSongDuration(const std::string& path)
{
    TrackInfo info;
    if (!IsMusicFileName(path) || !ReadTrackTags(path, info))
        return UnknownDuration;
    return CatalogDuration(info.DurationMs);
}

}  // namespace musalbum
