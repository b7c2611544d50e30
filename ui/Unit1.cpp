// The name entry dialog: one line of text for a new or renamed artist, album or song, or the site URL.
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "core/catalog.h"
#include "platform.h"

namespace musalbum {

TAddName* AddName = nullptr;

namespace {

int U(int designUnits) { return designUnits * 4 / 5; }

}  // namespace

TAddName::TAddName(State& s, QWidget* owner) : QDialog(owner), state(s)
{
    setObjectName("AddName");
    setWindowTitle("AddName");
    // A sizeable window with the usual title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(U(544) - 8, U(139) - 30);  // outer size less a usual frame

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(U(48), U(32), U(249), U(24));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(U(336), U(32), U(75), U(25));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setGeometry(U(432), U(32), U(75), U(25));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TAddName::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAddName::BitBtn2Click);

    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

void TAddName::FormCreate()
{
    if (state.RenameMode)
        startBytes = state.EnteredName;
    else if (state.URLMode)
        startBytes = "http://";
    else
        startBytes.clear();
    startText = Q(startBytes);
    Edit1->setText(startText);
}

void TAddName::BitBtn1Click()
{
    accept();
    QString text = Edit1->text();
    state.EnteredName = text == startText ? startBytes : S(text);
    state.NameAccepted = !state.EnteredName.empty() || state.SongMode;
}

void TAddName::BitBtn2Click() { reject(); }

void TAddName::reject()
{
    state.NameAccepted = false;
    QDialog::reject();
}

}  // namespace musalbum
