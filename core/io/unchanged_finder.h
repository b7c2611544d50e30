// The batched look: before a site is written, the files already holding their
// bytes are found a batch at a time instead of one by one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/io/safe_file.h"

namespace musalbum {

// One file of a batch looked at before writing: its name in the folder and its
// new bytes; the look sets unchanged, and for an unchanged file its
// modification time (the site's list of written files keeps it).
struct BatchFile {
    const char* name = nullptr;
    std::string_view bytes;
    bool unchanged = false;
    std::int64_t mtimeNs = 0;
};

// Finds the files of a batch that FileWriter::write would leave alone as they
// are: regular files of this user's rights holding exactly their bytes. The
// whole batch costs a couple of calls into the kernel (io_uring) instead of four
// a file; where the kernel refuses io_uring nothing is marked and write() tells
// file by file. One finder a thread; a file not marked may still be unchanged.
class UnchangedFinder {
public:
    static constexpr std::size_t Batch = 32;  // files looked at in one go
    explicit UnchangedFinder(const FileWriter& writer);
    ~UnchangedFinder();
    UnchangedFinder(const UnchangedFinder&) = delete;
    UnchangedFinder& operator=(const UnchangedFinder&) = delete;
    void find(int dirfd, BatchFile* files, std::size_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// For tests and benchmarks: whether UnchangedFinder may use io_uring (it may by
// default); off, it marks nothing, as where the kernel refuses io_uring.
void UseBatchedLook(bool on);

}  // namespace musalbum
