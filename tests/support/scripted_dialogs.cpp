/*
 * Each call records its kind, title and one text in shown. It then takes the next answer from its
 * own queue, or a fixed default when that queue is empty.
 */
#include "tests/support/scripted_dialogs.h"

namespace testing_support {

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"information", title, text});
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"error", title, text});
}

bool ScriptedDialogs::confirm(QWidget*, const QString& title, const QString& text) {
    shown.push_back({"confirm", title, text});
    if (confirmAnswers.empty()) return true;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::inputText(QWidget*, const QString& title,
                                                  const QString& prompt, const QString&) {
    shown.push_back({"input", title, prompt});
    if (inputAnswers.empty()) return std::nullopt;
    // A nullopt entry means the user cancelled. The entry is popped either way, so the next call
    // gets the next scripted answer.
    const bool cancelled = !inputAnswers.front().has_value();
    const QString typed = inputAnswers.front().value_or(QString());
    inputAnswers.pop_front();
    if (cancelled) return std::nullopt;
    return typed;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& title, const QString&,
                                      const QString& filter) {
    shown.push_back({"open", title, filter});
    // An empty queue answers with an empty string.
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, const QString& proposed,
                                      const QString&) {
    shown.push_back({"save", title, proposed});
    // The proposal is kept whether or not a scripted answer replaces it.
    proposedSaves.push_back(proposed);
    if (saveAnswers.empty()) return proposed;
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

std::vector<QString> ScriptedDialogs::messages() const {
    // Confirmations, inputs and file choices are left out.
    std::vector<QString> texts;
    for (const auto& s : shown)
        if (s.kind == "information" || s.kind == "error") texts.push_back(s.text);
    return texts;
}

}  // namespace testing_support
