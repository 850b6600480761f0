// Upgrade steps 65 to 129: the list itself, and the data migrations run on a
// small database that holds only the columns each step touches.
#include "data/Db.h"
#include "data/FirebirdAdmin.h"
#include "data/SqlScript.h"
#include "schema/BaseSchema.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeSteps.h"
#include "StepsFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ibase.h>
#include <string>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace { namespace ORV_FILE_NS {

using namespace orv;
using schema::StepAction;
using schema::UpgradeStep;
using namespace orv::stepstest;

namespace {

// A blank database of its own for each test.
class StepsDb : public ::testing::Test {
protected:
    // The order matters: the file must exist before its forced writes can be switched off, and
    // that is done before the test's own connection opens. The ASSERT leaves SetUp at once if
    // there is no directory to put the file in.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ConnectionParams p;
        p.path = QDir(dir.path()).filePath(QStringLiteral("main.fdb"));
        firebird::createDatabase(p);
        withoutForcedWrites(p.path);
        db = db::open(QStringLiteral("stepsB"), p);
    }
    // The member is reset before the connection is closed by name, because Qt wants no live
    // QSqlDatabase copy of a connection when it is removed. Closing frees the name stepsB, which
    // the next test opens again for its own file.
    void TearDown() override {
        db = QSqlDatabase();
        db::close(QStringLiteral("stepsB"));
    }

    // Runs one statement in a transaction of its own. Firebird makes a new table usable to other
    // statements once its creation is committed, so a test can insert right after this returns. In
    // db::inTransaction(db, ...) the first db is the namespace and the second the member: a name
    // before :: is looked up among namespaces and types only.
    void ddl(const QString& sql) {
        db::inTransaction(db, [&] { db::execRaw(db, sql); });
    }
    // Data statements are committed one by one as well, so a step run afterwards finds the rows in
    // place, and a refused statement does not take earlier ones with it.
    void exec(const QString& sql, const QVariantMap& binds = {}) {
        db::inTransaction(db, [&] { db::exec(db, sql, binds); });
    }
    QVariant scalar(const QString& sql, const QVariantMap& binds = {}) { return db::scalar(db, sql, binds); }
    // Reads the first column of a query, so tests join several columns with || into one text. In
    // SQL a NULL in such a chain makes the whole text NULL, which would come out here as <null>;
    // that is why many queries wrap nullable columns in COALESCE. The marker also tells NULL from
    // an empty text.
    QStringList column(const QString& sql) {
        QStringList out;
        QSqlQuery q = db::exec(db, sql);
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return out;
    }

    // Puts the database at version n and runs step n alone.
    void runStep(int n) {
        // The version lookup comes before the two statements on VERSIONE_DB, a table that no test
        // here creates itself. The run further down uses a fresh SchemaUpgrade, since this one
        // looked before the rows were changed.
        schema::SchemaUpgrade up(db, kAccount);
        up.findVersion();
        // Clearing from n upwards removes what an earlier run of the same step recorded, so a test
        // can run a step twice. For n = 83 the rows 83 and 84 go, 83 is put back, and the run then
        // records 84. Running a lower step after a higher one also erases the higher one's row.
        exec(QStringLiteral("DELETE FROM VERSIONE_DB WHERE VERSIONE >= :V"), {{QStringLiteral("V"), n}});
        exec(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (:V, 'test', 'test', '')"), {{QStringLiteral("V"), n}});
        // The scratch database stands in for the reference database too.
        schema::SchemaUpgrade(db, kAccount, db).run({step(n)});
    }
    // After a successful runStep(n) this is n + 1, and after a failed one it is still n. MAX over
    // an empty table is NULL, which toInt() turns into 0.
    int version() { return scalar(QStringLiteral("SELECT MAX(VERSIONE) FROM VERSIONE_DB")).toInt(); }
    // A step's note stands in the row of the version it leads to: after runStep(74), ask for
    // noteOf(75). The tests take a note that begins with ERR as a failed step.
    QString noteOf(int v) {
        return scalar(QStringLiteral("SELECT NOTE FROM VERSIONE_DB WHERE VERSIONE = :V"), {{QStringLiteral("V"), v}})
            .toString();
    }

    // Declared before db and so destroyed after it: the directory with the database file goes
    // last, when TearDown has already closed the connection.
    QTemporaryDir dir;
    QSqlDatabase db;
};

} // namespace

// Checks the list as data, without a database, so it uses TEST and not the fixture. It catches a
// gap, a double number or a malformed statement before the slower tests run into it.
TEST(UpgradeStepsB, ListIsWellFormed) {
    const auto& steps = ourSteps();
    // 95 steps are the numbers 65 to 159. Adding a step means raising this count, and the row
    // count in the last test with it.
    ASSERT_EQ(steps.size(), 95u);
    // A name must open with a letter or underscore, so the digits after the colon in a time such
    // as 06:11 are not taken for a parameter.
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (size_t i = 0; i < steps.size(); ++i) {
        const UpgradeStep& s = steps[i];
        SCOPED_TRACE(s.number);
        // Ties number to position: index 0 holds step 65 and index 94 holds step 159, so a step
        // put in the wrong place fails here even if the count is right.
        EXPECT_EQ(s.number, 65 + int(i));
        EXPECT_FALSE(s.note.isEmpty());
        EXPECT_LE(s.note.size(), 78);
        EXPECT_FALSE(s.actions.empty());
        for (const StepAction& a : s.actions) {
            // A direct action carries a callable in place of SQL, so being set is all that can be
            // checked and the text checks below are skipped.
            if (a.kind == StepAction::Kind::Direct) {
                EXPECT_TRUE(bool(a.direct));
                continue;
            }
            // An action must hold exactly one statement. This goes for scripts as well: the
            // semicolons inside their block do not split it, because SET TERM has made ^ the
            // terminator by then.
            EXPECT_EQ(sqlscript::split(a.sql).size(), 1) << a.sql.toStdString();
            if (a.kind == StepAction::Kind::Script) {
                // The first line switches the terminator to ^ and the last one switches it back.
                // Without the closing line the changed terminator would carry over to whatever is
                // split after this text.
                EXPECT_TRUE(a.sql.startsWith(QStringLiteral("SET TERM ^ ;\n")));
                EXPECT_TRUE(a.sql.endsWith(QStringLiteral("END^\nSET TERM ; ^")));
            }
            // The account is the only value a statement may carry.
            auto it = param.globalMatch(a.sql);
            // Scripts pass through this check too, so a procedure variable written with a leading
            // colon would be reported just like a stray parameter.
            while (it.hasNext())
                EXPECT_EQ(it.next().captured(1), QStringLiteral("ACCOUNT")) << a.sql.toStdString();
        }
    }
    // The nozzle seed: 27 rows with the ids 1000 to 1026, in order.
    const UpgradeStep& nozzles = step(127);
    // An ASSERT and not an EXPECT, because the loop below indexes up to actions[26] and must not
    // run on a shorter list.
    ASSERT_EQ(nozzles.actions.size(), 27u);
    for (int i = 0; i < 27; ++i)
        EXPECT_TRUE(nozzles.actions[i].sql.contains(QStringLiteral("VALUES (%1, :ACCOUNT, 'ALBUZ'").arg(1000 + i)));
}

// Step 74 makes the procedure that turns a text list into rows. The cases fix its rules: order and
// duplicates are kept, blanks around a number are dropped, and entries that are not a positive
// INTEGER are skipped without an error.
TEST_F(StepsDb, GetIntegerListSkipsWhatIsNotAnId) {
    runStep(74);
    EXPECT_EQ(noteOf(75), QStringLiteral("Procedura GETINTEGERLIST"));
    // In the first case 12 comes out twice, while the empty entry and x vanish. In the last one
    // 2147483647 is the largest INTEGER and passes, but 2147483648, the eleven-digit number and -4
    // do not.
    const struct {
        const char* list;
        QStringList ids;
    } cases[] = {
        {"12, 7,,x,12", {"12", "7", "12"}},
        {"", {}},
        {"5", {"5"}},
        {" 3 ,4,", {"3", "4"}},
        {"1,12345678901,2147483647,2147483648,-4,2", {"1", "2147483647", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        QStringList got;
        // There is no ORDER BY, so the comparison also covers the order in which the procedure
        // returns its rows.
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT ID FROM GETINTEGERLIST(:L)"),
                               {{QStringLiteral("L"), QString::fromLatin1(c.list)}});
        while (q.next())
            got << q.value(0).toString();
        EXPECT_EQ(got, c.ids);
    }
    // A NULL list gives no rows, the same as an empty one, so a row without a list needs no
    // special handling by the caller.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GETINTEGERLIST(NULL)")).toInt(), 0);
}

// Step 83 adds work type 900 with a code one above the account's highest MAN number. Each case
// fills the table, runs the step and reads that row back.
TEST_F(StepsDb, MaintenanceWorkTypeTakesTheNextManCode) {
    ddl(QStringLiteral("CREATE TABLE TIPOLAVO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, CODICE VARCHAR(16),"
                       " NOME VARCHAR(64), TIPO_LAVORAZIONE VARCHAR(16), COSTO_HA_STIMATO DECIMAL(8,2),"
                       " COSTO_HA_AVG_REALE DECIMAL(8,2), VELO_HA_STIMATA DECIMAL(8,2), VELO_HA_AVG_REALE DECIMAL(8,2),"
                       " SOGG_A_TRATTRICE VARCHAR(8), ORE_HA_STIMATE DECIMAL(8,2), ORE_HA_AVG_REALE DECIMAL(8,2),"
                       " RICH_ATTREZZA VARCHAR(8), TIPO_ATTREZZATURA VARCHAR(32), RICH_PRODOTTO VARCHAR(8),"
                       " TIPO_PRODOTTO VARCHAR(16), TIPO_COLTURA INTEGER, RICH_INS_QTA VARCHAR(8), COLORE VARCHAR(16),"
                       " ORE_HA TIME, REGISTRO_LAVO VARCHAR(8), PREZZO_HA DECIMAL(8,2), PREZZO_ORA DECIMAL(8,2),"
                       " ALIVA DECIMAL(8,2))"));
    // In the first case 41 is the highest number, since XMAN0900 does not begin with MAN and
    // MANUALE has no number after it. The third shows that numbers are compared and not texts: as
    // text MAN999 would beat MAN1000. The last shows that four digits are a minimum width, so 9999
    // is followed by 10000.
    const struct {
        QStringList ownCodes;
        const char* expected;
    } cases[] = {
        {{"MAN0041", "MAN0007", "XMAN0900", "MANUALE"}, "MAN0042"},
        {{}, "MAN0001"},
        {{"MAN999", "MAN1000"}, "MAN1001"},
        {{"MAN9999"}, "MAN10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Also removes row 900 of the case before; its primary key would otherwise clash when the
        // step inserts it again.
        exec(QStringLiteral("DELETE FROM TIPOLAVO"));
        int id = 1;
        for (const QString& code : c.ownCodes)
            exec(QStringLiteral("INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE) VALUES (:I, :A, :C)"),
                 {{QStringLiteral("I"), id++}, {QStringLiteral("A"), kAccount}, {QStringLiteral("C"), code}});
        // Another account's codes do not count.
        exec(QStringLiteral("INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE) VALUES (50, 7, 'MAN0500')"));
        // The row of account 7 with MAN0500 is in place by now. If the step counted it, the cases
        // expecting MAN0042 and MAN0001 would both give MAN0501.
        runStep(83);
        EXPECT_EQ(version(), 84);
        EXPECT_EQ(noteOf(84), QStringLiteral("TIPOLAVO: MANUTENZIONE MEZZI (900)"));
        // ALIVA || '' makes the server turn the decimal into text, so the check below sees its two
        // decimals, 22.00, and not a floating-point number.
        QSqlQuery q = db::exec(db, QStringLiteral("SELECT ACCOUNT, CODICE, NOME, ORE_HA, ALIVA || '', TIPO_ATTREZZATURA "
                                                  "FROM TIPOLAVO WHERE ID = 900"));
        // Stops the test if row 900 is missing, since reading values without a current row would
        // only add misleading failures.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), kAccount);
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("MANUTENZIONE MEZZI"));
        EXPECT_EQ(q.value(3).toTime(), QTime(0, 0));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("22.00"));
        // QString() compares equal to an empty text as well as to a null one, so this accepts
        // either in the column.
        EXPECT_EQ(q.value(5).toString(), QString());
    }
}

// Step 90 inserts two work types whose ORE_HA is a time literal with colons in it, which must
// reach the database as a time and not be read as a parameter. The same table then serves to test
// how steps 116 and 120 sort work types by name and kind.
TEST_F(StepsDb, TransportWorkTypesKeepTheirTimeLiteral) {
    ddl(QStringLiteral("CREATE TABLE TIPOLAVO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, CODICE VARCHAR(16),"
                       " NOME VARCHAR(64), TIPO_LAVORAZIONE VARCHAR(16), COSTO_HA_STIMATO DECIMAL(8,2),"
                       " COSTO_HA_AVG_REALE DECIMAL(8,2), VELO_HA_STIMATA DECIMAL(8,2), VELO_HA_AVG_REALE DECIMAL(8,2),"
                       " SOGG_A_TRATTRICE VARCHAR(8), ORE_HA_STIMATE DECIMAL(8,2), ORE_HA_AVG_REALE DECIMAL(8,2),"
                       " RICH_ATTREZZA VARCHAR(8), TIPO_ATTREZZATURA VARCHAR(32), RICH_PRODOTTO VARCHAR(8),"
                       " TIPO_PRODOTTO VARCHAR(16), TIPO_COLTURA INTEGER, RICH_INS_QTA VARCHAR(8), COLORE VARCHAR(16),"
                       " ORE_HA TIME, REGISTRO_LAVO VARCHAR(8), PREZZO_HA DECIMAL(8,2), PREZZO_ORA DECIMAL(8,2),"
                       " ALIVA DECIMAL(8,2))"));
    runStep(90);
    EXPECT_EQ(noteOf(91), QStringLiteral("TIPOLAVO: TRASPORTO A PESO (916) e A VIAGGIO (915)"));
    // Firebird writes a TIME joined into a text with four decimals of a second, hence
    // 06:11:00.0000. Ordering by ID puts 915 before 916, the reverse of the order in the note.
    EXPECT_EQ(column(QStringLiteral("SELECT CODICE || ' ' || NOME || ' ' || ORE_HA || ' ' || ACCOUNT "
                                    "FROM TIPOLAVO ORDER BY ID")),
              (QStringList{QStringLiteral("DIV0915 TRASPORTO A VIAGGIO (NR) 06:11:00.0000 100"),
                           QStringLiteral("DIV0916 TRASPORTO A PESO (QLI) 06:11:00.0000 100")}));

    // Steps 116 and 120 on the same work types: the last match wins.
    exec(QStringLiteral("INSERT INTO TIPOLAVO (ID, ACCOUNT, NOME, TIPO_LAVORAZIONE) VALUES "
                        "(1, 100, 'TRASPORTO UVA QLI', 'MECCANICA')"));
    // Has the same TIPO_LAVORAZIONE as row 1 but another name. The two end up with ANNO and
    // GIORNO, so the name decides between them.
    exec(QStringLiteral("INSERT INTO TIPOLAVO (ID, ACCOUNT, NOME, TIPO_LAVORAZIONE) VALUES "
                        "(2, 100, 'Vendemmia meccanica', 'MECCANICA')"));
    // Neither its name nor its kind matches those of the rows above, and it ends with HA and
    // SETTIMANA.
    exec(QStringLiteral("INSERT INTO TIPOLAVO (ID, ACCOUNT, NOME, TIPO_LAVORAZIONE) VALUES "
                        "(3, 100, 'SFALCIO', 'MANUALE')"));
    // Both steps run before anything is read, because the query below needs UM_SECONDARIA and
    // RAGGRUPPAMENTO_STAMPA together.
    runStep(116);
    runStep(120);
    EXPECT_EQ(noteOf(121), QStringLiteral("TIPOLAVO: RAGGRUPPAMENTO_STAMPA"));
    // The limit leaves out rows 915 and 916, which step 90 made, and keeps the three inserted
    // here.
    EXPECT_EQ(column(QStringLiteral("SELECT UM_SECONDARIA || ' ' || RAGGRUPPAMENTO_STAMPA FROM TIPOLAVO "
                                    "WHERE ID < 900 ORDER BY ID")),
              (QStringList{QStringLiteral("QLI GIORNO"), QStringLiteral("HA ANNO"), QStringLiteral("HA SETTIMANA")}));
}

// Follows document lines through steps 75, 85 and 86: the quantity and period as text, the printed
// number, and that number carried over to the due dates. The steps run in this order because the
// due dates take the number that the lines were given before.
TEST_F(StepsDb, DocumentNumbersAndPeriods) {
    ddl(QStringLiteral("CREATE TABLE TIPOLAVO (ID INTEGER NOT NULL PRIMARY KEY)"));
    // DECIMAL(18,4) holds up to 14 digits before the point, and row 2 below uses them all.
    ddl(QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL,"
                       " NUMERO_DOC INTEGER NOT NULL, SESSIONALE VARCHAR(24), NUMERO_DOC_INTERNO VARCHAR(50),"
                       " DATA_DOC DATE NOT NULL, QUANTITA_ART DECIMAL(18,4))"));
    ddl(QStringLiteral("CREATE TABLE SCADENZIARIO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL,"
                       " NUMERO_DOC_INTERNO VARCHAR(50))"));
    // Document 1001: two lines that agree. Document 1002: lines that do not.
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (1, 100, 5, NULL, '1001', '2024-03-15', 12.5)"));
    // SESSIONALE is empty here and NULL in row 1. Both must lead to the plain number 5, without a
    // trailing blank.
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (2, 100, 5, '', '1001', '2024-03-15', 99999999999999.1234)"));
    // Rows 3 and 4 share the internal number 1002 but carry the document numbers 7 and 8, so no
    // single number can be given to its due date.
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (3, 100, 7, 'B', '1002', '2023-12-01', 1)"));
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (4, 100, 8, 'B', '1002', '2023-12-01', 100)"));
    exec(QStringLiteral("INSERT INTO SCADENZIARIO VALUES (1, 100, '1001')"));
    exec(QStringLiteral("INSERT INTO SCADENZIARIO VALUES (2, 100, '1002')"));
    exec(QStringLiteral("INSERT INTO SCADENZIARIO VALUES (3, 100, '9999')"));

    runStep(75);
    EXPECT_EQ(noteOf(76), QStringLiteral("DOCUMENTI_GEST: TIPOLAVO, QTA_STR, PERIODO_RIF"));
    // The quantity loses its closing zeros and gets a comma: 12.5000 becomes 12,5, while 100 keeps
    // its own zeros. The long value is cut at 16 characters, that is 14 digits, the comma and one
    // decimal. The period is the Italian short month and year of DATA_DOC, so 2023-12-01 gives DIC
    // 2023.
    EXPECT_EQ(column(QStringLiteral("SELECT QTA_STR || '|' || PERIODO_RIF FROM DOCUMENTI_GEST ORDER BY ID")),
              (QStringList{QStringLiteral("12,5|MAR 2024"), QStringLiteral("99999999999999,1|MAR 2024"),
                           QStringLiteral("1|DIC 2023"), QStringLiteral("100|DIC 2023")}));

    // The number and SESSIONALE are joined with a blank, giving 7 B, and the blank is left out
    // where SESSIONALE has no text.
    runStep(85);
    EXPECT_EQ(column(QStringLiteral("SELECT NR_DOC_FINALE FROM DOCUMENTI_GEST ORDER BY ID")),
              (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("7 B"), QStringLiteral("8 B")}));

    // A due date gets a number where the lines with its NUMERO_DOC_INTERNO agree on one. 1001
    // gives 5 from both lines, 1002 has 7 B against 8 B and stays NULL, and 9999 has no lines and
    // stays NULL too.
    runStep(86);
    EXPECT_EQ(version(), 87);
    EXPECT_EQ(noteOf(87), QStringLiteral("SCADENZIARIO: NR_DOC_FINALE"));
    EXPECT_EQ(column(QStringLiteral("SELECT NR_DOC_FINALE FROM SCADENZIARIO ORDER BY ID")),
              (QStringList{QStringLiteral("5"), QStringLiteral("<null>"), QStringLiteral("<null>")}));
}

// Step 87 moves an origin code out of NOTE into TIPO_EU and leaves NOTE NULL. For EAP|UAP it also
// sets DA_APP to TRUE. A real remark has to survive untouched.
TEST_F(StepsDb, OriginCodesMoveOutOfShortNotesOnly) {
    ddl(QStringLiteral("CREATE TABLE ORE_OPERATORI (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(640))"));
    // 46 characters long, against the 7 of the two codes, so it stands for a note written by a
    // person.
    const QString longNote = QStringLiteral("Pioggia nel pomeriggio, lavoro sospeso alle 15");
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (1, 'EUF|UUF')"));
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (2, 'EAP|UAP')"));
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (3, :N)"), {{QStringLiteral("N"), longNote}});
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (4, NULL)"));
    runStep(87);
    EXPECT_EQ(version(), 88);
    EXPECT_EQ(noteOf(88), QStringLiteral("ORE_OPERATORI: TIPO_EU, DA_APP"));
    // A dash stands for NULL. Without COALESCE a single NULL would make the whole line NULL, and
    // it could not be seen which column was empty.
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(TIPO_EU, '-') || ';' || COALESCE(DA_APP, '-') || ';' || "
                                    "COALESCE(NOTE, '-') FROM ORE_OPERATORI ORDER BY ID")),
              (QStringList{QStringLiteral("EUF|UUF;-;-"), QStringLiteral("EAP|UAP;TRUE;-"),
                           QStringLiteral("-;-;") + longNote, QStringLiteral("-;-;-")}));
}

// Step 68 creates the price list with separate prices per hour and per hectare, and step 89 folds
// them into one price with its unit. The rows cover both prices, only the hectare price and only
// the hourly one.
TEST_F(StepsDb, PriceListKeepsTheHourlyPrice) {
    ddl(QStringLiteral("CREATE TABLE TIPOLAVO (ID INTEGER NOT NULL PRIMARY KEY)"));
    exec(QStringLiteral("INSERT INTO TIPOLAVO VALUES (1)"));
    runStep(68);
    EXPECT_EQ(noteOf(69), QStringLiteral("Tabella LISTINI_LAVO_CLI"));
    // The trigger hands out 1000 first and follows an explicit id.
    exec(QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, PREZZO_ORA, PREZZO_HA) "
                        "VALUES (100, '2024-01-01', 'A', 1, 30, 120)"));
    // An id given by hand moves the generator up to it. The next row without an id therefore gets
    // 1501 and not 1001, which would leave the numbering to run into 1500 later.
    exec(QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ID, ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, PREZZO_HA) "
                        "VALUES (1500, 100, '2024-01-01', 'B', 1, 80)"));
    exec(QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO, PREZZO_ORA) "
                        "VALUES (100, '2024-01-01', 'C', 1, 25.5)"));
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM LISTINI_LAVO_CLI ORDER BY COD_AZI_CLI")),
              (QStringList{QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("1501")}));
    // A foreign key to a missing work type is refused.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO LISTINI_LAVO_CLI (ACCOUNT, DATA, COD_AZI_CLI, TIPO_LAVO) "
                                     "VALUES (100, '2024-01-01', 'D', 2)")),
                 DbError);

    // The refused insert of D left nothing behind: the list checked after this step holds A, B and
    // C.
    runStep(89);
    EXPECT_EQ(version(), 90);
    EXPECT_EQ(noteOf(90), step(89).note);
    // A had 30 per hour and 120 per hectare, and the hourly price wins, so its hectare price is
    // not carried over. B had no hourly price and keeps 80 with the unit HA.
    EXPECT_EQ(column(QStringLiteral("SELECT COD_AZI_CLI || ' ' || UM || ' ' || PREZZO FROM LISTINI_LAVO_CLI "
                                    "ORDER BY COD_AZI_CLI")),
              (QStringList{QStringLiteral("A ORA 30.00"), QStringLiteral("B HA 80.00"),
                           QStringLiteral("C ORA 25.50")}));
    // The two old columns must be gone once their values have moved, so that no price is left in
    // two places.
    const QStringList cols = db::columnsOf(db, QStringLiteral("LISTINI_LAVO_CLI"));
    EXPECT_FALSE(cols.contains(QStringLiteral("PREZZO_HA")));
    EXPECT_FALSE(cols.contains(QStringLiteral("PREZZO_ORA")));
}

// A step that fails has to be repeatable from the state the failure leaves. The test lets step 80
// break half-way, supplies what was missing and runs the step again.
TEST_F(StepsDb, FailedMigrationIsTriedAgain) {
    // Without DATA_VENDITA the migration of step 80 fails: the run stops and
    // the step stays unrecorded.
    ddl(QStringLiteral("CREATE TABLE ATTREZZATURE (ID INTEGER NOT NULL PRIMARY KEY)"));
    // This row exists before the column ATTIVO does, so the second run has to fill it in.
    exec(QStringLiteral("INSERT INTO ATTREZZATURE VALUES (1)"));
    EXPECT_THROW(runStep(80), DbError);
    // 80 is the row runStep() put in itself. There is no row 81, so the step counts as still to
    // do.
    EXPECT_EQ(version(), 80);

    ddl(QStringLiteral("ALTER TABLE ATTREZZATURE ADD DATA_VENDITA DATE"));
    // Three values are given without column names, for ID, ATTIVO and DATA_VENDITA in that order.
    // This works because the failed run had already added and committed ATTIVO, ahead of the
    // column added just above. The second run therefore meets ATTIVO in place and must not stumble
    // over it.
    exec(QStringLiteral("INSERT INTO ATTREZZATURE VALUES (2, NULL, '2020-05-01')"));
    // Calls the upgrade directly and not through runStep(), so that it starts from the version
    // rows exactly as the failure left them.
    schema::SchemaUpgrade(db, kAccount).run({step(80)});
    EXPECT_EQ(version(), 81);
    // Row 1 has no sale date and is active; row 2 was sold on 2020-05-01 and is not.
    EXPECT_EQ(column(QStringLiteral("SELECT ATTIVO FROM ATTREZZATURE ORDER BY ID")),
              (QStringList{QStringLiteral("TRUE"), QStringLiteral("FALSE")}));
}

// Step 102 gives the rows of one treatment a common number and fills in name, product and dose;
// step 103 then points the events at those numbers instead of at row ids. The data is chosen so
// that numbers and row ids overlap, which is where a careless update would go wrong.
TEST_F(StepsDb, TreatmentsGetGroupsAndEventsFollowThem) {
    ddl(QStringLiteral("CREATE TABLE TIPO_TRATTAMENTO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(128))"));
    ddl(QStringLiteral("CREATE TABLE FITOFARMACI (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128),"
                       " NUMERO_REGISTRAZIONE INTEGER)"));
    ddl(QStringLiteral("CREATE TABLE FERTILIZZANTI (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128),"
                       " DOSE_HA_MIN DECIMAL(8,2))"));
    ddl(QStringLiteral("CREATE TABLE FITO_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " FITO_NREG INTEGER, TIPO_COLTURA INTEGER, DOSE_HA_MIN DECIMAL(8,2))"));
    // The two tables differ on purpose: TRATTAMENTI already has FITO_FERTI and NOME_PRODOTTO,
    // TRATTAMENTI_PROG does not, and the step has to end with both filled in either case. NOME is
    // 20 characters wide, so a longer composed name has to be cut.
    for (const char* t : {"TRATTAMENTI_PROG", "TRATTAMENTI"})
        ddl(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, DATA DATE,"
                           " NOME VARCHAR(20), TIPO_TRATTAMENTO INTEGER, TIPO_COLTURA INTEGER,"
                           " TP_T_RAGGRUPPAMENTO VARCHAR(24), TIPO_SUPERFICIE VARCHAR(16), FITOFARMACO INTEGER,"
                           " FERTILIZZANTE INTEGER %2)")
                .arg(QLatin1String(t),
                     QLatin1String(t) == QLatin1String("TRATTAMENTI")
                         ? QStringLiteral(", FITO_FERTI VARCHAR(16), NOME_PRODOTTO VARCHAR(128)")
                         : QString()));
    // The foreign key ties an event to a planned row's id. Event 2 is to end with 102, which is
    // the id of no row, so the constraint has to be gone before the events are changed.
    ddl(QStringLiteral("CREATE TABLE EVENTO (ID INTEGER NOT NULL PRIMARY KEY, TRATTAMENTO_PROGRAMMATO INTEGER,"
                       " CONSTRAINT FK_EVENTO_TP FOREIGN KEY (TRATTAMENTO_PROGRAMMATO) REFERENCES TRATTAMENTI_PROG (ID))"));
    ddl(QStringLiteral("CREATE GENERATOR GEN_UNIQUE_ID"));
    // Set below the row ids and the group numbers in use, so the check on the generator after step
    // 102 passes only if the step has raised it.
    ddl(QStringLiteral("SET GENERATOR GEN_UNIQUE_ID TO 50"));

    exec(QStringLiteral("INSERT INTO TIPO_TRATTAMENTO VALUES (1, 'Rame')"));
    // Too long for NOME on purpose: the name comes out as its first 20 characters, Concimazione di
    // fond, with no room for the date.
    exec(QStringLiteral("INSERT INTO TIPO_TRATTAMENTO VALUES (2, 'Concimazione di fondo molto lunga')"));
    exec(QStringLiteral("INSERT INTO FITOFARMACI VALUES (10, 'POLTIGLIA', 8877)"));
    exec(QStringLiteral("INSERT INTO FERTILIZZANTI VALUES (20, 'STALLATICO', 3.5)"));
    // Two authorisations of the same product on the same crop: the smaller dose.
    exec(QStringLiteral("INSERT INTO FITO_COLTURA VALUES (1, 100, 8877, 5, 2.5)"));
    // With 2.5 in the row above, the expected dose is 1.25.
    exec(QStringLiteral("INSERT INTO FITO_COLTURA VALUES (2, 100, 8877, 5, 1.25)"));
    // Smaller still, but it belongs to account 200. A dose of 0.50 in the result would mean that
    // the account had been ignored.
    exec(QStringLiteral("INSERT INTO FITO_COLTURA VALUES (3, 200, 8877, 5, 0.5)"));

    // Row 5 opens group "TP;A", row 101 opens group "TP;B": a group number
    // equal to a row id must not be re-pointed twice.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, DATA, NOME, TIPO_TRATTAMENTO, TIPO_COLTURA,"
                        " TP_T_RAGGRUPPAMENTO, FITOFARMACO) VALUES (5, 100, '2024-05-03', 'x', 1, 5, 'TP;A', 10)"));
    // The second row of group TP;A, with a fertiliser instead of a plant protection product. It
    // shares the group's number and name, takes its dose 3.50 from FERTILIZZANTI and has no
    // registration number.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, DATA, NOME, TIPO_TRATTAMENTO, TIPO_COLTURA,"
                        " TP_T_RAGGRUPPAMENTO, FERTILIZZANTE) VALUES (6, 100, '2024-05-03', 'x', 1, 5, 'TP;A', 20)"));
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, DATA, NOME, TIPO_TRATTAMENTO, TIPO_COLTURA,"
                        " TP_T_RAGGRUPPAMENTO, FITOFARMACO) VALUES (101, 100, '2024-06-10', 'x', 2, 5, 'TP;B', 10)"));
    // Has no group, and its type 99 is not in TIPO_TRATTAMENTO, so there is nothing to number it
    // by and nothing to name it after.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, DATA, NOME, TIPO_TRATTAMENTO, TIPO_COLTURA,"
                        " TP_T_RAGGRUPPAMENTO, FITOFARMACO) VALUES (7, 100, '2024-06-10', 'vecchio', 99, 5, NULL, 10)"));
    // The register is numbered on its own: its group TP;Z also gets 101, the number that TP;A gets
    // among the planned treatments.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI (ID, ACCOUNT, DATA, NOME, TIPO_TRATTAMENTO, TIPO_COLTURA,"
                        " TP_T_RAGGRUPPAMENTO, FERTILIZZANTE) VALUES (1, 100, '2024-01-02', 'x', 1, 5, 'TP;Z', 20)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (1, 5)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (2, 101)"));
    // Row 6 belongs to group TP;A but does not open it. The event stays at 6, unlike event 1,
    // which points to the opening row 5.
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (3, 6)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (4, 7)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (5, NULL)"));

    runStep(102);
    EXPECT_EQ(version(), 103);
    EXPECT_EQ(noteOf(103), step(102).note);
    // Rows 5 and 6 share the number 101 and row 101 gets 102. The name is the type and the date,
    // as in Rame del 03/05/2024, which is 19 characters and fits. The registration number comes
    // from the product, and the dash marks the fertiliser, which has none.
    EXPECT_EQ(column(QStringLiteral("SELECT ID_TRATTAMENTO || '|' || NOME || '|' || TIPO_SUPERFICIE || '|' || "
                                    "FITO_FERTI || '|' || NOME_PRODOTTO || '|' || COALESCE(FITO_NREG, '-') || '|' || "
                                    "DOSE_HA_MIN FROM TRATTAMENTI_PROG WHERE ID <> 7 ORDER BY ID")),
              (QStringList{QStringLiteral("101|Rame del 03/05/2024|TOTALE|FITO|POLTIGLIA|8877|1.25"),
                           QStringLiteral("101|Rame del 03/05/2024|TOTALE|FERTI|STALLATICO|-|3.50"),
                           QStringLiteral("102|Concimazione di fond|TOTALE|FITO|POLTIGLIA|8877|1.25")}));
    // A row without a group keeps no number; a row whose model is gone keeps its name.
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(ID_TRATTAMENTO, '-') || '|' || NOME FROM TRATTAMENTI_PROG "
                                    "WHERE ID = 7")),
              QStringList{QStringLiteral("-|vecchio")});
    EXPECT_EQ(column(QStringLiteral("SELECT ID_TRATTAMENTO || '|' || NOME || '|' || DOSE_HA_MIN FROM TRATTAMENTI")),
              QStringList{QStringLiteral("101|Rame del 02/01/2024|3.50")});
    // New treatments take their ids above the group numbers.
    EXPECT_GE(db::currentId(db, QStringLiteral("GEN_UNIQUE_ID")), 102);

    // Must follow step 102, since it reads the group numbers written there.
    runStep(103);
    EXPECT_EQ(version(), 104);
    EXPECT_EQ(noteOf(104), step(103).note);
    // Event 1 goes from 5 to 101 and event 2 from 101 to 102. If the groups were applied one after
    // the other, event 1 would be caught again as 101 and end at 102. The others keep their value,
    // NULL included.
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(TRATTAMENTO_PROGRAMMATO, '-') FROM EVENTO ORDER BY ID")),
              (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("6"), QStringLiteral("7"),
                           QStringLiteral("-")}));
}

// Step 126 makes the nozzle table and step 127 fills it for the account with fixed ids. The
// generator has to follow those ids, or the first nozzle a user adds would clash with a seeded
// one.
TEST_F(StepsDb, NozzleSeedMovesTheGenerator) {
    runStep(126);
    EXPECT_EQ(noteOf(127), QStringLiteral("Tabella UGELLI"));
    runStep(127);
    EXPECT_EQ(noteOf(128), QStringLiteral("UGELLI: ugelli ALBUZ di serie"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UGELLI WHERE ACCOUNT = 100 AND MARCA = 'ALBUZ'")).toInt(),
              27);
    // Samples the first, a middle and the last of the 27 rows, so a shift in the seed's values
    // shows at one of them.
    EXPECT_EQ(column(QStringLiteral("SELECT COLORE_UGELLO || ' ' || PRESSIONE || ' ' || EROGAZIONE FROM UGELLI "
                                    "WHERE ID IN (1000, 1012, 1026) ORDER BY ID")),
              (QStringList{QStringLiteral("BIANCO (AL) 9.00 0.36"), QStringLiteral("GIALLO (AL) 10.00 1.03"),
                           QStringLiteral("NERO (AL) 11.00 3.56")}));
    // Gives no ID, so the table's trigger draws one: 1027, right after the last seeded 1026.
    exec(QStringLiteral("INSERT INTO UGELLI (ACCOUNT, COLORE_UGELLO, PRESSIONE, EROGAZIONE) VALUES (100, 'BLU', 5, 1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID FROM UGELLI WHERE COLORE_UGELLO = 'BLU'")).toInt(), 1027);
}

// The company-and-date indexes of the treatments: made where missing, the
// step run again on a database that has them is clean.
TEST_F(StepsDb, TreatmentIndexesAreAddedOnce) {
    // The tables carry little more than the company and date columns that the indexes are built
    // on.
    for (const char* table : {"TRATTAMENTI", "TRATTAMENTI_PROG"})
        ddl(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, AZIENDA_ID INTEGER,"
                           " DATA DATE)")
                .arg(QString::fromLatin1(table)));
    const QString indexes = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_TRATTAMENTI_AZ_DATA', "
        "'IDX_TRATTAMENTI_PROG_AZ_DATA')");
    // The second pass runs the step with the indexes already there. Index names are unique within
    // a Firebird database, so a second attempt to create one could not raise the count; it would
    // fail, and the ERR check or an exception would show it. The pass number is printed with a
    // failure.
    for (int run = 0; run < 2; ++run) {
        runStep(131);
        EXPECT_EQ(scalar(indexes).toInt(), 2) << run;
        EXPECT_FALSE(noteOf(132).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 132);
    }
}

// The indexes of the regulation groups and of the delivery documents and
// rows: made where missing, once.
TEST_F(StepsDb, DeliveryIndexesAreAddedOnce) {
    ddl(QStringLiteral("CREATE TABLE DISCIPLINARE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                       "ID_RAGGRUPPAMENTO INTEGER)"));
    ddl(QStringLiteral("CREATE TABLE RACCOLTA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, ID_DOCUMENTO INTEGER, "
                       "ID_RIGA INTEGER)"));
    // Three indexes are expected from two tables: one on DISCIPLINARE and two on RACCOLTA, for the
    // document and for the row.
    const QString indexes = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_DISCIPLINARE_GRUPPO', "
        "'IDX_RACCOLTA_DOCUMENTO', 'IDX_RACCOLTA_RIGA')");
    for (int run = 0; run < 2; ++run) {
        runStep(135);
        EXPECT_EQ(scalar(indexes).toInt(), 3) << run;
        EXPECT_FALSE(noteOf(136).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 136);
    }
}

// The due-date indexes: made where missing, once.
TEST_F(StepsDb, DueDateIndexesAreAddedOnce) {
    ddl(QStringLiteral("CREATE TABLE SCADENZIARIO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                       "NUMERO_DOC_INTERNO VARCHAR(50), DATA_SCADENZA DATE)"));
    const QString indexes = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_SCADENZIARIO_NDOCINT', "
        "'IDX_SCADENZIARIO_SCADENZA')");
    // runStep() removes the row of version 137 before it starts, so the second pass really runs
    // the step and does not find it recorded.
    for (int run = 0; run < 2; ++run) {
        runStep(136);
        EXPECT_EQ(scalar(indexes).toInt(), 2) << run;
        EXPECT_FALSE(noteOf(137).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 137);
    }
}

// The item indexes of the stock sums: made where missing, once.
TEST_F(StepsDb, ItemIndexesAreAddedOnce) {
    // An index needs its columns to exist, so both tables carry ARTICOLO beside ACCOUNT, and
    // little else.
    ddl(QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, ARTICOLO INTEGER)"));
    ddl(QStringLiteral("CREATE TABLE EVENTO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, ARTICOLO INTEGER)"));
    const QString indexes = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_DOCUMENTI_GEST_ARTICOLO', "
        "'IDX_EVENTO_ARTICOLO')");
    for (int run = 0; run < 2; ++run) {
        runStep(137);
        EXPECT_EQ(scalar(indexes).toInt(), 2) << run;
        EXPECT_FALSE(noteOf(138).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 138);
    }
}

// The plans' indexes: made where missing, once.
TEST_F(StepsDb, PlanIndexesAreAddedOnce) {
    // Has the same internal number and due date columns as SCADENZIARIO in the due-date test
    // above, but its indexes bear names of their own.
    ddl(QStringLiteral("CREATE TABLE PIANO_FINANZIARIO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                       "NUMERO_DOC_INTERNO VARCHAR(50), DATA_SCADENZA DATE)"));
    const QString indexes = QStringLiteral(
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX_PIANO_FIN_NDOCINT', 'IDX_PIANO_FIN_SCADENZA')");
    for (int run = 0; run < 2; ++run) {
        runStep(138);
        EXPECT_EQ(scalar(indexes).toInt(), 2) << run;
        EXPECT_FALSE(noteOf(139).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 139);
    }
}

// Ripening samples: duplicates of a key keep their latest row, and from
// then on the key takes one row only; a rerun changes nothing.
TEST_F(StepsDb, RipeningKeyBecomesUnique) {
    ddl(QStringLiteral("CREATE TABLE MATURAZIONE (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, "
                       "DATA_PRELIEVO DATE, FATTORE VARCHAR(64), UM VARCHAR(16), VALORE DECIMAL(18,3), "
                       "LUOGO INTEGER NOT NULL, TIPO_COLTURA INTEGER, VARIETA_COLTURA INTEGER, NOTE VARCHAR(240))"));
    // The account, date, place, crop and variety are fixed in the text, so two rows inserted this
    // way differ in their key only if FATTORE differs.
    const QString insert = QStringLiteral(
        "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA) "
        "VALUES (:ID, 1, '2024-08-20', :F, :V, 5, 7, 9)");
    exec(insert, {{QStringLiteral("ID"), 1}, {QStringLiteral("F"), QStringLiteral("ZUCCHERI")}, {QStringLiteral("V"), 150}});
    // Same key as row 1 with a higher id, so this is the row to be kept.
    exec(insert, {{QStringLiteral("ID"), 2}, {QStringLiteral("F"), QStringLiteral("ZUCCHERI")}, {QStringLiteral("V"), 180}});
    exec(insert, {{QStringLiteral("ID"), 3}, {QStringLiteral("F"), QStringLiteral("ACIDITA")}, {QStringLiteral("V"), 90}});
    for (int run = 0; run < 2; ++run) {
        runStep(139);
        EXPECT_FALSE(noteOf(140).startsWith(QStringLiteral("ERR"))) << run;
        // VALORE has three decimals; the cast drops them, so 180.000 reads as 180. Row 1 is gone,
        // and row 3 stays because its FATTORE is another one.
        EXPECT_EQ(column(QStringLiteral("SELECT ID || ':' || CAST(VALORE AS INTEGER) FROM MATURAZIONE ORDER BY ID")),
                  (QStringList{QStringLiteral("2:180"), QStringLiteral("3:90")}))
            << run;
    }
    // Id 4 is free, so the refusal cannot come from the primary key: it comes from the new key,
    // which row 2 already holds.
    EXPECT_ANY_THROW(exec(insert, {{QStringLiteral("ID"), 4}, {QStringLiteral("F"), QStringLiteral("ZUCCHERI")},
                                   {QStringLiteral("V"), 1}}));
}

// The temporary id lists: made once; the rows a connection writes outlive
// its commit and no other connection sees them.
TEST_F(StepsDb, TemporaryIdListsArePerConnection) {
    for (int run = 0; run < 2; ++run) {
        runStep(140);
        EXPECT_FALSE(noteOf(141).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(version(), 141);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_ID_LISTA_TMP'")).toInt(),
              1);
    // exec() commits, and the count below is read after that. In a temporary table whose rows end
    // with the transaction it would be 0, so the table has to keep its rows for the whole
    // connection.
    exec(QStringLiteral("INSERT INTO ID_LISTA_TMP (LISTA, ID) VALUES ('L', 12)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ID_LISTA_TMP WHERE LISTA = 'L' AND ID = 12")).toInt(), 1);
    // The second connection opens the same file, so a difference in what it sees comes from the
    // connection and not from the database.
    ConnectionParams p;
    p.path = db.databaseName();
    {
        // The inner block ends the life of this handle before the connection is closed by name,
        // for the same reason as in TearDown.
        QSqlDatabase other = db::open(QStringLiteral("stepsB2"), p);
        EXPECT_EQ(db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM ID_LISTA_TMP")).toInt(), 0);
    }
    db::close(QStringLiteral("stepsB2"));
}

// One customer record per account and code. Codes a database already
// holds twice are kept and named in the step's row, and the key waits for
// them; once they are gone the next start makes it, and from then on a
// second record of a code is refused. Other accounts may use the same code.
TEST_F(StepsDb, CustomerCodesBecomeUniqueOnceNoneIsDoubled) {
    ddl(QStringLiteral("CREATE TABLE ANACLIFOR (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, "
                       "CODICE VARCHAR(16) NOT NULL, DENOMINAZIONE VARCHAR(128))"));
    const QString insert = QStringLiteral("INSERT INTO ANACLIFOR VALUES (:ID, :A, :C, 'x')");
    // Each record is committed on its own, so a refused one throws at its own call and leaves the
    // others in place.
    const auto add = [&](int id, int account, const char* code) {
        exec(insert, {{QStringLiteral("ID"), id}, {QStringLiteral("A"), account}, {QStringLiteral("C"), QString::fromLatin1(code)}});
    };
    add(1, 100, "C2");
    add(2, 100, "C2");
    add(3, 100, "C3");
    // The same code under another account is no duplicate: the message expected below names
    // account 100 only.
    add(4, 200, "C2");
    const QString key = QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UNQ_ANACLIFOR_CODICE'");
    // The step finds a doubled code and makes no key, yet counts as done: version 142 is recorded
    // without an ERR note. Stopping here would keep a database with old duplicates from going on
    // to later steps.
    runStep(141);
    EXPECT_EQ(version(), 142);
    EXPECT_FALSE(noteOf(142).startsWith(QStringLiteral("ERR")));
    // The message names account, code and the number of records, here 100/C2 with 2, so that
    // somebody can find and merge them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ERRORE FROM VERSIONE_DB WHERE VERSIONE = 142")).toString(),
              QStringLiteral("Chiave non creata, codici con piu' anagrafiche (tenute): 100/C2 (2)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ANACLIFOR")).toInt(), 4);
    EXPECT_EQ(scalar(key).toInt(), 0);
    // The doubled record merged by hand: the next start makes the key.
    exec(QStringLiteral("DELETE FROM ANACLIFOR WHERE ID = 2"));
    // Returns the text of what stands in the way, or an empty one when the key is in place.
    EXPECT_EQ(schema::ensureCustomerCodeKey(db), QString());
    EXPECT_EQ(scalar(key).toInt(), 1);
    // Id 5 is free and C3 exists once in account 100, so it is the new key that refuses this
    // record. The next line adds C3 to account 200, which is allowed.
    EXPECT_ANY_THROW(add(5, 100, "C3"));
    add(6, 200, "C3");
    // Calling it again with the key already there is harmless and reports nothing, which matters
    // for a call made at each start.
    EXPECT_EQ(schema::ensureCustomerCodeKey(db), QString());
    // A database without doubled codes gets the key with the step.
    exec(QStringLiteral("DELETE FROM ANACLIFOR"));
    // The key can be dropped as a plain index. Firebird would refuse this for an index that
    // belongs to a constraint.
    ddl(QStringLiteral("DROP INDEX UNQ_ANACLIFOR_CODICE"));
    add(1, 100, "C2");
    // Runs the step a second time; runStep() has cleared row 142, so the message read next is the
    // new run's and not the old one.
    runStep(141);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ERRORE FROM VERSIONE_DB WHERE VERSIONE = 142")).toString(), QString());
    EXPECT_EQ(scalar(key).toInt(), 1);
}

// A planned treatment that shares its id with an unrelated recorded one
// takes a new id, its events and calibrations with it; the planned treatment
// imported into the register (its events stamped with that id) and one of
// another account keep theirs.
TEST_F(StepsDb, ClashingPlannedTreatmentIdsAreRenumbered) {
    ddl(QStringLiteral("CREATE TABLE TRATTAMENTI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, ID_TRATTAMENTO INTEGER)"));
    ddl(QStringLiteral("CREATE TABLE TRATTAMENTI_PROG (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " ID_TRATTAMENTO INTEGER)"));
    // NUMERO_DOC_INTERNO is a text while the treatment ids are integers, so a stamped event holds
    // its id as '1001'.
    ddl(QStringLiteral("CREATE TABLE EVENTO (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " TRATTAMENTO_PROGRAMMATO INTEGER, NUMERO_DOC_INTERNO VARCHAR(50))"));
    ddl(QStringLiteral("CREATE TABLE TARATURA_ATR (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " ID_TRATTAMENTO INTEGER)"));
    ddl(QStringLiteral("CREATE SEQUENCE GEN_UNIQUE_ID START WITH 5000"));   // the next value is 5001
    // 1000: register and an unrelated plan of account 100; 1001: a plan
    // imported into the register; 1002: a plan alone; 1000 of account 200
    // clashes too, on its own.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI VALUES (1, 100, 1000)"));
    exec(QStringLiteral("INSERT INTO TRATTAMENTI VALUES (2, 100, 1001)"));
    exec(QStringLiteral("INSERT INTO TRATTAMENTI VALUES (3, 200, 1000)"));
    // This row and the next are two lines of the same planned treatment 1000. They must get one
    // new id between them, 5001, and not one each.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG VALUES (11, 100, 1000)"));
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG VALUES (12, 100, 1000)"));
    // 1001 stands in the register too, but event 22 bears it as its document number. That marks
    // the plan as the source of the register's entry, so the shared id is right and stays.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG VALUES (13, 100, 1001)"));
    // 1002 does not occur in the register, so there is no clash and nothing to change.
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG VALUES (14, 100, 1002)"));
    exec(QStringLiteral("INSERT INTO TRATTAMENTI_PROG VALUES (15, 200, 1000)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (21, 100, 1000, NULL)"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (22, 100, 1001, '1001')"));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (23, 200, 1000, NULL)"));
    exec(QStringLiteral("INSERT INTO TARATURA_ATR VALUES (31, 100, 1000)"));
    // After the first pass the plans have ids that the register does not use, so the second must
    // leave them alone. Renumbering again would show as 5003 or higher.
    for (int run = 0; run < 2; ++run) {
        runStep(133);
        EXPECT_EQ(version(), 134) << run;
        EXPECT_FALSE(noteOf(134).startsWith(QStringLiteral("ERR"))) << run;
        // Account 200 gets 5002 for its own plan 1000: the clash is judged and solved per account,
        // so the two plans that shared a number do not end up with the same one.
        EXPECT_EQ(column(QStringLiteral("SELECT ACCOUNT || ':' || ID_TRATTAMENTO FROM TRATTAMENTI_PROG ORDER BY ID")),
                  (QStringList{QStringLiteral("100:5001"), QStringLiteral("100:5001"), QStringLiteral("100:1001"),
                               QStringLiteral("100:1002"), QStringLiteral("200:5002")}))
            << run;
        // Event 21 follows its plan to 5001 and event 23 to 5002, each by account and old id;
        // event 22 stays with the imported plan.
        EXPECT_EQ(column(QStringLiteral("SELECT TRATTAMENTO_PROGRAMMATO FROM EVENTO ORDER BY ID")),
                  (QStringList{QStringLiteral("5001"), QStringLiteral("1001"), QStringLiteral("5002")}));
        EXPECT_EQ(column(QStringLiteral("SELECT ID_TRATTAMENTO FROM TARATURA_ATR")), QStringList{QStringLiteral("5001")});
        // The clash is solved on the side of the plans. The ids in the register are not touched.
        EXPECT_EQ(column(QStringLiteral("SELECT ID_TRATTAMENTO FROM TRATTAMENTI ORDER BY ID")),
                  (QStringList{QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("1000")}));
    }
}

// The accounting step: the sequence table, a reference period wide enough
// for contractor billing, the numbering index and the system items and
// reasons of the account, once, whatever rows were already there.
TEST_F(StepsDb, AccountingNumberingAndSystemRows) {
    ddl(QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER,"
                       " TIPO_DOC VARCHAR(20), AZIENDA INTEGER, ANNO INTEGER, NUMERO_DOC INTEGER,"
                       " PERIODO_RIF VARCHAR(16))"));
    ddl(QStringLiteral("CREATE TABLE ARTICOLI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, CODICE VARCHAR(30),"
                       " DESCRIZIONE VARCHAR(100), UM VARCHAR(8), PREZZO DECIMAL(18,4), COSTO DECIMAL(18,4),"
                       " ALIQUOTA_IVA DECIMAL(18,2), CATEGORIA VARCHAR(24), GIACENZA_INIZIALE DECIMAL(18,3),"
                       " ABILITA_ATR VARCHAR(8))"));
    ddl(QStringLiteral("CREATE TABLE CAUSALI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, DESCRIZIONE VARCHAR(64))"));
    // Uses an id from the range of the system reasons before the step runs. The step has to end
    // with 904 and this 909, once each, without failing on the row it finds.
    exec(QStringLiteral("INSERT INTO CAUSALI VALUES (909, 100, 'VENDITA BARBATELLE')"));
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (1, 100, 'FATTURA', 7, 2025, 3, 'GEN 2025')"));
    // The second pass must add nothing: the items 900 and 901, the two reasons and the numbering
    // index are there from the first.
    for (int run = 0; run < 2; ++run) {
        runStep(134);
        EXPECT_EQ(version(), 135) << run;
        EXPECT_FALSE(noteOf(135).startsWith(QStringLiteral("ERR"))) << run;
        EXPECT_EQ(column(QStringLiteral("SELECT ID || ':' || CODICE FROM ARTICOLI ORDER BY ID")),
                  (QStringList{QStringLiteral("900:FITO_TER"), QStringLiteral("901:FERTI_TER")}))
            << run;
        EXPECT_EQ(column(QStringLiteral("SELECT ID FROM CAUSALI ORDER BY ID")),
                  (QStringList{QStringLiteral("904"), QStringLiteral("909")}))
            << run;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                        "'IDX_DOCUMENTI_GEST_NUMERO'"))
                      .toInt(),
                  1);
    }
    // Three periods of 17 characters and two separators of 2 make 55, where PERIODO_RIF held 16
    // before the step.
    const QString period = QStringLiteral("01.03 -> 31.03.25, 01.04 -> 30.04.25, 01.05 -> 31.05.25");
    exec(QStringLiteral("UPDATE DOCUMENTI_GEST SET PERIODO_RIF = :P"), {{QStringLiteral("P"), period}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT PERIODO_RIF FROM DOCUMENTI_GEST")).toString(), period);
    exec(QStringLiteral("INSERT INTO DOCUMENTI_NUMERAZIONE (ACCOUNT, TIPO_DOC, SESSIONALE, AZIENDA, ANNO) "
                        "VALUES (100, 'FATTURA', '', 7, 2025)"));
    // Repeats the row above exactly. The refusal shows that a combination of account, type,
    // session, company and year can have one counter only, so two counters cannot hand out numbers
    // for the same series.
    EXPECT_ANY_THROW(exec(QStringLiteral("INSERT INTO DOCUMENTI_NUMERAZIONE (ACCOUNT, TIPO_DOC, SESSIONALE, AZIENDA, "
                                         "ANNO) VALUES (100, 'FATTURA', '', 7, 2025)")));
}

// Every statement of steps 65 to 129, run in order on the base tables they
// assume (only the columns they touch), succeeds.
// Texts whose columns were narrower than what is written to them: a pest of
// 44 characters fits a product and its authorisation as it fits the pest
// list; the field sign's lists of any length; an equipment's description and
// plate in its alert. What a column held stays.
TEST_F(StepsDb, ColumnsGrowToWhatIsWrittenToThem) {
    ddl(QStringLiteral("CREATE TABLE FITOFARMACI (ID INTEGER NOT NULL PRIMARY KEY, AVVERSITA VARCHAR(32))"));
    ddl(QStringLiteral("CREATE TABLE FITO_COLTURA (ID INTEGER NOT NULL PRIMARY KEY, AVVERSITA VARCHAR(32))"));
    ddl(QStringLiteral("CREATE TABLE TRATTAMENTI (ID INTEGER NOT NULL PRIMARY KEY, AVVERSITA VARCHAR(32))"));
    ddl(QStringLiteral("CREATE TABLE TRATTAMENTI_PROG (ID INTEGER NOT NULL PRIMARY KEY, AVVERSITA VARCHAR(32))"));
    ddl(QStringLiteral("CREATE TABLE FITO_APPO (ID INTEGER, ACCOUNT INTEGER, APPEZZA_NOMI VARCHAR(2400),"
                       " NOTE VARCHAR(640), TP_ID INTEGER)"));
    ddl(QStringLiteral("CREATE TABLE ALERT (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(128))"));
    // Puts a value into each narrow column first, to see that widening does not lose it.
    for (const char* t : {"FITOFARMACI", "FITO_COLTURA", "TRATTAMENTI", "TRATTAMENTI_PROG"})
        exec(QStringLiteral("INSERT INTO %1 (ID, AVVERSITA) VALUES (1, 'PERONOSPORA')").arg(QLatin1String(t)));
    exec(QStringLiteral("INSERT INTO FITO_APPO (ID, ACCOUNT, NOTE) VALUES (1, 100, 'RAME')"));
    exec(QStringLiteral("INSERT INTO ALERT VALUES (1, 'TRATTORE')"));
    // Three steps share the work, so they run in order and are each checked for their own version
    // and note.
    for (int n : {143, 144, 145}) {
        runStep(n);
        EXPECT_EQ(version(), n + 1);
        EXPECT_FALSE(noteOf(n + 1).startsWith(QStringLiteral("ERR"))) << noteOf(n + 1).toStdString();
    }
    // Longer than the 32 characters AVVERSITA had, so the update below would be refused if a table
    // had been left out.
    const QString pest(44, QLatin1Char('P'));
    for (const char* t : {"FITOFARMACI", "FITO_COLTURA", "TRATTAMENTI", "TRATTAMENTI_PROG"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(scalar(QStringLiteral("SELECT AVVERSITA FROM %1 WHERE ID = 1").arg(QLatin1String(t))).toString(),
                  QStringLiteral("PERONOSPORA"));
        exec(QStringLiteral("UPDATE %1 SET AVVERSITA = :P WHERE ID = 1").arg(QLatin1String(t)), {{QStringLiteral("P"), pest}});
        EXPECT_EQ(scalar(QStringLiteral("SELECT AVVERSITA FROM %1 WHERE ID = 1").arg(QLatin1String(t))).toString(), pest);
    }
    // The sign's scratch row is emptied; its lists take any length.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FITO_APPO")).toInt(), 0);
    // 54 lines of 16 characters with 53 line breaks of 2 make 970, well beyond the 640 that NOTE
    // had.
    const QString ingredients = QStringList(54, QStringLiteral("RAME OSSICLORURO")).join(QStringLiteral("\r\n"));
    // Guards the test itself: if somebody shortens the sample, the check would no longer prove
    // what it is for.
    ASSERT_GT(ingredients.size(), 817);
    exec(QStringLiteral("INSERT INTO FITO_APPO (ID, ACCOUNT, APPEZZA_NOMI, NOTE) VALUES (2, 100, :A, :N)"),
         {{QStringLiteral("A"), QString(3000, QLatin1Char('D'))}, {QStringLiteral("N"), ingredients}});
    // The text is fetched as bytes and decoded from UTF-8, and the comparison covers the line
    // breaks too.
    EXPECT_EQ(QString::fromUtf8(scalar(QStringLiteral("SELECT NOTE FROM FITO_APPO WHERE ID = 2")).toByteArray()),
              ingredients);
    // The sample is plain ASCII, so 3000 bytes are 3000 characters, above the former 2400.
    EXPECT_EQ(scalar(QStringLiteral("SELECT APPEZZA_NOMI FROM FITO_APPO WHERE ID = 2")).toByteArray().size(), 3000);
    // An equipment's description (128) with a blank and its plate (16).
    const QString described = QString(128, QLatin1Char('D')) + QStringLiteral(" AB123CD4567890EF");
    // The text is 128 + 1 + 16 = 145 characters, more than the 128 DESCRIZIONE had before.
    exec(QStringLiteral("UPDATE ALERT SET DESCRIZIONE = :D WHERE ID = 1"), {{QStringLiteral("D"), described}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIZIONE FROM ALERT WHERE ID = 1")).toString(), described);
}

// A harvest weight's note widens so that the note the app sent, the weight
// it sent and the mark of a cancel fit together; the notes stored stay.
TEST_F(StepsDb, TheEventNoteWidensKeepingTheNotes) {
    ddl(QStringLiteral("CREATE TABLE EVENTO (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(255))"));
    // Fills the old column to its last character, so a loss at the end of a stored note would be
    // seen.
    const QString sent(255, QLatin1Char('n'));
    exec(QStringLiteral("INSERT INTO EVENTO VALUES (1, :N)"), {{QStringLiteral("N"), sent}});
    runStep(146);
    EXPECT_EQ(version(), 147);
    EXPECT_FALSE(noteOf(147).startsWith(QStringLiteral("ERR"))) << noteOf(147).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM EVENTO WHERE ID = 1")).toString(), sent);
    // The mark takes 10 characters, the note 255 and the weight 24, together 289, which the old
    // width of 255 could not hold.
    const QString composed = QStringLiteral("ANNULLATO ") + sent + QStringLiteral(" PESO ORIGINALE 123456,5");
    exec(QStringLiteral("UPDATE EVENTO SET NOTE = :N WHERE ID = 1"), {{QStringLiteral("N"), composed}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE FROM EVENTO WHERE ID = 1")).toString(), composed);
}

// The document lines' description and quantity grow to what an e-invoice
// line holds, their values kept; a column already wider is left as it is.
TEST_F(StepsDb, Step155WidensTheDocumentLinesTexts) {
    // DESCRIZIONE_ART is narrower than the step's target and has to grow. QTA_STR is given 30,
    // more than the 21 it gets in the full run, to show that the step does not shrink a column.
    ddl(QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE_ART VARCHAR(256),"
                       " QTA_STR VARCHAR(30))"));
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (1, 'Concime', '12,50')"));
    runStep(155);
    EXPECT_FALSE(noteOf(155).startsWith(QStringLiteral("ERR"))) << noteOf(155).toStdString();
    // Firebird keeps a column's name and place in RDB$RELATION_FIELDS and its length in the
    // RDB$FIELDS row that it points to, hence the join. The names are padded with blanks, which
    // TRIM removes, and an integer column has no character length, so COALESCE gives 0.
    QSqlQuery c = db::exec(db, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), COALESCE(f.RDB$CHARACTER_LENGTH, 0) "
                                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                              "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                              "WHERE rf.RDB$RELATION_NAME = 'DOCUMENTI_GEST' ORDER BY rf.RDB$FIELD_POSITION"));
    QStringList shape;
    while (c.next())
        shape << c.value(0).toString() + QLatin1Char(' ') + c.value(1).toString();
    // The order of the columns is part of the check: a column replaced by a new one at the end of
    // the table would fail it.
    EXPECT_EQ(shape, (QStringList{QStringLiteral("ID 0"), QStringLiteral("DESCRIZIONE_ART 1000"),
                                  QStringLiteral("QTA_STR 30")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIZIONE_ART || '|' || QTA_STR FROM DOCUMENTI_GEST")).toString(),
              QStringLiteral("Concime|12,50"));
}

// A line's note grows to what the e-invoice's Descrizione carries, its
// value kept; run again, the step finds it done.
TEST_F(StepsDb, Step157WidensTheDocumentLinesNote) {
    ddl(QStringLiteral("CREATE TABLE DOCUMENTI_GEST (ID INTEGER NOT NULL PRIMARY KEY, NOTE_ARTICOLO VARCHAR(448))"));
    exec(QStringLiteral("INSERT INTO DOCUMENTI_GEST VALUES (1, 'CASTELLO')"));
    // The first pass widens the column from 448 to 1000, and the second meets it at its final
    // width.
    for (int run = 0; run < 2; ++run) {
        runStep(157);
        EXPECT_FALSE(noteOf(157).startsWith(QStringLiteral("ERR"))) << noteOf(157).toStdString();
    }
    // Read from the system tables, because the short stored value would fit the old width as well
    // and prove nothing about the new one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                    "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = 'DOCUMENTI_GEST' "
                                    "AND rf.RDB$FIELD_NAME = 'NOTE_ARTICOLO'"))
                  .toInt(),
              1000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTE_ARTICOLO FROM DOCUMENTI_GEST")).toString(), QStringLiteral("CASTELLO"));
}

// Runs the whole list in one go on a database like the one step 65 starts from, then looks at the
// results of several steps together. The tests above prepare their tables for single steps; this
// one shows that the steps also fit one another.
TEST_F(StepsDb, AllStepsRunCleanOnTheirBaseTables) {
    // The tables come first and in list order; the rows need them, and EVENTO needs
    // TRATTAMENTI_PROG.
    for (const QString& c : baseTables())
        ddl(c);
    for (const QString& r : baseRows())
        exec(r);

    schema::SchemaUpgrade up(db, kAccount);
    up.findVersion();
    // Marks the database as being at version 65, so the run begins with the first step of the
    // list. No older rows have to be cleared in a new database, so runStep()'s delete is not
    // needed.
    exec(QStringLiteral("INSERT INTO VERSIONE_DB VALUES (65, 'test', 'test', '')"));
    schema::SchemaUpgrade(db, kAccount, db).run(ourSteps());

    // Step 159 leads to version 160, so the target constant has to be raised together with the
    // list.
    EXPECT_EQ(version(), schema::kTargetVersion);
    // Leaves out row 65, which the test wrote itself, so the rows counted are those of the run.
    QSqlQuery q = db::exec(db, QStringLiteral("SELECT VERSIONE, NOTE, ERRORE FROM VERSIONE_DB WHERE VERSIONE > 65 "
                                              "ORDER BY VERSIONE"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        EXPECT_FALSE(q.value(1).toString().startsWith(QStringLiteral("ERR")))
            << q.value(0).toInt() << " " << q.value(1).toString().toStdString() << " "
            << q.value(2).toString().toStdString();
    }
    // One row for each of the 95 steps, versions 66 to 160. A step that left no record would pass
    // the ERR check unseen, but not this count.
    EXPECT_EQ(rows, 95);
    // The lists became text blobs in their places, their values whole; the
    // app's plot list of the events keeps its 480 characters.
    QSqlQuery c = db::exec(db, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH "
                                              "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                              "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T "
                                              "ORDER BY rf.RDB$FIELD_POSITION"),
                           {{QStringLiteral("T"), QStringLiteral("ORE_OPERATORI")}});
    // Type 261 is how Firebird's system tables mark a blob, and such columns get the word blob
    // behind their name.
    QStringList shape;
    while (c.next())
        shape << c.value(0).toString() + (c.value(1).toInt() == 261 ? QStringLiteral(" blob") : QString());
    // The first five places are those of the base table. The lists have changed type without
    // moving behind NOME_LUOGHI, which matters to code that reads or inserts by position. They
    // were NOT NULL at the start, which a change of type has to cope with too.
    EXPECT_EQ(shape.mid(0, 5), (QStringList{"ID", "NOTE", "LUOGHI_IDS blob", "PODERI_IDS blob", "APPEZZAMENTI_IDS blob"}));
    // A plot's sheets and parcels and a calibration's text per place too.
    const auto shapeOf = [&](const char* table) {
        // Does for a table name what the query above did for ORE_OPERATORI: it lists the columns
        // in order, with blobs marked.
        QSqlQuery t = db::exec(db, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS rf "
                                                  "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                                  "WHERE rf.RDB$RELATION_NAME = :T ORDER BY rf.RDB$FIELD_POSITION"),
                               {{QStringLiteral("T"), QLatin1String(table)}});
        QStringList out;
        while (t.next())
            out << t.value(0).toString() + (t.value(1).toInt() == 261 ? QStringLiteral(" blob") : QString());
        return out;
    };
    // A document line holds an e-invoice line's description and quantity whole.
    const auto lengthOf = [&](const char* table, const char* column) {
        // Both names are bound as parameters, so they must be written in capitals, as Firebird
        // stores unquoted names.
        return scalar(QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                     "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = :T "
                                     "AND rf.RDB$FIELD_NAME = :C"),
                      {{QStringLiteral("T"), QLatin1String(table)}, {QStringLiteral("C"), QLatin1String(column)}})
            .toInt();
    };
    EXPECT_EQ(lengthOf("DOCUMENTI_GEST", "DESCRIZIONE_ART"), 1000);
    // The base table has no QTA_STR; a step adds it, and it ends wide enough for 21 characters.
    EXPECT_EQ(lengthOf("DOCUMENTI_GEST", "QTA_STR"), 21);
    EXPECT_EQ(lengthOf("DOCUMENTI_GEST", "NOTE_ARTICOLO"), 1000);
    EXPECT_EQ(shapeOf("APPEZZAMENTO").mid(0, 4), (QStringList{"ID", "DATA_FINE_IMPIANTO", "FOGLI blob", "MAPPALI blob"}));
    // No base table of this name exists, so the steps create it. Its column order is not fixed
    // here, only that this column is there as a blob.
    EXPECT_TRUE(shapeOf("TARATURA_ATR").contains(QStringLiteral("PODERI_EROGAZIONE blob")));
    // The blanks and leading zeros of the texts inserted by baseRows() must come through the
    // change of type unaltered.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FOGLI || '|' || MAPPALI FROM APPEZZAMENTO WHERE ID = 7")).toString(),
              QStringLiteral("12, 13|00123, 00124 A"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PODERI_IDS || '|' || APPEZZAMENTI_IDS FROM ORE_OPERATORI WHERE ID = 1"))
                  .toString(),
              QStringLiteral("8, 9|10,11"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f "
                                    "ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = 'EVENTO' "
                                    "AND rf.RDB$FIELD_NAME = 'APPEZZAMENTI_IDS'"))
                  .toInt(),
              480);
    // The id list procedure takes a list of any length.
    QStringList ids;
    // 3000 numbers of 10 digits with 2999 separators of 2 make 35998 characters, more than a
    // Firebird VARCHAR can hold. The largest, 2147482999, is still below the INTEGER limit, so
    // none may be skipped.
    for (int i = 0; i < 3000; ++i)
        ids << QString::number(2147480000 + i);
    // The count shows that no entry was lost, and the maximum that the last one was read whole and
    // not cut at the end of the text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) || '|' || MAX(ID) FROM GETINTEGERLIST(:L)"),
                     {{QStringLiteral("L"), ids.join(QStringLiteral(", "))}})
                  .toString(),
              QStringLiteral("3000|2147482999"));
    // The base row held this date in DATA_FINE_IMPIANTO; the steps carried it into the new column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_ATTIVAZIONE FROM APPEZZAMENTO WHERE ID = 7")).toDate(),
              QDate(2019, 4, 1));
    // Event 1 had plot 7 in its single APPEZZAMENTO column, which becomes a list of one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT APPEZZAMENTI_IDS FROM EVENTO WHERE ID = 1")).toString(), QStringLiteral("7"));
    // Compares names and order. UM and PREZZO stand where step 89's result belongs, and the two
    // old price columns do not come back through a later step.
    EXPECT_EQ(db::columnsOf(db, QStringLiteral("LISTINI_LAVO_CLI")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("ACCOUNT"), QStringLiteral("DATA"), QStringLiteral("NOTE"),
                           QStringLiteral("COD_AZI_CLI"), QStringLiteral("TIPO_LAVO"), QStringLiteral("UM"),
                           QStringLiteral("PREZZO"), QStringLiteral("DATA_ORA_COPIA"), QStringLiteral("COPIATO_DA"),
                           QStringLiteral("ID_RIF")}));
}

// Each id list gets its copy in the row, filled for the rows there and kept
// by the table's trigger on every insert and update: the text where it is
// plain ASCII and fits, else NULL. The sign's ingredient column takes any
// length. A table the account lacks is left alone.
TEST_F(StepsDb, Step156KeepsACopyOfEachIdListInItsRow) {
    // The first list refuses NULL and the others allow it, so the copies are tested on both kinds.
    // Just two tables exist here, and the step has to pass over those it does not find.
    ddl(QStringLiteral("CREATE TABLE ORE_OPERATORI (ID INTEGER NOT NULL PRIMARY KEY, LUOGHI_IDS BLOB SUB_TYPE TEXT NOT NULL,"
                       " PODERI_IDS BLOB SUB_TYPE TEXT, APPEZZAMENTI_IDS BLOB SUB_TYPE TEXT)"));
    ddl(QStringLiteral("CREATE TABLE FITO_APPO (ID INTEGER NOT NULL PRIMARY KEY, OPERATORI_IDS VARCHAR(240),"
                       " LUOGHI_IDS BLOB SUB_TYPE TEXT)"));
    // 60 numbers of 10 digits with 59 commas make 659 characters, too long for the copy.
    const QString longList = QStringList(60, QStringLiteral("2000000000")).join(QLatin1Char(','));
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (1, '12', '3,4', :L)"), {{QStringLiteral("L"), longList}});
    // One list with a letter outside ASCII, one NULL and one plain, so a single row shows that
    // each list is judged by itself.
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI VALUES (2, :A, NULL, '5')"), {{QStringLiteral("A"), QStringLiteral("1\u00E8")}});
    exec(QStringLiteral("INSERT INTO FITO_APPO VALUES (1, 'RAME', '7')"));
    runStep(156);
    EXPECT_FALSE(noteOf(156).startsWith(QStringLiteral("ERR"))) << noteOf(156).toStdString();
    // Reads the three copies of one row as one text. UNION ALL is needed because UNION would merge
    // equal values, for instance two NULLs. The same id replaces %1 in all three parts.
    const auto copies = [&](int id) {
        return column(QStringLiteral("SELECT LUOGHI_IDS_BREVE FROM ORE_OPERATORI WHERE ID = %1 UNION ALL "
                                     "SELECT PODERI_IDS_BREVE FROM ORE_OPERATORI WHERE ID = %1 UNION ALL "
                                     "SELECT APPEZZAMENTI_IDS_BREVE FROM ORE_OPERATORI WHERE ID = %1")
                          .arg(id))
            .join(QLatin1Char('|'));
    };
    // These rows were there before the step, so their copies come from its own filling and not
    // from an insert.
    EXPECT_EQ(copies(1), QStringLiteral("12|3,4|<null>"));
    EXPECT_EQ(copies(2), QStringLiteral("<null>|<null>|5"));
    // Inserted after the step, so the trigger has to make the copies. The blanks in the list must
    // be kept, since the copy is to be the same text and not a tidied one.
    exec(QStringLiteral("INSERT INTO ORE_OPERATORI (ID, LUOGHI_IDS, PODERI_IDS) VALUES (3, ' 8, 9 ', :L)"),
         {{QStringLiteral("L"), longList}});
    // Changes two lists in opposite ways: LUOGHI_IDS becomes too long, so its copy must turn NULL
    // and not keep the old 12, and APPEZZAMENTI_IDS becomes short, so its copy must appear.
    exec(QStringLiteral("UPDATE ORE_OPERATORI SET LUOGHI_IDS = :L, APPEZZAMENTI_IDS = '6' WHERE ID = 1"),
         {{QStringLiteral("L"), longList}});
    EXPECT_EQ(copies(3), QStringLiteral(" 8, 9 |<null>|<null>"));
    // PODERI_IDS was not part of the update, and its copy 3,4 stays.
    EXPECT_EQ(copies(1), QStringLiteral("<null>|3,4|6"));
    // A copy written by hand is put back to the list's.
    exec(QStringLiteral("UPDATE ORE_OPERATORI SET PODERI_IDS_BREVE = 'x' WHERE ID = 1"));
    // The update named the copy alone and left the list as it was, so the trigger must set the
    // copy on such updates too. Readers can therefore rely on a copy that is not NULL.
    EXPECT_EQ(copies(1), QStringLiteral("<null>|3,4|6"));
    // The scratch row's ingredient column is a text blob, its value kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPERATORI_IDS FROM FITO_APPO WHERE ID = 1")).toString(), QStringLiteral("RAME"));
    // 256 + 9 + 6 = 271 characters, more than the 240 the column had, with double blanks inside
    // that must not be lost.
    const QString ingredient = QString(256, QLatin1Char('R')) + QStringLiteral("  Altro  ") + QString(6, QLatin1Char('K'));
    exec(QStringLiteral("UPDATE FITO_APPO SET OPERATORI_IDS = :P WHERE ID = 1"), {{QStringLiteral("P"), ingredient}});
    EXPECT_EQ(QString::fromUtf8(scalar(QStringLiteral("SELECT OPERATORI_IDS FROM FITO_APPO WHERE ID = 1")).toByteArray()),
              ingredient);
    // The value 7 was copied when the step ran, and it is still right after the row was updated
    // for another column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LUOGHI_IDS_BREVE FROM FITO_APPO WHERE ID = 1")).toString(), QStringLiteral("7"));
}

} } // namespace ORV_FILE_NS
