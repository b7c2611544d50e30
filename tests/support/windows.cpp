/*
 * Drives the name entry dialog with simulated key and mouse events, installs ScriptedDialogs as
 * the system dialogs for a scope, and lets byte and error-box helpers take the windows' QString
 * paths.
 */
#include "windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "Unit1.h"
#include "core/text/errors.h"

namespace musalbum::test {

void AnswerName(const QString& text)
{
    // The old text is selected and deleted before typing, so text already in the box does not end
    // up in front of the answer.
    OnNextModal<TAddName>([text](TAddName* d) {
        d->Edit1->selectAll();
        QTest::keyClick(d->Edit1, Qt::Key_Delete);
        QTest::keyClicks(d->Edit1, text);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
}

void CancelName()
{
    OnNextModal<TAddName>([](TAddName* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
}

ScriptedDialogsScope::ScriptedDialogsScope() { SystemDialogs::setInstance(&dialogs); }

ScriptedDialogsScope::~ScriptedDialogsScope()
{
    // The instance is removed before the checks, so no later dialog call reaches these answers
    // while they are destroyed.
    SystemDialogs::setInstance(nullptr);
    EXPECT_TRUE(dialogs.files.empty()) << dialogs.files.size() << " file dialog answer(s) never used";
    EXPECT_TRUE(dialogs.fonts.empty()) << dialogs.fonts.size() << " font dialog answer(s) never used";
    EXPECT_TRUE(dialogs.colors.empty()) << dialogs.colors.size() << " colour dialog answer(s) never used";
    EXPECT_TRUE(dialogs.answers.empty()) << dialogs.answers.size() << " Yes/No answer(s) never used";
    EXPECT_TRUE(dialogs.saveAnswers.empty())
        << dialogs.saveAnswers.size() << " Save changes answer(s) never used";
}

std::string ReadBytes(const QString& path) { return ReadBytes(std::filesystem::path(S(path))); }

void WriteBytes(const QString& path, const std::string& bytes) { WriteBytes(std::filesystem::path(S(path)), bytes); }

QString ErrorBox(const std::string& message) { return Q(ErrorBoxText(message)); }

}  // namespace musalbum::test
