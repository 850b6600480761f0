// Supplier orders and their summary: the missing items of a line, the VAT
// refusal, a second save editing its line, the totals on every line, the
// deletes restricted to the order, each action stored at once and the
// number given on closing, the order's print, the summary's filters and the mail of the
// order's PDF through a loopback relay with TLS.
#include "OrdersFixture.h"

#include "../../net/LocalServers.h"
#include "../../reports/ReportTestSupport.h"
#include "accounting/DocumentNumbers.h"
#include "base/Crypto.h"
#include "base/Installation.h"
#include "install/Connect.h"
#include "products/orders/OrdineFitoFerti.h"
#include "products/orders/OrdineFitoFertiLogic.h"
#include "products/orders/Ordini.h"
#include "products/ProductsArea.h"
#include "toolkit/OpenerIds.h"
#include "products/simulator/Simulatore.h"
#include "TenantCheck.h"
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "reports/ReportModule.h"
#include "toolkit/net/MailComposer.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <vector>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;
using E = OrdersEstate;

namespace {

// Common ground for the order and summary tests: ready-made header and line inputs, a row count by
// internal number, and orders written straight to the table. The ids come from the OrdersEstate
// constants, and the rows queried here belong to account 100.
class OrderTest : public OrdersTest {
protected:
    // With withOperator false the operator, licence number and licence date stay unset, which is
    // enough for a fertiliser line and too little for a product line. The date of 1 June 2024 sets
    // the year in which the order is numbered and the text of its reference.
    static OrderHeader header(bool withOperator = true) {
        OrderHeader h;
        h.azienda = E::kCompanyA;
        h.fornitore = E::kSupplier;
        h.pagamento = E::kPayment;
        h.data = QDate(2024, 6, 1);
        if (withOperator) {
            h.operatore = E::kOperator;
            h.numPatentino = QStringLiteral("PAT-77");
            h.dataPatentino = QStringLiteral("01/03/2020");
        }
        return h;
    }
    // The flag picks which id is filled and the other stays unset, so a line is a product or a
    // fertiliser, never both. Quantity and price are passed as typed text with a decimal comma, as
    // in "10,555".
    static OrderLineInput line(bool fito, qint64 id, const char* qta, const char* prezzo) {
        OrderLineInput l;
        (fito ? l.fito : l.ferti) = id;
        l.qta = QString::fromUtf8(qta);
        l.prezzo = QString::fromUtf8(prezzo);
        l.um = QStringLiteral("KG");
        return l;
    }
    // Committed rows, as a second connection would count them.
    static int committedRows(const QString& nDocInterno) {
        return rows(QStringLiteral("SELECT ID FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), nDocInterno}})
            .size();
    }
    // An order written directly (another company's or an earlier one).
    static void existingOrder(int company, int number, const QString& nDocInt, int year = 2024,
                              const char* type = "ORDINE A FOR") {
        // Writes one line dated 1 March of the given year, without going through the order logic.
        // The number is stored as passed, so a positive one counts as already assigned when the
        // next order is numbered. Type and year are parameters so that a test can place rows the
        // numbering has to ignore.
        estate::Writer w(100);
        estate::accounting::documentLine(w, company, QString::fromLatin1(type), number, QDate(year, 3, 1), E::kSupplier,
                                         {{"FITO", E::kFito}, {"AZIONE", "NON MOVIMENTA"}, {"QUANTITA_ART", "1"},
                                          {"NUMERO_DOC_INTERNO", nDocInt}, {"PAGAMENTO", E::kPayment},
                                          {"CAUSALE", 902}});
    }
};

TEST_F(OrderTest, FertiliserOnlyNeedsNoOperatorAProductDoes) {
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO DA ORDINI")));
    // Until closing, an order carries its internal number with a minus sign, so a provisional
    // number cannot be mistaken for an assigned one, which starts from 1.
    EXPECT_TRUE(o.nDoc.startsWith(QLatin1Char('-')));
    // With nothing filled in, the operator and licence are not asked for, because no product has
    // been chosen yet. The payment term is not in the list either: an order may be stored without
    // it.
    EXPECT_EQ(OrdineFitoFertiLogic::missingText(o.missingItems(OrderHeader{}, OrderLineInput{})),
              QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda\r\n- Fornitore\r\n"
                             "- Quantità da Ordinare\r\n- Prodotto (Fitofarmaco o Fertilizzante)"));
    EXPECT_TRUE(o.missingItems(header(false), line(false, E::kFerti, "5", "2")).isEmpty());
    // The line counts as stored from here on, and the later checks depend on it: missingItems
    // looks at what the order already holds as well as at the input.
    ASSERT_TRUE(o.saveLine(header(false), line(false, E::kFerti, "5", "2")));
    EXPECT_EQ(o.lbInsMod, QStringLiteral("Ultimo INSERIMENTO CONCIME TEST"));
    // Adding a product demands the operator and the licence.
    EXPECT_FALSE(o.saveLine(header(false), line(true, E::kFito, "3", "10")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n"
                                                      "- Operatore\r\n- Numero Patentino\r\n- Data Rilascio Patentino\r\n"));
    // The refused save left the order as it was: just the fertiliser line is there.
    EXPECT_EQ(o.lines().size(), 1);
    ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
    // Once the order holds a product, a later fertiliser line needs them too.
    EXPECT_TRUE(o.missingItems(header(false), line(false, E::kFerti, "1", "2")).contains(QStringLiteral("- Operatore")));
}

TEST_F(OrderTest, OperatorsWithAValidLicenceOnly) {
    estate::Writer w(100);
    // This licence runs out on 1 May 2024, a month before the date asked for below, so the
    // employee must not be offered.
    estate::registries::person(w, E::kCompanyA, "Verdi", "Anna", "DIPENDENTE",
                               {{"DATA_SCAD_PAT_FITO", QDate(2024, 5, 1)}});
    const QStringList ops = OrdineFitoFertiLogic::operatori(E::kCompanyA, QDate(2024, 6, 1));
    // The list opens with an empty entry for "no choice", and each operator is written as id,
    // hyphen, name. A company without a valid operator still gets the empty entry, as the next
    // check shows for company B.
    EXPECT_EQ(ops, QStringList({QString(), QStringLiteral("%1-Mario Rossi").arg(E::kOperator)}));
    EXPECT_EQ(OrdineFitoFertiLogic::operatori(E::kCompanyB, QDate(2024, 6, 1)), QStringList{QString()});
}

TEST_F(OrderTest, LineSaveEditsTotalsAndVatRefusal) {
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
    // The price has three decimals, so the amount has to be computed from the full price and not
    // from one cut to cents: 4 x 10,555 is 42,22, while 4 x 10,56 would give 42,24.
    ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10,555")));
    ASSERT_TRUE(o.saveLine(header(), line(false, E::kFerti, "10", "2")));
    // A second save of the product edits its line.
    ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "4", "10,555")));
    const QList<OrderLine> ls = o.lines();
    ASSERT_EQ(ls.size(), 2);
    // The product keeps its first place after the edit, with the new quantity 4 instead of 3 or a
    // sum of 7.
    EXPECT_EQ(ls[0].qta, D("4"));
    EXPECT_EQ(ls[0].importo, D("42.22"));            // 42,22 rounded to cents
    EXPECT_EQ(ls[0].imposta, D("9.2884"));           // 42,22 x 22% exact to four decimals
    EXPECT_EQ(ls[0].totale, D("51.5084"));
    EXPECT_EQ(ls[1].imposta, D("0.8"));              // 20 x 4%
    // The result is one text, tax then total, split by a semicolon and written with four decimals:
    // 1234,5 x 22% = 271,59 and 1234,5 + 271,59 = 1506,09. The total shows the thousands point.
    EXPECT_EQ(accounting::getImpostaImponieImposta(D("1234.5"), D("22")), QStringLiteral("271,5900;1.506,0900"));
    // DISTINCT folds lines with equal values into one row, so a single row in the result proves
    // that both lines carry the same document data. A line left with old totals would show up as a
    // second row.
    const auto r = rows(QStringLiteral("SELECT DISTINCT TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO, "
                                       "CAUSALE, AZIONE, RIFERIMENTO, ANNO FROM DOCUMENTI_GEST "
                                       "WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                        {{QStringLiteral("N"), o.nDocInterno}});
    ASSERT_EQ(r.size(), 1);   // the same totals on every line
    // 42,22 for the product plus 20 for the fertiliser.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("TOTALE_IMPONIBILE_DOC"))), D("62.22"));
    // The line taxes are added at four decimals and rounded once: 9,2884 + 0,8 = 10,0884, stored
    // as 10,09.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("TOTALE_IMPOSTA_DOC"))), D("10.09"));
    // 62,22 + 10,09 = 72,31. The same figure comes from rounding the sum of the exact line totals,
    // 51,5084 + 20,8 = 72,3084.
    EXPECT_EQ(Decimal::fromVariant(r[0].value(QStringLiteral("TOTALE_DOCUMENTO"))), D("72.31"));
    EXPECT_EQ(r[0].value(QStringLiteral("CAUSALE")).toInt(), 902);
    EXPECT_EQ(r[0].value(QStringLiteral("AZIONE")).toString(), QStringLiteral("NON MOVIMENTA"));
    // The reference is built from the order's date, and the order mail later uses it together with
    // the number to find the companies to name.
    EXPECT_EQ(r[0].value(QStringLiteral("RIFERIMENTO")).toString(), QStringLiteral("ORDFOR 01/06/2024"));
    // A product without VAT rate is refused and writes nothing.
    prompter->messages.clear();
    EXPECT_FALSE(o.saveLine(header(), line(true, E::kFitoNoVat, "1", "5")));
    EXPECT_EQ(prompter->messages.size(), 1);
    EXPECT_EQ(o.lines().size(), 2);
    // The header follows on every line.
    OrderHeader h = header();
    // The new date falls in another year on purpose: ANNO is not set by the caller and has to move
    // from 2024 to 2025 along with the date.
    h.data = QDate(2025, 1, 15);
    h.note = QStringLiteral("Consegna in cantina");
    ASSERT_TRUE(o.updateHeader(h));
    const auto after = rows(QStringLiteral("SELECT DISTINCT DATA_DOC, ANNO, NOTE FROM DOCUMENTI_GEST "
                                           "WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                            {{QStringLiteral("N"), o.nDocInterno}});
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].value(QStringLiteral("ANNO")).toInt(), 2025);
    EXPECT_EQ(after[0].value(QStringLiteral("NOTE")).toString(), QStringLiteral("Consegna in cantina"));
}

// Numbers run per document type, company and year, as the highest one in use plus one. Three of
// the four rows written first are decoys with higher numbers: another company (12), another year
// (30) and another type (40). Taking any of them into account would give something other than 8.
TEST_F(OrderTest, NumberOnClosing) {
    existingOrder(E::kCompanyA, 7, QStringLiteral("A7"));
    existingOrder(E::kCompanyB, 12, QStringLiteral("B12"));
    existingOrder(E::kCompanyA, 30, QStringLiteral("A30"), 2023);
    existingOrder(E::kCompanyA, 40, QStringLiteral("F40"), 2024, "FATTURA");
    EXPECT_EQ(accounting::GetNDocContabile(kTipoOrdine, QString(), E::kCompanyA, QDate(2024, 6, 1)), 8);
    // No order exists for 2022, so the count starts at 1.
    EXPECT_EQ(accounting::GetNDocContabile(kTipoOrdine, QString(), E::kCompanyA, QDate(2022, 6, 1)), 1);
    QString nDoc;
    {
        OrdineFitoFertiLogic o;
        ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
        nDoc = o.nDocInterno;
        ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
        // The stored number is compared with the negated internal number while the order is still
        // open; close() is the step that replaces it.
        EXPECT_EQ(rows(QStringLiteral("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                       {{QStringLiteral("N"), nDoc}})[0]
                      .value(QStringLiteral("NUMERO_DOC"))
                      .toLongLong(),
                  -nDoc.toLongLong());   // provisional until closing
        o.close();
        // The object takes over the assigned number as well, so a caller can show or print it
        // after closing.
        EXPECT_EQ(o.nDoc, QStringLiteral("8"));
    }
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    EXPECT_EQ(committedRows(nDoc), 1);
    // The number is read through the MainAux role, apart from the Main role whose transaction was
    // checked above, so it must be in the database and not just pending.
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                          "AND NUMERO_DOC_INTERNO = :N"),
                          {{QStringLiteral("N"), nDoc}})
                  .toInt(),
              8);
    // An order closed without lines leaves nothing.
    {
        OrdineFitoFertiLogic o;
        // Opening hands out an internal number but writes no row; rows appear with the first saved
        // line. Closing at this point has nothing to number.
        o.open(QStringLiteral("INSERIMENTO DA ORDINI"));
        nDoc = o.nDocInterno;
        o.close();
    }
    EXPECT_EQ(committedRows(nDoc), 0);
}

// The order stores per action: a second program sees each line as soon as it
// is saved, and a change or a delete as soon as it is made, while the dialog
// is still open; a dialog that never closes keeps what it stored, under its
// provisional number.
TEST_F(OrderTest, EachLineIsStoredAsItIsSaved) {
    // Gives the order's lines as one text, "product/fertiliser/quantity/number" for each,
    // separated by a blank. The missing id becomes 0 through COALESCE, because joining text with
    // NULL gives NULL and LIST would then drop the line.
    const auto seen = [](const QString& nDoc) {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT LIST(COALESCE(FITO, 0) || '/' || COALESCE(FERTI, 0) || '/' || QTA_STR || '/' "
                                   "|| NUMERO_DOC, ' ') FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), nDoc}})
            .toString();
    };
    QString nDoc, provisional;
    {
        OrdineFitoFertiLogic o;
        ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
        nDoc = o.nDocInterno;
        provisional = o.nDoc;
        ASSERT_TRUE(o.saveLine(header(false), line(false, E::kFerti, "5", "2")));
        // No transaction may stay open between two actions, or other programs would not see the
        // line while the dialog waits for the user.
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
        EXPECT_EQ(seen(nDoc), QStringLiteral("0/%1/5/%2").arg(E::kFerti).arg(provisional));
        // The same fertiliser again with quantity 7: the text below must show one entry changed
        // from 5 to 7, not a second entry.
        ASSERT_TRUE(o.saveLine(header(false), line(false, E::kFerti, "7", "2")));
        EXPECT_EQ(seen(nDoc), QStringLiteral("0/%1/7/%2").arg(E::kFerti).arg(provisional));
        OrderHeader h = header(false);
        h.note = QStringLiteral("Consegna lunedì");
        ASSERT_TRUE(o.updateHeader(h));
        EXPECT_EQ(MDBData()
                      .scalar(DbRole::MainAux, QStringLiteral("SELECT NOTE FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                              "AND NUMERO_DOC_INTERNO = :N"),
                              {{QStringLiteral("N"), nDoc}})
                      .toString(),
                  h.note);
        // Adding the product requires the operator and licence, hence the full header here after
        // the fertiliser was saved without them.
        ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
        // The flag has the same meaning as in line(): false takes the id as a fertiliser. The
        // product line has to survive the delete.
        o.deleteLine(false, E::kFerti);
        EXPECT_EQ(seen(nDoc), QStringLiteral("%1/0/3/%2").arg(E::kFito).arg(provisional));
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }   // never closed
    // Destroying the object without close() neither numbers the order nor removes it: the line is
    // still there under the negative number.
    EXPECT_EQ(seen(nDoc), QStringLiteral("%1/0/3/%2").arg(E::kFito).arg(provisional));
}

// A program that stopped after the order's first saved line left it with its
// provisional number: opened again and closed, the order takes its number
// then, and keeps it at every later closing.
TEST_F(OrderTest, AnOrderLeftProvisionalIsNumberedWhenClosedAgain) {
    // An assigned number 7 in the same company and year makes 8 the next free one.
    existingOrder(E::kCompanyA, 7, QStringLiteral("A7"));
    QString nDoc;
    {
        OrdineFitoFertiLogic o;
        ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
        nDoc = o.nDocInterno;
        ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
    }   // the program stopped here
    // LIST(DISTINCT ...) returns a single number as long as the order's lines agree, and would
    // show several values if closing had numbered just some of them.
    const auto stored = [&] {
        return scalar(QStringLiteral("SELECT LIST(DISTINCT NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                     "AND NUMERO_DOC_INTERNO = :N"),
                      {{QStringLiteral("N"), nDoc}})
            .toString();
    };
    EXPECT_EQ(stored(), QStringLiteral("-") + nDoc);
    // The first pass turns the provisional number into 8. The second finds 8 already assigned and
    // must keep it; numbering again would give 9.
    for (const char* seen : {"8", "8"}) {
        OrdineFitoFertiLogic m;
        // In MODIFICA an order is opened by its internal number, which stays the same when the
        // document number changes.
        ASSERT_TRUE(m.open(QStringLiteral("MODIFICA"), nDoc));
        m.close();   // nothing changed in the dialog
        EXPECT_EQ(m.nDoc, QLatin1String(seen));
        EXPECT_EQ(stored(), QLatin1String(seen));
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
    // The next order follows it.
    OrdineFitoFertiLogic next;
    // The order numbered late takes part in the count like any other: highest 8, so this one gets
    // 9.
    ASSERT_TRUE(next.open(QStringLiteral("INSERIMENTO DA ORDINI")));
    ASSERT_TRUE(next.saveLine(header(false), line(false, E::kFerti, "1", "2")));
    next.close();
    EXPECT_EQ(next.nDoc, QStringLiteral("9"));
}

// Two programs close new orders of one company and year at the same instant:
// each is a process of its own on the same installation, and each order
// takes a number of its own.
constexpr const char* kChildFolder = "ORV_ORDER_CHILD_FOLDER";
// These environment variables are how the parent test hands its data to the child process: the
// installation folder, the internal number of the order to close, and the starting instant in
// milliseconds since the epoch.
constexpr const char* kChildOrder = "ORV_ORDER_CHILD_ORDER";
constexpr const char* kChildStart = "ORV_ORDER_CHILD_START";

// Runs as the child half of the test below. It is a plain TEST without the orders fixture, because
// it must work on the parent's installation and not build one of its own. In a normal run the
// folder variable is not set and it skips itself.
TEST(OrderChild, ClosesItsOrderAtTheGivenInstant) {
    if (!qEnvironmentVariableIsSet(kChildFolder))
        GTEST_SKIP() << "only as a child of TwoProgramsClosingAtOnceNeverShareANumber";
    // The order of these steps matters: connections and session are dropped first, then the
    // installation is switched to the parent's folder, and the databases are connected last so
    // that they are those of that folder.
    DBData::shutdown();
    Session::reset();
    Installation::setCurrent(qEnvironmentVariable(kChildFolder));
    connectAccountDatabases(100);
    AreaRegistry areas;
    products::registerProductsArea(areas);
    accounting::registerAccountingArea(areas);
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("MODIFICA"), qEnvironmentVariable(kChildOrder)));
    // Both children wait on the machine's clock, which they share, in steps of 200 microseconds,
    // so their closings start almost together. The order is already open by then, leaving just the
    // closing to compete. A child that gets here after the instant closes at once.
    const qint64 start = qEnvironmentVariable(kChildStart).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < start)
        QThread::usleep(200);
    o.close();
    EXPECT_TRUE(o.closed());
    DBData::shutdown();
}

// Each round leaves two provisional orders, starts one child process for each and checks the
// numbers they end up with. Separate processes are needed so that nothing held in memory can keep
// the two closings apart; what does so has to work through the shared installation.
TEST_F(OrderTest, TwoProgramsClosingAtOnceNeverShareANumber) {
    existingOrder(E::kCompanyA, 4, QStringLiteral("A4"));
    const QString folder = Installation::current().folder();
    // Three rounds give the two closings more chances to overlap, since one round could pass by
    // lucky timing.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QStringList orders;
        for (int i = 0; i < 2; ++i) {
            OrdineFitoFertiLogic o;   // saved, then left for the other program to close
            ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
            ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "1", "10")));
            orders << o.nDocInterno;
        }
        // The 2,5 seconds leave the children time to start, connect and open their orders before
        // the common instant. With a shorter lead they would close one after the other and the
        // overlap would not be tried.
        const qint64 start = QDateTime::currentMSecsSinceEpoch() + 2500;
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QString& order : orders) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // If the parent runs as one shard of several, GoogleTest in the child would read the
            // same variables and might assign the one filtered test to another shard. The child
            // would then run nothing and still exit with 0.
            env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
            env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
            env.insert(QString::fromLatin1(kChildFolder), folder);
            env.insert(QString::fromLatin1(kChildOrder), order);
            env.insert(QString::fromLatin1(kChildStart), QString::number(start));
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::ForwardedChannels);
            // The child is this same test program, limited by the filter to the one test that
            // closes an order.
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=OrderChild.ClosesItsOrderAtTheGivenInstant")});
            children.push_back(std::move(child));
        }
        for (auto& child : children) {
            // Both children are already running, so waiting for them in turn does not put their
            // closings in sequence.
            ASSERT_TRUE(child->waitForFinished(60000));
            EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child->exitCode(), 0);
        }
        QList<int> numbers;
        // MIN would bring out a negative number if an order had been left provisional.
        for (const QString& order : orders)
            numbers << scalar(QStringLiteral("SELECT MIN(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                             "AND NUMERO_DOC_INTERNO = :N"),
                              {{QStringLiteral("N"), order}})
                           .toInt();
        // Either child may come first, so the numbers are compared as a sorted pair and not by
        // order.
        std::sort(numbers.begin(), numbers.end());
        // The highest number before the first round is 4 and each round uses two: 5 and 6, then 7
        // and 8, then 9 and 10. Besides a shared number, this also catches a gap.
        EXPECT_EQ(numbers, (QList<int>{5 + 2 * round, 6 + 2 * round}));
    }
}

TEST_F(OrderTest, DeletesStayInsideTheOrder) {
    // Another company's order with the same number and product.
    existingOrder(E::kCompanyB, 1, QStringLiteral("B1"));
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
    // One product and one fertiliser, so that after the single delete further down a line remains
    // for deleteDocument to remove.
    ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
    ASSERT_TRUE(o.saveLine(header(), line(false, E::kFerti, "3", "2")));
    o.close();
    OrdineFitoFertiLogic m;
    ASSERT_TRUE(m.open(QStringLiteral("MODIFICA"), o.nDocInterno));
    // Company B's number 1 does not count for company A, so both orders are number 1. Document
    // number, year and product are then the same in both, and a delete based on those alone would
    // hit company B too.
    EXPECT_EQ(m.nDoc, QStringLiteral("1"));
    EXPECT_EQ(m.header.operatore, std::optional<qint64>(E::kOperator));
    EXPECT_EQ(m.header.numPatentino, QStringLiteral("PAT-77"));
    m.deleteLine(true, E::kFito);
    EXPECT_EQ(m.lines().size(), 1);
    // The answers are used up in turn: the first question is refused and the second accepted, so
    // the same call is seen once returning false and once deleting.
    prompter->answers = {false, true};
    EXPECT_FALSE(m.deleteDocument(m.header, QStringLiteral("Agrofornitura"), QStringLiteral("Alta")));
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Sei SICURO di voler cancellare\r\n")));
    EXPECT_TRUE(m.deleteDocument(m.header, QStringLiteral("Agrofornitura"), QStringLiteral("Alta")));
    // Closing after the delete finds no lines to number and must not bring the order back.
    m.close();
    EXPECT_EQ(committedRows(o.nDocInterno), 0);
    EXPECT_EQ(committedRows(QStringLiteral("B1")), 1);
}

TEST_F(OrderTest, PrintReadsTheOrderBackAsText) {
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
    ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
    const QString pdf = inst->path(QStringLiteral("ordine.pdf"));
    // print() uses this same report object, found by its name, so setting the device and file here
    // sends the order to the PDF that the test reads.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppDocGest"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdf;
    ASSERT_TRUE(o.print());
    QString text = pdfText(pdf);
    // The order is still open and has a provisional number, so the print carries the verification
    // banner. After close() the same print must come without it.
    EXPECT_TRUE(text.contains(QStringLiteral("*** STAMPA DI VERIFICA ***"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RAMEICO TEST")));
    EXPECT_TRUE(text.contains(QStringLiteral("36,60")));   // 30 + 22%
    o.close();
    ASSERT_TRUE(o.print());
    // The second print goes to the same file, so the text has to be read again.
    text = pdfText(pdf);
    EXPECT_FALSE(text.contains(QStringLiteral("*** STAMPA DI VERIFICA ***")));
    // The folder and the report's device settings live outside the test object, so they are put
    // back for the tests that follow.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// Starts each test from one closed order of two lines, a product and a fertiliser. The list has
// one row per line, so the unfiltered year gives 2 rows for this single order.
class SummaryTest : public OrderTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the order below is saved with the ids of its
        // estate.
        OrderTest::SetUp();
        OrdineFitoFertiLogic o;
        ASSERT_TRUE(o.open(QStringLiteral("INSERIMENTO")));
        ASSERT_TRUE(o.saveLine(header(), line(true, E::kFito, "3", "10")));
        ASSERT_TRUE(o.saveLine(header(), line(false, E::kFerti, "5", "2")));
        o.close();
        order = o.nDocInterno;
    }
    // Covers 2024 from first to last day and leaves the other criteria at their defaults; tests
    // narrow it by setting one more field.
    static OrdiniFilter year() {
        OrdiniFilter f;
        f.da = QDate(2024, 1, 1);
        f.a = QDate(2024, 12, 31);
        return f;
    }
    // Internal number of the order made in SetUp, needed to open it again in MODIFICA.
    QString order;
};

TEST_F(SummaryTest, FiltersOfTheList) {
    EXPECT_EQ(ordini(year()).size(), 2);
    OrdiniFilter f = year();
    // The choice is looked up by its text, which carries the "(FE)" mark that the list rows do not
    // have. Products and fertilisers share one key, and a fertiliser's key is its id plus 10000,
    // so equal ids in the two tables stay apart.
    for (const ProductKey& k : prodottiOrdini())
        if (k.text == QLatin1String("CONCIME TEST (FE)")) {
            f.prodottoKey = k.key;
            f.prodottoText = k.text;
        }
    ASSERT_EQ(f.prodottoKey, std::optional<qint64>(E::kFerti + 10000));
    const auto ferti = ordini(f);
    ASSERT_EQ(ferti.size(), 1);
    EXPECT_EQ(ferti[0].nomeProdotto, QStringLiteral("CONCIME TEST"));
    // Starting again from the plain year drops the fertiliser choice, so the empty result below is
    // due to the company alone.
    f = year();
    f.azienda = E::kCompanyB;
    EXPECT_TRUE(ordini(f).isEmpty());
    prompter->messages.clear();
    // Without a selected order, or with an empty list, the prints return false after a message and
    // do not reach the report.
    EXPECT_FALSE(stampaOrdine(nullptr));
    EXPECT_FALSE(stampaRiepilogoOrdini({}));
    EXPECT_EQ(prompter->messages, QStringList({QStringLiteral("Nessun Ordine Inserito"), QStringLiteral("Nessun Record Trovato")}));
}

TEST_F(SummaryTest, MailOfTheOrderPdfMarksItSent) {
    using namespace orv::test::net;
    ASSERT_TRUE(TestCerts::instance().ok);
    reports::setReportsFolder(QStringLiteral(ORV_SOURCE_DIR "/reports"));
    const QString user = QStringLiteral("relay@orvantia.example"), password = QStringLiteral("segreta");
    // A mail server on this machine that speaks TLS from the first byte and expects the given user
    // and password. The settings below point the program at it, so the real sending path is used.
    LocalServer sink(QStringList{QStringLiteral("smtp"), QStringLiteral("--tls"), QStringLiteral("implicit"),
                                 QStringLiteral("--cert"), TestCerts::instance().cert(QStringLiteral("good")),
                                 QStringLiteral("--key"), TestCerts::instance().key(QStringLiteral("good")),
                                 QStringLiteral("--user"), user, QStringLiteral("--password"), password});
    ASSERT_TRUE(sink.running());
    Installation& ini = Installation::current();
    // The mail password is kept encrypted in the settings; the key that opens it goes there too,
    // in Base64, and must be the same one used for encryptSecret.
    const QByteArray key = crypto::newKey();
    ini.setValue(QStringLiteral("Security/Key"), QString::fromLatin1(key.toBase64()));
    ini.setValue(QStringLiteral("Mail/Url"), sink.url(QStringLiteral("smtps")));
    ini.setValue(QStringLiteral("Mail/User"), user);
    ini.setValue(QStringLiteral("Mail/Password"), crypto::encryptSecret(password, key));
    ini.setValue(QStringLiteral("Mail/From"), QStringLiteral("noreply@orvantia.example"));
    // The server's certificate comes from the test authority, so that authority has to be named
    // here for the TLS connection to accept it.
    ini.setValue(QStringLiteral("Web/CAFile"), TestCerts::instance().ca());
    ini.sync();

    QList<OrderListRow> list = ordini(year());
    ASSERT_EQ(list.size(), 2);
    const OrderMail m = orderMail(list[0]);
    EXPECT_EQ(m.subject, QStringLiteral("Ordine Prodotti  n. 1 data 01/06/2024 Per Alta"));
    EXPECT_EQ(m.body, QStringLiteral(" In allegato troverete il Nostro Ordine Prodotti  n. 1\n\n data 01/06/2024\n\n"
                                     " Per Alta\n\n Cordiali Saluti"));
    // The sender is the company's own address and not the Mail/From value set above; the recipient
    // is the supplier's.
    EXPECT_EQ(m.from, QStringLiteral("alta@example.org"));
    EXPECT_EQ(m.to, QStringLiteral("ordini@fornitore.example"));
    EXPECT_TRUE(m.attachment.endsWith(QStringLiteral("(100) - Ordine Prodotti.pdf")));

    // A mail not sent leaves the order unsent.
    EXPECT_FALSE(mailOrdine(list[0], nullptr, [](const OrderMail&) { return false; }));
    EXPECT_TRUE(ordini(year())[0].inviato.isNull());

    // The program's mail dialog, sent.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<MailDialog*>(QApplication::activeModalWidget()))
            d->inviaMail();
    });
    ASSERT_TRUE(mailOrdine(list[0]));
    // Stopping the server returns what it received, one record per mail. Exactly one also shows
    // that the attempt refused by the callback sent nothing.
    const QList<QJsonObject> recs = sink.stop();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_TRUE(recs[0].value(QStringLiteral("tls")).toBool());
    const QJsonObject msg = recs[0].value(QStringLiteral("message")).toObject();
    EXPECT_EQ(msg.value(QStringLiteral("subject")).toString(), m.subject);
    const QJsonArray atts = msg.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(atts.size(), 1);
    EXPECT_EQ(atts[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("(100) - Ordine Prodotti.pdf"));
    // The attachment arrives in Base64; its first bytes show that a real PDF was sent and not just
    // a file with the right name.
    const QByteArray pdf = QByteArray::fromBase64(atts[0].toObject().value(QStringLiteral("data")).toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF-"));

    OrdiniFilter f = year();
    f.inviati = OrdiniFilter::Inviati::NonInviati;
    EXPECT_EQ(ordini(f).size(), 0);   // every line of the order is marked
    f.inviati = OrdiniFilter::Inviati::Inviati;
    const auto sent = ordini(f);
    // The mail was started from one row, yet both lines of the order come back as sent.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].inviato.date(), QDate(2024, 6, 1));
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// An order saved without a payment term is listed like any other, so that
// it can be opened and deleted.
TEST_F(SummaryTest, AnOrderWithoutPaymentTermIsListed) {
    OrdineFitoFertiLogic n;
    ASSERT_TRUE(n.open(QStringLiteral("INSERIMENTO")));
    OrderHeader h = header();
    // The header is complete except for the payment term, so a missing row in the list can be put
    // down to that alone.
    h.pagamento.reset();
    h.data = QDate(2024, 6, 2);
    ASSERT_TRUE(n.saveLine(h, line(false, E::kFerti, "1", "2")));
    n.close();
    const QString noTerm = n.nDocInterno;
    // NUMERO_DOC > 0 makes sure that closing assigned a number even without the term.
    ASSERT_EQ(rows(QStringLiteral("SELECT ID FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N "
                                  "AND PAGAMENTO IS NULL AND NUMERO_DOC > 0"),
                   {{QStringLiteral("N"), noTerm}})
                  .size(),
              1) << "stored and numbered without a term";
    const QList<OrderListRow> list = ordini(year());
    // The two lines from SetUp plus this one. A list that joined the payment terms strictly would
    // still show 2.
    ASSERT_EQ(list.size(), 3);
    // The row is found by internal number, so the test does not depend on how the list is sorted.
    const auto it = std::find_if(list.begin(), list.end(), [&](const OrderListRow& r) { return r.nDocInterno == noTerm; });
    ASSERT_NE(it, list.end()) << "the order without a term is listed";
    EXPECT_EQ(it->nomeProdotto, QStringLiteral("CONCIME TEST"));
    OrdineFitoFertiLogic m;
    ASSERT_TRUE(m.open(QStringLiteral("MODIFICA"), noTerm));
    EXPECT_EQ(m.lines().size(), 1);
    m.close();
    prompter->answers = {true};
    ASSERT_TRUE(eliminaOrdine(*it));
    EXPECT_EQ(ordini(year()).size(), 2);
}

TEST_F(SummaryTest, DeletingTheOrderRemovesAllItsLines) {
    const QList<OrderListRow> list = ordini(year());
    ASSERT_EQ(list.size(), 2);
    prompter->answers = {true};
    // Passing the second row shows that any line of the order will do: the delete works on the
    // whole order, not on the row given.
    ASSERT_TRUE(eliminaOrdine(list[1]));
    EXPECT_TRUE(prompter->questions.last().startsWith(QStringLiteral("Sei SICURO di voler cancellare  \r\n\r\n")));
    EXPECT_TRUE(ordini(year()).isEmpty());
}

} // namespace

namespace {

// Every statement of the simulator, the orders and the summary carries the
// account, and another account's rows stay as they were.
TEST_F(SummaryTest, EveryStatementStaysInTheAccount) {
    // Account 200 gets data of its own, so a statement that forgot the account would find rows
    // there to read or change.
    StockEstate::buildOther(200);
    TenantCheck check;
    // Taken before the work starts and compared at the end: the check on statements looks at their
    // text, this one at their effect.
    const auto before = check.snapshot(200);
    const auto list = plannedTreatments(Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}, E::kTemplate, E::kCrop);
    ASSERT_FALSE(list.isEmpty());
    SimSelection s;
    // Takes the planned product from whichever of the first two rows holds it, without relying on
    // their order.
    s.row = list[0].id == E::kPlanFito ? list[0] : list[1];
    s.aziende = {{E::kCompanyA, QStringLiteral("Alta")}};
    s.poderi = {{E::kFarmA, QStringLiteral("Podere Alto")}};
    s.appezzamenti = {E::kPlotA1};
    // 20000 square metres, that is 2 hectares.
    s.superficieMq = D("20000");
    s.magazzino = E::kCompanyA;
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Azienda, s));
    ASSERT_TRUE(CaricaFitoAppo(SimMode::Terzista, s));
    ASSERT_TRUE(AttivaChart(&s.row, s.superficieMq, E::kCompanyA));
    ASSERT_TRUE(creaProposte(s.row.id, s.row.nome, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}));
    OrdineFitoFertiLogic o;
    ASSERT_TRUE(o.open(QStringLiteral("MODIFICA"), order));
    // Uses the header read back from the order when it has its operator, as the dialog would, and
    // the prepared one otherwise; a product line is not saved without operator and licence.
    ASSERT_TRUE(o.saveLine(o.header.operatore ? o.header : header(), line(true, E::kFito, "2", "10")));
    o.deleteLine(false, E::kFerti);
    o.close();
    EXPECT_EQ(OrdineFitoFertiLogic::proposte().size(), 1);
    // This local list hides the rows() query helper for the rest of the test.
    const QList<OrderListRow> rows = ordini(year());
    ASSERT_FALSE(rows.isEmpty());
    // The result is not needed: the call is made so that its statements pass through the check.
    orderMail(rows[0]);
    prompter->answers = {true};
    ASSERT_TRUE(eliminaOrdine(rows[0]));
    // An empty list of findings proves nothing if no statement was recorded, so a minimum number
    // is required first.
    EXPECT_GT(check.statements(), 20);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(check.snapshot(200), before);
}

} // namespace

namespace {

// The dialog: a line typed and saved, then Escape: the order is numbered;
// opened again for a change it shows its header.
// The order dialog opens through the area registry in the modes its tabs
// ask (a new order, an order to change), each a way the products area
// declares with its opener.
TEST_F(OrderTest, TheDialogOpensThroughTheRegistryInItsDeclaredModes) {
    existingOrder(E::kCompanyA, 7, QStringLiteral("ORD-7"));
    AreaRegistry areas;
    registerProductsArea(areas);
    EXPECT_EQ(areas.ways(QString::fromLatin1(openers::kOrdineFitoFerti)).size(), 3);
    // Empties the record of openings made earlier, so that the check at the end speaks for the two
    // openings of this test.
    AreaRegistry::takeUndeclaredOpenings();
    QStringList seen;
    QTimer poll;
    poll.setInterval(20);
    // Each opening below blocks in a modal dialog, so this timer does the looking from inside its
    // event loop. It notes mode, internal number and title, then closes the dialog, which lets the
    // call return and the next one start. A dialog once closed is no longer visible and is not
    // noted twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TfrmOrdineFitoFerti*>(QApplication::activeModalWidget());
        if (f && f->isVisible()) {
            seen << f->frmSTATO + QLatin1Char('|') + f->eNDocInterno + QLatin1Char('|') + f->windowTitle();
            f->done(QDialog::Rejected);
        }
    });
    poll.start();
    apriOrdineFitoFerti(nullptr, QStringLiteral("MODIFICA"), QStringLiteral("ORD-7"));
    apriOrdineFitoFerti(nullptr, QStringLiteral("INSERIMENTO DA ORDINI"));
    poll.stop();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QStringLiteral("MODIFICA|ORD-7|MODIFICA DOCUMENTO"));
    // A new order gets a fresh internal number, so just the mode in front of it can be compared.
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("INSERIMENTO DA ORDINI|"))) << seen[1].toStdString();
    EXPECT_TRUE(AreaRegistry::takeUndeclaredOpenings().isEmpty());
}

TEST_F(OrderTest, DialogClosedByEscapeNumbersAndCommits) {
    QString nDoc;
    {
        TfrmOrdineFitoFerti f;
        // The mode has to be set before start(), which prepares the dialog according to it.
        f.frmSTATO = QStringLiteral("INSERIMENTO DA ORDINI");
        ASSERT_TRUE(f.start());
        // The dialog is never shown here, so isVisible() would be false for any widget.
        // isVisibleTo asks whether the box would appear if the dialog were shown.
        EXPECT_FALSE(f.gbInfo2->isVisibleTo(&f));
        f.cbAzienda->setCurrentIndex(f.cbAzienda->findText(QStringLiteral("Alta")));
        f.cbFornitore->setCurrentIndex(f.cbFornitore->findText(QStringLiteral("Agrofornitura Srl")));
        f.cbPagamento->setCurrentIndex(1);
        f.cbFertilizzante->setCurrentIndex(f.cbFertilizzante->findText(QStringLiteral("CONCIME TEST")));
        // Setting the index from code does not count as a choice by the user, so the handler is
        // called by hand. It takes the fertiliser, as false says, and fills in its price.
        f.itemChosen(false);
        EXPECT_EQ(f.ePrezzoUM->text(), QStringLiteral("2"));
        f.eQta->setText(QStringLiteral("12,5"));
        f.btInserisciModificaClick();
        EXPECT_EQ(f.dbgOrdine->rowCount(), 1);
        // 12,5 x 2 = 25,00, and with 4% VAT 26,00.
        EXPECT_EQ(f.eTotFitoDoc->text(), QStringLiteral("25,00"));
        EXPECT_EQ(f.eTotFitoDocConIVA->text(), QStringLiteral("26,00"));
        nDoc = f.eNDocInterno;
        // Escape in a Qt dialog ends in reject(), so this is the same way out. It has to number
        // the order just as a normal closing does.
        f.reject();
    }
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    const auto r = rows(QStringLiteral("SELECT NUMERO_DOC, QTA_STR FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                        {{QStringLiteral("N"), nDoc}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(QStringLiteral("NUMERO_DOC")).toInt(), 1);
    // The dialog stores the quantity in its two-decimal form, "12,50", although "12,5" was typed.
    EXPECT_EQ(r[0].value(QStringLiteral("QTA_STR")).toString(), QStringLiteral("12,50"));
    TfrmOrdineFitoFerti m;
    m.frmSTATO = QStringLiteral("MODIFICA");
    // For a new order the dialog fills this field itself; for a change the caller must set it
    // before start().
    m.eNDocInterno = nDoc;
    ASSERT_TRUE(m.start());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("MODIFICA DOCUMENTO"));
    EXPECT_EQ(m.eNDoc->text(), QStringLiteral("1"));
    EXPECT_EQ(m.cbFornitore->currentText(), QStringLiteral("Agrofornitura Srl"));
    EXPECT_EQ(m.dbgOrdine->rowCount(), 1);
    m.reject();
}

} // namespace

// The order dialog joins the contract of the editors that store per action:
// a fertiliser line typed and saved with "INSERISCI - MODIFICA PRODOTTO".
ORV_ACTION_EDITOR_CONTRACT(supplierOrder) {
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmOrdineFitoFerti");
    c.upgraded = true;
    c.prepare = [] {
        {
            AreaRegistry areas;
            products::registerProductsArea(areas);
        }
        OrdersEstate::build(100);
        // The other account gets an order with the same company, number, date and fertiliser as
        // the one the dialog will store. If a statement left out the account, it would touch this
        // row, and the mark in its note would show where a value came from.
        estate::Writer other(kOtherAccount);
        estate::registries::party(other, "FX", kOtherAccountMark, kOtherAccountMark, "FOR", {{"ID", 4899}});
        estate::accounting::documentLine(other, E::kCompanyA, kTipoOrdine, 1, QDate(2024, 6, 1), 4899,
                                         {{"FERTI", E::kFerti}, {"AZIONE", "NON MOVIMENTA"}, {"QUANTITA_ART", "1"},
                                          {"NUMERO_DOC_INTERNO", "ALTRO-1"}, {"NOTE", kOtherAccountMark}});
    };
    c.open = [](QWidget* owner) -> QDialog* {
        auto* f = new TfrmOrdineFitoFerti(owner);
        f->frmSTATO = QStringLiteral("INSERIMENTO DA ORDINI");
        return f;
    };
    // No operator, licence or payment term is filled in: a fertiliser line can be saved without
    // them.
    c.fill = [](QDialog* d) {
        auto* f = static_cast<TfrmOrdineFitoFerti*>(d);
        f->cbAzienda->setCurrentIndex(f->cbAzienda->findText(QStringLiteral("Alta")));
        f->cbFornitore->setCurrentIndex(f->cbFornitore->findText(QStringLiteral("Agrofornitura Srl")));
        f->cbFertilizzante->setCurrentIndex(f->cbFertilizzante->findText(QStringLiteral("CONCIME TEST")));
        f->itemChosen(false);
        f->eQta->setText(QStringLiteral("12,5"));
    };
    c.act = [](QDialog* d) {
        auto* f = static_cast<TfrmOrdineFitoFerti*>(d);
        f->btInserisciModifica->click();
        // The label keeps its dots until a line has been stored, so a changed text is the sign
        // that the click succeeded.
        return f->lbInsMod->text() != QLatin1String(".....");
    };
    // Counts the fertiliser lines of account 100 through the MainAux role, as another program
    // would find them.
    c.committed = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 "
                                                    "AND TIPO_DOC = 'ORDINE A FOR' AND FERTI = %1")
                                         .arg(E::kFerti))
            .toInt();
    };
    // Puts id, note and number of the other account's rows into one text, so that a change to any
    // of them, or a row added or lost, alters it. COALESCE keeps rows without a note from dropping
    // out.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || COALESCE(NOTE, '') || ':' || NUMERO_DOC) "
                                                    "FROM DOCUMENTI_GEST WHERE ACCOUNT = 200"))
            .toString();
    };
    // The order's lines, header data and totals are all stored in this one table, so a failure
    // there affects the whole save.
    c.failTable = QStringLiteral("DOCUMENTI_GEST");
    return c;
}

namespace {

// Two companies' orders with the same number and reference are named
// together, a name with a blank between quotes.
TEST_F(SummaryTest, MailNamesEveryCompanyOfTheNumber) {
    estate::Writer w(100);
    // Number, date and reference match the order from SetUp while the internal number differs, so
    // the companies can be brought together by number and reference but not by internal number.
    estate::accounting::documentLine(w, E::kCompanyB, kTipoOrdine, 1, QDate(2024, 6, 1), E::kSupplier,
                                     {{"FERTI", E::kFerti}, {"AZIONE", "NON MOVIMENTA"}, {"QUANTITA_ART", "1"},
                                      {"NUMERO_DOC_INTERNO", "B-ALTRO"}, {"PAGAMENTO", E::kPayment},
                                      {"CAUSALE", 902}, {"RIFERIMENTO", "ORDFOR 01/06/2024"}});
    const QList<OrderListRow> list = ordini(year());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(orderMail(list[0]).subject, QStringLiteral("Ordine Prodotti  n. 1 data 01/06/2024 Per Alta,\"Bassa Valle\""));
}

} // namespace

} } // namespace ORV_FILE_NS
