#include "core/site/site_list.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace musalbum {

namespace {

constexpr std::string_view Header = "musalbum site files 1\n";

void Mix(std::uint64_t& h, std::string_view bytes)
{
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001b3ULL;
    h = (h ^ 0xff) * 0x100000001b3ULL;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

bool PlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != SiteListName;
}

}  // namespace

std::string FormatSiteList(const std::vector<ListedFile>& files)
{
    std::string out(Header);
    char numbers[80];
    for (const ListedFile& f : files) {
        std::snprintf(numbers, sizeof numbers, "%" PRIu64 "\t%" PRId64 "\t%016" PRIx64 "\t", f.size,
                      f.mtimeNs, f.sources);
        out += numbers;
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
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;  // a cut line
        const std::string line(text.substr(0, end));
        text.remove_prefix(end + 1);
        ListedFile f;
        int nameAt = -1;
        if (std::sscanf(line.c_str(), "%" SCNu64 "\t%" SCNd64 "\t%" SCNx64 "\t%n", &f.size, &f.mtimeNs,
                        &f.sources, &nameAt) != 3 ||
            nameAt < 0)
            continue;
        f.name = line.substr(std::size_t(nameAt));
        if (PlainName(f.name))
            files.push_back(std::move(f));
    }
    return files;
}

void AddSource(std::uint64_t& print, const std::string& path)
{
    Mix(print, path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%lld %lld.%09ld", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
    Mix(print, numbers);
}

bool FileNow(int dirfd, const char* name, std::uint64_t& size, std::int64_t& mtimeNs)
{
    struct stat st {};
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = std::uint64_t(st.st_size);
    mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::vector<ListedFile> RemoveStaleFiles(int dirfd, const std::vector<ListedFile>& old,
                                         const std::vector<std::string>& kept, const FileId& protect)
{
    std::unordered_set<std::string_view> keep(kept.begin(), kept.end());
    std::vector<ListedFile> still;
    for (const ListedFile& f : old) {
        if (!PlainName(f.name) || keep.count(f.name))
            continue;
        struct stat st {};
        if (::fstatat(dirfd, f.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            std::uint64_t(st.st_size) != f.size ||
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != f.mtimeNs)
            continue;  // gone, or the user's now: no longer ours
        if (protect == FileId{st.st_dev, st.st_ino, true})
            continue;
        if (::unlinkat(dirfd, f.name.c_str(), 0) != 0 && errno != ENOENT)
            still.push_back(f);
    }
    return still;
}

}  // namespace musalbum
