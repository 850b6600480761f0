// The treatment editor writes a product line: one row per farm, quantity,
// copper, cost and row metres split by surface exactly, the remainder on
// the last farm.
#include "EditorFixture.h"

#include "notebook/editor/TreatmentRows.h"
#include "estate/MonitoringEstate.h"
#include "events/Events.h"
#include "toolkit/Conversions.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TreatmentEditorLogic;

namespace {

// Drives the treatment editor against a test database and reads back what it stored, to check how
// one product quantity is shared among farms and what a rewrite, a failed write and an import from
// the app leave behind. A test opens an editor, ticks plots, fills the panel and calls
// inserisciModifica with a mode and a string of OK marks. rowsOf then queries the table by the
// editor's IDTratta, so the checks rest on stored rows and not on the editor's own lines. The
// figures are kept as text, which makes the comparisons exact to the last digit.
struct Row {
    QString farm, qty, copper, cost, rows, surface;
};

// The rows of a treatment and product, by farm.
QList<Row> rowsOf(const QString& table, qint64 treatment) {
    // The table name is joined into the text because SQL cannot bind an identifier, while the
    // treatment id is bound as :T. Callers compare rows by index, so they depend on the ORDER BY:
    // without it farm 2 could come back before farm 1.
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT PODERI_IDS, QTA_TOT, GR_RAME, COSTO_TOTALE, LUNGHEZZA_FILARI, "
                                                "SUPERFICIE FROM ") +
                                     table + QStringLiteral(" WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T ORDER BY PODERI_IDS"),
                                 {{QStringLiteral("T"), treatment}});
    QList<Row> out;
    // Going through Decimal with a fixed number of places gives one spelling for each figure: a
    // stored 6 reads "6.000" and a surface of 6000 reads "6000". The expected strings in the tests
    // must use the same number of places.
    while (q.next())
        out << Row{q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(3),
                   Decimal::fromVariant(q.value(2)).toString(3), Decimal::fromVariant(q.value(3)).toString(3),
                   Decimal::fromVariant(q.value(4)).toString(3), Decimal::fromVariant(q.value(5)).toString(0)};
    return out;
}

// Fills the panel as a user would type it, so quantities are texts with a decimal comma, such as
// "7,5". The cost is fixed at 50 to keep the shares easy to follow: a farm with 60 per cent of the
// surface must get 30.000. The ticked plots are left alone, so they have to be set by the caller
// before the write.
void choosePanel(TreatmentEditorLogic& g, const char* qty, const char* qtaHa = "1") {
    g.chooseFito(EditorEstate::kFito);
    g.panel.qtaTot = QString::fromLatin1(qty);
    g.panel.qtaHa = QString::fromLatin1(qtaHa);
    g.panel.costTot = QStringLiteral("50");
}

} // namespace

// Traces the split through four choices of plots. In the first, farm 1 has 6000 of the 10000
// square metres and takes 6.000 of the 10 kg, and farm 2 takes the other 4.000. Copper follows the
// quantity at 200 g per kg (6 gives 1200), and row metres follow the surface at 0,31 m per square
// metre (6000 gives 1860).
TEST_F(EditorTest, TheLineIsSplitByFarmSurfaceWithTheRemainderOnTheLastFarm) {
    struct Case {
        const char* name;
        QList<qint64> plots;
        const char* kind;
        const char* qty;
        QList<Row> expected;   // farm, qty, copper, cost, row metres, surface
    };
    // The thirds show why a remainder is needed: 10 x 4000 / 6000 is rounded to 6.667, and the
    // last farm gets 10 - 6.667 = 3.333, so nothing is lost or added. Cost works the same way,
    // 33.333 and then 16.667. In the last case farm 3's plot counts for nothing under "NO BUFFER",
    // so farm 2 carries the whole 3 kg and the whole cost.
    const QList<Case> cases = {
        {"60 and 40 per cent", {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot22}, "TUTTE", "10",
         {{"1", "6.000", "1200.000", "30.000", "1860.000", "6000"}, {"2", "4.000", "800.000", "20.000", "1240.000", "4000"}}},
        {"thirds", {EditorEstate::kPlot21, EditorEstate::kPlot22, EditorEstate::kPlot32}, "TUTTE", "10",
         {{"2", "6.667", "1333.400", "33.333", "1240.000", "4000"}, {"3", "3.333", "666.600", "16.667", "620.000", "2000"}}},
        {"one farm takes everything", {EditorEstate::kPlot21, EditorEstate::kPlot22}, "TUTTE", "7,5",
         {{"2", "7.500", "1500.000", "50.000", "1240.000", "4000"}}},
        {"a farm with no surface gets no row", {EditorEstate::kPlot21, EditorEstate::kPlot31}, "NO BUFFER", "3",
         {{"2", "3.000", "600.000", "50.000", "930.000", "3000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case gives each its own treatment, so the rows read below do not
        // mix with those of the case before.
        auto g = opened();
        g->surfaceKind = QString::fromLatin1(c.kind);
        tickPlots(*g, c.plots);
        choosePanel(*g, c.qty);
        ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")))
            << prompter->lastMessage().toStdString();
        const QList<Row> got = rowsOf(QStringLiteral("TRATTAMENTI"), g->IDTratta);
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the size of the first.
        ASSERT_EQ(got.size(), c.expected.size());
        Decimal sum;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].farm, c.expected[i].farm);
            EXPECT_EQ(got[i].qty, c.expected[i].qty);
            EXPECT_EQ(got[i].copper, c.expected[i].copper);
            EXPECT_EQ(got[i].cost, c.expected[i].cost);
            EXPECT_EQ(got[i].rows, c.expected[i].rows);
            EXPECT_EQ(got[i].surface, c.expected[i].surface);
            sum += Decimal::fromString(got[i].qty);
        }
        // The stored shares are added as decimals and must give back exactly what was typed. The
        // two sides are parsed differently: the rows use a point, the typed quantity a comma.
        EXPECT_EQ(sum, stoDecimal(QString::fromLatin1(c.qty)));
    }
}

// The second write replaces the first line of the same product and treatment. With 9 kg both farms
// get a row; after farm 2's plot is unticked, 6 kg must leave one row, for farm 1, holding the
// full 6.000. If the old row of farm 2 survived, the treatment would show more product than was
// used.
TEST_F(EditorTest, RewritingALineRemovesTheRowsOfAFarmNoLongerTicked) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    choosePanel(*g, "9");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    ASSERT_EQ(rowsOf(QStringLiteral("TRATTAMENTI"), g->IDTratta).size(), 2);
    tickPlots(*g, {EditorEstate::kPlot11});
    choosePanel(*g, "6");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const QList<Row> got = rowsOf(QStringLiteral("TRATTAMENTI"), g->IDTratta);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].farm, QStringLiteral("1"));
    EXPECT_EQ(got[0].qty, QStringLiteral("6.000"));
    // The editor must still hold one line, which shows that the second call rewrote the product
    // and did not add it again.
    EXPECT_EQ(g->lines.size(), 1);
}

// Reads the columns that differ for a fertiliser: the product key is null, the pest column holds
// the fixed word FERTILIZZANTE, and the active-ingredient column holds the composition text. The
// marks passed are two here, against three for a plant-protection product, and the second ends up
// in QTA_CHK.
TEST_F(EditorTest, AFertiliserRowHasNoProductNoRulesFlagAndItsComposition) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11});
    g->chooseFerti(EditorEstate::kFerti);
    g->panel.qtaTot = QStringLiteral("120");
    g->panel.qtaHa = QStringLiteral("200");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK")));
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FITOFARMACO, FERTILIZZANTE, FITO_FERTI, AVVERSITA, PRINCIPIO_ATTIVO, "
                                                "CONTROLLI_CHK, QTA_CHK, MESE, NOME_APPEZZAMENTI, TUTTI_APZ, DATA_QDC "
                                                "FROM TRATTAMENTI WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toInt(), EditorEstate::kFerti);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("FERTI"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("FERTILIZZANTE"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("N-P-K 10 - 10 - 10  Altro  BORO"));
    // A null QString equals an empty one, so this accepts a column that is null or empty; what
    // matters is that no mark of the rules check is stored.
    EXPECT_EQ(q.value(5).toString(), QString());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("OK"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("MAG"));
    // The leading space belongs to the stored text. Farm 1 has a single plot and it is ticked, so
    // the row says that the farm is taken whole and TUTTI_APZ counts "1 di 1".
    EXPECT_EQ(q.value(8).toString(), QStringLiteral(" TUTTI APZ"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("1 di 1"));
    EXPECT_EQ(q.value(10).toDate(), EditorEstate::today());
    // One ticked farm must give one row, so a second one here would mean that the line was written
    // twice.
    EXPECT_FALSE(q.next());
}

// Farm 2 has two plots and one is ticked, so the row must name the place and the chosen plot
// instead of using the whole-farm text. The line break inside the bracket is part of the stored
// value, and the count reads "1 di 2".
TEST_F(EditorTest, APartOfAFarmsPlotsIsNamedInTheRow) {
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot21});
    choosePanel(*g, "1");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT NOME_APPEZZAMENTI, TUTTI_APZ, AZIENDA, NOME_LUOGHI, LUOGHI_IDS, "
                                                "APPEZZAMENTI_IDS FROM TRATTAMENTI WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("PER VALLE SOLO APZ (\r\nVigna Bassa)"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1 di 2"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("AZ A"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("LUOGO2"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("1202"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("21"));
}

// The first line shares 9 kg over 6000 and 3000 square metres, so farm 2 gets 3 kg and passes the
// trigger. Rewriting with 5 kg gives farm 1 3.333 and farm 2 1.667, which is below 2 and makes the
// trigger divide by zero. By then farm 1 may already be rewritten, so the old quantities come back
// only if the whole line is undone together.
TEST_F(EditorTest, AFailureOnTheSecondFarmLeavesTheLineAsItWas) {
    // Farm 2's row of the rewritten line (1,667 kg) cannot be written.
    MDBData().write(DbRole::Main,
                    QStringLiteral("CREATE TRIGGER GT_FAIL_FARM2 FOR TRATTAMENTI ACTIVE BEFORE INSERT POSITION 0 AS "
                                   "DECLARE X INTEGER; BEGIN IF (NEW.PODERI_IDS = '2' AND NEW.QTA_TOT < 2) THEN "
                                   "X = 1 / 0; END"));
    auto g = opened();
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21});
    choosePanel(*g, "9");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const QList<Row> before = rowsOf(QStringLiteral("TRATTAMENTI"), g->IDTratta);
    choosePanel(*g, "5");
    EXPECT_FALSE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    // Only the start of the message is compared, since the text after it depends on the database
    // error.
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore nell'Inserimento Trattamenti Programmati:\r\n")))
        << prompter->lastMessage().toStdString();
    const QList<Row> after = rowsOf(QStringLiteral("TRATTAMENTI"), g->IDTratta);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].qty, before[i].qty);
}

// Follows one planned treatment through two writes. The form stores ATTIVO and the three PDF names
// built from the treatment id, in the order of the columns; the app check then writes the same
// rows again with those columns null.
TEST_F(EditorTest, PlannedRowsCarryTheDosagePdfNamesAndTheAppCheckRewritesThemWithout) {
    EXPECT_EQ(TreatmentEditorLogic::getBuildnameDosaggiPDF(QDate(), 1234),
              QStringLiteral("1234_ha_atr.pdf|1234_atr_ha.pdf|1234_qta_lu.pdf"));
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11});
    choosePanel(*g, "1,2", "2");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const QString sql = QStringLiteral("SELECT ATTIVO, PDF_HA_ATR, PDF_ATR_HA, PDF_QTA_LUOGO, QTA_TOT FROM TRATTAMENTI_PROG "
                                       "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T");
    QSqlQuery q = MDBData().read(DbRole::Main, sql, {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(q.next());
    const QString id = QString::number(g->IDTratta);
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(q.value(1).toString(), id + QStringLiteral("_ha_atr.pdf"));
    EXPECT_EQ(q.value(2).toString(), id + QStringLiteral("_atr_ha.pdf"));
    EXPECT_EQ(q.value(3).toString(), id + QStringLiteral("_qta_lu.pdf"));
    // In planned mode the line goes to TRATTAMENTI_PROG alone, so the table of executed treatments
    // must still be empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100")), 0);

    // The same planned treatment confirmed from the app: the check-all pass
    // rewrites the planned rows for the current surface, without ATTIVO and PDFs.
    g->daCHI = QStringLiteral("APP");
    // Loads the stored lines into the editor. The check pass works on a line and not on the panel,
    // so currentLine must point at a loaded one before the call.
    g->FiltraGiaInseriti();
    ASSERT_EQ(g->lines.size(), 1);
    g->currentLine = 0;
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("APP VERIFICA"), QString()));
    QSqlQuery r = MDBData().read(DbRole::Main, sql, {{QStringLiteral("T"), g->IDTratta}});
    ASSERT_TRUE(r.next());
    EXPECT_TRUE(r.value(0).isNull());
    EXPECT_TRUE(r.value(1).isNull());
    EXPECT_TRUE(r.value(3).isNull());
    EXPECT_EQ(Decimal::fromVariant(r.value(4)).toString(3), QStringLiteral("1.200"));   // 2 kg/ha x 0,60 ha
    EXPECT_FALSE(r.next());
}

// Farms 1 and 2 hold 6000 and 4000 square metres, one hectare in all. The 10 kg planned give way
// to the 5 + 3 = 8 kg unloaded, which are pooled and split again by surface: 4.800 and 3.200, not
// the 5 and 3 of the single places. The quantity per hectare becomes 8.000.
TEST_F(EditorTest, AnAppTreatmentImportedOnTwoPlacesTakesEachPlacesDayAndTheUnloadedQuantity) {
    // A planned line on farms 1 and 2 (places 1 and 2), executed by the app
    // on different days, with 8 kg unloaded.
    auto g = opened(QStringLiteral("PROGRAMMATO"));
    tickPlots(*g, {EditorEstate::kPlot11, EditorEstate::kPlot21, EditorEstate::kPlot22});
    choosePanel(*g, "10", "1");
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
    const qint64 planned = g->IDTratta;
    estate::Writer w(100);
    const qint64 user = estate::registries::appUser(w, QStringLiteral("Mario"), QStringLiteral("mario@example.org"));
    // Builds both kinds of event used here: type 701 carries the product and a quantity, type 900
    // the kind of work. The keys that do not belong to the type are passed as null values. Both
    // name the planned treatment, which ties them to the line being imported.
    auto event = [&](int type, int place, const QDateTime& when, const QVariant& qty) {
        estate::monitoring::event(w, when, type, user,
                                  {{"TIPO_LAVORAZIONE", type == 900 ? QVariant(101) : QVariant()},
                                   {"TRATTAMENTO_PROGRAMMATO", planned}, {"LUOGO", place},
                                   {"FITOFARMACO", type == 701 ? QVariant(EditorEstate::kFito) : QVariant()},
                                   {"QUANTITA", qty}});
    };
    event(900, EditorEstate::kPlace1, QDateTime(QDate(2024, 5, 17), QTime(8, 0)), {});
    event(900, EditorEstate::kPlace2, QDateTime(QDate(2024, 5, 18), QTime(9, 0)), {});
    event(701, EditorEstate::kPlace1, QDateTime(QDate(2024, 5, 17), QTime(7, 0)), QStringLiteral("5"));
    event(701, EditorEstate::kPlace2, QDateTime(QDate(2024, 5, 18), QTime(7, 0)), QStringLiteral("3"));

    g->daCHI = QStringLiteral("APP");
    // With a single date for the treatment turned off, each row takes the day of its own place: 17
    // May for farm 1 and 18 May for farm 2.
    g->dataUnica = false;
    g->FiltraGiaInseriti();
    g->currentLine = 0;
    ASSERT_TRUE(g->inserisciModifica(QStringLiteral("APP INSERIMENTO"), QStringLiteral("OK;OK;OK")));
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT PODERI_IDS, DATA, DATA_QDC, QTA_TOT, QTA_HA FROM TRATTAMENTI "
                                                "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T ORDER BY PODERI_IDS"),
                                 {{QStringLiteral("T"), planned}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(3), QStringLiteral("4.800"));
    EXPECT_EQ(Decimal::fromVariant(q.value(4)).toString(3), QStringLiteral("8.000"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 5, 18));
    EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(3), QStringLiteral("3.200"));

    // A product the app never unloaded writes nothing.
    g->lines[0].productId = EditorEstate::kFerti;
    g->lines[0].kind = QStringLiteral("FERTI");
    EXPECT_FALSE(g->inserisciModifica(QStringLiteral("APP INSERIMENTO"), QString()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = 100 AND FERTILIZZANTE IS NOT NULL")), 0);
}

} } // namespace ORV_FILE_NS
