// The design rules every window follows: design units, placing, fonts, sizes, centring.
#pragma once
#include <QFont>
#include <QSize>

class QWidget;

namespace musalbum {

// Places and sizes are given in design units at 120 dpi; Qt's logical pixel is 1/96 inch.
constexpr int U(int designUnits) { return designUnits * 4 / 5; }

// A control at x, y of width by height, all in design units.
void Place(QWidget* w, int x, int y, int width, int height);

// The classic dialog font the windows name; the application maps it onto a face it has.
inline constexpr const char* ClassicFontFamily = "MS Sans Serif";

// The windows name two faces of their first platform, the classic dialog font
// and Arial. Here both are drawn by Arial's metric twin (Liberation Sans) at 90%
// of its width: at full width the substitute overruns the places designed for
// the originals' small hinted type ("Исполнитель" under the artist list,
// "Переименовать" on its button). The caption test measures every caption.
inline constexpr int NamedFaceStretch = 90;
// Maps the classic dialog font onto its substitute; the application calls it once.
void InstallFontSubstitutions();

// A font of the given family, its height in design units.
QFont DesignFont(const char* family, int designPixels, bool bold = false);
// The classic dialog font at a height in design units.
inline QFont ClassicFont(int designPixels, bool bold = false)
{
    return DesignFont(ClassicFontFamily, designPixels, bold);
}

// A usual frame (borders and title bar) in design units at 120 dpi.
constexpr int DesignFrameWidth = 8;
constexpr int DesignFrameHeight = 32;

// The client area of a window whose outer size is given in design units: the
// outer size less a usual frame, scaled.
constexpr QSize ClientSize(int outerWidth, int outerHeight)
{
    return QSize(U(outerWidth - DesignFrameWidth), U(outerHeight - DesignFrameHeight));
}

// Moves a window to the middle of the primary screen's free area.
void CenterOnScreen(QWidget* w);

}  // namespace musalbum
