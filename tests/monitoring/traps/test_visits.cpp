// Monitoring visits: the visits of a period, their filter, the report of a
// visit (a blank one is never stored) and the print of the reports.
#include "ReportPictures.h"
#include "ReportsFixture.h"
#include "TenantCheck.h"

#include "estate/RegistriesEstate.h"
#include "estate/WorkforceEstate.h"
#include "monitoring/traps/VisitsLogic.h"
#include "monitoring/traps/VisitsTab.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"
#include "toolkit/grids/GridModel.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QPainter>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// Saves, lists and prints the advice reports of monitoring visits, which are rows of worked hours
// that name a place and its plots. The set-up stores one worker and two visits, one on part of
// place A and one on the whole of place B, and the tests attach reports to them by visit id. A
// report is five texts in a fixed order, the third being the one stored as DIFESA. For a print,
// the data has to be prepared for the chosen visits before the report is rendered. The tab is
// checked against the same rows, both by its filter and by a statement kept as a reference.
class VisitsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        estate::Writer w(100);
        estate::registries::person(w, Field::kCompanyA, QStringLiteral("Verdi"), QStringLiteral("Anna"),
                                   QStringLiteral("DIPENDENTE"), {{"ID", 3001}});
        // The lowest work type of the account is looked up, so the test depends on no particular
        // id.
        const qint64 work = scalar(QStringLiteral("SELECT MIN(ID) FROM TIPOLAVO WHERE ACCOUNT = 100")).toLongLong();
        // Stores a visit as hours of worker 3001 and returns its id. Places and plots are stored
        // as lists of ids in text, here with a single id each, beside their counts.
        auto visit = [&](int place, const QDate& day, int plot) {
            return estate::workforce::hours(w, Field::kCompanyA, 3001, day, work,
                                            {{"LUOGHI", 1}, {"LUOGHI_IDS", QString::number(place)}, {"PODERI", 0},
                                             {"PODERI_IDS", ""}, {"APPEZZAMENTI", 1},
                                             {"APPEZZAMENTI_IDS", QString::number(plot)},
                                             {"NOTE", "Peronospora sulle foglie basse"}});
        };
        // One of the two plots of place A; the only plot of place B.
        v1 = visit(Field::kPlaceA, QDate(2024, 5, 6), Field::kPlot12);
        v2 = visit(Field::kPlaceB, QDate(2024, 5, 9), Field::kPlot112);
    }
    qint64 v1 = 0, v2 = 0;
    // Counts the stored reports of the account, so a test can tell a changed report from an added
    // one.
    static int reports() { return scalar(QStringLiteral("SELECT COUNT(*) FROM RAPPORTI WHERE ACCOUNT = 100")).toInt(); }
};

} // namespace

TEST_F(VisitsTest, BlankReportIsNeverStored) {
    // Blanks and line breaks alone count as empty. The 0 stands for a report not stored yet.
    EXPECT_FALSE(saveReport(v1, 0, {QStringLiteral("  "), QString(), QString(), QStringLiteral("\n"), QString()}));
    EXPECT_EQ(reports(), 0);
    ASSERT_TRUE(saveReport(v1, 0, {QStringLiteral("Sfogliatura lato est"), QString(), QStringLiteral("Rame 300 g/hl"),
                                   QString(), QString()}));
    EXPECT_EQ(reports(), 1);
    const QList<VisitReport> r = reportsOf(v1);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].texts[2], QStringLiteral("Rame 300 g/hl"));
    // Passing the id of the stored report changes it in place, so the count stays 1.
    ASSERT_TRUE(saveReport(v1, r[0].id, {QString(), QStringLiteral("Concime fogliare"), QString(), QString(), QString()}));
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(reportsOf(v1)[0].texts[1], QStringLiteral("Concime fogliare"));
}

// "CONSIGLI TECNICI": a text longer than its column is refused naming its
// field and nothing is written; one at the column's length is stored whole,
// so the print ends where the text ends.
TEST_F(VisitsTest, AnAdviceLongerThanItsColumnIsRefusedNotCut) {
    const int holds = MDBData()
                          .scalar(DbRole::Main, QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf "
                                                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                                               "where rf.rdb$relation_name = 'RAPPORTI' "
                                                               "and trim(rf.rdb$field_name) = 'DIFESA'"))
                          .toInt();
    // A lookup that finds no such column reads as 0 and stops here, before the text lengths are
    // derived from it.
    ASSERT_GT(holds, 0);
    EXPECT_FALSE(saveReport(v1, 0, {QString(), QString(), QString(holds + 88, QLatin1Char('r')), QString(), QString()}));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«DIFESA»")) &&
                prompter->lastMessage().contains(QString::number(holds)))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(reports(), 0);
    // The ending takes 6 characters, so this text is 2 short of the column. The padding below adds
    // two dots and brings it to the exact length, with an ending that would show a cut.
    const QString whole = QString(holds - 8, QLatin1Char('r')) + QStringLiteral(" fine.");
    ASSERT_TRUE(saveReport(v1, 0, {QString(), QString(), whole.leftJustified(holds, QLatin1Char('.')), QString(), QString()}));
    EXPECT_EQ(reportsOf(v1).value(0).texts[2], whole.leftJustified(holds, QLatin1Char('.')));
}

TEST_F(VisitsTest, PrintAndTab) {
    // An empty selection and a selection without any report are refused with different messages,
    // so a user can tell which of the two is missing.
    EXPECT_FALSE(stampaRapporti({}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Monitoraggio Selezionato"));
    EXPECT_FALSE(stampaRapporti({v1, v2}));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun Rapporto Compilato"));
    ASSERT_TRUE(saveReport(v2, 0, {QString(), QString(), QStringLiteral("Zolfo bagnabile"), QString(), QString()}));
    // Two visits are asked for and one is prepared, because v1 has no report.
    EXPECT_EQ(prepareReportPrint({v1, v2}), 1);
    // Rendering follows the preparation directly, as the report shows what was prepared last.
    const QString text = reports::MDBReport().report(QStringLiteral("ppStampaRapporto")).render().allText();
    EXPECT_TRUE(text.contains(QStringLiteral("Zolfo bagnabile")));
    EXPECT_TRUE(text.contains(QStringLiteral("DIFESA")));

    // Created once the reports are stored and printed, so that it watches the tab's reading and
    // filtering.
    TenantCheck check;
    VisitsTab tab(nullptr);
    // With no place chosen, both visits are listed.
    tab.filtraMonitoraggi();
    EXPECT_EQ(tab.listedVisits().size(), 2);
    // The report of the selected visit, and the filter by place.
    tab.cbLuogoMON->setCurrentIndex(tab.cbLuogoMON->findData(Field::kPlaceB));
    // The filter is run again after the choice of place. The text boxes then show the report of
    // the one visit left, without a selection being made.
    tab.filtraMonitoraggi();
    ASSERT_EQ(tab.listedVisits(), QList<qint64>{v2});
    EXPECT_EQ(tab.texts[2]->toPlainText(), QStringLiteral("Zolfo bagnabile"));
    EXPECT_EQ(tab.visits().value(0, QStringLiteral("COMPILATO_RAPPORTO")).toString(), QStringLiteral("TRUE"));
    // Place B has a single plot and the visit names it, so the names give way to the words for all
    // plots.
    EXPECT_EQ(tab.mApz->toPlainText(), QStringLiteral("TUTTI APZ")) << "every plot of its place";
    tab.cbLuogoMON->setCurrentIndex(tab.cbLuogoMON->findData(Field::kPlaceA));
    tab.filtraMonitoraggi();
    ASSERT_EQ(tab.listedVisits(), QList<qint64>{v1});
    // Place A has two plots and the visit names one, so its name is shown. The ids have to be
    // compared as whole numbers: 12 is also found inside the text 112.
    EXPECT_EQ(tab.mApz->toPlainText(), QStringLiteral("Filari Nord")) << "plot 12, not 112 or the other of its place";
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// The visits tab reads the period's hours once and finds each row's place,
// plots' names and report mark in memory: the rows, places, names and marks
// are those of the statement that joined the places by the text of each
// row's place list and named the plots with a sub-select a row.
TEST_F(VisitsTest, TheVisitsAreThoseOfTheStatementThatJoinedThePlacesByText) {
    estate::Writer w(100);
    const qint64 work = scalar(QStringLiteral("SELECT MIN(ID) FROM TIPOLAVO WHERE ACCOUNT = 100")).toLongLong();
    const QString a = QString::number(Field::kPlaceA), b = QString::number(Field::kPlaceB);
    // LIST joins the ids with commas, the same form in which the hours store their plots.
    const QString every = scalar(QStringLiteral("SELECT LIST(ID) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND LUOGO = ") + a)
                              .toString();
    const struct {
        QString places, plots;
    } rows[] = {
        {a + QStringLiteral("  "), every},              // trailing blanks: place A, every plot of it
        {QStringLiteral(" ") + a, QStringLiteral("12")}, // a leading blank names no place
        {a + QLatin1Char(',') + b, QStringLiteral("12")},
        {b, QString()},                                  // place B, none of its plots
        {a, QStringLiteral(" 112 , 12,x,012")},          // a plot of another place named too
        {a, QStringLiteral("1120")},                     // 1120 is not 112
    };
    // These rows fall on one day, between no other visits of that day, so together they exercise
    // the text of the lists and not the dates.
    for (const auto& r : rows)
        estate::workforce::hours(w, Field::kCompanyA, 3001, QDate(2024, 5, 10), work,
                                 {{"LUOGHI", 1}, {"LUOGHI_IDS", r.places}, {"PODERI", 0}, {"PODERI_IDS", ""},
                                  {"APPEZZAMENTI", 1}, {"APPEZZAMENTI_IDS", r.plots}});
    // One visit with a report is needed for the mark to take both of its values.
    ASSERT_TRUE(saveReport(v1, 0, {QStringLiteral("Sfogliatura"), QString(), QString(), QString(), QString()}));

    // The reference compares places as text: SQL ignores trailing blanks in such a comparison but
    // not leading ones. A row whose list matches no single place drops out of the join. Plots are
    // named from the whole account, so a plot of another place appears too.
    const QString before = QStringLiteral(
        "SELECT a.ID, lu.ID, lu.NOME_BREVE, "
        "CASE WHEN NOT EXISTS (SELECT 1 FROM APPEZZAMENTO px WHERE px.ACCOUNT = 100 AND px.LUOGO = lu.ID "
        "AND px.ID NOT IN (SELECT gx.ID FROM GETINTEGERLIST(a.APPEZZAMENTI_IDS) gx)) THEN 'TUTTI APZ' "
        "ELSE (SELECT LIST(TRIM(p.NOME), ASCII_CHAR(10)) FROM APPEZZAMENTO p WHERE p.ACCOUNT = 100 "
        "AND p.ID IN (SELECT gp.ID FROM GETINTEGERLIST(a.APPEZZAMENTI_IDS) gp)) END, "
        "TRIM(CASE WHEN EXISTS (SELECT 1 FROM RAPPORTI r WHERE r.ACCOUNT = 100 AND r.ID_MONITORAGGIO = a.ID) "
        "THEN 'TRUE' ELSE 'FALSE' END) "
        "FROM ORE_OPERATORI a JOIN LUOGO lu ON lu.ACCOUNT = 100 AND (CASE WHEN a.LUOGHI_IDS_BREVE IS NOT NULL "
        "THEN a.LUOGHI_IDS_BREVE = CAST(lu.ID AS VARCHAR(12)) ELSE a.LUOGHI_IDS = CAST(lu.ID AS VARCHAR(12)) END) "
        "WHERE a.ACCOUNT = 100 AND a.DATA BETWEEN '2024-05-01' AND '2024-05-31' "
        "ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC, a.ID");
    QStringList expected;
    QSqlQuery q = MDBData().read(DbRole::Main, before);
    while (q.next())
        expected << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()}
                        .join(QLatin1Char('|'));
    // Two visits come from the set-up and four from the table above, 2 + 4 = 6. The row with a
    // leading blank and the one naming two places match no place. Fixing the number also keeps two
    // empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 6) << expected.join(QLatin1Char('\n')).toStdString();

    VisitsTab tab(nullptr);
    tab.filtraMonitoraggi();
    // The model is read by field name, which reaches the ids whether or not the grid shows them.
    auto* m = static_cast<DBGridModel*>(tab.dbgMON->model());
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList v;
        // The order of the fields is that of the reference statement's columns, since the joined
        // texts are compared whole.
        for (const char* f : {"ID", "ID_LUOGO", "NOME_LUOGO", "NOME_APZ", "COMPILATO_RAPPORTO"})
            v << m->value(r, QLatin1String(f)).toString();
        shown << v.join(QLatin1Char('|'));
    }
    // The same rows: the tab keeps its own order of rows of the same day.
    QStringList e = expected, sh = shown;
    // Both sides are sorted, which leaves the order out of the comparison but still shows a
    // missing or doubled row.
    e.sort();
    sh.sort();
    EXPECT_EQ(sh.join(QLatin1Char('\n')).toStdString(), e.join(QLatin1Char('\n')).toStdString());
}

// A tab in a visit's note or in an advice: read off the printed report, it
// parts its words as a space does, wherever its stop falls.
TEST_F(VisitsTest, ATabInTheReportReadsAsASpace) {
    // The tab stands after words of different lengths, and once doubled, so that its stop falls at
    // different points of the line.
    const QStringList notes = {QStringLiteral("Trattamento eseguito\tcittà"), QStringLiteral("Eseguito\tcittà bassa"),
                               QStringLiteral("Peronospora sulle foglie\tbasse\t\tfilari 1-12")};
    ASSERT_TRUE(saveReport(v2, 0, {QString(), QString(), QStringLiteral("Zolfo bagnabile"), QString(), QString()}));
    // The id is kept so that each note changes the same report; new reports would add their own
    // advice to the print.
    const qint64 report = reportsOf(v2).value(0).id;
    for (const QString& note : notes) {
        SCOPED_TRACE(note.toStdString());
        // The same text goes into the visit's note and into its advice, so one expected text
        // serves for both places of the page.
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ORE_OPERATORI SET NOTE = :N WHERE ID = :ID"),
                        {{QStringLiteral("N"), note}, {QStringLiteral("ID"), v2}});
        ASSERT_TRUE(saveReport(v2, report, {QString(), QString(), note, QString(), QString()}));
        // Prepared anew for each note, as both texts have just changed in the database.
        ASSERT_EQ(prepareReportPrint({v2}), 1);
        const reports::RenderedReport r = reports::MDBReport().report(QStringLiteral("ppStampaRapporto")).render();
        // Runs of blanks shrink to one, so the doubled tab also reads as a single space: "basse
        // filari".
        const QString plain = QString(note).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified();
        QStringList read;
        // Picks the drawn texts by the layout element they come from: the one whose expression
        // holds the note and the one bound to DIFESA. Items without an element are passed over.
        for (int pg = 0; pg < r.pageCount(); ++pg)
            for (const reports::DrawItem& it : r.pages[pg].items)
                if (it.kind == reports::DrawItem::Kind::Text && it.el &&
                    (it.el->exprText.contains(QLatin1String("[NOTE]")) || it.el->field == QLatin1String("DIFESA")))
                    read << readOffThePage(r, pg, it).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        // Two texts are expected, the note with its label first and then the advice. A text drawn
        // twice or left out would change the joined line.
        EXPECT_EQ(read.join(QStringLiteral(" | ")).toStdString(), (QStringLiteral("Note: ") + plain + QStringLiteral(" | ") + plain).toStdString());
        EXPECT_TRUE(r.cuts().isEmpty());
    }
}

// A rendered page of the visit report, kept in docs/screenshots. Run with
// ORV_SCREENSHOTS set.
TEST_F(VisitsTest, Screenshot) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    ASSERT_TRUE(saveReport(v1, 0, {QStringLiteral("Sfogliatura lato est dei filari 1-12 entro la settimana."),
                                   QStringLiteral("Concime fogliare a base di magnesio alla prossima uscita."),
                                   QStringLiteral("Peronospora in aumento: rame 300 g/hl entro 3 giorni, bagnare bene la fascia dei grappoli."),
                                   QStringLiteral("Sfalcio dell'interfila alternato."),
                                   QStringLiteral("Nuova visita tra 7 giorni, controllo trappole.")}));
    ASSERT_EQ(prepareReportPrint({v1}), 1);
    const reports::RenderedReport r = reports::MDBReport().report(QStringLiteral("ppStampaRapporto")).render();
    // At 100 dots to the inch, a page of 210 by 297 mm would become 826 by 1169 pixels: 210 / 25.4
    // * 100 is 826.8, cut to a whole number.
    const double dpi = 100;
    const QPageLayout pl = reports::ReportEngine::pageLayout(*r.layout);
    const QSizeF mm = pl.fullRect(QPageLayout::Millimeter).size();
    QImage page(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper is filled before the page is painted on
    // it.
    page.fill(Qt::white);
    {
        // The painter ends with its block, before the image is saved.
        QPainter p(&page);
        reports::ReportEngine::paint(r, p, dpi, 0, 0);
    }
    ASSERT_TRUE(page.save(QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/visits-print-rapporto.png")));
}

} } // namespace ORV_FILE_NS
