// Test support: a temporary folder removed with its contents, whole-file reads
// and writes, lines as CR LF bytes.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace musalbum::test {

struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The whole file; a file that cannot be opened fails the test (and reads as "").
std::string ReadBytes(const std::filesystem::path& path);
// The regular files directly in dir, by name, with their bytes; the site
// writer's list of what it wrote (SiteListName) left out.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir);
// Writes the file whole, replacing what it held; a failed write fails the test.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// The bytes a file of these lines holds: CR LF after every line.
std::string Crlf(const std::vector<std::string>& lines);

}  // namespace musalbum::test
