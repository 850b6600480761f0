#pragma once
#include <QString>
#include <QVariant>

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
    // installation key; reading gives the clear value back.
    static QString GetSecretOption(const QString& name);
    static bool SetSecretOption(const QString& name, const QString& value);

    // The text of an option, or def when it is missing.
    static QString text(const QString& name, const QString& def = {}, const QString& pc = {});

    // The value a variant is stored as: numbers in Italian form, Null as "".
    static QString valueText(const QVariant& v);
};

// The names the rest of the program calls them by.
inline QVariant GetOptionFromDatabase(const QString& name, const QString& pc = {}) {
    return Options::GetOptionFromDatabase(name, pc);
}
inline bool SetOptionToDatabase(const QString& name, const QVariant& value, const QString& pc = {}) {
    return Options::SetOptionToDatabase(name, value, pc);
}
inline QString GetComputerNetName() { return Options::GetComputerNetName(); }

} // namespace orv
