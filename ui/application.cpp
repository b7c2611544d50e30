#include "application.h"

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>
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

namespace {

// A dialog has closed. The window system gives the activation back to the
// window that asked only on some desktops, and a click that closes a box and
// the dialog under it at once can leave no window active (no keys reach the
// window): here the nearest window still shown is made active again.
void ReturnActivation(QWidget* closed)
{
    QPointer<QWidget> owner = closed->parentWidget();
    if (!owner)
        return;
    QTimer::singleShot(0, owner, [owner] {
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        QWidget* back = QApplication::activeModalWidget();
        if (!back)
            for (back = owner; back && !back->window()->isVisible();)
                back = back->window()->parentWidget();
        if (back)
            back->window()->activateWindow();
    });
}

}  // namespace

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Hide && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        if (widget->isWindow() && widget->windowType() == Qt::Dialog)
            ReturnActivation(widget);
    }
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
