/*
 * Draws the information box's text itself. TInfoLabel breaks the text between words with LinesAt,
 * and FittedFont shrinks the type until all lines fit inside the margins. paintEvent then draws
 * the lines centred. TForm12 places one such label over the box, above an OK button that accepts.
 */
#include "Unit12.h"

#include <QPainter>
#include <QPushButton>

#include "design.h"

namespace musalbum {

TInfoLabel::TInfoLabel(QWidget* parent) : QLabel(parent) {}

int TInfoLabel::Margin() const { return U(10); }

QStringList TInfoLabel::LinesAt(const QFont& font, int width) const
{
    QFontMetrics fm(font);
    QStringList lines;
    QString line;
    for (const QString& word : text().split(' ', Qt::SkipEmptyParts)) {
        QString longer = line.isEmpty() ? word : line + ' ' + word;
        // A word joins the current line unless that makes the line wider than width, and a word
        // alone on its line is kept whatever its width. With words 40 wide, a space 5 wide and
        // width 100, "aa bb" (85) fits and "cc" starts the next line.
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QFont TInfoLabel::FittedFont() const
{
    const int width = this->width() - 2 * Margin();
    const int height = this->height() - 2 * Margin();
    QFont f = font();
    // Tries each pixel size from the label's own down to 7 and keeps the first where the lines fit
    // both ways. If none does, the 7-pixel font is returned; a font of 6 pixels or less is
    // returned unchanged.
    for (int px = f.pixelSize(); px > 6; --px) {
        f.setPixelSize(px);
        QFontMetrics fm(f);
        const QStringList lines = LinesAt(f, width);
        bool fits = int(lines.size()) * fm.lineSpacing() <= height;
        for (const QString& line : lines)
            fits = fits && fm.horizontalAdvance(line) <= width;
        if (fits)
            break;
    }
    return f;
}

QStringList TInfoLabel::Lines() const { return LinesAt(FittedFont(), width() - 2 * Margin()); }

int TInfoLabel::heightForWidth(int width) const
{
    QFont f = font();
    // Measured with the label's own font, not the fitted one.
    return int(LinesAt(f, width - 2 * Margin()).size()) * QFontMetrics(f).lineSpacing() + 2 * Margin();
}

void TInfoLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont f = FittedFont();
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    QFontMetrics fm(f);
    const QStringList lines = LinesAt(f, width() - 2 * Margin());
    // The block of lines is centred vertically, and each line is centred across the space between
    // the margins.
    int y = (height() - int(lines.size()) * fm.lineSpacing()) / 2;
    for (const QString& line : lines) {
        p.drawText(QRect(Margin(), y, width() - 2 * Margin(), fm.lineSpacing()), Qt::AlignCenter, line);
        y += fm.lineSpacing();
    }
}

TForm12::TForm12(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The box has no caption. An empty title would make Qt show the application's
    // name in the title bar; a blank one shows as nothing.
    setWindowTitle(" ");
    setFixedSize(U(434), U(343));
    setFont(ClassicFont(13));  // the form's font

    Label1 = new TInfoLabel(this);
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
