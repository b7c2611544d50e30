// Fuzz target: the album directory rules. Input: album directory, current
// directory and a file name, separated by NUL bytes (no path holds one).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "fuzz_check.h"

using namespace musalbum;

namespace {

std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// An absolute folder in its plain form: "/" or "/a/b" without empty, "." or ".." parts.
bool PlainAbsolute(const std::string& dir)
{
    if (dir == "/")
        return true;
    if (dir.size() < 2 || dir[0] != '/')
        return false;
    std::vector<std::string> parts = Parts(dir.substr(1));
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == "..")
            return false;
    return true;
}

// A path below a folder: non-empty parts, none "." or "..".
bool PlainRelative(const std::string& rel)
{
    if (rel.empty())
        return false;
    for (const std::string& p : Parts(rel))
        if (p.empty() || p == "." || p == "..")
            return false;
    return true;
}

std::string Joined(const std::string& dir, const std::string& rel) { return dir == "/" ? "/" + rel : dir + "/" + rel; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string field[3];
    for (int i = 0, start = 0; i < 3; ++i) {
        std::size_t end = i < 2 ? input.find('\0', std::size_t(start)) : std::string::npos;
        if (end == std::string::npos)
            end = input.size();
        if (std::size_t(start) <= input.size())
            field[i] = input.substr(std::size_t(start), end - std::size_t(start));
        start = int(end) + 1;
    }
    const std::string& albumDir = field[0];
    // The current directory always comes from the system, so it is absolute.
    const std::string currentDir = "/" + field[1];
    const std::string& fileName = field[2];

    // The folder and name of a file put it back together.
    const std::string folder = FolderOfFile(fileName);
    const std::string name = FileNameOnly(fileName);
    FUZZ_CHECK(name.find('/') == std::string::npos);
    if (fileName.find('/') == std::string::npos)
        FUZZ_CHECK(folder.empty() && name == fileName);
    else
        FUZZ_CHECK(folder + "/" + name == fileName || (folder == "/" && "/" + name == fileName));

    const std::string dir = AbsoluteAlbumDir(albumDir, currentDir);
    FUZZ_CHECK(PlainAbsolute(dir));
    FUZZ_CHECK(AbsoluteAlbumDir(dir, "/elsewhere") == dir);

    std::string relative = "untouched";
    if (InsideAlbumDir(albumDir, currentDir, fileName, &relative)) {
        // The relative path stays below the album directory and names the same file.
        FUZZ_CHECK(PlainRelative(relative));
        std::string again;
        FUZZ_CHECK(InsideAlbumDir(dir, "/elsewhere", Joined(dir, relative), &again));
        FUZZ_CHECK(again == relative);
        FUZZ_CHECK(AbsoluteAlbumDir(Joined(dir, relative), "/elsewhere") == Joined(dir, relative));
    } else {
        FUZZ_CHECK(relative == "untouched");
    }

    // A plain path below the folder is always inside it, as itself.
    if (PlainRelative(fileName)) {
        std::string rel;
        FUZZ_CHECK(InsideAlbumDir(albumDir, currentDir, Joined(dir, fileName), &rel));
        FUZZ_CHECK(rel == fileName);
        // ... and a sibling folder sharing the name's start is not.
        FUZZ_CHECK(dir == "/" || !InsideAlbumDir(albumDir, currentDir, dir + "x/" + fileName, nullptr));
    }

    // The state's form agrees with the plain one for a folder it was not typed in.
    State s;
    s.AlbumDir = albumDir;
    FUZZ_CHECK(AlbumFolder(s, currentDir) == dir);
    std::string viaState;
    FUZZ_CHECK(InsideAlbumDir(s, currentDir, fileName, &viaState) ==
               InsideAlbumDir(albumDir, currentDir, fileName, nullptr));
    return 0;
}
