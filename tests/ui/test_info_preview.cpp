// The information boxes and the preview window with its embedded browser.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

#include "Unit12.h"
#include "Unit16.h"
#include "core/errors.h"
#include "core/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Ends any modal window still open after a while and fails the test, so that
// a window that should not have opened, or not stayed, cannot hang the run.
void FailIfModalAfter(QObject* context, int ms)
{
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
    const struct { void (TRiderAzovu::*command)(); TextId text; } commands[] = {
        {&TRiderAzovu::About1Click, TextId::AboutText},
        {&TRiderAzovu::Autor1Click, TextId::AuthorInfo},
        {&TRiderAzovu::Lic1Click, TextId::LicenseText},
    };
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        // Switched the way the user does it, from the menu.
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        for (const auto& c : commands) {
            SCOPED_TRACE(int(c.text));
            bool shown = false;
            OnNextModal<TForm12>([&](TForm12* f) {
                shown = true;
                EXPECT_EQ(f->Label1->text(), Q(Text(c.text, lang)));
                EXPECT_TRUE(f->windowTitle().isEmpty());
                EXPECT_FALSE(f->windowFlags() & Qt::WindowCloseButtonHint);
                EXPECT_FALSE(f->windowFlags() & Qt::WindowSystemMenuHint);
                EXPECT_TRUE(f->Label1->wordWrap());
                EXPECT_EQ(f->Label1->alignment(), Qt::AlignCenter);
                EXPECT_TRUE(f->Label1->font().bold());
                EXPECT_EQ(f->Label1->font().family(), "Arial");
                EXPECT_EQ(f->Label1->font().pixelSize(), 16);
                EXPECT_EQ(f->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
                EXPECT_TRUE(f->BitBtn1->isDefault());
                // Escape and the window manager's close leave the box open.
                QTest::keyClick(f, Qt::Key_Escape);
                f->close();
                QApplication::processEvents();
                EXPECT_TRUE(f->isVisible());
                QTest::keyClick(f, Qt::Key_Return);
            });
            FailIfModalAfter(&w, 5000);
            (w.*c.command)();
            EXPECT_TRUE(shown);
        }
    }
}

TEST(PreviewWindow, ViewBeforeAnyIndexPageGivesText19)
{
    ScriptedDialogsScope scope;
    TRiderAzovu w;
    FailIfModalAfter(&w, 2000);
    for (const char* page : {"", "ab"}) {
        w.state.IndexPage = page;
        RunCommand(&w, [&] { w.View2Click(); });
    }
    EXPECT_EQ(scope.dialogs.errors, QStringList({ErrorBox(w.state.T(TextId::FileError)), ErrorBox(w.state.T(TextId::FileError))}));
}

namespace {

// Runs a script in the preview's top page and waits for its answer.
QVariant Evaluate(QWebEnginePage* page, const QString& script)
{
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
    const QString index = dir.filePath("my index.htm");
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

    bool shown = false;
    OnNextModal<TForm16>([&](TForm16* f) {
        shown = true;
        EXPECT_EQ(f->windowTitle(), "View");
        EXPECT_EQ(f->BitBtn1->toolTip(), "Close browser");
        EXPECT_TRUE(f->BitBtn1->isDefault());
        EXPECT_NE(f->minimumSize(), f->maximumSize());  // resizable
        f->resize(700, 500);
        EXPECT_EQ(f->WebBrowser1->geometry(), f->rect());

        QWebEnginePage* page = f->WebBrowser1->page();
        const QString loaded =
            "document.readyState == 'complete' && frames.length == 3 &&"
            " ['head', 'list', 'album'].every(n => frames[n] && frames[n].document.readyState == 'complete')";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Evaluate(page, loaded).toBool(); }, 30000));
        EXPECT_EQ(page->url(), QUrl::fromLocalFile(index));
        EXPECT_TRUE(Evaluate(page, "frames['list'].document.body.innerHTML").toString().contains("Blue Trio"));
        EXPECT_TRUE(Evaluate(page, "frames['list'].document.body.innerHTML").toString().contains("First Light"));
        EXPECT_EQ(Evaluate(page, "frames['head'].document.querySelector('h1').textContent.trim()").toString(),
                  "Preview heading");
        EXPECT_TRUE(Evaluate(page, "frames['album'].location.href").toString().endsWith("/tracks.htm"));
        QTest::mouseClick(f->BitBtn1, Qt::LeftButton);
    });
    FailIfModalAfter(&w, 60000);
    RunCommand(&w, [&] { w.View2Click(); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
}
