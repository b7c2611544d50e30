#include "Framesize.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/errors.h"
#include "core/text/int_text.h"
#include "design.h"
#include "platform.h"

namespace musalbum {

TFrameSizeForm::TFrameSizeForm(State& s, QWidget* parent) : QDialog(parent), state(s)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(ClassicFont(13));
    setFixedSize(ClientSize(388, 187));

    auto label = [this](QLabel*& l, const char* name, int x, int y) {
        l = new QLabel(this);
        l->setObjectName(name);
        l->move(U(x), U(y));
    };
    auto edit = [this](QLineEdit*& e, const char* name, int y) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        Place(e, 232, y, 33, 24);
    };
    auto button = [this](QPushButton*& b, const char* name, int x, const char* text) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        Place(b, x, 128, 75, 25);
    };
    label(Label1, "Label1", 16, 32);
    edit(Edit1, "Edit1", 32);
    label(Label3, "Label3", 280, 32);
    Label3->setText("%");
    label(Label2, "Label2", 16, 72);
    edit(Edit2, "Edit2", 72);
    label(Label4, "Label4", 280, 72);
    Label4->setText("%");
    button(BitBtn1, "BitBtn1", 96, "OK");
    BitBtn1->setDefault(true);
    button(BitBtn2, "BitBtn2", 208, "Cancel");

    // The buttons end the dialog before their handlers run, so a refused entry
    // still closes it once the error box has been shown.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        accept();
        BitBtn1Click();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrameSizeForm::BitBtn2Click);

    FormCreate();
    CenterOnScreen(this);
}

void TFrameSizeForm::FormCreate()
{
    setWindowTitle(Q(state.T(TextId::FrameSize)));
    Label1->setText(Q(state.T(TextId::HeaderHeight)));
    Label2->setText(Q(state.T(TextId::ArtistListWidth)));
    Label1->adjustSize();
    Label2->adjustSize();
    Edit1->setText(QString::number(state.HeaderHeight));
    Edit2->setText(QString::number(state.ListWidth));
}

void TFrameSizeForm::BitBtn2Click() { reject(); }

void TFrameSizeForm::BitBtn1Click()
{
    const std::string height = S(Edit1->text());
    const std::string width = S(Edit2->text());
    if (StrToInt(height) > 100 || StrToInt(width) > 100 || StrToInt(height) < 0 ||
        StrToInt(width) < 0)
        throw AppError(state.T(TextId::Over100Percent));
    state.HeaderHeight = static_cast<std::uint8_t>(StrToInt(height));
    state.ListWidth = static_cast<std::uint8_t>(StrToInt(width));
    accept();
}

}  // namespace musalbum
