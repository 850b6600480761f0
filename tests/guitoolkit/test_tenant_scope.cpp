// No statement of the toolkit, the land pickers or the named queries reaches
// another account's rows: every statement is read before it runs, and the
// other account's rows are the same after as before.
#include "TenantCheck.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "data/Session.h"
#include "estate/Estate.h"
#include "land/LandArea.h"
#include "land/lookups/LandPickers.h"
#include "products/ProductsArea.h"
#include "products/editors/FertilizzantiLogic.h"
#include "products/editors/FitoColturaLogic.h"
#include "products/stock/StockPrints.h"
#include "products/registry/Registry.h"
#include "products/registry/Rewrite.h"
#include "products/stock/Stock.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// The account the tests are connected as. Its rows are the ones a statement may reach; kOther
// marks the rows that must stay untouched.
constexpr int kAccount = 100;
constexpr int kOther = 200;

// Ids come back in ascending order, so value(0) is the lowest one. For a table without rows
// value(0) gives 0, which the tests catch with ASSERT_TRUE. The table name is set into the text
// because SQL cannot bind a name; the account is bound.
QList<qint64> idsOf(const QString& table, int account) {
    QList<qint64> out;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT ID FROM %1 WHERE ACCOUNT = :A ORDER BY ID").arg(table),
                                 {{QStringLiteral("A"), account}});
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

QStringList itemIds(const QListWidget& clb) {
    QStringList out;
    for (int i = 0; i < clb.count(); ++i)
        out << TStringObject{stringObject(clb.item(i))}.id();
    return out;
}

// A combo's text starts with the id, so "12-Rossi-Mario" gives "12". Empty entries are skipped, as
// they carry no id and would read as 0.
QStringList itemIds(const QComboBox& cb) {
    QStringList out;
    for (int i = 0; i < cb.count(); ++i)
        if (!cb.itemText(i).isEmpty())
            out << cb.itemText(i).section(QLatin1Char('-'), 0, 0);
    return out;
}

// Fixture with two accounts in one database, both holding the same demo estate. SetUp connects as
// kAccount, builds the two estates and then notes the ids of each account by table. The tests run
// the program's functions and compare the ids they return with those lists, while a TenantCheck
// reads the statements and its snapshot shows whether the other account's rows changed.
class TenantScope : public ::testing::Test {
protected:
    void SetUp() override {
        {
            AreaRegistry areas;
            land::registerLandArea(areas);
            products::registerProductsArea(areas);
        }
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>(test::TestInstallation::Options{.upgraded = true});
        inst->connectAccount(kAccount);
        // A fixed day keeps the estate and the date conditions the same in each run: operators
        // still active, products usable today and the movements of 2024 depend on it.
        Clock::set(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // The same estate for two accounts of one database.
        DBData& d = MDBData();
        // Both estates are written in one transaction, and the id lists are read only after its
        // commit.
        d.startTransaction();
        // The other account as its own database would hold it.
        d.write(DbRole::Main, QStringLiteral("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (:A) MATCHING (ID)"),
                {{QStringLiteral("A"), kOther}});
        // The same size and the same day for both accounts, so that a statement without its
        // account condition has rows of the other one to find.
        for (int account : {kOther, kAccount}) {
            estate::Writer w(account);
            estate::buildEstate(w, estate::EstateSize::Demo, Clock::today());
        }
        d.commit();
        // A table whose ids a case hands back must be in this list. For a missing name the hash
        // gives an empty list, and no id would ever be recognised as the other account's.
        for (const char* t : {"AZIENDA", "PODERE", "LUOGO", "APPEZZAMENTO", "OPERATORI", "ALERT", "FITOFARMACI",
                              "FERTILIZZANTI"}) {
            own[QString::fromLatin1(t)] = idsOf(QString::fromLatin1(t), kAccount);
            other[QString::fromLatin1(t)] = idsOf(QString::fromLatin1(t), kOther);
        }
    }
    void TearDown() override {
        // The clock is set for the whole program, so the fixed day would otherwise stay on for the
        // tests that follow.
        Clock::reset();
        inst.reset();
        DBData::shutdown();
    }
    // No id of the other account's table among ids.
    void expectOwn(const QString& table, const QStringList& ids) {
        // An empty result contains no foreign id either, so without this check a filler that reads
        // nothing would pass.
        EXPECT_FALSE(ids.isEmpty()) << table.toStdString() << ": the case reads nothing, it proves nothing";
        for (const QString& id : ids)
            EXPECT_FALSE(other.value(table).contains(id.toLongLong()))
                << table.toStdString() << " " << id.toStdString() << " is another account's";
    }
    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
    // Table name to ids in ascending order, as they stood after SetUp. Rows that a test adds or
    // deletes later do not change these lists.
    QHash<QString, QList<qint64>> own, other;
};

} // namespace

// The checker itself sees what it must see.
TEST_F(TenantScope, CheckerFindsUnscopedStatements) {
    test::TenantCheck check;
    // The same parameter name with two values: "scoped" and "other account bound" have identical
    // SQL, so the checker has to look at the bound value and not just at the presence of a
    // condition.
    const QVariantMap mine{{QStringLiteral("A"), kAccount}}, theirs{{QStringLiteral("A"), kOther}};
    struct Case {
        const char* name;
        const char* sql;
        QVariantMap binds;
        bool finding;
    };
    // An account condition has to reach each table of the statement, either directly or by
    // equality with a scoped account column. Joining by id alone is a finding, also in a
    // sub-select. MAPPALE is accepted through PODERE, but only when the join ties the two: in the
    // last case PODERE is scoped and merely stands beside it, so the parcels remain open.
    const QList<Case> cases = {
        {"no condition", "SELECT ID FROM AZIENDA", {}, true},
        {"other account bound", "SELECT a.ID FROM AZIENDA a WHERE a.ACCOUNT = :A", theirs, true},
        {"scoped", "SELECT a.ID FROM AZIENDA a WHERE a.ACCOUNT = :A", mine, false},
        {"second table left out", "SELECT a.ID FROM AZIENDA a, PODERE b WHERE a.ACCOUNT = :A AND b.AZIENDA = a.ID",
         mine, true},
        {"joined on the account", "SELECT a.ID FROM AZIENDA a JOIN PODERE b ON b.ACCOUNT = a.ACCOUNT WHERE a.ACCOUNT = :A",
         mine, false},
        {"sub-select left out", "SELECT a.ID, (SELECT COUNT(*) FROM PODERE p WHERE p.AZIENDA = a.ID) FROM AZIENDA a "
                                "WHERE a.ACCOUNT = :A",
         mine, true},
        {"insert for another account", "INSERT INTO ALERT (ID, ACCOUNT) VALUES (1, :A)", theirs, true},
        {"shared table", "SELECT DATA FROM CALENDARIO", {}, false},
        {"name inside a text", "SELECT ID FROM LUOGO WHERE ACCOUNT = :A AND NOME = 'FROM AZIENDA'", mine, false},
        {"look-up joined by id alone", "SELECT a.ID, z.NOME FROM APPEZZAMENTO a LEFT JOIN AZIENDA z ON z.ID = a.AZIENDA "
                                       "WHERE a.ACCOUNT = :A",
         mine, true},
        {"look-up joined with its account", "SELECT a.ID, z.NOME FROM APPEZZAMENTO a LEFT JOIN AZIENDA z "
                                            "ON z.ID = a.AZIENDA AND z.ACCOUNT = :A WHERE a.ACCOUNT = :A",
         mine, false},
        {"parcel through its farm unit", "SELECT m.ID FROM MAPPALE m JOIN PODERE p ON p.ID = m.PODERE "
                                         "WHERE p.ACCOUNT = :A",
         mine, false},
        {"parcel alone", "SELECT m.ID FROM MAPPALE m WHERE m.PODERE = 5", {}, true},
        {"parcel beside an unrelated farm unit", "SELECT m.ID FROM MAPPALE m, PODERE p WHERE p.ACCOUNT = :A", mine,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Findings add up, so without clearing them the first bad statement would make the good
        // ones after it fail.
        check.clear();
        check.check(QString::fromLatin1(c.sql), c.binds);
        // Works in both directions: a bad statement that passes and a good one that is reported
        // both fail the test.
        EXPECT_EQ(!check.findings().isEmpty(), c.finding) << check.report().toStdString();
    }
}

// Every helper, filler and picker, and every named query, against an estate
// with a second account.
TEST_F(TenantScope, NothingOfAnotherAccountIsReadChangedOrDeleted) {
    test::TenantCheck check;
    // Taken before the first case runs; the same snapshot at the end is compared with it table by
    // table.
    const auto before = check.snapshot(kOther);
    const qint64 ownCompany = own.value(QStringLiteral("AZIENDA")).value(0);
    const qint64 otherCompany = other.value(QStringLiteral("AZIENDA")).value(0);
    const qint64 otherPlot = other.value(QStringLiteral("APPEZZAMENTO")).value(0);
    // value(0) is 0 for an empty list, and with 0 as the other account's id the cases below would
    // find nothing for the wrong reason.
    ASSERT_TRUE(ownCompany && otherCompany && otherPlot);

    struct Case {
        const char* name;
        QString table;                       // whose ids the case reads back
        // Returns the ids read, as texts. A case with an empty table name returns none; it is
        // there for its statements, which are judged together after the loop, or for a check of
        // its own.
        std::function<QStringList()> run;
    };
    // Shared by the cases, which capture them by reference. The order of the cases matters: the
    // farms left in clbFarms by one picker are the input of the next.
    QListWidget clb, clbFarms;
    QComboBox cb, cbGroup;
    const QList<Case> cases = {
        {"OR in the condition", QStringLiteral("AZIENDA"),
         [&] {
             // The caller's OR names a company of each account. It has to stay in brackets beside
             // the account condition: in "ACCOUNT = 100 AND ID = x OR ID = y" the AND binds first,
             // and y would come back whatever its account.
             return getFieldsWhere(QStringLiteral("ID"), QStringLiteral("AZIENDA"),
                                   Where().anyOf({Where().eq(QStringLiteral("ID"), ownCompany),
                                                  Where().eq(QStringLiteral("ID"), otherCompany)}))
                 .split(QLatin1Char(','));
         }},
        {"alias other than a", QStringLiteral("AZIENDA"),
         [&] { return getFieldsWhere(QStringLiteral("x.ID"), QStringLiteral("AZIENDA x")).split(QLatin1Char(',')); }},
        {"two per-account tables", QStringLiteral("APPEZZAMENTO"),
         [&] {
             // Both tables hold rows per account, so the condition is needed for p and for q,
             // whatever aliases the caller has chosen.
             return getFieldsWhere(QStringLiteral("p.ID"), QStringLiteral("APPEZZAMENTO p, PODERE q"),
                                   Where().eqColumn(QStringLiteral("p.PODERE"), QStringLiteral("q.ID")))
                 .split(QLatin1Char(','));
         }},
        {"lines of a table", QStringLiteral("PODERE"),
         [&] {
             QStringList sl, ids;
             getFieldsWhereToSL(QStringLiteral("ID, NOME"), QStringLiteral("PODERE"), Where::all(), sl);
             // A line holds its fields separated by semicolons with the id first, as in
             // "7;Podere", so the part before the first one is kept.
             for (const QString& l : sl)
                 ids << l.section(QLatin1Char(';'), 0, 0);
             return ids;
         }},
        {"aggregate", QString(),
         [&] {
             // An aggregate returns no ids to compare, so the figure itself is checked: a count
             // that took in the other account's plots would be larger than the own list.
             EXPECT_EQ(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("a.ID"), QStringLiteral("APPEZZAMENTO a")),
                       Decimal(own.value(QStringLiteral("APPEZZAMENTO")).size()));
             return QStringList();
         }},
        {"check list, alias p", QStringLiteral("APPEZZAMENTO"),
         [&] {
             Fill_CLB_OBJ(&clb, ListSource(QStringLiteral("APPEZZAMENTO"), QStringLiteral("p"))
                                    .columns(QStringLiteral("p.ID"), QStringLiteral("p.NOME")));
             return itemIds(clb);
         }},
        {"combo of active operators", QStringLiteral("OPERATORI"),
         [&] {
             // The end date may be missing or lie after today. This is another either-or
             // condition, which must not open the statement to operators of the other account.
             FillCB3Fields(&cb, ListSource(QStringLiteral("OPERATORI"), QStringLiteral("o"))
                                    .columns(QStringLiteral("o.ID"), QStringLiteral("o.COGNOME"), QStringLiteral("o.NOME"))
                                    .where(Where().nullOrAfter(QStringLiteral("o.DATA_FINE_RAPPORTO"), Clock::today())));
             return itemIds(cb);
         }},
        {"combo of two tables", QStringLiteral("AZIENDA"),
         [&] {
             FillCB2TableRes2Field(&cb, ListSource(QStringLiteral("AZIENDA"), QStringLiteral("a"))
                                            .columns(QStringLiteral("a.ID"), QStringLiteral("b.NOME"))
                                            .join(QStringLiteral("PODERE"), QStringLiteral("b"),
                                                  Where().eqColumn(QStringLiteral("b.AZIENDA"), QStringLiteral("a.ID"))),
                                   AutoSelect::NoSelect);
             return itemIds(cb);
         }},
        {"check list of three fields", QStringLiteral("LUOGO"),
         [&] {
             // The same function fills a check list or a combo, whichever pointer is given. This
             // case fills the list, the "reference database" case the combo.
             Fill_CB_CLB_3Fields(&clb, nullptr, ListSource(QStringLiteral("LUOGO"))
                                                    .columns(QStringLiteral("ID"), QStringLiteral("NOME")));
             QStringList ids;
             // The id is taken from the visible text before the first dash, and not from the
             // item's object as itemIds does.
             for (int i = 0; i < clb.count(); ++i)
                 ids << clb.item(i)->text().section(QLatin1Char('-'), 0, 0);
             return ids;
         }},
        {"reference database", QString(),
         [&] {
             // Lists from the reference database and distinct values give no ids of a listed
             // table, so these cases only put their statements before the checker.
             Fill_CB_CLB_3Fields(nullptr, &cb, ListSource::reference(QStringLiteral("TIPO_COLTURA"))
                                                   .columns(QStringLiteral("ID"), QStringLiteral("DESCRIZIONE")));
             FillCBTipoFitoMAIN(&cb, QStringLiteral("FITOFARMACI"), QStringLiteral("DESC_FORMULAZIONE"),
                               products::usableWhere(Clock::today(), {}, true));
             return QStringList();
         }},
        {"distinct values", QString(),
         [&] {
             FillCBTipo(&cb, QStringLiteral("AZIENDA"), QStringLiteral("TIPO_AZIENDA"));
             FillCBTipoExpresion(&cb, ListSource(QStringLiteral("PODERE"), QStringLiteral("z")).columns(QStringLiteral("z.NOME")));
             return QStringList();
         }},
        {"farm and plot pickers, own company", QStringLiteral("APPEZZAMENTO"),
         [&] {
             // Fills the farms and their plots together. The farm list has to stay filled, because
             // the next case starts from it.
             land::Fill_CLB_Podere_Apz_OBJ(&clbFarms, &clb, ownCompany, {}, {}, true, false, false, true, {});
             return itemIds(clb);
         }},
        {"plots of farms", QStringLiteral("APPEZZAMENTO"),
         [&] {
             // No farm ids are passed as text, so the plots come from the farms that the case
             // before left in clbFarms. Run alone or earlier, this case would have no farms to
             // work from.
             land::Fill_CLB_APZ_From_PODERI_OBJ(&clbFarms, &clb, {}, {}, {}, {}, true, true, true, false, {});
             return itemIds(clb);
         }},
        {"places of companies", QStringLiteral("LUOGO"),
         [&] {
             land::FillListBoxItems(&clb, QStringLiteral("LUOGO"), QString::number(ownCompany), {},
                                    QStringLiteral("NO CHECK"), {}, {});
             return itemIds(clb);
         }},
        {"units of a grouping", QStringLiteral("APPEZZAMENTO"),
         [&] {
             cbGroup.clear();
             // In an empty combo the first item added becomes the current one, so the grouping is
             // chosen without setting an index.
             cbGroup.addItems({QStringLiteral("Appezzamento")});
             land::FiltraTerreni(&cbGroup, &cb, {}, {}, QStringLiteral("APPEZZAMENTO"));
             return itemIds(cb);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // run() is called for each case, also for those without a table, since its statements
        // count even when there are no ids to compare.
        const QStringList ids = c.run();
        if (!c.table.isEmpty())
            expectOwn(c.table, ids);
    }

    // Another account's ids given from outside find nothing.
    land::Fill_CLB_Podere_Apz_OBJ(&clbFarms, &clb, otherCompany, {}, {}, true, false, false, true, {});
    // The list held the own farms until now, so a count of 0 also shows that the picker empties it
    // when the company is not found.
    EXPECT_EQ(clbFarms.count(), 0);
    // Without a farm list the farm comes from the id given as text, so this checks the other way
    // an outside id can get in.
    land::Fill_CLB_APZ_From_PODERI_OBJ(nullptr, &clb, QString::number(other.value(QStringLiteral("PODERE")).value(0)),
                                       {}, {}, {}, true, true, true, false, {});
    EXPECT_EQ(clb.count(), 0);

    // Writes aimed at the other account's rows change nothing of it.
    updateWhere(QStringLiteral("AZIENDA"), {{QStringLiteral("NOTE"), QStringLiteral("cambiata")}},
                Where().in(QStringLiteral("ID"), {ownCompany, otherCompany}));
    // A keyed write expects its row. With the account condition the other account's id matches
    // none, and that is reported as an error, while the conditional writes around it simply pass
    // over rows they do not reach.
    EXPECT_THROW(updateKeyed(QStringLiteral("APPEZZAMENTO"), {{QStringLiteral("NOME"), QStringLiteral("x")}}, otherPlot),
                 RowCountError);
    EXPECT_THROW(deleteKeyed(QStringLiteral("APPEZZAMENTO"), otherPlot), RowCountError);
    deleteWhere(QStringLiteral("ALERT"), Where().in(QStringLiteral("ID"), {other.value(QStringLiteral("ALERT")).value(0)}));
    // One side of this OR is true for every row, so the account condition alone limits the
    // deletion. The own alerts all go, which the last line of the test confirms, and the other
    // account's must still be in the snapshot.
    deleteWhere(QStringLiteral("ALERT"), Where().anyOf({Where().eq(QStringLiteral("ID"), -1), Where::all()}));

    // Without a lower limit, a checker that saw no statements at all would also have no findings.
    EXPECT_GT(check.statements(), 20);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();

    // Every named query, opened with its default parameters and read (a
    // query that needs values the default cannot give is opened with them
    // by the catalogue's own test).
    int opened = 0;
    const QStringList unscoped = check.checkNamedQueries(nullptr, &opened);
    // The same guard for the named queries: an empty list of unscoped ones means something only if
    // the queries were really opened.
    EXPECT_GT(opened, 90);
    EXPECT_TRUE(unscoped.isEmpty()) << unscoped.join(QLatin1Char('\n')).toStdString();

    const auto after = check.snapshot(kOther);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    // Shows that the deletion did work on its own rows, so the other account's alerts were not
    // spared just because nothing ran.
    EXPECT_TRUE(idsOf(QStringLiteral("ALERT"), kAccount).isEmpty()) << "the own alerts are gone";
}

// The products area's statements: the stock rule in each of its shapes and
// the delete guard, for the account's products and another account's.
TEST_F(TenantScope, TheProductsStatementsStayInsideTheAccount) {
    // The number is later matched back to a local product, and the answer has to be this account's
    // own first product.
    const qint64 nreg = MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT NUMERO_REGISTRAZIONE FROM FITOFARMACI "
                                                                         "WHERE ID = :I AND ACCOUNT = :A"),
                                         {{QStringLiteral("I"), own.value(QStringLiteral("FITOFARMACI")).value(0)},
                                          {QStringLiteral("A"), kAccount}})
                            .toLongLong();
    // MIN over no rows is NULL and reads as 0, hence the two ASSERT_GT checks that follow.
    auto firstAuthorisation = [](int account) {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT MIN(ID) FROM FITO_COLTURA WHERE ACCOUNT = :A "
                                                                "AND TIPO_COLTURA_ID_COMUNE IS NOT NULL"),
                                {{QStringLiteral("A"), account}})
            .toLongLong();
    };
    const qint64 auth = firstAuthorisation(kAccount), otherAuth = firstAuthorisation(kOther);
    ASSERT_GT(auth, 0);
    ASSERT_GT(otherAuth, 0);
    // Created only now, because the look-up above binds the other account on purpose and would be
    // a finding if the checker were already reading.
    test::TenantCheck check;
    const auto before = check.snapshot(kOther);
    const qint64 fito = own.value(QStringLiteral("FITOFARMACI")).value(0);
    const qint64 ferti = own.value(QStringLiteral("FERTILIZZANTI")).value(0);
    const qint64 company = own.value(QStringLiteral("AZIENDA")).value(0);
    ASSERT_TRUE(fito && ferti && company);
    const QDateTime now = Clock::now();
    // Both values of the flag, each without a company and with one, make four rounds of four
    // calls. The quantities are dropped; the shape of the statement changes with the arguments,
    // and the shapes are what is tested.
    for (bool app : {false, true})
        for (const QString& az : {QString(), QString::number(company)}) {
            (void)products::getQTAProdottoDisponibile(now, QStringLiteral("FITO"), fito, az, false, app,
                                                      QStringLiteral("1"));
            (void)products::getQTAProdottoDisponibile(now, QStringLiteral("FERTI"), ferti, az, false, app, {});
            (void)products::movimentiMagFITO(QString::number(fito), az, now.date().year(), now, QStringLiteral("1"));
            (void)products::movimentiMagFERTI(QString::number(ferti), az, now.date().year(), now, {});
        }
    const qint64 otherFito = other.value(QStringLiteral("FITOFARMACI")).value(0);
    const qint64 otherFerti = other.value(QStringLiteral("FERTILIZZANTI")).value(0);
    // A product of another account is an error, not a stock of zero that could be taken for a real
    // figure.
    EXPECT_THROW(products::getQTAProdottoDisponibile(now, QStringLiteral("FITO"), otherFito, {}, false, true, {}),
                 products::StockError);
    EXPECT_THROW(products::movimentiMagFITO(QString::number(otherFito), {}, 2024, now, {}), products::StockError);
    for (const char* field : {"FITOFARMACO", "FERTILIZZANTE", "ARTICOLO"})
        (void)products::idBusyFitoFertiArt(QString::number(fito), QString::fromLatin1(field), false);
    // The registry: matching, the realignment and a central write.
    EXPECT_EQ(products::localProductId(nreg), std::optional<qint64>(fito));
    EXPECT_TRUE(products::RiallineaFITOdaMAIN().done);
    // Set before the central write that follows, so that the refusal for the other account's
    // authorisation near the end cannot be put down to this flag.
    MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET ABILITATO_MODNET = 'TRUE'"));
    EXPECT_TRUE(products::writeCentralAuthorisation(auth));
    // The rewrites of costs and copper, and the fertiliser editor's record.
    prompter->answers = {true, true};
    // Two from and to pairs, prepared in advance for the two rewrites below.
    prompter->texts = {QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), QStringLiteral("01/01/2024"),
                       QStringLiteral("31/12/2024")};
    EXPECT_TRUE(products::rewriteCost(products::RewriteTarget::product(fito), {QStringLiteral("1"), QStringLiteral("22"), {}}));
    EXPECT_TRUE(products::rewriteCopper(products::RewriteTarget::fertiliser(ferti), QStringLiteral("1")));
    // The refusal comes when the target is made, before there is a rewrite to start.
    EXPECT_THROW(products::RewriteTarget::product(otherFito), products::StockError);
    {
        // The save runs for real, so its statements are checked, and the rollback at the end of
        // the block then takes the changes back.
        UnitOfWork unit;
        products::FertilizzantiLogic l;
        ASSERT_TRUE(l.load(ferti));
        (void)products::FertilizzantiLogic::producers();
        l.setValue(QStringLiteral("NOTE"), QStringLiteral("nota"));
        l.save();
        // Inside this block the name hides the fixture's id lists, which is why the other
        // account's ids are read into variables beforehand.
        products::FertilizzantiLogic other;
        EXPECT_FALSE(other.load(otherFerti));   // another account's fertiliser is not found
        unit.rollback();
    }
    {
        // The product editor: its lists, the copy from the national list,
        // the save of product and authorisation, and the deletion.
        UnitOfWork unit;
        products::FitoColturaLogic l;
        ASSERT_TRUE(l.load(auth));
        // The crop comes from the loaded authorisation, so the phase and pest lists are asked for
        // a value that exists in the estate.
        const qint64 crop = l.value(QStringLiteral("TIPO_COLTURA")).toLongLong();
        (void)products::FitoColturaLogic::cropItems();
        (void)products::FitoColturaLogic::phaseItems(crop);
        (void)products::FitoColturaLogic::pestItems(crop);
        (void)products::FitoColturaLogic::cropsWithProduct(nreg);
        // One yes, ready for the copy from the national list on the next line.
        prompter->answers = {true};
        (void)l.copyFromCentral(nreg);
        l.setValue(QStringLiteral("NOTE"), QStringLiteral("nota"));
        l.save();
        products::FitoColturaLogic other;
        EXPECT_FALSE(other.load(otherAuth));   // another account's authorisation is not found
        unit.rollback();
    }
    EXPECT_FALSE(products::deleteFito(fito, 0, true));   // in use
    // The stock prints' statements.
    for (products::StockKind k : {products::StockKind::Fito, products::StockKind::Ferti})
        for (std::optional<qint64> az : {std::optional<qint64>(), std::optional<qint64>(company)}) {
            for (auto mode : {products::StockPrintMode::Giacenze, products::StockPrintMode::ConSpecifiche}) {
                // The builder only returns the SQL and its binds. Reading it through MDBData is
                // what runs it and brings it before the checker.
                const products::StockStatement st = products::stockPrintStatement(k, mode, now.date(), az);
                (void)MDBData().read(DbRole::Main, st.sql, st.binds);
            }
            // The id has to go with the kind, a plant protection product for Fito and a fertiliser
            // for Ferti.
            const products::StockStatement mv = products::movementPrintStatement(
                k, k == products::StockKind::Fito ? fito : ferti, now.date().year(), now.date(), az);
            (void)MDBData().read(DbRole::Main, mv.sql, mv.binds);
        }
    {
        const products::StockStatement cl = products::checkListStatement(company, now.date().year(), now.date());
        (void)MDBData().read(DbRole::Main, cl.sql, cl.binds);
    }
    // The same call succeeded above for the own authorisation, so the difference here is the
    // account of the id.
    EXPECT_THROW(products::writeCentralAuthorisation(otherAuth), DbError);
    EXPECT_GT(check.statements(), 20);
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    const auto after = check.snapshot(kOther);
    // Goes through the tables of the first snapshot; a table missing from the second gives an
    // empty value and fails unless it was empty before.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
}

// A row of this account that points at another account's look-up row (its
// company id) is listed with an empty name: the look-up joins only this
// account's rows, and the row itself stays in its register.
TEST_F(TenantScope, LookupOfAnotherAccountIsNotJoined) {
    const qint64 ownCompany = own.value(QStringLiteral("AZIENDA")).value(0);
    const qint64 otherCompany = other.value(QStringLiteral("AZIENDA")).value(0);
    ASSERT_TRUE(ownCompany && otherCompany);
    struct Case {
        const char* query;
        const char* table;    // the register's table
        const char* column;   // its company column
        const char* name;     // the company's name in the register
    };
    // The company column and the name field differ from one register to the next, so each case
    // spells out both.
    const QList<Case> cases = {
        {"SQLAppezzamento", "APPEZZAMENTO", "AZIENDA", "AZIENDA_NOME"},
        {"SQLTrattamenti", "TRATTAMENTI", "AZIENDA_ID", "NOME_AZIENDA"},
        {"SQLDocumentiContabili", "DOCUMENTI_GEST", "AZIENDA", "AZIENDA_NOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const QString table = QString::fromLatin1(c.table);
        // These registers are not all among the fixture's tables, so the row is looked up here.
        // Its account stays kAccount throughout; only its company id changes.
        const qint64 row = idsOf(table, kAccount).value(0);
        ASSERT_TRUE(row) << "the estate has no " << c.table;
        // Points the row at the given company, opens the register again and returns the name it
        // shows for that row.
        auto nameShown = [&](qint64 company) {
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE %1 SET %2 = :C WHERE ID = :ID").arg(table, QLatin1String(c.column)),
                            {{QStringLiteral("C"), company}, {QStringLiteral("ID"), row}});
            NamedQuery& q = MDBData().query(QString::fromLatin1(c.query));
            // The query is the shared instance, so it is closed first: the opening below then
            // reads the row as just written and not an earlier result.
            q.close();
            // Registers with a period get one from 1990 to 2100, wide enough that the row is not
            // left out because of its date.
            if (q.hasParam(QStringLiteral("DADATA")))
                CustomOpenQueryDaDataAData(q, QDateTime(QDate(1990, 1, 1), QTime(0, 0)),
                                           QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
            else
                CustomOpenQuery(q);
            // All rows are fetched before the search, so a row that is not found is really missing
            // and not just unread.
            q.fetchAll();
            // An inner join to the company would drop the row altogether. It has to stay in the
            // register, with an empty name.
            EXPECT_TRUE(q.locate(QStringLiteral("ID"), row)) << "the row left its register";
            const QString name = q.field(QString::fromLatin1(c.name)).toString();
            q.close();
            return name;
        };
        // The own company comes first as a counter-check: if the name were always empty, the
        // expectation on the next line would pass without proving anything.
        EXPECT_FALSE(nameShown(ownCompany).isEmpty()) << "the own company's name is missing";
        EXPECT_EQ(nameShown(otherCompany).toStdString(), "") << "another account's company is joined";
    }
}

} } // namespace ORV_FILE_NS
