/*
 * Implements the file helpers: a unique temporary folder created by mkdtemp and removed
 * recursively, whole-file binary reads and writes that fail the test on error, joining lines with
 * CR LF, and a snapshot of one folder's files.
 */
#include "files.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

#include "core/site/site_list.h"

namespace musalbum::test {

TempDir::TempDir()
{
    std::string t = (std::filesystem::temp_directory_path() / "musalbum-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and then kept as
    // the path.
    if (!::mkdtemp(t.data()))
        throw std::runtime_error("mkdtemp");
    path = t;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << "cannot open " << path.string();
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing first flushes the buffer, so a write that fails only at the flush still shows in
    // good().
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path.string();
}

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> out;
    // directory_iterator does not go into subfolders, so only files directly in dir are read.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != SiteListName)
            out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

}  // namespace musalbum::test
