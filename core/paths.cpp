/*
 * Turns the album directory into an absolute, normalised path and tests whether files lie below
 * it. A relative album directory is joined to a base folder. That base is the folder remembered by
 * SetTypedAlbumDir while AlbumDir still equals the typed text, and otherwise the caller's current
 * directory. Normalisation is purely lexical and symbolic links are not followed, so
 * InsideAlbumDir compares spellings, while SameFile asks the file system.
 */
#include "paths.h"

#include <filesystem>
#include <system_error>

#include "text_rules.h"

namespace musalbum {

std::string FolderOfFile(const std::string& fullName)
{
    // "/a.mp3" has its only slash at index 0, so its folder is the root rather than an empty
    // string.
    if (fullName.rfind('/') == 0)
        return "/";
    return std::string(PathFolder(fullName));
}

std::string FileNameOnly(const std::string& fullName) { return std::string(PathName(fullName)); }

namespace {

std::string Normal(const std::string& path)
{
    std::string n = std::filesystem::path(path).lexically_normal().string();
    // Final separators are dropped so "/music/" and "/music" compare equal; a lone "/" is kept.
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

}  // namespace

std::string AbsoluteAlbumDir(const std::string& albumDir, const std::string& currentDir)
{
    if (!albumDir.empty() && albumDir.front() == '/')
        return Normal(albumDir);
    // With no current directory the root is the base, so "albums" becomes "/albums".
    std::string base = currentDir.empty() ? std::string("/") : currentDir;
    return Normal(base + "/" + albumDir);
}

bool InsideAlbumDir(const std::string& albumDir, const std::string& currentDir,
                    const std::string& fullName, std::string* relative)
{
    std::string dir = AbsoluteAlbumDir(albumDir, currentDir);
    std::string file = Normal(fullName);
    // The separator stops "/music" from matching "/musicx/a"; the size test excludes the album
    // directory itself.
    std::string prefix = dir == "/" ? dir : dir + "/";
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (relative)
        *relative = file.substr(prefix.size());
    return true;
}

void SetTypedAlbumDir(State& s, const std::string& typed, const std::string& currentDir)
{
    s.AlbumDir = typed;
    s.AlbumDirBase = currentDir;
    s.AlbumDirBaseFor = typed;
}

namespace {

// An AlbumDir set elsewhere (an opened album file) has no remembered base.
const std::string& BaseOf(const State& s, const std::string& currentDir)
{
    // The remembered base counts only while AlbumDir is unchanged since SetTypedAlbumDir.
    if (!s.AlbumDirBase.empty() && s.AlbumDir == s.AlbumDirBaseFor)
        return s.AlbumDirBase;
    return currentDir;
}

}  // namespace

std::string AlbumFolder(const State& s, const std::string& currentDir)
{
    return AbsoluteAlbumDir(s.AlbumDir, BaseOf(s, currentDir));
}

std::string SiteFolder(const State& s)
{
    if (!s.AlbumDir.empty() && s.AlbumDir.front() == '/')
        return s.AlbumDir;
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    // If the current directory cannot be read, the root is the base.
    return AlbumFolder(s, ec ? std::string("/") : cwd);
}

bool InsideAlbumDir(const State& s, const std::string& currentDir, const std::string& fullName,
                    std::string* relative)
{
    return InsideAlbumDir(s.AlbumDir, BaseOf(s, currentDir), fullName, relative);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // A missing file sets ec, giving false.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace musalbum
