// The frame style dialog: font, colour and background of one frame of the web album.
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>
#include <cstdint>
#include <string>

#include "core/catalog/catalog.h"
#include "design.h"
#include "platform.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace musalbum {

// The designed 548 x 244, 8 design units taller: the usual frame would leave
// the OK button touching the bottom edge.
inline constexpr QSize FrameStyleClientSize = ClientSize(548, 244 + 8);

class TForm10 : public QDialog {
    Q_OBJECT
public:
    // The style of the frame named by `frame`, started from `style`; the state
    // gives the language, the header text, the album list font and the site's
    // folder and is not written. What the user chose is read back once the
    // dialog has closed.
    TForm10(const State& s, TextId frame, const TFrameStyle& style, QWidget* parent);

    const TFrameStyle& Style() const { return m_style; }
    const std::string& HeaderText() const { return m_headerText; }
    const TFontStyle& AlbumListFont() const { return m_albumListFont; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    // The dialog's own common dialogs; each reopens with its last choice.
    QFont FontDialog1Font;
    QColor FontDialog1Color;
    TFileDialog OpenDialog1;
    QColor ColorDialog1Color;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    static std::uint32_t ChangeColor(std::uint32_t systemColor);
    void BitBtn2Click();
    void BitBtn3Click();
    void Edit2Change();

    // There is no Cancel: Escape and the window manager's close do nothing.
    void reject() override {}

private:
    // Runs the font chooser; false when cancelled.
    bool ChooseFont(std::int32_t& size, ShortString<FontNameCapacity>& name, std::uint32_t& color);

    const State& state;
    TextId m_frame;
    TFrameStyle m_style;
    std::string m_headerText;
    TFontStyle m_albumListFont;
};

}  // namespace musalbum
