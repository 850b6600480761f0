#pragma once
// Texts the program composes or copies itself (a supplier's descriptions,
// billed work's notes, the names a treatment row copies) that may be kept
// shortened to what their column holds, with the user told which records
// were: one Italian message through the prompter after the action, naming
// at most twenty records and then how many more. Used by the supplier
// e-invoice import and contractor billing only (scripts/check-guards.sh),
// until they too keep their texts whole or refuse them.
#include "toolkit/editors/TextLimits.h"

#include <QString>
#include <QStringList>

namespace orv {


class ShortenedTexts {
public:
    // The head of the message, saying what was done ("Fattura da XML: ...").
    explicit ShortenedTexts(QString head);

    // The text as its column keeps it: whole when it fits, else `shorter`
    // when one is given and fits, else its first characters; a shortened
    // text is noted under `record` (the record and field named to the user).
    QString fit(const QString& text, const ColumnRef& column, const QString& record, const QString& shorter = {});
    // The same for a known length (0: any length fits).
    QString fit(const QString& text, int limit, const QString& record, const QString& shorter = {});

    bool isEmpty() const { return m_records.isEmpty(); }
    QStringList records() const { return m_records; }
    // The message: the head, the first twenty records one a line, then
    // "… e altri N." for the rest; empty when nothing was shortened.
    QString message() const;
    // Tells the message through the prompter, once; nothing when nothing
    // was shortened.
    void tell();

    static constexpr int kNamed = 20;

private:
    QString m_head;
    QStringList m_records;
    bool m_told = false;
};

} // namespace orv
