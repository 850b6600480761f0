/*
 * Lists monitoring visits, stores their reports and prepares the printed report. The list query
 * returns hours rows with joined names only. One VisitNames snapshot of places, plots and reported
 * visits is then read, and fillVisit completes each row from it through the query's compute hook.
 * VisitFilter::matches depends on that step, because it tests ID_LUOGO, which is a computed field
 * and not a column of the SQL. Reports go through reportsOf and saveReport, both keyed by visit
 * id, while stampaRapporti must run prepareReportPrint before it prints. Statements executed here
 * take ACCOUNT from accVisitsLogic, which keeps them within the current user's account.
 */
#include "monitoring/traps/VisitsLogic.h"
#include "toolkit/OperatorName.h"

#include "base/Prompter.h"
#include "data/DBData.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/PlaceOfList.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <memory>

namespace orv::monitoring {

namespace {
// Takes the binds by value, so the caller's map is left alone. ACCOUNT is inserted last and
// replaces an entry of that name if the caller passed one.
QVariantMap accVisitsLogic(QVariantMap b = {}) {
    b.insert(QStringLiteral("ACCOUNT"), accountUtente());
    return b;
}

// A visit's place list (a row of hours of that alias), read and compared
// on its copy in the row (data/ListMatch.h): a visit names one place.
db::TableList visitPlaces(const QString& alias) {
    // The alias must be the one the surrounding SQL gives ORE_OPERATORI: "a" in monitoraggiDef,
    // "op" in prepareReportPrint.
    return {QStringLiteral("ORE_OPERATORI"), alias, QStringLiteral("LUOGHI_IDS")};
}
} // namespace

namespace {

// What the program reads once for a read of visits: the places by the text
// of their id, the plots of each place, the plots' names and the visits
// that have a report.
struct VisitNames {
    PlaceOfList places;
    // Place id to plot ids, ascending because the read is ordered by ID. A plot with no place is
    // missing here but still has its entry in plotName.
    QHash<qint64, QList<qint64>> plotsOfPlace;
    QHash<qint64, QString> plotName;   // trimmed
    // Holds visit ids (RAPPORTI.ID_MONITORAGGIO), not the reports' own ids.
    QSet<qint64> reported;
};

VisitNames readVisitNames() {
    VisitNames n;
    const QVariantMap b = accVisitsLogic();
    n.places = PlaceOfList::read();
    QSqlQuery p = MDBData().read(
        DbRole::Main, QStringLiteral("SELECT ID, LUOGO, NOME FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID"), b);
    while (p.next()) {
        const qint64 id = p.value(0).toLongLong();
        // A null LUOGO would convert to 0 and gather such plots under a place 0, so it is tested
        // before the conversion.
        if (!p.value(1).isNull())
            n.plotsOfPlace[p.value(1).toLongLong()] << id;
        n.plotName.insert(id, trimBlanks(p.value(2).toString()).toString());
    }
    // DISTINCT gives one row per visit even when a visit has several reports; the set only has to
    // answer yes or no.
    QSqlQuery r = MDBData().read(
        DbRole::Main, QStringLiteral("SELECT DISTINCT ID_MONITORAGGIO FROM RAPPORTI WHERE ACCOUNT = :ACCOUNT"), b);
    while (r.next())
        n.reported.insert(r.value(0).toLongLong());
    return n;
}

} // namespace

namespace {

// A visit's place (the one its list names: the list is that place's id,
// trailing blanks aside, as the engine compares texts), its plots' names,
// "TUTTI APZ" when it holds every plot of its place, and its report mark.
void fillVisit(QSqlRecord& r, const VisitNames& n) {
    // Without a matching place, the place and plot fields are not set here, and
    // VisitFilter::matches later drops a row whose ID_LUOGO is null.
    if (const auto place = n.places.of(r.value(QStringLiteral("LUOGHI_IDS")).toString())) {
        r.setValue(QStringLiteral("ID_LUOGO"), place->id);
        r.setValue(QStringLiteral("NOME_LUOGO"), place->name);
        const QList<qint64> listed = engineListIds(r.value(QStringLiteral("APPEZZAMENTI_IDS")).toString());
        // The set makes the lookups below cheap and drops ids listed twice.
        const QSet<qint64> plots(listed.begin(), listed.end());
        const QList<qint64> ofPlace = n.plotsOfPlace.value(place->id);
        // Tests that the place's plots are contained in the list, not that the two are equal. With
        // plots 4 and 7 in the place, a list of 4, 7, 9 gives "TUTTI APZ" and a list of 4 alone
        // gives that plot's name. all_of is true on an empty range, so a place without plots takes
        // this branch too.
        if (std::all_of(ofPlace.begin(), ofPlace.end(), [&](qint64 id) { return plots.contains(id); })) {
            r.setValue(QStringLiteral("NOME_APZ"), QStringLiteral("TUTTI APZ"));
        } else {
            QList<qint64> named;   // the account's plots of the list, by id
            for (qint64 id : plots)
                if (n.plotName.contains(id))
                    named << id;
            // QSet has no fixed iteration order; sorting by id keeps the names in the same order
            // from one read to the next.
            std::sort(named.begin(), named.end());
            QStringList names;
            for (qint64 id : named)
                names << n.plotName.value(id);
            // If none of the listed ids is a plot of the account, NOME_APZ is left as it was
            // instead of being set to an empty text.
            if (!names.isEmpty())
                r.setValue(QStringLiteral("NOME_APZ"), names.join(QLatin1Char('\n')));
        }
    }
    // Set for every row, outside the place test. The mark is the text "TRUE" or "FALSE", not a
    // boolean.
    r.setValue(QStringLiteral("COMPILATO_RAPPORTO"),
               n.reported.contains(r.value(QStringLiteral("ID")).toLongLong()) ? QStringLiteral("TRUE")
                                                                              : QStringLiteral("FALSE"));
}

} // namespace

// Needs the parameters DA and A, both days included since BETWEEN is inclusive. The joins are
// inner: an hours row whose operator, company or job type is not found in the same account does
// not appear at all.
NamedQueryDef monitoraggiDef() {
    NamedQueryDef d;
    d.name = QStringLiteral("SQLMonitoraggi");
    d.rowset = 0;
    // The period's hours rows, each joined by its ids only; the place each
    // names, its plots' names and its report mark are made in memory from
    // one read of the places, the plots and the reports (readVisitNames).
    d.sql = QStringLiteral(
        "SELECT a.ID, a.DATA, EXTRACT(MONTH FROM a.DATA) AS MESE, EXTRACT(YEAR FROM a.DATA) AS ANNO, "
        "SUBSTRING(CAST(a.ORA_IN AS VARCHAR(13)) FROM 1 FOR 5) AS ORA_IN, "
        "SUBSTRING(CAST(a.ORA_OUT AS VARCHAR(13)) FROM 1 FOR 5) AS ORA_OUT, a.ORE_GIORNO_ALL_TOT_S, "
        "a.AZIENDA, a.AZIENDA_CHE_ESEGUE, azChe.NOME_BREVE AS NOME_AZIENDA, azDove.NOME_BREVE AS NOME_AZIENDA_DOVE, "
        "%1, %2, a.TIPOLAVO, tl.NOME AS NOME_LAVO, a.OPERATORE, "
        "b.COGNOME || ' ' || SUBSTRING(b.NOME FROM 1 FOR 5) AS NOME_OPE, b.COGNOME AS COGNOME_OPE, a.NOTE "
        "FROM ORE_OPERATORI a "
        "JOIN OPERATORI b ON b.ID = a.OPERATORE AND b.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA azChe ON azChe.ID = a.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = :ACCOUNT "
        "JOIN AZIENDA azDove ON azDove.ID = a.AZIENDA AND azDove.ACCOUNT = :ACCOUNT "
        "JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = :ACCOUNT "
        "WHERE a.ACCOUNT = :ACCOUNT AND a.DATA BETWEEN :DA AND :A "
        "ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC")
                .arg(db::listColumns(visitPlaces(QStringLiteral("a")), QStringLiteral("LUOGHI_IDS")),
                     db::listColumns(db::TableList{QStringLiteral("ORE_OPERATORI"), QStringLiteral("a"),
                                                   QStringLiteral("APPEZZAMENTI_IDS")},
                                     QStringLiteral("APPEZZAMENTI_IDS")));
    // These names are absent from the SELECT and must match the ones fillVisit sets.
    d.computedFields = {QStringLiteral("ID_LUOGO"), QStringLiteral("NOME_LUOGO"), QStringLiteral("NOME_APZ"),
                        QStringLiteral("COMPILATO_RAPPORTO")};
    // The snapshot is read once per call and shared by pointer, so copies of the returned function
    // don't copy the tables. The function keeps seeing the data as they were at that moment: a
    // report stored later shows in COMPILATO_RAPPORTO only after prepareCompute has run again.
    d.prepareCompute = [] {
        auto n = std::make_shared<VisitNames>(readVisitNames());
        return std::function<void(QSqlRecord&)>([n](QSqlRecord& r) { fillVisit(r, *n); });
    };
    return d;
}

bool VisitFilter::matches(const QSqlRecord& r) const {
    // A visit names one place: a row whose list names none or several is no visit.
    if (r.value(QStringLiteral("ID_LUOGO")).isNull())
        return false;
    // A choice of 0 or less accepts every row without reading the field. With operatore 12 and the
    // other three at 0, only rows whose OPERATORE is 12 pass, whatever their place, company or job
    // type.
    auto is = [&](const char* f, qint64 v) { return v <= 0 || r.value(QLatin1String(f)).toLongLong() == v; };
    return is("OPERATORE", operatore) && is("ID_LUOGO", luogo) && is("AZIENDA", azienda) && is("TIPOLAVO", tipoLavo);
}

// This order is shared by position with reportCaptions, columns 1 to 5 of the SELECT in reportsOf,
// and ReportTexts. The names also serve as bind names in saveReport, so they have to match the
// placeholders of both its statements.
QStringList reportFields() {
    return {QStringLiteral("OPERAZIONI_AGRONOMICHE"), QStringLiteral("NUTRIZIONE"), QStringLiteral("DIFESA"),
            QStringLiteral("GESTIONE_INFESTANTI"), QStringLiteral("PROGRAMMAZIONE_FUTURA")};
}

// Paired by index with reportFields; saveReport uses them to name an overlong text to the user.
QStringList reportCaptions() {
    return {QStringLiteral("OPERAZIONI AGRONOMICHE"), QStringLiteral("NUTRIZIONE"), QStringLiteral("DIFESA"),
            QStringLiteral("GESTIONE INFESTANTI"), QStringLiteral("PROGRAMMAZIONE FUTURA")};
}

// Ordered by ID, so the first element is the report with the lowest id, which is the one the tab
// shows and edits. The list is empty when the visit has no report.
QList<VisitReport> reportsOf(qint64 visitId) {
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT ID, OPERAZIONI_AGRONOMICHE, NUTRIZIONE, DIFESA, GESTIONE_INFESTANTI, "
                                                "PROGRAMMAZIONE_FUTURA FROM RAPPORTI WHERE ACCOUNT = :ACCOUNT "
                                                "AND ID_MONITORAGGIO = :V ORDER BY ID"),
                                 accVisitsLogic({{QStringLiteral("V"), visitId}}));
    QList<VisitReport> out;
    while (q.next()) {
        VisitReport r;
        r.id = q.value(0).toLongLong();
        // Column 0 is the ID, so text i sits in column i + 1. A NULL column becomes an empty
        // string.
        for (int i = 0; i < 5; ++i)
            r.texts[i] = q.value(i + 1).toString();
        out << r;
    }
    return out;
}

// Gives false in two cases, both before anything is written: silently when the five texts are all
// blank, and after a warning when one is too long for its column. One non-blank text is enough for
// a report.
bool saveReport(qint64 visitId, qint64 reportId, const ReportTexts& texts) {
    if (std::all_of(texts.begin(), texts.end(), [](const QString& t) { return t.trimmed().isEmpty(); }))
        return false;
    QVariantMap b = accVisitsLogic({{QStringLiteral("V"), visitId}, {QStringLiteral("ID"), reportId}});
    const QStringList f = reportFields();
    // A text longer than its column is refused naming it, never cut.
    const QStringList caps = reportCaptions();
    // All five texts are checked before the write starts, so one overlong text keeps the other
    // four from being stored too.
    QList<TextForColumn> checked;
    for (int i = 0; i < 5; ++i)
        checked << TextForColumn{caps[i], texts[i], ColumnRef{DbRole::Main, QStringLiteral("RAPPORTI"), f[i]}};
    if (const QString no = firstOverlong(checked); !no.isEmpty()) {
        Prompter::instance().message(no, Prompter::Kind::Warning);
        return false;
    }
    // A blank text is stored as a NULL of string type, while other texts go in untrimmed: "   "
    // becomes NULL, " ok " keeps its blanks.
    for (int i = 0; i < 5; ++i)
        b.insert(f[i], texts[i].trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texts[i]));
    // The UPDATE also matches ID_MONITORAGGIO, so a report id that belongs to another visit
    // changes no row. The INSERT selects its visit from ORE_OPERATORI, so it adds a row only if
    // the visit exists in this account. Its test on :ID means that a negative report id, which
    // also lands in that branch, inserts nothing.
    runInUnit([&] {
        if (reportId > 0)
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE RAPPORTI SET OPERAZIONI_AGRONOMICHE = :OPERAZIONI_AGRONOMICHE, "
                                           "NUTRIZIONE = :NUTRIZIONE, DIFESA = :DIFESA, GESTIONE_INFESTANTI = :GESTIONE_INFESTANTI, "
                                           "PROGRAMMAZIONE_FUTURA = :PROGRAMMAZIONE_FUTURA "
                                           "WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND ID_MONITORAGGIO = :V"),
                            b);
        else
            MDBData().write(DbRole::Main,
                            QStringLiteral("INSERT INTO RAPPORTI (ACCOUNT, ID_MONITORAGGIO, OPERAZIONI_AGRONOMICHE, NUTRIZIONE, "
                                           "DIFESA, GESTIONE_INFESTANTI, PROGRAMMAZIONE_FUTURA) SELECT :ACCOUNT, a.ID, "
                                           ":OPERAZIONI_AGRONOMICHE, :NUTRIZIONE, :DIFESA, :GESTIONE_INFESTANTI, "
                                           ":PROGRAMMAZIONE_FUTURA FROM ORE_OPERATORI a WHERE a.ACCOUNT = :ACCOUNT "
                                           "AND a.ID = :V AND CAST(:ID AS INTEGER) = 0"),
                            b);
    });
    return true;
}

// Returns the number of report rows, not of visits: a visit with two reports counts twice, one
// without reports counts for nothing.
int prepareReportPrint(const QList<qint64>& visitIds) {
    QStringList ids;
    for (qint64 id : visitIds)
        ids << QString::number(id);
    // The ids travel as one bound text, such as "12,15", which GetIntegerList turns back into
    // rows; the SQL stays the same for any number of visits. The joins are inner, so a report
    // prints only if its visit's place, companies and operator are found.
    QSqlQuery q = MDBData().read(
        DbRole::Main,
        QStringLiteral("SELECT op.DATA, SUBSTRING(CAST(op.ORA_IN AS VARCHAR(13)) FROM 1 FOR 5) AS ORA_IN, "
                       "SUBSTRING(CAST(op.ORA_OUT AS VARCHAR(13)) FROM 1 FOR 5) AS ORA_OUT, "
                       "op.ORE_GIORNO_ALL_TOT_S AS ORE_TOTALI, azChe.NOME AS NOME_AZ_CHE, azDove.NOME AS NOME_AZ_DOVE, "
                       "") + operatorNameSql(QStringLiteral("ope")) + QStringLiteral(" AS NOME_OPERATORE, "
                       "lu.NOME_BREVE AS NOME_LUOGO, op.NOTE, "
                       "r.ID_MONITORAGGIO, r.OPERAZIONI_AGRONOMICHE, r.NUTRIZIONE, r.DIFESA, r.GESTIONE_INFESTANTI, "
                       "r.PROGRAMMAZIONE_FUTURA FROM RAPPORTI r "
                       "JOIN ORE_OPERATORI op ON op.ID = r.ID_MONITORAGGIO AND op.ACCOUNT = :ACCOUNT "
                       "JOIN AZIENDA azChe ON azChe.ID = op.AZIENDA_CHE_ESEGUE AND azChe.ACCOUNT = :ACCOUNT "
                       "JOIN AZIENDA azDove ON azDove.ID = op.AZIENDA AND azDove.ACCOUNT = :ACCOUNT "
                       "JOIN LUOGO lu ON lu.ACCOUNT = :ACCOUNT AND ") +
            db::listIsId(visitPlaces(QStringLiteral("op")), QStringLiteral("lu.ID")) +
            QStringLiteral(" JOIN OPERATORI ope ON ope.ID = op.OPERATORE AND ope.ACCOUNT = :ACCOUNT "
                       "WHERE r.ACCOUNT = :ACCOUNT AND r.ID_MONITORAGGIO IN (SELECT ID FROM GetIntegerList(:IDS)) "
                       "ORDER BY op.AZIENDA, op.DATA DESC"),
        accVisitsLogic({{QStringLiteral("IDS"), ids.join(QLatin1Char(','))}}));
    // Shared because the report query receives the rows while this function still needs them for
    // its count.
    auto rows = std::make_shared<reports::MemoryRows>();
    bool first = true;
    while (q.next()) {
        const QSqlRecord r = q.record();
        // Field names come from the first record, in upper case, and each row's values follow in
        // the same column order. With no record no fields are set, and the function returns 0
        // below.
        if (first) {
            QStringList names;
            for (int i = 0; i < r.count(); ++i)
                names << r.fieldName(i).toUpper();
            rows->setFields(names);
            first = false;
        }
        QVariantList values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i);
        rows->addRow(values);
    }
    if (rows->rowCount() == 0)
        return 0;
    // Reached only with at least one row, so an empty result leaves the report module as it was.
    // The rows, letterhead and template are all in place before the caller prints.
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaRapporto")).setRows(rows);
    reports::Report& rep = m.report(QStringLiteral("ppStampaRapporto"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kRapportoTemplate);
    return rows->rowCount();
}

bool stampaRapporti(const QList<qint64>& visitIds, QWidget* owner) {
    if (visitIds.isEmpty()) {
        showMessage(QStringLiteral("Nessun Monitoraggio Selezionato"));
        return false;
    }
    // This call also sets up the report printed below, so it cannot be skipped or moved after
    // print. A count of 0 means the report was not set up for this selection.
    if (prepareReportPrint(visitIds) == 0) {
        showMessage(QStringLiteral("Nessun Rapporto Compilato"));
        return false;
    }
    return reports::MDBReport().report(QStringLiteral("ppStampaRapporto")).print(owner);
}

} // namespace orv::monitoring
