// The path rules of the album directory and of the files in it.
#pragma once
#include <string>

#include "catalog.h"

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
// AlbumDir := typed, remembering the current directory it was typed against.
void SetTypedAlbumDir(State& s, const std::string& typed, const std::string& currentDir);
// The absolute folder of s.AlbumDir, taken against the folder it was typed
// against when known and against currentDir otherwise.
std::string AlbumFolder(const State& s, const std::string& currentDir);
// The folder the site and copied files go to: AlbumDir as typed when it is
// absolute, else its absolute form (the current directory moves after OK).
std::string SiteFolder(const State& s);
// InsideAlbumDir for the state's album directory.
bool InsideAlbumDir(const State& s, const std::string& currentDir, const std::string& fullName,
                    std::string* relative);
// The file's name without its folder.
std::string FileNameOnly(const std::string& fullName);
// True when both paths name one existing file, under any spelling.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace musalbum
