// After a question box the window that asked is active again, whichever way
// the box was answered, so that its keys (F5, the menus' keys) work at once.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "musalbum.h"
#include "platform.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

enum class Answer { ClickYes, ClickNo, Enter, Escape };

// Answers the next question box as the user does.
void AnswerBox(Answer answer)
{
    OnNextModal<QMessageBox>([answer](QMessageBox* box) {
        switch (answer) {
        case Answer::ClickYes:
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            break;
        case Answer::ClickNo:
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            break;
        case Answer::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        }
    });
}

}  // namespace

TEST(Activation, ReturnsToTheWindowThatAskedHoweverTheBoxWasAnswered)
{
    TRiderAzovu w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QtSystemDialogs real;
    for (Answer answer : {Answer::ClickYes, Answer::ClickNo, Answer::Enter, Answer::Escape}) {
        SCOPED_TRACE(int(answer));
        // The window asks itself.
        AnswerBox(answer);
        real.askYesNo(&w, "Rider azovu", "Question?");
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000));

        // A dialog of the window asks, and a Yes ends the dialog with the box,
        // as a file dialog's question about overwriting does.
        QDialog dialog(&w);
        OnNextModal<QDialog>([&](QDialog* d) {
            AnswerBox(answer);
            if (real.askYesNo(d, "Rider azovu", "Overwrite?"))
                d->accept();
            else
                d->reject();
        });
        dialog.exec();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000));
    }
}
