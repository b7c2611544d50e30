/*
 * Builds and runs the main window: three editable lists for artist, album and track, each with
 * New, Rename and Delete buttons, a menu bar, and the window's placing, drag and drop, closing and
 * session handling. The tables MenuRows, MenuCommands and ButtonCommands drive CreateMenus,
 * ConnectCommands and ReForm alike, so a command is made, connected and retitled from one row. The
 * lists' models are CatalogList objects over the shared state, whose CurArtist, CurAlbum and
 * CurSong hold the selection; ShowLists, Boxes and SongBoxes redraw the lists from them with the
 * boxes' signals blocked. Undo and redo go through the Editor, whose history sets the text and
 * state of their menu entries.
 */
#include "musalbum.h"

#include <QStandardPaths>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QSessionManager>
#include <QShortcut>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <memory>
#include <new>

#include "core/io/paths.h"
#include "core/text/texts.h"
#include "design.h"
#include "musalbum_controls.h"
#include "musalbum_lists.h"
#include "Unit1.h"
#include "core/album_file/album_file.h"

namespace musalbum {

namespace {

// Both roles are set so that the same colour holds for a label's text and for a button's caption.
void Colorize(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// The lists' items are 19 design units high.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is fixed, U(19) = 15 pixels; the width stays as the base delegate
        // measures it.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(U(19));
        return s;
    }
};

// Outer size of the main window in design units.
constexpr int OuterWidth = 657;
// ClientSize turns these into U(649) by U(280), 519 by 224 pixels, until the real frame is known;
// the outer size itself is U(657) by U(312), 525 by 249.
constexpr int OuterHeight = 312;

// The list has no selected item: none is current, or the edit field was typed over.
bool NoSelection(const QComboBox* c)
{
    int i = c->currentIndex();
    // For example, item 2 reads "Abba" but a key has left "Abb" in the field: the texts differ and
    // the list counts as having no selection.
    return i < 0 || c->currentText() != c->itemText(i);
}

}  // namespace

void SelectItem(QComboBox* c, int i)
{
    // Selecting from code fires none of the box's signals, so no ComboBox*Change runs; an index
    // out of range, such as 0 on an empty list, clears both the selection and the edit field.
    QSignalBlocker block(c);
    if (i < 0 || i >= c->count())
        i = -1;
    c->setCurrentIndex(i);
    // The edit text is set explicitly so that the field always shows the chosen item's text, or
    // nothing.
    c->setEditText(i >= 0 ? c->itemText(i) : QString());
}

// On an empty list the index is -1, which clears the box.
void SelectLastItem(QComboBox* c) { SelectItem(c, c->count() - 1); }

TRiderAzovu::TRiderAzovu(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<MainControls>()), m_editor(std::make_unique<Editor>(state))
{
    setCentralWidget(new QWidget(this));
    setWindowTitle("RiderAzovu");
    // System menu and close box; no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Controls must exist before the menus and the connections; FormCreate runs last, since it
    // fills the lists and calls ReForm, which retitles the menus and buttons made here.
    setFont(ClassicFont(13));
    CreateControls();
    CreateMenus();
    ConnectCommands();
    // Corrected to the real frame once shown; never smaller than the design.
    resize(ClientSize(OuterWidth, OuterHeight));
    setMinimumSize(ClientSize(OuterWidth, OuterHeight));
    setAcceptDrops(true);
    FormCreate();
}

void TRiderAzovu::CreateControls()
{
    QWidget* central = centralWidget();
    // The helpers below all create their widgets as children of the central widget and name them,
    // so they can be found by object name.
    auto button = [&](QPushButton*& b, const char* name, int x, int y, int w, int h) {
        b = new QPushButton(central);
        b->setObjectName(name);
        Place(b, x, y, w, h);
    };
    auto combo = [&](QComboBox*& c, const char* name, int y) {
        c = new QComboBox(central);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);  // typing must not pick items by itself
        // Qt picks glyphs per script, so Cyrillic names show in this font or a fallback.
        c->setFont(DesignFont("Arial", 17, true));
        Colorize(c, QColor(0, 128, 128));  // teal
        QPalette p = c->palette();
        // The list's background takes the window colour of menus; its text is the same teal as the
        // box.
        p.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
        p.setColor(QPalette::Text, QColor(0, 128, 128));
        c->setPalette(p);
        c->setItemDelegate(new ItemHeightDelegate(c));
        // Nothing may walk every item: a list may hold a million artists.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* view = qobject_cast<QListView*>(c->view()))
            view->setUniformItemSizes(true);
        // All three boxes share x, width and height; only their y differs.
        Place(c, 136, y, 249, 27);
        // Keys reach the edit field through the list, which passes them on
        // past the field's own filters: both are watched.
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        // A file dropped here is meant for the window, not typed into the list.
        c->lineEdit()->setAcceptDrops(false);
    };
    auto label = [&](QLabel*& l, const char* name, int y) {
        l = new QLabel(central);
        l->setObjectName(name);
        l->setFont(ClassicFont(23));
        Colorize(l, Qt::blue);
        // A label gets only its place here; its size comes from adjustSize in ReForm, once it has
        // its text.
        l->move(U(8), U(y));
    };
    auto rowButtons = [&](QPushButton*& n, const char* nn, QPushButton*& r, const char* rn,
                          QPushButton*& d, const char* dn, int y) {
        button(n, nn, 392, y, 75, 25);
        button(r, rn, 472, y, 97, 25);
        button(d, dn, 576, y, 67, 25);
        n->setFont(DesignFont("Arial", 13));
        r->setFont(DesignFont("Arial", 13));
        d->setFont(DesignFont("Arial", 13));
        Colorize(n, QColor(0, 128, 0));
        Colorize(r, Qt::blue);
        Colorize(d, Qt::red);
    };

    button(ui->BitBtn1, "BitBtn1", 208, 16, 209, 25);
    ui->BitBtn1->setIcon(QIcon(":/pictures/globe.png"));
    label(ui->Label1, "Label1", 64);
    combo(ui->ComboBox1, "ComboBox1", 64);
    rowButtons(ui->NewBtn, "NewBtn", ui->Ren1, "Ren1", ui->DelBtn, "DelBtn", 64);
    label(ui->Label2, "Label2", 120);
    combo(ui->ComboBox2, "ComboBox2", 120);
    rowButtons(ui->NewAlb, "NewAlb", ui->Ren2, "Ren2", ui->DelAlb, "DelAlb", 120);
    label(ui->Label3, "Label3", 176);
    combo(ui->ComboBox3, "ComboBox3", 176);
    rowButtons(ui->NewSong, "NewSong", ui->Ren3, "Ren3", ui->DelSong, "DelSong", 176);
    // The models are made after the boxes and then set on them; each serves one level of the
    // catalog from the shared state.
    ui->ArtistNames = new CatalogList(state, CatalogList::Level::Artists, this);
    ui->AlbumNames = new CatalogList(state, CatalogList::Level::Albums, this);
    ui->SongNames = new CatalogList(state, CatalogList::Level::Songs, this);
    ui->ComboBox1->setModel(ui->ArtistNames);
    ui->ComboBox2->setModel(ui->AlbumNames);
    ui->ComboBox3->setModel(ui->SongNames);
    button(ui->BitBtn4, "BitBtn4", 56, 216, 129, 25);
    ui->BitBtn4->setIcon(QIcon(":/pictures/folders.png"));
    button(ui->BitBtn3, "BitBtn3", 200, 216, 249, 25);
    ui->BitBtn3->setIcon(QIcon(":/pictures/play.png"));
    button(ui->BitBtn2, "BitBtn2", 464, 216, 75, 25);
    ui->BitBtn2->setIcon(QIcon(":/pictures/door.png"));
    ui->BitBtn2->setIconSize(QSize(18, 18));

    ui->Memo1 = new QPlainTextEdit(central);
    ui->Memo1->setObjectName("Memo1");
    Place(ui->Memo1, 424, 16, 185, 33);
    ui->Memo1->hide();
    ui->Memo2 = new QPlainTextEdit(central);
    ui->Memo2->setObjectName("Memo2");
    Place(ui->Memo2, 56, 16, 137, 33);
    ui->Memo2->hide();
    ui->Image2 = new QLabel(central);
    ui->Image2->setObjectName("Image2");
    Place(ui->Image2, 560, 208, 21, 21);
    ui->Image2->hide();

    // Tab order: each list with its New button, then the three Delete buttons, the language, exit
    // and web album buttons, the three Rename buttons, and the directory button last.
    setTabOrder(ui->ComboBox1, ui->NewBtn);
    setTabOrder(ui->NewBtn, ui->ComboBox2);
    setTabOrder(ui->ComboBox2, ui->NewAlb);
    setTabOrder(ui->NewAlb, ui->ComboBox3);
    setTabOrder(ui->ComboBox3, ui->NewSong);
    setTabOrder(ui->NewSong, ui->DelBtn);
    setTabOrder(ui->DelBtn, ui->DelAlb);
    setTabOrder(ui->DelAlb, ui->DelSong);
    setTabOrder(ui->DelSong, ui->BitBtn1);
    setTabOrder(ui->BitBtn1, ui->BitBtn2);
    setTabOrder(ui->BitBtn2, ui->BitBtn3);
    setTabOrder(ui->BitBtn3, ui->Ren1);
    setTabOrder(ui->Ren1, ui->Ren2);
    setTabOrder(ui->Ren2, ui->Ren3);
    setTabOrder(ui->Ren3, ui->BitBtn4);
}

using C = MainControls;
using W = TRiderAzovu;

std::span<const MenuRow> MenuRows()
{
    // Each row names a menu, its member in MainControls and its title text, in menu bar order. N1
    // has no title text: CreateMenus gives it "?" and ReForm never retitles it.
    static const MenuRow rows[] = {
        {"File1", &C::File1, TextId::File},           {"Artist1", &C::Artist1, TextId::Artist},
        {"Album1", &C::Album1, TextId::Album},        {"Song1", &C::Song1, TextId::Track},
        {"Language1", &C::Language1, TextId::Language}, {"Template1", &C::Template1, TextId::HtmlPages},
        {"View1", &C::View1, TextId::View},           {"N1", &C::N1, std::nullopt},
    };
    return rows;
}

std::span<const MenuCommand> MenuCommands()
{
    using K = QKeySequence;
    // Each row gives the menu, the action's object name, its text, its handler, a standard key and
    // a fallback key, in the order the entries appear. A row with no name and no handler is a
    // separator, and its text is never used.
    static const MenuCommand rows[] = {
        {&C::File1, "Open1", TextId::Open, &W::Open1Click, K::Open, Qt::CTRL | Qt::Key_O},
        {&C::File1, "Createwebalbum1", TextId::CreateWebAlbum, &W::Createwebalbum1Click, K::UnknownKey,
         Qt::CTRL | Qt::Key_B},
        {&C::File1, "Directory1", TextId::AlbumDirectory, &W::Directory1Click},
        {&C::File1, "Save1", TextId::Save, &W::Save1Click, K::Save, Qt::CTRL | Qt::Key_S},
        {&C::File1, "Saveas1", TextId::SaveAs, &W::Saveas1Click, K::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
        {&C::File1, nullptr, TextId::File, nullptr},
        {&C::File1, "Exit1", TextId::Exit, &W::Exit1Click, K::Quit, Qt::CTRL | Qt::Key_Q},
        {&C::Artist1, "New1", TextId::New, &W::New1Click, K::New, Qt::CTRL | Qt::Key_N},
        {&C::Artist1, "Delete1", TextId::Delete, &W::Delete1Click},
        {&C::Artist1, "Alphabetically1", TextId::Alphabetically, &W::Alphabetically1Click},
        {&C::Album1, "New2", TextId::New, &W::NewAlbClick, K::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_N},
        {&C::Album1, "Delete2", TextId::Delete, &W::Delete2Click},
        {&C::Album1, "Image1", TextId::Image, &W::Image1Click},
        {&C::Album1, "Import1", TextId::ImportFolderCommand, &W::Import1Click},
        {&C::Album1, nullptr, TextId::Album, nullptr},
        {&C::Album1, "Undo1", TextId::UndoCommand, &W::Undo1Click, K::Undo, Qt::CTRL | Qt::Key_Z},
        {&C::Album1, "Redo1", TextId::RedoCommand, &W::Redo1Click, K::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        {&C::Song1, "New3", TextId::New, &W::NewSongClick, K::UnknownKey, Qt::CTRL | Qt::Key_T},
        {&C::Song1, "Delete3", TextId::Delete, &W::DelSongClick},
        {&C::Language1, "Russian1", TextId::Russian, &W::Russian1Click},
        {&C::Language1, "English1", TextId::English, &W::English1Click},
        {&C::Template1, "Framesize1", TextId::FrameSize, &W::Framesize1Click},
        {&C::Template1, "Headerframe1", TextId::HeaderFrame, &W::Headerframe1Click},
        {&C::Template1, "Artistlistframe1", TextId::ArtistListFrame, &W::Artistlistframe1Click},
        {&C::Template1, "Tracksframe1", TextId::TracksFrame, &W::Tracksframe1Click},
        {&C::Template1, "AddCopyright1", TextId::AddCopyright, &W::AddCopyright1Click},
        {&C::Template1, "SiteURL1", TextId::SiteUrl, &W::SiteURL1Click},
        {&C::View1, "View2", TextId::View, &W::View2Click, K::UnknownKey, QKeyCombination(Qt::Key_F5)},
        {&C::N1, "About1", TextId::About, &W::About1Click, K::HelpContents, QKeyCombination(Qt::Key_F1)},
        {&C::N1, "Autor1", TextId::Author, &W::Autor1Click},
        {&C::N1, "Lic1", TextId::LicenseAgreement, &W::Lic1Click},
    };
    return rows;
}

std::span<const ButtonCommand> ButtonCommands()
{
    // Several buttons share a handler with a menu entry: NewBtn and the artist menu's New1 both
    // call New1Click, and BitBtn4 and Directory1 both call Directory1Click.
    static const ButtonCommand rows[] = {
        {&C::BitBtn1, TextId::LanguageSwitch, &W::BitBtn1Click},
        {&C::NewBtn, TextId::New, &W::New1Click},
        {&C::Ren1, TextId::Rename, &W::Ren1Click},
        {&C::DelBtn, TextId::Delete, &W::Delete1Click},
        {&C::NewAlb, TextId::New, &W::NewAlbClick},
        {&C::Ren2, TextId::Rename, &W::Ren2Click},
        {&C::DelAlb, TextId::Delete, &W::Delete2Click},
        {&C::NewSong, TextId::New, &W::NewSongClick},
        {&C::Ren3, TextId::Rename, &W::Ren3Click},
        {&C::DelSong, TextId::Delete, &W::DelSongClick},
        {&C::BitBtn4, TextId::AlbumDirectory, &W::Directory1Click},
        {&C::BitBtn3, TextId::CreateWebAlbum, &W::Createwebalbum1Click},
        {&C::BitBtn2, TextId::Exit, &W::BitBtn2Click},
    };
    return rows;
}

namespace {

// The separators keep the names they always had.
const char* SeparatorName(QMenu* menu) { return menu->objectName() == "File1" ? "N3" : "N4"; }

}  // namespace

void TRiderAzovu::CreateMenus()
{
    QMenuBar* bar = menuBar();
    for (const MenuRow& row : MenuRows()) {
        // A pointer to member picks the MainControls field this menu is stored in.
        QMenu*& m = (*ui).*row.menu;
        // Titles stay empty here; ReForm sets them in the current language.
        m = bar->addMenu(QString());
        m->setObjectName(row.name);
        if (!row.title)
            m->setTitle("?");
    }
    auto* languages = new QActionGroup(this);
    for (const MenuCommand& c : MenuCommands()) {
        QMenu* m = (*ui).*c.menu;
        if (!c.name) {
            // The File menu's separator is named N3, and the other separators N4.
            m->addSeparator()->setObjectName(SeparatorName(m));
            continue;
        }
        QAction* a = m->addAction(QString());
        a->setObjectName(c.name);
        // The desktop's standard keys where there is one.
        QList<QKeySequence> keys;
        // The standard key comes first; when the row has none, or the platform binds nothing to
        // it, the fallback key is used. A row with neither gets no shortcut. The Redo row gives no
        // standard key, so it always gets Ctrl+Shift+Z.
        if (c.standardKey != QKeySequence::UnknownKey)
            keys = QKeySequence::keyBindings(c.standardKey);
        if (keys.isEmpty() && c.key != QKeyCombination())
            keys = {QKeySequence(c.key)};
        a->setShortcuts(keys);
        // The two language entries form one action group, which by default lets one entry only be
        // checked at a time, so checking one unchecks the other.
        if (c.handler == &W::Russian1Click || c.handler == &W::English1Click) {
            a->setCheckable(true);
            languages->addAction(a);
        }
        // Undo1 and Redo1 must be found here, before the ShowUndoRedo call below, which uses both.
        if (c.handler == &W::Undo1Click)
            ui->Undo1 = a;
        if (c.handler == &W::Redo1Click)
            ui->Redo1 = a;
    }
    QAction* n2 = ui->Template1->addSeparator();
    n2->setObjectName("N2");  // before the site options of our own
    for (std::size_t k = 0; k < SiteOptionCount; ++k) {
        ui->SiteOption1[k] = ui->Template1->addAction(QString());
        ui->SiteOption1[k]->setObjectName(SiteOptions[k].objectName);
        ui->SiteOption1[k]->setCheckable(true);
    }
    // The site option checks are read from the state each time the menu is about to open, so they
    // always show the current values.
    connect(ui->Template1, &QMenu::aboutToShow, this, &TRiderAzovu::ShowSiteOptions);
    ShowUndoRedo();
    // F10 opens the menu bar's first menu, as on other desktops; the arrows walk on.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Making File1's action active opens that menu, as a click on it would.
    connect(f10, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(ui->File1->menuAction()); });

    // File dialogs.
    OpenDialog1.Filter = "Rider azovu files|*.mal";
    OpenDialog1.DefaultExt = "mal";
    OpenDialog1.FileMustExist = true;
    SaveDialog1.Save = true;
    SaveDialog1.Filter = "Rider azovu files|*.mal";
    SaveDialog1.DefaultExt = "mal";
    SaveDialog1.OverwritePrompt = true;
    // With the formats the import reads.
    OpenDialog2.Filter =
        "Music files|*.mp*; *.wav; *.mid; *.vqf; *.mod; *.voc ; *.m3u; *.s3m; *.flac; *.ogg; *.oga; *.opus; "
        "*.m4a; *.aac; *.wma; *.ape; *.wv; *.aif; *.aiff|All files|*.*";
    OpenDialog2.FileMustExist = true;
    OpenDialog2.PathMustExist = true;
    SaveDialog2.Save = true;
    SaveDialog2.Filter = "Html files|*.htm; *.html";
    SaveDialog2.DefaultExt = "htm";
    SaveDialog2.OverwritePrompt = true;
    SaveDialog2.PathMustExist = true;
}

void TRiderAzovu::ConnectCommands()
{
    // Each button's clicked signal goes to the handler its row names.
    for (const ButtonCommand& b : ButtonCommands())
        connect((*ui).*b.button, &QPushButton::clicked, this, b.handler);
    for (const MenuCommand& c : MenuCommands())
        if (c.name)
            connect(((*ui).*c.menu)->findChild<QAction*>(c.name), &QAction::triggered, this, c.handler);
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        connect(ui->SiteOption1[k], &QAction::triggered, this, [this, k] { SiteOption1Click(k); });
    // A list changes when the user picks an item. What is typed into its edit
    // field is undone at once and keeps the current item: moving to the first
    // one would lose the user's place for a stray key.
    QComboBox* lists[] = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3};
    void (TRiderAzovu::*changes[])() = {&W::ComboBox1Change, &W::ComboBox2Change, &W::ComboBox3Change};
    for (int i = 0; i < 3; ++i) {
        // activated fires only when the user picks an item, not when code sets the index, so the
        // handler runs for the user's choices alone.
        connect(lists[i], &QComboBox::activated, this, changes[i]);
        // textEdited fires only for typing by the user; KeyUp puts the current item's text back at
        // once.
        connect(lists[i]->lineEdit(), &QLineEdit::textEdited, this, [this, i] { KeyUp(i); });
    }
    // The session asks before it ends, as closing does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TRiderAzovu::CommitData);
}

TRiderAzovu::~TRiderAzovu()
{
    // The lists' views outlive the state; closing the window may still ask them for names.
    for (CatalogList* names : {ui->ArtistNames, ui->AlbumNames, ui->SongNames})
        names->Forget();
    // Any thread still freeing an old catalog must end before the window goes.
    FinishFreeing();
}

Editor& TRiderAzovu::editor() { return *m_editor; }

void TRiderAzovu::FinishFreeing()
{
    if (ui->freeing.joinable())
        ui->freeing.join();
}

// Hands an old catalog to a thread that frees it, so a large catalog is not destroyed on the
// window's thread; an empty one is simply dropped.
void TRiderAzovu::FreeLater(std::vector<TArtist>&& old)
{
    if (old.empty())
        return;
    // ui->freeing holds one thread at a time, so the previous freeing must end before a new one is
    // started.
    FinishFreeing();
    // The C library keeps small freed pieces apart until a large block is freed or
    // taken; this block, taken here from the window's heap and freed last on the
    // thread, makes that merging happen there rather than in the next command.
    std::unique_ptr<char[]> merge(new (std::nothrow) char[96 * 1024]);
    try {
        ui->freeing = std::thread([gone = std::move(old), merge = std::move(merge)]() mutable {
            // Swapping with a temporary frees the catalog inside the thread; the merge block is
            // freed after it, as the comment above needs.
            std::vector<TArtist>().swap(gone);
            merge.reset();
        });
    } catch (const std::exception&) {
        // No thread to be had: the catalog went with the function object, freed here.
    }
}

// Resets the window to an empty, unsaved catalog; the language is detected from the system before
// ReForm so that every text comes out in it.
void TRiderAzovu::FormCreate()
{
    state.ArtistCount = 0;
    state.LangIndex = DetectLanguage(SystemLanguageNames());
    ReForm();
    state.AlbumFileKnown = false;
    state.Artists.clear();
    {
        // The boxes' signals are blocked, so showing the empty lists and clearing the fields calls
        // no change handler.
        QSignalBlocker b1(ui->ComboBox1), b2(ui->ComboBox2);
        ui->ArtistNames->Show();
        ui->ComboBox1->setEditText(QString());
        ui->AlbumNames->Show();
        ui->ComboBox2->setEditText(QString());
    }
    // The current directory becomes the album directory, and the open and save dialogs start
    // there.
    state.AlbumDir = CurrentDir();
    OpenDialog1.InitialDir = Q(state.AlbumDir);
    OpenDialog2.InitialDir = Q(state.AlbumDir);
    OpenDialog3.InitialDir = Q(state.AlbumDir);
    SaveDialog1.InitialDir = Q(state.AlbumDir);
    state.AlbumDirSet = false;
    state.HeaderHeight = 23;
    state.ListWidth = 36;
    SetStyleDefaults(state);
    state.UseSiteURL = false;
    for (const SiteOption& o : SiteOptions)
        state.*o.field = false;
    ShowSiteOptions();
    // With the history forgotten and the state marked saved, a fresh window has no changes to ask
    // about on closing.
    editor().ForgetHistory();
    MarkSaved();
}

void TRiderAzovu::ReForm()
{
    // The system dialogs' language is set first, so the texts they take follow the same language
    // as the window.
    SetSystemDialogsLanguage(state.LangIndex);
    auto t = [this](TextId id) { return Q(state.T(id)); };
    for (const MenuRow& row : MenuRows())
        if (row.title)
            ((*ui).*row.menu)->setTitle(t(*row.title));
    for (const MenuCommand& c : MenuCommands())
        if (c.name)
            ((*ui).*c.menu)->findChild<QAction*>(c.name)->setText(t(c.text));
    for (const ButtonCommand& b : ButtonCommands())
        ((*ui).*b.button)->setText(t(b.text));
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        ui->SiteOption1[k]->setText(t(SiteOptions[k].menuText));
    // Checking one language entry unchecks the other through their action group.
    ui->Language1->findChild<QAction*>(state.LangIndex == LangRussian ? "Russian1" : "English1")->setChecked(true);
    ui->Label1->setText(t(TextId::Artist));
    ui->Label2->setText(t(TextId::Album));
    ui->Label3->setText(t(TextId::Track));
    // Captions differ in length between languages, so the labels are resized to their new text.
    for (QLabel* l : {ui->Label1, ui->Label2, ui->Label3})
        l->adjustSize();
    ShowUndoRedo();
}

void TRiderAzovu::ShowUndoRedo()
{
    // Undo and Redo are enabled only while the editor has a step to undo or redo.
    ui->Undo1->setText(Q(editor().UndoText(state.LangIndex)));
    ui->Undo1->setEnabled(editor().NextUndo().has_value());
    ui->Redo1->setText(Q(editor().RedoText(state.LangIndex)));
    ui->Redo1->setEnabled(editor().NextRedo().has_value());
}

void TRiderAzovu::ShowEdit()
{
    ShowLists();
    ShowSiteOptions();
    ShowUndoRedo();
}

void TRiderAzovu::MarkSaved() { editor().MarkSaved(); }

bool TRiderAzovu::HasUnsavedChanges() { return editor().Unsaved(); }

void TRiderAzovu::Undo1Click()
{
    // The lists and options are redrawn only when a step was undone; the Undo and Redo entries are
    // refreshed either way.
    if (editor().Undo())
        ShowEdit();
    ShowUndoRedo();
}

void TRiderAzovu::Redo1Click()
{
    if (editor().Redo())
        ShowEdit();
    ShowUndoRedo();
}

void TRiderAzovu::Exit1Click() { close(); }

void TRiderAzovu::SetCaptionFromFile()
{
    // Only the file's name, without its folder, shows in the title.
    setWindowTitle("Music Album   " + Q(FileNameOnly(state.AlbumFileName)));
}

void TRiderAzovu::ShowSiteOptions()
{
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        ui->SiteOption1[k]->setChecked(state.*SiteOptions[k].field);
}

void TRiderAzovu::Russian1Click()
{
    state.LangIndex = LangRussian;
    ReForm();
}

void TRiderAzovu::English1Click()
{
    state.LangIndex = LangEnglish;
    ReForm();
}

void TRiderAzovu::BitBtn1Click()
{
    // 1 - LangIndex maps 0 to 1 and 1 to 0.
    state.LangIndex = static_cast<unsigned char>(1 - state.LangIndex);
    ReForm();
}

void TRiderAzovu::BitBtn2Click() { close(); }

namespace {

// Shows a list anew; its edit field ends empty.
void ShowList(QComboBox* c, CatalogList* names, int artist = -1, int album = -1)
{
    // Rebuilding the list fires no change signals; -1 for the artist or album asks for the list
    // without one.
    QSignalBlocker block(c);
    names->Show(artist, album);
    c->clearEditText();
}

}  // namespace

void TRiderAzovu::ArtistBoxes()
{
    ShowList(ui->ComboBox1, ui->ArtistNames);
    // The first artist is selected in the box; Boxes then redraws the album and track lists.
    SelectItem(ui->ComboBox1, 0);
    Boxes();
}

void TRiderAzovu::Boxes()
{
    // With no current artist the album and track lists are shown empty and nothing more is
    // selected.
    if (!CurrentArtist(state)) {
        ShowList(ui->ComboBox2, ui->AlbumNames);
        ShowList(ui->ComboBox3, ui->SongNames);
        return;
    }
    ShowList(ui->ComboBox2, ui->AlbumNames, state.CurArtist);
    SelectItem(ui->ComboBox2, 0);
    // The album index is read back from the box: 0 when the artist has albums, -1 when it has
    // none, since SelectItem clears an out-of-range index.
    state.CurAlbum = ui->ComboBox2->currentIndex();
    SongBoxes();
}

void TRiderAzovu::SongBoxes()
{
    if (!CurrentArtist(state)) {
        ShowList(ui->ComboBox3, ui->SongNames);
        return;
    }
    ShowList(ui->ComboBox3, ui->SongNames, state.CurArtist, state.CurAlbum);
    SelectItem(ui->ComboBox3, 0);
    // As with the album: 0 when the album has tracks, -1 when it has none.
    state.CurSong = ui->ComboBox3->currentIndex();
}

void TRiderAzovu::ShowLists()
{
    // The artist is checked once; without one, the album and track lists get -1, and SelectItem
    // then clears them, as their indices are out of range.
    const bool artist = CurrentArtist(state) != nullptr;
    ShowList(ui->ComboBox1, ui->ArtistNames);
    SelectItem(ui->ComboBox1, state.CurArtist);
    ShowList(ui->ComboBox2, ui->AlbumNames, artist ? state.CurArtist : -1);
    SelectItem(ui->ComboBox2, state.CurAlbum);
    ShowList(ui->ComboBox3, ui->SongNames, artist ? state.CurArtist : -1, state.CurAlbum);
    SelectItem(ui->ComboBox3, state.CurSong);
}

void TRiderAzovu::ComboBox1Change()
{
    // When the field's text matches no chosen item, the first artist is taken; the chosen index
    // goes into the state and the album and track lists follow.
    if (NoSelection(ui->ComboBox1))
        SelectItem(ui->ComboBox1, 0);
    state.CurArtist = ui->ComboBox1->currentIndex();
    Boxes();
}

void TRiderAzovu::ComboBox2Change()
{
    if (NoSelection(ui->ComboBox2))
        SelectItem(ui->ComboBox2, 0);
    state.CurAlbum = ui->ComboBox2->currentIndex();
    SongBoxes();
}

void TRiderAzovu::ComboBox3Change()
{
    if (NoSelection(ui->ComboBox3))
        SelectItem(ui->ComboBox3, 0);
    state.CurSong = ui->ComboBox3->currentIndex();
}

// The edit fields are no way to enter names: a key release undoes what was typed.
void TRiderAzovu::KeyUp(int list)
{
    // The box is set back to the item the state holds; the typed text goes with it.
    if (list == 0)
        SelectItem(ui->ComboBox1, state.CurArtist);
    else if (list == 1)
        SelectItem(ui->ComboBox2, state.CurAlbum);
    else
        SelectItem(ui->ComboBox3, state.CurSong);
}

bool TRiderAzovu::eventFilter(QObject* watched, QEvent* event)
{
    QComboBox* list = nullptr;
    // A box that does not yet exist is null and skipped.
    for (QComboBox* c : {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3})
        if (c && (watched == c || watched == c->lineEdit()))
            list = c;
    if (list && event->type() == QEvent::ShortcutOverride) {
        // The edit fields take no names, so their own undo and the like give
        // way to the window's keys.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // When any enabled action of the window has the pressed key as a shortcut, the override is
        // ignored and consumed, so the key goes to the action rather than to the field: Ctrl+Z
        // reaches Undo1, not the field's own undo.
        for (QAction* a : findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(pressed)) {
                key->ignore();
                return true;
            }
    } else if (list && event->type() == QEvent::KeyRelease &&
               !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        KeyUp(list == ui->ComboBox1 ? 0 : list == ui->ComboBox2 ? 1 : 2);
    }
    // Every event, the handled ones too, is passed on to the base filter.
    return QMainWindow::eventFilter(watched, event);
}

void TRiderAzovu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window is placed on its first showing only, so it stays where the user later moves it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The first placing uses the frame known so far; the timer places the window again 100 ms
    // later, with the frame the window manager has by then.
    PlaceOnScreen();
    // The window manager tells the frame only after mapping the window.
    QTimer::singleShot(100, this, [this] { PlaceOnScreen(); });
}

// Entering and moving make the same test, so a refused drop shows its reason from the first
// moment.
void TRiderAzovu::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TRiderAzovu::dragMoveEvent(QDragMoveEvent* event)
{
    // Only data that DroppedFile accepts as one file is taken; the tooltip from an earlier refusal
    // is hidden.
    if (DroppedFile(event->mimeData())) {
        QToolTip::hideText();
        event->acceptProposedAction();
        return;
    }
    // The cursor shows the drop refused; the note at it says why.
    event->ignore();
    QToolTip::showText(mapToGlobal(event->position().toPoint()), Q(state.T(TextId::DropNotAlbumFile)), this);
}

void TRiderAzovu::dragLeaveEvent(QDragLeaveEvent* event)
{
    QToolTip::hideText();
    QMainWindow::dragLeaveEvent(event);
}

void TRiderAzovu::dropEvent(QDropEvent* event)
{
    // The test is made once more at the drop, and the file found is the one opened.
    std::optional<std::string> file = DroppedFile(event->mimeData());
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    RunCommand(this, [&] { OpenFileFromOutside(*file); });
}

void TRiderAzovu::closeEvent(QCloseEvent* event)
{
    // m_closeAnswered is set after a session's question has been answered, so the closing that
    // follows asks nothing more.
    if (m_closeAnswered || MayClose())
        event->accept();
    else
        event->ignore();
}

void TRiderAzovu::CommitData(QSessionManager& manager)
{
    // The answer is got while the session still grants interaction; release then gives it back,
    // and cancel stops the session end when the changes may not be dropped.
    const bool mayEnd = MaySessionEnd(manager.allowsInteraction());
    manager.release();
    if (!mayEnd)
        manager.cancel();
}

bool TRiderAzovu::MaySessionEnd(bool mayAsk)
{
    // Reset on each call, so an earlier answer does not carry over to a new question.
    m_closeAnswered = false;
    if (!HasUnsavedChanges())
        return true;
    if (!mayAsk) {
        // Nothing may be asked: the changes go to a copy of their own, the album
        // file and what counts as saved staying as they are.
        const std::string home = S(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
        try {
            SaveAlbumFile(state, KeptCopyName(state, home));
        } catch (const std::exception&) {
            return true;  // the session ends all the same; nobody is there to tell
        }
        m_closeAnswered = true;
        return true;
    }
    const bool mayEnd = MayClose();
    if (mayEnd)
        m_closeAnswered = true;  // the closing that follows asks no more
    return mayEnd;
}

// An album file's name loses its last four characters before ".unsaved.mal" is added, but only
// when IsAlbumFileName accepts it and it is longer than four characters: "/music/rock.mal" gives
// "/music/rock.unsaved.mal", while "list.txt" gives "list.txt.unsaved.mal". Without a known file,
// the name is the untitled text in the current language, in the home folder.
std::string KeptCopyName(const State& s, const std::string& home)
{
    if (!s.AlbumFileKnown)
        return home + "/" + Text(TextId::Untitled, s.LangIndex) + ".unsaved.mal";
    std::string name = s.AlbumFileName;
    if (IsAlbumFileName(name) && name.size() > 4)
        name.resize(name.size() - 4);
    return name + ".unsaved.mal";
}

void TRiderAzovu::PlaceOnScreen()
{
    // The outer size is exact once the window manager's frame is known.
    const QSize outer(U(OuterWidth), U(OuterHeight));
    QSize client = ClientSize(OuterWidth, OuterHeight);
    if (QWindow* w = windowHandle()) {
        // Before the window manager reports a frame, the margins are null and the design frame of
        // ClientSize stays in use.
        QMargins m = w->frameMargins();
        // With margins of 4 on the left, right and bottom and 28 on top, the client becomes 525 -
        // 8 by 249 - 32, that is 517 by 217 pixels.
        if (!m.isNull())
            client = outer - QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    resize(client);
    // The minimum follows the client size, so the window cannot be made smaller than the design.
    setMinimumSize(client);
    // The outer size is centred on the screen's free area, so the window with its frame sits in
    // the middle.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace musalbum
