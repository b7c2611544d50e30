#include "application.h"

#include <QIcon>
#include <new>
#include <unistd.h>

#include "core/text/errors.h"
#include "core/text/texts.h"
#include "design.h"
#include "platform.h"

// The pictures live in a static library, whose resources are not registered by themselves.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace musalbum {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InitResources();
    // As root the preview's browser engine will not start inside its sandbox and
    // ends the whole program, the unsaved catalog with it: there it runs without.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setApplicationName("Rider azovu");
    // Lets the desktop match the window to its entry (and so to its icon).
    setDesktopFileName(DesktopId);
    // The main window and every dialog carry the program's icon, for window lists
    // that do not look at the entry: the installed pictures, built in, so that the
    // icon shows also before installing.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/%1x%1/apps/%2.png").arg(size).arg(DesktopId));
    setWindowIcon(icon);
    InstallFontSubstitutions();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        ReportError(activeWindow(), e.what(), e.detail());
    } catch (const std::bad_alloc&) {
        ReportError(activeWindow(), Text(TextId::OutOfMemoryCommand, SystemDialogsLanguage()));
    } catch (const std::exception& e) {
        ReportError(activeWindow(), e.what());
    }
    return true;
}

}  // namespace musalbum
