// Window tests run the real windows on the offscreen platform.
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

#include "application.h"
#include "preview_process.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A child run as the program runs leaves the browser's sandbox to the program.
    if (!std::getenv("MUSALBUM_TEST_AS_PROGRAM"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QString runtime = QDir::temp().filePath("musalbum-test-runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit().constData(), 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    testing::InitGoogleTest(&argc, argv);
    musalbum::TApplication app(argc, argv);
    musalbum::TPreviewProcess::SetProgramPath(MUSALBUM_PREVIEW);
    return RUN_ALL_TESTS();
}
