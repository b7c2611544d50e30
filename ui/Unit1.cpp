// The name entry dialog: one line of text for a new or renamed artist, album or song, or the site URL.
#include "Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <limits>

#include "design.h"
#include "platform.h"

namespace musalbum {

TAddName* AddName = nullptr;

TAddName::TAddName(NameMode mode, const std::string& start, QWidget* owner) : QDialog(owner), m_mode(mode)
{
    setObjectName("AddName");
    setWindowTitle("AddName");
    // A sizeable window with the usual title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(ClientSize(544, 139));
    setFont(ClassicFont(13));  // the form's font

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Place(Edit1, 48, 32, 249, 24);
    Edit1->setMaxLength(std::numeric_limits<int>::max());  // no limit of ours or Qt's

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    Place(BitBtn1, 336, 32, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    Place(BitBtn2, 432, 32, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TAddName::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAddName::BitBtn2Click);

    CenterOnScreen(this);
    if (mode == NameMode::Rename)
        m_startBytes = start;
    FormCreate();
}

void TAddName::FormCreate()
{
    if (m_mode == NameMode::URL)
        m_startBytes = "http://";
    else if (m_mode != NameMode::Rename)
        m_startBytes.clear();
    m_startText = Q(m_startBytes);
    Edit1->setText(m_startText);
    // A rename starts with the old name selected, so typing replaces it.
    if (m_mode == NameMode::Rename)
        Edit1->selectAll();
}

void TAddName::BitBtn1Click()
{
    accept();
    QString text = Edit1->text();
    std::string name = text == m_startText ? m_startBytes : S(text);
    if (!name.empty() || m_mode == NameMode::Song)
        m_result = std::move(name);
    else
        m_result.reset();
}

void TAddName::BitBtn2Click() { reject(); }

void TAddName::reject()
{
    m_result.reset();
    QDialog::reject();
}

}  // namespace musalbum
