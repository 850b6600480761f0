// The product registry: the usable rule, the realignment from the national
// list, its reminder, the network right and the CHI_AGGIORNA stamp of the
// central writes.
#include "ProductsFixture.h"

#include "products/registry/Registry.h"
#include "toolkit/sql/ListHelpers.h"
#include "toolkit/options/Options.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QComboBox>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::products;
using namespace orv::test;

namespace {

// Exercises the registry functions against two product tables: the account's own FITOFARMACI under
// the Main role and the national one under the Reference role, paired by registration number and
// not by ID. Data come down from the national table by realignment, which also stores the time
// that the reminder later reads from an option, and go up through the central writes, which need
// the account's network right. The fixture's helpers fill and read the national side. Expected
// texts rest on a clock standing at 15/05/2024 10:00.
class RegistryTest : public ProductsTest {
protected:
    // Entries in more replace the defaults of the same key, so a caller can pass its own
    // DESCRIZIONE. The row carries no ACCOUNT value, unlike the local products.
    static void central(qint64 id, qint64 nreg, estate::Row more) {
        estate::Row row{{"ID", id}, {"NUMERO_REGISTRAZIONE", nreg}, {"DESCRIZIONE", "CENTRALE"}, {"PRODUTTORE", "X"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        insertRow(QStringLiteral("FITOFARMACI"), row, DbRole::Reference);
    }
    static void setRight(const QVariant& v) {
        MDBData().write(DbRole::Account, QStringLiteral("UPDATE ACCOUNT SET ABILITATO_MODNET = :V WHERE COD_ACCOUNT = 100"),
                        {{"V", v}});
    }
    static QVariant centralValue(const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::Reference, sql, binds);
    }
};

// Dates are compared strictly with today. The authorisation must end after today; a revocation
// counts from its own day on, and the product then stays usable while the disposal date lies after
// today. So a revocation yesterday with disposal tomorrow passes, one today with disposal today
// fails, and an expired authorisation fails even with the disposal open.
TEST_F(RegistryTest, OneRuleTellsAUsableProductInCodeAndInStatements) {
    const QDate t = StockEstate::today(), past = t.addDays(-1), future = t.addDays(1);
    // A default QDate is null and stands for an empty column in the rows below.
    const QDate none;
    struct Case {
        const char* name;
        QDate scadenza, revoca, smaltimento;
        bool usable;
    };
    const QList<Case> cases = {
        {"authorised", future, none, none, true},
        {"authorisation expired", past, none, none, false},
        {"authorisation ending today", t, none, none, false},
        {"no authorisation end", none, none, none, false},
        {"revoked, no disposal date", future, past, none, false},
        {"revoked, disposal still open", future, past, future, true},
        {"revoked, disposal passed", future, past, past, false},
        {"revocation from tomorrow", future, future, none, true},
        {"revoked today, disposal today", future, t, t, false},
        {"expired though the disposal is open", past, past, future, false},
    };
    estate::Writer w(100);
    int id = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUsable(c.scadenza, c.revoca, c.smaltimento, t), c.usable);
        const QVariantMap row{{"SCADENZA_AUTORIZZAZIONE", c.scadenza}, {"DATA_REVOCA", c.revoca},
                              {"DATA_SMALTIMENTO_SCORTE", c.smaltimento}};
        EXPECT_EQ(isUsable(row, t), c.usable);
        // Raised before use, so the ten cases take 4001 to 4010. The same number serves as ID and
        // registration number in both tables.
        ++id;
        estate::products::phytoProduct(w, QStringLiteral("U%1").arg(id), id, QString::fromLatin1(c.name), "X",
                                       {{"ID", id}, {"SCADENZA_AUTORIZZAZIONE", c.scadenza}, {"DATA_REVOCA", c.revoca},
                                        {"DATA_SMALTIMENTO_SCORTE", c.smaltimento}});
        // The condition is tied to this one ID, so the count is 1 or 0 and shows whether the SQL
        // form agrees with isUsable.
        EXPECT_EQ(getValueFieldsWhere(QStringLiteral("COUNT"), QStringLiteral("p.ID"), QStringLiteral("FITOFARMACI p"),
                                      Where().eq(QStringLiteral("p.ID"), id).also(usableWhere(t, QStringLiteral("p")))),
                  Decimal(c.usable ? 1 : 0));
        // The case name goes into DESC_FORMULAZIONE, the column the combo is filled from later.
        // The revocation date sits under DATA_DECORRENZA_REVOCA here and under DATA_REVOCA in the
        // account's table.
        central(id, id, {{"DESC_FORMULAZIONE", QString::fromLatin1(c.name)}, {"SCADENZA_AUTORIZZAZIONE", c.scadenza},
                         {"DATA_DECORRENZA_REVOCA", c.revoca}, {"DATA_SMALTIMENTO_SCORTE", c.smaltimento}});
    }
    // The national list's filler keeps the usable products only.
    QComboBox cb;
    FillCBTipoFitoMAIN(&cb, QStringLiteral("FITOFARMACI"), QStringLiteral("DESC_FORMULAZIONE"),
                       usableWhere(t, {}, true));
    for (const Case& c : cases)
        EXPECT_EQ(cb.findText(QString::fromLatin1(c.name)) >= 0, c.usable) << c.name;
}

// Having nothing to update still counts as a finished run: the date is stored and the reminder
// goes off.
TEST_F(RegistryTest, RealigningWithoutProductsReportsNothingAndStoresTheDate) {
    const RealignResult r = RiallineaFITOdaMAIN();
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.label, "Aggiornati 0 di 0 Fito dal Ministero 15/05/2024 10:00:00.");
    EXPECT_EQ(Option(UltimoAggFito).stored().toString(), "15/05/2024 10:00:00");
    EXPECT_FALSE(reminderAfterRealignment(r).on);
    EXPECT_EQ(reminderAfterRealignment(r).icon, "117_N.png");
}

TEST_F(RegistryTest, RealigningCopiesTheNationalDataAndLeavesTheAccountsOwn) {
    const QString maker64 = QString(64, QLatin1Char('M'));
    // The copper value 99 must not come across: the account's own 35 is expected to survive.
    central(9001, 77001,
            {{"DESCRIZIONE", "NUOVO NOME"}, {"PRODUTTORE", maker64}, {"BIO_CONSENTITO", "TRUE"},
             {"SQNPI_CONSENTITO", "FALSE"}, {"PRINCIPIO_ATTIVO", "RAME IDROSSIDO"}, {"STATO_AMMINISTRATIVO", "Revocato"},
             {"DATA_DECORRENZA_REVOCA", QDate(2024, 9, 1)}, {"SCADENZA_AUTORIZZAZIONE", QDate(2026, 1, 31)},
             {"DATA_SMALTIMENTO_SCORTE", QDate(2025, 3, 1)}, {"ATTIVITA", "FUNGICIDA"},
             {"GR_PER_100G_DI_PRODOTTO", "20"}, {"ETICHETTA", 5550}, {"APPROVATO_DA_CONSORZIO", "C1"},
             {"NON_APPROVATO_DA_CONSORZIO", "C2"}, {"GRAMMI_RAME_PER_100G_PRODOTTO", "99"}});
    // A central product without active substance leaves the account's.
    central(9002, 77002, {{"DESCRIZIONE", "SENZA PRINCIPIO"}});
    estate::Writer w(100);
    namespace ep = estate::products;
    // Four products for four outcomes: 5001 has a full national row, 5002 one without active
    // substance, 5003 a number the national list lacks, and 5004 no number.
    ep::phytoProduct(w, "A", 77001, "VECCHIO NOME", "RAME",
                     {{"ID", 5001}, {"COSTO", "9.5"}, {"ALIVA", "22"}, {"GIACENZA_INIZIALE", "25"}, {"UM_FITO", "KG"},
                      {"GRAMMI_RAME_PER_100G_PRODOTTO", "35"}, {"FORNITORE", 7}});
    ep::phytoProduct(w, "B", 77002, "B", "ZOLFO", {{"ID", 5002}});
    ep::phytoProduct(w, "C", 77099, "SENZA CENTRALE", "X", {{"ID", 5003}});
    ep::phytoProduct(w, "D", 0, "SENZA NUMERO", "X", {{"ID", 5004}, {"NUMERO_REGISTRAZIONE", QVariant()}});
    // Another account's product with the same number stays as it is.
    estate::Writer other(200);
    ep::phytoProduct(other, "A", 77001, "ALTRUI", "RAME", {{"ID", 5901}});

    QStringList progress;
    const RealignResult r = RiallineaFITOdaMAIN([&](const QString& t) { progress << t; });
    ASSERT_TRUE(r.done);
    // The counter moves for updated products alone, while the total covers the account's four;
    // 5003 and 5004 send no message.
    EXPECT_EQ(progress, QStringList({"1 di 4", "2 di 4"}));
    EXPECT_EQ(r.label, "Aggiornati 2 di 4 Fito dal Ministero 15/05/2024 10:00:00.");

    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT * FROM FITOFARMACI WHERE ID = 5001"));
    ASSERT_TRUE(q.next());
    auto v = [&](const char* c) { return q.value(QString::fromLatin1(c)); };
    EXPECT_EQ(v("DESCRIZIONE").toString(), "NUOVO NOME");
    EXPECT_EQ(v("PRODUTTORE").toString(), maker64);
    EXPECT_EQ(v("BIO_CONSENTITO").toString(), "TRUE");
    EXPECT_EQ(v("PRINCIPIO_ATTIVO").toString(), "RAME IDROSSIDO");
    EXPECT_EQ(v("STATO_AMMINISTRATIVO").toString(), "Revocato");
    EXPECT_EQ(v("DATA_REVOCA").toDate(), QDate(2024, 9, 1));
    EXPECT_EQ(v("SCADENZA_AUTORIZZAZIONE").toDate(), QDate(2026, 1, 31));
    EXPECT_EQ(v("DATA_SMALTIMENTO_SCORTE").toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(v("ATTIVITA").toString(), "FUNGICIDA");
    EXPECT_EQ(v("ETICHETTA").toInt(), 5550);
    EXPECT_EQ(v("NON_APPROVATO_DA_CONSORZIO").toString(), "C2");
    // The account's own data stay.
    EXPECT_EQ(Decimal::fromVariant(v("COSTO")), D("9.5"));
    EXPECT_EQ(Decimal::fromVariant(v("GIACENZA_INIZIALE")), D("25"));
    EXPECT_EQ(Decimal::fromVariant(v("GRAMMI_RAME_PER_100G_PRODOTTO")), D("35"));
    EXPECT_EQ(v("FORNITORE").toInt(), 7);
    // The name was replaced and the active substance kept, so a missing national substance does
    // not blank the local one.
    EXPECT_EQ(scalar("SELECT PRINCIPIO_ATTIVO || '/' || DESCRIZIONE FROM FITOFARMACI WHERE ID = 5002").toString(),
              "ZOLFO/SENZA PRINCIPIO");
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = 5003").toString(), "SENZA CENTRALE");
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = 5901").toString(), "ALTRUI");
    // Realigning updates rows and adds none, so the account still has its four.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FITOFARMACI WHERE ACCOUNT = 100").toInt(), 4);
}

TEST_F(RegistryTest, AnUnreachableReferenceDatabaseChangesNothing) {
    estate::Writer w(100);
    estate::products::phytoProduct(w, "A", 77001, "VECCHIO", "RAME", {{"ID", 5001}});
    central(9001, 77001, {{"DESCRIZIONE", "NUOVO"}});
    // A dropped connection is made again.
    const ConnectionParams good = MDBData().params(DbRole::Reference);
    MDBData().disconnect(DbRole::Reference);
    EXPECT_TRUE(RiallineaFITOdaMAIN().done);
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = 5001").toString(), "NUOVO");
    // One that cannot be made is told.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITOFARMACI SET DESCRIZIONE = 'VECCHIO' WHERE ID = 5001"));
    // A copy of the working parameters, so the two connections differ in the path alone.
    ConnectionParams bad = good;
    bad.path = inst->folder() + QStringLiteral("/non-esiste.fdb");
    // connect throws here, and the role is then left without a working connection, which is what
    // the next realignment runs into.
    EXPECT_THROW(MDBData().connect(DbRole::Reference, bad), DbError);
    // A date other than the clock's, so that a failed run which stored its time would be noticed.
    Option(UltimoAggFito).set(QStringLiteral("01/05/2024 09:00:00"));
    const RealignResult r = RiallineaFITOdaMAIN();
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Fallita connessione al DB COMUNE: ")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(scalar("SELECT DESCRIZIONE FROM FITOFARMACI WHERE ID = 5001").toString(), "VECCHIO");
    EXPECT_EQ(Option(UltimoAggFito).stored().toString(), "01/05/2024 09:00:00");
}

// Whole days are counted, not hours: 08/05 to 15/05 is 7 and stays off at whatever time was
// stored, while 07/05 gives 8 and blinks. A two-digit year is read as 2024; taken as 1924, the
// 7-day case would blink. Text that cannot be read as a date blinks as well, and the label shows
// the stored text unchanged.
TEST_F(RegistryTest, TheReminderBlinksAfterMoreThanSevenDays) {
    struct Case {
        const char* name;
        QVariant stored;
        bool on;
        const char* label;
    };
    const QList<Case> cases = {
        {"never realigned", QVariant(), true, "ATTENZIONE: Non Hai fatto NESSUN Aggiornamento ai FITOFARMACI."},
        {"7 days ago", "08/05/2024 18:30:00", false, "Ultimo Aggiornamento Fito  08/05/2024 18:30:00"},
        {"8 days ago", "07/05/2024 08:00:00", true, "Ultimo Aggiornamento Fito  07/05/2024 08:00:00"},
        {"two-digit year, 7 days ago", "08/05/24 18:30:00", false, "Ultimo Aggiornamento Fito  08/05/24 18:30:00"},
        {"two-digit year, 8 days ago", "07/05/24 18:30:00", true, "Ultimo Aggiornamento Fito  07/05/24 18:30:00"},
        {"a date alone", "14/05/2024", false, "Ultimo Aggiornamento Fito  14/05/2024"},
        {"not a date", "ieri", true, "Ultimo Aggiornamento Fito  ieri"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReminderState s = registryReminder(c.stored, StockEstate::today());
        EXPECT_EQ(s.on, c.on);
        EXPECT_EQ(s.label, c.label);
        EXPECT_EQ(s.icon, c.on ? "117_G.png" : "117_N.png");
    }
    // On opening: from the option, and only with products in the list.
    EXPECT_FALSE(registryReminderOnOpening(0).has_value());
    // With no products there was no reminder at all; with 3 and no stored date there is one, and
    // it is on.
    ASSERT_TRUE(registryReminderOnOpening(3).has_value());
    EXPECT_TRUE(registryReminderOnOpening(3)->on);
    Option(UltimoAggFito).set(QStringLiteral("08/05/2024 10:00:00"));
    EXPECT_FALSE(registryReminderOnOpening(3)->on);
}

// An entry is a bar, the account, a semicolon and the date. The same account on the same day adds
// nothing, so repeated writes do not fill the column; a new day or another account appends at the
// end, which keeps the oldest entry in front.
TEST_F(RegistryTest, TheStampHasOneEntryPerAccountAndDay) {
    const QDate d(2024, 5, 15);
    EXPECT_EQ(chiAggiornaStamped({}, 100, d), "|100;15/05/2024");
    EXPECT_EQ(chiAggiornaStamped("|100;15/05/2024", 100, d), "|100;15/05/2024");
    EXPECT_EQ(chiAggiornaStamped("|100;15/05/2024", 100, d.addDays(1)), "|100;15/05/2024|100;16/05/2024");
    EXPECT_EQ(chiAggiornaStamped("|100;15/05/2024", 120, d), "|100;15/05/2024|120;15/05/2024");
    // A full column lets its oldest entries go.
    QString full;
    // An entry is 15 characters long (bar, three digits, semicolon, ten for the date), so the loop
    // stops with fewer than 15 free and one more entry cannot fit.
    for (int i = 0; full.size() + 15 <= kChiAggiornaWidth; ++i)
        full += QStringLiteral("|%1;01/01/2024").arg(100 + i);
    const QString stamped = chiAggiornaStamped(full, 999, d);
    EXPECT_LE(stamped.size(), kChiAggiornaWidth);
    EXPECT_TRUE(stamped.endsWith("|999;15/05/2024"));
    // Whole entries are dropped from the front: the text still begins with a bar, and account 100,
    // the first one added, is gone.
    EXPECT_TRUE(stamped.startsWith("|"));
    EXPECT_FALSE(stamped.contains("|100;01/01/2024"));
}

TEST_F(RegistryTest, CentralWritesNeedTheNetworkRightAndStampTheAccount) {
    central(9001, 77001, {{"GRAMMI_RAME_PER_100ML_PRODOTTO", "1"}});
    estate::Writer w(100);
    // The account's own authorisation, whose ID the central write takes. The stamp query below
    // looks for its national row by the number 77001 and the common crop 1169.
    const qint64 auth = estate::products::cropUse(
        w, 77001, 1001, 7, "PERONOSPORA",
        {{"TIPO_COLTURA_ID_COMUNE", 1169}, {"DOSE_HA_MAX", "2.5"}, {"UM_FITO", "KG"}, {"NOTE", "mia nota"}});
    // LIST over no rows gives NULL and so an empty string, hence an empty stamp also covers a row
    // that was not created. Two stamped rows would show up joined by a comma.
    auto stamp = [&] {
        return centralValue(QStringLiteral("SELECT LIST(CHI_AGGIORNA) FROM FITO_COLTURA WHERE FITO_NREG = 77001 "
                                           "AND TIPO_COLTURA_ID_COMUNE = 1169"))
            .toString();
    };
    struct NoRight {
        const char* name;
        QVariant value;
    };
    // The right is the exact text TRUE; lower case is refused like an empty value. In each case
    // both writes return false, and the national table is read again to show it was left alone.
    for (const NoRight& c : {NoRight{"empty", QVariant()}, NoRight{"FALSE", "FALSE"}, NoRight{"true in lower case", "true"}}) {
        SCOPED_TRACE(c.name);
        setRight(c.value);
        EXPECT_FALSE(hasNetworkRight());
        EXPECT_FALSE(writeCentralAuthorisation(auth));
        EXPECT_FALSE(writeCentralCopper(77001, QStringLiteral("7.5")));
        EXPECT_TRUE(stamp().isEmpty());
        EXPECT_EQ(Decimal::fromVariant(centralValue(QStringLiteral(
                      "SELECT GRAMMI_RAME_PER_100ML_PRODOTTO FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = 77001"))),
                  D("1"));
    }
    setRight(QStringLiteral("TRUE"));
    EXPECT_TRUE(hasNetworkRight());
    EXPECT_TRUE(writeCentralAuthorisation(auth));
    EXPECT_EQ(stamp(), "|100;15/05/2024");
    EXPECT_EQ(centralValue(QStringLiteral("SELECT NOTE FROM FITO_COLTURA WHERE FITO_NREG = 77001")).toString(),
              "mia nota");
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE FITO_COLTURA SET NOTE = 'seconda' WHERE ID = :I"), {{"I", auth}});
    // The second write updates the national row instead of adding one, and on the same day the
    // stamp stays at one entry.
    EXPECT_TRUE(writeCentralAuthorisation(auth));
    EXPECT_EQ(stamp(), "|100;15/05/2024");
    // The count and the note are read as one string: "1seconda" stands for a single row holding
    // the new note, where a second row with the same note would give "2seconda".
    EXPECT_EQ(centralValue(QStringLiteral("SELECT COUNT(*) || NOTE FROM FITO_COLTURA WHERE FITO_NREG = 77001 GROUP BY NOTE"))
                  .toString(),
              "1seconda");
    // Moving the clock to the 16th makes the next write append a second entry for the same
    // account.
    Clock::set(QDateTime(StockEstate::today().addDays(1), QTime(9, 0)));
    EXPECT_TRUE(writeCentralAuthorisation(auth));
    EXPECT_EQ(stamp(), "|100;15/05/2024|100;16/05/2024");
    EXPECT_TRUE(writeCentralCopper(77001, QStringLiteral("7.5")));
    EXPECT_EQ(Decimal::fromVariant(centralValue(QStringLiteral(
                  "SELECT GRAMMI_RAME_PER_100ML_PRODOTTO FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = 77001"))),
              D("7.5"));
    // A product missing from the national list is not added there.
    EXPECT_TRUE(writeCentralCopper(77555, QStringLiteral("3")));
    // The call above still returned true, so its result tells that the write was allowed, not that
    // a row changed.
    EXPECT_EQ(centralValue(QStringLiteral("SELECT COUNT(*) FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = 77555")).toInt(), 0);
}

// The two rows share number 77001 but not the ID: 9001 in the national table, 5001 in the
// account's.
TEST_F(RegistryTest, LocalAndCentralRowsMatchByRegistrationNumber) {
    central(9001, 77001, {});
    estate::Writer w(100);
    estate::products::phytoProduct(w, "A", 77001, "A", "X", {{"ID", 5001}});
    estate::Writer other(200);
    estate::products::phytoProduct(other, "A", 77002, "ALTRUI", "X", {{"ID", 5002}});
    EXPECT_EQ(localProductId(77001), std::optional<qint64>(5001));
    // The number exists, but under account 200, so the lookup for account 100 finds nothing.
    EXPECT_FALSE(localProductId(77002).has_value());
    ASSERT_TRUE(centralProduct(77001).has_value());
    EXPECT_EQ(centralProduct(77001)->value("ID").toInt(), 9001);
    // 5001 is a local ID, not a registration number, so it finds no national row.
    EXPECT_FALSE(centralProduct(5001).has_value());
}

} // namespace

} } // namespace ORV_FILE_NS
