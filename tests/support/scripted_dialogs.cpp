/*
 * Each override takes the front of its queue of preset answers and falls back to Cancel, No or OK
 * when that queue is empty. File dialogs, questions, errors and notes are also recorded in call
 * order for the test to check.
 */
#include "scripted_dialogs.h"

namespace musalbum {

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
    // A refused font leaves the caller's font and colour unchanged; chooseColor below does the
    // same.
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

void ScriptedDialogs::showError(QWidget*, const QString& text, const QString& detail)
{
    errors << text;
    errorDetails << detail;
}

SystemDialogs::SaveAnswer ScriptedDialogs::askSaveChanges(QWidget*, const QString& text)
{
    questions << text;
    if (saveAnswers.empty())
        return SaveAnswer::Cancel;
    SaveAnswer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
}

bool ScriptedDialogs::showNote(QWidget*, const QString& text, const QString& otherChoice)
{
    notes << (otherChoice.isEmpty() ? text : text + "|" + otherChoice);
    // A note with no second button never takes from noteChoices, so preset choices are used only
    // by notes that offer one.
    if (otherChoice.isEmpty() || noteChoices.empty())
        return false;
    bool a = noteChoices.front();
    noteChoices.pop_front();
    return a;
}

}  // namespace musalbum
