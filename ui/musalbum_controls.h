// The main window's controls and menu: its private part, for its own modules only.
#pragma once
#include <QAction>
#include <QComboBox>
#include <QKeyCombination>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>
#include <span>
#include <thread>

#include "core/catalog/site_options.h"
#include "musalbum.h"
#include "musalbum_lists.h"

namespace musalbum {

struct MainControls {
    QPushButton* BitBtn1 = nullptr;  // language toggle
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* NewBtn = nullptr;
    QPushButton* Ren1 = nullptr;
    QPushButton* DelBtn = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* NewAlb = nullptr;
    QPushButton* Ren2 = nullptr;
    QPushButton* DelAlb = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QPushButton* NewSong = nullptr;
    QPushButton* Ren3 = nullptr;
    QPushButton* DelSong = nullptr;
    QPushButton* BitBtn4 = nullptr;  // album directory
    QPushButton* BitBtn3 = nullptr;  // create web album
    QPushButton* BitBtn2 = nullptr;  // close
    QPlainTextEdit* Memo1 = nullptr;  // hidden; the page builders keep their own line lists
    QPlainTextEdit* Memo2 = nullptr;  // hidden
    // What the three lists show: the catalog's names, read where they are.
    CatalogList* ArtistNames = nullptr;
    CatalogList* AlbumNames = nullptr;
    CatalogList* SongNames = nullptr;
    QLabel* Image2 = nullptr;  // hidden and empty; the album icon goes to the site only

    // Main menu: the menus, then each command's entry by its object name.
    QMenu* File1 = nullptr;
    QMenu* Artist1 = nullptr;
    QMenu* Album1 = nullptr;
    QMenu* Song1 = nullptr;
    QMenu* Language1 = nullptr;
    QMenu* Template1 = nullptr;
    QMenu* View1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* SiteOption1[SiteOptionCount] = {};  // check boxes, one a row of SiteOptions

    // Frees a replaced catalog (it takes longer than reading one).
    std::thread freeing;
};

// One menu of the bar: its object name and title (none: a fixed "?").
struct MenuRow {
    const char* name;
    QMenu* MainControls::*menu;
    std::optional<TextId> title;
};

// One command of the menus, written once: the menus, the connections and the
// texts of both languages are all made from these rows. A row without a name is
// a separator (its text id unused).
struct MenuCommand {
    QMenu* MainControls::*menu;
    const char* name;
    TextId text;
    void (TRiderAzovu::*handler)();
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;  // the desktop's key, where it has one
    QKeyCombination key = {};  // else this one
};

// The buttons: each one's command and text.
struct ButtonCommand {
    QPushButton* MainControls::*button;
    TextId text;
    void (TRiderAzovu::*handler)();
};

std::span<const MenuRow> MenuRows();
std::span<const MenuCommand> MenuCommands();
std::span<const ButtonCommand> ButtonCommands();

}  // namespace musalbum
