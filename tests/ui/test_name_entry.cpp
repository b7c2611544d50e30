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
        NameMode mode;
        const char* start;
    };
    const Case cases[] = {
        {NameMode::New, ""},
        {NameMode::Rename, "Old name"},
        {NameMode::URL, "http://"},
        {NameMode::Song, ""},
    };
    for (const Case& c : cases) {
        // Every mode gets the same old name. Only Rename starts with it, and URL starts with a
        // fixed prefix instead.
        TAddName d(c.mode, "Old name", nullptr);
        EXPECT_EQ(d.Edit1->text(), c.start) << int(c.mode);
    }
}

TEST(NameEntry, LooksTheSameInBothLanguages)
{
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        SCOPED_TRACE(int(lang));  // the dialog takes no language: it looks the same
        TAddName d(NameMode::New, "", nullptr);
        EXPECT_EQ(d.windowTitle(), "AddName");
        EXPECT_EQ(d.BitBtn1->text(), "OK");
        EXPECT_EQ(d.BitBtn2->text(), "Cancel");
        EXPECT_TRUE(d.BitBtn1->isDefault());
        // A fixed pixel layout, the same in both languages.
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
        NameMode mode;
        const char* typed;  // nullptr keeps the start text
        Act act;
        const char* entered;  // nullptr: no name accepted
    };
    // Empty OK gives no name in New mode but an empty name in Song mode. Spaces come back
    // untrimmed. Emptying a Rename gives no name.
    const Case cases[] = {
        {"empty OK", NameMode::New, "", ok, nullptr},
        {"empty OK, song", NameMode::Song, "", ok, ""},
        {"spaces", NameMode::New, "   ", ok, "   "},
        {"Enter", NameMode::New, "Abba", enter, "Abba"},
        {"Cancel", NameMode::New, "Abba", cancel, nullptr},
        {"Esc", NameMode::New, "Abba", esc, nullptr},
        {"close box", NameMode::New, "Abba", closeBox, nullptr},
        {"URL kept", NameMode::URL, nullptr, ok, "http://"},
        {"rename kept", NameMode::Rename, nullptr, enter, "earlier"},
        {"rename emptied", NameMode::Rename, "", ok, nullptr},
        {"Cancel, song", NameMode::Song, "x", esc, nullptr},
    };
    for (const Case& c : cases) {
        TRiderAzovu w;
        bool shownModal = false;
        OnNextModal<TAddName>([&](TAddName* d) {
            // The AddName pointer must point at the shown dialog here, and must be null again once
            // AskName returns.
            shownModal = d->isModal() && AddName == d && d->parentWidget() == &w;
            if (c.typed) {
                // Select all, then Delete, then type: the start text is replaced as a user would
                // replace it.
                d->Edit1->selectAll();
                QTest::keyClick(d->Edit1, Qt::Key_Delete);
                QTest::keyClicks(d->Edit1, c.typed);
            }
            c.act(d);
        });
        const std::optional<std::string> name = w.AskName(c.mode, "earlier");
        EXPECT_TRUE(shownModal) << c.what;
        EXPECT_EQ(AddName, nullptr) << c.what;
        // A name is expected only where the case lists an entered text.
        EXPECT_EQ(name.has_value(), c.entered != nullptr) << c.what;
        if (name && c.entered) {
            EXPECT_EQ(*name, c.entered) << c.what;
        }
        // After AskName no TAddName child remains under the window.
        EXPECT_TRUE(w.findChildren<TAddName*>().isEmpty()) << c.what << ": the dialog is freed";
    }
}

TEST(NameEntry, AnUneditedNameKeepsItsBytes)
{
    // A name from an album file made elsewhere need not be valid UTF-8.
    const std::string odd = "Mot\xF6rhead \xC0";
    TRiderAzovu w;
    OnNextModal<TAddName>([](TAddName* d) { QTest::mouseClick(d->BitBtn1, Qt::LeftButton); });
    // Untouched, the exact original bytes must come back.
    std::optional<std::string> name = w.AskName(NameMode::Rename, odd);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, odd);

    OnNextModal<TAddName>([](TAddName* d) {
        QTest::keyClick(d->Edit1, Qt::Key_End);
        QTest::keyClicks(d->Edit1, "!");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    name = w.AskName(NameMode::Rename, odd);
    ASSERT_TRUE(name);
    // Once edited, the name is the original round-tripped through Q and S with "!" appended, which
    // need not equal the original bytes plus "!".
    EXPECT_EQ(*name, S(Q(odd) + "!"));
}

TEST(NameEntry, RenameStartsWithTheOldNameSelected)
{
    TRiderAzovu w;
    OnNextModal<TAddName>([](TAddName* d) {
        // The old name starts selected, so typing replaces all of it and the result is only "New".
        QTest::keyClicks(d->Edit1, "New");
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    const std::optional<std::string> name = w.AskName(NameMode::Rename, "Old name");
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "New");
}

TEST(NameEntry, ANameLongerThanAnEditBoxUsuallyHoldsSurvivesRename)
{
    // Read from an album file; Qt's edit box would keep only 32,767 characters.
    const std::string longName = std::string(40000, 'x') + "\xD0\xAF";
    TRiderAzovu w;
    OnNextModal<TAddName>([](TAddName* d) { QTest::keyClick(d->Edit1, Qt::Key_Return); });
    std::optional<std::string> name = w.AskName(NameMode::Rename, longName);
    ASSERT_TRUE(name);
    // Size is checked first, so a cut name shows up as a length mismatch.
    EXPECT_EQ(name->size(), longName.size());
    EXPECT_EQ(*name, longName);

    OnNextModal<TAddName>([](TAddName* d) {
        QTest::keyClick(d->Edit1, Qt::Key_End);
        QTest::keyClicks(d->Edit1, "!");
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    name = w.AskName(NameMode::Rename, longName);
    ASSERT_TRUE(name);
    // The appended "!" lands after the full name, so the edit box's length limit did not shorten
    // it.
    EXPECT_EQ(*name, longName + "!");
}
