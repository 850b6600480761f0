#pragma once
#include "base/Prompter.h"

namespace orv {

// The desktop prompter: message boxes titled "Calverra" over the active window.
class DialogPrompter : public Prompter {
public:
    void message(const QString& text, Kind kind) override;
    bool question(const QString& text) override;
    std::optional<QString> askText(const QString& title, const QString& label, bool password,
                                   const QString& initial) override;
};

} // namespace orv
