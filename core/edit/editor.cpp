/*
 * Keeps an undo and redo history of edits to the catalog, its album directory and its look, all
 * held in State. Each edit method checks the current selection, records where the edit happens in
 * a Step, applies it, and passes the step to Push, which stores the selection after the edit and
 * empties the redo list. Undo and Redo move one step between m_done and m_undone and call its
 * Toggle, the same call in both directions. If a toggle fails because its place is gone, both
 * histories are dropped. Unsaved compares the hash and size of the album file image with the mark
 * taken at construction or by MarkSaved.
 */
#include "core/edit/editor.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>
#include <variant>

#include "core/album_file/album_file.h"

namespace musalbum {

// EditName adds a kind's value to EditNewArtist, so the edit names in TextId must span exactly as
// many ids as EditKind has kinds.
static_assert(static_cast<int>(TextId::EditSiteOption) - static_cast<int>(TextId::EditNewArtist) ==
                  static_cast<int>(EditKind::SiteOption),
              "one name a kind, in the order of EditKind");

TextId EditName(EditKind kind)
{
    return static_cast<TextId>(static_cast<int>(TextId::EditNewArtist) + static_cast<int>(kind));
}

AlbumDirValues AlbumDirOf(const State& s) { return {s.AlbumDir, s.AlbumDirBase, s.AlbumDirBaseFor, s.AlbumDirSet}; }

namespace {

// Swaps rather than assigns, so v ends up holding the previous values and a second call restores
// them.
void PutAlbumDir(State& s, AlbumDirValues& v)
{
    std::swap(s.AlbumDir, v.AlbumDir);
    std::swap(s.AlbumDirBase, v.AlbumDirBase);
    std::swap(s.AlbumDirBaseFor, v.AlbumDirBaseFor);
    std::swap(s.AlbumDirSet, v.AlbumDirSet);
}

// Negative indexes are rejected before the cast to size_t.
bool ArtistThere(const State& s, std::int32_t a) { return a >= 0 && std::size_t(a) < ArtistTotal(s); }

bool AlbumThere(const State& s, std::int32_t a, std::int32_t b)
{
    return ArtistThere(s, a) && b >= 0 && std::size_t(b) < AlbumTotal(s.Artists[std::size_t(a)]);
}

// The entries of one level that hold the entry at (a, b, k).
std::size_t CountAt(const State& s, Level level, std::int32_t a, std::int32_t b)
{
    // A missing parent gives 0, so There is false for any k below it.
    switch (level) {
    case Level::Artist:
        return ArtistTotal(s);
    case Level::Album:
        return ArtistThere(s, a) ? AlbumTotal(s.Artists[std::size_t(a)]) : 0;
    case Level::Song:
        return AlbumThere(s, a, b) ? SongTotal(s.Artists[std::size_t(a)].Albums[std::size_t(b)]) : 0;
    }
    return 0;
}

bool There(const State& s, Level level, std::int32_t a, std::int32_t b, std::int32_t k)
{
    return k >= 0 && std::size_t(k) < CountAt(s, level, a, b);
}

// Callers check There first, because this indexes the vectors without bounds checks.
std::string& NameAt(State& s, Level level, std::int32_t a, std::int32_t b, std::int32_t k)
{
    TArtist& artist = s.Artists[std::size_t(a)];
    if (level == Level::Artist)
        return s.Artists[std::size_t(k)].Name;
    if (level == Level::Album)
        return artist.Albums[std::size_t(k)].Name;
    return artist.Albums[std::size_t(b)].Songs[std::size_t(k)].Title;
}

// Exchanges two entries within the same list: the artists, one artist's albums, or one album's
// songs.
void SwapEntries(State& s, Level level, std::int32_t a, std::int32_t b, std::int32_t i, std::int32_t j)
{
    auto swap = [&](auto& v) { std::swap(v[std::size_t(i)], v[std::size_t(j)]); };
    if (level == Level::Artist)
        swap(s.Artists);
    else if (level == Level::Album)
        swap(s.Artists[std::size_t(a)].Albums);
    else
        swap(s.Artists[std::size_t(a)].Albums[std::size_t(b)].Songs);
}

}  // namespace

// One step: applying it a second time undoes the first. Each checks that its
// place is still in the catalog, so that a step never reaches past it.
struct Editor::Step {
    EditKind kind;
    Selection before;  // shown after undo
    Selection after;   // shown after redo
    Level level = Level::Artist;
    // a and b are the parent artist and album, k is the entry's index, and other is the neighbour
    // a move swaps it with.
    std::int32_t a = 0, b = 0, k = 0, other = 0;
    // An entry out of the catalog (an undone new one, a deleted one), a name, a
    // cover, the album directory, the look, a whole catalog, the order before a sort.
    std::variant<std::monostate, TArtist, TAlbum, TSong, std::string, AlbumDirValues, SiteLook, Catalog,
                 std::vector<std::size_t>>
        held;
    // Whether the artists currently stand in sorted order, which decides the direction of the next
    // Sort toggle.
    bool sorted = false;

    bool Toggle(State& s);

private:
    bool TakeOut(State& s);
    bool PutBack(State& s);
};

// Moves the entry into held before removing it, so PutBack can restore it whole.
bool Editor::Step::TakeOut(State& s)
{
    if (!There(s, level, a, b, k))
        return false;
    if (level == Level::Artist) {
        held = std::move(s.Artists[std::size_t(k)]);
        RemoveArtist(s, k);
    } else if (level == Level::Album) {
        held = std::move(s.Artists[std::size_t(a)].Albums[std::size_t(k)]);
        RemoveAlbum(s, a, k);
    } else {
        held = std::move(s.Artists[std::size_t(a)].Albums[std::size_t(b)].Songs[std::size_t(k)]);
        RemoveSong(s, a, b, k);
    }
    return true;
}

bool Editor::Step::PutBack(State& s)
{
    // k may equal the count, which inserts at the end: with 3 albums, k 3 appends a fourth.
    if (std::size_t(k) > CountAt(s, level, a, b) || (level != Level::Artist && !ArtistThere(s, a)) ||
        (level == Level::Song && !AlbumThere(s, a, b)))
        return false;
    if (auto* artist = std::get_if<TArtist>(&held))
        InsertArtist(s, k, std::move(*artist));
    else if (auto* album = std::get_if<TAlbum>(&held))
        InsertAlbum(s, a, k, std::move(*album));
    else if (auto* song = std::get_if<TSong>(&held))
        InsertSong(s, a, b, k, std::move(*song));
    else
        return false;
    // Emptying held makes the next Toggle take the entry out again.
    held = std::monostate{};
    return true;
}

bool Editor::Step::Toggle(State& s)
{
    switch (kind) {
    case EditKind::NewArtist:
    case EditKind::NewAlbum:
    case EditKind::NewSong:
    case EditKind::DeleteArtist:
    case EditKind::DeleteAlbum:
    case EditKind::DeleteSong:
        // New and delete steps share this branch. A new entry starts with held empty, so its first
        // toggle, on undo, takes it out. Delete toggles right away with held empty, so it removes
        // the entry, and undo puts it back.
        return std::holds_alternative<std::monostate>(held) ? TakeOut(s) : PutBack(s);
    case EditKind::RenameArtist:
    case EditKind::RenameAlbum:
    case EditKind::RenameSong:
        if (!There(s, level, a, b, k))
            return false;
        // held keeps the other name after the swap, so each toggle exchanges old and new.
        std::swap(NameAt(s, level, a, b, k), std::get<std::string>(held));
        return true;
    case EditKind::MoveUp:
    case EditKind::MoveDown:
        if (!There(s, level, a, b, k) || !There(s, level, a, b, other))
            return false;
        SwapEntries(s, level, a, b, k, other);
        return true;
    case EditKind::Sort: {
        auto& order = std::get<std::vector<std::size_t>>(held);
        if (order.size() != ArtistTotal(s))
            return false;
        // order[i]: the index before the sort of the artist sorted to i.
        std::vector<TArtist> moved(order.size());
        // With order {2,0,1}, sorting gives moved {A2,A0,A1}. The other direction writes each
        // artist back to order[i], giving {A0,A1,A2} again.
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (sorted)
                moved[order[i]] = std::move(s.Artists[i]);
            else
                moved[i] = std::move(s.Artists[order[i]]);
        }
        std::move(moved.begin(), moved.end(), s.Artists.begin());
        sorted = !sorted;
        return true;
    }
    case EditKind::Import:
        // Only the Catalog part of State is exchanged, so the selection and look stay as they are.
        std::swap(static_cast<Catalog&>(s), std::get<Catalog>(held));
        return true;
    case EditKind::AlbumDirectory:
        PutAlbumDir(s, std::get<AlbumDirValues>(held));
        return true;
    case EditKind::Cover:
        if (!AlbumThere(s, a, b))
            return false;
        std::swap(s.Artists[std::size_t(a)].Albums[std::size_t(b)].Cover, std::get<std::string>(held));
        return true;
    case EditKind::FrameStyle:
    case EditKind::HeaderText:
    case EditKind::FrameSize:
    case EditKind::Copyright:
    case EditKind::SiteUrl:
    case EditKind::SiteOption:
        // All look kinds hold the whole SiteLook, so one swap covers any of its fields.
        std::swap(static_cast<SiteLook&>(s), std::get<SiteLook>(held));
        return true;
    }
    return false;
}

// The catalog as it stands when the editor is built counts as saved.
Editor::Editor(State& state) : m_state(state) { MarkSaved(); }
Editor::~Editor() = default;

Selection Editor::Selected() const { return {m_state.CurArtist, m_state.CurAlbum, m_state.CurSong}; }

void Editor::Select(Selection selection)
{
    m_state.CurArtist = selection.artist;
    m_state.CurAlbum = selection.album;
    m_state.CurSong = selection.song;
}

bool Editor::Push(std::unique_ptr<Step> step)
{
    // The selection is taken after the edit has been applied, so Redo can restore it.
    step->after = Selected();
    m_done.push_back(std::move(step));
    // A new edit drops whatever could have been redone.
    m_undone.clear();
    return true;
}

namespace {

std::unique_ptr<Editor::Step> NewStep(EditKind kind, Selection before)
{
    auto step = std::make_unique<Editor::Step>();
    step->kind = kind;
    step->before = before;
    return step;
}

}  // namespace

bool Editor::NewArtist(const std::string& name)
{
    auto step = NewStep(EditKind::NewArtist, Selected());
    // The artist is appended without a capacity check here. held stays empty, so undo removes it
    // at index k.
    AppendArtist(m_state, name);
    step->k = m_state.ArtistCount - 1;
    Select({step->k, 0, 0});
    return Push(std::move(step));
}

bool Editor::NewAlbum(const std::string& name)
{
    const Selection at = Selected();
    // There is no step when no artist is selected or the artist's albums are at SlotCapacity.
    if (!ArtistThere(m_state, at.artist) || m_state.Artists[std::size_t(at.artist)].AlbumCount >= SlotCapacity)
        return false;
    auto step = NewStep(EditKind::NewAlbum, at);
    step->level = Level::Album;
    step->a = at.artist;
    AppendAlbum(m_state, at.artist, name);
    step->k = m_state.Artists[std::size_t(at.artist)].AlbumCount - 1;
    Select({at.artist, step->k, 0});
    return Push(std::move(step));
}

bool Editor::NewSong(const std::string& fileName, const std::string& title, std::int32_t durationMs)
{
    const Selection at = Selected();
    if (!AlbumThere(m_state, at.artist, at.album) ||
        m_state.Artists[std::size_t(at.artist)].Albums[std::size_t(at.album)].SongCount >= SlotCapacity)
        return false;
    auto step = NewStep(EditKind::NewSong, at);
    step->level = Level::Song;
    step->a = at.artist;
    step->b = at.album;
    // The song is reserved under its file name and then committed with its title. Its duration is
    // set afterwards on the last song, which is the one just added.
    ReserveSong(m_state, at.artist, at.album, fileName);
    CommitSong(m_state, at.artist, at.album, title);
    TAlbum& album = m_state.Artists[std::size_t(at.artist)].Albums[std::size_t(at.album)];
    album.Songs[std::size_t(album.SongCount - 1)].DurationMs = durationMs;
    step->k = album.SongCount - 1;
    Select({at.artist, at.album, step->k});
    return Push(std::move(step));
}

namespace {

// The selection's index at a level.
std::int32_t IndexAt(Selection s, Level level)
{
    return level == Level::Artist ? s.artist : level == Level::Album ? s.album : s.song;
}

EditKind ByLevel(Level level, EditKind artist)
{
    // Adds the level to the artist kind, so the album and song kinds must follow the artist kind
    // in Level's order.
    return static_cast<EditKind>(static_cast<int>(artist) + static_cast<int>(level));
}

}  // namespace

bool Editor::Rename(Level level, const std::string& name)
{
    const Selection at = Selected();
    const std::int32_t k = IndexAt(at, level);
    // Renaming to the same name makes no step.
    if (!There(m_state, level, at.artist, at.album, k) || NameAt(m_state, level, at.artist, at.album, k) == name)
        return false;
    auto step = NewStep(ByLevel(level, EditKind::RenameArtist), at);
    step->level = level;
    step->a = at.artist;
    step->b = at.album;
    step->k = k;
    step->held = name;
    // Toggle swaps the new name in, and held keeps the old one for undo.
    step->Toggle(m_state);
    return Push(std::move(step));
}

bool Editor::Delete(Level level)
{
    const Selection at = Selected();
    const std::int32_t k = IndexAt(at, level);
    if (!There(m_state, level, at.artist, at.album, k))
        return false;
    // Undo shows the entry back in its place, the first of what it holds.
    Selection back = at;
    // Deleting artist 2 makes undo select {2, 0, 0}. Deleting an album keeps the artist and album
    // but resets the song.
    if (level == Level::Artist)
        back = {k, 0, 0};
    else if (level == Level::Album)
        back.song = 0;
    auto step = NewStep(ByLevel(level, EditKind::DeleteArtist), back);
    step->level = level;
    step->a = at.artist;
    step->b = at.album;
    step->k = k;
    step->Toggle(m_state);
    // After the deletion the last remaining entry of the level is selected. If none remain, this
    // is -1.
    const auto last = static_cast<std::int32_t>(CountAt(m_state, level, at.artist, at.album)) - 1;
    if (level == Level::Artist)
        Select({last, 0, 0});
    else if (level == Level::Album)
        Select({at.artist, last, 0});
    else
        Select({at.artist, at.album, last});
    return Push(std::move(step));
}

bool Editor::Move(Level level, int by)
{
    const Selection at = Selected();
    const std::int32_t k = IndexAt(at, level);
    // Only the sign of by counts, and 0 moves down. The neighbour must exist, so the first entry
    // cannot move up.
    const std::int32_t other = k + (by < 0 ? -1 : 1);
    if (!There(m_state, level, at.artist, at.album, k) || !There(m_state, level, at.artist, at.album, other))
        return false;
    auto step = NewStep(by < 0 ? EditKind::MoveUp : EditKind::MoveDown, at);
    step->level = level;
    step->a = at.artist;
    step->b = at.album;
    step->k = k;
    step->other = other;
    step->Toggle(m_state);
    Selection moved = at;
    (level == Level::Artist ? moved.artist : level == Level::Album ? moved.album : moved.song) = other;
    Select(moved);
    return Push(std::move(step));
}

bool Editor::SortArtists()
{
    const std::size_t n = ArtistTotal(m_state);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort keeps artists with equal names in their present order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return NameLess(m_state.Artists[x].Name, m_state.Artists[y].Name);
    });
    // An order that is still 0, 1, 2, … means nothing would move.
    if (std::is_sorted(order.begin(), order.end()))
        return false;  // already in order: no step
    auto step = NewStep(EditKind::Sort, Selected());
    step->held = std::move(order);
    step->Toggle(m_state);
    // After sorting, the selection returns to the first artist.
    Select({0, 0, 0});
    return Push(std::move(step));
}

bool Editor::ReplaceCatalog(EditKind kind, Catalog&& next)
{
    const Catalog& now = m_state;
    // A catalog with the same count and artists makes no step.
    if (next.ArtistCount == now.ArtistCount && next.Artists == now.Artists)
        return false;
    auto step = NewStep(kind, Selected());
    step->held = std::move(next);
    step->Toggle(m_state);
    return Push(std::move(step));
}

bool Editor::SetCover(const std::string& cover)
{
    const Selection at = Selected();
    if (!AlbumThere(m_state, at.artist, at.album) ||
        m_state.Artists[std::size_t(at.artist)].Albums[std::size_t(at.album)].Cover == cover)
        return false;
    auto step = NewStep(EditKind::Cover, at);
    step->a = at.artist;
    step->b = at.album;
    step->held = cover;
    step->Toggle(m_state);
    return Push(std::move(step));
}

bool Editor::SetAlbumDir(const AlbumDirValues& dir)
{
    if (AlbumDirOf(m_state) == dir)
        return false;
    auto step = NewStep(EditKind::AlbumDirectory, Selected());
    step->held = dir;
    step->Toggle(m_state);
    return Push(std::move(step));
}

bool Editor::SetLook(EditKind kind, const SiteLook& look)
{
    // An unchanged look makes no step.
    if (static_cast<const SiteLook&>(m_state) == look)
        return false;
    auto step = NewStep(kind, Selected());
    step->held = look;
    step->Toggle(m_state);
    return Push(std::move(step));
}

std::optional<EditKind> Editor::NextUndo() const
{
    return m_done.empty() ? std::nullopt : std::optional(m_done.back()->kind);
}

std::optional<EditKind> Editor::NextRedo() const
{
    return m_undone.empty() ? std::nullopt : std::optional(m_undone.back()->kind);
}

namespace {

std::string CommandText(std::optional<EditKind> kind, TextId bare, TextId named, unsigned char lang)
{
    if (!kind)
        return Text(bare, lang);
    return TextWith(Text(named, lang), {Text(EditName(*kind), lang)});
}

}  // namespace

std::string Editor::UndoText(unsigned char lang) const
{
    return CommandText(NextUndo(), TextId::UndoCommand, TextId::UndoNamed, lang);
}

std::string Editor::RedoText(unsigned char lang) const
{
    return CommandText(NextRedo(), TextId::RedoCommand, TextId::RedoNamed, lang);
}

bool Editor::Undo()
{
    if (m_done.empty())
        return false;
    std::unique_ptr<Step> step = std::move(m_done.back());
    m_done.pop_back();
    // A failed toggle leaves the step out of both lists and clears the history, since the later
    // steps can no longer be trusted to match.
    if (!step->Toggle(m_state)) {
        ForgetHistory();  // the catalog changed behind the steps' backs
        return false;
    }
    // Undo shows the selection from before the edit, and Redo shows the one after it.
    Select(step->before);
    m_undone.push_back(std::move(step));
    return true;
}

bool Editor::Redo()
{
    if (m_undone.empty())
        return false;
    std::unique_ptr<Step> step = std::move(m_undone.back());
    m_undone.pop_back();
    if (!step->Toggle(m_state)) {
        ForgetHistory();
        return false;
    }
    Select(step->after);
    m_done.push_back(std::move(step));
    return true;
}

void Editor::ForgetHistory()
{
    // Swapping with empty vectors frees the steps and their capacity.
    std::vector<std::unique_ptr<Step>>().swap(m_done);
    std::vector<std::unique_ptr<Step>>().swap(m_undone);
}

namespace {

// FNV-1a over the album file's bytes: the saved image need not be kept whole.
std::uint64_t Hash(std::string_view bytes)
{
    // These are the standard 64-bit FNV-1a offset basis and prime.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

FileMark MarkOf(const State& s)
{
    // The whole image is built on every call, but only its hash and size are kept.
    const std::string image = AlbumFileImage(s);
    return {Hash(image), image.size()};
}

void Editor::MarkSaved() { m_saved = MarkOf(m_state); }
void Editor::MarkSaved(FileMark mark) { m_saved = mark; }

// A catalog with no artists never counts as unsaved, whatever mark was saved.
bool Editor::Unsaved() const { return m_state.ArtistCount > 0 && MarkOf(m_state) != m_saved; }

}  // namespace musalbum
