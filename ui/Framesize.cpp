/*
 * Builds the frame size dialog and checks its two percentages before storing them. The constructor
 * lays out two labelled edit boxes with percent signs, plus OK and Cancel buttons. FormCreate then
 * fills the captions in the interface language and the edits from the state's current HeaderHeight
 * and ListWidth. OK runs BitBtn1Click: it parses both edits and either reports the first refused
 * entry and keeps the dialog open, or writes both values to the state and accepts. Cancel rejects
 * and leaves the state untouched.
 */
#include "Framesize.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/errors.h"
#include "core/text/int_text.h"
#include "core/text/texts.h"
#include "design.h"
#include "platform.h"

namespace musalbum {

TFrameSizeForm::TFrameSizeForm(State& s, QWidget* parent) : QDialog(parent), state(s)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(ClassicFont(13));
    setFixedSize(ClientSize(388, 187));

    // Each helper creates its widget as a child of the dialog, so the dialog owns it and deletes
    // it with itself.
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

    // A refused entry is said and the dialog stays, the entry selected for retyping.
    connect(BitBtn1, &QPushButton::clicked, this, &TFrameSizeForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrameSizeForm::BitBtn2Click);

    // Must run after every widget exists, since it writes into the labels and edits; the labels
    // are sized to their text before the dialog is centred.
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
    const auto refuse = [this](QLineEdit* edit, const std::string& message) {
        ReportError(this, message);
        edit->setFocus();
        edit->selectAll();
    };
    const auto number = [this](const QLineEdit* edit) { return ParseIntText(S(edit->text())); };
    const auto notANumber = [this](const QLineEdit* edit) {
        return TextWith(state.T(TextId::NotANumber), {S(edit->text())});
    };
    const std::string tooBig = state.T(TextId::Over100Percent);
    // The upper bounds of both fields are tested before the lower ones.
    const std::optional<std::int32_t> height = number(Edit1);
    if (!height)
        return refuse(Edit1, notANumber(Edit1));
    if (*height > 100)
        return refuse(Edit1, tooBig);
    const std::optional<std::int32_t> width = number(Edit2);
    if (!width)
        return refuse(Edit2, notANumber(Edit2));
    if (*width > 100)
        return refuse(Edit2, tooBig);
    // So height -5 with width 200 refuses the width first, and a negative entry gets the same
    // over-100 message as a too large one.
    if (*height < 0)
        return refuse(Edit1, tooBig);
    if (*width < 0)
        return refuse(Edit2, tooBig);
    // Reached only with both values in 0..100, so the casts to a byte keep them whole.
    state.HeaderHeight = static_cast<std::uint8_t>(*height);
    state.ListWidth = static_cast<std::uint8_t>(*width);
    accept();
}

}  // namespace musalbum
