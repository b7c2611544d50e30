// Replacing a file whole: the new bytes go to a new file beside it, which takes
// the old one's place only once every byte is written.
#pragma once
#include <string>
#include <string_view>

namespace musalbum {

enum class ReplaceResult {
    Ok,
    CannotCreate,  // no new file could be made there, or a folder stands in the way
    WriteFailed,   // a write or the close failed (a full disk)
};

// On any failure the old file is untouched and no new file remains. Through a
// symbolic link the file it points to is replaced. An existing file keeps its
// owner and rights. Durable: flushed to disk before and after the rename;
// otherwise a file that did not exist is written in place (removed on failure).
ReplaceResult ReplaceFile(const std::string& path, std::string_view bytes, bool durable);

// Writes bytes to path through a new file beside it, flushed to disk before it
// replaces the old one. False on any failure; then the old file is untouched
// and no temporary file remains.
bool ReplaceFileSafely(const std::string& path, std::string_view bytes);

// Copies source over destination the same way, so the destination is either the
// old file or a whole copy. Nothing happens when the two paths name one file.
// False when nothing was copied.
bool CopyFileSafely(const std::string& source, const std::string& destination);

// Writes every byte to fd, going on after an interrupted or partial write; false
// when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// Opens a file for reading without waiting on a named pipe or a device; -1
// unless it is a regular file.
int OpenRegularFile(const std::string& path);

}  // namespace musalbum
