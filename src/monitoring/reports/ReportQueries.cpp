// The statements of the field-report browser. Tables, columns and the
// shape of each statement are constants of this file; every value (account,
// ids, dates, names, tags) is bound.
#include "monitoring/reports/ReportQueries.h"
#include "data/ListMatch.h"
#include "base/Latin1.h"

#include "data/Session.h"
#include "events/Events.h"

#include <QDateTime>

namespace orv::monitoring::sql {

namespace {

using events::code::kCapture;
using events::code::kReportAbove;

// Each statement here starts from this map and adds its own names to it. The fragments below use
// :ACCOUNT without binding it, so they rely on the caller having begun with these binds.
QVariantMap accountBindsReportQueries() { return {{QStringLiteral("ACCOUNT"), accountUtente()}}; }

// The day range of a date filter on a.DATA_EVENTO: the whole of both days.
QString dayRange(const QDate& from, const QDate& to, QVariantMap& b) {
    // The upper bound is the midnight after the last day and is excluded. A filter from 1 March to
    // 1 March becomes >= 1 March 00:00 and < 2 March 00:00, so a report at 23:59:59 is still
    // found.
    b[QStringLiteral("DADATA")] = QDateTime(from, QTime(0, 0));
    b[QStringLiteral("ADATA")] = QDateTime(to.addDays(1), QTime(0, 0));
    return QStringLiteral(" AND a.DATA_EVENTO >= :DADATA AND a.DATA_EVENTO < :ADATA");
}

// The presence of DATA_LAVORAZIONE alone decides the state. All gives an empty fragment, so
// callers can append the result without a test; like the other fragments it begins with " AND" and
// needs a WHERE before it and EVENTO under the alias a.
QString stateCondition(ReportState s) {
    switch (s) {
    case ReportState::Closed: return QStringLiteral(" AND a.DATA_LAVORAZIONE IS NOT NULL");
    case ReportState::Open: return QStringLiteral(" AND a.DATA_LAVORAZIONE IS NULL");
    case ReportState::All: break;
    }
    return {};
}

// The plot as a whole element of the report's plot list (12 never matches
// 112), or as its single-plot column.
QString plotCondition(qint64 plot, QVariantMap& b) {
    // The id is bound twice, as a number for the column and as text for the pattern. A list "12,
    // 112" becomes ",12,112,": plot 12 looks for ",12," and matches, plot 2 looks for ",2," and
    // does not. With a NULL list the concatenation is NULL, so the column alone decides.
    b[QStringLiteral("APZ")] = plot;
    b[QStringLiteral("APZT")] = QString::number(plot);
    return QStringLiteral(" AND (a.APPEZZAMENTO = :APZ OR (',' || REPLACE(a.APPEZZAMENTI_IDS, ' ', '') || ',') "
                          "LIKE ('%,' || CAST(:APZT AS VARCHAR(20)) || ',%'))");
}

// The report's place has a farm of the company.
QString companyCondition(qint64 company, QVariantMap& b) {
    // A sub-select rather than a join: a place with two farms of the company would otherwise
    // return its reports twice and double the summed quantities.
    b[QStringLiteral("AZIENDA")] = company;
    return QStringLiteral(" AND a.LUOGO IN (SELECT po.LUOGO FROM PODERE po WHERE po.ACCOUNT = :ACCOUNT "
                          "AND po.AZIENDA = :AZIENDA)");
}

// The filter parts of the analytic tab, in the tab's order.
QString analyticConditions(const AnalyticFilter& f, QVariantMap& b) {
    // The text and the binds grow together, so a name is bound exactly when its placeholder is in
    // the statement.
    QString s;
    if (f.byDate)
        s += dayRange(f.from, f.to, b);
    if (f.user) {
        s += QStringLiteral(" AND a.UTENTE = :UTENTE");
        b[QStringLiteral("UTENTE")] = *f.user;
    }
    // For place, plot and company an id of 0 or less means no filter, just as an unset one does.
    // User and type are compared as given, even when they are 0.
    if (f.place && *f.place > 0) {
        s += QStringLiteral(" AND a.LUOGO = :LUOGO");
        b[QStringLiteral("LUOGO")] = *f.place;
    }
    if (f.plot && *f.plot > 0)
        s += plotCondition(*f.plot, b);
    if (f.type) {
        s += QStringLiteral(" AND a.TIPO_EVENTO = :TIPO");
        b[QStringLiteral("TIPO")] = *f.type;
    }
    s += stateCondition(f.state);
    if (!f.tag.isEmpty()) {
        s += QStringLiteral(" AND a.TAG = :TAG");
        b[QStringLiteral("TAG")] = f.tag;
    }
    if (f.company && *f.company > 0)
        s += companyCondition(*f.company, b);
    return s;
}

// Follows the same rules as the analytic filter for dates, place, type and state, so the same
// choice selects alike in both.
QString summaryConditions(const SummaryFilter& f, QVariantMap& b) {
    QString s;
    if (f.byDate)
        s += dayRange(f.from, f.to, b);
    if (f.place && *f.place > 0) {
        s += QStringLiteral(" AND a.LUOGO = :LUOGO");
        b[QStringLiteral("LUOGO")] = *f.place;
    }
    if (f.type) {
        s += QStringLiteral(" AND a.TIPO_EVENTO = :TIPO");
        b[QStringLiteral("TIPO")] = *f.type;
    }
    return s + stateCondition(f.state);
}

// Reports that the summaries, the map, the chart and the prints count: the
// live reports without the captures.
QString countedReports() {
    // Needs the alias a and an open WHERE. The list of the analytic tab and its totals do not use
    // this fragment, so they leave captures in.
    return QStringLiteral(" AND a.TIPO_EVENTO > %1 AND a.TIPO_EVENTO <> %2 AND a.DATA_ELIMINAZIONE IS NULL")
        .arg(kReportAbove)
        .arg(kCapture);
}

// Counts quantities, not rows: three reports with quantities NULL, 2 and 5 make 8, while COUNT(*)
// gives 3. Columns named N_EVENTI hold this sum, those named N_RIGHE the rows.
const char* const kCount = "SUM(COALESCE(a.QUANTITA, 1))";

// The plot whose id is the report's plot text, joined to the reports: the
// plots read by their key, never a sub-select a row or a group.
QString plotJoin() {
    // A left join, so reports without a plot stay in the print. It must come straight after
    // "EVENTO a" and before any comma in the FROM, because its condition refers to a.
    return QStringLiteral(" LEFT JOIN APPEZZAMENTO apn ON apn.ACCOUNT = :ACCOUNT AND ") +
           db::listIsId(QStringLiteral("a.APPEZZAMENTI_IDS"), QStringLiteral("apn.ID"), true);
}
// Its name, in a print's groups (one plot text each).
const char* const kPlotName = "MAX(apn.NOME)";

// The company of the first farm of the report's place, and its short name,
// in a print's groups (one place each), over companyJoin().
QString companyJoin() {
    // Both joins keep a place that has no farm; its company columns are then NULL. The second
    // literal starts without a space, so the fragment before it has to end with one.
    return QStringLiteral(" ") + events::sql::firstFarmJoin(QStringLiteral("a.LUOGO"), QStringLiteral("pdf")) +
           QStringLiteral("LEFT JOIN AZIENDA azd ON azd.ACCOUNT = :ACCOUNT AND azd.ID = pdf.AZIENDA");
}
// The aggregate is there because the column is not in the GROUP BY; with one place in each group
// there is a single value to take.
const char* const kCompanyId = "MAX(pdf.AZIENDA)";
const char* const kCompanyName = "MAX(azd.NOME_BREVE)";

} // namespace

// --- analytic tab -----------------------------------------------------------

namespace {

// Shared by reportList() and reportIds(), so that both select from the same rows. These are inner
// joins: a report whose user, place or type row is missing drops out. The user is matched by id
// alone, without an account condition.
QString listFrom() {
    return QStringLiteral(
        " FROM EVENTO a, UTENTE ut, LUOGO lu, TIPO_EVENTO te"
        " WHERE a.ACCOUNT = :ACCOUNT AND lu.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT"
        " AND a.UTENTE = ut.ID AND a.LUOGO = lu.ID AND a.TIPO_EVENTO = te.ID"
        " AND a.TIPO_EVENTO > %1 AND a.DATA_ELIMINAZIONE IS NULL AND a.TIPO_EVENTO IS NOT NULL")
        .arg(kReportAbove);
}

} // namespace

// The column names are part of the contract with the grid rules, which read COLORE, MODIFICATO,
// DATA_LAVORAZIONE and LAVORAZIONE from the row by name. DATA_EVENTO is cut to the day for
// display, so the sort uses DATA_ORA, which keeps the time, and then the ID to give reports of the
// same moment a fixed order.
Statement reportList(const AnalyticFilter& f) {
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral(
                 "SELECT a.ID, a.ACCOUNT, a.TIPO_EVENTO, a.AZIONE_DESC, CAST(TRIM(%1) AS VARCHAR(3)) AS MODIFICATO, a.DATA_LAVORAZIONE,"
                 " a.ACCURACY, CAST(a.DATA_EVENTO AS DATE) AS DATA_EVENTO, %2 AS ORA_EVENTO,"
                 " te.NOME AS EVENTO_DESC, a.UTENTE, ut.NOME AS UTENTE_NOME, a.LUOGO, lu.NOME AS NOME_LUOGO,"
                 " a.FILARE, a.LAT, a.LNG, a.NOTE, a.LAVORAZIONE, te.COLOR AS COLORE,"
                 " (SELECT lv.DATA_LAVORAZIONE FROM LAVORAZIONI lv WHERE lv.ACCOUNT = :ACCOUNT"
                 " AND lv.ID = a.LAVORAZIONE) AS DATA_LAVORO, a.APPEZZAMENTI_IDS,"
                 " COALESCE(a.QUANTITA, 1) AS QUANTITA, a.TAG, a.DATA_EVENTO AS DATA_ORA")
                 .arg(events::sql::manualOrAuto(QStringLiteral("a")), events::sql::timeHm(QStringLiteral("a"))) +
             listFrom() + analyticConditions(f, st.binds) + QStringLiteral(" ORDER BY DATA_ORA DESC, ID");
    return st;
}

// The ids of the rows that reportList() shows for the same filter, in no set order. With
// retypeable the captures are left out, matching retypeChoices(), which does not offer the capture
// type either.
Statement reportIds(const AnalyticFilter& f, bool retypeable) {
    Statement st{QStringLiteral("SELECT a.ID") + listFrom(), accountBindsReportQueries()};
    if (retypeable)
        st.sql += QStringLiteral(" AND a.TIPO_EVENTO <> %1").arg(kCapture);
    st.sql += analyticConditions(f, st.binds);
    return st;
}

// Captures are counted here as they are listed in the tab. Grouping by the type's id keeps two
// types with the same name on separate rows; the id is the last column, so the sort by position 1
// is by name.
Statement reportTotals(const AnalyticFilter& f) {
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral("SELECT te.NOME AS EVENTO_DESC, te.COLOR AS COLORE, %1 AS N_EVENTI, a.TIPO_EVENTO"
                            " FROM EVENTO a, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT"
                            " AND a.TIPO_EVENTO = te.ID AND a.TIPO_EVENTO > %2 AND a.DATA_ELIMINAZIONE IS NULL")
                 .arg(latin1(kCount))
                 .arg(kReportAbove) +
             analyticConditions(f, st.binds) +
             QStringLiteral(" GROUP BY a.TIPO_EVENTO, te.NOME, te.COLOR ORDER BY 1");
    return st;
}

// --- summaries --------------------------------------------------------------

Statement summaryByPlace(const SummaryFilter& f) {
    // One row for each place and type name with its colour. The positions in ORDER BY are the
    // place's id and the type's name, so inserting a column before them changes the sort.
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral("SELECT a.LUOGO, lu.NOME AS NOME_LUOGO, te.NOME AS EVENTO_DESC, te.COLOR AS COLORE,"
                            " %1 AS N_EVENTI, COUNT(*) AS N_RIGHE")
                 .arg(latin1(kCount)) +
             QStringLiteral(" FROM EVENTO a, LUOGO lu, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT"
                            " AND lu.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT AND a.LUOGO = lu.ID"
                            " AND a.TIPO_EVENTO = te.ID") +
             countedReports() + summaryConditions(f, st.binds) +
             QStringLiteral(" GROUP BY a.LUOGO, lu.NOME, te.NOME, te.COLOR ORDER BY 1, 3");
    return st;
}

// The same counts as summaryByPlace() added up over the places. The type's id is not in the
// grouping, so types that share both name and colour fall into one row.
Statement summaryTotals(const SummaryFilter& f) {
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral("SELECT te.NOME AS EVENTO_DESC, te.COLOR AS COLORE, %1 AS N_EVENTI, COUNT(*) AS N_RIGHE")
                 .arg(latin1(kCount)) +
             QStringLiteral(" FROM EVENTO a, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT"
                            " AND a.TIPO_EVENTO = te.ID") +
             countedReports() + summaryConditions(f, st.binds) +
             QStringLiteral(" GROUP BY te.NOME, te.COLOR ORDER BY 1");
    return st;
}

// Grouping by position 2 is grouping by the extracted year. Within a type the newest year comes
// first.
Statement summaryByYear(const SummaryFilter& f) {
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral("SELECT te.NOME AS EVENTO_DESC, EXTRACT(YEAR FROM a.DATA_EVENTO) AS ANNO,"
                            " te.COLOR AS COLORE, %1 AS N_EVENTI, COUNT(*) AS N_RIGHE")
                 .arg(latin1(kCount)) +
             QStringLiteral(" FROM EVENTO a, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT"
                            " AND a.TIPO_EVENTO = te.ID") +
             countedReports() + summaryConditions(f, st.binds) +
             QStringLiteral(" GROUP BY 2, te.NOME, te.COLOR ORDER BY 1, 2 DESC");
    return st;
}

// The window sums run over the rows already grouped by type and year, so each row also carries the
// totals of its type. With 4 reports in 2023 and 6 in 2024, both rows show 10 in N_TIPO. No sort
// is given, and captures are not excluded.
Statement reportsByTypeAndYear(ReportState state) {
    Statement st{QString(), accountBindsReportQueries()};
    // The CASE has no ELSE, so a type without any placed report gets NULL and not 0. A latitude
    // that is NULL or 0 counts as no position.
    const QString placed = QStringLiteral("SUM(CASE WHEN a.LAT > 0 THEN COALESCE(a.QUANTITA, 1) END)");
    st.sql = QStringLiteral("SELECT a.TIPO_EVENTO, EXTRACT(YEAR FROM a.DATA_EVENTO) AS ANNO, %1 AS N_EVENTI,"
                            " COUNT(*) AS N_RIGHE, SUM(%1) OVER (PARTITION BY a.TIPO_EVENTO) AS N_TIPO,"
                            " SUM(COUNT(*)) OVER (PARTITION BY a.TIPO_EVENTO) AS N_RIGHE_TIPO,"
                            " SUM(%3) OVER (PARTITION BY a.TIPO_EVENTO) AS N_POSIZIONE_TIPO"
                            " FROM EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO > %2"
                            " AND a.DATA_ELIMINAZIONE IS NULL")
                 .arg(latin1(kCount))
                 .arg(kReportAbove)
                 .arg(placed) +
             stateCondition(state) + QStringLiteral(" GROUP BY 1, 2");
    return st;
}

// --- map --------------------------------------------------------------------

Statement mapCounts(const MapFilter& f) {
    // Because the position test is in the WHERE, a type with no placed report gives no row at all.
    // A selection that returns nothing is what emptyMapCounts() then explains.
    Statement st{QString(), accountBindsReportQueries()};
    st.sql = QStringLiteral("SELECT te.NOME AS EVENTO_DESC, te.COLOR AS COLORE, %1 AS N_EVENTI"
                            " FROM EVENTO a, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT"
                            " AND a.TIPO_EVENTO = te.ID")
                 .arg(latin1(kCount)) +
             countedReports();
    // An id that is set is applied as it stands, 0 included, unlike in the filters of the tabs.
    if (f.place) {
        st.sql += QStringLiteral(" AND a.LUOGO = :LUOGO");
        st.binds[QStringLiteral("LUOGO")] = *f.place;
    }
    if (f.type) {
        st.sql += QStringLiteral(" AND a.TIPO_EVENTO = :TIPO");
        st.binds[QStringLiteral("TIPO")] = *f.type;
    }
    st.sql += stateCondition(f.state) + QStringLiteral(" AND a.LAT > 0 GROUP BY te.NOME, te.COLOR ORDER BY 1");
    return st;
}

// Returns one row even when the place has no reports, since it aggregates without a GROUP BY.
// mapSelectionCounts() reads the columns by index, so their order must not change. Each of the
// middle sums adds a condition to the one before: five single reports, three of them open, two of
// those of the type and one of these placed, give 5, 3, 2, 1.
Statement emptyMapCounts(qint64 place, const std::optional<qint64>& type, ReportState state) {
    Statement st{QString(), accountBindsReportQueries()};
    st.binds[QStringLiteral("LUOGO")] = place;
    // Bound even without a type, because the sub-select for the type's name uses :TIPO in either
    // case.
    st.binds[QStringLiteral("TIPO")] = type.value_or(0);
    const QString inState = state == ReportState::Open     ? QStringLiteral("a.DATA_LAVORAZIONE IS NULL")
                            : state == ReportState::Closed ? QStringLiteral("a.DATA_LAVORAZIONE IS NOT NULL")
                                                           : QStringLiteral("1 = 1");
    // With no type chosen the condition is true for each row, so the sum by type repeats the sum
    // by state.
    const QString ofType = type ? QStringLiteral("a.TIPO_EVENTO = :TIPO") : QStringLiteral("1 = 1");
    // Counted as the map's list and the board count them: a report's
    // quantity (1 without one).
    st.sql = QStringLiteral("SELECT (SELECT FIRST 1 lu.NOME FROM LUOGO lu WHERE lu.ACCOUNT = :ACCOUNT AND lu.ID = :LUOGO),"
                            " (SELECT FIRST 1 te.NOME FROM TIPO_EVENTO te WHERE te.ACCOUNT = :ACCOUNT AND te.ID = :TIPO),"
                            " COALESCE(%3, 0),"
                            " SUM(CASE WHEN %1 THEN COALESCE(a.QUANTITA, 1) ELSE 0 END),"
                            " SUM(CASE WHEN %1 AND %2 THEN COALESCE(a.QUANTITA, 1) ELSE 0 END),"
                            " SUM(CASE WHEN %1 AND %2 AND a.LAT > 0 THEN COALESCE(a.QUANTITA, 1) ELSE 0 END),"
                            " SUM(CASE WHEN a.LAT > 0 THEN COALESCE(a.QUANTITA, 1) ELSE 0 END)"
                            " FROM EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.LUOGO = :LUOGO")
                 .arg(inState, ofType, latin1(kCount)) +
             countedReports();
    return st;
}

// --- prints -----------------------------------------------------------------

Statement printRows(PrintMode mode, const PrintFilter& f) {
    // The mode chooses the columns, the tables, the grouping and the sort; the conditions after
    // the switch are common to the modes. Several sorts name columns by position, so a change to a
    // select list has to be carried over to its ORDER BY.
    Statement st{QString(), accountBindsReportQueries()};
    // A place "Prato" with a plot named "Nord" prints "PRATO Apz Nord", and just "PRATO" without a
    // plot text. COALESCE is needed because a plot text that matches no plot gives a NULL name,
    // which would make the whole label NULL. A mode that uses this must group by lu.NOME and
    // a.APPEZZAMENTI_IDS.
    const QString placeWithPlot =
        QStringLiteral("UPPER(lu.NOME) || CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN '' ELSE ' Apz ' || "
                       "COALESCE(%1, '') END")
            .arg(latin1(kPlotName));
    QString select, from = QStringLiteral(" FROM EVENTO a") + plotJoin() + QStringLiteral(", LUOGO lu, TIPO_EVENTO te"),
                    group, order;
    QString joins = QStringLiteral(" AND lu.ACCOUNT = :ACCOUNT AND a.LUOGO = lu.ID");
    switch (mode) {
    case PrintMode::Filare:
        select = QStringLiteral("SELECT a.LUOGO, %1 AS NOME_LUOGO, a.FILARE, a.NOTE, te.NOME AS EVENTO_DESC, %2 AS N_EVENTI")
                     .arg(placeWithPlot, latin1(kCount));
        group = QStringLiteral(" GROUP BY a.ACCOUNT, a.LUOGO, lu.NOME, a.APPEZZAMENTI_IDS, a.FILARE, te.NOME, a.NOTE");
        // Position 5 is the type's name.
        order = QStringLiteral(" ORDER BY a.LUOGO, a.APPEZZAMENTI_IDS, a.FILARE, 5, a.NOTE");
        break;
    case PrintMode::Sintetico:
        select = QStringLiteral("SELECT a.TIPO_EVENTO, te.NOME AS EVENTO_DESC, %1 AS N_EVENTI").arg(latin1(kCount));
        from = QStringLiteral(" FROM EVENTO a, TIPO_EVENTO te");
        // This mode has no LUOGO in its FROM, so the conditions on lu must go too. The place, plot
        // and company filters still work, as they test columns of a.
        joins.clear();
        group = QStringLiteral(" GROUP BY a.ACCOUNT, a.TIPO_EVENTO, te.NOME");
        order = QStringLiteral(" ORDER BY 2");
        break;
    case PrintMode::RapportoAzienda:
        select = QStringLiteral("SELECT CAST(a.DATA_EVENTO AS DATE) AS DATA_EVENTO, %1 AS ORA_EVENTO, a.LUOGO,"
                                " %2 AS NOME_LUOGO, te.NOME AS EVENTO_DESC, %3 AS N_EVENTI, a.UTENTE,"
                                " ut.NOME AS UTENTE_NOME, a.FILARE, a.NOTE, %4 AS ID_AZ_DOVE, %5 AS NOME_AZ_DOVE")
                     .arg(events::sql::timeHm(QStringLiteral("a")), placeWithPlot, latin1(kCount), latin1(kCompanyId),
                          latin1(kCompanyName));
        // The explicit joins stay attached to EVENTO a; the comma tables follow and are tied in by
        // the WHERE.
        from = QStringLiteral(" FROM EVENTO a") + plotJoin() + companyJoin() +
               QStringLiteral(", LUOGO lu, TIPO_EVENTO te, UTENTE ut");
        joins += QStringLiteral(" AND a.UTENTE = ut.ID");
        // The full moment is in the grouping, not just the day. Reports merge when user, moment,
        // place, plot text, type, row and note are all equal, and their quantities are then added.
        group = QStringLiteral(" GROUP BY a.ACCOUNT, a.UTENTE, ut.NOME, a.DATA_EVENTO, a.LUOGO, lu.NOME,"
                               " a.APPEZZAMENTI_IDS, te.NOME, a.FILARE, a.NOTE");
        // Position 11 is the company's id, so each company's rows stand together.
        order = QStringLiteral(" ORDER BY 11, a.LUOGO, a.APPEZZAMENTI_IDS, a.DATA_EVENTO DESC, te.NOME");
        break;
    case PrintMode::Varieta:
        select = QStringLiteral(
                     "SELECT UPPER(lu.NOME) AS NOME_LUOGO,"
                     " CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN 'NON DICHIARATA' ELSE"
                     " MAX(vc.NOME_VARIETA) END AS NOME_VARIETA,"
                     " CASE WHEN a.APPEZZAMENTI_IDS IS NULL THEN 'APZ NON DICHIARATO' ELSE %1 END AS NOME_APZ,"
                     " a.TIPO_EVENTO, te.NOME AS EVENTO_DESC, %2 AS N_EVENTI")
                     .arg(latin1(kPlotName), latin1(kCount));
        // The variety hangs on apn, so its join has to follow plotJoin(). A plot text that matches
        // no plot leaves both the variety and the plot name NULL, while the fixed texts appear
        // when there is no plot text.
        from = QStringLiteral(" FROM EVENTO a") + plotJoin() +
               QStringLiteral(" LEFT JOIN VARIETA_COLTURA vc ON vc.ACCOUNT = :ACCOUNT AND vc.ID = apn.VARIETA_COLTURA"
                              ", LUOGO lu, TIPO_EVENTO te");
        group = QStringLiteral(" GROUP BY a.TIPO_EVENTO, te.NOME, lu.NOME, a.APPEZZAMENTI_IDS");
        // Sorts by the type's name, then by the variety.
        order = QStringLiteral(" ORDER BY 5, 2");
        break;
    case PrintMode::Luogo:
    case PrintMode::Segnalazione:
        select = QStringLiteral("SELECT a.LUOGO, %1 AS NOME_LUOGO, a.TIPO_EVENTO, te.NOME AS EVENTO_DESC, %2 AS N_EVENTI")
                     .arg(placeWithPlot, latin1(kCount));
        // Both modes print the same columns and form the same groups. They differ in the sort:
        // Luogo keeps each place and plot together, Segnalazione each type, with position 4 being
        // the type's name.
        if (mode == PrintMode::Luogo) {
            group = QStringLiteral(" GROUP BY a.ACCOUNT, a.LUOGO, lu.NOME, a.APPEZZAMENTI_IDS, a.TIPO_EVENTO, te.NOME");
            order = QStringLiteral(" ORDER BY a.ACCOUNT, a.LUOGO, a.APPEZZAMENTI_IDS, 4");
        } else {
            group = QStringLiteral(" GROUP BY a.ACCOUNT, a.TIPO_EVENTO, te.NOME, a.LUOGO, lu.NOME, a.APPEZZAMENTI_IDS");
            order = QStringLiteral(" ORDER BY a.ACCOUNT, 4, a.LUOGO, a.APPEZZAMENTI_IDS");
        }
        break;
    }
    st.sql = select + from + QStringLiteral(" WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT") + joins +
             countedReports() + QStringLiteral(" AND a.TIPO_EVENTO = te.ID");
    if (f.byDate)
        st.sql += dayRange(f.from, f.to, st.binds);
    if (f.place && *f.place > 0) {
        st.sql += QStringLiteral(" AND a.LUOGO = :LUOGO");
        st.binds[QStringLiteral("LUOGO")] = *f.place;
    }
    if (f.plot && *f.plot > 0)
        st.sql += plotCondition(*f.plot, st.binds);
    // Here the type is chosen by its name, so types that share the name are all included.
    if (!f.typeName.isEmpty()) {
        st.sql += QStringLiteral(" AND te.NOME = :TIPONOME");
        st.binds[QStringLiteral("TIPONOME")] = f.typeName;
    }
    st.sql += stateCondition(f.state);
    if (f.company && *f.company > 0)
        st.sql += companyCondition(*f.company, st.binds);
    // Grouping and sort come last, after the final condition has been appended.
    st.sql += group + order;
    return st;
}

// --- chart ------------------------------------------------------------------

Statement chartRows(const ChartFilter& f) {
    // One row for each short name and year, with the name taken from the place or from the type.
    // Grouping is by that text, so two places with the same short name are drawn as one. A year
    // without reports has no row.
    Statement st{QString(), accountBindsReportQueries()};
    const QString name = f.byPlace ? QStringLiteral("lu.NOME_BREVE") : QStringLiteral("te.NOME_BREVE");
    st.sql = QStringLiteral("SELECT %1 AS NOME_BREVE, EXTRACT(YEAR FROM a.DATA_EVENTO) AS ANNO, %2 AS N_EVENTI")
                 .arg(name, latin1(kCount));
    if (f.byPlace)
        st.sql += QStringLiteral(" FROM EVENTO a, TIPO_EVENTO te, LUOGO lu WHERE a.ACCOUNT = :ACCOUNT"
                                 " AND te.ACCOUNT = :ACCOUNT AND lu.ACCOUNT = :ACCOUNT AND a.LUOGO = lu.ID");
    else
        st.sql += QStringLiteral(" FROM EVENTO a, TIPO_EVENTO te WHERE a.ACCOUNT = :ACCOUNT AND te.ACCOUNT = :ACCOUNT");
    // The date range is applied on each call, so both dates must be set.
    st.sql += QStringLiteral(" AND a.TIPO_EVENTO = te.ID") + countedReports() + dayRange(f.from, f.to, st.binds);
    if (f.type) {
        st.sql += QStringLiteral(" AND a.TIPO_EVENTO = :TIPO");
        st.binds[QStringLiteral("TIPO")] = *f.type;
    }
    if (f.place) {
        st.sql += QStringLiteral(" AND a.LUOGO = :LUOGO");
        st.binds[QStringLiteral("LUOGO")] = *f.place;
    }
    st.sql += stateCondition(f.state) + QStringLiteral(" GROUP BY 1, 2 ORDER BY 1, 2");
    return st;
}

// Takes the plots in use on the given day: one activated that day counts, one sold that day no
// longer does, and one without an activation date is left out. The sum is NULL when no plot
// qualifies.
Statement cultivatedSurface(const QDate& today, const std::optional<qint64>& place) {
    Statement st{QStringLiteral("SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :ACCOUNT"
                                " AND (ap.DATA_VENDITA IS NULL OR ap.DATA_VENDITA > :OGGI)"
                                " AND ap.DATA_ATTIVAZIONE <= :OGGI"),
                 accountBindsReportQueries()};
    st.binds[QStringLiteral("OGGI")] = today;
    if (place) {
        st.sql += QStringLiteral(" AND ap.LUOGO = :LUOGO");
        st.binds[QStringLiteral("LUOGO")] = *place;
    }
    return st;
}

// --- types and lists --------------------------------------------------------

Statement reportTypes(bool followUps) {
    // The sub-select leaves the follow-up's name NULL for a type that has none. The colour keeps
    // its column name COLOR, which the "COLORE" cells of the grids look up.
    Statement st{QStringLiteral("SELECT a.ID, a.ACCOUNT, a.TIPO_COLTURA, a.NOME, a.COLOR, a.NOME_BREVE,"
                                " a.TIPO_EVENTO_SUCCESSIVO, (SELECT es.NOME FROM TIPO_EVENTO es WHERE es.ACCOUNT = :ACCOUNT"
                                " AND es.ID = a.TIPO_EVENTO_SUCCESSIVO) AS NOME_EVENTO_SUCCESSIVO, a.GIORNI_RITARDO"
                                " FROM TIPO_EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.ID > %1")
                     .arg(kReportAbove),
                 accountBindsReportQueries()};
    // The follow-up list includes the capture type and sorts by full name; the other one leaves it
    // out and sorts by short name.
    if (followUps)
        st.sql += QStringLiteral(" ORDER BY a.NOME, a.ID");
    else
        st.sql += QStringLiteral(" AND a.ID <> %1 ORDER BY a.NOME_BREVE, a.ID").arg(kCapture);
    return st;
}

// Leaves out the type the report already has, so each choice is a real change.
Statement retypeChoices(qint64 currentType) {
    Statement st{QStringLiteral("SELECT r.ID, r.NOME FROM TIPO_EVENTO r WHERE r.ACCOUNT = :ACCOUNT AND r.ID > %1"
                                " AND r.ID <> %2 AND r.ID <> :ATTUALE ORDER BY r.NOME, r.ID")
                     .arg(kReportAbove)
                     .arg(kCapture),
                 accountBindsReportQueries()};
    st.binds[QStringLiteral("ATTUALE")] = currentType;
    return st;
}

// Tests neither the deletion date nor the type, so a place whose events are all deleted is still
// returned.
Statement placesWithEvents() {
    return {QStringLiteral("SELECT DISTINCT a.LUOGO FROM EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.LUOGO IS NOT NULL"),
            accountBindsReportQueries()};
}

Statement places() {
    return {QStringLiteral("SELECT lu.ID, lu.NOME, lu.NOME_BREVE, lu.MAPPA_PATH FROM LUOGO lu WHERE lu.ACCOUNT = :ACCOUNT"
                           " ORDER BY lu.NOME_BREVE, lu.ID"),
            accountBindsReportQueries()};
}

Statement users() {
    // COALESCE keeps a missing name part from turning the whole name NULL, and TRIM removes the
    // space it leaves behind. The account is tested on the operator, so a user without an operator
    // there is not listed.
    return {QStringLiteral("SELECT u.ID, TRIM(COALESCE(o.COGNOME, '') || ' ' || COALESCE(o.NOME, '')) AS NOME_GNOME"
                           " FROM UTENTE u JOIN OPERATORI o ON o.ID_UTENTE_ACC_APP = u.ID WHERE o.ACCOUNT = :ACCOUNT"
                           " ORDER BY o.COGNOME, o.NOME, u.ID"),
            accountBindsReportQueries()};
}

Statement companies() {
    return {QStringLiteral("SELECT az.ID, az.NOME_BREVE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT"
                           " AND az.TIPO_AZIENDA IN ('PROPRIA', 'CLIENTE') ORDER BY az.NOME_BREVE, az.ID"),
            accountBindsReportQueries()};
}

Statement plots() {
    return {QStringLiteral("SELECT ap.ID, ap.NOME FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :ACCOUNT ORDER BY ap.NOME, ap.ID"),
            accountBindsReportQueries()};
}

// A row means that another type already has this exact name. exceptId keeps the type being edited
// from matching itself.
Statement typeByName(const QString& name, qint64 exceptId) {
    Statement st{QStringLiteral("SELECT FIRST 1 t.ID FROM TIPO_EVENTO t WHERE t.ACCOUNT = :ACCOUNT AND t.NOME = :NOME"
                                " AND t.ID <> :ID"),
                 accountBindsReportQueries()};
    st.binds[QStringLiteral("NOME")] = name;
    st.binds[QStringLiteral("ID")] = exceptId;
    return st;
}

// The rows of plots() without the sort.
Statement plotNames() {
    return {QStringLiteral("SELECT ap.ID, ap.NOME FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :ACCOUNT"), accountBindsReportQueries()};
}

// A place with several farms gives several rows, ordered by the farm's id, so the first row of a
// place belongs to its farm with the lowest id.
Statement placeCompanies() {
    return {QStringLiteral("SELECT po.LUOGO, po.AZIENDA, az.NOME_BREVE FROM PODERE po JOIN AZIENDA az ON az.ID = po.AZIENDA"
                           " AND az.ACCOUNT = :ACCOUNT WHERE po.ACCOUNT = :ACCOUNT ORDER BY po.LUOGO, po.ID"),
            accountBindsReportQueries()};
}

// A stock count of 1 or less is left out of the sum: 0, 1, 4000 and 2500 give 6500, and a place
// with no larger count gets NULL. A plot with any sale date is excluded, even a future one, which
// cultivatedSurface() would still count.
Statement placeStocks() {
    return {QStringLiteral("SELECT ap.LUOGO, SUM(ap.SUPERFICIE_VITATA), SUM(CASE WHEN ap.N_CEPPI > 1 THEN ap.N_CEPPI END)"
                           " FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :ACCOUNT AND ap.DATA_VENDITA IS NULL GROUP BY ap.LUOGO"),
            accountBindsReportQueries()};
}

// Counts rows, not quantities, and skips deleted reports. The result is one row, with 0 when the
// type is unused.
Statement reportsOfType(qint64 type) {
    Statement st{QStringLiteral("SELECT COUNT(*) FROM EVENTO a WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_EVENTO = :TIPO"
                                " AND a.DATA_ELIMINAZIONE IS NULL"),
                 accountBindsReportQueries()};
    st.binds[QStringLiteral("TIPO")] = type;
    return st;
}

} // namespace orv::monitoring::sql
