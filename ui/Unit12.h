// The information box: one text of the table in large type with an OK button.
#pragma once
#include <QDialog>
#include <QLabel>

class QPushButton;

namespace musalbum {

// The box's text, centred both ways and broken only between words (never inside
// an address), keeping a margin from both edges; a word too wide for the box
// makes the type smaller rather than being cut.
class TInfoLabel : public QLabel {
    Q_OBJECT
public:
    explicit TInfoLabel(QWidget* parent);
    // The font the text is drawn in and its lines, at the label's present width.
    QFont FittedFont() const;
    QStringList Lines() const;
    int Margin() const;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList LinesAt(const QFont& font, int width) const;
};

class TForm12 : public QDialog {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent);

    TInfoLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    void Button1Click();
};

}  // namespace musalbum
