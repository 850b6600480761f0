#include "WorkWriter.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "toolkit/editors/FormOpen.h"

namespace orv::workforce {

namespace {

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

} // namespace

RowInserter::RowInserter() = default;
RowInserter::~RowInserter() = default;

void RowInserter::hours(const HoursRow& row) {
    const QString error = hoursRowError(row);
    if (!error.isEmpty())
        throw WorkRowRefused(error);
    insert(QStringLiteral("ORE_OPERATORI"), hoursColumns(row));
}

void RowInserter::contractorWork(const ContractorWorkRow& row) {
    const QString error = contractorWorkError(row);
    if (!error.isEmpty())
        throw WorkRowRefused(error);
    insert(QStringLiteral("LAVORAZIONI"), contractorWorkColumns(row));
}

void RowInserter::insert(const QString& table, QVariantMap columns) {
    // One statement per set of columns (a row leaves its empty ones out),
    // its values by position: the account first, then the columns in order.
    QString key = table;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        key += QLatin1Char(',') + it.key();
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
    QVariantList values;
    values.reserve(columns.size() + 1);
    values << accountUtente();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values << it.value();
    statement->run(values);
}

qint64 insertHours(const HoursRow& row) {
    const QString error = hoursRowError(row);
    if (!error.isEmpty())
        throw WorkRowRefused(error);
    return insertColumns(QStringLiteral("ORE_OPERATORI"), hoursColumns(row));
}

qint64 insertContractorWork(const ContractorWorkRow& row) {
    const QString error = contractorWorkError(row);
    if (!error.isEmpty())
        throw WorkRowRefused(error);
    return insertColumns(QStringLiteral("LAVORAZIONI"), contractorWorkColumns(row));
}

QList<qint64> insertHours(const QList<HoursRow>& rows) {
    for (const HoursRow& r : rows) {
        const QString error = hoursRowError(r);
        if (!error.isEmpty())
            throw WorkRowRefused(error);
    }
    QList<qint64> ids;
    runInUnit([&] {
        for (const HoursRow& r : rows)
            ids << insertColumns(QStringLiteral("ORE_OPERATORI"), hoursColumns(r));
    });
    return ids;
}

QList<qint64> insertContractorWorks(const QList<ContractorWorkRow>& rows) {
    for (const ContractorWorkRow& r : rows) {
        const QString error = contractorWorkError(r);
        if (!error.isEmpty())
            throw WorkRowRefused(error);
    }
    QList<qint64> ids;
    runInUnit([&] {
        for (const ContractorWorkRow& r : rows)
            ids << insertColumns(QStringLiteral("LAVORAZIONI"), contractorWorkColumns(r));
    });
    return ids;
}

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
