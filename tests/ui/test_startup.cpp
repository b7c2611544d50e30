// The main window as it starts: layout, menus, captions in both languages, start values, closing.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>
#include <optional>

#include "core/text/errors.h"
#include "core/text/texts.h"
#include "Unit1.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

QString CaptionOf(const QObject* o)
{
    // The caption is read according to the control's type: text for buttons, labels and actions,
    // title for menus. Any other type fails the test and yields an empty string.
    if (auto* b = qobject_cast<const QPushButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* a = qobject_cast<const QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<const QMenu*>(o))
        return m->title();
    ADD_FAILURE() << "no caption on " << o->objectName().toStdString();
    return QString();
}

// Sets an environment variable for the life of a scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied into a string, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        // The last argument, 1, makes setenv overwrite any value already set.
        setenv(name, value, 1);
    }
    ~EnvScope()
    {
        // The destructor puts back the old value, or removes the variable if it was not set
        // before.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer to the name is stored, so the name must outlive the scope. The string
    // literals used here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(MainWindow, EveryCaptionFollowsTheLanguage)
{
    // Each entry maps an object name to the text it must show. Several controls share one text;
    // for example, all six New items use TextId::New.
    const std::pair<const char*, TextId> captions[] = {
        {"BitBtn1", TextId::LanguageSwitch},       {"Artist1", TextId::Artist},        {"Label1", TextId::Artist},        {"New1", TextId::New},
        {"New2", TextId::New},          {"New3", TextId::New},           {"NewBtn", TextId::New},        {"NewAlb", TextId::New},
        {"NewSong", TextId::New},       {"BitBtn2", TextId::Exit},        {"Language1", TextId::Language},     {"Russian1", TextId::Russian},
        {"English1", TextId::English},      {"Open1", TextId::Open},          {"Save1", TextId::Save},         {"Saveas1", TextId::SaveAs},
        {"Ren1", TextId::Rename},         {"Ren2", TextId::Rename},          {"Ren3", TextId::Rename},         {"File1", TextId::File},
        {"Delete1", TextId::Delete},      {"Delete2", TextId::Delete},       {"Delete3", TextId::Delete},      {"DelBtn", TextId::Delete},
        {"DelAlb", TextId::Delete},       {"DelSong", TextId::Delete},       {"Album1", TextId::Album},       {"Label2", TextId::Album},
        {"Song1", TextId::Track},        {"Label3", TextId::Track},        {"Image1", TextId::Image},       {"Createwebalbum1", TextId::CreateWebAlbum},
        {"BitBtn3", TextId::CreateWebAlbum},      {"Directory1", TextId::AlbumDirectory},    {"BitBtn4", TextId::AlbumDirectory},      {"Template1", TextId::HtmlPages},
        {"Headerframe1", TextId::HeaderFrame}, {"Artistlistframe1", TextId::ArtistListFrame}, {"Tracksframe1", TextId::TracksFrame}, {"Framesize1", TextId::FrameSize},
        {"Alphabetically1", TextId::Alphabetically}, {"Autor1", TextId::Author},     {"About1", TextId::About},       {"Lic1", TextId::LicenseAgreement},
        {"View1", TextId::View},        {"View2", TextId::View},         {"SiteURL1", TextId::SiteUrl},     {"AddCopyright1", TextId::AddCopyright},
        {"Import1", TextId::ImportFolderCommand},
        {"PlayerOnPages1", TextId::PlayerOnPages}, {"ExtendedPlaylists1", TextId::ExtendedPlaylists},
        {"ModernPages1", TextId::ModernPages},
        {"Downloads1", TextId::DownloadsOption},
        {"Feed1", TextId::FeedOption},
    };
    TRiderAzovu w;
    // The lists' contents are no captions: switching leaves them alone.
    AppendArtist(w.state, "Abba");
    // ArtistBoxes fills the combo boxes from the state. This puts "Abba" in ComboBox1, and it must
    // survive every language switch.
    w.ArtistBoxes();
    // Russian, then English, then back to Russian checks that ReForm works in both directions.
    for (unsigned char lang : {LangRussian, LangEnglish, LangRussian}) {
        w.state.LangIndex = lang;
        w.ReForm();
        for (const auto& [name, n] : captions) {
            const QObject* o = w.findChild<QObject*>(name);
            if (!o) {
                ADD_FAILURE() << "no control " << name;
                continue;
            }
            EXPECT_EQ(CaptionOf(o), Q(Text(n, lang))) << name << " in language " << int(lang);
        }
        EXPECT_EQ(Ctl(w).BitBtn3->text(), Ctl(w).Createwebalbum1->text());
        // The help menu's title is "?" in both languages.
        EXPECT_EQ(Ctl(w).N1->title(), "?");
        EXPECT_EQ(w.windowTitle(), "RiderAzovu");
        EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "Abba");
    }
    w.state.AlbumFileName = "/some/where/songs.mal";
    w.SetCaptionFromFile();
    w.BitBtn1Click();
    // The loop ended in Russian, so BitBtn1Click switches to English. The caption then shows the
    // English program name, three spaces and the file's base name without its folder.
    EXPECT_EQ(w.windowTitle(), "Music Album   songs.mal");
}

TEST(MainWindow, TheToggleAndTheLanguageMenu)
{
    TRiderAzovu w;
    w.show();
    const unsigned char start = w.state.LangIndex;
    QTest::mouseClick(Ctl(w).BitBtn1, Qt::LeftButton);
    // The languages are numbered 0 and 1, so one toggle gives 1 - start. Two toggles return to
    // start.
    EXPECT_EQ(w.state.LangIndex, 1 - start);
    QTest::mouseClick(Ctl(w).BitBtn1, Qt::LeftButton);
    EXPECT_EQ(w.state.LangIndex, start);

    Ctl(w).Russian1->trigger();
    EXPECT_EQ(w.state.LangIndex, LangRussian);
    // In Russian, the toggle button names the other language.
    EXPECT_EQ(Ctl(w).BitBtn1->text(), "English version");
    EXPECT_EQ(Ctl(w).Label1->text(), "Исполнитель");
    // Choosing the current language again leaves the captions as they were.
    Ctl(w).Russian1->trigger();  // again: the same captions
    EXPECT_EQ(Ctl(w).BitBtn1->text(), "English version");
    EXPECT_EQ(Ctl(w).Label1->text(), "Исполнитель");
    Ctl(w).English1->trigger();
    EXPECT_EQ(w.state.LangIndex, LangEnglish);
    EXPECT_EQ(Ctl(w).BitBtn1->text(), "Русская версия");
    EXPECT_EQ(Ctl(w).BitBtn3->text(), "Create web-album");
    EXPECT_EQ(Ctl(w).Label3->text(), "Track");
}

TEST(MainWindow, StartsInTheLanguageOfTheLocale)
{
    struct Case {
        const char* locale;
        unsigned char lang;
    };
    for (const Case& c : {Case{"ru_RU.UTF-8", LangRussian}, Case{"en_US.UTF-8", LangEnglish},
                          Case{"de_DE.UTF-8", LangEnglish}}) {
        // LC_ALL is set before the window is built, since the language is chosen at construction.
        // A German locale falls back to English.
        EnvScope all("LC_ALL", c.locale);
        TRiderAzovu w;
        EXPECT_EQ(w.state.LangIndex, c.lang) << c.locale;
        EXPECT_EQ(Ctl(w).BitBtn1->text(), Q(Text(TextId::LanguageSwitch, c.lang))) << c.locale;
    }
}

TEST(MainWindow, StartValues)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    const State& s = w.state;
    // The start language is whatever DetectLanguage makes of the system's language names.
    EXPECT_EQ(s.LangIndex, DetectLanguage(SystemLanguageNames()));
    EXPECT_EQ(s.ArtistCount, 0);
    EXPECT_TRUE(s.Artists.empty());
    EXPECT_EQ(s.CurArtist, 0);
    EXPECT_EQ(s.CurAlbum, 0);
    EXPECT_EQ(s.CurSong, 0);
    // The album directory starts at the working folder, but it is not marked as set.
    EXPECT_EQ(s.AlbumDir, CurrentDir());
    EXPECT_FALSE(s.AlbumDirSet);
    EXPECT_FALSE(s.AlbumFileKnown);
    EXPECT_TRUE(s.AlbumFileName.empty());
    EXPECT_EQ(s.FileVersion, 0);
    EXPECT_FALSE(s.UseSiteURL);
    EXPECT_EQ(s.HeaderHeight, 23);
    EXPECT_EQ(s.ListWidth, 36);
    EXPECT_EQ(s.HeaderStyle.FontSize, 18);
    EXPECT_EQ(s.HeaderStyle.FontName.str(), "Arial");
    EXPECT_EQ(s.HeaderStyle.FontColor, 0x000088u);
    for (const TFrameStyle* f : {&s.ListStyle, &s.TracksStyle}) {
        EXPECT_EQ(f->FontSize, 10);
        EXPECT_EQ(f->FontName.str(), "Arial");
        EXPECT_EQ(f->FontColor, 0x000088u);
    }
    EXPECT_EQ(s.AlbumListFont.FontSize, 10);
    EXPECT_EQ(s.AlbumListFont.FontColor, 0x000088u);
    EXPECT_TRUE(s.HeaderText.empty() && s.SiteURL.empty() && s.IndexPage.empty() &&
                s.CopyrightHTML.empty());

    const QString dir = Q(CurrentDir());
    EXPECT_EQ(w.OpenDialog1.InitialDir, dir);
    EXPECT_EQ(w.OpenDialog2.InitialDir, dir);
    EXPECT_EQ(w.OpenDialog3.InitialDir, dir);
    EXPECT_EQ(w.SaveDialog1.InitialDir, dir);
    // Unlike the other dialogs, SaveDialog2 gets no initial folder.
    EXPECT_TRUE(w.SaveDialog2.InitialDir.isEmpty());
    for (QComboBox* c : {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3}) {
        EXPECT_EQ(c->count(), 0);
        EXPECT_EQ(c->currentText(), "");
    }
    EXPECT_EQ(w.windowTitle(), "RiderAzovu");

    // Nothing to write yet: no album directory confirmed, no artist.
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    // With no artist and no confirmed album directory, Create web-album shows only the
    // NotEnoughData error, in the window's language.
    EXPECT_EQ(scope.dialogs.errors, QStringList({Q(ErrorBoxText(s.T(TextId::NotEnoughData)))}));
}

TEST(MainWindow, LayoutInDesignUnits)
{
    TRiderAzovu w;
    struct Place {
        const char* name;
        int x, y, width, height;
    };
    const Place places[] = {
        {"BitBtn1", 208, 16, 209, 25},   {"ComboBox1", 136, 64, 249, 27},
        {"NewBtn", 392, 64, 75, 25},     {"Ren1", 472, 64, 97, 25},
        {"DelBtn", 576, 64, 67, 25},     {"ComboBox2", 136, 120, 249, 27},
        {"NewAlb", 392, 120, 75, 25},    {"Ren2", 472, 120, 97, 25},
        {"DelAlb", 576, 120, 67, 25},    {"ComboBox3", 136, 176, 249, 27},
        {"NewSong", 392, 176, 75, 25},   {"Ren3", 472, 176, 97, 25},
        {"DelSong", 576, 176, 67, 25},   {"BitBtn4", 56, 216, 129, 25},
        {"BitBtn3", 200, 216, 249, 25},  {"BitBtn2", 464, 216, 75, 25},
        {"Memo1", 424, 16, 185, 33},     {"Memo2", 56, 16, 137, 33},
    };
    // Design units are converted to pixels by ×4/5 with integer division. For example, 209 becomes
    // 836 / 5 = 167, and 25 becomes 20.
    auto u = [](int v) { return v * 4 / 5; };
    w.show();
    const QRect client = w.centralWidget()->rect();
    for (const Place& p : places) {
        auto* c = w.findChild<QWidget*>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->geometry(), QRect(u(p.x), u(p.y), u(p.width), u(p.height))) << p.name;
        // Every control must fit within the central widget's rectangle.
        EXPECT_TRUE(client.contains(c->geometry())) << p.name << " lies inside the window";
    }
    for (auto [label, y] : {std::pair{Ctl(w).Label1, 64}, {Ctl(w).Label2, 120}, {Ctl(w).Label3, 176}}) {
        EXPECT_EQ(label->pos(), QPoint(u(8), u(y)));
        EXPECT_EQ(label->size(), label->sizeHint()) << "a label sizes itself to its text";
        EXPECT_EQ(label->font().family(), "MS Sans Serif");
        // The label font size is u(23), which is 92 / 5 = 18 pixels.
        EXPECT_EQ(label->font().pixelSize(), u(23));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    EXPECT_FALSE(Ctl(w).Memo1->isVisibleTo(&w));
    EXPECT_FALSE(Ctl(w).Memo2->isVisibleTo(&w));
    EXPECT_FALSE(Ctl(w).Image2->isVisibleTo(&w));

    EXPECT_EQ(w.font().family(), "MS Sans Serif");
    EXPECT_EQ(w.font().pixelSize(), u(13));
    for (QPushButton* b : {Ctl(w).BitBtn1, Ctl(w).BitBtn2, Ctl(w).BitBtn3, Ctl(w).BitBtn4}) {
        EXPECT_EQ(b->font(), w.font()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    const std::pair<QPushButton*, QColor> rowButtons[] = {
        {Ctl(w).NewBtn, QColor(0, 128, 0)}, {Ctl(w).NewAlb, QColor(0, 128, 0)}, {Ctl(w).NewSong, QColor(0, 128, 0)},
        {Ctl(w).Ren1, QColor(0, 0, 255)},   {Ctl(w).Ren2, QColor(0, 0, 255)},   {Ctl(w).Ren3, QColor(0, 0, 255)},
        {Ctl(w).DelBtn, QColor(255, 0, 0)}, {Ctl(w).DelAlb, QColor(255, 0, 0)}, {Ctl(w).DelSong, QColor(255, 0, 0)},
    };
    for (const auto& [b, color] : rowButtons) {
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), color) << b->objectName().toStdString();
        EXPECT_EQ(b->font().family(), "Arial");
        EXPECT_EQ(b->font().pixelSize(), u(13));
    }
    for (QComboBox* c : {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3}) {
        EXPECT_TRUE(c->isEditable());
        EXPECT_EQ(c->font().family(), "Arial");
        EXPECT_EQ(c->font().pixelSize(), u(17));
        EXPECT_TRUE(c->font().bold());
        EXPECT_EQ(c->palette().color(QPalette::Text), QColor(0, 128, 128));
        QStyleOptionViewItem option;
        // Each list row is u(19) high: 76 / 5 = 15 pixels.
        EXPECT_EQ(c->itemDelegate()->sizeHint(option, QModelIndex()).height(), u(19));
    }

    // System menu and close box, no minimise or maximise box.
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST(MainWindow, TabOrder)
{
    TRiderAzovu w;
    const std::vector<QWidget*> expected = {Ctl(w).ComboBox1, Ctl(w).NewBtn, Ctl(w).ComboBox2, Ctl(w).NewAlb,
                                            Ctl(w).ComboBox3, Ctl(w).NewSong, Ctl(w).DelBtn,   Ctl(w).DelAlb,
                                            Ctl(w).DelSong,   Ctl(w).BitBtn1, Ctl(w).BitBtn2,  Ctl(w).BitBtn3,
                                            Ctl(w).Ren1,      Ctl(w).Ren2,    Ctl(w).Ren3,     Ctl(w).BitBtn4};
    std::vector<QWidget*> order;
    QWidget* c = Ctl(w).ComboBox1;
    do {
        // The focus chain also holds widgets not in the list. Only listed widgets are collected,
        // in the order the chain visits them.
        if (std::find(expected.begin(), expected.end(), c) != expected.end())
            order.push_back(c);
        c = c->nextInFocusChain();
    } while (c != Ctl(w).ComboBox1 && order.size() < 40);
    EXPECT_EQ(order, expected);
}

TEST(MainWindow, ButtonPicturesAreDrawn)
{
    TRiderAzovu w;
    for (QPushButton* b : {Ctl(w).BitBtn1, Ctl(w).BitBtn2, Ctl(w).BitBtn3, Ctl(w).BitBtn4}) {
        // Each icon is drawn at 16×16. It counts as drawn if at least one pixel is not fully
        // transparent.
        QImage picture = b->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(picture.isNull()) << b->objectName().toStdString();
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = qAlpha(picture.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << b->objectName().toStdString();
    }
}

TEST(MainWindow, TheProgramsIconAndNameOnTheWindowAndItsDialogs)
{
    // The application's display name is checked exactly.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Rider azovu");
    // Compared premultiplied, as a pixmap holds it: its edges are part transparent.
    const QImage icon = QImage(":/icons/48x48/apps/org.example.RiderAzovu.png")
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(icon.isNull());
    TRiderAzovu w;
    TAddName dialog(NameMode::New, "", &w);
    for (QWidget* window : std::initializer_list<QWidget*>{&w, &dialog}) {
        // The window's icon is rendered at the file's size and converted to the same format, so
        // that QImage equality compares the pixels.
        QImage shown = window->windowIcon().pixmap(icon.size()).toImage().convertToFormat(icon.format());
        EXPECT_EQ(shown, icon) << window->metaObject()->className();
    }
}

TEST(MainWindow, MenusInDisplayOrder)
{
    TRiderAzovu w;
    const std::vector<std::pair<QString, QStringList>> menus = {
        {"File1", {"Open1", "Createwebalbum1", "Directory1", "Save1", "Saveas1", "N3", "Exit1"}},
        {"Artist1", {"New1", "Delete1", "Alphabetically1"}},
        {"Album1", {"New2", "Delete2", "Image1", "Import1", "N4", "Undo1", "Redo1"}},
        {"Song1", {"New3", "Delete3"}},
        {"Language1", {"Russian1", "English1"}},
        {"Template1",
         {"Framesize1", "Headerframe1", "Artistlistframe1", "Tracksframe1", "AddCopyright1",
          "SiteURL1", "N2", "PlayerOnPages1", "ExtendedPlaylists1", "ModernPages1", "Downloads1", "Feed1"}},
        {"View1", {"View2"}},
        {"N1", {"About1", "Autor1", "Lic1"}},
    };
    const QList<QAction*> bar = w.menuBar()->actions();
    // The menu bar must have exactly as many entries as the table. Each menu's items are then
    // compared by object name, in order.
    ASSERT_EQ(bar.size(), qsizetype(menus.size()));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        QMenu* m = bar[qsizetype(i)]->menu();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->objectName(), menus[i].first);
        QStringList items;
        for (QAction* a : m->actions())
            items << a->objectName();
        EXPECT_EQ(items, menus[i].second);
    }
}

TEST(MainWindow, ExitAsksOnlyWhenSomethingChanged)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    // Nothing has changed, so BitBtn2 closes the window with no question and no file dialog.
    QTest::mouseClick(Ctl(w).BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(scope.dialogs.questions.isEmpty());
    EXPECT_TRUE(scope.dialogs.fileDialogs.empty());

    // A new artist is unsaved: the question comes, and Cancel keeps the window.
    w.show();
    AnswerName("unsaved");
    w.New1Click();
    // This Cancel answers the question that the new unsaved artist causes, so the window stays
    // open.
    scope.dialogs.saveAnswers = {SystemDialogs::SaveAnswer::Cancel};
    QTest::mouseClick(Ctl(w).BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(scope.dialogs.questions.size(), 1);
    // Cancel at the question stops before Save's file dialog is opened.
    EXPECT_TRUE(scope.dialogs.fileDialogs.empty());
}
