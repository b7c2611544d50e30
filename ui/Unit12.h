// The information box: one text of the table in large type with an OK button.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace musalbum {

class TForm12 : public QDialog {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent);

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    void Button1Click();

    // There is no Cancel: Escape and the window manager's close do nothing.
    void reject() override {}
};

}  // namespace musalbum
