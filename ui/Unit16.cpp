#include "Unit16.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

#include "platform.h"

namespace musalbum {

namespace {

// Design units are at 120 dpi; Qt's logical pixel is 1/96 inch.
int U(int designUnits) { return designUnits * 4 / 5; }

}  // namespace

TForm16::TForm16(const State& s, QWidget* parent) : QDialog(parent), state(s)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(U(812 - 8), U(612 - 32));

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setGeometry(rect());

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(U(344), U(496), U(75), U(25));
    BitBtn1->setDefault(true);
    BitBtn1->raise();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm16::BitBtn1Click);

    FormCreate();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
    BitBtn1->raise();
}

}  // namespace musalbum
