// What the user is told of a file that could not be read or written: its path
// and the cause, for the detail of the program's error message.
#pragma once
#include <string>

#include "core/io/safe_file.h"

namespace musalbum {

// "PATH: reason" for a write of path that ended in status, by the writer's
// fault record of this thread (LastWriteFault, taken right after the write).
std::string WriteFailureDetail(const std::string& path, WriteStatus status, const WriteFault& fault,
                               unsigned char lang);
// The reason alone, for a message that names the path already.
std::string WriteFailureReason(const std::string& path, WriteStatus status, const WriteFault& fault,
                               unsigned char lang);

// "PATH: reason" for a file that could not be opened or read, the system's
// error number err (0: a folder, a device or a pipe where a file should be).
std::string ReadFailureDetail(const std::string& path, int err, unsigned char lang);

}  // namespace musalbum
