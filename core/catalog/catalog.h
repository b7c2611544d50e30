// The catalog (artists, albums, songs), the shared state of the commands and
// the catalog operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalog/page_style.h"
#include "core/text/texts.h"

namespace musalbum {

// Capacity of albums per artist and songs per album.
constexpr int SlotCapacity = 201;

// A song's length in milliseconds when known (import reads it from the file's
// tags); saved in the album file's settings block, used by the .m3u8 playlists.
constexpr std::int32_t UnknownDuration = -1;

struct TSong {
    std::string Title;
    std::string FileName;  // relative to AlbumDir
    std::int32_t DurationMs = UnknownDuration;  // >= 0 when known
    // The song's own artist where it is not its album's (a track of a
    // compilation, a guest's track), else empty. Saved in the settings block,
    // named by the .m3u8 playlists.
    std::string Artist{};
    bool operator==(const TSong&) const = default;
};

struct TAlbum {
    std::string Cover;  // relative to AlbumDir; empty when none
    std::string Name;
    std::uint8_t SongCount = 0;
    // Slots 0..SongCount-1 are the songs; a reserved, uncommitted slot may follow.
    std::vector<TSong> Songs;
    bool operator==(const TAlbum&) const = default;
};

struct TArtist {
    std::string Name;
    std::uint8_t AlbumCount = 0;
    std::vector<TAlbum> Albums;  // slots 0..AlbumCount-1 are the albums
    bool operator==(const TArtist&) const = default;
};

// The code page an album file made on Windows was read in (windows_album.h);
// None for a file of this program, or when a code page is not forced.
enum class CodePage : std::uint8_t { None, Windows1251, Windows1252 };

// The values of the site options (site_options.h), off by default; saved in
// the album file's settings block.
struct SiteOptionValues {
    bool PlayerOnPages = false;      // an in-page player on every album page
    bool ExtendedPlaylists = false;  // .m3u8 playlists beside the .m3u ones
    bool ModernPages = false;        // pages for today's browsers (phones, keyboard, screen readers)
    bool Downloads = false;          // a download link per song and a .zip per album
    bool Feed = false;               // an Atom feed of the albums, written when SiteURL is set
    bool operator==(const SiteOptionValues&) const = default;
};

// The music: artists, their albums, each album's songs. Slots grow with what
// the catalog holds; nothing reads beyond a count.
struct Catalog {
    std::int32_t ArtistCount = 0;
    std::vector<TArtist> Artists;
};

// How the site looks and what it holds besides the music; saved in the album file.
struct SiteLook : SiteOptionValues {
    TFrameStyle HeaderStyle;
    TFrameStyle ListStyle;
    TFrameStyle TracksStyle;
    TFontStyle AlbumListFont;
    std::string HeaderText;
    std::uint8_t HeaderHeight = 23;
    std::uint8_t ListWidth = 36;
    std::string SiteURL;
    bool UseSiteURL = false;
    std::string CopyrightHTML;
    bool operator==(const SiteLook&) const = default;
};

// Where the catalog lives: its album directory and its album file, and what
// Open found in that file.
struct AlbumFileIdentity {
    std::string AlbumDir;
    // The current directory a relative AlbumDir was typed against; it applies
    // while AlbumDir still equals AlbumDirBaseFor (see SetTypedAlbumDir).
    std::string AlbumDirBase;
    std::string AlbumDirBaseFor;
    bool AlbumDirSet = false;
    bool AlbumFileKnown = false;
    std::string AlbumFileName;
    std::int32_t FileVersion = 0;
    // A settings block of a later version, as read (album_file.h), and the
    // fingerprint of the songs it was read with.
    std::string NewerSettings;
    std::uint64_t NewerSettingsSongs = 0;
    // What Open did to an album file made on Windows: the code page its texts
    // were decoded from (None when they needed none), and whether its paths or
    // album directory were converted.
    CodePage ReadCodePage = CodePage::None;
    bool WindowsPathsConverted = false;
    // Open found the settings block damaged and took its values' defaults.
    bool SettingsDamaged = false;
    // The album directory stored in the file when Open took the file's own
    // folder instead (a copied or moved album folder); empty otherwise.
    std::string MovedFromAlbumDir;
};

// What one run of the program keeps and never saves: the selection, the
// index page last written, the interface language.
struct Session {
    std::int32_t CurArtist = 0;
    std::int32_t CurAlbum = 0;
    std::int32_t CurSong = 0;

    // The index page Create web-album last wrote.
    std::string IndexPage;

    // Interface language: 0 Russian, 1 English.
    unsigned char LangIndex = 1;

    // Text id of the table in the current language.
    std::string T(TextId id) const;
};

// Every variable the commands share, with its start value: each part above,
// so that a function can take only the part it reads.
struct State : Catalog, SiteLook, AlbumFileIdentity, Session {};

// The start values the main window's creation gives: empty catalog, AlbumDir the
// given current directory (not confirmed), default styles.
void ResetState(State& s, const std::string& currentDir);

// The style defaults at start.
void SetStyleDefaults(State& s);

// Catalog operations. None tests its arguments beyond what keeps memory safe;
// the commands call them with valid indices.
void AppendArtist(State& s, const std::string& name);
void RemoveArtist(State& s, std::int32_t k);
void SwapArtists(State& s, std::int32_t i);  // i and i+1
void AppendAlbum(State& s, std::int32_t a, const std::string& name);
void RemoveAlbum(State& s, std::int32_t a, std::int32_t k);
void ReserveSong(State& s, std::int32_t a, std::int32_t b, const std::string& fileName);
void CommitSong(State& s, std::int32_t a, std::int32_t b, const std::string& title);
void RemoveSong(State& s, std::int32_t a, std::int32_t b, std::int32_t k);
// A removed entry back at index k, those from k on moving one down (undo).
void InsertArtist(State& s, std::int32_t k, TArtist&& artist);
void InsertAlbum(State& s, std::int32_t a, std::int32_t k, TAlbum&& album);
void InsertSong(State& s, std::int32_t a, std::int32_t b, std::int32_t k, TSong&& song);

// Byte-wise unsigned comparison, shorter first on a common prefix.
bool NameLess(const std::string& a, const std::string& b);
// Stable sort of the artists by name, whole records moving.
void SortArtists(State& s);

// Counts never reach past what the catalog holds (an album file from elsewhere
// may carry counts its records do not back).
std::size_t ArtistTotal(const Catalog& s);
std::size_t AlbumTotal(const TArtist& a);
std::size_t SongTotal(const TAlbum& b);

// The current artist, or nullptr when there is none.
TArtist* CurrentArtist(State& s);
const TArtist* CurrentArtist(const State& s);
// The current album, or nullptr when the current artist has none.
TAlbum* CurrentAlbum(State& s);
const TAlbum* CurrentAlbum(const State& s);

}  // namespace musalbum
