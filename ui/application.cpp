#include "application.h"

#include <QIcon>

#include "core/errors.h"
#include "design.h"
#include "platform.h"

// The pictures live in a static library, whose resources are not registered by themselves.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace musalbum {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InitResources();
    setApplicationName("Rider azovu");
    // Lets the desktop match the window to its entry (and so to its icon).
    setDesktopFileName(DesktopId);
    // The installed icon, for window lists that do not look at the entry.
    setWindowIcon(QIcon::fromTheme(DesktopId));
    // The windows name the classic dialog font; its closest metric twin here is
    // the Arial-compatible face.
    QFont::insertSubstitutions(ClassicFontFamily, {"Liberation Sans", "Arial"});
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        ReportError(activeWindow(), e.what());
    } catch (const std::exception& e) {
        ReportError(activeWindow(), e.what());
    }
    return true;
}

}  // namespace musalbum
