#include "safe_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "paths.h"

namespace musalbum {

namespace {

std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

ReplaceResult ReplaceFile(const std::string& path, std::string_view bytes, bool durable)
{
    if (!durable) {
        // A new site file has nothing to keep: it is written in place, as cheaply
        // as any file, and removed again unless written whole.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            bool ok = WriteAll(fd, bytes);
            ok = (::close(fd) == 0) && ok;
            if (ok)
                return ReplaceResult::Ok;
            ::unlink(path.c_str());
            return ReplaceResult::WriteFailed;
        }
        if (errno != EEXIST)
            return ReplaceResult::CannotCreate;
    }
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
        return ReplaceResult::CannotCreate;

    std::string dir = FolderOfFile(target);
    std::string hidden = "." + FileNameOnly(target) + ".tmp" + std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = JoinPath(dir, hidden + std::to_string(attempt));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return ReplaceResult::CannotCreate;
    }
    if (fd < 0)
        return ReplaceResult::CannotCreate;
    if (existed) {
        // Keep the old file's owner and rights; best effort.
        (void)!::fchown(fd, st.st_uid, st.st_gid);
        (void)!::fchmod(fd, st.st_mode & 07777);
    }
    bool ok = WriteAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ReplaceResult::CannotCreate;
    }
    if (durable) {
        // Make the rename itself durable.
        int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return ReplaceResult::Ok;
}

int OpenRegularFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReplaceFileSafely(const std::string& path, std::string_view bytes)
{
    return ReplaceFile(path, bytes, true) == ReplaceResult::Ok;
}

bool CopyFileSafely(const std::string& source, const std::string& destination)
{
    if (source == destination || SameFile(source, destination))
        return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return false;
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad())
        return false;
    return ReplaceFileSafely(destination, bytes.str());
}

}  // namespace musalbum
