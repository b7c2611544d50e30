#include "Unit12.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace musalbum {

namespace {

// Design units are at 120 dpi; Qt's logical pixel is 1/96 inch.
int U(int designUnits) { return designUnits * 4 / 5; }

}  // namespace

TForm12::TForm12(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    setFixedSize(U(434), U(343));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(0, 0, U(434), U(281));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont font("Arial");
    font.setPixelSize(U(20));
    font.setBold(true);
    Label1->setFont(font);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    p.setColor(QPalette::Window, p.color(QPalette::Midlight));
    Label1->setPalette(p);
    Label1->setAutoFillBackground(true);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(U(192), U(304), U(75), U(25));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm12::Button1Click);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm12::Button1Click() { accept(); }

}  // namespace musalbum
