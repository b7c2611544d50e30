// What the writer (safe_file) and the batched look (unchanged_finder) agree on:
// whose rights a file is judged by, and which file the writer leaves alone.
#pragma once
#include <cstdint>
#include <string_view>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <vector>

#include "core/io/fd.h"

namespace musalbum {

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
    bool canKeepOwner(const struct stat& st) const
    {
        return root() || (st.st_uid == uid && member(st.st_gid));
    }
};

// What is known of the file already under a name.
struct FileLook {
    mode_t mode = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t size = 0;
};

enum class Verdict { NotRegular, Protected, NotWritable, Unchanged, Replace };

// What the writer does with the file found under a name, given its new size:
// a regular file, not the protected one, that this user may write (mayWrite())
// and that holds exactly the new bytes (holds(), asked only when the size is
// right) is left alone.
template <class MayWrite, class Holds>
Verdict Judge(const FileLook& f, const FileId& protect, std::size_t size, MayWrite mayWrite, Holds holds)
{
    if (!S_ISREG(f.mode))
        return Verdict::NotRegular;
    if (protect == FileId{f.dev, f.ino, true})
        return Verdict::Protected;
    if (!mayWrite())
        return Verdict::NotWritable;
    if (f.size == size && holds())
        return Verdict::Unchanged;
    return Verdict::Replace;
}

}  // namespace musalbum
