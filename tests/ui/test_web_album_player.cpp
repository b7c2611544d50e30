// The site's additions in a real browser engine: the player plays the songs of
// an album page in order, keyboard and media controls reach it, the page
// without script links to the files as before, and every .m3u8 entry leads to
// its file.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/album_file/album_file.h"
#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "platform.h"
#include "support/browser.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// The example album copied into a fresh folder, its site written with the given options.
struct ExampleSite {
    QTemporaryDir dir;
    State s;
    QString root;

    ExampleSite(bool player, bool playlists)
    {
        EXPECT_TRUE(dir.isValid());
        root = dir.path();
        const QString source = QString(MUSALBUM_SOURCE_DIR) + "/examples/album";
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = root + from.mid(source.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
        }
        ResetState(s, S(root));
        s.LangIndex = LangEnglish;
        OpenAlbumFile(s, S(root + "/example.mal"));
        s.AlbumDir = S(root);
        s.AlbumDirSet = true;
        s.PlayerOnPages = player;
        s.ExtendedPlaylists = playlists;
        WriteWebAlbum(s, S(root + "/index.htm"));
    }
    QString File(std::size_t artist, std::size_t album, std::size_t song) const
    {
        return root + "/" + Q(s.Artists[artist].Albums[album].Songs[song].FileName);
    }
};

bool Load(QWebEnginePage& page, const QString& path)
{
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl::fromLocalFile(path));
    return loaded.wait(60000) && loaded.first().first().toBool();
}

QString LocalFile(const QVariant& url) { return QUrl(url.toString()).toLocalFile(); }

const QString Player = "document.getElementById('musalbum-player')";

}  // namespace

TEST(WebAlbumPlayer, PlaysTheAlbumInThePageInOrder)
{
    ExampleSite site(true, false);
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    // The clicks below come from script, not from a person's hand.
    page.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

    // In the frameset, as a visitor meets it: the Cyrillic album (two songs with blanks in their names).
    ASSERT_TRUE(Load(page, site.root + "/index.htm"));
    Js(page, "frames['album'].location.href = 'tracks1_0.htm'");
    ASSERT_TRUE(WaitFor(page, "frames['album'].location.href.endsWith('/tracks1_0.htm') && "
                              "frames['album'].document.readyState == 'complete' && "
                              "frames['album'].document.querySelector('.musalbum-bar')"));
    const QString doc = "frames['album'].document";
    const QString audio = doc + ".getElementById('musalbum-player')";
    EXPECT_FALSE(Js(page, audio + ".hidden").toBool());
    EXPECT_EQ(Js(page, doc + ".querySelectorAll('.musalbum-bar button').length").toInt(), 2);
    // Nothing plays before a click; the player's own play button would start with song 1.
    EXPECT_TRUE(Js(page, audio + ".paused").toBool());
    EXPECT_EQ(LocalFile(Js(page, audio + ".src")), site.File(1, 0, 0));

    Js(page, "window.played = []; " + audio + ".addEventListener('playing', e => { "
                 "if (played[played.length - 1] != e.target.currentSrc) played.push(e.target.currentSrc); }); " +
                 audio + ".addEventListener('ended', e => played.push('ended'));");
    Js(page, doc + ".querySelectorAll('a')[0].click()");
    ASSERT_TRUE(WaitFor(page, "played.length >= 1"));
    EXPECT_EQ(LocalFile(Js(page, "played[0]")), site.File(1, 0, 0));
    // The song plays to its end and the next one starts; after the last, nothing more.
    ASSERT_TRUE(WaitFor(page, "played.filter(p => p == 'ended').length == 2"));
    QTest::qWait(300);
    const QVariantList played = Js(page, "played").toList();
    ASSERT_EQ(played.size(), 4) << Js(page, "JSON.stringify(played)").toString().toStdString();
    EXPECT_EQ(LocalFile(played[0]), site.File(1, 0, 0));
    EXPECT_EQ(played[1].toString(), "ended");
    EXPECT_EQ(LocalFile(played[2]), site.File(1, 0, 1));
    EXPECT_EQ(played[3].toString(), "ended");
    // The song playing last is the one marked; the page stayed where it was.
    EXPECT_EQ(Js(page, "Array.from(" + doc + ".querySelectorAll('a')).slice(0, 2)"
                       ".map(a => a.classList.contains('musalbum-playing') + '/' + a.getAttribute('aria-current'))"
                       ".join()")
                  .toString(),
              "false/null,true/true");
    EXPECT_TRUE(Js(page, "frames['album'].location.href.endsWith('/tracks1_0.htm')").toBool());

    // The system's media controls name the song, album and artist.
    EXPECT_EQ(Js(page, "frames['album'].navigator.mediaSession.metadata.title").toString(),
              QString::fromUtf8("Роса на траве"));
    EXPECT_EQ(Js(page, "frames['album'].navigator.mediaSession.metadata.album").toString(),
              QString::fromUtf8("Утренние песни"));
    EXPECT_EQ(Js(page, "frames['album'].navigator.mediaSession.metadata.artist").toString(),
              QString::fromUtf8("Ансамбль «Рассвет»"));
}

TEST(WebAlbumPlayer, KeyboardButtonsAndMediaControls)
{
    ExampleSite site(true, false);
    // A cover for the first album, so that the media controls get its picture.
    const QString cover = site.root + "/Lake Choir/front cover.png";
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(cover));
    site.s.Artists[0].Albums[0].Cover = "Lake Choir/front cover.png";
    WriteWebAlbum(site.s, S(site.root + "/index.htm"));

    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    page.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    ASSERT_TRUE(Load(page, site.root + "/tracks0_0.htm"));
    ASSERT_TRUE(WaitFor(page, "document.querySelector('.musalbum-bar')"));
    // Endless songs for this test: each plays until told otherwise.
    Js(page, Player + ".loop = true");
    auto key = [&](const QString& k) {
        Js(page, "document.body.dispatchEvent(new KeyboardEvent('keydown', {key: '" + k +
                     "', bubbles: true, cancelable: true}))");
    };
    auto current = [&] { return LocalFile(Js(page, Player + ".currentSrc")); };

    key(" ");
    ASSERT_TRUE(WaitFor(page, "!" + Player + ".paused"));
    EXPECT_EQ(current(), site.File(0, 0, 0));
    key("ArrowRight");
    ASSERT_TRUE(WaitFor(page, Player + ".currentSrc.endsWith('Mist%20over%20water.wav') && !" + Player + ".paused"));
    EXPECT_EQ(current(), site.File(0, 0, 1));
    key("ArrowRight");  // at the last song: stays
    QTest::qWait(200);
    EXPECT_EQ(current(), site.File(0, 0, 1));
    key(" ");
    ASSERT_TRUE(WaitFor(page, Player + ".paused"));
    key("ArrowLeft");
    ASSERT_TRUE(WaitFor(page, Player + ".currentSrc.endsWith('Dawn%20chorus.wav') && !" + Player + ".paused"));

    // The buttons beside the player: next, previous.
    Js(page, "document.querySelectorAll('.musalbum-bar button')[1].click()");
    ASSERT_TRUE(WaitFor(page, Player + ".currentSrc.endsWith('Mist%20over%20water.wav')"));
    Js(page, "document.querySelectorAll('.musalbum-bar button')[0].click()");
    ASSERT_TRUE(WaitFor(page, Player + ".currentSrc.endsWith('Dawn%20chorus.wav')"));

    // A click on the playing song pauses it; a key typed into a field is left alone.
    ASSERT_TRUE(WaitFor(page, "!" + Player + ".paused"));
    Js(page, "document.querySelectorAll('a')[0].click()");
    ASSERT_TRUE(WaitFor(page, Player + ".paused"));
    Js(page, "var f = document.createElement('input'); document.body.appendChild(f); f.focus(); "
             "f.dispatchEvent(new KeyboardEvent('keydown', {key: ' ', bubbles: true, cancelable: true}))");
    QTest::qWait(200);
    EXPECT_TRUE(Js(page, Player + ".paused").toBool());

    EXPECT_EQ(Js(page, "navigator.mediaSession.metadata.title").toString(), "Dawn chorus");
    EXPECT_EQ(Js(page, "navigator.mediaSession.metadata.album").toString(), "Morning on the lake");
    EXPECT_EQ(Js(page, "navigator.mediaSession.metadata.artist").toString(), "Lake Choir");
    EXPECT_EQ(LocalFile(Js(page, "navigator.mediaSession.metadata.artwork[0].src")), cover);
}

TEST(WebAlbumPlayer, WithoutScriptTheLinksOpenTheFiles)
{
    for (bool player : {false, true}) {
        ExampleSite site(player, false);
        QWebEngineProfile profile;
        QWebEngineView view;
        QWebEnginePage* page = new QWebEnginePage(&profile, &view);
        view.setPage(page);
        page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        view.resize(600, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(Load(*page, site.root + "/tracks1_0.htm"));
        // The first thing to take the focus is the first song's link; Enter follows it.
        QWidget* input = view.focusProxy() ? view.focusProxy() : &view;
        QSignalSpy changed(page, &QWebEnginePage::urlChanged);
        QTest::keyClick(input, Qt::Key_Tab);
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(changed.wait(20000)) << player;
        EXPECT_EQ(page->url().toLocalFile(), site.File(1, 0, 0)) << player;
    }
}

TEST(WebAlbumPlayer, EveryExtendedPlaylistEntryLeadsToItsFile)
{
    ExampleSite site(false, true);
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    ASSERT_TRUE(Load(page, site.root + "/tracks.htm"));
    int entries = 0;
    const QStringList playlists = QDir(site.root).entryList({"*.m3u8"}, QDir::Files);
    EXPECT_EQ(playlists.size(), 3 + 2 + 1);  // albums, artists, all
    for (const QString& name : playlists) {
        QFile f(site.root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.startsWith("#EXTM3U\r\n#PLAYLIST:")) << name.toStdString();
        const QString base = QUrl::fromLocalFile(site.root + "/" + name).toString();
        for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts)) {
            if (line.startsWith('#'))
                continue;
            ++entries;
            // Resolved as the browser resolves a relative address against the playlist's.
            const QString resolved =
                Js(page, QString("new URL(%1, %2).href").arg(QString("'" + line + "'"), "'" + base + "'")).toString();
            const QString file = LocalFile(resolved);
            EXPECT_TRUE(QFileInfo(file).isFile()) << name.toStdString() << ": " << line.toStdString();
        }
    }
    EXPECT_EQ(entries, (3 + 2) * 3);  // each song in its album's, its artist's and the whole list
}
