// Statements of the equipment statistics: constant text, every value bound,
// every table restricted to the account. Hours are summed as minutes.
#include "registries/statistics/EquipmentStats.h"
#include "toolkit/OperatorName.h"

#include "data/ListColumns.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "queries/QueryKit.h"

namespace orv::registries::statsql {

namespace {

QString s(const char* text) { return QString::fromLatin1(text); }

// Minutes of a TIME column.
QString minutesOfTime(const QString& c) {
    return QStringLiteral("(EXTRACT(HOUR FROM %1) * 60 + EXTRACT(MINUTE FROM %1))").arg(c);
}

// Decimal hours as "h:mm" text (to the nearest minute).
QString hoursMinutes(const QString& c) {
    const QString m = QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 60, 0) AS INTEGER)").arg(c);
    return QStringLiteral("(CAST(%1 / 60 AS VARCHAR(12)) || ':' || LPAD(CAST(MOD(%1, 60) AS VARCHAR(2)), 2, '0'))")
        .arg(m);
}

QString account(QVariantMap& b) {
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return QStringLiteral(":ACCOUNT");
}

// The machine items of the external maintenance.
const char* const kMachineItems = "(902, 904, 908, 913)";

QString externalCosts(const Scope& sc, QVariantMap& b) {
    b.insert(QStringLiteral("FT"), kFattura);
    b.insert(QStringLiteral("NC"), kNotaCredito);
    b.insert(QStringLiteral("ATRID"), sc.machine);
    return QStringLiteral("(SELECT SUM(CASE WHEN d.TIPO_DOC = :FT THEN d.IMPORTO_E_IMPOSTA_ART "
                          "ELSE -d.IMPORTO_E_IMPOSTA_ART END) FROM DOCUMENTI_GEST d "
                          "WHERE d.ACCOUNT = %1 AND d.ATTREZZATURA = :ATRID AND d.TIPO_DOC IN (:FT, :NC) "
                          "AND d.ARTICOLO IN %2%3)")
        .arg(account(b), s(kMachineItems), sc.period(QStringLiteral("d.DATA_DOC"), b));
}

QString internalOf(const Scope& sc, const QString& value, QVariantMap& b) {
    return QStringLiteral("(SELECT SUM(%2) FROM ORE_OPERATORI r WHERE r.ACCOUNT = %1 AND r.TIPOLAVO = 900%3%4)")
        .arg(account(b), value, sc.machineIn(QStringLiteral("r.ATR_IDS"), b), sc.period(QStringLiteral("r.DATA"), b));
}

QString equipmentRows(const Scope& sc, QVariantMap& b) {
    return QStringLiteral("FROM ORE_OPERATORI r JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                          "WHERE r.ACCOUNT = %1 AND tl.RICH_ATTREZZA = 'TRUE'%2%3")
        .arg(account(b), sc.machineIn(QStringLiteral("r.ATR_IDS"), b), sc.period(QStringLiteral("r.DATA"), b));
}

QString periodColumns(bool year, bool month) {
    return QStringLiteral("%1 AS ANNO, %2 AS MESE")
        .arg(year ? s("EXTRACT(YEAR FROM r.DATA)") : s("0"), month ? s("EXTRACT(MONTH FROM r.DATA)") : s("0"));
}

} // namespace

QString Scope::period(const QString& c, QVariantMap& b) const {
    QString out;
    if (anno) {
        out += QStringLiteral(" AND EXTRACT(YEAR FROM %1) = :ANNO").arg(c);
        b.insert(QStringLiteral("ANNO"), *anno);
    }
    if (mese) {
        out += QStringLiteral(" AND EXTRACT(MONTH FROM %1) = :MESE").arg(c);
        b.insert(QStringLiteral("MESE"), *mese);
    }
    if (from.isValid()) {
        out += QStringLiteral(" AND %1 >= :DA").arg(c);
        b.insert(QStringLiteral("DA"), from);
    }
    if (to.isValid()) {
        out += QStringLiteral(" AND %1 <= :A").arg(c);
        b.insert(QStringLiteral("A"), to);
    }
    return out;
}

QString Scope::machineIn(const QString& c, QVariantMap& b) const {
    b.insert(QStringLiteral("ATR"), QString::number(machine));
    // The machine as a whole element of the row's list (12 never matches 112).
    return QStringLiteral(" AND ") + db::listHolds(c, QStringLiteral(":ATR"));
}

QString hoursTotal(const Scope& sc, QVariantMap& b) {
    return QStringLiteral("SELECT SUM(%1) AS MINUTI %2").arg(minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")),
                                                             equipmentRows(sc, b));
}

QString hoursByPeriod(const Scope& sc, bool month, QVariantMap& b) {
    return QStringLiteral("SELECT %1, SUM(%2) AS MINUTI %3 GROUP BY 1, 2 ORDER BY 1, 2")
        .arg(periodColumns(true, month), minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")), equipmentRows(sc, b));
}

QString machineSurface(const Scope& sc, qint64 workType, QVariantMap& b) {
    QString cond = sc.machineIn(QStringLiteral("r.ATR_IDS"), b) + sc.period(QStringLiteral("r.DATA"), b);
    if (workType > 0) {
        cond += QStringLiteral(" AND r.TIPOLAVO = :TL");
        b.insert(QStringLiteral("TL"), workType);
    }
    const QString acc = account(b);
    return QStringLiteral(
               "SELECT "
               "(SELECT SUM(X.MQ) FROM (SELECT (SELECT SUM(p.SUPERFICIE_VITATA) FROM GETINTEGERLIST(r.APPEZZAMENTI_IDS) g "
               "JOIN APPEZZAMENTO p ON p.ID = g.ID AND p.ACCOUNT = r.ACCOUNT) AS MQ "
               "FROM ORE_OPERATORI r WHERE r.ACCOUNT = %1 AND r.SUPERFICIE IS NULL AND r.TIPOLAVO <> 900%2) X) AS MQ_APZ, "
               "(SELECT SUM(r.SUPERFICIE) FROM ORE_OPERATORI r WHERE r.ACCOUNT = %1 AND r.SUPERFICIE IS NOT NULL%2) "
               "AS MQ_DICH FROM RDB$DATABASE")
        .arg(acc, cond);
}

QString maintenanceFigures(const Scope& sc, QVariantMap& b) {
    const QString textMinutes = queries::minutesOfHoursText(QStringLiteral("r.ORE_GIORNO_ALL_TOT_S"));
    return QStringLiteral("SELECT (SELECT SUM(%1) %2) AS H_MINUTI, %3 AS ESTERNE, %4 AS INTERNE, %5 AS M_MINUTI "
                          "FROM RDB$DATABASE")
        .arg(textMinutes, equipmentRows(sc, b), externalCosts(sc, b),
             internalOf(sc, QStringLiteral("r.COSTO_GG_ALL_TOT"), b), internalOf(sc, textMinutes, b));
}

QString maintenanceByPeriod(const Scope& sc, bool month, QVariantMap& b) {
    b.insert(QStringLiteral("FT"), kFattura);
    b.insert(QStringLiteral("NC"), kNotaCredito);
    b.insert(QStringLiteral("ATRID"), sc.machine);
    const QString acc = account(b);
    const QString docPeriod = sc.period(QStringLiteral("d.DATA_DOC"), b);
    const QString docMonth = month ? s("EXTRACT(MONTH FROM d.DATA_DOC)") : s("0");
    const QString docs = QStringLiteral(
                             "SELECT EXTRACT(YEAR FROM d.DATA_DOC) AS ANNO, %1 AS MESE, "
                             "COALESCE(SUM(d.IMPORTO_E_IMPOSTA_ART), 0) AS COSTO_PERIODO, "
                             "CAST(0 AS DECIMAL(18,4)) AS NOTE_CREDITO FROM DOCUMENTI_GEST d "
                             "WHERE d.ACCOUNT = %2 AND d.ATTREZZATURA = :ATRID AND d.TIPO_DOC = :FT "
                             "AND d.ARTICOLO IN %3%4 GROUP BY 1, 2 "
                             "UNION ALL "
                             "SELECT EXTRACT(YEAR FROM d.DATA_DOC), %1, CAST(0 AS DECIMAL(18,4)), "
                             "COALESCE(SUM(d.IMPORTO_E_IMPOSTA_ART), 0) FROM DOCUMENTI_GEST d "
                             "WHERE d.ACCOUNT = %2 AND d.ATTREZZATURA = :ATRID AND d.TIPO_DOC = :NC "
                             "AND d.ARTICOLO IN %3%4 GROUP BY 1, 2")
                             .arg(docMonth, acc, s(kMachineItems), docPeriod);
    const QString internal = QStringLiteral(
                                 "SELECT %1, CAST(COALESCE(SUM(r.COSTO_GG_ALL_TOT), 0) AS DECIMAL(18,4)), "
                                 "CAST(0 AS DECIMAL(18,4)) FROM ORE_OPERATORI r "
                                 "WHERE r.ACCOUNT = %2 AND r.TIPOLAVO = 900%3%4 GROUP BY 1, 2")
                                 .arg(periodColumns(true, month), acc, sc.machineIn(QStringLiteral("r.ATR_IDS"), b),
                                      sc.period(QStringLiteral("r.DATA"), b));
    return QStringLiteral("SELECT X.ANNO, X.MESE, SUM(X.COSTO_PERIODO) - SUM(X.NOTE_CREDITO) AS COSTO_PERIODO "
                          "FROM (%1 UNION ALL %2) X GROUP BY X.ANNO, X.MESE ORDER BY X.ANNO, X.MESE")
        .arg(docs, internal);
}

QString hoursRowsWithMachines(const Scope& range, bool year, bool month, QVariantMap& b) {
    // The plots' list from its copy in the row, its blob only where the copy
    // is NULL.
    const db::TableList plots{s("ORE_OPERATORI"), s("r"), s("APPEZZAMENTI_IDS")};
    return QStringLiteral("SELECT r.ATR_IDS, %1, IIF(tl.RICH_ATTREZZA = 'TRUE', 1, 0) AS LAVORO, %2 AS MINUTI, "
                          "%3 AS MINUTI_TXT, IIF(r.TIPOLAVO = 900, 1, 0) AS INTERNA, "
                          "IIF(r.SUPERFICIE IS NULL AND r.TIPOLAVO <> 900, 1, 0) AS CON_APZ, r.SUPERFICIE AS MQ_DICH, "
                          "r.COSTO_GG_ALL_TOT AS COSTO, %4, %5 "
                          "FROM ORE_OPERATORI r LEFT JOIN TIPOLAVO tl ON tl.ID = r.TIPOLAVO AND tl.ACCOUNT = r.ACCOUNT "
                          "WHERE r.ACCOUNT = %6 AND r.ATR_IDS IS NOT NULL%7")
        .arg(periodColumns(year, month), minutesOfTime(s("r.ORE_GIORNO_TOT")),
             queries::minutesOfHoursText(s("r.ORE_GIORNO_ALL_TOT_S")), db::shortListPart(plots, s("APZ")),
             db::longListPart(plots, s("APZ")), account(b), range.period(s("r.DATA"), b));
}

QString plotSurfaces(QVariantMap& b) {
    return QStringLiteral("SELECT ID, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = %1").arg(account(b));
}

QString externalByMachine(const Scope& range, bool year, bool month, QVariantMap& b) {
    b.insert(QStringLiteral("FT"), kFattura);
    b.insert(QStringLiteral("NC"), kNotaCredito);
    return QStringLiteral("SELECT d.ATTREZZATURA AS ATR, %1 AS ANNO, %2 AS MESE, "
                          "SUM(IIF(d.TIPO_DOC = :FT, d.IMPORTO_E_IMPOSTA_ART, 0)) AS FATTURE, "
                          "SUM(IIF(d.TIPO_DOC = :NC, d.IMPORTO_E_IMPOSTA_ART, 0)) AS NOTE_CREDITO "
                          "FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = %3 AND d.ATTREZZATURA IS NOT NULL "
                          "AND d.TIPO_DOC IN (:FT, :NC) AND d.ARTICOLO IN %4%5 GROUP BY 1, 2, 3")
        .arg(year ? s("EXTRACT(YEAR FROM d.DATA_DOC)") : s("0"), month ? s("EXTRACT(MONTH FROM d.DATA_DOC)") : s("0"),
             account(b), s(kMachineItems), range.period(s("d.DATA_DOC"), b));
}

QString deleteChartRows(QVariantMap& b) {
    return QStringLiteral("DELETE FROM CHART_APPO WHERE ACCOUNT = %1").arg(account(b));
}

QString insertChartRows(const QList<ChartColumn>& shared, const QList<ChartColumn>& own, int n) {
    QStringList names, outer, arm;
    for (const ChartColumn& c : shared) {
        names << c.name;
        outer << QStringLiteral("CAST(? AS %1)").arg(c.type);
    }
    for (const ChartColumn& c : own) {
        names << c.name;
        outer << QStringLiteral("V.") + c.name;
        arm << QStringLiteral("CAST(? AS %1) %2").arg(c.type, c.name);
    }
    const QString select = QStringLiteral("SELECT ") + arm.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    return QStringLiteral("INSERT INTO CHART_APPO (%1) SELECT %2 FROM (%3) V")
        .arg(names.join(QStringLiteral(", ")), outer.join(QStringLiteral(", ")),
             QStringList(n, select).join(QStringLiteral(" UNION ALL ")));
}

QString chartRows(QVariantMap& b) {
    return QStringLiteral("SELECT ID, NOMECH, VALORE, ID_ATR, ANNO, MESE, DATA_INIZIO, DATA_FINE, OPERATORI "
                          "FROM CHART_APPO WHERE ACCOUNT = %1 ORDER BY ID")
        .arg(account(b));
}

QString machineDescription(qint64 machine, QVariantMap& b) {
    b.insert(QStringLiteral("ATRID"), machine);
    return QStringLiteral("SELECT DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = %1 AND ID = :ATRID").arg(account(b));
}

QString hoursPane(const Scope& sc, QVariantMap& b) {
    return QStringLiteral("SELECT tl.NOME AS TIPO_LAVORO, SUM(%1) AS MINUTI %2 AND r.TIPOLAVO <> 900 "
                          "GROUP BY tl.NOME ORDER BY 2 DESC, 1")
        .arg(minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")), equipmentRows(sc, b));
}

QString documentsPane(const Scope& sc, QVariantMap& b) {
    b.insert(QStringLiteral("ATRID"), sc.machine);
    return QStringLiteral("SELECT a.DATA_DOC, a.NUMERO_DOC, a.TIPO_DOC, a.NUMERO_DOC_INTERNO, a.DESCRIZIONE_ART, "
                          "a.IMPORTO_E_IMPOSTA_ART, cf.ID AS ID_CLIFOR, cf.NOME_BREVE "
                          "FROM DOCUMENTI_GEST a JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT "
                          "WHERE a.ACCOUNT = %1 AND a.ATTREZZATURA = :ATRID%2 "
                          "ORDER BY cf.NOME_BREVE, cf.ID, a.DATA_DOC DESC, a.NUMERO_DOC, a.ID")
        .arg(account(b), sc.period(QStringLiteral("a.DATA_DOC"), b));
}

QString internalPane(const Scope& sc, QVariantMap& b) {
    return QStringLiteral("SELECT r.OPERATORE, op.COGNOME || ' ' || op.NOME AS NOMEGNOME, SUM(%1) AS MINUTI, "
                          "SUM(r.COSTO_GG_ALL_TOT) AS COSTO FROM ORE_OPERATORI r "
                          "JOIN OPERATORI op ON op.ID = r.OPERATORE AND op.ACCOUNT = r.ACCOUNT "
                          "WHERE r.ACCOUNT = %2 AND r.TIPOLAVO = 900%3%4 "
                          "GROUP BY r.OPERATORE, op.COGNOME, op.NOME ORDER BY 2")
        .arg(minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")), account(b),
             sc.machineIn(QStringLiteral("r.ATR_IDS"), b), sc.period(QStringLiteral("r.DATA"), b));
}

QString printChart(QVariantMap& b) {
    return QStringLiteral(
               "SELECT atr.DESCRIZIONE, atr.TARGA, atr.TIPO_ATTREZZATURA, r.ID, r.NOMECH, r.VALORE, r.ID_ATR, r.ANNO, "
               "r.MESE, r.OPERATORI AS TITOLO, r.DATA_INIZIO, r.DATA_FINE, r.QTA_DECIMAL AS ORE_LAVORO_TOT, "
               "r.QTA_TOT_DECIMAL AS ORE_MANU, r.ATTREZZATURA AS MESE_STR, r.COSTI_TOTALI, "
               "r.MANODOPERA AS EURO_MANU_INTERNA, r.ALTRI_COSTI AS EURO_MANU_ESTERNA, "
               "r.PEZZI_RICAMBIO AS SUPERFICIE_HA, "
               "IIF(COALESCE(r.QTA_DECIMAL, 0) = 0, 0, r.COSTI_TOTALI / r.QTA_DECIMAL) AS COSTO_MEDIO_ORA, "
               "%2 AS VALORE_HM, %3 AS ORE_LAVORO_TOT_HM, %4 AS ORE_MANU_HM "
               "FROM CHART_APPO r JOIN ATTREZZATURE atr ON atr.ID = r.ID_ATR AND atr.ACCOUNT = r.ACCOUNT "
               "WHERE r.ACCOUNT = %1 ORDER BY r.ID_ATR, r.ANNO DESC, r.MESE DESC, r.ID")
        .arg(account(b), hoursMinutes(QStringLiteral("r.VALORE")), hoursMinutes(QStringLiteral("r.QTA_DECIMAL")),
             hoursMinutes(QStringLiteral("r.QTA_TOT_DECIMAL")));
}

QString printMezzi(QVariantMap& b) {
    return QStringLiteral(
               "SELECT r.ID, r.ACCOUNT, r.NOMECH AS NOME_ATR, r.DATA_INIZIO, r.DATA_FINE, r.OPERATORI AS TITOLO, "
               "r.TRATTRICI AS NOME_TIPOLAVO, r.ATTREZZATURA, r.LEVELCH AS ID_TIPOLAVO, r.LEVELCH_OP, r.LEVELCH_TR, "
               "r.LEVELCH_ATR, r.TIPO_COLTURA, r.VALORE AS ORE_TOTALI_ATR, r.ID_ATR, r.ANNO, r.MESE, "
               "r.QTA_DECIMAL AS ORE_LAVO_TIPOLAVO, r.QTA_TOT_DECIMAL AS HA_TOT_ATR, "
               "r.PEZZI_RICAMBIO AS HA_ATR_TIPOLAVO, r.MANODOPERA AS LT_GASOLIO, "
               "r.MANUTENZIONE_MEZZI AS EUR_MANU_INTERNE, r.ALTRI_COSTI AS EUR_MANU_ESTERNE, "
               "r.COSTI_TOTALI AS ORE_MANU_INTERNE, "
               "IIF(COALESCE(r.VALORE, 0) = 0, 0, COALESCE(r.MANODOPERA, 0) / r.VALORE) AS LT_GASOLIO_ORA, "
               "r.LEVELCH_ATR AS QLI_TIPOLAVO_ATR, r.LEVELCH_TR AS QLI_ATR, "
               "%2 AS ORE_TOTALI_ATR_HM, %3 AS ORE_LAVO_TIPOLAVO_HM, %4 AS ORE_MANU_INTERNE_HM "
               "FROM CHART_APPO r WHERE r.ACCOUNT = %1 ORDER BY r.ID_ATR, r.TRATTRICI, r.ANNO, r.MESE, r.ID")
        .arg(account(b), hoursMinutes(QStringLiteral("r.VALORE")), hoursMinutes(QStringLiteral("r.QTA_DECIMAL")),
             hoursMinutes(QStringLiteral("r.COSTI_TOTALI")));
}

QString workTypesOfMachine(const Scope& sc, StatPeriod p, QVariantMap& b) {
    const bool year = p == StatPeriod::Anno || p == StatPeriod::Mese;
    return QStringLiteral("SELECT tl.ID AS ID_TIPOLAVO, tl.NOME AS NOME_TIPOLAVO, %1, SUM(%2) AS MINUTI, "
                          "SUM(COALESCE(r.QUANTITA, 0)) AS QTA %3 "
                          "GROUP BY tl.ID, tl.NOME, 3, 4 ORDER BY 3, 4, tl.ID, tl.NOME")
        .arg(periodColumns(year, p == StatPeriod::Mese), minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")),
             equipmentRows(sc, b));
}

QString machineTotals(const Scope& sc, QVariantMap& b) {
    return QStringLiteral("SELECT SUM(%1) AS MINUTI, SUM(COALESCE(r.QUANTITA, 0)) AS QTA %2")
        .arg(minutesOfTime(QStringLiteral("r.ORE_GIORNO_TOT")), equipmentRows(sc, b));
}

QString machineCosts(const Scope& sc, QVariantMap& b) {
    const QString acc = account(b);
    const QString diesel =
        QStringLiteral("(SELECT SUM(e.QUANTITA) FROM EVENTO e WHERE e.ACCOUNT = %1 AND e.TIPO_LAVORAZIONE = 122 "
                       "AND e.DATA_ELIMINAZIONE IS NULL%2%3)")
            .arg(acc, sc.machineIn(QStringLiteral("e.ATTREZZATURE_IDS"), b),
                 sc.period(QStringLiteral("CAST(e.DATA_EVENTO AS DATE)"), b));
    return QStringLiteral("SELECT %1 AS ESTERNE, %2 AS INTERNE, %3 AS M_MINUTI, %4 AS GASOLIO FROM RDB$DATABASE")
        .arg(externalCosts(sc, b), internalOf(sc, QStringLiteral("r.COSTO_GG_ALL_TOT"), b),
             internalOf(sc, queries::minutesOfHoursText(QStringLiteral("r.ORE_GIORNO_ALL_TOT_S")), b), diesel);
}

QString worksOfMachine(const Scope& sc, QVariantMap& b) {
    // The row's place and plot lists as their two columns: the places'
    // names and the plots' area are found in memory from one read of the
    // places and one of the plots (placeNamesOfList, workedHectares).
    const QString places = db::listColumns(db::TableList{s("ORE_OPERATORI"), s("a"), s("LUOGHI_IDS")}, s("LUOGHI_IDS")) +
                           s(", ") +
                           db::listColumns(db::TableList{s("ORE_OPERATORI"), s("a"), s("APPEZZAMENTI_IDS")},
                                           s("APPEZZAMENTI_IDS"));
    return (QStringLiteral(
               "SELECT a.ID, a.DATA, tl.NOME AS LAVORAZIONE, UPPER(azd.NOME_BREVE) AS NOME_AZ_DOVE, "
               "%2, a.SUPERFICIE, "
               "CAST(IIF(a.SUPERFICIE IS NULL, 'ANAGRAFICA', 'DICHIARATA') AS VARCHAR(10)) AS SUPERFICIE_DA, a.ORE_GIORNO_ALL_TOT_S, "
               "COALESCE(a.QUANTITA, 0) AS QUANTITA, CAST('DIP' AS VARCHAR(3)) AS FONTE, ") +
               operatorNameSql(QStringLiteral("op")) + QStringLiteral(" AS NOMEGNOME_OPE, "
               "a.OPERATORI, a.NOTE, a.ORA_IN, a.ORA_OUT, a.ORA_IN2, a.ORA_OUT2, tl.UM_SECONDARIA, "
               "tl.RAGGRUPPAMENTO_STAMPA "
               "FROM ORE_OPERATORI a "
               "JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = a.ACCOUNT "
               "JOIN AZIENDA azc ON azc.ID = a.AZIENDA_CHE_ESEGUE AND azc.ACCOUNT = a.ACCOUNT "
               "JOIN AZIENDA azd ON azd.ID = a.AZIENDA AND azd.ACCOUNT = a.ACCOUNT "
               "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT "
               "WHERE a.ACCOUNT = %1 AND a.TIPOLAVO NOT IN (950, 951, 952)%3%4 "
               "ORDER BY a.DATA, a.ID"))
        .arg(account(b), places, sc.machineIn(QStringLiteral("a.ATR_IDS"), b), sc.period(QStringLiteral("a.DATA"), b));
}

} // namespace orv::registries::statsql
