#include "ui/preview/Unit16.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "ui/design.h"
#include "ui/platform.h"

namespace musalbum {

namespace {

// The client area and the OK button's place in it, as designed.
constexpr QSize DesignClient = ClientSize(812, 612);
const QRect DesignOk(U(344), U(496), U(75), U(25));

}  // namespace

TPreviewPage::TPreviewPage(QObject* parent) : QWebEnginePage(parent)
{
    connect(profile(), &QWebEngineProfile::downloadRequested, this, &TPreviewPage::DownloadRequested);
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // "Play all" plays the album in the desktop's player rather than showing the list.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().compare("m3u", Qt::CaseInsensitive) == 0) {
        QDesktopServices::openUrl(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void TPreviewPage::DownloadRequested(QWebEngineDownloadRequest* download)
{
    // The browser offers to save what it cannot show or play: open it instead.
    if (download->page() != this)
        return;
    download->cancel();
    QDesktopServices::openUrl(download->url());
}

TForm16::TForm16(const State& s, QWidget* parent) : QDialog(parent), state(s)
{
    // The preview program's own window, with the taskbar entry of one.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(DesignClient);
    setFont(ClassicFont(13));  // the form's font

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setPage(new TPreviewPage(WebBrowser1));
    WebBrowser1->setGeometry(rect());

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(DesignOk);
    BitBtn1->setDefault(true);
    BitBtn1->raise();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm16::BitBtn1Click);
    // Escape closes the window also where the page has the focus and keeps the key.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    FormCreate();
    CenterOnScreen(this);
}

void TForm16::FormCreate()
{
    WebBrowser1->load(QUrl::fromLocalFile(Q(state.IndexPage)));
    setWindowTitle(Q(state.T(TextId::View)));
    BitBtn1->setToolTip(Q(state.T(TextId::CloseBrowser)));
}

void TForm16::BitBtn1Click() { accept(); }

void TForm16::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    WebBrowser1->setGeometry(rect());
    // OK keeps its distance from the lower middle, as in the design size.
    const QSize grown = size() - DesignClient;
    BitBtn1->move(DesignOk.topLeft() + QPoint(grown.width() / 2, grown.height()));
    BitBtn1->raise();
}

}  // namespace musalbum
