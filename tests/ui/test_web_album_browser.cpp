// The generated site opened in a real browser engine: the list expands, album
// pages load in their frame, links resolve to files, Cyrillic reads right.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "platform.h"
#include "support/browser.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

// Readable failure messages for paths and texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void WriteImage(const QString& path, const char* format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

// The local files that the given links of a frame point at, one per link.
QStringList Targets(QWebEnginePage& page, const QString& frame, const QString& selector, const QString& attribute)
{
    QVariant v = Js(page, QString("Array.from(frames['%1'].document.querySelectorAll('%2')).map(e => e.%3)")
                              .arg(frame, selector, attribute));
    QStringList files;
    for (const QVariant& href : v.toList()) {
        QUrl url(href.toString());
        EXPECT_TRUE(url.isLocalFile()) << href.toString().toStdString();
        files << url.toLocalFile();
    }
    return files;
}

// Every link of a page but the credit footer's.
const QString Local = "a[href]:not([href^=\\\"http\\\"])";

}  // namespace

TEST(WebAlbumBrowser, SiteWorksInABrowser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();

    // A small catalog with blanks and Cyrillic in names, and real files behind it.
    const QString artist2 = QString::fromUtf8("Ансамбль Звезда");
    const QString album2 = QString::fromUtf8("Ночной концерт");
    const QString song2 = QString::fromUtf8("Песня один");
    const QString file2 = QString::fromUtf8("Рок/Песня один.mp3");
    for (const QString& folder : {root + "/Rock", QFileInfo(root + "/" + file2).absolutePath()})
        ASSERT_TRUE(QDir().mkpath(folder));
    WriteBytes(root + "/Rock/My Song.mp3", "ID3 first");
    WriteBytes(root + "/Rock/Second #2.mp3", "ID3 second");
    WriteBytes(root + "/" + file2, "ID3 third");
    WriteImage(root + "/Covers/Front Side.jpg", "JPG");
    WriteImage(root + "/my back.png", "PNG");

    State s;
    ResetState(s, S(root));
    s.LangIndex = 1;
    s.AlbumDirSet = true;
    s.HeaderText = S(QString::fromUtf8("Моя музыка"));
    s.ListStyle.HasBackImage = 1;
    s.ListStyle.BackImage.assign("my back.png");
    AppendArtist(s, "Blue Trio");
    AppendAlbum(s, 0, "First Light");
    s.Artists[0].Albums[0].Cover = "Covers/Front Side.jpg";
    ReserveSong(s, 0, 0, "Rock/My Song.mp3");
    CommitSong(s, 0, 0, "My Song");
    ReserveSong(s, 0, 0, "Rock/Second #2.mp3");
    CommitSong(s, 0, 0, "Second & last");
    AppendAlbum(s, 0, "Empty");
    AppendArtist(s, S(artist2));
    AppendAlbum(s, 1, S(album2));
    ReserveSong(s, 1, 0, S(file2));
    CommitSong(s, 1, 0, S(song2));
    const QString index = root + "/index.htm";
    WriteWebAlbum(s, S(index));

    QWebEngineProfile profile;  // off the record: nothing kept between runs
    QWebEnginePage page(&profile);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl::fromLocalFile(index));
    ASSERT_TRUE(loaded.wait(60000));
    ASSERT_TRUE(loaded.first().first().toBool());
    ASSERT_TRUE(WaitFor(page, "frames['list'].document.readyState == 'complete' && "
                              "frames['head'].document.readyState == 'complete' && "
                              "frames['album'].document.readyState == 'complete'"));

    // Cyrillic text reads as the right characters.
    EXPECT_EQ(Js(page, "frames['head'].document.querySelector('h1').textContent.trim()").toString(),
              QString::fromUtf8("Моя музыка"));
    EXPECT_EQ(Js(page, "frames['list'].document.getElementsByName('art1')[0].textContent").toString(), artist2);

    // The list background and every album icon resolve.
    QString background = Js(page, "getComputedStyle(frames['list'].document.body).backgroundImage").toString();
    EXPECT_TRUE(background.startsWith("url(\"file://")) << background.toStdString();
    QUrl backUrl(background.mid(5, background.size() - 7));
    EXPECT_EQ(backUrl.toLocalFile(), root + "/my back.png");
    EXPECT_EQ(Js(page, "Array.from(frames['list'].document.images).map(i => i.complete && i.naturalWidth == 21 && "
                       "i.naturalHeight == 21).join()")
                  .toString(),
              "true,true,true");
    for (const QString& icon : Targets(page, "list", "img", "src"))
        EXPECT_EQ(icon, root + "/cddisk.gif");

    // Albums are hidden until their artist is clicked; the click shows them.
    const QString albums = "getComputedStyle(frames['list'].document.getElementsByName('art%1')[0]"
                           ".parentElement.querySelector('ul')).display";
    EXPECT_EQ(Js(page, albums.arg(0)).toString(), "none");
    EXPECT_EQ(Js(page, albums.arg(1)).toString(), "none");
    Js(page, "frames['list'].document.getElementsByName('art0')[0].click()");
    EXPECT_EQ(Js(page, albums.arg(0)).toString(), "block");
    EXPECT_EQ(Js(page, albums.arg(1)).toString(), "none");

    // An album entry loads that album's page in the album frame.
    Js(page, "frames['list'].document.querySelector('a[href=\"tracks0_0.htm\"]').click()");
    ASSERT_TRUE(WaitFor(page, "frames['album'].location.href.endsWith('/tracks0_0.htm') && "
                              "frames['album'].document.readyState == 'complete'"));
    EXPECT_EQ(Js(page, "location.href").toUrl(), QUrl::fromLocalFile(index));
    EXPECT_EQ(Js(page, "frames['album'].document.querySelector('h1').textContent").toString(), "First Light");
    EXPECT_EQ(Js(page, "Array.from(frames['album'].document.images).map(i => i.complete && i.naturalWidth == 8)"
                       ".join()")
                  .toString(),
              "true");
    const QStringList firstLinks = Targets(page, "album", Local, "href");
    EXPECT_EQ(firstLinks, QStringList({root + "/Rock/My Song.mp3", root + "/Rock/Second #2.mp3",
                                       root + "/tracks0_0.m3u"}));
    for (const QString& f : firstLinks)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    EXPECT_EQ(Js(page, "frames['album'].document.querySelectorAll('a[href]')[3].href").toString(),
              QString(HomePageAddress));

    // The Cyrillic artist opens the same way, and its song link resolves.
    Js(page, "frames['list'].document.getElementsByName('art1')[0].click()");
    EXPECT_EQ(Js(page, albums.arg(1)).toString(), "block");
    EXPECT_EQ(Js(page, "frames['list'].document.querySelector('a[href=\"tracks1_0.htm\"]').textContent.trim()")
                  .toString(),
              album2);
    Js(page, "frames['list'].document.querySelector('a[href=\"tracks1_0.htm\"]').click()");
    ASSERT_TRUE(WaitFor(page, "frames['album'].location.href.endsWith('/tracks1_0.htm') && "
                              "frames['album'].document.readyState == 'complete'"));
    EXPECT_EQ(Js(page, "frames['album'].document.querySelector('h1').textContent").toString(), album2);
    EXPECT_EQ(Js(page, "frames['album'].document.querySelector('a').textContent").toString(), "1. " + song2);
    const QStringList links = Targets(page, "album", Local, "href");
    EXPECT_EQ(links, QStringList({root + "/" + file2, root + "/tracks1_0.m3u"}));
    for (const QString& f : links)
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
}

// Song and picture names that a browser would read as a scheme, a script or folders:
// each link opens the file of that name, and nothing else.
TEST(WebAlbumBrowser, OddNamesLinkTheirFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/site";

    // Each song is a page naming itself, so following its link shows which file opened.
    const QStringList songs = {"Op.27:No.2 Moonlight.htm", "javascript:x.htm", "Rock/..\\..\\x.htm",
                               "Rock\\y.htm"};
    ASSERT_TRUE(QDir().mkpath(root + "/Rock"));
    for (const QString& song : songs)
        WriteBytes(root + "/" + song, "<html><body>" + song.toUtf8().toStdString() + "</body></html>");
    // What the names would wrongly reach: backslashes read as folders.
    WriteBytes(dir.path() + "/x.htm", "<html><body>wrong file</body></html>");
    WriteBytes(root + "/Rock/y.htm", "<html><body>wrong file</body></html>");
    WriteImage(root + "/Cover:1\\front.png", "PNG");
    WriteImage(root + "/back:1.png", "PNG");

    State s;
    ResetState(s, S(root));
    s.LangIndex = 1;
    s.AlbumDirSet = true;
    s.TracksStyle.HasBackImage = 1;
    s.TracksStyle.BackImage.assign("back:1.png");
    AppendArtist(s, "Odd");
    AppendAlbum(s, 0, "Names");
    s.Artists[0].Albums[0].Cover = "Cover:1\\front.png";
    for (const QString& song : songs) {
        ReserveSong(s, 0, 0, S(song));
        CommitSong(s, 0, 0, S(song));
    }
    const QString index = root + "/index.htm";
    WriteWebAlbum(s, S(index));

    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl::fromLocalFile(index));
    ASSERT_TRUE(loaded.wait(60000));
    const QString albumPage = QString::fromLatin1(QUrl::fromLocalFile(root + "/tracks0_0.htm").toEncoded());
    // A fresh load each time: the document it replaces is marked, since it may be the album page itself.
    auto showAlbum = [&] {
        Js(page, "frames['album'].document.documentElement.setAttribute('data-old', '1');"
                 "frames['album'].location.replace('" + albumPage + "')");
        return WaitFor(page, "frames['album'].location.href == '" + albumPage +
                                 "' && frames['album'].document.readyState == 'complete' && "
                                 "!frames['album'].document.documentElement.hasAttribute('data-old')");
    };
    ASSERT_TRUE(showAlbum());

    // The cover and the background load from their own files.
    EXPECT_EQ(Js(page, "Array.from(frames['album'].document.images).map(i => i.complete && i.naturalWidth == 8)"
                       ".join()")
                  .toString(),
              "true");
    EXPECT_EQ(Targets(page, "album", "img", "src"), QStringList{root + "/Cover:1\\front.png"});
    QString background = Js(page, "getComputedStyle(frames['album'].document.body).backgroundImage").toString();
    EXPECT_EQ(QUrl(background.mid(5, background.size() - 7)).toLocalFile(), root + "/back:1.png")
        << background.toStdString();

    QStringList files;
    for (const QString& song : songs)
        files << root + "/" + song;
    EXPECT_EQ(Targets(page, "album", Local, "href"), files + QStringList{root + "/tracks0_0.m3u"});

    // Following each link shows that very file in the album frame.
    for (int i = 0; i < songs.size(); ++i) {
        ASSERT_TRUE(showAlbum());
        Js(page, QString("frames['album'].document.querySelectorAll('a[href]')[%1].click()").arg(i));
        QString literal = "'" + QString(songs[i]).replace("\\", "\\\\") + "'";
        EXPECT_TRUE(WaitFor(page, "frames['album'].document.readyState == 'complete' && "
                                  "frames['album'].document.body.textContent == " + literal))
            << songs[i].toStdString();
    }
}
