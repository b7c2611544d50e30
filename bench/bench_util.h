// Timing, files and table printing shared by the benchmark programs.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace musalbum::bench {

// Processor time of this process, user and system.
inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "12.3 ms", "1.234 s", "850 ns" as fits.
inline std::string Duration(double seconds)
{
    char buf[32];
    if (seconds >= 1)
        std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(buf, sizeof buf, "%.1f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(buf, sizeof buf, "%.1f us", seconds * 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.0f ns", seconds * 1e9);
    return buf;
}

inline std::string Fixed(double v, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

inline std::string MiB(double bytes) { return Fixed(bytes / (1024.0 * 1024.0), 1) + " MB"; }

inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// A table printed with its columns padded to their widest cell.
class Table {
public:
    explicit Table(std::vector<std::string> head) : m_rows{std::move(head)} {}
    void add(std::vector<std::string> row) { m_rows.push_back(std::move(row)); }
    void print(const std::string& title) const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

// Width on screen of UTF-8 text: one column per character.
inline std::size_t Columns(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

inline void Table::print(const std::string& title) const
{
    std::vector<std::size_t> width;
    for (const auto& row : m_rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (width.size() <= i)
                width.push_back(0);
            width[i] = std::max(width[i], Columns(row[i]));
        }
    std::printf("\n%s\n", title.c_str());
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        std::string line = "  ";
        for (std::size_t i = 0; i < m_rows[r].size(); ++i) {
            const std::string& cell = m_rows[r][i];
            std::string pad(width[i] - Columns(cell), ' ');
            // The first column reads left to right, figures line up on the right.
            line += i == 0 ? cell + pad : pad + cell;
            line += "  ";
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
        if (r == 0) {
            std::size_t total = 0;
            for (std::size_t w : width)
                total += w + 2;
            std::printf("  %s\n", std::string(total - 2, '-').c_str());
        }
    }
    std::fflush(stdout);
}

// Runs argv (argv[0] a program) and returns what it printed on standard output.
inline std::string Output(std::vector<const char*> argv, const char* env = nullptr)
{
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        if (env)
            ::putenv(const_cast<char*>(env));
        ::execv(argv[0], const_cast<char* const*>(argv.data()));
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", argv[0], argv[1]);
        std::exit(1);
    }
    return out;
}

// The folder of this program, where the other programs of the build lie too.
inline std::string SelfDir()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// musalbum-build of the same build: beside this program or in the build's tools/.
inline std::string BuildTool()
{
    const std::string beside = SelfDir() + "/musalbum-build";
    const std::string up = SelfDir() + "/../tools/musalbum-build";
    return std::filesystem::exists(beside) || !std::filesystem::exists(up) ? beside : up;
}

}  // namespace musalbum::bench
