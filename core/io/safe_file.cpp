#include "core/io/safe_file.h"

#include <algorithm>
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
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "core/io/fd.h"
#include "core/io/paths.h"
#include "core/text/text_rules.h"
#include "core/io/write_rules.h"

namespace musalbum {

namespace {

thread_local WriteFault t_fault;

// Starts a write whose failure is to be told: no cause yet, no stale errno.
void BeginFault()
{
    t_fault = {};
    errno = 0;
}

// A failure a rule of the writer's own found, not the system.
WriteStatus Fault(WriteStatus status, WriteCause cause)
{
    t_fault = {cause, 0};
    return status;
}

// Ends a write: a failure no rule explained is the system's, by the errno of the
// call that failed (a call that succeeds leaves errno alone).
WriteStatus EndFault(WriteStatus status)
{
    const bool failed = status != WriteStatus::Written && status != WriteStatus::Unchanged;
    if (!failed)
        t_fault = {};
    else if (t_fault.cause == WriteCause::None && errno != 0)
        t_fault = {WriteCause::System, errno};
    return status;
}

std::atomic<WriteStepHook> g_hook{nullptr};
std::atomic<bool> g_namedTemporaries{false};  // tests: as where O_TMPFILE is refused
std::atomic<unsigned> g_tempCounter{0};

// Before every change to the file system (tests kill the process here).
inline void Step()
{
    if (WriteStepHook h = g_hook.load(std::memory_order_relaxed))
        h();
}

constexpr const char TempPrefix[] = ".musalbum-tmp.";  // + pid + "." + counter

bool WriteWhole(int fd, std::string_view bytes) { return WriteFull(fd, bytes, 0, Step); }

// What a file is to hold: bytes in memory, or a filler that writes them to the
// new file (a file too large to hold in memory), which is never compared.
struct Content {
    std::string_view bytes;
    const FileFiller* fill = nullptr;
    Content(std::string_view b) : bytes(b) {}
    explicit Content(const FileFiller& f) : fill(&f) {}
    std::size_t size() const { return fill ? std::size_t(-1) : bytes.size(); }
};

bool WriteWhole(int fd, const Content& c) { return c.fill ? (*c.fill)(fd) : WriteWhole(fd, c.bytes); }

// Whether the open file (of the bytes' size) holds exactly the bytes. Read, not
// mapped: another process may cut the file meanwhile, and a mapped page past its
// new end kills the reader; a read just comes back short, and the file differs.
bool HoldsBytes(int fd, std::string_view bytes)
{
    constexpr std::size_t Block = std::size_t(1) << 20;
    thread_local std::vector<char> buffer;
    const std::size_t want = std::min(bytes.size(), Block);
    if (buffer.size() < want)
        buffer.resize(std::max<std::size_t>(want, 64 * 1024));
    for (std::size_t at = 0; at < bytes.size(); at += Block) {
        const std::size_t part = std::min(bytes.size() - at, Block);
        if (ReadUpTo(fd, buffer.data(), part, off_t(at)) != part ||
            std::memcmp(buffer.data(), bytes.data() + at, part) != 0)
            return false;
    }
    return true;
}

bool ProcessGone(long pid) { return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Digits from p up to end as a number; -1 unless all digits (and not too many).
long Number(const char* p, const char* end)
{
    const std::string_view digits(p, std::size_t(end - p));
    std::size_t at = 0;
    const long n = long(ReadDigits(digits, at, 999999999));
    return at > 0 && at == digits.size() && digits.size() <= 9 ? n : -1;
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
    Fd fd(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.ok())
        ::fsync(fd.get());
}

// The owner the links followed so far ask the file to have, and the link asking.
struct Owner {
    bool set = false;
    uid_t uid = 0;
    std::string link;
};

class Writer {
public:
    Writer(const WriteOptions& o) : m_options(o), m_user(User::Current()) {}
    WriteStatus write(int dirfd, std::string name, const Content& bytes, Presence presence,
                      std::string* refused) const
    {
        BeginFault();
        return EndFault(attempt(dirfd, std::move(name), bytes, presence, refused));
    }
    const WriteOptions& options() const { return m_options; }
    const User& user() const { return m_user; }

private:
    WriteStatus attempt(int dirfd, std::string name, const Content& bytes, Presence presence,
                        std::string* refused) const;
    WriteStatus existing(int dirfd, const std::string& name, Fd file, const Content& bytes,
                         const Owner& owner) const;
    WriteStatus create(int dirfd, const std::string& name, const Content& bytes, mode_t mode, bool& exists) const;
    WriteStatus replace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                        const Content& bytes) const;
    WriteStatus inPlace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                        const Content& bytes) const;

    WriteOptions m_options;
    User m_user;
};

// The writer resolves every path itself, one name at a time, so that each link on
// the way is judged. The kernel's rule for links in shared folders, kept in every
// folder: a link is followed only when it is the caller's own or its folder
// owner's, never one another user planted.
bool MayFollow(uid_t link, uid_t folder, uid_t caller) { return link == caller || link == folder; }

// And it leads only to what belongs to its owner (as web servers match owners),
// so no one points another, root included, at a file of a third; the caller's
// own links and the system's (root's) lead anywhere.
bool LeadsAnywhere(uid_t link, uid_t caller) { return link == caller || link == 0; }
bool LeadsTo(uid_t link, uid_t target, uid_t caller) { return LeadsAnywhere(link, caller) || target == link; }

uid_t Caller() { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))); }

// What the walk opens: Written for a folder opened, else why not; on ForeignLink
// refused is the refused link's path, the walk's names joined to shown.
struct Walk {
    explicit Walk(uid_t who) : caller(who) {}
    uid_t caller;
    int hops = 0;
    std::string refused;

    WriteStatus folder(int start, std::string_view path, std::string shown, Fd& out)
    {
        const bool absolute = !path.empty() && path.front() == '/';
        if (absolute)
            shown = "/";
        Fd here(
            ::openat(absolute ? AT_FDCWD : start, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!here.ok())
            return WriteStatus::CannotCreate;
        for (std::size_t at = 0; at <= path.size();) {
            std::size_t end = path.find('/', at);
            if (end == std::string_view::npos)
                end = path.size();
            const std::string name(path.substr(at, end - at));
            at = end + 1;
            if (name.empty() || name == ".")
                continue;
            std::string where = Join(shown, name);
            const int fd = ::openat(here.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                here.reset(fd);
                shown = std::move(where);
                continue;
            }
            if (errno != ENOTDIR && errno != ELOOP)
                return WriteStatus::CannotCreate;
            Fd to;
            const WriteStatus st = link(here.get(), name, where, shown, to);
            if (st != WriteStatus::Written)
                return st;
            here = std::move(to);
            shown = std::move(where);
        }
        out = std::move(here);
        return WriteStatus::Written;
    }

    // Follows the link name in folder dirfd (met as where) to the folder it names.
    WriteStatus link(int dirfd, const std::string& name, const std::string& where, const std::string& shown,
                     Fd& out)
    {
        struct stat l {};
        struct stat f {};
        if (::fstatat(dirfd, name.c_str(), &l, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(l.st_mode) ||
            ::fstat(dirfd, &f) != 0 || ++hops > 40)
            return WriteStatus::CannotCreate;
        if (!MayFollow(l.st_uid, f.st_uid, caller))
            return refuse(where);
        std::string target;
        if (!ReadLink(dirfd, name, target))
            return WriteStatus::CannotCreate;
        Fd to;
        const WriteStatus st = folder(dirfd, target, shown, to);
        struct stat t {};
        if (st != WriteStatus::Written || ::fstat(to.get(), &t) != 0)
            return st == WriteStatus::Written ? WriteStatus::CannotCreate : st;
        if (!LeadsTo(l.st_uid, t.st_uid, caller))
            return refuse(where);
        out = std::move(to);
        return WriteStatus::Written;
    }

    WriteStatus refuse(const std::string& where)
    {
        refused = where;
        return WriteStatus::ForeignLink;
    }

    static bool ReadLink(int dirfd, const std::string& name, std::string& target)
    {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlinkat(dirfd, name.c_str(), buffer, sizeof buffer);
        if (n <= 0 || n >= ssize_t(sizeof buffer))
            return false;
        target.assign(buffer, std::size_t(n));
        return true;
    }
};

// The folder part of a path as text, "/" for the root's.
std::string FolderText(const std::string& path)
{
    const std::size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : p == 0 ? std::string("/") : path.substr(0, p);
}

WriteStatus Writer::attempt(int dirfd, std::string name, const Content& bytes, Presence presence,
                            std::string* refused) const
{
    Fd linkFolder;
    std::string shown = name;  // the name as reached from the first folder
    Owner owner;               // whom the file must belong to, by the links followed
    auto refuse = [&](const std::string& link) {
        if (refused)
            *refused = link;
        return WriteStatus::ForeignLink;
    };
    for (int hop = 0; hop < 40; ++hop) {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return WriteStatus::CannotCreate;
        if (m_options.createOnly) {
            bool exists = false;
            return create(dirfd, name, bytes, 0666, exists);
        }
        if (presence != Presence::Absent) {
            int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                const WriteStatus st = existing(dirfd, name, Fd(fd), bytes, owner);
                return st == WriteStatus::ForeignLink ? refuse(owner.link) : st;
            }
            if (errno == ELOOP) {
                // A symbolic link stays; what it names (maybe nothing yet) is written.
                struct stat link {};
                struct stat folder {};
                if (::fstatat(dirfd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
                    ::fstat(dirfd, &folder) != 0)
                    return WriteStatus::CannotCreate;
                if (!MayFollow(link.st_uid, folder.st_uid, m_user.uid))
                    return refuse(shown);
                if (!LeadsAnywhere(link.st_uid, m_user.uid)) {
                    if (owner.set && owner.uid != link.st_uid)
                        return refuse(shown);
                    owner = {true, link.st_uid, shown};
                }
                std::string target, where, last;
                if (!Walk::ReadLink(dirfd, name, target))
                    return WriteStatus::CannotCreate;
                SplitPath(target, where, last);
                if (last.empty() || last == "." || last == "..")
                    return WriteStatus::CannotCreate;
                Walk walk(m_user.uid);
                const std::string from = FolderText(shown);
                const WriteStatus st = walk.folder(dirfd, where, from, linkFolder);
                if (st == WriteStatus::ForeignLink)
                    return refuse(walk.refused);
                if (st != WriteStatus::Written)
                    return st;
                dirfd = linkFolder.get();
                name = std::move(last);
                shown = target.front() == '/' ? target : Join(from, target);
                presence = Presence::Unknown;
                continue;
            }
            if (errno == EACCES) {
                // There, but not readable: compared with nothing, replaced if it may be written.
                struct stat st {};
                if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    const WriteStatus r = existing(dirfd, name, Fd(), bytes, owner);
                    return r == WriteStatus::ForeignLink ? refuse(owner.link) : r;
                }
            }
            if (errno != ENOENT)
                return WriteStatus::CannotCreate;
        }
        if (owner.set) {
            // A new file behind a link goes only into a folder of the link's owner.
            struct stat folder {};
            if (::fstat(dirfd, &folder) != 0)
                return WriteStatus::CannotCreate;
            if (folder.st_uid != owner.uid)
                return refuse(owner.link);
        }
        bool exists = false;
        WriteStatus status = create(dirfd, name, bytes, 0666, exists);
        if (!exists)
            return status;
        presence = Presence::Unknown;  // a file came meanwhile
    }
    return WriteStatus::CannotCreate;
}

WriteStatus Writer::existing(int dirfd, const std::string& name, Fd file, const Content& bytes,
                             const Owner& owner) const
{
    struct stat st {};
    int r = file.ok() ? ::fstat(file.get(), &st) : ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    if (r != 0)
        return WriteStatus::CannotCreate;
    if (owner.set && st.st_uid != owner.uid)
        return WriteStatus::ForeignLink;
    const FileLook look{st.st_mode, st.st_dev, st.st_ino, std::uint64_t(st.st_size)};
    switch (Judge(
        look, m_options.protect, bytes.size(), [&] { return m_user.mayWrite(st, dirfd, name.c_str()); },
        [&] { return !bytes.fill && file.ok() && HoldsBytes(file.get(), bytes.bytes); })) {
    case Verdict::NotRegular:
        return WriteStatus::CannotCreate;
    case Verdict::Protected:
        return WriteStatus::Protected;
    case Verdict::NotWritable:
        return WriteStatus::NotWritable;
    case Verdict::Unchanged:
        return WriteStatus::Unchanged;
    case Verdict::Replace:
        break;
    }
    return replace(dirfd, name, file.get(), st, bytes);
}

WriteStatus Writer::create(int dirfd, const std::string& name, const Content& bytes, mode_t mode,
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

// Whether a rename over the file would be refused: in a sticky folder only the
// file's owner and the folder's may replace it.
bool RenameRefused(int dirfd, const struct stat& st, const User& user)
{
    struct stat folder {};
    if (user.root() || st.st_uid == user.uid || ::fstat(dirfd, &folder) != 0)
        return false;
    return (folder.st_mode & S_ISVTX) && folder.st_uid != user.uid;
}

// A file whose owner a new file cannot keep (another user's, shared through its
// group) is still replaced by a new file renamed over it wherever the folder
// allows, so a killed write leaves the old file or the new, never a mix: the
// saver becomes its owner; its group, mode bits (& 0777) and extended attributes
// stay. Only where the rename is refused (a sticky folder), or the group cannot
// be kept, is it written in place, behind a backup (inPlace).
WriteStatus Writer::replace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                            const Content& bytes) const
{
    const bool keepOwner = m_user.canKeepOwner(st);
    if (!keepOwner && RenameRefused(dirfd, st, m_user))
        return inPlace(dirfd, name, oldFd, st, bytes);
    NewFile f;
    if (MakeNewFile(dirfd, 0600, f) != Made::Ok)
        return WriteStatus::CannotCreate;
    bool ok = WriteWhole(f.fd.get(), bytes);
    if (ok) {
        Step();
        if (::fchown(f.fd.get(), keepOwner ? st.st_uid : uid_t(-1), st.st_gid) != 0) {
            Discard(dirfd, f);
            return inPlace(dirfd, name, oldFd, st, bytes);
        }
        if (oldFd >= 0)
            CopyExtendedAttributes(oldFd, f.fd.get());
        Step();
        ok = ::fchmod(f.fd.get(), st.st_mode & (keepOwner ? 07777 : 0777)) == 0;
    }
    if (ok && m_options.durable)
        ok = ::fsync(f.fd.get()) == 0;
    if (!ok) {
        Discard(dirfd, f);
        return WriteStatus::WriteFailed;
    }
    if (!PutInPlace(dirfd, f, name.c_str(), true)) {
        const int refused = errno;
        Discard(dirfd, f);
        if (!keepOwner && (refused == EPERM || refused == EACCES))
            return inPlace(dirfd, name, oldFd, st, bytes);
        return WriteStatus::CannotCreate;
    }
    if (!f.fd.close())
        return WriteStatus::WriteFailed;
    if (m_options.durable)
        SyncFolder(dirfd);
    return WriteStatus::Written;
}

constexpr const char* BackupMark = "user.musalbum.backup-of";
constexpr int BackupChoices = 1000;

// The name of the k-th choice of backup: NAME~, then NAME~1~, NAME~2~, ..., cut
// to the longest name the file system takes.
std::string BackupName(const std::string& name, int k)
{
    const std::string suffix = k == 0 ? std::string("~") : "~" + std::to_string(k) + "~";
    return name.substr(0, CharacterCut(name, NAME_MAX - suffix.size())) + suffix;
}

struct Backup {
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
};

// A whole copy of the file about to be written in place, under the first free
// backup name: made exclusively, so no file already there is ever replaced; of
// the file's group and its mode & 0660, so its owner and group can read it back;
// flushed with its folder before the file is touched.
bool MakeBackup(int dirfd, const std::string& name, std::string_view old, const struct stat& st, Backup& out)
{
    NewFile f;
    if (MakeNewFile(dirfd, 0600, f) != Made::Ok)
        return false;
    bool ok = WriteWhole(f.fd.get(), old);
    if (ok) {
        Step();
        const bool group = ::fchown(f.fd.get(), uid_t(-1), st.st_gid) == 0;
        Step();
        ok = ::fchmod(f.fd.get(), st.st_mode & (group ? 0660 : 0600)) == 0;
    }
    // Marked as this program's own, so that Open can tell a save cut off from a
    // NAME~ of the user's; a file system without extended attributes goes unmarked.
    if (ok)
        ::fsetxattr(f.fd.get(), BackupMark, name.data(), name.size(), 0);
    struct stat made {};
    ok = ok && ::fsync(f.fd.get()) == 0 && ::fstat(f.fd.get(), &made) == 0;
    for (int k = 0; ok && k < BackupChoices; ++k) {
        std::string candidate = BackupName(name, k);
        if (PutInPlace(dirfd, f, candidate.c_str(), false)) {
            SyncFolder(dirfd);
            out = {std::move(candidate), made.st_dev, made.st_ino};
            return true;
        }
        ok = errno == EEXIST;
        if (ok && k + 1 == BackupChoices)
            Fault(WriteStatus::CannotCreate, WriteCause::NoFreeBackupName);
    }
    Discard(dirfd, f);
    return false;
}

// Removes the backup this run made, and nothing that took its name meanwhile.
void DropBackup(int dirfd, const Backup& b)
{
    struct stat now {};
    Step();
    if (::fstatat(dirfd, b.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == b.dev &&
        now.st_ino == b.ino)
        ::unlinkat(dirfd, b.name.c_str(), 0);
}

// Written where it is, as a careful editor does: first a backup beside it, then
// the new bytes over the old, every write checked; on failure the old bytes go
// back. The backup is removed once the file is whole (or its old bytes are back);
// it stays only if the program dies half way. No backup, no write.
WriteStatus Writer::inPlace(int dirfd, const std::string& name, int oldFd, const struct stat& st,
                            const Content& bytes) const
{
    if (oldFd < 0 || bytes.fill)
        return WriteStatus::CannotCreate;  // a filled file is only ever made new
    std::string old(std::size_t(st.st_size), '\0');
    if (!ReadFull(oldFd, old.data(), old.size(), 0))
        return WriteStatus::CannotCreate;
    Backup backup;
    if (!MakeBackup(dirfd, name, old, st, backup))
        return WriteStatus::CannotCreate;
    Step();
    Fd out(::openat(dirfd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat now {};
    if (!out.ok() || ::fstat(out.get(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        const int err = errno;
        const bool replaced = out.ok() || err == ENOENT;
        DropBackup(dirfd, backup);
        if (replaced)
            return Fault(WriteStatus::CannotCreate, WriteCause::ReplacedMeanwhile);
        errno = err;
        return WriteStatus::CannotCreate;
    }
    bool ok = WriteFull(out.get(), bytes.bytes, 0, Step);
    if (ok) {
        Step();
        ok = ::ftruncate(out.get(), off_t(bytes.size())) == 0;
    }
    ok = ok && ::fsync(out.get()) == 0;
    if (!ok) {
        // The old bytes fit where they were: put them back.
        bool restored = WriteFull(out.get(), old, 0, Step) &&
                        ::ftruncate(out.get(), off_t(old.size())) == 0 && ::fsync(out.get()) == 0;
        if (restored)
            DropBackup(dirfd, backup);
        return WriteStatus::WriteFailed;
    }
    if (!out.close())
        return WriteStatus::WriteFailed;
    DropBackup(dirfd, backup);
    return WriteStatus::Written;
}

}  // namespace

WriteFault LastWriteFault()
{
    return t_fault;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".")
             : slash == 0               ? std::string("/")
                                        : std::string(PathFolder(path));
    name = PathName(path);
}

struct FileWriter::Impl {
    Writer writer;
};

FileWriter::FileWriter(const WriteOptions& options) : m_impl(new Impl{Writer(options)}) {}

FileWriter::~FileWriter() = default;

const WriteOptions& FileWriter::options() const { return m_impl->writer.options(); }

const User& FileWriter::user() const { return m_impl->writer.user(); }

WriteStatus FileWriter::write(int dirfd, const std::string& name, std::string_view bytes, Presence presence,
                              std::string* link) const
{
    return m_impl->writer.write(dirfd, name, bytes, presence, link);
}

WriteStatus FileWriter::write(int dirfd, const std::string& name, const FileFiller& fill, Presence presence,
                              std::string* link) const
{
    return m_impl->writer.write(dirfd, name, Content(fill), presence, link);
}

WriteStatus WriteFileAt(int dirfd, const std::string& name, std::string_view bytes, const WriteOptions& options,
                        Presence presence, std::string* link)
{
    return Writer(options).write(dirfd, name, bytes, presence, link);
}

std::string LinkPath(const std::string& folder, const std::string& link)
{
    return link.empty() || link.front() == '/' || folder == "." ? link : Join(folder, link);
}

WriteStatus WriteFile(const std::string& path, std::string_view bytes, const WriteOptions& options)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    Folder f(folder);
    if (!f.ok())
        return f.status();
    return WriteFileAt(f.fd(), name, bytes, options);
}

Folder::Folder(const std::string& path)
{
    BeginFault();
    open(path);
    EndFault(m_fd.ok() ? WriteStatus::Written : m_status);
}

void Folder::open(const std::string& path)
{
    if (path.empty())
        return;
    Walk walk(Caller());
    Fd found;
    m_status = walk.folder(AT_FDCWD, path, std::string(), found);
    if (m_status == WriteStatus::ForeignLink)
        m_link = std::move(walk.refused);
    if (m_status != WriteStatus::Written)
        return;
    // Opened for reading where it may be (to list it, to flush it), else as a place.
    m_fd.reset(::openat(found.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_fd.ok() && errno == EACCES)
        m_fd = std::move(found);
    if (!m_fd.ok())
        m_status = WriteStatus::CannotCreate;
}

Folder::~Folder() = default;

void RemoveStaleTemporaries(int dirfd)
{
    FolderListing listing(dirfd);
    while (dirent* e = listing.next())
        RemoveIfStaleTemporary(dirfd, e->d_name);
}

void RemoveIfStaleTemporary(int dirfd, const char* name)
{
    if (name[0] == '.' && StaleTemporary(name)) {
        Step();
        ::unlinkat(dirfd, name, 0);
    }
}

bool ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteStatus* status,
                       std::string* link)
{
    std::string folder, name, refused;
    SplitPath(path, folder, name);
    Folder f(folder);
    WriteStatus result = f.status();
    if (f.ok()) {
        RemoveStaleTemporaries(f.fd());
        WriteOptions o;
        o.durable = true;
        result = WriteFileAt(f.fd(), name, bytes, o, Presence::Unknown, &refused);
        refused = refused == name ? path : LinkPath(folder, refused);
    } else {
        refused = f.link();
    }
    if (status)
        *status = result;
    if (link && result == WriteStatus::ForeignLink)
        *link = refused;
    return result == WriteStatus::Written || result == WriteStatus::Unchanged;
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

std::string InterruptedWriteBackup(const std::string& path)
{
    std::string folder, name;
    SplitPath(path, folder, name);
    // The backups are made under the first free name: a marked one lies among
    // the first names taken, and the search ends at the first name not there.
    for (int k = 0; k < BackupChoices; ++k) {
        const std::string candidate = (folder == "/" ? "/" : folder + "/") + BackupName(name, k);
        char mark[NAME_MAX + 1];
        const ssize_t n = ::lgetxattr(candidate.c_str(), BackupMark, mark, sizeof mark);
        if (n < 0 && (errno == ENOENT || errno == ENOTSUP))
            return std::string();
        if (n >= 0 && std::string_view(mark, std::size_t(n)) == name)
            return candidate;
    }
    return std::string();
}

}  // namespace musalbum
