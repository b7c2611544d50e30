/*
 * Path rules on plain strings: splitting a path into folder and name, putting the album directory
 * into absolute form, testing whether a file lies below it, and resolving real paths. Normal
 * rewrites paths as text only and feeds AbsoluteAlbumDir, which InsideAlbumDir builds on. SameFile
 * and RealPath ask the file system, and Below expects paths as RealPath returns them.
 */
#include "core/io/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/text/text_rules.h"

namespace musalbum {

std::string FolderOfFile(const std::string& fullName)
{
    // A last "/" at index 0, as in "/song.flac", means the file sits in the root.
    if (fullName.rfind('/') == 0)
        return "/";
    return std::string(PathFolder(fullName));
}

std::string FileNameOnly(const std::string& fullName) { return std::string(PathName(fullName)); }

namespace {

std::string Normal(const std::string& path)
{
    std::string n = std::filesystem::path(path).lexically_normal().string();
    // The size check keeps the root "/" from being emptied.
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

}  // namespace

std::string AbsoluteAlbumDir(const std::string& albumDir, const std::string& currentDir)
{
    if (!albumDir.empty() && albumDir.front() == '/')
        return Normal(albumDir);
    // An empty current directory is taken as the root.
    std::string base = currentDir.empty() ? std::string("/") : currentDir;
    return Normal(base + "/" + albumDir);
}

bool InsideAlbumDir(const std::string& albumDir, const std::string& currentDir,
                    const std::string& fullName, std::string* relative)
{
    std::string dir = AbsoluteAlbumDir(albumDir, currentDir);
    std::string file = Normal(fullName);
    // Ending the prefix with "/" keeps "/music2/a" out of "/music"; the root already ends in one.
    std::string prefix = dir == "/" ? dir : dir + "/";
    // A file no longer than the prefix is the album directory itself, not inside it.
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (relative)
        *relative = file.substr(prefix.size());
    return true;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The error_code form does not throw; a missing file gives false.
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The real path of path (links and "." / ".." resolved); empty when it cannot be told.
std::string RealPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    // realpath given a null buffer allocates the result with malloc, so it is freed here.
    std::free(real);
    return out;
}

// The part of real path `path` below real folder `base`: "" for base itself,
// nothing when path lies outside it.
std::optional<std::string> Below(const std::string& base, const std::string& path)
{
    if (path == base)
        return std::string();
    if (base == "/")
        return path.substr(1);
    // The "/" check rejects "/ab" under base "/a".
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/')
        return path.substr(base.size() + 1);
    return std::nullopt;
}

}  // namespace musalbum
