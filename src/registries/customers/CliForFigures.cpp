/*
 * Adds up the turnover and the open balance of an account's parties and writes them into the rows
 * of a list. readPartyFigures runs two grouped queries, one over document lines and one over
 * instalments, and merges them into one hash keyed by party id. partyFiguresFill runs that read at
 * once, when it is called, and returns a routine that holds the hash and overwrites three columns
 * of a row given to it. The figures are therefore a snapshot: fresh ones, or another year, need a
 * new routine.
 */
#include "registries/customers/CliForFigures.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"

#include <QDate>
#include <array>
#include <memory>

namespace orv::registries {

namespace {

// A party's turnover over the lines that `when` keeps: 0 without an
// invoice among them, else invoices less credit notes.
QString turnover(const QString& when) {
    // `when` is glued straight after the IN list, so it must be empty or start with " AND ".
    const QString inv = QStringLiteral("D.TIPO_DOC IN ('FATTURA', 'FATTURA FOR')") + when;
    const QString nc = QStringLiteral("D.TIPO_DOC IN ('NOTA CREDITO', 'NOTA CREDITO FOR')") + when;
    // The first SUM has no ELSE, so it is NULL when no invoice line matches, and the result is
    // then 0 even if credit notes exist. Invoices of 100 with a credit note of 30 give 70; the
    // credit note alone gives 0, not -30.
    return QStringLiteral("CASE WHEN SUM(CASE WHEN %1 THEN D.IMPORTO_E_IMPOSTA_ART END) IS NULL THEN 0 "
                          "ELSE SUM(CASE WHEN %1 THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) - "
                          "SUM(CASE WHEN %2 THEN D.IMPORTO_E_IMPOSTA_ART ELSE 0 END) END")
        .arg(inv, nc);
}

} // namespace

QHash<qint64, PartyFigures> readPartyFigures(int year) {
    // AL is excluded by the query's "<": for 2024 the range runs from 1 January 2024 up to, but
    // without, 1 January 2025.
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), Session::current().accountUtente},
                            {QStringLiteral("DAL"), QDate(year, 1, 1)},
                            {QStringLiteral("AL"), QDate(year + 1, 1, 1)}};
    // One pass over the document lines in their table's order, grouped by
    // a sort: the party's index would walk the table by party, a page read
    // a line.
    const QList<QVariantMap> documents = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT D.CLI_FOR, ") + turnover(QString()) + QStringLiteral(" AS FATTURATO_TOT, ") +
            turnover(QStringLiteral(" AND D.DATA_DOC >= :DAL AND D.DATA_DOC < :AL")) +
            QStringLiteral(" AS FATTURATO_ANNO FROM DOCUMENTI_GEST D WHERE D.ACCOUNT = :ACCOUNT AND D.TIPO_DOC IN "
                           "('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR') "
                           "GROUP BY D.CLI_FOR PLAN SORT (D NATURAL)"),
        binds);
    const QList<QVariantMap> open = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT SC.CLI_FOR, SUM(SC.IMPORTO_RATA) AS SALDO FROM SCADENZIARIO SC "
                       "WHERE SC.ACCOUNT = :ACCOUNT AND SC.DATA_PAGAMENTO IS NULL GROUP BY SC.CLI_FOR"),
        binds);
    const QVariant zero(QStringLiteral("0"));
    QHash<qint64, PartyFigures> out;
    // Gives the party's entry, made with three zeros when absent, so a party found by only one of
    // the two reads still has all its figures. The reference is good only until the next
    // insertion, which may move the entries.
    const auto party = [&](const QVariant& id) -> PartyFigures& {
        auto it = out.find(id.toLongLong());
        if (it == out.end())
            it = out.insert(id.toLongLong(), PartyFigures{zero, zero, zero});
        return *it;
    };
    for (const QVariantMap& r : documents) {
        const QVariant id = r.value(QStringLiteral("CLI_FOR"));
        // A null id would convert to 0 and gather unrelated lines under a false party 0.
        if (id.isNull())
            continue;
        PartyFigures& p = party(id);
        p.fatturatoTot = r.value(QStringLiteral("FATTURATO_TOT"));
        p.fatturatoAnno = r.value(QStringLiteral("FATTURATO_ANNO"));
    }
    for (const QVariantMap& r : open) {
        const QVariant id = r.value(QStringLiteral("CLI_FOR"));
        if (!id.isNull())
            party(id).saldo = r.value(QStringLiteral("SALDO"));
    }
    return out;
}

std::function<void(QSqlRecord&)> partyFiguresFill(const NamedQuery& list) {
    const QVariant chosen = list.param(QStringLiteral("ANNO"));
    const int year = chosen.isValid() && chosen.toInt() > 0 ? chosen.toInt() : Clock::today().year();
    auto figures = std::make_shared<const QHash<qint64, PartyFigures>>(readPartyFigures(year));
    // Every row of a read has the same columns: found once.
    auto at = std::make_shared<std::array<int, 4>>(std::array<int, 4>{-1, -1, -1, -1});
    return [figures, at](QSqlRecord& rec) {
        auto& c = *at;
        // The positions found on the first row serve the later ones, so one routine must only be
        // given records of the same column layout.
        if (c[0] < 0) {
            c = {rec.indexOf(QStringLiteral("ID")), rec.indexOf(QStringLiteral("FATTURATO_TOT")),
                 rec.indexOf(QStringLiteral("FATTURATO_ANNO")), rec.indexOf(QStringLiteral("SALDO"))};
        }
        static const QVariant zero(QStringLiteral("0"));
        const auto it = figures->constFind(rec.value(c[0]).toLongLong());
        const bool has = it != figures->constEnd();
        rec.setValue(c[1], has ? it->fatturatoTot : zero);
        rec.setValue(c[2], has ? it->fatturatoAnno : zero);
        rec.setValue(c[3], has ? it->saldo : zero);
    };
}

} // namespace orv::registries
