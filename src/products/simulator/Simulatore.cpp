/*
 * Sets the products that planned treatments call for against the stock and gives the result as
 * printed summaries, a chart and order proposals. plannedTreatments groups TRATTAMENTI_PROG into
 * one entry per plan; such an entry then picks the products to work out. CaricaFitoAppo fills the
 * work table FITO_APPO, which stampaRiepilogoOrdini reads back for printing, while the chart and
 * the proposals replace the rows of CHART_APPO and MOVI_PROD_APPO. Both prints go through the same
 * report and the same SQLFitoAppo query, so each sets that query up again before printing. The
 * prints, the chart and the proposals turn a DbError into a message; CaricaFitoAppo and
 * plannedTreatments let it through to their caller.
 */
#include "products/simulator/Simulatore.h"

#include "products/stock/Stock.h"

#include "base/Clock.h"
#include "base/Prompter.h"
#include "data/StoredFigure.h"
#include "data/DBData.h"
#include "data/ExactValues.h"
#include "data/ListMatch.h"
#include "data/Session.h"
#include "land/lookups/SurfaceLookups.h"
#include "queries/QueryKit.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv::products {

namespace {

// The planned treatments' rows with the plant-protection product or the
// fertiliser each names.
const QString kPlannedWithProducts = QStringLiteral(
    "FROM TRATTAMENTI_PROG TP "
    "LEFT JOIN FITOFARMACI FI ON FI.ID = TP.FITOFARMACO AND FI.ACCOUNT = TP.ACCOUNT "
    "LEFT JOIN FERTILIZZANTI FE ON FE.ID = TP.FERTILIZZANTE AND FE.ACCOUNT = TP.ACCOUNT ");

QString idText(qint64 id) { return QString::number(id); }

// Ids in the order given, joined by commas without spaces: 3, 7 and 12 become "3,7,12". An empty
// list gives an empty text.
QString idsText(const QList<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// INSERT of one row of a per-account table: the columns are the keys of
// the values (code constants), the account is added.
void insertRow(const QString& table, QVariantMap values) {
    // The map is the function's own copy, so adding the account leaves the caller's values alone,
    // and an ACCOUNT the caller had put in is replaced.
    values.insert(QStringLiteral("ACCOUNT"), accountUtente());
    // Both the column list and the placeholders are built from this one list of keys, which keeps
    // each value beside its own column.
    const QStringList cols = values.keys();
    MDBData().write(DbRole::Main,
                    QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (:") + cols.join(QStringLiteral(", :")) + QStringLiteral(")"),
                    values);
}

QVariant dec(const Decimal& d) { return d.toVariant(); }

// A statement that fails on a row's fetch ends its rows there: what was
// read so far is no answer, nor is "nothing found".
void requireAllRead(const QSqlQuery& q) {
    if (q.lastError().isValid())
        throw DbError(QStringLiteral("La lettura dei trattamenti programmati non è riuscita: %1.")
                          .arg(db::engineFailureReason(q.lastError().text())));
}

// Stock at the start of the given day. Without a company the engine call gets an empty company
// text; the callers use that form for the stock they caption as being of all the companies.
Decimal stockOf(bool fito, qint64 id, const QDate& day, std::optional<qint64> company) {
    return getQTAProdottoDisponibile(QDateTime(day, QTime(0, 0)), fito ? QStringLiteral("FITO") : QStringLiteral("FERTI"),
                                     id, company ? idText(*company) : QString(), false, true, QString());
}

// One product row of the pooled planned treatments.
struct PlannedProduct {
    QDate data;
    QString nome;
    // Tells which table id belongs to: FITOFARMACI when true, FERTILIZZANTI when false. The two
    // number their rows separately, so id means nothing without this flag.
    bool fito = true;
    qint64 id = 0;
    QString um;
    Decimal costo, doseMax, qtaHa, percErogata;
    QString avversita;
    qint64 tipoColtura = 0;
};

// Matches by crop, treatment type and day, not by the plan's own id, so all the plans that share
// those three are pooled. DISTINCT compares every selected column: two rows that differ only in
// the adversity or in the percentage given stay two products.
QList<PlannedProduct> plannedProducts(const PlannedTreatment& row) {
    // Plans keep one row per farm; the same product, day and dose count once.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT TP.DATA, COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE) AS NOME_FITO, "
        "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN 1 ELSE 0 END AS IS_FITO, "
        "COALESCE(TP.FITOFARMACO, TP.FERTILIZZANTE) AS ID_PRODOTTO, "
        "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN FI.UM_FITO ELSE FE.UM END AS UM_FITO, "
        "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN FI.COSTO ELSE FE.COSTO END AS COSTO, "
        "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN (SELECT MAX(FC.DOSE_HA_MAX) FROM FITO_COLTURA FC "
        "WHERE FC.ACCOUNT = TP.ACCOUNT AND FC.FITO_NREG = FI.NUMERO_REGISTRAZIONE AND FC.TIPO_COLTURA = TP.TIPO_COLTURA) "
        "ELSE FE.DOSE_HA_MAX END AS DOSE_HA_MAX, "
        "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN TP.AVVERSITA ELSE 'FERTILIZZANTE' END AS AVVERSITA, "
        "TP.TIPO_COLTURA, TP.QTA_HA, TP.PERC_FITO_EROGATA, TP.FERTILIZZANTE, TP.FITOFARMACO "
        ) + kPlannedWithProducts + QStringLiteral(
        "WHERE TP.ACCOUNT = :ACCOUNT AND TP.TIPO_COLTURA = :TC AND TP.TIPO_TRATTAMENTO = :TT AND TP.DATA = :D "
        "AND (TP.FITOFARMACO IS NOT NULL OR TP.FERTILIZZANTE IS NOT NULL) "
        "ORDER BY TP.FERTILIZZANTE, TP.FITOFARMACO, TP.DATA");
    QSqlQuery q = MDBData().read(DbRole::Main, sql,
                                 {{QStringLiteral("ACCOUNT"), accountUtente()},
                                  {QStringLiteral("TC"), row.tipoColtura},
                                  {QStringLiteral("TT"), row.tipoTrattamento},
                                  {QStringLiteral("D"), row.data}});
    QList<PlannedProduct> out;
    while (q.next()) {
        // The columns are read by position, so this block and the SELECT list must change
        // together. The last two selected columns are not read: they are there because a SELECT
        // DISTINCT may sort only by what it selects.
        PlannedProduct p;
        p.data = q.value(0).toDate();
        p.nome = q.value(1).toString();
        p.fito = q.value(2).toInt() == 1;
        p.id = q.value(3).toLongLong();
        p.um = q.value(4).toString();
        p.costo = db::figureFor(q, 5);
        p.doseMax = db::figureFor(q, 6);
        p.avversita = q.value(7).toString();
        p.tipoColtura = q.value(8).toLongLong();
        p.qtaHa = db::figureFor(q, 9);
        p.percErogata = db::figureFor(q, 10);
        out << p;
    }
    // next() returns false both at the end of the rows and on a failed fetch, so the check has to
    // come after the loop and before the list is used.
    requireAllRead(q);
    return out;
}

// The checked farm units and plots with their company (and the plots'
// place), read once per computation.
struct LandOwner {
    // A missing place is read as 0, which is why CaricaFitoAppo takes only places above 0.
    qint64 id = 0, azienda = 0, luogo = 0;
    QString nome;
};

QList<LandOwner> owners(const QString& table, const QList<qint64>& ids) {
    QList<LandOwner> out;
    // No ids means no owners: the query is skipped, so an empty choice can't turn into a read
    // without an id condition.
    if (ids.isEmpty())
        return out;
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}};
    const QString cond = Where().inIds(QStringLiteral("ID"), ids).sql(b);
    // Any table name other than APPEZZAMENTO reads PODERE. The order by ID settles the order of
    // the id and name lists written later for each company.
    const bool plots = table == QLatin1String("APPEZZAMENTO");
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 (plots ? QStringLiteral("SELECT ID, AZIENDA, LUOGO, NOME FROM APPEZZAMENTO")
                                        : QStringLiteral("SELECT ID, AZIENDA, LUOGO, NOME FROM PODERE")) +
                                     QStringLiteral(" WHERE ACCOUNT = :ACCOUNT") + cond + QStringLiteral(" ORDER BY ID"),
                                 b);
    while (q.next())
        out << LandOwner{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                         q.value(3).toString()};
    return out;
}

// The statement passed in has to use exactly the placeholders :ACCOUNT, :AZ and :TC, which are
// bound here for both counts.
int countOf(const QString& sql, qint64 company, qint64 crop) {
    return MDBData()
        .scalar(DbRole::Main, sql,
                {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("AZ"), company}, {QStringLiteral("TC"), crop}})
        .toInt();
}

// Counts the company's farms that have at least one plot of the crop. The join gives one row per
// plot, so DISTINCT is needed: a farm with three such plots counts once. This is the total that
// the chosen farms are compared with in selectionMark and selectionNames.
int farmsOfCompany(qint64 company, qint64 crop) {
    return countOf(QStringLiteral("SELECT COUNT(DISTINCT A.ID) FROM PODERE A, APPEZZAMENTO B "
                                  "WHERE A.ACCOUNT = :ACCOUNT AND B.ACCOUNT = :ACCOUNT AND A.AZIENDA = :AZ "
                                  "AND A.ID = B.PODERE AND B.TIPO_COLTURA = :TC"),
                   company, crop);
}

int plotsOfCompany(qint64 company, qint64 crop) {
    return countOf(QStringLiteral("SELECT COUNT(ID) FROM APPEZZAMENTO "
                                  "WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ AND TIPO_COLTURA = :TC"),
                   company, crop);
}

} // namespace

// ---- Needs --------------------------------------------------------------------

QString missingSelectionText(const QString& items) {
    return QStringLiteral("Per procedere sono devi completare con\r\n") + items;
}

// Returns one line for each thing still to be chosen; an empty text means the computation can go
// ahead. Farms are not asked for, and the contractor's store is required in Terzista mode alone,
// where CaricaFitoAppo later relies on it being set.
QString missingSelection(SimMode mode, const SimSelection& sel) {
    QString m;
    if (sel.aziende.isEmpty())
        m += QStringLiteral("- Azienda\r\n");
    if (sel.appezzamenti.isEmpty())
        m += QStringLiteral("- Appezzamenti\r\n");
    if (mode == SimMode::Terzista && !sel.magazzino)
        m += QStringLiteral("- Azienda TERZISTA\r\n");
    return m;
}

// Three of three gives "TUTTI-3-3" and two of five "PARZIALE-2-5". More selected than the total
// gives an empty text.
QString selectionMark(int selected, int total) {
    if (selected == total)
        return QStringLiteral("TUTTI-%1-%2").arg(selected).arg(total);
    if (selected < total)
        return QStringLiteral("PARZIALE-%1-%2").arg(selected).arg(total);
    return {};
}

// No names at all reads as "TUTTI", the same as a full choice. Otherwise a name containing a space
// gets one on each side: "Alfa" and "Campo Nord" out of five become "Alfa, Campo Nord ".
QString selectionNames(const QStringList& names, int total) {
    if (names.isEmpty() || names.size() >= total)
        return QStringLiteral("TUTTI");
    QStringList out;
    for (const QString& n : names)
        out << (n.contains(QLatin1Char(' ')) ? QStringLiteral(" ") + n + QStringLiteral(" ") : n);
    return out.join(QLatin1Char(','));
}

// Rebuilds FITO_APPO with one row per product and company. Returns false, with the table
// untouched, when the selection is incomplete, after telling the user what is missing. A failing
// read leaves as an exception, which stampaRiepilogoOrdini catches.
bool CaricaFitoAppo(SimMode mode, const SimSelection& sel, const std::function<void(int, int)>& progress) {
    if (const QString m = missingSelection(mode, sel); !m.isEmpty()) {
        Prompter::instance().message(missingSelectionText(m));
        return false;
    }
    // True for Terzista and TuttiMag: need, stock and order are then worked out once per product
    // for the whole surface. In Azienda mode each company is set against its own stock instead.
    const bool oneStore = mode != SimMode::Azienda;
    // Stays empty in TuttiMag mode even if a store is still set in the selection, so the stock
    // isn't narrowed to that store.
    const std::optional<qint64> contractor = mode == SimMode::Terzista ? sel.magazzino : std::nullopt;
    // The stock is taken as of today, not as of the day of the plan.
    const QDate today = Clock::today();
    const qint64 crop = sel.row.tipoColtura;
    const QList<PlannedProduct> products = plannedProducts(sel.row);
    const QList<LandOwner> plots = owners(QStringLiteral("APPEZZAMENTO"), sel.appezzamenti);
    QList<qint64> farmIds;
    for (const LandChoice& f : sel.poderi)
        farmIds << f.id;
    const QList<LandOwner> farms = owners(QStringLiteral("PODERE"), farmIds);
    // Square metres to hectares: 25000 becomes 2.5. This is the surface of the whole selection and
    // serves the one-store figures; the rows of the single companies use the area measured for
    // their own plots.
    const Decimal H = sel.superficieMq / Decimal(10000);
    const QString titolo = QStringLiteral("GIORNO ") + sel.row.data.toString(QStringLiteral("dd.MM.yyyy"));

    // Emptying the table and filling it again belong to one unit, so that a failure halfway does
    // not leave a partly filled summary in place of the earlier one.
    runInUnit([&] {
        deleteWhere(QStringLiteral("FITO_APPO"), Where::all());
        Decimal runningTotal;
        for (int i = 0; i < products.size(); ++i) {
            const PlannedProduct& p = products[i];
            // Counts products from 1 and is called before the product is worked out, while the
            // unit is still open. The callback may be empty.
            if (progress)
                progress(i + 1, int(products.size()));
            Decimal S, needT, orderT, costT;
            if (oneStore) {
                S = stockOf(p.fito, p.id, today, contractor);
                // With a dose of 2.5 per hectare on 4 hectares the need is 10; a stock of 4 leaves
                // 6 to order, which at a unit cost of 3.333 makes 19.998, kept as 20.00. With a
                // stock of 12 the order is 0, not -2, so one product's surplus never lowers the
                // total of the others.
                needT = p.qtaHa * H;
                orderT = needT - S;
                if (orderT.sign() < 0)
                    orderT = Decimal();
                costT = (p.costo * orderT).rounded(2);
                runningTotal += costT;
            }
            for (const LandChoice& az : sel.aziende) {
                QList<qint64> myPlots;
                // A set, because several plots can lie in the same place and each place is to be
                // listed once.
                QSet<qint64> places;
                QStringList plotNames;
                for (const LandOwner& o : plots)
                    if (o.azienda == az.id) {
                        myPlots << o.id;
                        plotNames << o.nome;
                        if (o.luogo > 0)
                            places.insert(o.luogo);
                    }
                // A company with none of the chosen plots gets no row for any product.
                if (myPlots.isEmpty())
                    continue;
                QList<qint64> myFarms;
                QStringList farmNames;
                for (const LandOwner& o : farms)
                    if (o.azienda == az.id) {
                        myFarms << o.id;
                        farmNames << o.nome;
                    }
                // The area is asked for the crop, the company and just its chosen plots, and it is
                // also what the row length is derived from. Both are in the loop over the products
                // although they depend on the company alone.
                const Decimal area = land::getArea_OBJ(idText(crop), idText(az.id), QStringLiteral("10000"), nullptr,
                                                       idsText(myPlots), QStringLiteral("TUTTE"));
                const Decimal ha = area / Decimal(10000);
                const Decimal filari =
                    land::getFilariLength(idText(crop), idText(az.id), QStringLiteral("3100"), nullptr, area);
                const int totFarms = farmsOfCompany(az.id, crop);
                const int totPlots = plotsOfCompany(az.id, crop);
                QList<qint64> placeList(places.begin(), places.end());
                // A QSet has no defined order; sorting makes the same choice give the same text
                // each time.
                std::sort(placeList.begin(), placeList.end());

                const Decimal qtaTot = p.qtaHa * ha;
                // In the one-store modes every company's row repeats the same stock, so
                // QTA_A_MAGAZZINO must not be added up over the companies.
                const Decimal stock = oneStore ? S : stockOf(p.fito, p.id, today, az.id);
                // Here the row's own need is set against the stock. With one store holding 8 and
                // two companies needing 6 each, both rows show 0 to order, while the _TERZ
                // columns, worked out on the joint need of 12, show 4.
                Decimal daOrdinare = qtaTot - stock;
                if (daOrdinare.sign() < 0)
                    daOrdinare = Decimal();
                // The keys are the column names of FITO_APPO and go into the INSERT as they stand.
                // The costs of a row are stored without rounding here, unlike the one-store cost,
                // which is rounded to two decimals before it is added up.
                QVariantMap v{
                    {QStringLiteral("TITOLO"), titolo},
                    {QStringLiteral("DATA"), p.data},
                    {QStringLiteral("AZIENDA"), az.id},
                    {QStringLiteral("NOME_AZIENDA"), az.name.toUpper()},
                    {QStringLiteral("TIPO_COLTURA"), p.tipoColtura},
                    {QStringLiteral("SUPERFICE"), dec(ha * Decimal(10000))},
                    {QStringLiteral("LUNGHEZZA_FILARI"), dec(filari)},
                    {QStringLiteral("FITOFARMACO"), p.id},
                    {QStringLiteral("FITO_NOME"), p.nome},
                    {QStringLiteral("AVVERSITA"), p.avversita},
                    {QStringLiteral("UM_FITO"), p.um},
                    {QStringLiteral("COSTO_FITO_UM"), dec(p.costo)},
                    {QStringLiteral("COSTO_TOTALE"), dec(p.costo * p.qtaHa * ha)},
                    {QStringLiteral("PERC_FITO_EROGATA"), dec(p.percErogata)},
                    {QStringLiteral("QTA_MAX_HA"), dec(p.doseMax)},
                    {QStringLiteral("QTA_HA"), dec(p.qtaHa)},
                    {QStringLiteral("QTA_TOT"), dec(qtaTot)},
                    {QStringLiteral("QTA_A_MAGAZZINO"), dec(stock)},
                    {QStringLiteral("QTA_DA_ORDINARE"), dec(daOrdinare)},
                    {QStringLiteral("VALORE_ORDINE"), dec(daOrdinare * p.costo)},
                    {QStringLiteral("LUOGHI_IDS"), idsText(placeList)},
                    {QStringLiteral("PODERI_IDS"), idsText(myFarms)},
                    {QStringLiteral("N_PODERI"), int(myFarms.size())},
                    {QStringLiteral("APPEZZAMENTI_IDS"), idsText(myPlots)},
                    {QStringLiteral("TUTTI_POD"), selectionMark(int(myFarms.size()), totFarms)},
                    {QStringLiteral("TUTTI_APZ"), selectionMark(int(myPlots.size()), totPlots)},
                    {QStringLiteral("PODERI_NOMI"), selectionNames(farmNames, totFarms)},
                    {QStringLiteral("APPEZZA_NOMI"), selectionNames(plotNames, totPlots)},
                };
                // These columns are left out of the INSERT in Azienda mode. Their figures belong
                // to the product and not to the company, so they repeat on each of the product's
                // rows.
                if (oneStore) {
                    v.insert(QStringLiteral("QTA_TOT_TERZ"), dec(needT));
                    v.insert(QStringLiteral("QTA_DA_ORDINARE_TERZ"), dec(orderT));
                    v.insert(QStringLiteral("COSTO_TOT_TERZ"), dec(costT));
                    // Holds the total up to this product for the moment; the update after the
                    // loops replaces it on all the rows with the final one.
                    v.insert(QStringLiteral("COSTO_TOT_ORD_TERZ"), dec(runningTotal));
                    if (mode == SimMode::TuttiMag) {
                        v.insert(QStringLiteral("AZIENDA_TERZISTA_NOME"), QStringLiteral("TUTTE LE AZIENDE"));
                    } else {
                        // Reading the optional without a test relies on the check at the start of
                        // the function, which turns back a Terzista selection without a store.
                        v.insert(QStringLiteral("AZIENDA_TERZISTA"), *contractor);
                        v.insert(QStringLiteral("AZIENDA_TERZISTA_NOME"), sel.magazzinoNome.toUpper());
                    }
                }
                insertRow(QStringLiteral("FITO_APPO"), v);
            }
        }
        // Every row of a one-store computation carries the final total, in
        // whole euros.
        if (oneStore)
            updateWhere(QStringLiteral("FITO_APPO"),
                        {{QStringLiteral("COSTO_TOT_ORD_TERZ"), dec(runningTotal.rounded(0))}}, Where::all());
    });
    return true;
}

// Terzista and TuttiMag share the template for one store; Azienda has its own.
QString riepilogoTemplate(SimMode mode) {
    return mode == SimMode::Azienda ? QStringLiteral("VerificaOrdine.rtm") : QStringLiteral("VerificaOrdineTerzista.rtm");
}

namespace {

// Shared by both prints. The caller must have put its rows into the SQLFitoAppo query first, since
// this function only sets the letterhead, loads the template and prints. The result is that of the
// print itself.
bool printRows(const QString& templateName, QWidget* owner) {
    reports::ReportModule& m = reports::MDBReport();
    reports::Report& rep = m.report(QStringLiteral("ppFitoAppo"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(templateName);
    return rep.print(owner);
}

} // namespace

bool stampaRiepilogoOrdini(SimMode mode, const SimSelection& sel, QWidget* owner,
                           const std::function<void(int, int)>& progress) {
    // A plot's surface past what the program computes with refuses the
    // print, naming it.
    try {
        if (!CaricaFitoAppo(mode, sel, progress))
            return false;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
    reports::ReportQuery& q = reports::MDBReport().query(QStringLiteral("SQLFitoAppo"));
    // The same query object also serves stampaMagDaDataAData, which gives it rows held in memory.
    // It is closed and its text and parameters are set anew, so nothing of an earlier print is
    // carried over, and it is opened last, once the account is bound.
    q.close();
    q.setSql(QStringLiteral("SELECT A.* FROM FITO_APPO A WHERE A.ACCOUNT = :ACCOUNT "
                            "ORDER BY A.FITOFARMACO, A.AZIENDA, A.DATA"));
    q.clearParams();
    q.setParam(QStringLiteral("ACCOUNT"), accountUtente());
    q.open();
    return printRows(riepilogoTemplate(mode), owner);
}

bool stampaMagDaDataAData(bool magAzi, std::optional<qint64> company, const QString& companyName, const QDate& from,
                          const QDate& to, QWidget* owner) {
    // What the database cannot compute (a stock or a figure past what
    // the program computes with) is told in Italian, naming it.
    try {
        // A company is needed only when the stock of a single company is asked for. This comes
        // before the read, so nothing is queried for an incomplete request.
        if (magAzi && !company) {
            Prompter::instance().message(missingSelectionText(QStringLiteral("- Magazzino di quale Azienda \r\n")));
            return false;
        }
        // Takes the planned rows of the whole account with both end days included; the company
        // plays no part in the condition and decides only whose stock is shown beside them.
        // Columns 8 and 9, the two product ids, are read below to find the stock and don't go into
        // the report.
        const QString sql = QStringLiteral(
            "SELECT TP.ACCOUNT, TP.DATA, TP.SUPERFICIE, "
            "CASE WHEN TP.FITOFARMACO IS NOT NULL THEN FI.UM_FITO ELSE FE.UM END AS UM, "
            "COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE) AS FITO_NOME, TP.COSTO_FITO_UM, TP.QTA_TOT, TP.COSTO_TOTALE, "
            "TP.FITOFARMACO, TP.FERTILIZZANTE "
            ) + kPlannedWithProducts + QStringLiteral(
            "WHERE TP.ACCOUNT = :ACCOUNT AND TP.DATA BETWEEN :DA AND :A "
            "AND (TP.FITOFARMACO IS NOT NULL OR TP.FERTILIZZANTE IS NOT NULL) "
            "ORDER BY TP.FITOFARMACO, TP.FERTILIZZANTE, TP.DATA");
        QSqlQuery q = MDBData().read(DbRole::Main, sql,
                                     {{QStringLiteral("ACCOUNT"), accountUtente()},
                                      {QStringLiteral("DA"), from},
                                      {QStringLiteral("A"), to}});
        const QString titolo = QStringLiteral("Da Data ") + from.toString(QStringLiteral("dd.MM.yyyy")) +
                               QStringLiteral("  a Data ") + to.toString(QStringLiteral("dd.MM.yyyy"));
        const QString nome = magAzi ? companyName.toUpper() : QStringLiteral(" TUTTE LE AZIENDE");
        // These names and the values passed to addRow go together by position: the title and the
        // company name are slipped in after the surface, and the stock comes last.
        auto rows = std::make_shared<reports::MemoryRows>(
            QStringList{QStringLiteral("ACCOUNT"), QStringLiteral("DATA"), QStringLiteral("SUPERFICIE"),
                        QStringLiteral("TITOLO"), QStringLiteral("NOME_AZIENDA"), QStringLiteral("UM"),
                        QStringLiteral("FITO_NOME"), QStringLiteral("COSTO_FITO_UM"), QStringLiteral("QTA_TOT"),
                        QStringLiteral("COSTO_TOTALE"), QStringLiteral("QTA_A_MAGAZZINO")});
        // One stock per product: the stock rule at the period's end.
        QHash<QString, Decimal> stocks;
        const std::optional<qint64> store = magAzi ? company : std::nullopt;
        while (q.next()) {
            const bool fito = !q.value(8).isNull();
            const qint64 id = fito ? q.value(8).toLongLong() : q.value(9).toLongLong();
            // The prefix keeps the two kinds apart: product 12 and fertiliser 12 become "FI12" and
            // "FE12". With the bare number the second would be given the stock of the first.
            const QString key = (fito ? QStringLiteral("FI") : QStringLiteral("FE")) + QString::number(id);
            if (!stocks.contains(key))
                stocks.insert(key, stockOf(fito, id, to, store));
            const auto v = [&q](int i) { return db::value(q, i); };
            rows->addRow(QVariantList{v(0), v(1), v(2), titolo, nome, v(3), v(4), v(5), v(6), v(7),
                                      stocks.value(key).toVariant()});
        }
        // Has to come before the test for no rows, or a read that broke off at once would be told
        // to the user as nothing found.
        requireAllRead(q);
        if (rows->rowCount() == 0) {
            Prompter::instance().message(QStringLiteral("Nessun record Trovato"));
            return false;
        }
        reports::ReportQuery& rq = reports::MDBReport().query(QStringLiteral("SQLFitoAppo"));
        rq.close();
        rq.setRows(rows);
        return printRows(QStringLiteral("VerificaDisponibilitai.rtm"), owner);
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// ---- Chart ----------------------------------------------------------------------

Decimal hectaresOf(const Decimal& squareMetres) { return (squareMetres / Decimal(10000)).rounded(2); }

// Works only on the figures passed in, without reading or writing the database. Each product gives
// three bars: need, stock and the difference between them.
ChartResult chartBars(const QList<ChartProduct>& products, const Decimal& hectares) {
    ChartResult r;
    int p = 0;
    auto whole = [](const Decimal& d) { return d.rounded(0).toString(0); };
    for (const ChartProduct& c : products) {
        // Leaves two empty positions before each product's group: the first takes 3, 4 and 5, the
        // second 8, 9 and 10.
        p += 2;
        // Negative when the stock falls short. With a need of 10, a stock of 4 and a unit cost of
        // 5 the difference is -6, which adds 50 to the total need, 20 to the total stock and -30
        // to the total difference.
        const Decimal delta = c.stock - c.need;
        r.bars << ChartBar{++p, c.nome.left(10) + QStringLiteral(" Necc."), c.need, ChartBar::Kind::Need};
        r.bars << ChartBar{++p, QStringLiteral("(€ UM  ") + whole(c.cost) + QStringLiteral(") ") + QStringLiteral(" Mag."),
                           c.stock, ChartBar::Kind::Stock};
        r.bars << ChartBar{++p,
                           QStringLiteral("(€ Tot  ") + whole(c.need * c.cost) + QStringLiteral(") ") +
                               QStringLiteral(" Delta"),
                           delta, ChartBar::Kind::Delta};
        // One product that falls short is enough, whatever surplus the others have. The money
        // total below works differently: there a surplus does make up for a shortage.
        if (delta.sign() < 0)
            r.ko = true;
        r.totNeed += c.need * c.cost;
        r.totStock += c.stock * c.cost;
        r.totDelta += delta * c.cost;
    }
    // The sign of the difference is turned, so an amount still to be ordered shows as positive: a
    // total difference of -30 reads as 30.
    r.caption = QStringLiteral("€ Totali ") + ftosNdec(r.totNeed, 2) + QStringLiteral("  -  € Ha ") +
                ftosNdec(r.totNeed / hectares, 2) + QStringLiteral("  -  € a Mag ") + ftosNdec(r.totStock, 2) +
                QStringLiteral("  -  € a Ordine ") + ftosNdec(-r.totDelta, 2);
    return r;
}

// Unlike plannedProducts this goes by the plan's id and takes the unit cost stored in the plan,
// not the one in the product's record. Rows equal in day, name, dose, cost and product count once;
// the order is by name, then by day.
QList<ChartProduct> chartProducts(qint64 idTrattamento, const Decimal& hectares, std::optional<qint64> company) {
    const QString sql = QStringLiteral(
        "SELECT DISTINCT TP.DATA, COALESCE(TP.NOME_PRODOTTO, FI.DESCRIZIONE, FE.DESCRIZIONE) AS FITO_NOME, TP.QTA_HA, "
        "COALESCE(TP.COSTO_FITO_UM, 0) AS COSTO_FITO_UM, TP.FITOFARMACO, TP.FERTILIZZANTE "
        ) + kPlannedWithProducts + QStringLiteral(
        "WHERE TP.ACCOUNT = :ACCOUNT AND TP.ID_TRATTAMENTO = :IDT "
        "AND (TP.FITOFARMACO IS NOT NULL OR TP.FERTILIZZANTE IS NOT NULL) "
        "ORDER BY 2, 1");
    QSqlQuery q = MDBData().read(DbRole::Main, sql,
                                 {{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("IDT"), idTrattamento}});
    QList<ChartProduct> out;
    const QDate today = Clock::today();
    while (q.next()) {
        const bool fito = !q.value(4).isNull();
        const qint64 id = fito ? q.value(4).toLongLong() : q.value(5).toLongLong();
        ChartProduct c;
        c.nome = q.value(1).toString();
        // The dose per hectare times the surface passed in, not the quantity stored with the plan.
        c.need = db::figureFor(q, 2) * hectares;
        c.cost = db::figureFor(q, 3);
        c.stock = stockOf(fito, id, today, company);
        out << c;
    }
    requireAllRead(q);
    return out;
}

std::optional<ChartResult> AttivaChart(const PlannedTreatment* row, const Decimal& superficieMq,
                                       std::optional<qint64> company) {
    // What the database cannot compute (a stock or a figure past what
    // the program computes with) is told in Italian, naming it.
    try {
        if (!row) {
            Prompter::instance().message(QStringLiteral("Nessun Trattamento Selezionato"));
            return std::nullopt;
        }
        // Rounded to two decimals: 12345 square metres become 1.23 hectares. The needs and the
        // cost per hectare both use this same rounded figure, so they agree with each other.
        const Decimal ha = hectaresOf(superficieMq);
        const QList<ChartProduct> products = chartProducts(row->id, ha, company);
        if (products.isEmpty()) {
            Prompter::instance().message(QStringLiteral("Nessun Riscontro"));
            return std::nullopt;
        }
        ChartResult r = chartBars(products, ha);
        const QDate today = Clock::today();
        // The bars are worked out before the unit opens, so the earlier chart rows are removed
        // only once there is something to replace them. LEVELCH takes the bar's position, gaps
        // included.
        runInUnit([&] {
            deleteWhere(QStringLiteral("CHART_APPO"), Where::all());
            for (const ChartBar& b : r.bars)
                insertRow(QStringLiteral("CHART_APPO"), {{QStringLiteral("DATA_INIZIO"), today},
                                                         {QStringLiteral("NOMECH"), b.label},
                                                         {QStringLiteral("VALORE"), b.value.toVariant()},
                                                         {QStringLiteral("LEVELCH"), b.position}});
        });
        return r;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return std::nullopt;
    }
}

// ---- Proposals --------------------------------------------------------------------

bool creaProposte(qint64 idTrattamento, const QString& nomeTrattamento, const QDate& from, const QDate& to,
                  std::optional<qint64> company, const QString& companyName) {
    // What the database cannot compute (a stock or a figure past what
    // the program computes with) is told in Italian, naming it.
    try {
        // One row per product over the period: surface and unit cost are averaged, quantity and
        // cost summed. Each splitSum takes two columns, so the quantity is read from 4 and 5, the
        // cost from 6 and 7, the unit from 8 and the name from 9.
        const QString sql = QStringLiteral(
            "SELECT TP.FITOFARMACO, TP.FERTILIZZANTE, AVG(TP.SUPERFICIE), AVG(TP.COSTO_FITO_UM), ") +
            // Summed in two parts joined whole: a quantity or a cost near its
            // column's top beside another stops the engine's own sum.
            queries::splitSum(QStringLiteral("TP.QTA_TOT"), QStringLiteral("QTA")) + QStringLiteral(", ") +
            queries::splitSum(QStringLiteral("TP.COSTO_TOTALE"), QStringLiteral("COSTO")) + QStringLiteral(
            ", MAX(CASE WHEN TP.FITOFARMACO IS NOT NULL THEN FI.UM_FITO ELSE FE.UM END), "
            "MAX(COALESCE(FI.DESCRIZIONE, FE.DESCRIZIONE)) "
            ) + kPlannedWithProducts + QStringLiteral(
            "WHERE TP.ACCOUNT = :ACCOUNT AND TP.ID_TRATTAMENTO = :IDT AND TP.DATA BETWEEN :DA AND :A "
            "AND (TP.FITOFARMACO IS NOT NULL OR TP.FERTILIZZANTE IS NOT NULL) "
            "GROUP BY TP.FITOFARMACO, TP.FERTILIZZANTE ORDER BY TP.FITOFARMACO, TP.FERTILIZZANTE");
        QSqlQuery q = MDBData().read(DbRole::Main, sql,
                                     {{QStringLiteral("ACCOUNT"), accountUtente()},
                                      {QStringLiteral("IDT"), idTrattamento},
                                      {QStringLiteral("DA"), from},
                                      {QStringLiteral("A"), to}});
        QList<QVariantMap> rows;
        const QString note = QStringLiteral("Magazzino di ") +
                             (company ? companyName.toUpper() : QStringLiteral(" TUTTE LE AZIENDE")) +
                             QStringLiteral("  -  Trattamenti ") + QStringLiteral("TRATTAMENTO: ") + nomeTrattamento;
        while (q.next()) {
            const bool fito = !q.value(0).isNull();
            const qint64 id = fito ? q.value(0).toLongLong() : q.value(1).toLongLong();
            const QString um = q.value(8).toString(), name = q.value(9).toString();
            // The two halves are joined before the figure is checked, and the label passed along
            // lets an error name the product and the quantity.
            const Decimal need = db::figureFor(queries::joinedSum(db::value(q, 4), db::value(q, 5)),
                                               QStringLiteral("«Quantità» di «%1»").arg(name));
            const Decimal amount = db::figureFor(queries::joinedSum(db::value(q, 6), db::value(q, 7)),
                                                 QStringLiteral("«Costo totale» di «%1»").arg(name));
            // The stock at the end of the period, not today's as in the chart.
            const Decimal stock = stockOf(fito, id, to, company);
            // The texts go whole, or the proposals are refused naming the
            // product and the field, before anything is written.
            auto column = [](const char* c) {
                return ColumnRef{DbRole::Main, QStringLiteral("MOVI_PROD_APPO"), QString::fromLatin1(c)};
            };
            // The name is measured against NOME_AZIENDA because that is the column it is written
            // to. One text that is too long stops all the proposals, and those already in the
            // table stay as they are.
            if (const QString no = firstOverlong({{QStringLiteral("UM"), um, column("UM")},
                                                  {QStringLiteral("Prodotto"), name, column("NOME_AZIENDA")},
                                                  {QStringLiteral("Note"), note, column("NOTE")}});
                !no.isEmpty()) {
                Prompter::instance().message(QStringLiteral("Proposta d'ordine di ") + name + QStringLiteral(":\r\n") + no,
                                             Prompter::Kind::Warning);
                return false;
            }
            // Several columns carry something other than their names say: NUM_CONFEZIONI the
            // average surface, COSTO_CONFEZIONE the stock, CONFEZIONE_DA the stock less the need,
            // and NOME_AZIENDA the product's name. With a stock of 4 and a need of 10,
            // CONFEZIONE_DA is -6.
            QVariantMap v{{QStringLiteral("DATA_AZIONE"), Clock::today()},
                          {QStringLiteral("UM"), um},
                          {QStringLiteral("COSTO_UM"), dec(db::figureFor(q, 3))},
                          {QStringLiteral("QTA_PRODOTTO"), dec(need)},
                          {QStringLiteral("IMPORTO_PRODOTTO"), dec(amount)},
                          {QStringLiteral("NUM_CONFEZIONI"), dec(db::figureFor(q, 2))},
                          {QStringLiteral("COSTO_CONFEZIONE"), dec(stock)},
                          {QStringLiteral("CONFEZIONE_DA"), dec(stock - need)},
                          {QStringLiteral("NOME_AZIENDA"), name},
                          {QStringLiteral("NOTE"), note}};
            // The id goes into the one column that fits its kind; the other is left out of the
            // INSERT.
            v.insert(fito ? QStringLiteral("PRODOTTO") : QStringLiteral("FERTILIZZANTE"), id);
            rows << v;
        }
        requireAllRead(q);
        if (rows.isEmpty()) {
            Prompter::instance().message(QStringLiteral("Nessun record Trovato\r\nDa Data ") +
                                         from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("\r\nA  Data ") +
                                         to.toString(QStringLiteral("dd.MM.yyyy")));
            return false;
        }
        // Reached only when every row has been read and checked, so a refusal or an empty period
        // keeps the earlier proposals.
        runInUnit([&] {
            deleteWhere(QStringLiteral("MOVI_PROD_APPO"), Where::all());
            for (const QVariantMap& v : rows)
                insertRow(QStringLiteral("MOVI_PROD_APPO"), v);
        });
        return true;
    } catch (const DbError& e) {
        Prompter::instance().message(e.text(), Prompter::Kind::Error);
        return false;
    }
}

// ---- The list -----------------------------------------------------------------------

std::optional<Period> filterPeriod(const SimListFilter& f, QString* error) {
    bool ok = false;
    const int year = f.anno.trimmed().toInt(&ok);
    // Text that is not a number fails the first test; 1900 and 2999 are both accepted. The message
    // is optional, as the caller may pass no place for it.
    if (!ok || year < 1900 || year > 2999) {
        if (error)
            *error = QStringLiteral("Anno NON VALIDO: ") + f.anno.trimmed().left(10);
        return std::nullopt;
    }
    // A month left empty, or made of spaces only, means the whole year.
    if (f.mese.trimmed().isEmpty())
        return Period{QDate(year, 1, 1), QDate(year, 12, 31)};
    const int month = f.mese.trimmed().toInt(&ok);
    if (!ok || month < 1 || month > 12) {
        if (error)
            *error = QStringLiteral("Mese NON VALIDO: ") + f.mese.trimmed().left(10);
        return std::nullopt;
    }
    const QDate first(year, month, 1);
    // The last day is found by stepping to the first of the next month and back one day, which
    // deals with month lengths and leap years: from 1 February 2024 to 1 March, then 29 February.
    // December passes through 1 January of the next year.
    return Period{first, first.addMonths(1).addDays(-1)};
}

// Gives one entry per plan, newest day first, gathered from the plan's rows for the single farms.
// Rows without a plan id are left out, and the treatment type and the crop narrow the list only
// when given.
QList<PlannedTreatment> plannedTreatments(const Period& p, std::optional<qint64> modello, std::optional<qint64> coltura) {
    // The rows' lists gathered from their copies in the rows (data/ListMatch.h).
    const auto lists = [](const char* column, const char* alias) {
        return db::listsOfGroup(db::TableList{QStringLiteral("TRATTAMENTI_PROG"), QStringLiteral("TP"), QLatin1String(column)},
                                QLatin1String(alias));
    };
    // Each plan's surfaces and row lengths once (the engine's SUM(DISTINCT
    // ...)), summed in two parts joined whole: a figure near its column's
    // top beside another stops the engine's own sum.
    const QString group = QStringLiteral("TP.ID_TRATTAMENTO, TP.NOME, TP.DATA, TP.MESE, TP.TIPO_SUPERFICIE, "
                                         "TP.TIPO_COLTURA, TP.TIPO_TRATTAMENTO");
    // A plan whose rows carry surfaces of 5000, 5000 and 3000 comes to 8000, not 13000, as equal
    // figures within the group count once.
    const auto eachOnce = [&group](const char* column) {
        return queries::onceInGroup(QStringLiteral("TP.") + QLatin1String(column), group, QStringLiteral("TP.ID"));
    };
    QString rows = QStringLiteral("SELECT TP.*, %1 AS SUPERFICIE_UNA, %2 AS FILARI_UNA FROM TRATTAMENTI_PROG TP "
                                  "WHERE TP.ACCOUNT = :ACCOUNT AND TP.ID_TRATTAMENTO IS NOT NULL AND TP.DATA BETWEEN :DA AND :A")
                       .arg(eachOnce("SUPERFICIE"), eachOnce("LUNGHEZZA_FILARI"));
    QVariantMap b{{QStringLiteral("ACCOUNT"), accountUtente()}, {QStringLiteral("DA"), p.from}, {QStringLiteral("A"), p.to}};
    // The optional conditions are added to the inner SELECT, so they must be in place before its
    // text is put into the full statement.
    if (modello) {
        rows += QStringLiteral(" AND TP.TIPO_TRATTAMENTO = :TT");
        b.insert(QStringLiteral("TT"), *modello);
    }
    if (coltura) {
        rows += QStringLiteral(" AND TP.TIPO_COLTURA = :TC");
        b.insert(QStringLiteral("TC"), *coltura);
    }
    // Positions in the result: 0 to 6 the group, 7 and 8 the surface, 9 and 10 the row length, 11
    // the companies, 12 and 13 the farms, 14 and 15 the plots.
    const QString sql =
        QStringLiteral("SELECT ") + group + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("TP.SUPERFICIE_UNA"), QStringLiteral("SUPERFICIE")) + QStringLiteral(", ") +
        queries::splitSum(QStringLiteral("TP.FILARI_UNA"), QStringLiteral("FILARI")) +
        QStringLiteral(", LIST(DISTINCT CAST(TP.AZIENDA_ID AS VARCHAR(12)), ','), ") + lists("PODERI_IDS", "POD") +
        QStringLiteral(", ") + lists("APPEZZAMENTI_IDS", "APZ") + QStringLiteral(" FROM (") + rows +
        QStringLiteral(") TP GROUP BY ") + group + QStringLiteral(" ORDER BY TP.DATA DESC, TP.NOME, TP.ID_TRATTAMENTO");
    QSqlQuery q = MDBData().read(DbRole::Main, sql, b);
    // A list can arrive as bytes or as a string, depending on the column's type; bytes are read as
    // UTF-8.
    auto text = [](const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    };
    QList<PlannedTreatment> out;
    while (q.next()) {
        PlannedTreatment t;
        t.id = q.value(0).toLongLong();
        t.nome = q.value(1).toString();
        t.data = q.value(2).toDate();
        t.mese = q.value(3).toString();
        t.tipoSuperficie = q.value(4).toString();
        t.tipoColtura = q.value(5).toLongLong();
        t.tipoTrattamento = q.value(6).toLongLong();
        // A sum past what the program computes with refuses the list,
        // naming the plan.
        const QString plan = QStringLiteral("del trattamento programmato «%1» del %2")
                                 .arg(t.nome, t.data.toString(QStringLiteral("dd/MM/yyyy")));
        t.superficie = db::figureFor(queries::joinedSum(db::value(q, 7), db::value(q, 8)), QStringLiteral("«Superficie» ") + plan);
        t.filari = db::figureFor(queries::joinedSum(db::value(q, 9), db::value(q, 10)), QStringLiteral("«Lunghezza filari» ") + plan);
        // A long list is a text blob, which LIST(DISTINCT ...) does not
        // tell apart by its text: each id is kept once here.
        auto once = [&](const QVariant& v) {
            // Splitting first makes the comparison one between whole ids: "4,9,4" keeps 4 and 9,
            // in the order they first appear.
            QStringList ids = splitIdList(text(v));
            ids.removeDuplicates();
            return joinIdList(ids);
        };
        t.aziendeIds = once(q.value(11));
        t.poderiIds = once(db::listText(q.value(12), q.value(13)));
        t.apzIds = once(db::listText(q.value(14), q.value(15)));
        out << t;
    }
    // Without this a list cut short by a failed fetch would pass for the complete one.
    requireAllRead(q);
    return out;
}

} // namespace orv::products
