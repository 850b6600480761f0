// The land statistics: bars per place in the statement's order on every
// refresh, free square metres, the filters of the chart, pages of twelve
// places, the series switches, a failing statement told in the tab; the
// summary line, the print menu and the customer button of the browser.
#include "LandFixture.h"

#include "../../reports/ReportTestSupport.h"
#include "land/browser/LandBrowser.h"
#include "land/browser/LandFilterPanel.h"
#include "land/browser/LandRegisters.h"
#include "land/statistics/LandStats.h"
#include "land/statistics/LandStatsTab.h"
#include "toolkit/grids/GridModel.h"
#include "reports/ReportModule.h"
#include "toolkit/OpenerIds.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::land;
using namespace orv::test;
using E = LandEstate;

namespace {

// A plain copy of the figures of a statistics row that the tests compare. The defaulted equality
// lets whole lists be checked at once, so a wrong order or an extra bar fails as well as a wrong
// number.
struct Bar {
    QString name;
    int prog;
    qint64 vitati, liberi, ceppi;
    bool operator==(const Bar&) const = default;
};
// GoogleTest finds this function through the namespace of Bar, so it has to stay beside the type.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Bar& b, std::ostream* os) {
    *os << b.name.toStdString() << " #" << b.prog << " " << b.vitati << "/" << b.liberi << "/" << b.ceppi;
}

// Keeps the order of the rows, because the order of the bars is part of what is tested.
QList<Bar> bars(const LandStatsLogic& l) {
    QList<Bar> out;
    for (const StatRow& r : l.rows())
        out << Bar{r.nomeBreve, r.prog, r.mqVitati.toInteger(), r.mqLiberi.toInteger(), r.nCeppi};
    return out;
}

// A place with one plot of the company Rossi.
void placeWithPlot(const QString& name, const char* cat, const char* vit, int n) {
    namespace el = orv::estate::land;
    // Writes into account 100, the one the statistics read. Place, farm and plot are created in
    // that order since each needs the id of the one before, and the number n keeps their codes
    // distinct.
    estate::Writer w(100);
    const qint64 place = el::place(w, QStringLiteral("LUS%1").arg(n), name, name);
    const qint64 farm = el::farm(w, E::kRossi, place, QStringLiteral("POS%1").arg(n), name);
    el::plot(w, E::kRossi, place, farm, QStringLiteral("APS%1").arg(n), name,
             {{"TIPO_COLTURA", E::kVite}, {"VARIETA_COLTURA", E::kSangiovese}, {"VARIETA_SPECIFICA", E::kSangiovese},
              {"SUPERFICIE_CAT", cat}, {"SUPERFICIE_VITATA", vit}, {"N_CEPPI", 100},
              {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}});
}

// A filter with some choices made.
template <class Set>
LandStatsFilter with(Set set) {
    // Starts from a default filter, so a test states only the choices it makes and all others stay
    // open.
    LandStatsFilter f;
    set(f);
    return f;
}
// The statements run inside a lambda whose parameter is named f, which is why each use writes to
// f. Capturing by reference lets them use locals such as the date d.
#define FILTER(...) with([&](LandStatsFilter& f) { __VA_ARGS__; })

// Returns null for a chart without series as well as for a first series of another type, so
// callers test the pointer before reading bars.
QBarSeries* barSeries(QChart* c) {
    return c->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(c->series().first());
}

} // namespace

TEST_F(LandTest, StatisticsBarsPerPlaceOnEveryRefresh) {
    LandStatsLogic l;
    // Colle sums three plots: 10000 + 5000 + 4000 cultivated, 2000 + 1000 + 1000 free and 4000 +
    // 2000 + 300 vines.
    const QList<Bar> expected = {{"Colle", 1, 19000, 4000, 6300}, {"Valle", 2, 5000, 1000, 2000}};
    // Repeating the refresh on one object shows that rows are replaced, not appended, and that the
    // numbering restarts at 1.
    for (int refresh = 1; refresh <= 3; ++refresh) {
        SCOPED_TRACE(refresh);
        l.refresh(LandStatsFilter{});
        EXPECT_EQ(bars(l), expected);
        EXPECT_EQ(l.status(), "...");
    }
    // The three plots of Colle each have a different variety.
    EXPECT_EQ(l.rows()[0].nVarieta, 3);
    // Cadastral 10000, cultivated 7500: 2500 free.
    placeWithPlot(QStringLiteral("Bosco"), "10000", "7500", 1);
    l.refresh(LandStatsFilter{});
    ASSERT_EQ(l.rows().size(), 3);
    // Bosco sorts before Colle, so it takes number 1 and the others move down: the number is the
    // position in the chart and not an identifier of the place.
    EXPECT_EQ(bars(l)[0], (Bar{"Bosco", 1, 7500, 2500, 100}));
    EXPECT_EQ(bars(l)[2].prog, 3);
}

// Each filter of the panel, with what the chart then holds.
TEST_F(LandTest, StatisticsFilters) {
    // The municipality filter compares a code, so the plots of Montalcino are given one before the
    // cases run.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET COD_NAZIONALE_COMUNE = 'F402' "
                                                 "WHERE ACCOUNT = 100 AND LOCALITA = 'Montalcino'"));
    using A = LandStatsFilter::Activity;
    struct Case {
        const char* name;
        LandStatsFilter f;
        QList<Bar> bars;
    };
    // The first two cases split the plots without overlap: 14000 + 5000 = 19000 for Colle and 2000
    // + 3000 = 5000 for Valle. At the end of 2025 Vigna Bassa, activated on 2025-03-01, moves its
    // 5000 to the active side, while Vecchia stays sold.
    const QDate d = E::today();
    const Case cases[] = {
        // The plot's flag at the reference date: a plot without activation is
        // active, one sold on the date or activated later is not.
        {"Attivi", FILTER(f.activity = A::Active; f.dataRif = d), {{"Colle", 1, 14000, 3000, 4300}, {"Valle", 2, 2000, 500, 800}}},
        {"NON Attivi", FILTER(f.activity = A::Inactive; f.dataRif = d),
         {{"Colle", 1, 5000, 1000, 2000}, {"Valle", 2, 3000, 500, 1200}}},
        {"Attivi a fine 2025", FILTER(f.activity = A::Active; f.dataRif = QDate(2025, 12, 31)),
         {{"Colle", 1, 19000, 4000, 6300}, {"Valle", 2, 2000, 500, 800}}},
        {"plot by id", FILTER(f.plot = E::kAlta), {{"Colle", 1, 10000, 2000, 4000}}},
        {"company", FILTER(f.company = E::kBianchi), {{"Colle", 1, 4000, 1000, 300}}},
        {"place", FILTER(f.place = E::kValle), {{"Valle", 1, 5000, 1000, 2000}}},
        {"farm", FILTER(f.farm = E::kPoggio), {{"Colle", 1, 15000, 3000, 6000}}},
        {"crop and variety", FILTER(f.crop = E::kVite; f.variety = E::kMerlot),
         {{"Colle", 1, 5000, 1000, 2000}, {"Valle", 2, 2000, 500, 800}}},
        {"municipality", FILTER(f.municipality = QStringLiteral("F402")), {{"Colle", 1, 19000, 4000, 6300}}},
        {"nothing matches", FILTER(f.company = E::kRossi; f.variety = E::kLeccino), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so rows of the previous filter cannot hide a failing one.
        LandStatsLogic l;
        l.refresh(c.f);
        EXPECT_EQ(bars(l), c.bars);
        // An empty result is not an error but has a status text of its own, which the tab shows in
        // place of the chart.
        EXPECT_EQ(l.status(), c.bars.isEmpty() ? LandStatsLogic::noRecords() : QStringLiteral("..."));
    }
}

TEST_F(LandTest, StatisticsSubtitleNamesTheChoices) {
    // Puts the code on the plots whose LOCALITA is Montalcino, the spelling the subtitle is
    // expected to show for it.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET COD_NAZIONALE_COMUNE = 'F402' "
                                                 "WHERE ACCOUNT = 100 AND LOCALITA = 'Montalcino'"));
    // Without a choice the company label is plural, AZIENDE with TUTTE; once one is chosen it
    // becomes AZIENDA followed by the name.
    EXPECT_EQ(LandStatsLogic::subtitle({}),
              "RIEPILOGO SUPERFICI MQ   LUOGO :   TUTTI   AZIENDE :   TUTTE   PODERE :   TUTTI   APPEZZAMENTO :   TUTTI"
              "   COLTURA :   TUTTE   VARIETA :   TUTTE   COMUNE :   TUTTE");
    const LandStatsFilter chosen = FILTER(f.company = E::kRossi; f.place = E::kColle; f.farm = E::kPoggio; f.plot = E::kAlta; f.crop = E::kVite; f.variety = E::kSangiovese; f.municipality = QStringLiteral("F402"));
    EXPECT_EQ(LandStatsLogic::subtitle(chosen),
              "RIEPILOGO SUPERFICI MQ   LUOGO :   Colle   AZIENDA :   Rossi   PODERE :   Poggio   APPEZZAMENTO :   "
              "Vigna Alta   COLTURA :   VITE   VARIETA :   SANGIOVESE   COMUNE :   Montalcino");
}

TEST_F(LandTest, StatisticsPagesSeriesAndFailure) {
    // Twelve new places and the two of the estate make 14, enough for a full page and a second one
    // with two bars. Starting at 10 gives all names two digits, so they sort as text in number
    // order, after Colle and Valle.
    for (int i = 0; i < 12; ++i)
        placeWithPlot(QStringLiteral("Zona %1").arg(i + 10), "2000", "1500", i);
    // The tab takes a function that supplies the filter instead of a fixed filter, so its owner
    // can hand over the current choices.
    LandStatsTab tab([] { return LandStatsFilter{}; });
    tab.resize(900, 500);
    tab.attivaChart();
    LandStatsLogic& l = tab.logic();
    ASSERT_EQ(l.rows().size(), 14);
    EXPECT_EQ(l.pageCount(), 2);
    EXPECT_EQ(tab.lbPage->text(), "Pagina 1 di 2");
    EXPECT_FALSE(tab.dbcStatistiche->isHidden());
    QBarSeries* s = barSeries(tab.chart());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->count(), 1) << "only \"Mq Coltivati\" at start";
    EXPECT_EQ(s->barSets()[0]->label(), "Mq Coltivati");
    EXPECT_EQ(s->barSets()[0]->count(), 12);
    // Paging redraws the chart from the rows already read. On the last page the button for the
    // next one is disabled.
    tab.btNext->click();
    EXPECT_EQ(tab.lbPage->text(), "Pagina 2 di 2");
    EXPECT_EQ(barSeries(tab.chart())->barSets()[0]->count(), 2);
    EXPECT_FALSE(tab.btNext->isEnabled());

    // Only the vines, and the choice survives a refresh.
    tab.cbMqVitatiChart->setChecked(false);
    tab.cbNCeppiChart->setChecked(true);
    // Called while the second page is showing. The switches keep their state, but the page goes
    // back to the first.
    tab.attivaChart();
    s = barSeries(tab.chart());
    ASSERT_EQ(s->count(), 1);
    EXPECT_EQ(s->barSets()[0]->label(), "N.Ceppi");
    // Index 0 is Colle again with its 6300 vines, which also confirms that the bars now hold vines
    // and not square metres.
    EXPECT_EQ(s->barSets()[0]->at(0), 6300) << "Colle";
    EXPECT_EQ(tab.lbPage->text(), "Pagina 1 di 2") << "a refresh starts from the first page";

    // A statement that fails is told in the tab, which stays usable.
    MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE LUOGO ALTER COLUMN NOME_BREVE TO NOME_BREVE_X"));
    tab.attivaChart();
    EXPECT_TRUE(tab.lbStatusPresenze->text().startsWith("Impossibile leggere le statistiche dei terreni: "))
        << tab.lbStatusPresenze->text().toStdString();
    EXPECT_TRUE(tab.dbcStatistiche->isHidden());
    // The bars drawn before must go, or old figures would remain behind the error message.
    EXPECT_TRUE(tab.chart()->series().isEmpty());
    // The old column name is restored so that the last refresh can show the tab recovering by
    // itself, with status and rows back.
    MDBData().write(DbRole::Main, QStringLiteral("ALTER TABLE LUOGO ALTER COLUMN NOME_BREVE_X TO NOME_BREVE"));
    tab.attivaChart();
    EXPECT_EQ(tab.lbStatusPresenze->text(), "...");
    EXPECT_EQ(tab.logic().rows().size(), 14);
}

TEST_F(LandTest, StatisticsWithoutRowsHidesTheChart) {
    // Company Rossi grows no plot of this variety, so the filter is valid but selects nothing.
    LandStatsTab tab([] { return FILTER(f.company = E::kRossi; f.variety = E::kLeccino); });
    tab.attivaChart();
    EXPECT_EQ(tab.lbStatusPresenze->text(), "Nessun record Trovato.");
    EXPECT_TRUE(tab.dbcStatistiche->isHidden());
    // With no rows there are no pages, and the label stays blank rather than announcing a page.
    EXPECT_TRUE(tab.lbPage->text().isEmpty());
}

TEST_F(LandTest, SummaryLineCountsTheKindsTheTitleNames) {
    const Decimal cat(29000), vit(24000);
    // The three counts are places, farms and plots. The kind named in the title decides which one
    // goes in brackets: 5 for APPEZZAMENTI, 2 for LUOGHI, and no bracket when the title names
    // none. The uncultivated surface is worked out as 29000 - 24000.
    EXPECT_EQ(riepilogoLine(QStringLiteral("RIEPILOGO APPEZZAMENTI COME DA FILTRO"), 2, 3, 5, cat, vit, 8300),
              "(5) Catastale mq 29.000  -  Coltivata mq 24.000  -  NON Coltivata mq 5.000  -  N. Ceppi 8.300");
    EXPECT_EQ(riepilogoLine(QStringLiteral("RIEPILOGO LUOGHI COME DA FILTRO"), 2, 3, 5, cat, vit, 8300)
                  .left(4),
              "(2) ");
    EXPECT_TRUE(riepilogoLine(QStringLiteral("RIEPILOGO COME DA FILTRO"), 2, 3, 5, cat, vit, 8300)
                    .startsWith("Catastale mq "));
}

// The browser: the summary after filtering, the statistics tab, the print
// menu and the customer button reaching the higher areas through openers.
TEST_F(LandTest, BrowserStatisticsSummaryAndPrintMenu) {
    auto prompter = scriptedPrompter();
    const QString layouts = inst->path(QStringLiteral("Reports"));
    // The layouts are copied into a folder of the test instance, and the report module is then
    // pointed at it.
    QDir().mkpath(layouts);
    for (const char* f : {"SuperficiSintetico.rtm", "Superfici.rtm"})
        QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/") + QLatin1String(f), layouts + QLatin1Char('/') + QLatin1String(f));
    reports::setReportsFolder(layouts);
    reports::Report& sup = reports::MDBReport().report(QStringLiteral("ppSuperfici"));
    // Output to a PDF file needs no printer and lets the test read the printed text back.
    sup.device = reports::Report::Device::Pdf;
    sup.pdfFileName = inst->path(QStringLiteral("superfici.pdf"));

    AreaRegistry areas;
    land::registerLandArea(areas);
    QList<OpenRequest> asked;
    QStringList ids;
    for (const char* id : {openers::kPrintListino, openers::kCreateCustomerFromCompany})
        areas.addOpener(QString::fromLatin1(id), [&asked, &ids, id](const OpenRequest& r) {
            asked << r;
            ids << QString::fromLatin1(id);
            return int(QDialog::Accepted);
        });

    TfrmMainMenuTerreni b;
    b.show();
    // Lets pending events run before the widgets are read. The same is done after each click on
    // the panel and each change of tab.
    QApplication::processEvents();
    EXPECT_EQ(b.pnlFiltri->eRiepilogo->text(),
              "(5) Catastale mq 29.000  -  Coltivata mq 24.000  -  NON Coltivata mq 5.000  -  N. Ceppi 8.300");
    // "Attivi" narrows the list and the summary alike.
    b.pnlFiltri->rbAttivi->click();
    QApplication::processEvents();
    // Vigna Alta and Oliveto together: 12000 + 5000 cadastral and 10000 + 4000 cultivated.
    EXPECT_TRUE(b.pnlFiltri->eRiepilogo->text().startsWith("(3) Catastale mq 17.000  -  Coltivata mq 14.000"))
        << b.pnlFiltri->eRiepilogo->text().toStdString();

    // The statistics tab follows the panel.
    b.showTab(LandTab::Statistics);
    QApplication::processEvents();
    auto* tab = b.findChild<LandStatsTab*>();
    ASSERT_NE(tab, nullptr);
    // On this tab the title names no kind, so the summary has no count to put in brackets, and the
    // print button is hidden.
    EXPECT_EQ(b.pnlFiltri->lbRiepilogo->text(), "RIEPILOGO COME DA FILTRO");
    EXPECT_TRUE(b.findChild<QToolButton*>(QStringLiteral("imgStampa"))->isHidden());
    // The bars equal those of the active filter, so the choice made before the tab was opened has
    // reached it.
    EXPECT_EQ(bars(tab->logic()), (QList<Bar>{{"Colle", 1, 14000, 3000, 4300}, {"Valle", 2, 2000, 500, 800}}));
    // Changing the panel while the tab is showing must refresh it without a further call: Colle
    // goes from 14000 back to 19000.
    b.pnlFiltri->rbTutti->click();
    QApplication::processEvents();
    EXPECT_EQ(tab->logic().rows().size(), 2);
    EXPECT_EQ(tab->logic().rows()[0].mqVitati.toInteger(), 19000);

    // The print menu: the short surface report of the filtered plots.
    b.showTab(LandTab::Companies);
    QApplication::processEvents();
    auto* menu = b.findChild<QMenu*>(QStringLiteral("pmStampa"));
    ASSERT_NE(menu, nullptr);
    // Finds a menu entry by its exact text and gives null when it is missing. The cast on the last
    // return is needed because all returns of a lambda must have the same type.
    auto action = [&](const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(action(QStringLiteral("- Riepilogo Superfici")));
    action(QStringLiteral("- Riepilogo Superfici"))->trigger();
    // Extracted PDF text has irregular spacing; simplified reduces each run to one blank, which
    // the search for the company heading below relies on.
    const QString pdf = pdfText(sup.pdfFileName).simplified();
    EXPECT_TRUE(pdf.contains("Vigna Alta")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("AZIENDE : TUTTE"));

    // The price lists and the customer record go to their areas.
    b.regAziende->dbg->selectRow(0);
    const QString code = b.regAziende->model().value(b.regAziende->currentRow(), QLatin1String("CODICE")).toString();
    const qint64 company = b.regAziende->model().value(b.regAziende->currentRow(), QLatin1String("ID")).toLongLong();
    action(QStringLiteral("- Listino di TUTTI i Clienti"))->trigger();
    action(QStringLiteral("- Listino Cliente SELEZIONATO"))->trigger();
    action(QStringLiteral("- Listino Cliente SELEZIONATO (con INTESTAZIONE)"))->trigger();
    b.findChild<QPushButton*>(QStringLiteral("btCreaClienteDaAzienda"))->click();
    // The requests are read by position below, so there must be exactly four, in the order of the
    // clicks. The entry for all customers passes an empty code; the two for the selected one pass
    // its code and differ in tipo.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].args.value("codice").toString(), "");
    EXPECT_EQ(asked[0].args.value("tipo").toString(), "VERIFICA");
    EXPECT_EQ(asked[1].args.value("codice").toString(), code);
    EXPECT_EQ(asked[1].args.value("tipo").toString(), "VERIFICA");
    EXPECT_EQ(asked[2].args.value("tipo").toString(), "INTESTAZIONE");
    EXPECT_EQ(ids[3], openers::kCreateCustomerFromCompany);
    // The customer button passes the id of the company as the record, not its code.
    EXPECT_EQ(asked[3].record, company);

    // Per municipality.
    b.findChild<QPushButton*>(QStringLiteral("imgCalcolaSuperficieComunale"))->click();
    // The two buttons write into the same text box and heading, so each result has to replace the
    // other.
    EXPECT_EQ(b.lbAziendeTutte->text(), "SUP.CE AZIENDALE PER COMUNE OGGI");
    EXPECT_TRUE(b.reAziendaTutte->toPlainText().contains("_______TOTALI AZIENDE_______"));
    b.findChild<QPushButton*>(QStringLiteral("imgCalcolaSuperficie"))->click();
    EXPECT_EQ(b.lbAziendeTutte->text(), "RIEPILOGO AZIENDE ALLA DATA ODIERNA");
    EXPECT_TRUE(b.reAziendaTutte->toPlainText().contains("GENERALE"));
    // The folder and the report settings are shared by the whole program. Resetting them keeps
    // later tests from printing with this instance's layouts and device.
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

// "NON Attivi": the plots sold by the reference date or activated after it.
// The summary line adds the plots the list shows and the surface report of
// the same filter prints: a plot without activation date is in none of them.
TEST_F(LandTest, InactivePlotsAreTheSameInTheListTheSummaryAndTheReport) {
    auto prompter = scriptedPrompter();
    const QString layouts = inst->path(QStringLiteral("Reports"));
    QDir().mkpath(layouts);
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/reports/SuperficiSintetico.rtm"), layouts + QStringLiteral("/SuperficiSintetico.rtm"));
    reports::setReportsFolder(layouts);
    reports::Report& sup = reports::MDBReport().report(QStringLiteral("ppSuperfici"));
    sup.device = reports::Report::Device::Pdf;
    sup.pdfFileName = inst->path(QStringLiteral("superfici.pdf"));
    AreaRegistry areas;
    land::registerLandArea(areas);
    TfrmMainMenuTerreni b;
    b.show();
    QApplication::processEvents();
    b.pnlFiltri->rbNONAttivi->click();
    QApplication::processEvents();
    // The names are read from the grid's model in list order, to be compared with the figures of
    // the summary and with the printed text.
    QStringList listed;
    for (int r = 0; r < b.regAppezzamento->rowCount(); ++r)
        listed << b.regAppezzamento->model().value(r, QLatin1String("NOME")).toString();
    EXPECT_EQ(listed, QStringList({"Vecchia", "Vigna Bassa"}));
    // Vecchia 3.500 / 3.000 / 1.200 and Vigna Bassa 6.000 / 5.000 / 2.000.
    EXPECT_EQ(b.pnlFiltri->eRiepilogo->text(),
              "(2) Catastale mq 9.500  -  Coltivata mq 8.000  -  NON Coltivata mq 1.500  -  N. Ceppi 3.200");

    auto* menu = b.findChild<QMenu*>(QStringLiteral("pmStampa"));
    ASSERT_NE(menu, nullptr);
    // The report is started from the same menu a user opens, so it takes the filter from the panel
    // and not from the test.
    for (QAction* a : menu->actions())
        if (a->text() == QLatin1String("- Riepilogo Superfici"))
            a->trigger();
    const QString pdf = pdfText(sup.pdfFileName).simplified();
    EXPECT_TRUE(pdf.contains("Vecchia")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Vigna Bassa")) << pdf.toStdString();
    // Senza Data has no activation date. Its absence here, together with the list and the count of
    // 2 above, shows that all three apply the same rule.
    EXPECT_FALSE(pdf.contains("Senza Data")) << pdf.toStdString();
    reports::setReportsFolder({});
    reports::ReportModule::reset();
}

} } // namespace ORV_FILE_NS
