// The main window's three lists as views over the catalog: the names are read from
// the catalog when a list shows them, never copied into the list.
#pragma once
#include <QAbstractListModel>
#include <string>

#include "core/catalog/catalog.h"

namespace musalbum {

// The longest name a list shows whole, in bytes: the edit field holds at most this
// many characters, and a name of a gigabyte must not become a gigabyte of text.
constexpr std::size_t ListTextLimit = 32767;

// A name as a list shows it: its first ListTextLimit bytes, cut between characters.
QString ListText(const std::string& name);

// The artists of the catalog, the albums of one artist or the songs of one album.
// The row count is kept from the last change told, so the list's view and the
// model always agree on it; names are read at the time they are shown.
class CatalogList : public QAbstractListModel {
public:
    enum class Level { Artists, Albums, Songs };
    CatalogList(const State& state, Level level, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the whole level anew: the artists, the albums of the given artist or
    // the songs of the given album (none when it does not exist).
    void Show(int artist = -1, int album = -1);
    // The catalog has one more name at the end.
    void Appended();
    // The name at row is gone from the catalog.
    void Removed(int row);
    // The name at row changed.
    void Renamed(int row);
    // Shows nothing from now on: the catalog goes before the lists' views do.
    void Forget();

private:
    int Count() const;
    const std::string* Name(int row) const;

    const State& m_state;
    Level m_level;
    int m_artist = -1;
    int m_album = -1;
    int m_rows = 0;
    bool m_forgotten = false;
};

}  // namespace musalbum
