#pragma once
#include "base/Prompter.h"

namespace orv {

// The desktop prompter: message boxes titled "Calverra" over the active window.
class DialogPrompter : public Prompter {
public:
    void message(const QString& text, Kind kind) override;
    // The note is shown at its field by the toolkit, without taking the focus.
    void note(const QString&) override {}
    bool question(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override;
};

} // namespace orv
