// Test helper: writes tags into music files with TagLib. Reads one file a line
// from standard input: the path, then tab-separated KEY=VALUE tags (TITLE,
// ARTIST, ALBUMARTIST, ALBUM, TRACKNUMBER, DISCNUMBER...), "@picture=PATH" for
// an embedded front cover, "@id3v1" to keep an MP3's tags in ID3v1 only.
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

TagLib::ByteVector ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The two-iterator constructor reads the stream to its end; a file that cannot be opened gives
    // empty picture data.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return TagLib::ByteVector(bytes.data(), unsigned(bytes.size()));
}

const char* Mime(const std::string& path)
{
    // Only a name ending in lower-case .png counts as PNG; any other, such as "a.jpg" or "a.PNG",
    // is labelled JPEG.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 ? "image/png" : "image/jpeg";
}

TagLib::FLAC::Picture* FlacPicture(const std::string& path)
{
    auto* p = new TagLib::FLAC::Picture;
    p->setType(TagLib::FLAC::Picture::FrontCover);
    p->setMimeType(Mime(path));
    p->setData(ReadAll(path));
    return p;
}

TagLib::ID3v2::AttachedPictureFrame* Id3Picture(const std::string& path)
{
    auto* f = new TagLib::ID3v2::AttachedPictureFrame;
    f->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    f->setMimeType(Mime(path));
    f->setPicture(ReadAll(path));
    return f;
}

bool Write(const std::vector<std::string>& fields)
{
    const std::string& path = fields[0];
    // false skips reading the audio properties, which writing tags does not need.
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull())
        return false;
    TagLib::File* file = ref.file();
    TagLib::PropertyMap map;
    std::string picture;
    bool id3v1 = false;
    // Fields after the path are read in order: "@id3v1" alone, "@picture=PATH", or KEY=VALUE. A
    // field without "=" is ignored, and a key given twice keeps both values.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        std::size_t eq = f.find('=');
        if (f == "@id3v1")
            id3v1 = true;
        else if (eq != std::string::npos && f.compare(0, eq, "@picture") == 0)
            picture = f.substr(eq + 1);
        else if (eq != std::string::npos)
            map[TagLib::String(f.substr(0, eq), TagLib::String::UTF8)].append(
                TagLib::String(f.substr(eq + 1), TagLib::String::UTF8));
    }
    // The text tags go in through one property map, and the picture is then added by each format's
    // own call, found by trying the file classes in turn.
    file->setProperties(map);
    if (!picture.empty()) {
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
            mpeg->ID3v2Tag(true)->addFrame(Id3Picture(picture));
        else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
            flac->addPicture(FlacPicture(picture));
        else if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
            vorbis->tag()->addPicture(FlacPicture(picture));
        else if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
            opus->tag()->addPicture(FlacPicture(picture));
        else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
            wav->ID3v2Tag()->addFrame(Id3Picture(picture));
        else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
            TagLib::MP4::CoverArtList list;
            list.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, ReadAll(picture)));
            // MP4 keeps its covers in the "covr" item, which is set to a list of this one cover.
            mp4->tag()->setItem("covr", list);
        }
    }
    // Only an MPEG file given "@id3v1" is saved with ID3v1 alone and its other tags stripped;
    // every other file is saved the default way.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file); mpeg && id3v1)
        return mpeg->save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers);
    return file->save();
}

}  // namespace

int main()
{
    std::string line;
    int failed = 0;
    while (std::getline(std::cin, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        // A line is split only on tabs, so paths and values may hold spaces but not tabs.
        for (std::string f; std::getline(ss, f, '\t');)
            fields.push_back(f);
        // An empty line gives no fields and is skipped.
        if (fields.empty())
            continue;
        if (!Write(fields)) {
            std::cerr << "cannot tag " << fields[0] << "\n";
            ++failed;
        }
    }
    // A failed line does not stop the rest; the exit status is 1 when any line failed.
    return failed ? 1 : 0;
}
