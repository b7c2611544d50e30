// The preview window: the last written index page in an embedded web browser.
#pragma once
#include <QDialog>

#include "core/catalog.h"

class QPushButton;
class QWebEngineView;

namespace musalbum {

class TForm16 : public QDialog {
    Q_OBJECT
public:
    TForm16(const State& s, QWidget* parent);

    QWebEngineView* WebBrowser1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK

    void FormCreate();
    void BitBtn1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const State& state;
};

}  // namespace musalbum
