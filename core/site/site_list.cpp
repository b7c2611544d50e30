/*
 * Writes and reads the site list, keeps prints of source files, and removes files an earlier run
 * listed but this run no longer writes. FormatSiteList emits a header line, then one line per
 * file: size and time in decimal, the sources print in 16 hex digits, then the name, separated by
 * tabs. ParseSiteList reads that form back and drops any line that does not fit it. AddSource
 * mixes a path and its stat into a print started from EmptyPrint. RemoveStaleFiles checks each old
 * entry against the file as it stands now before unlinking it.
 */
#include "core/site/site_list.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace musalbum {

namespace {

// A text that does not start with exactly this line parses as an empty list, so a list in any
// other form removes nothing.
constexpr std::string_view Header = "musalbum site files 1\n";

// Folds each byte into h by xor, then a multiply that wraps at 64 bits, so the order of bytes and
// of calls changes the result.
void Mix(std::uint64_t& h, std::string_view bytes)
{
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ULL;
    h = (h ^ 0xff) * 0x100000001b3ULL;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

// Keeps entries to names directly inside the folder, never the list file itself, so a removal
// cannot reach another folder or delete the list.
bool PlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != SiteListName;
}

}  // namespace

std::string FormatSiteList(const std::vector<ListedFile>& files)
{
    std::string out(Header);
    out.reserve(Header.size() + files.size() * 64);
    char numbers[96];
    for (const ListedFile& f : files) {
        char* at = numbers;
        char* end = numbers + 48;  // two numbers of at most 20 digits each and their tabs
        at = std::to_chars(at, end, f.size).ptr;
        *at++ = '\t';
        at = std::to_chars(at, end, f.mtimeNs).ptr;
        *at++ = '\t';
        // The print in 16 hex digits, so every line of a list reads alike.
        char hex[17];
        // to_chars gives lowercase hex without leading zeros: 0x1f yields 2 digits, "1f", which
        // the loops below pad to "000000000000001f".
        const auto r = std::to_chars(hex, hex + 16, f.sources, 16);
        const std::size_t digits = std::size_t(r.ptr - hex);
        for (std::size_t k = digits; k < 16; ++k)
            *at++ = '0';
        for (std::size_t k = 0; k < digits; ++k)
            *at++ = hex[k];
        *at++ = '\t';
        out.append(numbers, std::size_t(at - numbers));
        out += f.name;
        out += '\n';
    }
    return out;
}

std::vector<ListedFile> ParseSiteList(std::string_view text)
{
    std::vector<ListedFile> files;
    if (text.substr(0, Header.size()) != Header)
        return files;
    text.remove_prefix(Header.size());
    // This reserves one entry per newline; a last line with no newline is not counted and is not
    // read.
    files.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')));
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;  // a cut line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ListedFile f;
        const char* p = line.data();
        const char* last = line.data() + line.size();
        auto field = [&](auto& value, int base) {
            const auto r = std::from_chars(p, last, value, base);
            // Each number must be followed directly by a tab. An overflowing number, a missing tab
            // or a line ending right after a number drops the whole line. The name is everything
            // after the third tab, including any further tabs.
            if (r.ec != std::errc() || r.ptr == last || *r.ptr != '\t')
                return false;
            p = r.ptr + 1;
            return true;
        };
        if (!field(f.size, 10) || !field(f.mtimeNs, 10) || !field(f.sources, 16))
            continue;
        f.name.assign(p, last);
        if (PlainName(f.name))
            files.push_back(std::move(f));
    }
    return files;
}

void AddSource(std::uint64_t& print, const std::string& path)
{
    Mix(print, path);
    struct stat st {};
    // When stat fails, only the path is mixed in, so a source that appears later changes the
    // print.
    if (::stat(path.c_str(), &st) != 0)
        return;
    char numbers[64];
    // Size 1200 at 5 s and 7 ns gives "1200 5.000000007"; the nanoseconds are always nine digits.
    std::snprintf(numbers, sizeof numbers, "%lld %lld.%09ld", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    Mix(print, numbers);
}

bool FileNow(int dirfd, const char* name, std::uint64_t& size, std::int64_t& mtimeNs)
{
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW a symbolic link is reported as the link itself, so S_ISREG fails
    // and false is returned.
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = std::uint64_t(st.st_size);
    // This is the same nanosecond formula RemoveStaleFiles uses, so a time taken here compares
    // equal to the listed one.
    mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::vector<ListedFile> RemoveStaleFiles(int dirfd, const std::vector<ListedFile>& old,
                                         const std::function<bool(const std::string&)>& kept,
                                         const FileId& protect)
{
    std::vector<ListedFile> still;
    for (const ListedFile& f : old) {
        if (!PlainName(f.name) || kept(f.name))
            continue;
        struct stat st {};
        if (::fstatat(dirfd, f.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            std::uint64_t(st.st_size) != f.size ||
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != f.mtimeNs)
            continue;  // gone, or the user's now: no longer ours
        // This skips the file whose device and inode match protect.
        if (protect == FileId{st.st_dev, st.st_ino, true})
            continue;
        // ENOENT means the file is already gone, so its entry is dropped. Any other failure keeps
        // the entry listed for a later run.
        if (::unlinkat(dirfd, f.name.c_str(), 0) != 0 && errno != ENOENT)
            still.push_back(f);
    }
    return still;
}

}  // namespace musalbum
