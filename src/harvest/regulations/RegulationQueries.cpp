// Statement text of the production regulations and consortia. Table and
// column names are constants of this file; the account and every value are
// bound.
#include "harvest/regulations/RegulationQueries.h"

#include "data/DBData.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "queries/QueryKit.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::harvest {

namespace {

// Starting binds for the statements below: a new map on each call, so a caller can add its own
// values without touching another's. Keys are the parameter names without the colon.
QVariantMap regulationAccountBind() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

// Keeps null apart from zero: null gives an empty part, 0 gives "0". A plain toLongLong() would
// turn both into 0 and make two different keys equal.
QString regulationKeyPart(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

} // namespace

// The base column list, which regulationCopyColumns extends. ACCOUNT is left out because
// insertRegulationRow adds it from the session, and ID because an insert here does not supply it.
// The list is built once and handed out by reference, so it stays valid for the whole run.
const QStringList& regulationRowColumns() {
    static const QStringList cols{
        QStringLiteral("NOME"), QStringLiteral("ID_RAGGRUPPAMENTO"), QStringLiteral("ANNO_DISCIPLINARE"),
        QStringLiteral("TIPO_COLTURA"), QStringLiteral("VARIETA_COLTURA"), QStringLiteral("ID_CONSORZIO"),
        QStringLiteral("DENOMINAZIONE"), QStringLiteral("RESA_QLI_HA_ANNO"), QStringLiteral("RESA_QLI_HA_ANNO1"),
        QStringLiteral("RESA_QLI_HA_ANNO2"), QStringLiteral("QLI_HA_VERBALE"), QStringLiteral("EURO_QLE"),
        QStringLiteral("ID_CONSORZIO_SUPERO"), QStringLiteral("DENOMINAZIONE_SUPERO"),
        QStringLiteral("RESA_QLI_HA_ANNO_SUPERO"), QStringLiteral("RESA_QLI_HA_ANNO1_SUPERO"),
        QStringLiteral("RESA_QLI_HA_ANNO2_SUPERO"), QStringLiteral("QLI_HA_VERBALE_SUPERO"),
        QStringLiteral("EURO_QLE_SUPERO"), QStringLiteral("RESA_QLI_HA_TOTALE"),
        QStringLiteral("RESA_QLI_HA_TOTALE_ANNO1"), QStringLiteral("EURO_AVG_QLE_HA"), QStringLiteral("NOTE"),
        QStringLiteral("LUOGO"), QStringLiteral("PODERE"), QStringLiteral("APPEZZAMENTO"),
        QStringLiteral("SUPERFICIE"), QStringLiteral("QLI_TOT"), QStringLiteral("EURO_TOT")};
    return cols;
}

// Serves three ends at once: the select list of regulationCopySources, the insert list of copyRows
// and the set of names insertRegulationRow accepts. A column added here is therefore read, copied
// and allowed together; one missing here is lost in a yearly copy. The base columns come first,
// followed by the further ones that only a copy carries over.
const QStringList& regulationCopyColumns() {
    static const QStringList cols = [] {
        QStringList c = regulationRowColumns();
        c << QStringLiteral("CONSORZIO") << QStringLiteral("CONSORZIO_SUPERO")
          << QStringLiteral("DENOMINAZIONE_RISERVA") << QStringLiteral("CONSORZIO_RISERVA")
          << QStringLiteral("RESA_QLI_HA_ANNO_RISERVA") << QStringLiteral("QLI_HA_ANNO1_RISERVA")
          << QStringLiteral("QLI_HA_ANNO2_RISERVA") << QStringLiteral("QLI_HA_ANNO_RISERVA")
          << QStringLiteral("EURO_QLE_RISERVA") << QStringLiteral("DENOMINAZIONE_SUPERO_RIS")
          << QStringLiteral("CONSORZIO_SUPERO_RIS") << QStringLiteral("RESA_QLI_HA_ANNO_SUPERO_RIS")
          << QStringLiteral("RESA_QLI_HA_ANNO1_SUPERO_RIS") << QStringLiteral("RESA_QLI_HA_ANNO2_SUPERO_RIS")
          << QStringLiteral("EURO_QLE_SUPERO_RIS");
        return c;
    }();
    return cols;
}

// A group has no header row of its own: its common fields are repeated on its rows, and the row
// with the lowest ID stands for them. The map holds every column, so its plot, surface and totals
// belong to that one row and not to the group. A group of another account gives nullopt, like one
// that does not exist.
std::optional<QVariantMap> regulationGroupHeader(qint64 group) {
    QVariantMap b = regulationAccountBind();
    b.insert(QStringLiteral("GRUPPO"), group);
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT FIRST 1 * FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ID_RAGGRUPPAMENTO = :GRUPPO "
                       "ORDER BY ID"),
        b);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Reads the same rows as regulationGroupPlots, but their farm column; a group has a row per plot,
// so one farm can stand on several rows.
QString regulationGroupFarms(qint64 group) {
    return getFieldsWhere(QStringLiteral("PODERE"), QStringLiteral("DISCIPLINARE"),
                          Where().eq(QStringLiteral("ID_RAGGRUPPAMENTO"), group));
}

QString regulationGroupPlots(qint64 group) {
    return getFieldsWhere(QStringLiteral("APPEZZAMENTO"), QStringLiteral("DISCIPLINARE"),
                          Where().eq(QStringLiteral("ID_RAGGRUPPAMENTO"), group));
}

// Writes one row with the given columns, each bound under its own name. Keys of values that are
// not in columns are ignored, which lets copyRows pass its source row with SOURCE_GROUP still in
// it. A column without an entry in values gets an invalid QVariant as its bind, so a misspelt key
// raises no error here.
void insertRegulationRow(const QStringList& columns, const QVariantMap& values) {
    const QStringList& allowed = regulationCopyColumns();
    QStringList names{QStringLiteral("ACCOUNT")}, params{QStringLiteral(":ACCOUNT")};
    QVariantMap binds = regulationAccountBind();
    for (const QString& c : columns) {
        // Column names go into the statement as text and cannot be bound, so only names from the
        // constant list may pass. ACCOUNT is not in that list: a caller naming it is refused and
        // cannot replace the session's account.
        if (!allowed.contains(c))
            throw DbError(QStringLiteral("Colonna non prevista: ") + c.left(40));
        names << c;
        params << QLatin1Char(':') + c;
        binds.insert(c, values.value(c));
    }
    DBData::instance().write(DbRole::Main,
                             QStringLiteral("INSERT INTO DISCIPLINARE (%1) VALUES (%2)")
                                 .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                             binds);
}

// Removes all rows of the group in one statement and returns how many went. The account condition
// makes a foreign group id count as 0, which deleteGroup reports as a group that no longer exists.
// No unit of work is opened here; the caller does that.
int deleteRegulationGroup(qint64 group) {
    return DBData::instance().writeCount(
        DbRole::Main,
        QStringLiteral("DELETE FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ID_RAGGRUPPAMENTO = :GRUPPO"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("GRUPPO"), group}});
}

// The DISCIPLINARE column of RACCOLTA is compared with the group id, not with the ID of a single
// regulation row, so one count covers the whole group.
int regulationDeliveries(qint64 group) {
    return int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("RACCOLTA"),
                                   Where().eq(QStringLiteral("DISCIPLINARE"), group))
                   .toInteger());
}

// Results come in order of ID, not in the order of ids, and an id that is not found has no entry.
// Match them by RegulationPlot::id and not by position.
QList<RegulationPlot> regulationPlots(const QList<qint64>& ids) {
    QList<RegulationPlot> out;
    // Answered without a query, since an IN list with no members is not valid SQL.
    if (ids.isEmpty())
        return out;
    // The reads below go by position: 0 to 2 are the fields of columns(), 3 and 4 those of
    // extra(). A change of order here must be repeated there.
    const QList<QVariantList> rows = ListSource(QStringLiteral("APPEZZAMENTO"))
                                         .columns(QStringLiteral("ID"), QStringLiteral("LUOGO"),
                                                  QStringLiteral("PODERE"))
                                         .extra({QStringLiteral("ANNO_IMPIANTO"), QStringLiteral("SUPERFICIE_VITATA")})
                                         .where(Where().inIds(QStringLiteral("ID"), ids))
                                         .orderBy(QStringLiteral("ID"))
                                         .rows();
    for (const QVariantList& r : rows) {
        RegulationPlot p;
        p.id = r.value(0).toLongLong();
        p.place = r.value(1).toLongLong();
        p.farm = r.value(2).toLongLong();
        // toInt() on null would give 0 and pass for a planting year, so an unknown year is left
        // unset.
        if (!r.value(3).isNull())
            p.planted = r.value(3).toInt();
        p.surface = db::figureFor(r.value(4), QStringLiteral("«Superficie vitata» dell'appezzamento %1").arg(p.id));
        out << p;
    }
    return out;
}

// Builds the list with one line per group, summing surface, euros and quintals over its plot rows.
// Only the binds of the filters that are set go into params; :ACCOUNT is in the text all the same
// and has to be bound by the caller. The base consortium is an inner join, so a row without one
// does not appear, while the overrun consortium is a subquery that merely gives a null name.
// COALESCE keeps the total per hectare when one part is null: 120 and null give 120, not null.
QString regulationListSql(const RegulationFilter& f, QVariantMap& params) {
    QString sql = QStringLiteral(
        "SELECT r.ID_RAGGRUPPAMENTO, r.NOME, r.ANNO_DISCIPLINARE, r.DENOMINAZIONE, co.DESCRIZIONE AS NOME_CONSORZIO, "
        "r.RESA_QLI_HA_ANNO, r.RESA_QLI_HA_ANNO1, r.QLI_HA_VERBALE, r.EURO_QLE, r.DENOMINAZIONE_SUPERO, "
        "(SELECT cs.DESCRIZIONE FROM CONSORZIO cs WHERE cs.ID = r.ID_CONSORZIO_SUPERO) AS NOME_CONSORZIO_SUPERO, "
        "r.RESA_QLI_HA_ANNO_SUPERO, r.RESA_QLI_HA_ANNO1_SUPERO, r.QLI_HA_VERBALE_SUPERO, r.EURO_QLE_SUPERO, "
        "r.RESA_QLI_HA_TOTALE, r.RESA_QLI_HA_TOTALE_ANNO1, "
        "COALESCE(r.QLI_HA_VERBALE, 0) + COALESCE(r.QLI_HA_VERBALE_SUPERO, 0) AS RESA_QLI_HA_TOTALE_VERBALE, "
        "r.EURO_AVG_QLE_HA, r.NOTE, vc.NOME_VARIETA, tc.NOME AS NOME_COLTURA, "
        "SUM(r.SUPERFICIE) AS SUPERFICIE, SUM(r.EURO_TOT) AS EURO_TOT, SUM(r.QLI_TOT) AS QLI_TOT, "
        "COUNT(DISTINCT r.PODERE) AS N_POD, COUNT(DISTINCT r.APPEZZAMENTO) AS N_APZ "
        "FROM DISCIPLINARE r "
        "JOIN APPEZZAMENTO ap ON ap.ID = r.APPEZZAMENTO AND ap.ACCOUNT = :ACCOUNT "
        "JOIN CONSORZIO co ON co.ID = r.ID_CONSORZIO "
        "JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = :ACCOUNT "
        "JOIN VARIETA_COLTURA vc ON vc.ID = r.VARIETA_COLTURA AND vc.ACCOUNT = :ACCOUNT "
        "WHERE r.ACCOUNT = :ACCOUNT AND r.ID_RAGGRUPPAMENTO IS NOT NULL");
    if (f.year) {
        sql += QStringLiteral(" AND r.ANNO_DISCIPLINARE = :ANNO");
        params.insert(QStringLiteral("ANNO"), *f.year);
    }
    if (f.crop > 0) {
        sql += QStringLiteral(" AND r.TIPO_COLTURA = :COLTURA");
        params.insert(QStringLiteral("COLTURA"), f.crop);
    }
    if (f.variety > 0) {
        sql += QStringLiteral(" AND r.VARIETA_COLTURA = :VARIETA");
        params.insert(QStringLiteral("VARIETA"), f.variety);
    }
    if (f.consortium > 0) {
        sql += QStringLiteral(" AND r.ID_CONSORZIO = :CONSORZIO");
        params.insert(QStringLiteral("CONSORZIO"), f.consortium);
    }
    if (f.group > 0) {
        sql += QStringLiteral(" AND r.ID_RAGGRUPPAMENTO = :GRUPPO");
        params.insert(QStringLiteral("GRUPPO"), f.group);
    }
    // The company belongs to the plot, so this narrows rows before they are summed. A group with
    // 20000 on a plot of one company and 30000 on a plot of another shows 20000 when filtered for
    // the first, and its farm and plot counts shrink likewise.
    if (f.company > 0) {
        sql += QStringLiteral(" AND ap.AZIENDA = :AZIENDA");
        params.insert(QStringLiteral("AZIENDA"), f.company);
    }
    // Every plain column selected above must be repeated here, or the statement is rejected;
    // ID_CONSORZIO_SUPERO stands in for the name its subquery looks up. Rows of one group that
    // differ in any of these fields come out as separate lines.
    sql += QStringLiteral(
        " GROUP BY r.ID_RAGGRUPPAMENTO, r.NOME, r.ANNO_DISCIPLINARE, r.DENOMINAZIONE, co.DESCRIZIONE, "
        "r.RESA_QLI_HA_ANNO, r.RESA_QLI_HA_ANNO1, r.QLI_HA_VERBALE, r.EURO_QLE, r.DENOMINAZIONE_SUPERO, "
        "r.ID_CONSORZIO_SUPERO, r.RESA_QLI_HA_ANNO_SUPERO, r.RESA_QLI_HA_ANNO1_SUPERO, r.QLI_HA_VERBALE_SUPERO, "
        "r.EURO_QLE_SUPERO, r.RESA_QLI_HA_TOTALE, r.RESA_QLI_HA_TOTALE_ANNO1, r.EURO_AVG_QLE_HA, r.NOTE, "
        "vc.NOME_VARIETA, tc.NOME "
        "ORDER BY r.ANNO_DISCIPLINARE DESC, r.NOME, r.ID_RAGGRUPPAMENTO");
    return sql;
}

// Uses the text without filters, because the binds collected in none are dropped and a filter
// condition would be left without its value. The aggregates add up the sums per group, giving
// totals for the whole list. The key is the group id, as a line here is a group and has no row ID.
NamedQueryDef regulationListDef() {
    QVariantMap none;
    NamedQueryDef d = queries::withAggregates(
        queries::mainQuery(QStringLiteral("SQLDisciplinareSINT"), regulationListSql({}, none)),
        {QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE"), QStringLiteral("SUPERFICIE")),
         QueryAggregate::sum(QStringLiteral("SUM_QLI_TOT"), QStringLiteral("QLI_TOT")),
         QueryAggregate::sum(QStringLiteral("SUM_EURO_TOT"), QStringLiteral("EURO_TOT"))});
    d.keyField = QStringLiteral("ID_RAGGRUPPAMENTO");
    d.rowset = 0;
    return d;
}

// Fetches the rows to copy, either of one group or of all groups that match the filter. Rows
// without a plot or a group are left out: the copy decides per plot and numbers its new groups by
// the source group.
QList<QVariantMap> regulationCopySources(const RegulationFilter& f, qint64 group) {
    QVariantMap b = regulationAccountBind();
    // The separator carries the alias, so each joined name gets its "r." and the first takes it
    // from the literal. The group id is selected twice: SOURCE_GROUP keeps the origin, while
    // copyRows overwrites ID_RAGGRUPPAMENTO in its copy.
    QString sql = QStringLiteral("SELECT r.ID_RAGGRUPPAMENTO AS SOURCE_GROUP, r.") +
                  regulationCopyColumns().join(QStringLiteral(", r.")) +
                  QStringLiteral(" FROM DISCIPLINARE r WHERE r.ACCOUNT = :ACCOUNT AND r.APPEZZAMENTO IS NOT NULL "
                                 "AND r.ID_RAGGRUPPAMENTO IS NOT NULL");
    // A given group wins over the whole filter, its year included; the conditions below apply only
    // to a copy of all groups.
    if (group > 0) {
        sql += QStringLiteral(" AND r.ID_RAGGRUPPAMENTO = :GRUPPO");
        b.insert(QStringLiteral("GRUPPO"), group);
    } else {
        if (f.year) {
            sql += QStringLiteral(" AND r.ANNO_DISCIPLINARE = :ANNO");
            b.insert(QStringLiteral("ANNO"), *f.year);
        }
        if (f.crop > 0) {
            sql += QStringLiteral(" AND r.TIPO_COLTURA = :COLTURA");
            b.insert(QStringLiteral("COLTURA"), f.crop);
        }
        if (f.variety > 0) {
            sql += QStringLiteral(" AND r.VARIETA_COLTURA = :VARIETA");
            b.insert(QStringLiteral("VARIETA"), f.variety);
        }
        if (f.consortium > 0) {
            sql += QStringLiteral(" AND r.ID_CONSORZIO = :CONSORZIO");
            b.insert(QStringLiteral("CONSORZIO"), f.consortium);
        }
        if (f.group > 0) {
            sql += QStringLiteral(" AND r.ID_RAGGRUPPAMENTO = :GRUPPO");
            b.insert(QStringLiteral("GRUPPO"), f.group);
        }
        // EXISTS tests the plot's company without joining, so each regulation row still comes back
        // once and the select list needs only r.
        if (f.company > 0) {
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM APPEZZAMENTO ap WHERE ap.ID = r.APPEZZAMENTO "
                                  "AND ap.ACCOUNT = :ACCOUNT AND ap.AZIENDA = :AZIENDA)");
            b.insert(QStringLiteral("AZIENDA"), f.company);
        }
    }
    // copyRows relies on this order: it starts a new group whenever the source group changes.
    // Ordering by ID within a group keeps its rows in their stored sequence.
    sql += QStringLiteral(" ORDER BY r.ID_RAGGRUPPAMENTO, r.ID");
    return DBData::instance().readRows(DbRole::Main, sql, b);
}

// Says what counts as the same regulation: crop type, variety, base consortium and plot, for
// example "3|7|2|45", or "3|7||45" without a consortium. The separator keeps 1 and 23 apart from
// 12 and 3. The year is not part of it, so keys may only be compared within one year, and the
// overrun consortium makes no difference. Rows need these four column names, which both
// regulatedKeys and regulationCopySources supply.
QString regulationKey(const QVariantMap& row) {
    return regulationKeyPart(row.value(QStringLiteral("TIPO_COLTURA"))) + QLatin1Char('|') +
           regulationKeyPart(row.value(QStringLiteral("VARIETA_COLTURA"))) + QLatin1Char('|') +
           regulationKeyPart(row.value(QStringLiteral("ID_CONSORZIO"))) + QLatin1Char('|') +
           regulationKeyPart(row.value(QStringLiteral("APPEZZAMENTO")));
}

// Takes every row of the year, those without a group too, so such a row also keeps its plot from
// being copied into that year.
QSet<QString> regulatedKeys(int year) {
    QVariantMap b = regulationAccountBind();
    b.insert(QStringLiteral("ANNO"), year);
    QSet<QString> out;
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT TIPO_COLTURA, VARIETA_COLTURA, ID_CONSORZIO, APPEZZAMENTO FROM DISCIPLINARE "
                       "WHERE ACCOUNT = :ACCOUNT AND ANNO_DISCIPLINARE = :ANNO"),
        b);
    for (const QVariantMap& r : rows)
        out.insert(regulationKey(r));
    return out;
}

// DISTINCT works on group, name and year together, so a group is offered once as long as its rows
// agree on name and year. The newest years come first, and a choice reads like "Rosso 2024".
QList<QPair<qint64, QString>> regulationGroupChoices() {
    QList<QPair<qint64, QString>> out;
    const QList<QVariantMap> rows = DBData::instance().readRows(
        DbRole::Main,
        QStringLiteral("SELECT DISTINCT ID_RAGGRUPPAMENTO, NOME, ANNO_DISCIPLINARE FROM DISCIPLINARE "
                       "WHERE ACCOUNT = :ACCOUNT AND ID_RAGGRUPPAMENTO IS NOT NULL "
                       "ORDER BY ANNO_DISCIPLINARE DESC, NOME, ID_RAGGRUPPAMENTO"),
        regulationAccountBind());
    for (const QVariantMap& r : rows)
        out << qMakePair(r.value(QStringLiteral("ID_RAGGRUPPAMENTO")).toLongLong(),
                         r.value(QStringLiteral("NOME")).toString().trimmed() + QLatin1Char(' ') +
                             r.value(QStringLiteral("ANNO_DISCIPLINARE")).toString());
    return out;
}

// The join yields one row per farm, and DISTINCT folds a place with several farms back into one
// entry. A place without farms is not offered; with a company given, one of its farms must lie
// there. A company of 0 means no restriction.
QList<QPair<qint64, QString>> harvestPlaces(qint64 company) {
    QVariantMap b = regulationAccountBind();
    QString sql = QStringLiteral("SELECT DISTINCT lu.ID, lu.NOME_BREVE FROM LUOGO lu JOIN PODERE po ON po.LUOGO = lu.ID "
                                 "AND po.ACCOUNT = :ACCOUNT WHERE lu.ACCOUNT = :ACCOUNT");
    if (company > 0) {
        sql += QStringLiteral(" AND po.AZIENDA = :AZIENDA");
        b.insert(QStringLiteral("AZIENDA"), company);
    }
    sql += QStringLiteral(" ORDER BY lu.NOME_BREVE, lu.ID");
    QList<QPair<qint64, QString>> out;
    for (const QVariantMap& r : DBData::instance().readRows(DbRole::Main, sql, b))
        out << qMakePair(r.value(QStringLiteral("ID")).toLongLong(), r.value(QStringLiteral("NOME_BREVE")).toString());
    return out;
}

// RETURNING hands back the new ID from the insert itself, so no second query has to find the row.
// The statement carries no account, since consortia are common to all of them.
qint64 insertConsortium(const QString& description, const QVariant& note) {
    const QVariantList r = DBData::instance().writeReturning(
        DbRole::Main, QStringLiteral("INSERT INTO CONSORZIO (DESCRIZIONE, NOTE) VALUES (:DESCRIZIONE, :NOTE) RETURNING ID"),
        {{QStringLiteral("DESCRIZIONE"), description}, {QStringLiteral("NOTE"), note}});
    return r.value(0).toLongLong();
}

void updateConsortium(qint64 id, const QString& description, const QVariant& note) {
    const int n = DBData::instance().writeCount(
        DbRole::Main, QStringLiteral("UPDATE CONSORZIO SET DESCRIZIONE = :DESCRIZIONE, NOTE = :NOTE WHERE ID = :ID"),
        {{QStringLiteral("DESCRIZIONE"), description}, {QStringLiteral("NOTE"), note}, {QStringLiteral("ID"), id}});
    // The ID selects one row at most, so any other count means it was deleted since it was read.
    // Throwing tells the caller that the edit was not stored.
    if (n != 1)
        throw DbError(NamedQuery::rowGoneMessage());
}

// The count is not looked at, unlike in updateConsortium: an id already gone passes without a
// DbError from here. Whether regulations still name the consortium is not checked either;
// consortiumUses answers that beforehand.
void deleteConsortium(qint64 id) {
    DBData::instance().write(DbRole::Main, QStringLiteral("DELETE FROM CONSORZIO WHERE ID = :ID"),
                             {{QStringLiteral("ID"), id}});
}

// Looks for the consortium in both roles, base and overrun. The conditions are alternatives on one
// row, so a regulation row naming it in both counts once.
int consortiumUses(qint64 id) {
    return int(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("DISCIPLINARE"),
                                   Where().anyOf({Where().eq(QStringLiteral("ID_CONSORZIO"), id),
                                                  Where().eq(QStringLiteral("ID_CONSORZIO_SUPERO"), id)}))
                   .toInteger());
}

// Adds the two table-based queries, each with its table and generator name. The grouped list is
// not among them; regulationListDef hands out its definition separately.
void registerHarvestQueries(DBData& data) {
    using namespace queries;
    // Every regulation row of the account (the group editor's query).
    add(data, withRefresh(mainQuery(QStringLiteral("SQLDisciplinare"),
                                    QStringLiteral("SELECT * FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT ORDER BY ID"),
                                    QStringLiteral("DISCIPLINARE"), QStringLiteral("GEN_DISCIPLINARE_ID"))));
    // Consortia are shared by every account (no account column).
    add(data, mainQuery(QStringLiteral("SQLConsorzi"), QStringLiteral("SELECT * FROM CONSORZIO ORDER BY DESCRIZIONE"),
                        QStringLiteral("CONSORZIO"), QStringLiteral("GEN_CONSORZIO_ID")));
}

} // namespace orv::harvest
