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

#include "core/errors.h"
#include "core/texts.h"
#include "design.h"

namespace musalbum {

namespace {

SystemDialogs* g_dialogs = nullptr;

}  // namespace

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
        dialog.setNameFilter(QtNameFilters(d.Filter));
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

unsigned char g_dialogsLanguage = LangEnglish;

// Qt's own wording of its font dialog, in the interface language once Qt's
// translations are installed.
QString QtFontDialogText(const char* text) { return QCoreApplication::translate("QFontDialog", text); }

}  // namespace

TFontChooser::TFontChooser(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent), m_color(color)
{
    setWindowTitle(QtFontDialogText("Select Font"));
    auto* familyLabel = new QLabel(QtFontDialogText("&Font"), this);
    Families = new QListWidget(this);
    Families->setObjectName("Families");
    QStringList families = QFontDatabase::families();
    // The faces the program's windows and pages name, drawn by their substitutes here.
    for (const char* named : {"Arial", ClassicFontFamily})
        if (!families.contains(named))
            families << named;
    families.sort(Qt::CaseInsensitive);
    Families->addItems(families);
    familyLabel->setBuddy(Families);

    auto* sizeLabel = new QLabel(QtFontDialogText("&Size"), this);
    Size = new QSpinBox(this);
    Size->setObjectName("Size");
    Size->setRange(1, 999);
    sizeLabel->setBuddy(Size);

    ColorButton = new QPushButton(Q(Text(TextId::ColorButton, g_dialogsLanguage)), this);
    ColorButton->setObjectName("ColorButton");

    auto* sampleBox = new QGroupBox(QtFontDialogText("Sample"), this);
    Sample = new QLabel("AaBbYyZz", sampleBox);
    Sample->setObjectName("Sample");
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumHeight(60);
    (new QVBoxLayout(sampleBox))->addWidget(Sample);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(Families, 1, 0, 3, 1);
    grid->addWidget(sizeLabel, 0, 1);
    grid->addWidget(Size, 1, 1);
    grid->addWidget(ColorButton, 2, 1, Qt::AlignTop);
    grid->addWidget(sampleBox, 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    QList<QListWidgetItem*> start = Families->findItems(font.family(), Qt::MatchFixedString);
    if (!start.isEmpty())
        Families->setCurrentItem(start.first());
    Size->setValue(FontPixelHeight(font));
    m_font = font;
    ShowChoice();

    connect(Families, &QListWidget::currentTextChanged, this, [this] { ShowChoice(); });
    connect(Size, &QSpinBox::valueChanged, this, [this] { ShowChoice(); });
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        QColor c = m_color;
        if (SystemDialogs::instance().chooseColor(this, c)) {
            m_color = c;
            ShowChoice();
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 380);
}

void TFontChooser::ShowChoice()
{
    if (QListWidgetItem* item = Families->currentItem())
        m_font.setFamily(item->text());
    m_font.setPixelSize(Size->value());
    Sample->setFont(m_font);
    QPalette p = Sample->palette();
    p.setColor(QPalette::WindowText, m_color);
    Sample->setPalette(p);
    QPixmap swatch(16, 16);
    swatch.fill(m_color);
    ColorButton->setIcon(QIcon(swatch));
}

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

namespace {

// Qt 6 asks for the file types of its file dialog ("Folder", "Drive") under a
// context its Russian translation does not have yet; the same texts are there
// under the file dialog's own context.
class TFileTypeTranslator : public QTranslator {
public:
    TFileTypeTranslator(const QTranslator* qt, QObject* parent) : QTranslator(parent), m_qt(qt) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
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
    static QTranslator* russian = nullptr;
    static QTranslator* fileTypes = nullptr;
    if (lang == LangRussian && !russian) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(t);
            russian = t;
            fileTypes = new TFileTypeTranslator(t, QCoreApplication::instance());
            QCoreApplication::installTranslator(fileTypes);
        } else {
            delete t;  // Qt's texts stay English
        }
    } else if (lang != LangRussian && russian) {
        QCoreApplication::removeTranslator(fileTypes);
        QCoreApplication::removeTranslator(russian);
        delete fileTypes;
        delete russian;
        fileTypes = nullptr;
        russian = nullptr;
    }
}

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
