// Shared helpers of the window tests: answering modal dialogs, scripted system dialogs.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "Unit1.h"
#include "platform.h"

namespace musalbum::test {

// Runs `act` on the next modal widget (of type W, if given) as soon as it shows.
// Polls every 10 ms; after 10 s without a modal widget the test fails and the
// wait ends, so a dialog that never appears cannot hang the run.
template <class W = QWidget>
void OnNextModal(std::function<void(W*)> act)
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, timer, poll] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            act(w);
            return;
        }
        if (timer->elapsed() > 10000) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Answers the next name entry dialog as a user does: replaces the edit box's
// text by typing and clicks OK.
inline void AnswerName(const QString& text)
{
    OnNextModal<TAddName>([text](TAddName* d) {
        d->Edit1->selectAll();
        QTest::keyClick(d->Edit1, Qt::Key_Delete);
        QTest::keyClicks(d->Edit1, text);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
}

// Clicks Cancel in the next name entry dialog.
inline void CancelName()
{
    OnNextModal<TAddName>([](TAddName* d) { QTest::mouseClick(d->BitBtn2, Qt::LeftButton); });
}

// Installs scripted system dialogs for the life of a test.
struct ScriptedDialogsScope {
    ScriptedDialogs dialogs;
    ScriptedDialogsScope() { SystemDialogs::setInstance(&dialogs); }
    ~ScriptedDialogsScope() { SystemDialogs::setInstance(nullptr); }
};

}  // namespace musalbum::test
