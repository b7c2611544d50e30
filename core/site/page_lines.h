// How the pages and playlists are put together line by line, shared by their
// builders and the site writer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace musalbum {

using Lines = std::vector<std::string>;

// path as a link's attribute value (LinkValue), appended to out.
void AppendLinkValue(std::string& out, std::string_view path);

// A part of a line written as LinkValue(path), straight into the line.
struct Link {
    std::string_view path;
};

inline void AppendPart(std::string& out, std::string_view part) { out.append(part); }
inline void AppendPart(std::string& out, Link link) { AppendLinkValue(out, link.path); }

// Where page lines go: a list of lines (the page builders), or straight into a
// file's bytes, each line followed by CR LF (the writer: no list per page).
struct LinesSink {
    Lines& lines;
    template <class... Parts>
    void line(const Parts&... parts)
    {
        std::string l;
        (AppendPart(l, parts), ...);
        lines.push_back(std::move(l));
    }
};

struct BytesSink {
    std::string& bytes;
    template <class... Parts>
    void line(const Parts&... parts)
    {
        (AppendPart(bytes, parts), ...);
        bytes.append("\r\n");
    }
};

// Each line followed by CR LF, as the files hold them.
inline void AppendLines(std::string& bytes, const Lines& lines)
{
    std::size_t size = bytes.size();
    for (const std::string& line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
}

}  // namespace musalbum
