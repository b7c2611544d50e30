// The View window's program, musalbum-preview, as the main window runs it: the
// browser engine lives in that process alone.
#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace musalbum {

class TPreviewProcess : public QObject {
    Q_OBJECT
public:
    explicit TPreviewProcess(QObject* parent = nullptr);
    // The preview closes with the window that started it.
    ~TPreviewProcess() override;

    // Shows the page: a running preview shows it in its window, else one is
    // started. False when the program could not be started.
    bool Show(const std::string& page, unsigned char lang);

    QProcess& Process() { return m_process; }
    // The pages the preview has reported loaded, oldest first (the last few).
    const QStringList& Loaded() const { return m_loaded; }

    // Where musalbum-preview is: beside the running program (the build tree),
    // else in the installed program folder below the prefix.
    static QString ProgramPath();
    // Tests run it from elsewhere; empty restores the search.
    static void SetProgramPath(const QString& path);

signals:
    void PageLoaded(const QString& url);

private:
    void ReadOutput();

    QProcess m_process;
    QByteArray m_output;
    QStringList m_loaded;
};

}  // namespace musalbum
