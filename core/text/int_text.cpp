/*
 * Parses integer text for the frame size fields: leading blanks, an optional sign, then decimal or
 * hexadecimal digits with nothing after them. ParseIntText does the work and reports bad text as
 * an empty optional. StrToInt wraps it for callers that want an AppError instead.
 */
#include "core/text/int_text.h"

#include "core/text/errors.h"

namespace musalbum {

namespace {

int HexDigit(char c)
{
    // A digit's value in base 16, or -1 for any other byte; the decimal branch below checks its
    // digits inline instead.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> ParseIntText(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Only the blank itself is skipped; a tab or newline before the digits makes the text invalid.
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix, so "-$10" is accepted and "$-10" is not.
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches "", "  ", "-" and a bare prefix such as "0x".
    if (i == n)
        return std::nullopt;  // no digits

    std::uint64_t value = 0;
    for (; i < n; ++i) {
        int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + std::uint64_t(d);
        // Checked after every digit, so value stays far inside 64 bits. Leading zeros still pass:
        // "$000000001" is fine.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // The digits give the 32-bit pattern; a sign negates it.
        auto pattern = static_cast<std::uint32_t>(value);
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }
    if (negative) {
        if (value > 0x80000000ull)
            return std::nullopt;
        // 0x80000000 is allowed only here, giving -2147483648.
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 0x7FFFFFFFull)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(const std::string& text)
{
    std::optional<std::int32_t> v = ParseIntText(text);
    // The message is fixed English text; it is not taken from the interface text table.
    if (!v)
        throw AppError("'" + text + "' is not a valid integer value");
    return *v;
}

}  // namespace musalbum
