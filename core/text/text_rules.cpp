/*
 * Holds the byte-level text rules the rest of the program shares. Utf8Length is the one UTF-8
 * validity test; CharacterCut and TerminalText build on it or on the continuation-byte pattern.
 * The other helpers (ReadDigits, MakePercentTable, AttributeText, PlainText) are each a single
 * pass over a string_view with no shared state.
 */
#include "core/text/text_rules.h"

namespace musalbum {

std::size_t Utf8Length(std::string_view t)
{
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    auto cont = [&](std::size_t i) { return i < t.size() && (b(i) & 0xC0) == 0x80; };
    // Reads t[0] unguarded, so callers pass a non-empty view.
    unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 fall outside every range and give 0, since they could only start
    // overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))
            return 0;  // overlong, or a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // An 0xF0 lead needs a second byte of at least 0x90, or the form is overlong; an 0xF4 lead
        // with a second byte of 0x90 or more passes U+10FFFF.
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

std::size_t CharacterCut(std::string_view t, std::size_t n)
{
    if (n >= t.size())
        return t.size();
    // Step back over continuation bytes so that a character is never split.
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::uint64_t ReadDigits(std::string_view t, std::size_t& at, std::uint64_t cap)
{
    std::uint64_t n = 0;
    for (; at < t.size() && t[at] >= '0' && t[at] <= '9'; ++at)
        n = n > (cap - std::uint64_t(t[at] - '0')) / 10 ? cap : n * 10 + std::uint64_t(t[at] - '0');
    return n;
}

PercentTable MakePercentTable(bool (*escaped)(unsigned char))
{
    const char hex[] = "0123456789ABCDEF";
    PercentTable t{};
    for (int c = 0; c < 256; ++c) {
        PercentByte& e = t[std::size_t(c)];
        if (escaped(static_cast<unsigned char>(c)))
            e = {{'%', hex[c >> 4], hex[c & 15], 0}, 3};
        else
            e = {{static_cast<char>(c), 0, 0, 0}, 1};
    }
    return t;
}

std::string TerminalText(std::string_view t)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
            continue;
        }
        // C0 controls and DEL have n = 0 and are escaped as one byte.
        std::size_t n = c < 0x80 ? 0 : Utf8Length(t.substr(i));
        // C1 controls U+0080..U+009F are valid UTF-8 (C2 80..C2 9F) but are still escaped, byte by
        // byte, as \xc2\x8N.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(t[i + 1]) < 0xA0;
        if (n != 0 && !c1) {
            out.append(t.substr(i, n));
            i += n;
            continue;
        }
        // An invalid sequence escapes only its first byte; the following bytes are examined again
        // on later turns of the loop.
        for (std::size_t end = i + (n == 0 ? 1 : n); i < end; ++i) {
            const auto b = static_cast<unsigned char>(t[i]);
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

std::string AttributeText(std::string_view t)
{
    std::string out;
    out.reserve(t.size());
    for (char c : t) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += "&#10;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string PlainText(std::string_view html)
{
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace musalbum
