// The album directory of a catalog: as typed, the folder it was typed against,
// and the folder the site goes to.
#pragma once
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum {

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

// What is said when the index page does not lie in the site's folder (its
// frames name the other pages beside it); empty when it does.
std::string IndexPageOutsideNote(const State& s, const std::string& indexPath);

// The site's index page already in the album directory, "index.htm" before
// "index.html"; empty when there is none.
std::string ExistingIndexPage(const State& s, const std::string& currentDir);

}  // namespace musalbum
