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

// Opens a file for reading without waiting on a named pipe or a device; -1
// unless it is a regular file.
int OpenRegularFile(const std::string& path);

}  // namespace musalbum
