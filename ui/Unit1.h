// The name entry dialog: one line of text for a new or renamed artist, album or song, or the site URL.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace musalbum {

// What the name is for: a new artist or album, a new song (whose title may be
// left empty), a rename (starting with the old name), the site URL.
enum class NameMode { New, Song, Rename, URL };

class TAddName : public QDialog {
    Q_OBJECT
public:
    // start: the old name of a rename.
    TAddName(NameMode mode, const std::string& start, QWidget* owner);

    // The accepted name once the dialog has ended; nothing after Cancel, or
    // after OK on an empty name but for a song.
    const std::optional<std::string>& Result() const { return m_result; }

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
    NameMode m_mode;
    std::optional<std::string> m_result;
    // The text the edit box started with and the bytes it stands for, so that a
    // name accepted unedited keeps its bytes (which need not be valid UTF-8).
    QString m_startText;
    std::string m_startBytes;
};

// The dialog while it is shown.
extern TAddName* AddName;

}  // namespace musalbum
