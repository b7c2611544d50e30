// The editing layer the windows sit on: the current selection, every change of
// the catalog and of the site's look as a named step that can be undone and
// redone, and whether anything differs from what was last opened or saved.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/text/texts.h"

namespace musalbum {

// What a step of undo did; its name is EditName(kind).
enum class EditKind : std::uint8_t {
    NewArtist,
    NewAlbum,
    NewSong,
    RenameArtist,
    RenameAlbum,
    RenameSong,
    DeleteArtist,
    DeleteAlbum,
    DeleteSong,
    MoveUp,
    MoveDown,
    Sort,
    Import,
    AlbumDirectory,
    Cover,
    FrameStyle,
    HeaderText,
    FrameSize,
    Copyright,
    SiteUrl,
    SiteOption,
};
TextId EditName(EditKind kind);

enum class Level : std::uint8_t { Artist, Album, Song };

// The current artist, album and song (-1 where a list has none).
struct Selection {
    std::int32_t artist = 0;
    std::int32_t album = 0;
    std::int32_t song = 0;
    bool operator==(const Selection&) const = default;
};

// The album directory as the album file and the dialog keep it (album_dir.h).
struct AlbumDirValues {
    std::string AlbumDir;
    std::string AlbumDirBase;
    std::string AlbumDirBaseFor;
    bool AlbumDirSet = false;
    bool operator==(const AlbumDirValues&) const = default;
};
AlbumDirValues AlbumDirOf(const State& s);

// What Save would write for a state, as a fingerprint: the bytes need not be kept.
struct FileMark {
    std::uint64_t hash = 0;
    std::size_t size = 0;
    bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(const State& s);

class Editor {
public:
    explicit Editor(State& state);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Selection Selected() const;
    void Select(Selection selection);

    // Each edit works on the current selection and tells whether it changed
    // anything; a change is one step of undo and forgets what could be redone.
    // The new entry becomes the current one.
    bool NewArtist(const std::string& name);
    bool NewAlbum(const std::string& name);
    bool NewSong(const std::string& fileName, const std::string& title, std::int32_t durationMs = UnknownDuration);
    bool Rename(Level level, const std::string& name);
    // The entry before the deleted one (or the last) becomes current, as the lists show it.
    bool Delete(Level level);
    // by: -1 up, +1 down; the moved entry stays current.
    bool Move(Level level, int by);
    bool SortArtists();
    // The catalog as an import left it (Import).
    bool ReplaceCatalog(EditKind kind, Catalog&& next);
    bool SetCover(const std::string& cover);
    bool SetAlbumDir(const AlbumDirValues& dir);
    // A style, size, text, URL or site option: the whole look, named by kind.
    bool SetLook(EditKind kind, const SiteLook& look);

    std::optional<EditKind> NextUndo() const;
    std::optional<EditKind> NextRedo() const;
    // "Undo NAME" / "Redo NAME", or the bare command when there is nothing.
    std::string UndoText(unsigned char lang) const;
    std::string RedoText(unsigned char lang) const;
    // Each restores the selection the step had on its side; false when nothing was there.
    bool Undo();
    bool Redo();
    // An album file was opened: its catalog has no history.
    void ForgetHistory();

    // What Save would write now is what was last opened or saved.
    void MarkSaved();
    // The same, with the mark taken before the state took its place (an Open
    // that could not take it changes nothing).
    void MarkSaved(FileMark mark);
    // Save would write something else, and there is something to write (an
    // empty catalog is nothing Save writes).
    bool Unsaved() const;

    struct Step;

private:
    bool Push(std::unique_ptr<Step> step);

    State& m_state;
    std::vector<std::unique_ptr<Step>> m_done;
    std::vector<std::unique_ptr<Step>> m_undone;
    FileMark m_saved;
};

}  // namespace musalbum
