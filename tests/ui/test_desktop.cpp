// The window program as a desktop starts it: `musalbum FILE`, a file dropped onto
// the window, the name of its desktop entry.
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <unistd.h>

#include "application.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "startup.h"
#include "support/files.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using musalbum::test::Ctl;

namespace {

// The example album folder, fixed at compile time by joining MUSALBUM_SOURCE_DIR to the literal;
// the tests open example.mal from inside it.
const std::string ExampleDir = MUSALBUM_SOURCE_DIR "/examples/album";

// Scripted dialogs that also note whether the window was on screen at each error.
struct WatchedDialogs : ScriptedDialogs {
    // Set by OpenAtStart once the window exists; while it is null, every error is recorded as
    // shown without a window.
    const QWidget* window = nullptr;
    // One entry for each showError call, in call order, telling whether the window was visible at
    // that moment.
    std::vector<bool> windowShown;
    void showError(QWidget* parent, const QString& text, const QString& detail) override
    {
        // Recorded before passing the call on, so the entry reflects the window's state when the
        // error arrived and not after the box was answered.
        windowShown.push_back(window && window->isVisible());
        ScriptedDialogs::showError(parent, text, detail);
    }
};

// Installs its own WatchedDialogs as the SystemDialogs instance for the scope's life. The member
// is built before the constructor body runs, so the address handed over is already valid, and the
// destructor clears it again.
struct WatchedDialogsScope {
    WatchedDialogs dialogs;
    WatchedDialogsScope() { SystemDialogs::setInstance(&dialogs); }
    ~WatchedDialogsScope() { SystemDialogs::setInstance(nullptr); }
};

// Makes dir the current directory for the life of a scope.
struct CurrentDirScope {
    // Captured while the members are built, before the constructor body moves the process, so the
    // destructor returns to the directory that was current before.
    std::string old = CurrentDir();
    // A failed change marks the test failed but does not stop it, and the destructor still
    // restores old.
    explicit CurrentDirScope(const std::string& dir) { EXPECT_TRUE(SetCurrentDir(dir)) << dir; }
    ~CurrentDirScope() { SetCurrentDir(old); }
};

// Texts of every entry from index 0 to count-1 in order; an empty combo box gives an empty list.
QStringList Items(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Everything an Open leaves that the user or a later command sees.
struct Outcome {
    QString caption;
    QStringList artists, albums, songs;
    QString artistShown, albumShown, songShown;
    std::string fileName, albumDir;
    bool fileKnown, dirSet;
    int artistCount;
    QString openDir, saveDir, songDir;
    QStringList errors;
    // The defaulted operator compares every member in declaration order, so two Open paths count
    // as equal only if the caption, all three lists, state and dialog folders and the error texts
    // all match.
    bool operator==(const Outcome&) const = default;
};

// The braced list fills the fields in declaration order: caption, the three lists' items, their
// current texts, the four state fields, ArtistCount, the three dialogs' initial folders, then the
// errors.
Outcome OutcomeOf(const TRiderAzovu& w, const ScriptedDialogs& d)
{
    return {w.windowTitle(), Items(Ctl(w).ComboBox1), Items(Ctl(w).ComboBox2), Items(Ctl(w).ComboBox3),
            Ctl(w).ComboBox1->currentText(), Ctl(w).ComboBox2->currentText(), Ctl(w).ComboBox3->currentText(),
            w.state.AlbumFileName, w.state.AlbumDir, w.state.AlbumFileKnown, w.state.AlbumDirSet,
            w.state.ArtistCount, w.OpenDialog1.InitialDir, w.SaveDialog1.InitialDir,
            w.OpenDialog2.InitialDir, d.errors};
}

// Lets googletest print an Outcome in failure messages; only caption, artists, file name and
// errors are printed, so two outcomes that differ elsewhere can print alike.
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << o.caption.toStdString() << " | " << o.artists.join(",").toStdString() << " | "
        << o.fileName << " | errors: " << o.errors.join(",").toStdString();
}

// Runs the event loop until done() holds; false after 10 s.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    // The condition is checked before any event is processed, so a condition that already holds
    // returns true at once.
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        // Each pass handles pending events for at most 20 ms before done() is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The outcome of File, Open choosing name (relative names from the current directory).
Outcome OpenThroughMenu(const std::string& name)
{
    test::ScriptedDialogsScope scope;
    TRiderAzovu w;
    // A relative name is joined to the current directory, e.g. "example.mal" inside ExampleDir
    // becomes ExampleDir + "/example.mal"; empty and absolute names pass unchanged.
    scope.dialogs.files = {Q(name.empty() || name[0] == '/' ? name : CurrentDir() + "/" + name)};
    RunCommand(&w, [&] { w.Open1Click(); });
    return OutcomeOf(w, scope.dialogs);
}

// The outcome of the program started as `musalbum name`.
Outcome OpenAtStart(const std::string& name)
{
    // Installed before the window is built so the window's start-up errors go to the watched
    // dialogs.
    WatchedDialogsScope scope;
    TRiderAzovu w;
    // From here on each error records whether this window was visible.
    scope.dialogs.window = &w;
    // The starting caption; a changed caption is the sign that a file opened.
    const QString before = w.windowTitle();
    StartWindow(w, name);
    // Done when the caption changes or an error arrives; after 10 s the expectation fails with the
    // name, and the outcome is still returned.
    EXPECT_TRUE(WaitFor([&] { return w.windowTitle() != before || !scope.dialogs.errors.isEmpty(); }))
        << name;
    // One more pass so that events queued behind the one that ended the wait also take effect
    // before the outcome is read.
    QCoreApplication::processEvents();
    // Every error box must have come while the window was already on screen.
    for (bool shown : scope.dialogs.windowShown)
        EXPECT_TRUE(shown) << "an error box came before the window, for " << name;
    return OutcomeOf(w, scope.dialogs);
}

// The text an error box shows for a text id, in the language DetectLanguage picks from the
// system's language names.
QString Error(TextId text) { return test::ErrorBox(Text(text, DetectLanguage(SystemLanguageNames()))); }

}  // namespace

TEST(StartArguments, OneFileAtMostHelpOnRequest)
{
    using K = StartArguments;
    // One argument list and what ParseStartArguments must give for it.
    struct Case {
        std::vector<std::string> args;
        K::Kind kind;
        std::optional<std::string> file;
        // Empty by default, so each row other than a Wrong one also checks that no complaint is
        // produced.
        std::string wrong = {};
    } cases[] = {
        {{}, K::Run, std::nullopt},
        {{"a.mal"}, K::Run, "a.mal"},
        {{"/music/Рок/a b.mal"}, K::Run, "/music/Рок/a b.mal"},
        {{"\xE0\xEB.mal"}, K::Run, "\xE0\xEB.mal"},  // not UTF-8: kept as bytes
        {{"-"}, K::Run, "-"},
        {{"--", "-x.mal"}, K::Run, "-x.mal"},
        {{"--", "--help"}, K::Run, "--help"},
        {{"-h"}, K::Help, std::nullopt},
        {{"a.mal", "--help"}, K::Help, {}},
        {{"--version"}, K::Version, std::nullopt},
        {{"a.mal", "--version", "b.mal"}, K::Version, {}},
        {{"--", "--version"}, K::Run, "--version"},
        {{"-style", "fusion", "a.mal"}, K::Run, "a.mal"},  // Qt's own, told apart before Qt starts
        {{"a.mal", "--platform", "offscreen", "-reverse"}, K::Run, "a.mal"},
        {{"--frobnicate"}, K::Wrong, std::nullopt, "unknown option '--frobnicate'"},
        {{"-x", "a.mal"}, K::Wrong, "a.mal", "unknown option '-x'"},
        {{"a.mal", "b.mal"}, K::Wrong, "a.mal", "unexpected argument 'b.mal'"},
        {{"--", "a.mal", "b.mal"}, K::Wrong, "a.mal", "unexpected argument 'b.mal'"},
    };
    // The rows show that "--" ends the options: "--","--help" is a Run of the file "--help", while
    // "a.mal","--version","b.mal" gives Version before the second file is judged.
    for (const Case& c : cases) {
        StartArguments got = ParseStartArguments(c.args);
        std::string shown;
        // Each argument is bracketed so that spaces and empty arguments show in failure messages:
        // {"a.mal","b.mal"} prints as [a.mal][b.mal].
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(got.kind, c.kind) << shown;
        EXPECT_EQ(got.wrong, c.wrong) << shown;
        // The file is checked only for Run rows, so the file column of Help, Version and Wrong
        // rows is never compared.
        if (c.kind == K::Run) {
            EXPECT_EQ(got.file, c.file) << shown;
        }
    }
}

TEST(StartWithFile, OpensTheExampleAsFileOpenDoes)
{
    // The relative names below resolve against the example folder for the whole test.
    CurrentDirScope here(ExampleDir);
    Outcome started = OpenAtStart("example.mal");
    EXPECT_EQ(started.caption, "Music Album   example.mal");
    ASSERT_FALSE(started.artists.isEmpty());
    EXPECT_EQ(started.artistShown, "Lake Choir");
    EXPECT_EQ(started.artists.front(), "Lake Choir");
    EXPECT_FALSE(started.albums.isEmpty());
    EXPECT_EQ(started.fileName, ExampleDir + "/example.mal");
    EXPECT_TRUE(started.fileKnown);
    EXPECT_TRUE(started.errors.isEmpty());
    // The menu path runs while the same current directory still holds, so "example.mal" names the
    // same file both ways.
    EXPECT_EQ(started, OpenThroughMenu("example.mal"));
    // A name without its extension, as the dialog takes it.
    EXPECT_EQ(OpenAtStart("example"), started);
}

TEST(StartWithFile, FailuresAreThoseOfFileOpenOverTheWindow)
{
    test::TempDir dir;
    // v2.mal is only four bytes and must give InvalidFileVersion; short.mal is ten bytes and must
    // give FileError.
    test::WriteBytes(dir / "v2.mal", std::string("\x02\0\0\0", 4));
    test::WriteBytes(dir / "short.mal", std::string("\x01\0\0\0\x09\0\0\0/m", 10));
    // The relative names below then refer to files in the temporary folder.
    CurrentDirScope here(dir.path.string());

    Outcome missing = OpenAtStart("no such file.mal");
    EXPECT_EQ(missing.errors, QStringList{Error(TextId::FileError)});
    // A failed start keeps the default caption and an empty artist list.
    EXPECT_EQ(missing.caption, "RiderAzovu");
    EXPECT_TRUE(missing.artists.isEmpty());
    EXPECT_EQ(missing.artistCount, 0);
    EXPECT_FALSE(missing.fileKnown);
    // The missing file must leave exactly what File, Open leaves, error text included.
    EXPECT_EQ(missing, OpenThroughMenu("no such file.mal"));

    Outcome damaged = OpenAtStart("short.mal");
    EXPECT_EQ(damaged.errors, QStringList{Error(TextId::FileError)});
    EXPECT_EQ(damaged, OpenThroughMenu("short.mal"));

    Outcome version = OpenAtStart("v2.mal");
    EXPECT_EQ(version.errors, QStringList{Error(TextId::InvalidFileVersion)});
    EXPECT_EQ(version.caption, "RiderAzovu");
    EXPECT_EQ(version, OpenThroughMenu("v2.mal"));

    // A folder is no album file.
    EXPECT_EQ(OpenAtStart(dir.path.string()).errors, QStringList{Error(TextId::FileError)});
}

TEST(DroppedFile, OneLocalFileAsItsBytes)
{
    // A nullopt file means the drop is refused.
    struct Case {
        QList<QUrl> urls;
        std::optional<std::string> file;
    } cases[] = {
        {{QUrl("file:///music/a%20b.mal")}, "/music/a b.mal"},
        {{QUrl("file://localhost/music/a.mal")}, "/music/a.mal"},
        {{QUrl::fromLocalFile("/музыка/рок.mal")}, "/музыка/рок.mal"},
        {{QUrl("file:///music/%E0%EB.mal")}, "/music/\xE0\xEB.mal"},  // Windows-1251 name
        {{QUrl("file:///a.mal"), QUrl("file:///b.mal")}, std::nullopt},
        {{QUrl("https://example.org/a.mal")}, std::nullopt},
        {{QUrl("file://server/share/a.mal")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        // The first URL labels a failure; a row without URLs gets an empty label.
        EXPECT_EQ(DroppedFile(&data), c.file) << (c.urls.isEmpty() ? "" : c.urls[0].toString().toStdString());
    }
    // Plain text, even a path, carries no URL and is refused.
    QMimeData text;
    text.setText("/music/a.mal");
    EXPECT_EQ(DroppedFile(&text), std::nullopt);
}

TEST(DroppedFile, OpensAsFileOpenDoes)
{
    // Drags one file onto the window; false when the window refuses it.
    auto drop = [](TRiderAzovu& w, const QList<QUrl>& urls) {
        // The data lives on the lambda's stack and outlives both events sent with it.
        QMimeData data;
        data.setUrls(urls);
        // The enter event offers copy and link, as a file manager does.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &enter);
        // A real drag delivers no drop after a refused enter, so neither does this one.
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &event);
        return event.isAccepted();
    };
    const std::string example = ExampleDir + "/example.mal";
    // Both an existing file and a missing one must leave what File, Open leaves for the same name,
    // the missing file's error included.
    for (const std::string& name : {example, ExampleDir + "/no such file.mal"}) {
        test::ScriptedDialogsScope scope;
        TRiderAzovu w;
        // The drop is accepted even for the missing file; the failure shows afterwards, as an
        // error from opening.
        EXPECT_TRUE(drop(w, {QUrl::fromLocalFile(Q(name))})) << name;
        EXPECT_EQ(OutcomeOf(w, scope.dialogs), OpenThroughMenu(name)) << name;
    }

    // A fresh window, so the refusals below are checked against an untouched default state.
    test::ScriptedDialogsScope scope;
    TRiderAzovu w;
    // Two files and a web address are both refused at the enter stage.
    EXPECT_FALSE(drop(w, {QUrl::fromLocalFile(Q(example)), QUrl::fromLocalFile(Q(example))}));
    EXPECT_FALSE(drop(w, {QUrl("https://example.org/example.mal")}));
    // The default caption, no artists and no error show that a refused drop opened nothing.
    EXPECT_EQ(w.windowTitle(), "RiderAzovu");
    EXPECT_EQ(w.state.ArtistCount, 0);
    EXPECT_TRUE(scope.dialogs.errors.isEmpty());
    // The lists' edit fields leave a drop to the window instead of taking its text.
    for (QComboBox* c : {Ctl(w).ComboBox1, Ctl(w).ComboBox2, Ctl(w).ComboBox3})
        EXPECT_FALSE(c->lineEdit()->acceptDrops()) << c->objectName().toStdString();
}

// A drag the window refuses shows the refusal at the cursor and says why, in
// the interface language; one it takes shows no such note.
TEST(DroppedFile, ARefusedDragSaysWhyAtTheCursor)
{
    TRiderAzovu w;
    // Shown, because the refusal note is a tooltip over a window on screen.
    w.show();
    // Sends only the enter event, which is where refusal or acceptance happens.
    const auto enter = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent event(QPoint(40, 30), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &event);
        return event.isAccepted();
    };
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        // The language is switched through the menu handlers, as a user would switch it.
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        // A local file that is not an album, and two album files at once; both must be refused.
        const QList<QList<QUrl>> refusedDrags = {
            {QUrl::fromLocalFile("/music/notes.txt")},
            {QUrl::fromLocalFile("/a.mal"), QUrl::fromLocalFile("/b.mal")},
        };
        for (const QList<QUrl>& refused : refusedDrags) {
            EXPECT_FALSE(enter(refused));
            // Polls for up to 2 s, since the tooltip may appear only after events run.
            EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
            // The note is the DropNotAlbumFile text in the language just chosen.
            EXPECT_EQ(QToolTip::text(), Q(Text(TextId::DropNotAlbumFile, lang)));
        }
    }
    // An album file dragged on takes the note away.
    EXPECT_TRUE(enter({QUrl::fromLocalFile(Q(ExampleDir + "/example.mal"))}));
    // An accepted enter must hide the note within 2 s.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST(DesktopEntry, TheWindowNamesItsEntry)
{
    // The application's desktop file name must be the same DesktopId the entry file is named
    // after.
    EXPECT_EQ(QGuiApplication::desktopFileName(), DesktopId);
    QFile entry(MUSALBUM_SOURCE_DIR "/packaging/" + QString(DesktopId) + ".desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << entry.fileName().toStdString();
    // The lines are compared whole, so a trailing space or a carriage return on the Icon or
    // StartupWMClass line fails the check.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("Icon=" + QString(DesktopId)));
    // Window lists on X11 match the window's class, which Qt takes from the application name.
    EXPECT_TRUE(lines.contains("StartupWMClass=" + QCoreApplication::applicationName()));
}
