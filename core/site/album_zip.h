// An album's .zip (the Downloads site option): its songs and its cover, stored
// as they are (music does not compress), streamed from disk into the archive.
#pragma once
#include <string>
#include <vector>

namespace musalbum {

struct ZipEntry {
    std::string path;  // the file read, as the system opens it
    std::string name;  // its name inside the archive
};

// The entries of an album's archive from the files that exist (paths relative
// to albumDir): each named by its file's base name, made unique within the
// archive (" (2)", " (3)"... before the extension, compared without case).
std::vector<ZipEntry> ZipEntries(const std::string& albumDir, const std::vector<std::string>& files);

// Writes the archive of entries into the empty file fd; false on any failure
// (a file that cannot be read, a full disk). Memory stays small whatever the
// files' sizes.
bool WriteAlbumZip(int fd, const std::vector<ZipEntry>& entries);

}  // namespace musalbum
