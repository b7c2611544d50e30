/*
 * Names the files derived from the catalog: album fragment ids, cover thumbnail names and the
 * albums' .zip names. A thumbnail name comes from a hash of the cover path plus the width. Zip
 * names come from the plain text of the artist and album names, made fit for file names and cut to
 * 180 bytes. Each is then made unique across the whole catalog by comparing its AsciiFolded form
 * against every name already taken.
 */
#include "core/site/site_files.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "core/text/text_rules.h"

namespace musalbum {

std::string AlbumFragment(std::size_t artist, std::size_t album)
{
    return "album-" + std::to_string(artist) + "-" + std::to_string(album);
}

std::string CoverThumbName(const std::string& cover, int width)
{
    // The same cover string and width always give the same name, so a thumbnail keeps its name
    // from run to run.
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a: stable across builds and machines
    for (unsigned char c : cover)
        h = (h ^ c) * 0x100000001b3ULL;
    char name[64];
    // At most 6 + 16 + 1 + 11 + 5 bytes, which fits the 64-byte buffer.
    std::snprintf(name, sizeof name, "thumb-%016llx-%d.webp", static_cast<unsigned long long>(h), width);
    return name;
}

namespace {

// A name part as a file name's text: no path separators, control characters or
// characters Windows unpackers refuse; no leading dot (a hidden file) or dash.
std::string FileNamePart(const std::string& html)
{
    std::string text = PlainText(html);
    // find restarts from the start after each replacement. Each replacement shortens the text, so
    // the loop always ends.
    for (const auto& [ref, ch] : {std::pair{"&amp;", "&"}, {"&#39;", "'"}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
        for (std::size_t at; (at = text.find(ref)) != std::string::npos;)
            text.replace(at, std::string_view(ref).size(), ch);
    std::string out;
    for (unsigned char c : text) {
        const bool refused = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                             c == '"' || c == '<' || c == '>' || c == '|';
        out += refused ? '_' : static_cast<char>(c);
    }
    // Trailing dashes are kept. Example: " .-Best. " becomes "Best".
    while (!out.empty() && (out.front() == ' ' || out.front() == '.' || out.front() == '-'))
        out.erase(0, 1);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

// At most n bytes, not ending inside a UTF-8 sequence.
std::string CutUtf8(std::string s, std::size_t n)
{
    if (s.size() <= n)
        return s;
    // Steps back while s[n] is a UTF-8 continuation byte, so the cut lands on a character start.
    // Example: a 3-byte character at 179 to 181 with n = 180 cuts to 179 bytes.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    s.resize(n);
    return s;
}

}  // namespace

std::vector<std::vector<std::string>> AlbumZipNames(const Catalog& c)
{
    std::vector<std::vector<std::string>> names(static_cast<std::size_t>(c.ArtistCount));
    std::set<std::string> taken;
    for (std::size_t a = 0; a < names.size(); ++a) {
        const TArtist& artist = c.Artists[a];
        for (std::size_t b = 0; b < artist.AlbumCount; ++b) {
            std::string artistPart = FileNamePart(artist.Name);
            std::string albumPart = FileNamePart(artist.Albums[b].Name);
            // If one part is empty, the other is used alone without the " - "; if both are empty,
            // the name is "album".
            std::string base = artistPart.empty() ? albumPart
                               : albumPart.empty() ? artistPart
                                                   : artistPart + " - " + albumPart;
            if (base.empty())
                base = "album";
            // The cut comes before the " (n)" and ".zip" suffixes are added, so those suffixes are
            // never cut off.
            base = CutUtf8(base, 180);
            std::string name = base;
            // The bare name is tried first, then " (2)", " (3)" and so on, until its AsciiFolded
            // form is new. Two albums that are both "X - Y" get "X - Y.zip" and "X - Y (2).zip",
            // numbered in catalog order.
            for (int n = 2; !taken.insert(AsciiFolded(name)).second; ++n)
                name = base + " (" + std::to_string(n) + ")";
            names[a].push_back(name + ".zip");
        }
    }
    return names;
}

}  // namespace musalbum
