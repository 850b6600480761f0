#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orv {

// Every message and question that logic raises goes through the prompter:
// the program shows message boxes, tests read and answer them.
class Prompter {
public:
    enum class Kind { Information, Warning, Error };
    virtual ~Prompter() = default;
    virtual void message(const QString& text, Kind kind = Kind::Information) = 0;
    // A refusal told at a field while the user types in it, which must not
    // take the focus from the field: the toolkit shows it there as a note
    // (toolkit/editors/FieldNote.h) and tells the prompter too. The desktop's
    // prompter adds nothing; others say it as a warning (the tests' records
    // it with the messages).
    virtual void note(const QString& text) { message(text, Kind::Warning); }
    // A Yes/No question; true for Yes.
    virtual bool question(const QString& text) = 0;
    // A line of text (masked for passwords); nullopt when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& label,
                                           bool password = false, const QString& initial = {}) = 0;
    // The most characters the next text prompt's field takes (0: any) and
    // the caption that names it, set for one prompt by askTextForColumn
    // (toolkit/editors/TextLimits.h); a prompter that shows a field limits it.
    int promptLimit = 0;
    QString promptCaption;

    static Prompter& instance();
    static void install(std::shared_ptr<Prompter> p);
};

inline void showMessage(const QString& text) { Prompter::instance().message(text); }
inline bool askYesNo(const QString& text) { return Prompter::instance().question(text); }

// The prompter of command-line runs and of a program that has installed no
// other: messages go to standard error, questions are answered No and text
// prompts are cancelled. The desktop's message boxes live in the toolkit
// (DialogPrompter), which the program installs at start.
class ConsolePrompter : public Prompter {
public:
    void message(const QString& text, Kind kind) override;
    bool question(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override;
};

// A prompter for tests and batch runs: it records what was said and answers
// from queues (questions default to No, text prompts to cancelled).
class ScriptedPrompter : public Prompter {
public:
    QStringList messages;   // the notes at fields included
    QStringList notes;      // the notes at fields alone
    QStringList questions;
    QList<bool> answers;
    QList<std::optional<QString>> texts;

    void message(const QString& text, Kind kind) override;
    void note(const QString& text) override;
    bool question(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override;
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
};

} // namespace orv
