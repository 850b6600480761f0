/*
 * Turns one filter into the SQL of the instalment list and of its totals, writes single-row
 * changes to dates, amount and note, and decides how the grid's cells are coloured. The list and
 * the totals share fromWhere, so both cover the same rows. The changes end in writeRow, which
 * reports a database error as a message and a false result, while the reads let DbError pass to
 * the caller. Highlighting takes two steps: evidenziaDate fills a sorted key list and a parallel
 * colour list in the window state, and scadenzeCellLook later finds a row's colour there by binary
 * search.
 */
#include "ScadenzeLogic.h"

#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/AccountingWindowState.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FigureLimits.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/Periods.h"
#include "toolkit/editors/TextLimits.h"

#include <QSqlQuery>
#include <algorithm>

namespace orv::accounting {

namespace {

// Counted from 0, so a date's month m is kMonths[m - 1]. The names go into the SQL as quoted
// literals without escaping, so an apostrophe in one would break the statement.
const char* const kMonths[] = {"GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO",
                               "LUGLIO", "AGOSTO", "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// The names the list shows, joined on their keys: at most one row each, so
// the list has the instalments' rows and the totals need no join.
constexpr const char* kNamesJoin =
    " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
    " LEFT JOIN PAGAMENTI pg ON pg.ID = a.PAGAMENTO AND pg.ACCOUNT = a.ACCOUNT";

// FROM and WHERE of the list (joins: the names) and of its totals.
QString fromWhere(const ScadenzeFilter& f, QVariantMap& binds, const char* joins = "") {
    // A bind name is added together with its placeholder, so the map matches the text that the
    // chosen conditions produce.
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    QString s = QStringLiteral(" FROM SCADENZIARIO a") + QLatin1String(joins) + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT");
    if (!f.tipoDoc.trimmed().isEmpty()) {
        s += QStringLiteral(" AND a.TIPO_DOC = :TIPO_DOC");
        binds.insert(QStringLiteral("TIPO_DOC"), f.tipoDoc.trimmed());
    }
    if (!f.azienda.isNull()) {
        s += QStringLiteral(" AND a.AZIENDA = :AZIENDA");
        binds.insert(QStringLiteral("AZIENDA"), f.azienda);
    }
    if (!f.causale.isNull()) {
        // EXISTS and not a join: a document can have several lines under one internal number, and
        // a join would repeat the instalment for each matching line and inflate the totals. One
        // line with the reason is enough to keep the instalment.
        s += QStringLiteral(" AND EXISTS (SELECT 1 FROM DOCUMENTI_GEST dc WHERE dc.ACCOUNT = a.ACCOUNT"
                            " AND dc.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO AND dc.CAUSALE = :CAUSALE)");
        binds.insert(QStringLiteral("CAUSALE"), f.causale);
    }
    if (!f.cliFor.isNull()) {
        s += QStringLiteral(" AND a.CLI_FOR = :CLI_FOR");
        binds.insert(QStringLiteral("CLI_FOR"), f.cliFor);
    }
    // The payment date alone tells paid from unpaid; Tutti adds no condition.
    if (f.paid == ScadenzeFilter::Paid::NonPagati)
        s += QStringLiteral(" AND a.DATA_PAGAMENTO IS NULL");
    else if (f.paid == ScadenzeFilter::Paid::Pagati)
        s += QStringLiteral(" AND a.DATA_PAGAMENTO IS NOT NULL");
    // The range applies whatever else is chosen, so both dates must be set. An instalment without
    // a due date drops out, because a comparison with NULL is not true.
    s += QStringLiteral(" AND a.DATA_SCADENZA >= :DA_DATA AND a.DATA_SCADENZA <= :A_DATA");
    binds.insert(QStringLiteral("DA_DATA"), f.da);
    binds.insert(QStringLiteral("A_DATA"), f.a);
    return s;
}

// setSql holds assignments written in code, with their values in binds; the map is taken by value
// so that the account and id can be added to the copy. Filtering on both keeps a change inside the
// current account. False means that a DbError was caught and has already been shown, so callers
// need no message of their own.
bool writeRow(qint64 id, const QString& setSql, QVariantMap binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("ID"), id);
    try {
        // The try stands around the unit and not inside it, so an error leaves the unit before the
        // message box opens.
        runInUnit([&] {
            DBData::instance().write(DbRole::Main,
                                     QStringLiteral("UPDATE SCADENZIARIO SET ") + setSql +
                                         QStringLiteral(" WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
                                     binds);
        });
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
        return false;
    }
}

QString it(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// The list's columns carry three derived values next to the stored ones: MESE, PAGATO and
// NON_PAGATO. The conditions, and the binds that go with them, come from fromWhere.
QString scadenzeSql(const ScadenzeFilter& f, QVariantMap& binds) {
    QString month = QStringLiteral("CASE EXTRACT(MONTH FROM a.DATA_SCADENZA)");
    // EXTRACT counts months from 1, hence m + 1: m = 2 adds WHEN 3 THEN 'MARZO'.
    for (int m = 0; m < 12; ++m)
        month += QStringLiteral(" WHEN %1 THEN '%2'").arg(m + 1).arg(QString::fromLatin1(kMonths[m]));
    month += QStringLiteral(" END AS MESE");
    // The paid columns split one amount: 100.00 with a payment date gives PAGATO 100.00 and
    // NON_PAGATO 0, without a date the reverse. The id closes the ordering, so instalments equal
    // in the other columns keep a fixed order.
    return QStringLiteral(
               "SELECT a.ACCOUNT, a.ID, a.AZIENDA, a.ANNO, a.TIPO_DOC, a.TIPO_SCADENZA, a.NUMERO_DOC, a.NR_DOC_FINALE,"
               " a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CLI_FOR, a.PAGAMENTO, a.DES_RATA, a.DATA_SCADENZA,"
               " a.DATA_PAGAMENTO, a.IMPORTO_RATA, a.NUMERO_RATA, a.NOTE,"
               " az.NOME_BREVE AS NOME_AZ, az.COLORE, cf.NOME_BREVE AS NOME_CLIFOR, pg.DESCRIZIONE AS NOME_PAG, ") +
           month +
           QStringLiteral(", CASE WHEN a.DATA_PAGAMENTO IS NOT NULL THEN a.IMPORTO_RATA ELSE 0 END AS PAGATO,"
                          " CASE WHEN a.DATA_PAGAMENTO IS NULL THEN a.IMPORTO_RATA ELSE 0 END AS NON_PAGATO") +
           fromWhere(f, binds, kNamesJoin) +
           QStringLiteral(" ORDER BY a.AZIENDA, a.TIPO_DOC, a.DATA_SCADENZA, a.CLI_FOR, a.NUMERO_DOC_INTERNO, a.ID");
}

// Sums in the database over the list's own conditions, without the joins for the names. With 100
// paid and 50 and 30 unpaid the result is rows 3, pagato 100, nonPagato 80, and differenza() gives
// -20.
ScadenzeTotals scadenzeTotals(const ScadenzeFilter& f) {
    QVariantMap binds;
    const QString sql = QStringLiteral(
                            "SELECT COUNT(*), SUM(CASE WHEN a.DATA_PAGAMENTO IS NOT NULL THEN a.IMPORTO_RATA ELSE 0 END),"
                            " SUM(CASE WHEN a.DATA_PAGAMENTO IS NULL THEN a.IMPORTO_RATA ELSE 0 END)") +
                        fromWhere(f, binds);
    ScadenzeTotals t;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    if (q.next()) {
        t.rows = q.value(0).toInt();
        // Over no rows COUNT gives 0 but SUM gives NULL, which becomes a zero here.
        t.pagato = q.value(1).isNull() ? Decimal() : db::figureFor(q, 1);
        t.nonPagato = q.value(2).isNull() ? Decimal() : db::figureFor(q, 2);
    }
    return t;
}

// Takes two reads, one for the sums over the instalments and one for the document's total. A null
// number returns before either, with the three values null.
DocumentFigures documentFigures(const QVariant& numeroDocInterno) {
    DocumentFigures d;
    if (numeroDocInterno.isNull())
        return d;
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DOC"), numeroDocInterno}};
    // The CASE has no ELSE, unlike in scadenzeTotals: SUM skips NULLs, so a document with no paid
    // instalment yields NULL and not 0.
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT SUM(CASE WHEN DATA_PAGAMENTO IS NOT NULL THEN IMPORTO_RATA END),"
                       " SUM(CASE WHEN DATA_PAGAMENTO IS NULL THEN IMPORTO_RATA END) FROM SCADENZIARIO"
                       " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :DOC"),
        binds);
    if (q.next()) {
        d.paid = q.value(0);
        d.unpaid = q.value(1);
    }
    // The document's lines unordered (ordered by the key, the engine walks
    // the whole table on the key's index): the least id kept here.
    QSqlQuery lines = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ID, TOTALE_DOCUMENTO FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :DOC"),
        binds);
    // Zero stands for no line seen yet. With ids 12, 7 and 9 the total is taken from 12, then
    // replaced by that of 7, and 9 changes nothing.
    qint64 first = 0;
    while (lines.next()) {
        const qint64 id = lines.value(0).toLongLong();
        if (first == 0 || id < first) {
            first = id;
            d.total = lines.value(1);
        }
    }
    return d;
}

// An index outside 1 to 12 means the whole year. daysInMonth gives the true last day: 2024 and 2
// give 1 to 29 February, 2023 and 2 end on the 28th.
QPair<QDate, QDate> monthRange(int year, int month) {
    if (month < 1 || month > 12)
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    const QDate first(year, month, 1);
    return {first, QDate(year, month, first.daysInMonth())};
}

// The order matters: the tab puts one blank entry before these, so that the combo's index is the
// month number monthRange takes.
QStringList monthItems() {
    QStringList out;
    for (int m = 0; m < 12; ++m)
        out << QStringLiteral("%1- %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromLatin1(kMonths[m]));
    return out;
}

QStringList yearItems(const QDate& today) { return yearList(today, kDueYearsBack, kDueYearsAhead); }

QString askPaidText(const QDate& d) {
    return QStringLiteral("Sei SICURO di Registrare come PAGATA \nIn data ") + it(d) +
           QStringLiteral("\nLa Rata Selezionata?");
}
QString askUnpaidText() { return QStringLiteral("Sei SICURO di Registrare come NON PAGATA \nLa Rata Selezionata?"); }
QString askPaymentDateText() { return QStringLiteral("Sei SICURO di voler Modificare \nLa Data di PAGAMENTO?"); }
QString askDueDateText() { return QStringLiteral("Sei SICURO di voler Modificare \nLa Data di SCADENZA?"); }

// The question quotes the date about to be written. False covers a No as well as a failed write,
// here and in the three changes below, so a caller can treat both as nothing changed.
bool registraPagata(qint64 id, const QDate& d) {
    if (!Prompter::instance().question(askPaidText(d)))
        return false;
    return writeRow(id, QStringLiteral("DATA_PAGAMENTO = :D"), {{QStringLiteral("D"), d}});
}

// Clearing the date is all that makes an instalment unpaid again; its amount and note stay.
bool registraNonPagata(qint64 id) {
    if (!Prompter::instance().question(askUnpaidText()))
        return false;
    return writeRow(id, QStringLiteral("DATA_PAGAMENTO = NULL"), {});
}

// Writes the same column as registraPagata under another question, so on an unpaid instalment it
// also records it as paid.
bool modificaDataPagamento(qint64 id, const QDate& d) {
    if (!Prompter::instance().question(askPaymentDateText()))
        return false;
    return writeRow(id, QStringLiteral("DATA_PAGAMENTO = :D"), {{QStringLiteral("D"), d}});
}

// A due date moved by hand matters later: when CaricaScadenziario rewrites the schedule, a row
// whose date differs from the computed one does not keep its payment date and note.
bool modificaDataScadenza(qint64 id, const QDate& d) {
    if (!Prompter::instance().question(askDueDateText()))
        return false;
    return writeRow(id, QStringLiteral("DATA_SCADENZA = :D"), {{QStringLiteral("D"), d}});
}

// With an amount, both columns go into one UPDATE, so they are stored together or not at all.
// Without one the amount's checks are skipped and the note is written alone.
bool salvaImportoNote(qint64 id, const std::optional<QString>& kept, const QString& note) {
    // An amount with more than the cents, no figure, or a note longer than
    // its column is refused naming the field: nothing is written.
    // (A credit note's instalments are negative.)
    const QString importo = kept.value_or(QString());
    // Each check answers with the text of its refusal, empty when the value is accepted. The note
    // is checked after the amount has passed, so the user gets one message at a time.
    QString no = kept ? unstorableFigure(QStringLiteral("Importo Rata"), importo, kRataDecimals, FigureKind::Signed)
                      : QString();
    if (no.isEmpty())
        no = overlongForColumn(QStringLiteral("Note Pagamento"), note,
                               ColumnRef{DbRole::Main, QStringLiteral("SCADENZIARIO"), QStringLiteral("NOTE")});
    if (!no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // An emptied note is stored as NULL, typed as a string, and not as an empty text.
    const QVariant noteValue = note.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(note);
    if (!kept)
        return writeRow(id, QStringLiteral("NOTE = :N"), {{QStringLiteral("N"), noteValue}});
    // Blank text is tested apart from the parse, so clearing the field is refused whatever
    // stoDecimal makes of it.
    bool ok = false;
    const Decimal amount = stoDecimal(importo, &ok);
    if (!ok || importo.trimmed().isEmpty()) {
        Prompter::instance().message(QStringLiteral("Importo Rata non valido: ") + importo, Prompter::Kind::Warning);
        return false;
    }
    return writeRow(id, QStringLiteral("IMPORTO_RATA = :I, NOTE = :N"),
                    {{QStringLiteral("I"), amount.toVariant()}, {QStringLiteral("N"), noteValue}});
}

// The separator keeps neighbouring parts from running together: company 3, FATTURA and number 45
// give 3|FATTURA|45. Instalments of one document with the same company and type share a key, and
// so a colour. The key is built here both for storing and for finding, and the two must stay
// alike.
QString highlightKey(const QVariant& azienda, const QVariant& tipoDoc, const QVariant& nDocInterno) {
    return azienda.toString() + QLatin1Char('|') + tipoDoc.toString() + QLatin1Char('|') + nDocInterno.toString();
}

// Replaces the previous highlight; an empty list of rows just clears it.
void evidenziaDate(AccountingWindowState& state, const QList<QVariantMap>& rows, const std::function<QColor()>& colour) {
    state.TPListPAG.clear();
    for (const QVariantMap& r : rows)
        AccountingWindowState::addSorted(state.TPListPAG,
                                         highlightKey(r.value(QStringLiteral("AZIENDA")), r.value(QStringLiteral("TIPO_DOC")),
                                                      r.value(QStringLiteral("NUMERO_DOC_INTERNO"))));
    // Colours are drawn after the last key is in, because a sorted insertion shifts the keys
    // behind it. From here on colour i belongs to key i, so neither list may be reordered alone.
    state.AColorsOR.clear();
    for (qsizetype i = 0; i < state.TPListPAG.size(); ++i)
        state.AColorsOR << (colour ? colour() : getcolor());
}

// Works in two layers: first the field's own text colour on white, then the highlight, which
// overrides both colours when the row's document has been marked. A null state leaves out the
// second layer.
ScadenzeCellLook scadenzeCellLook(const QString& field, const std::function<QVariant(const QString&)>& row,
                                  const AccountingWindowState* state) {
    const QColor red(255, 0, 0), green(0, 128, 0), yellow(255, 255, 0), white(255, 255, 255);
    ScadenzeCellLook look{white, {}};
    bool own = false;
    if (field == QLatin1String("NOME_AZ")) {
        const QString c = row(QStringLiteral("COLORE")).toString().trimmed();
        const QColor named = QColor::fromString(c);
        // A company without a colour, with clWindowText or with a name Qt cannot read falls back
        // to white.
        look.font = c.isEmpty() || c == QLatin1String("clWindowText") || !named.isValid() ? white : named;
        own = true;
    } else if (field == QLatin1String("IMPORTO_RATA")) {
        look.font = row(QStringLiteral("DATA_PAGAMENTO")).isNull() ? red : green;
        own = true;
    } else if (field == QLatin1String("TIPO_DOC")) {
        const QString t = row(QStringLiteral("TIPO_DOC")).toString().trimmed();
        if (t == QLatin1String("FATTURA") || t == QLatin1String("NOTA CREDITO FOR"))
            look.font = green;
        else if (t == QLatin1String("FATTURA FOR") || t == QLatin1String("NOTA CREDITO"))
            look.font = red;
        else
            look.font = yellow;
        own = true;
    }
    if (!state)
        return look;
    const QString key = highlightKey(row(QStringLiteral("AZIENDA")), row(QStringLiteral("TIPO_DOC")),
                                     row(QStringLiteral("NUMERO_DOC_INTERNO")));
    // lower_bound gives the first key not less than the one sought, which can be a different key,
    // so equality is tested next. The search needs the list in QString's own order.
    const auto it = std::lower_bound(state->TPListPAG.begin(), state->TPListPAG.end(), key);
    if (it == state->TPListPAG.end() || *it != key)
        return look;
    const qsizetype pos = it - state->TPListPAG.begin();
    // The key's position is the index of its colour: the second key, at position 1, takes
    // AColorsOR[1]. The test guards against a colour list shorter than the keys. Black text
    // replaces the field's own colour on the highlight.
    if (pos < state->AColorsOR.size()) {
        look.background = state->AColorsOR[pos];
        look.font = QColor(0, 0, 0);
    } else if (!own) {
        look.background = QColor();
    }
    return look;
}

} // namespace orv::accounting
