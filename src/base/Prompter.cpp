/*
 * Keeps one shared prompter for the whole process, made on first use as a console one unless
 * another was installed, and implements the console and scripted kinds.
 */
#include "Prompter.h"

#include <cstdio>

namespace orv {

namespace {
std::shared_ptr<Prompter>& slot() {
    static std::shared_ptr<Prompter> p;
    return p;
}
}

Prompter& Prompter::instance() {
    auto& p = slot();
    if (!p)
        p = std::make_shared<ConsolePrompter>();
    return *p;
}

// Installing null brings the console prompter back at the next instance(). A reference taken
// earlier dangles once the old prompter's last owner is gone.
void Prompter::install(std::shared_ptr<Prompter> p) { slot() = std::move(p); }

void ConsolePrompter::message(const QString& text, Kind) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool ConsolePrompter::question(const QString& text) {
    std::fprintf(stderr, "%s (No)\n", text.toLocal8Bit().constData());
    return false;
}

std::optional<QString> ConsolePrompter::askText(const QString&, const QString&, bool, const QString&) {
    return std::nullopt;
}

void ScriptedPrompter::message(const QString& text, Kind) { messages << text; }

void ScriptedPrompter::note(const QString& text) {
    notes << text;
    message(text, Kind::Warning);
}

bool ScriptedPrompter::question(const QString& text) {
    questions << text;
    // Answers are used up in order; the empty check matters because takeFirst() needs an element.
    return answers.isEmpty() ? false : answers.takeFirst();
}

std::optional<QString> ScriptedPrompter::askText(const QString&, const QString& label, bool, const QString&) {
    // Prompt labels share the list with Yes/No questions, in the order asked.
    questions << label;
    if (texts.isEmpty())
        return std::nullopt;
    return texts.takeFirst();
}

} // namespace orv
