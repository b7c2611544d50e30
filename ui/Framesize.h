// The frame size dialog: the header frame's height and the artist list's width in percent.
#pragma once
#include <QDialog>

#include "core/catalog/catalog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace musalbum {

class TFrameSizeForm : public QDialog {
    Q_OBJECT
public:
    TFrameSizeForm(State& s, QWidget* parent);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel

    void FormCreate();
    void BitBtn2Click();
    // Stores both values or, on a refused entry, nothing; raises AppError then.
    void BitBtn1Click();

private:
    State& state;
};

}  // namespace musalbum
