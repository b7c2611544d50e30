#include "Unit12.h"

#include <QLabel>
#include <QPushButton>

#include "design.h"

namespace musalbum {

TForm12::TForm12(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    setFixedSize(U(434), U(343));

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Place(Label1, 0, 0, 434, 281);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(DesignFont("Arial", 20, true));
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    p.setColor(QPalette::Window, p.color(QPalette::Midlight));
    Label1->setPalette(p);
    Label1->setAutoFillBackground(true);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 192, 304, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm12::Button1Click);

    CenterOnScreen(this);
}

void TForm12::Button1Click() { accept(); }

}  // namespace musalbum
