/*
 * Shows the state's index page, loaded as a local file, in a resizable window filled by a web
 * view. An OK button floats over the view and accepts the dialog.
 */
#include "Unit16.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineView>

#include "design.h"
#include "platform.h"

namespace musalbum {

TForm16::TForm16(const State& s, QWidget* parent) : QDialog(parent), state(s)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(ClientSize(812, 612));

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setGeometry(rect());

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 344, 496, 75, 25);
    BitBtn1->setDefault(true);
    // Raised so the web view, created first and covering the whole window, does not hide it.
    BitBtn1->raise();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm16::BitBtn1Click);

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
    // The view follows the window's size; the button keeps its place and is raised again above the
    // view.
    WebBrowser1->setGeometry(rect());
    BitBtn1->raise();
}

}  // namespace musalbum
