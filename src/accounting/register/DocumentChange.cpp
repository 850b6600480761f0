/*
 * Changes one aspect of a confirmed document and keeps its instalments in step.
 * cambiaDatiDocumento starts from the register's row, asks only for what the chosen mode changes
 * and leaves the other values as the row gave them. The full set then goes through the numbering
 * checks and an old-against-new question before anything is written. DOCUMENTI_GEST and
 * SCADENZIARIO are rewritten together by internal number, and the two month helpers work out how
 * far end-of-month instalments move. A cancelled prompt, a refused check or a database error ends
 * with false.
 */
#include "DocumentChange.h"

#include "DocumentRegister.h"
#include "accounting/records/DocumentChecks.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"

namespace orv::accounting {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

QString it(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// An empty text is stored as a typed null, so a document without a series has NULL in SESSIONALE,
// not an empty string.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

// Tries four-digit years before two-digit ones; an invalid date means that no form fitted. Qt
// reads a two-digit year as 19xx, so a year before 1950 is moved on a century: 22 is read as 1922
// and becomes 2022, while 55 stays 1955.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// The table name is joined into the statement because a name cannot be bound, so pass only
// literals, as the calls below do.
QString nameOf(const char* table, qint64 id) {
    return DBData::instance()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT NOME_BREVE FROM ") + QString::fromLatin1(table) +
                    L(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                {{L("ACCOUNT"), accountUtente()}, {L("ID"), id}})
        .toString();
}

// Offers the account's own companies or its active customers and suppliers, by short name. An
// empty list makes the caller stop with a message.
QList<QPair<qint64, QString>> choices(bool company) {
    const QString sql = company ? L("SELECT DISTINCT r.ID, r.NOME_BREVE FROM AZIENDA r WHERE r.ACCOUNT = :ACCOUNT"
                                    " AND r.TIPO_AZIENDA = 'PROPRIA' ORDER BY r.NOME_BREVE")
                                // Copies and imports write 'T', the customer editor 'TRUE'.
                                : L("SELECT DISTINCT r.ID, r.NOME_BREVE FROM ANACLIFOR r WHERE r.ACCOUNT = :ACCOUNT"
                                    " AND r.ATTIVO IN ('T', 'TRUE') ORDER BY r.NOME_BREVE");
    QList<QPair<qint64, QString>> out;
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, {{L("ACCOUNT"), accountUtente()}}))
        out.append({r.value(L("ID")).toLongLong(), r.value(L("NOME_BREVE")).toString()});
    return out;
}

struct DocData {
    QString azienda, cliFor;
    QDate data;
    QString numero, sessionale, finale;
};

QString dataLines(const DocData& d) {
    auto line = [](const char* label, const QString& value) {
        return L("\t") + QString::fromLatin1(label) + L("\t") + value;
    };
    return QStringList{line("Azienda       ", d.azienda), line("Cli For       ", d.cliFor),
                       line("Data          ", it(d.data)), line("Numero        ", d.numero),
                       line("Sessionale    ", d.sessionale), line("N.Doc Finale  ", d.finale)}
        .join(L("\n"));
}


// The column of the documents a typed answer is written to.
ColumnRef documentColumn(const char* column) {
    return ColumnRef{DbRole::Main, QStringLiteral("DOCUMENTI_GEST"), QLatin1String(column)};
}
} // namespace

// Counts calendar months, then takes one off towards zero when the last one is not complete. 15
// March to 10 May counts 2, but day 10 is before 15, so 1; the way back counts -2 and gives -1. 31
// January to 28 February gives 0. An invalid date gives 0 too, so nothing moves.
int wholeMonthsBetween(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid())
        return 0;
    int m = (to.year() - from.year()) * 12 + (to.month() - from.month());
    if (m > 0 && to.day() < from.day())
        --m;
    else if (m < 0 && to.day() > from.day())
        ++m;
    return m;
}

// addMonths keeps the day or cuts it to the month's length, so 30 April plus one month is 30 May.
// As 30 April is a month's end, the result is set to 31 May; 15 April simply becomes 15 May.
QDate moveDueDate(const QDate& due, int months) {
    if (!due.isValid() || months == 0)
        return due;
    const QDate moved = due.addMonths(months);
    if (due.day() == due.daysInMonth())
        return QDate(moved.year(), moved.month(), moved.daysInMonth());
    return moved;
}

bool cambiaDatiDocumento(const QString& cosa, const QVariantMap& row, const DocumentChooser& choose) {
    Prompter& p = Prompter::instance();
    if (row.isEmpty())
        return false;
    if (!row.value(L("INVIATO_XML")).isNull()) {
        p.message(sentToAgencyText(), Prompter::Kind::Warning);
        return false;
    }
    const QString tipo = row.value(L("TIPO_DOC")).toString();
    const QString nDocInterno = row.value(L("NUMERO_DOC_INTERNO")).toString().trimmed();
    const QDate oldDate = row.value(L("DATA_DOC")).toDate();
    const qint64 pagamento = row.value(L("PAGAMENTO")).toLongLong();
    qint64 azienda = row.value(L("AZIENDA")).toLongLong();
    qint64 cliFor = row.value(L("CLI_FOR")).toLongLong();
    // These start as the row's values and each mode overwrites only its own, so the checks, the
    // question and the updates take one full set whatever the mode.
    QDate newDate = oldDate;
    QString numero = row.value(L("NUMERO_DOC")).toString();
    QString sessionale = row.value(L("SESSIONALE")).toString();
    QString finale = row.value(L("NR_DOC_FINALE")).toString();

    // Proposes number and series joined, 12 and /A giving 12/A, and lets the user type another
    // text. It reads both by reference, so it must run after the new value has been put in them.
    auto askFinal = [&]() -> bool {
        finale = numero + sessionale;
        const auto a = askTextForColumn(L("Numero finale del Documento"), L("Inserisci il NUOVO Numero finale del Documento"),
                                        L("Numero finale del Documento"), documentColumn("NR_DOC_FINALE"), finale);
        if (!a)
            return false;
        finale = a->trimmed();
        return true;
    };

    try {
        if (cosa == kCambioData) {
            const auto a = p.askText(L("Cambio DATA"), L("Inserisci la NUOVA DATA (Es. 01/12/2022)"), false,
                                     oldDate.toString(L("dd/MM/yyyy")));
            if (!a)
                return false;
            newDate = parseDate(*a);
            if (!newDate.isValid()) {
                p.message(L("Data non valida."), Prompter::Kind::Warning);
                return false;
            }
        }
        if (cosa == kCambioSessionale || cosa == kCambioSessENumero) {
            const auto a = askTextForColumn(L("Cambio SESSIONALE"), L("Inserisci il NUOVO SESSIONALE"), L("Sessionale"),
                                            documentColumn("SESSIONALE"), sessionale);
            if (!a)
                return false;
            sessionale = a->trimmed();
            if (!askFinal())
                return false;
        }
        // In the mode that changes both, the series block has already run with the old number.
        // This one asks the final number again from the new number and series, and the last answer
        // counts.
        if (cosa == kCambioNumero || cosa == kCambioSessENumero) {
            // The figure prompt of the document's number: a text that is no
            // whole number, a negative or one its column cannot hold is
            // refused at once naming the field.
            const auto a = askFigureForColumn(L("Cambio NUMERO"), L("Inserisci il NUOVO NUMERO DOCUMENTO"),
                                              L("NUOVO NUMERO DOCUMENTO"), documentColumn("NUMERO_DOC"), numero, 0);
            if (!a)
                return false;
            if (a->empty) {
                p.message(L("Numero non valido in «NUOVO NUMERO DOCUMENTO»: il numero è vuoto. Nulla è stato "
                            "registrato."),
                          Prompter::Kind::Warning);
                return false;
            }
            numero = QString::number(a->value.toInteger());
            if (!askFinal())
                return false;
        }
        if (cosa == kCambioAzienda || cosa == kCambioCliFor) {
            const bool company = cosa == kCambioAzienda;
            const auto items = choices(company);
            if (items.isEmpty()) {
                p.message(L("Nessuna Record Presente"), Prompter::Kind::Warning);
                return false;
            }
            const QString text = (company ? L("Seleziona l'Azienda a cui") : L("Seleziona il Cli/For a cui")) +
                                 L("\n\nAttribuire il Documento ");
            // Without a chooser there is no choice, and the change ends as if nothing had been
            // picked.
            const auto chosen = choose ? choose(L("MODIFICA DOCUMENTO CONTABILE"), text, items) : std::nullopt;
            if (!chosen || *chosen <= 0)
                return false;
            (company ? azienda : cliFor) = *chosen;
        }

        // The series goes with the final number: a number is taken only
        // within its own series.
        if (DocumentoContabilegiaInserito(tipo, sessionale, finale, nDocInterno, azienda, cliFor, newDate))
            return false;
        // The answers run opposite ways: the check above stops the change when it is true, this
        // one and the next when they are false. They take the new values, so they must run after
        // the prompts.
        if (!verificaDataDocumentoContabile(tipo, sessionale, numero, nDocInterno, azienda, newDate))
            return false;
        if (!verificaNumeroeSessDocumentoContabile(tipo, sessionale, numero, nDocInterno, azienda, newDate))
            return false;

        const DocData before{row.value(L("NOME_AZ")).toString(), row.value(L("NOME_CLIFOR")).toString(), oldDate,
                             row.value(L("NUMERO_DOC")).toString(), row.value(L("SESSIONALE")).toString(),
                             row.value(L("NR_DOC_FINALE")).toString()};
        // The names are read again by id, since the row holds only those of the old company and
        // party.
        const DocData after{nameOf("AZIENDA", azienda), nameOf("ANACLIFOR", cliFor), newDate, numero, sessionale, finale};
        const QString ask = L("VUOI MODIFICARE il Documento") + QString(49, QLatin1Char(' ')) + L("\n\n\tTipo          \t") +
                            tipo + L("\n\n*** VECCHI DATI ***\n") + dataLines(before) + L("\n\n*** NUOVI DATI ***\n") +
                            dataLines(after);
        if (!p.question(ask))
            return false;

        // How the due dates move with a new date.
        QString fineMese;
        // Only the DATA mode with a different date reads the payment term's flag. Otherwise
        // fineMese stays empty, matches neither N nor S below, and the due dates keep their place.
        if (cosa == kCambioData && newDate != oldDate)
            fineMese = DBData::instance()
                           .scalar(DbRole::Main, L("SELECT FINE_MESE FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                   {{L("ACCOUNT"), accountUtente()}, {L("ID"), pagamento}})
                           .toString()
                           .trimmed();

        // Lines and instalments are written in one unit so that they cannot end up with different
        // numbers, parties or dates.
        runInUnit([&] {
            DBData& db = DBData::instance();
            // ANNO follows the new date, so moving a document from January back to December
            // changes its year as well.
            QVariantMap b{{L("ACCOUNT"), accountUtente()}, {L("N"), nDocInterno},   {L("AZIENDA"), azienda},
                          {L("CLI_FOR"), cliFor},          {L("DATA_DOC"), newDate}, {L("ANNO"), newDate.year()},
                          {L("NUMERO_DOC"), numero.toInt()}, {L("NR_DOC_FINALE"), finale}};
            const QString common = L("AZIENDA = :AZIENDA, CLI_FOR = :CLI_FOR, DATA_DOC = :DATA_DOC, ANNO = :ANNO,"
                                     " NUMERO_DOC = :NUMERO_DOC, NR_DOC_FINALE = :NR_DOC_FINALE");
            const QString where = L(" WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N");
            db.write(DbRole::Main, L("UPDATE SCADENZIARIO SET ") + common + where, b);
            // Bound only now because the SCADENZIARIO statement above has no SESSIONALE
            // placeholder.
            b.insert(L("SESSIONALE"), textOrNull(sessionale));
            db.write(DbRole::Main, L("UPDATE DOCUMENTI_GEST SET ") + common + L(", SESSIONALE = :SESSIONALE") + where, b);
            // A term in days moves its due dates by the days of the change; an
            // end-of-month term by whole calendar months; a fixed-date term
            // keeps them.
            const qint64 days = oldDate.daysTo(newDate);
            const int months = wholeMonthsBetween(oldDate, newDate);
            // With N, a change from 10 to 15 January is 5 days, and a due date of 9 February
            // becomes 14 February. With S, 10 January to 15 February is one whole month and a due
            // date of 30 April becomes 31 May, while 10 to 31 January is 0 months and moves
            // nothing.
            if ((fineMese == L("N") && days != 0) || (fineMese == L("S") && months != 0)) {
                const auto due = db.readRows(DbRole::Main, L("SELECT ID, DATA_SCADENZA FROM SCADENZIARIO") + where,
                                             {{L("ACCOUNT"), accountUtente()}, {L("N"), nDocInterno}});
                for (const QVariantMap& r : due) {
                    const QDate d = r.value(L("DATA_SCADENZA")).toDate();
                    if (!d.isValid())
                        continue;
                    db.write(DbRole::Main,
                             L("UPDATE SCADENZIARIO SET DATA_SCADENZA = :D WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                             {{L("ACCOUNT"), accountUtente()},
                              {L("ID"), r.value(L("ID"))},
                              {L("D"), fineMese == L("N") ? d.addDays(days) : moveDueDate(d, months)}});
                }
            }
        });
    } catch (const DbError& e) {
        p.message(L("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
    p.message(L("Modifica Completata."));
    return true;
}

} // namespace orv::accounting
