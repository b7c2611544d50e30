// Test support for the window tests: answering modal dialogs, scripted system
// dialogs, the error box's text.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform.h"
#include "support/scripted_dialogs.h"
#include "support/files.h"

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
void AnswerName(const QString& text);

// Clicks Cancel in the next name entry dialog.
void CancelName();

// Installs scripted system dialogs for the life of a test. A preset answer no
// dialog took fails the test: the dialog it was meant for never showed.
struct ScriptedDialogsScope {
    ScriptedDialogs dialogs;
    ScriptedDialogsScope();
    ~ScriptedDialogsScope();
    ScriptedDialogsScope(const ScriptedDialogsScope&) = delete;
    ScriptedDialogsScope& operator=(const ScriptedDialogsScope&) = delete;
};

// Whole-file reads and writes by a path as the windows hold it.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);

// The text the error box shows for a message of the program.
QString ErrorBox(const std::string& message);

}  // namespace musalbum::test
