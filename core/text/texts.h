// The interface text table (Russian and English) and the language detection.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace musalbum {

// The table's entries by name; each value is the entry's row in Texts. A new text
// is appended after the last entry (both languages) and named here.
enum class TextId : int {
    LanguageSwitch = 0,
    EnterArtistName = 1,
    Artist = 2,
    New = 3,
    Exit = 4,
    Language = 5,
    Russian = 6,
    English = 7,
    Open = 8,
    Save = 9,
    SaveAs = 10,
    Rename = 11,
    File = 12,
    Delete = 13,
    Album = 14,
    Track = 15,
    Image = 16,
    CreateWebAlbum = 17,
    AlbumDirectory = 18,
    FileError = 19,
    InvalidFileVersion = 20,
    DirectorySelection = 21,
    SelectAlbumDirectory = 22,
    CantOpenDirectory = 23,
    InsertDisk = 24,
    PlaceInsideAlbum = 25,
    SelectFile = 26,
    HtmlPages = 27,
    HeaderFrame = 28,
    Header = 29,
    ArtistListFrame = 30,
    TracksFrame = 31,
    Background = 32,
    Font = 33,
    BackgroundColor = 34,
    RewriteFile = 35,
    AlbumListFont = 36,
    NotEnoughData = 37,
    FrameSize = 38,
    HeaderHeight = 39,
    ArtistListWidth = 40,
    Over100Percent = 41,
    Alphabetically = 42,
    AuthorInfo = 43,
    Author = 44,
    About = 45,
    AboutText = 46,
    LicenseAgreement = 47,
    LicenseText = 48,
    View = 49,
    CloseBrowser = 50,
    PlayAll = 51,
    SiteUrl = 52,
    AddCopyright = 53,
    CopyrightName = 54,
    CopyrightLink = 55,
    Capacity = 56,
    Usage = 57,  // `musalbum [ALBUM_FILE]`
    AlbumFileOverwritten = 58,  // a web album page would replace the album file
    // Import of a music folder.
    UnknownArtist = 59,
    ImportFolderCommand = 60,
    ImportFolderTitle = 61,
    ImportFolderText = 62,
    ExtractCovers = 63,
    ReadingTags = 64,
    Cancel = 65,
    ImportAdded = 66,
    ImportPresent = 67,
    ImportSkipped = 68,
    ImportCovers = 69,
    SkipUnreadable = 70,
    SkipAlbumFull = 71,
    SkipArtistFull = 72,
    SkipCoverNotWritten = 73,
    // Site options.
    PlayerOnPages = 74,
    ExtendedPlaylists = 75,
    PlayAllExtended = 76,
    OutOfMemory = 77,
    ColorButton = 78,
    // Closing with unsaved changes, and undoing a delete.
    Discard = 79,
    SaveChanges = 80,  // %1: the album file's name
    Untitled = 81,
    Undo = 82,
    OutOfMemoryCommand = 83,
    // Pages for today's browsers.
    ModernPages = 84,
    ArtistsAndAlbums = 85,
    ArtistPlaylist = 86,
    AllSongsPlaylist = 87,
    PreviousSong = 88,
    NextSong = 89,
    // A settings block of a later version of the program (%1: the album file's name).
    NewerSettingsKept = 90,
    NewerSettingsDropped = 91,
    // An album file made on Windows (%1: the album file's name, %2: the code page).
    WindowsAlbumDecoded = 92,
    WindowsAlbumPaths = 93,
    ReadAsCodePage = 94,  // %1: the code page
    VariousArtists = 95,  // the artist of an imported compilation
    ForeignLink = 96,     // %1: the link's path
    // The Undo and Redo commands, bare and with the step's name (%1).
    UndoCommand = 97,
    RedoCommand = 98,
    UndoNamed = 99,
    RedoNamed = 100,
    // The names of the steps of undo, in the order of EditKind (core/edit/editor.h).
    EditNewArtist = 101,
    EditNewAlbum = 102,
    EditNewSong = 103,
    EditRenameArtist = 104,
    EditRenameAlbum = 105,
    EditRenameSong = 106,
    EditDeleteArtist = 107,
    EditDeleteAlbum = 108,
    EditDeleteSong = 109,
    EditMoveUp = 110,
    EditMoveDown = 111,
    EditSort = 112,
    EditImport = 113,
    EditAlbumDirectory = 114,
    EditCover = 115,
    EditFrameStyle = 116,
    EditHeaderText = 117,
    EditFrameSize = 118,
    EditCopyright = 119,
    EditSiteUrl = 120,
    EditSiteOption = 121,
    DamagedSettings = 122,  // %1: the album file's name
    TrackNumber = 123,      // %1: the song's number: the title of a song that has none
    SkipLinkOutside = 124,  // the reason a music file that is a link was passed over
    AlbumDirFollowsFile = 125,  // %1: the album file's name, %2: its stored album directory, %3: its folder
    IndexPageElsewhere = 126,   // %1: the index page, %2: the album directory
    SaveCutOff = 127,           // %1: the album file's name, %2: the backup holding the earlier version
    OpenEarlierVersion = 128,
    ProgressFiles = 129,  // %1 done of %2 files, %3 a second, %4 (m:ss) left
    DownloadsOption = 130,
    FeedOption = 131,
    // Why a file could not be read or written, after its path (the system's own
    // reasons come from the C library).
    ReasonNotRegularFile = 132,
    ReasonNoBackupName = 133,
    ReasonReplacedMeanwhile = 134,
    ReasonNotAlbumFile = 135,
    ReasonDamaged = 136,
    // Which data Create web-album or Save is missing.
    ReasonNoAlbumDir = 137,
    ReasonNoArtist = 138,
    ReasonNoMusic = 139,
    ReasonRefused = 140,
    ReasonVersion = 141,  // %1: the version an album file names
    CreateWebAlbumFirst = 142,  // View before any index page exists
    PreviewFailed = 143,        // %1: the preview program that did not start
    NotANumber = 144,           // %1: what was typed where a whole number belongs
    DropNotAlbumFile = 145,     // why a drop onto the window was refused
    // The modern pages: an album or artist without content, lengths, downloads, the player bar.
    AlbumHasNoSongs = 146,
    ArtistHasNoAlbums = 147,
    SongCount = 148,    // %1: the number of songs
    AlbumLength = 149,  // %1: the album's length, m:ss or h:mm:ss
    Download = 150,
    DownloadAlbum = 151,
    PlaySong = 152,
    PauseSong = 153,
    SongPosition = 154,
    SongFailed = 155,
    NewAlbumFileOptions = 156,
};

// Number of entries: 0..55 as the program always had them, then the additions.
constexpr int TextCount = 157;

// Texts[N][LangIndex]: column 0 Russian, column 1 English, UTF-8.
extern const char* const Texts[TextCount][2];

constexpr unsigned char LangRussian = 0;
constexpr unsigned char LangEnglish = 1;

// Text id in language lang, as bytes; empty outside the table.
std::string Text(TextId id, unsigned char lang);

// English unless some entry of the system's language list is exactly "Русский".
unsigned char DetectLanguage(const std::vector<std::string>& systemLanguageNames);

// The locale that names the display language: LC_ALL, else LC_MESSAGES, else LANG,
// the first one set and not empty; empty when none is.
std::string DisplayLocale();
// True when a locale name's language part (before "_", "." or "@") is Russian.
bool RussianLocale(const std::string& localeName);
// The interface language of the display locale: Russian or English.
unsigned char LocaleLanguage();

// The text with %1, %2, ... replaced by the values.
std::string TextWith(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace musalbum
