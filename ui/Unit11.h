// The copyright dialog: composes the footer line of the artist list page, or removes it.
#pragma once
#include <QDialog>

#include "core/catalog/catalog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace musalbum {

class TForm11 : public QDialog {
    Q_OBJECT
public:
    TForm11(State& s, QWidget* parent);

    QCheckBox* CheckBox4 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel

    void Button1Click();
    void ComboBox1Change();
    void FormCreate();
    void BitBtn2Click();

private:
    State& state;
    bool m_changing = false;
};

}  // namespace musalbum
