// The album directory dialog: a typed path, or a folder browsed through the volume, folder and file lists.
#include "Unit3.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/text/errors.h"
#include "design.h"
#include "platform.h"

namespace musalbum {

TForm3* Form3 = nullptr;

bool FilesOnlyModel::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    // The file system model keeps showing a folder it has shown before as a path
    // to another one, whatever its filter says.
    if (parent != m_shownFolder)
        return true;
    // Rows of the shown folder pass only when they are not folders; rows under any other parent
    // pass unchanged.
    auto* model = static_cast<const QFileSystemModel*>(sourceModel());
    return !model->isDir(model->index(row, 0, parent));
}

// Called with the file model's index for the folder now listed; the filter then runs again over
// the rows.
void FilesOnlyModel::ShowFolder(const QModelIndex& folder)
{
    m_shownFolder = folder;
    invalidateFilter();
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    // A folder's tooltip is its full path, which helps where deep names are scrolled out of sight.
    if (role == Qt::ToolTipRole && index.isValid())
        return filePath(index);
    return QFileSystemModel::data(index, role);
}

namespace {

// The root of the volume that holds a folder.
QString VolumeRoot(const QString& folder)
{
    QStorageInfo volume(folder);
    // Falls back to SystemDriveRoot when the folder's volume cannot be determined.
    return volume.isValid() ? volume.rootPath() : QString(SystemDriveRoot);
}

}  // namespace

TForm3::TForm3(State& s, QWidget* owner) : QDialog(owner), state(s)
{
    setObjectName("Form3");
    // A title bar without buttons: no system menu, no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(ClientSize(459, 379));
    setFont(ClassicFont(13));  // the form's font

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(0, 0, width(), U(25));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(ClassicFont(20));
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));  // maroon
    Label1->setPalette(p);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Place(Edit1, 24, 32, 297, 24);
    Button1 = new QPushButton("-->", this);
    Button1->setObjectName("Button1");
    Place(Button1, 360, 32, 57, 25);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    Place(DriveComboBox1, 240, 64, 209, 22);
    // The drive list, folder tree and file list stay hidden until Button1 shows them; until then
    // only the typed path is seen.
    DriveComboBox1->hide();

    // The desktop's icons for folders and files, or the style's where it has none.
    m_iconProvider = std::make_unique<QFileIconProvider>();
    m_folders = new FolderModel(this);
    m_folders->setIconProvider(m_iconProvider.get());
    // Folders only, without the . and .. entries.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    Place(DirectoryListBox1, 240, 88, 209, 201);
    DirectoryListBox1->setModel(m_folders);
    // Only the name column stays; the size, type and date columns are hidden.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    // Deep folders push their names to the right: the column is as wide as the
    // names shown, and the list scrolls sideways instead of cutting them.
    DirectoryListBox1->header()->setStretchLastSection(false);
    DirectoryListBox1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DirectoryListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DirectoryListBox1->setIndentation(U(12));
    DirectoryListBox1->hide();

    m_files = new QFileSystemModel(this);
    m_files->setIconProvider(m_iconProvider.get());
    // Files only at the model level; FilesOnlyModel filters again for folders the model still
    // shows.
    m_files->setFilter(QDir::Files);
    m_files->setReadOnly(true);
    m_filesOnly = new FilesOnlyModel(this);
    m_filesOnly->setSourceModel(m_files);
    FileListBox1 = new QListView(this);
    FileListBox1->setObjectName("FileListBox1");
    Place(FileListBox1, 24, 64, 185, 225);
    FileListBox1->setModel(m_filesOnly);
    FileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    FileListBox1->hide();

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 144, 312, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    Place(BitBtn2, 240, 312, 75, 25);

    // Filled before the signals are connected and before FormCreate, which looks up drives by root
    // path.
    FillDrives();

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(DriveComboBox1, &QComboBox::activated, this, &TForm3::DriveComboBox1Click);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm3::DirectoryListBox1Change);
    // The folders load and sort in the background, moving the rows: the current
    // folder is kept in sight meanwhile, until the user scrolls the list.
    auto follow = [this] {
        if (m_followCurrent)
            QTimer::singleShot(0, this, [this] {
                if (m_followCurrent)
                    ShowCurrentFolder();
            });
    };
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, follow);
    for (QScrollBar* bar : {DirectoryListBox1->verticalScrollBar(), DirectoryListBox1->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_followCurrent = false; });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::Button3Click);

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, DriveComboBox1);
    setTabOrder(DriveComboBox1, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, FileListBox1);
    setTabOrder(FileListBox1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    CenterOnScreen(this);
    // FormCreate opens the tree on the current directory, so the models and connections above must
    // exist first.
    FormCreate();
}

TForm3::~TForm3()
{
    // The models' loading threads use the icon provider until the models are gone.
    delete m_filesOnly;
    // Deleted here, before the icon provider's unique_ptr member is destroyed. Left to QObject's
    // child deletion, they would outlive it, since the base destructor runs after the members are
    // gone. The proxy goes first because it wraps m_files.
    delete m_files;
    delete m_folders;
}

void TForm3::FillDrives()
{
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    // Sorted by root path, so the list order does not depend on the order the volumes are reported
    // in.
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    // Signals blocked, so clearing and refilling the list run no drive handler.
    QSignalBlocker block(DriveComboBox1);
    DriveComboBox1->clear();
    for (const QStorageInfo& v : volumes) {
        if (!v.isValid())
            continue;
        QString root = v.rootPath();
        // A root mounted twice is listed once.
        if (DriveComboBox1->findData(root) >= 0)
            continue;
        QString label = v.displayName();
        // A volume named "Music" at root R shows as "R  [Music]"; an empty name, or one equal to
        // the root, shows the root alone.
        QString text = label.isEmpty() || label == root ? root : root + "  [" + label + "]";
        DriveComboBox1->addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), text, root);
    }
    // The system drive is always listed, inserted first when it was not among the volumes, so
    // DriveIndexOf always has a fallback.
    if (DriveComboBox1->findData(QString(SystemDriveRoot)) < 0)
        DriveComboBox1->insertItem(0, style()->standardIcon(QStyle::SP_DriveHDIcon),
                                   SystemDriveRoot, QString(SystemDriveRoot));
}

void TForm3::FormCreate()
{
    setWindowTitle(Q(state.T(TextId::DirectorySelection)));
    Label1->setText(Q(state.T(TextId::SelectAlbumDirectory)));
    QString current = Q(CurrentDir());
    Edit1->setText(current);
    SetFolder(current);
    // SetFolder's change handler writes the model's path into Edit1; this puts back the text
    // CurrentDir returned.
    Edit1->setText(current);  // exactly as the system reports it
}

QString TForm3::CurrentFolder() const
{
    QModelIndex i = DirectoryListBox1->currentIndex();
    return i.isValid() ? m_folders->filePath(i) : QString();
}

int TForm3::DriveIndexOf(const QString& folder) const
{
    int i = DriveComboBox1->findData(VolumeRoot(folder));
    // Falls back to the system drive's entry when the folder's volume is not listed.
    return i >= 0 ? i : DriveComboBox1->findData(QString(SystemDriveRoot));
}

void TForm3::SetFolder(const QString& folder)
{
    // Empty paths, and paths that are not existing folders, leave the dialog unchanged.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QString absolute = QDir(folder).absolutePath();
    int drive = DriveIndexOf(absolute);
    QString root = DriveComboBox1->itemData(drive).toString();
    {
        QSignalBlocker block(DriveComboBox1);
        // Signals blocked: selecting the drive here is not a user choice.
        DriveComboBox1->setCurrentIndex(drive);
    }
    // The tree is re-rooted only when the folder lies on another volume than the one shown.
    if (m_folders->rootPath() != root)
        DirectoryListBox1->setRootIndex(m_folders->setRootPath(root));
    QModelIndex index = m_folders->index(absolute);
    // Without a model index for the path, the tree's selection is left as it was.
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        DirectoryListBox1->expand(up);
    // setCurrentIndex on the index already current emits no currentChanged, so the handler is
    // called directly to refresh the file list and Edit1.
    if (DirectoryListBox1->currentIndex() == index)
        DirectoryListBox1Change();
    else
        DirectoryListBox1->setCurrentIndex(index);  // the change handler follows
    ShowCurrentFolder();
}

void TForm3::ShowCurrentFolder()
{
    QModelIndex current = DirectoryListBox1->currentIndex();
    if (!current.isValid())
        return;
    // The name column is widened to the longest name shown before scrolling sideways.
    DirectoryListBox1->header()->resizeSections(QHeaderView::ResizeToContents);
    DirectoryListBox1->scrollTo(current);
    // The name's start in sight, with its parent's branch line beside it.
    QScrollBar* sideways = DirectoryListBox1->horizontalScrollBar();
    // visualRect is in viewport coordinates, and adding the scroll value gives the position in the
    // content. For example, left 40 at scroll 100 with indentation 12 scrolls to 128.
    const int left = DirectoryListBox1->visualRect(current).left() + sideways->value();
    sideways->setValue(std::max(0, left - DirectoryListBox1->indentation()));
}

void TForm3::SetDrive(const QString& root)
{
    int i = DriveComboBox1->findData(root);
    // A root that is not listed changes nothing.
    if (i < 0)
        return;
    {
        QSignalBlocker block(DriveComboBox1);
        DriveComboBox1->setCurrentIndex(i);
    }
    // Called directly because the blocked combo box sent no signal.
    DriveComboBox1Change();
}

void TForm3::Button1Click()
{
    DriveComboBox1->show();
    DirectoryListBox1->show();
    FileListBox1->show();
    // The tree was laid out while hidden, so the current folder is brought into sight now.
    ShowCurrentFolder();
}

void TForm3::DriveComboBox1Click(int index)
{
    QString root = DriveComboBox1->itemData(index).toString();
    QFileInfo info(root);
    // A drive that exists and can be read opens at its last folder. Any other switches back to the
    // system drive and raises an AppError naming the root.
    if (info.isDir() && info.isReadable()) {
        DriveComboBox1Change();
        return;
    }
    SetDrive(SystemDriveRoot);
    throw AppError(state.T(TextId::InsertDisk) + S(root) + "!!!");
}

void TForm3::DriveComboBox1Change()
{
    QString root = DriveComboBox1->currentData().toString();
    // The folder last selected on this drive, or the drive's root the first time or once that
    // folder is gone.
    QString folder = m_lastFolderOfDrive.value(root, root);
    if (!QFileInfo(folder).isDir())
        folder = root;
    SetFolder(folder);
    Edit1->setText(CurrentFolder());
}

void TForm3::DirectoryListBox1Change()
{
    QString folder = CurrentFolder();
    if (folder.isEmpty())
        return;
    // Like a folder list: the path down to the folder, and the folder's own subfolders.
    DirectoryListBox1->expand(DirectoryListBox1->currentIndex());
    // Remembered per volume root for DriveComboBox1Change.
    m_lastFolderOfDrive[DriveComboBox1->currentData().toString()] = folder;
    QModelIndex shown = m_files->setRootPath(folder);
    m_filesOnly->ShowFolder(shown);
    // The file model's index is passed to the filter, then mapped through it to become the list's
    // root.
    FileListBox1->setRootIndex(m_filesOnly->mapFromSource(shown));
    Edit1->setText(folder);
}

void TForm3::Button2Click()
{
    accept();  // the dialog ends even when the folder is refused
    std::string typed = S(Edit1->text());
    // Edit1's text is used, whatever the tree shows; SetTypedAlbumDir gets it together with the
    // directory that was current before the change.
    SetTypedAlbumDir(state, typed, CurrentDir());
    if (!SetCurrentDir(typed))
        throw AppError(state.T(TextId::CantOpenDirectory) + typed);
    // Marked only once the change of directory has succeeded.
    state.AlbumDirSet = true;
}

void TForm3::Button3Click() { reject(); }

}  // namespace musalbum
