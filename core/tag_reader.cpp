/*
 * Reads a music file's tags and length, or its embedded cover picture, through TagLib, and tells
 * which file names TagLib has a reader for. OpenedFile opens the path itself, read-only and
 * non-blocking, turns away anything but a regular file, and hands the descriptor to TagLib through
 * NamedStream so that TagLib still picks its reader by extension. ReadTrackTags fills TrackInfo
 * from TagLib's common property map. ReadEmbeddedPicture casts to the concrete file type and takes
 * a picture from ID3v2 frames, FLAC picture blocks or MP4 cover atoms, each of which only returns
 * JPEG, PNG or GIF.
 */
#include "tag_reader.h"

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
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace musalbum {

namespace {

const std::set<std::string>& MusicExtensions()
{
    // Built on the first call; C++ runs this initializer once even when several threads make that
    // first call together.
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
    // A missing key and a tag whose text did not convert both give an empty string, so callers
    // cannot tell them apart.
    auto it = map.find(key);
    if (it == map.end())
        return std::string();
    std::string out;
    // Values "A" and "B" give "A; B"; a single value comes back as it is.
    for (const TagLib::String& v : it->second) {
        if (!out.empty())
            out += "; ";
        out += v.toCString(true);
    }
    return out;
}

// A stream over a descriptor already opened and checked, known by the file's
// name so that TagLib still chooses its reader by the extension.
class NamedStream : public TagLib::FileStream {
public:
    NamedStream(int fd, const std::string& path) : TagLib::FileStream(fd, true), m_path(path) {}
    // FileRef asks the stream for its name to choose a reader, so the real path must be returned
    // here rather than a descriptor's name.
    TagLib::FileName name() const override { return m_path.c_str(); }

private:
    std::string m_path;
};

// The file read-only, by the name's extension; null when TagLib has no reader for it.
struct OpenedFile {
    std::unique_ptr<TagLib::FileStream> stream;
    std::unique_ptr<TagLib::FileRef> ref;
    // Returns true only when TagLib has a reader for the extension and parsed the file as valid.
    // On false, stream and ref may already be set; the destructor releases them.
    bool open(const std::string& path, bool audioProperties)
    {
        // A pipe or device put in a music file's place is never read: opening one
        // without O_NONBLOCK, or reading it, could wait forever.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st {};
        // fstat works on the descriptor just opened, so the check covers the very file that will
        // be read even if the path changes meanwhile.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        stream = std::make_unique<NamedStream>(fd, path);
        if (!stream->isOpen()) {
            ::close(fd);
            return false;
        }
        // audioProperties is false when only a picture is wanted, which skips reading the stream's
        // audio details.
        ref = std::make_unique<TagLib::FileRef>(stream.get(), audioProperties, TagLib::AudioProperties::Fast);
        return !ref->isNull() && ref->file()->isValid();
    }
    // FileRef keeps only a raw pointer to the stream, so it has to be destroyed while the stream
    // still exists.
    ~OpenedFile() { ref.reset(); }  // the file before its stream
};

std::string ExtensionOfMime(const TagLib::String& mime)
{
    std::string m = mime.toCString(true);
    // Lowercased first, so "IMAGE/PNG" matches; "image/jpg" is accepted beside the standard
    // "image/jpeg". Any other type gives an empty result, and the callers skip such pictures.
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
        // Keeps the first usable picture unless a front cover comes later; with [back cover, front
        // cover A, front cover B] the result is front cover A.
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
        // Same choice as for ID3v2: the first usable picture, replaced only by the first front
        // cover.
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
    // MP4 cover art has no picture type, so the first entry with a known format and some data is
    // taken.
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
    // A name with no dot, or with its only dot first (".mp3"), has no extension to test.
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string ext(fileName.substr(dot + 1));
    // Lowercased so that "Song.MP3" matches the extension set.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return MusicExtensions().count(ext) > 0;
}

bool ReadTrackTags(const std::string& path, TrackInfo& info)
{
    OpenedFile f;
    if (!f.open(path, true))
        return false;
    // Random bytes named .mp3 open as MPEG without a single frame.
    TagLib::AudioProperties* audio = f.ref->audioProperties();
    // Rejected only when sample rate, channels and length are all non-positive; any one positive
    // value is enough to accept the file.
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
    // Empty or "0" means false; "1" and any other non-empty text mean true.
    info.Compilation = !compilation.empty() && compilation != "0";
    // A negative length is clamped to 0 before the unsigned cast, so it cannot wrap to a huge
    // duration.
    info.DurationMs = std::uint32_t(std::max(audio->lengthInMilliseconds(), 0));
    return true;
}

bool ReadEmbeddedPicture(const std::string& path, std::string& bytes, std::string& extension)
{
    OpenedFile f;
    if (!f.open(path, false))
        return false;
    TagLib::File* file = f.ref->file();
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return FromId3v2(mpeg->ID3v2Tag(), bytes, extension);
    // FLAC is tried in turn: its own picture blocks, then pictures in the Xiph comment, then an
    // ID3v2 tag.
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
    // WAV and AIFF pictures are looked for only in an ID3v2 chunk.
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() && FromId3v2(wav->ID3v2Tag(), bytes, extension);
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() && FromId3v2(aiff->tag(), bytes, extension);
    // Any other format TagLib reads yields no picture.
    return false;
}

}  // namespace musalbum
