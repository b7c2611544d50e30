// Keys in the dialogs: Enter presses the focused button; in an edit box it
// presses the default one. The main window's commands have their keys.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "Framesize.h"
#include "Template.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit3.h"
#include "musalbum.h"
#include "support/windows.h"
#include "support/main_window.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// Gives w the keyboard focus, its window made active as a click on it would.
bool Focus(QWidget* w)
{
    // Real activation is tried first. If the window is not reported active in time, it is made
    // active directly.
    w->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->window()))
        QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::TabFocusReason);
    // Reports whether focus really landed, since setFocus does not move focus to a widget that
    // will not take it.
    return QApplication::focusWidget() == w;
}

// Which buttons a key press in `focus` clicked.
QStringList ClickedBy(QDialog* d, QWidget* focus, Qt::Key key)
{
    // The dialog is shown first, because a hidden widget cannot take the focus.
    d->show();
    if (!Focus(focus)) {
        ADD_FAILURE() << "no focus on " << S(focus->objectName());
        return {};
    }
    // Spies are attached after focusing and before the key, on every push button found, hidden
    // ones included. QSignalSpy is a QObject and cannot be copied or moved, hence the unique_ptr.
    std::vector<std::pair<QPushButton*, std::unique_ptr<QSignalSpy>>> spies;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        spies.emplace_back(b, std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
    // The key goes to whatever holds the focus at this moment.
    QTest::keyClick(QApplication::focusWidget(), key);
    QStringList clicked;
    for (auto& [button, spy] : spies)
        if (!spy->isEmpty())
            clicked << button->objectName();
    // Names come in findChildren order; the callers expect exactly one.
    return clicked;
}

}  // namespace

TEST(Keyboard, TabToCancelAndEnterCancelsTheNameEntry)
{
    TRiderAzovu w;
    bool onCancel = false, closedByEnter = false;
    OnNextModal<TAddName>([&](TAddName* d) {
        if (Focus(d->Edit1)) {
            QTest::keyClicks(d->Edit1, "Abba");
            // Each Tab moves the focus on: from the edit to OK, then from OK to Cancel.
            QTest::keyClick(d->Edit1, Qt::Key_Tab);         // to OK
            QTest::keyClick(d->BitBtn1, Qt::Key_Tab);       // to Cancel
            onCancel = QApplication::focusWidget() == d->BitBtn2;
            QTest::keyClick(d->BitBtn2, Qt::Key_Return);
            closedByEnter = !d->isVisible();
        }
        if (d->isVisible())
            d->reject();  // ends the test's wait whatever happened
    });
    w.New1Click();
    EXPECT_TRUE(onCancel);
    EXPECT_TRUE(closedByEnter);
    // No artist and nothing to undo: Enter on Cancel did not accept the typed name.
    EXPECT_EQ(w.state.ArtistCount, 0);
    EXPECT_FALSE(w.editor().NextUndo());
}

TEST(Keyboard, EnterPressesTheFocusedButtonOrInAnEditBoxTheDefault)
{
    ScriptedDialogsScope scope;  // the choosers the buttons open answer Cancel
    State s;
    s.LangIndex = LangEnglish;
    using Make = std::function<QDialog*()>;
    const std::pair<const char*, Make> dialogs[] = {
        {"name entry", [&] { return new TAddName(NameMode::New, "", nullptr); }},
        {"album directory",
         [&] {
             auto* d = new TForm3(s, nullptr);
             // Button1Click runs before the dialog is returned, so it is probed in the state that
             // click leaves it in.
             d->Button1Click();
             return d;
         }},
        // the variant with most buttons
        {"frame style", [&] { return new TForm10(s, TextId::ArtistListFrame, s.ListStyle, nullptr); }},
        {"frame size", [&] { return new TFrameSizeForm(s, nullptr); }},
        {"copyright", [&] { return new TForm11(s, nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        // One probe learns the visible buttons, the edits and the default button, then is
        // discarded. Every key press below uses a fresh dialog from make, so one press's effects
        // cannot carry into the next.
        std::unique_ptr<QDialog> probe(make());
        QStringList buttons, edits;
        QString defaultButton;
        for (QPushButton* b : probe->findChildren<QPushButton*>()) {
            // isVisibleTo counts a button that would show with the dialog, even though the probe
            // is never shown.
            if (!b->isVisibleTo(probe.get()))
                continue;
            buttons << b->objectName();
            if (b->isDefault())
                defaultButton = b->objectName();
        }
        // Only the dialog's direct children count as edits.
        for (QLineEdit* e : probe->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (e->isVisibleTo(probe.get()))
                edits << e->objectName();
        probe.reset();
        // A default button and at least two buttons are needed, so that Enter on a non-default
        // button is a real test.
        ASSERT_FALSE(defaultButton.isEmpty());
        ASSERT_GE(buttons.size(), 2);
        for (const QString& button : buttons) {
            std::unique_ptr<QDialog> d(make());
            auto* b = d->findChild<QPushButton*>(button);
            // Enter on a focused button must click that button alone.
            EXPECT_EQ(S(ClickedBy(d.get(), b, Qt::Key_Return).join(',')), S(button));
        }
        for (const QString& edit : edits) {
            std::unique_ptr<QDialog> d(make());
            auto* e = d->findChild<QLineEdit*>(edit);
            // Enter in an edit must click only the default button.
            EXPECT_EQ(S(ClickedBy(d.get(), e, Qt::Key_Return).join(',')), S(defaultButton)) << S(edit);
        }
    }
}

TEST(Keyboard, EveryMainCommandHasItsKeyAlsoFromAListsEditField)
{
    TRiderAzovu w;
    w.show();
    const std::pair<QAction*, QKeySequence> keys[] = {
        {Ctl(w).Open1, QKeySequence("Ctrl+O")},
        {Ctl(w).Save1, QKeySequence("Ctrl+S")},
        {Ctl(w).Saveas1, QKeySequence("Ctrl+Shift+S")},
        {Ctl(w).Exit1, QKeySequence("Ctrl+Q")},
        {Ctl(w).New1, QKeySequence("Ctrl+N")},
        {Ctl(w).New2, QKeySequence("Ctrl+Shift+N")},
        {Ctl(w).New3, QKeySequence("Ctrl+T")},
        {Ctl(w).Createwebalbum1, QKeySequence("Ctrl+B")},
        {Ctl(w).View2, QKeySequence("F5")},
        {Ctl(w).About1, QKeySequence("F1")},
        {Ctl(w).Undo1, QKeySequence("Ctrl+Z")},
    };
    // Enabled by hand because a disabled action's shortcut does not trigger.
    Ctl(w).Undo1->setEnabled(true);
    // The focus is put in the list's edit field, so every key must get past the combo box to reach
    // its command.
    ASSERT_TRUE(Focus(Ctl(w).ComboBox1));
    for (const auto& [action, key] : keys) {
        SCOPED_TRACE(S(action->objectName()));
        // Only whether the key reaches the command: the command itself stays away.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        // Takes the first chord of the sequence; each of these keys has only one.
        const QKeyCombination k = key[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        EXPECT_EQ(triggered.count(), 1);
        // The key must also be registered on the action itself.
        EXPECT_TRUE(action->shortcuts().contains(key));
    }
}

TEST(Keyboard, F10OpensTheMenuBarAndTheLanguageMenuMarksTheLanguage)
{
    TRiderAzovu w;
    w.show();
    ASSERT_TRUE(Focus(Ctl(w).ComboBox1));
    const QString caption = Ctl(w).File1->title();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // F10 makes the File menu the active bar entry, and its popup must then open.
    EXPECT_EQ(w.menuBar()->activeAction(), Ctl(w).File1->menuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ctl(w).File1->isVisible(); }, 2000));
    // Opening the menu by key must not change its title.
    EXPECT_EQ(Ctl(w).File1->title(), caption);
    Ctl(w).File1->close();

    for (unsigned char lang : {LangRussian, LangEnglish}) {
        // The language is set directly in the state, and ReForm reapplies it. Exactly the matching
        // item must be checked.
        w.state.LangIndex = lang;
        w.ReForm();
        EXPECT_EQ(Ctl(w).Russian1->isChecked(), lang == LangRussian);
        EXPECT_EQ(Ctl(w).English1->isChecked(), lang == LangEnglish);
    }
}
