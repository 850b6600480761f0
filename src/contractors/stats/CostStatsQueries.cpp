// The statements of the cost statistics: constant text, every value bound.
#include "contractors/stats/CostStats.h"

#include "data/ListKey.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "queries/QueryKit.h"

namespace orv::contractors::stats_sql {

namespace {

using queries::minutesOfHoursText;

QString account(land::SqlText& s) { return s.bind(accountUtente()); }

// A plot counts at the end date: not sold by it and activated by it.
QString activePlot(land::SqlText& s, const QString& p, const QDate& to) {
    const QString d = s.bind(to);
    return QStringLiteral(" AND (%1.DATA_VENDITA IS NULL OR %1.DATA_VENDITA > %2)"
                          " AND (%1.DATA_ATTIVAZIONE IS NULL OR %1.DATA_ATTIVAZIONE <= %2)")
        .arg(p, d);
}

// The (farm) year of a date column.
QString yearOf(const QString& column, bool farmYear) {
    if (!farmYear)
        return QStringLiteral("EXTRACT(YEAR FROM %1)").arg(column);
    return QStringLiteral("(EXTRACT(YEAR FROM %1) + IIF(EXTRACT(MONTH FROM %1) >= 11, 1, 0))").arg(column);
}

// Summed hours as a decimal number.
QString decimalHours(const QString& minutes) {
    return QStringLiteral("(CAST(SUM(%1) AS NUMERIC(18,4)) / 60)").arg(minutes);
}

// A constant of the code as a literal of the statement.
QString quoted(const char* constant) { return QLatin1Char('\'') + QLatin1String(constant) + QLatin1Char('\''); }

QString money(const QString& e) { return QStringLiteral("CAST(%1 AS NUMERIC(18,4))").arg(e); }

// The place list of a row of table (alias a).
db::TableList placeList(const QString& table) { return {table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}; }

// The place list of a group (its two columns, as db::groupList reads it)
// names exactly one of the places. The list is compared as text, so that a
// list of several places never matches; a long list of places travels as
// one bound text. Tested on each group, not on each row: a comparison with
// every place of a long selection for each of a million rows costs far more
// than grouping them.
QString listInPlaces(land::SqlText& s, const QString& shortPart, const QString& longPart, const QList<qint64>& places) {
    if (places.isEmpty())
        return QStringLiteral("(1 = 0)");
    constexpr int kMaxParams = 200;
    if (places.size() <= kMaxParams) {
        QStringList ph;
        for (qint64 id : places)
            ph << s.bind(QString::number(id));
        const QString in = ph.join(QStringLiteral(", "));
        return db::onListParts(shortPart, longPart,
                               [&](const QString& e) { return QStringLiteral("TRIM(%1) IN (%2)").arg(e, in); });
    }
    const QString ids = s.bind(land::joinIds(places));
    return db::onListParts(shortPart, longPart, [&](const QString& e) {
        return QStringLiteral("POSITION(',' IN %1) = 0 AND (',' || CAST(%2 AS VARCHAR(32000) CHARACTER SET ASCII) "
                              "|| ',') LIKE ('%,' || TRIM(%1) || ',%')")
            .arg(e, ids);
    });
}

// The place list of a group of rows as its two columns LISTA (the text of
// the rows' copy) and LISTA$L (the blob of a list the copy does not hold),
// grouped again on the text without its blanks: MAX(TRIM(...)) of each, and
// the key of the two (the short text itself, the long one's hash).
QString trimmedList() { return QStringLiteral("MAX(TRIM(r.LISTA)) AS LISTA, MAX(TRIM(r.LISTA$L)) AS LISTA$L"); }
QString trimmedListKey() {
    return QStringLiteral("TRIM(r.LISTA), ") + db::listGroupKey(QStringLiteral("TRIM(r.LISTA$L)"));
}
// The key of the place list of the groups g, and the list of a group of
// them.
QString groupsListKey() { return QStringLiteral("g.LISTA, ") + db::listGroupKey(QStringLiteral("g.LISTA$L")); }
QString groupsList() { return QStringLiteral("MAX(g.LISTA) AS LISTA, MAX(g.LISTA$L) AS LISTA$L"); }

// The places of the selection with their surface: the plots of the checked
// companies and crops at the end date, a place only when its plots above
// 10 m² hold some surface.
QString placeSurfaces(land::SqlText& s, const CostSelection& sel) {
    return QStringLiteral("(SELECT sp.LUOGO, SUM(sp.SUPERFICIE_VITATA) AS SUP FROM APPEZZAMENTO sp WHERE sp.ACCOUNT = ") +
           s.bind(accountUtente()) + QStringLiteral(" AND ") + s.inIds(QStringLiteral("sp.AZIENDA"), sel.companies) +
           QStringLiteral(" AND ") + s.inIds(QStringLiteral("sp.TIPO_COLTURA"), sel.crops) +
           activePlot(s, QStringLiteral("sp"), sel.period.to) +
           QStringLiteral(" GROUP BY sp.LUOGO HAVING SUM(IIF(sp.SUPERFICIE_VITATA > 10, sp.SUPERFICIE_VITATA, 0)) > 0)");
}

QString period(land::SqlText& s, const QString& column, const Period& p) {
    return QStringLiteral(" AND %1 >= %2 AND %1 <= %3").arg(column, s.bind(p.from), s.bind(p.to));
}

QString workTypeFilter(land::SqlText& s, const QString& column, const QList<qint64>& workTypes) {
    return workTypes.isEmpty() ? QString() : QStringLiteral(" AND ") + s.inIds(column, workTypes);
}

// Whether a work branch needs the rows' hours (else only their costs).
bool needsHours(const CostSelection& sel, bool hours) { return sel.hoursMode || (hours && sel.valueByWorkType); }

// The work rows of the selection grouped by work type, year, place text and,
// when the hours are needed, the hours text: the hours and the place list
// are then read once per group, not once per row.
QString groupedWork(land::SqlText& s, bool hours, const CostSelection& sel, const QString& acc, bool absencesOut = true) {
    const QString table = hours ? QStringLiteral("ORE_OPERATORI") : QStringLiteral("LAVORAZIONI");
    const QString date = hours ? QStringLiteral("a.DATA") : QStringLiteral("a.DATA_LAVORAZIONE");
    const QString cost = hours ? QStringLiteral("a.COSTO_GG_ALL_TOT") : QStringLiteral("a.COSTO_TOTALE");
    const bool withHours = needsHours(sel, hours);
    // The rows are grouped on their place text as stored, then those few
    // groups again on the text without its blanks: the same groups as
    // grouping the rows on the trimmed text. The text is a blob, grouped on
    // its key and read from its copy (listGroupKey, groupList).
    return QStringLiteral("(SELECT r.TIPOLAVO, r.ANNO, %6, r.HM, SUM(r.N) AS N, "
                          "SUM(r.COSTO) AS COSTO FROM (SELECT a.TIPOLAVO AS TIPOLAVO, %1 AS ANNO, %7, "
                          "%5 AS HM, COUNT(*) AS N, SUM(%2) AS COSTO FROM %3 a WHERE a.ACCOUNT = %4")
               .arg(yearOf(date, sel.farmYear), cost, table, acc,
                    withHours ? QStringLiteral("a.ORE_GIORNO_ALL_TOT_S") : QStringLiteral("CAST(NULL AS VARCHAR(1))"),
                    trimmedList(), db::groupList(placeList(table), QStringLiteral("LISTA"))) +
           (absencesOut ? QStringLiteral(" AND a.TIPOLAVO NOT IN (950, 951, 952)") : QString()) +
           period(s, date, sel.period) + QStringLiteral(" AND ") + s.inIds(QStringLiteral("a.AZIENDA"), sel.companies) +
           workTypeFilter(s, QStringLiteral("a.TIPOLAVO"), sel.workTypes) +
           QStringLiteral(" GROUP BY 1, 2, %1, 5) r GROUP BY r.TIPOLAVO, r.ANNO, %2, r.HM) g")
               .arg(db::listGroupKey(placeList(table)), trimmedListKey());
}

// The place list of a treatment row (alias t).
db::TableList treatmentPlaces() {
    return {QStringLiteral("TRATTAMENTI"), QStringLiteral("t"), QStringLiteral("LUOGHI_IDS")};
}

// The treatment rows of the selection grouped by year and place text.
QString groupedTreatments(land::SqlText& s, const CostSelection& sel, const QString& acc, const QString& kind) {
    return QStringLiteral("(SELECT r.ANNO, %3, SUM(r.COSTO) AS COSTO FROM ("
                          "SELECT %1 AS ANNO, %4, SUM(t.COSTO_TOTALE) AS COSTO "
                          "FROM TRATTAMENTI t WHERE t.ACCOUNT = %2")
               .arg(yearOf(QStringLiteral("t.DATA_QDC"), sel.farmYear), acc, trimmedList(),
                    db::groupList(treatmentPlaces(), QStringLiteral("LISTA"))) +
           kind + period(s, QStringLiteral("t.DATA_QDC"), sel.period) + QStringLiteral(" AND ") +
           s.inIds(QStringLiteral("t.AZIENDA_ID"), sel.companies) + QStringLiteral(" AND ") +
           s.inIds(QStringLiteral("t.TIPO_COLTURA"), sel.crops) +
           QStringLiteral(" GROUP BY 1, %1) r GROUP BY r.ANNO, %2) g")
               .arg(db::listGroupKey(treatmentPlaces()), trimmedListKey());
}

QString itemsOf(land::SqlText& s, const QString& column, const CostSelection& sel) {
    QList<qint64> items;
    for (int c : {kCostBenzine, kCostMateriale, kCostManutenzioni})
        if (sel.has(c))
            for (int i : costItemsOf(c))
                items << i;
    return s.inIds(column, items);
}

} // namespace

void companies(land::SqlText& s) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT az.ID, COALESCE(az.NOME_BREVE, az.NOME) FROM AZIENDA az WHERE az.ACCOUNT = ") + acc +
             QStringLiteral(" AND az.TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY 2");
}

void crops(land::SqlText& s, const QList<qint64>& companies, const QDate& to) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT DISTINCT tc.ID, tc.NOME FROM APPEZZAMENTO p "
                        "JOIN TIPO_COLTURA tc ON tc.ID = p.TIPO_COLTURA AND tc.ACCOUNT = p.ACCOUNT "
                        "WHERE p.ACCOUNT = ") +
        acc + QStringLiteral(" AND p.SUPERFICIE_VITATA > 10 AND ") + s.inIds(QStringLiteral("p.AZIENDA"), companies) +
        activePlot(s, QStringLiteral("p"), to) + QStringLiteral(" ORDER BY 2");
}

void farms(land::SqlText& s, const QList<qint64>& companies, const QList<qint64>& crops, const QDate& to,
           bool onlyDisadvantaged) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT DISTINCT po.ID, po.NOME FROM APPEZZAMENTO p "
                        "JOIN PODERE po ON po.ID = p.PODERE AND po.ACCOUNT = p.ACCOUNT "
                        "JOIN LUOGO lu ON lu.ID = p.LUOGO AND lu.ACCOUNT = p.ACCOUNT "
                        "WHERE p.ACCOUNT = ") +
        acc + QStringLiteral(" AND p.SUPERFICIE_VITATA > 10 AND ") + s.inIds(QStringLiteral("p.AZIENDA"), companies) +
        QStringLiteral(" AND ") + s.inIds(QStringLiteral("p.TIPO_COLTURA"), crops) + activePlot(s, QStringLiteral("p"), to);
    if (onlyDisadvantaged)
        s << QStringLiteral(" AND lu.LUOGO_DISAGIATO = 'TRUE'");
    s << QStringLiteral(" ORDER BY 2");
}

void area(land::SqlText& s, const QList<qint64>& farms, const QList<qint64>& crops, const QDate& to) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT COALESCE(SUM(p.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO p WHERE p.ACCOUNT = ") + acc +
             QStringLiteral(" AND p.SUPERFICIE_VITATA > 10 AND ") + s.inIds(QStringLiteral("p.PODERE"), farms) +
             QStringLiteral(" AND ") + s.inIds(QStringLiteral("p.TIPO_COLTURA"), crops) +
             activePlot(s, QStringLiteral("p"), to);
}

void companySurface(land::SqlText& s, const QList<qint64>& companies, const QDate& to) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT COALESCE(SUM(p.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO p WHERE p.ACCOUNT = ") + acc +
             QStringLiteral(" AND p.SUPERFICIE_VITATA > 10 AND ") + s.inIds(QStringLiteral("p.AZIENDA"), companies) +
             activePlot(s, QStringLiteral("p"), to);
}

void places(land::SqlText& s, const QList<qint64>& farms) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT DISTINCT po.LUOGO FROM PODERE po WHERE po.ACCOUNT = ") + acc + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("po.ID"), farms);
}

void workTypes(land::SqlText& s, const QList<qint64>& companies, const QList<qint64>& places, const Period& p) {
    const QString acc = account(s);
    // The work types of the period's rows, read once per table: the rows
    // grouped by work type and place list, the groups' lists matched.
    auto arm = [&](const QString& table, const QString& date, bool absencesOut) {
        return QStringLiteral("SELECT g.TIPOLAVO FROM (SELECT a.TIPOLAVO AS TIPOLAVO, %1 FROM %2 a WHERE a.ACCOUNT = ")
                   .arg(db::groupList(placeList(table), QStringLiteral("LISTA")), table) +
               acc + (absencesOut ? QStringLiteral(" AND a.TIPOLAVO NOT IN (950, 951, 952)") : QString()) +
               period(s, date, p) + QStringLiteral(" AND ") + s.inIds(QStringLiteral("a.AZIENDA"), companies) +
               QStringLiteral(" GROUP BY a.TIPOLAVO, ") + db::listGroupKey(placeList(table)) +
               QStringLiteral(") g WHERE ") +
               listInPlaces(s, QStringLiteral("g.LISTA"), QStringLiteral("g.LISTA$L"), places);
    };
    s << QStringLiteral("SELECT tl.ID, tl.NOME FROM (") +
             arm(QStringLiteral("ORE_OPERATORI"), QStringLiteral("a.DATA"), true) + QStringLiteral(" UNION ") +
             arm(QStringLiteral("LAVORAZIONI"), QStringLiteral("a.DATA_LAVORAZIONE"), false) +
             QStringLiteral(") x (ID) JOIN TIPOLAVO tl ON tl.ID = x.ID AND tl.ACCOUNT = ") + acc + QStringLiteral(" ORDER BY 2");
}

void syntheticByPlace(land::SqlText& s, const CostSelection& sel) {
    const QString acc = account(s);
    QStringList arms;
    auto work = [&](bool hours) {
        // Without hours each group of the scan is one row already.
        const bool withHours = needsHours(sel, hours);
        return QStringLiteral("SELECT CAST(g.TIPOLAVO AS INTEGER) AS TIPOLAVO, CAST(tl.NOME AS VARCHAR(160)) AS NOME, "
                              "CAST(tl.COSTO_HA_STIMATO AS NUMERIC(18,4)) AS RATE, CAST(g.ANNO AS INTEGER) AS ANNO, "
                              "%4, CAST(%1 AS BIGINT) AS MINUTI, %2 AS COSTO, "
                              "CAST(%3 AS VARCHAR(16)) AS FONTE FROM ")
                   .arg(withHours ? QStringLiteral("SUM(%1 * g.N)").arg(minutesOfHoursText(QStringLiteral("g.HM")))
                                  : QStringLiteral("0"),
                        money(withHours ? QStringLiteral("SUM(g.COSTO)") : QStringLiteral("g.COSTO")),
                        quoted(hours ? "OPERATORI" : "TERZISTI"),
                        withHours ? groupsList() : QStringLiteral("g.LISTA, g.LISTA$L")) +
               groupedWork(s, hours, sel, acc) +
               QStringLiteral(" JOIN TIPOLAVO tl ON tl.ID = g.TIPOLAVO AND tl.ACCOUNT = ") + acc +
               (withHours ? QStringLiteral(" GROUP BY g.TIPOLAVO, tl.NOME, tl.COSTO_HA_STIMATO, g.ANNO, ") + groupsListKey()
                          : QString());
    };
    if (sel.has(kCostOperatori))
        arms << work(true);
    if (sel.has(kCostTerzisti))
        arms << work(false);
    s << arms.join(QStringLiteral(" UNION ALL "));
}

void syntheticTreatments(land::SqlText& s, const CostSelection& sel) {
    const QString acc = account(s);
    const QString kinds = sel.has(kCostFitofarmaci) && sel.has(kCostFertilizzanti)
                              ? QStringLiteral(" AND (t.FITOFARMACO IS NOT NULL OR t.FERTILIZZANTE IS NOT NULL)")
                          : sel.has(kCostFitofarmaci) ? QStringLiteral(" AND t.FITOFARMACO IS NOT NULL")
                                                      : QStringLiteral(" AND t.FERTILIZZANTE IS NOT NULL");
    // Grouped on the place text as stored, then on the text without its
    // blanks (see groupedWork).
    s << QStringLiteral("SELECT CAST(r.ANNO AS INTEGER) AS ANNO, %4, SUM(r.NF), %1, "
                        "SUM(r.NE), %2 FROM (SELECT %3 AS ANNO, %5, COUNT(t.FITOFARMACO) AS NF, "
                        "SUM(IIF(t.FITOFARMACO IS NULL, NULL, t.COSTO_TOTALE)) AS CF, COUNT(t.FERTILIZZANTE) AS NE, "
                        "SUM(IIF(t.FERTILIZZANTE IS NULL, NULL, t.COSTO_TOTALE)) AS CE FROM TRATTAMENTI t WHERE t.ACCOUNT = ")
                 .arg(money(QStringLiteral("SUM(r.CF)")), money(QStringLiteral("SUM(r.CE)")),
                      yearOf(QStringLiteral("t.DATA_QDC"), sel.farmYear), trimmedList(),
                      db::groupList(treatmentPlaces(), QStringLiteral("LISTA"))) +
             acc + kinds + period(s, QStringLiteral("t.DATA_QDC"), sel.period) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("t.AZIENDA_ID"), sel.companies) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("t.TIPO_COLTURA"), sel.crops) +
             QStringLiteral(" GROUP BY 1, %1) r GROUP BY r.ANNO, %2")
                 .arg(db::listGroupKey(treatmentPlaces()), trimmedListKey());
}

void syntheticGeneral(land::SqlText& s, const CostSelection& sel, const Working& w) {
    const QString acc = account(s);
    const QString titolo = QStringLiteral("CAST(%1 AS VARCHAR(120))").arg(s.bind(w.titolo));
    const QString um = QStringLiteral("CAST(%1 AS VARCHAR(8))").arg(s.bind(w.titoloUm));
    QStringList arms;
    auto head = [&](const QString& tipo, const QString& nome, const QString& costo, const char* fonte) {
        return QStringLiteral("SELECT CAST(%1 AS INTEGER) AS TIPOLAVO, CAST(%2 AS VARCHAR(160)) AS NOME_LAVO, %3 AS TITOLO, "
                              "%4 AS TITOLO_UM, %5 AS COSTO, CAST(%6 AS VARCHAR(16)) AS FONTE ")
            .arg(tipo, nome, titolo, um, money(costo), QLatin1Char('\'') + QLatin1String(fonte) + QLatin1Char('\''));
    };
    auto documents = [&](int code, const char* label) {
        const QString year = yearOf(QStringLiteral("d.DATA_DOC"), sel.farmYear);
        return head(QStringLiteral("100"), QStringLiteral("'%1  ' || %2").arg(QLatin1String(label), year),
                    QStringLiteral("COALESCE(SUM(d.IMPORTO_E_IMPOSTA_ART), 0)"), "DOCUMENTI") +
               QStringLiteral("FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = %1 AND d.TIPO_DOC = 'FATTURA FOR' AND ").arg(acc) +
               s.inIds(QStringLiteral("d.ARTICOLO"), [&] {
                   QList<qint64> ids;
                   for (int i : costItemsOf(code))
                       ids << i;
                   return ids;
               }()) +
               period(s, QStringLiteral("d.DATA_DOC"), sel.period) + QStringLiteral(" AND ") +
               s.inIds(QStringLiteral("d.AZIENDA"), sel.companies) + QStringLiteral(" GROUP BY %1").arg(year);
    };
    if (sel.has(kCostBenzine))
        arms << documents(kCostBenzine, " BENZINE AGRICOLE");
    if (sel.has(kCostMateriale))
        arms << documents(kCostMateriale, " MATERIALI USO");
    if (sel.has(kCostManutenzioni))
        arms << documents(kCostManutenzioni, "MANUTENZIONE MEZZI");
    if (sel.has(kCostAffitti))
        arms << head(QStringLiteral("100"), QStringLiteral("' AFFITTI TOTALI PERIODO'"),
                     QStringLiteral("COALESCE(SUM(p.IMPORTO_A_PAGARE), 0)"), "APPEZZAMENTI") +
                    QStringLiteral("FROM APPEZZAMENTO p WHERE p.ACCOUNT = %1 AND p.TIPO_POSSESSO = 'AFFITTO'").arg(acc) +
                    activePlot(s, QStringLiteral("p"), sel.period.to) + QStringLiteral(" AND ") +
                    s.inIds(QStringLiteral("p.AZIENDA"), sel.companies) + QStringLiteral(" AND ") +
                    s.inIds(QStringLiteral("p.LUOGO"), w.places) + QStringLiteral(" AND ") +
                    s.inIds(QStringLiteral("p.TIPO_COLTURA"), sel.crops);
    s << arms.join(QStringLiteral(" UNION ALL "));
}

void documentsTotal(land::SqlText& s, const CostSelection& sel) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT COALESCE(SUM(d.IMPORTO_E_IMPOSTA_ART), 0) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = ") +
             acc + QStringLiteral(" AND d.TIPO_DOC = 'FATTURA FOR' AND ") + itemsOf(s, QStringLiteral("d.ARTICOLO"), sel) +
             period(s, QStringLiteral("d.DATA_DOC"), sel.period) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("d.AZIENDA"), sel.companies);
}

void rentsTotal(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT COALESCE(SUM(p.IMPORTO_A_PAGARE), 0) FROM APPEZZAMENTO p WHERE p.ACCOUNT = ") + acc +
             QStringLiteral(" AND p.TIPO_POSSESSO = 'AFFITTO'") + activePlot(s, QStringLiteral("p"), sel.period.to) +
             QStringLiteral(" AND ") + s.inIds(QStringLiteral("p.AZIENDA"), sel.companies) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("p.LUOGO"), places) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("p.TIPO_COLTURA"), sel.crops);
}

void perPlaceByPlace(land::SqlText& s, const CostSelection& sel) {
    const QString acc = account(s);
    QStringList arms;
    // Each branch gives the place list as the rows hold it, the year and its
    // parts; the places are matched, named and measured in memory.
    auto row = [](const QString& place, const QString& anno, const QString& ope, const QString& ter, const QString& tra,
                  const QString& div) {
        return QStringLiteral("SELECT %1, CAST(%2 AS VARCHAR(8)) AS ANNO_RIF, "
                              "%3 AS COSTO_OPERATORI, %4 AS COSTO_TERZISTI, %5 AS COSTO_TRATTAMENTI, %6 AS COSTI_DIVERSI ")
            .arg(place, anno, money(ope), money(ter), money(tra), money(div));
    };
    const QString zero = QStringLiteral("0");
    auto work = [&](bool hours) {
        const QString minutes = minutesOfHoursText(QStringLiteral("g.HM")) + QStringLiteral(" * g.N");
        QString costo;
        if (sel.hoursMode)
            costo = decimalHours(minutes);
        else if (hours && sel.valueByWorkType)
            // Each year row is valued by its own hours at the work types' rates.
            costo = QStringLiteral("SUM(CAST(%1 AS NUMERIC(18,4)) / 60 * COALESCE(tl.COSTO_HA_STIMATO, 0))").arg(minutes);
        else
            costo = QStringLiteral("COALESCE(SUM(g.COSTO), 0)");
        return row(groupsList(), QStringLiteral("g.ANNO"), hours ? costo : zero, hours ? zero : costo, zero, zero) +
               // The per-place view leaves the contractors' works of any work type.
               QStringLiteral("FROM ") + groupedWork(s, hours, sel, acc, hours) +
               QStringLiteral(" JOIN TIPOLAVO tl ON tl.ID = g.TIPOLAVO AND tl.ACCOUNT = ") + acc +
               QStringLiteral(" GROUP BY g.ANNO, ") + groupsListKey();
    };
    if (sel.has(kCostOperatori))
        arms << work(true);
    if (sel.has(kCostTerzisti))
        arms << work(false);
    if (sel.has(kCostFitofarmaci) || sel.has(kCostFertilizzanti)) {
        QString kind;
        if (!sel.has(kCostFertilizzanti))
            kind = QStringLiteral(" AND t.FITOFARMACO IS NOT NULL");
        else if (!sel.has(kCostFitofarmaci))
            kind = QStringLiteral(" AND t.FERTILIZZANTE IS NOT NULL");
        arms << row(groupsList(), QStringLiteral("g.ANNO"), zero, zero, QStringLiteral("COALESCE(SUM(g.COSTO), 0)"), zero) +
                    QStringLiteral("FROM ") + groupedTreatments(s, sel, acc, kind) +
                    QStringLiteral(" GROUP BY g.ANNO, ") + groupsListKey();
    }
    s << arms.join(QStringLiteral(" UNION ALL "));
}

void placesOfSelection(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT lu.ID, lu.NOME_BREVE, ps.SUP FROM LUOGO lu JOIN ") + placeSurfaces(s, sel) +
             QStringLiteral(" ps ON ps.LUOGO = lu.ID WHERE lu.ACCOUNT = ") + acc + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("lu.ID"), places);
}

void rentsByPlace(land::SqlText& s, const CostSelection& sel, const QList<qint64>& places) {
    const QString acc = account(s);
    s << QStringLiteral("SELECT rp.LUOGO, %1 FROM APPEZZAMENTO rp WHERE rp.ACCOUNT = ")
             .arg(money(QStringLiteral("COALESCE(SUM(rp.IMPORTO_A_PAGARE), 0)"))) +
             acc + QStringLiteral(" AND rp.TIPO_POSSESSO = 'AFFITTO' AND ") +
             s.inIds(QStringLiteral("rp.AZIENDA"), sel.companies) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("rp.TIPO_COLTURA"), sel.crops) + activePlot(s, QStringLiteral("rp"), sel.period.to) +
             QStringLiteral(" AND ") + s.inIds(QStringLiteral("rp.LUOGO"), places) + QStringLiteral(" GROUP BY rp.LUOGO");
}

void production(land::SqlText& s, const CostSelection& sel) {
    const QString acc = account(s);
    const QString year = s.bind(sel.year);
    auto quintals = [&](const char* table, const char* column) {
        return QStringLiteral("(SELECT COALESCE(SUM(r.%1), 0) FROM %2 r WHERE r.ACCOUNT = %3 AND r.ANNO_DISCIPLINARE = %4 "
                              "AND r.APPEZZAMENTO IS NOT NULL AND ")
                   .arg(QLatin1String(column), QLatin1String(table), acc, year) +
               s.inIds(QStringLiteral("r.PODERE"), sel.farms) + QStringLiteral(" AND ") +
               s.inIds(QStringLiteral("r.TIPO_COLTURA"), sel.crops) + QStringLiteral(")");
    };
    s << QStringLiteral("SELECT ") + quintals("RACCOLTA", "QLI_CONSEGNATI") + QStringLiteral(", ") +
             quintals("DISCIPLINARE", "QLI_TOT") + QStringLiteral(" FROM RDB$DATABASE");
}

void detail(land::SqlText& s, const QList<int>& items, const CostSelection& sel) {
    const QString acc = account(s);
    QList<qint64> ids;
    for (int i : items)
        ids << i;
    s << QStringLiteral("SELECT d.DATA_DOC, d.NUMERO_DOC, d.DESCRIZIONE_ART, d.IMPORTO_E_IMPOSTA_ART, c.ID, c.NOME_BREVE "
                        "FROM DOCUMENTI_GEST d JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT "
                        "WHERE d.ACCOUNT = ") +
             acc + QStringLiteral(" AND d.TIPO_DOC = 'FATTURA FOR' AND ") + s.inIds(QStringLiteral("d.ARTICOLO"), ids) +
             period(s, QStringLiteral("d.DATA_DOC"), sel.period) + QStringLiteral(" AND ") +
             s.inIds(QStringLiteral("d.AZIENDA"), sel.companies) +
             QStringLiteral(" ORDER BY c.NOME_BREVE, d.DATA_DOC DESC, d.NUMERO_DOC, d.ID");
}

} // namespace orv::contractors::stats_sql
