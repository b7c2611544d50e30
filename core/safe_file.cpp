#include "safe_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <liburing.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/sysmacros.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "paths.h"

namespace musalbum {

namespace {

std::atomic<WriteStepHook> g_hook{nullptr};
std::atomic<bool> g_namedTemporaries{false};  // tests: as where O_TMPFILE is refused
std::atomic<bool> g_batchedLook{true};         // tests: as where io_uring is refused
std::atomic<unsigned> g_tempCounter{0};

// Before every change to the file system (tests kill the process here).
inline void Step()
{
    if (WriteStepHook h = g_hook.load(std::memory_order_relaxed))
        h();
}

constexpr const char TempPrefix[] = ".musalbum-tmp.";  // + pid + "." + counter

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
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closing is the last chance to hear of a failed write.
    bool close()
    {
        int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

bool PwriteAll(int fd, const char* p, std::size_t left, off_t at)
{
    while (left > 0) {
        Step();
        ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteWhole(int fd, std::string_view bytes) { return PwriteAll(fd, bytes.data(), bytes.size(), 0); }

bool ReadAt(int fd, char* p, std::size_t size, off_t at)
{
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the open file (of the bytes' size) holds exactly the bytes.
bool HoldsBytes(int fd, std::string_view bytes)
{
    if (bytes.empty())
        return true;
    if (bytes.size() > (std::size_t(1) << 20)) {
        void* map = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED)
            return false;
        bool same = std::memcmp(map, bytes.data(), bytes.size()) == 0;
        ::munmap(map, bytes.size());
        return same;
    }
    thread_local std::vector<char> buffer;
    if (buffer.size() < bytes.size())
        buffer.resize(std::max<std::size_t>(bytes.size(), 64 * 1024));
    // One read for the whole file; a file that changes meanwhile just compares unequal.
    ssize_t n = ::pread(fd, buffer.data(), bytes.size(), 0);
    if (n != static_cast<ssize_t>(bytes.size()))
        return n >= 0 && ReadAt(fd, buffer.data(), bytes.size(), 0) &&
               std::memcmp(buffer.data(), bytes.data(), bytes.size()) == 0;
    return std::memcmp(buffer.data(), bytes.data(), bytes.size()) == 0;
}

bool ProcessGone(long pid) { return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Digits from p up to end as a number; -1 unless all digits (and not too many).
long Number(const char* p, const char* end)
{
    if (p == end || end - p > 9)
        return -1;
    long n = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
    }
    return n;
}

// A temporary of this program whose writer no longer runs: ".musalbum-tmp.PID.N",
// or ".NAME.tmpPID-N" as earlier versions named them.
bool StaleTemporary(const char* name)
{
    std::size_t len = std::strlen(name);
    const char* end = name + len;
    if (name[0] != '.')
        return false;
    if (std::strncmp(name, TempPrefix, sizeof TempPrefix - 1) == 0) {
        const char* pid = name + sizeof TempPrefix - 1;
        const char* dot = std::strchr(pid, '.');
        return dot && Number(dot + 1, end) >= 0 && ProcessGone(Number(pid, dot));
    }
    const char* dash = std::strrchr(name, '-');
    if (!dash || Number(dash + 1, end) < 0)
        return false;
    const char* pid = dash;
    while (pid > name && pid[-1] >= '0' && pid[-1] <= '9')
        --pid;
    return pid - name >= 6 && std::strncmp(pid - 4, ".tmp", 4) == 0 && ProcessGone(Number(pid, dash));
}

// The process's file-system user: the rights the kernel checks, its groups.
struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;

    static User Current()
    {
        User u;
        u.uid = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
        u.gid = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
        int n = ::getgroups(0, nullptr);
        if (n > 0) {
            u.groups.resize(std::size_t(n));
            n = ::getgroups(n, u.groups.data());
            u.groups.resize(n > 0 ? std::size_t(n) : 0);
        }
        return u;
    }
    bool root() const { return uid == 0; }
    bool member(gid_t g) const
    {
        if (g == gid)
            return true;
        for (gid_t x : groups)
            if (x == g)
                return true;
        return false;
    }
    // The file's rights for this user's class, as a person reads them: root is
    // held to them too, so a read-only file stays read-only. Rights given by an
    // access list count for others.
    bool mayWrite(const struct stat& st, int dirfd, const char* name) const
    {
        if (writeBit(st.st_uid, st.st_gid, st.st_mode))
            return true;
        return !root() && ::faccessat(dirfd, name, W_OK, AT_EACCESS) == 0;
    }
    // The write bit of this user's class is set.
    bool writeBit(uid_t owner, gid_t group, mode_t mode) const
    {
        return mode & (owner == uid ? S_IWUSR : member(group) ? S_IWGRP : S_IWOTH);
    }
    // A new file of this user can be given the old one's owner and group.
    bool canKeepOwner(const struct stat& st) const { return root() || (st.st_uid == uid && member(st.st_gid)); }
};

mode_t Umask()
{
    // Read, not set: setting it races with other threads creating files.
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned mask = 0;
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                std::fclose(f);
                return mode_t(mask);
            }
        }
        std::fclose(f);
    }
    return 022;
}

void CopyExtendedAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(std::size_t(size) + 1);
    size = ::flistxattr(from, names.data(), names.size());
    if (size <= 0)
        return;
    std::vector<char> value;
    for (const char* n = names.data(); n < names.data() + size; n += std::strlen(n) + 1) {
        ssize_t v = ::fgetxattr(from, n, nullptr, 0);
        if (v < 0)
            continue;
        value.resize(std::size_t(v) + 1);
        v = ::fgetxattr(from, n, value.data(), value.size());
        if (v >= 0) {
            Step();
            // Some names only the system may set (a security label): best effort.
            (void)::fsetxattr(to, n, value.data(), std::size_t(v), 0);
        }
    }
}

std::string NextTempName()
{
    return TempPrefix + std::to_string(::getpid()) + "." + std::to_string(g_tempCounter.fetch_add(1));
}

// A new file that has no name yet: unnamed (O_TMPFILE) where the file system
// allows, else under a temporary name of mode 0600.
struct NewFile {
    Fd fd;
    std::string tempName;  // empty while unnamed
};

enum class Made { Ok, NoRoom, Failed };

Made MakeNewFile(int dirfd, mode_t mode, NewFile& out)
{
    if (!g_namedTemporaries.load(std::memory_order_relaxed)) {
        Step();
        int fd = ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            out.fd.reset(fd);
            return Made::Ok;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Made::Failed;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = NextTempName();
        Step();
        int fd = ::openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            out.fd.reset(fd);
            out.tempName = std::move(temp);
            return Made::Ok;
        }
        if (errno != EEXIST)
            return Made::Failed;
    }
    return Made::Failed;
}

void Discard(int dirfd, NewFile& f)
{
    f.fd.reset();
    if (!f.tempName.empty()) {
        Step();
        ::unlinkat(dirfd, f.tempName.c_str(), 0);
        f.tempName.clear();
    }
}

std::atomic<int> g_emptyPathLink{1};  // linkat(AT_EMPTY_PATH) allowed here: 1 yes, 0 no

// Gives the unnamed file a name; false with errno set.
bool LinkUnnamed(int fd, int dirfd, const char* name)
{
    Step();
    if (g_emptyPathLink.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", dirfd, name, AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EPERM && errno != ENOENT && errno != EINVAL)
            return false;
        g_emptyPathLink.store(0, std::memory_order_relaxed);
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, dirfd, name, AT_SYMLINK_FOLLOW) == 0;
}

// Puts a whole new file under name, replacing what is there when replace is set
// (else failing with EEXIST). The temporary name, if any, lives only for an instant.
bool PutInPlace(int dirfd, NewFile& f, const char* name, bool replace)
{
    if (f.tempName.empty()) {
        if (!replace)
            return LinkUnnamed(f.fd.get(), dirfd, name);
        // No call replaces a name with an unnamed file: link it under a
        // temporary name, then rename that over the old file.
        std::string temp = NextTempName();
        if (!LinkUnnamed(f.fd.get(), dirfd, temp.c_str()))
            return false;
        f.tempName = std::move(temp);
    }
    Step();
    if (replace) {
        if (::renameat(dirfd, f.tempName.c_str(), dirfd, name) != 0)
            return false;
    } else if (::linkat(dirfd, f.tempName.c_str(), dirfd, name, 0) == 0) {
        Step();
        ::unlinkat(dirfd, f.tempName.c_str(), 0);
    } else if (errno == EEXIST || ::renameat2(dirfd, f.tempName.c_str(), dirfd, name, RENAME_NOREPLACE) != 0) {
        // A file system without hard links: a rename that refuses to replace.
        return false;
    }
    f.tempName.clear();
    return true;
}

void SyncFolder(int dirfd)
{
    // A folder opened with O_PATH cannot be flushed: open it for reading.
    int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

class Writer {
public:
    Writer(const WriteOptions& o) : m_options(o), m_user(User::Current()) {}
    WriteStatus write(int dirfd, std::string name, std::string_view bytes, Presence presence) const;
    const WriteOptions& options() const { return m_options; }
    const User& user() const { return m_user; }

private:
    WriteStatus existing(int dirfd, const std::string& name, Fd file, std::string_view bytes) const;
    WriteStatus create(int dirfd, const std::string& name, std::string_view bytes, mode_t mode, bool& exists) const;
    WriteStatus replace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                        std::string_view bytes) const;
    WriteStatus inPlace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                        std::string_view bytes) const;

    WriteOptions m_options;
    User m_user;
};

// The folder and name a symbolic link points to; false if it cannot lead to a file.
bool FollowLink(int dirfd, std::string& name, Fd& folder)
{
    char target[PATH_MAX];
    ssize_t n = ::readlinkat(dirfd, name.c_str(), target, sizeof target);
    if (n <= 0 || n >= ssize_t(sizeof target))
        return false;
    std::string where, last;
    SplitPath(std::string(target, std::size_t(n)), where, last);
    if (last.empty() || last == "." || last == "..")
        return false;
    int fd = ::openat(dirfd, where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fd = ::openat(dirfd, where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    folder.reset(fd);
    name = std::move(last);
    return true;
}

WriteStatus Writer::write(int dirfd, std::string name, std::string_view bytes, Presence presence) const
{
    Fd linkFolder;
    for (int hop = 0; hop < 40; ++hop) {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return WriteStatus::CannotCreate;
        if (presence != Presence::Absent) {
            int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0)
                return existing(dirfd, name, Fd(fd), bytes);
            if (errno == ELOOP) {
                // A symbolic link stays; what it names (maybe nothing yet) is written.
                if (!FollowLink(dirfd, name, linkFolder))
                    return WriteStatus::CannotCreate;
                dirfd = linkFolder.get();
                presence = Presence::Unknown;
                continue;
            }
            if (errno == EACCES) {
                // There, but not readable: compared with nothing, replaced if it may be written.
                struct stat st {};
                if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                    return existing(dirfd, name, Fd(), bytes);
            }
            if (errno != ENOENT)
                return WriteStatus::CannotCreate;
        }
        bool exists = false;
        WriteStatus status = create(dirfd, name, bytes, 0666, exists);
        if (!exists)
            return status;
        presence = Presence::Unknown;  // a file came meanwhile
    }
    return WriteStatus::CannotCreate;
}

WriteStatus Writer::existing(int dirfd, const std::string& name, Fd file, std::string_view bytes) const
{
    struct stat st {};
    int r = file.ok() ? ::fstat(file.get(), &st) : ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    if (r != 0 || !S_ISREG(st.st_mode))
        return WriteStatus::CannotCreate;
    if (m_options.protect == FileId{st.st_dev, st.st_ino, true})
        return WriteStatus::Protected;
    if (!m_user.mayWrite(st, dirfd, name.c_str()))
        return WriteStatus::NotWritable;
    if (file.ok() && std::size_t(st.st_size) == bytes.size() && HoldsBytes(file.get(), bytes))
        return WriteStatus::Unchanged;
    return replace(dirfd, name, file.get(), st, bytes);
}

WriteStatus Writer::create(int dirfd, const std::string& name, std::string_view bytes, mode_t mode,
                           bool& exists) const
{
    NewFile f;
    // Unnamed, the file takes its final mode at once (the umask and the folder's
    // default access list apply); a named temporary stays 0600 until it is whole.
    if (MakeNewFile(dirfd, mode, f) != Made::Ok)
        return WriteStatus::CannotCreate;
    bool ok = WriteWhole(f.fd.get(), bytes);
    if (ok && !f.tempName.empty()) {
        Step();
        ok = ::fchmod(f.fd.get(), mode & ~Umask()) == 0;
    }
    if (ok && m_options.durable)
        ok = ::fsync(f.fd.get()) == 0;
    if (!ok) {
        Discard(dirfd, f);
        return WriteStatus::WriteFailed;
    }
    if (!PutInPlace(dirfd, f, name.c_str(), false)) {
        exists = errno == EEXIST;
        Discard(dirfd, f);
        return WriteStatus::CannotCreate;
    }
    if (!f.fd.close())
        return WriteStatus::WriteFailed;  // rare: the bytes were not all kept
    if (m_options.durable)
        SyncFolder(dirfd);
    return WriteStatus::Written;
}

WriteStatus Writer::replace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                            std::string_view bytes) const
{
    if (!m_user.canKeepOwner(st))
        return inPlace(dirfd, name, oldFd, st, bytes);
    NewFile f;
    if (MakeNewFile(dirfd, 0600, f) != Made::Ok)
        return WriteStatus::CannotCreate;
    bool ok = WriteWhole(f.fd.get(), bytes);
    if (ok) {
        Step();
        if (::fchown(f.fd.get(), st.st_uid, st.st_gid) != 0) {
            Discard(dirfd, f);
            return inPlace(dirfd, name, oldFd, st, bytes);
        }
        if (oldFd >= 0)
            CopyExtendedAttributes(oldFd, f.fd.get());
        Step();
        ok = ::fchmod(f.fd.get(), st.st_mode & 07777) == 0;
    }
    if (ok && m_options.durable)
        ok = ::fsync(f.fd.get()) == 0;
    if (!ok) {
        Discard(dirfd, f);
        return WriteStatus::WriteFailed;
    }
    if (!PutInPlace(dirfd, f, name.c_str(), true)) {
        Discard(dirfd, f);
        return WriteStatus::CannotCreate;
    }
    if (!f.fd.close())
        return WriteStatus::WriteFailed;
    if (m_options.durable)
        SyncFolder(dirfd);
    return WriteStatus::Written;
}

// The name of the whole copy kept while a file is written in place: NAME~, cut
// to the longest name the file system takes.
std::string BackupName(const std::string& name)
{
    std::string cut = name.substr(0, std::min<std::size_t>(name.size(), NAME_MAX - 1));
    while (!cut.empty() && cut.size() < name.size() && (static_cast<unsigned char>(name[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();  // never half a character
    return cut + "~";
}

// A file whose owner a new file could not keep (another user's, shared through
// its group) is written where it is, as a careful editor does: first a whole
// copy of it beside it, flushed, then the new bytes over the old, every write
// checked; on failure the old bytes go back. The copy is removed once the file
// is whole; it stays only if the program dies half way.
WriteStatus Writer::inPlace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                            std::string_view bytes) const
{
    if (oldFd < 0)
        return WriteStatus::CannotCreate;
    std::string old(std::size_t(st.st_size), '\0');
    if (!ReadAt(oldFd, old.data(), old.size(), 0))
        return WriteStatus::CannotCreate;
    const std::string backup = BackupName(name);
    {
        Step();
        if (::unlinkat(dirfd, backup.c_str(), 0) != 0 && errno != ENOENT)
            return WriteStatus::CannotCreate;
        WriteOptions o;
        o.durable = true;
        Writer copy(o);
        bool exists = false;
        if (copy.create(dirfd, backup, old, 0600, exists) != WriteStatus::Written)
            return WriteStatus::CannotCreate;
    }
    auto dropBackup = [&] {
        Step();
        ::unlinkat(dirfd, backup.c_str(), 0);
    };
    Step();
    Fd out(::openat(dirfd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat now {};
    if (!out.ok() || ::fstat(out.get(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        dropBackup();
        return WriteStatus::CannotCreate;
    }
    bool ok = PwriteAll(out.get(), bytes.data(), bytes.size(), 0);
    if (ok) {
        Step();
        ok = ::ftruncate(out.get(), off_t(bytes.size())) == 0;
    }
    ok = ok && ::fsync(out.get()) == 0;
    if (!ok) {
        // The old bytes fit where they were: put them back.
        bool restored = PwriteAll(out.get(), old.data(), old.size(), 0) &&
                        ::ftruncate(out.get(), off_t(old.size())) == 0 && ::fsync(out.get()) == 0;
        if (restored)
            dropBackup();
        return WriteStatus::WriteFailed;
    }
    if (!out.close())
        return WriteStatus::WriteFailed;
    dropBackup();
    return WriteStatus::Written;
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

FileId IdentifyFile(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

struct FileWriter::Impl {
    Writer writer;
};

FileWriter::FileWriter(const WriteOptions& options) : m_impl(new Impl{Writer(options)}) {}

FileWriter::~FileWriter() = default;

WriteStatus FileWriter::write(int dirfd, const std::string& name, std::string_view bytes, Presence presence) const
{
    return m_impl->writer.write(dirfd, name, bytes, presence);
}

// The batch goes to the kernel in two rounds: first every file is opened, then
// each open file is read and, linked, looked at (statx of the open file: its kind,
// rights, size and identity) and closed. Looking at the open file rather than the
// name spares a second search of the folder and sees the very file read.
struct UnchangedFinder::Impl {
    static constexpr std::size_t Largest = 256 * 1024;  // bigger files are compared one by one
    enum Op { Read, Stat, Close };
    const Writer& writer;
    io_uring ring{};
    bool ready = false;
    std::vector<char> space;
    struct statx info[Batch];
    int fd[Batch];
    int result[Batch][3];

    explicit Impl(const Writer& w) : writer(w)
    {
        if (!g_batchedLook.load(std::memory_order_relaxed))
            return;
        // Waiting for a round runs the kernel's completion work in this thread.
        io_uring_params p{};
        p.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
        if (io_uring_queue_init_params(unsigned(Batch * 4), &ring, &p) != 0) {
            p = io_uring_params{};
            if (io_uring_queue_init_params(unsigned(Batch * 4), &ring, &p) != 0)
                return;  // no io_uring here (an old kernel, a sandbox)
        }
        ready = true;
    }
    ~Impl()
    {
        if (ready)
            io_uring_queue_exit(&ring);
    }

    // Sends what is queued and takes every answer (the kernel writes into this
    // memory until then); false if the ring failed, which then is dropped.
    template <typename Take>
    bool round(unsigned asked, Take take)
    {
        int sent = io_uring_submit_and_wait(&ring, asked);
        for (int got = 0; got < sent;) {
            io_uring_cqe* c = nullptr;
            int r = io_uring_peek_cqe(&ring, &c);
            if (r == -EAGAIN)
                r = io_uring_wait_cqe(&ring, &c);
            if (r == -EINTR)
                continue;
            if (r != 0)
                break;  // cannot happen with requests in flight
            take(io_uring_cqe_get_data64(c), c->res);
            io_uring_cqe_seen(&ring, c);
            ++got;
        }
        if (sent == int(asked))
            return true;
        io_uring_queue_exit(&ring);
        ready = false;
        return false;
    }

    void find(int dirfd, BatchFile* files, std::size_t count)
    {
        unsigned asked = 0;
        for (std::size_t k = 0; k < count; ++k) {
            fd[k] = -1;
            if (!files[k].name || files[k].bytes.size() > Largest)
                continue;
            io_uring_sqe* e = io_uring_get_sqe(&ring);
            io_uring_prep_openat(e, dirfd, files[k].name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                 0);
            io_uring_sqe_set_data64(e, k);
            ++asked;
        }
        if (asked == 0 || !round(asked, [&](std::uint64_t k, int res) { fd[k] = res; })) {
            for (std::size_t k = 0; k < count; ++k)
                if (fd[k] >= 0)
                    ::close(fd[k]);
            return;
        }
        std::size_t room = 0;
        for (std::size_t k = 0; k < count; ++k)
            if (fd[k] >= 0)
                room += files[k].bytes.size();
        if (space.size() < room)
            space.resize(room);
        char* where[Batch] = {};
        char* at = space.data();
        asked = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (fd[k] < 0)
                continue;
            const std::size_t size = files[k].bytes.size();
            for (int& r : result[k])
                r = -ECANCELED;
            where[k] = at;
            at += size;
            // The read holds the file for itself; the look is done before the close.
            io_uring_sqe* e = io_uring_get_sqe(&ring);
            io_uring_prep_read(e, fd[k], where[k], unsigned(size), 0);
            io_uring_sqe_set_data64(e, k * 4 + Read);
            e = io_uring_get_sqe(&ring);
            io_uring_prep_statx(e, fd[k], "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
                                STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE, &info[k]);
            e->flags |= IOSQE_IO_HARDLINK;  // closed whatever the look gave
            io_uring_sqe_set_data64(e, k * 4 + Stat);
            e = io_uring_get_sqe(&ring);
            io_uring_prep_close(e, fd[k]);
            io_uring_sqe_set_data64(e, k * 4 + Close);
            asked += 3;
        }
        bool ok = round(asked, [&](std::uint64_t d, int res) { result[d / 4][d % 4] = res; });
        for (std::size_t k = 0; k < count; ++k)
            if (fd[k] >= 0 && result[k][Close] == -ECANCELED)
                ::close(fd[k]);  // never reached the kernel's close
        if (!ok)
            return;
        const FileId& protect = writer.options().protect;
        for (std::size_t k = 0; k < count; ++k) {
            if (!where[k] || result[k][Stat] != 0)
                continue;
            const struct statx& x = info[k];
            const std::size_t size = files[k].bytes.size();
            if (!S_ISREG(x.stx_mode) || x.stx_size != size || result[k][Read] != int(size))
                continue;
            if (protect == FileId{makedev(x.stx_dev_major, x.stx_dev_minor), x.stx_ino, true})
                continue;
            if (!writer.user().writeBit(x.stx_uid, x.stx_gid, x.stx_mode))
                continue;  // refused or asked of the access list: write() says which
            files[k].unchanged = std::memcmp(where[k], files[k].bytes.data(), size) == 0;
        }
    }
};

UnchangedFinder::UnchangedFinder(const FileWriter& writer) : m_impl(new Impl(writer.m_impl->writer)) {}

UnchangedFinder::~UnchangedFinder() = default;

void UnchangedFinder::find(int dirfd, BatchFile* files, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        files[k].unchanged = false;
    for (std::size_t start = 0; m_impl->ready && start < count; start += Batch)
        m_impl->find(dirfd, files + start, std::min(Batch, count - start));
}

void UseBatchedLook(bool on) { g_batchedLook.store(on); }

WriteStatus WriteFileAt(int dirfd, const std::string& name, std::string_view bytes, const WriteOptions& options,
                        Presence presence)
{
    return Writer(options).write(dirfd, name, bytes, presence);
}

WriteStatus WriteFile(const std::string& path, std::string_view bytes, const WriteOptions& options)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    Folder f(folder);
    if (!f.ok())
        return WriteStatus::CannotCreate;
    return WriteFileAt(f.fd(), name, bytes, options);
}

Folder::Folder(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RemoveStaleTemporaries(int dirfd)
{
    int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    while (dirent* e = ::readdir(d))
        RemoveIfStaleTemporary(dirfd, e->d_name);
    ::closedir(d);
}

void RemoveIfStaleTemporary(int dirfd, const char* name)
{
    if (name[0] == '.' && StaleTemporary(name)) {
        Step();
        ::unlinkat(dirfd, name, 0);
    }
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
    std::string folder, name;
    SplitPath(path, folder, name);
    Folder f(folder);
    if (!f.ok())
        return false;
    RemoveStaleTemporaries(f.fd());
    WriteOptions o;
    o.durable = true;
    WriteStatus status = WriteFileAt(f.fd(), name, bytes, o);
    return status == WriteStatus::Written || status == WriteStatus::Unchanged;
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

void SetWriteStepHook(WriteStepHook hook) { g_hook.store(hook); }

void UseNamedTemporaries(bool on) { g_namedTemporaries.store(on); }

}  // namespace musalbum
