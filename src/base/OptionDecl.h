#pragma once

// What an option of the options store is: its name, where it applies, the
// form of its value and the one default every reader gets when it is
// missing. Each option is declared once, as a constant, by the library that
// owns it; the toolkit's Option reads and writes it through the declaration
// (toolkit/Options.h). A family (the per-slot or per-operator options)
// declares the common prefix; its members add a suffix to it.
namespace orv {

enum class OptionScope {
    Account,            // one value for the whole account
    Computer,           // one value per computer of the account
    AccountAndComputer  // both kinds of row exist (dashboard slots): each use names its scope
};

enum class OptionKind {
    Text,
    Switch,     // two texts, onValue and offValue
    Integer,
    Number,     // a decimal number in Italian form
    Secret,     // kept encrypted with the installation key
    Password    // kept as a salted hash
};

struct OptionDecl {
    const char* name;                        // the stored name, or a family's prefix
    OptionScope scope = OptionScope::Account;
    OptionKind kind = OptionKind::Text;
    const char* defaultValue = nullptr;      // text form; null: no default (reads as empty)
    const char* onValue = nullptr;           // switches only
    const char* offValue = nullptr;
    bool writeWhenMissing = false;           // the settings store the default when they find none
    bool family = false;
};

} // namespace orv
