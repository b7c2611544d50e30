// The yardstick of the main window's start: a bare Qt Widgets window of about
// its make (a menu bar and two lists), nothing read and nothing set up.
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("BareWindow");
    for (const char* menu : {"File", "Artist", "Album", "Song", "View"})
        window.menuBar()->addMenu(menu)->addAction("Command");
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    for (int i = 0; i < 2; ++i) {
        auto* list = new QComboBox(central);
        list->addItems({"One", "Two", "Three"});
        layout->addWidget(list);
    }
    window.setCentralWidget(central);
    window.resize(657, 312);
    window.show();
    return app.exec();
}
