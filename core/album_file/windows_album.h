// Album files made by the Windows program: texts in a Windows code page, paths
// with "\", an album directory such as "D:\Music". Found and converted on Open,
// so that the catalog holds UTF-8 and "/" as this program's own files do.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/album_file/contents.h"

namespace musalbum {

// "Windows-1251", as the messages name it.
const char* CodePageName(CodePage page);
// The value of --codepage: "windows-1251" or "windows-1252" (any letter case).
std::optional<CodePage> CodePageOfFlag(std::string_view value);
// The other of the two code pages, offered when the guess was wrong.
CodePage OtherCodePage(CodePage page);

// "X:\..." or "\\server\...".
bool IsWindowsAlbumDir(std::string_view dir);

// The code page of texts made on Windows, all of them joined: the detector's
// answer where it has enough to go on (at least LongTextBytes bytes above
// 0x7F) and names a Cyrillic or Western code page; else Windows-1251 when most
// of those bytes stand beside another such byte (Cyrillic words are written
// wholly in them, a Western name has a single accented letter here and there),
// Windows-1252 otherwise (also for plain ASCII).
constexpr std::size_t LongTextBytes = 32;
CodePage GuessCodePage(std::string_view texts);

// bytes decoded from page into UTF-8; a byte the code page leaves undefined
// becomes U+FFFD.
std::string FromCodePage(std::string_view bytes, CodePage page);

// What ConvertWindowsAlbum did.
struct WindowsConversion {
    bool madeOnWindows = false;             // a text not UTF-8, or a Windows album directory
    CodePage decodedFrom = CodePage::None;  // None: every text was UTF-8 already
    bool pathsConverted = false;            // a "\" turned into "/", or the album directory replaced
};

// A file is taken as made on Windows when its album directory has a Windows
// form, or when one of its texts is not valid UTF-8 and its album directory is
// no Linux path (names on Linux are bytes, and this program's files keep
// them); any other file is left untouched.
// Then: every text is decoded from forced, or else from the guessed code page,
// when one of them is not UTF-8; "\" becomes "/" in the songs' and covers'
// paths and the background pictures' names; a Windows album directory becomes
// albumFileFolder when more than half of the songs (of the first
// SongsLookedAt) are found there, and is kept as stored otherwise.
constexpr std::size_t SongsLookedAt = 100;
// More than half of the songs (of the first SongsLookedAt with a file) are
// found below folder: the rule for an album directory that moved.
bool MostSongsLieIn(const AlbumFileContents& c, const std::string& folder);
WindowsConversion ConvertWindowsAlbum(AlbumFileContents& c, CodePage forced,
                                      const std::string& albumFileFolder);

// The note Open gives on such a file (empty when nothing was converted), and
// the text of the choice to read it in the other code page.
std::string WindowsAlbumNote(const State& s);
std::string ReadAsText(const State& s, CodePage page);

}  // namespace musalbum
