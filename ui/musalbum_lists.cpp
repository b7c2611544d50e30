/*
 * List models that read names straight from the shared catalog state, chosen by level, artist
 * index and album index. Show resets the whole view. Appended, Removed and Renamed tell the view
 * about one-row changes, and fall back to a full reset whenever the catalog's count does not match
 * the expected change. Forget empties the model for good, so nothing reads the catalog after it is
 * gone.
 */
#include "musalbum_lists.h"

#include <limits>

namespace musalbum {

QString ListText(const std::string& name)
{
    std::size_t n = name.size();
    // Example: a 40000-byte name is cut to 32767 bytes. The cut then moves back by up to 3 bytes
    // while the byte at n is a continuation byte (10xxxxxx), so it lands at the start of a
    // sequence.
    if (n > ListTextLimit) {
        n = ListTextLimit;
        // Back to the first byte of a UTF-8 sequence, so no character is cut in two.
        for (std::size_t back = 0; back < 3 && n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80; ++back)
            --n;
    }
    // The kept bytes are decoded with the local 8-bit encoding.
    return QString::fromLocal8Bit(name.data(), qsizetype(n));
}

CatalogList::CatalogList(const State& state, Level level, QObject* parent)
    : QAbstractListModel(parent), m_state(state), m_level(level)
{
}

int CatalogList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant CatalogList::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Rows at or past m_rows give an empty value, even if the catalog has already grown.
    const std::string* name = index.isValid() && index.row() < m_rows ? Name(index.row()) : nullptr;
    return name ? QVariant(ListText(*name)) : QVariant();
}

// The names of the level in the catalog as it is now; every bound checked, since
// a change may not have been told yet.
const std::string* CatalogList::Name(int row) const
{
    if (row < 0 || m_forgotten)
        return nullptr;
    const std::size_t r = std::size_t(row);
    const std::size_t artists = ArtistTotal(m_state);
    if (m_level == Level::Artists)
        return r < artists ? &m_state.Artists[r].Name : nullptr;
    if (m_artist < 0 || std::size_t(m_artist) >= artists)
        return nullptr;
    const TArtist& artist = m_state.Artists[std::size_t(m_artist)];
    if (m_level == Level::Albums)
        return r < AlbumTotal(artist) ? &artist.Albums[r].Name : nullptr;
    if (m_album < 0 || std::size_t(m_album) >= AlbumTotal(artist))
        return nullptr;
    const TAlbum& album = artist.Albums[std::size_t(m_album)];
    return r < SongTotal(album) ? &album.Songs[r].Title : nullptr;
}

int CatalogList::Count() const
{
    if (m_forgotten)
        return 0;
    std::size_t n = 0;
    const std::size_t artists = ArtistTotal(m_state);
    if (m_level == Level::Artists) {
        n = artists;
    } else if (m_artist >= 0 && std::size_t(m_artist) < artists) {
        const TArtist& artist = m_state.Artists[std::size_t(m_artist)];
        if (m_level == Level::Albums)
            n = AlbumTotal(artist);
        else if (m_album >= 0 && std::size_t(m_album) < AlbumTotal(artist))
            n = SongTotal(artist.Albums[std::size_t(m_album)]);
    }
    // Capped at the largest int, because Qt row counts are int.
    return int(std::min<std::size_t>(n, std::size_t(std::numeric_limits<int>::max())));
}

void CatalogList::Show(int artist, int album)
{
    beginResetModel();
    m_artist = artist;
    m_album = album;
    m_rows = Count();
    endResetModel();
}

void CatalogList::Appended()
{
    const int n = Count();
    // Example: with m_rows 5 and a count of 6, row 5 is inserted. Any other count resets the whole
    // list.
    if (n != m_rows + 1) {
        Show(m_artist, m_album);
        return;
    }
    beginInsertRows(QModelIndex(), m_rows, m_rows);
    m_rows = n;
    endInsertRows();
}

void CatalogList::Removed(int row)
{
    const int n = Count();
    // A removal that does not leave exactly one row fewer resets the list. If the count is
    // unchanged, the view is told nothing.
    if (row < 0 || row >= m_rows || n != m_rows - 1) {
        if (n != m_rows)
            Show(m_artist, m_album);
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_rows = n;
    endRemoveRows();
}

void CatalogList::Renamed(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void CatalogList::Forget()
{
    beginResetModel();
    m_forgotten = true;
    m_rows = 0;
    endResetModel();
}
}  // namespace musalbum
