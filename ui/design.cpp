/*
 * Turns design units into Qt pixels for placing controls and sizing fonts, maps the classic dialog
 * font onto a substitute face, and centres windows on the primary screen.
 */
#include "design.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace musalbum {

void Place(QWidget* w, int x, int y, int width, int height)
{
    // Every value goes through U, so a control placed at 100, 50 of 75 by 25 design units lands at
    // 80, 40 and measures 60 by 20 pixels.
    w->setGeometry(U(x), U(y), U(width), U(height));
}

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(ClassicFontFamily, {"Liberation Sans", "Arial"});
}

QFont DesignFont(const char* family, int designPixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(U(designPixels));
    f.setBold(bold);
    // Only the two named faces are narrowed; any other family keeps its full width.
    if (QString(family) == ClassicFontFamily || QString(family) == "Arial")
        f.setStretch(NamedFaceStretch);
    return f;
}

void CenterOnScreen(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

}  // namespace musalbum
