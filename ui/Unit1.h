// The name entry dialog: one line of text for a new or renamed artist, album or song, or the site URL.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace musalbum {

struct State;

class TAddName : public QDialog {
    Q_OBJECT
public:
    // Reads EnteredName and the mode flags of state; writes EnteredName and NameAccepted.
    TAddName(State& state, QWidget* owner);

    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel

    void FormCreate();

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    // Esc and the close box end the dialog as Cancel does.
    void reject() override;

private:
    State& state;
    // The text the edit box started with and the bytes it stands for, so that a
    // name accepted unedited keeps its bytes (which need not be valid UTF-8).
    QString m_startText;
    std::string m_startBytes;
};

// The dialog while it is shown.
extern TAddName* AddName;

}  // namespace musalbum
