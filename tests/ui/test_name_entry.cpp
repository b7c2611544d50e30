// The name entry dialog, shown through the main window's caller protocol and answered as a user would.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

#include "Unit1.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

TEST(NameEntry, StartTextFollowsTheModes)
{
    struct Case {
        bool rename, url, song;
        const char* start;
    };
    const Case cases[] = {
        {false, false, false, ""},
        {true, false, false, "Old name"},
        {false, true, false, "http://"},
        {false, false, true, ""},
        {true, true, false, "Old name"},  // rename wins over the URL mode
    };
    for (const Case& c : cases) {
        State s;
        s.EnteredName = "Old name";
        s.RenameMode = c.rename;
        s.URLMode = c.url;
        s.SongMode = c.song;
        TAddName d(s, nullptr);
        EXPECT_EQ(d.Edit1->text(), c.start) << c.rename << c.url << c.song;
    }
}

TEST(NameEntry, LooksTheSameInBothLanguages)
{
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        State s;
        s.LangIndex = lang;
        TAddName d(s, nullptr);
        EXPECT_EQ(d.windowTitle(), "AddName");
        EXPECT_EQ(d.BitBtn1->text(), "OK");
        EXPECT_EQ(d.BitBtn2->text(), "Cancel");
        EXPECT_TRUE(d.BitBtn1->isDefault());
        EXPECT_EQ(d.Edit1->geometry(), QRect(38, 25, 199, 19));
        EXPECT_EQ(d.BitBtn1->geometry(), QRect(268, 25, 60, 20));
        EXPECT_EQ(d.BitBtn2->geometry(), QRect(345, 25, 60, 20));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    }
}

TEST(NameEntry, EndsAsTheUserEndsIt)
{
    using Act = std::function<void(TAddName*)>;
    const Act ok = [](TAddName* d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); };
    const Act enter = [](TAddName* d) { QTest::keyClick(d->Edit1, Qt::Key_Return); };
    const Act cancel = [](TAddName* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); };
    const Act esc = [](TAddName* d) { QTest::keyClick(d->Edit1, Qt::Key_Escape); };
    const Act closeBox = [](TAddName* d) { d->close(); };
    struct Case {
        const char* what;
        bool rename, url, song;
        const char* typed;  // nullptr keeps the start text
        Act act;
        bool accepted;
        const char* entered;
    };
    const Case cases[] = {
        {"empty OK", false, false, false, "", ok, false, ""},
        {"empty OK, song", false, false, true, "", ok, true, ""},
        {"spaces", false, false, false, "   ", ok, true, "   "},
        {"Enter", false, false, false, "Abba", enter, true, "Abba"},
        {"Cancel", false, false, false, "Abba", cancel, false, "earlier"},
        {"Esc", false, false, false, "Abba", esc, false, "earlier"},
        {"close box", false, false, false, "Abba", closeBox, false, "earlier"},
        {"URL kept", false, true, false, nullptr, ok, true, "http://"},
        {"rename kept", true, false, false, nullptr, enter, true, "earlier"},
        {"rename emptied", true, false, false, "", ok, false, ""},
        {"Cancel, song", false, false, true, "x", esc, false, "earlier"},
    };
    for (const Case& c : cases) {
        TRiderAzovu w;
        w.state.EnteredName = "earlier";
        w.state.NameAccepted = !c.accepted;
        w.state.RenameMode = c.rename;
        w.state.URLMode = c.url;
        w.state.SongMode = c.song;
        bool shownModal = false;
        OnNextModal<TAddName>([&](TAddName* d) {
            shownModal = d->isModal() && AddName == d && d->parentWidget() == &w;
            if (c.typed) {
                d->Edit1->selectAll();
                QTest::keyClick(d->Edit1, Qt::Key_Delete);
                QTest::keyClicks(d->Edit1, c.typed);
            }
            c.act(d);
        });
        w.ShowNameEntry();
        EXPECT_TRUE(shownModal) << c.what;
        EXPECT_EQ(AddName, nullptr) << c.what;
        EXPECT_EQ(w.state.NameAccepted, c.accepted) << c.what;
        EXPECT_EQ(w.state.EnteredName, c.entered) << c.what;
        EXPECT_TRUE(w.findChildren<TAddName*>().isEmpty()) << c.what << ": the dialog is freed";
    }
}

TEST(NameEntry, AnUneditedNameKeepsItsBytes)
{
    // A name from an album file made elsewhere need not be valid UTF-8.
    const std::string odd = "Mot\xF6rhead \xC0";
    TRiderAzovu w;
    w.state.EnteredName = odd;
    w.state.RenameMode = true;
    OnNextModal<TAddName>([](TAddName* d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    w.ShowNameEntry();
    EXPECT_TRUE(w.state.NameAccepted);
    EXPECT_EQ(w.state.EnteredName, odd);

    OnNextModal<TAddName>([](TAddName* d) {
        QTest::keyClick(d->Edit1, Qt::Key_End);
        QTest::keyClicks(d->Edit1, "!");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    w.ShowNameEntry();
    EXPECT_TRUE(w.state.NameAccepted);
    EXPECT_EQ(w.state.EnteredName, S(Q(odd) + "!"));
}

TEST(NameEntry, RenameStartsWithTheOldNameSelected)
{
    TRiderAzovu w;
    w.state.EnteredName = "Old name";
    w.state.RenameMode = true;
    OnNextModal<TAddName>([](TAddName* d) {
        QTest::keyClicks(d->Edit1, "New");
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    w.ShowNameEntry();
    EXPECT_TRUE(w.state.NameAccepted);
    EXPECT_EQ(w.state.EnteredName, "New");
}

TEST(NameEntry, ANameLongerThanAnEditBoxUsuallyHoldsSurvivesRename)
{
    // Read from an album file; Qt's edit box would keep only 32,767 characters.
    const std::string longName = std::string(40000, 'x') + "\xD0\xAF";
    TRiderAzovu w;
    w.state.EnteredName = longName;
    w.state.RenameMode = true;
    OnNextModal<TAddName>([](TAddName* d) { QTest::keyClick(d->Edit1, Qt::Key_Return); });
    w.ShowNameEntry();
    EXPECT_EQ(w.state.EnteredName.size(), longName.size());
    EXPECT_EQ(w.state.EnteredName, longName);

    OnNextModal<TAddName>([](TAddName* d) {
        QTest::keyClick(d->Edit1, Qt::Key_End);
        QTest::keyClicks(d->Edit1, "!");
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    w.ShowNameEntry();
    EXPECT_EQ(w.state.EnteredName, longName + "!");
}
