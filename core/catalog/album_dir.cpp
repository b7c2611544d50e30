/*
 * Resolves a state's album directory against the folder it was typed in and checks where the
 * site's index page lies. BaseOf picks the base that a relative AlbumDir is taken against, and
 * AlbumFolder, SiteFolder and InsideAlbumDir all go through it.
 */
#include "core/catalog/album_dir.h"

#include <filesystem>
#include <system_error>

#include "core/io/paths.h"

namespace musalbum {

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
    // The remembered base counts only while AlbumDir still holds the text it was typed as.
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
    return AlbumFolder(s, ec ? std::string("/") : cwd);
}

bool InsideAlbumDir(const State& s, const std::string& currentDir, const std::string& fullName,
                    std::string* relative)
{
    return InsideAlbumDir(s.AlbumDir, BaseOf(s, currentDir), fullName, relative);
}

std::string IndexPageOutsideNote(const State& s, const std::string& indexPath)
{
    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    // Both paths are made absolute against the current directory, or against "/" when it cannot be
    // read, so relative and absolute spellings of one folder compare equal.
    const std::string site = AbsoluteAlbumDir(SiteFolder(s), ec ? "/" : cwd);
    const std::string index = AbsoluteAlbumDir(indexPath, ec ? "/" : cwd);
    // The index file's folder is normalized the same way before the comparison; a match means no
    // note.
    if (AbsoluteAlbumDir(FolderOfFile(index), "/") == site)
        return std::string();
    return TextWith(s.T(TextId::IndexPageElsewhere), {indexPath, site});
}

std::string ExistingIndexPage(const State& s, const std::string& currentDir)
{
    const std::string folder = AlbumFolder(s, currentDir);
    for (const char* name : {"index.htm", "index.html"}) {
        std::error_code ec;
        const std::string page = folder + "/" + name;
        // The error_code overload makes an unreadable entry count as absent; "index.htm" is tried
        // before "index.html".
        if (std::filesystem::is_regular_file(page, ec))
            return page;
    }
    return std::string();
}

}  // namespace musalbum
