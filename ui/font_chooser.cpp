/*
 * Builds a font chooser from a family list, a pixel-height spin box and a colour button, with a
 * sample label below. Every change to the list, the spin box or the colour goes to ShowChoice,
 * which writes the chosen family and height into the held font and redraws the sample and the
 * button's swatch, so font() and color() always return what the sample shows.
 */
#include "font_chooser.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/text/texts.h"
#include "design.h"
#include "platform.h"

namespace musalbum {

namespace {

// Qt's own wording of its font dialog, in the interface language once Qt's
// translations are installed.
QString QtFontDialogText(const char* text) { return QCoreApplication::translate("QFontDialog", text); }

}  // namespace

QString FamilyWithoutFoundry(const QString& family)
{
    // The pattern is built once; it strips one bracketed tag at the end of the name and the spaces
    // around it, so "Nimbus Mono PS [UKWN]" becomes "Nimbus Mono PS", while a name with no bracket
    // at its end stays as it is.
    static const QRegularExpression foundry(R"(\s*\[[^\[\]]*\]\s*$)");
    return QString(family).remove(foundry);
}

TFontChooser::TFontChooser(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent), m_color(color)
{
    setWindowTitle(QtFontDialogText("Select Font"));
    auto* familyLabel = new QLabel(QtFontDialogText("&Font"), this);
    Families = new QListWidget(this);
    Families->setObjectName("Families");
    QStringList families = QFontDatabase::families();
    // The faces the program's windows and pages name, drawn by their substitutes here.
    for (const char* named : {"Arial", ClassicFontFamily})
        if (!families.contains(named))
            families << named;
    // Each added name is appended only when missing, so no family is listed twice; the sort then
    // puts it among the others, case aside.
    families.sort(Qt::CaseInsensitive);
    Families->addItems(families);
    familyLabel->setBuddy(Families);

    auto* sizeLabel = new QLabel(QtFontDialogText("&Size"), this);
    Size = new QSpinBox(this);
    Size->setObjectName("Size");
    // The spin box holds a height in pixels, from 1 to 999.
    Size->setRange(1, 999);
    sizeLabel->setBuddy(Size);

    ColorButton = new QPushButton(Q(Text(TextId::ColorButton, SystemDialogsLanguage())), this);
    ColorButton->setObjectName("ColorButton");

    auto* sampleBox = new QGroupBox(QtFontDialogText("Sample"), this);
    Sample = new QLabel("AaBbYyZz", sampleBox);
    Sample->setObjectName("Sample");
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumHeight(60);
    (new QVBoxLayout(sampleBox))->addWidget(Sample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(Families, 1, 0, 3, 1);
    grid->addWidget(sizeLabel, 0, 1);
    grid->addWidget(Size, 1, 1);
    grid->addWidget(ColorButton, 2, 1, Qt::AlignTop);
    grid->addWidget(sampleBox, 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    // MatchFixedString compares the whole name without regard to case; when the font's family is
    // not listed, no item is current and ShowChoice leaves the family as the given font has it.
    QList<QListWidgetItem*> start = Families->findItems(font.family(), Qt::MatchFixedString);
    if (!start.isEmpty())
        Families->setCurrentItem(start.first());
    Size->setValue(FontPixelHeight(font));
    // The held font starts as the given one, so what the chooser does not set, such as weight or
    // italics, carries through to font().
    m_font = font;
    ShowChoice();

    // Connected only after the starting values are set, so setting them calls nothing before
    // m_font holds the given font.
    connect(Families, &QListWidget::currentTextChanged, this, [this] { ShowChoice(); });
    connect(Size, &QSpinBox::valueChanged, this, [this] { ShowChoice(); });
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        QColor c = m_color;
        // The colour is taken only when chooseColor returns true; otherwise m_color and the sample
        // stay as they were.
        if (SystemDialogs::instance().chooseColor(this, c)) {
            m_color = c;
            ShowChoice();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 380);
}

void TFontChooser::ShowChoice()
{
    if (QListWidgetItem* item = Families->currentItem())
        m_font.setFamily(FamilyWithoutFoundry(item->text()));
    m_font.setPixelSize(Size->value());
    Sample->setFont(m_font);
    QPalette p = Sample->palette();
    p.setColor(QPalette::WindowText, m_color);
    Sample->setPalette(p);
    // A 16 by 16 pixel square filled with the chosen colour becomes the button's icon.
    QPixmap swatch(16, 16);
    swatch.fill(m_color);
    ColorButton->setIcon(QIcon(swatch));
}

}  // namespace musalbum
