// Statement text of the coverage analysis; the account, the dates and the
// place are bound.
#include "notebook/checks/Copertura.h"

#include "data/DBData.h"
#include "data/ListColumns.h"
#include "data/Session.h"
#include "toolkit/sql/PlaceOfList.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <tuple>

namespace orv::notebook::coverreads {

QList<Group> groups(const QDate& startFrom, const QDate& to, std::optional<qint64> place) {
    const QVariantMap account{{QStringLiteral("ACCOUNT"), accountUtente()}};
    // The places by the text of their id: a register row that names one
    // place matches it (its list is that id, trailing blanks aside, as the
    // engine compares texts); one naming several places is left out.
    const PlaceOfList places = PlaceOfList::read();
    // The period's covering treatments, read once by their day, each with its
    // place list's copy (the list itself only where the copy is NULL).
    QVariantMap binds = account;
    binds.insert(QStringLiteral("DADATA"), startFrom);
    binds.insert(QStringLiteral("ADATA"), to);
    const QString sql = QStringLiteral(
        "SELECT A.DATA, FIC.AVVERSITA, FIC.TEMPO_DI_COPERTURA, FI.DESCRIZIONE, %1 "
        "FROM TRATTAMENTI A "
        "JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
        "JOIN FITO_COLTURA FIC ON FIC.FITO_NREG = FI.NUMERO_REGISTRAZIONE AND FIC.TIPO_COLTURA = A.TIPO_COLTURA "
        "AND FIC.ACCOUNT = :ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT AND FIC.TEMPO_DI_COPERTURA < 150 AND A.DATA >= :DADATA AND A.DATA <= :ADATA")
                            .arg(db::listColumns(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("A"),
                                                               QStringLiteral("LUOGHI_IDS")},
                                                 QStringLiteral("LUOGHI_IDS")));
    // One group per day, place name and pest: the longest coverage and the
    // products' names, each once, in order, joined by " - ".
    struct Acc {
        Group g;
        bool started = false;
        QStringList products;
    };
    std::map<std::tuple<QDate, QString, bool, QString>, Acc> acc;
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    const db::ListPairs lists(q.record());
    const QSqlRecord layout = q.record();
    while (q.next()) {
        const auto p = places.of(lists.value(q, 4, &layout).toString());
        if (!p || (place && p->id != *place))
            continue;
        const bool pestNull = q.value(1).isNull();
        const QString pest = q.value(1).toString();
        Acc& a = acc[{q.value(0).toDate(), p->name, !pestNull, pest}];
        if (!a.started) {
            a.g = Group{q.value(0).toDate(), p->name, pest, QString(), q.value(2).toInt()};
            a.started = true;
        }
        a.g.days = std::max(a.g.days, q.value(2).toInt());
        if (!q.value(3).isNull() && !a.products.contains(q.value(3).toString()))
            a.products << q.value(3).toString();
    }
    QList<Group> out;
    for (auto& [k, a] : acc) {
        a.products.sort();
        a.g.products = a.products.join(QStringLiteral(" - "));
        out << a.g;
    }
    return out;
}

QDate latestTreatment() {
    return DBData::instance()
        .scalar(DbRole::Main,
                QStringLiteral("SELECT MAX(DATA) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA IS NOT NULL"),
                {{QStringLiteral("ACCOUNT"), accountUtente()}})
        .toDate();
}

QList<Place> places() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT L.ID, L.NOME_BREVE FROM LUOGO L WHERE L.ACCOUNT = :ACCOUNT ORDER BY L.NOME_BREVE"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<Place> out;
    while (q.next())
        out << Place{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

} // namespace orv::notebook::coverreads
