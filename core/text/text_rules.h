// The byte rules of text the program writes and reads, each in one place:
// UTF-8 sequences, cutting at a character boundary, digits, path splitting,
// text for a terminal, HTML text and attribute values, percent-encoding.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace musalbum {

// The length of the UTF-8 sequence at the start of t (not empty), or 0 when it
// is not one: overlong forms, surrogates and code points past U+10FFFF are not.
std::size_t Utf8Length(std::string_view t);

// The longest prefix of t of at most n bytes that does not end inside a UTF-8
// character.
std::size_t CharacterCut(std::string_view t, std::size_t n);

// The decimal digits of t from at on as a number, at most cap (a longer number
// gives cap); at moves past them.
std::uint64_t ReadDigits(std::string_view t, std::size_t& at, std::uint64_t cap);

// ASCII letters made small, other bytes (UTF-8 included) kept: names compared
// without case, as file systems and unpackers that fold case would.
inline std::string AsciiFolded(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A path split at its last "/": the part before it ("" without one) and the
// name after it (the whole path without one).
inline std::string_view PathFolder(std::string_view path)
{
    std::size_t p = path.rfind('/');
    return p == std::string_view::npos ? std::string_view() : path.substr(0, p);
}
inline std::string_view PathName(std::string_view path)
{
    std::size_t p = path.rfind('/');
    return p == std::string_view::npos ? path : path.substr(p + 1);
}

// path with every "\" made "/", as Windows paths and addresses are read.
inline std::string ForwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// t for a terminal: control characters (C0, DEL, C1) and bytes that are no
// UTF-8 character become \xHH, so that a file name cannot drive the terminal.
std::string TerminalText(std::string_view t);

// HTML for a double-quoted attribute value on one line: '"', CR and LF become
// character references; everything else, markup included, stays as it is.
std::string AttributeText(std::string_view t);
// The text a piece of HTML shows: tags left out, CR, LF and tabs made blanks,
// blanks trimmed at both ends (for a <title> or an attribute).
std::string PlainText(std::string_view html);

// What each byte becomes under a percent-encoding rule: itself, or %XX.
struct PercentByte {
    char text[4];  // the last byte is spare
    std::uint8_t size;
};
using PercentTable = std::array<PercentByte, 256>;
// The table of the rule: escaped(c) says which bytes become %XX.
PercentTable MakePercentTable(bool (*escaped)(unsigned char));

// bytes percent-encoded by table, appended to out; in pieces, without a
// reallocation per byte (it runs over every song's path of a site).
inline void AppendPercentEncoded(std::string& out, std::string_view bytes, const PercentTable& table)
{
    constexpr std::size_t Piece = 128;
    char buf[3 * Piece + 1];
    while (!bytes.empty()) {
        std::size_t n = bytes.size() < Piece ? bytes.size() : Piece;
        char* o = buf;
        for (std::size_t i = 0; i < n; ++i) {
            const PercentByte& e = table[static_cast<unsigned char>(bytes[i])];
            std::memcpy(o, e.text, sizeof e.text);  // the spare bytes are overwritten or left out
            o += e.size;
        }
        out.append(buf, static_cast<std::size_t>(o - buf));
        bytes.remove_prefix(n);
    }
}

}  // namespace musalbum
