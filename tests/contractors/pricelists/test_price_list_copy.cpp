// Copies of the customers' work price lists: to one, to all, to those
// without a list; one price changed everywhere; a copy undone; a failure
// inside a copy leaves every target as it was.
#include "ContractorsFixture.h"

#include "contractors/pricelists/PriceListCopy.h"
#include "estate/Estate.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::contractors;
using namespace orv::test;

namespace {

// Runs the copies against the base fixture's lists, with C4 and C5 added as customers that start
// without one. A test fills prompter->answers with the replies to the questions it expects, may
// set a chooser through choose(), calls the copy and then reads the table back through lines() and
// num().
class PriceListCopyTest : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        build();
        estate::Writer w(100);
        for (const char* code : {"C4", "C5"})
            estate::land::company(w, QLatin1String(code), QStringLiteral("Cliente ") + QLatin1String(code),
                                  QStringLiteral("CLIENTE ") + QLatin1String(code), {{"TIPO_AZIENDA", "CLIENTE"}});
    }
    // The chooser is set through a free function, not held by the fixture, so without this reset a
    // test's answer would carry over into the next test.
    void TearDown() override {
        setListChooser(nullptr);
        ContractorsTest::TearDown();
    }
    // The chooser answers the entry whose text contains what.
    void choose(const QString& what) {
        // what is captured by value because the lambda is kept and called after choose() has
        // returned.
        setListChooser([what](const QString&, const QString&, const QList<ChoiceItem>& items,
                              QWidget*) -> std::optional<QString> {
            for (const ChoiceItem& i : items)
                if (i.text.contains(what))
                    return i.value;
            // No matching entry counts as no selection, so a wrong text makes the copy refuse
            // instead of taking another customer.
            return std::nullopt;
        });
    }
    // The lines of a code as "work type id:UM:price", by work type.
    static QString lines(const QString& code) {
        // The inner SELECT sorts before LIST joins the rows, so two customers with the same work
        // types, units and prices give equal strings. A customer without rows gives an empty
        // string.
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT LIST(TIPO_LAVO || ':' || UM || ':' || PREZZO, ' ') FROM (SELECT TIPO_LAVO, UM, "
                                   "PREZZO FROM LISTINI_LAVO_CLI WHERE ACCOUNT = 100 AND COD_AZI_CLI = :C ORDER BY TIPO_LAVO)"),
                    {{QStringLiteral("C"), code}})
            .toString();
    }
    static qint64 num(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::Main, sql, binds).toLongLong();
    }
};

} // namespace

TEST(PriceListQuestion, UnpricedWorkTypesNamedOrCounted) {
    const QString three = domandaNonValorizzate(QStringLiteral("POGGIO"), {QStringLiteral("A"), QStringLiteral("B"),
                                                                           QStringLiteral("C")});
    EXPECT_TRUE(three.contains(QStringLiteral("Lavorazioni NON Valorizzate:\r\n\r\n\t-A\r\n\t-B\r\n\t-C\r\n\r\n")));
    QStringList many;
    // Three names are listed one by one, while 21 are replaced by their count. The name L3 would
    // show up if the list were still written out.
    for (int i = 0; i < 21; ++i)
        many << QStringLiteral("L%1").arg(i);
    const QString count = domandaNonValorizzate(QStringLiteral("POGGIO"), many);
    EXPECT_TRUE(count.contains(QStringLiteral("\t-21 Lavorazioni")));
    EXPECT_FALSE(count.contains(QStringLiteral("L3")));
    EXPECT_TRUE(count.endsWith(QStringLiteral(" Vuoi Proseguire Proseguire lo Stesso?")));
}

TEST_F(PriceListCopyTest, NoListinoSparesCustomersWithAList) {
    // Both digests are taken before the copy: C3 must still match its own afterwards, and C4 and
    // C5 must match that of C2.
    const QString c3 = lines(QStringLiteral("C3"));
    const QString c2 = lines(QStringLiteral("C2"));
    // The seed work types are unpriced in every list: the question comes first.
    prompter->answers = {true, true};
    QStringList progress;
    ASSERT_TRUE(copiaListino(QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"), QStringLiteral("NO LISTINO"),
                             nullptr, [&](const QString& p) { progress << p; }));
    EXPECT_EQ(lines(QStringLiteral("C3")), c3);
    EXPECT_EQ(lines(QStringLiteral("C4")), c2);
    EXPECT_EQ(lines(QStringLiteral("C5")), c2);
    EXPECT_EQ(progress.last(), QStringLiteral("2 di 2/3"));
    // One run gives both targets the same ID_RIF, which is the key the undo test uses to tell
    // copies apart.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT ID_RIF) FROM LISTINI_LAVO_CLI WHERE COPIATO_DA = 'C2'")), 1);
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Aziende AGGIORNATE  \t2")));
    // Now every other customer company has a list.
    EXPECT_FALSE(copiaListino(QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"), QStringLiteral("NO LISTINO"),
                              nullptr));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessuna Azienda CLIENTE SENZA LISTINO Presente"));
}

TEST_F(PriceListCopyTest, TutteReplacesEveryOtherListAndAsksAboutUnpricedTypes) {
    // C3 prices one of three work types: the question names the other two.
    prompter->answers = {true, true};
    // Two answers are needed: question 0 is about the unpriced work types and question 1 confirms
    // the number of companies. The 3 are C2, C4 and C5, since the source is not a target of
    // itself.
    ASSERT_TRUE(copiaListino(QStringLiteral("C3"), QStringLiteral("Agricola Aurora"), QStringLiteral("TUTTE"), nullptr));
    EXPECT_TRUE(prompter->questions.value(0).contains(QStringLiteral("\t-TRASPORTO UVA\r\n")));
    EXPECT_TRUE(prompter->questions.value(0).contains(QStringLiteral("\t-VENDEMMIA MECCANICA\r\n")));
    EXPECT_FALSE(prompter->questions.value(0).contains(QStringLiteral("-POTATURA")));
    EXPECT_TRUE(prompter->questions.value(1).contains(QStringLiteral("A TUTTE LE AZIENDE ( 3 )")));
    // C2 had three lines and C3 has one, so equality here also proves that the old lines of a
    // target are removed, not merged with the new ones.
    for (const char* code : {"C2", "C4", "C5"})
        EXPECT_EQ(lines(QLatin1String(code)), lines(QStringLiteral("C3"))) << code;
}

TEST_F(PriceListCopyTest, FailureInsideACopyLeavesEveryTarget) {
    // C3 stands first among the targets, so its replacement comes before the failure. Its old
    // lines must be back and no row of copy 77 may remain, which holds only if the whole run is
    // one unit.
    const QString c3 = lines(QStringLiteral("C3"));
    // The second target's code does not fit its column: the copy fails there.
    EXPECT_THROW(copyPriceList(QStringLiteral("C2"), {QStringLiteral("C3"), QStringLiteral("UN CODICE TROPPO LUNGO")},
                               Clock::now(), 77),
                 DbError);
    EXPECT_EQ(lines(QStringLiteral("C3")), c3);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ID_RIF = 77")), 0);
}

TEST_F(PriceListCopyTest, UndoOfOneOfTwoCopiesOfTheSameMinute) {
    // Both copies carry the same time, so the undo can't find its rows by time alone. The ids 501
    // and 502 keep them apart.
    const QDateTime at = Clock::now();
    copyPriceList(QStringLiteral("C2"), {QStringLiteral("C4")}, at, 501);
    copyPriceList(QStringLiteral("C3"), {QStringLiteral("C5")}, at, 502);
    choose(QStringLiteral("POGGIO BASSO"));
    prompter->answers = {true};
    ASSERT_TRUE(annullaCopiaListino(nullptr));
    EXPECT_TRUE(prompter->questions.last().contains(QStringLiteral("PER TUTTE LE AZIENDE ( 3 )")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ID_RIF = 501")), 0);
    // One row is left because the list of C3 has a single line.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE ID_RIF = 502")), 1);
    // A digest line such as "type:HA:100" holds two colons, so six colons mean the three lines of
    // C2 are still there.
    EXPECT_EQ(lines(QStringLiteral("C2")).count(QLatin1Char(':')), 6) << "the source stays";
}

TEST_F(PriceListCopyTest, CopyToOneCustomer) {
    // AURORA picks C3, which already has a list. That is why a warning comes as question 0 and a
    // second answer is needed.
    choose(QStringLiteral("AURORA"));
    prompter->answers = {true, true};
    DuplicaListino(QStringLiteral("C2"), QStringLiteral("POGGIO BASSO"), nullptr);
    EXPECT_TRUE(prompter->questions.value(0).startsWith(QStringLiteral("Il Cliente di ARRIVO HA GIA' un LISTINO.")));
    EXPECT_EQ(lines(QStringLiteral("C3")), lines(QStringLiteral("C2")));
    // The copied lines record their source and the time of the copy, and they come without a note.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = 'C3' AND COPIATO_DA = 'C2' "
                                 "AND NOTE IS NULL AND DATA_ORA_COPIA IS NOT NULL")),
              3);
    // Refusals before anything is written.
    DuplicaListino(QStringLiteral("C4"), QStringLiteral("C4"), nullptr);
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Il Cliente di Partenza NON ha un LISTINO.\r\nDuplicazione Impossibile."));
    // A chooser that returns nullopt stands for a user who closes the choice without picking.
    setListChooser([](const QString&, const QString&, const QList<ChoiceItem>&, QWidget*) { return std::nullopt; });
    DuplicaListino(QStringLiteral("C2"), QStringLiteral("POGGIO BASSO"), nullptr);
    EXPECT_EQ(prompter->lastMessage(), kNessunaSelezioneCopia);
}

TEST_F(PriceListCopyTest, OnePriceEverywhereAddsItWhereMissing) {
    // Here the chooser picks a work type, not a customer.
    choose(QStringLiteral("VENDEMMIA"));
    prompter->answers = {true};
    ASSERT_TRUE(modificaPrezzoListino(QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"), nullptr))
        << prompter->messages.join(QLatin1Char('|')).toStdString();
    // C3 and C9 had no harvest price: now they have the source's.
    for (const char* code : {"C3", "C9"})
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM LISTINI_LAVO_CLI WHERE COD_AZI_CLI = :C AND TIPO_LAVO = :T "
                                     "AND UM = 'HA' AND PREZZO = 100"),
                      {{QStringLiteral("C"), QLatin1String(code)}, {QStringLiteral("T"), vendemmia}}),
                  1)
            << code;
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("COMPLETATA LA MODIFICA AL LISTINO")));
}

} } // namespace ORV_FILE_NS
