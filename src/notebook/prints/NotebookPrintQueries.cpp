// Statement text of the notebook print, its file and the cost reports.
// Tables, columns and the optional conditions are constants of this file;
// ids, dates, texts and the account are bound.
#include "notebook/prints/NotebookPrintData.h"
#include "base/Latin1.h"

#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/ListKey.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "queries/QueryKit.h"
#include "reports/RowSource.h"

#include <QSqlQuery>

namespace orv::notebook::printdata {

namespace {

// Runs one read on the main database role and holds the result as in-memory rows, which copperRows
// then walks by row number and field name.
std::shared_ptr<reports::MemoryRows> rowsOfNotebookPrintQueries(const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = DBData::instance().read(DbRole::Main, sql, binds);
    return reports::MemoryRows::fromQuery(q);
}

// The copper's grams summed in two parts (queries::splitSum) as kilograms
// of four decimals, the further ones cut as the engine cuts a quotient:
// whole however large, where the engine's own sum and cast stop.
QVariant kilogramsOfGrams(const QVariant& billions, const QVariant& rest) {
    const QVariant grams = queries::joinedSum(billions, rest);
    // A missing sum stays null instead of turning into a figure of zero kilograms.
    if (grams.isNull())
        return grams;
    // From here the division by 1000 is done on the digits of the text, so its size and precision
    // do not depend on a number type. The sign is taken off first, because the padding and the
    // cuts below count characters.
    QString m = db::figure(grams).machine();
    const bool negative = m.startsWith(QLatin1Char('-'));
    if (negative)
        m.remove(0, 1);
    const qsizetype dot = m.indexOf(QLatin1Char('.'));
    // Padding to four digits leaves at least one digit in front of the point once the last three
    // are split off: 75 becomes "0075", which gives "0" and "075".
    const QString whole = (dot < 0 ? m : m.left(dot)).rightJustified(4, QLatin1Char('0'));
    const QString decimals = dot < 0 ? QString() : m.mid(dot + 1);
    // The point moves three places to the left and what follows the fourth decimal is dropped, not
    // rounded. 1234567.89 g gives "1234" and "56789", so 1234.5678 kg; 75.5 g gives 0.0755 kg.
    const QString kg = whole.left(whole.size() - 3) + QLatin1Char('.') + (whole.right(3) + decimals).left(4);
    // The sign goes back on and the text passes through db::figure once more, so the caller gets
    // it in the same machine form as other figures.
    return QVariant(db::figure(QVariant((negative ? QStringLiteral("-") : QString()) + kg)).machine());
}

// A list of a register row (alias A), read and matched on its copy in the
// row (data/ListMatch.h).
db::TableList registerList(const char* column) {
    // The alias is fixed, so a statement using this helper must name TRATTAMENTI as A.
    // productTotals calls the table R and therefore builds its own TableList.
    return {QStringLiteral("TRATTAMENTI"), QStringLiteral("A"), QLatin1String(column)};
}

// A whole id of a comma-separated list column.
QString listHas(const char* column, const char* param) {
    // Both the list and the id are wrapped in commas, so that part of a longer id does not match:
    // "3, 13" becomes ",3,13,", which contains ",3," but not ",1,". A null list gives null and the
    // row drops out of the WHERE. Twenty characters hold any 64-bit id. The column and parameter
    // names go into the text unescaped and must be constants; the id itself is bound.
    return QStringLiteral("((',' || REPLACE(%1, ' ', '') || ',') LIKE ('%,' || CAST(:%2 AS VARCHAR(20)) || ',%'))")
        .arg(latin1(column), latin1(param));
}

// The operator rule of the notebook: the chosen operator as a whole id, or
// any operator when none is chosen.
QString operatorRule(const NotebookScope& s, QVariantMap& binds) {
    if (!s.operatorId)
        return QStringLiteral(" AND A.OPERATORI_IDS IS NOT NULL");
    // The value is bound only in the branch whose text uses :OPERATORE, so names and placeholders
    // stay in step.
    binds[QStringLiteral("OPERATORE")] = *s.operatorId;
    return QStringLiteral(" AND ") + listHas("A.OPERATORI_IDS", "OPERATORE");
}

// The binds shared by notebookRows and copperRows; operatorRule adds its own when an operator is
// chosen. Both ends of the period are included by the conditions that use them.
QVariantMap scopeBinds(const NotebookScope& s) {
    return {{QStringLiteral("ACCOUNT"), accountUtente()},
            {QStringLiteral("AZIENDA"), s.company},
            {QStringLiteral("COLTURA"), s.crop},
            {QStringLiteral("DADATA"), s.from},
            {QStringLiteral("ADATA"), s.to}};
}

// This array and the two after it are read with the same index: entry i is a column of AZIENDA,
// then its result name for each of the two companies. A column added or moved here must be added
// or moved in both others, and the loop bound in notebookRows must follow.
const char* kCompanyColumns[] = {"NOME", "LEGALE_RAPPRESENTANTE", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA",
                                 "TELEFONO", "EMAIL", "PEC", "PARTITA_IVA", "CODICE_FISCALE"};
// Result names for the company in AZIENDA_ID, joined as AZD. That join is an inner one, so a
// register row without its company in the account is left out.
const char* kDoveNames[] = {"NOME_AZ", "LEGALE_RAPP_AZ", "INDIRIZZO_AZ", "CAP_AZ", "LOCALITA_AZ", "PROVINCIA_AZ",
                            "TELEFONO_AZ", "EMAIL_AZ", "PEC_AZ", "PARTITA_IVA_AZ", "CODICE_FISCALE_AZ"};
// Result names for the company in AZIENDA_CHE_ESEGUE, joined as AZC. That is a left join: a row
// that names no such company stays, with these columns null.
const char* kCheNames[] = {"NOME_CHE_ESEGUE", "LEGALE_RAPP_CHE_ESEGUE", "INDIRIZZO_CHE_ESEGUE", "CAP_CHE_ESEGUE",
                           "LOCALITA_CHE_ESEGUE", "PROVINCIA_CHE_ESEGUE", "TELEFONO_CHE_ESEGUE", "EMAIL_CHE_ESEGUE",
                           "PEC_CHE_ESEGUE", "PARTITA_IVA_CHE_ESEGUE", "CODICE_FISCALE_CHE_ESEGUE"};

} // namespace

// Builds a single grouped statement for the three kinds: the columns are the same each time, and
// the kind changes just one condition. The text is put together in SQL order, so the conditions
// must be added before GROUP BY.
std::shared_ptr<reports::MemoryRows> notebookRows(RowKind kind, const NotebookScope& s) {
    QVariantMap binds = scopeBinds(s);
    QString companies, companyGroup;
    // The first pass adds "AZD.NOME AS NOME_AZ, AZC.NOME AS NOME_CHE_ESEGUE, ". Each selected
    // column is also added to the grouping, since it is not an aggregate. The selected part ends
    // with a comma because more columns follow; the grouped part starts with one because it is
    // placed after the keys.
    for (int i = 0; i < 11; ++i) {
        companies += QStringLiteral("AZD.%1 AS %2, AZC.%1 AS %3, ")
                         .arg(latin1(kCompanyColumns[i]), latin1(kDoveNames[i]), latin1(kCheNames[i]));
        companyGroup += QStringLiteral(", AZD.%1, AZC.%1").arg(latin1(kCompanyColumns[i]));
    }
    // Serves as both GROUP BY and ORDER BY. A plain register column added to the SELECT must be
    // added here too, or the engine refuses the statement. With company and crop fixed by the
    // WHERE, the rows come out by day and then by treatment id.
    const QString keys = QStringLiteral(
        "A.AZIENDA_ID, EXTRACT(YEAR FROM A.DATA_QDC), A.TIPO_COLTURA, A.DATA_QDC, A.ID_TRATTAMENTO, "
        "A.TIPO_SUPERFICIE, TC.NOME, A.FITO_NREG, A.FITOFARMACO, A.FERTILIZZANTE, A.NOME_PRODOTTO, A.FITO_FERTI, "
        "A.UM, A.AVVERSITA, A.PRINCIPIO_ATTIVO, A.DOSE_HA_MIN, A.DOSE_HA_MAX, A.CONDIZIONI_CLIMA, "
        "A.AZIENDA_CHE_ESEGUE, A.NOTE2");
    // Nutrient kilograms are quantity times percentage over 100: 50 at 20 percent gives 10, and a
    // missing percentage counts as 0. MAX on the product columns does not choose between products,
    // since the product ids are grouped; it keeps those columns out of the grouping. Copper per
    // 100 g or 100 ml times 10 gives copper per kilo or litre, the fertiliser's value first, then
    // the plant-protection product's. Operator names are joined with character 1, so a reader must
    // split on that; they may repeat, while place names are distinct.
    QString sql = QStringLiteral(
        "SELECT A.ID_TRATTAMENTO, A.TIPO_SUPERFICIE, A.AZIENDA_ID, A.AZIENDA_CHE_ESEGUE, A.TIPO_COLTURA, "
        "TC.NOME AS NOME_COLTURA, A.DATA_QDC, A.NOME_PRODOTTO, A.FITO_FERTI, A.FITO_NREG AS NUMERO_REGISTRAZIONE, "
        "A.FITOFARMACO, A.FERTILIZZANTE, A.UM, A.AVVERSITA, A.PRINCIPIO_ATTIVO, A.DOSE_HA_MIN, A.DOSE_HA_MAX, "
        "A.CONDIZIONI_CLIMA, A.NOTE2, ") +
        companies +
        QStringLiteral(
            "EXTRACT(YEAR FROM A.DATA_QDC) AS ANNO, "
            "COALESCE(MAX(FE.AZOTO_PERC), 0) AS AZOTO_PERC, COALESCE(MAX(FE.FOSFORO_PERC), 0) AS FOSFORO_PERC, "
            "COALESCE(MAX(FE.POTASSIO_PERC), 0) AS POTASSIO_PERC, "
            "SUM(A.QTA_TOT * COALESCE(FE.AZOTO_PERC, 0) / 100) AS AZOTO_KG, "
            "SUM(A.QTA_TOT * COALESCE(FE.FOSFORO_PERC, 0) / 100) AS FOSFORO_KG, "
            "SUM(A.QTA_TOT * COALESCE(FE.POTASSIO_PERC, 0) / 100) AS POTASSIO_KG, "
            "MAX(FE.MICRO_ELEMENTI_UNO_DESC) AS MICRO_ELEMENTI_UNO_DESC, "
            "MAX(COALESCE(FE.GRAMMI_RAME_PER_100G_PRODOTTO, FI.GRAMMI_RAME_PER_100G_PRODOTTO)) * 10 AS GR_RAME_KILO, "
            "MAX(COALESCE(FE.GRAMMI_RAME_PER_100ML_PRODOTTO, FI.GRAMMI_RAME_PER_100ML_PRODOTTO)) * 10 AS GR_RAME_LITRO, "
            "0 AS ZOLFO_PERC, 0 AS KG_ZOLFO, "
            "SUM(A.SUPERFICIE) AS SUPERFICIE, SUM(A.QTA_TOT) AS QTA_IMPIEGATA, "
            "SUM(CAST(COALESCE(A.GR_RAME, 0) AS DECIMAL(18,4))) / 1000 AS KG_RAME, "
            "LIST(A.NOME_OPERATORE, ASCII_CHAR(1)) AS OPERATORI_NOME, LIST(DISTINCT A.NOME_LUOGHI, ', ') AS PODERI_NOMI, ") +
        // The rows' plots and places gathered from their copies in the rows
        // (data/ListMatch.h); the print takes each id once.
        db::listsOfGroup(registerList("APPEZZAMENTI_IDS"), QStringLiteral("APZ_IDS")) + QStringLiteral(", ") +
        db::listsOfGroup(registerList("LUOGHI_IDS"), QStringLiteral("LU_IDS")) +
        QStringLiteral(
            " FROM TRATTAMENTI A "
            "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
            "JOIN AZIENDA AZD ON AZD.ID = A.AZIENDA_ID AND AZD.ACCOUNT = :ACCOUNT "
            "LEFT JOIN AZIENDA AZC ON AZC.ID = A.AZIENDA_CHE_ESEGUE AND AZC.ACCOUNT = :ACCOUNT "
            "LEFT JOIN FERTILIZZANTI FE ON FE.ID = A.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
            "LEFT JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
            "WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA_ID = :AZIENDA AND A.TIPO_COLTURA = :COLTURA "
            "AND A.DATA_QDC >= :DADATA AND A.DATA_QDC <= :ADATA");
    // The copper kind goes by the grams in the row and not by the product, so it can hold both
    // fertilisers and plant-protection products. Null grams fail the comparison and drop out.
    switch (kind) {
    case RowKind::Fito: sql += QStringLiteral(" AND A.FITOFARMACO IS NOT NULL"); break;
    case RowKind::Ferti: sql += QStringLiteral(" AND A.FERTILIZZANTE IS NOT NULL"); break;
    case RowKind::Rame: sql += QStringLiteral(" AND A.GR_RAME > 0"); break;
    }
    sql += operatorRule(s, binds);
    sql += QStringLiteral(" GROUP BY ") + keys + companyGroup + QStringLiteral(" ORDER BY ") + keys;
    return rowsOfNotebookPrintQueries(sql, binds);
}

// A plot counts only if it was held for the whole period: activated by the first day and not sold
// before the last. For 1 January to 31 December, a plot activated on 1 March is left out and one
// sold on 31 December is kept. A null date sets no limit. Plots with no planted surface are
// skipped, as are crops whose TRATTAMENTI flag is not 'TRUE'. The total area is read under the
// quoted name "SUM".
std::shared_ptr<reports::MemoryRows> sites(qint64 company, qint64 crop, const QDate& from, const QDate& to) {
    return rowsOfNotebookPrintQueries(
        QStringLiteral(
            "SELECT AP.AZIENDA, L.NOME, L.NOME_BREVE, L.INDIRIZZO, L.CAP, L.LOCALITA, L.PROVINCIA, "
            "TC.NOME AS COLTURA, SUM(AP.SUPERFICIE_VITATA) AS \"SUM\" "
            "FROM APPEZZAMENTO AP "
            "JOIN LUOGO L ON L.ID = AP.LUOGO AND L.ACCOUNT = :ACCOUNT "
            "JOIN TIPO_COLTURA TC ON TC.ID = AP.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
            "WHERE AP.ACCOUNT = :ACCOUNT AND AP.AZIENDA = :AZIENDA AND AP.TIPO_COLTURA = :COLTURA "
            "AND AP.SUPERFICIE_VITATA > 0 AND (AP.DATA_VENDITA IS NULL OR AP.DATA_VENDITA >= :ADATA) "
            "AND (AP.DATA_ATTIVAZIONE IS NULL OR AP.DATA_ATTIVAZIONE <= :DADATA) AND TC.TRATTAMENTI = 'TRUE' "
            "GROUP BY AP.AZIENDA, L.NOME, L.NOME_BREVE, L.INDIRIZZO, L.CAP, L.LOCALITA, L.PROVINCIA, TC.NOME "
            "ORDER BY L.NOME"),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("AZIENDA"), company},
         {QStringLiteral("COLTURA"), crop},
         {QStringLiteral("DADATA"), from},
         {QStringLiteral("ADATA"), to}});
}

// Takes no period: any end date of employment, even a future one, leaves the operator out. The
// licence's issue and expiry dates are returned as columns and are not tested here.
std::shared_ptr<reports::MemoryRows> licensedOperators(qint64 company) {
    return rowsOfNotebookPrintQueries(QStringLiteral("SELECT O.AZIENDA, AZ.NOME AS NOME_AZIENDA, AZ.PARTITA_IVA, AZ.CODICE_FISCALE, "
                                 "AZ.LOCALITA, AZ.PROVINCIA, O.NOME, O.COGNOME, O.N_PATENTINO_FITO, "
                                 "O.DATA_PATENTINO_FITO, O.DATA_SCAD_PAT_FITO "
                                 "FROM OPERATORI O JOIN AZIENDA AZ ON AZ.ID = O.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
                                 "WHERE O.ACCOUNT = :ACCOUNT AND O.AZIENDA = :AZIENDA AND O.DATA_FINE_RAPPORTO IS NULL "
                                 "AND O.N_PATENTINO_FITO IS NOT NULL AND O.N_PATENTINO_FITO <> '' "
                                 "ORDER BY O.COGNOME, O.NOME"),
                  {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("AZIENDA"), company}});
}

// Works in two steps: the statement returns the grams as two partial sums, then the rows are
// rebuilt in memory with one kilogram column in their place. Treatments of the same day with equal
// farms, places, plots and surface fall into one row with their grams added.
std::shared_ptr<reports::MemoryRows> copperRows(const NotebookScope& s) {
    QVariantMap binds = scopeBinds(s);
    QString sql = QStringLiteral(
        "SELECT A.DATA_QDC, A.AZIENDA_ID, A.AZIENDA AS NOME_AZ_DOVE, ") +
        db::groupList(registerList("PODERI_IDS"), QStringLiteral("ID_PODERE")) +
        QStringLiteral(", A.NOME_LUOGHI AS NOME_PODERI, A.NOME_APPEZZAMENTI, A.SUPERFICIE, ") +
        queries::splitSum(QStringLiteral("A.GR_RAME"), QStringLiteral("GR_RAME")) + QStringLiteral(" "
        "FROM TRATTAMENTI A WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA_ID = :AZIENDA AND A.TIPO_COLTURA = :COLTURA "
        "AND A.GR_RAME > 0 AND A.DATA_QDC >= :DADATA AND A.DATA_QDC <= :ADATA");
    // The same rule as in notebookRows, so both pick the same operators' rows. It must come before
    // the grouping is added.
    sql += operatorRule(s, binds);
    // The farm list is a text blob: grouped on its key, read from its copy,
    // sorted on its first characters (the engine sorts a blob by its
    // reference).
    sql += QStringLiteral(" GROUP BY A.AZIENDA_ID, A.AZIENDA, ") + db::listGroupKey(registerList("PODERI_IDS")) +
           QStringLiteral(", A.NOME_LUOGHI, A.NOME_APPEZZAMENTI, A.SUPERFICIE, A.DATA_QDC ORDER BY A.AZIENDA_ID, A.AZIENDA, ") +
           db::groupListOrder(registerList("PODERI_IDS"), 64) +
           QStringLiteral(", A.NOME_LUOGHI, A.DATA_QDC DESC, A.NOME_APPEZZAMENTI");
    const auto read = rowsOfNotebookPrintQueries(sql, binds);
    // The output keeps the columns of the statement except the two halves of the sum, and gains
    // the kilograms at the end. The two names must match what splitSum makes of the alias GR_RAME.
    QStringList fields = read->fieldNames();
    fields.removeAll(QStringLiteral("GR_RAME__HI"));
    fields.removeAll(QStringLiteral("GR_RAME__LO"));
    fields << QStringLiteral("KG_RAME_USATO_TRATTAMENTO");
    auto out = std::make_shared<reports::MemoryRows>(fields);
    for (int r = 0; r < read->rowCount(); ++r) {
        QVariantMap row;
        // The list already contains the kilogram column, which the statement does not return;
        // whatever is stored for it here is replaced by the insert after the loop.
        for (const QString& f : fields)
            row.insert(f, read->value(r, f));
        row.insert(QStringLiteral("KG_RAME_USATO_TRATTAMENTO"),
                   kilogramsOfGrams(read->value(r, QStringLiteral("GR_RAME__HI")), read->value(r, QStringLiteral("GR_RAME__LO"))));
        out->addRow(row);
    }
    return out;
}

// Unlike copperRows, this filters neither by crop nor by operator, so a farm's total covers all of
// the company's crops. The key is the whole list of farms: a row naming farms 3 and 4 has its own
// entry and is not added to farm 3.
QHash<QString, Decimal> copperKgByFarm(qint64 company, const QDate& from, const QDate& to) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT ") + db::groupList(registerList("PODERI_IDS"), QStringLiteral("P")) +
            QStringLiteral(", ") + queries::splitSum(QStringLiteral("A.GR_RAME"), QStringLiteral("GR_RAME")) +
            QStringLiteral(" FROM TRATTAMENTI A "
                           "WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA_ID = :AZIENDA AND A.DATA_QDC >= :DADATA "
                           "AND A.DATA_QDC <= :ADATA GROUP BY ") +
            db::listGroupKey(registerList("PODERI_IDS")),
        {{QStringLiteral("ACCOUNT"), accountUtente()},
         {QStringLiteral("AZIENDA"), company},
         {QStringLiteral("DADATA"), from},
         {QStringLiteral("ADATA"), to}});
    QHash<QString, Decimal> out;
    while (q.next()) {
        // The farm list takes up two result columns, which listText joins into one text; the
        // halves of the sum therefore start at column 2.
        const QString farms = db::listText(q.value(0), q.value(1)).toString();
        // insert replaces an earlier entry with the same key, so the totals rely on the grouping
        // giving one row per list text.
        out.insert(farms, db::figureFor(kilogramsOfGrams(db::value(q, 2), db::value(q, 3)), QStringLiteral("«Rame kg»")));
    }
    return out;
}

// Sold and not yet activated plots are included, so a caller that needs the plots of a period must
// test the dates itself.
QList<Plot> accountPlots() {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT P.ID, P.LUOGO, P.PODERE, P.AZIENDA, P.TIPO_COLTURA, P.NOME, P.SUPERFICIE_VITATA, "
                       "P.DATA_VENDITA, P.DATA_ATTIVAZIONE FROM APPEZZAMENTO P WHERE P.ACCOUNT = :ACCOUNT"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}});
    QList<Plot> out;
    while (q.next()) {
        // Columns are read by position, so the SELECT order and these indexes must change
        // together. A null id becomes 0 and a null date an invalid QDate.
        Plot p;
        p.id = q.value(0).toLongLong();
        p.place = q.value(1).toLongLong();
        p.farm = q.value(2).toLongLong();
        p.company = q.value(3).toLongLong();
        p.crop = q.value(4).toLongLong();
        p.name = q.value(5).toString();
        p.surface = db::figureFor(q, 6);
        p.sold = q.value(7).toDate();
        p.activated = q.value(8).toDate();
        out << p;
    }
    return out;
}

// Phases come in id order, not calendar order, and their days stay text as stored. A crop without
// phases gives an empty list.
QList<Phase> cropPhases(qint64 crop) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main,
        QStringLiteral("SELECT F.NOME, F.DA_GG_MESE, F.A_GG_MESE FROM FASI_FENOLOGICHE F "
                       "WHERE F.ACCOUNT = :ACCOUNT AND F.TIPO_COLTURA = :COLTURA ORDER BY F.ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("COLTURA"), crop}});
    QList<Phase> out;
    while (q.next())
        out << Phase{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

// SELECT * makes the map follow the table's own columns. The account condition means that an id
// belonging to another account also gives an empty map.
QVariantMap companyRecord(qint64 company) {
    QSqlQuery q = DBData::instance().read(
        DbRole::Main, QStringLiteral("SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID"),
        {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("ID"), company}});
    return q.next() ? DBData::rowOf(q) : QVariantMap{};
}

std::shared_ptr<reports::MemoryRows> productTotals(const TotalsFilter& f) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("AZIENDA"), f.company},
                      {QStringLiteral("DADATA"), f.from},
                      {QStringLiteral("ADATA"), f.to}};
    // Both statements call the product table P and return DESCRIZIONE, UM and QTA_TOT, so the
    // reader need not know which one ran. The inner join also selects the kind: a row with no
    // product id of that kind finds no partner.
    QString sql = f.fertilisers
                      ? QStringLiteral("SELECT P.DESCRIZIONE, P.UM, SUM(R.QTA_TOT) AS QTA_TOT FROM TRATTAMENTI R "
                                       "JOIN FERTILIZZANTI P ON P.ID = R.FERTILIZZANTE AND P.ACCOUNT = :ACCOUNT ")
                      : QStringLiteral("SELECT P.DESCRIZIONE, P.UM_FITO AS UM, SUM(R.QTA_TOT) AS QTA_TOT FROM TRATTAMENTI R "
                                       "JOIN FITOFARMACI P ON P.ID = R.FITOFARMACO AND P.ACCOUNT = :ACCOUNT ");
    sql += QStringLiteral("WHERE R.ACCOUNT = :ACCOUNT AND R.AZIENDA_ID = :AZIENDA AND R.DATA_QDC >= :DADATA "
                          "AND R.DATA_QDC <= :ADATA");
    // Each optional filter adds its condition and its bind together; an unset filter leaves out
    // both.
    if (f.crop) {
        sql += QStringLiteral(" AND R.TIPO_COLTURA = :COLTURA");
        binds[QStringLiteral("COLTURA")] = *f.crop;
    }
    // The place goes to listEquals as text, to be compared with the list, whereas the operator
    // below is searched for as one id within its list.
    if (f.place) {
        sql += QStringLiteral(" AND ") +
               db::listEquals(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("R"), QStringLiteral("LUOGHI_IDS")},
                              QStringLiteral("CAST(:LUOGO AS VARCHAR(20))"));
        binds[QStringLiteral("LUOGO")] = QString::number(*f.place);
    }
    // With no operator chosen there is no condition at all, so rows without operators count too.
    // The notebook's operatorRule leaves those out.
    if (f.operatorId) {
        sql += QStringLiteral(" AND ") + listHas("R.OPERATORI_IDS", "OPERATORE");
        binds[QStringLiteral("OPERATORE")] = *f.operatorId;
    }
    if (!f.pest.isEmpty()) {
        sql += QStringLiteral(" AND R.AVVERSITA = :AVVERSITA");
        binds[QStringLiteral("AVVERSITA")] = f.pest;
    }
    // This filter and the next apply whatever the kind. A plant-protection id given together with
    // fertilisers would keep only rows that name both products.
    if (f.fito) {
        sql += QStringLiteral(" AND R.FITOFARMACO = :FITO");
        binds[QStringLiteral("FITO")] = *f.fito;
    }
    if (f.ferti) {
        sql += QStringLiteral(" AND R.FERTILIZZANTE = :FERTI");
        binds[QStringLiteral("FERTI")] = *f.ferti;
    }
    // Grouped by description and unit, not by product id: two products with the same description
    // and unit are added into one line, while one description with two units gives two.
    sql += f.fertilisers ? QStringLiteral(" GROUP BY P.DESCRIZIONE, P.UM ORDER BY P.DESCRIZIONE")
                         : QStringLiteral(" GROUP BY P.DESCRIZIONE, P.UM_FITO ORDER BY P.DESCRIZIONE");
    return rowsOfNotebookPrintQueries(sql, binds);
}

// Filters on A.DATA, while the notebook statements use DATA_QDC, so the same period can pick
// different rows. The title is bound and repeated on each row as a column.
std::shared_ptr<reports::MemoryRows> costRows(CostReport which, const QDate& from, const QDate& to,
                                              std::optional<qint64> company, std::optional<qint64> place,
                                              const QString& title) {
    QVariantMap binds{{QStringLiteral("ACCOUNT"), accountUtente()},
                      {QStringLiteral("DADATA"), from},
                      {QStringLiteral("ADATA"), to},
                      {QStringLiteral("TITOLO"), title}};
    QString sql;
    if (which == CostReport::Totali) {
        // COSTO_HA is the product of two averages: rates 2 and 4 at unit costs 10 and 20 give 3 *
        // 15 = 45, not the 50 that averaging the row products would give. SUPERFICIE is the area
        // of the company's plots of that crop, whatever the place or dates; it repeats on each
        // product line and must not be added up across them.
        sql = QStringLiteral(
            "SELECT A.AZIENDA_ID, A.AZIENDA, A.TIPO_COLTURA, CAST(:TITOLO AS VARCHAR(400)) AS TITOLO, "
            "TC.NOME AS NOME_COLTURA, AVG(A.QTA_HA) AS QTA_HA, AVG(A.COSTO_FITO_UM) AS COSTO_FITO_UM, "
            "AVG(A.QTA_HA) * AVG(A.COSTO_FITO_UM) AS COSTO_HA, SUM(A.COSTO_TOTALE) AS COSTO_TOTALE, "
            "SUM(A.QTA_TOT) AS QTA_TOT, "
            "(SELECT SUM(P.SUPERFICIE_VITATA) FROM APPEZZAMENTO P WHERE P.ACCOUNT = :ACCOUNT "
            "AND P.AZIENDA = A.AZIENDA_ID AND P.TIPO_COLTURA = A.TIPO_COLTURA) AS SUPERFICIE, "
            "CASE WHEN A.FITOFARMACO IS NOT NULL THEN FI.DESCRIZIONE ELSE FE.DESCRIZIONE END AS PRODOTTO, "
            "CASE WHEN A.FITOFARMACO IS NOT NULL THEN FI.UM_FITO ELSE FE.UM END AS UM, "
            "CAST(CASE WHEN A.FITOFARMACO IS NOT NULL THEN 'FITOFARMACI' ELSE 'FERTILIZZANTI' END AS VARCHAR(16)) "
            "AS FITO_FERTI "
            "FROM TRATTAMENTI A "
            "LEFT JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
            "LEFT JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
            "LEFT JOIN FERTILIZZANTI FE ON FE.ID = A.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
            "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA");
        if (company) {
            sql += QStringLiteral(" AND A.AZIENDA_ID = :AZIENDA");
            binds[QStringLiteral("AZIENDA")] = *company;
        }
        if (place) {
            sql += QStringLiteral(" AND ") + db::listEquals(registerList("LUOGHI_IDS"), QStringLiteral("CAST(:LUOGO AS VARCHAR(20))"));
            binds[QStringLiteral("LUOGO")] = QString::number(*place);
        }
        // 14 and 12 are positions in the SELECT, FITO_FERTI and PRODOTTO, so fertilisers come
        // before plant-protection products and each group runs by name. A column inserted ahead of
        // them shifts the numbers.
        sql += QStringLiteral(" GROUP BY A.AZIENDA_ID, A.AZIENDA, A.TIPO_COLTURA, A.FITOFARMACO, A.FERTILIZZANTE, "
                              "TC.NOME, FI.DESCRIZIONE, FE.DESCRIZIONE, FI.UM_FITO, FE.UM "
                              "ORDER BY A.AZIENDA_ID, 14, 12");
        return rowsOfNotebookPrintQueries(sql, binds);
    }
    const bool detail = which == CostReport::ConDettaglio;
    // Here COSTO_HA adds up rate times unit cost row by row: the rates and costs of the example
    // above give 20 + 80 = 100. The surface is an average over the rows, not a sum.
    sql = QStringLiteral(
        "SELECT A.AZIENDA_ID, AZ.NOME_BREVE AS AZIENDA, LU.NOME_BREVE AS NOME_LUOGHI, A.FITO_FERTI, "
        "AVG(A.SUPERFICIE) AS SUPERFICIE, SUM(A.QTA_HA * A.COSTO_FITO_UM) AS COSTO_HA, SUM(A.QTA_HA) AS QTA_HA, "
        "SUM(A.COSTO_TOTALE) AS COSTO_TOTALE, SUM(A.QTA_TOT) AS QTA_TOT, CAST(:TITOLO AS VARCHAR(400)) AS TITOLO");
    // These columns are appended after TITOLO, which makes PRODOTTO the twelfth column; the final
    // ORDER BY depends on that.
    if (detail)
        sql += QStringLiteral(
            ", A.COSTO_FITO_UM, "
            "CASE WHEN A.FITOFARMACO IS NOT NULL THEN FI.DESCRIZIONE ELSE FE.DESCRIZIONE END AS PRODOTTO, "
            "CASE WHEN A.FITOFARMACO IS NOT NULL THEN FI.UM_FITO ELSE FE.UM END AS UM");
    // A register row names one place: its place list is compared as text (on
    // its copy in the row), so that a row naming several places is left out
    // instead of failing.
    sql += QStringLiteral(
        " FROM TRATTAMENTI A "
        "JOIN LUOGO LU ON LU.ACCOUNT = :ACCOUNT AND ") +
           db::listIsId(registerList("LUOGHI_IDS"), QStringLiteral("LU.ID")) +
           QStringLiteral(" JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT "
        "LEFT JOIN FITOFARMACI FI ON FI.ID = A.FITOFARMACO AND FI.ACCOUNT = :ACCOUNT "
        "LEFT JOIN FERTILIZZANTI FE ON FE.ID = A.FERTILIZZANTE AND FE.ACCOUNT = :ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA");
    if (company) {
        sql += QStringLiteral(" AND A.AZIENDA_ID = :AZIENDA");
        binds[QStringLiteral("AZIENDA")] = *company;
    }
    // The join already ties the row's list to one place, so the id can be tested on LUOGO as a
    // number, with no list comparison.
    if (place) {
        sql += QStringLiteral(" AND LU.ID = :LUOGO");
        binds[QStringLiteral("LUOGO")] = *place;
    }
    // Places are grouped by short name, not id, so two places of a company with the same short
    // name share a line.
    sql += QStringLiteral(" GROUP BY A.AZIENDA_ID, AZ.NOME_BREVE, LU.NOME_BREVE, A.FITO_FERTI");
    // Unit cost is part of the grouping, so a product used at two prices gives two lines.
    if (detail)
        sql += QStringLiteral(", A.COSTO_FITO_UM, A.FITOFARMACO, A.FERTILIZZANTE, FI.DESCRIZIONE, FE.DESCRIZIONE, "
                              "FI.UM_FITO, FE.UM");
    sql += QStringLiteral(" ORDER BY A.AZIENDA_ID, LU.NOME_BREVE, A.FITO_FERTI");
    // Sorts by PRODOTTO, which exists only in the detailed report; without the detail there are
    // ten columns and position 12 would be an error.
    if (detail)
        sql += QStringLiteral(", 12");
    return rowsOfNotebookPrintQueries(sql, binds);
}

} // namespace orv::notebook::printdata
