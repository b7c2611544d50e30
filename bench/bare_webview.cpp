// The yardstick of View: a bare QWebEngineView showing the page given, printing
// "loaded URL" when it has loaded as the preview program does.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) {
        std::printf("loaded %s\n", view.url().toEncoded().constData());
        std::fflush(stdout);
    });
    view.resize(812, 612);
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
