// The read of the clock events that the imports of operator hours and of
// contractor work pair: one statement, values bound, ordered for the pairing.
#include "Events.h"

#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/Session.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace orv::events {

namespace {

// The live, not yet imported clock events of the period and the kind of
// user: the tables and the condition, their values put into binds. The time
// range, not the cast day, so that the account's date index serves.
QString pendingClockRows(const QString& userKind, const QDate& from, const QDate& to, QVariantMap& binds) {
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("KIND"), userKind);
    binds.insert(QStringLiteral("DAL"), QDateTime(from, QTime(0, 0)));
    binds.insert(QStringLiteral("AL"), QDateTime(to.addDays(1), QTime(0, 0)));
    return QStringLiteral("FROM EVENTO A JOIN UTENTE U ON U.ID = A.UTENTE "
                          "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA_LAVORAZIONE IS NULL "
                          "AND A.TIPO_EVENTO IN (900, 901) AND A.DATA_ELIMINAZIONE IS NULL "
                          "AND U.TIPO_UTENTE = :KIND AND A.DATA_EVENTO >= :DAL AND A.DATA_EVENTO < :AL");
}

} // namespace

QList<ClockEventRow> pendingClockEvents(const QString& userKind, const QDate& from, const QDate& to,
                                        const std::optional<QList<qint64>>& users, bool byPlot) {
    QList<ClockEventRow> out;
    if ((users && users->isEmpty()) || !from.isValid() || !to.isValid() || to < from)
        return out;
    QVariantMap binds;
    const QString rows = pendingClockRows(userKind, from, to, binds);
    Where users_;
    if (users)
        users_.inIds(QStringLiteral("A.UTENTE"), *users);
    // The rows come unordered and are put in the pairing's order here: the
    // engine would sort every column read (notes and id lists included),
    // which costs more than the read itself on a month of a large estate.
    const QString sql =
        QStringLiteral("SELECT A.ID, A.DATA_EVENTO, A.TIPO_EVENTO, A.UTENTE, U.AZIENDA, A.LUOGO, A.APPEZZAMENTO, "
                       "A.APPEZZAMENTI_IDS, A.ATTREZZATURE_IDS, A.MOLTIPLICATORE, A.TIPO_LAVORAZIONE, A.NOTE, "
                       "A.QUANTITA, A.LAT ") +
        rows + users_.sql(binds);
    // The order's keys as the engine orders them: a null before any value.
    struct Key {
        std::optional<qint64> company, place, plot, workType;
        qint64 user = 0, id = 0;
        QDateTime when;
        int row = 0;
    };
    const auto nullable = [](const QVariant& v) { return v.isNull() ? std::optional<qint64>() : v.toLongLong(); };
    QList<ClockEventRow> read;
    std::vector<Key> keys;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    // The quantity whole, as stored (a DECIMAL(18,3) at its top is no double).
    const QSqlRecord layout = q.record();
    while (q.next()) {
        ClockEventRow r;
        r.id = q.value(0).toLongLong();
        r.when = q.value(1).toDateTime();
        r.entry = q.value(2).toInt() == code::kClockIn;
        r.user = q.value(3).toLongLong();
        r.userCompany = q.value(4).toLongLong();
        r.place = q.value(5).toLongLong();
        r.plot = q.value(6).toLongLong();
        r.plotIds = q.value(7).toString();
        r.equipmentIds = q.value(8).toString();
        r.persons = q.value(9).toInt();
        r.workType = q.value(10).toInt();
        r.note = q.value(11).toString();
        r.quantity = q.value(12).isNull() ? QVariant() : db::value(q, 12, &layout);
        r.withPosition = !q.value(13).isNull() && !q.value(13).toString().trimmed().isEmpty();
        keys.push_back({nullable(q.value(4)), nullable(q.value(5)), byPlot ? nullable(q.value(6)) : std::nullopt,
                        nullable(q.value(10)), r.user, r.id, r.when, int(read.size())});
        read << r;
    }
    // Company, user, time, place, plot (when by plot), work type, id.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.company, a.user, a.when, a.place, a.plot, a.workType, a.id) <
               std::tie(b.company, b.user, b.when, b.place, b.plot, b.workType, b.id);
    });
    out.reserve(read.size());
    for (const Key& k : keys)
        out << std::move(read[k.row]);
    return out;
}

} // namespace orv::events
