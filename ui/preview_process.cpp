/*
 * Runs the preview program as a child process and hands it pages. The first Show starts it with
 * the page on its command line; while it runs, later Shows write a "lang page" line to its
 * standard input instead. ReadOutput reads its standard output line by line, keeps each "loaded
 * URL" in a short history and emits PageLoaded. The destructor closes the child's input so that it
 * exits, and kills it if it does not.
 */
#include "preview_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/text/texts.h"
#include "platform.h"

namespace musalbum {

namespace {

// Shared by every TPreviewProcess; empty means ProgramPath searches.
QString g_programPath;

constexpr const char* ProgramName = "musalbum-preview";

const char* LanguageName(unsigned char lang) { return lang == LangRussian ? "ru" : "en"; }

}  // namespace

TPreviewProcess::TPreviewProcess(QObject* parent) : QObject(parent)
{
    // The browser's own complaints go where the window's go.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &TPreviewProcess::ReadOutput);
}

TPreviewProcess::~TPreviewProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Keeps ReadOutput from running, and PageLoaded from being emitted, while the object is being
    // destroyed and the child's last output arrives.
    disconnect(&m_process, nullptr, this, nullptr);
    m_process.closeWriteChannel();  // its input ends: it closes itself
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void TPreviewProcess::SetProgramPath(const QString& path) { g_programPath = path; }

QString TPreviewProcess::ProgramPath()
{
    if (!g_programPath.isEmpty())
        return g_programPath;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(ProgramName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    // cleanPath resolves any ".." in the configured relative folder against the program's own
    // folder.
    return QDir::cleanPath(here.filePath(QStringLiteral(MUSALBUM_PREVIEW_FROM_BIN "/") + ProgramName));
}

bool TPreviewProcess::Show(const std::string& page, unsigned char lang)
{
    // For Russian and "/a/index.htm" this is "ru /a/index.htm\n", the form that the preview's
    // --listen reader splits at index 2.
    const QByteArray line = QByteArray(LanguageName(lang)) + ' ' + QByteArray::fromStdString(page) + '\n';
    // The running preview shows the page anew and comes to the front; a name
    // with a line break in it needs a preview of its own.
    if (m_process.state() == QProcess::Running && line.count('\n') == 1 &&
        m_process.write(line) == line.size())
        return true;
    // A child that is still starting, or one that took only part of the line, is killed first, so
    // that only one preview runs.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // A partial line from the old child must not join the new child's output.
    m_output.clear();
    m_process.start(ProgramPath(), {"--lang", LanguageName(lang), "--listen", Q(page)});
    return m_process.waitForStarted(10000);
}

void TPreviewProcess::ReadOutput()
{
    m_output += m_process.readAllStandardOutput();
    // An unfinished last line stays in m_output until the rest of it arrives.
    for (qsizetype end; (end = m_output.indexOf('\n')) >= 0; m_output.remove(0, end + 1)) {
        const QByteArray line = m_output.left(end);
        if (!line.startsWith("loaded "))
            continue;
        // Seven is the length of "loaded "; the preview prints the URL encoded, so Latin-1 loses
        // nothing.
        const QString url = QString::fromLatin1(line.mid(7));
        m_loaded << url;
        // Only the 16 newest URLs are kept.
        while (m_loaded.size() > 16)
            m_loaded.removeFirst();
        emit PageLoaded(url);
    }
}

}  // namespace musalbum
