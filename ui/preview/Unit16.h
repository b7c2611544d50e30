// The preview window: an index page in an embedded web browser. It runs in a
// program of its own (musalbum-preview), so that the main window starts without
// the browser engine and outlives a crash of it.
#pragma once
#include <QDialog>
#include <QWebEnginePage>

#include "core/catalog/catalog.h"

class QPushButton;
class QWebEngineDownloadRequest;
class QWebEngineView;

namespace musalbum {

// The preview's page: what the browser cannot show or play (a playlist, a song
// in a format it lacks) goes to the desktop's default application.
class TPreviewPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit TPreviewPage(QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void DownloadRequested(QWebEngineDownloadRequest* download);
};

class TForm16 : public QDialog {
    Q_OBJECT
public:
    TForm16(const State& s, QWidget* parent);

    QWebEngineView* WebBrowser1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    // Loads the state's index page; the title and tip in its language.
    void FormCreate();
    void BitBtn1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const State& state;
};

}  // namespace musalbum
