// Test support for pages in the real browser engine: a script's result, and
// waiting for a condition in the page.
#pragma once
#include <QString>
#include <QVariant>

class QWebEnginePage;

namespace musalbum::test {

// Runs a script in the top page and waits for its result (10 s at most; no
// answer fails the test).
QVariant Js(QWebEnginePage& page, const QString& script);

// Evaluates the condition until it holds; false, and a failed test, after 20 s.
bool WaitFor(QWebEnginePage& page, const QString& condition);

}  // namespace musalbum::test
