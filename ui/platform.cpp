#include "platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "core/errors.h"
#include "core/texts.h"

namespace musalbum {

namespace {

SystemDialogs* g_dialogs = nullptr;

// "Desc|*.a; *.b|Other|*.*" -> Qt's "Desc (*.a *.b);;Other (*.*)".
QString QtFilter(const QString& filter)
{
    QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        out << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

}  // namespace

bool TFileDialog::Execute(QWidget* parent)
{
    QString chosen = SystemDialogs::instance().chooseFile(parent, *this);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

SystemDialogs& SystemDialogs::instance()
{
    static QtSystemDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void SystemDialogs::setInstance(SystemDialogs* dialogs) { g_dialogs = dialogs; }

QString QtSystemDialogs::chooseFile(QWidget* parent, const TFileDialog& d)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(d.Save || !d.FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!d.Filter.isEmpty())
        dialog.setNameFilter(QtFilter(d.Filter));
    if (!d.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(d.DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.OverwritePrompt);
    dialog.setDirectory(d.InitialDir.isEmpty() ? QDir::currentPath() : d.InitialDir);
    if (!d.FileName.isEmpty())
        dialog.selectFile(QFileInfo(d.FileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString chosen = dialog.selectedFiles().first();
    // The system dialogs move the process's current directory, as the album
    // directory dialog expects.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return chosen;
}

namespace {

// The font dialog with a colour button beside it.
class FontWithColorDialog : public QFontDialog {
public:
    FontWithColorDialog(const QFont& font, const QColor& color, QWidget* parent)
        : QFontDialog(font, parent), m_color(color)
    {
        setOption(QFontDialog::DontUseNativeDialog);
        m_button = new QPushButton(this);
        updateButton();
        if (auto* box = findChild<QDialogButtonBox*>())
            box->addButton(m_button, QDialogButtonBox::ActionRole);
        connect(m_button, &QPushButton::clicked, this, [this] {
            QColor c = QColorDialog::getColor(m_color, this);
            if (c.isValid()) {
                m_color = c;
                updateButton();
            }
        });
    }
    QColor color() const { return m_color; }

private:
    void updateButton()
    {
        m_button->setText("Color...");
        QPixmap swatch(16, 16);
        swatch.fill(m_color);
        m_button->setIcon(QIcon(swatch));
    }
    QColor m_color;
    QPushButton* m_button = nullptr;
};

}  // namespace

bool QtSystemDialogs::chooseFont(QWidget* parent, QFont& font, QColor& color)
{
    FontWithColorDialog dialog(font, color, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    color = dialog.color();
    return true;
}

bool QtSystemDialogs::chooseColor(QWidget* parent, QColor& color)
{
    QColor c = QColorDialog::getColor(color, parent);
    if (!c.isValid())
        return false;
    color = c;
    return true;
}

bool QtSystemDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() != QMessageBox::No;
}

void QtSystemDialogs::showError(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, "Rider azovu", text, QMessageBox::Ok, parent);
    box.exec();
}

QString ScriptedDialogs::chooseFile(QWidget*, const TFileDialog& dialog)
{
    fileDialogs.push_back(dialog);
    if (files.empty())
        return QString();
    QString f = files.front();
    files.pop_front();
    return f;
}

bool ScriptedDialogs::chooseFont(QWidget*, QFont& font, QColor& color)
{
    if (fonts.empty())
        return false;
    FontAnswer a = fonts.front();
    fonts.pop_front();
    if (a.ok) {
        font = a.font;
        color = a.color;
    }
    return a.ok;
}

bool ScriptedDialogs::chooseColor(QWidget*, QColor& color)
{
    if (colors.empty())
        return false;
    auto a = colors.front();
    colors.pop_front();
    if (a.first)
        color = a.second;
    return a.first;
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& title, const QString& text)
{
    questions << title + "|" + text;
    if (answers.empty())
        return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::showError(QWidget*, const QString& text) { errors << text; }

void ReportError(QWidget* parent, const std::string& message)
{
    SystemDialogs::instance().showError(parent, Q(ErrorBoxText(message)));
}

void RunCommand(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
    } catch (const AppError& e) {
        ReportError(parent, e.what());
    }
}

namespace {

// The language part of a locale name such as "ru_RU.UTF-8".
QLocale::Language LanguageOf(const QString& localeName)
{
    QString n = localeName.section('.', 0, 0).section('@', 0, 0);
    if (n.isEmpty() || n == "C" || n == "POSIX")
        return QLocale::C;
    return QLocale(n).language();
}

QString EnvLocale(const char* name)
{
    const char* v = std::getenv(name);
    return v ? QString::fromLocal8Bit(v) : QString();
}

}  // namespace

std::vector<std::string> SystemLanguageNames()
{
    const bool russianDisplay = RussianLocale(DisplayLocale());

    // The locales the system offers: the installed ones and those in use.
    QStringList locales = QDir("/usr/lib/locale").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        locales << EnvLocale(var);
    for (const QString& l : EnvLocale("LANGUAGE").split(':', Qt::SkipEmptyParts))
        locales << l;

    std::vector<std::string> names;
    std::vector<QLocale::Language> seen;
    for (const QString& l : locales) {
        QLocale::Language lang = LanguageOf(l);
        if (lang == QLocale::C || lang == QLocale::AnyLanguage)
            continue;
        if (std::find(seen.begin(), seen.end(), lang) != seen.end())
            continue;
        seen.push_back(lang);
        if (russianDisplay && lang == QLocale::Russian)
            names.push_back("Русский");
        else
            names.push_back(S(QLocale::languageToString(lang)));
    }
    return names;
}

std::string CurrentDir()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

unsigned SystemColor(const QColor& c)
{
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

int FontPixelHeight(const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return QFontInfo(f).pixelSize();
}

}  // namespace musalbum
