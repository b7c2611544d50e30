// The font chooser of the style dialogs: a face, a character height in pixels
// and a colour, with a sample in all three.
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace musalbum {

// A face the font list names with its foundry ("Nimbus Mono PS [UKWN]") as the
// family alone: the pages name it, and no browser knows the foundry.
QString FamilyWithoutFoundry(const QString& family);

// The faces the program names are listed among the system's.
class TFontChooser : public QDialog {
    Q_OBJECT
public:
    TFontChooser(const QFont& font, const QColor& color, QWidget* parent);
    QFont font() const { return m_font; }
    QColor color() const { return m_color; }

    QListWidget* Families = nullptr;
    QSpinBox* Size = nullptr;
    QPushButton* ColorButton = nullptr;
    QLabel* Sample = nullptr;

private:
    void ShowChoice();
    QFont m_font;
    QColor m_color;
};

}  // namespace musalbum
