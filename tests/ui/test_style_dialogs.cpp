// The frame size and copyright dialogs and the Site URL command, driven as a
// user would; and the whole road from the style dialogs to the written pages,
// through Save and Open.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "Framesize.h"
#include "Template.h"
#include "Unit1.h"
#include "Unit11.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Fails the test, and ends the dialog, if it is still open after a while: a
// button that should end the dialog then cannot hang the run.
void ExpectClosesSoon(QDialog* dialog)
{
    // The QPointer turns null if the dialog is deleted before the timer fires, so the check never
    // touches a freed dialog. done(Rejected) ends the modal loop, which lets the command waiting
    // on it return.
    QPointer<QDialog> d(dialog);
    QTimer::singleShot(3000, [d] {
        if (d && d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            d->done(QDialog::Rejected);
        }
    });
}

// Opens the frame size dialog, types the two texts and presses OK; returns
// what the dialog showed when it opened.
std::pair<QString, QString> FrameSize(TRiderAzovu& w, const QString& height, const QString& width)
{
    std::pair<QString, QString> shown;
    // The handler is registered before Framesize1Click runs, so it is in place when the command
    // shows the dialog and waits on it.
    OnNextModal<TFrameSizeForm>([&](TFrameSizeForm* f) {
        // Read before the texts are replaced, so callers get the values the dialog opened with.
        shown = {f->Edit1->text(), f->Edit2->text()};
        f->Edit1->setText(height);
        f->Edit2->setText(width);
        // Armed before OK is pressed: if OK refuses the entry and leaves the dialog open, the
        // timer fails the test and rejects the dialog instead of letting the run hang.
        ExpectClosesSoon(f);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    w.Framesize1Click();
    return shown;
}

}  // namespace

TEST(FrameSizeDialog, AcceptedEntriesAreStored)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    // Both bounds, 0 and 100, are accepted. A leading space is allowed, "$20" is read as
    // hexadecimal and gives 32, "0x1E" gives 30, and a leading plus sign is allowed.
    const struct { const char* height; const char* width; int h; int wd; } cases[] = {
        {"0", "100", 0, 100},
        {"100", "0", 100, 0},
        {" 50", "$20", 50, 32},
        {"0x1E", "+7", 30, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        FrameSize(w, c.height, c.width);
        EXPECT_EQ(w.state.HeaderHeight, c.h);
        EXPECT_EQ(w.state.ListWidth, c.wd);
    }
    // None of these entries may raise an error box.
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

// A refused entry is said in the interface language; the dialog stays open with
// the entry selected, and what was typed is kept for mending.
TEST(FrameSizeDialog, RefusedEntriesStoreNothingAndStayOpenSelected)
{
    // Each language gets a fresh scope and window, so error lists and stored sizes from one
    // language cannot leak into the other.
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        ScriptedDialogsScope scope;
        TRiderAzovu w;
        w.state.LangIndex = lang;
        const std::string tooBig = Text(TextId::Over100Percent, lang);
        const auto notANumber = [&](const char* text) { return TextWith(Text(TextId::NotANumber, lang), {text}); };
        // The cases fix the order of the checks. Field 1 is parsed and bounded above before field
        // 2 is parsed ("150"/"abc"). Both fields are parsed before a negative is refused
        // ("-5"/"abc" reports "abc"). A negative gets the same over-100 message as a large value.
        // A trailing space is refused, unlike a leading one. 4294967296, one past the largest
        // 32-bit unsigned value, counts as not a number rather than too big.
        const struct { const char* height; const char* width; std::string message; int field; } cases[] = {
            {"101", "50", tooBig, 1},
            {"50", "101", tooBig, 2},
            {"-1", "50", tooBig, 1},
            {"50", "-1", tooBig, 2},
            {"", "50", notANumber(""), 1},
            {"50 ", "20", notANumber("50 "), 1},
            {"150", "abc", tooBig, 1},  // the first field is tested first
            {"50", "abc", notANumber("abc"), 2},
            {"abc", "150", notANumber("abc"), 1},
            {"-5", "abc", notANumber("abc"), 2},  // both upper bounds first
            {"4294967296", "5", notANumber("4294967296"), 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.height) + " / " + c.width);
            // One scope serves every case in this language, so the error list is emptied per case
            // to compare only this case's box.
            scope.dialogs.errors.clear();
            bool stayed = false;
            OnNextModal<TFrameSizeForm>([&](TFrameSizeForm* f) {
                f->Edit1->setText(c.height);
                f->Edit2->setText(c.width);
                QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
                // Lets the handling of the click finish before the dialog's visibility and focus
                // are read.
                QApplication::processEvents();
                stayed = f->isVisible();
                QLineEdit* field = c.field == 1 ? f->Edit1 : f->Edit2;
                EXPECT_EQ(f->Edit1->text(), c.height);
                EXPECT_EQ(f->Edit2->text(), c.width);
                // Focus must land on the refused field, with its whole text selected, so the user
                // can type over it.
                EXPECT_EQ(f->focusWidget(), field);
                EXPECT_EQ(field->selectedText(), field->text());
                ExpectClosesSoon(f);
                // Cancel ends the dialog once the refused state has been checked.
                QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
            });
            w.Framesize1Click();
            EXPECT_TRUE(stayed);
            EXPECT_EQ(scope.dialogs.errors, QStringList{ErrorBox(c.message)});
            // 23 and 36 are what a fresh window holds; neither refused entry may change them.
            EXPECT_EQ(w.state.HeaderHeight, 23);
            EXPECT_EQ(w.state.ListWidth, 36);
        }
    }
}

TEST(FrameSizeDialog, CaptionsCancelEscapeAndEnter)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        w.state.LangIndex = lang;
        OnNextModal<TFrameSizeForm>([&](TFrameSizeForm* f) {
            // Title and both labels follow the interface language; the unit label stays "%" in
            // each language.
            EXPECT_EQ(f->windowTitle(), Q(Text(TextId::FrameSize, lang)));
            EXPECT_EQ(f->Label1->text(), Q(Text(TextId::HeaderHeight, lang)));
            EXPECT_EQ(f->Label2->text(), Q(Text(TextId::ArtistListWidth, lang)));
            EXPECT_EQ(f->Label3->text(), "%");
            f->Edit1->setText("90");
            ExpectClosesSoon(f);
            // Cancel after typing 90 must leave the stored header height at its starting 23.
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
        w.Framesize1Click();
        EXPECT_EQ(w.state.HeaderHeight, 23);
    }
    OnNextModal<TFrameSizeForm>([&](TFrameSizeForm* f) {
        f->Edit2->setText("90");
        ExpectClosesSoon(f);
        // Escape acts as Cancel: the 90 typed into the width is dropped.
        QTest::keyClick(f->Edit2, Qt::Key_Escape);
    });
    w.Framesize1Click();
    EXPECT_EQ(w.state.ListWidth, 36);

    OnNextModal<TFrameSizeForm>([&](TFrameSizeForm* f) {
        f->Edit2->setText("60");
        ExpectClosesSoon(f);
        // Return acts as OK and stores 60.
        QTest::keyClick(f->Edit2, Qt::Key_Return);
    });
    w.Framesize1Click();
    EXPECT_EQ(w.state.ListWidth, 60);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

namespace {

// Opens the copyright dialog, lets `act` fill it, then presses the button.
void Copyright(TRiderAzovu& w, const std::function<void(TForm11*)>& act, bool ok = true)
{
    OnNextModal<TForm11>([&](TForm11* f) {
        act(f);
        ExpectClosesSoon(f);
        // BitBtn1 accepts and BitBtn2 cancels; the dialog is armed to fail the test if that button
        // does not end it.
        QTest::mouseClick(ok ? f->BitBtn1 : f->BitBtn2, Qt::LeftButton);
    });
    w.AddCopyright1Click();
}

std::string Footer(const std::string& scheme, const std::string& address, const std::string& name)
{
    // This is the exact footer expected. The year is the current one, with no space before the
    // link. The scheme and address are joined directly, and the name and address are placed as
    // given.
    return "<center><br><font size=1>Copyright &copy;" + std::to_string(QDate::currentDate().year()) +
           "<a href=\"" + scheme + address + "\">" + name + "</A> All rights reserved.</font></center>";
}

}  // namespace

TEST(CopyrightDialog, StartsEmptyInBothLanguages)
{
    TRiderAzovu w;
    // A footer already stored must not be loaded back into the dialog: every field below starts
    // empty.
    w.state.CopyrightHTML = "<p>earlier</p>";
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        w.state.LangIndex = lang;
        Copyright(w, [&](TForm11* f) {
            EXPECT_EQ(f->windowTitle(), "Copyright");
            EXPECT_EQ(f->CheckBox4->text(), Q(Text(TextId::AddCopyright, lang)));
            EXPECT_EQ(f->Label2->text(), Q(Text(TextId::CopyrightName, lang)));
            EXPECT_EQ(f->Label3->text(), Q(Text(TextId::CopyrightLink, lang)));
            EXPECT_FALSE(f->CheckBox4->isChecked());
            // The combo box shows "mailto: " with a trailing space as its edit text, while no item
            // is selected.
            EXPECT_EQ(f->ComboBox1->currentText(), "mailto: ");
            EXPECT_EQ(f->ComboBox1->currentIndex(), -1);
            EXPECT_TRUE(f->Edit1->text().isEmpty());
            EXPECT_TRUE(f->Edit2->text().isEmpty());
        }, false);
        // Cancel leaves the earlier footer untouched.
        EXPECT_EQ(w.state.CopyrightHTML, "<p>earlier</p>");  // Cancel
    }
}

TEST(CopyrightDialog, OkBuildsOrRemovesTheFooter)
{
    TRiderAzovu w;
    // Checking the box and pressing OK with nothing else typed still builds a footer, using the
    // shown "mailto: " text as the scheme.
    Copyright(w, [](TForm11* f) { QTest::mouseClick(f->CheckBox4, Qt::LeftButton); });
    EXPECT_EQ(w.state.CopyrightHTML, Footer("mailto: ", "", ""));

    Copyright(w, [](TForm11* f) {
        f->CheckBox4->setChecked(true);
        QTest::keyClicks(f->Edit1, "ACME & Sons");
        f->ComboBox1->setFocus();
        // From no selection, Down picks the first item, "mailto:", which has no trailing space,
        // unlike the starting text.
        QTest::keyClick(f->ComboBox1, Qt::Key_Down);  // picks "mailto:"
        EXPECT_EQ(f->ComboBox1->currentText(), "mailto:");
        QTest::keyClick(f->ComboBox1, Qt::Key_Down);  // picks "http://"
        EXPECT_EQ(f->ComboBox1->currentText(), "http://");
        // The trailing space in the address is kept in the footer.
        QTest::keyClicks(f->Edit2, "acme.example/ ");
    });
    EXPECT_EQ(w.state.CopyrightHTML, Footer("http://", "acme.example/ ", "ACME & Sons"));

    // The dialog opens unchecked, so OK here empties the footer whatever name was typed.
    Copyright(w, [](TForm11* f) { f->Edit1->setText("ignored"); });
    EXPECT_EQ(w.state.CopyrightHTML, "");
}

TEST(CopyrightDialog, TypedSchemeDoesNotStay)
{
    TRiderAzovu w;
    Copyright(w, [](TForm11* f) {
        f->CheckBox4->setChecked(true);
        // Typing into the combo's edit text leaves its current text empty, so a scheme cannot be
        // typed in.
        QTest::keyClicks(f->ComboBox1->lineEdit(), "ftp:");
        EXPECT_EQ(f->ComboBox1->currentText(), "");
        f->ComboBox1->setFocus();
        QTest::keyClick(f->ComboBox1, Qt::Key_Down);
        QTest::keyClick(f->ComboBox1, Qt::Key_Down);
        EXPECT_EQ(f->ComboBox1->currentText(), "http://");
        QTest::keyClick(f->ComboBox1->lineEdit(), Qt::Key_End);
        // Editing a picked item empties the text as well, so the footer's scheme ends up "".
        QTest::keyClicks(f->ComboBox1->lineEdit(), "x");
        EXPECT_EQ(f->ComboBox1->currentText(), "");
        f->Edit2->setText("a@b");
    });
    EXPECT_EQ(w.state.CopyrightHTML, Footer("", "a@b", ""));
}

namespace {

// Runs Site URL; `act` gets the name entry dialog and ends it.
void SiteUrl(TRiderAzovu& w, const std::function<void(TAddName*)>& act)
{
    // The flag proves the name dialog really appeared; without it, a command that skipped the
    // dialog would pass.
    bool shown = false;
    OnNextModal<TAddName>([&](TAddName* d) {
        shown = true;
        EXPECT_EQ(d->Edit1->text(), "http://");
        ExpectClosesSoon(d);
        act(d);
    });
    w.SiteURL1Click();
    EXPECT_TRUE(shown);
}

}  // namespace

TEST(SiteUrlCommand, AcceptedAddressLosesOneTrailingSeparator)
{
    const struct { const char* typed; const char* stored; } cases[] = {
        {nullptr, "http:/"},  // the preset accepted unchanged
        {"http://music.example/", "http://music.example"},
        {"http://music.example//", "http://music.example/"},
        {"http://music.example\\", "http://music.example"},
        {"http://music.example", "http://music.example"},
        {"/", ""},
        {" my site ", " my site "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TRiderAzovu w;
        // "earlier" must be replaced in every case, and UseSiteURL switched on.
        w.state.SiteURL = "earlier";
        SiteUrl(w, [&](TAddName* d) {
            if (c.typed)
                d->Edit1->setText(c.typed);
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        });
        EXPECT_EQ(w.state.SiteURL, c.stored);
        EXPECT_TRUE(w.state.UseSiteURL);
    }
}

TEST(SiteUrlCommand, CancelOrEmptySwitchesTheUrlOffAndKeepsItsText)
{
    // Three ways to end the dialog without an address: Cancel, Escape, and OK with the entry
    // cleared.
    const std::function<void(TAddName*)> ends[] = {
        [](TAddName* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); },
        [](TAddName* d) { QTest::keyClick(d->Edit1, Qt::Key_Escape); },
        [](TAddName* d) {
            d->Edit1->clear();
            QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        },
    };
    for (const auto& end : ends) {
        TRiderAzovu w;
        w.state.SiteURL = "http://kept.example";
        w.state.UseSiteURL = true;
        SiteUrl(w, end);
        // The stored text survives each of them; only the switch is turned off.
        EXPECT_EQ(w.state.SiteURL, "http://kept.example");
        EXPECT_FALSE(w.state.UseSiteURL);
    }
}

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    // True when part occurs anywhere in text, including when part is empty.
    return text.find(part) != std::string::npos;
}

// Takes the command as a member pointer, so one helper drives the header, artist list and tracks
// frame dialogs.
void FrameDialog(TRiderAzovu& w, void (TRiderAzovu::*command)(), const std::function<void(TForm10*)>& act)
{
    OnNextModal<TForm10>([&](TForm10* f) {
        act(f);
        // BitBtn2 ends the dialog and keeps the choices, as the pages written later bear out.
        QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
    });
    (w.*command)();
}

}  // namespace

TEST(StyleEndToEnd, ChosenStylesReachThePagesAndSurviveSaveAndOpen)
{
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString album = root.filePath("album");
    ASSERT_TRUE(QDir().mkpath(album + "/Rock"));
    ASSERT_TRUE(QDir().mkpath(root.filePath("pictures")));
    // The picture lies outside the album, so the pages can only use it if generation copies it in,
    // as checked further on.
    WriteBytes(root.filePath("pictures/sky.jpg"), "JPEG bytes");
    WriteBytes(album + "/Rock/My Song.mp3", "ID3");

    TRiderAzovu w;
    w.state.LangIndex = LangEnglish;
    w.state.AlbumDir = S(album);
    w.state.AlbumDirSet = true;
    AppendArtist(w.state, "Blue Trio");
    AppendAlbum(w.state, 0, "First");
    // The song's path is relative to the album folder; it reappears after the site address in the
    // playlist.
    ReserveSong(w.state, 0, 0, "Rock/My Song.mp3");
    CommitSong(w.state, 0, 0, "My Song");

    QFont headFont("DejaVu Serif");
    headFont.setPixelSize(24);
    // The scripted font answer is queued before the header dialog's Button1 asks for a font.
    dialogs.fonts.push_back({true, headFont, QColor(0, 128, 0)});
    FrameDialog(w, &TRiderAzovu::Headerframe1Click, [](TForm10* f) {
        QTest::keyClicks(f->Edit2, "My Records");
        QTest::mouseClick(f->Button1, Qt::LeftButton);
    });
    QFont listFont("DejaVu Sans");
    listFont.setPixelSize(13);
    QFont albumFont("DejaVu Sans Mono");
    albumFont.setPixelSize(11);
    dialogs.fonts.push_back({true, listFont, QColor(0x11, 0x22, 0x33)});
    dialogs.fonts.push_back({true, albumFont, QColor(0, 0, 255)});
    // Pushed in the order the clicks below ask for them: Button1 takes the first font, BitBtn3 the
    // second, BitBtn1 the colour.
    dialogs.colors.push_back({true, QColor(255, 255, 0xCC)});
    FrameDialog(w, &TRiderAzovu::Artistlistframe1Click, [](TForm10* f) {
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    // The picture file answers the tracks dialog's Button2 and becomes the background of the
    // tracks pages.
    dialogs.files.push_back(root.filePath("pictures/sky.jpg"));
    FrameDialog(w, &TRiderAzovu::Tracksframe1Click,
                [](TForm10* f) { QTest::mouseClick(f->Button2, Qt::LeftButton); });
    FrameSize(w, "40", "25");
    Copyright(w, [](TForm11* f) {
        f->CheckBox4->setChecked(true);
        f->Edit1->setText("Blue Trio Ltd");
        // No scheme is picked, so the footer uses the shown "mailto: ".
        f->Edit2->setText("trio@example.org");
    });
    SiteUrl(w, [](TAddName* d) {
        // Stored without the trailing slash, yet the playlist still gets a slash between the
        // address and the song path.
        d->Edit1->setText("http://music.example/");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    ASSERT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));

    // The answer to the save dialog of Createwebalbum1Click, placing index.htm in the album
    // folder.
    dialogs.files.push_back(album + "/index.htm");
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    ASSERT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));
    const QStringList pages = {"index.htm", "head.htm", "list.htm", "tracks.htm", "tracks0_0.htm",
                               "tracks0_0.m3u"};
    std::map<QString, std::string> first;
    // The first bytes are kept to compare byte for byte with the pages written again after Open.
    for (const QString& page : pages) {
        first[page] = ReadBytes(album + "/" + page);
        ASSERT_FALSE(first[page].empty()) << S(page);
    }
    EXPECT_EQ(ReadBytes(album + "/sky.jpg"), "JPEG bytes");

    EXPECT_TRUE(Contains(first["index.htm"], "rows='40%,*'"));
    EXPECT_TRUE(Contains(first["index.htm"], "cols='25%,*'"));
    EXPECT_TRUE(Contains(first["head.htm"],
                         "H1  {font-size: 24px; font-family:\"DejaVu Serif\"; color: #008000}\r\n"));
    EXPECT_TRUE(Contains(first["head.htm"], "\r\nMy Records\r\n"));
    EXPECT_TRUE(Contains(first["head.htm"], "\r\n<BODY>\r\n"));
    EXPECT_TRUE(Contains(first["list.htm"], "font-size: 13px; font-family:\"DejaVu Sans\"; color: #112233"));
    EXPECT_TRUE(Contains(first["list.htm"], "font-size: 11px; font-family:\"DejaVu Sans Mono\"; color: #0000FF"));
    // QColor(255, 255, 0xCC) is written as #FFFFCC.
    EXPECT_TRUE(Contains(first["list.htm"], "<BODY BgColor= #FFFFCC>\r\n"));
    EXPECT_TRUE(Contains(first["list.htm"], "\r\n" + Footer("mailto: ", "trio@example.org", "Blue Trio Ltd") +
                                                "\r\n</BODY>\r\n"));
    EXPECT_TRUE(Contains(first["tracks0_0.htm"], "<BODY BackGround=\"sky.jpg\">\r\n"));
    EXPECT_TRUE(Contains(first["tracks.htm"], "<BODY BackGround=\"sky.jpg\">\r\n"));
    // No tracks font was chosen, so this is what a fresh window gives.
    EXPECT_TRUE(Contains(first["tracks0_0.htm"], "font-size: 10px; font-family:\"Arial\"; color: #000088"));
    EXPECT_EQ(first["tracks0_0.m3u"], "http://music.example/Rock/My Song.mp3\r\n");

    dialogs.files.push_back(root.filePath("styles.mal"));
    RunCommand(&w, [&] { w.Save1Click(); });
    ASSERT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));
    // The pages are deleted, so the second generation has to write each of them anew; each removal
    // must succeed, proving it existed.
    for (const QString& page : pages)
        ASSERT_TRUE(QFile::remove(album + "/" + page));

    // A fresh window gets its styles, size, footer and address only from the saved file.
    TRiderAzovu w2;
    w2.state.LangIndex = LangEnglish;
    dialogs.files.push_back(root.filePath("styles.mal"));
    RunCommand(&w2, [&] { w2.Open1Click(); });
    ASSERT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));
    EXPECT_EQ(w2.state.HeaderStyle.Image(), w.state.HeaderStyle.Image());
    EXPECT_EQ(w2.state.ListStyle.Image(), w.state.ListStyle.Image());
    EXPECT_EQ(w2.state.TracksStyle.Image(), w.state.TracksStyle.Image());
    EXPECT_EQ(w2.state.AlbumListFont.Image(), w.state.AlbumListFont.Image());
    // Open restores the address as stored, without the trailing slash.
    EXPECT_EQ(w2.state.SiteURL, "http://music.example");
    EXPECT_TRUE(w2.state.UseSiteURL);

    dialogs.files.push_back(album + "/index.htm");
    RunCommand(&w2, [&] { w2.Createwebalbum1Click(); });
    ASSERT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));
    // Identical bytes show that everything reaching the pages went through Save and Open.
    for (const QString& page : pages)
        EXPECT_EQ(ReadBytes(album + "/" + page), first[page]) << S(page);
}
