// Fuzz target: the frame size fields' text-to-integer conversion, against a
// plain second reading of the same rule.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/text/errors.h"
#include "core/text/int_text.h"
#include "fuzz_check.h"

using namespace musalbum;

namespace {

// A second, plain reading of the integer rule. Leading spaces are skipped, then an optional sign,
// an optional hex prefix, and only digits of the chosen base up to the end. Hex text is taken as a
// 32-bit pattern and decimal text must fit int32. Examples: "-0x80000000" gives INT32_MIN,
// "0xFFFFFFFF" gives -1, "2147483648" is refused and "-2147483648" is accepted.
std::optional<std::int32_t> Reference(const std::string& text)
{
    // Empty or all-blank text has no value. Otherwise rest is non-empty, so reading rest[0] below
    // is in range.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    std::string rest = text.substr(i);
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    std::string digits = "0123456789";
    // The two-character prefix is checked first so that "0x1" is read as hex 1 and not as a
    // decimal 0 followed by "x1".
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        digits += "abcdefABCDEF";
        rest.erase(0, 2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        digits += "abcdefABCDEF";
        rest.erase(0, 1);
    }
    const bool hex = digits.size() > 10;
    if (rest.empty() || rest.find_first_not_of(digits) != std::string::npos)
        return std::nullopt;
    // Leading zeros are dropped but one character always stays, so "000" becomes "0" and "0012"
    // becomes "12", and the length limit counts only significant digits.
    rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size() - 1));
    // With at most 10 decimal or 8 hex digits, stoull cannot overflow 64 bits.
    if (rest.size() > (hex ? 8u : 10u))
        return std::nullopt;
    std::uint64_t value = std::stoull(rest, nullptr, hex ? 16 : 10);
    if (hex) {
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        // The negation wraps in unsigned arithmetic, so "-0x1" becomes 0xFFFFFFFF and reads as -1.
        std::uint32_t pattern = negative ? 0u - std::uint32_t(value) : std::uint32_t(value);
        return static_cast<std::int32_t>(pattern);
    }
    // Decimal text is range-checked after the sign is applied, which is why "-2147483648" fits and
    // "+2147483648" does not.
    std::int64_t signedValue = negative ? -std::int64_t(value) : std::int64_t(value);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

}  // namespace

// Each input must give the reference's answer, both as an optional and through the throwing form.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> value = ParseIntText(text);
    FUZZ_CHECK(value == Reference(text));

    // StrToInt must throw AppError exactly when ParseIntText has no value, and otherwise return
    // the same number.
    bool raised = false;
    try {
        FUZZ_CHECK(StrToInt(text) == value);
    } catch (const AppError& e) {
        raised = true;
        // The message is read as a C string; a field never holds a NUL byte.
        if (text.find('\0') == std::string::npos)
            FUZZ_CHECK(std::string(e.what()) == "'" + text + "' is not a valid integer value");
    }
    // Ties the throw to a missing value, so a silent wrong result and a wrong throw both fail.
    FUZZ_CHECK(raised == !value.has_value());

    // Every value reads back from its decimal form, with blanks before it.
    if (value) {
        // Any value must read back from the decimal text std::to_string makes, which also covers
        // INT32_MIN with its minus sign.
        FUZZ_CHECK(ParseIntText(std::to_string(*value)) == value);
        FUZZ_CHECK(ParseIntText("  " + std::to_string(*value)) == value);
    }
    return 0;
}
