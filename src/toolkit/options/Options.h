#pragma once
#include "base/OptionDecl.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace orv {

// The options store: name/value rows of OPZIONI, per account or per account
// and computer. Reads and writes go through the second link to the main
// database and commit there at once, so an option never commits (or waits
// for) an editor's pending work.
class Options {
public:
    // This computer's network name; empty when the system does not say.
    static QString GetComputerNetName();

    // Null when the option is missing (or its value is NULL); any non-empty
    // pc selects the per-computer scope.
    static QVariant GetOptionFromDatabase(const QString& name, const QString& pc = {});
    static bool SetOptionToDatabase(const QString& name, const QVariant& value, const QString& pc = {});

    // Secrets (mail passwords and the like) are kept encrypted with the
    // installation key, the option's name bound to the value. Reading gives
    // the clear value back: empty when missing or stored empty, nullopt when
    // the stored value cannot be decrypted (another installation's key, a
    // damaged value). Writing without an installation key is refused with a
    // message.
    static std::optional<QString> GetSecretOption(const QString& name);
    static bool SetSecretOption(const QString& name, const QString& value);
    // The clear characters a secret may have: its encrypted form still fits
    // an option's value.
    static constexpr int kSecretTextLength = 200;

    // The value a variant is stored as: numbers in Italian form, Null as "".
    static QString valueText(const QVariant& v);

    // While one lives (the start-up), GetOptionFromDatabase() answers from
    // the account's options read in one statement at the first read; a
    // write of an option drops them, and the next read reads them again.
    class ReadOnce {
    public:
        ReadOnce();
        ~ReadOnce();
        ReadOnce(const ReadOnce&) = delete;
        ReadOnce& operator=(const ReadOnce&) = delete;

    private:
        bool m_owner = false;
    };
};

// One option, read and written through its declaration: every reader of a
// missing option gets the declared default.
class Option {
public:
    Option(const OptionDecl& decl);                           // NOLINT: a declaration is used as an option
    Option(const OptionDecl& family, const QString& suffix);  // a member of a family
    Option(const OptionDecl& family, int suffix) : Option(family, QString::number(suffix)) {}

    // For an option kept in both scopes: this use's scope.
    Option onComputer() const;
    Option onAccount() const;

    QString name() const { return m_name; }
    const OptionDecl& decl() const { return *m_decl; }
    QString defaultText() const;

    // The stored value; Null when the option is missing.
    QVariant stored() const;
    bool isMissing() const { return stored().isNull(); }
    // The stored text, or the declared default when missing.
    QString text() const;
    // Switches: true for the on text, false for the off text, else the default.
    bool isOn() const;
    int number() const;
    // As text() and isOn(); a missing option declared so gets its default
    // written.
    QString textWritingDefault() const;
    bool isOnWritingDefault() const;

    bool set(const QVariant& value) const;
    bool setOn(bool on) const;

    // Secrets (see Options::GetSecretOption).
    std::optional<QString> secret() const;
    bool setSecret(const QString& value) const;

private:
    QString pcArgument() const;
    const OptionDecl* m_decl;
    QString m_name;
    OptionScope m_scope;
};

// Reads this computer's icon styles into the session's letters.
void loadIconStyles();

// The names the rest of the program calls them by.
inline QVariant GetOptionFromDatabase(const QString& name, const QString& pc = {}) {
    return Options::GetOptionFromDatabase(name, pc);
}
inline bool SetOptionToDatabase(const QString& name, const QVariant& value, const QString& pc = {}) {
    return Options::SetOptionToDatabase(name, value, pc);
}
inline QString GetComputerNetName() { return Options::GetComputerNetName(); }

} // namespace orv
