// Named queries of the notebook window's register tab: the summary of the
// register (one row per treatment and company) and the list of products and
// fertilisers together. The detailed list is the catalogue's SQLTrattamenti.
#include "notebook/register/TreatmentRegister.h"

#include "data/StoredFigure.h"
#include "data/ExactValues.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "queries/QueryKit.h"
#include "base/Decimal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::notebook {

using namespace orv::queries;

namespace {

// The summary's groups by their narrow key, with the first row of each,
// the treatment's crop, the group's sums and the sums of every group of the
// period (the totals, made in the same pass); for the totals alone, the
// two sums. A group takes each of its surfaces and row lengths once, as
// they were summed DISTINCT. Each sum comes in two parts that the reader
// joins whole. Where `exact`, the parts are those of splitSum, each value's
// billions and the rest: the engine's own sum stops at its integer when a
// figure near its column's top meets another row, and the engine allows
// the once-a-value mark only in a derived table under the grouping, which
// over years of rows costs several times the plain sums. Otherwise the
// engine's own sums are the second part (the first 0, or null with it): the
// same figures wherever they fit, and the engine's refusal where they do
// not, upon which the exact statement serves (sqlPastRange).
QString summaryGroups(bool totalsOnly, bool exact) {
    const QString key = QStringLiteral("A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID");
    const QString rows =
        QStringLiteral("SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, A.ID, A.TIPO_COLTURA, A.COSTO_TOTALE, %1 AS SUPERFICIE, "
                       "%2 AS LUNGHEZZA_FILARI "
                       "FROM TRATTAMENTI A "
                       "JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT "
                       "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
                       "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA")
            .arg(exact ? onceInGroup(QStringLiteral("A.SUPERFICIE"), key, QStringLiteral("A.ID"))
                       : QStringLiteral("A.SUPERFICIE"),
                 exact ? onceInGroup(QStringLiteral("A.LUNGHEZZA_FILARI"), key, QStringLiteral("A.ID"))
                       : QStringLiteral("A.LUNGHEZZA_FILARI"));
    // A group's sum of a column in its two parts; once a value where `once`.
    const auto sumOf = [exact](const char* column, bool once) {
        const QString c = QStringLiteral("A.") + QLatin1String(column);
        if (exact)
            return splitSum(c, QLatin1String(column));
        return QStringLiteral("MIN(0 * %1) AS %2__HI, SUM(%3%1) AS %2__LO")
            .arg(c, QLatin1String(column), once ? QStringLiteral("DISTINCT ") : QString());
    };
    const QString surface = sumOf("SUPERFICIE", true), cost = sumOf("COSTO_TOTALE", false);
    // The period's totals: every group's parts summed again.
    auto overAll = [exact](const char* column, bool once, const QString& name) {
        const QString c = QStringLiteral("A.") + QLatin1String(column);
        if (!exact)
            return QStringLiteral("MIN(MIN(0 * %1)) OVER () AS %3__HI, SUM(SUM(%2%1)) OVER () AS %3__LO")
                .arg(c, once ? QStringLiteral("DISTINCT ") : QString(), name);
        return QStringLiteral("SUM(SUM(%1)) OVER () AS %3__HI, SUM(SUM(%2)) OVER () AS %3__LO")
            .arg(billionsOf(c), restOf(c), name);
    };
    return (totalsOnly ? QStringLiteral("SELECT %1, %2 ").arg(surface, cost)
                       : QStringLiteral("SELECT A.DATA, A.ID_TRATTAMENTO, A.AZIENDA_ID, MIN(A.ID) AS RIGA, "
                                        "MIN(A.TIPO_COLTURA) AS TIPO_COLTURA, %1, %2, %3, %4, %5 ")
                             .arg(surface, sumOf("LUNGHEZZA_FILARI", true), cost,
                                  overAll("COSTO_TOTALE", false, QStringLiteral("TOT_COSTO_TOTALE")),
                                  overAll("SUPERFICIE", true, QStringLiteral("TOT_SUPERFICIE")))) +
           QStringLiteral("FROM (%1) A GROUP BY %2").arg(rows, key);
}

// The summary's sums, each read in two parts.
const QStringList& summarySums() {
    static const QStringList s{QStringLiteral("SUPERFICIE"), QStringLiteral("LUNGHEZZA_FILARI"),
                               QStringLiteral("COSTO_TOTALE"), QStringLiteral("TOT_COSTO_TOTALE"),
                               QStringLiteral("TOT_SUPERFICIE")};
    return s;
}

// The texts of a list made with ASCII_CHAR(1) between them, each once, in
// order, one a line; null when there is none.
QVariant distinctLines(const QVariant& listed) {
    if (listed.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    const QString text = listed.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(listed.toByteArray())
                                                                          : listed.toString();
    QStringList lines = text.split(QChar(1), Qt::SkipEmptyParts);
    lines.removeDuplicates();
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString companyAndCropRows(const QString& detailSql) {
    const QString period = QStringLiteral("T.DATA BETWEEN :DADATA AND :ADATA) K");
    if (!detailSql.contains(period))
        return {};
    QString sql = detailSql;
    return sql.replace(period, QStringLiteral("T.DATA BETWEEN :DADATA AND :ADATA AND T.AZIENDA_ID = :AZIENDA "
                                              "AND T.TIPO_COLTURA = :COLTURA) K"));
}

SummaryTotals summaryTotalsOf(const QSqlRecord& firstGroup) {
    return {db::figure(firstGroup.value(QStringLiteral("TOT_COSTO_TOTALE"))),
            db::figure(firstGroup.value(QStringLiteral("TOT_SUPERFICIE")))};
}

SummaryTotals summaryTotals(const QVariantMap& binds) {
    QVariantMap b;
    for (const char* name : {"ACCOUNT", "DADATA", "ADATA"})
        b.insert(QString::fromLatin1(name), binds.value(QString::fromLatin1(name)));
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    const auto read = [&](bool exact) {
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT SUM(G.COSTO_TOTALE__HI), SUM(G.COSTO_TOTALE__LO), "
                                                    "SUM(G.SUPERFICIE__HI), SUM(G.SUPERFICIE__LO) FROM (%1) G")
                                         .arg(summaryGroups(true, exact)),
                                     b);
        SummaryTotals t;
        if (q.next()) {
            t.cost = db::figure(joinedSum(db::value(q, 0), db::value(q, 1)));
            t.surface = db::figure(joinedSum(db::value(q, 2), db::value(q, 3)));
        } else if (q.lastError().isValid()) {
            db::throwStatementError(q.lastError());
        }
        return t;
    };
    try {
        return read(false);
    } catch (const DbError& e) {
        if (!db::isEngineOverflow(e))
            throw;
        return read(true);
    }
}

void registerRegisterQueries(DBData& data) {
    // One row per treatment and company. The groups are made, ordered and
    // summed by their narrow key (date, treatment, company, with the first
    // row's id as the key of the list): the header of a group comes from its
    // first row and the lists of distinct values from sub-selects, which the
    // engine runs only for the rows it hands out after the sort, so a screen
    // costs its own rows and not the whole period. The lists come whole (the
    // filters and the editor read the lists of ids, the panel's text boxes
    // show the names); NOME_ATR is made from the group's ATTREZZATURA_IDS by
    // machineNames().
    // The group's place lists are gathered on their copies in the row, each
    // text once, the blob opened only for a list its copy does not hold; the
    // reader joins the two parts into one list under LUOGHI_IDS.
    const db::TableList places{QStringLiteral("TRATTAMENTI"), QStringLiteral("B"), QStringLiteral("LUOGHI_IDS")};
    NamedQueryDef summary = withAggregates(
        mainQuery(QString::fromLatin1(kSummaryQuery),
                  QStringLiteral(
                      "SELECT G.ID_TRATTAMENTO, "
                      "(SELECT H.NOME FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) AS NOME_TRATTAMENTO, "
                      "G.DATA, "
                      "(SELECT H.DATA_QDC FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) AS DATA_QDC, "
                      "(SELECT H.MESE FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) AS MESE, "
                      "(SELECT H.TIPO_SUPERFICIE FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) "
                      "AS TIPO_SUPERFICIE, "
                      "G.TIPO_COLTURA, G.AZIENDA_ID, "
                      "(SELECT AZ.NOME_BREVE FROM AZIENDA AZ WHERE AZ.ACCOUNT = :ACCOUNT AND AZ.ID = G.AZIENDA_ID) "
                      "AS NOME_AZIENDA, "
                      "(SELECT AZ.COLORE FROM AZIENDA AZ WHERE AZ.ACCOUNT = :ACCOUNT AND AZ.ID = G.AZIENDA_ID) AS COLORE, "
                      "(SELECT TC.NOME FROM TIPO_COLTURA TC WHERE TC.ACCOUNT = :ACCOUNT AND TC.ID = G.TIPO_COLTURA) "
                      "AS NOME_COLTURA, "
                      "(SELECT H.TIPO_TRATTAMENTO FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) "
                      "AS TIPO_TRATTAMENTO, "
                      "(SELECT H.TP_T_RAGGRUPPAMENTO FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) "
                      "AS TP_T_RAGGRUPPAMENTO, "
                      "(SELECT H.NOTE FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) AS NOTE, "
                      "(SELECT H.ACQUA_HA_EROGATA FROM TRATTAMENTI H WHERE H.ACCOUNT = :ACCOUNT AND H.ID = G.RIGA) "
                      "AS ACQUA_HA_EROGATA, "
                      "G.SUPERFICIE__HI, G.SUPERFICIE__LO, G.LUNGHEZZA_FILARI__HI, G.LUNGHEZZA_FILARI__LO, "
                      "G.COSTO_TOTALE__HI, G.COSTO_TOTALE__LO, "
                      "(SELECT LIST(DISTINCT B.OPERATORI_IDS, ',') %1) "
                      "AS OPERATORI_IDS, "
                      "(SELECT LIST(B.NOME_OPERATORE, ASCII_CHAR(1)) %1) AS NOME_OPERATORE_RIGHE, "
                      "(SELECT %3 %1) AS LUOGHI_IDS, (SELECT %4 %1) AS %5, "
                      "(SELECT LIST(DISTINCT B.NOME_LUOGHI, '\n') %1) AS NOME_LUOGHI, "
                      "(SELECT LIST(B.NOME_APPEZZAMENTI, ASCII_CHAR(1)) %1) AS NOME_APZ_RIGHE, "
                      "(SELECT LIST(DISTINCT B.AVVERSITA, ' \n') %1) AS AVVERSITA, "
                      "(SELECT LIST(DISTINCT SUBSTRING(B.NOME_PRODOTTO FROM 1 FOR 30), '\n') %1) AS PRODOTTI, "
                      "(SELECT LIST(DISTINCT B.ATTREZZATURA_IDS, ',') %1) "
                      "AS ATTREZZATURA_IDS, "
                      "G.RIGA, G.TOT_COSTO_TOTALE__HI, G.TOT_COSTO_TOTALE__LO, G.TOT_SUPERFICIE__HI, "
                      "G.TOT_SUPERFICIE__LO "
                      "FROM (%2) G "
                      "ORDER BY G.DATA DESC, G.ID_TRATTAMENTO DESC, G.AZIENDA_ID")
                      .arg(QStringLiteral("FROM TRATTAMENTI B WHERE B.ACCOUNT = :ACCOUNT AND B.ID_TRATTAMENTO = G.ID_TRATTAMENTO "
                                          "AND B.AZIENDA_ID = G.AZIENDA_ID AND B.DATA = G.DATA"),
                           QStringLiteral("%SUMMARY_GROUPS%"), db::listsOfGroupShort(places), db::listsOfGroupLong(places),
                           db::longListName(QStringLiteral("LUOGHI_IDS")))),
        {QueryAggregate::sum(QStringLiteral("SUM_COSTO_TOTALE"), QStringLiteral("COSTO_TOTALE")),
         QueryAggregate::sum(QStringLiteral("SUM_SUPERFICIE"), QStringLiteral("SUPERFICIE"))});
    // The rows' operators and plots are text blobs, which LIST(DISTINCT ...)
    // does not tell apart by their text: each comes once, whole, one a line.
    summary.computedFields = {QStringLiteral("NOME_OPERATORE"), QStringLiteral("NOME_APZ")};
    summary.compute = [](QSqlRecord& r) {
        r.setValue(QStringLiteral("NOME_OPERATORE"), distinctLines(r.value(QStringLiteral("NOME_OPERATORE_RIGHE"))));
        r.setValue(QStringLiteral("NOME_APZ"), distinctLines(r.value(QStringLiteral("NOME_APZ_RIGHE"))));
    };
    // The plain sums first, the parts joined whole where they do not fit.
    const QString groupsAt = summary.sql;
    summary.sql = QString(groupsAt).replace(QStringLiteral("%SUMMARY_GROUPS%"), summaryGroups(false, false));
    summary.sqlPastRange = QString(groupsAt).replace(QStringLiteral("%SUMMARY_GROUPS%"), summaryGroups(false, true));
    summary = withJoinedSums(summary, summarySums(), false);
    summary.keyField = QStringLiteral("RIGA");
    summary.keyNamesOneRow = true;   // a screen at a time, by the groups' order
    add(data, summary);

    add(data, mainQuery(QString::fromLatin1(kProductsQuery),
                        QStringLiteral("SELECT F.ID, F.DESCRIZIONE || ' (FI)' AS NOME, 'FITO' AS TIPO FROM FITOFARMACI F "
                                       "WHERE F.ACCOUNT = :ACCOUNT "
                                       "UNION ALL SELECT E.ID + 10000, E.DESCRIZIONE || ' (FE)', 'FERTI' FROM FERTILIZZANTI E "
                                       "WHERE E.ACCOUNT = :ACCOUNT ORDER BY 2")));
}

QHash<qint64, QString> machinesOfAccount() {
    QHash<qint64, QString> names;
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, UPPER(DESCRIZIONE) FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"),
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}});
    while (q.next())
        names.insert(q.value(0).toLongLong(), q.value(1).toString());
    return names;
}

} // namespace orv::notebook
