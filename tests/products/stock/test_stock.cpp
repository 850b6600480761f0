// The one stock rule: the available quantity, the ledger of a year and the
// stock column of the lists over one fixture, for products and fertilisers.
#include "ProductsFixture.h"

#include "data/NamedQuery.h"
#include "data/StoredFigure.h"
#include "products/stock/Stock.h"
#include "products/stock/StockPrints.h"
#include "reports/RowSource.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QTableView>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

namespace {

using E = StockEstate;

// Account 100 is the one under test, and account 200 gets products and movements of its own, so a
// stock query that forgot the account would show in the figures or in the ids it finds.
class StockTest : public ProductsTest {
protected:
    void SetUp() override {
        ProductsTest::SetUp();
        E::build(100);
        E::buildOther(200);
    }
    // The stock functions take ids as text, where an empty text means all companies or no
    // treatment left out. The cases write 0 for that, and these two helpers translate it.
    static QString company(int c) { return c ? QString::number(c) : QString(); }
    static QString treatment(int t) { return t ? QString::number(t) : QString(); }
};

// The available quantity and the ledger's current-stock row on the same
// question: they differ only by the app unloads of the day asked, which the
// available quantity leaves out.
TEST_F(StockTest, TheAvailableQuantityFollowsEveryVariantOfTheRule) {
    struct Case {
        const char* name;
        QDate day;
        int company;
        // When false, no app unload is counted, whatever its day: 53.5 + 1 + 1.5 = 56. The ledger
        // has no such switch, so its figure stays the same.
        bool app;
        int leftOut;
        const char* available;
        const char* current;   // the ledger's current-stock row of the same question (app always on)
    };
    // Initial 10; documents +20 (B, 20/11/2023), +50 (A, 10/02), -8 (B, 05/03), an order of 99;
    // treatments -7 (A, 01/06/2023), -6 (stored by A for B, 10/04), -3 (B, today);
    // pending app unloads -1 (A, 30/12/2023), -1.5 (B, 20/04), -2 (A, today 8:00).
    const QList<Case> cases = {
        {"today, all companies", E::today(), 0, true, 0, "53.5", "51.5"},
        {"today, app unloads off", E::today(), 0, false, 0, "56", "51.5"},
        {"the day before", E::today().addDays(-1), 0, true, 0, "56.5", "56.5"},
        {"on the day of the load", QDate(2024, 2, 10), 0, true, 0, "72", "72"},
        {"the day before the load", QDate(2024, 2, 9), 0, true, 0, "22", "22"},
        {"last day of last year", QDate(2023, 12, 31), 0, true, 0, "22", "22"},
        {"on the day of an app unload", QDate(2023, 12, 30), 0, true, 0, "23", "22"},
        {"before everything", QDate(2023, 1, 1), 0, true, 0, "10", "10"},
        {"company A (its store fed B's treatment)", E::today(), E::kCompanyA, true, 0, "46", "44"},
        {"company B", E::today(), E::kCompanyB, true, 0, "17.5", "17.5"},
        {"company A, app unloads off", E::today(), E::kCompanyA, false, 0, "47", "44"},
        {"treatment left out", E::today(), 0, true, E::kTreatmentForB, "59.5", "57.5"},
        {"company A, treatment left out", E::today(), E::kCompanyA, true, E::kTreatmentForB, "52", "50"},
        {"today's treatment left out", E::today(), E::kCompanyB, true, E::kTreatmentToday, "20.5", "20.5"},
    };
    // Products and fertilisers have the same movements in the estate, so one table of cases serves
    // both and any difference between the two paths shows up.
    for (const E::Kind& k : E::kinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // Asked at 18:00, although today's app unload is from 8:00: it is left out by its day
            // and not by its hour. The initial 10 counts in full for each company, so A's 44 and
            // B's 17.5 add up to 61.5 and not to 51.5.
            EXPECT_EQ(getQTAProdottoDisponibile(QDateTime(c.day, QTime(18, 0)), QString::fromLatin1(k.name), k.id,
                                                company(c.company), false, c.app, treatment(c.leftOut)),
                      D(c.available));
            // The ledger is asked at midnight and still counts the unload made at 8:00 that day,
            // so here too the day decides and not the time.
            const auto rows = k.name == QLatin1String("FITO")
                                  ? movimentiMagFITO(QString::number(k.id), company(c.company), c.day.year(),
                                                     QDateTime(c.day, QTime(0, 0)), treatment(c.leftOut))
                                  : movimentiMagFERTI(QString::number(k.id), company(c.company), c.day.year(),
                                                      QDateTime(c.day, QTime(0, 0)), treatment(c.leftOut));
            ASSERT_FALSE(rows.isEmpty());
            // The current-stock row is dated 31 December and comes first.
            EXPECT_EQ(rows.first().azione, kLedgerCurrent);
            // The row carries the last day of the year even when the question stops earlier. The
            // date only puts it at the top, and the stock is that of the day asked.
            EXPECT_EQ(rows.first().date, QDate(c.day.year(), 12, 31));
            EXPECT_EQ(rows.first().um, "TOT");
            EXPECT_EQ(rows.first().qta.value(), D(c.current));
            // The other rows add up to it.
            Decimal sum;
            // A ledger whose rows did not add up to its first line would have lost or doubled a
            // movement, so this holds for each case and not only for the round figures.
            for (int i = 1; i < rows.size(); ++i)
                sum += rows[i].qta.value();
            EXPECT_EQ(sum, rows.first().qta.value());
        }
    }
}

TEST_F(StockTest, TheLedgerOfTheYearShowsEachKindOfRowNewestFirst) {
    using R = std::tuple<QDate, QString, QString, const char*, QString>;
    // The last row gathers the movements of earlier years, 20 - 7 - 1 = 12, and the product's
    // initial 10 has a row of its own above it. On the same day the app unload comes before the
    // treatment, and only documents carry a number. The order of 99 has no row.
    const QList<R> expected = {
        {QDate(2024, 12, 31), kLedgerCurrent, "TOT", "51.5", ""},
        {QDate(2024, 5, 15), kLedgerApp, "KG", "-2", ""},
        {QDate(2024, 5, 15), kLedgerTreatment, "KG", "-3", ""},
        {QDate(2024, 4, 20), kLedgerApp, "KG", "-1.5", ""},
        {QDate(2024, 4, 10), kLedgerTreatment, "KG", "-6", ""},
        {QDate(2024, 3, 5), kLedgerUnload, "KG", "-8", "D2"},
        {QDate(2024, 2, 10), kLedgerLoad, "KG", "50", "D1"},
        {QDate(2024, 1, 1), kLedgerInitial, "KG", "10", ""},
        {QDate(2024, 1, 1), kLedgerOpening, "KG", "12", ""},
    };
    for (const E::Kind& k : E::kinds()) {
        SCOPED_TRACE(k.name);
        const auto rows = k.name == QLatin1String("FITO")
                              ? movimentiMagFITO(QString::number(k.id), {}, 2024, QDateTime(E::today(), QTime(10, 0)), {})
                              : movimentiMagFERTI(QString::number(k.id), {}, 2024, QDateTime(E::today(), QTime(10, 0)), {});
        // Checked first and with an assertion, since the loop reads both lists by the same index.
        ASSERT_EQ(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].date, std::get<0>(expected[i]));
            EXPECT_EQ(rows[i].azione, std::get<1>(expected[i]));
            EXPECT_EQ(rows[i].um, std::get<2>(expected[i]));
            EXPECT_EQ(rows[i].qta.value(), D(std::get<3>(expected[i])));
            EXPECT_EQ(rows[i].numeroDocInterno, std::get<4>(expected[i]));
        }
    }
}

// All the movements are before 2025, so they go into the opening row: 12 from 2023, then 50 - 8 -
// 6 - 1.5 - 3 - 2, which makes 41.5. With the initial 10 that is 51.5 again.
TEST_F(StockTest, AYearWithoutMovementsGivesThreeRowsThatAddUp) {
    // A QDateTime made of a valid date and an empty time stands for midnight of that day.
    const auto rows = movimentiMagFITO(QString::number(E::kFito), {}, 2025, QDateTime(QDate(2025, 6, 1), QTime()), {});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].azione, kLedgerCurrent);
    EXPECT_EQ(rows[0].qta.value(), D("51.5"));
    EXPECT_EQ(rows[1].azione, kLedgerInitial);
    EXPECT_EQ(rows[1].qta.value(), D("10"));
    EXPECT_EQ(rows[2].azione, kLedgerOpening);
    EXPECT_EQ(rows[2].qta.value(), D("41.5"));
}

// An opening stock past what the program computes with: the ledger shows it
// and the current stock whole, and the quantity available, which a treatment
// computes with, is refused naming the product, never read as 0.
TEST_F(StockTest, AnOpeningStockPastTheRangeShowsWholeAndRefusesTheAvailableQuantity) {
    // Past what the program computes with, and at the column's top, where
    // the engine's own sums stopped (the ledger lost its rows, the
    // available quantity said the product was missing).
    const struct {
        // Goes into the product's initial stock as the database writes it, and the next two fields
        // are how the program must show it. The current stock is this figure plus the 41.5 of the
        // movements: 9000000000000000 + 41.5 ends in 041,5.
        const char* opening;
        const char* initial;
        const char* current;
    } cases[] = {{"9000000000000000", "9.000.000.000.000.000", "9.000.000.000.000.041,5"},
                 {"9223372036854775.807", "9.223.372.036.854.775,807", "9.223.372.036.854.817,307"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET GIACENZA_INIZIALE = :G, COSTO = 0 WHERE ID = :ID"),
                        {{QStringLiteral("G"), QString::fromLatin1(c.opening)}, {QStringLiteral("ID"), E::kFito}});
        const auto rows = movimentiMagFITO(QString::number(E::kFito), {}, 2025, QDateTime(QDate(2025, 6, 1), QTime()), {});
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0].azione, kLedgerCurrent);
        // The quantity is compared through its shown text and not through value() as in the other
        // tests, because the figure is past what the program computes with.
        EXPECT_EQ(rows[0].qta.shownAtLeast(0), QString::fromUtf8(c.current));
        EXPECT_EQ(rows[1].azione, kLedgerInitial);
        EXPECT_EQ(rows[1].qta.shownAtLeast(0), QString::fromUtf8(c.initial));
        // The movement print shows it whole too.
        QString refusal;
        // The refusal is handed back through the last argument, and an empty text means the print
        // was not refused. The place of the row is not fixed, so all the quantities are gathered
        // and the expected one is looked for among them.
        const auto printed = movementPrintRows(StockKind::Fito, E::kFito, 2025, QDate(2025, 6, 1), {}, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        QStringList quantities;
        for (int r = 0; r < printed->rowCount(); ++r)
            quantities << db::figure(printed->value(r, QStringLiteral("QTA"))).shownAtLeast(0);
        EXPECT_TRUE(quantities.contains(QString::fromUtf8(c.initial))) << quantities.join(", ").toStdString();
        // And the stock print its stock.
        const auto stock = stockPrintRows(StockKind::Fito, StockPrintMode::Giacenze, QDate(2025, 6, 1), {}, &refusal);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        QStringList stocks;
        // The print lists other products as well, so only RAMATO is kept. Comparing the whole list
        // also shows that it has exactly one row.
        for (int r = 0; r < stock->rowCount(); ++r)
            if (stock->value(r, QStringLiteral("DESCRIZIONE")).toString() == QLatin1String("RAMATO"))
                stocks << db::figure(stock->value(r, QStringLiteral("GIACENZA_ATTUALE"))).shownAtLeast(0);
        EXPECT_EQ(stocks, QStringList{QString::fromUtf8(c.current)});
        try {
            // The result is not used: the call must throw before giving one. A stock of 0 returned
            // here would let a treatment be computed on a false figure.
            getQTAProdottoDisponibile(QDateTime(E::today(), QTime(10, 0)), "FITO", E::kFito, {}, false, true, {});
            ADD_FAILURE() << "the stock was read";
        } catch (const db::FigureNotRead& e) {
            // Only the first ten characters of the figure are compared, such as 9.223.372., so the
            // message may quote the stock with or without the movements.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Giacenza di prodotto «RAMATO»: la cifra ") +
                                            QString::fromUtf8(c.initial).left(10)))
                << e.text().toStdString();
        }
    }
}

// The lists' stock counts every movement: it equals the ledger's current
// stock at a day after the last movement.
TEST_F(StockTest, TheListsStockAgreesWithTheLedger) {
    for (const char* name : {"SQLFitoCON_TC", "SQLFertilizzanti"}) {
        SCOPED_TRACE(name);
        // The product list is given a crop and a use of the product on that crop before it is
        // opened, while the fertiliser list is opened on the estate as it is.
        if (QLatin1String(name) == QLatin1String("SQLFitoCON_TC")) {
            estate::Writer w(100);
            estate::land::cropType(w, "VITE", {{"ID", 1001}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
            estate::products::cropUse(w, E::kRegistration, 1001, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 1169}});
        }
        auto q = MDBData().create(QString::fromLatin1(name));
        CustomOpenQuery(*q);
        q->fetchAll();
        ASSERT_EQ(q->count(), 1);
        // The lists include the app unload of today as well, so they match the ledger's 51.5 and
        // not the available 53.5.
        EXPECT_EQ(Decimal::fromVariant(q->value(0, QStringLiteral("GIACENZA"))), D("51.5"));
    }
    // The last movement is of 15 May 2024, so the end of that year takes in everything the lists
    // count.
    EXPECT_EQ(movimentiMagFITO(QString::number(E::kFito), {}, 2024, QDateTime(QDate(2024, 12, 31), QTime()), {})
                  .first()
                  .qta.value(),
              D("51.5"));
}

// A product that never moved keeps its row in the list, with its initial
// stock, beside one that moved.
TEST_F(StockTest, TheListKeepsAProductWithoutMovements) {
    estate::Writer w(100);
    estate::land::cropType(w, "VITE", {{"ID", 1001}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
    estate::products::cropUse(w, E::kRegistration, 1001, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 1169}});
    // The product gets an initial stock and a crop use but no movement. A list that joined the
    // movements strictly would drop it, and one that added up nothing but movements would show no
    // stock.
    estate::products::phytoProduct(w, "FT9", 99999, "AAA MAI MOSSO", "ZOLFO", {{"GIACENZA_INIZIALE", "7.25"}});
    estate::products::cropUse(w, 99999, 1001, 7, "OIDIO", {{"TIPO_COLTURA_ID_COMUNE", 1169}});
    auto q = MDBData().create(QStringLiteral("SQLFitoCON_TC"));
    CustomOpenQuery(*q);
    q->fetchAll();
    ASSERT_EQ(q->count(), 2);
    // The new product's name puts it first in the list, so the row that was there before is now
    // the second.
    EXPECT_EQ(q->value(0, QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("AAA MAI MOSSO"));
    EXPECT_EQ(Decimal::fromVariant(q->value(0, QStringLiteral("GIACENZA"))), D("7.25"));
    EXPECT_EQ(Decimal::fromVariant(q->value(1, QStringLiteral("GIACENZA"))), D("51.5"));
}

// An opening stock at its column's top beside the movements (41,5 net):
// the long list's stock is that sum whole, where the engine's own sum stops.
TEST_F(StockTest, TheLongListsStockOfAnOpeningStockAtItsTopIsWhole) {
    estate::Writer w(100);
    estate::land::cropType(w, "VITE", {{"ID", 1001}, {"ID_TIPO_COLTURA_COMUNE", 1169}});
    estate::products::cropUse(w, E::kRegistration, 1001, 7, "PERONOSPORA", {{"TIPO_COLTURA_ID_COMUNE", 1169}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET GIACENZA_INIZIALE = 9223372036854775.807 WHERE ID = :ID"),
                    {{QStringLiteral("ID"), E::kFito}});
    auto q = MDBData().create(QStringLiteral("SQLFitoCON_TC"));
    CustomOpenQuery(*q);
    q->fetchAll();
    ASSERT_EQ(q->count(), 1);
    // The same figure the ledger gives for this initial stock: 9223372036854775.807 + 41.5. The
    // list and the ledger must agree even where the sum no longer fits the column.
    EXPECT_EQ(db::figure(q->value(0, QStringLiteral("GIACENZA"))).shownAtLeast(0),
              QStringLiteral("9.223.372.036.854.817,307"));
}

// The form of the ledger function that fills a query already bound to a grid, used here for
// company B and the fertiliser.
TEST_F(StockTest, TheLedgerLoadsIntoAGridsQuery) {
    NamedQueryDef def;
    def.name = QStringLiteral("SQLMoviMag");
    // A placeholder statement on Firebird's one-row table. Its single field X must give way to the
    // ledger's own fields, which the last check confirms.
    def.sql = QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE");
    NamedQuery q(def);
    QTableView dbg;
    dbg.setModel(&q);
    movimentiMagFERTI(QString::number(E::kFerti), QString::number(E::kCompanyB), &dbg, 2024,
                      QDateTime(E::today(), QTime()), q, {});
    // Whatever the load does to the grid's painting, it must be on again at the end, for the view
    // and for its viewport, or the grid would stay frozen on the screen.
    EXPECT_TRUE(dbg.updatesEnabled());
    EXPECT_TRUE(dbg.viewport()->updatesEnabled());
    ASSERT_GT(q.count(), 2);
    EXPECT_EQ(q.value(0, QStringLiteral("AZIONE")).toString(), kLedgerCurrent);
    // Company B alone: 10 + 20 - 8 - 3 - 1.5 = 17.5, the same as in the cases of the available
    // quantity.
    EXPECT_EQ(Decimal::fromVariant(q.value(0, QStringLiteral("QTA"))), D("17.5"));
    EXPECT_EQ(q.fieldNames().mid(0, 5),
              QStringList({"DATA_DOC", "AZIONE", "UM", "QTA", "NUMERO_DOC_INTERNO"}));
}

// A product that cannot be found, or an id that is no number, must end in a StockError with a
// readable text. A quantity of 0 could be taken for an empty store.
TEST_F(StockTest, AnUnknownProductOrABadIdIsAClearError) {
    struct Case {
        const char* name;
        // The calls are kept as functions so that each one runs inside the try of the loop below
        // and not while the table is being built.
        std::function<void()> call;
        QString text;
    };
    // A product of another account gives the same message as one that does not exist. The id 3001
    // is a valid product but not a fertiliser, so the kind decides where an id is looked up.
    const QDateTime now(E::today(), QTime(10, 0));
    const QList<Case> cases = {
        {"unknown product", [&] { getQTAProdottoDisponibile(now, "FITO", 424242, {}, false, true, {}); },
         "Fitofarmaco n. 424242 non trovato."},
        {"another account's product", [&] { getQTAProdottoDisponibile(now, "FITO", 3901, {}, false, true, {}); },
         "Fitofarmaco n. 3901 non trovato."},
        {"unknown fertiliser", [&] { getQTAProdottoDisponibile(now, "FERTI", E::kFito, {}, false, true, {}); },
         "Fertilizzante n. 3001 non trovato."},
        {"unknown kind", [&] { getQTAProdottoDisponibile(now, "ARTICOLO", E::kFito, {}, false, true, {}); },
         "Tipo di prodotto non previsto: ARTICOLO"},
        {"company not a number", [&] { getQTAProdottoDisponibile(now, "FITO", E::kFito, "1 OR 1=1", false, true, {}); },
         "Azienda non valido: 1 OR 1=1"},
        {"ledger of an unknown fertiliser", [&] { movimentiMagFERTI("77", {}, 2024, now, {}); },
         "Fertilizzante n. 77 non trovato."},
        {"ledger without id", [&] { movimentiMagFITO("", {}, 2024, now, {}); }, "Identificativo mancante."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const StockError& e) {
            // The text is compared whole, and an exception of another type is not caught here, so
            // it fails the test.
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

// Decides whether a product can be deleted. Any trace of use counts, in treatments, plans, app
// events or documents, and even an app event that was cancelled keeps its product busy.
TEST_F(StockTest, IdBusyLooksAtTreatmentsPlannedEventsAndDocuments) {
    estate::Writer w(100);
    // Adds a product whose code, name and id all come from the same number, with no movement of
    // its own.
    auto product = [&](int id) {
        estate::products::phytoProduct(w, QStringLiteral("F%1").arg(id), id, QStringLiteral("P%1").arg(id), "X",
                                       {{"ID", id}});
    };
    for (int id : {3002, 3003, 3004, 3005})
        product(id);
    // 3002: a cancelled app event only; 3003: nothing; 3004: a planned
    // treatment; 3005: a document line.
    estate::monitoring::event(w, QDateTime(E::today(), QTime(9, 0)), 701, E::kUserA,
                              {{"FITOFARMACO", 3002}, {"QUANTITA", "1"}, {"DATA_ELIMINAZIONE", QDateTime(E::today(), QTime(10, 0))}});
    // A plan alone is enough to keep a product, although it has moved no stock yet.
    w.insert(QStringLiteral("TRATTAMENTI_PROG"), {{"DATA", E::today()}, {"FITOFARMACO", 3004}});
    estate::accounting::documentLine(w, E::kCompanyA, "DDT FOR", 90, E::today(), 0, {{"FITO", 3005}, {"QUANTITA_ART", "1"}});
    estate::accounting::documentLine(w, E::kCompanyA, "FATTURA FOR", 91, E::today(), 0, {{"ARTICOLO", 9001}});
    struct Case {
        const char* name;
        QString id;
        const char* field;
        bool busy;
    };
    // The field name decides which column is searched: 3005 is busy as a product and free as a
    // fertiliser. An id used only by another account, like one that does not exist, counts as
    // free.
    const QList<Case> cases = {
        {"used by treatments", QString::number(E::kFito), "FITOFARMACO", true},
        {"only a cancelled app event", "3002", "FITOFARMACO", true},
        {"used by nothing", "3003", "FITOFARMACO", false},
        {"a planned treatment", "3004", "FITOFARMACO", true},
        {"a document line", "3005", "FITOFARMACO", true},
        {"an id that does not exist", "424242", "FITOFARMACO", false},
        {"a fertiliser", QString::number(E::kFerti), "FERTILIZZANTE", true},
        {"a product id read as a fertiliser", "3005", "FERTILIZZANTE", false},
        {"an item of a document", "9001", "ARTICOLO", true},
        {"another account's use only", "3903", "FITOFARMACO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idBusyFitoFertiArt(c.id, QString::fromLatin1(c.field), false), c.busy);
    }
    // With false as last argument the question is silent even when the answer is yes. With true
    // the same yes is also told to the user, as the next lines show.
    EXPECT_TRUE(prompter->messages.isEmpty());
    EXPECT_TRUE(idBusyFitoFertiArt("3002", "FITOFARMACO", true));
    EXPECT_EQ(prompter->lastMessage(), "ID movimentato.\r\nEliminazione Impossibile.");
    // An id that is not a plain number and a field outside the known ones are errors and not a
    // plain no, which would let a deletion go ahead.
    EXPECT_THROW(idBusyFitoFertiArt("3002 OR 1=1", "FITOFARMACO", false), DbError);
    EXPECT_THROW(idBusyFitoFertiArt("3002", "ATTREZZATURA", false), DbError);
}

} // namespace

} } // namespace ORV_FILE_NS
