/*
 * Prints the works summaries and the company register, and writes the filtered works to CSV. The
 * summaries and the export get their rows from loadWorks; the register has its own queries in
 * loadWorksRegister, which joins four sources of works into one list. Rows are read first, then
 * handed to the report's named queries as memory rows, and only then is the layout loaded and
 * printed. Database errors are caught in the print and export functions and shown to the user,
 * while loadWorksRegister lets them through to its caller.
 */
#include "WorksPrints.h"

#include "base/Prompter.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/LandSql.h"
#include "reports/ReportModule.h"
#include "toolkit/files/Files.h"

namespace orv::workforce::ops {

namespace {

// Copies the rows into a shared in-memory source that a report query can hold after the caller's
// list is gone.
std::shared_ptr<reports::MemoryRows> memoryRows(const QList<QVariantMap>& rows) {
    auto mem = std::make_shared<reports::MemoryRows>();
    for (const QVariantMap& r : rows)
        mem->addRow(r);
    return mem;
}

// The places of the company whose plots hold more than 100 m².
QString registerPlaces(land::SqlText& s, const QString& acc, const QString& company) {
    // acc and company are placeholders already bound by the caller, not values. The limit applies
    // to the sum over a place's plots of this company: plots of 60 and 50 make 110 and keep the
    // place, while a single plot of exactly 100 does not.
    return QStringLiteral(" AND lu.ID IN (SELECT ap.LUOGO FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = %1 AND ap.AZIENDA = %2 "
                          "GROUP BY ap.LUOGO HAVING SUM(ap.SUPERFICIE_VITATA) > 100)")
        .arg(acc, company);
}

// The place lu is the one place that the row a of table names; the list is
// compared on its copy in the row (data/ListMatch.h).
QString onePlace(const QString& table) {
    // A row that lists several places matches no lu here and stays out of the register. The
    // treatments in loadWorksRegister use listHolds instead, which matches each place in the list.
    return db::listIsId(db::TableList{table, QStringLiteral("a"), QStringLiteral("LUOGHI_IDS")}, QStringLiteral("lu.ID"),
                        true);
}

} // namespace

// An empty text means the register may be printed; no company and several companies get the same
// refusal. printWorksRegister does not call this, so the check belongs to the caller.
QString registerRefusal(int checkedCompanies) {
    if (checkedCompanies == 1)
        return {};
    return QStringLiteral("Attenzione, per Stampare \r\nil REGISTRO LAVORAZIONI è necessario: \r\n - Selezionare SOLO UN AZIENDA \r\n"
                          "Informazioni mancanti: \r\n - Azienda\r\n");
}

bool printWorksSummary(const WorksFilter& f, bool gridEmpty, const QString& layout, WorksOrder order, QWidget* parent) {
    // The caller tells whether its grid is empty; the printed rows do not come from the grid but
    // are loaded again from the filter.
    if (gridEmpty) {
        showMessage(QStringLiteral("Nessun Record Trovato"));
        return false;
    }
    try {
        const QList<QVariantMap> rows = loadWorks(f, order);
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLLavoUnionST")).setRows(memoryRows(rows));
        reports::Report& rep = m.report(QStringLiteral("ppLavoUnion"));
        rep.parameters = reports::letterhead();
        rep.loadFromFile(layout);
        // The result is that of the print itself, so false can mean an empty grid, a database
        // error or a report that was not printed.
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Reads the three parts of the register for one company of the current account. Both ends of the
// period are included. Nothing is caught here: a DbError in any of the reads leaves the function,
// so the caller never gets half-filled data.
WorksRegisterData loadWorksRegister(qint64 company, const QDate& from, const QDate& to) {
    WorksRegisterData d;
    DBData& db = DBData::instance();
    {
        // Each statement has its own SqlText, so the binds passed with it are just the ones its
        // text uses.
        land::SqlText s;
        s << QStringLiteral("SELECT * FROM AZIENDA a WHERE a.ACCOUNT = ") + s.bind(accountUtente()) +
                 QStringLiteral(" AND a.ID = ") + s.bind(company);
        d.company = db.readRows(DbRole::Main, s.text(), s.binds());
    }
    {
        land::SqlText s;
        const QString acc = s.bind(accountUtente());
        const QString az = s.bind(company);
        // One row per place and crop with the areas added up: two plots of 3000 and 2000 with the
        // same crop give one row of 5000, and a second crop at that place gives another row. Only
        // crops with TRATTAMENTI set to TRUE count. The limit of 100 from registerPlaces is not
        // applied here, so a small place can be listed without having any works.
        s << QStringLiteral("SELECT ap.AZIENDA, lu.NOME, lu.NOME_BREVE, lu.INDIRIZZO, lu.CAP, lu.LOCALITA, lu.PROVINCIA, "
                            "tc.NOME AS COLTURA, SUM(ap.SUPERFICIE_VITATA) AS SUM_SUP "
                            "FROM APPEZZAMENTO ap JOIN LUOGO lu ON lu.ID = ap.LUOGO AND lu.ACCOUNT = %1 "
                            "JOIN TIPO_COLTURA tc ON tc.ID = ap.TIPO_COLTURA AND tc.ACCOUNT = %1 "
                            "WHERE ap.ACCOUNT = %1 AND ap.AZIENDA = %2 AND tc.TRATTAMENTI = 'TRUE' "
                            "AND ap.SUPERFICIE_VITATA > 0 "
                            "GROUP BY ap.AZIENDA, lu.NOME, lu.NOME_BREVE, lu.INDIRIZZO, lu.CAP, lu.LOCALITA, lu.PROVINCIA, tc.NOME "
                            "ORDER BY lu.NOME, tc.NOME")
                 .arg(acc, az);
        d.places = db.readRows(DbRole::Main, s.text(), s.binds());
    }
    // One SqlText serves all four arms of the union, since they run as a single statement and
    // share the same placeholders. Event times are cut to their date before the comparison, so an
    // event at 18:00 on the last day still counts.
    land::SqlText s;
    const QString acc = s.bind(accountUtente()), az = s.bind(company), da = s.bind(from), a = s.bind(to);
    // The %1 and %2 here take the arm's own account and company columns. In the arm bodies the
    // same markers stand for bound values, which is why head gets its arg call separately, before
    // the body is appended.
    const QString head = QStringLiteral(
        "SELECT DISTINCT %1 AS ACCOUNT, %2 AS AZIENDA, CAST(azd.NOME_BREVE AS VARCHAR(64)) AS NOME_AZ_DOVE, "
        "lu.ID AS LUOGHI_IDS, CAST(lu.NOME_BREVE AS VARCHAR(64)) AS NOME_BREVE, ");
    // Groups by the ten output columns: five from head and five from the arm. Every arm must give
    // the same ten in the same order, and a new column must be added here as well. Several hour
    // rows for the same work, place and day thus become one line, while the source in column 10
    // keeps operators and contractors apart.
    const QString tail = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
    const QString places = registerPlaces(s, acc, az);
    // Work type 101 is left out because the treatments arm writes its own lines under that id. A
    // REGISTRO_LAVO of null counts as kept; only another value than TRUE drops the work. The
    // treatments arm reads no TIPOLAVO and so goes without this condition.
    const QString kept = QStringLiteral(" AND NOT (tl.ID IN (101, 102)) AND (tl.REGISTRO_LAVO = 'TRUE' OR tl.REGISTRO_LAVO IS NULL)");
    QString text;
    // Operator hours.
    text += head.arg(QStringLiteral("a.ACCOUNT"), QStringLiteral("a.AZIENDA")) +
            QStringLiteral("a.TIPOLAVO AS TIPOLAVO, CAST(tl.NOME AS VARCHAR(128)) AS NOME_LAVO, "
                           "CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)) AS TIPO_LAVORAZIONE, a.DATA AS DATA, "
                           "CAST('OPERATORI' AS VARCHAR(16)) AS FONTE "
                           "FROM ORE_OPERATORI a, TIPOLAVO tl, AZIENDA azd, LUOGO lu "
                           "WHERE a.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND azd.ACCOUNT = %1 AND lu.ACCOUNT = %1 "
                           "AND a.TIPOLAVO = tl.ID AND a.AZIENDA = azd.ID AND %5 "
                           "AND a.AZIENDA = %2 AND a.DATA >= %3 AND a.DATA <= %4 "
                           "AND NOT (tl.ID IN (950, 951, 952))")
                .arg(acc, az, da, a, onePlace(QStringLiteral("ORE_OPERATORI"))) +
            kept + places + tail;
    // Contractor works.
    text += QStringLiteral(" UNION ") + head.arg(QStringLiteral("a.ACCOUNT"), QStringLiteral("a.AZIENDA")) +
            QStringLiteral("a.TIPOLAVO AS TIPOLAVO, CAST(tl.NOME AS VARCHAR(128)) AS NOME_LAVO, "
                           "CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)) AS TIPO_LAVORAZIONE, a.DATA_LAVORAZIONE AS DATA, "
                           "CAST('TERZISTI' AS VARCHAR(16)) AS FONTE "
                           "FROM LAVORAZIONI a, TIPOLAVO tl, AZIENDA azd, LUOGO lu "
                           "WHERE a.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND azd.ACCOUNT = %1 AND lu.ACCOUNT = %1 "
                           "AND a.TIPOLAVO = tl.ID AND a.AZIENDA = azd.ID AND %5 "
                           "AND a.AZIENDA = %2 AND a.DATA_LAVORAZIONE >= %3 AND a.DATA_LAVORAZIONE <= %4")
                .arg(acc, az, da, a, onePlace(QStringLiteral("LAVORAZIONI"))) +
            kept + places + tail;
    // Treatments, by the notebook's date; a treatment of several places
    // is written under each.
    text += QStringLiteral(" UNION ") + head.arg(QStringLiteral("t.ACCOUNT"), QStringLiteral("t.AZIENDA_ID")) +
            QStringLiteral("101 AS TIPOLAVO, CAST('TRATTAMENTO' AS VARCHAR(128)) AS NOME_LAVO, "
                           "CAST('MECCANICA' AS VARCHAR(32)) AS TIPO_LAVORAZIONE, t.DATA_QDC AS DATA, "
                           "CAST('TRATTAMENTI' AS VARCHAR(16)) AS FONTE "
                           "FROM TRATTAMENTI t, AZIENDA azd, LUOGO lu "
                           "WHERE t.ACCOUNT = %1 AND azd.ACCOUNT = %1 AND lu.ACCOUNT = %1 AND t.AZIENDA_ID = azd.ID "
                           "AND %5 AND t.AZIENDA_ID = %2 AND t.DATA_QDC >= %3 AND t.DATA_QDC <= %4")
                .arg(acc, az, da, a,
                     db::listHolds(db::TableList{QStringLiteral("TRATTAMENTI"), QStringLiteral("t"), QStringLiteral("LUOGHI_IDS")},
                                   QStringLiteral("CAST(lu.ID AS VARCHAR(12))"))) +
            places + tail;
    // App events not yet imported, at the places of the company's farms.
    text += QStringLiteral(" UNION ") + head.arg(QStringLiteral("e.ACCOUNT"), QStringLiteral("po.AZIENDA")) +
            QStringLiteral("e.TIPO_LAVORAZIONE AS TIPOLAVO, CAST(tl.NOME AS VARCHAR(128)) AS NOME_LAVO, "
                           "CAST(tl.TIPO_LAVORAZIONE AS VARCHAR(32)) AS TIPO_LAVORAZIONE, CAST(e.DATA_EVENTO AS DATE) AS DATA, "
                           "CAST('EVENTI DA IMP.' AS VARCHAR(16)) AS FONTE "
                           "FROM EVENTO e, TIPOLAVO tl, PODERE po, AZIENDA azd, LUOGO lu "
                           "WHERE e.ACCOUNT = %1 AND tl.ACCOUNT = %1 AND po.ACCOUNT = %1 AND azd.ACCOUNT = %1 AND lu.ACCOUNT = %1 "
                           "AND e.TIPO_LAVORAZIONE = tl.ID AND e.LUOGO = lu.ID AND po.LUOGO = lu.ID AND po.AZIENDA = azd.ID "
                           "AND po.AZIENDA = %2 AND e.DATA_LAVORAZIONE IS NULL AND e.TIPO_EVENTO IN (900, 901) "
                           "AND e.DATA_ELIMINAZIONE IS NULL AND NOT (tl.ID IN (950, 951, 952)) "
                           "AND CAST(e.DATA_EVENTO AS DATE) >= %3 AND CAST(e.DATA_EVENTO AS DATE) <= %4")
                .arg(acc, az, da, a) +
            kept + places + tail;
    // The numbers are column positions. After company and place comes the day, column 9, in
    // descending order, so at one place the works of the 5th stand above those of the 3rd; within
    // a day they follow work type id, name and kind.
    text += QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 9 DESC, 6, 7, 8");
    d.lines = db.readRows(DbRole::Main, text, s.binds());
    return d;
}

bool printWorksRegister(qint64 company, const QDate& from, const QDate& to, QWidget* parent) {
    try {
        // All the data is read before any report query is touched, so a failed read leaves the
        // rows of the report as they were.
        const WorksRegisterData d = loadWorksRegister(company, from, to);
        reports::ReportModule& m = reports::MDBReport();
        m.query(QStringLiteral("SQLAziUnion")).setRows(memoryRows(d.company));
        m.query(QStringLiteral("SQLLuoghiUnion")).setRows(memoryRows(d.places));
        m.query(QStringLiteral("SQLRegistro")).setRows(memoryRows(d.lines));
        reports::Report& rep = m.report(QStringLiteral("ppRegistro"));
        rep.parameters = reports::letterhead();
        // The period is inserted after the letterhead is assigned, because that assignment
        // replaces the whole parameter set and would wipe it out.
        rep.parameters.insert(QStringLiteral("PERIODO"), QStringLiteral("Dal ") + from.toString(QStringLiteral("dd/MM/yyyy")) +
                                                             QStringLiteral(" al ") + to.toString(QStringLiteral("dd/MM/yyyy")));
        rep.loadFromFile(QStringLiteral("Lavorazioni.rtm"));
        return rep.print(parent);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// Returns the text for the status line. A finished export, a failed read and a begin that returns
// false all give the same dots; only an empty result has a text of its own. The order is the
// default one, whatever order the prints use.
QString exportWorks(const WorksFilter& f, const std::function<void(int, int)>& progress) {
    QList<QVariantMap> rows;
    try {
        rows = loadWorks(f, kOrderDefault);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return QStringLiteral("....");
    }
    if (rows.isEmpty()) {
        showMessage(QStringLiteral("Nessun record Rilevato"));
        return QStringLiteral("Nessun record Trovato.");
    }
    QString name = worksCsvName(f);
    // worksCsvName ends its name in .csv, while CsvExport is given the name without it. The test
    // keeps chop from cutting four characters off a name that lacks the ending.
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        name.chop(4);
    CsvExport out(name);
    if (!out.begin())
        return QStringLiteral("....");
    // The title is taken from the first row, which exists because an empty result has already
    // returned above.
    out.writeLine(rows.first().value(QStringLiteral("TITOLO")).toString());
    out.writeLine(QString::fromLatin1(kWorksCsvHeader));
    for (int i = 0; i < rows.size(); ++i) {
        // The view decides whether the day is written: outside the Data view worksCsvFields leaves
        // that field empty, though the rows carry today's date.
        out.writeRow(worksCsvFields(rows[i], f.view));
        // An empty std::function throws when called, hence the test. The count starts at 1: three
        // rows report 1, 2 and 3 of 3.
        if (progress)
            progress(i + 1, int(rows.size()));
    }
    out.finish();
    return QStringLiteral("....");
}

} // namespace orv::workforce::ops
