// Path rules on plain strings: folders, names, the album directory's absolute form.
#pragma once
#include <optional>
#include <string>

namespace musalbum {

// The file's folder: up to its last "/", without that "/" unless it is the root.
std::string FolderOfFile(const std::string& fullName);
// The album directory's absolute form without a final separator; relative
// forms are taken against currentDir.
std::string AbsoluteAlbumDir(const std::string& albumDir, const std::string& currentDir);
// True when the file lies in the album directory or below it at a separator
// boundary; then *relative gets the path below the album directory.
bool InsideAlbumDir(const std::string& albumDir, const std::string& currentDir,
                    const std::string& fullName, std::string* relative);
// The file's name without its folder.
std::string FileNameOnly(const std::string& fullName);
// True when both paths name one existing file, under any spelling.
bool SameFile(const std::string& a, const std::string& b);

// folder/name, with one "/" between them.
std::string Join(const std::string& folder, const std::string& name);
// The real path of path (links and "." / ".." resolved); empty when it cannot be told.
std::string RealPath(const std::string& path);
// The part of real path `path` below real folder `base`: "" for base itself,
// nothing when path lies outside it.
std::optional<std::string> Below(const std::string& base, const std::string& path);

}  // namespace musalbum
