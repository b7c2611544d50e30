// Test support: child processes, a full disk stood in for by a file size limit
// or by a small private file system, and the headless builder run as a program.
#pragma once
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace musalbum::test {

// The exit code a child returns when the machine does not allow what the test needs.
constexpr int Skip = 77;

// Runs body in a child process (a hang ends it after 30 s) and returns its exit
// code, 128 + the signal when a signal ended it, 98 when it threw.
int InChild(const std::function<int()>& body);

// In a child: gives it mount points of its own, unseen by the rest of the
// machine. False when this process may not.
bool PrivateMounts();

// Runs body in a child that sees a small file system of the given size
// ("64k", "1m") mounted at dir; Skip when no file system can be mounted here.
int InPrivateTmpfs(const std::filesystem::path& dir, const char* size, const std::function<int()>& body);

// A file size limit standing in for a full disk (writes past it fail with
// EFBIG), lifted on leaving the scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction m_old {};
    rlimit m_saved{};
};

struct ToolRun {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs musalbum-build with args, the locale variables given (all others of
// them unset), in folder cwd when one is given.
ToolRun RunBuildTool(const std::vector<std::string>& args, const std::map<std::string, std::string>& locale = {},
                     const std::filesystem::path& cwd = {});
// The same for any program (looked up in PATH when its name has no slash).
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& locale = {}, const std::filesystem::path& cwd = {});

}  // namespace musalbum::test
