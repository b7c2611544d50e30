// The platform layer: system dialogs behind one interface (so tests can answer
// them), the error box, text conversion and the system's language list.
#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace musalbum {

class AppError;

// Bytes of the core <-> QString at the widget boundary.
inline QString Q(const std::string& s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }
inline std::string S(const QString& s)
{
    QByteArray b = s.toLocal8Bit();
    return std::string(b.constData(), std::size_t(b.size()));
}

// A common file dialog's settings, kept by its owner between showings.
struct TFileDialog {
    bool Save = false;
    QString Filter;      // "Description|*.a;*.b|Other|*.*"
    QString DefaultExt;  // without the dot; added to a typed name without one
    QString InitialDir;
    QString FileName;    // the last chosen name, full path
    bool OverwritePrompt = false;
    bool FileMustExist = false;
    bool PathMustExist = false;

    // Shows the dialog through SystemDialogs; true, FileName set and the current
    // directory moved to its folder on a choice.
    bool Execute(QWidget* parent);
};

// A filter "Description|*.a; *.b|Other|*.*" as Qt's name filters
// "Description (*.a *.b);;Other (*)".
QString QtNameFilters(const QString& filter);

// The system's dialogs and boxes. The real one shows Qt's; tests install a
// scripted one with preset answers.
class SystemDialogs {
public:
    virtual ~SystemDialogs() = default;
    // Returns the chosen full path, or an empty string when cancelled.
    virtual QString chooseFile(QWidget* parent, const TFileDialog& dialog) = 0;
    // Font with its colour; false when cancelled.
    virtual bool chooseFont(QWidget* parent, QFont& font, QColor& color) = 0;
    virtual bool chooseColor(QWidget* parent, QColor& color) = 0;
    // The Yes/No question (question icon, Yes default, Escape answers No).
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // The application's error box: title "Rider azovu", error icon, OK.
    // detail: which file and why, shown as the box's detail text; empty for none.
    virtual void showError(QWidget* parent, const QString& text, const QString& detail) = 0;
    // The question before closing with unsaved changes: Save, Discard or Cancel.
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer askSaveChanges(QWidget* parent, const QString& text) = 0;
    // A note of what the program did (information icon, OK); with otherChoice, a
    // second button of that text: true when it was chosen.
    virtual bool showNote(QWidget* parent, const QString& text, const QString& otherChoice = {}) = 0;

    static SystemDialogs& instance();
    static void setInstance(SystemDialogs* dialogs);  // nullptr restores the real one
};

// Qt's own dialogs, and a font chooser of our own that has a colour.
class QtSystemDialogs : public SystemDialogs {
public:
    QString chooseFile(QWidget* parent, const TFileDialog& dialog) override;
    bool chooseFont(QWidget* parent, QFont& font, QColor& color) override;
    bool chooseColor(QWidget* parent, QColor& color) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void showError(QWidget* parent, const QString& text, const QString& detail) override;
    SaveAnswer askSaveChanges(QWidget* parent, const QString& text) override;
    bool showNote(QWidget* parent, const QString& text, const QString& otherChoice = {}) override;
};

// The error box: the window manager cuts a title wider than the box, so the box
// is made at least as wide as its title needs.
int ErrorBoxMinimumWidth(const QWidget* box, const QString& title);

// Shows an error of the program in the error box, with the "." rule.
void ReportError(QWidget* parent, const std::string& message, const std::string& detail = {});

// Runs a command as the event loop does: an AppError goes to the error box.
void RunCommand(QWidget* parent, const std::function<void()>& command);

// The system dialogs speak the interface language: Qt's translations are
// installed for Russian and removed for English, and the program's own texts
// in them follow.
void SetSystemDialogsLanguage(unsigned char lang);
// The language the system dialogs speak.
unsigned char SystemDialogsLanguage();

// The system's list of languages, each named in the system's display language.
std::vector<std::string> SystemLanguageNames();

// The process's current directory as bytes.
std::string CurrentDir();
// Makes dir the current directory; false when it cannot be entered.
bool SetCurrentDir(const std::string& dir);

// A system colour value 0x00BBGGRR of a QColor, as the colour dialogs give it.
unsigned SystemColor(const QColor& c);
// Character height in pixels of a chosen font.
int FontPixelHeight(const QFont& f);

}  // namespace musalbum
