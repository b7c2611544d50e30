// The main window: the three selection lists, the buttons, the main menu and every command.
#pragma once
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "core/catalog/catalog.h"
#include "core/edit/editor.h"
#include "platform.h"

class QComboBox;
class QMimeData;
class QSessionManager;

namespace musalbum {

class TPreviewProcess;
enum class NameMode;
struct MainControls;

// The three lists, changed by the program rather than the user: no change handler runs.
// Selects item i and shows its text in the edit field (empty when there is no such item).
void SelectItem(QComboBox* list, int i);
void SelectLastItem(QComboBox* list);

// The album file a drag carries: exactly one local file that is an album file
// (by its name, or by what the system's file types make of it), its path as bytes.
std::optional<std::string> DroppedFile(const QMimeData* data);
bool IsAlbumFileName(const std::string& path);

// The controls are found by their designer names (objectName), e.g. "ComboBox1",
// "Undo1"; the commands below are what the menus and buttons run.
class TRiderAzovu : public QMainWindow {
    Q_OBJECT
public:
    explicit TRiderAzovu(QWidget* parent = nullptr);
    ~TRiderAzovu() override;

    // Every variable the commands share; the commands change it through editor().
    State state;
    Editor& editor();

    // Common file dialogs of the window.
    TFileDialog OpenDialog1;  // album file, open
    TFileDialog SaveDialog1;  // album file, save
    TFileDialog OpenDialog2;  // music file
    TFileDialog OpenDialog3;  // cover image
    TFileDialog SaveDialog2;  // index page

    // Milliseconds an import runs before its progress dialog shows.
    int ImportProgressDelay = 500;

    // Start-up and language.
    void FormCreate();
    void ReForm();  // every text in the interface language
    void SetCaptionFromFile();  // "Music Album   " + file name of AlbumFileName
    void ShowSiteOptions();     // the site options' check marks from the state
    // Open's steps after the dialog. codePage: of a file made on Windows, instead of the guess.
    void OpenNamedFile(std::string name, CodePage codePage = CodePage::None);
    // A file named on the command line or dropped: asks about unsaved changes
    // first, the current directory moves to its folder, then OpenNamedFile.
    void OpenFileFromOutside(std::string name);
    // Save would write something other than what was last opened or saved.
    bool HasUnsavedChanges();
    // Asks "Save changes to NAME?" when there are unsaved changes; false when
    // the catalog is to stay (Cancel, or a Save that failed or was cancelled).
    // Closing and every command that replaces the catalog ask it.
    bool MayClose();
    // The desktop session ends: asks as closing does where the session lets
    // the program ask; where it does not, the changes are kept in a copy
    // (KeptCopyName) and the session goes on. False: the session is to stop.
    bool MaySessionEnd(bool mayAsk);
    // Waits until the catalog an Open replaced is freed.
    void FinishFreeing();

    // Selection lists.
    // The artist list shows the catalog anew, its first artist selected; then Boxes.
    void ArtistBoxes();
    void Boxes();
    void SongBoxes();
    // All three lists show the catalog and the current artist, album and song.
    void ShowLists();

    // The name entry dialog: the accepted name, or nothing.
    std::optional<std::string> AskName(NameMode mode, const std::string& start = {});
    void AddArtist();
    void AddAlb();
    // A file inside the album directory from a file dialog: false when cancelled;
    // raises PlaceInsideAlbum when the file lies outside.
    bool ChooseAlbumFile(TFileDialog& dialog, std::string* fullName, std::string* relative);
    // The View window's program, once View has started it.
    TPreviewProcess* Preview() const { return m_preview; }

public slots:
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();

    // The commands of the menus and buttons (musalbum_catalog, _file, _web,
    // _import, _style, _info, musalbum.cpp).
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
    void Redo1Click();
    void Directory1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Exit1Click();
    void Createwebalbum1Click();
    void Import1Click();
    void Headerframe1Click();
    void Artistlistframe1Click();
    void Tracksframe1Click();
    void Framesize1Click();
    void AddCopyright1Click();
    void SiteURL1Click();
    void SiteOption1Click(std::size_t row);
    void About1Click();
    void Autor1Click();
    void Lic1Click();
    void View2Click();
    void Russian1Click();
    void English1Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<MainControls> ui;
    std::unique_ptr<Editor> m_editor;

    void CreateControls();
    void CreateMenus();
    void ConnectCommands();
    void CommitData(QSessionManager& manager);
    void KeyUp(int list);
    void Rename(Level level);  // the edit fields take no names: what was typed is undone
    // After an edit, its undo or redo: the lists, the Undo and Redo entries.
    void ShowEdit();
    void ShowUndoRedo();
    void MarkSaved();
    void FrameCommand(TextId frame, TFrameStyle SiteLook::*style);
    void PlaceOnScreen();
    void FreeLater(std::vector<TArtist>&& old);

    TPreviewProcess* m_preview = nullptr;  // a child object
    bool m_closeAnswered = false;  // the session's question was answered already
    bool m_shownOnce = false;
};

// Where the session's end keeps unsaved changes it could not ask about: beside
// the album file (or in the home folder, for one not yet saved), "NAME.unsaved.mal".
std::string KeptCopyName(const State& s, const std::string& home);

}  // namespace musalbum
