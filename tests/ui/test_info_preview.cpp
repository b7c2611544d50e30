// The information boxes and the preview window with its embedded browser.
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QUrl>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <unistd.h>

#include "Unit12.h"
#include "design.h"
#include "preview/Unit16.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "preview_process.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Ends any modal window still open after a while and fails the test, so that
// a window that should not have opened, or not stayed, cannot hang the run.
void FailIfModalAfter(QObject* context, int ms)
{
    // The timer is parented to context, so it is dropped if context is destroyed first. When it
    // fires, it ends only a QDialog that is the active modal widget, with Rejected, so the exec()
    // the test is blocked in returns and the remaining checks still run.
    QTimer::singleShot(ms, context, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a modal window stayed open: " << S(d->metaObject()->className());
            d->done(QDialog::Rejected);
        }
    });
}

}  // namespace

TEST(InformationBox, ShowsItsTextInBothLanguages)
{
    TRiderAzovu w;
    // Pairs each menu command, called below as (w.*c.command)(), with the text id its box must
    // show.
    const struct { void (TRiderAzovu::*command)(); TextId text; } commands[] = {
        {&TRiderAzovu::About1Click, TextId::AboutText},
        {&TRiderAzovu::Autor1Click, TextId::AuthorInfo},
        {&TRiderAzovu::Lic1Click, TextId::LicenseText},
    };
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        // Switched the way the user does it, from the menu.
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        for (const auto& c : commands) {
            // Adds the numeric text id to any failure in this iteration, telling which of the
            // three boxes failed.
            SCOPED_TRACE(int(c.text));
            bool shown = false;
            // The handler must be registered before the command runs, because the command blocks
            // inside the modal box until the handler closes it. If no TForm12 opens, shown stays
            // false.
            OnNextModal<TForm12>([&](TForm12* f) {
                shown = true;
                EXPECT_EQ(f->Label1->text(), Q(Text(c.text, lang)));
                // Blank rather than empty: Qt shows the application's name for an empty title.
                EXPECT_TRUE(f->windowTitle().trimmed().isEmpty());
                EXPECT_FALSE(f->windowTitle().isEmpty());
                // With neither a close button nor a system menu, the box is ended only through its
                // own button or keys.
                EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
                EXPECT_FALSE(f->windowFlags() & Qt::WindowSystemMenuHint);
                EXPECT_TRUE(f->Label1->wordWrap());
                EXPECT_EQ(f->Label1->alignment(), Qt::AlignCenter);
                EXPECT_TRUE(f->Label1->font().bold());
                EXPECT_EQ(f->Label1->font().family(), "Arial");
                EXPECT_EQ(f->Label1->font().pixelSize(), 16);
                EXPECT_EQ(f->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
                EXPECT_TRUE(f->BitBtn1->isDefault());
                // Return goes to the default button checked just above, which ends the box and
                // lets the command return.
                QTest::keyClick(f, Qt::Key_Return);
            });
            // Armed after the handler is registered. If the box is still open after 5 s, the test
            // fails and the box is rejected instead of hanging.
            FailIfModalAfter(&w, 5000);
            (w.*c.command)();
            EXPECT_TRUE(shown);
        }
    }
}

TEST(InformationBox, EscapeClosesEachBoxAndReturnClosesItToo)
{
    TRiderAzovu w;
    // Three commands times two keys: six boxes, each opened fresh by its own command call.
    for (void (TRiderAzovu::*command)() : {&TRiderAzovu::About1Click, &TRiderAzovu::Autor1Click,
                                            &TRiderAzovu::Lic1Click}) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            bool shown = false;
            OnNextModal<TForm12>([&](TForm12* f) {
                shown = true;
                QTest::keyClick(f, key);
                // Lets the close take effect before visibility is checked, still inside the
                // handler.
                QApplication::processEvents();
                EXPECT_FALSE(f->isVisible()) << key;
            });
            FailIfModalAfter(&w, 5000);
            (w.*command)();
            EXPECT_TRUE(shown);
        }
    }
}

TEST(InformationBox, BreaksOnlyBetweenWordsAndKeepsAMarginInBothLanguages)
{
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        for (TextId text : {TextId::AboutText, TextId::AuthorInfo, TextId::LicenseText}) {
            SCOPED_TRACE(Text(text, lang));
            // Built without the main window, so the label text is set by hand for each of the six
            // language and text pairs.
            TForm12 box(nullptr);
            const QString shown = Q(Text(text, lang));
            box.Label1->setText(shown);
            // Shown, and its events processed, so the label has its laid-out width before its
            // lines and fitted font are read.
            box.show();
            QApplication::processEvents();

            // Whole words on every line, each line inside the margins.
            const QStringList lines = box.Label1->Lines();
            ASSERT_FALSE(lines.isEmpty());
            // The wrapped lines, joined with single spaces, must give back the text with its runs
            // of spaces collapsed. For example, "a  b c" becomes a, b, c, which the lines ["a b",
            // "c"] match when joined. A break inside a word would not match.
            EXPECT_EQ(lines.join(' '), shown.split(' ', Qt::SkipEmptyParts).join(' '));
            const int margin = box.Label1->Margin();
            EXPECT_GE(margin, U(8));
            // Widths are measured with the font the label actually fitted, which can differ from
            // its nominal font.
            QFontMetrics fm(box.Label1->FittedFont());
            for (const QString& line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), box.Label1->width() - 2 * margin) << S(line);
            // Each of the author box's two entries, trailing comma included, must sit whole on a
            // single line.
            if (text == TextId::AuthorInfo) {
                for (const char* address : {"authors@example.org,", "http://www.example.org/musalbum/,"})
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                            [&](const QString& l) { return l.contains(address); }))
                        << address;
            }

            // What is drawn keeps clear of both edges.
            const QImage drawn = box.Label1->grab().toImage();
            // The top-left pixel is taken as the background, and any other colour counts as ink.
            // inkRight starts at -1, so it stays there if nothing is drawn, and the ASSERT below
            // catches that.
            const QRgb background = drawn.pixel(0, 0);
            int inkLeft = drawn.width(), inkRight = -1;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (drawn.pixel(x, y) != background) {
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
            ASSERT_GE(inkRight, 0) << "nothing drawn";
            EXPECT_GE(inkLeft, U(8) * drawn.devicePixelRatio());
            // For example, at width 400 with ratio 1 and U(8) equal to 8, all ink must lie in
            // columns 8 to 391.
            EXPECT_LT(inkRight, drawn.width() - U(8) * drawn.devicePixelRatio());
        }
    }
}

// Without a page written in this session View shows the one the album
// directory holds, and says what to do where there is none.
TEST(PreviewWindow, ViewWithoutAWrittenPageShowsTheAlbumDirectorysOrAsksForTheWebAlbum)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    w.state.AlbumDir = S(dir.path());
    w.state.AlbumDirSet = true;
    FailIfModalAfter(&w, 2000);
    QStringList expected;
    // Covers both languages, with an empty and a non-empty IndexPage and no index file yet. Each
    // View call must add exactly one CreateWebAlbumFirst error in the current language, so
    // expected grows to four entries, compared in order.
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        for (const char* page : {"", "ab"}) {
            w.state.IndexPage = page;
            RunCommand(&w, [&] { w.View2Click(); });
            expected << ErrorBox(Text(TextId::CreateWebAlbumFirst, lang));
        }
    }
    EXPECT_EQ(scope.dialogs.errors, expected);
    // None of these calls may start a preview.
    EXPECT_EQ(w.Preview(), nullptr);

    // An index.html of an earlier session; index.htm, written later, comes first.
    for (const char* name : {"index.html", "index.htm"}) {
        WriteBytes(dir.filePath(name), "<html><title>earlier</title></html>");
        RunCommand(&w, [&] { w.View2Click(); });
        ASSERT_NE(w.Preview(), nullptr);
        // Compared as a fully encoded URL string, the form checked against Loaded().
        const QString url = QUrl::fromLocalFile(dir.filePath(name)).toString(QUrl::FullyEncoded);
        // Allows up to 60 s, since the preview program starts and loads the page in its own time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Preview()->Loaded().contains(url); }, 60000)) << name;
    }
    // The two successful View runs must add no errors.
    EXPECT_EQ(scope.dialogs.errors, expected);
}

namespace {

// Runs a script in the preview's top page and waits for its answer.
QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
    // The answer lives in a shared_ptr the callback holds. A callback that arrives after the 10 s
    // wait has given up therefore writes into live memory. On timeout the failure is recorded and
    // an empty QVariant is returned.
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [answer](const QVariant& v) { *answer = {true, v}; });
    EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->first; }, 10000)) << S(script);
    return answer->second;
}

}  // namespace

TEST(PreviewWindow, ShowsTheWrittenFramesetWithItsFrames)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRiderAzovu w;
    w.English1Click();
    w.state.AlbumDir = S(dir.path());
    w.state.AlbumDirSet = true;
    w.state.HeaderText = "Preview heading";
    AppendArtist(w.state, "Blue Trio");
    AppendAlbum(w.state, 0, "First Light");
    // The name contains a space, so the URL comparisons below depend on QUrl::fromLocalFile's
    // encoding.
    const QString index = dir.filePath("my index.htm");
    // Queued as the answer to the save chooser that creating the web album opens.
    scope.dialogs.files.push_back(index);
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
    ASSERT_EQ(w.state.IndexPage, S(index));

    // Opening an album file afterwards does not change what View shows.
    scope.dialogs.files.push_back(dir.filePath("other.mal"));
    RunCommand(&w, [&] { w.Save1Click(); });
    scope.dialogs.files.push_back(dir.filePath("other.mal"));
    RunCommand(&w, [&] { w.Open1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));
    ASSERT_EQ(w.state.IndexPage, S(index));

    // The View window as its program shows it.
    {
        // Built straight from the state, without going through View, so the window and its browser
        // can be inspected directly.
        std::unique_ptr<TForm16> f = std::make_unique<TForm16>(w.state, nullptr);
        f->show();
        EXPECT_EQ(f->windowTitle(), "View");
        EXPECT_EQ(f->BitBtn1->toolTip(), "Close browser");
        EXPECT_TRUE(f->BitBtn1->isDefault());
        EXPECT_NE(f->minimumSize(), f->maximumSize());  // resizable
        f->resize(700, 500);
        // After a resize the browser still fills the whole client area.
        EXPECT_EQ(f->WebBrowser1->geometry(), f->rect());

        QWebEnginePage* page = f->WebBrowser1->page();
        // The page counts as loaded once the top document and all three named frames report
        // complete. It is polled, because the frames finish after the top page.
        const QString loaded =
            "document.readyState == 'complete' && frames.length == 3 &&"
            " ['head', 'list', 'album'].every(n => frames[n] && frames[n].document.readyState == 'complete')";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(page, loaded).toBool(); }, 30000));
        EXPECT_EQ(page->url(), QUrl::fromLocalFile(index));
        EXPECT_TRUE(Evaluate(page, "frames['list'].document.body.innerHTML").toString().contains("Blue Trio"));
        EXPECT_TRUE(Evaluate(page, "frames['list'].document.body.innerHTML").toString().contains("First Light"));
        EXPECT_EQ(Evaluate(page, "frames['head'].document.querySelector('h1').textContent.trim()").toString(),
                  "Preview heading");
        // The album frame starts on tracks.htm.
        EXPECT_TRUE(Evaluate(page, "frames['album'].location.href").toString().endsWith("/tracks.htm"));
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }

    // View starts that program on the page written.
    RunCommand(&w, [&] { w.View2Click(); });
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    ASSERT_NE(w.Preview(), nullptr);
    const QString url = QUrl::fromLocalFile(index).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Preview()->Loaded().contains(url); }, 60000));
}

// Run by root as the program runs, without the switch that lets the browser go
// without its sandbox, the preview still opens instead of ending the program.
TEST(PreviewWindow, OpensForRootWithoutTheSandboxSwitch)
{
    // Runs only as effective root; for any other user the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the browser keeps its sandbox for other users";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Neither variable is passed on, so the child gets no sandbox override from this run. With
    // MUSALBUM_TEST_AS_PROGRAM set, main also leaves QTWEBENGINE_DISABLE_SANDBOX unset.
    env.remove("QTWEBENGINE_DISABLE_SANDBOX");
    env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    env.insert("MUSALBUM_TEST_AS_PROGRAM", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same test binary with only the frameset test selected.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=PreviewWindow.ShowsTheWrittenFramesetWithItsFrames"});
    // Allows up to 110 s, enough to cover the child's own waits of up to 30 s and 60 s.
    ASSERT_TRUE(child.waitForFinished(110000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << S(out.right(2000));
    EXPECT_EQ(child.exitCode(), 0) << S(out.right(2000));
    // Both output channels are merged. The run must end normally with code 0 and report one passed
    // test. On failure, the last 2000 characters of the output are shown.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << S(out.right(2000));
}

namespace {

// Stands in for the desktop's default applications: records what it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The URLs received, in call order.
    QList<QUrl> urls;
public slots:
    // Must be a slot, reached by name through setUrlHandler; hence Q_OBJECT and the .moc include
    // at the end of the file.
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

TEST(PreviewWindow, EscapeClosesItAndOkKeepsItsPlaceFromTheLowerMiddle)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    State s;
    s.IndexPage = S(dir.filePath("index.htm"));
    WriteBytes(dir.filePath("index.htm"), "<html><body><a href='#'>link</a></body></html>");
    // Escape is sent to the window itself on the first pass and to the browser's focus target on
    // the second.
    for (bool inBrowser : {false, true}) {
        TForm16 form(s, nullptr);
        TForm16* f = &form;
        QSignalSpy loaded(f->WebBrowser1, &QWebEngineView::loadFinished);
        f->show();
        // Accepts either a signal caught during the wait or one already recorded before it
        // started.
        ASSERT_TRUE(loaded.wait(30000) || !loaded.isEmpty());
        EXPECT_EQ(f->BitBtn1->geometry(), QRect(U(344), U(496), U(75), U(25)));  // the design size
        const QRect design = f->BitBtn1->geometry();
        const QSize designSize = f->size();
        for (QSize size : {QSize(500, 300), QSize(1000, 700), designSize}) {
            f->resize(size);
            QApplication::processEvents();
            const QRect ok = f->BitBtn1->geometry();
            // The gap from the button's top to the window's bottom must stay the same at every
            // size, so the button follows the bottom edge.
            EXPECT_EQ(f->height() - ok.top(), designSize.height() - design.top()) << size.width();
            // The button's middle from the window's middle, in half pixels.
            EXPECT_NEAR(f->width() - 2 * ok.left() - ok.width(),
                        designSize.width() - 2 * design.left() - design.width(), 1) << size.width();
        }
        // Back at the design size, the button must return to its exact design rectangle.
        f->resize(designSize);
        EXPECT_EQ(f->BitBtn1->geometry(), design);
        QSignalSpy finished(f, &QDialog::finished);
        if (inBrowser) {
            // Escape pressed where the page has the focus reaches the window too.
            QWidget* page = f->WebBrowser1->focusProxy() ? f->WebBrowser1->focusProxy() : f->WebBrowser1;
            QTest::keyClick(page, Qt::Key_Escape);
        } else {
            QTest::keyClick(f, Qt::Key_Escape);
        }
        // The page hands a key it does not use back to the window in its own time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }, 10000)) << inBrowser;
        // finished must be emitted exactly once, not once per path the key took.
        EXPECT_EQ(finished.size(), 1) << inBrowser;
    }
}

TEST(PreviewWindow, PlayAllAndSongsTheBrowserCannotPlayGoToTheDesktop)
{
    ScriptedDialogsScope scope;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each file gets a few bytes, so that the song links point at files that exist.
    for (const char* song : {"tone.wav", "tune.mid"}) {
        QFile f(dir.filePath(song));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    TRiderAzovu w;
    w.English1Click();
    w.state.AlbumDir = S(dir.path());
    w.state.AlbumDirSet = true;
    AppendArtist(w.state, "Blue Trio");
    AppendAlbum(w.state, 0, "First Light");
    // Each song is reserved and then committed with its title, both in album 0 of artist 0.
    ReserveSong(w.state, 0, 0, "tone.wav");
    CommitSong(w.state, 0, 0, "Tone");
    ReserveSong(w.state, 0, 0, "tune.mid");
    CommitSong(w.state, 0, 0, "Tune");
    scope.dialogs.files.push_back(dir.filePath("index.htm"));
    RunCommand(&w, [&] { w.Createwebalbum1Click(); });
    ASSERT_TRUE(scope.dialogs.errors.isEmpty()) << S(scope.dialogs.errors.join("; "));

    UrlRecorder desktop;
    // file URLs passed to QDesktopServices::openUrl go to desktop.open until unsetUrlHandler is
    // called, so no real application starts.
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    {
        auto f = std::make_unique<TForm16>(w.state, nullptr);
        f->show();
        QWebEnginePage* page = f->WebBrowser1->page();
        const QString albumLoaded =
            "frames.length == 3 && frames['album'].location.href.endsWith('tracks0_0.htm')"
            " && frames['album'].document.readyState == 'complete'";
        const QString loaded =
            "document.readyState == 'complete' && frames.length == 3 &&"
            " ['head', 'list', 'album'].every(n => frames[n] && frames[n].document.readyState == 'complete')";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(page, loaded).toBool(); }, 30000));
        // The album's entry in the list, as the user picks it.
        Evaluate(page, "frames['list'].document.querySelector('a[href=\"tracks0_0.htm\"]').click(); true");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(page, albumLoaded).toBool(); }, 30000));
        // Clicks the first link in the album frame whose href ends with suffix.
        auto click = [&](const QString& suffix) {
            Evaluate(page, "Array.from(frames['album'].document.links).find(a => a.href.endsWith('" + suffix +
                               "')).click(); true");
        };
        // A song the browser cannot play and the playlist go to the desktop; the
        // album page stays.
        click("tune.mid");
        // The .mid song must reach the desktop recorder; a second URL, the playlist, is expected
        // next.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.urls.isEmpty(); }, 20000));
        click("tracks0_0.m3u");
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.urls.size() >= 2; }, 20000));
        // After both hand-offs, the album frame must still show tracks0_0.htm.
        EXPECT_TRUE(Evaluate(page, albumLoaded).toBool());
        // A song it plays, it plays itself.
        click("tone.wav");
        // The .wav song is opened by the frame itself, so its location changes and the desktop
        // gets nothing.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Evaluate(page, "frames['album'].location.href.endsWith('tone.wav')").toBool(); }, 20000));
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    }
    // The handler is removed before desktop goes out of scope.
    QDesktopServices::unsetUrlHandler("file");
    // Exactly these two URLs, in click order, with the .wav file absent.
    EXPECT_EQ(desktop.urls, QList<QUrl>({QUrl::fromLocalFile(dir.filePath("tune.mid")),
                                         QUrl::fromLocalFile(dir.filePath("tracks0_0.m3u"))}));
}

#include "test_info_preview.moc"
