// Progress of long work on a terminal: one line on standard error, rewritten
// in place at most ten times a second: files done of total, rate, time left.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace musalbum {

// The line for done of total files after seconds, in language lang.
std::string ProgressLine(std::size_t done, std::size_t total, double seconds, unsigned char lang);

class TerminalProgress {
public:
    // Shows nothing unless `to` is a terminal.
    TerminalProgress(std::FILE* to, unsigned char lang);
    ~TerminalProgress() { finish(); }
    // Called for every file; the line changes at most every tenth of a second.
    void update(std::size_t done, std::size_t total);
    // Clears the line, so what follows starts on an empty one.
    void finish();

private:
    std::FILE* m_to;
    unsigned char m_lang;
    bool m_shown = false;
    double m_start;
    double m_last = -1;
};

}  // namespace musalbum
