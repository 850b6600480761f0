/*
 * Collects the notes operators left on their hours for one company over a span of days, and lays
 * them out as HTML. noteDipendenti goes from the party to the user's own company, then reads the
 * notes; employeeNotesHtml groups them by day and relies on the date order of that query.
 */
#include "EmployeeNotes.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"

namespace orv::accounting {

std::optional<QList<EmployeeNote>> noteDipendenti(qint64 cliFor, const QDate& da, const QDate& a) {
    DBData& db = DBData::instance();
    // Party and company are matched by their shared CODICE within the account; if several
    // companies match, the lowest id is taken.
    const QVariant company = db.scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 az.ID FROM AZIENDA az JOIN ANACLIFOR cf ON cf.ACCOUNT = az.ACCOUNT"
                       " AND cf.CODICE = az.CODICE WHERE az.ACCOUNT = :ACCOUNT AND cf.ID = :CLIFOR"
                       " AND az.TIPO_AZIENDA = 'PROPRIA' ORDER BY az.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("CLIFOR"), cliFor}});
    if (company.isNull()) {
        Prompter::instance().message(QStringLiteral("Non Trovo L'Azienda Fornitore."), Prompter::Kind::Warning);
        // No value means the company wasn't found, while an empty list means it has no notes in
        // the span; the user has been told in both cases.
        return std::nullopt;
    }
    QList<EmployeeNote> out;
    // Both end dates are included, and the newest day comes first.
    const auto rows = db.readRows(
        DbRole::Main,
        QStringLiteral("SELECT r.DATA, op.COGNOME || ' ' || op.NOME AS NOMEGNOME, r.NOTE"
                       " FROM ORE_OPERATORI r JOIN OPERATORI op ON op.ID = r.OPERATORE AND op.ACCOUNT = r.ACCOUNT"
                       " WHERE r.ACCOUNT = :ACCOUNT AND r.NOTE IS NOT NULL AND TRIM(r.NOTE) <> ''"
                       " AND r.DATA >= :DA AND r.DATA <= :A AND r.AZIENDA = :AZ"
                       " ORDER BY r.DATA DESC, op.COGNOME, op.NOME"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("DA"), da},
         {QStringLiteral("A"), a},
         {QStringLiteral("AZ"), company}});
    for (const QVariantMap& r : rows)
        out.append({r.value(QStringLiteral("DATA")).toDate(), r.value(QStringLiteral("NOMEGNOME")).toString(),
                    r.value(QStringLiteral("NOTE")).toString()});
    if (out.isEmpty())
        Prompter::instance().message(QStringLiteral("Nessuna NOTA dagli Operatori"));
    return out;
}

QString employeeNotesHtml(const QList<EmployeeNote>& notes) {
    QString html = QStringLiteral("<div style=\"font-family:'DejaVu Sans';\">");
    QDate previous(2000, 1, 1);
    for (const EmployeeNote& n : notes) {
        // A date heading is written only when the day changes: notes of 5, 5 and 4 March give two
        // headings. Unsorted notes would repeat them.
        if (n.data != previous)
            html += QStringLiteral("<p style=\"color:#FFFF00; font-weight:bold; margin:0\">") +
                    n.data.toString(QStringLiteral("dd/MM/yyyy")).toHtmlEscaped() + QStringLiteral("</p>");
        previous = n.data;
        // Name and note are escaped, so a < or & typed by an operator shows as text and can't
        // break the markup.
        html += QStringLiteral("<p style=\"color:#1FC196; margin:0\">") + n.nome.toHtmlEscaped() +
                QStringLiteral("</p><p style=\"color:#00FFFF; margin:0\">") + n.note.toHtmlEscaped() +
                QStringLiteral("</p><p style=\"margin:0\">&nbsp;</p>");
    }
    return html + QStringLiteral("</div>");
}

} // namespace orv::accounting
