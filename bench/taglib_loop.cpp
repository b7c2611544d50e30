// musalbum-bench-taglib-loop FOLDER: the yardstick of the import benchmark. Reads
// the tags and audio properties of every music file below FOLDER with a bare
// TagLib::FileRef, one file after the other on one thread, as the simplest
// program would; prints the number of files read.
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: musalbum-bench-taglib-loop FOLDER\n");
        return 2;
    }
    std::set<std::string> extensions;
    for (const TagLib::String& e : TagLib::FileRef::defaultFileExtensions())
        extensions.insert(e.toCString(true));
    std::size_t read = 0, chars = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        std::string ext = entry.path().extension().string();
        if (ext.empty())
            continue;
        ext.erase(0, 1);
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!extensions.count(ext))
            continue;
        TagLib::FileRef ref(entry.path().c_str(), true, TagLib::AudioProperties::Fast);
        if (ref.isNull() || !ref.audioProperties())
            continue;
        // What the import takes: the texts and the length.
        const TagLib::PropertyMap map = ref.file()->properties();
        for (const char* key : {"ALBUMARTIST", "ARTIST", "ALBUM", "TITLE", "DISCNUMBER", "TRACKNUMBER"})
            if (map.contains(key))
                chars += map[key].toString().size();
        chars += std::size_t(ref.audioProperties()->lengthInMilliseconds() > 0);
        ++read;
    }
    std::printf("%zu files read (%zu characters)\n", read, chars);
    return 0;
}
