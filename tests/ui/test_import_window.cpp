// The window's Import folder command on the fixture folder of tagged files:
// its dialog, progress, Cancel, summary box, lists, and the album file it gives.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "ImportFolder.h"
#include "ImportSummary.h"
#include "Unit3.h"
#include "core/album_file/album_file.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using musalbum::test::Ctl;
using musalbum::test::OnNextModal;
using musalbum::test::ScriptedDialogsScope;

namespace {

// The tagged fixture folder. Most tests read it in place; the cover test copies it first, because
// it writes into it.
const std::string Music = std::string(MUSIC_FIXTURE_DIR) + "/music";

// Reads the whole file; a missing file is reported as a failure but still returns an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a test saw of the dialogs an import showed.
struct Seen {
    QString folderTitle, folderText, folder, checkBox, cancel;
    QString progressLabel, progressCancel;
    bool progressShown = false;
    QString summary, skipped;
    bool summaryShown = false;
    bool skippedVisible = false;
};

// Answers the Import folder dialog (OK or Cancel, with the check box set as
// given), then the summary box when one is expected.
void AnswerImport(Seen& seen, bool ok, bool extractCovers = false, bool summary = true)
{
    // The handler keeps a reference to `seen`, so `seen` must outlive the import; callers keep it
    // on the stack across Import1Click. The summary handler is registered inside this one, so it
    // applies to the modal that follows the folder dialog.
    OnNextModal<TImportFolder>([&seen, ok, extractCovers, summary](TImportFolder* d) {
        seen.folderTitle = d->windowTitle();
        seen.folderText = d->Label1->text();
        seen.folder = d->Label2->text();
        seen.checkBox = d->CheckBox1->text();
        seen.cancel = d->BitBtn2->text();
        EXPECT_FALSE(d->CheckBox1->isChecked());
        if (extractCovers)
            QTest::mouseClick(d->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(ok ? d->BitBtn1 : d->BitBtn2, Qt::LeftButton);
        // Cancel here, or a caller that cancels during progress, gets no summary handler, since no
        // summary box is expected then.
        if (!ok || !summary)
            return;
        OnNextModal<TImportSummary>([&seen](TImportSummary* box) {
            seen.summaryShown = true;
            seen.summary = box->Label1->text();
            seen.skipped = box->Memo1->toPlainText();
            seen.skippedVisible = !box->Memo1->isHidden();
            EXPECT_EQ(box->windowTitle(), "Rider azovu");
            QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
        });
    });
}

// Clicks Cancel as soon as the progress dialog shows.
class CancelOnShow : public QObject {
public:
    Seen& seen;
    // A filter on the application sees events for every object. It is installed for this object's
    // lifetime only and removed in the destructor, so later tests are unaffected.
    explicit CancelOnShow(Seen& s) : seen(s) { qApp->installEventFilter(this); }
    ~CancelOnShow() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* p = qobject_cast<QProgressDialog*>(o);
        // Only the first Show of a progress dialog counts; the flag stops later Shows from
        // recording or cancelling again.
        if (p && e->type() == QEvent::Show && !seen.progressShown) {
            seen.progressShown = true;
            seen.progressLabel = p->labelText();
            if (auto* b = p->findChild<QPushButton*>())
                seen.progressCancel = b->text();
            p->cancel();
        }
        // Returning false lets the Show event still reach the dialog.
        return false;
    }
};

void Prepare(TRiderAzovu& w, const std::string& albumDir)
{
    w.state.AlbumDir = albumDir;
    // With AlbumDirSet true, Import1Click skips the album directory dialog (TForm3), which it
    // shows first otherwise, as the first test checks.
    w.state.AlbumDirSet = true;
}

TEST(ImportWindow, MenuEntryAndNoAlbumDirectoryAsksForIt)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    EXPECT_TRUE(Ctl(w).Album1->actions().contains(Ctl(w).Import1));
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        w.state.LangIndex = lang;
        w.ReForm();
        EXPECT_EQ(Ctl(w).Import1->text(), lang == LangEnglish ? "Import folder..." : "Импорт папки...");
    }
    // Without a confirmed album directory its dialog comes first; Cancel there
    // imports nothing and says nothing.
    w.state.AlbumDirSet = false;
    bool imported = false;
    // Cancel in TForm3 ends the command: AlbumDirSet stays false, and no Import folder dialog is
    // registered or expected.
    OnNextModal<TForm3>([](TForm3* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
    RunCommand(&w, [&] { w.Import1Click(); });
    EXPECT_FALSE(w.state.AlbumDirSet);
    // OK there goes on to the import of the folder chosen.
    OnNextModal<TForm3>([&](TForm3* d) {
        d->Edit1->setText(dir.path());
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        OnNextModal<TImportFolder>([&](TImportFolder* f) {
            // The folder dialog shows the directory just typed into TForm3, which shows the import
            // goes on with that folder.
            imported = f->Label2->text() == dir.path();
            QTest::mouseClick(f->BitBtn2, Qt::LeftButton);
        });
    });
    RunCommand(&w, [&] { w.Import1Click(); });
    EXPECT_TRUE(w.state.AlbumDirSet);
    EXPECT_TRUE(imported);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join(" | ").toStdString();
    EXPECT_EQ(w.state.ArtistCount, 0);
}

TEST(ImportWindow, GivesTheAlbumFileOfTheToolAndShowsTheFirstNewArtist)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    w.state.LangIndex = LangEnglish;
    w.ReForm();
    Prepare(w, Music);
    Seen seen;
    AnswerImport(seen, true);
    w.Import1Click();

    EXPECT_EQ(seen.folderTitle, "Import folder");
    EXPECT_EQ(seen.folder, Q(Music));
    EXPECT_EQ(seen.cancel, "Cancel");
    ASSERT_TRUE(seen.summaryShown);
    // The fixture gives 10 artists, 10 albums and 214 songs, with 5 files skipped; the skipped
    // list has one line per file.
    EXPECT_EQ(seen.summary, "Added artists: 10, albums: 10, songs: 214.\nFiles skipped: 5.");
    EXPECT_TRUE(seen.skippedVisible);
    EXPECT_EQ(seen.skipped.split('\n').size(), 5);
    EXPECT_TRUE(seen.skipped.endsWith("Untagged/broken.mp3: cannot be read"));
    EXPECT_EQ(Ctl(w).ComboBox1->count(), 10);
    // The first new artist in list order, "Broken Tags", is the one shown, with its album and
    // song.
    EXPECT_EQ(Ctl(w).ComboBox1->currentText(), "Broken Tags");
    EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "Untagged");
    EXPECT_EQ(Ctl(w).ComboBox3->currentText(), "bad title");
    EXPECT_EQ(w.state.CurArtist, 0);

    // The window's new catalog keeps the site options off; the tool's new file
    // starts with today's site: the same catalog once those are on.
    EXPECT_FALSE(w.state.PlayerOnPages || w.state.ExtendedPlaylists || w.state.ModernPages);
    w.state.PlayerOnPages = w.state.ExtendedPlaylists = w.state.ModernPages = true;
    std::string windowFile = (dir.path() + "/window.mal").toStdString();
    w.state.AlbumFileName = windowFile;
    w.state.AlbumFileKnown = true;
    w.Save1Click();
    std::string toolFile = (dir.path() + "/tool.mal").toStdString();
    // LANG=C runs the tool with the C locale, and its output is thrown away. The exit status must
    // show a normal exit with code 0 before the two files are compared byte for byte.
    std::string command = std::string("LANG=C ") + MUSALBUM_IMPORT_TOOL + " '" + Music + "' '" + toolFile + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Bytes(windowFile), Bytes(toolFile));

    // Again, in Russian: nothing new, the lists stay where they are.
    w.state.LangIndex = LangRussian;
    w.ReForm();
    // Artist 4 is chosen before the second import. Since nothing new is added, CurArtist stays 4,
    // and saving again still gives the tool's bytes.
    SelectItem(Ctl(w).ComboBox1, 4);
    w.ComboBox1Change();
    Seen again;
    AnswerImport(again, true);
    w.Import1Click();
    EXPECT_EQ(again.folderTitle, "Импорт папки");
    EXPECT_EQ(again.cancel, "Отмена");
    EXPECT_EQ(again.checkBox, "Записать встроенные обложки в папки с музыкой (cover.jpg)");
    EXPECT_EQ(again.summary, "Добавлено исполнителей: 0, альбомов: 0, композиций: 0.\n"
                             "Уже были в каталоге композиций: 214.\nПропущено файлов: 5.");
    EXPECT_EQ(w.state.CurArtist, 4);
    w.Save1Click();
    EXPECT_EQ(Bytes(windowFile), Bytes(toolFile));
}

TEST(ImportWindow, CancelLeavesTheCatalog)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    Prepare(w, Music);
    AppendArtist(w.state, "Lake Choir");
    AppendAlbum(w.state, 0, "Evening");
    w.ArtistBoxes();
    // A snapshot of the whole album file; every cancel path must leave it unchanged.
    const std::string image = AlbumFileImage(w.state);

    // Cancel in the Import folder dialog.
    Seen atStart;
    AnswerImport(atStart, false);
    w.Import1Click();
    EXPECT_FALSE(atStart.summaryShown);
    EXPECT_EQ(AlbumFileImage(w.state), image);

    // Cancel in the progress dialog, shown at once here.
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        w.state.LangIndex = lang;
        // A delay of 0 makes the progress dialog show at once, so CancelOnShow can cancel before
        // the import ends.
        w.ImportProgressDelay = 0;
        Seen seen;
        CancelOnShow cancel(seen);
        // No summary handler is registered here, because a cancelled import shows no summary box.
        AnswerImport(seen, true, false, false);
        w.Import1Click();
        ASSERT_TRUE(seen.progressShown);
        EXPECT_EQ(seen.progressLabel, Q(Text(TextId::ReadingTags, lang)));
        EXPECT_EQ(seen.progressCancel, Q(Text(TextId::Cancel, lang)));
        EXPECT_FALSE(seen.summaryShown);
        EXPECT_EQ(AlbumFileImage(w.state), image);
        EXPECT_EQ(Ctl(w).ComboBox1->count(), 1);
        EXPECT_EQ(Ctl(w).ComboBox2->currentText(), "Evening");
    }
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

TEST(ImportWindow, CheckBoxWritesEmbeddedCovers)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The fixture is copied, because the check box writes cover files into the music folders.
    std::string music = (dir.path() + "/music").toStdString();
    std::filesystem::copy(Music, music, std::filesystem::copy_options::recursive);
    TRiderAzovu w;
    w.state.LangIndex = LangEnglish;
    Prepare(w, music);
    Seen seen;
    AnswerImport(seen, true, true);
    w.Import1Click();
    EXPECT_TRUE(std::filesystem::exists(music + "/Lake Choir/Evening/cover.png"));
    // The cover path is stored relative to the music folder.
    EXPECT_EQ(w.state.Artists[1].Albums[0].Cover, "Lake Choir/Evening/cover.png");
    EXPECT_EQ(seen.summary, "Added artists: 10, albums: 10, songs: 214.\nCovers written: 1.\nFiles skipped: 5.");
}

}  // namespace
