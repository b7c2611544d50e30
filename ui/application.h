// The application object: title "Rider azovu" and the default error box.
#pragma once
#include <QApplication>

namespace musalbum {

// The name of the desktop entry, AppStream component and icon.
constexpr char DesktopId[] = "org.example.RiderAzovu";
// The file type the desktop gives album files.
constexpr char AlbumMimeType[] = "application/x-rider-azovu-album";

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    // Nothing may cross the event loop uncaught: errors of the program go to the error box.
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace musalbum
