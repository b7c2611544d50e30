// The album file (.mal): its byte image, the checked reader and the safe writer.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/album_file/contents.h"
#include "core/catalog/catalog.h"

namespace musalbum {

enum class AlbumFileStatus {
    Ok,
    CannotOpen,  // the file cannot be opened or read
    BadVersion,  // the version word is not 1 (FileVersion holds it)
    Damaged,     // the catalog or the settings before the settings block end early, or hold a
                 // negative or impossible count or length (a damaged block alone is not: see
                 // AlbumFileContents::SettingsDamaged)
};

// Texts: a 32-bit count, then that many bytes.
void WriteText(std::string& out, std::string_view text);

// The bytes Save writes for the state, with version word 1: the format as it
// always was, then SettingsBlockImage(s).
std::string AlbumFileImage(const State& s);

// The settings block of the state; empty when every value in it is its default.
std::string SettingsBlockImage(const State& s);

// Checks the whole image; out is filled only as far as it got.
AlbumFileStatus ParseAlbumFile(std::string_view bytes, AlbumFileContents& out);

// Reads and checks the file at path.
// err (when given) gets the system's error number of a CannotOpen, 0 when the
// name holds a folder, a device or a pipe.
AlbumFileStatus ReadAlbumFile(const std::string& path, AlbumFileContents& out, int* err = nullptr);
// "PATH: reason" for an album file Open refused with status (FileVersion version, errno err).
std::string OpenFailureDetail(const std::string& path, AlbumFileStatus status, std::int32_t version, int err,
                              unsigned char lang);

// What Open made of the stored album directory.
enum class AlbumDirOutcome {
    Kept,     // one character or none: AlbumDirSet unchanged
    Found,    // an existing directory: AlbumDirSet true
    Missing,  // AlbumDirSet false
};

// Replaces the catalog, AlbumDir, the stored settings and FileVersion with the
// file's; the selection becomes artist 0, album 0. A relative stored album
// directory is taken against relativeBase, or the current directory when empty.
AlbumDirOutcome ApplyAlbumFile(State& s, AlbumFileContents&& c, const std::string& relativeBase = {});

// Open without a window: reads path and applies it. Text 19 when the file
// cannot be read or is damaged (nothing changed); InvalidFileVersion on a wrong version
// word (only AlbumFileName and FileVersion changed). Sets AlbumFileKnown.
// nameTaken runs as soon as AlbumFileName holds path (the window's caption).
// An album file lying outside the album directory it names, with most of its
// songs beside it (a copied or moved album folder), takes its own folder as
// the album directory (MovedFromAlbumDir keeps the stored one).
// An album file made on Windows is converted (windows_album.h), its texts
// decoded from codePage when one is given; ReadCodePage and
// WindowsPathsConverted say what was done.
AlbumDirOutcome OpenAlbumFile(State& s, const std::string& path, const std::function<void()>& nameTaken = {},
                              const std::string& relativeBase = {}, CodePage codePage = CodePage::None);

// A settings block of a later version is written back as it was read while
// Save would write no block of its own (every site option off, no song length
// known) and the songs are the same files in the same places as when opened;
// otherwise it is left out, its values being ones this build cannot carry over.
bool KeepsNewerSettings(const State& s);
// True when the state holds such a block that the next Save leaves out.
bool DropsNewerSettings(const State& s);
// What Open says of such a block, and what Save says when it leaves one out;
// empty when there is nothing to say.
std::string NewerSettingsOpenNote(const State& s);
std::string NewerSettingsDroppedNote(const State& s);
// What Open says of a damaged settings block (its values set to their
// defaults); empty when the block was whole.
std::string DamagedSettingsNote(const State& s);
// What Open says when it took the album file's own folder as the album
// directory (MovedFromAlbumDir); empty otherwise.
std::string MovedAlbumNote(const State& s);
// What Open says when a save of path was cut off and the backup holding the
// version from before it lies beside it (InterruptedWriteBackup); empty when
// none does. backup gets that file's path.
std::string InterruptedSaveNote(const std::string& path, unsigned char lang, std::string* backup = nullptr);

// Save's writing step: FileError on failure; FileVersion 1 on success (a later
// settings block left out is then forgotten).
void SaveAlbumFile(State& s, const std::string& path);

// A name whose file part has no extension gets ".mal".
std::string WithAlbumExtension(const std::string& path);

}  // namespace musalbum
