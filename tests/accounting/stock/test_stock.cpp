// Items and their stock: the one stock rule on a small fixture read by the
// items list, the balance panel, the stock card and the stock report; the
// item save, the guarded delete, the realignment of the document lines, the
// movements list and its CSV.
#include "AccountingFixture.h"
#include "data/StoredFigure.h"
#include "TenantCheck.h"

#include "accounting/AccountingArea.h"
#include "accounting/items/ArticoliTab.h"
#include "accounting/items/Items.h"
#include "accounting/stock/MagazzinoTab.h"
#include "accounting/window/MainContabilita.h"
#include "base/Clock.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/RegisterView.h"
#include "accounting/stock/Movements.h"
#include "accounting/stock/StockCard.h"
#include "accounting/stock/StockRule.h"
#include "data/NamedQuery.h"
#include "estate/Estate.h"
#include "estate/MonitoringEstate.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridValues.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "../../reports/ReportTestSupport.h"
#include "toolkit/sql/SqlHelpers.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

using namespace orv::accounting;
using namespace orv::accounting::stock;

namespace {

// Builds the expected figures from decimal text, so they are exact and don't pass through a
// double.
Decimal D(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// One item with a known stock, surrounded by records that must not count. Opening 10, document
// loads 4 + 20 = 24, document unloads 5 + 3 = 8 and app unloads 2 + 1 = 3 give 10 + 24 - 8 - 3 =
// 23, the figure most tests here come back to. Changing a quantity in SetUp therefore changes the
// expected values throughout the file.
class StockTest : public AccountingTest {
protected:
    // The second company. It has a document unload of 3 and, through its user, an app unload of 1,
    // which lets the company filters be told apart from no filter.
    static constexpr int kOther = 8;

    void SetUp() override {
        AccountingTest::SetUp();
        estate::Writer w(100);
        // The id is forced to kOther, so that the documents and the user that name this company
        // refer to a row that exists.
        estate::land::company(w, QStringLiteral("AZ8"), QStringLiteral("Podere Sant'Anna"), QStringLiteral("S.ANNA"),
                              {{"ID", kOther}, {"TIPO_AZIENDA", "PROPRIA"}});
        // Must come before the calls of line() and unload(), which put this id into their records.
        // The cost of 2.50 gives the stock's value: 23 x 2.50 = 57.50.
        item = estate::accounting::item(w, QStringLiteral("CONC"), QStringLiteral("CONCIME ORGANICO"),
                                        {{"UM", "KG"}, {"COSTO", "2.50"}, {"PREZZO", "4.00"}, {"ALIQUOTA_IVA", "4"},
                                         {"ABILITA_MAGAZZINO", "TRUE"}, {"GIACENZA_INIZIALE", "10"}});
        // Has no ABILITA_MAGAZZINO, yet it has an opening of 5 and, below, a load of 7. If the
        // switch were ignored it would show a stock of 12.
        off = estate::accounting::item(w, QStringLiteral("SERV"), QStringLiteral("SERVIZIO TRASPORTO"),
                                       {{"UM", "QTA"}, {"COSTO", "1"}, {"ALIQUOTA_IVA", "22"},
                                        {"GIACENZA_INIZIALE", "5"}});
        // An app unload names no company of its own: it belongs to the company of the user who
        // recorded it, hence one user for each company.
        user7 = estate::registries::appUser(w, QStringLiteral("Marco"), QStringLiteral("m@example.org"),
                                            {{"AZIENDA", kCompany}});
        user8 = estate::registries::appUser(w, QStringLiteral("Luca"), QStringLiteral("l@example.org"),
                                            {{"AZIENDA", kOther}});
        // The one movement of 2024. In the views of 2025 it is no longer a movement of its own but
        // part of what the year starts with.
        line(QStringLiteral("CARICO MAG"), {2024, 6, 1}, supplier, "4", "+ CARICO");
        line(QStringLiteral("FATTURA FOR"), {2025, 2, 1}, supplier, "20", "+ CARICO");
        line(QStringLiteral("FATTURA"), {2025, 3, 10}, customer, "5", "- SCARICO");
        line(QStringLiteral("DDT"), {2025, 4, 1}, customer, "3", "- SCARICO", kOther);
        // A pro-forma moves no stock. Its 100 is far larger than the real movements, so counting
        // it by mistake could not go unnoticed.
        line(QStringLiteral("PROFORMA"), {2025, 4, 5}, customer, "100", "NON MOVIMENTA");
        line(QStringLiteral("FATTURA FOR"), {2025, 2, 1}, supplier, "7", "+ CARICO", kCompany, off);
        unload({2025, 3, 15}, user7, "2");
        unload({2025, 5, 1}, user8, "1");
        // This unload and the two after it must not count: one already carries a document number,
        // one is deleted and one is of another kind of work. The amounts 50, 40 and 30 differ, so
        // a wrong total tells which of them was let in.
        unload({2025, 5, 2}, user7, "50", {{"NUMERO_DOC_INTERNO", "777"}});
        unload({2025, 5, 3}, user7, "40", {{"DATA_ELIMINAZIONE", QDateTime(QDate(2025, 5, 4), QTime(9, 0))}});
        unload({2025, 5, 5}, user7, "30", {{"TIPO_LAVORAZIONE", 5}});
    }

    // Writes one document line and returns its internal number. An art of 0 stands for the
    // fixture's main item; the quantity is passed as text, so it reaches the writer exactly as
    // typed.
    QString line(const QString& type, const QDate& day, qint64 party, const char* qty, const char* azione,
                 qint64 company = kCompany, qint64 art = 0) {
        estate::Writer w(100);
        // Taken from the database's generator, so that lines written by different tests or calls
        // don't share an internal number.
        const QString internal = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        // The counter is raised first: starting from 100, the first document is number 101.
        const int n = ++number;
        estate::accounting::documentLine(w, company, type, n, day, party,
                                         {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", QString::number(n)},
                                          {"ARTICOLO", art ? art : item}, {"UM", "KG"}, {"QUANTITA_ART", qty},
                                          {"PREZZO_ART", "4"}, {"IMPORTO_ART", "0"}, {"AZIONE", azione}});
        return internal;
    }

    // Writes an app unload of the main item at ten in the morning of the given day. The fields in
    // more are put in last and replace the defaults of the same name, which is how a caller
    // changes the kind of work or the item.
    void unload(const QDate& day, qint64 user, const char* qty, estate::Row more = {}) {
        estate::Writer w(100);
        estate::Row r{{"TIPO_LAVORAZIONE", 122}, {"ARTICOLO", item}, {"QUANTITA", qty}};
        for (auto it = more.begin(); it != more.end(); ++it)
            r.insert(it.key(), it.value());
        estate::monitoring::event(w, QDateTime(day, QTime(10, 0)), 701, user, r);
    }

    // Ids given by the database during SetUp; 0 means not yet created.
    qint64 item = 0, off = 0, user7 = 0, user8 = 0;
    int number = 100;
};

} // namespace

// Checks each part of the stock on its own, not just the result, so that two errors that cancel
// each other out are still seen. The parts must satisfy 10 + loads - unloads - app = stock in
// every case.
TEST_F(StockTest, RuleOnTableOfScopes) {
    TenantCheck check;
    struct Case {
        const char* name;
        // Filled as company, an unused middle field and the last day counted; a company of 0 and a
        // missing date set no limit.
        StockScope scope;
        // The opening of 10 is not shared out between companies: company 8 has 10 + 0 - 3 - 1 = 6
        // and company 7 has 10 + 24 - 5 - 2 = 27, so the two add up to 33 and not to 23. The date
        // cases fall on either side of a movement: by 12 March the app unload of the 15th is not
        // counted, giving 29, and by the 31st it is, giving 27.
        const char *loads, *unloads, *app, *stock;
    } cases[] = {
        {"tutto", {}, "24", "8", "3", "23"},
        {"azienda 7", {kCompany}, "24", "5", "2", "27"},
        {"azienda 8", {kOther}, "0", "3", "1", "6"},
        {"fino al 12/03/2025", {0, {}, {2025, 3, 12}}, "24", "5", "0", "29"},
        {"fino al 31/03/2025", {0, {}, {2025, 3, 31}}, "24", "5", "2", "27"},
        {"fino al 31/12/2024", {0, {}, {2024, 12, 31}}, "4", "0", "0", "14"},
        {"azienda 8 fino al 30/04/2025", {kOther, {}, {2025, 4, 30}}, "0", "3", "0", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemStock s = itemStock(item, c.scope);
        EXPECT_TRUE(s.enabled);
        EXPECT_EQ(s.initial, D("10"));
        EXPECT_EQ(s.loads, D(c.loads));
        EXPECT_EQ(s.unloads, D(c.unloads));
        EXPECT_EQ(s.appUnloads, D(c.app));
        EXPECT_EQ(s.stock, D(c.stock));
    }
    // Stock disabled: no stock whatever the documents hold.
    const ItemStock s = itemStock(off);
    // The opening of 5 and the load of 7 exist in the database, but with stock switched off even
    // the loads are reported as zero.
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.stock, Decimal());
    EXPECT_EQ(s.loads, Decimal());
}

// The same stock is worked out in four places, the items list, the balance panel, the card and the
// report. This test ties them to one another, so that a change to the rule in just one of them
// fails here.
TEST_F(StockTest, ListPanelCardAndReportAgree) {
    TenantCheck check;
    QVariantMap binds;
    NamedQuery list(items::itemsListQuery({}, binds));
    list.open(true);
    Decimal listed, listedOff, value;
    // One pass over the list picks out both items by id, because the order of the rows is not part
    // of what is tested.
    for (int r = 0; r < list.count(); ++r) {
        if (list.value(r, QStringLiteral("ID")).toLongLong() == item) {
            listed = Decimal::fromVariant(list.value(r, QStringLiteral("GIACENZA_ATTUALE")));
            value = Decimal::fromVariant(list.value(r, QStringLiteral("VALORE_MAG")));
        }
        if (list.value(r, QStringLiteral("ID")).toLongLong() == off)
            listedOff = Decimal::fromVariant(list.value(r, QStringLiteral("GIACENZA_ATTUALE")));
    }
    EXPECT_EQ(listed, D("23"));
    // The stock at cost price: 23 x 2.50 = 57.50. The sale price of 4.00 plays no part in it.
    EXPECT_EQ(value, D("57.5"));
    EXPECT_EQ(listedOff, Decimal());

    const Balance b = balanceOf(item);
    EXPECT_EQ(b.stock, listed);
    // The panel's parts must also add up to its total: 10 + 24 - 8 - 3 = 23.
    EXPECT_EQ(b.initial + b.loads - b.unloads - b.appUnloads, b.stock);

    const QList<CardRow> card = stockCard(item, 2025, QDate(2025, 12, 31));
    // The closing row is recognised by its action text, and its absence is checked before the
    // iterator is used.
    const auto atDate = std::find_if(card.begin(), card.end(),
                                     [](const CardRow& r) { return r.azione == cardAtDateText(); });
    ASSERT_NE(atDate, card.end());
    EXPECT_EQ(atDate->qta, listed);

    QString tooLarge;
    // Closes the report at the end of the year, after the last movement of the fixture, so its
    // figures can be compared with those of the list, which is read without a date.
    const auto rows = stockReportRows({0, {}, QDate(2025, 12, 31)}, StockOrder::Alfabetico, &tooLarge);
    EXPECT_TRUE(tooLarge.isEmpty());
    bool found = false;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const auto v = [&](const char* f) { return rows->value(i, QLatin1String(f)); };
        // The item without stock management must have no row at all in the report, not a row with
        // zero.
        EXPECT_NE(v("ID").toLongLong(), off);
        if (v("ID").toLongLong() != item)
            continue;
        found = true;
        EXPECT_EQ(Decimal::fromVariant(v("GIACENZA_ATTUALE")), listed);
        EXPECT_EQ(Decimal::fromVariant(v("TOT_CARICO")), D("24"));
        // The report puts both kinds of unload in one total: 8 from documents and 3 from the app.
        EXPECT_EQ(Decimal::fromVariant(v("TOT_SCARICO")), D("11"));
        EXPECT_EQ(Decimal::fromVariant(v("VALORE_MAGAZZINO")), D("57.5"));
    }
    // The checks above run only for the item's own row; without this one, a report that lacked the
    // row would pass.
    EXPECT_TRUE(found);
}

// The card of one company, newest row first. Unloads are negative, so the rows under the first add
// up to it: -2 - 5 + 20 + 10 + 4 = 27. The load of June 2024 appears as the warehouse's opening of
// 4, and the unloads of company 8 are absent.
TEST_F(StockTest, CardRowsOfTheYear) {
    const QList<CardRow> card = stockCard(item, 2025, QDate(2025, 12, 31), kCompany);
    QStringList got;
    for (const CardRow& r : card)
        got << QStringLiteral("%1|%2|%3").arg(r.dataDoc.toString(Qt::ISODate), r.azione, r.qta.toString(0));
    // The space at the end of "+ GIACENZA INI " belongs to the text the card gives, so it must
    // stay in the expected value.
    EXPECT_EQ(got, (QStringList{QStringLiteral("2025-12-31|GIAC. ALLA DATA|27"),
                                QStringLiteral("2025-03-15|- DA APP|-2"),
                                QStringLiteral("2025-03-10|- SCARICO DOC|-5"),
                                QStringLiteral("2025-02-01|+ CARICO DOC|20"),
                                QStringLiteral("2025-01-01|+ GIACENZA INI |10"),
                                QStringLiteral("2025-01-01|+ MAGAZZINO INI |4")}));
    // Row 2 is the unload of the customer's invoice, the row where a party and an internal number
    // can be checked. value() gives an empty row when the card is shorter, so the check fails
    // without reading past the end.
    EXPECT_EQ(card.value(2).nomeCliFor, QStringLiteral("IL CALICE"));
    EXPECT_FALSE(card.value(2).numeroDocInterno.isEmpty());
}

// For a year before the first movement the card still has its closing row and the two opening
// ones: 10 at the date, 10 of opening and 0 carried in from earlier years. An item without stock
// management gets no rows, not even these.
TEST_F(StockTest, CardBeforeAnyMovementHasOpeningRowsOnly) {
    const QList<CardRow> card = stockCard(item, 2023, QDate(2023, 12, 31));
    ASSERT_EQ(card.size(), 3);
    EXPECT_EQ(card[0].azione, cardAtDateText());
    EXPECT_EQ(card[0].qta, D("10"));
    EXPECT_EQ(card[1].nomeCliFor, cardIniText());
    EXPECT_EQ(card[1].qta, D("10"));
    EXPECT_EQ(card[2].nomeCliFor, cardMagIniText());
    EXPECT_EQ(card[2].qta, Decimal());
    EXPECT_TRUE(stockCard(off, 2025, QDate(2025, 12, 31)).isEmpty());
}

// An app unload past what the program computes with: the movements, which
// add the unloads of a day up, are refused naming it, never counting it as 0.
TEST_F(StockTest, AnAppUnloadPastWhatTheProgramComputesWithRefusesTheMovementsNamingIt) {
    // The quantity is 10 to the 15th, which the message must write in full with its thousands
    // separators.
    unload(QDate(2025, 6, 3), user7, "1000000000000000");
    MovementFilter f;
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 12, 31);
    try {
        movements(f);
        // Reached only if movements() returns normally; the refusal has to come as an exception,
        // not as a shorter list.
        ADD_FAILURE() << "the movements were listed";
    } catch (const db::FigureNotRead& e) {
        // Checks the text before and after the second name in quotes, leaving that name itself
        // open. The day of the unload must be in the message, so that the user can find the
        // record.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("«Quantità» degli scarichi APP di «")) &&
                    e.text().contains(QStringLiteral("» del 03/06/2025: la cifra 1.000.000.000.000.000 è oltre")))
            << e.text().toStdString();
    }
}

// Goes from the whole year to narrower filters. The rows come by item, kind and day, so the app
// unloads stand before the DDT and the invoices, with 2 of 15 March ahead of 1 of 1 May. The load
// of 4 is missing because it belongs to 2024.
TEST_F(StockTest, MovementsListAndFilters) {
    TenantCheck check;
    MovementFilter f;
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 12, 31);
    QList<QVariantMap> rows = movements(f);
    QStringList kinds;
    for (const QVariantMap& r : rows)
        kinds << r.value(QStringLiteral("TIPO_DOC")).toString() + QLatin1Char(':') +
                     Decimal::fromVariant(r.value(QStringLiteral("QUANTITA_ART"))).toString(0);
    // No pro-forma, no item without stock, no imported, deleted or other unloads.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("DA APP NON IMP:2"), QStringLiteral("DA APP NON IMP:1"),
                                  QStringLiteral("DDT:3"), QStringLiteral("FATTURA:5"),
                                  QStringLiteral("FATTURA FOR:20")}));
    // A kind and a party filter keep the app unloads.
    f.tipoDoc = QStringLiteral("FATTURA");
    // The invoice of 5 is the one document that matches both kind and party; with the two app
    // unloads that makes three rows.
    f.cliFor = customer;
    rows = movements(f);
    EXPECT_EQ(rows.size(), 3);
    // A company filter applies to the unloads through their user.
    f = {};
    // The filter has just been emptied to drop the kind and the party, so the period has to be set
    // again.
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 12, 31);
    f.company = kOther;
    rows = movements(f);
    // The DDT of 3 and the app unload of 1. The unload is first in the order, and its quantity
    // stands in SCARICO without a sign.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("NOME_AZ")).toString(), QStringLiteral("S.ANNA"));
    EXPECT_EQ(Decimal::fromVariant(rows[0].value(QStringLiteral("SCARICO"))), D("1"));
}

// The statement the movements were read with before the unloads were added
// up per farm in memory and the lines found by their date.
QString movementsSqlBefore(const MovementFilter& f, QVariantMap& binds) {
    // The names are given here without the colon that the statement writes before them. Those
    // bound only under a condition below are added together with the text that uses them, so text
    // and binds keep matching.
    binds.insert(QStringLiteral("ACCOUNT"), accountUtente());
    binds.insert(QStringLiteral("DA"), f.from);
    binds.insert(QStringLiteral("A"), f.to);
    binds.insert(QStringLiteral("TIPO_APP"), appUnloadKind());
    binds.insert(QStringLiteral("AZIONE_APP"), appUnloadAction());
    // One set of conditions for each half of the union. Company and item narrow both halves, kind
    // and party just the documents, which is why the app unloads stay in the list under those two
    // filters.
    QString docWhere, appWhere;
    if (!f.tipoDoc.isEmpty()) {
        docWhere += QStringLiteral(" AND D.TIPO_DOC = :TIPO");
        binds.insert(QStringLiteral("TIPO"), f.tipoDoc);
    }
    // A document has its own company, while an unload takes that of its user; the same bind serves
    // both.
    if (f.company > 0) {
        docWhere += QStringLiteral(" AND D.AZIENDA = :AZ");
        appWhere += QStringLiteral(" AND U.AZIENDA = :AZ");
        binds.insert(QStringLiteral("AZ"), f.company);
    }
    if (f.cliFor > 0) {
        docWhere += QStringLiteral(" AND D.CLI_FOR = :CF");
        binds.insert(QStringLiteral("CF"), f.cliFor);
    }
    if (f.item > 0) {
        docWhere += QStringLiteral(" AND D.ARTICOLO = :ART");
        appWhere += QStringLiteral(" AND E.ARTICOLO = :ART");
        binds.insert(QStringLiteral("ART"), f.item);
    }
    const QString day = appUnloadDay();
    // Joins the document lines to the app unloads, which are summed by day, company and farm. A
    // place with two farms matches two rows of PODERE, so its unloads come out once for each. The
    // CASTs give both halves the same types. All five texts go into a single arg() call, which
    // replaces the markers in one pass and so doesn't touch a percent sign inside an inserted
    // text.
    return QStringLiteral(
               "SELECT M.* FROM ("
               "SELECT D.AZIENDA, AZ.NOME_BREVE AS NOME_AZ, AZ.COLORE, D.ANNO, CAST(D.TIPO_DOC AS VARCHAR(32)) AS TIPO_DOC, "
               "D.NR_DOC_FINALE AS NUMERO_DOC, D.NUMERO_DOC_INTERNO, D.DATA_DOC, D.CLI_FOR, C.NOME_BREVE AS NOME_CLIFOR, "
               "D.ARTICOLO, A.ID AS ID_ART, A.CODICE AS COD_ART, A.DESCRIZIONE AS NOME_ART, A.GIACENZA_INIZIALE, "
               "D.UM, CAST(D.QUANTITA_ART AS DECIMAL(18,4)) AS QUANTITA_ART, "
               "CAST(D.PREZZO_ART AS DECIMAL(18,4)) AS PREZZO_ART, CAST(D.IMPORTO_ART AS DECIMAL(18,4)) AS IMPORTO_ART, "
               "CAST(D.AZIONE AS VARCHAR(32)) AS AZIONE, "
               "CAST(CASE WHEN D.AZIONE = '+ CARICO' THEN D.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS CARICO, "
               "CAST(CASE WHEN D.AZIONE = '- SCARICO' THEN D.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS SCARICO "
               "FROM DOCUMENTI_GEST D "
               "JOIN ARTICOLI A ON A.ID = D.ARTICOLO AND A.ACCOUNT = :ACCOUNT "
               "JOIN ANACLIFOR C ON C.ID = D.CLI_FOR AND C.ACCOUNT = :ACCOUNT "
               "LEFT JOIN AZIENDA AZ ON AZ.ID = D.AZIENDA AND AZ.ACCOUNT = :ACCOUNT "
               "WHERE D.ACCOUNT = :ACCOUNT AND A.ABILITA_MAGAZZINO = 'TRUE' AND D.AZIONE IS NOT NULL "
               "AND D.AZIONE <> 'NON MOVIMENTA' AND D.DATA_DOC >= :DA AND D.DATA_DOC <= :A%1 "
               "UNION ALL "
               "SELECT U.AZIENDA, AZU.NOME_BREVE, AZU.COLORE, EXTRACT(YEAR FROM %3), CAST(:TIPO_APP AS VARCHAR(32)), "
               "NULL, NULL, %3, NULL, AZL.NOME_BREVE, "
               "E.ARTICOLO, A.ID, A.CODICE, A.DESCRIZIONE, A.GIACENZA_INIZIALE, "
               "A.UM, CAST(SUM(E.QUANTITA) AS DECIMAL(18,4)), CAST(A.PREZZO AS DECIMAL(18,4)), "
               "CAST(SUM(E.QUANTITA) * COALESCE(A.COSTO, 0) AS DECIMAL(18,2)), CAST(:AZIONE_APP AS VARCHAR(32)), "
               "CAST(0 AS DECIMAL(18,4)), CAST(SUM(E.QUANTITA) AS DECIMAL(18,4)) "
               "FROM EVENTO E "
               "JOIN ARTICOLI A ON A.ID = E.ARTICOLO AND A.ACCOUNT = :ACCOUNT "
               "LEFT JOIN UTENTE U ON U.ID = E.UTENTE "
               "LEFT JOIN AZIENDA AZU ON AZU.ID = U.AZIENDA AND AZU.ACCOUNT = :ACCOUNT "
               "LEFT JOIN PODERE P ON P.LUOGO = E.LUOGO AND P.ACCOUNT = :ACCOUNT "
               "LEFT JOIN AZIENDA AZL ON AZL.ID = P.AZIENDA AND AZL.ACCOUNT = :ACCOUNT "
               "WHERE %4 AND A.ABILITA_MAGAZZINO = 'TRUE' AND %5%2 "
               "GROUP BY U.AZIENDA, AZU.NOME_BREVE, AZU.COLORE, %3, AZL.NOME_BREVE, E.ARTICOLO, A.ID, A.CODICE, "
               "A.DESCRIZIONE, A.GIACENZA_INIZIALE, A.UM, A.PREZZO, A.COSTO"
               ") M ORDER BY M.ID_ART, M.TIPO_DOC, M.DATA_DOC")
        .arg(docWhere, appWhere, day, appUnloadCondition(), appUnloadPeriod(QStringLiteral("MV"), f.from, f.to, binds));
}

// The movements are those of that statement: the same rows with the same
// values and types, in the same order of item, kind and day, over unloads on
// a place of two farms (counted for each), on a place of one, without a place,
// two of a day added up, and every filter.
TEST_F(StockTest, TheMovementsAreThoseOfTheStatementOfBefore) {
    // Adds the records that make the two ways of reading most likely to differ. The unloads of 1
    // June on the shared place, 1.5 and 2.25, must become 3.75 on a row for each of its two farms;
    // the one of an item without stock management must appear nowhere. The fixture's own unloads
    // are written without a place.
    estate::Writer w(100);
    const qint64 two = estate::land::place(w, QStringLiteral("LU71"), QStringLiteral("Due poderi"), QStringLiteral("DUE"));
    estate::land::farm(w, kCompany, two, QStringLiteral("PO71"), QStringLiteral("Primo"));
    estate::land::farm(w, kOther, two, QStringLiteral("PO72"), QStringLiteral("Secondo"));
    const qint64 one = estate::land::place(w, QStringLiteral("LU72"), QStringLiteral("Un podere"), QStringLiteral("UNO"));
    estate::land::farm(w, kOther, one, QStringLiteral("PO73"), QStringLiteral("Terzo"));
    unload({2025, 6, 1}, user7, "1.5", {{"LUOGO", two}});
    unload({2025, 6, 1}, user7, "2.25", {{"LUOGO", two}});
    unload({2025, 6, 1}, user8, "4", {{"LUOGO", one}});
    unload({2025, 6, 2}, user7, "0.125", {{"LUOGO", one}});
    unload({2025, 6, 2}, user7, "3", {{"ARTICOLO", off}});
    // Puts the type's name before the value, so that a number and the same digits held as text
    // count as different, and a null is not mistaken for an empty text.
    const auto cell = [](const QVariant& v) {
        return QString::fromLatin1(v.metaType().name()) + QLatin1Char(':') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
    };
    // Turns rows into lines of text over the given columns, used once with all the columns and
    // once with just those of the order.
    const auto text = [&](const QList<QVariantMap>& rows, const QStringList& columns) {
        QStringList out;
        for (const QVariantMap& r : rows) {
            QStringList c;
            for (const QString& k : columns)
                c << cell(r.value(k));
            out << c.join(QLatin1Char('|'));
        }
        return out;
    };
    MovementFilter all;
    all.from = QDate(2024, 1, 1);
    all.to = QDate(2025, 12, 31);
    std::vector<std::pair<const char*, MovementFilter>> filters{{"all", all}};
    // Each filter starts again from the full period, so what an earlier one set does not carry
    // over.
    MovementFilter f = all;
    f.company = kOther;
    filters.emplace_back("company", f);
    f = all;
    f.item = item;
    filters.emplace_back("item", f);
    f = all;
    f.tipoDoc = QStringLiteral("FATTURA");
    f.cliFor = customer;
    filters.emplace_back("kind and party", f);
    f = all;
    // The latest movements of the fixture and of this test are of 2 June, so starting there leaves
    // one day and, of its two unloads, the 0.125 of the item with stock.
    f.from = QDate(2025, 6, 2);
    filters.emplace_back("one day", f);
    for (const auto& [name, filter] : filters) {
        SCOPED_TRACE(name);
        QVariantMap binds;
        const QList<QVariantMap> before = MDBData().readRows(DbRole::Main, movementsSqlBefore(filter, binds), binds);
        QList<QVariantMap> now;
        {
            // The check lives in a block of its own, so that it covers movements() and not the
            // statement read for comparison just before.
            TenantCheck check;
            now = movements(filter);
            EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
        }
        // Two empty lists would be equal and prove nothing, and first() needs a row.
        ASSERT_FALSE(before.isEmpty());
        const QStringList columns = before.first().keys();
        // The keys of a QVariantMap come out sorted by name, so this compares which columns there
        // are, not their position in the statement.
        EXPECT_EQ(now.first().keys(), columns);
        QStringList a = text(now, columns), b = text(before, columns);
        // The statement orders by item, kind and day and leaves rows that agree on all three in no
        // fixed order. Sorting both sides first compares their content without depending on it.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        const QStringList order{QStringLiteral("ID_ART"), QStringLiteral("TIPO_DOC"), QStringLiteral("DATA_DOC")};
        // The order is checked here on the unsorted rows, over just the three columns that define
        // it.
        EXPECT_EQ(text(now, order), text(before, order));
    }
}

// The party's short name holds both difficulties at once: a semicolon, which would split the field
// unless it is quoted, and an accented letter, which shows the encoding of the file.
TEST_F(StockTest, CsvQuotesAndWindows1252) {
    estate::Writer w(100);
    const qint64 odd = estate::registries::party(w, QStringLiteral("C9"), QStringLiteral("Rossi; Società"),
                                                 QStringLiteral("ROSSI; più"), QStringLiteral("CLIENTE"), {});
    line(QStringLiteral("FATTURA"), {2025, 6, 1}, odd, "1", "- SCARICO");
    MovementFilter f;
    // The period is the single day of the line, so this also shows that both of its ends are
    // included.
    f.from = QDate(2025, 6, 1);
    f.to = QDate(2025, 6, 1);
    const QList<QVariantMap> rows = movements(f);
    ASSERT_EQ(rows.size(), 1);
    prompter->answers = {false};
    QStringList progress;
    const QString name = movementsCsvName({}, {}, f.from, f.to);
    // With no company and no party given, the name says all of them; the dates are written with
    // dots, as slashes cannot be part of a file name.
    EXPECT_EQ(name, QStringLiteral("Tutte_Azi_Tutti_Cli_For_01.06.2025_01.06.2025_"));
    ASSERT_TRUE(exportMovementsCsv(name, rows, [&](const QString& t) { progress << t; }));
    EXPECT_EQ(progress.last(), QStringLiteral("...."));
    // The export is given the name without an extension and adds it itself.
    QFile file(QDir(tmpFolder()).filePath(name + QStringLiteral(".csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("AZIENDA CHE;AZIENDA DOVE;TIPO DOC;N. DOC;DATA DOC;ANNO;NOME_ART;UM;QUANTITA_ART;"
                                 "PREZZO_ART;IMPORTO_ART;CARICO;SCARICO\r\n"));
    // Compared as bytes and not as decoded text: ù is the single byte F9 in Windows-1252, while
    // UTF-8 would write two.
    EXPECT_TRUE(bytes.contains("LE CRETE;\"ROSSI; pi\xf9\";FATTURA;"));
    // No rows: no file, the message.
    EXPECT_FALSE(exportMovementsCsv(QStringLiteral("vuoto"), {}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato"));
}

// Follows one item through a refused save, a first save that adds a row and a second that updates
// it. The number of rows in ARTICOLI shows after each step whether a row was added.
TEST_F(StockTest, ItemSaveFindsItsRowById) {
    TenantCheck check;
    const auto count = [] {
        return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"));
    };
    const Decimal before = count();
    items::ItemLogic logic;
    // Loaded without an id, the logic holds a new item.
    ASSERT_TRUE(logic.load());
    // Missing data: the four lines, nothing saved.
    EXPECT_FALSE(items::saveItem(logic, {}));
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \n- Codice ART Azienda\n"
                             "- Descrizione ART Azienda\n- Aliquota IVA\n- Unità di Misura\n"));
    // A code another item has, even one no filter shows: refused.
    items::ItemPanel p;
    p.codice = QStringLiteral("CONC");
    p.descrizione = QStringLiteral("NUOVO CONCIME");
    p.iva = QStringLiteral("22");
    p.um = QStringLiteral("KG");
    EXPECT_FALSE(items::saveItem(logic, p));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Codice già utilizzato dall'Articolo CONCIME ORGANICO"));
    EXPECT_EQ(count(), before);
    // The description of another item overwrites nothing: a new row.
    p.codice = QStringLiteral("CONC2");
    p.descrizione = QStringLiteral("CONCIME ORGANICO");
    // The panel has one field for a rate and for an exemption. A text that is not a rate ends up
    // in TIPO_ESENZIONE_IVA, as checked below.
    p.iva = QStringLiteral("ESENTE ART 15");
    // Typed in the Italian way, with a dot for the thousands and a comma for the decimals; it must
    // be stored as 1234.5.
    p.prezzo = QStringLiteral("1.234,50");
    EXPECT_TRUE(items::saveItem(logic, p));
    EXPECT_EQ(count(), before + Decimal(1));
    // The other item has the same description, and its code must not have changed: the row to
    // write is chosen by id and not by description.
    EXPECT_EQ(getFieldsWhere(QStringLiteral("CODICE"), QStringLiteral("ARTICOLI"), Where().eq(QStringLiteral("ID"), item)),
              QStringLiteral("CONC"));
    // After the first save the logic knows the id of the new row, and with it the second save
    // below finds the row instead of adding another.
    const Where mine = Where().eq(QStringLiteral("ID"), logic.id());
    EXPECT_EQ(getFieldsWhere(QStringLiteral("TIPO_ESENZIONE_IVA"), QStringLiteral("ARTICOLI"), mine),
              QStringLiteral("ESENTE ART 15"));
    // MAX over the one row of this id simply returns its price, as a number.
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("MAX"), QStringLiteral("PREZZO"), QStringLiteral("ARTICOLI"), mine),
              D("1234.5"));
    // Saving the same item again keeps its own code.
    EXPECT_TRUE(items::saveItem(logic, p));
    EXPECT_EQ(count(), before + Decimal(1));
    // A system item keeps code and description, takes the new price.
    items::ItemLogic sys;
    ASSERT_TRUE(sys.load(904));
    // Starts from the stored values, so the save below differs from them just in the three fields
    // changed here.
    items::ItemPanel s = sys.panel();
    EXPECT_EQ(s.iva, QStringLiteral("22"));
    s.codice = QStringLiteral("ALTRO");
    s.descrizione = QStringLiteral("ALTRA DESCRIZIONE");
    s.prezzo = QStringLiteral("12,50");
    // The save succeeds even though two of the changes are not taken: code and description are
    // kept without a refusal, and the price is written.
    EXPECT_TRUE(items::saveItem(sys, s));
    const Where w904 = Where().eq(QStringLiteral("ID"), 904);
    EXPECT_EQ(getFieldsWhere(QStringLiteral("CODICE"), QStringLiteral("ARTICOLI"), w904), QStringLiteral("RICAMBI"));
    EXPECT_EQ(getValueFieldsWhere(QStringLiteral("MAX"), QStringLiteral("PREZZO"), QStringLiteral("ARTICOLI"), w904),
              D("12.5"));
}

// The item's texts are stored whole: one longer than its column is refused
// naming the field (its caption on screen), and nothing is written.
TEST_F(StockTest, AnItemsTextLongerThanItsColumnIsRefusedNamingTheField) {
    const auto count = [] {
        return getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("ID"), QStringLiteral("ARTICOLI"));
    };
    const Decimal before = count();
    // The limit is asked of the database, so the test keeps working when a column is widened.
    const auto limit = [](const char* c) {
        return columnTextLength(ColumnRef{DbRole::Main, QStringLiteral("ARTICOLI"), QString::fromLatin1(c)});
    };
    const struct {
        const char* name;
        // A pointer to the panel's member, which lets one loop fill a different field in each
        // case.
        QString items::ItemPanel::*text;
        const char* column;
        const char* named;
    } cases[] = {
        {"code", &items::ItemPanel::codice, "CODICE", "«Codice»"},
        {"description", &items::ItemPanel::descrizione, "DESCRIZIONE", "«Descrizione»"},
        {"category", &items::ItemPanel::categoria, "CATEGORIA", "«Categoria - Raggruppamento»"},
        {"note", &items::ItemPanel::note, "NOTE", "«Note Interne»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a known length the text built below would be one character long and would test
        // nothing.
        ASSERT_GT(limit(c.column), 0);
        items::ItemLogic logic;
        ASSERT_TRUE(logic.load());
        items::ItemPanel p;
        p.codice = QStringLiteral("LUNGO");
        p.descrizione = QStringLiteral("ARTICOLO LUNGO");
        p.iva = QStringLiteral("22");
        p.um = QStringLiteral("KG");
        // One character over the limit, put in place of the valid value. The other required fields
        // are filled in, so the length is the one reason left to refuse the save.
        p.*(c.text) = QString(limit(c.column) + 1, QLatin1Char('X'));
        EXPECT_FALSE(items::saveItem(logic, p));
        EXPECT_TRUE(prompter->lastMessage().contains(QString::fromUtf8(c.named))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(count(), before);
    }
}

// deleteRefusal returns the reason an item cannot be deleted, and an empty text when it can. The
// cases are a system item, an item used by documents, an unused one and one used by an app event
// alone.
TEST_F(StockTest, DeleteGuard) {
    EXPECT_EQ(items::deleteRefusal(904), QStringLiteral("Record non Modificabile"));
    EXPECT_EQ(items::deleteRefusal(item), QStringLiteral("ID movimentato.\nEliminazione Impossibile."));
    estate::Writer w(100);
    const qint64 unused = estate::accounting::item(w, QStringLiteral("LIB"), QStringLiteral("LIBERO"));
    EXPECT_EQ(items::deleteRefusal(unused), QString());
    // An item only an app event uses is used too.
    const qint64 onApp = estate::accounting::item(w, QStringLiteral("APP"), QStringLiteral("SOLO APP"));
    estate::monitoring::event(w, QDateTime(QDate(2025, 1, 2), QTime(8, 0)), 701, user7, {{"ARTICOLO", onApp}});
    EXPECT_FALSE(items::deleteRefusal(onApp).isEmpty());
}

TEST_F(StockTest, RealignmentPerKindLeavesProformaAlone) {
    estate::Writer w(100);
    // An item of its own, so that the counts below are exactly the nine lines written here.
    const qint64 x = estate::accounting::item(w, QStringLiteral("X"), QStringLiteral("ARTICOLO X"));
    // The first four kinds load, the next four unload and the pro-forma moves nothing. The lines
    // are read back by id, so this order is also that of the expected actions; a new kind needs
    // its place in both lists.
    const char* kinds[] = {"FATTURA FOR", "DDT FOR", "NOTA CREDITO", "CARICO MAG", "FATTURA",
                           "DDT",         "NOTA CREDITO FOR", "SCARICO MAG", "PROFORMA"};
    // Every line starts as not moving stock, so an action found later was put there by the
    // realignment.
    for (const char* k : kinds)
        line(QString::fromLatin1(k), {2025, 7, 1}, customer, "1", "NON MOVIMENTA", kCompany, x);
    const auto actions = [&] {
        QStringList out;
        for (const QVariantMap& r : DBData::instance().readRows(
                 DbRole::Main,
                 QStringLiteral("SELECT TIPO_DOC, AZIONE FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT AND ARTICOLO = :A "
                                "ORDER BY ID"),
                 {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("A"), x}}))
            out << r.value(QStringLiteral("AZIONE")).toString();
        return out;
    };
    // The value returned is the number of lines written: the eight kinds that move stock, without
    // the pro-forma.
    EXPECT_EQ(items::realignStock(x, true), 8);
    EXPECT_EQ(actions(), (QStringList{"+ CARICO", "+ CARICO", "+ CARICO", "+ CARICO", "- SCARICO", "- SCARICO",
                                      "- SCARICO", "- SCARICO", "NON MOVIMENTA"}));
    // Switching stock off writes all nine lines, including the pro-forma, which already had that
    // action; the count is therefore not one of lines that changed.
    EXPECT_EQ(items::realignStock(x, false), 9);
    EXPECT_EQ(actions().count(QStringLiteral("NON MOVIMENTA")), 9);
    // The other items' lines are left alone.
    EXPECT_EQ(itemStock(item).stock, D("23"));
    EXPECT_EQ(items::realignQuestion(QStringLiteral("ARTICOLO X"), true),
              QStringLiteral("VUOI MODIFICARE IL MAGAZZINO ANCHE NEI\nDOCUMENTI GIA' REGISTRATI COME "
                             "** MOVIMENTA MAGAZZINO **?  \n\n\tPer l'Articolo    \tARTICOLO X"));
}

// The rows printed for an item must add up to its stock at the end of the period. For all
// companies that is -1 - 3 - 2 - 5 + 20 + 10 + 4 = 23. For company 8 the opening stays 10, the
// amount carried in is 0 because the load of 2024 is not its own, and the sum is 10 - 3 - 1 = 6.
TEST_F(StockTest, ItemDetailRowsSumToTheStock) {
    TenantCheck check;
    struct Case {
        const char* name;
        // 0 stands for all the companies.
        qint64 company;
        QStringList rows;   // date|action|company|quantity|value, newest first
    } cases[] = {
        {"tutte le aziende",
         0,
         {QStringLiteral("2025-05-01|- DA APP NON IMP|S.ANNA|-1|-2.50"),
          QStringLiteral("2025-04-01|- SCARICO|S.ANNA|-3|-7.50"),
          QStringLiteral("2025-03-15|- DA APP NON IMP|LE CRETE|-2|-5.00"),
          QStringLiteral("2025-03-10|- SCARICO|LE CRETE|-5|-12.50"),
          QStringLiteral("2025-02-01|+ CARICO DOC.|LE CRETE|20|50.00"),
          QStringLiteral("2025-01-01|+ GIACENZA INI||10|25.00"),
          QStringLiteral("2025-01-01|+ MAGAZZINO INI||4|10.00")}},
        {"azienda 8",
         kOther,
         {QStringLiteral("2025-05-01|- DA APP NON IMP|S.ANNA|-1|-2.50"),
          QStringLiteral("2025-04-01|- SCARICO|S.ANNA|-3|-7.50"),
          QStringLiteral("2025-01-01|+ GIACENZA INI||10|25.00"),
          QStringLiteral("2025-01-01|+ MAGAZZINO INI||0|0.00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovementFilter scope;
        scope.company = c.company;
        scope.from = QDate(2025, 1, 1);
        scope.to = QDate(2025, 12, 31);
        QString refusal;
        const auto rows = itemDetailRows(item, scope, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        QStringList got;
        Decimal total;
        for (int i = 0; i < rows->rowCount(); ++i) {
            QVariantMap r;
            // Reads the columns by the names the source itself lists, then looks them up in the
            // map.
            for (const QString& f : rows->fieldNames())
                r.insert(f, rows->value(i, f));
            const Decimal qta = Decimal::fromVariant(r.value(QStringLiteral("QTA")));
            // QTA has its sign, so adding the rows up gives the stock directly.
            total = total + qta;
            EXPECT_EQ(r.value(QStringLiteral("PRODOTTO")).toString(), QStringLiteral("CONCIME ORGANICO"));
            EXPECT_EQ(r.value(QStringLiteral("UM")).toString(), QStringLiteral("KG"));
            got << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.value(QStringLiteral("DATA_DOC")).toDate().toString(Qt::ISODate),
                            r.value(QStringLiteral("AZIONE")).toString().trimmed(),
                            r.value(QStringLiteral("NOME_AZIENDA_CHE")).toString(), qta.toString(0),
                            Decimal::fromVariant(r.value(QStringLiteral("COSTO_EURO"))).toString(2));
        }
        // The two opening rows share the period's first day: compare them unordered.
        std::sort(got.end() - 2, got.end());
        EXPECT_EQ(got, c.rows);
        // The stock rule is asked with the same company and the same last day, so the detail is
        // compared with it and not with a figure written by hand.
        EXPECT_EQ(total, itemStock(item, {c.company, {}, scope.to}).stock);
    }
}

TEST_F(StockTest, ItemDetailPrint) {
    // Taken by reference: the device and the file set here are those the print uses, so they have
    // to be set before stampaMag is called.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppStampaProd"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("movimentazione.pdf"));
    MovementFilter scope;
    scope.from = QDate(2025, 1, 1);
    scope.to = QDate(2025, 12, 31);
    ASSERT_TRUE(stampaMag(item, scope, nullptr)) << prompter->lastMessage().toStdString();
    const QString text = flat(pdfText(rep.pdfFileName));
    // The space after "Quantità netta: 23 " keeps a longer number such as 230 from matching. The
    // value is again 23 x 2.50.
    for (const char* expected : {"MOVIMENTAZIONE PRODOTTI", "CONCIME ORGANICO", "+ GIACENZA INI", "+ MAGAZZINO INI",
                                 "+ CARICO DOC.", "- DA APP NON IMP", "S.ANNA", "Quantità netta: 23 ",
                                 "Valore €: 57,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // No item, and an item without stock or unloads in the period.
    EXPECT_FALSE(stampaMag(0, scope, nullptr));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Articolo Selezionato."));
    // The item has a load in this period, but with stock management off there is nothing to print,
    // so the print is refused with a message.
    EXPECT_FALSE(stampaMag(off, scope, nullptr));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Record Trovato."));
}

// The colour rule takes a field name and a way to read the row, so it is tested without a database
// or a grid. A stock of zero is green and just a negative one is red, whereas an opening of zero
// or null is red. VALORE_MAG follows the sign of the stock and not its own: a value of 5 with a
// stock of -2 is red. Other fields get an invalid colour.
TEST(ItemsGrid, ColoursByField) {
    struct Case {
        const char* field;
        QVariantMap row;
        QColor expected;
    } cases[] = {
        {"MAGAZZINO_ABILITATO", {{"MAGAZZINO_ABILITATO", "SI"}}, gridvalues::kGreen},
        {"MAGAZZINO_ABILITATO", {{"MAGAZZINO_ABILITATO", "NO"}}, gridvalues::kRed},
        {"ATR_ABILITATA", {{"ATR_ABILITATA", "SI"}}, gridvalues::kGreen},
        {"APP_ABILITATA", {{"APP_ABILITATA", "NO"}}, gridvalues::kRed},
        {"GIACENZA_ATTUALE", {{"GIACENZA_ATTUALE", "-0.01"}}, gridvalues::kRed},
        {"GIACENZA_ATTUALE", {{"GIACENZA_ATTUALE", "0"}}, gridvalues::kGreen},
        {"VALORE_MAG", {{"GIACENZA_ATTUALE", "-2"}, {"VALORE_MAG", "5"}}, gridvalues::kRed},
        {"VALORE_MAG", {{"GIACENZA_ATTUALE", "3"}, {"VALORE_MAG", "0"}}, gridvalues::kGreen},
        {"GIACENZA_INIZIALE", {{"GIACENZA_INIZIALE", "0"}}, gridvalues::kRed},
        {"GIACENZA_INIZIALE", {{"GIACENZA_INIZIALE", QVariant()}}, gridvalues::kRed},
        {"GIACENZA_INIZIALE", {{"GIACENZA_INIZIALE", "0.5"}}, gridvalues::kGreen},
        {"DESCRIZIONE", {{"DESCRIZIONE", "SI"}, {"GIACENZA_ATTUALE", "-1"}}, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + QVariant(c.row).toString().toStdString());
        const QVariantMap row = c.row;
        EXPECT_EQ(items::itemCellColour(QString::fromLatin1(c.field),
                                        [&](const QString& f) { return row.value(f); }),
                  c.expected);
    }
}

TEST_F(StockTest, TabsShowTheRuleAndTheCard) {
    // Set before the window is built, so that a tab that takes its period from today's date starts
    // from 2025.
    Clock::set(QDateTime(QDate(2025, 12, 31), QTime(10, 0)));
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita w(nullptr);
    w.resize(1366, 740);
    w.show();
    QApplication::processEvents();
    auto* art = w.findChild<items::ArticoliTab*>();
    auto* mag = w.findChild<MagazzinoTab*>();
    ASSERT_NE(art, nullptr);
    ASSERT_NE(mag, nullptr);

    // Items: the row of the item, its panel, its card.
    w.PageControl1->setCurrentWidget(art);
    int row = -1;
    // Found by id; the row is used again below to ask for the colour of one of its cells.
    for (int r = 0; r < art->dbgArticoli->rowCount(); ++r)
        if (art->dbgArticoli->idAt(r).toLongLong() == item)
            row = r;
    ASSERT_GE(row, 0);
    art->dbgArticoli->selectRow(row);
    art->copiaArticolo();
    EXPECT_EQ(art->eCodiceArt->text(), QStringLiteral("CONC"));
    EXPECT_EQ(art->eGiacenzaAttuale->text(), QStringLiteral("23"));   // a quantity, as the list shows it
    // The grid paints by the items' rule: stock enabled in green.
    auto* look = static_cast<ColorGridDelegate*>(art->dbgArticoli->dbg->itemDelegate());
    // The delegate is asked directly for the look of the cell, so the test reads no painted
    // pixels.
    EXPECT_EQ(look->lookAt(art->dbgArticoli->model().index(row, 7)).font, gridvalues::kGreen);
    art->tsVediMagArticoli->setChecked(true);
    QApplication::processEvents();
    // The closing row, the load of 20, the unloads of 5, 3, 2 and 1 and the two opening rows make
    // eight.
    EXPECT_EQ(art->dbgMagArticoli->rowCount(), 8);
    EXPECT_EQ(art->dbgMagArticoli->item(0, 2)->text(), QStringLiteral("23"));
    // The filter by description.
    art->eDescARTF->setText(QStringLiteral("SERVIZIO"));
    // The filter is run by hand after the text is set, so the test does not wait for the field to
    // start it.
    art->filtraArt();
    EXPECT_EQ(art->dbgArticoli->rowCount(), 1);
    art->imgResetARTClick();
    EXPECT_GT(art->dbgArticoli->rowCount(), 1);
    // Pictures of the window are saved only when this variable names a folder; the other checks
    // don't depend on it.
    const QString out = qEnvironmentVariable("ORV_ACCOUNTING_SCREENSHOTS");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        // The filter and its reset have filled the list again, so the row found earlier may no
        // longer be the item's.
        for (int r = 0; r < art->dbgArticoli->rowCount(); ++r)
            if (art->dbgArticoli->idAt(r).toLongLong() == item)
                art->dbgArticoli->selectRow(r);
        art->copiaArticolo();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("accounting-articoli.png"))));
    }

    // Movements of the year with the balance panel.
    w.PageControl1->setCurrentWidget(mag);
    // The same five movements of 2025 that the test of the list expects, here with the period the
    // tab opens with.
    EXPECT_EQ(mag->dbgMag->rowCount(), 5);
    // Leaving the detail view brings up the balance panel, whose labels are checked next.
    mag->tsVediDettaglioMag->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(mag->gbRiepilogoArtMag->isVisible());
    // The panel writes two decimals, unlike the item's field and card above, where the same stock
    // is "23". The app unloads are shown with a minus sign.
    EXPECT_EQ(mag->lbAttuale->text(), QStringLiteral("23,00"));
    EXPECT_EQ(mag->lbApp->text(), QStringLiteral("-3,00"));
    if (!out.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QDir(out).filePath(QStringLiteral("accounting-movimenti-magazzino.png"))));
    }
    Clock::reset();
}

// Checks that the demo data hold an item whose stock has all its parts: 200 + 500 - 300 - 75 =
// 325. A change to the demo's movements of this item has to be carried over to these figures.
TEST_F(AccountingTest, DemoEstateHasAnItemInStock) {
    const QDate today(2025, 11, 20);
    Clock::set(QDateTime(today, QTime(10, 0)));
    estate::Writer w(100);
    estate::buildEstate(w, estate::EstateSize::Demo, today);
    // The clock is needed just while the estate is built; the stock below is asked without a date,
    // so it does not depend on today.
    Clock::reset();
    const qint64 pellet =
        DBData::instance()
            .scalar(DbRole::Main, QStringLiteral("SELECT ID FROM ARTICOLI WHERE ACCOUNT = 100 AND CODICE = 'CONC-PELLET'"))
            .toLongLong();
    // A code that is not found gives 0, and the test stops here instead of reporting five wrong
    // figures.
    ASSERT_GT(pellet, 0);
    const ItemStock s = itemStock(pellet);
    EXPECT_EQ(s.initial, D("200"));
    EXPECT_EQ(s.loads, D("500"));
    EXPECT_EQ(s.unloads, D("300"));
    EXPECT_EQ(s.appUnloads, D("75"));
    EXPECT_EQ(s.stock, D("325"));
}

} } // namespace ORV_FILE_NS
