// The list of what the site writer wrote, kept in the album directory: each
// file's name, size and modification time, and for a file made from others
// (an album's .zip, a cover's thumbnail) a print of those sources. A later run
// removes a file on the list that it no longer writes only while the file is
// as written; it re-makes a zip or thumbnail only when its sources changed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/fd.h"

namespace musalbum {

inline constexpr const char* SiteListName = ".musalbum-site";

struct ListedFile {
    std::string name;  // in the album directory
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t sources = 0;  // the sources' print; 0 for a file made from the catalog alone
    bool operator==(const ListedFile&) const = default;
};

std::string FormatSiteList(const std::vector<ListedFile>& files);
// The list as read; a line that is not one of ours is left out (its file is then never removed).
std::vector<ListedFile> ParseSiteList(std::string_view text);

// Adds a source file (its path, size and time) to a print; a missing file adds its path alone.
void AddSource(std::uint64_t& print, const std::string& path);
inline constexpr std::uint64_t EmptyPrint = 0xcbf29ce484222325ULL;

// The file's size and time now (not following a link); false when it is no regular file.
bool FileNow(int dirfd, const char* name, std::uint64_t& size, std::int64_t& mtimeNs);

// Removes from the folder each file listed in old that is not kept and is
// still as listed (a regular file of the listed size and time). Returns the
// old entries that stay listed: those it could not remove. A name that is no
// plain name in the folder, the list itself or the file protect, is never touched.
std::vector<ListedFile> RemoveStaleFiles(int dirfd, const std::vector<ListedFile>& old,
                                         const std::function<bool(const std::string&)>& kept,
                                         const FileId& protect = {});

}  // namespace musalbum
