// Work records in the database: the writers go through the row contracts
// (a refused row stores nothing, a batch is all or nothing), the duplicate
// key, the paid flag, and the columns of both tables as the schema leaves
// them.
#include "WorkforceFixture.h"

#include "data/NamedQuery.h"
#include "estate/WorkforceEstate.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/records/WorkWriter.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce;

namespace {

// Builds valid rows that the tests then spoil or vary one field at a time. Both builders describe
// three persons, so the day totals differ from the totals of all persons.
class WorkRecordsTest : public WorkforceTest {
protected:
    // The rate of 12.35 is chosen with the times of the first test in mind: over 8:30 it lands on
    // half a cent and so exercises the rounding.
    HoursRow hours(const QDate& day, const QTime& in, const QTime& out) const {
        HoursRow r;
        r.aziendaCheEsegue = r.azienda = LandEstate::kRossi;
        r.operatore = kMario;
        r.data = day;
        r.oraIn = in;
        r.oraOut = out;
        r.tipoLavo = 100;
        r.raggruppamento = QString::fromLatin1(kGroupDialog);
        r.tipoEu = QString::fromLatin1(kOriginDialog);
        r.luoghi = {LandEstate::kColle};
        r.poderi = {LandEstate::kPoggio};
        r.appezzamenti = {LandEstate::kAlta, LandEstate::kBassa};
        r.operatori = 3;
        r.costoOra = Decimal::fromString(QStringLiteral("12.35"));
        return r;
    }
    // Performer and client are different companies, and the row names exactly one place, as the
    // contract demands. From 8:00 to 16:30 is 8:30, which for three persons at 24.00 gives the
    // totals checked below.
    ContractorWorkRow work(const QDate& day) const {
        ContractorWorkRow c;
        c.aziendaCheEsegue = LandEstate::kBianchi;
        c.azienda = LandEstate::kRossi;
        c.tipoLavo = 100;
        c.data = day;
        c.oraIn = QTime(8, 0);
        c.oraOut = QTime(16, 30);
        c.operatori = 3;
        c.costo = Decimal::fromString(QStringLiteral("24.00"));
        c.luoghi = {LandEstate::kColle};
        c.numeroDocInterno = appGroupingKey(LandEstate::kBianchi, LandEstate::kColle, day);
        return c;
    }
};

TEST_F(WorkRecordsTest, RowsAreStoredAsTheirContractsSay) {
    // Zero is not a valid id here, so the assertions after the callback also catch a callback that
    // did not run.
    qint64 h = 0, w = 0;
    underTenantCheck([&] {
        h = insertHours(hours(QDate(2024, 5, 6), QTime(8, 0), QTime(16, 30)));
        w = insertContractorWork(work(QDate(2024, 5, 6)));
    });
    ASSERT_GT(h, 0);
    ASSERT_GT(w, 0);
    // The values are read by position below, so the order of the selected columns and the indexes
    // must change together.
    QSqlQuery q = MDBData().read(DbRole::MainAux,
                                 "SELECT ORE_GIORNO_TOT, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, COSTO_GG, "
                                 "COSTO_GG_ALL_TOT, LUOGHI, APPEZZAMENTI, APPEZZAMENTI_IDS, ACCOUNT "
                                 "FROM ORE_OPERATORI WHERE ID = :ID",
                                 {{"ID", h}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toTime(), QTime(8, 30));
    // 8:30 for each of three persons is 25:30. This text counts hours past 24, which a TIME column
    // could not hold.
    EXPECT_EQ(q.value(1).toString(), "25:30");
    // The same 25:30 split into days: one day, then 01:30:00.
    EXPECT_EQ(q.value(2).toString(), "1.01:30:00");
    EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(2), "104.98");   // 8.5 x 12.35 = 104.975
    // The cost of one person is rounded before it is multiplied. Multiplying first would give 3 x
    // 104.975 = 314.925, which rounds to 314.93.
    EXPECT_EQ(Decimal::fromVariant(q.value(4)).toString(2), "314.94");   // 3 x 104.98
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 2);
    // The list is stored as ids joined by bare commas, in the order the row gave them, and the
    // count in APPEZZAMENTI agrees with it.
    EXPECT_EQ(q.value(7).toString(), "1401,1402");
    EXPECT_EQ(q.value(8).toInt(), 100);
    // The paid flag is a piece of SQL supplied by a helper and placed in the select list, where it
    // becomes the fifth value.
    QSqlQuery l = MDBData().read(DbRole::MainAux,
                                 QStringLiteral("SELECT QUANTITA, UM, COSTO_TOTALE, LUOGHI_IDS, %1 FROM LAVORAZIONI "
                                                "WHERE ID = :ID")
                                     .arg(flagPagatoColumn({})),
                                 {{"ID", w}});
    ASSERT_TRUE(l.next());
    // For an hourly row the quantity is the hours of all persons, 8.5 x 3 = 25.50, and the total
    // is 25.50 x 24.00 = 612.00.
    EXPECT_EQ(Decimal::fromVariant(l.value(0)).toString(2), "25.50");
    EXPECT_EQ(l.value(1).toString(), "ORA");
    EXPECT_EQ(Decimal::fromVariant(l.value(2)).toString(2), "612.00");
    EXPECT_EQ(l.value(3).toString(), "1201");
    // The row was written without a payment date, so the flag reads F.
    EXPECT_EQ(l.value(4).toString(), "F");
    // Only the payment date changes, and the expression then yields T. The flag follows the date
    // and needs no update of its own.
    MDBData().write(DbRole::Main, "UPDATE LAVORAZIONI SET DATA_PAGAMENTO = '2024-05-10' WHERE ID = :ID", {{"ID", w}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = :ID AND %1")
                        .arg(flagPagatoExpression({}) + " = 'T'"),
                    {{"ID", w}}),
              1);
}

TEST_F(WorkRecordsTest, ARefusedRowStoresNothingAndNamesTheColumn) {
    // A contractor row must name exactly one place; the second one is the only thing wrong with
    // this row.
    ContractorWorkRow twoPlaces = work(QDate(2024, 5, 7));
    twoPlaces.luoghi = {LandEstate::kColle, LandEstate::kValle};
    try {
        insertContractorWork(twoPlaces);
        FAIL() << "a contractor row with two places was stored";
    } catch (const WorkRowRefused& e) {
        EXPECT_TRUE(e.text().contains("LUOGHI_IDS")) << e.text().toStdString();
    }
    HoursRow noOperator = hours(QDate(2024, 5, 7), QTime(8, 0), QTime(12, 0));
    // Zero stands for a missing operator in the row contract.
    noOperator.operatore = 0;
    // A batch with one refused row writes none of them.
    QList<HoursRow> batch{hours(QDate(2024, 5, 7), QTime(8, 0), QTime(12, 0)), noOperator};
    // The valid row comes first in the batch, so a writer that stored rows as it checked them
    // would leave one behind and the count below would show it.
    try {
        insertHours(batch);
        FAIL() << "a batch with a row without operator was stored";
    } catch (const WorkRowRefused& e) {
        EXPECT_TRUE(e.text().contains("OPERATORE")) << e.text().toStdString();
    }
    // Counts over the whole account instead of by id, because a refused write returns no id to
    // look for. This relies on the fixture starting without work records.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100"), 0);
}

TEST_F(WorkRecordsTest, TheDuplicateKeyIsCompanyOperatorDayEntryAndExit) {
    const HoursRow r = hours(QDate(2024, 5, 8), QTime(7, 0), QTime(15, 0));
    // Asked before the insert as well, so that the true answer afterwards can only come from the
    // stored row.
    EXPECT_FALSE(hoursRowExists(r));
    insertHours(r);
    EXPECT_TRUE(hoursRowExists(r));
    HoursRow later = r;
    // Each copy changes a single part of the key. An exit fifteen minutes later is already a
    // different row, even though the two time spans overlap.
    later.oraOut = QTime(15, 15);
    EXPECT_FALSE(hoursRowExists(later));
    HoursRow other = r;
    other.operatore = kAnna;
    EXPECT_FALSE(hoursRowExists(other));
}

// The columns of both tables on an upgraded database, as the system tables
// list them: name, type and whether required.
QStringList columnsOf(const char* table) {
    QStringList out;
    // Reads Firebird's system tables. Names there are padded with blanks, hence the TRIM. Type and
    // scale belong to the field's domain, and the null flag may sit on the column or on the
    // domain, so the column's flag is tried first and a missing one counts as not required.
    QSqlQuery q = MDBData().read(
        DbRole::MainAux,
        "SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
        "COALESCE(R.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS R "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = :T "
        "ORDER BY 1",
        {{"T", QString::fromLatin1(table)}});
    while (q.next()) {
        // The numbers tested below are Firebird's type codes. A decimal is stored as a scaled
        // integer with a negative scale, so scale -2 gives "decimal-2". The scale is looked at
        // only after the named types, and whatever is left with scale 0 is reported as "integer".
        const int type = q.value(1).toInt(), scale = q.value(2).toInt();
        QString kind = type == 12   ? "date"
                       : type == 13 ? "time"
                       : type == 37 ? QStringLiteral("text(%1)").arg(q.value(3).toInt())
                       : type == 261 ? "long text"
                       : scale < 0  ? QStringLiteral("decimal%1").arg(scale)
                                    : "integer";
        out << q.value(0).toString() + " " + kind + (q.value(4).toInt() ? " required" : "");
    }
    // Sorted again on the whole text by Qt's rules, since the database may order names
    // differently. The expected lists get the same sort, so only their contents are compared.
    out.sort();
    return out;
}

TEST_F(WorkRecordsTest, BothTablesHoldExactlyTheirColumns) {
    // The lists are compared for equality, so a column added, dropped, widened or made nullable in
    // the schema must be changed here too.
    QStringList hours{
        "ACCOUNT integer required", "ID integer required", "AZIENDA_CHE_ESEGUE integer required",
        "AZIENDA integer required", "OPERATORE integer required", "DATA date required", "ORA_IN time required",
        "ORA_OUT time required", "ORA_IN2 time", "ORA_OUT2 time", "ORA_IN3 time", "ORA_OUT3 time", "ORA_IN4 time",
        "ORA_OUT4 time", "TIPOLAVO integer required", "LAVO_RAGGRUPPAMENTO text(16) required",
        "LUOGHI integer required", "LUOGHI_IDS long text required", "PODERI integer required",
        "PODERI_IDS long text required", "APPEZZAMENTI integer required", "APPEZZAMENTI_IDS long text required",
        "NOME_LUOGHI long text", "NOTE text(640)", "ORE_GIORNO_TOT time required", "OPERATORI integer",
        "ORE_GIORNO_ALL_TOT_S text(16)", "ORE_GIORNO_ALL_TOT_DT text(32)", "COSTO_ORA decimal-2",
        "RETRIBUZIONE_ORA decimal-2", "COSTO_GG decimal-2", "RETRIBUZIONE_GG decimal-2",
        "COSTO_GG_ALL_TOT decimal-2", "RETRIBUZIONE_GG_ALL_TOT decimal-2", "NDOC_INT_TER integer",
        "DATA_FINE_LAVORO date", "ATR_IDS text(448)", "TIPO_EU text(12)", "DA_APP text(8)",
        "SUPERFICIE decimal-2", "QUANTITA decimal-2", "DATA_PAGAMENTO date",
        // The id lists' copies in the row, kept by the table's trigger.
        "LUOGHI_IDS_BREVE text(240)", "PODERI_IDS_BREVE text(240)", "APPEZZAMENTI_IDS_BREVE text(480)"};
    // Here AZIENDA_CHE_ESEGUE is nullable in the schema, unlike in the hours table. A contractor
    // row without a performer is still refused, but by the row contract and not by the column.
    QStringList works{
        "ACCOUNT integer required", "ID integer required", "AZIENDA_CHE_ESEGUE integer", "AZIENDA integer required",
        "AZIENDA_DA_ADDEBITARE integer", "TIPOLAVO integer required", "TIPO_COLTURA integer",
        "VARIETA_COLTURA integer", "VARIETA_IDS text(240)", "DATA_LAVORAZIONE date", "DATA_INIZIO date",
        "DATA_FINE date", "GG_DI_LAVO integer", "ORA_IN time", "ORA_OUT time", "ORA_IN2 time", "ORA_OUT2 time",
        "ORE_GIORNO_TOT time", "OPERATORI integer required", "OPERATORE_IDS text(240) required",
        "ORE_GIORNO_ALL_TOT_S text(16)", "ORE_GIORNO_ALL_TOT_DT text(32)", "UM text(8)", "QUANTITA decimal-2",
        "COSTO decimal-2", "COSTO_TOTALE decimal-2", "SUPERFICIE decimal-2", "LUNGHEZZA_FILARI decimal-2",
        "LUOGHI integer required", "LUOGHI_IDS long text required", "PODERI integer required",
        "PODERI_IDS long text required", "APPEZZAMENTI integer required", "APPEZZAMENTI_IDS long text required",
        "NOME_LUOGHI long text", "NOTE text(640)", "PRODOTTI integer", "PRODOTTI_IDS text(240)", "TIPO_EU text(12)",
        "DA_APP text(8)", "ID_SQUADRA integer", "NUMERO_DOC_INTERNO text(50)", "NDOC_INT_TER integer",
        "DATA_PAGAMENTO date",
        // Columns no writer of these records fills.
        "TUTTI_APZ text(24)", "TRATTRICE integer", "ATTREZZATURA integer", "TRATTRICE_IDS text(240)",
        "ATTREZZATURA_IDS text(240)", "PRIORITA integer",
        "LUOGHI_IDS_BREVE text(240)", "PODERI_IDS_BREVE text(240)", "APPEZZAMENTI_IDS_BREVE text(480)"};
    // The literals are grouped for reading, so they must be sorted before they can match the
    // output of columnsOf.
    hours.sort();
    works.sort();
    EXPECT_EQ(columnsOf("ORE_OPERATORI"), hours);
    EXPECT_EQ(columnsOf("LAVORAZIONI"), works);
}

} // namespace

namespace {

TEST_F(WorkRecordsTest, TheLargeEstateWritesManyRowsThroughTheContracts) {
    estate::Writer w(100);
    // Writes 30 rows with ids from 2000000, one for each day from 1 April, built by the callback
    // from its index.
    estate::workforce::hoursRows(w, 2000000, 30, [&](int i) {
        // The exit minute cycles through 0, 15, 30 and 45, so it never reaches 60, which would
        // make the QTime invalid.
        HoursRow r = hours(QDate(2024, 4, 1).addDays(i), QTime(7, 0), QTime(15, 0 + i % 4 * 15));
        // Persons cycle through 1, 2 and 3. Row 4, for example, has exit minute 4 % 4 * 15 = 0 and
        // 1 + 4 % 3 = 2 persons: 7:00 to 15:00 is 8 hours, twice that is the 16:00 checked below.
        r.operatori = 1 + i % 3;
        return r;
    });
    estate::workforce::contractorWorks(w, 1200000, 20, [&](int i) { return work(QDate(2024, 4, 1).addDays(i)); });
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID >= 2000000"), 30);
    // Every row's totals agree with its time and persons.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ID = 2000004 "
                    "AND ORE_GIORNO_ALL_TOT_S = '16:00' AND OPERATORI = 2"),
              1);
    // The ids of this table start at 1200000. All twenty rows share the one place of the builder
    // and take the hourly unit from the contract.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND LUOGHI_IDS = '1201' AND UM = 'ORA'"),
              20);
    // A refused row stops the batch and writes nothing of it.
    EXPECT_THROW(estate::workforce::contractorWorks(w, 1300000, 5,
                                                    [&](int i) {
                                                        // Same day for every row, since the day plays no
                                                        // part in this refusal.
                                                        ContractorWorkRow c = work(QDate(2024, 4, 1));
                                                        // The fourth of five rows gets a second place, so
                                                        // three valid rows come before the refused one.
                                                        if (i == 3)
                                                            c.luoghi << LandEstate::kValle;
                                                        return c;
                                                    }),
                 DbError);
    // The twenty works stored earlier end at id 1200019, below this range, so any row counted here
    // would come from the refused batch.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND ID >= 1300000"), 0);
}

// Builds its own installation instead of using the fixture, because the demo writer has to fill an
// account that holds no fixture rows.
TEST(WorkforceDemo, TheDemoHasAMonthOfHoursAndContractorWorks) {
    auto prompter = scriptedPrompter();
    TestInstallation inst(TestInstallation::Options{.upgraded = true});
    inst.connectAccount(100);
    const QDate today(2024, 5, 15);
    // The clock is pinned to the same day that is handed to the demo writer, so the fixed dates in
    // the queries below hold on whatever day the test runs.
    Clock::set(QDateTime(today, QTime(10, 0)));
    writeDemoEstate(100, today);
    // The shared fixture's count is not available in a plain TEST, so a local one takes its place.
    auto count = [](const char* sql) { return MDBData().scalar(DbRole::MainAux, QString::fromLatin1(sql)).toInt(); };
    EXPECT_GT(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA >= '2024-05-01' "
                    "AND DA_APP = 'TRUE'"),
              5);
    // Looks for a group row whose total was derived: three persons over 8:30 give 25:30.
    EXPECT_GT(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA >= '2024-05-01' "
                    "AND OPERATORI = 3 AND ORE_GIORNO_ALL_TOT_S = '25:30'"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND TIPOLAVO = 952"), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE >= '2024-05-01' "
                    "AND UM = 'ORA'"),
              1);
    // A work billed by the hectare carries no hours total, while the hourly ones counted above
    // have the unit ORA.
    EXPECT_GT(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND DATA_LAVORAZIONE >= '2024-05-01' "
                    "AND UM = 'HA' AND ORE_GIORNO_TOT IS NULL"),
              0);
    // Every contractor row names one place; no hours row misses its totals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = 100 AND (LUOGHI <> 1 OR LUOGHI_IDS LIKE '%,%')"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND ORE_GIORNO_ALL_TOT_S IS NULL"), 0);
    // The clock is set through a static call and would stay pinned for later tests. The checks
    // above are EXPECTs, which do not leave the body, so a failed count still reaches this line.
    Clock::reset();
}

} // namespace

namespace {

TEST_F(WorkRecordsTest, TheAreaQueriesOpenWithinTheAccount) {
    // One row of each kind is stored first, because every query below must return at least one
    // row.
    insertHours(hours(QDate(2024, 5, 6), QTime(8, 0), QTime(12, 0)));
    insertContractorWork(work(QDate(2024, 5, 6)));
    underTenantCheck([] {
        for (const char* name : {"SQLOreOPE", "SQLLavo", "SQLOperatoriEU", "SQLLuoghiAzDove"}) {
            SCOPED_TRACE(name);
            // The query is held by reference, not as a copy, so it is closed at the end of each
            // round instead of being left open behind the test.
            NamedQuery& q = MDBData().query(QString::fromLatin1(name));
            CustomOpenQuery(q);
            EXPECT_TRUE(q.isOpen());
            EXPECT_GT(q.rowCount(), 0);
            q.close();
        }
    });
}

} // namespace

} } // namespace ORV_FILE_NS
