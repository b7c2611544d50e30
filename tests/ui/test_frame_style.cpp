// The frame style dialog driven as a user would: variants, choosers, the
// background file copy and the copy of the edited style into the frame.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <optional>

#include "Template.h"
#include "core/album_file/album_file.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;
namespace fs = std::filesystem;

namespace {

// Opens a frame dialog with the given command, runs `act` on it, then presses OK.
void RunFrameDialog(TRiderAzovu& w, void (TRiderAzovu::*command)(),
                    const std::function<void(TForm10*)>& act)
{
    bool shown = false;
    // The handler is registered before the command runs, so it is already waiting when the frame
    // dialog opens; `shown` makes the test fail if the command never shows a TForm10, because
    // `act` and its checks would otherwise just never run.
    OnNextModal<TForm10>([&](TForm10* f) {
        shown = true;
        act(f);
        // BitBtn2 is pressed as OK after every `act`, so whatever `act` changed is carried into
        // the window's state, which the tests then check once the command returns.
        QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
    });
    (w.*command)();
    EXPECT_TRUE(shown);
}

// Each test gets a fresh window and two temporary folders: `albumDir` becomes the album directory
// and `otherDir` stands for wherever a user picks files from. `scope` is declared before `w`, so
// it is built first and destroyed last, and the window never outlives its scripted dialogs.
struct FrameStyleTest : ::testing::Test {
    ScriptedDialogsScope scope;
    // A reference into `scope`; it is valid because `scope` is declared, and so built, before it.
    ScriptedDialogs& dialogs = scope.dialogs;
    TRiderAzovu w;
    QTemporaryDir albumDir;
    QTemporaryDir otherDir;

    void SetUp() override
    {
        ASSERT_TRUE(albumDir.isValid());
        ASSERT_TRUE(otherDir.isValid());
        // English is fixed so that plain text checks compare against the English strings; tests
        // that loop over languages set it again themselves.
        w.state.LangIndex = LangEnglish;
        w.state.AlbumDir = S(albumDir.path());
    }
    std::string InAlbum(const std::string& name) { return S(albumDir.path()) + "/" + name; }
    std::string InOther(const std::string& name) { return S(otherDir.path()) + "/" + name; }

    // Chooses `file` as the background of the tracks frame, answering the
    // question with `answer` when one is expected (unexpected, it gets No).
    void ChooseBackground(const std::string& file, std::optional<bool> answer = std::nullopt)
    {
        // Queues the path the next file chooser returns; Button2 in the dialog is what opens that
        // chooser.
        dialogs.files.push_back(Q(file));
        // An answer is queued only when the caller expects the overwrite question, so tests with
        // no answer also show that no question was asked.
        if (answer)
            dialogs.answers.push_back(*answer);
        RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click,
                       [](TForm10* f) { QTest::mouseClick(f->Button2, Qt::LeftButton); });
    }
};

}  // namespace

TEST_F(FrameStyleTest, VariantsShowTheirRowsAndCaptions)
{
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        w.state.LangIndex = lang;
        // One row per frame command: the caption's text id, whether the header row (Label3, Edit2)
        // shows, and whether the album list font button (BitBtn3) shows. Only the header frame has
        // the header row, and only the artist list frame has the album font button.
        struct { void (TRiderAzovu::*command)(); TextId text; bool header; bool albumFont; } cases[] = {
            {&TRiderAzovu::Headerframe1Click, TextId::HeaderFrame, true, false},
            {&TRiderAzovu::Artistlistframe1Click, TextId::ArtistListFrame, false, true},
            {&TRiderAzovu::Tracksframe1Click, TextId::TracksFrame, false, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(int(c.text));
            RunFrameDialog(w, c.command, [&](TForm10* f) {
                // The title is the HtmlPages text for every variant; the frame's own name goes in
                // Label1 instead.
                EXPECT_EQ(f->windowTitle(), Q(Text(TextId::HtmlPages, lang)));
                EXPECT_EQ(f->Label1->text(), Q(Text(c.text, lang)));
                EXPECT_EQ(f->Label3->isVisible(), c.header);
                EXPECT_EQ(f->Edit2->isVisible(), c.header);
                EXPECT_EQ(f->BitBtn3->isVisible(), c.albumFont);
                EXPECT_EQ(f->Button2->text(), Q(Text(TextId::SelectFile, lang)));
                EXPECT_EQ(f->Label2->text(), Q(Text(TextId::Background, lang)));
                EXPECT_EQ(f->Button1->text(), Q(Text(TextId::Font, lang)));
                EXPECT_EQ(f->BitBtn1->text(), Q(Text(TextId::BackgroundColor, lang)));
                if (c.header) {
                    EXPECT_EQ(f->Label3->text(), Q(Text(TextId::Header, lang)));
                }
                if (c.albumFont) {
                    EXPECT_EQ(f->BitBtn3->text(), Q(Text(TextId::AlbumListFont, lang)));
                }
                // Edit1 is the field the file chooser fills (see the copy test below), and it
                // starts empty on every showing.
                EXPECT_TRUE(f->Edit1->text().isEmpty());
                // OK is the default button, so Enter confirms; the title bar has no close button.
                EXPECT_TRUE(f->BitBtn2->isDefault());
                EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
            });
        }
    }
}

TEST_F(FrameStyleTest, EscapeAndCloseDoNotEndTheDialog)
{
    // Neither Escape nor close() may hide the dialog. processEvents lets a deferred close take
    // effect before the check, and then the helper's OK still ends the dialog.
    RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click, [](TForm10* f) {
        QTest::keyClick(f, Qt::Key_Escape);
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(f->isVisible());
    });
}

TEST_F(FrameStyleTest, HeaderTextWithoutAlbumFile)
{
    // With no album file the header field starts empty, and OK on that untouched empty field keeps
    // the old heading.
    w.state.AlbumFileKnown = false;
    w.state.HeaderText = "Old heading";
    RunFrameDialog(w, &TRiderAzovu::Headerframe1Click,
                   [](TForm10* f) { EXPECT_EQ(f->Edit2->text(), QString()); });
    EXPECT_EQ(w.state.HeaderText, "Old heading");

    // HeaderText() follows the field after every keystroke, while state.HeaderText changes only
    // after OK.
    RunFrameDialog(w, &TRiderAzovu::Headerframe1Click, [&](TForm10* f) {
        QTest::keyClicks(f->Edit2, "N");
        EXPECT_EQ(f->HeaderText(), "N");  // follows the field at once
        QTest::keyClicks(f->Edit2, "ew");
        EXPECT_EQ(f->HeaderText(), "New");
        EXPECT_EQ(w.state.HeaderText, "Old heading");  // the dialog returns it; the state waits
    });
    EXPECT_EQ(w.state.HeaderText, "New");
}

TEST_F(FrameStyleTest, HeaderTextWithAlbumFileStaysByteForByte)
{
    // With an album file the stored heading is shown. OK without an edit must write back the exact
    // original bytes, not what the field's text would turn into.
    w.state.AlbumFileKnown = true;
    // Bytes from an album file made elsewhere; not valid UTF-8.
    const std::string heading = "Caf\xE9 music";
    w.state.HeaderText = heading;
    RunFrameDialog(w, &TRiderAzovu::Headerframe1Click,
                   [](TForm10* f) { EXPECT_FALSE(f->Edit2->text().isEmpty()); });
    EXPECT_EQ(w.state.HeaderText, heading);

    w.state.HeaderText = "Plain";
    RunFrameDialog(w, &TRiderAzovu::Headerframe1Click, [](TForm10* f) {
        EXPECT_EQ(f->Edit2->text(), "Plain");
        // End puts the cursor after "Plain", so "!" is appended rather than inserted at the start.
        QTest::keyClick(f->Edit2, Qt::Key_End);
        QTest::keyClicks(f->Edit2, "!");
    });
    EXPECT_EQ(w.state.HeaderText, "Plain!");
}

TEST_F(FrameStyleTest, EachShowingStartsFromTheFramesOwnStyleAndKeepsWhatIsNotTouched)
{
    // Both album file cases run, since the header's field is filled differently in each. The list
    // style gets non-default values, so a dialog that rebuilt a style from the defaults would lose
    // them and fail the check.
    for (bool albumFileKnown : {false, true}) {
        SCOPED_TRACE(albumFileKnown);
        w.state.AlbumFileKnown = albumFileKnown;
        SetStyleDefaults(w.state);
        w.state.ListStyle.HasBackImage = 1;
        w.state.ListStyle.BackImage.assign("old.jpg");
        w.state.ListStyle.FontSize = 33;
        w.state.AlbumListFont.FontName.assign("Courier");
        // The snapshots are compared through Image(), which covers every field instead of a chosen
        // few.
        const TFrameStyle list = w.state.ListStyle;
        const TFrameStyle header = w.state.HeaderStyle;
        const TFontStyle albumList = w.state.AlbumListFont;

        // OK without a change: nothing is lost, not even the header's size 18.
        RunFrameDialog(w, &TRiderAzovu::Artistlistframe1Click, [](TForm10*) {});
        RunFrameDialog(w, &TRiderAzovu::Headerframe1Click, [](TForm10*) {});
        EXPECT_EQ(w.state.ListStyle.Image(), list.Image());
        EXPECT_EQ(w.state.HeaderStyle.Image(), header.Image());
        EXPECT_EQ(w.state.AlbumListFont.Image(), albumList.Image());

        // A change goes to its frame alone, on top of what that frame had.
        dialogs.colors.push_back({true, QColor(0, 0, 255)});
        RunFrameDialog(w, &TRiderAzovu::Artistlistframe1Click,
                       [](TForm10* f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); });
        EXPECT_EQ(w.state.ListStyle.HasBackColor, 1);
        EXPECT_EQ(w.state.ListStyle.BackColor, 0x0000FFu);
        EXPECT_EQ(w.state.ListStyle.BackImage.str(), "old.jpg");
        EXPECT_EQ(w.state.ListStyle.FontSize, 33);
        // The tracks frame was never edited, so it keeps HasBackColor 0 from the defaults even
        // after the list frame's change.
        RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click, [](TForm10*) {});
        EXPECT_EQ(w.state.TracksStyle.HasBackColor, 0);
    }
}

TEST_F(FrameStyleTest, OkInEveryFrameDialogLeavesAnOpenedAlbumFileByteForByte)
{
    // Styled frames whose short strings carry bytes after their ends, as files made elsewhere do.
    State stored;
    ResetState(stored, "/");
    stored.AlbumDir = S(albumDir.path());
    AppendArtist(stored, "Artist");
    stored.HeaderText = "Heading";
    // Assigning the long name and then the short one is how these trailing bytes are made. A
    // dialog that rebuilt FontName from its field would drop them, and the byte comparison at the
    // end would fail.
    stored.HeaderStyle.FontName.assign("A long face name, then a short one");
    stored.HeaderStyle.FontName.assign("Verdana");
    stored.HeaderStyle.FontSize = 24;
    stored.ListStyle.HasBackImage = 1;
    stored.ListStyle.BackImage.assign("paper.jpg");
    stored.TracksStyle.HasBackColor = 1;
    stored.TracksStyle.BackColor = 0x336699;
    stored.AlbumListFont.FontColor = 0xFF0000;
    const std::string file = InAlbum("styled.mal");
    SaveAlbumFile(stored, file);
    const std::string before = ReadBytes(file);
    // Without this check, a save that wrote nothing could make both reads empty and the comparison
    // pass.
    ASSERT_FALSE(before.empty());

    // Queued for the file chooser that Open1Click shows.
    dialogs.files.push_back(Q(file));
    RunCommand(&w, [&] { w.Open1Click(); });
    for (auto command : {&TRiderAzovu::Headerframe1Click, &TRiderAzovu::Artistlistframe1Click,
                         &TRiderAzovu::Tracksframe1Click})
        RunFrameDialog(w, command, [](TForm10*) {});
    RunCommand(&w, [&] { w.Save1Click(); });
    // Errors are checked too, so a save that failed and left the file untouched cannot pass the
    // byte check on its own.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << S(dialogs.errors.join("; "));
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(FrameStyleTest, FontChoicesGoThroughTheColourRule)
{
    QFont chosen(QString(60, 'F'));
    chosen.setPixelSize(16);
    chosen.setBold(true);
    chosen.setItalic(true);
    // The three answers are used in order: Button1 sets the frame font, the first BitBtn3 sets the
    // album list font, and the second BitBtn3 gets the cancelled answer, which leaves the album
    // list font as it was just chosen. The empty queue afterwards shows all three were used.
    dialogs.fonts.push_back({true, chosen, QColor(0x12, 0x34, 0x56)});
    QFont listFont("Serif Face");
    listFont.setPixelSize(22);
    dialogs.fonts.push_back({true, listFont, QColor(255, 0, 0)});
    dialogs.fonts.push_back({false, QFont(), QColor()});  // cancelled

    RunFrameDialog(w, &TRiderAzovu::Artistlistframe1Click, [](TForm10* f) {
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
        QTest::mouseClick(f->BitBtn3, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogs.fonts.empty());
    const TFrameStyle& s = w.state.ListStyle;
    EXPECT_EQ(s.FontSize, 16);
    // The 60-character face name is stored cut to 50 characters; pixel size 16 becomes FontSize
    // 16, and QColor(0x12,0x34,0x56) becomes 0x123456.
    EXPECT_EQ(s.FontName.str(), std::string(50, 'F'));
    EXPECT_EQ(s.FontColor, 0x123456u);
    EXPECT_EQ(w.state.AlbumListFont.FontSize, 22);
    EXPECT_EQ(w.state.AlbumListFont.FontName.str(), "Serif Face");
    EXPECT_EQ(w.state.AlbumListFont.FontColor, 0xFF0000u);
}

TEST_F(FrameStyleTest, BackgroundColour)
{
    dialogs.colors.push_back({true, QColor(255, 0, 0)});
    RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click,
                   [](TForm10* f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); });
    EXPECT_EQ(w.state.TracksStyle.HasBackColor, 1);
    EXPECT_EQ(w.state.TracksStyle.BackColor, 0xFF0000u);

    w.state.AlbumFileKnown = true;
    // A cancelled colour chooser keeps the colour chosen before it.
    dialogs.colors.push_back({false, QColor()});
    RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click,
                   [](TForm10* f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); });
    EXPECT_EQ(w.state.TracksStyle.BackColor, 0xFF0000u);
}

TEST_F(FrameStyleTest, BackgroundFileIsCopiedIntoTheAlbumDirectory)
{
    const std::string source = InOther("sky.jpg");
    WriteBytes(source, "new picture");
    std::string edit1;
    dialogs.files.push_back(Q(source));
    // Edit1 shows the full source path, while BackImage keeps only the file name. The source stays
    // in place, and since nothing by that name was in the album directory, no question is asked.
    RunFrameDialog(w, &TRiderAzovu::Tracksframe1Click, [&](TForm10* f) {
        QTest::mouseClick(f->Button2, Qt::LeftButton);
        edit1 = S(f->Edit1->text());
    });
    EXPECT_EQ(edit1, source);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(w.state.TracksStyle.HasBackImage, 1);
    EXPECT_EQ(w.state.TracksStyle.BackImage.str(), "sky.jpg");
    EXPECT_EQ(ReadBytes(InAlbum("sky.jpg")), "new picture");
    EXPECT_EQ(ReadBytes(source), "new picture");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0].Filter.startsWith("All (*.jpg;"));
}

TEST_F(FrameStyleTest, ExistingFileIsReplacedOnlyAfterYes)
{
    const std::string source = InOther("sky.jpg");
    WriteBytes(source, "new picture");
    WriteBytes(InAlbum("sky.jpg"), "old picture");

    // After No, the old picture stays, yet the style still names sky.jpg and has its image flag
    // set. After Yes there is a second question and the new bytes replace the old.
    ChooseBackground(source, false);
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0], "Confirm|" + Q(Text(TextId::RewriteFile, LangEnglish)));
    EXPECT_EQ(ReadBytes(InAlbum("sky.jpg")), "old picture");
    EXPECT_EQ(w.state.TracksStyle.BackImage.str(), "sky.jpg");
    EXPECT_EQ(w.state.TracksStyle.HasBackImage, 1);

    ChooseBackground(source, true);
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(ReadBytes(InAlbum("sky.jpg")), "new picture");
}

TEST_F(FrameStyleTest, TheSameFileIsNeitherAskedForNorDamaged)
{
    const std::string inside = InAlbum("wall.gif");
    WriteBytes(inside, "the only copy");
    fs::create_symlink(inside, InOther("link.gif"));
    fs::create_symlink(inside, InOther("wall.gif"));
    // Each spelling reaches the same file: the path itself, a doubled slash, a "." segment, and a
    // link under the same name. None may ask to overwrite, change its bytes, or leave the album
    // file turned into a link.
    const std::string spellings[] = {
        inside,
        S(albumDir.path()) + "//wall.gif",
        S(albumDir.path()) + "/./wall.gif",
        InOther("wall.gif"),  // a link to it, under the same name
    };
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        ChooseBackground(spelling);
        EXPECT_TRUE(dialogs.questions.isEmpty());
        EXPECT_EQ(ReadBytes(inside), "the only copy");
        EXPECT_FALSE(fs::is_symlink(inside));
        EXPECT_EQ(w.state.TracksStyle.BackImage.str(), "wall.gif");
    }
    // Only the album's file and nothing left over beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(S(albumDir.path())), fs::directory_iterator()), 1);
}

TEST_F(FrameStyleTest, AFailedCopyLeavesTheOldFileWhole)
{
    WriteBytes(InAlbum("gone.jpg"), "old picture");
    // The source is missing, so even after Yes the old file must stay whole. The style still names
    // gone.jpg, and nothing extra is left in the directory.
    ChooseBackground(InOther("gone.jpg"), true);  // the source does not exist
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(ReadBytes(InAlbum("gone.jpg")), "old picture");
    EXPECT_EQ(w.state.TracksStyle.BackImage.str(), "gone.jpg");
    EXPECT_EQ(std::distance(fs::directory_iterator(S(albumDir.path())), fs::directory_iterator()), 1);

    // No album directory at all: nothing is reported, the style names the file.
    WriteBytes(InOther("pic.jpg"), "picture");
    // This album directory does not exist. No error is shown, the style still takes the file name,
    // and the directory is not created.
    w.state.AlbumDir = S(albumDir.path()) + "/missing";
    ChooseBackground(InOther("pic.jpg"));
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(w.state.TracksStyle.BackImage.str(), "pic.jpg");
    EXPECT_FALSE(fs::exists(w.state.AlbumDir));
}

TEST_F(FrameStyleTest, LongFileNameIsCutAndCopiedUnderTheCutName)
{
    // The cut is at 200 bytes. 220 'a' plus ".jpg" loses its extension and becomes 200 'a'. 199
    // 'b' plus a two-byte character would end at byte 201, so it is cut back to 199 rather than to
    // 200, which would split the character.
    const struct { std::string name; std::string stored; } cases[] = {
        {std::string(220, 'a') + ".jpg", std::string(200, 'a')},
        // A two-byte character across the limit is not split.
        {std::string(199, 'b') + "\xC3\xA9" + "cd.jpg", std::string(199, 'b')},
    };
    for (const auto& c : cases) {
        const std::string source = InOther(c.name);
        WriteBytes(source, "long");
        ChooseBackground(source);
        EXPECT_EQ(w.state.TracksStyle.BackImage.str(), c.stored);
        EXPECT_EQ(ReadBytes(InAlbum(c.stored)), "long");
    }
}
