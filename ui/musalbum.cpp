#include "musalbum.h"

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
#include <QWindow>
#include <memory>
#include <new>

#include "core/io/paths.h"
#include "core/text/texts.h"
#include "design.h"
#include "musalbum_lists.h"

namespace musalbum {

namespace {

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
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(U(19));
        return s;
    }
};

// Outer size of the main window in design units.
constexpr int OuterWidth = 657;
constexpr int OuterHeight = 312;

// The list has no selected item: none is current, or the edit field was typed over.
bool NoSelection(const QComboBox* c)
{
    int i = c->currentIndex();
    return i < 0 || c->currentText() != c->itemText(i);
}

}  // namespace

void SelectItem(QComboBox* c, int i)
{
    QSignalBlocker block(c);
    if (i < 0 || i >= c->count())
        i = -1;
    c->setCurrentIndex(i);
    c->setEditText(i >= 0 ? c->itemText(i) : QString());
}

void SelectLastItem(QComboBox* c) { SelectItem(c, c->count() - 1); }

TRiderAzovu::TRiderAzovu(QWidget* parent) : QMainWindow(parent)
{
    setCentralWidget(new QWidget(this));
    setWindowTitle("RiderAzovu");
    // System menu and close box; no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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
        p.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
        p.setColor(QPalette::Text, QColor(0, 128, 128));
        c->setPalette(p);
        c->setItemDelegate(new ItemHeightDelegate(c));
        // Nothing may walk every item: a list may hold a million artists.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        if (auto* view = qobject_cast<QListView*>(c->view()))
            view->setUniformItemSizes(true);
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

    button(BitBtn1, "BitBtn1", 208, 16, 209, 25);
    BitBtn1->setIcon(QIcon(":/pictures/globe.png"));
    label(Label1, "Label1", 64);
    combo(ComboBox1, "ComboBox1", 64);
    rowButtons(NewBtn, "NewBtn", Ren1, "Ren1", DelBtn, "DelBtn", 64);
    label(Label2, "Label2", 120);
    combo(ComboBox2, "ComboBox2", 120);
    rowButtons(NewAlb, "NewAlb", Ren2, "Ren2", DelAlb, "DelAlb", 120);
    label(Label3, "Label3", 176);
    combo(ComboBox3, "ComboBox3", 176);
    rowButtons(NewSong, "NewSong", Ren3, "Ren3", DelSong, "DelSong", 176);
    ArtistNames = new CatalogList(state, CatalogList::Level::Artists, this);
    AlbumNames = new CatalogList(state, CatalogList::Level::Albums, this);
    SongNames = new CatalogList(state, CatalogList::Level::Songs, this);
    ComboBox1->setModel(ArtistNames);
    ComboBox2->setModel(AlbumNames);
    ComboBox3->setModel(SongNames);
    button(BitBtn4, "BitBtn4", 56, 216, 129, 25);
    BitBtn4->setIcon(QIcon(":/pictures/folders.png"));
    button(BitBtn3, "BitBtn3", 200, 216, 249, 25);
    BitBtn3->setIcon(QIcon(":/pictures/play.png"));
    button(BitBtn2, "BitBtn2", 464, 216, 75, 25);
    BitBtn2->setIcon(QIcon(":/pictures/door.png"));
    BitBtn2->setIconSize(QSize(18, 18));

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName("Memo1");
    Place(Memo1, 424, 16, 185, 33);
    Memo1->hide();
    Memo2 = new QPlainTextEdit(central);
    Memo2->setObjectName("Memo2");
    Place(Memo2, 56, 16, 137, 33);
    Memo2->hide();
    Image2 = new QLabel(central);
    Image2->setObjectName("Image2");
    Place(Image2, 560, 208, 21, 21);
    Image2->hide();

    setTabOrder(ComboBox1, NewBtn);
    setTabOrder(NewBtn, ComboBox2);
    setTabOrder(ComboBox2, NewAlb);
    setTabOrder(NewAlb, ComboBox3);
    setTabOrder(ComboBox3, NewSong);
    setTabOrder(NewSong, DelBtn);
    setTabOrder(DelBtn, DelAlb);
    setTabOrder(DelAlb, DelSong);
    setTabOrder(DelSong, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, Ren1);
    setTabOrder(Ren1, Ren2);
    setTabOrder(Ren2, Ren3);
    setTabOrder(Ren3, BitBtn4);
}

void TRiderAzovu::CreateMenus()
{
    QMenuBar* bar = menuBar();
    auto menu = [&](QMenu*& m, const char* name) {
        m = bar->addMenu(QString());
        m->setObjectName(name);
    };
    auto item = [&](QMenu* m, QAction*& a, const char* name) {
        a = m->addAction(QString());
        a->setObjectName(name);
    };
    menu(File1, "File1");
    item(File1, Open1, "Open1");
    item(File1, Createwebalbum1, "Createwebalbum1");
    item(File1, Directory1, "Directory1");
    item(File1, Save1, "Save1");
    item(File1, Saveas1, "Saveas1");
    File1->addSeparator()->setObjectName("N3");
    item(File1, Exit1, "Exit1");
    menu(Artist1, "Artist1");
    item(Artist1, New1, "New1");
    item(Artist1, Delete1, "Delete1");
    item(Artist1, Alphabetically1, "Alphabetically1");
    menu(Album1, "Album1");
    item(Album1, New2, "New2");
    item(Album1, Delete2, "Delete2");
    item(Album1, Image1, "Image1");
    item(Album1, Import1, "Import1");
    Album1->addSeparator()->setObjectName("N4");
    item(Album1, Undo1, "Undo1");
    Undo1->setEnabled(false);
    menu(Song1, "Song1");
    item(Song1, New3, "New3");
    item(Song1, Delete3, "Delete3");
    menu(Language1, "Language1");
    item(Language1, Russian1, "Russian1");
    item(Language1, English1, "English1");
    auto* languages = new QActionGroup(this);
    for (QAction* a : {Russian1, English1}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    menu(Template1, "Template1");
    item(Template1, Framesize1, "Framesize1");
    item(Template1, Headerframe1, "Headerframe1");
    item(Template1, Artistlistframe1, "Artistlistframe1");
    item(Template1, Tracksframe1, "Tracksframe1");
    item(Template1, AddCopyright1, "AddCopyright1");
    item(Template1, SiteURL1, "SiteURL1");
    N2 = Template1->addSeparator();
    N2->setObjectName("N2");
    for (std::size_t k = 0; k < SiteOptionCount; ++k) {
        item(Template1, SiteOption1[k], SiteOptions[k].objectName);
        SiteOption1[k]->setCheckable(true);
    }
    connect(Template1, &QMenu::aboutToShow, this, &TRiderAzovu::ShowSiteOptions);
    menu(View1, "View1");
    item(View1, View2, "View2");
    menu(N1, "N1");
    N1->setTitle("?");
    item(N1, About1, "About1");
    item(N1, Autor1, "Autor1");
    item(N1, Lic1, "Lic1");

    // The desktop's standard keys where there is one.
    auto keys = [](QAction* a, QKeySequence::StandardKey standard, const QKeySequence& fallback) {
        QList<QKeySequence> k = QKeySequence::keyBindings(standard);
        a->setShortcuts(k.isEmpty() ? QList<QKeySequence>{fallback} : k);
    };
    keys(Open1, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    keys(Save1, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    keys(Saveas1, QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    keys(Exit1, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    keys(Undo1, QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    keys(About1, QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));
    keys(New1, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    New2->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    New3->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    Createwebalbum1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    View2->setShortcut(QKeySequence(Qt::Key_F5));
    // F10 opens the menu bar's first menu, as on other desktops; the arrows walk on.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(File1->menuAction()); });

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
    connect(NewBtn, &QPushButton::clicked, this, &TRiderAzovu::New1Click);
    connect(Ren1, &QPushButton::clicked, this, &TRiderAzovu::Ren1Click);
    connect(DelBtn, &QPushButton::clicked, this, &TRiderAzovu::Delete1Click);
    connect(NewAlb, &QPushButton::clicked, this, &TRiderAzovu::NewAlbClick);
    connect(Ren2, &QPushButton::clicked, this, &TRiderAzovu::Ren2Click);
    connect(DelAlb, &QPushButton::clicked, this, &TRiderAzovu::Delete2Click);
    connect(NewSong, &QPushButton::clicked, this, &TRiderAzovu::NewSongClick);
    connect(Ren3, &QPushButton::clicked, this, &TRiderAzovu::Ren3Click);
    connect(DelSong, &QPushButton::clicked, this, &TRiderAzovu::DelSongClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TRiderAzovu::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TRiderAzovu::Directory1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TRiderAzovu::Createwebalbum1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TRiderAzovu::BitBtn2Click);
    // A list changes when the user picks an item. What is typed into its edit
    // field is undone at once and keeps the current item: moving to the first
    // one would lose the user's place for a stray key.
    connect(ComboBox1, &QComboBox::activated, this, &TRiderAzovu::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TRiderAzovu::ComboBox1KeyUp);
    connect(ComboBox2, &QComboBox::activated, this, &TRiderAzovu::ComboBox2Change);
    connect(ComboBox2->lineEdit(), &QLineEdit::textEdited, this, &TRiderAzovu::ComboBox2KeyUp);
    connect(ComboBox3, &QComboBox::activated, this, &TRiderAzovu::ComboBox3Change);
    connect(ComboBox3->lineEdit(), &QLineEdit::textEdited, this, &TRiderAzovu::ComboBox3KeyUp);
    // The session asks before it ends, as closing does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TRiderAzovu::CommitData);

    connect(Open1, &QAction::triggered, this, &TRiderAzovu::Open1Click);
    connect(Createwebalbum1, &QAction::triggered, this, &TRiderAzovu::Createwebalbum1Click);
    connect(Directory1, &QAction::triggered, this, &TRiderAzovu::Directory1Click);
    connect(Save1, &QAction::triggered, this, &TRiderAzovu::Save1Click);
    connect(Saveas1, &QAction::triggered, this, &TRiderAzovu::Saveas1Click);
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(New1, &QAction::triggered, this, &TRiderAzovu::New1Click);
    connect(Delete1, &QAction::triggered, this, &TRiderAzovu::Delete1Click);
    connect(Alphabetically1, &QAction::triggered, this, &TRiderAzovu::Alphabetically1Click);
    connect(New2, &QAction::triggered, this, &TRiderAzovu::NewAlbClick);
    connect(Delete2, &QAction::triggered, this, &TRiderAzovu::Delete2Click);
    connect(Image1, &QAction::triggered, this, &TRiderAzovu::Image1Click);
    connect(Import1, &QAction::triggered, this, &TRiderAzovu::Import1Click);
    connect(New3, &QAction::triggered, this, &TRiderAzovu::NewSongClick);
    connect(Delete3, &QAction::triggered, this, &TRiderAzovu::DelSongClick);
    connect(Undo1, &QAction::triggered, this, &TRiderAzovu::Undo1Click);
    connect(Russian1, &QAction::triggered, this, &TRiderAzovu::Russian1Click);
    connect(English1, &QAction::triggered, this, &TRiderAzovu::English1Click);
    connect(Framesize1, &QAction::triggered, this, &TRiderAzovu::Framesize1Click);
    connect(Headerframe1, &QAction::triggered, this, &TRiderAzovu::Headerframe1Click);
    connect(Artistlistframe1, &QAction::triggered, this, &TRiderAzovu::Artistlistframe1Click);
    connect(Tracksframe1, &QAction::triggered, this, &TRiderAzovu::Tracksframe1Click);
    connect(AddCopyright1, &QAction::triggered, this, &TRiderAzovu::AddCopyright1Click);
    connect(SiteURL1, &QAction::triggered, this, &TRiderAzovu::SiteURL1Click);
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        connect(SiteOption1[k], &QAction::triggered, this, [this, k] { SiteOption1Click(k); });
    connect(View2, &QAction::triggered, this, &TRiderAzovu::View2Click);
    connect(About1, &QAction::triggered, this, &TRiderAzovu::About1Click);
    connect(Autor1, &QAction::triggered, this, &TRiderAzovu::Autor1Click);
    connect(Lic1, &QAction::triggered, this, &TRiderAzovu::Lic1Click);
}

TRiderAzovu::~TRiderAzovu()
{
    // The lists' views outlive the state; closing the window may still ask them for names.
    for (CatalogList* names : {ArtistNames, AlbumNames, SongNames})
        names->Forget();
    FinishFreeing();
}

void TRiderAzovu::FinishFreeing()
{
    if (m_freeing.joinable())
        m_freeing.join();
}

void TRiderAzovu::FreeLater(std::vector<TArtist>&& old)
{
    if (old.empty())
        return;
    FinishFreeing();
    // The C library keeps small freed pieces apart until a large block is freed or
    // taken; this block, taken here from the window's heap and freed last on the
    // thread, makes that merging happen there rather than in the next command.
    std::unique_ptr<char[]> merge(new (std::nothrow) char[96 * 1024]);
    try {
        m_freeing = std::thread([gone = std::move(old), merge = std::move(merge)]() mutable {
            std::vector<TArtist>().swap(gone);
            merge.reset();
        });
    } catch (const std::exception&) {
        // No thread to be had: the catalog went with the function object, freed here.
    }
}

void TRiderAzovu::FormCreate()
{
    state.ArtistCount = 0;
    state.LangIndex = DetectLanguage(SystemLanguageNames());
    ReForm();
    state.AlbumFileKnown = false;
    state.Artists.clear();
    {
        QSignalBlocker b1(ComboBox1), b2(ComboBox2);
        ArtistNames->Show();
        ComboBox1->setEditText(QString());
        AlbumNames->Show();
        ComboBox2->setEditText(QString());
    }
    state.AlbumDir = CurrentDir();
    OpenDialog1.InitialDir = Q(state.AlbumDir);
    OpenDialog2.InitialDir = Q(state.AlbumDir);
    OpenDialog3.InitialDir = Q(state.AlbumDir);
    SaveDialog1.InitialDir = Q(state.AlbumDir);
    state.AlbumDirSet = false;
    state.HeaderHeight = 23;
    state.ListWidth = 36;
    state.RenameMode = false;
    SetStyleDefaults(state);
    state.SongMode = false;
    state.UseSiteURL = false;
    state.URLMode = false;
    for (const SiteOption& o : SiteOptions)
        state.*o.field = false;
    ShowSiteOptions();
    MarkSaved();
}

void TRiderAzovu::ReForm()
{
    SetSystemDialogsLanguage(state.LangIndex);
    auto t = [this](TextId id) { return Q(state.T(id)); };
    BitBtn1->setText(t(TextId::LanguageSwitch));
    Artist1->setTitle(t(TextId::Artist));
    Label1->setText(t(TextId::Artist));
    for (QAction* a : {New1, New2, New3})
        a->setText(t(TextId::New));
    for (QPushButton* b : {NewBtn, NewAlb, NewSong})
        b->setText(t(TextId::New));
    BitBtn2->setText(t(TextId::Exit));
    Language1->setTitle(t(TextId::Language));
    Russian1->setText(t(TextId::Russian));
    English1->setText(t(TextId::English));
    Open1->setText(t(TextId::Open));
    Save1->setText(t(TextId::Save));
    Saveas1->setText(t(TextId::SaveAs));
    Exit1->setText(t(TextId::Exit));
    Undo1->setText(t(TextId::Undo));
    (state.LangIndex == LangRussian ? Russian1 : English1)->setChecked(true);
    for (QPushButton* b : {Ren1, Ren2, Ren3})
        b->setText(t(TextId::Rename));
    File1->setTitle(t(TextId::File));
    for (QAction* a : {Delete1, Delete2, Delete3})
        a->setText(t(TextId::Delete));
    for (QPushButton* b : {DelBtn, DelAlb, DelSong})
        b->setText(t(TextId::Delete));
    Album1->setTitle(t(TextId::Album));
    Label2->setText(t(TextId::Album));
    Song1->setTitle(t(TextId::Track));
    Label3->setText(t(TextId::Track));
    Image1->setText(t(TextId::Image));
    Import1->setText(t(TextId::ImportFolderCommand));
    Createwebalbum1->setText(t(TextId::CreateWebAlbum));
    Directory1->setText(t(TextId::AlbumDirectory));
    BitBtn4->setText(t(TextId::AlbumDirectory));
    Template1->setTitle(t(TextId::HtmlPages));
    Headerframe1->setText(t(TextId::HeaderFrame));
    Artistlistframe1->setText(t(TextId::ArtistListFrame));
    Tracksframe1->setText(t(TextId::TracksFrame));
    Framesize1->setText(t(TextId::FrameSize));
    Alphabetically1->setText(t(TextId::Alphabetically));
    Autor1->setText(t(TextId::Author));
    About1->setText(t(TextId::About));
    Lic1->setText(t(TextId::LicenseAgreement));
    View1->setTitle(t(TextId::View));
    View2->setText(t(TextId::View));
    SiteURL1->setText(t(TextId::SiteUrl));
    AddCopyright1->setText(t(TextId::AddCopyright));
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        SiteOption1[k]->setText(t(SiteOptions[k].menuText));
    BitBtn3->setText(Createwebalbum1->text());
    for (QLabel* l : {Label1, Label2, Label3})
        l->adjustSize();
}

void TRiderAzovu::SetCaptionFromFile()
{
    setWindowTitle("Music Album   " + Q(FileNameOnly(state.AlbumFileName)));
}

void TRiderAzovu::ShowSiteOptions()
{
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        SiteOption1[k]->setChecked(state.*SiteOptions[k].field);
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
    state.LangIndex = static_cast<unsigned char>(1 - state.LangIndex);
    ReForm();
}

void TRiderAzovu::BitBtn2Click() { close(); }

namespace {

// Shows a list anew; its edit field ends empty.
void ShowList(QComboBox* c, CatalogList* names, int artist = -1, int album = -1)
{
    QSignalBlocker block(c);
    names->Show(artist, album);
    c->clearEditText();
}

}  // namespace

void TRiderAzovu::ArtistBoxes()
{
    ShowList(ComboBox1, ArtistNames);
    SelectItem(ComboBox1, 0);
    Boxes();
}

void TRiderAzovu::Boxes()
{
    if (!CurrentArtist(state)) {
        ShowList(ComboBox2, AlbumNames);
        ShowList(ComboBox3, SongNames);
        return;
    }
    ShowList(ComboBox2, AlbumNames, state.CurArtist);
    SelectItem(ComboBox2, 0);
    state.CurAlbum = ComboBox2->currentIndex();
    SongBoxes();
}

void TRiderAzovu::SongBoxes()
{
    if (!CurrentArtist(state)) {
        ShowList(ComboBox3, SongNames);
        return;
    }
    ShowList(ComboBox3, SongNames, state.CurArtist, state.CurAlbum);
    SelectItem(ComboBox3, 0);
    state.CurSong = ComboBox3->currentIndex();
}

void TRiderAzovu::ShowLists()
{
    const bool artist = CurrentArtist(state) != nullptr;
    ShowList(ComboBox1, ArtistNames);
    SelectItem(ComboBox1, state.CurArtist);
    ShowList(ComboBox2, AlbumNames, artist ? state.CurArtist : -1);
    SelectItem(ComboBox2, state.CurAlbum);
    ShowList(ComboBox3, SongNames, artist ? state.CurArtist : -1, state.CurAlbum);
    SelectItem(ComboBox3, state.CurSong);
}

void TRiderAzovu::ComboBox1Change()
{
    if (NoSelection(ComboBox1))
        SelectItem(ComboBox1, 0);
    state.CurArtist = ComboBox1->currentIndex();
    Boxes();
}

void TRiderAzovu::ComboBox2Change()
{
    if (NoSelection(ComboBox2))
        SelectItem(ComboBox2, 0);
    state.CurAlbum = ComboBox2->currentIndex();
    SongBoxes();
}

void TRiderAzovu::ComboBox3Change()
{
    if (NoSelection(ComboBox3))
        SelectItem(ComboBox3, 0);
    state.CurSong = ComboBox3->currentIndex();
}

// The edit fields are no way to enter names: a key release undoes what was typed.
void TRiderAzovu::ComboBox1KeyUp() { SelectItem(ComboBox1, state.CurArtist); }
void TRiderAzovu::ComboBox2KeyUp() { SelectItem(ComboBox2, state.CurAlbum); }
void TRiderAzovu::ComboBox3KeyUp() { SelectItem(ComboBox3, state.CurSong); }

bool TRiderAzovu::eventFilter(QObject* watched, QEvent* event)
{
    QComboBox* list = nullptr;
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3})
        if (c && (watched == c || watched == c->lineEdit()))
            list = c;
    if (list && event->type() == QEvent::ShortcutOverride) {
        // The edit fields take no names, so their own undo and the like give
        // way to the window's keys.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* a : findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(pressed)) {
                key->ignore();
                return true;
            }
    } else if (list && event->type() == QEvent::KeyRelease &&
               !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        if (list == ComboBox1)
            ComboBox1KeyUp();
        else if (list == ComboBox2)
            ComboBox2KeyUp();
        else
            ComboBox3KeyUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TRiderAzovu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    PlaceOnScreen();
    // The window manager tells the frame only after mapping the window.
    QTimer::singleShot(100, this, [this] { PlaceOnScreen(); });
}

void TRiderAzovu::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRiderAzovu::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRiderAzovu::dropEvent(QDropEvent* event)
{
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
    if (m_closeAnswered || MayClose())
        event->accept();
    else
        event->ignore();
}

void TRiderAzovu::CommitData(QSessionManager& manager)
{
    m_closeAnswered = false;
    if (!HasUnsavedChanges() || !manager.allowsInteraction())
        return;
    const bool mayEnd = MayClose();
    manager.release();
    if (mayEnd)
        m_closeAnswered = true;  // the closing that follows asks no more
    else
        manager.cancel();
}

void TRiderAzovu::PlaceOnScreen()
{
    // The outer size is exact once the window manager's frame is known.
    const QSize outer(U(OuterWidth), U(OuterHeight));
    QSize client = ClientSize(OuterWidth, OuterHeight);
    if (QWindow* w = windowHandle()) {
        QMargins m = w->frameMargins();
        if (!m.isNull())
            client = outer - QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    resize(client);
    setMinimumSize(client);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

}  // namespace musalbum
