/*
 * Supplies the program's desktop dialogs through SystemDialogs, whose instance is the Qt-based
 * QtSystemDialogs unless setInstance has put another in its place. Commands run through
 * RunCommand, so an AppError they throw is shown by ReportError. The dialogs' language is a global
 * set by SetSystemDialogsLanguage, which also installs or removes Qt's Russian translators. Thin
 * POSIX and Qt helpers follow for the current directory, the system languages, a colour packing
 * and a font's pixel height.
 */
#include "platform.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "core/text/errors.h"
#include "font_chooser.h"
#include "core/text/texts.h"
#include "design.h"

namespace musalbum {

namespace {

// Set by setInstance; while it is null, instance returns the built-in Qt dialogs.
SystemDialogs* g_dialogs = nullptr;

}  // namespace

// Example: "Album files (*.mal)|*.mal;*.MAL|All|*.*" gives "Album files (*.mal *.MAL);;All (*)". A
// trailing description with no pattern part is dropped.
QString QtNameFilters(const QString& filter)
{
    // A description may carry its own pattern list; Qt shows the one it filters by.
    static const QRegularExpression ownList(R"(\s*\([^()]*\)\s*$)");
    QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            QString pattern = p.trimmed();
            if (pattern == "*.*")
                pattern = "*";  // every file, also one without a dot in its name
            // Empty and repeated patterns are skipped, so "*.mal;;*.mal" gives one pattern.
            if (!pattern.isEmpty() && !patterns.contains(pattern))
                patterns << pattern;
        }
        QString description = QString(parts[i]).remove(ownList).trimmed();
        out << description + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

bool TFileDialog::Execute(QWidget* parent)
{
    QString chosen = SystemDialogs::instance().chooseFile(parent, *this);
    // An empty result means the dialog was cancelled; FileName then keeps its old value.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    // A chosen file moves the process's current directory to its folder, as the
    // album directory dialog expects.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return true;
}

SystemDialogs& SystemDialogs::instance()
{
    // Built on the first call and used whenever no other instance is set.
    static QtSystemDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void SystemDialogs::setInstance(SystemDialogs* dialogs) { g_dialogs = dialogs; }

QString QtSystemDialogs::chooseFile(QWidget* parent, const TFileDialog& d)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog with FileMustExist requires an existing file; saving accepts any name.
    dialog.setFileMode(d.Save || !d.FileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!d.Filter.isEmpty())
        dialog.setNameFilter(QtNameFilters(d.Filter));
    if (!d.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(d.DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.OverwritePrompt);
    dialog.setDirectory(d.InitialDir.isEmpty() ? QDir::currentPath() : d.InitialDir);
    // Only the name part is preselected; the folder comes from InitialDir or the current
    // directory.
    if (!d.FileName.isEmpty())
        dialog.selectFile(QFileInfo(d.FileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

namespace {

unsigned char g_dialogsLanguage = LangEnglish;

}  // namespace

// Starts as English until SetSystemDialogsLanguage changes it.
unsigned char SystemDialogsLanguage() { return g_dialogsLanguage; }

bool QtSystemDialogs::chooseFont(QWidget* parent, QFont& font, QColor& color)
{
    TFontChooser dialog(font, color, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.font();
    color = dialog.color();
    return true;
}

bool QtSystemDialogs::chooseColor(QWidget* parent, QColor& color)
{
    QColor c = QColorDialog::getColor(color, parent);
    // An invalid colour means the dialog was cancelled, and the given colour stays unchanged.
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
    // Escape maps to No through the escape button; every other result counts as yes.
    return box.exec() != QMessageBox::No;
}

int ErrorBoxMinimumWidth(const QWidget* box, const QString& title)
{
    // The title bar's font is the window manager's, commonly bold and a little
    // larger than the box's; room is left for the icon and three buttons.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const QFontMetrics metrics(titleFont);
    // Example: a title 80 px wide with a line height of 15 px gives 80 + 8 × 15 = 200 px.
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void QtSystemDialogs::showError(QWidget* parent, const QString& text, const QString& detail)
{
    const QString title = "Rider azovu";
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(detail);
    // QMessageBox sizes itself from its text alone; a row of its grid holds it wider.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(ErrorBoxMinimumWidth(&box, title), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

SystemDialogs::SaveAnswer QtSystemDialogs::askSaveChanges(QWidget* parent, const QString& text)
{
    // Button texts follow the dialogs' language, not the window's state.
    const unsigned char lang = g_dialogsLanguage;
    QMessageBox box(QMessageBox::Warning, "Rider azovu", text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(Q(Text(TextId::Save, lang)), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Q(Text(TextId::Discard, lang)), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Q(Text(TextId::Cancel, lang)), QMessageBox::RejectRole);
    save->setObjectName("Save");
    discard->setObjectName("Discard");
    cancel->setObjectName("Cancel");
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // Closing the box by Escape ends on the cancel button, and any unmatched result is also
    // treated as Cancel.
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

bool QtSystemDialogs::showNote(QWidget* parent, const QString& text, const QString& otherChoice)
{
    QMessageBox box(QMessageBox::Information, "Rider azovu", text, QMessageBox::Ok, parent);
    QPushButton* other = nullptr;
    if (!otherChoice.isEmpty()) {
        other = box.addButton(otherChoice, QMessageBox::ActionRole);
        other->setObjectName("OtherChoice");
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // True only when the extra button was the one clicked.
    return other && box.clickedButton() == other;
}

void ReportError(QWidget* parent, const std::string& message, const std::string& detail)
{
    SystemDialogs::instance().showError(parent, Q(ErrorBoxText(message)), Q(detail));
}

void RunCommand(QWidget* parent, const std::function<void()>& command)
{
    // Only AppError is reported here; any other exception passes on to the caller.
    try {
        command();
    } catch (const AppError& e) {
        ReportError(parent, e.what(), e.detail());
    }
}

namespace {

// The language part of a locale name such as "ru_RU.UTF-8".
QLocale::Language LanguageOf(const QString& localeName)
{
    // Example: "ru_RU.UTF-8" becomes "ru_RU", and "sr_RS@latin" becomes "sr_RS".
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

namespace {

// Qt 6 asks for the file types of its file dialog ("Folder", "Drive") under a
// context its Russian translation does not have yet; the same texts are there
// under the file dialog's own context.
class TFileTypeTranslator : public QTranslator {
public:
    TFileTypeTranslator(const QTranslator* qt, QObject* parent) : QTranslator(parent), m_qt(qt) {}
    // Reports not empty, so Qt consults it although it loads no file of its own.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // Other contexts return an empty string, so the remaining translators answer them.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_qt->translate("QFileDialog", sourceText, disambiguation, n);
    }

private:
    const QTranslator* m_qt;
};

}  // namespace

void SetSystemDialogsLanguage(unsigned char lang)
{
    g_dialogsLanguage = lang;
    // Qt's own texts, and the browser engine's (the preview's context menu).
    static QTranslator* russian = nullptr;
    static QTranslator* webEngine = nullptr;
    static QTranslator* fileTypes = nullptr;
    // Loaded only once; later Russian calls find the translators already installed.
    if (lang == LangRussian && !russian) {
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load("qtbase_ru", dir)) {
            QCoreApplication::installTranslator(t);
            russian = t;
            // Made only when qtbase_ru loaded, because it forwards to that translator.
            fileTypes = new TFileTypeTranslator(t, QCoreApplication::instance());
            QCoreApplication::installTranslator(fileTypes);
        } else {
            delete t;  // Qt's texts stay English
        }
        auto* w = new QTranslator(QCoreApplication::instance());
        if (w->load("qtwebengine_ru", dir)) {
            QCoreApplication::installTranslator(w);
            webEngine = w;
        } else {
            delete w;
        }
    } else if (lang != LangRussian && (russian || webEngine)) {
        // fileTypes comes first, so it is removed before the translator it reads from is deleted.
        for (QTranslator** t : {&fileTypes, &russian, &webEngine}) {
            if (*t)
                QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    }
}

std::vector<std::string> SystemLanguageNames()
{
    // Russian is then listed under its Russian name, and other languages under Qt's names.
    const bool russianDisplay = RussianLocale(DisplayLocale());

    // The locales the system offers: the installed ones and those in use.
    QStringList locales = QDir("/usr/lib/locale").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        locales << EnvLocale(var);
    for (const QString& l : EnvLocale("LANGUAGE").split(':', Qt::SkipEmptyParts))
        locales << l;

    std::vector<std::string> names;
    std::vector<QLocale::Language> seen;
    // Example: "ru_RU.UTF-8" and "ru_UA" both give Russian, which is listed once, in first-seen
    // order.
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
    // The buffer doubles on ERANGE (4096, 8192, …); any other error gives an empty string.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data());
}

// An empty name is refused without calling chdir.
bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

unsigned SystemColor(const QColor& c)
{
    // Red goes in the low byte. Example: pure red gives 0xFF and pure blue gives 0xFF0000.
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

int FontPixelHeight(const QFont& f)
{
    // Uses the pixel size when one is set; otherwise QFontInfo resolves it from the point size.
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return QFontInfo(f).pixelSize();
}

}  // namespace musalbum
