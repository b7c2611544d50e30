// The main window: the three selection lists, the buttons, the main menu and every command.
#pragma once
#include <QMainWindow>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/catalog/catalog.h"
#include "core/catalog/site_options.h"
#include "platform.h"

class QAction;
class QComboBox;
class QLabel;
class QMimeData;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSessionManager;

namespace musalbum {

class CatalogList;

// The three lists, changed by the program rather than the user: no change handler runs.
// Selects item i and shows its text in the edit field (empty when there is no such item).
void SelectItem(QComboBox* list, int i);
void SelectLastItem(QComboBox* list);

// The album file a drag carries: exactly one local file that is an album file
// (by its name, or by what the system's file types make of it), its path as bytes.
std::optional<std::string> DroppedFile(const QMimeData* data);
bool IsAlbumFileName(const std::string& path);

class TRiderAzovu : public QMainWindow {
    Q_OBJECT
public:
    explicit TRiderAzovu(QWidget* parent = nullptr);
    ~TRiderAzovu() override;

    // Every variable the commands share.
    State state;

    // Controls.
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
    QLabel* Image2 = nullptr;         // hidden and empty; the album icon goes to the site only

    // Main menu.
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Createwebalbum1 = nullptr;
    QAction* Directory1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Artist1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* Alphabetically1 = nullptr;
    QMenu* Album1 = nullptr;
    QAction* New2 = nullptr;
    QAction* Delete2 = nullptr;
    QAction* Image1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* Undo1 = nullptr;  // brings back the last deleted artist, album or song
    QMenu* Song1 = nullptr;
    QAction* New3 = nullptr;
    QAction* Delete3 = nullptr;
    QMenu* Language1 = nullptr;
    QAction* Russian1 = nullptr;
    QAction* English1 = nullptr;
    QMenu* Template1 = nullptr;
    QAction* Framesize1 = nullptr;
    QAction* Headerframe1 = nullptr;
    QAction* Artistlistframe1 = nullptr;
    QAction* Tracksframe1 = nullptr;
    QAction* AddCopyright1 = nullptr;
    QAction* SiteURL1 = nullptr;
    QAction* N2 = nullptr;                  // separator before the site options of our own
    QAction* SiteOption1[SiteOptionCount] = {};  // check boxes, one a row of SiteOptions
    QMenu* View1 = nullptr;
    QAction* View2 = nullptr;
    QMenu* N1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Autor1 = nullptr;
    QAction* Lic1 = nullptr;

    // Common file dialogs of the window.
    TFileDialog OpenDialog1;  // album file, open
    TFileDialog SaveDialog1;  // album file, save
    TFileDialog OpenDialog2;  // music file
    TFileDialog OpenDialog3;  // cover image
    TFileDialog SaveDialog2;  // index page

    // Start-up and language (musalbum.cpp).
    void FormCreate();
    void ReForm();
    void SetCaptionFromFile();  // "Music Album   " + file name of AlbumFileName
    void ShowSiteOptions();     // the site options' check marks from the state
    // Open's steps after the dialog, for a file named by the dialog, the command
    // line or a drop (musalbum_file.cpp).
    // codePage: the code page of a file made on Windows, instead of the guess.
    void OpenNamedFile(std::string name, CodePage codePage = CodePage::None);
    // A file named on the command line or dropped: the current directory moves to
    // its folder, as File, Open's dialog moves it, then OpenNamedFile.
    void OpenFileFromOutside(std::string name);
    // The catalog or a setting the album file keeps changed since the last Open
    // or Save, and Save has something to write.
    bool HasUnsavedChanges();
    // Asks "Save changes to NAME?" when there are unsaved changes; false when the
    // window is to stay open (Cancel, or a Save that failed or was cancelled).
    bool MayClose();
    // Waits until the catalog an Open replaced is freed.
    void FinishFreeing();

    // Selection lists (musalbum.cpp).
    // The artist list shows the catalog anew, its first artist selected; then Boxes.
    void ArtistBoxes();
    void Boxes();
    void SongBoxes();
    // All three lists show the catalog and the current artist, album and song.
    void ShowLists();

    // The name entry dialog with the caller protocol; mode flags are set by the caller.
    void ShowNameEntry();

    // Artist, album and song helpers (musalbum_catalog.cpp).
    // Every change of the catalog but a delete: marks it unsaved, forgets the deletes.
    void CatalogChanged();
    void AddArtist();
    void AddAlb();
    // A file inside the album directory from a file dialog: false when cancelled;
    // raises PlaceInsideAlbum when the file lies outside.
    bool ChooseAlbumFile(TFileDialog& dialog, std::string* fullName, std::string* relative);

    // Milliseconds an import runs before its progress dialog shows.
    int ImportProgressDelay = 500;

public slots:
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox1KeyUp();
    void ComboBox2KeyUp();
    void ComboBox3KeyUp();

    // musalbum_catalog.cpp
    void New1Click();
    void Ren1Click();
    void Delete1Click();
    void Alphabetically1Click();
    void NewAlbClick();
    void Ren2Click();
    void Delete2Click();
    void Image1Click();
    void NewSongClick();
    void Ren3Click();
    void DelSongClick();
    void Undo1Click();
    void Directory1Click();

    // musalbum_file.cpp
    void Open1Click();
    void Save1Click();
    void Saveas1Click();

    // musalbum_web.cpp
    void Createwebalbum1Click();

    // musalbum_import.cpp
    void Import1Click();

    // musalbum_style.cpp
    void Headerframe1Click();
    void Artistlistframe1Click();
    void Tracksframe1Click();
    void Framesize1Click();
    void AddCopyright1Click();
    void SiteURL1Click();
    void SiteOption1Click(std::size_t row);

    // musalbum_info.cpp
    void About1Click();
    void Autor1Click();
    void Lic1Click();
    void View2Click();

    // musalbum.cpp
    void Russian1Click();
    void English1Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void ConnectCommands();
    // The desktop session ends: asks as closing does, where the session lets it.
    void CommitData(QSessionManager& manager);

    // Since the last Open or Save: the settings the album file keeps, as bytes,
    // and whether the catalog changed.
    std::string SettingsImage();
    void MarkSaved();
    std::string m_savedSettings;
    bool m_catalogChanged = false;
    bool m_closeAnswered = false;  // the session's question was answered already

    // Deleted entries, the last at the back, each with its place.
    struct Deleted {
        enum Level { Artist, Album, Song } level;
        std::int32_t artist, album, song;
        Deleted(Level l, std::int32_t a, std::int32_t b = 0, std::int32_t s = 0)
            : level(l), artist(a), album(b), song(s)
        {
        }
        TArtist artistRecord;
        TAlbum albumRecord;
        TSong songRecord;
    };
    std::vector<Deleted> m_deleted;
    void Remember(Deleted&& entry);
    void ForgetDeleted();

    // Outer size 657 x 312 design units, centred on the screen.
    void PlaceOnScreen();
    bool m_shownOnce = false;
    // Frees a replaced catalog on a thread of its own (it takes longer than reading one).
    void FreeLater(std::vector<TArtist>&& old);
    std::thread m_freeing;
};

}  // namespace musalbum
