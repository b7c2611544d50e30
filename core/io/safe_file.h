// Writing a file whole: the one way the program puts bytes on disk (Save, the
// background copy, every site file). A new or replaced file appears under its
// name only once every byte is written; a file already holding the bytes is
// left alone; the replaced file's owner, group, mode and extended attributes
// are kept; a symbolic link stays and the file it names is written (if the link
// is the user's own or the folder owner's, and what it names is its owner's).
// Every path is resolved by the writer itself, a name at a time, and a link on
// the way is followed by the same rules (Folder).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "core/io/fd.h"

namespace musalbum {

enum class WriteStatus {
    Written,       // the file now holds the bytes
    Unchanged,     // it held them already: not touched, not even its time
    CannotCreate,  // no file can be made there (no folder, no right, not a regular file)
    NotWritable,   // the file exists but its rights do not let this user write it
    Protected,     // the file is the one the caller must never write (the album file)
    WriteFailed,   // a write, flush or close failed (a full disk); the old file is whole
    ForeignLink,   // a link another user planted, or leading to what is not its owner's: not followed
};

// Why this thread's last write (or Folder) that failed did.
enum class WriteCause {
    None,               // no reason known beyond the status
    System,             // a call failed: error holds its errno
    NoFreeBackupName,   // a write in place found every backup name taken
    ReplacedMeanwhile,  // the file was replaced or removed by another program while being written
};
struct WriteFault {
    WriteCause cause = WriteCause::None;
    int error = 0;
};
WriteFault LastWriteFault();

struct WriteOptions {
    bool durable = false;               // flushed to disk before and after it takes its name
    FileId protect;                     // never written over (refused with Protected)
    bool createOnly = false;            // only a new file: whatever is under the name stays (CannotCreate)
};

// What the caller already knows of a name in the folder (from one listing).
enum class Presence { Unknown, Absent, Present };

// Writes bytes as the file name in the folder dirfd (a descriptor of a folder).
// On any failure the old file is as it was and nothing new remains under a name
// of its own. Thread-safe for different names. On ForeignLink, link (if given)
// gets the refused link's path, from the folder unless absolute (LinkPath).
WriteStatus WriteFileAt(int dirfd, const std::string& name, std::string_view bytes, const WriteOptions& options,
                        Presence presence = Presence::Unknown, std::string* link = nullptr);

// A link's path as the writer tells it (from folder unless absolute) joined to
// the folder's path.
std::string LinkPath(const std::string& folder, const std::string& link);

struct User;

// Writes a file's bytes into the new file fd (empty, at offset 0; it may seek
// and write anywhere): for a file too large to hold in memory. False on any
// failure, and nothing of it remains.
using FileFiller = std::function<bool(int fd)>;

// The same for many files: who the user is is looked up once.
class FileWriter {
public:
    explicit FileWriter(const WriteOptions& options);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    WriteStatus write(int dirfd, const std::string& name, std::string_view bytes,
                      Presence presence = Presence::Unknown, std::string* link = nullptr) const;
    // The same with the bytes written by fill: never compared with the file
    // there (it is replaced), and never written in place.
    WriteStatus write(int dirfd, const std::string& name, const FileFiller& fill,
                      Presence presence = Presence::Unknown, std::string* link = nullptr) const;

    // What the batched look judges files by.
    const WriteOptions& options() const;
    const User& user() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The same for a path; its folder is opened for the one file.
WriteStatus WriteFile(const std::string& path, std::string_view bytes, const WriteOptions& options);

// A folder held open while many files are written into it. Its path is walked a
// name at a time; a link on the way is followed only when it is this user's own
// or its folder owner's, and only into a folder of its owner (a link of this
// user or of root leads anywhere).
class Folder {
public:
    explicit Folder(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    bool ok() const { return m_fd.ok(); }
    int fd() const { return m_fd.get(); }
    // Why it is not open: CannotCreate, or ForeignLink with the link's path.
    WriteStatus status() const { return m_status; }
    const std::string& link() const { return m_link; }

private:
    void open(const std::string& path);
    Fd m_fd;
    WriteStatus m_status = WriteStatus::CannotCreate;
    std::string m_link;
};

// Removes what an earlier run of the program, killed at the wrong moment, left in
// the folder: temporaries of its own naming whose process no longer runs.
void RemoveStaleTemporaries(int dirfd);
// The same for one name met while listing the folder.
void RemoveIfStaleTemporary(int dirfd, const char* name);

// The folder part and the name part of a path ("." for a bare name).
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// Save's way: writes bytes to path whole and flushed to disk (WriteFileAt), first
// clearing the folder of temporaries a killed run left. False on any failure,
// also when the existing file's rights do not let the user write it; then the
// old file is untouched. A file already holding the bytes is left alone. The
// writer's answer goes to status when one is given, a refused link's path to link.
bool ReplaceFileSafely(const std::string& path, std::string_view bytes, WriteStatus* status = nullptr,
                       std::string* link = nullptr);

// Copies source over destination the same way, so the destination is either the
// old file or a whole copy. Nothing happens when the two paths name one file.
// False when nothing was copied.
bool CopyFileSafely(const std::string& source, const std::string& destination);

// For tests: called before every step that changes the file system, from the
// writing thread. Null (the default) costs nothing.
using WriteStepHook = void (*)();
void SetWriteStepHook(WriteStepHook hook);
// For tests: behave as on a file system that refuses unnamed files.
void UseNamedTemporaries(bool on);
// The backup a write in place of path made and a kill left behind: NAME~ or
// NAME~N~ beside it, marked as this program's own by an extended attribute
// naming the file (a NAME~ of the user's is never taken for one); empty when
// there is none.
std::string InterruptedWriteBackup(const std::string& path);

}  // namespace musalbum
