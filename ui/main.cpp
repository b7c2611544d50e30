// The program's entry: the application, its main window and the message loop.
#include "application.h"
#include "musalbum.h"

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    musalbum::TApplication app(argc, argv);
    musalbum::TRiderAzovu window;
    window.show();
    return app.exec();
}
