/*
 * Wraps POSIX descriptors and folder listings. Fd owns one descriptor, and FolderListing owns a
 * DIR stream. The read and write helpers retry after EINTR and loop until the requested size is
 * done.
 */
#include "core/io/fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace musalbum {

void Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool Fd::close()
{
    int fd = release();
    // A descriptor never opened or already released counts as closed; false only when close itself
    // fails.
    return fd < 0 || ::close(fd) == 0;
}

FolderListing::FolderListing(int dirfd)
{
    // A folder held with O_PATH cannot be listed: open it again for reading.
    Fd fd(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // On success the DIR stream owns the descriptor, so fd releases it. On failure fd closes it
    // and m_dir stays null, which fd() and next() report as -1 and null.
    if (fd.ok() && (m_dir = ::fdopendir(fd.get())))
        fd.release();
}

FolderListing::FolderListing(const std::string& path) : m_dir(::opendir(path.c_str())) {}

FolderListing::~FolderListing()
{
    if (m_dir)
        ::closedir(m_dir);
}

int FolderListing::fd() const { return m_dir ? ::dirfd(m_dir) : -1; }

dirent* FolderListing::next() { return m_dir ? ::readdir(m_dir) : nullptr; }

std::size_t ReadUpTo(int fd, void* to, std::size_t size, off_t at)
{
    auto* p = static_cast<char*>(to);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n =
            at < 0 ? ::read(fd, p + done, size - done) : ::pread(fd, p + done, size - done, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or any other error ends the loop, and the caller gets the short count.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool ReadFull(int fd, void* to, std::size_t size, off_t at) { return ReadUpTo(fd, to, size, at) == size; }

ssize_t ReadSome(int fd, void* to, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(fd, to, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool WriteFull(int fd, std::string_view bytes, off_t at, BeforeWrite before)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (before)
            before();
        ssize_t n = at < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        // Only pwrite needs at moved on; write advances the file position itself.
        if (at >= 0)
            at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

Fd OpenRegularFile(const std::string& path)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.ok() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
        // Told apart for the user: a folder has a word of the system's, a device or pipe none.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : 0;
        fd.reset();
        // errno is set after reset, because the close inside reset may change it.
        errno = err;
    }
    return fd;
}

FileId IdentifyFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

}  // namespace musalbum
