// The album directory dialog: a typed path, or a folder browsed through the volume, folder and file lists.
#pragma once
#include <QDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMap>
#include <QSortFilterProxyModel>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;

namespace musalbum {

struct State;

// The file list's model: the files of one folder, never a subfolder.
class FilesOnlyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The folder, an index of the source model, whose files are listed.
    void ShowFolder(const QModelIndex& folder);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QPersistentModelIndex m_shownFolder;
};

// The folder list's model: a folder's whole path as its tooltip, for a name the
// list cuts short.
class FolderModel : public QFileSystemModel {
    Q_OBJECT
public:
    using QFileSystemModel::QFileSystemModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // Writes AlbumDir and AlbumDirSet of state.
    TForm3(State& state, QWidget* owner);
    ~TForm3() override;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;           // "-->"
    QComboBox* DriveComboBox1 = nullptr;      // mounted volumes; item data: the volume's root
    QTreeView* DirectoryListBox1 = nullptr;   // folders of the current volume
    QListView* FileListBox1 = nullptr;        // files of the current folder, for looking only
    QPushButton* BitBtn1 = nullptr;           // OK
    QPushButton* BitBtn2 = nullptr;           // Cancel

    void FormCreate();
    // The folder list's current folder ("" when none).
    QString CurrentFolder() const;
    // Moves the folder list (and with it the file list) to a folder.
    void SetFolder(const QString& folder);
    // Makes the volume holding `root` the drive list's drive.
    void SetDrive(const QString& root);

public slots:
    void Button1Click();
    void DriveComboBox1Click(int index);
    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void Button2Click();  // OK
    void Button3Click();  // Cancel

private:
    void FillDrives();
    // Scrolls the folder list to its current folder, sideways too, so that the
    // folder's name shows from its start.
    void ShowCurrentFolder();
    bool m_followCurrent = true;
    int DriveIndexOf(const QString& folder) const;

    State& state;
    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_files = nullptr;
    FilesOnlyModel* m_filesOnly = nullptr;
    std::unique_ptr<QFileIconProvider> m_iconProvider;
    QMap<QString, QString> m_lastFolderOfDrive;  // a volume's root -> its last folder
};

// The dialog while it is shown.
extern TForm3* Form3;

// The volume root that stands for drive C.
inline const char* SystemDriveRoot = "/";

}  // namespace musalbum
