#include "application.h"

#include "core/errors.h"
#include "platform.h"

namespace musalbum {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Rider azovu");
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
