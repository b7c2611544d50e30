// musalbum-preview: the View window of musalbum, a program of its own so that
// the main window starts without the browser engine and a crash of the browser
// cannot take the catalog with it.
//
//   musalbum-preview [--lang en|ru] [--listen] PAGE
//
// It prints "loaded URL" on its standard output each time a page has loaded.
// With --listen it reads lines "en PAGE" or "ru PAGE" from its standard input,
// showing each page in the same window, and ends when the input ends.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/catalog/catalog.h"
#include "core/text/texts.h"
#include "ui/application.h"
#include "ui/platform.h"
#include "ui/preview/Unit16.h"

namespace {

bool LanguageOf(const std::string& name, unsigned char* lang)
{
    if (name != "en" && name != "ru")
        return false;
    *lang = name == "ru" ? musalbum::LangRussian : musalbum::LangEnglish;
    return true;
}

int Usage()
{
    std::fputs("Usage: musalbum-preview [--lang en|ru] [--listen] PAGE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace musalbum;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TApplication app(argc, argv);
    State state;
    state.LangIndex = LocaleLanguage();
    bool listen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lang" && i + 1 < argc) {
            if (!LanguageOf(argv[++i], &state.LangIndex))
                return Usage();
        } else if (arg == "--listen") {
            listen = true;
        } else if (state.IndexPage.empty() && !arg.empty() && arg[0] != '-') {
            state.IndexPage = arg;
        } else {
            return Usage();
        }
    }
    if (state.IndexPage.empty())
        return Usage();
    SetSystemDialogsLanguage(state.LangIndex);

    TForm16 form(state, nullptr);
    QObject::connect(&form, &QDialog::finished, &app, &QCoreApplication::quit);
    QObject::connect(form.WebBrowser1, &QWebEngineView::loadFinished, [&](bool) {
        const QByteArray url = form.WebBrowser1->url().toEncoded();
        std::fprintf(stdout, "loaded %s\n", url.constData());
        std::fflush(stdout);
    });

    // The main window's further pages, a line each; its end ends the preview too.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(listen);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buf, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.size() < 4 || line[2] != ' ' || !LanguageOf(line.substr(0, 2), &state.LangIndex))
                continue;
            state.IndexPage = line.substr(3);
            SetSystemDialogsLanguage(state.LangIndex);
            form.FormCreate();
            form.showNormal();
            form.raise();
            form.activateWindow();
        }
    });

    // Asked for by a key or a click in the main window: it takes the keys at once.
    form.show();
    form.activateWindow();
    return app.exec();
}
