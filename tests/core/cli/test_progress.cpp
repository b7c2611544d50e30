// The progress line a tool shows on a terminal.
#include <gtest/gtest.h>

#include "core/cli/progress.h"
#include "core/text/texts.h"

using namespace musalbum;

TEST(Progress, LineTellsDoneTotalRateAndTimeLeft)
{
    const struct {
        std::size_t done, total;
        double seconds;
        unsigned char lang;
        const char* line;
    } cases[] = {
        {0, 200, 0.0, LangEnglish, "0 of 200 files, 0 a second, ? left"},
        {50, 200, 2.0, LangEnglish, "50 of 200 files, 25 a second, 0:06 left"},
        {100, 100, 4.0, LangEnglish, "100 of 100 files, 25 a second, 0:00 left"},
        {10, 100000, 10.0, LangEnglish, "10 of 100000 files, 1 a second, 27:46:30 left"},
        {50, 200, 2.0, LangRussian, "50 из 200 файлов, 25 в секунду, осталось 0:06"},
    };
    // The lines fit rate = done / seconds and time left = (total - done) / rate. 50 of 200 in 2 s
    // gives 25 a second and 150 / 25 = 6 s, "0:06". 99990 s left shows as 27:46:30. With zero
    // seconds the time left is "?".
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine(c.done, c.total, c.seconds, c.lang), c.line);
}
