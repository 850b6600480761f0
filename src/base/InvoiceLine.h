#pragma once
// A document line's description and note as an e-invoice carries them: one
// Descrizione, "description (note)", of at most kInvoiceLineText characters.
// The document form, the billing of counted work and the e-invoice writer
// hold a line to it, so that every line stored can be e-invoiced.
#include <QList>
#include <QString>

#include <algorithm>

namespace orv {

inline constexpr int kInvoiceLineText = 1000;

// A text as the e-invoice carries it in its Latin fields: typographic
// quotes and dashes made plain, "…" written as "...", "€" as "EUR".
// Characters that remain outside the range are left for the writer's checks
// to report.
inline QString invoiceText(const QString& text) {
    QString t = text;
    for (ushort q : {0x2018, 0x2019, 0x201A, 0x201B, 0x2032})
        t.replace(QChar(q), QLatin1Char('\''));
    for (ushort q : {0x201C, 0x201D, 0x201E, 0x201F, 0x2033})
        t.replace(QChar(q), QLatin1Char('"'));
    for (ushort q : {0x2013, 0x2014, 0x2212})
        t.replace(QChar(q), QLatin1Char('-'));
    t.replace(QChar(0x2026), QStringLiteral("..."));
    t.replace(QChar(0x20AC), QStringLiteral("EUR"));
    return t;
}

// The characters a text takes in the e-invoice ("€" three, "…" three).
inline int invoiceTextLength(const QString& text) {
    return int(invoiceText(text).toUcs4().size());
}

// The characters of a line's Descrizione, "description (note)" (the
// description alone when the note is blank), as the e-invoice carries it.
inline int invoiceLineLength(const QString& description, const QString& note) {
    const QString n = note.trimmed();
    return invoiceTextLength(description) + (n.isEmpty() ? 0 : invoiceTextLength(n) + 3);
}

// The characters a note may take beside a description in that Descrizione
// (its brackets and blank counted), counted as the e-invoice carries them;
// 0 when no note fits.
inline int invoiceNoteRoom(const QString& description) {
    return std::max(0, kInvoiceLineText - invoiceTextLength(description) - 3);
}

} // namespace orv
