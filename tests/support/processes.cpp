/*
 * Runs test code and other programs in forked children, so that crashes, hangs, mount changes and
 * exit statuses stay out of the test process. InChild is the base that InPrivateTmpfs wraps to
 * give the child its own mount namespace and a small tmpfs. RunProgram forks on its own, sends the
 * child's output into files of a temporary folder, and reads them back after the wait.
 * FileSizeLimit lowers the file size limit for its scope, and children forked meanwhile inherit
 * it.
 */
#include "processes.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

namespace musalbum::test {

int InChild(const std::function<int()>& body)
{
    // Flushing every stdio stream before fork keeps buffered output from being written twice, once
    // by each process.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(30);
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            code = 98;
        } catch (...) {
            code = 97;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    // A child ended by SIGKILL (9) gives 137, and a hang ended by the alarm gives 128 + SIGALRM;
    // -1 above means fork or wait failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PrivateMounts()
{
    // The recursive private remount keeps mounts made later in this namespace from spreading to
    // the rest of the machine; if unshare fails, no mount is tried.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

int InPrivateTmpfs(const std::filesystem::path& dir, const char* size, const std::function<int()>& body)
{
    return InChild([&] {
        const std::string options = std::string("size=") + size;
        // Either step failing, for example without the right to mount, gives Skip instead of a
        // failure.
        if (!PrivateMounts() || ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return Skip;
        const int code = body();
        ::umount(dir.c_str());
        return code;
    });
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process; only the soft limit is lowered, so the destructor can raise it back.
    EXPECT_EQ(::sigaction(SIGXFSZ, &ignore, &m_old), 0);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
    rlimit small = m_saved;
    small.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::sigaction(SIGXFSZ, &m_old, nullptr);
}

ToolRun RunBuildTool(const std::vector<std::string>& args, const std::map<std::string, std::string>& locale,
                     const std::filesystem::path& cwd)
{
    return RunProgram(MUSALBUM_BUILD_TOOL, args, locale, cwd);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& locale, const std::filesystem::path& cwd)
{
    TempDir io;
    const std::string outPath = io / "out", errPath = io / "err";
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            ::unsetenv(var);
        for (const auto& [k, v] : locale)
            ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    ToolRun r;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = ReadBytes(outPath);
    r.err = ReadBytes(errPath);
    return r;
}

}  // namespace musalbum::test
