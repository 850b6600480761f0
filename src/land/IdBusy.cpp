/*
 * Finds out whether a record's id is still used in the tables of treatments, work, operator hours
 * and clockings, so that it is not deleted or changed while in use. The caller chooses the tables
 * by digits in a string, names the column and passes the id as text. idBusyReport does the search,
 * idBusy turns its text into yes or no with an optional warning, and lockWhenBusy asks silently
 * and disables the given widgets.
 */
#include "IdBusy.h"

#include "base/Prompter.h"
#include "data/Db.h"
#include "toolkit/Conversions.h"
#include "toolkit/SqlHelpers.h"

#include <QWidget>

namespace orv::land {

namespace {

struct BusyTable {
    QChar digit;
    const char* table;
    const char* line;
};

// The order counts, because the search ends at the first table in use: an id found in both
// TRATTAMENTI and LAVORAZIONI is reported for TRATTAMENTI only.
constexpr BusyTable kTables[] = {
    {QChar('1'), "TRATTAMENTI", "  - Trattamenti n. "},
    {QChar('2'), "TRATTAMENTI_PROG", "  - Trattamenti Programmati n. "},
    {QChar('3'), "LAVORAZIONI", "  - Lavorazioni n. "},
    {QChar('4'), "LAVORAZIONI_PROG", "  - Lavorazioni Programmate n. "},
    {QChar('5'), "ORE_OPERATORI", "  - Ore Operatori n. "},
    {QChar('6'), "EVENTO", "  - Timbrature n. "},
};

// The column searched in table number digit (1..6) for the caller's column.
QString columnFor(const QString& field, QChar digit) {
    // The same reference has different column names from table to table: OPERATORE becomes
    // OPERATORI_IDS in table 1, OPERATORE_IDS in table 3 and stays OPERATORE in table 5.
    const int n = digit.digitValue();
    if (field == QLatin1String("OPERATORE")) {
        if (n <= 2) return QStringLiteral("OPERATORI_IDS");
        if (n <= 4) return QStringLiteral("OPERATORE_IDS");
        return QStringLiteral("OPERATORE");
    }
    if (field == QLatin1String("AZIENDA_ID"))
        return n <= 2 ? QStringLiteral("AZIENDA_ID") : QStringLiteral("AZIENDA");
    if (field == QLatin1String("ATTREZZATURA_IDS"))
        return n == 5 ? QStringLiteral("ATR_IDS") : field;
    if (field == QLatin1String("LUOGHI_IDS"))
        return n == 6 ? QStringLiteral("LUOGO") : field;
    if (field == QLatin1String("PODERI_IDS") || field == QLatin1String("APPEZZAMENTI_IDS"))
        return field;
    throw DbError(QStringLiteral("Colonna di controllo non prevista: ") + field);
}

// Surrounding blanks are accepted, so " 42 " gives 42. Signs are refused separately because
// toLongLong would take "+5" or "-5".
qint64 parseId(const QString& value) {
    bool ok = false;
    const QString t = value.trimmed();
    const qint64 id = t.toLongLong(&ok);
    if (!ok || t.isEmpty() || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        throw DbError(QStringLiteral("Identificativo non valido: ") + value.left(40));
    return id;
}

} // namespace

// Digits are looked up by presence, so "31" searches table 1 and then table 3. With none of the
// six digits nothing is queried and the report is empty.
QString idBusyReport(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField) {
    const qint64 id = parseId(valueField);
    for (const BusyTable& t : kTables)
        if (TablesToCheck.contains(t.digit))
            columnFor(FieldToChech, t.digit);   // an unknown column fails before any statement
    QString report;
    for (const BusyTable& t : kTables) {
        if (!TablesToCheck.contains(t.digit))
            continue;
        const QString column = columnFor(FieldToChech, t.digit);
        // A column ending in _IDS holds a list of ids and is tested for containing this one; the
        // others hold a single id and are compared directly.
        Where w;
        if (column.endsWith(QLatin1String("_IDS")))
            w.listContains(column, id);
        else
            w.eq(column, id);
        const Decimal count = Decimal::fromString(
            getValueFieldsWhereText(QStringLiteral("COUNT"), QStringLiteral("ID"), QString::fromLatin1(t.table), w));
        if (count.sign() > 0) {
            report += QString::fromLatin1(t.line) + ftosNdec(count, 0) + QStringLiteral(" movimenti") +
                      QStringLiteral("\r\n");
            break;   // the first table in use ends the search
        }
    }
    return report;
}

// A DbError from the search passes through, so a malformed id or unknown column is never taken for
// an unused record.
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

bool lockWhenBusy(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField,
                  const QList<QWidget*>& pickers) {
    const bool busy = idBusy(TablesToCheck, FieldToChech, valueField, false);
    // Widgets are only ever disabled here, so a caller that reuses them for a free record has to
    // enable them itself. Null entries are skipped.
    if (busy)
        for (QWidget* w : pickers)
            if (w)
                w->setEnabled(false);
    return busy;
}

} // namespace orv::land
