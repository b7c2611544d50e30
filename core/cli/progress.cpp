/*
 * Formats a progress line from files done, total and elapsed seconds, and keeps that line
 * rewritten in place on a terminal stream. A TerminalProgress takes its start time when built, so
 * elapsed time counts from construction. update redraws only when enough time has passed since the
 * last drawing, and finish clears the line only if something was drawn.
 */
#include "core/cli/progress.h"

#include <chrono>
#include <unistd.h>

#include "core/text/texts.h"

namespace musalbum {

namespace {

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Clock(double seconds)
{
    // Rounds to whole seconds, then shows hours only when needed: 59.6 becomes 60 and prints
    // "1:00", while 3725 prints "1:02:05".
    const long s = long(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

}  // namespace

std::string ProgressLine(std::size_t done, std::size_t total, double seconds, unsigned char lang)
{
    // With no elapsed time the rate is 0, and the time left then shows "?".
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    // Time left is told once the rate means something.
    const std::string left = rate > 0 && done > 0 ? Clock(double(total - done) / rate) : "?";
    return TextWith(Text(TextId::ProgressFiles, lang),
                    {std::to_string(done), std::to_string(total), std::to_string(long(rate + 0.5)), left});
}

TerminalProgress::TerminalProgress(std::FILE* to, unsigned char lang)
    : m_to(::isatty(::fileno(to)) ? to : nullptr), m_lang(lang), m_start(Now())
{
}

void TerminalProgress::update(std::size_t done, std::size_t total)
{
    if (!m_to)
        return;
    const double now = Now();
    // Skips a redraw within a tenth of a second of the last one, except when done has reached
    // total, so the final count is always drawn. m_last starts at -1, so the first call always
    // draws.
    if (m_last >= 0 && now - m_last < 0.1 && done < total)
        return;
    m_last = now;
    // "\r" and erase to the end: the line is rewritten where it stands.
    std::fprintf(m_to, "\r%s\033[K", ProgressLine(done, total, now - m_start, m_lang).c_str());
    std::fflush(m_to);
    m_shown = true;
}

void TerminalProgress::finish()
{
    if (m_to && m_shown) {
        std::fputs("\r\033[K", m_to);
        std::fflush(m_to);
    }
    m_shown = false;
}

}  // namespace musalbum
