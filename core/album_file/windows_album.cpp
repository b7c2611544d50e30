/*
 * Detects album files written by the Windows program and rewrites their contents in place into
 * UTF-8 texts and "/" paths. ConvertWindowsAlbum drives the work. It classifies the file by its
 * album directory and by whether every text is valid UTF-8. When needed, it joins all texts for
 * GuessCodePage and decodes each one through FromCodePage, then turns backslashes into slashes and
 * may replace the album directory. Texts are reached through VisitAlbumFields with a visitor that
 * hands every string to one callback, while the fixed-size style strings go through ForEachShort.
 * The returned WindowsConversion records what was done, so WindowsAlbumNote can word a message for
 * it.
 */
#include "core/album_file/windows_album.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <uchardet/uchardet.h>

#include "core/album_file/album_fields.h"
#include "core/catalog/page_style.h"
#include "core/io/paths.h"
#include "core/text/text_rules.h"

namespace musalbum {

// None has no name, so it falls through to the empty string.
const char* CodePageName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1251:
        return "Windows-1251";
    case CodePage::Windows1252:
        return "Windows-1252";
    case CodePage::None:
        break;
    }
    return "";
}

std::optional<CodePage> CodePageOfFlag(std::string_view value)
{
    std::string v(value);
    // Lower-cased byte by byte through unsigned char, so "WINDOWS-1251" and "Windows-1251" both
    // match; any other spelling gives nullopt.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (v == "windows-1251")
        return CodePage::Windows1251;
    if (v == "windows-1252")
        return CodePage::Windows1252;
    return std::nullopt;
}

CodePage OtherCodePage(CodePage page)
{
    // Anything but Windows-1251, None included, maps to Windows-1251.
    return page == CodePage::Windows1251 ? CodePage::Windows1252 : CodePage::Windows1251;
}

bool IsWindowsAlbumDir(std::string_view dir)
{
    auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
    // The first form is a drive letter, a colon and a backslash, as in "D:\Music"; the second is
    // two backslashes followed by something other than a third backslash. Strings shorter than
    // three bytes never match.
    return (dir.size() >= 3 && letter(dir[0]) && dir[1] == ':' && dir[2] == '\\') ||
           (dir.size() >= 3 && dir[0] == '\\' && dir[1] == '\\' && dir[2] != '\\');
}

namespace {

bool IsUtf8(std::string_view t)
{
    // An empty text counts as UTF-8; a zero length from Utf8Length at any point means the bytes
    // there are not valid UTF-8.
    while (!t.empty()) {
        std::size_t n = Utf8Length(t);
        if (n == 0)
            return false;
        t.remove_prefix(n);
    }
    return true;
}

// The detector's answer as one of the two families, or None when it names neither.
CodePage DetectorFamily(const char* charset)
{
    static const char* const cyrillic[] = {"WINDOWS-1251", "KOI8-R",     "KOI8-U",       "IBM866",
                                           "IBM855",       "ISO-8859-5", "MAC-CYRILLIC", "X-MAC-CYRILLIC"};
    static const char* const western[] = {"WINDOWS-1252", "ISO-8859-1", "ISO-8859-15"};
    // A null answer from the detector becomes the empty name and so gives None; names are compared
    // upper-cased, so the detector's letter case does not matter.
    std::string name = charset ? charset : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    for (const char* c : cyrillic)
        if (name == c)
            return CodePage::Windows1251;
    for (const char* w : western)
        if (name == w)
            return CodePage::Windows1252;
    return CodePage::None;
}

}  // namespace

CodePage GuessCodePage(std::string_view texts)
{
    // high counts bytes above 0x7F; paired counts those that have another such byte right before
    // or right after them.
    std::size_t high = 0, paired = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (static_cast<unsigned char>(texts[i]) < 0x80)
            continue;
        ++high;
        if ((i > 0 && static_cast<unsigned char>(texts[i - 1]) >= 0x80) ||
            (i + 1 < texts.size() && static_cast<unsigned char>(texts[i + 1]) >= 0x80))
            ++paired;
    }
    // The detector is only consulted with at least LongTextBytes high bytes; if it fails, or names
    // a charset outside both lists, the adjacency rule below decides.
    if (high >= LongTextBytes) {
        std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
        if (detector && uchardet_handle_data(detector.get(), texts.data(), texts.size()) == 0) {
            uchardet_data_end(detector.get());
            CodePage family = DetectorFamily(uchardet_get_charset(detector.get()));
            if (family != CodePage::None)
                return family;
        }
    }
    // Example: a Cyrillic word of six high bytes has all six paired, and 2*6 > 6 gives
    // Windows-1251; "Café" has one high byte with no high neighbour, so paired is 0 and the answer
    // is Windows-1252. With no high byte at all the answer is Windows-1252.
    return high > 0 && 2 * paired > high ? CodePage::Windows1251 : CodePage::Windows1252;
}

std::string FromCodePage(std::string_view bytes, CodePage page)
{
    iconv_t cd = iconv_open("UTF-8", page == CodePage::Windows1251 ? "WINDOWS-1251" : "WINDOWS-1252");
    // iconv_open signals failure with (iconv_t)-1, which becomes an exception; after that the
    // closer releases the descriptor on every exit.
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv");
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    std::string out;
    // Every byte of these code pages is at most three bytes of UTF-8.
    out.resize(3 * bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // A call that does not return -1 has consumed all input, so the loop ends; -1 means
        // conversion stopped at some byte.
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1))
            break;
        // EILSEQ and EINVAL cover invalid or incomplete input; any other error, such as running
        // out of output room, throws.
        if (errno != EILSEQ && errno != EINVAL)
            throw std::runtime_error("iconv");
        static const char replacement[] = "\xEF\xBF\xBD";
        // The rejected byte is skipped and U+FFFD is written in its place; each input byte was
        // given three output bytes, so this always fits.
        std::memcpy(o, replacement, 3);
        o += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    // Trims the unused tail of the buffer, leaving only the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

namespace {

// Every stored text of the file, the catalog's and the settings'.
template <class F>
struct TextVisitor {
    F f;
    // Only text fields reach f. Every other handler ignores its field and answers true, and list
    // hands each record back to the walk through each.
    bool text(std::string& t)
    {
        f(t);
        return true;
    }
    bool byte(std::uint8_t) { return true; }
    bool flag(std::uint8_t) { return true; }
    bool style(const TFrameStyle&) { return true; }
    bool font(const TFontStyle&) { return true; }
    template <class Count, class T, class Each>
    bool list(Count, std::vector<T>& records, std::size_t, Each each)
    {
        for (T& r : records)
            each(r);
        return true;
    }
};

template <class F>
void ForEachText(AlbumFileContents& c, F f)
{
    TextVisitor<F> v{f};
    VisitAlbumFields(c, v);
}

// The short strings of the styles: font names and background pictures.
template <std::size_t N>
void ChangeShort(ShortString<N>& s, const std::function<std::string(const std::string&)>& f)
{
    // The new value is assigned only when f changed it, so an identity callback leaves the stored
    // bytes untouched; a changed value goes through CutName with the capacity N.
    const std::string before = s.str();
    const std::string after = f(before);
    if (after != before)
        s.assign(CutName(after, N));
}

void ForEachShort(AlbumFileContents& c, const std::function<std::string(const std::string&)>& fontName,
                  const std::function<std::string(const std::string&)>& backImage)
{
    // Each of the three frame styles has a font name and a background picture; the album list font
    // has only a font name.
    for (TFrameStyle* style : {&c.HeaderStyle, &c.ListStyle, &c.TracksStyle}) {
        ChangeShort(style->FontName, fontName);
        ChangeShort(style->BackImage, backImage);
    }
    ChangeShort(c.AlbumListFont.FontName, fontName);
}

}  // namespace

bool MostSongsLieIn(const AlbumFileContents& c, const std::string& folder)
{
    std::size_t looked = 0, found = 0;
    for (const TArtist& artist : c.Artists)
        for (const TAlbum& album : artist.Albums)
            for (const TSong& song : album.Songs) {
                // After SongsLookedAt songs the loops keep running but count nothing more; songs
                // with an empty file name are never counted.
                if (looked == SongsLookedAt || song.FileName.empty())
                    continue;
                ++looked;
                std::error_code ec;
                // The error_code overload makes an unreadable path count as missing instead of
                // throwing. Example: 51 found out of 100 looked at gives true, and 50 gives false.
                if (std::filesystem::is_regular_file(folder + "/" + song.FileName, ec))
                    ++found;
            }
    return looked > 0 && 2 * found > looked;
}

WindowsConversion ConvertWindowsAlbum(AlbumFileContents& c, CodePage forced,
                                      const std::string& albumFileFolder)
{
    WindowsConversion done;
    // Names on Linux are bytes too: a file whose album directory is a Linux path is this program's own.
    const bool windowsDir = IsWindowsAlbumDir(c.AlbumDir);
    if (!windowsDir && c.AlbumDir.starts_with('/'))
        return done;
    bool allUtf8 = true;
    // allUtf8 stays true only if every text and every short string passes; check returns its
    // argument unchanged, so ChangeShort assigns nothing.
    ForEachText(c, [&](std::string& t) { allUtf8 = allUtf8 && IsUtf8(t); });
    const auto check = [&](const std::string& t) {
        allUtf8 = allUtf8 && IsUtf8(t);
        return t;
    };
    ForEachShort(c, check, check);
    // A Windows album directory with all-UTF-8 texts is still converted for its paths, with
    // decodedFrom left as None.
    done.madeOnWindows = windowsDir || !allUtf8;
    if (!done.madeOnWindows)
        return done;

    if (!allUtf8) {
        done.decodedFrom = forced;
        if (forced == CodePage::None) {
            std::string joined;
            const auto gather = [&](const std::string& t) {
                joined += t;
                joined += '\n';
                return t;
            };
            // Every text and short string is joined with newline separators, so GuessCodePage sees
            // all the high bytes of the file at once.
            ForEachText(c, [&](std::string& t) { joined.append(t).push_back('\n'); });
            ForEachShort(c, gather, gather);
            done.decodedFrom = GuessCodePage(joined);
        }
        const auto decode = [&](const std::string& t) { return FromCodePage(t, done.decodedFrom); };
        // Decoding runs before the backslash pass, so that pass searches UTF-8, where byte 0x5C
        // only ever stands for "\" itself.
        ForEachText(c, [&](std::string& t) { t = decode(t); });
        ForEachShort(c, decode, decode);
    }

    auto slashes = [&](std::string& path) {
        if (path.find('\\') == std::string::npos)
            return;
        // pathsConverted is set only when a backslash was actually present.
        path = ForwardSlashes(std::move(path));
        done.pathsConverted = true;
    };
    for (TArtist& artist : c.Artists)
        for (TAlbum& album : artist.Albums) {
            slashes(album.Cover);
            for (TSong& song : album.Songs)
                slashes(song.FileName);
        }
    // Font names pass through unchanged; only background picture names get forward slashes.
    ForEachShort(
        c, [](const std::string& t) { return t; },
        [&](const std::string& t) {
            std::string path = t;
            slashes(path);
            return path;
        });
    // The album directory is tested as it stands after decoding, and it is replaced only when the
    // album file's folder holds most of the sampled songs.
    if (IsWindowsAlbumDir(c.AlbumDir) && !albumFileFolder.empty() && MostSongsLieIn(c, albumFileFolder)) {
        c.AlbumDir = albumFileFolder;
        done.pathsConverted = true;
    }
    return done;
}

std::string WindowsAlbumNote(const State& s)
{
    const std::string name = FileNameOnly(s.AlbumFileName);
    // A decoded file gets the code page note, which wins over the paths note; a file that needed
    // neither gets an empty string.
    if (s.ReadCodePage != CodePage::None)
        return TextWith(s.T(TextId::WindowsAlbumDecoded), {name, CodePageName(s.ReadCodePage)});
    if (s.WindowsPathsConverted)
        return TextWith(s.T(TextId::WindowsAlbumPaths), {name});
    return std::string();
}

std::string ReadAsText(const State& s, CodePage page)
{
    return TextWith(s.T(TextId::ReadAsCodePage), {CodePageName(page)});
}

}  // namespace musalbum
