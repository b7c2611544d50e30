/*
 * Runs scripts in a QWebEnginePage and blocks until each result arrives, with a local event loop
 * and a timeout. WaitFor polls a condition through Js.
 */
#include "browser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace musalbum::test {

QVariant Js(QWebEnginePage& page, const QString& script)
{
    struct Result {
        bool done = false;
        QVariant value;
        QEventLoop loop;
    };
    // The result is held by a shared pointer that the callback copies, so a callback arriving
    // after the timeout still writes to live memory.
    auto r = std::make_shared<Result>();
    page.runJavaScript(script, [r](const QVariant& v) {
        r->value = v;
        r->done = true;
        r->loop.quit();
    });
    if (!r->done) {
        // The timer only quits the loop, so on timeout r->done stays false and the check below
        // fails the test.
        QTimer::singleShot(10000, &r->loop, &QEventLoop::quit);
        r->loop.exec();
    }
    EXPECT_TRUE(r->done) << "no answer to " << script.toStdString();
    return r->value;
}

bool WaitFor(QWebEnginePage& page, const QString& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        // The condition is wrapped so that a script exception counts as false, and !! turns any
        // value into a boolean for toBool.
        if (Js(page, "(function(){try{return !!(" + condition + ");}catch(e){return false;}})()").toBool())
            return true;
        // qWait keeps processing events between polls, so the page goes on loading while the test
        // waits.
        QTest::qWait(50);
    }
    ADD_FAILURE() << "timed out waiting for " << condition.toStdString();
    return false;
}

}  // namespace musalbum::test
