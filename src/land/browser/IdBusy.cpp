/*
 * Finds out whether an id is still in use by counting the rows that name it, table by table.
 * idBusyReport does the work: it parses the id, lets probeFor turn the caller's column into a
 * count condition for each chosen table, and stops at the first count above zero. idBusy reduces
 * that report to a yes or no with an optional message, and lockWhenBusy turns the same answer into
 * disabled widgets. Nothing is kept between calls, and errors travel to the caller as exceptions.
 */
#include "land/browser/IdBusy.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "data/ListColumns.h"
#include "toolkit/Conversions.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QWidget>

namespace orv::land {

namespace {

// digit is what the caller writes in TablesToCheck, table goes into the FROM list, and line is the
// text put in front of the count in the report.
struct BusyTable {
    QChar digit;
    const char* table;
    const char* line;
};

// Entries must stay in digit order without gaps, because probeFor finds its table at position
// digit - 1. The same order is the order of the search.
constexpr BusyTable kTables[] = {
    {QChar('1'), "TRATTAMENTI", "  - Trattamenti n. "},
    {QChar('2'), "TRATTAMENTI_PROG", "  - Trattamenti Programmati n. "},
    {QChar('3'), "LAVORAZIONI", "  - Lavorazioni n. "},
    {QChar('4'), "LAVORAZIONI_PROG", "  - Lavorazioni Programmate n. "},
    {QChar('5'), "ORE_OPERATORI", "  - Ore Operatori n. "},
    {QChar('6'), "EVENTO", "  - Timbrature n. "},
};

// How table number digit (1..6) records the caller's kind of id: the rows
// to count (FROM list and the column counted) and the condition on the id.
struct Probe {
    QString from;
    QString counted = QStringLiteral("ID");
    Where where{};
};

// digit must be one of those in kTables, as in both calls from idBusyReport, since it is used
// directly as an index: '3' gives n = 3 and so kTables[2], LAVORAZIONI.
Probe probeFor(const QString& field, QChar digit, qint64 id) {
    const int n = digit.digitValue();
    const QString table = QString::fromLatin1(kTables[n - 1].table);
    // The column's name decides the kind of match: one ending in _IDS is searched as a list, any
    // other is compared for equality. A new list column therefore has to carry that ending.
    auto one = [&](const QString& column) {
        Probe p{table};
        if (column.endsWith(QLatin1String("_IDS")))
            p.where.listContains(db::TableList{table, QString(), column}, id);
        else
            p.where.eq(column, id);
        return p;
    };
    if (field == QLatin1String("OPERATORE")) {
        if (n <= 2) return one(QStringLiteral("OPERATORI_IDS"));
        if (n <= 4) return one(QStringLiteral("OPERATORE_IDS"));
        if (n == 5) return one(QStringLiteral("OPERATORE"));
        // An app event names the app user who sent it; an operator's app
        // user is the one of his app login.
        Probe p{QStringLiteral("EVENTO e, UTENTE u, OPERATORI o"), QStringLiteral("e.ID")};
        // The two column equalities tie the three tables together. Without them the FROM list
        // would pair each event with unrelated users and operators, and the count would be
        // inflated.
        p.where.eqColumn(QStringLiteral("e.UTENTE"), QStringLiteral("u.ID"))
            .eqColumn(QStringLiteral("u.ID_UTENTE_ACC_APP"), QStringLiteral("o.ID_UTENTE_ACC_APP"))
            .eq(QStringLiteral("u.TIPO_UTENTE"), QStringLiteral("OPERATORE"))
            .eq(QStringLiteral("o.ID"), id);
        return p;
    }
    if (field == QLatin1String("AZIENDA_ID"))
        return one(n <= 2 ? QStringLiteral("AZIENDA_ID") : QStringLiteral("AZIENDA"));
    if (field == QLatin1String("ATTREZZATURA_IDS")) {
        if (n == 5) return one(QStringLiteral("ATR_IDS"));
        if (n < 6) return one(field);
        // An app event names one machine, or a list of them.
        Probe p{table};
        // Both forms sit in one condition, so an event that matches by either column is still one
        // counted row.
        p.where.anyOf({Where().eq(QStringLiteral("ATTREZZATURA"), id),
                       Where().listContains(QStringLiteral("ATTREZZATURE_IDS"), id)});
        return p;
    }
    // An app event names one place, farm and plot.
    if (field == QLatin1String("LUOGHI_IDS"))
        return one(n == 6 ? QStringLiteral("LUOGO") : field);
    if (field == QLatin1String("PODERI_IDS"))
        return one(n == 6 ? QStringLiteral("PODERE") : field);
    if (field == QLatin1String("APPEZZAMENTI_IDS"))
        return one(n == 6 ? QStringLiteral("APPEZZAMENTO") : field);
    throw DbError(QStringLiteral("Colonna di controllo non prevista: ") + field);
}

// Spaces around the number are accepted, a sign is not: " 42 " gives 42, while "+42", "-1", "4.2",
// empty text and a number too big for 64 bits throw. The message quotes at most 40 characters of
// the value.
qint64 parseId(const QString& value) {
    bool ok = false;
    const QString t = value.trimmed();
    const qint64 id = t.toLongLong(&ok);
    if (!ok || t.isEmpty() || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        throw DbError(QStringLiteral("Identificativo non valido: ") + value.left(40));
    return id;
}

} // namespace

QString idBusyReport(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField) {
    const qint64 id = parseId(valueField);
    for (const BusyTable& t : kTables)
        if (TablesToCheck.contains(t.digit))
            probeFor(FieldToChech, t.digit, id);   // an unknown column fails before any statement
    QString report;
    for (const BusyTable& t : kTables) {
        if (!TablesToCheck.contains(t.digit))
            continue;
        const Probe p = probeFor(FieldToChech, t.digit, id);
        // The count arrives as text and is held as a Decimal, which ftosNdec then prints without
        // decimals.
        const Decimal count =
            Decimal::fromString(getValueFieldsWhereText(QStringLiteral("COUNT"), p.counted, p.from, p.where));
        if (count.sign() > 0) {
            report += QString::fromLatin1(t.line) + ftosNdec(count, 0) + QStringLiteral(" movimenti") +
                      QStringLiteral("\r\n");
            break;   // the first table in use ends the search
        }
    }
    return report;
}

// A DbError from the check is not caught here, so a failed count never reads as "not in use".
bool idBusy(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField, bool showMsg) {
    const QString report = idBusyReport(TablesToCheck, FieldToChech, valueField);
    if (report.isEmpty())
        return false;
    if (showMsg)
        Prompter::instance().message(QStringLiteral("ID movimentato in \r\n\r\n") + report +
                                         QStringLiteral("\r\n\r\nEliminazione Impossibile."),
                                     Prompter::Kind::Warning);
    return true;
}

// Pickers are only ever disabled here; when the id is free they keep the state they had. Null
// entries in the list are skipped.
bool lockWhenBusy(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField,
                  const QList<QWidget*>& pickers) {
    const bool busy = idBusy(TablesToCheck, FieldToChech, valueField, false);
    if (busy)
        for (QWidget* w : pickers)
            if (w)
                w->setEnabled(false);
    return busy;
}

} // namespace orv::land
