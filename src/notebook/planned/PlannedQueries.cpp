/*
 * Builds and runs the SQL behind the planned treatments: the list with its sums, the costs, the
 * deletions and the app flag. One function turns a PlannedFilter into a WHERE clause with its
 * binds, and two small helpers, one for reading and one for writing, add the account and pass the
 * statement to DBData. Costs are fetched row by row and added up in C++, under the same filter
 * clause for the list, the totals and the breakdown, so the three agree. Nothing is kept between
 * calls, and a database error is left to the caller.
 */
#include "notebook/planned/PlannedQueries.h"

#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "queries/QueryKit.h"
#include "events/Events.h"
#include "toolkit/editors/FormOpen.h"

#include <QHash>
#include <QSqlQuery>

#include <map>
#include <tuple>

namespace orv::notebook::plannedq {

using queries::onceInGroup;
using queries::splitSum;

namespace {

// Products and fertilisers share one choice key: fertiliser 12 travels as 10012, product 57 as 57.
// Product ids must stay at or below 10000 for the two to remain apart. The SQL in productChoices
// adds the same number as a literal, so both change together.
constexpr qint64 kFertiOffset = 10000;

// A list of a planned row (alias T).
db::TableList planList(const char* column) {
    return {QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("T"), QLatin1String(column)};
}

QList<QVariantMap> rows(const QString& sql, QVariantMap binds) {
    binds[QStringLiteral("ACCOUNT")] = accountUtente();
    return DBData::instance().readRows(DbRole::Main, sql, binds);
}

// The conditions on the rows T of TRATTAMENTI_PROG. byPlan: product, pest
// and ingredient keep every row of a plan with one matching row; otherwise
// each row is tested itself.
QString conditions(const PlannedFilter& f, QVariantMap& binds, bool byPlan) {
    QString w = QStringLiteral(" WHERE T.ACCOUNT = :ACCOUNT");
    // A month without a year adds no condition. Both ends of the range are included: year 2024
    // with month 2 binds 2024-02-01 and 2024-02-29.
    if (f.year > 0) {
        w += QStringLiteral(" AND T.DATA BETWEEN :DA AND :A");
        binds[QStringLiteral("DA")] = f.from();
        binds[QStringLiteral("A")] = f.to();
    }
    if (f.model > 0) {
        w += QStringLiteral(" AND T.TIPO_TRATTAMENTO = :MODELLO");
        binds[QStringLiteral("MODELLO")] = f.model;
    }
    if (f.crop > 0) {
        w += QStringLiteral(" AND T.TIPO_COLTURA = :COLTURA");
        binds[QStringLiteral("COLTURA")] = f.crop;
    }
    QStringList rowParts;
    if (f.productKey > 0) {
        if (f.productKey > kFertiOffset) {
            rowParts << QStringLiteral("X.FERTILIZZANTE = :FERTI");
            binds[QStringLiteral("FERTI")] = f.productKey - kFertiOffset;
        } else {
            rowParts << QStringLiteral("X.FITOFARMACO = :FITO");
            binds[QStringLiteral("FITO")] = f.productKey;
        }
    }
    if (!f.pest.trimmed().isEmpty()) {
        rowParts << QStringLiteral("X.AVVERSITA = :AVV");
        binds[QStringLiteral("AVV")] = f.pest.trimmed();
    }
    if (!f.ingredient.trimmed().isEmpty()) {
        rowParts << QStringLiteral("X.PRINCIPIO_ATTIVO = :PA");
        binds[QStringLiteral("PA")] = f.ingredient.trimmed();
    }
    // The parts must hold on one and the same row X: a plan with the product on one row and the
    // pest on another is not kept. Without byPlan the statement has no X, so the prefix is
    // rewritten to T; the values are bound, so the replacement touches column names only.
    if (!rowParts.isEmpty()) {
        if (byPlan)
            w += QStringLiteral(" AND EXISTS (SELECT 1 FROM TRATTAMENTI_PROG X WHERE X.ACCOUNT = :ACCOUNT "
                                "AND X.ID_TRATTAMENTO = T.ID_TRATTAMENTO AND ") +
                 rowParts.join(QStringLiteral(" AND ")) + QStringLiteral(")");
        else
            w += QStringLiteral(" AND ") + rowParts.join(QStringLiteral(" AND ")).replace(QStringLiteral("X."), QStringLiteral("T."));
    }
    return w;
}

int write(const QString& sql, QVariantMap binds) {
    binds[QStringLiteral("ACCOUNT")] = accountUtente();
    int n = 0;
    runInUnit([&] { n = DBData::instance().writeCount(DbRole::Main, sql, binds); });
    return n;
}

// The cost of every row of the plans kept, read whole: the engine's own SUM
// stops at its integer (a cost at its column's top and one row more) with
// words of its own, where the program's sum keeps every figure.
QList<QVariantMap> costRows(const PlannedFilter& f) {
    // With byPlan set, choosing a pest still brings the costs of the plan's other rows, so the
    // sums match what plans() lists. Dates, crop and model are tested on each row itself.
    QVariantMap binds;
    const QString where = conditions(f, binds, true);
    return rows(QStringLiteral("SELECT T.ID_TRATTAMENTO, T.FITO_FERTI, T.AVVERSITA, T.COSTO_TOTALE FROM TRATTAMENTI_PROG T") +
                    where,
                binds);
}

// A sum as a figure in machine form, whole (db::figure reads it back).
QVariant sumOf(const db::FigureTotal& t) { return QVariant(t.figure().machine()); }

} // namespace

// Year 0 gives an invalid date here, so conditions() asks for the range only when a year is set.
QDate PlannedFilter::from() const { return month > 0 ? QDate(year, month, 1) : QDate(year, 1, 1); }
QDate PlannedFilter::to() const {
    if (month > 0) {
        const QDate first(year, month, 1);
        // February 2024: the first plus 29 - 1 days is the 29th, so leap years need no case of
        // their own.
        return first.addDays(first.daysInMonth() - 1);
    }
    return QDate(year, 12, 31);
}
bool PlannedFilter::anyChoice() const {
    return year > 0 || month > 0 || productKey > 0 || !pest.trimmed().isEmpty() || !ingredient.trimmed().isEmpty() ||
           crop > 0 || model > 0;
}

// The plan's lists of ids come whole (long texts), however many plots,
// farms and rows the plan has.
// A plan's surfaces and row lengths are summed each value once, in two
// parts joined whole: a figure near its column's top beside another stops
// the engine's own sum.
QList<QVariantMap> plans(const PlannedFilter& f) {
    QVariantMap binds;
    const QString where = conditions(f, binds, true);
    // These columns are both the GROUP BY and the group within which onceInGroup counts a surface,
    // so both uses share this text. A plan comes out as one line as long as its rows agree on
    // every one of them. A T column added to the SELECT without an aggregate has to be added here
    // as well.
    const QString key = QStringLiteral("T.ID_TRATTAMENTO, T.NOME, T.DATA, T.MESE, T.TIPO_SUPERFICIE, T.TIPO_COLTURA, "
                                       "T.TIPO_TRATTAMENTO, T.TP_T_RAGGRUPPAMENTO, T.NOTE, T.ATTIVO, T.ACQUA_HA_EROGATA, "
                                       "T.VELOCITA, T.PDF_HA_ATR, T.PDF_ATR_HA, T.PDF_QTA_LUOGO");
    // The inner SELECT picks the surface and row length to count once per group, and the outer one
    // sums them. The derived table is again called T so the key fits inside and outside. The
    // account test on TC sits in the join, not in a WHERE, so a plan without a crop keeps its
    // line.
    QList<QVariantMap> out = rows(
        QStringLiteral(
            "SELECT T.ID_TRATTAMENTO, T.NOME AS NOME_TRATTAMENTO, T.DATA, T.MESE, T.TIPO_SUPERFICIE, T.TIPO_COLTURA, "
            "TC.NOME AS NOME_COLTURA, T.TIPO_TRATTAMENTO, T.TP_T_RAGGRUPPAMENTO, T.NOTE, T.ATTIVO, T.ACQUA_HA_EROGATA, "
            "T.VELOCITA, T.PDF_HA_ATR, T.PDF_ATR_HA, T.PDF_QTA_LUOGO, "
            "%1, %2, ").arg(splitSum(QStringLiteral("T.SUPERFICIE_UNA"), QStringLiteral("SUPERFICIE")),
                            splitSum(QStringLiteral("T.LUNGHEZZA_FILARI_UNA"), QStringLiteral("LUNGHEZZA_FILARI"))) +
            // The places and farms gathered from their copies in the rows
            // (data/ListMatch.h).
            db::listsOfGroup(planList("LUOGHI_IDS"), QStringLiteral("LUOGHI_IDS")) + QStringLiteral(", ") +
            db::listsOfGroup(planList("PODERI_IDS"), QStringLiteral("PODERI_IDS")) +
            QStringLiteral(", LIST(DISTINCT T.OPERATORI_IDS, ',') AS OPERATORI_IDS, "
            "LIST(DISTINCT T.AZIENDA_ID, ',') AS AZIENDE_IDS, "
            "LIST(DISTINCT T.NOME_LUOGHI, ASCII_CHAR(13)) AS NOME_LUOGHI, "
            "LIST(T.NOME_APPEZZAMENTI, ASCII_CHAR(1)) AS NOME_APZ, "
            "LIST(DISTINCT T.AVVERSITA || ' ', ASCII_CHAR(13)) AS AVVERSITA, "
            "LIST(DISTINCT SUBSTRING(T.NOME_PRODOTTO FROM 1 FOR 30), ASCII_CHAR(13)) AS PRODOTTI "
            "FROM (SELECT T.*, %1 AS SUPERFICIE_UNA, %2 AS LUNGHEZZA_FILARI_UNA FROM TRATTAMENTI_PROG T")
                .arg(onceInGroup(QStringLiteral("T.SUPERFICIE"), key, QStringLiteral("T.ID")),
                     onceInGroup(QStringLiteral("T.LUNGHEZZA_FILARI"), key, QStringLiteral("T.ID"))) +
            where +
            QStringLiteral(") T LEFT JOIN TIPO_COLTURA TC ON TC.ID = T.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                           "GROUP BY %1, TC.NOME ORDER BY T.DATA DESC, T.ID_TRATTAMENTO DESC")
                .arg(key),
        binds);
    // The rows' plot names are text blobs, which LIST(DISTINCT ...) does not
    // tell apart by their text: each once here, a line between them.
    // Each plan's cost summed here, whole (see costRows).
    QHash<qint64, db::FigureTotal> cost;
    for (const QVariantMap& r : costRows(f))
        cost[r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong()].add(db::figure(r.value(QStringLiteral("COSTO_TOTALE"))));
    for (QVariantMap& r : out) {
        // Character 1 must match the separator given to LIST in the statement. Names A, B, A
        // arrive as one text and leave as A and B, in order of first appearance; empty names are
        // dropped.
        QStringList names = r.value(QStringLiteral("NOME_APZ")).toString().split(QChar(1), Qt::SkipEmptyParts);
        names.removeDuplicates();
        r.insert(QStringLiteral("NOME_APZ"), names.join(QChar(13)));
        queries::joinSums(r, {QStringLiteral("SUPERFICIE"), QStringLiteral("LUNGHEZZA_FILARI")});
        r.insert(QStringLiteral("COSTO_TR"), sumOf(cost.value(r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong())));
    }
    return out;
}

QVariantMap totals(const PlannedFilter& f) {
    db::FigureTotal all, fito, ferti;
    for (const QVariantMap& r : costRows(f)) {
        const db::StoredFigure cost = db::figure(r.value(QStringLiteral("COSTO_TOTALE")));
        const QString kind = r.value(QStringLiteral("FITO_FERTI")).toString();
        // Rows of neither kind count in the grand total alone: 10 FITO, 5 FERTI and 2 without a
        // kind give 17, 10 and 5.
        all.add(cost);
        if (kind == QLatin1String("FITO"))
            fito.add(cost);
        else if (kind == QLatin1String("FERTI"))
            ferti.add(cost);
    }
    return {{QStringLiteral("EURO_TOTALI"), sumOf(all)},
            {QStringLiteral("EURO_FITO"), sumOf(fito)},
            {QStringLiteral("EURO_FERTI"), sumOf(ferti)}};
}

QList<QVariantMap> costBreakdown(const PlannedFilter& f) {
    // By kind and pest in the engine's order (a null first), a null pest
    // apart from an empty one.
    using Key = std::tuple<bool, QString, bool, QString>;
    std::map<Key, std::pair<QVariantMap, db::FigureTotal>> groups;
    for (const QVariantMap& r : costRows(f)) {
        const QVariant kind = r.value(QStringLiteral("FITO_FERTI")), pest = r.value(QStringLiteral("AVVERSITA"));
        // The flags keep null and empty apart and sort null first: a null pest gives (false, ""),
        // an empty one (true, ""). With plain strings the two would fall into one group.
        auto& g = groups[Key{!kind.isNull(), kind.toString(), !pest.isNull(), pest.toString()}];
        g.first = {{QStringLiteral("AVVERSITA"), pest}, {QStringLiteral("FITO_FERTI"), kind}};
        g.second.add(db::figure(r.value(QStringLiteral("COSTO_TOTALE"))));
    }
    QList<QVariantMap> out;
    for (auto& [key, g] : groups) {
        g.first.insert(QStringLiteral("COSTO"), sumOf(g.second));
        out << g.first;
    }
    return out;
}

int liveEvents(qint64 plan) {
    // The IS NULL test is needed because NULL <> x is unknown in SQL and would leave out events
    // that have no work type.
    const QList<QVariantMap> r = rows(
        QStringLiteral("SELECT COUNT(*) AS N FROM EVENTO E WHERE E.ACCOUNT = :ACCOUNT AND E.TRATTAMENTO_PROGRAMMATO = :TP "
                       "AND ") +
            events::sql::liveRow(QStringLiteral("E")) +
            QStringLiteral(" AND E.TIPO_EVENTO <> %1 AND (E.TIPO_LAVORAZIONE IS NULL OR E.TIPO_LAVORAZIONE <> %2)")
                .arg(events::code::kConcluded)
                .arg(events::work::kOutOfRegister),
        {{QStringLiteral("TP"), plan}});
    return r.isEmpty() ? 0 : r.first().value(QStringLiteral("N")).toInt();
}

int deletePlan(qint64 plan) {
    // Takes the plan's rows away without looking at EVENTO; deleteCurrent checks liveEvents before
    // it gets here.
    return write(QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND ID_TRATTAMENTO = :TP"),
                 {{QStringLiteral("TP"), plan}});
}

QList<qint64> plansOfGroup(const QString& grouping) {
    // A plan can have several rows, hence DISTINCT. The ids live in the rows that deleteGroupRows
    // removes, so they have to be read before that call.
    QList<qint64> ids;
    for (const QVariantMap& r :
         rows(QStringLiteral("SELECT DISTINCT T.ID_TRATTAMENTO FROM TRATTAMENTI_PROG T WHERE T.ACCOUNT = :ACCOUNT "
                             "AND T.TP_T_RAGGRUPPAMENTO = :GRP AND T.ID_TRATTAMENTO IS NOT NULL"),
              {{QStringLiteral("GRP"), grouping}}))
        ids << r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong();
    return ids;
}

int deleteGroupRows(const QString& grouping) {
    return write(QStringLiteral("DELETE FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :GRP"),
                 {{QStringLiteral("GRP"), grouping}});
}

int setActive(const QString& value, qint64 plan, const PlannedFilter& f) {
    QVariantMap binds{{QStringLiteral("VALORE"), value}};
    // A given plan wins over the filter, which is then not looked at.
    if (plan > 0) {
        binds[QStringLiteral("TP")] = plan;
        return write(QStringLiteral("UPDATE TRATTAMENTI_PROG SET ATTIVO = :VALORE WHERE ACCOUNT = :ACCOUNT "
                                    "AND ID_TRATTAMENTO = :TP"),
                     binds);
    }
    // Here a chosen product changes just the rows that carry it, not the whole plan as in the
    // list. conditions() adds its binds beside VALORE in the same map.
    const QString where = conditions(f, binds, false);
    return write(QStringLiteral("UPDATE TRATTAMENTI_PROG T SET T.ATTIVO = :VALORE") + where, binds);
}

QList<QPair<qint64, QString>> productChoices() {
    // ORDER BY 2 sorts both sources together by name. A fertiliser with id 12 comes out as key
    // 10012 with (FE) after its name, which also tells it from a product of the same name.
    QList<QPair<qint64, QString>> out;
    for (const QVariantMap& r :
         rows(QStringLiteral("SELECT F.ID, F.DESCRIZIONE || ' (FI)' AS NOME FROM FITOFARMACI F WHERE F.ACCOUNT = :ACCOUNT "
                             "UNION ALL SELECT E.ID + 10000, E.DESCRIZIONE || ' (FE)' FROM FERTILIZZANTI E "
                             "WHERE E.ACCOUNT = :ACCOUNT ORDER BY 2"),
              {}))
        out << qMakePair(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME")).toString());
    return out;
}

} // namespace orv::notebook::plannedq
