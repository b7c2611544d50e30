// Every caption of every window shows whole in both languages, measured with
// the metrics of the faces the fonts really resolve to.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "Framesize.h"
#include "ImportFolder.h"
#include "ImportSummary.h"
#include "Template.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit12.h"
#include "preview/Unit16.h"
#include "Unit3.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;

namespace {

// Free pixels a caption keeps from its control's edge on either side.
constexpr int Clearance = 2;

// Reports the class of the control's window, the control's object name, its caption and the family
// QFontInfo gives for the face really used. The last two values are the pixels needed and the
// pixels the control has.
QString Describe(const QWidget* w, const QString& text, int needed, int available)
{
    // Built by joining: a caption may hold "%1" of its own.
    return QString(w->window()->metaObject()->className()) + ' ' + w->objectName() + " \"" + text +
           "\" (" + QFontInfo(w->font()).family() + "): needs " + QString::number(needed) + " px, has " +
           QString::number(available);
}

// A sibling shown over w (later in the stacking order) that takes some of its rectangle.
bool Overlapped(const QWidget* w, QString* by)
{
    // A top-level widget has no siblings, so nothing can cover it.
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    // A parent's children list is its stacking order, so only children after w can be drawn over
    // it.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
        auto* other = qobject_cast<const QWidget*>(siblings[i]);
        // Hidden siblings and separate windows take nothing from w's rectangle.
        if (!other || !other->isVisibleTo(parent) || other->isWindow())
            continue;
        if (other->geometry().intersects(w->geometry())) {
            *by = other->objectName();
            return true;
        }
    }
    return false;
}

void CheckLabel(const QLabel* l, QStringList& problems)
{
    const QString text = l->text();
    QFontMetrics fm(l->font());
    // The label's contents rectangle less its margin on all four sides is the room the text really
    // has.
    const QRect contents = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
        // A wrapping label is checked by height alone: the height it needs at its current width
        // against the height it has.
        const int height = l->heightForWidth(l->width());
        if (height > l->height())
            problems << Describe(l, text, height, l->height()) + " (wrapped height)";
    } else {
        // Every line of a caption that has several.
        const QSize needed = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text).size();
        if (needed.width() > contents.width())
            problems << Describe(l, text, needed.width(), contents.width());
        if (needed.height() > contents.height())
            problems << Describe(l, text, needed.height(), contents.height()) + " (height)";
    }
    QString by;
    if (Overlapped(l, &by))
        problems << Describe(l, text, 0, 0) + " is covered by " + by;
}

void CheckButton(const QAbstractButton* b, QStringList& problems)
{
    const QString text = b->text();
    QFontMetrics fm(b->font());
    // Ampersands mark mnemonics and are not drawn, so they are removed before measuring.
    const int textWidth = fm.horizontalAdvance(QString(text).remove('&'));
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = text;
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    int available = 0;
    // The text plus two free pixels on each side; a 60-pixel caption needs 64.
    int needed = textWidth + 2 * Clearance;
    if (auto* check = qobject_cast<const QCheckBox*>(b)) {
        // For a check box the style's contents rectangle leaves out the indicator, so the space it
        // gives is the space left for the caption.
        available = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    } else {
        available = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).width();
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;  // the style's gap between picture and text
    }
    if (needed > available)
        problems << Describe(b, text, needed, available);
    QString by;
    if (Overlapped(b, &by))
        problems << Describe(b, text, 0, 0) + " is covered by " + by;
}

// Labels, buttons and check boxes that are shown, and the menu bar's entries.
QStringList CaptionProblems(QWidget* window)
{
    // Showing the window and processing events lets layouts settle, so the geometry measured is
    // the one on screen.
    window->show();
    QApplication::processEvents();
    QStringList problems;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window) && !l->text().isEmpty())
            CheckLabel(l, problems);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window) && !b->text().isEmpty())
            CheckButton(b, problems);
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        for (QAction* a : bar->actions()) {
            QRect r = bar->actionGeometry(a);
            // An action with an empty rectangle, or one reaching past the bar's right edge, is not
            // shown whole.
            if (r.isEmpty() || r.right() >= bar->width())
                problems << QString("menu bar entry \"%1\" is not shown whole").arg(a->text());
        }
    }
    window->hide();
    return problems;
}

void ExpectNone(const QStringList& problems)
{
    EXPECT_TRUE(problems.isEmpty()) << S(problems.join("\n"));
}

}  // namespace

TEST(CaptionsFit, EveryWindowInBothLanguages)
{
    using Make = std::function<std::unique_ptr<QWidget>(State&)>;
    // Each entry names a dialog and builds it from the window's state, so it takes the language
    // chosen for that window.
    const std::pair<const char*, Make> dialogs[] = {
        {"name entry", [](State&) { return std::make_unique<TAddName>(NameMode::New, "", nullptr); }},
        {"album directory",
         [](State& s) {
             auto d = std::make_unique<TForm3>(s, nullptr);
             // The album directory dialog is measured after its Button1Click, so the captions
             // shown after that click are the ones checked.
             d->Button1Click();
             return d;
         }},
        {"header frame",
         [](State& s) { return std::make_unique<TForm10>(s, TextId::HeaderFrame, s.HeaderStyle, nullptr); }},
        {"artist list frame",
         [](State& s) { return std::make_unique<TForm10>(s, TextId::ArtistListFrame, s.ListStyle, nullptr); }},
        {"frame size", [](State& s) { return std::make_unique<TFrameSizeForm>(s, nullptr); }},
        {"copyright", [](State& s) { return std::make_unique<TForm11>(s, nullptr); }},
        {"preview", [](State& s) { return std::make_unique<TForm16>(s, nullptr); }},
        {"import folder",
         [](State& s) { return std::make_unique<TImportFolder>(s, "/home/user/Music", nullptr); }},
        {"import summary",
         [](State& s) {
             return std::make_unique<TImportSummary>(
                 QStringList{Q(s.T(TextId::ImportAdded)), Q(s.T(TextId::ImportSkipped))},
                 QStringList{"/home/user/Music/a.txt"}, nullptr);
         }},
    };
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        SCOPED_TRACE(lang == LangRussian ? "Russian" : "English");
        TRiderAzovu w;
        // The language is switched through the menu handlers, so the main window's captions are
        // set as the user would see them.
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        ExpectNone(CaptionProblems(&w));
        for (const auto& [name, make] : dialogs) {
            SCOPED_TRACE(name);
            std::unique_ptr<QWidget> d = make(w.state);
            ExpectNone(CaptionProblems(d.get()));
        }
        // The about box is filled in turn with each long text, since one box shows them all.
        for (TextId text : {TextId::AboutText, TextId::AuthorInfo, TextId::LicenseText}) {
            SCOPED_TRACE(int(text));
            TForm12 box(nullptr);
            box.Label1->setText(Q(w.state.T(text)));
            ExpectNone(CaptionProblems(&box));
        }
    }
}
