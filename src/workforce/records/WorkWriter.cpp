/*
 * Turns rows of operator hours and contractor work into INSERT statements for the current account,
 * and looks up whether an hours row is already stored. Every insert first passes through
 * checked(), which yields the column map or throws before any SQL for that row runs. From there
 * the single and list functions go through insertColumns, which returns the new id, while
 * RowInserter keeps its prepared statements between rows and returns no ids. Both paths put
 * ACCOUNT in front of the contract's columns themselves.
 */
#include "WorkWriter.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/IdLists.h"

namespace orv::workforce {

namespace {

// Names and placeholders are built in one pass over the map, so they pair up by position. The
// columns must not hold ACCOUNT, or the statement would name it twice. An empty result from the
// write gives id 0.
qint64 insertColumns(const QString& table, const QVariantMap& columns) {
    QStringList names{QStringLiteral("ACCOUNT")}, params{QStringLiteral(":ACCOUNT")};
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();   // the contract's own column names
        params << QLatin1Char(':') + it.key();
        binds.insert(it.key(), it.value());
    }
    const QVariantList back = DBData::instance().writeReturning(
        DbRole::Main,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
            .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
        binds);
    return back.value(0).toLongLong();
}

const QString kHours = QStringLiteral("ORE_OPERATORI");
const QString kWorks = QStringLiteral("LAVORAZIONI");

// The row's columns when its contract takes it and every id list fits its
// column; else WorkRowRefused naming the table and the field. An id list is
// kept whole, never cut.
QVariantMap checked(const QString& table, const QString& contractError, QVariantMap columns) {
    // The contract's error comes first, so the id lists are measured only for a row the contract
    // accepts.
    if (!contractError.isEmpty())
        throw WorkRowRefused(contractError);
    QList<QPair<QString, QVariant>> pairs;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        pairs.append({it.key(), it.value()});
    if (const QString no = overlongIdList(DbRole::Main, table, pairs); !no.isEmpty())
        throw WorkRowRefused(QStringLiteral("%1: %2 Nessun dato salvato.")
                                 .arg(table == kHours ? QStringLiteral("Ore Operatori") : QStringLiteral("Lavorazioni"), no));
    return columns;
}

// The column map is built before checked() looks at the error, so hoursColumns also runs for a row
// that is then refused.
QVariantMap hoursChecked(const HoursRow& r) { return checked(kHours, hoursRowError(r), hoursColumns(r)); }
QVariantMap workChecked(const ContractorWorkRow& r) {
    return checked(kWorks, contractorWorkError(r), contractorWorkColumns(r));
}

} // namespace

RowInserter::RowInserter() = default;
RowInserter::~RowInserter() = default;

void RowInserter::hours(const HoursRow& row) { insert(kHours, hoursChecked(row)); }

void RowInserter::contractorWork(const ContractorWorkRow& row) { insert(kWorks, workChecked(row)); }

void RowInserter::insert(const QString& table, QVariantMap columns) {
    // One statement per set of columns (a row leaves its empty ones out),
    // its values by position: the account first, then the columns in order.
    QString key = table;
    // The map iterates in key order, so equal sets of columns give the same key whatever order
    // they were filled in, for example "ORE_OPERATORI,DATA,OPERATORE".
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        key += QLatin1Char(',') + it.key();
    // A new key starts as a null pointer. If preparing throws, it stays null and the next row with
    // these columns prepares again.
    std::unique_ptr<db::Prepared>& statement = m_statements[key];
    if (!statement) {
        QStringList names{QStringLiteral("ACCOUNT")};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            names << it.key();   // the contract's own column names
        statement = std::make_unique<db::Prepared>(
            DBData::instance().database(DbRole::Main),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    }
    // The placeholders carry no names, so this order must stay that of the names above: account,
    // then map order.
    QVariantList values;
    values.reserve(columns.size() + 1);
    values << accountUtente();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values << it.value();
    statement->run(values);
}

qint64 insertHours(const HoursRow& row) { return insertColumns(kHours, hoursChecked(row)); }

qint64 insertContractorWork(const ContractorWorkRow& row) { return insertColumns(kWorks, workChecked(row)); }

QList<qint64> insertHours(const QList<HoursRow>& rows) {
    QList<QVariantMap> all;
    for (const HoursRow& r : rows)
        all << hoursChecked(r);
    // Ids come back in the order of the rows; an empty list gives an empty result.
    QList<qint64> ids;
    runInUnit([&] {
        for (const QVariantMap& c : all)
            ids << insertColumns(kHours, c);
    });
    return ids;
}

QList<qint64> insertContractorWorks(const QList<ContractorWorkRow>& rows) {
    QList<QVariantMap> all;
    for (const ContractorWorkRow& r : rows)
        all << workChecked(r);
    QList<qint64> ids;
    runInUnit([&] {
        for (const QVariantMap& c : all)
            ids << insertColumns(kWorks, c);
    });
    return ids;
}

// Only these columns are compared, and the row is not checked by its contract. SQL equality is
// never true for NULL, so a stored row lacking either time is not found.
bool hoursRowExists(const HoursRow& row) {
    const QVariant v = DBData::instance().scalar(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 ID FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :AZ "
                       "AND OPERATORE = :OPE AND DATA = :DATA AND ORA_IN = :ORA_IN AND ORA_OUT = :ORA_OUT"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("AZ"), row.aziendaCheEsegue},
         {QStringLiteral("OPE"), row.operatore},
         {QStringLiteral("DATA"), row.data},
         {QStringLiteral("ORA_IN"), row.oraIn},
         {QStringLiteral("ORA_OUT"), row.oraOut}});
    return v.isValid() && !v.isNull();
}

} // namespace orv::workforce
