// The register tab over its two lists: colours, filters, totals, the
// summary's aggregates, the deletions and the return to the treatment after
// the editor.
#include "NotebookFixture.h"
#include "TenantCheck.h"

#include "data/Db.h"

#include "notebook/checks/RegisterChecks.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/register/TreatmentRegister.h"
#include "toolkit/grids/RegisterView.h"

#include <QPushButton>
#include <QTableView>

#include <QApplication>
#include <QTimer>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

using namespace orv::notebook;

// Builds the field lookup that the colour functions take in place of a real record. The map is
// copied into the lambda, so the lookup stays valid after the initializer list is gone. A field
// that was not listed comes back as an invalid QVariant, which is how the cases below stand for a
// missing value.
RowValues row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values)
        m[QString::fromLatin1(k)] = v;
    return [m](const QString& f) { return m.value(f); };
}

// Builds a record in memory, so the filters and the editor request can be tested without a query.
// Fields keep the order in which they are listed.
QSqlRecord record(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSqlRecord r;
    for (const auto& [k, v] : values) {
        // The field takes its type from the variant. A typed null such as
        // QVariant(QMetaType::fromType<qint64>()) therefore becomes a NULL integer field, not a
        // missing one.
        QSqlField f(QString::fromLatin1(k), v.metaType());
        f.setValue(v);
        r.append(f);
    }
    return r;
}

// Pins both ends of the ranges. For " % Erog", 10 and 100 are still lime while 9.99 and 100.01 are
// red, and a quantity equal to its minimum or maximum dose is lime. Missing values differ by
// column: "Min H" without a minimum dose is white, whereas " % Erog" without a percentage has no
// colour at all.
TEST(RegisterColours, AsATable) {
    struct Case {
        const char* title;
        RowValues values;
        std::optional<QColor> colour;
    } cases[] = {
        {" % Erog", row({{"PERC_FITO_EROGATA", "10"}}), colors::kLime},
        {" % Erog", row({{"PERC_FITO_EROGATA", "100"}}), colors::kLime},
        {" % Erog", row({{"PERC_FITO_EROGATA", "9.99"}}), colors::kRed},
        {" % Erog", row({{"PERC_FITO_EROGATA", "100.01"}}), colors::kRed},
        {" % Erog", row({}), std::nullopt},
        {"Min H", row({{"QTA_HA", "2.5"}, {"DOSE_HA_MIN", "2.5"}}), colors::kLime},
        {"Min H", row({{"QTA_HA", "2.49"}, {"DOSE_HA_MIN", "2.5"}}), colors::kRed},
        {"Min H", row({{"QTA_HA", "2.49"}}), colors::kWhite},
        {"Max H", row({{"QTA_HA", "4"}, {"DOSE_HA_MAX", "4"}}), colors::kLime},
        {"Max H", row({{"QTA_HA", "4.01"}, {"DOSE_HA_MAX", "4"}}), colors::kRed},
        {"Tipo", row({{"FITO_FERTI", "FERTI"}}), colors::kGreen},
        {"Tipo", row({{"FITO_FERTI", "FITO"}}), colors::kRed},
        {"Azienda", row({{"COLORE", "clRed"}}), QColor(Qt::red)},
        {"Azienda", row({{"COLORE", ""}}), std::nullopt},
    };
    // nullopt means that the function leaves the cell's colour alone, so it is compared as a
    // result in its own right and not as a default colour.
    for (const Case& c : cases)
        EXPECT_EQ(detailedCellColor(QString::fromLatin1(c.title), c.values), c.colour) << c.title;

    // The "Descrizione" cases fix how words in the treatment name combine. SQNPI with BIO gives
    // green, SQNPI with BUFFER gives yellow, BUFFER alone gives aqua, and a name with none of them
    // gives no colour. Testing BUFFER before the pair would turn the second case aqua.
    struct SummaryCase {
        const char* title;
        RowValues values;
        std::optional<QColor> colour;
    } summary[] = {
        {"Tipo Sup.", row({{"TIPO_SUPERFICIE", "BUFFER"}}), colors::kAqua},
        {"Tipo Sup.", row({{"TIPO_SUPERFICIE", "NO BUFFER"}}), colors::kYellow},
        {"Tipo Sup.", row({{"TIPO_SUPERFICIE", "TUTTE"}}), colors::kLime},
        {"Tipo Sup.", row({}), std::nullopt},
        {"Descrizione", row({{"NOME_TRATTAMENTO", "RAME BIO SQNPI"}}), colors::kGreen},
        {"Descrizione", row({{"NOME_TRATTAMENTO", "RAME SQNPI BUFFER"}}), colors::kYellow},
        {"Descrizione", row({{"NOME_TRATTAMENTO", "RAME BUFFER"}}), colors::kAqua},
        {"Descrizione", row({{"NOME_TRATTAMENTO", "RAME"}}), std::nullopt},
    };
    for (const SummaryCase& c : summary)
        EXPECT_EQ(summaryCellColor(QString::fromLatin1(c.title), c.values), c.colour) << c.title;
}

// Runs the same filter through both matchers, because the two lists do not honour the same
// criteria. The active ingredient, the period and the detail treatment exclude the row from the
// detailed list but leave the summary match untouched.
TEST(RegisterFilters, AsATable) {
    // One record serves both matchers. It is a fertiliser row: FITOFARMACO is NULL and
    // FERTILIZZANTE is 3101. The id lists hold 12 and 21 but not 1 or 2, so a plain text search
    // for "1" or "2" would wrongly match and the cases would catch it.
    const QSqlRecord r = record({{"ID_TRATTAMENTO", 7}, {"AZIENDA_ID", 1101}, {"TIPO_COLTURA", 1170},
                                 {"OPERATORI_IDS", "12,21"}, {"LUOGHI_IDS", "3,12"}, {"AVVERSITA", "L'OIDIO"},
                                 {"PRINCIPIO_ATTIVO", "RAME"}, {"FITOFARMACO", QVariant(QMetaType::fromType<qint64>())},
                                 {"FERTILIZZANTE", 3101}, {"DATA", QDate(2024, 5, 2)},
                                 {"PRODOTTI", "CONCIME ORGANICO\nRAMATO BLU"}});
    // The two flags are the expected results of matchesDetailed and matchesSummary for the filter
    // that set prepares.
    struct Case {
        const char* what;
        std::function<void(RegisterFilter&)> set;
        bool detailed, summary;
    } cases[] = {
        {"nessun filtro", [](RegisterFilter&) {}, true, true},
        {"operatore 1 non è 12 né 21", [](RegisterFilter& f) { f.operatorId = 1; }, false, false},
        {"operatore 12", [](RegisterFilter& f) { f.operatorId = 12; }, true, true},
        {"luogo 2 non è 12", [](RegisterFilter& f) { f.place = 2; }, false, false},
        {"luogo 12", [](RegisterFilter& f) { f.place = 12; }, true, true},
        {"avversità con apostrofo", [](RegisterFilter& f) { f.pest = QStringLiteral("L'OIDIO"); }, true, true},
        {"altra avversità", [](RegisterFilter& f) { f.pest = QStringLiteral("OIDIO"); }, false, false},
        {"concime: chiave - 10000",
         [](RegisterFilter& f) {
             // Fertilisers share one key space with plant protection products by an offset of
             // 10000: 13101 - 10000 = 3101, the record's FERTILIZZANTE. The summary has no such id
             // to compare and goes by the name instead, where the first ten characters, "CONCIME
             // OR", occur in PRODOTTI.
             f.productKey = 13101;
             f.productText = QStringLiteral("CONCIME ORGANICO LIQUIDO (FE)");
         },
         true, true},
        {"fitofarmaco con lo stesso id",
         [](RegisterFilter& f) {
             // Without the offset, 3101 is looked up as a FITOFARMACO, which is NULL here, so the
             // equal fertiliser id must not match. In the summary "ALTRO (FI)" is exactly ten
             // characters long and does not occur in PRODOTTI.
             f.productKey = 3101;
             f.productText = QStringLiteral("ALTRO (FI)");
         },
         false, false},
        {"sintesi: dieci caratteri del nome",
         [](RegisterFilter& f) {
             // Key 999 matches no id, so the detailed list drops the row. The summary cuts "RAMATO
             // BLUX (FI)" to its first ten characters, "RAMATO BLU", and finds them in PRODOTTI;
             // the X is the eleventh character and is lost.
             f.productKey = 999;
             f.productText = QStringLiteral("RAMATO BLUX (FI)");
         },
         false, true},
        {"azienda", [](RegisterFilter& f) { f.company = 1102; }, false, false},
        {"principio attivo (solo dettaglio)", [](RegisterFilter& f) { f.activeIngredient = QStringLiteral("ZOLFO"); },
         false, true},
        {"fuori periodo", [](RegisterFilter& f) { f.from = QDate(2024, 6, 1); }, false, true},
        {"DETTAGLIO di un altro trattamento", [](RegisterFilter& f) { f.detailTreatment = 8; }, false, true},
    };
    for (const Case& c : cases) {
        // A new filter for each case keeps one criterion from leaking into the next. A default
        // filter matches everything, as the first case shows.
        RegisterFilter f;
        c.set(f);
        EXPECT_EQ(f.matchesDetailed(r), c.detailed) << c.what;
        EXPECT_EQ(f.matchesSummary(r), c.summary) << c.what;
    }
}

// Checks how the current row, the context and the insert flag become the editor's request. The
// caption joins the operation with the name of the list it was called from.
TEST(RegisterEditor, RequestsByContext) {
    const QSqlRecord r = record({{"ID_TRATTAMENTO", 7001}, {"TRATTAMENTO_PROGRAMMATO", 8001}, {"DATA", QDate(2024, 4, 10)}});
    // An insertion carries "-1" as its treatment id, yet still remembers the current row's 7001 in
    // repositionId, so that the list can go back to it once the editor closes.
    TreatmentEditorRequest q = editorRequest(true, EditorContext::Effettuato, r);
    EXPECT_EQ(q.frmSTATO, QStringLiteral("INSERIMENTO"));
    EXPECT_EQ(q.IDTratta, QStringLiteral("-1"));
    EXPECT_EQ(q.caption, QStringLiteral("INSERIMENTO  DA ** TRATTAMENTI **"));
    EXPECT_EQ(q.repositionId, 7001);
    // From the App context the id comes from TRATTAMENTO_PROGRAMMATO, 8001, and not from
    // ID_TRATTAMENTO, 7001. The row's date travels along as dataOrigTP.
    q = editorRequest(false, EditorContext::App, r);
    EXPECT_EQ(q.IDTratta, QStringLiteral("8001"));
    EXPECT_EQ(q.daCHI, QStringLiteral("APP"));
    EXPECT_EQ(q.caption, QStringLiteral("MODIFICA  DA ** APP **"));
    EXPECT_EQ(q.dataOrigTP, QDate(2024, 4, 10));
    EXPECT_EQ(editorRequest(false, EditorContext::Programmato, r).caption,
              QStringLiteral("MODIFICA  DA ** TRATTAMENTI PROGRAMMATI **"));
}

// Drives RegisterTabLogic over the two real queries against the fixture's data, without widgets.
// Tests change the public filter and mode directly, then call the method that applies them;
// setting the filter alone does not refresh a list.
class RegisterTest : public NotebookTest {
protected:
    // The base set-up comes first because the queries need its database. The logic is built last,
    // since it is handed both queries, and start() then loads the lists as of the fixture's fixed
    // day.
    void SetUp() override {
        NotebookTest::SetUp();
        summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
        detail = MDBData().create(QString::fromLatin1(kDetailQuery));
        logic = std::make_unique<RegisterTabLogic>(*summary, *detail);
        logic->start(Register::today());
    }
    // Reverse order of SetUp: the logic goes before the queries it was given, and the queries go
    // before the base class takes its own set-up down.
    void TearDown() override {
        logic.reset();
        summary.reset();
        detail.reset();
        NotebookTest::TearDown();
    }
    // Looks up a visible summary row by treatment and company together, because the treatment id
    // alone is not unique: T1 has a row for each of two companies. When nothing matches it returns
    // an empty record, so callers should check isEmpty() before reading values.
    QSqlRecord summaryRow(qint64 treatment, qint64 company) {
        for (int i = 0; i < logic->visibleCount(RegisterMode::Summary); ++i) {
            const QSqlRecord r = logic->visibleRecord(RegisterMode::Summary, i);
            if (r.value(QStringLiteral("ID_TRATTAMENTO")).toLongLong() == treatment &&
                r.value(QStringLiteral("AZIENDA_ID")).toLongLong() == company)
                return r;
        }
        return {};
    }
    int shown(RegisterMode m) { return logic->visibleCount(m); }
    // Selects in the summary whatever the current mode, as the row number is looked up in that
    // same list.
    void select(qint64 treatment) {
        logic->setCurrent(RegisterMode::Summary, logic->rowOf(RegisterMode::Summary, "ID_TRATTAMENTO", treatment));
    }
    // Reads the current row of the list in view, so the answer depends on logic->mode. With no
    // current row the value converts to 0, which is no treatment's id.
    qint64 currentTreatment() {
        return logic->currentRecord(logic->mode).value(QStringLiteral("ID_TRATTAMENTO")).toLongLong();
    }
    // Declared before logic on purpose: members are destroyed in reverse order, so the queries
    // outlive the logic even if TearDown does not reset them.
    std::unique_ptr<NamedQuery> summary, detail;
    std::unique_ptr<RegisterTabLogic> logic;
};

TEST_F(RegisterTest, SummaryHasOneRowPerTreatmentAndCompanyWithItsAggregates) {
    {
        // Every statement of both lists, their totals and the machines stays in the account.
        TenantCheck check;
        // SetUp has already loaded the lists, but that was before the check existed. Starting
        // again makes the statements run while it is listening.
        logic->start(Register::today());
        (void)logic->costLabel();
        // Switching to the detailed view and back brings the detailed list and its totals under
        // the check and leaves the mode on the summary, which the cost label at the end of the
        // test relies on.
        logic->switchView();
        (void)logic->costLabel();
        logic->switchView();
        EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    }
    EXPECT_EQ(shown(RegisterMode::Summary), 3);   // T1 x 2 companies, T2; T3 is last year's
    // Company A's row of T1 is the one with equipment on the list "3,12", so it can show that ids
    // are compared whole.
    const QSqlRecord t1a = summaryRow(Register::kT1, Register::kCompanyA);
    ASSERT_FALSE(t1a.isEmpty());
    // Equipment list "3,12" names machines 3 and 12, never 1.
    const QString atr = logic->machineNames(t1a);
    EXPECT_TRUE(atr.contains(QStringLiteral("ATOMIZZATORE TRE"))) << atr.toStdString();
    EXPECT_TRUE(atr.contains(QStringLiteral("BOTTE DODICI"))) << atr.toStdString();
    EXPECT_FALSE(atr.contains(QStringLiteral("TRATTORE UNO"))) << atr.toStdString();
    EXPECT_EQ(t1a.value(QStringLiteral("PRODOTTI")).toString(), QStringLiteral("RAMATO BLU"));
    EXPECT_EQ(t1a.value(QStringLiteral("NOME_AZIENDA")).toString(), QStringLiteral("AZ A"));
    // The label adds the three rows of the current period only; last year's T3 does not count.
    EXPECT_EQ(logic->costLabel(), QStringLiteral("Costo TR € 31,50"));
}

// Compares the summary query with a plain, slower formulation of the same result, column by column
// and in the same order. A change to the grouping key, the aggregates or the sorting of the
// summary shows up here as a text difference.
TEST_F(RegisterTest, SummaryGroupedByItsNarrowKeyIsTheWideGroupingRowForRow) {
    // The summary as one grouping of the wide rows, every group read.
    const QString wide = QStringLiteral(
        "SELECT A.ID_TRATTAMENTO, A.NOME AS NOME_TRATTAMENTO, A.DATA, A.DATA_QDC, A.MESE, "
        "A.TIPO_SUPERFICIE, A.TIPO_COLTURA, A.AZIENDA_ID, AZ.NOME_BREVE AS NOME_AZIENDA, AZ.COLORE, "
        "TC.NOME AS NOME_COLTURA, A.TIPO_TRATTAMENTO, A.TP_T_RAGGRUPPAMENTO, A.NOTE, A.ACQUA_HA_EROGATA, "
        "SUM(DISTINCT A.SUPERFICIE) AS SUPERFICIE, SUM(DISTINCT A.LUNGHEZZA_FILARI) AS LUNGHEZZA_FILARI, "
        "SUM(A.COSTO_TOTALE) AS COSTO_TOTALE, "
        "CAST(SUBSTRING(LIST(DISTINCT A.OPERATORI_IDS, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS OPERATORI_IDS, "
        "CAST(SUBSTRING(LIST(DISTINCT A.NOME_OPERATORE, '\n') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_OPERATORE, "
        "CAST(SUBSTRING(LIST(DISTINCT A.LUOGHI_IDS, ',') FROM 1 FOR 260) AS VARCHAR(260)) AS LUOGHI_IDS, "
        "CAST(SUBSTRING(LIST(DISTINCT A.NOME_LUOGHI, '\n') FROM 1 FOR 260) AS VARCHAR(260)) AS NOME_LUOGHI, "
        "CAST(SUBSTRING(LIST(DISTINCT A.NOME_APPEZZAMENTI, '\n') FROM 1 FOR 8000) AS VARCHAR(8000)) AS NOME_APZ, "
        "CAST(SUBSTRING(LIST(DISTINCT A.AVVERSITA, ' \n') FROM 1 FOR 260) AS VARCHAR(260)) AS AVVERSITA, "
        "CAST(SUBSTRING(LIST(DISTINCT SUBSTRING(A.NOME_PRODOTTO FROM 1 FOR 30), '\n') FROM 1 FOR 480) "
        "AS VARCHAR(480)) AS PRODOTTI, "
        "CAST(SUBSTRING(LIST(DISTINCT A.ATTREZZATURA_IDS, ',') FROM 1 FOR 2000) AS VARCHAR(2000)) AS ATTREZZATURA_IDS "
        "FROM TRATTAMENTI A "
        "JOIN AZIENDA AZ ON AZ.ID = A.AZIENDA_ID AND AZ.ACCOUNT = :ACCOUNT "
        "JOIN TIPO_COLTURA TC ON TC.ID = A.TIPO_COLTURA AND TC.ACCOUNT = :ACCOUNT "
        "WHERE A.ACCOUNT = :ACCOUNT AND A.DATA >= :DADATA AND A.DATA <= :ADATA "
        "GROUP BY A.ID_TRATTAMENTO, A.NOME, A.DATA, A.DATA_QDC, A.MESE, A.TIPO_SUPERFICIE, A.TIPO_COLTURA, "
        "A.AZIENDA_ID, AZ.NOME_BREVE, AZ.COLORE, TC.NOME, A.TIPO_TRATTAMENTO, A.TP_T_RAGGRUPPAMENTO, "
        "A.NOTE, A.ACQUA_HA_EROGATA ORDER BY 3 DESC, 1 DESC, 8");
    // Three years back takes in last year's T3, so more than one year is grouped.
    const QDate from = Register::today().addYears(-3), to = Register::today();
    const QVariantMap binds{{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("DADATA"), from},
                            {QStringLiteral("ADATA"), to}};
    QSqlQuery q = MDBData().read(DbRole::Main, wide, binds);
    // Each row becomes a line of NAME=value pairs, so a failure names the column that differs.
    // Costs and surfaces are added up as Decimal, which keeps the sums exact where doubles could
    // drift.
    QStringList expected;
    Decimal cost, surface;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.record().fieldName(c) + QLatin1Char('=') + q.value(c).toString();
        expected << row.join(QLatin1Char('|'));
        cost += Decimal::fromVariant(q.value(QStringLiteral("COSTO_TOTALE")));
        surface += Decimal::fromVariant(q.value(QStringLiteral("SUPERFICIE")));
    }
    // T1 for two companies, T2 and T3 make four groups. With fewer, the comparison would pass
    // while proving little.
    ASSERT_GE(expected.size(), 4);

    // New parameters take effect only when the query is reopened, hence both are set before
    // reopen().
    summary->setParam(QStringLiteral("DADATA"), from);
    summary->setParam(QStringLiteral("ADATA"), to);
    summary->reopen();
    EXPECT_TRUE(summary->pages()) << "the summary reads a screen at a time";
    // The summary loads in pages, so without this the loop below would compare only the rows read
    // so far.
    summary->fetchAll();
    QStringList grouped;
    for (int i = 0; i < summary->count(); ++i) {
        QStringList row;
        const QSqlRecord& r = summary->record(i);
        // Values are fetched by the wide query's field names, so the summary may order its columns
        // differently or carry further ones, such as the totals, without failing. q is past its
        // last row here and lends only its field names.
        for (int c = 0; c < q.record().count(); ++c)
            row << q.record().fieldName(c) + QLatin1Char('=') + r.value(q.record().fieldName(c)).toString();
        grouped << row.join(QLatin1Char('|'));
    }
    EXPECT_EQ(grouped.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    // The totals, alone and as the summary's rows carry them.
    for (const SummaryTotals& totals : {summaryTotals(summary->boundValues()), summaryTotalsOf(summary->record(0)),
                                        summaryTotalsOf(summary->record(summary->count() - 1))}) {
        // The totals cover the whole period, not the row that carries them: the first row, the
        // last row and the separate statement must all give the same sums as the wide rows.
        EXPECT_EQ(totals.cost.value(), cost);
        EXPECT_EQ(totals.surface.value(), surface);
    }
}

namespace {
// Wraps a single stored figure in a total, because the label functions format a FigureTotal.
db::FigureTotal totalOf(const db::StoredFigure& f) {
    db::FigureTotal t;
    t.add(f);
    return t;
}
} // namespace

// The labels must come from figures that arrived with the summary, without a further statement,
// and must change when the summary is reopened for another period.
TEST_F(RegisterTest, SummaryTotalsComeWithTheSummaryAndFollowThePeriod) {
    logic->start(Register::today());
    int statements = 0;
    // The trace is global and captures a local by reference, so it has to be removed before the
    // test ends. Here it is removed early, as the summaryTotals call further down does run a
    // statement.
    db::setStatementTrace([&statements](const QString&, const QString&, const QVariantMap&) { ++statements; });
    const QString cost = logic->costLabel();
    (void)logic->surfaceLabel();
    EXPECT_EQ(statements, 0) << "the totals labels read the period again";
    db::setStatementTrace({});
    EXPECT_EQ(cost, costTotalText(totalOf(summaryTotals(logic->summary().boundValues()).cost)));
    // Last year's T3 joins the period: the labels follow the reopened summary.
    logic->filter.from = Register::today().addYears(-3);
    // Changing the filter is not enough; this call reopens the summary with the new period.
    logic->FiltraTrattaSINT();
    // Guards the next comparison: had the label stayed on the old period, it would still read the
    // same as before.
    EXPECT_NE(logic->costLabel(), cost);
    EXPECT_EQ(logic->costLabel(), costTotalText(totalOf(summaryTotals(logic->summary().boundValues()).cost)));
    EXPECT_EQ(logic->surfaceLabel(), surfaceTotalText(totalOf(summaryTotals(logic->summary().boundValues()).surface)));
    // A period without treatments sums to nothing.
    logic->filter.from = logic->filter.to = Register::today().addYears(-30);
    logic->FiltraTrattaSINT();
    EXPECT_EQ(logic->costLabel(), costTotalText(db::FigureTotal()));
}

// The check started from the summary view reads its own rows, narrowed by company and crop in the
// statement. Its message and lists must equal those of the same check fed with the detailed list's
// rows.
TEST_F(RegisterTest, TheLimitationCheckReadsTheCompanyAndCropInTheStatementAndFindsWhatTheListGives) {
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->filter.from = Register::today().addYears(-3);
    logic->filter.company = Register::kCompanyA;
    logic->filter.crop = Register::kCrop;
    const QString message = logic->limitationCheck();
    // The same check over the rows the list shows once read whole.
    logic->FiltraTrattamenti();
    // The list loads in steps; reading it whole first makes visibleCount cover all the rows that
    // match.
    logic->detail().fetchAll();
    QList<QSqlRecord> rows;
    for (int i = 0; i < logic->visibleCount(RegisterMode::Detailed); ++i)
        rows << logic->visibleRecord(RegisterMode::Detailed, i);
    // Two checks over nothing would agree as well, so there must be rows to compare.
    ASSERT_FALSE(rows.isEmpty());
    CheckLists lists;
    EXPECT_EQ(message, verificaLimitazioni(lists, rows));
    EXPECT_EQ(logic->checks.keys, lists.keys);
    EXPECT_EQ(logic->checks.info, lists.info);
}

// Compares the check with the simplest possible pass, which shares no state between rows. Anything
// the real check keeps from one row to the next for speed must not change the anomalies or their
// order.
TEST_F(RegisterTest, TheLimitationCheckGivesWhatARowByRowPassOverTheWholePeriodGives) {
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->filter.from = Register::today().addYears(-3);
    // An organic company with a product not allowed in organic farming: a
    // fault to compare.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET BIO = 'TRUE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kCompanyA}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET BIO_CONSENTITO = 'FALSE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kFito}});
    // Row by row: the whole period's list, company and crop picked here, and
    // every row checked on its own, with nothing kept from one row to the next.
    logic->FiltraTrattamenti();
    logic->detail().fetchAll();
    CheckLists byRow;
    // The filter has no company or crop yet, so the loop picks them itself. Rows without a
    // FITOFARMACO, such as fertilisers, are left out of the pass.
    for (int i = 0; i < logic->visibleCount(RegisterMode::Detailed); ++i) {
        const QSqlRecord r = logic->visibleRecord(RegisterMode::Detailed, i);
        if (r.value(QStringLiteral("AZIENDA_ID")).toLongLong() != Register::kCompanyA ||
            r.value(QStringLiteral("TIPO_COLTURA")).toLongLong() != Register::kCrop ||
            r.value(QStringLiteral("FITOFARMACO")).isNull())
            continue;
        // A new LimitationCheck for each row means nothing is remembered, while byRow collects the
        // results of all of them.
        LimitationCheck single;
        single.verificaTrattamenti(byRow, r);
    }
    ASSERT_FALSE(byRow.info.isEmpty()) << "the fixture must give anomalies to compare";

    // Only now does the filter get the company and crop, so this time the choice is made by the
    // check itself. The number in its message must be the count of anomaly keys.
    logic->filter.company = Register::kCompanyA;
    logic->filter.crop = Register::kCrop;
    const QString message = logic->limitationCheck();
    EXPECT_EQ(message, QStringLiteral("Riscontrate n. ") + QString::number(byRow.keys.size()) +
                           QStringLiteral(" ANOMALIE nel controllo delle Limitazioni"));
    EXPECT_EQ(logic->checks.keys, byRow.keys);
    EXPECT_EQ(logic->checks.info, byRow.info);
}

// In the summary view the check reads the rows it needs by itself and the
// detailed list is not read again; in the detailed view the list in view is
// read again and checked. Both give the same anomalies, the rest of the
// filter (here the pest) applied as the list applies it.
TEST_F(RegisterTest, TheLimitationCheckGivesTheSameInBothViewsAndReadsTheListOnlyWhenItIsInView) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET BIO = 'TRUE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kCompanyA}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET BIO_CONSENTITO = 'FALSE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kFito}});
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->filter.from = Register::today().addYears(-3);
    logic->filter.company = Register::kCompanyA;
    logic->filter.crop = Register::kCrop;
    logic->filter.pest = QStringLiteral("PERONOSPORA");
    int listReads = 0;
    // Only statements containing K_DATA are counted, which tells a reading of the detailed list
    // apart from the check's other statements. The count above zero in the detailed view proves
    // that the marker still works.
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
        listReads += sql.contains(QStringLiteral("K_DATA")) ? 1 : 0;
    });
    CheckLists inSummary;
    const QString summaryMessage = logic->limitationCheck();
    // A copy is needed because the next limitationCheck() fills logic->checks again.
    inSummary = logic->checks;
    EXPECT_EQ(listReads, 0);
    // The mode is set directly instead of through switchView(), which would also restrict the list
    // to the current treatment and so change the rows being checked.
    logic->mode = RegisterMode::Detailed;
    const QString detailMessage = logic->limitationCheck();
    EXPECT_GT(listReads, 0);
    db::setStatementTrace({});
    EXPECT_EQ(summaryMessage, detailMessage);
    EXPECT_EQ(inSummary.keys, logic->checks.keys);
    EXPECT_EQ(inSummary.info, logic->checks.info);
    // Only T1 has the pest: one day, one product.
    ASSERT_EQ(inSummary.keys.size(), 1);
    EXPECT_TRUE(inSummary.keys.first().endsWith(QStringLiteral("|RAMATO BLU")));
}

// In the detailed view the list in view, read whole for the filter in force,
// is checked as it is; a filter changed since makes it read the list again.
// Either way the anomalies are those of a pass over the list in view.
TEST_F(RegisterTest, TheDetailedViewChecksTheListInViewAndReadsItAgainOnlyForAnotherFilter) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET BIO = 'TRUE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kCompanyA}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET BIO_CONSENTITO = 'FALSE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kFito}});
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->filter.company = Register::kCompanyA;
    logic->filter.crop = Register::kCrop;
    logic->mode = RegisterMode::Detailed;
    // Loads the list for the filter in force. Without this the first check would have to read it,
    // and the expected zero readings would fail.
    logic->FiltraTrattamenti();   // the list as the filter shows it
    // Works out the expected result from whatever rows the list shows at the time of the call, so
    // it must run after the check, which may have read the list again.
    const auto passOverTheList = [&] {
        QList<QSqlRecord> rows;
        for (int i = 0; i < logic->visibleCount(RegisterMode::Detailed); ++i)
            rows << logic->visibleRecord(RegisterMode::Detailed, i);
        CheckLists lists;
        const QString message = verificaLimitazioni(lists, rows);
        return std::pair(message, lists);
    };
    int listReads = 0;
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
        listReads += sql.contains(QStringLiteral("K_DATA")) ? 1 : 0;
    });
    const QString current = logic->limitationCheck();
    // Nothing changed since the list was loaded, so its rows are checked where they are.
    EXPECT_EQ(listReads, 0);
    const auto [currentMessage, currentLists] = passOverTheList();
    EXPECT_EQ(current, currentMessage);
    EXPECT_EQ(logic->checks.keys, currentLists.keys);
    ASSERT_EQ(logic->checks.keys.size(), 1);   // T1 of this year

    logic->filter.from = Register::today().addYears(-3);   // T3 of last year joins
    const QString wider = logic->limitationCheck();
    // The wider period makes the loaded list out of date, and one reading is enough to renew it.
    // The count started at zero and the first check added nothing.
    EXPECT_EQ(listReads, 1);
    db::setStatementTrace({});
    const auto [widerMessage, widerLists] = passOverTheList();
    EXPECT_EQ(wider, widerMessage);
    EXPECT_EQ(logic->checks.keys, widerLists.keys);
    EXPECT_EQ(logic->checks.info, widerLists.info);
    EXPECT_EQ(logic->checks.keys.size(), 2);
}

// A long detailed list shows its first screen only; the company and crop
// chosen afterwards, the check reads their rows whole and finds the fault of
// a row the first screen did not reach.
TEST_F(RegisterTest, TheDetailedViewOnItsFirstScreenChecksTheCompanysRowsBeyondIt) {
    {
        estate::Writer w(100);
        // The 150 rows spread over ten days, 3 to 12 May, with ids from 7100 to 7249. They belong
        // to company B and are fertilisers, so they fill the first screen without adding anomalies
        // for company A.
        for (int i = 0; i < 150; ++i)   // newer than T1, so T1 falls past the first screen
            estate::notebook::treatmentRow(
                w, QDate(2024, 5, 3).addDays(i % 10),
                {{"ID_TRATTAMENTO", 7100 + i}, {"NOME", QStringLiteral("Riempimento %1").arg(i)},
                 {"AZIENDA_ID", Register::kCompanyB}, {"TIPO_COLTURA", Register::kCrop}, {"FITO_FERTI", "FERTI"},
                 {"FERTILIZZANTE", Register::kFerti}, {"NOME_PRODOTTO", "CONCIME"}, {"SUPERFICIE", "1000"}});
    }
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET BIO = 'TRUE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kCompanyA}});
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE FITOFARMACI SET BIO_CONSENTITO = 'FALSE' WHERE ACCOUNT = :A AND ID = :I"),
                    {{QStringLiteral("A"), accountUtente()}, {QStringLiteral("I"), Register::kFito}});
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->mode = RegisterMode::Detailed;
    logic->FiltraTrattamenti();
    // If a screen ever grew to hold all these rows, the test would no longer reach its case, so it
    // stops here. The loop after it makes sure that T1 really is out of sight.
    ASSERT_TRUE(logic->detail().canFetchMore()) << "the list must show its first screen only";
    for (int i = 0; i < logic->visibleCount(RegisterMode::Detailed); ++i)
        ASSERT_NE(logic->visibleRecord(RegisterMode::Detailed, i).value(QStringLiteral("ID_TRATTAMENTO")).toLongLong(),
                  Register::kT1);

    // The filter is changed but the list is not reloaded: the check itself has to notice that the
    // rows in memory do not answer the new filter.
    logic->filter.company = Register::kCompanyA;
    logic->filter.crop = Register::kCrop;
    const QString message = logic->limitationCheck();
    EXPECT_EQ(message, QStringLiteral("Riscontrate n. 1 ANOMALIE nel controllo delle Limitazioni"));
    ASSERT_EQ(logic->checks.keys.size(), 1);   // T1 of this year
    EXPECT_TRUE(logic->checks.keys.first().endsWith(QStringLiteral("|RAMATO BLU")));
}

TEST_F(RegisterTest, FiltersOfBothViewsAndTheDetailRestriction) {
    // Id 1 must match as a whole element of the operator list. The row left out accounts for the
    // difference in cost: 31.50 for the whole year less 21.00 leaves 10.50.
    logic->filter.operatorId = 1;
    logic->FiltraTrattaSINT();
    EXPECT_EQ(shown(RegisterMode::Summary), 2);   // T1 of B ("1") and T2 ("1,5"); "12,21" stays out
    EXPECT_EQ(logic->costLabel(), QStringLiteral("Costo TR € 21,00"));
    logic->filter = RegisterFilter::wholeYear(Register::today());
    // The apostrophe checks that a pest name with a quote in it gets through the filter intact.
    logic->filter.pest = QStringLiteral("L'OIDIO");
    logic->FiltraTrattamenti();
    EXPECT_EQ(shown(RegisterMode::Detailed), 1);

    logic->resetFilter(Register::today());
    select(Register::kT1);
    // T1 has two summary rows, and either may be the selected one. Its company is noted before the
    // switch so that the detailed row can be compared with it.
    const qint64 company = logic->currentRecord(RegisterMode::Summary).value(QStringLiteral("AZIENDA_ID")).toLongLong();
    logic->switchView();
    EXPECT_EQ(logic->mode, RegisterMode::Detailed);
    // One row, not two: the restriction goes by company as well as by treatment, otherwise the
    // other company's row of T1 would show too.
    ASSERT_EQ(shown(RegisterMode::Detailed), 1);
    EXPECT_EQ(logic->visibleRecord(RegisterMode::Detailed, 0).value(QStringLiteral("AZIENDA_ID")).toLongLong(), company);
    logic->switchView();
    EXPECT_EQ(logic->mode, RegisterMode::Summary);
}

TEST_F(RegisterTest, SummaryDeletionRemovesTheRowsOfEveryCompanyAfterYes) {
    select(Register::kT1);
    // The prompter answers from this list instead of opening a dialog. After a no, both companies'
    // rows must still be there.
    prompter->answers = {false};
    EXPECT_FALSE(logic->deleteCurrent());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7001")), 2);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions[0],
              QStringLiteral("Sei SICURO di voler ELIMINARE\r\n TUTTO Il Trattamento ?\r\n\r\nTrattamento 7001 BIO"));

    prompter->answers = {true};
    // Created after the refused attempt, so it watches the statements of the actual deletion.
    TenantCheck check;
    EXPECT_TRUE(logic->deleteCurrent());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7001")), 0);
    // Four rows less the two of T1 leave T2 and T3. The summary then shows only one, since T3 is
    // outside the current year.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI")), 2);
    EXPECT_EQ(shown(RegisterMode::Summary), 1);
}

TEST_F(RegisterTest, DetailDeletionAsksWithTheRowAndRemovesOneRow) {
    // Entering the detailed view restricts it to the current summary row, so the deletion has
    // exactly one product row to work on.
    logic->switchView();   // first summary row: T2
    ASSERT_EQ(shown(RegisterMode::Detailed), 1);
    prompter->answers = {true};
    EXPECT_TRUE(logic->deleteCurrent());
    ASSERT_EQ(prompter->questions.size(), 1);
    // The question is compared character by character, with its tabs, line ends and the blanks
    // after "Luogo" and "Data". The place is empty in this row and its line is still printed.
    EXPECT_EQ(prompter->questions[0],
              QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL PRODOTTO ?\r\n\r\n\t- CONCIME\r\n\r\nDAL TRATTAMENTO "
                             "SELEZIONATO\r\n\r\n\tModello\tTrattamento 7002 BIO\r\n\tAzienda\tAZ A\r\n\tLuogo  \t\r\n"
                             "\tColtura\tVITE\r\n\tData   \t02/05/2024\r\n"));
    // T2 has a single product row, so removing that row leaves nothing of the treatment.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7002")), 0);
}

TEST_F(RegisterTest, AfterAnInsertionTheListReturnsToTheTreatmentSelectedBefore) {
    select(Register::kT1);
    const TreatmentEditorRequest q = logic->request(true);
    EXPECT_EQ(q.repositionId, Register::kT1);
    // The editor opens on a new treatment; closed, it answers 0.
    QTimer::singleShot(0, [] {
        // Queued before the editor opens because the call below blocks in the dialog's own event
        // loop; the timer fires inside that loop and closes the window. Queued afterwards, it
        // would never get the chance and the test would hang.
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_EQ(apriFormTrattamentiNEW(q, nullptr), 0);
    // The dialog was closed without saving, so the new treatment is written straight to the table.
    // Dated 14 May it is the newest and sorts first, pushing the other rows down: returning by row
    // number would land on the wrong one.
    estate::Writer w(100);
    estate::notebook::treatmentRow(w, QDate(2024, 5, 14),
                                   {{"ID_TRATTAMENTO", 7100}, {"AZIENDA_ID", Register::kCompanyA},
                                    {"TIPO_COLTURA", Register::kCrop}, {"NOME", "Nuovo"}});
    // Refreshes the list and looks for the treatment by its id.
    logic->afterEditor(q.repositionId);
    EXPECT_EQ(currentTreatment(), Register::kT1);
    logic->afterEditor(0);
    EXPECT_EQ(currentTreatment(), 7100);   // none selected before: the first row
}

} // namespace

namespace {

// The detailed grid shows each dose and quantity with every decimal its
// column keeps and no money padding, as the notebook prints them.
TEST_F(RegisterTest, TheDetailedGridShowsDosesAndQuantitiesWhole) {
    // Database values on the left, expected cell texts on the right. Decimals use a comma and are
    // neither rounded nor padded: "0.125" shows as "0,125", and "1250" stays "1250" without ",00".
    const struct {
        const char *doseMax, *qtaHa, *qtaTot;
        const char *shownMax, *shownHa, *shownTot;
    } cases[] = {{"0.125", "1.235", "1250", "0,125", "1,235", "1250"},
                 {"0.075", "0.125", "10.125", "0,075", "0,125", "10,125"}};
    estate::Writer w(100);
    // Incremented before use, so the rows get the ids 7101 and 7102, and the same numbers end up
    // in the product names.
    int treatment = 7100;
    for (const auto& c : cases)
        estate::notebook::treatmentRow(
            w, Register::today(),
            {{"ID_TRATTAMENTO", ++treatment}, {"NOME", QStringLiteral("Dosi %1").arg(treatment)},
             {"AZIENDA_ID", Register::kCompanyA}, {"TIPO_COLTURA", Register::kCrop}, {"FITO_FERTI", "FITO"},
             {"FITOFARMACO", Register::kFito}, {"NOME_PRODOTTO", QStringLiteral("PRODOTTO %1").arg(treatment)},
             {"SUPERFICIE", "1000"}, {"COSTO_TOTALE", "10"}, {"DOSE_HA_MAX", c.doseMax}, {"QTA_HA", c.qtaHa},
             {"QTA_TOT", c.qtaTot}});
    // The tab is created after the rows are written, so that its first reading finds them.
    RegisterTab tab;
    tab.start();
    tab.imgDettSintTratta->click();   // from the summary, the current treatment only
    tab.imgResetTR->click();          // every row of the year
    const QAbstractItemModel* m = tab.dbgTrattamenti->dbg->model();
    // Finds a column by its header, which keeps the test independent of the column order. It
    // returns -1 when no header matches.
    auto column = [&](const char* title) {
        for (int col = 0; col < m->columnCount(); ++col)
            if (m->headerData(col, Qt::Horizontal).toString() == QLatin1String(title))
                return col;
        return -1;
    };
    // Starts the counter again so that the loop rebuilds the product names in the order in which
    // they were written.
    treatment = 7100;
    for (const auto& c : cases) {
        const QString product = QStringLiteral("PRODOTTO %1").arg(++treatment);
        SCOPED_TRACE(product.toStdString());
        int row = -1;
        // Rows are found by product name, which is unique to each case, because the fixture's own
        // treatments are in the grid too.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, column("Nome Comm.")).data().toString() == product)
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(m->index(row, column("Max H")).data().toString(), QLatin1String(c.shownMax));
        EXPECT_EQ(m->index(row, column("Qta H")).data().toString(), QLatin1String(c.shownHa));
        EXPECT_EQ(m->index(row, column("Qta Tot")).data().toString(), QLatin1String(c.shownTot));
    }
}

// Turns a group's comma-separated id list into machine names. The list is a join of several rows'
// lists, so an id may occur more than once and must give its name once.
TEST(RegisterMachines, WholeIdsOfTheGroupsLists) {
    // The ids contain one another as text: 1 and 12 both occur inside 112. A substring search
    // would find extra machines for "3,12" or "112".
    const QHash<qint64, QString> m{{1, QStringLiteral("TRATTORE")}, {3, QStringLiteral("ATOMIZZATORE")},
                                   {12, QStringLiteral("BOTTE")}, {112, QStringLiteral("CARRO")}};
    using notebook::machineNames;
    EXPECT_EQ(machineNames(QStringLiteral("3,12"), m), QStringLiteral("ATOMIZZATORE \nBOTTE"));
    EXPECT_EQ(machineNames(QStringLiteral("3,12,3,12"), m), QStringLiteral("ATOMIZZATORE \nBOTTE"));
    EXPECT_EQ(machineNames(QStringLiteral("112"), m), QStringLiteral("CARRO"));
    // An id that is not among the machines adds no name and no separator, and a null list gives an
    // empty text.
    EXPECT_EQ(machineNames(QStringLiteral("99"), m), QString());
    EXPECT_EQ(machineNames(QVariant(), m), QString());
}

} // namespace

} } // namespace ORV_FILE_NS
