// Qt's own dialogs as the program shows them: their language follows the
// interface, and the filters show what they promise.
#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <new>

#include "Template.h"
#include "font_chooser.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "support/windows.h"

using namespace musalbum;
using namespace musalbum::test;

namespace {

// The visible texts of a dialog's labels and buttons that hold letters.
QStringList Words(QWidget* dialog)
{
    // Only visible widgets count, since dialogs keep hidden labels and buttons.
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->isVisible())
            texts << l->text();
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << b->text();
    // Texts without any Latin or Cyrillic letter are dropped. Ё and ё are listed apart because
    // they fall outside the А-я range.
    texts.removeIf([](const QString& t) { return !t.contains(QRegularExpression("[A-Za-zА-яЁё]")); });
    return texts;
}

// Russian: most texts are, and none is one of Qt's English ones (a few such as
// "HTML:" stay Latin in every language).
bool AllRussian(const QStringList& texts)
{
    static const QStringList english = {"Cancel", "Look in:", "File name:", "Files of type:", "Open",
                                        "Yes", "No", "Basic colors", "Custom colors", "Add to Custom Colors"};
    int russian = 0;
    for (const QString& t : texts) {
        // Mnemonic ampersands are removed first, so "&Open" still matches "Open".
        if (english.contains(QString(t).remove('&')))
            return false;
        if (t.contains(QRegularExpression("[А-яЁё]")))
            ++russian;
    }
    // At least three quarters must be Cyrillic, in integer arithmetic: of 8 texts, 6 are needed.
    return russian * 4 >= int(texts.size()) * 3;
}

bool NoneRussian(const QStringList& texts)
{
    // Any Cyrillic letter in any text fails English.
    for (const QString& t : texts)
        if (t.contains(QRegularExpression("[А-яЁё]")))
            return false;
    return true;
}

}  // namespace

TEST(SystemDialogs, QtsOwnDialogsSpeakTheInterfaceLanguage)
{
    TRiderAzovu w;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Russian comes back after English, to show the dialogs follow the language in both directions
    // while the program runs.
    for (unsigned char lang : {LangRussian, LangEnglish, LangRussian}) {
        SCOPED_TRACE(int(lang));
        // Switched as the user does it, while the program runs.
        lang == LangRussian ? w.Russian1Click() : w.English1Click();
        auto expect = [lang](QWidget* d) {
            QStringList words = Words(d);
            // At least three texts are required, so an empty dialog cannot pass AllRussian or
            // NoneRussian.
            EXPECT_GE(words.size(), 3) << S(words.join(" | "));
            EXPECT_TRUE(lang == LangRussian ? AllRussian(words) : NoneRussian(words))
                << S(words.join(" | "));
        };

        TFileDialog file;
        file.InitialDir = dir.path();
        file.Filter = "Rider azovu files|*.mal";
        bool shown = false;
        OnNextModal<QFileDialog>([&](QFileDialog* d) {
            shown = true;
            expect(d);
            // The type its list gives a folder.
            const QString folder = d->iconProvider()->type(QFileInfo(dir.path()));
            EXPECT_EQ(S(folder), lang == LangRussian ? "Папка" : "Folder");
            d->reject();
        });
        // A rejected file dialog makes Execute return false.
        EXPECT_FALSE(file.Execute(&w));
        EXPECT_TRUE(shown);

        shown = false;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            // Only the buttons are checked; the title and the question here are not translated.
            QStringList buttons;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            EXPECT_TRUE(lang == LangRussian ? AllRussian(buttons) : NoneRussian(buttons))
                << S(buttons.join(" | "));
            box->reject();
        });
        SystemDialogs::instance().askYesNo(&w, "Confirm", "?");
        EXPECT_TRUE(shown);

        shown = false;
        OnNextModal<QColorDialog>([&](QColorDialog* d) {
            shown = true;
            expect(d);
            d->reject();
        });
        QColor color = Qt::black;
        // chooseColor returns false when the dialog is rejected.
        EXPECT_FALSE(SystemDialogs::instance().chooseColor(&w, color));
        EXPECT_TRUE(shown);
    }
    // English is restored for the tests that follow.
    w.English1Click();
}

TEST(SystemDialogs, FiltersShowEachDescriptionOnceAndAllFilesMeansAll)
{
    // Pipe-separated description and pattern pairs become Qt filters joined by ";;". Patterns
    // split at semicolons with spaces dropped, and "*.*" becomes "*". A parenthesised part of a
    // description is replaced by the real patterns: "JPEG Image File (*.jpg)" shows "(*.jpg
    // *.jpeg)", and "Gif(*.gif)" gains a space.
    const std::pair<const char*, const char*> cases[] = {
        {"Rider azovu files|*.mal", "Rider azovu files (*.mal)"},
        {"Html files|*.htm; *.html", "Html files (*.htm *.html)"},
        {"Music files|*.mp*; *.wav; *.mid; *.vqf; *.mod; *.voc ; *.m3u; *.s3m|All files|*.*",
         "Music files (*.mp* *.wav *.mid *.vqf *.mod *.voc *.m3u *.s3m);;All files (*)"},
        {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.gif)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.gif|"
         "JPEG Image File (*.jpg)|*.jpg;*.jpeg|Gif(*.gif)|*.gif",
         "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.gif);;JPEG Image File (*.jpg *.jpeg);;Gif (*.gif)"},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(S(QtNameFilters(filter)), qt);

    // The music file dialog under "All files" lists a file without an extension.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Empty files are enough; README has no extension, so only the all-files filter can show it.
    for (const char* name : {"README", "song.mp3"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TRiderAzovu w;
    w.OpenDialog2.InitialDir = dir.path();
    QStringList listed;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        // Filter 1 is "All files" in the music dialog's filter list.
        d->selectNameFilter(d->nameFilters().value(1));
        // The widget-based file dialog names its list view "listView".
        auto* view = d->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        // The file system model fills in the background, so the test waits up to five seconds for
        // both rows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 5000));
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        d->reject();
    });
    w.OpenDialog2.Execute(&w);
    // Sorted, because the model's row order is not what is tested.
    listed.sort();
    EXPECT_EQ(S(listed.join(",")), "README,song.mp3");
}

TEST(SystemDialogs, TheFrameDialogsFontChooserStartsWithTheClassicFontAndShowsItsColour)
{
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        SCOPED_TRACE(int(lang));
        SetSystemDialogsLanguage(lang);
        State s;
        s.LangIndex = lang;
        // Built on a fresh state's tracks style, so the chooser shows that style's starting font.
        TForm10 form(s, TextId::TracksFrame, s.TracksStyle, nullptr);
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);
        bool shown = false;
        OnNextModal<TFontChooser>([&](TFontChooser* d) {
            shown = true;
            ASSERT_NE(d->Families->currentItem(), nullptr);
            EXPECT_EQ(S(d->Families->currentItem()->text()), "MS Sans Serif");
            EXPECT_EQ(d->Size->value(), 13);
            // Before any colour is chosen, the sample uses the application's window text colour.
            EXPECT_EQ(d->Sample->palette().color(QPalette::WindowText), windowText);
            EXPECT_EQ(S(d->ColorButton->text()), Text(TextId::ColorButton, lang));
            EXPECT_EQ(d->Sample->font().pixelSize(), 13);
            // A colour chosen shows in the sample at once.
            OnNextModal<QColorDialog>([](QColorDialog* c) {
                c->setCurrentColor(QColor(0x12, 0x34, 0x56));
                c->accept();
            });
            QTest::mouseClick(d->ColorButton, Qt::LeftButton);
            EXPECT_EQ(d->Sample->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
            d->accept();
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(shown);
        EXPECT_EQ(form.Style().FontName.str(), "MS Sans Serif");
        EXPECT_EQ(form.Style().FontSize, 13);
        // The chosen colour is packed with red in the high byte: 0x12, 0x34, 0x56 give 0x123456.
        EXPECT_EQ(form.Style().FontColor, 0x123456u);
    }
    // Later tests expect the English dialogs.
    SetSystemDialogsLanguage(LangEnglish);
}

TEST(SystemDialogs, TheFrameDialogsOkStaysClearOfTheBottomEdge)
{
    State s;
    TForm10 form(s, TextId::HeaderFrame, s.HeaderStyle, nullptr);
    // height() minus the button's last pixel row minus one is the number of free rows below the
    // button.
    EXPECT_GE(form.height() - form.BitBtn2->geometry().bottom() - 1, U(8));
}

TEST(SystemDialogs, TheErrorBoxIsAsWideAsItsTitleNeeds)
{
    // The title bar's font is the window manager's: bold and a fifth larger than
    // the box's is a fair guess, and the icon and three buttons take room too.
    int width = 0, needed = 0;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        QFont title = box->font();
        title.setBold(true);
        title.setPointSizeF(title.pointSizeF() * 1.2);
        // Four 24-pixel allowances, 96 pixels in all, are added to the title's width for the icon
        // and the three buttons.
        needed = QFontMetrics(title).horizontalAdvance("Rider azovu") + 4 * 24;
        // Read while the box is shown and laid out, before it closes.
        width = box->width();
        box->accept();
    });
    QtSystemDialogs().showError(nullptr, "x.", {});
    EXPECT_GE(width, needed);
}

TEST(SystemDialogs, TheSaveQuestionHasSaveDiscardAndCancelInTheInterfaceLanguage)
{
    struct Case {
        unsigned char lang;
        const char* button;
        SystemDialogs::SaveAnswer answer;
        QStringList texts;
    } cases[] = {
        {LangEnglish, "Save", SystemDialogs::SaveAnswer::Save, {"Save", "Discard", "Cancel"}},
        {LangEnglish, "Discard", SystemDialogs::SaveAnswer::Discard, {"Save", "Discard", "Cancel"}},
        {LangRussian, "Cancel", SystemDialogs::SaveAnswer::Cancel, {"Сохранить", "Не сохранять", "Отмена"}},
    };
    for (const Case& c : cases) {
        SetSystemDialogsLanguage(c.lang);
        QStringList texts;
        QString defaultButton;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            // Buttons are found by object name, which stays the same in every language while their
            // texts change.
            for (const char* name : {"Save", "Discard", "Cancel"})
                texts << box->findChild<QPushButton*>(name)->text();
            // Save must be the default button, whichever answer is clicked.
            defaultButton = box->defaultButton()->objectName();
            QTest::mouseClick(box->findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(QtSystemDialogs().askSaveChanges(nullptr, "Save changes to a.mal?"), c.answer) << c.button;
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(defaultButton, "Save");
    }
    // Escape is Cancel.
    OnNextModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(QtSystemDialogs().askSaveChanges(nullptr, "?"), SystemDialogs::SaveAnswer::Cancel);
    SetSystemDialogsLanguage(LangEnglish);
}

TEST(SystemDialogs, TheBrowserEnginesOwnTextsFollowTheLanguage)
{
    SetSystemDialogsLanguage(LangRussian);
    // The context is the browser engine's own, so this shows the language switch also installs the
    // engine's translations.
    EXPECT_EQ(QCoreApplication::translate("RenderViewContextMenuQt", "Back"), "Назад");
    SetSystemDialogsLanguage(LangEnglish);
    EXPECT_EQ(QCoreApplication::translate("RenderViewContextMenuQt", "Back"), "Back");
}

TEST(SystemDialogs, TheFontChooserGivesAFaceWithoutItsFoundry)
{
    TFontChooser d(QFont("Arial"), Qt::black, nullptr);
    // The bracketed foundry is dropped from the family that font() gives back.
    d.Families->addItem("Nimbus Mono PS [UKWN]");
    d.Families->setCurrentRow(d.Families->count() - 1);
    EXPECT_EQ(d.font().family(), "Nimbus Mono PS");
    EXPECT_EQ(FamilyWithoutFoundry("Courier 10 Pitch [Bitstream]"), "Courier 10 Pitch");
    EXPECT_EQ(FamilyWithoutFoundry("Arial"), "Arial");
}

TEST(SystemDialogs, RunningOutOfMemoryShowsTheProgramsText)
{
    ScriptedDialogsScope scope;
    for (unsigned char lang : {LangEnglish, LangRussian}) {
        SetSystemDialogsLanguage(lang);
        QObject target;
        // The exception is thrown from a timer slot inside the event loop. It must end in an error
        // box with the program's out-of-memory text in the current language, not end the run.
        QTimer::singleShot(0, &target, [] { throw std::bad_alloc(); });
        // Spins the event loop so the zero-delay timer fires.
        QTest::qWait(20);
        ASSERT_FALSE(scope.dialogs.errors.isEmpty());
        EXPECT_EQ(scope.dialogs.errors.last(), ErrorBox(Text(TextId::OutOfMemoryCommand, lang)));
    }
    SetSystemDialogsLanguage(LangEnglish);
}
