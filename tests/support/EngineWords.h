#pragma once
// The database engine never speaks to the user: the words of its messages
// (and of the driver's) that an Italian message of the program never holds.
#include <QString>
#include <QStringList>

namespace orv::test {

// The messages that speak with the engine's words ("Integer overflow",
// "arithmetic exception", "value exceeds the range for valid dates", ...).
inline QStringList engineSpoken(const QStringList& messages) {
    static const char* const kWords[] = {"SQL",          "overflow",     "arithmetic",  "exceeds",  "truncation",
                                         "Dynamic",      "numeric value", "exception",  "conversion error",
                                         "violation of", "deadlock",     "lock conflict", "valid dates", "Integer",
                                         "string right", "Unable to"};
    QStringList out;
    for (const QString& m : messages)
        for (const char* w : kWords)
            if (m.contains(QLatin1String(w), Qt::CaseInsensitive)) {
                out << m;
                break;
            }
    return out;
}

} // namespace orv::test
