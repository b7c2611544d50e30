/*
 * Builds the import confirmation dialog: a text from the language table, the folder in bold, a
 * check box for writing embedded covers, and OK and Cancel buttons. OK ends exec() with accept and
 * Cancel with reject, and the caller reads CheckBox1 after exec() returns.
 */
#include "ImportFolder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/catalog/catalog.h"
#include "platform.h"

namespace musalbum {

TImportFolder::TImportFolder(const State& s, const QString& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName("ImportFolder");
    setWindowTitle(Q(s.T(TextId::ImportFolderTitle)));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(Q(s.T(TextId::ImportFolderText)), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(folder, this);
    Label2->setObjectName("Label2");
    // Plain text and selectable with the mouse, so a folder name with markup characters shows as
    // typed and can be copied.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    CheckBox1 = new QCheckBox(Q(s.T(TextId::ExtractCovers)), this);
    CheckBox1->setObjectName("CheckBox1");
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter in the dialog presses OK.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), Q(s.T(TextId::Cancel)), this);
    BitBtn2->setObjectName("BitBtn2");
    // The stretch pushes both buttons to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addWidget(CheckBox1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace musalbum
