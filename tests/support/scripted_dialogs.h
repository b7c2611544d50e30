// System dialogs with preset answers, for the window tests and the window
// benchmarks: every call is recorded.
#pragma once
#include <QColor>
#include <QFont>
#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

#include "platform.h"

namespace musalbum {

class ScriptedDialogs : public SystemDialogs {
public:
    std::deque<QString> files;  // "" answers Cancel
    struct FontAnswer {
        bool ok;
        QFont font;
        QColor color;
    };
    std::deque<FontAnswer> fonts;
    std::deque<std::pair<bool, QColor>> colors;
    std::deque<bool> answers;            // Yes/No questions
    std::deque<SaveAnswer> saveAnswers;  // Save changes? (none left: Cancel)
    std::deque<bool> noteChoices;        // a note's other button chosen (none left: OK)
    // Records.
    std::vector<TFileDialog> fileDialogs;
    QStringList questions;
    QStringList errors;
    QStringList errorDetails;  // one an error, empty when it had none
    QStringList notes;  // text, then "|" and the other button's text when there is one

    QString chooseFile(QWidget* parent, const TFileDialog& dialog) override;
    bool chooseFont(QWidget* parent, QFont& font, QColor& color) override;
    bool chooseColor(QWidget* parent, QColor& color) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void showError(QWidget* parent, const QString& text, const QString& detail) override;
    SaveAnswer askSaveChanges(QWidget* parent, const QString& text) override;
    bool showNote(QWidget* parent, const QString& text, const QString& otherChoice = {}) override;
};

}  // namespace musalbum
