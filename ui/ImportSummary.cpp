/*
 * Builds the box that ends an import. The information icon sits beside the summary lines, with a
 * read-only list of skipped files below. A single centred OK button accepts the dialog.
 */
#include "ImportSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace musalbum {

TImportSummary::TImportSummary(const QStringList& summary, const QStringList& skipped, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("ImportSummary");
    setWindowTitle("Rider azovu");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // The icon is drawn at the style's message box icon size and kept at the top, beside a summary
    // that may run to several lines.
    int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(summary.join('\n'), this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    top->addWidget(icon);
    // Stretch factor 1 gives the summary all the width the icon leaves.
    top->addWidget(Label1, 1);
    layout->addLayout(top);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // No wrapping: each skipped file stays on one line, and long paths scroll sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(skipped.join('\n'));
    Memo1->setMinimumSize(480, 160);
    Memo1->setVisible(!skipped.isEmpty());
    layout->addWidget(Memo1, 1);

    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace musalbum
