// The databases of a new installation before any upgrade step: the base
// tables of an account's main database, their id triggers and system rows,
// and the account, reference and storage databases.
#include "TestInstallation.h"

#include "install/Installer.h"
#include "schema/UpgradeSteps.h"
#include "data/DBData.h"
#include "data/Db.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// A set drops the column order, so comparisons depend only on which names exist, not on the order
// in which the table was created.
QSet<QString> columnSet(const QSqlDatabase& d, const QString& table) {
    const QStringList cols = db::columnsOf(d, table);
    return QSet<QString>(cols.begin(), cols.end());
}

// Runs of spaces collapse to one before the split, so extra blanks between names do no harm. An
// empty text gives a set holding one empty string, not an empty set, so it cannot stand for "no
// columns".
QSet<QString> setOf(const QString& spaceSeparated) {
    const QStringList l = spaceSeparated.simplified().split(QLatin1Char(' '));
    return QSet<QString>(l.begin(), l.end());
}

// Reads the first column of each row, in the order the query returns it; a NULL would come out as
// 0. The result is a list, so comparing it is sensitive to order and duplicates, and the caller's
// SQL needs an ORDER BY.
QList<int> ids(const QSqlDatabase& d, const QString& sql) {
    QList<int> out;
    QSqlQuery q = db::exec(d, sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// The installation is built with default options, which leave the upgrade steps out, so the tests
// see the base schema alone. It is a plain member, built before SetUp connects the account and
// destroyed with the fixture, so each test can insert rows or move generators without affecting
// the others.
class BaseSchema : public ::testing::Test {
protected:
    void SetUp() override { inst.connectAccount(); }
    QSqlDatabase main() const { return MDBData().main(); }
    test::TestInstallation inst;
};

} // namespace

TEST_F(BaseSchema, MainDatabaseHasEveryBaseTable) {
    // This list checks presence only: an extra table in the base would go unnoticed, apart from
    // the six named further down, which must be absent.
    const QStringList tables{
        "ACCOUNT", "OPZIONI", "AZIENDA", "LUOGO", "PODERE", "APPEZZAMENTO", "SUBFILARE", "VERTICE", "MAPPALE",
        "TIPO_COLTURA", "VARIETA_COLTURA", "FASI_FENOLOGICHE", "DOCUMENTI", "OPERATORI", "UTENTE", "PERMESSO",
        "ATTREZZATURE", "ANACLIFOR", "TIPOLAVO", "FITOFARMACI", "FITO_COLTURA", "AVVERSITA", "MOVI_PRODOTTI",
        "FERTILIZZANTI", "FITO_APPO", "MOVI_PROD_APPO", "TRATTAMENTI", "TRATTAMENTI_PROG", "TIPO_TRATTAMENTO",
        "EVENTO", "TIPO_EVENTO", "ALERT", "TIPO_ALERT", "SENSORI", "HARDWARE", "CHART_METEO", "DISCIPLINARE",
        "DISCIPLINARE_VAR", "DISCIPLINARE_RESE_APPO", "RACCOLTA", "MATURAZIONE", "QDC", "ORE_OPERATORI",
        "LAVORAZIONI_PROG", "LAVORAZIONI", "CHART_APPO", "DOCUMENTI_GEST", "PAGAMENTI", "SCADENZIARIO",
        "CALENDARIO", "ARTICOLI", "CAUSALI"};
    for (const QString& t : tables)
        EXPECT_TRUE(db::tableExists(main(), t)) << t.toStdString();
    // Tables that the upgrade creates are not there yet.
    for (const char* t : {"VERSIONE_DB", "PIANO_FINANZIARIO", "BENZINE", "CATTURE", "CONSORZIO", "UGELLI"})
        EXPECT_FALSE(db::tableExists(main(), QString::fromLatin1(t))) << t;
}

// A few base tables against their owners' columns: the columns that a step
// adds are missing, those that a step drops or replaces are present.
TEST_F(BaseSchema, BaseTablesHaveExactlyTheirColumns) {
    struct Case {
        const char* table;
        const char* columns;
    };
    // Adjacent literals are joined as they stand, so each continued piece must end with a space.
    // Without it the last name of one line and the first of the next would merge, as in
    // ALIQUOTA_IVACATEGORIA, and the comparison would fail.
    const Case cases[] = {
        {"ARTICOLI", "ACCOUNT ID CODICE DESCRIZIONE UM PREZZO CODICE_FOR DESCRIZIONE_FOR COSTO ALIQUOTA_IVA "
                     "CATEGORIA ABILITA_MAGAZZINO GIACENZA_INIZIALE NOTE"},
        {"EVENTO", "ID ACCOUNT DATA_EVENTO TIPO_EVENTO AZIONE_DESC UTENTE LUOGO FILARE SUBFILARE LAT LNG ACCURACY "
                   "ACCURACY3 NOTE LAVORAZIONE DATA_LAVORAZIONE TIPO_LAVORAZIONE IP TRATTAMENTO_PROGRAMMATO "
                   "TP_IMPORTATO MOLTIPLICATORE ARTICOLO ATTREZZATURA FITOFARMACO FERTILIZZANTE QUANTITA "
                   "DATA_ELIMINAZIONE NUMERO_DOC_INTERNO"},
        {"SCADENZIARIO", "ACCOUNT ID AZIENDA ANNO TIPO_DOC NUMERO_DOC NUMERO_DOC_INTERNO DATA_DOC CLI_FOR PAGAMENTO "
                         "DES_RATA DATA_SCADENZA DATA_PAGAMENTO IMPORTO_RATA NUMERO_RATA NOTE"},
        {"ORE_OPERATORI", "ACCOUNT ID AZIENDA_CHE_ESEGUE AZIENDA OPERATORE DATA ORA_IN ORA_OUT ORA_IN2 ORA_OUT2 "
                          "ORA_IN3 ORA_OUT3 ORA_IN4 ORA_OUT4 TIPOLAVO LAVO_RAGGRUPPAMENTO LUOGHI LUOGHI_IDS PODERI "
                          "PODERI_IDS APPEZZAMENTI APPEZZAMENTI_IDS NOME_LUOGHI NOTE ORE_GIORNO_TOT COSTO_ORA "
                          "RETRIBUZIONE_ORA COSTO_GG RETRIBUZIONE_GG NDOC_INT_TER"},
        {"TIPO_TRATTAMENTO", "ID ACCOUNT NOME COLORE LUOGHI_IDS TIPO_COLTURA SUPERFICIE SQNPI BIO"},
        {"PAGAMENTI", "ACCOUNT ID DESCRIZIONE NRATE FINE_MESE PERC_ACCONTO PERC_CONSEGNA PERC_30GG PERC_60GG "
                      "PERC_90GG PERC_120GG CODICE NOTE"},
        {"LAVORAZIONI", "ACCOUNT ID AZIENDA_CHE_ESEGUE AZIENDA TIPOLAVO TIPO_COLTURA ORA_IN ORA_OUT ORA_IN2 "
                        "ORA_OUT2 ORE_GIORNO_TOT OPERATORI OPERATORE_IDS SUPERFICIE LUNGHEZZA_FILARI LUOGHI "
                        "LUOGHI_IDS PODERI PODERI_IDS APPEZZAMENTI APPEZZAMENTI_IDS NOME_LUOGHI NOTE PRODOTTI "
                        "PRODOTTI_IDS TUTTI_APZ TRATTRICE ATTREZZATURA TRATTRICE_IDS ATTREZZATURA_IDS PRIORITA "
                        "DATA_INS DATA_ESEC_PREVISTA RAGGRUPPAMENTO GG_PREV ORE_PREV COSTO_PREV VELOCITA_PREV "
                        "ORE_LAVORO_GG PREZZO_HA PREZZO_ORA PREZZO_HA_GG PREZZO_ORA_GG"},
        {"CAUSALI", "ACCOUNT ID DESCRIZIONE"},
    };
    // Set equality fails both ways, on a missing column and on an extra one. A column moved from
    // an upgrade step into the base, or the reverse, must therefore be changed here too.
    for (const Case& c : cases)
        EXPECT_EQ(columnSet(main(), QString::fromLatin1(c.table)), setOf(QString::fromLatin1(c.columns))) << c.table;
}

TEST_F(BaseSchema, TriggerFillsIdAndFollowsExplicitIds) {
    // ID is NOT NULL (a key), so a writer that leaves it to the trigger
    // leaves it out of the column list.
    struct Case {
        const char* table;
        // The generator has to be spelled out because its name does not follow from the table's:
        // VERTICE draws on GEN_MAPPALE_COORDINATE_ID and TIPO_TRATTAMENTO on GEN_TIPO_TRATTA_ID.
        const char* generator;
        const char* columns; // without ID
        const char* values;
    };
    const Case cases[] = {
        {"CAUSALI", "GEN_CAUSALI_ID", "ACCOUNT, DESCRIZIONE", "100, 'X'"},
        {"VERTICE", "GEN_MAPPALE_COORDINATE_ID", "ACCOUNT", "100"},
        {"TIPO_TRATTAMENTO", "GEN_TIPO_TRATTA_ID", "ACCOUNT, NOME", "100, 'MODELLO'"},
    };
    const QSqlDatabase d = main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString t = QString::fromLatin1(c.table);
        // The generator must start at 999, above the system rows of these tables, so the first id
        // it hands out is 1000.
        EXPECT_EQ(db::currentId(d, QString::fromLatin1(c.generator)), 999);
        // Passing 0 means "no explicit id": the column is left out of the statement and the
        // trigger supplies it. RETURNING gives back the id as stored, whichever way it came about.
        auto insert = [&](int id) {
            // The first arg call fills %1 and %2 together, the next two fill %3 and %4. For
            // CAUSALI with id 5000 this gives INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIPTION
            // column) with values 5000, 100, 'X'.
            const QString sql = id ? QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (%3, %4) RETURNING ID")
                                         .arg(t, QString::fromLatin1(c.columns))
                                         .arg(id)
                                         .arg(QString::fromLatin1(c.values))
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                                         .arg(t, QString::fromLatin1(c.columns), QString::fromLatin1(c.values));
            int got = 0;
            // Each insert has its own transaction, so the next one starts after it has ended. The
            // id is carried out through got, since the lambda's own result is not used.
            db::inTransaction(d, [&] { got = db::scalar(d, sql).toInt(); });
            return got;
        };
        // The calls below build on one another, so their order matters: each expected id depends
        // on where the previous insert left the generator.
        EXPECT_EQ(insert(0), 1000);
        EXPECT_EQ(insert(5000), 5000);
        // The explicit 5000 has pulled the generator up from 1000 to 5000, so the next id is 5001
        // and not 1001.
        EXPECT_EQ(insert(0), 5001);
        // An explicit id below the generator leaves it where it is.
        EXPECT_EQ(insert(3000), 3000);
        // Had the explicit 3000 pulled the generator down, this would give 3001 and later ids
        // would in time run into 5000. It gives 5002, one past the last id handed out.
        EXPECT_EQ(insert(0), 5002);
    }
}

// The id lists are compared whole, so a system row added to or removed from the base must be
// changed here as well. The calendar check expects 366 days because 2024 is a leap year.
TEST_F(BaseSchema, SystemRowsComeWithTheAccount) {
    struct Case {
        const char* table;
        QList<int> ids;
    };
    // Ids are written in ascending order to match the ORDER BY of the query that reads them.
    const Case cases[] = {
        {"TIPOLAVO", {100, 101, 102, 105, 120, 122, 123, 950, 951, 952}},
        {"TIPO_EVENTO", {701, 702, 900, 901, 905, 906, 907, 908}},
        {"TIPO_ALERT", {900, 901, 1016, 1032, 1038, 1046, 1055, 1057, 1058, 1059, 1060, 1065}},
        {"SENSORI", {900, 901, 902, 903, 904, 905, 906}},
        {"ARTICOLI", {902, 904, 905, 906}},
        {"CAUSALI", {900, 901, 902, 905}},
        {"PAGAMENTI", {900, 901, 902, 903, 904}},
        {"TIPO_TRATTAMENTO", {903}},
        {"ACCOUNT", {100}},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.table);
        EXPECT_EQ(ids(main(), QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(t)), c.ids) << c.table;
        // The ACCOUNT table is left out because its row is the account itself, already identified
        // by its ID of 100 in the check above.
        if (t != QLatin1String("ACCOUNT")) {
            // IS DISTINCT FROM also counts rows whose ACCOUNT is NULL. A plain <> yields unknown
            // for them, so a system row without an owner would slip through.
            EXPECT_EQ(db::scalar(main(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ACCOUNT IS DISTINCT FROM 100")
                                             .arg(t))
                          .toInt(),
                      0)
                << c.table;
        }
    }
    // New alert types take ids past the fixed ones.
    EXPECT_EQ(db::nextId(main(), QStringLiteral("GEN_UNIQUE_ID")), 1071);
    // The cash-flow calendar has every day.
    EXPECT_EQ(db::scalar(main(), QStringLiteral("SELECT COUNT(*) FROM CALENDARIO WHERE EXTRACT(YEAR FROM DATA) = 2024"))
                  .toInt(),
              366);
}

// The constraints that upgrade steps later drop or build upon.
TEST_F(BaseSchema, ConstraintsTheStepsRelyOn) {
    const QSqlDatabase d = main();
    // Steps refer to constraints by name, so the exact names matter and not just the rules behind
    // them. They are in capitals because the engine stores unquoted names that way.
    for (const char* name : {"UNQ_VARIETA_COLTURA_TC_VAR", "FK_RACCOLTA_DISC", "FK_EVENTO_TP",
                             "UNQ_APPEZZAMENTO_AZ_LU_PO_ID", "UNQ_ATTREZZATURE_ACCOUNT_AZ_COD"}) {
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                               "WHERE RDB$CONSTRAINT_NAME = :N"),
                             {{QStringLiteral("N"), QString::fromLatin1(name)}})
                      .toInt(),
                  1)
            << name;
    }
    // The generator and trigger of this scratch table come with the upgrade.
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS "
                                           "WHERE RDB$GENERATOR_NAME = 'GEN_DISCIP_RESE_APPO_ID'"))
                  .toInt(),
              0);
}

// ACCOUNT and UTENTE are checked only for the columns named here and may have others. SUPERVISOR
// and STORAGE are compared as whole sets, so any column added to them fails the test.
TEST_F(BaseSchema, AccountAndStorageDatabases) {
    const QSet<QString> acc = columnSet(MDBData().account(), QStringLiteral("ACCOUNT"));
    for (const char* c : {"COD_ACCOUNT", "USERNAME", "PASSWD", "EMAIL", "DB_MAIN_PATH", "ABILITATO_MODNET"})
        EXPECT_TRUE(acc.contains(QString::fromLatin1(c))) << c;
    EXPECT_EQ(columnSet(MDBData().account(), QStringLiteral("SUPERVISOR")), setOf(QStringLiteral("ID NOME_BREVE PASSWD")));
    const QSet<QString> ut = columnSet(MDBData().account(), QStringLiteral("UTENTE"));
    for (const char* c : {"EMAIL", "PASSWD", "AZIENDA", "TIPO_UTENTE", "ABILITA_METEO", "ABILITA_ALERT", "DELEGA"})
        EXPECT_TRUE(ut.contains(QString::fromLatin1(c))) << c;
    EXPECT_EQ(columnSet(MDBData().storage(), QStringLiteral("STORAGE")),
              setOf(QStringLiteral("ID ACCOUNT KEY VALUE CREATED_AT UPDATED_AT RETRIEVED_AT HITS")));
}

TEST_F(BaseSchema, ReferenceDatabaseSampleLists) {
    const QSqlDatabase r = MDBData().reference();
    EXPECT_EQ(db::scalar(r, QStringLiteral("SELECT DESCRIZIONE FROM TIPO_COLTURA WHERE ID = 1169")).toString(),
              QStringLiteral("VITE"));
    // Every authorisation names a product of the register.
    EXPECT_EQ(db::scalar(r, QStringLiteral("SELECT COUNT(*) FROM FITO_COLTURA fc WHERE NOT EXISTS "
                                           "(SELECT 1 FROM FITOFARMACI f WHERE f.NUMERO_REGISTRAZIONE = fc.FITO_NREG)"))
                  .toInt(),
              0);
    // Only the presence of vine varieties is required, not their number, so the sample list can
    // grow without touching this test.
    EXPECT_GT(db::scalar(r, QStringLiteral("SELECT COUNT(*) FROM VARIETA_COLTURA WHERE TIPO_COLTURA = 1169")).toInt(), 0);
    EXPECT_EQ(db::scalar(r, QStringLiteral("SELECT DESCRIZIONE FROM INDICAZIONI_PERICOLO WHERE CODICE = 'H410'"))
                  .toString(),
              QStringLiteral("Molto tossico per gli organismi acquatici con effetti di lunga durata."));
}

// The installer's loader fills the municipalities; the program reads name
// and national code under their own names.
TEST_F(BaseSchema, MunicipalitiesReadByTheirProgramNames) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("comuni.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header uses the source's column names, and the two rows have ids 1 and 9, so the ids are
    // not consecutive. Row 9 is the one read back below.
    f.write("\"ID\",\"DATAISTITUZIONE\",\"DATACESSAZIONE\",\"CODISTAT\",\"CODCATASTALE\",\"DENOMINAZIONE_IT\","
            "\"SIGLAPROVINCIA\"\n"
            "1,\"1924-11-14\",\"9999-12-31\",\"028001\",\"A001\",\"ABANO TERME\",\"PD\"\n"
            "9,\"1861-03-17\",\"9999-12-31\",\"026086\",\"L407\",\"TREVISO\",\"TV\"\n");
    // Closing flushes what the file object still buffers. The loader opens the file by its path
    // and could otherwise find it short or empty.
    f.close();
    const QSqlDatabase r = MDBData().reference();
    // The count is of municipalities loaded: the header line is not one of them.
    EXPECT_EQ(Installer::loadComuni(r, csv), 2);
    // The names differ from the file's: DENOMINAZIONE_IT is read as DENOMINAZIONE, CODCATASTALE as
    // COD_NAZIONALE and SIGLAPROVINCIA as SIGLA_PROV. Looking the row up by L407 already proves
    // that the code reached its column.
    QSqlQuery q = db::exec(r, QStringLiteral("SELECT DENOMINAZIONE, COD_NAZIONALE, SIGLA_PROV FROM COMUNI_IT "
                                             "WHERE COD_NAZIONALE = 'L407'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("TREVISO"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("L407"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("TV"));
    // Explicit ids move the generator past them.
    EXPECT_EQ(db::currentId(r, QStringLiteral("GEN_COMUNIIT_ID")), 999);
}

// The reference database made from the shipped archive gives every
// municipality its region (none for the former territories abroad); an
// installation made before has it filled by its upgrade, which changes
// nothing run again.
TEST(ReferenceMunicipalities, EachHasItsRegionNewOrUpgraded) {
    test::TestInstallation::Options opt;
    opt.withComuni = true;
    test::TestInstallation inst(opt);
    inst.connectAccount();
    const QSqlDatabase r = MDBData().reference();
    // The filter on DATA_CESSAZIONE keeps to the row still in force, since a code may also have
    // rows for periods that have ended. A code with no such row gives an empty value, which fails
    // the comparison with a region's name.
    auto region = [&](const char* code) {
        return db::scalar(r, QStringLiteral("SELECT REGIONE FROM COMUNI_IT WHERE COD_CATASTALE = :C AND DATA_CESSAZIONE IS NULL"),
                          {{QStringLiteral("C"), QString::fromLatin1(code)}});
    };
    // Counts over the whole table, ended rows included, so a past municipality left without a
    // region is noticed too.
    auto without = [&] {
        return db::scalar(r, QStringLiteral("SELECT COUNT(*) FROM COMUNI_IT WHERE REGIONE IS NULL")).toInt();
    };
    const struct {
        const char* code;
        const char* region;
    } places[] = {{"L407", "Veneto"}, {"H501", "Lazio"}, {"A326", "Valle d'Aosta"}, {"A089", "Sicilia"}};
    for (const auto& p : places)
        EXPECT_EQ(region(p.code).toString(), QString::fromUtf8(p.region)) << p.code;
    // The expected number is taken from the data, so a newer archive needs no change here.
    // Requiring it to be above zero keeps the equality that follows from passing merely because
    // the table is empty.
    const int abroad = db::scalar(r, QStringLiteral("SELECT COUNT(*) FROM COMUNI_IT WHERE SIGLA_PROV IN ('FU', 'PL', 'VG', 'ZA')"))
                           .toInt();
    EXPECT_GT(abroad, 0);
    EXPECT_EQ(without(), abroad);

    // As an installation made before: its regions empty, then its upgrade.
    db::inTransaction(r, [&] { db::execRaw(r, QStringLiteral("UPDATE COMUNI_IT SET REGIONE = NULL")); });
    // The pointer refers into the list that upgradeSteps() gives, so that list has to outlive the
    // loop for the uses further down.
    const schema::UpgradeStep* step = nullptr;
    for (const schema::UpgradeStep& s : schema::upgradeSteps())
        if (s.number == schema::kTargetVersion - 1)
            step = &s;
    ASSERT_NE(step, nullptr);
    // Everything below uses actions[0] alone, so the step must have exactly one action, and it
    // must be aimed at the reference database only.
    ASSERT_EQ(step->actions.size(), 1u);
    EXPECT_EQ(step->actions[0].dbs, std::vector<schema::StepDb>{schema::StepDb::Reference});
    // The first run fills the regions emptied above; the second finds them filled and must leave
    // the same result. Each run repeats all the checks, so a second run that cleared or altered a
    // region would show.
    for (int run = 0; run < 2; ++run) {
        db::inTransaction(r, [&] { db::execRaw(r, step->actions[0].sql); });
        for (const auto& p : places)
            EXPECT_EQ(region(p.code).toString(), QString::fromUtf8(p.region)) << p.code;
        EXPECT_EQ(without(), abroad);
    }
}

// Every upgrade step finds on a new database what it works on: all of them
// run without an error and the seed rows they add do not collide with the
// system rows of the base.
TEST(BaseSchemaUpgrade, EveryStepRunsCleanOnTheBase) {
    // With this option the installation is built with the upgrade steps already run, so the test
    // only reads what they left behind.
    test::TestInstallation::Options opt;
    opt.upgraded = true;
    test::TestInstallation inst(opt);
    inst.connectAccount();
    const QSqlDatabase d = MDBData().main();
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(), schema::kTargetVersion);
    // Reaching the target version does not prove that each step succeeded, because a failed one is
    // recorded as a row whose NOTE starts with ERR. The log is therefore searched as well.
    QSqlQuery q = db::exec(d, QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB "
                                             "WHERE NOTE STARTING WITH 'ERR' ORDER BY VERSIONE"));
    // Every failed step is reported, not just the first. VERSIONE is the version a step leads to,
    // so the step's own number is one less.
    while (q.next())
        ADD_FAILURE() << "step " << q.value(0).toInt() - 1 << ": " << q.value(1).toString().toStdString() << " | "
                      << q.value(2).toString().toStdString();
    // 102 is one of the system rows of the base, read here after all the steps have run to check
    // the name it ends up with.
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT NOME FROM TIPOLAVO WHERE ID = 102")).toString(),
              QStringLiteral("TRATTA - CONCIMA NO REGISTRO"));
}

} } // namespace ORV_FILE_NS
