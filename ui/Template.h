// The frame style dialog: font, colour and background of one frame of the web album.
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>
#include <cstdint>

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
    // Works on s.EditStyle (and AlbumListFont, HeaderText); the caller puts the
    // frame's style there first and copies EditStyle back once the dialog has closed.
    TForm10(State& s, QWidget* parent);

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

    State& state;
};

}  // namespace musalbum
