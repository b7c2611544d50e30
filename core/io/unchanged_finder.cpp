#include "core/io/unchanged_finder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "core/io/write_rules.h"

namespace musalbum {

namespace {

std::atomic<bool> g_batchedLook{true};  // tests: as where io_uring is refused

}  // namespace

// The batch goes to the kernel in two rounds: first every file is opened, then
// each open file is read and, linked, looked at (statx of the open file: its kind,
// rights, size and identity) and closed. Looking at the open file rather than the
// name spares a second search of the folder and sees the very file read.
// A pipe or device in a site file's place is never waited on nor drained: the
// read comes after a file advice, which a pipe refuses (ESPIPE) and so cancels
// the rest of its chain, and asks not to wait (a device answers at once or not).
struct UnchangedFinder::Impl {
    static constexpr std::size_t Largest = 256 * 1024;  // bigger files are compared one by one
    enum Op { Advise, Read, Stat, Close };
    const FileWriter& writer;
    io_uring ring{};
    bool ready = false;
    std::vector<char> space;
    struct statx info[Batch];
    int fd[Batch];
    int result[Batch][4];

    explicit Impl(const FileWriter& w) : writer(w)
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
            io_uring_prep_openat(e, dirfd, files[k].name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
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
            io_uring_sqe* e = io_uring_get_sqe(&ring);
            io_uring_prep_fadvise(e, fd[k], 0, 0, POSIX_FADV_NORMAL);
            e->flags |= IOSQE_IO_LINK;  // refused by a pipe: nothing after it runs
            io_uring_sqe_set_data64(e, k * 4 + Advise);
            // The read holds the file for itself; the look is done before the close.
            e = io_uring_get_sqe(&ring);
            io_uring_prep_read(e, fd[k], where[k], unsigned(size), 0);
            e->rw_flags = RWF_NOWAIT;
            e->flags |= IOSQE_IO_HARDLINK;  // looked at whatever the read gave
            io_uring_sqe_set_data64(e, k * 4 + Read);
            e = io_uring_get_sqe(&ring);
            io_uring_prep_statx(e, fd[k], "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
                                STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO | STATX_SIZE |
                                    STATX_MTIME,
                                &info[k]);
            e->flags |= IOSQE_IO_HARDLINK;  // closed whatever the look gave
            io_uring_sqe_set_data64(e, k * 4 + Stat);
            e = io_uring_get_sqe(&ring);
            io_uring_prep_close(e, fd[k]);
            io_uring_sqe_set_data64(e, k * 4 + Close);
            asked += 4;
        }
        bool ok = round(asked, [&](std::uint64_t d, int res) { result[d / 4][d % 4] = res; });
        for (std::size_t k = 0; k < count; ++k)
            if (fd[k] >= 0 && result[k][Close] == -ECANCELED)
                ::close(fd[k]);  // never reached the kernel's close
        if (!ok)
            return;
        const FileId& protect = writer.options().protect;
        const User& user = writer.user();
        for (std::size_t k = 0; k < count; ++k) {
            if (!where[k] || result[k][Advise] != 0 || result[k][Stat] != 0)
                continue;
            const struct statx& x = info[k];
            const std::size_t size = files[k].bytes.size();
            const FileLook look{x.stx_mode, makedev(x.stx_dev_major, x.stx_dev_minor), x.stx_ino, x.stx_size};
            // A file writable only through its access list is left to write(), which asks.
            files[k].unchanged =
                Judge(
                    look, protect, size, [&] { return user.writeBit(x.stx_uid, x.stx_gid, x.stx_mode); },
                    [&] {
                        return result[k][Read] == int(size) &&
                               std::memcmp(where[k], files[k].bytes.data(), size) == 0;
                    }) == Verdict::Unchanged;
            files[k].mtimeNs = std::int64_t(x.stx_mtime.tv_sec) * 1000000000 + x.stx_mtime.tv_nsec;
        }
    }
};

UnchangedFinder::UnchangedFinder(const FileWriter& writer) : m_impl(new Impl(writer)) {}

UnchangedFinder::~UnchangedFinder() = default;

void UnchangedFinder::find(int dirfd, BatchFile* files, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        files[k].unchanged = false;
    for (std::size_t start = 0; m_impl->ready && start < count; start += Batch)
        m_impl->find(dirfd, files + start, std::min(Batch, count - start));
}

void UseBatchedLook(bool on) { g_batchedLook.store(on); }

}  // namespace musalbum
