// Descriptors and folder listings that close themselves, and reads and writes
// that go on after an interrupted or partial call: every descriptor the program
// opens is held by one of these, so that no path out of a function, an
// exception included, leaves one open.
#pragma once
#include <cstddef>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace musalbum {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : m_fd(o.release()) {}
    Fd& operator=(Fd&& o) noexcept
    {
        reset(o.release());
        return *this;
    }
    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);
    // Closing is the last chance to hear of a failed write.
    bool close();

private:
    int m_fd = -1;
};

// The names in a folder, read one by one; the listing closes itself.
class FolderListing {
public:
    // The folder dirfd names (itself a descriptor, maybe opened with O_PATH).
    explicit FolderListing(int dirfd);
    explicit FolderListing(const std::string& path);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    bool ok() const { return m_dir != nullptr; }
    int fd() const;
    // The next entry, null at the end.
    dirent* next();

private:
    DIR* m_dir = nullptr;
};

// Called before each write of WriteFull (the writer's test hook).
using BeforeWrite = void (*)();

// Reads size bytes at offset at (at < 0: from the file position); false at an
// error or when the file ends first.
bool ReadFull(int fd, void* to, std::size_t size, off_t at = -1);
// The same, fewer bytes only at the end of the file or an error: the byte count.
std::size_t ReadUpTo(int fd, void* to, std::size_t size, off_t at = -1);
// One read of at most size bytes, retried when interrupted: the byte count, 0
// at the end, -1 at an error.
ssize_t ReadSome(int fd, void* to, std::size_t size);
// Writes every byte at offset at (at < 0: at the file position); false when a
// write fails.
bool WriteFull(int fd, std::string_view bytes, off_t at = -1, BeforeWrite before = nullptr);

// Opens a file for reading without waiting on a named pipe or a device; not
// ok unless it is a regular file.
Fd OpenRegularFile(const std::string& path);

// A file's identity, whatever path reaches it.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool valid = false;
    bool operator==(const FileId& o) const { return valid && o.valid && dev == o.dev && ino == o.ino; }
};
// The identity of the file path names (through symbolic links); invalid if none.
FileId IdentifyFile(const std::string& path);

}  // namespace musalbum
