// Whole-text integer conversion as the frame size fields need it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace musalbum {

// Leading blanks, then an optional sign and either decimal digits or hexadecimal
// digits after "$", "x" or "0x" (x in either case); nothing may follow. Decimal
// must fit a signed 32-bit value; hexadecimal up to eight digits is taken as the
// 32-bit pattern. Anything else, the empty text included, gives no value.
std::optional<std::int32_t> ParseIntText(const std::string& text);

// The same; a text that is not an integer raises AppError with
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

}  // namespace musalbum
