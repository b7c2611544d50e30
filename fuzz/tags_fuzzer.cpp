// Fuzz target: the tag reader (TagLib under the program's own reading code) on
// mutated music files. The first byte picks the file's type by its extension,
// the rest is the file. Whatever it reads goes through the tag text rule, which
// must keep what it once accepted as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "core/import/import_rules.h"
#include "core/import/tag_reader.h"
#include "fuzz_check.h"

using namespace musalbum;

namespace {

const char* const Extensions[] = {"mp3", "flac", "ogg", "opus", "m4a", "wav", "aiff", "wma", "ape", "wv", "oga", "aac"};
constexpr std::size_t ExtensionCount = sizeof Extensions / sizeof *Extensions;

// One private folder for the process; the file is rewritten for every input.
const std::string& Folder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/musalbum-fuzz-tags-XXXXXX";
        FUZZ_CHECK(::mkdtemp(name) != nullptr);
        return std::string(name);
    }();
    return folder;
}

void CheckText(const std::string& text)
{
    const std::optional<std::string> kept = TagText(text);
    if (!kept)
        return;
    const std::optional<std::string> again = TagText(*kept);
    FUZZ_CHECK(again && *again == *kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = Folder() + "/track." + Extensions[data[0] % ExtensionCount];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data + 1, size - 1) == ssize_t(size - 1));
    ::close(fd);

    TrackInfo info;
    if (ReadTrackTags(path, info)) {
        for (const std::string* text : {&info.AlbumArtist, &info.Artist, &info.Album, &info.Title})
            CheckText(*text);
    }
    std::string picture, extension;
    if (ReadEmbeddedPicture(path, picture, extension))
        FUZZ_CHECK(extension == "jpg" || extension == "png" || extension == "gif");
    return 0;
}
