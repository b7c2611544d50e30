/*
 * Pins which strings ParseIntText turns into a 32-bit value and which it refuses, and that
 * StrToInt raises an AppError quoting the whole input text. Accepted forms allow leading blanks,
 * one sign, and a '$', 'x', 'X' or '0x' hex prefix. Trailing or inner blanks, tabs, stray
 * characters and values out of range are refused.
 */
#include <gtest/gtest.h>

#include "core/text/errors.h"
#include "core/text/int_text.h"
#include "support/app_error.h"

using namespace musalbum;
using namespace musalbum::test;

TEST(IntText, AcceptedForms)
{
    // Hex is read as a 32-bit bit pattern, so "$FFFFFFFF" gives -1. Decimal must fit between
    // INT32_MIN and INT32_MAX.
    const struct { const char* text; std::int32_t value; } cases[] = {
        {"0", 0},
        {"100", 100},
        {"007", 7},
        {" 50", 50},
        {"   -1", -1},
        {"+42", 42},
        {"$20", 32},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$0000000000064", 100},  // leading zeros do not count toward the width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<std::int32_t> v = ParseIntText(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, c.value);
    }
}

TEST(IntText, RefusedForms)
{
    for (const char* text : {"", " ", "50 ", "5 0", "abc", "-", "+", "$", "0x", "x", "12a",
                             "1.5", "\t5", "--5", "+-5", "2147483648", "-2147483649",
                             "$100000000", "99999999999999999999", "0x-5", "$ 5", "5\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseIntText(text).has_value());
    }
}

TEST(IntText, MessageCarriesTheWholeText)
{
    EXPECT_EQ(StrToInt(" $20"), 32);
    for (const std::string text : {"", "50 ", "abc"}) {
        ExpectAppError("'" + text + "' is not a valid integer value", [&] { StrToInt(text); });
    }
}
