// The site options of the HTML pages menu: check boxes a person clicks in the
// open menu, kept in the album file, shown again by Open, used by Create web-album.
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/album_file/album_file.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using musalbum::test::Ctl;
using musalbum::test::ScriptedDialogsScope;

namespace {

// Opens the HTML pages menu as a person does and clicks the item.
void ClickInMenu(TRiderAzovu& w, QAction* item)
{
    Ctl(w).Template1->popup(w.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Ctl(w).Template1));
    const QRect at = Ctl(w).Template1->actionGeometry(item);
    ASSERT_TRUE(at.isValid());
    QTest::mouseClick(Ctl(w).Template1, Qt::LeftButton, {}, at.center());
    QTest::qWait(20);
    EXPECT_FALSE(Ctl(w).Template1->isVisible());
}

std::pair<bool, bool> Marks(TRiderAzovu& w)
{
    Ctl(w).Template1->popup(w.mapToGlobal(QPoint(0, 0)));  // the marks are brought up to date as the menu opens
    std::pair<bool, bool> marks{Ctl(w).SiteOption1[PlayerRow]->isChecked(),
                                Ctl(w).SiteOption1[ExtendedPlaylistsRow]->isChecked()};
    Ctl(w).Template1->hide();
    return marks;
}

}  // namespace

TEST(SiteOptions, CheckBoxesInTheMenuAreSavedAndOpened)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(Ctl(w).SiteOption1[PlayerRow]->isCheckable());
    EXPECT_TRUE(Ctl(w).SiteOption1[ExtendedPlaylistsRow]->isCheckable());
    EXPECT_EQ(Marks(w), std::make_pair(false, false));

    ClickInMenu(w, Ctl(w).SiteOption1[PlayerRow]);
    EXPECT_TRUE(w.state.PlayerOnPages);
    EXPECT_FALSE(w.state.ExtendedPlaylists);
    EXPECT_EQ(Marks(w), std::make_pair(true, false));
    ClickInMenu(w, Ctl(w).SiteOption1[ExtendedPlaylistsRow]);
    ClickInMenu(w, Ctl(w).SiteOption1[PlayerRow]);
    EXPECT_FALSE(w.state.PlayerOnPages);
    EXPECT_TRUE(w.state.ExtendedPlaylists);
    EXPECT_EQ(Marks(w), std::make_pair(false, true));

    // Saved with the catalog; Open of a file without them clears them, Open of this one brings them back.
    AppendArtist(w.state, "A");
    const QString withOptions = dir.path() + "/with.mal";
    scope.dialogs.files = {withOptions};
    RunCommand(&w, [&] { w.Saveas1Click(); });
    ClickInMenu(w, Ctl(w).SiteOption1[ExtendedPlaylistsRow]);
    const QString without = dir.path() + "/without.mal";
    scope.dialogs.files = {without};
    RunCommand(&w, [&] { w.Saveas1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join("\n").toStdString();
    QFile plain(without);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll().indexOf("RAZSETS"), -1);

    ClickInMenu(w, Ctl(w).SiteOption1[PlayerRow]);
    scope.dialogs.saveAnswers = {SystemDialogs::SaveAnswer::Discard};  // the option just set
    scope.dialogs.files = {without};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_FALSE(w.state.PlayerOnPages);
    EXPECT_EQ(Marks(w), std::make_pair(false, false));
    scope.dialogs.files = {withOptions};
    RunCommand(&w, [&] { w.Open1Click(); });
    EXPECT_FALSE(w.state.PlayerOnPages);
    EXPECT_TRUE(w.state.ExtendedPlaylists);
    // The item flips the value the state holds now, whatever mark the menu showed last.
    Ctl(w).SiteOption1[PlayerRow]->trigger();
    EXPECT_TRUE(w.state.PlayerOnPages);
    EXPECT_TRUE(Ctl(w).SiteOption1[PlayerRow]->isChecked());
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join("\n").toStdString();
}

TEST(SiteOptions, CreateWebAlbumWritesWhatTheyAdd)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    ResetState(w.state, S(dir.path()));
    w.state.AlbumDirSet = true;
    AppendArtist(w.state, "A");
    AppendAlbum(w.state, 0, "B");
    ReserveSong(w.state, 0, 0, "c d.wav");
    CommitSong(w.state, 0, 0, "C");
    Ctl(w).SiteOption1[PlayerRow]->trigger();
    Ctl(w).SiteOption1[ExtendedPlaylistsRow]->trigger();
    scope.dialogs.files = {dir.path() + "/index.htm"};
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << scope.dialogs.errors.join("\n").toStdString();
    for (const char* name : {"player.js", "tracks0_0.m3u8", "artist0.m3u8", "all.m3u8"})
        EXPECT_TRUE(QFile::exists(dir.path() + "/" + name)) << name;
    QFile page(dir.path() + "/tracks0_0.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_NE(bytes.indexOf("<script src=\"player.js\"></script>"), -1);
    EXPECT_NE(bytes.indexOf("<a href=tracks0_0.m3u8>"), -1);
}
