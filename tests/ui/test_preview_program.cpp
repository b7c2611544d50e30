// View's program of its own: one preview reused, and its crash costing the window nothing.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>

#include "core/album_file/album_file.h"
#include "core/catalog/catalog.h"
#include "musalbum.h"
#include "preview_process.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

bool WaitLoaded(TRiderAzovu& w, const QString& url, qsizetype times)
{
    // The wait polls for up to 60 s until a preview exists and has reported `url` at least `times`
    // times. Loads from an earlier process still count, so each View only needs to add one more.
    return QTest::qWaitFor([&] { return w.Preview() && w.Preview()->Loaded().count(url) >= times; }, 60000);
}

}  // namespace

TEST(PreviewProgram, ASecondViewReusesItAndAKilledOneLeavesTheWindowAsItWas)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    // The interface is switched to English before the album is made.
    w.English1Click();
    w.state.AlbumDir = S(dir.path());
    // With the album directory set and confirmed, Create web-album has a place to write.
    w.state.AlbumDirSet = true;
    AppendArtist(w.state, "Blue Trio");
    AppendAlbum(w.state, 0, "First Light");
    const QString index = dir.filePath("index.htm");
    scope.dialogs.files.push_back(index);
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
    // The URL is fully encoded, so it compares equal to the entries in the preview's Loaded list.
    const QString url = QUrl::fromLocalFile(index).toString(QUrl::FullyEncoded);

    RunCommand(&w, [&] { w.View2Click(); });
    ASSERT_NE(w.Preview(), nullptr);
    ASSERT_TRUE(WaitLoaded(w, url, 1));
    const qint64 pid = w.Preview()->Process().processId();
    // The running preview shows the page again; no second one starts.
    RunCommand(&w, [&] { w.View2Click(); });
    ASSERT_TRUE(WaitLoaded(w, url, 2));
    EXPECT_EQ(w.Preview()->Process().processId(), pid);

    // The browser side dies: the window, its catalog and its lists stay.
    const QString before = dir.filePath("before.mal"), after = dir.filePath("after.mal");
    // The catalog is saved before the kill. After the kill it is saved again, and the two files
    // are compared byte for byte.
    SaveAlbumFile(w.state, S(before));
    const bool unsaved = w.HasUnsavedChanges();
    ::kill(pid_t(pid), SIGKILL);
    QProcess& preview = w.Preview()->Process();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.state() == QProcess::NotRunning; }, 10000));
    // The short wait lets the window handle the process's end before it is checked.
    QTest::qWait(100);
    EXPECT_TRUE(w.isEnabled());
    SaveAlbumFile(w.state, S(after));
    EXPECT_EQ(ReadBytes(before), ReadBytes(after));
    EXPECT_EQ(w.HasUnsavedChanges(), unsaved);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));

    // The window still answers: the next View starts a new preview.
    RunCommand(&w, [&] { w.View2Click(); });
    ASSERT_TRUE(WaitLoaded(w, url, 3));
    // A new process id shows a new preview was started, not the killed one reused.
    EXPECT_NE(w.Preview()->Process().processId(), pid);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}

TEST(PreviewProgram, AMissingProgramIsSaidInTheInterfaceLanguage)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("no-preview-here");
    // The program path is set for the whole program before the window exists, so its View uses the
    // missing path.
    TPreviewProcess::SetProgramPath(missing);
    TRiderAzovu w;
    w.Russian1Click();
    // An index page is given directly, so View has a page to show without Create web-album.
    w.state.IndexPage = S(dir.filePath("index.htm"));
    RunCommand(&w, [&] { w.View2Click(); });
    // The real preview program is restored before the checks, so later tests start it again.
    TPreviewProcess::SetProgramPath(MUSALBUM_PREVIEW);
    EXPECT_EQ(scope.dialogs.errors,
              QStringList({ErrorBox(TextWith(Text(TextId::PreviewFailed, LangRussian), {S(missing)}))}));
}
