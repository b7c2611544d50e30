#include "Unit11.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/site/playlists.h"
#include "core/site/site_pages.h"
#include "core/site/site_writer.h"
#include "design.h"
#include "platform.h"

namespace musalbum {

TForm11::TForm11(State& s, QWidget* parent) : QDialog(parent), state(s)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ClassicFont(13));
    setFixedSize(ClientSize(555, 188));

    CheckBox4 = new QCheckBox(this);
    CheckBox4->setObjectName("CheckBox4");
    Place(CheckBox4, 152, 8, 217, 25);
    CheckBox4->setFont(ClassicFont(20));
    QPalette maroon = CheckBox4->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    // Set in both roles, so the check box text is maroon whichever one the style paints it with.
    maroon.setColor(QPalette::ButtonText, QColor(0x80, 0, 0));
    CheckBox4->setPalette(maroon);

    auto label = [this](QLabel*& l, const char* name, int y) {
        l = new QLabel(this);
        l->setObjectName(name);
        l->move(U(16), U(y));
    };
    auto edit = [this](QLineEdit*& e, const char* name, int x, int y, int w) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        Place(e, x, y, w, 24);
    };
    label(Label2, "Label2", 48);
    edit(Edit1, "Edit1", 176, 40, 329);
    label(Label3, "Label3", 88);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // No insertion and no completer: typed text is neither added to the list nor completed from
    // it.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    Place(ComboBox1, 104, 80, 89, 24);
    ComboBox1->addItems({"mailto:", "http://"});
    ComboBox1->setCurrentIndex(-1);
    // Starts with no item picked and the text "mailto: ", trailing space included, which matches
    // neither item.
    ComboBox1->setEditText("mailto: ");
    edit(Edit2, "Edit2", 208, 80, 297);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 192, 120, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    Place(BitBtn2, 296, 120, 75, 25);

    // Picking an item keeps it; typing clears the selection first, as the
    // system's combo box does, so typed text never stays.
    connect(ComboBox1, &QComboBox::activated, this, &TForm11::ComboBox1Change);
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // m_changing is set while ComboBox1Change writes the edit text, so that write is not taken
        // as typing.
        if (m_changing)
            return;
        ComboBox1->setCurrentIndex(-1);
        ComboBox1Change();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        accept();
        Button1Click();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TForm11::BitBtn2Click);

    FormCreate();
    CenterOnScreen(this);
}

void TForm11::FormCreate()
{
    CheckBox4->setText(Q(state.T(TextId::AddCopyright)));
    setWindowTitle("Copyright");
    Label2->setText(Q(state.T(TextId::CopyrightName)));
    Label3->setText(Q(state.T(TextId::CopyrightLink)));
    Label2->adjustSize();
    Label3->adjustSize();
}

void TForm11::ComboBox1Change()
{
    int i = ComboBox1->currentIndex();
    // With no item picked the target text is empty, so typed text after a cleared selection is
    // wiped: "mailto: x" becomes empty.
    QString text = i >= 0 ? ComboBox1->itemText(i) : QString();
    // When the text already matches there is nothing to write; this also ends the sequence once
    // the text is empty.
    if (ComboBox1->currentText() == text)
        return;
    m_changing = true;
    ComboBox1->setEditText(text);
    m_changing = false;
}

void TForm11::Button1Click()
{
    if (CheckBox4->isChecked())
        state.CopyrightHTML = CopyrightLine(QDate::currentDate().year(), S(ComboBox1->currentText()),
                                            S(Edit2->text()), S(Edit1->text()));
    else
        state.CopyrightHTML.clear();
    accept();
}

void TForm11::BitBtn2Click() { reject(); }

}  // namespace musalbum
