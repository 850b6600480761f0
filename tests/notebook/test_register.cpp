// The register tab over its two lists: colours, filters, totals, the
// summary's aggregates, the deletions and the return to the treatment after
// the editor.
#include "NotebookFixture.h"
#include "TenantCheck.h"

#include "notebook/RegisterTab.h"
#include "notebook/TreatmentRegister.h"

#include <QApplication>
#include <QTimer>
#include <QSqlField>

namespace orv::test {
namespace {

using namespace orv::notebook;

// Builds the lookup by field name that the colour functions read. The map is copied into the
// lambda, so the result outlives the initializer list. A name that was not given answers an
// invalid QVariant, which is how the cases below express a missing value.
RowValues row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values)
        m[QString::fromLatin1(k)] = v;
    return [m](const QString& f) { return m.value(f); };
}

// Each field takes its type from the value, so a typed null such as
// QVariant(QMetaType::fromType<qint64>()) becomes a qint64 field that is present but null, as a
// nullable column would be.
QSqlRecord record(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QSqlRecord r;
    for (const auto& [k, v] : values) {
        QSqlField f(QString::fromLatin1(k), v.metaType());
        f.setValue(v);
        r.append(f);
    }
    return r;
}

// The limits are inclusive: 10 and 100 percent are lime, 9.99 and 100.01 red, and a dose equal to
// its minimum or maximum is still lime. A missing limit differs from a missing percentage: without
// DOSE_HA_MIN the dose cell is white, while without PERC_FITO_EROGATA there is no colour at all.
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
    for (const Case& c : cases)
        EXPECT_EQ(detailedCellColor(QString::fromLatin1(c.title), c.values), c.colour) << c.title;

    // For "Descrizione" the words in the treatment's name decide together: SQNPI with BUFFER is
    // yellow, BUFFER alone aqua, BIO SQNPI without BUFFER green. A name with none of these words
    // keeps the grid's own colour, given as nullopt.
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

// One record is put to both views under one criterion at a time. The two answers may differ: the
// active ingredient, the period and the detail treatment reject the record in the detailed view
// but leave it in the summary.
TEST(RegisterFilters, AsATable) {
    // OPERATORI_IDS and LUOGHI_IDS hold ids joined by commas, so 1 and 2 must not be found inside
    // "12,21" or "3,12". The product is a fertiliser: FERTILIZZANTE is 3101 and FITOFARMACO is
    // null.
    const QSqlRecord r = record({{"ID_TRATTAMENTO", 7}, {"AZIENDA_ID", 1101}, {"TIPO_COLTURA", 1170},
                                 {"OPERATORI_IDS", "12,21"}, {"LUOGHI_IDS", "3,12"}, {"AVVERSITA", "L'OIDIO"},
                                 {"PRINCIPIO_ATTIVO", "RAME"}, {"FITOFARMACO", QVariant(QMetaType::fromType<qint64>())},
                                 {"FERTILIZZANTE", 3101}, {"DATA", QDate(2024, 5, 2)},
                                 {"PRODOTTI", "CONCIME ORGANICO\nRAMATO BLU"}});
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
             // Fertiliser keys are shifted by 10000 to keep them apart from the plant protection
             // products: 13101 - 10000 = 3101, the record's FERTILIZZANTE. The summary matches by
             // text instead, finding "CONCIME OR" in PRODOTTI.
             f.productKey = 13101;
             f.productText = QStringLiteral("CONCIME ORGANICO LIQUIDO (FE)");
         },
         true, true},
        {"fitofarmaco con lo stesso id",
         [](RegisterFilter& f) {
             // Without the shift, 3101 means a plant protection product, so it must not match the
             // fertiliser that has the same number. The name is not in PRODOTTI either, and the
             // summary rejects the row too.
             f.productKey = 3101;
             f.productText = QStringLiteral("ALTRO (FI)");
         },
         false, false},
        {"sintesi: dieci caratteri del nome",
         [](RegisterFilter& f) {
             // The key fits neither product column, so the detailed view says no. The summary
             // compares only the first ten characters, "RAMATO BLU", which are in the second line
             // of PRODOTTI; the X that follows is not looked at.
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
        // A new filter for each case, so that no criterion carries over from the one before.
        RegisterFilter f;
        c.set(f);
        EXPECT_EQ(f.matchesDetailed(r), c.detailed) << c.what;
        EXPECT_EQ(f.matchesSummary(r), c.summary) << c.what;
    }
}

// An insertion asks for treatment -1 but keeps the selected 7001 in repositionId, to find the row
// again afterwards. A change from the app context opens the planned treatment, 8001, and not the
// record's own ID_TRATTAMENTO.
TEST(RegisterEditor, RequestsByContext) {
    const QSqlRecord r = record({{"ID_TRATTAMENTO", 7001}, {"TRATTAMENTO_PROGRAMMATO", 8001}, {"DATA", QDate(2024, 4, 10)}});
    TreatmentEditorRequest q = editorRequest(true, EditorContext::Effettuato, r);
    EXPECT_EQ(q.frmSTATO, QStringLiteral("INSERIMENTO"));
    EXPECT_EQ(q.IDTratta, QStringLiteral("-1"));
    EXPECT_EQ(q.caption, QStringLiteral("INSERIMENTO  DA ** TRATTAMENTI **"));
    EXPECT_EQ(q.repositionId, 7001);
    q = editorRequest(false, EditorContext::App, r);
    EXPECT_EQ(q.IDTratta, QStringLiteral("8001"));
    EXPECT_EQ(q.daCHI, QStringLiteral("APP"));
    EXPECT_EQ(q.caption, QStringLiteral("MODIFICA  DA ** APP **"));
    EXPECT_EQ(q.dataOrigTP, QDate(2024, 4, 10));
    EXPECT_EQ(editorRequest(false, EditorContext::Programmato, r).caption,
              QStringLiteral("MODIFICA  DA ** TRATTAMENTI PROGRAMMATI **"));
}

// Runs the tab's logic without its widgets, over the real summary and detail queries on the
// fixture's data.
class RegisterTest : public NotebookTest {
protected:
    // The base SetUp goes first, because the queries are created through MDBData on the data it
    // prepares. The logic is built on both queries and then started, so each test begins with the
    // lists already read.
    void SetUp() override {
        NotebookTest::SetUp();
        summary = MDBData().create(QString::fromLatin1(kSummaryQuery));
        detail = MDBData().create(QString::fromLatin1(kDetailQuery));
        logic = std::make_unique<RegisterTabLogic>(*summary, *detail);
        logic->start(Register::today());
    }
    // The reverse of SetUp: the logic goes before the queries it works on, and the queries go
    // before the base fixture takes down its data.
    void TearDown() override {
        logic.reset();
        summary.reset();
        detail.reset();
        NotebookTest::TearDown();
    }
    // A treatment has one summary row for each company, so both ids are needed to name a row. When
    // none is visible the record returned is empty, which callers must check before reading
    // values.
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
    // Only the treatment is given. For one with several companies, such as T1, a test that depends
    // on the company has to read it from the current record.
    void select(qint64 treatment) {
        logic->setCurrent(RegisterMode::Summary, logic->rowOf(RegisterMode::Summary, "ID_TRATTAMENTO", treatment));
    }
    // Reads the list of the active mode, so the same call serves before and after switchView. With
    // no current record it gives 0.
    qint64 currentTreatment() {
        return logic->currentRecord(logic->mode).value(QStringLiteral("ID_TRATTAMENTO")).toLongLong();
    }
    // Members are destroyed in reverse order, so the queries must stay declared before the logic
    // that uses them.
    std::unique_ptr<NamedQuery> summary, detail;
    std::unique_ptr<RegisterTabLogic> logic;
};

TEST_F(RegisterTest, SummaryHasOneRowPerTreatmentAndCompanyWithItsAggregates) {
    {
        // Every statement of both lists, their totals and the machines stays in the account.
        TenantCheck check;
        // SetUp has already started the logic, but before the check existed; starting again lets
        // the check see those statements. The cost labels are asked only for the statements they
        // run, and the second switchView brings back the summary that the rest of the test counts.
        logic->start(Register::today());
        (void)logic->costLabel();
        logic->switchView();
        (void)logic->costLabel();
        logic->switchView();
        EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    }
    EXPECT_EQ(shown(RegisterMode::Summary), 3);   // T1 x 2 companies, T2; T3 is last year's
    const QSqlRecord t1a = summaryRow(Register::kT1, Register::kCompanyA);
    ASSERT_FALSE(t1a.isEmpty());
    // Equipment list "3,12" names machines 3 and 12, never 1.
    const QString atr = logic->machineNames(t1a);
    EXPECT_TRUE(atr.contains(QStringLiteral("ATOMIZZATORE TRE"))) << atr.toStdString();
    EXPECT_TRUE(atr.contains(QStringLiteral("BOTTE DODICI"))) << atr.toStdString();
    EXPECT_FALSE(atr.contains(QStringLiteral("TRATTORE UNO"))) << atr.toStdString();
    EXPECT_EQ(t1a.value(QStringLiteral("PRODOTTI")).toString(), QStringLiteral("RAMATO BLU"));
    EXPECT_EQ(t1a.value(QStringLiteral("NOME_AZIENDA")).toString(), QStringLiteral("AZ A"));
    EXPECT_EQ(logic->costLabel(), QStringLiteral("Costo TR € 31,50"));
}

TEST_F(RegisterTest, FiltersOfBothViewsAndTheDetailRestriction) {
    // Operator 1 must match whole ids: it is in "1" and "1,5" but not in "12,21". The total
    // follows the visible rows, falling from 31,50 to 21,00 as the hidden row takes its 10,50
    // away.
    logic->filter.operatorId = 1;
    logic->FiltraTrattaSINT();
    EXPECT_EQ(shown(RegisterMode::Summary), 2);   // T1 of B ("1") and T2 ("1,5"); "12,21" stays out
    EXPECT_EQ(logic->costLabel(), QStringLiteral("Costo TR € 21,00"));
    // Replacing the whole filter drops the operator, so that only the pest limits the detailed
    // list. That list can be filtered and counted while the summary is still the active mode.
    logic->filter = RegisterFilter::wholeYear(Register::today());
    logic->filter.pest = QStringLiteral("L'OIDIO");
    logic->FiltraTrattamenti();
    EXPECT_EQ(shown(RegisterMode::Detailed), 1);

    logic->resetFilter(Register::today());
    select(Register::kT1);
    // T1 belongs to two companies. The company is noted before the switch, since the detail must
    // show only the selected row's company and not both.
    const qint64 company = logic->currentRecord(RegisterMode::Summary).value(QStringLiteral("AZIENDA_ID")).toLongLong();
    logic->switchView();
    EXPECT_EQ(logic->mode, RegisterMode::Detailed);
    ASSERT_EQ(shown(RegisterMode::Detailed), 1);
    EXPECT_EQ(logic->visibleRecord(RegisterMode::Detailed, 0).value(QStringLiteral("AZIENDA_ID")).toLongLong(), company);
    logic->switchView();
    EXPECT_EQ(logic->mode, RegisterMode::Summary);
}

TEST_F(RegisterTest, SummaryDeletionRemovesTheRowsOfEveryCompanyAfterYes) {
    select(Register::kT1);
    // The prompter gives its prepared answers to the questions asked. After a no, both of the
    // treatment's rows must still be there.
    prompter->answers = {false};
    EXPECT_FALSE(logic->deleteCurrent());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7001")), 2);
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions[0],
              QStringLiteral("Sei SICURO di voler ELIMINARE\r\n TUTTO Il Trattamento ?\r\n\r\nTrattamento 7001 BIO"));

    prompter->answers = {true};
    // Created only now, so that it watches the statements of the confirmed deletion.
    TenantCheck check;
    EXPECT_TRUE(logic->deleteCurrent());
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7001")), 0);
    // The two rows left are T2 and last year's T3. Only T2 is in the current year, so the summary
    // shows one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI")), 2);
    EXPECT_EQ(shown(RegisterMode::Summary), 1);
}

TEST_F(RegisterTest, DetailDeletionAsksWithTheRowAndRemovesOneRow) {
    // Nothing is selected here, so the detail follows the row that is current after start.
    logic->switchView();   // first summary row: T2
    ASSERT_EQ(shown(RegisterMode::Detailed), 1);
    prompter->answers = {true};
    EXPECT_TRUE(logic->deleteCurrent());
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions[0],
              QStringLiteral("SEI SICURO DI VOLER CANCELLARE IL PRODOTTO ?\r\n\r\n\t- CONCIME\r\n\r\nDAL TRATTAMENTO "
                             "SELEZIONATO\r\n\r\n\tModello\tTrattamento 7002 BIO\r\n\tAzienda\tAZ A\r\n\tLuogo  \t\r\n"
                             "\tColtura\tVITE\r\n\tData   \t02/05/2024\r\n"));
    // The deletion takes one row, but it was the only one T2 had, so nothing of the treatment
    // remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI WHERE ID_TRATTAMENTO = 7002")), 0);
}

TEST_F(RegisterTest, AfterAnInsertionTheListReturnsToTheTreatmentSelectedBefore) {
    select(Register::kT1);
    const TreatmentEditorRequest q = logic->request(true);
    EXPECT_EQ(q.repositionId, Register::kT1);
    // The editor opens on a new treatment; closed, it answers 0.
    QTimer::singleShot(0, [] {
        // The editor is modal and blocks the call below. The timer is set beforehand and fires
        // inside the editor's own event loop, where it closes it; without this the test would wait
        // forever.
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_EQ(apriFormTrattamentiNEW(q, nullptr), 0);
    // Writes the row that a confirmed insertion would have left, since the editor was closed
    // without saving.
    estate::Writer w(100);
    estate::notebook::treatmentRow(w, QDate(2024, 5, 14),
                                   {{"ID_TRATTAMENTO", 7100}, {"AZIENDA_ID", Register::kCompanyA},
                                    {"TIPO_COLTURA", Register::kCrop}, {"NOME", "Nuovo"}});
    // The new treatment now heads the list, so staying on the first row would give 7100;
    // repositionId has to bring the selection back to T1.
    logic->afterEditor(q.repositionId);
    EXPECT_EQ(currentTreatment(), Register::kT1);
    logic->afterEditor(0);
    EXPECT_EQ(currentTreatment(), 7100);   // none selected before: the first row
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// "112" gives only CARRO although it contains 12 and 1. Repeated ids, as in "3,12,3,12", give each
// name once, while an unknown id or a null list gives an empty text.
TEST(RegisterMachines, WholeIdsOfTheGroupsLists) {
    const QHash<qint64, QString> m{{1, QStringLiteral("TRATTORE")}, {3, QStringLiteral("ATOMIZZATORE")},
                                   {12, QStringLiteral("BOTTE")}, {112, QStringLiteral("CARRO")}};
    using notebook::machineNames;
    EXPECT_EQ(machineNames(QStringLiteral("3,12"), m), QStringLiteral("ATOMIZZATORE \nBOTTE"));
    EXPECT_EQ(machineNames(QStringLiteral("3,12,3,12"), m), QStringLiteral("ATOMIZZATORE \nBOTTE"));
    EXPECT_EQ(machineNames(QStringLiteral("112"), m), QStringLiteral("CARRO"));
    EXPECT_EQ(machineNames(QStringLiteral("99"), m), QString());
    EXPECT_EQ(machineNames(QVariant(), m), QString());
}

} // namespace
} // namespace orv::test
