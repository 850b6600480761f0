// The alerts and deadlines window: the list's filters, switching an alert off
// and on, deleting it with its linked document, the owner's editor, the
// charts and the deadline print; the alert types, the sensor thresholds and
// the manual alert editor.
#include "EditorContract.h"
#include "TenantCheck.h"
#include "WeatherFixture.h"

#include "monitoring/alerts/AlertEditor.h"
#include "monitoring/alerts/AlertsLogic.h"
#include "monitoring/alerts/MainAlert.h"
#include "monitoring/alerts/SensorThresholds.h"
#include "monitoring/alerts/SensorsTab.h"
#include "monitoring/traps/TrapsLogic.h"
#include "reports/RowSource.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "data/Db.h"
#include "data/NamedQuery.h"
#include "toolkit/records/Alerts.h"
#include "schema/SchemaUpgrade.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/OpenerIds.h"
#include "reports/ReportEngine.h"
#include "reports/ReportModule.h"
#include "toolkit/editors/FigureLimits.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QClipboard>
#include <QFocusEvent>
#include <QTest>
#include <QToolButton>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::monitoring;
using namespace orv::test;

namespace {

// 15 May 2024 is today.
QDate day(int m, int d, int y = 2024) { return QDate(y, m, d); }

// Each test starts from six alerts of account 100, seen from 15 May 2024: 1 is overdue, 4 is due
// today but switched off, 6 and 2 fall due in 5 and 10 days, 3 in July and 5 next year. Alert 6 is
// the one of company kBianchi. The id lists expected in the tests follow from these dates and
// states, so a change here changes them too.
class AlertsTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        // The two types for alerts typed by hand, marked by TABELLA = ALERT. Their GG_PRIMA, 20
        // and 5 days, sets the alert date as the due date less those days.
        insertRow(QStringLiteral("TIPO_ALERT"), {{"ID", 1080}, {"ACCOUNT", 100}, {"NOME", "FATTURA"},
                                                 {"TABELLA", "ALERT"}, {"GG_PRIMA", 20}});
        insertRow(QStringLiteral("TIPO_ALERT"), {{"ID", 1081}, {"ACCOUNT", 100}, {"NOME", "AFFITTO - RATA"},
                                                 {"TABELLA", "ALERT"}, {"GG_PRIMA", 5}});
        addAlert(1, alert::PatentinoOperatore, "SCADENZA PATENTINO FITOSANITARI", "OPERATORI", 2501, day(5, 10), "Rossi");
        addAlert(2, alert::RevisioneAttrezzatura, "REVISIONE", "ATTREZZATURE", 2601, day(5, 25), "Trattore");
        addAlert(3, 1080, "FATTURA", "ALERT", 999, day(7, 1), "Fattura luglio");
        // Due exactly today and switched off: it shows on which side of "expired" today falls, and
        // appears only when the state filter lets inactive alerts through.
        addAlert(4, 1080, "FATTURA", "ALERT", 999, day(5, 15), "Fattura oggi", "FALSE");
        // Past 31 December 2024, so it stays out of the list until the range is widened.
        addAlert(5, 1080, "FATTURA", "ALERT", 999, day(2, 1, 2025), "Fattura 2025");
        addAlert(6, alert::RevisioneAttrezzatura, "REVISIONE", "ATTREZZATURE", 2602, day(5, 20), "Botte",
              "TRUE", LandEstate::kBianchi);
    }
    // Inserts the row directly, without the program's own checks, so a test can also store a state
    // or an account the editor would not give. The type is written twice, as id and as text, and
    // the amount is 0; a test that needs another amount updates the row or inserts its own.
    static void addAlert(int id, int type, const char* typeName, const char* fromTable, int fromId, const QDate& due,
                      const char* descr, const char* attivo = "TRUE", int company = LandEstate::kRossi,
                      int account = 100) {
        insertRow(QStringLiteral("ALERT"), {{"ID", id},
                                            {"ACCOUNT", account},
                                            {"AZIENDA", company},
                                            {"DESCRIZIONE", descr},
                                            {"ID_TIPO_ALERT", type},
                                            {"TIPO_ALERT", typeName},
                                            {"FROM_TABLE", fromTable},
                                            {"FROM_ID", fromId},
                                            {"DATA_SCADENZA", due},
                                            {"ATTIVO", attivo},
                                            {"IMPORTO", 0}});
    }
    // The first value of a query, read through the MainAux role, while the tests' own updates go
    // through Main.
    static QVariant col(const char* sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(DbRole::MainAux, QString::fromLatin1(sql), binds);
    }
    // The ids are sorted, so a comparison says nothing about the grid's order. Only rows the model
    // has already loaded are counted; a list longer than its first screen must be fetched to the
    // end before this gives all of it.
    static QList<qint64> listed(TfrmMainAlert& w) {
        QList<qint64> ids;
        auto* m = static_cast<DBGridModel*>(w.DBGAlert->model());
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->value(r, QStringLiteral("ID")).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Makes the row current as a user's click would, which the window's actions rely on. If the id
    // is not among the loaded rows, nothing happens and the former row stays current.
    static void selectId(TfrmMainAlert& w, qint64 id) {
        auto* m = static_cast<DBGridModel*>(w.DBGAlert->model());
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QStringLiteral("ID")).toLongLong() == id)
                w.DBGAlert->setCurrentIndex(m->index(r, 0));
    }
};

} // namespace

// The filters as a table over alerts of several types, states and dates.
TEST_F(AlertsTest, FiltersTheList) {
    // One window serves all the cases, so each case must first bring the filter back to the same
    // starting point.
    TfrmMainAlert w(nullptr);
    EXPECT_EQ(w.tabs->tabText(w.tabs->currentIndex()), QStringLiteral("Tipo Alert - Tipo Documenti"));
    struct Case {
        const char* name;
        std::function<void(TfrmMainAlert&)> set;
        QList<qint64> ids;
    };
    // The starting filter leaves out 4, which is off, and 5, which is due in 2025. Each case
    // changes one thing from there, apart from those that also need all states or a number of
    // days.
    const Case cases[] = {
        {"at start: this year, active", [](TfrmMainAlert&) {}, {1, 2, 3, 6}},
        {"all states", [](TfrmMainAlert& w) { w.rbTuttiSTATO->setChecked(true); }, {1, 2, 3, 4, 6}},
        {"not active", [](TfrmMainAlert& w) { w.rbNONAttivi->setChecked(true); }, {4}},
        {"expired, all states",
         [](TfrmMainAlert& w) {
             // All states are needed here to show that an alert due today already counts as
             // expired: 4 is due on 15 May but is off, and would be hidden among the active ones.
             w.rbTuttiSTATO->setChecked(true);
             w.rbScaduti->setChecked(true);
         },
         {1, 4}},
        {"not expired", [](TfrmMainAlert& w) { w.rbNonScaduti->setChecked(true); }, {2, 3, 6}},
        {"due within 10 days",
         [](TfrmMainAlert& w) {
             // Ten days from 15 May reach 25 May, the very day alert 2 falls due, so the last day
             // is included.
             w.rbScadTRA->setChecked(true);
             w.seGG->setValue(10);
         },
         {2, 6}},
        {"due within 7 days",
         [](TfrmMainAlert& w) {
             // Seven days reach 22 May: alert 6, due on the 20th, is in and alert 2, due on the
             // 25th, is out.
             w.rbScadTRA->setChecked(true);
             w.seGG->setValue(7);
         },
         {6}},
        {"company",
         [](TfrmMainAlert& w) { w.cbFilterByAziendaAlert->setCurrentIndex(w.cbFilterByAziendaAlert->findData(LandEstate::kBianchi)); },
         {6}},
        {"type", [](TfrmMainAlert& w) { w.cbTipoAlert->setCurrentIndex(w.cbTipoAlert->findData(1080)); }, {3}},
        {"description", [](TfrmMainAlert& w) { w.cbDescrizione->setCurrentText(QStringLiteral("Trattore")); }, {2}},
        {"wider range", [](TfrmMainAlert& w) { w.dtpAData->setDate(day(12, 31, 2025)); }, {1, 2, 3, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State and end date are set by hand after the reset, so no case depends on what the one
        // before it chose. The filter takes effect on the list with FiltraAlert, called once
        // everything is set.
        w.resetFiltro();
        w.rbAttivi->setChecked(true);
        w.dtpAData->setDate(day(12, 31));
        c.set(w);
        w.FiltraAlert();
        EXPECT_EQ(listed(w), c.ids);
    }
    // The number of days may be open to input only while "due within" is chosen; this fails if the
    // box stays enabled without it.
    EXPECT_FALSE(w.seGG->isEnabled() && !w.rbScadTRA->isChecked());
}

// "Disattiva Alert" then "Riattiva Alert" leaves the suspension date empty.
TEST_F(AlertsTest, DisableThenEnable) {
    TfrmMainAlert w(nullptr);
    // With the active alerts alone, alert 2 would leave the list once switched off and could not
    // be selected again to switch it back on.
    w.rbTuttiSTATO->setChecked(true);
    w.FiltraAlert();
    selectId(w, 2);
    w.sospendi(true);
    EXPECT_EQ(col("SELECT ATTIVO FROM ALERT WHERE ID = 2").toString(), QStringLiteral("FALSE"));
    // The suspension date is the fixed clock's today, not the date of the machine.
    EXPECT_EQ(col("SELECT DATA_SOSPENSIONE FROM ALERT WHERE ID = 2").toDate(), day(5, 15));
    // Selected again, because sospendi acts on the current row and a reload of the list may have
    // moved it.
    selectId(w, 2);
    w.sospendi(false);
    EXPECT_EQ(col("SELECT ATTIVO FROM ALERT WHERE ID = 2").toString(), QStringLiteral("TRUE"));
    EXPECT_TRUE(col("SELECT DATA_SOSPENSIONE FROM ALERT WHERE ID = 2").isNull());
}

// The list shows «Importo» in money's form, as the detail box and the prints
// do: grouped, two decimals, never the machine's "1234567.89" (where a
// 1,234 € would read as "1.234"); the detail box (the control) agrees.
TEST_F(AlertsTest, TheListShowsTheAmountAsMoney) {
    // The cases cover grouping, rounding to two decimals and amounts too small to show: 0.0001
    // gives "0,00" and 1.234 gives "1,23", which cannot be taken for a thousand.
    const struct {
        int id;
        const char* stored;   // nullptr: null
        const char* shown;
    } cases[] = {{1, "640.5", "640,50"}, {2, "1234567.89", "1.234.567,89"}, {3, "0.0001", "0,00"},
                 {4, "1.234", "1,23"},   {6, "2000000", "2.000.000,00"}};
    // Stored before the window is created, since the list is read when it opens.
    for (const auto& c : cases)
        MDBData().write(DbRole::Main, QStringLiteral("UPDATE ALERT SET IMPORTO = :I WHERE ID = :ID"),
                        {{"I", c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant(QMetaType(QMetaType::QString))},
                         {"ID", c.id}});
    TfrmMainAlert w(nullptr);
    // The buttons are clicked rather than set, and FiltraAlert is not called: the clicks
    // themselves must reload the list. Without all states, alert 4 would be missing.
    w.rbTuttiAlert->click();
    w.rbTuttiSTATO->click();
    auto* m = static_cast<DBGridModel*>(w.DBGAlert->model());
    // The column is looked up by its title, so its position in the grid may change. A negative
    // result ends the test here, before it is used as an index.
    const int column = m->columnOfTitle(QStringLiteral("Importo"));
    ASSERT_GE(column, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, QStringLiteral("ID")).toLongLong() == c.id)
                row = r;
        ASSERT_GE(row, 0);
        // The display text is compared, not the model's raw value, because the form of the amount
        // is applied only for display.
        EXPECT_EQ(m->index(row, column).data(Qt::DisplayRole).toString(), QString::fromLatin1(c.shown));
        selectId(w, c.id);
        EXPECT_EQ(w.dettaglio.value(QStringLiteral("IMPORTO"))->text(), QString::fromLatin1(c.shown));
    }
}

// The detail box shows the current alert; the window keeps the shared
// window state when it is resized or maximised.
TEST_F(AlertsTest, TheDetailBoxFollowsTheCurrentAlertAndTheStateIsKept) {
    TfrmMainAlert w(nullptr);
    // Changing the current row is enough: no further call is made before the detail box is read.
    selectId(w, 3);
    EXPECT_EQ(w.dettaglio.value(QStringLiteral("DESCRIZIONE"))->text(), QStringLiteral("Fattura luglio"));
    EXPECT_EQ(w.dettaglio.value(QStringLiteral("TIPO_ALERT"))->text(), QStringLiteral("FATTURA"));
    EXPECT_EQ(w.dettaglio.value(QStringLiteral("DATA_SCADENZA"))->text(), QStringLiteral("01/07/2024"));
    EXPECT_EQ(w.dettaglio.value(QStringLiteral("IMPORTO"))->text(), QStringLiteral("0,00"));
    selectId(w, 2);
    EXPECT_EQ(w.dettaglio.value(QStringLiteral("DESCRIZIONE"))->text(), QStringLiteral("Trattore"));
    // The maximised state must reach the shared formSize(), from which the second window, opened
    // while the first still exists, takes its own state.
    w.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(formSize() & Qt::WindowMaximized);
    TfrmMainAlert again(nullptr);
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

// No to the question deletes nothing; Yes deletes the alert and one linked
// document of a record deadline, together.
TEST_F(AlertsTest, DeleteWithItsDocument) {
    // Both documents belong to the owner and type of alert 2 and differ only in their id, so the
    // test can tell "one linked document" from "all linked documents".
    for (int id : {801, 802})
        insertRow(QStringLiteral("DOCUMENTI"), {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                                {"FROM_TABLE", "ATTREZZATURE"}, {"FROM_ID", 2601},
                                                {"ID_TIPO_ALERT", alert::RevisioneAttrezzatura},
                                                {"TIPO_DOCUMENTO", "REVISIONE"}, {"ANNO", 2024},
                                                {"DATA_INSERIMENTO", QDateTime(day(5, 2), QTime(9, 0))}});
    TfrmMainAlert w(nullptr);
    selectId(w, 2);
    // The prompter gives its scripted answers in place of the user; false stands for No.
    prompter->answers = {false};
    w.elimina();
    EXPECT_EQ(prompter->questions.last(), deleteAlertQuestion());
    // Alert and documents are both counted: a No must stop the deletion before either table is
    // touched.
    EXPECT_EQ(col("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100").toInt(), 6);
    EXPECT_EQ(col("SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100").toInt(), 2);
    selectId(w, 2);
    prompter->answers = {true};
    w.elimina();
    EXPECT_EQ(col("SELECT COUNT(*) FROM ALERT WHERE ID = 2").toInt(), 0);
    // LIST joins the ids into one text, so "802" says both that one document is left and which
    // one.
    EXPECT_EQ(col("SELECT LIST(ID) FROM DOCUMENTI WHERE ACCOUNT = 100").toString(), QStringLiteral("802"));
    EXPECT_EQ(col("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100").toInt(), 5);
}

// A delete whose row is no longer there, or is another account's, is an
// error the user is told, not a silent success; nothing else changes.
TEST_F(AlertsTest, DeletesOfARowGoneOrOfAnotherAccountFail) {
    // The same type number and company as account 100's alerts, but in account 200: only the
    // account tells it apart.
    addAlert(7, 1080, "FATTURA", "ALERT", 999, day(7, 1), "Fattura altrui", "TRUE", LandEstate::kRossi, 200);
    struct Case {
        const char* name;
        std::function<bool()> remove;
    };
    // Alert 7 exists but is not this account's, while the other ids are in no row. All four
    // deletions must end in the same way.
    const Case cases[] = {
        {"another account's alert", [] { return deleteAlert(7); }},
        {"an alert no longer there", [] { return deleteAlert(70); }},
        {"a capture no longer there", [] { return eliminaCattura(987654); }},
        {"a picture no longer there", [] { return eliminaImmagine(987654); }},
    };
    // No account condition here, so the text also holds alert 7 and would show its loss. The inner
    // ORDER BY keeps the two texts comparable.
    const QString before = col("SELECT LIST(ID) FROM (SELECT ID FROM ALERT ORDER BY ID)").toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->messages.clear();
        // The answer is Yes, so a refusal cannot come from the question; old messages are cleared,
        // so the error found below is this case's own.
        prompter->answers = {true};
        EXPECT_FALSE(c.remove());
        EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Errore "))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(col("SELECT LIST(ID) FROM (SELECT ID FROM ALERT ORDER BY ID)").toString(), before);
        // A failed delete must also end its transaction; left open, it would take in the writes
        // that follow.
        EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    }
}

// A double click opens the owner's editor on the owner; a typed alert opens
// the manual alert editor.
TEST_F(AlertsTest, DoubleClickOpensTheOwnersEditor) {
    OpenRequest seen;
    QString openedBy;
    // Puts a recorder in place of the operators' editor. It writes to this test's local variables
    // by reference, so it must not be called after the test has ended.
    areas->addOpener(QString::fromLatin1(openers::kOperatore), [&](const OpenRequest& r) {
        seen = r;
        openedBy = QStringLiteral("operatore");
        return 0;
    });
    TfrmMainAlert w(nullptr);
    selectId(w, 1);
    w.DBGAlertDblClick();
    EXPECT_EQ(openedBy, QStringLiteral("operatore"));
    // The editor is opened on the alert's FROM_ID, the operator 2501, and not on the id of the
    // alert.
    EXPECT_EQ(seen.record, 2501);
    EXPECT_EQ(ownerOpener(QStringLiteral("ATTREZZATURE")), QString::fromLatin1(openers::kAttrezzatura));
    EXPECT_EQ(ownerOpener(QStringLiteral("HARDWARE")), QString::fromLatin1(openers::kHardware));
    EXPECT_EQ(ownerOpener(QStringLiteral("PODERE")), QString::fromLatin1(openers::kPodere));
    EXPECT_EQ(ownerOpener(QStringLiteral("APPEZZAMENTO")), QString::fromLatin1(openers::kAppezzamento));
    // An empty name means that no owner's editor belongs to the table: an ALERT row is its own
    // record, and DOCUMENTI has no opener here.
    EXPECT_TRUE(ownerOpener(QStringLiteral("ALERT")).isEmpty());
    EXPECT_TRUE(ownerOpener(QStringLiteral("DOCUMENTI")).isEmpty());
}

// The charts count the active alerts: expired (due up to today), and due
// within 15 days; both from one read, an alert in one chart at most.
TEST_F(AlertsTest, ChartCounts) {
    // addAlert takes the state as text, so the row is stored with a placeholder and set to null by
    // the update after it. A null state must not count as active.
    addAlert(7, 1080, "FATTURA", "ALERT", 999, day(5, 1), "senza stato", "x");
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ALERT SET ATTIVO = NULL WHERE ID = 7"));
    // Three alerts at the edges: 15 May is today and counts as expired, 30 May is the fifteenth
    // day and still "soon", 31 May is the sixteenth and in neither chart.
    addAlert(20, 1080, "FATTURA", "ALERT", 999, day(5, 15), "oggi");
    addAlert(21, 1080, "FATTURA", "ALERT", 999, day(5, 30), "fra quindici giorni");
    addAlert(22, 1080, "FATTURA", "ALERT", 999, day(5, 31), "fra sedici giorni");
    int statements = 0;
    // The trace is set only around the one call and removed before the counter it refers to goes
    // away; the window opened further down is not counted.
    db::setStatementTrace([&statements](const QString&, const QString&, const QVariantMap&) { ++statements; });
    const AlertCharts charts = alertChartCounts(day(5, 15));
    db::setStatementTrace({});
    EXPECT_EQ(statements, 1);
    const QVector<AlertBar>& expired = charts.expired;
    ASSERT_EQ(expired.size(), 2);   // 1 and 20; 4 is off, 7 has no state
    // A bar is labelled with the first five letters of its type, and the bars come in the order of
    // their labels: FATTURA gives FATTU, SCADENZA PATENTINO gives SCADE.
    EXPECT_EQ(expired[0].label, QStringLiteral("FATTU"));
    EXPECT_EQ(expired[0].count, 1);
    EXPECT_EQ(expired[1].label, QStringLiteral("SCADE"));
    EXPECT_EQ(expired[1].count, 1);
    const QVector<AlertBar>& soon = charts.soon;
    ASSERT_EQ(soon.size(), 2);   // 21; 2 and 6; not 22
    EXPECT_EQ(soon[0].label, QStringLiteral("FATTU"));
    EXPECT_EQ(soon[0].count, 1);
    EXPECT_EQ(soon[1].label, QStringLiteral("REVIS"));
    // Alerts 2 and 6 share a type and so one bar with the count 2, although they belong to
    // different companies.
    EXPECT_EQ(soon[1].count, 2);
    TfrmMainAlert w(nullptr);
    // These are numbers of bars, not of alerts: the chart of the next days holds three alerts in
    // two bars.
    EXPECT_EQ(w.chartBars(true), 2);
    EXPECT_EQ(w.chartBars(false), 2);
}

// The alert-date print heads an alert with the month and the year of its
// alert date (the due date less the type's days before); the due-date print
// with those of its due date. Type 1080 warns 20 days before.
TEST_F(AlertsTest, PrintByAlertDate) {
    addAlert(8, 1080, "FATTURA", "ALERT", 999, day(1, 10, 2025), "Gennaio");   // alert 21.12.2024
    addAlert(13, 1080, "FATTURA", "ALERT", 999, day(12, 30, 2024), "Gennaio");  // alert 10.12.2024
    addAlert(14, 1080, "FATTURA", "ALERT", 999, day(1, 25, 2025), "Gennaio");   // alert 05.01.2025
    // The description singles out the three alerts added above; all states and an end date in 2025
    // keep the other conditions from hiding them.
    AlertFilter f = AlertFilter::atStart(day(5, 15));
    f.stato = AlertFilter::Stato::Tutti;
    f.a = day(12, 31, 2025);
    f.descrizione = QStringLiteral("Gennaio");
    struct Case {
        AlertPrint kind;
        qint64 id;
        const char* mese;
        int anno;
    };
    // Alert 8 is the one that differs between the prints: due on 10 January 2025 and warned about
    // on 21 December 2024, it changes month and year. Alerts 13 and 14 stay in the same month
    // either way.
    const Case cases[] = {
        {AlertPrint::PerAlert, 8, "DICEMBRE", 2024},   {AlertPrint::PerAlert, 13, "DICEMBRE", 2024},
        {AlertPrint::PerAlert, 14, "GENNAIO", 2025},   {AlertPrint::PerScadenza, 8, "GENNAIO", 2025},
        {AlertPrint::PerScadenza, 13, "DICEMBRE", 2024}, {AlertPrint::PerScadenza, 14, "GENNAIO", 2025},
    };
    for (const Case& c : cases) {
        auto rows = alertPrintRows(f, c.kind, day(5, 15));
        ASSERT_EQ(rows->rowCount(), 3);
        // The rows are searched by id, so the order of the print is not part of this check;
        // reaching the end means the alert is missing.
        int r = 0;
        while (r < rows->rowCount() && rows->value(r, QStringLiteral("ID")).toLongLong() != c.id)
            ++r;
        ASSERT_LT(r, rows->rowCount()) << c.id;
        EXPECT_EQ(rows->value(r, QStringLiteral("MESE")).toString(), QString::fromLatin1(c.mese)) << c.id;
        EXPECT_EQ(rows->value(r, QStringLiteral("ANNO")).toInt(), c.anno) << c.id;
    }

    // On paper December is one group of 2024, both its alerts in it.
    reports::ReportModule& m = reports::MDBReport();
    // The report takes its data from the named query, so the rows are put there before it is
    // rendered. The same steps, in the same order, serve each print in these tests.
    m.query(QStringLiteral("SQLStampaAlert")).setRows(alertPrintRows(f, AlertPrint::PerAlert, day(5, 15)));
    reports::Report& rep = m.report(QStringLiteral("ppStampaAlert"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kAlertTemplate);
    const reports::RenderedReport printed = rep.render();
    const QString text = printed.allText();
    EXPECT_TRUE(text.contains(QStringLiteral("STAMPA SCADENZIARIO PER  ** DATA ALERT **")));
    // Alerts 8 and 13, warned about on 21 and 10 December, share one heading. Grouping by the due
    // date would have put them in two different years.
    EXPECT_EQ(text.count(QStringLiteral("DICEMBRE")), 1);
    EXPECT_EQ(text.count(QStringLiteral("ANNO 2024")), 1);
    // The positions in the text show the nesting: a year's heading comes before its months, and
    // 2024 is finished before 2025 begins.
    EXPECT_LT(text.indexOf(QStringLiteral("ANNO 2024")), text.indexOf(QStringLiteral("DICEMBRE")));
    EXPECT_LT(text.indexOf(QStringLiteral("DICEMBRE")), text.indexOf(QStringLiteral("ANNO 2025")));
    EXPECT_LT(text.indexOf(QStringLiteral("ANNO 2025")), text.indexOf(QStringLiteral("GENNAIO")));
    // Writes the print as a PDF only when the variable names a folder; otherwise the test leaves
    // no file behind.
    const QString out = qEnvironmentVariable("ORV_MONITORING_SCREENSHOTS");
    if (!out.isEmpty()) {
        EXPECT_TRUE(reports::ReportEngine::toPdf(printed, out + QStringLiteral("/alerts-print-data-alert.pdf")));
    }

    // A filter that matches nothing: the print returns false and tells the user, rather than
    // producing an empty sheet.
    f.descrizione = QStringLiteral("nessuna");
    EXPECT_FALSE(stampaAlert(f, AlertPrint::PerScadenza, day(5, 15)));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Nessun record Rilevato"));
}

// The print's first title writes its dates as dd.mm.yyyy, for each due filter.
TEST_F(AlertsTest, PrintTitleWritesDatesWithPoints) {
    const struct {
        AlertFilter::Scadenza scadenza;
        const char* title;
    } cases[] = {
        {AlertFilter::Scadenza::Scaduti, " AZIENDA: TUTTE  SCADENZA <= 15.05.2024"},
        {AlertFilter::Scadenza::NonScaduti, " AZIENDA: TUTTE   SCADENZA > 15.05.2024"},
        {AlertFilter::Scadenza::InScadTra, " AZIENDA: TUTTE   SCADENZA >= 15.05.2024   <= 30.05.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        AlertFilter f = AlertFilter::atStart(day(5, 15));
        f.stato = AlertFilter::Stato::Tutti;
        f.a = day(12, 31, 2025);
        f.scadenza = c.scadenza;
        // Set for all three cases but visible only in the last: 15 May plus 15 days gives the
        // 30.05.2024 of its title.
        f.gg = 15;
        auto rows = alertPrintRows(f, AlertPrint::PerScadenza, day(5, 15));
        // The title travels in the rows themselves, so at least one row is needed before row 0 is
        // read.
        ASSERT_GT(rows->rowCount(), 0);
        EXPECT_EQ(rows->value(0, QStringLiteral("TITOLO")).toString(), QString::fromLatin1(c.title));
    }
}

// The print lists what the list shows: an alert without a type too.
TEST_F(AlertsTest, ThePrintListsTheAlertsTheListShows) {
    // ID_TIPO_ALERT is left out and so null. A print that joined the types strictly would lose
    // this alert, while the list still shows it.
    insertRow(QStringLiteral("ALERT"), {{"ID", 10}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                        {"DESCRIZIONE", "Senza tipo"}, {"TIPO_ALERT", ""},
                                        {"FROM_TABLE", "ALERT"}, {"FROM_ID", 999}, {"DATA_SCADENZA", day(6, 3)},
                                        {"ATTIVO", "TRUE"}});
    TfrmMainAlert w(nullptr);
    w.FiltraAlert();
    // The filter is taken from the window itself, so list and print are asked exactly the same
    // question.
    const AlertFilter f = w.filter();
    const QList<qint64> ids = listed(w);
    ASSERT_TRUE(ids.contains(10));
    for (AlertPrint kind : {AlertPrint::PerScadenza, AlertPrint::PerAlert}) {
        auto rows = alertPrintRows(f, kind, day(5, 15));
        QList<qint64> printed;
        for (int r = 0; r < rows->rowCount(); ++r)
            printed << rows->value(r, QStringLiteral("ID")).toLongLong();
        // Sorted because the print has its own order; what is compared is which alerts appear,
        // each as often as the list has it.
        std::sort(printed.begin(), printed.end());
        QList<qint64> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(printed, sorted);
    }
}

// The print renders its groups and totals from the layout.
TEST_F(AlertsTest, PrintLayoutRenders) {
    // Inserted here rather than with addAlert, which stores the amount 0: the 1250.50 must come
    // out as "1.250,50".
    insertRow(QStringLiteral("ALERT"), {{"ID", 9}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                        {"DESCRIZIONE", "Rata mutuo"}, {"ID_TIPO_ALERT", 1080}, {"TIPO_ALERT", "FATTURA"},
                                        {"FROM_TABLE", "ALERT"}, {"FROM_ID", 999}, {"DATA_SCADENZA", day(6, 30)},
                                        {"ATTIVO", "TRUE"}, {"IMPORTO", "1250.50"}});
    // The starting filter gives the active alerts of the year: 2 and 6 make the group MAGGIO, and
    // alert 9, due on 30 June, makes GIUGNO.
    AlertFilter f = AlertFilter::atStart(day(5, 15));
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaAlert")).setRows(alertPrintRows(f, AlertPrint::PerScadenza, day(5, 15)));
    reports::Report& rep = m.report(QStringLiteral("ppStampaAlert"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kAlertTemplate);
    const QString text = rep.render().allText();
    for (const char* s : {"STAMPA SCADENZIARIO PER  ** DATA SCADENZA **", "GIUGNO", "MAGGIO", "Rata mutuo",
                          "1.250,50", "Totale", "Scadenze per Data Scadenza.rtm"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// An amount at the top of what the program computes with is read and
// printed exactly; a month's total that would pass it stops the print with
// a word, never leaving the row out of the total. The control month prints
// its total.
TEST_F(AlertsTest, APrintsAmountIsExactAndATotalPastWhatTheProgramComputesIsRefused) {
    // The first two fall in July, where the second amount pushes the month's total past the limit;
    // the third stands alone in August as the control.
    const struct {
        qint64 id;
        const char* importo;
        QDate due;
    } alerts[] = {{21, "922337203685477.58", day(7, 10)}, {22, "1250.50", day(7, 20)}, {23, "10.25", day(8, 5)}};
    for (const auto& a : alerts)
        insertRow(QStringLiteral("ALERT"), {{"ID", a.id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                            {"DESCRIZIONE", "Importo"}, {"ID_TIPO_ALERT", 1080}, {"TIPO_ALERT", "FATTURA"},
                                            {"FROM_TABLE", "ALERT"}, {"FROM_ID", 999}, {"DATA_SCADENZA", a.due},
                                            {"ATTIVO", "TRUE"}, {"IMPORTO", a.importo}});
    AlertFilter f = AlertFilter::atStart(day(5, 15));
    f.stato = AlertFilter::Stato::Tutti;
    f.a = day(12, 31, 2025);
    f.descrizione = QStringLiteral("Importo");
    auto rows = alertPrintRows(f, AlertPrint::PerScadenza, day(5, 15));
    ASSERT_EQ(rows->rowCount(), 3);
    // Compared as text: a detour through a floating-point number could change the last digits of
    // such an amount without being noticed.
    EXPECT_EQ(rows->value(0, QStringLiteral("IMPORTO")).toString(), QStringLiteral("922337203685477.58"));
    // Each amount can be printed alone, but not July's total; the print is given up as a whole and
    // returns false.
    EXPECT_FALSE(stampaAlert(f, AlertPrint::PerScadenza, day(5, 15)));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Stampa non eseguita"))) << prompter->lastMessage().toStdString();

    // The control month alone: printed with its total.
    f.da = day(8, 1);
    // With the start moved to 1 August only the 10.25 is left, which shows that the refusal came
    // from July's total and not from the filter or the layout.
    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaAlert")).setRows(alertPrintRows(f, AlertPrint::PerScadenza, day(5, 15)));
    reports::Report& rep = m.report(QStringLiteral("ppStampaAlert"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kAlertTemplate);
    const QString text = rep.render().allText();
    EXPECT_EQ(text.count(QStringLiteral("10,25")), 3) << text.toStdString();   // the row, the month, the year
}

// Types: the fixed ids cannot be deleted, an unticked channel stores null,
// type 900 shows the sensor channels.
TEST_F(AlertsTest, AlertTypes) {
    TfrmMainAlert w(nullptr);
    AlertTypesEditor& e = w.typesEditor();
    NamedQuery& q = w.types();
    // The editor works on the current row of the types' query, so each part of this test first
    // moves there. A failed locate ends the test, since the steps after it would act on another
    // type.
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1060));
    EXPECT_FALSE(e.remove());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("ID non cancellabile"));
    // The message alone is not enough; the row must still be stored.
    EXPECT_EQ(col("SELECT COUNT(*) FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = 1060").toInt(), 1);

    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1080));
    e.setChannel(QStringLiteral("SEND_MAIL1"), true);
    ASSERT_TRUE(e.confirm());
    EXPECT_EQ(col("SELECT SEND_MAIL1 FROM TIPO_ALERT WHERE ID = 1080").toString(), QStringLiteral("TRUE"));
    e.setChannel(QStringLiteral("SEND_MAIL1"), false);
    ASSERT_TRUE(e.confirm());
    // Unticking stores null, not 'FALSE', so a query for channels that are off must not look for
    // that text.
    EXPECT_TRUE(col("SELECT SEND_MAIL1 FROM TIPO_ALERT WHERE ID = 1080").isNull());

    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 900));
    // Called by hand after the move, because locate on the query is not the user's choice in the
    // window.
    w.setModificabileTA();
    // isHidden tells whether the control itself was hidden. The window is never shown here, so
    // isVisible would be false for all its controls.
    EXPECT_TRUE(w.gbMailMsg->isHidden());
    EXPECT_FALSE(w.cbSendCall->isHidden());
    EXPECT_FALSE(w.lbNote->isHidden());
    EXPECT_FALSE(w.eDescrizioneTA->isEnabled());
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1081));
    w.setModificabileTA();
    EXPECT_FALSE(w.gbMailMsg->isHidden());
    EXPECT_TRUE(w.cbSendCall->isHidden());
    EXPECT_TRUE(w.eDescrizioneTA->isEnabled());

    // A new type takes its id from the unique generator; nothing is stored
    // while the days of the first notice are missing.
    e.insertNew();
    // Read from the row being edited: the id is given on insertion, before anything is stored, and
    // is used below to check that the table has no such row yet.
    const qint64 newId = q.editValue(QStringLiteral("ID")).toLongLong();
    EXPECT_GE(newId, 1);
    q.setField(QStringLiteral("NOME"), QStringLiteral("POLIZZA"));
    e.setTable(QStringLiteral("ALERT"));
    // Name and table are filled in, so the only thing missing is GG_PRIMA, and the message must
    // end with that field.
    EXPECT_FALSE(e.confirm());
    EXPECT_TRUE(prompter->lastMessage().endsWith(QStringLiteral("- Quanti giorni Prima\r\n")));
    // Days that are no whole number are refused naming their field, never
    // read as 0 (a first notice on the due day): nothing is stored.
    const struct {
        const char* field;
        const char* typed;
        const char* refusal;
    } badDays[] = {
        {"GG_PRIMA", "3O", "Numero non valido in «Primo Avviso quanti gg Prima ?»: \"3O\". Nulla è stato registrato."},
        {"GG_ULTIMO_ALERT", "1,5",
         "Troppi decimali in «Ultimo Avviso quanti gg Prima ?»: al massimo 0, quanti il suo campo ne conserva. "
         "Nulla è stato registrato."},
    };
    for (const auto& d : badDays) {
        SCOPED_TRACE(d.typed);
        // A good value goes in first, so the tested field is the only bad one. For GG_PRIMA the
        // next line overwrites it with "3O", written with the letter O.
        e.setDays(QStringLiteral("GG_PRIMA"), QStringLiteral("30"));
        e.setDays(QString::fromLatin1(d.field), QString::fromLatin1(d.typed));
        EXPECT_FALSE(e.confirm());
        EXPECT_EQ(prompter->lastMessage(), QString::fromUtf8(d.refusal));
        EXPECT_EQ(col("SELECT COUNT(*) FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = :I", {{"I", newId}}).toInt(), 0);
        // Empties the field again; otherwise the refused text would still be there when the next
        // case, or the valid confirm below, is tried.
        e.setDays(QString::fromLatin1(d.field), QString());
    }
    e.setDays(QStringLiteral("GG_PRIMA"), QStringLiteral("30"));
    EXPECT_TRUE(e.confirm());
    EXPECT_EQ(col("SELECT GG_PRIMA FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = :I", {{"I", newId}}).toInt(), 30);
    EXPECT_EQ(col("SELECT NOME FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = :I", {{"I", newId}}).toString(),
              QStringLiteral("POLIZZA"));
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1081));
    // No alert of this test has type 1081 and it is not one of the fixed ids, so Yes to the
    // question removes it.
    prompter->answers = {true};
    EXPECT_TRUE(e.remove());
    EXPECT_EQ(col("SELECT COUNT(*) FROM TIPO_ALERT WHERE ID = 1081").toInt(), 0);
}

// The notice days take a whole number's keys only; a figure pasted with
// decimals is shown, when the field is left, as the whole number its column
// keeps, and that is what is stored.
TEST_F(AlertsTest, AlertTypeDaysAreTheWholeNumbersStored) {
    TfrmMainAlert w(nullptr);
    w.show();
    NamedQuery& q = w.types();
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), 1081));
    w.setModificabileTA();
    // Both day fields must be under the figure control; the keys and pasted texts below are
    // filtered by it.
    EXPECT_TRUE(isFigureHeld(w.eGGTA));
    EXPECT_TRUE(isFigureHeld(w.eGGUltimo));
    w.eGGTA->clear();
    // The letter O is dropped and the 3 after it still goes in, so a slip does not block the rest
    // of the figure.
    QTest::keyClicks(w.eGGTA, QStringLiteral("O3"));
    EXPECT_EQ(w.eGGTA->text(), QStringLiteral("3"));
    w.eGGUltimo->clear();
    // Days are whole: 1,5 is refused (never 15, nor rounded); 2,00 is 2.
    QApplication::clipboard()->setText(QStringLiteral("1,5"));
    w.eGGUltimo->paste();
    EXPECT_EQ(w.eGGUltimo->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("2,00"));
    w.eGGUltimo->paste();
    // Sent by hand so that the field behaves as if left with Tab, without depending on the window
    // system's focus. Leaving it turns "2,00" into "2".
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.eGGUltimo, &out);
    EXPECT_EQ(w.eGGUltimo->text(), QStringLiteral("2"));
    ASSERT_TRUE(w.typesEditor().confirm()) << prompter->lastMessage().toStdString();
    // The stored numbers equal the texts the fields showed before the confirm.
    EXPECT_EQ(col("SELECT GG_PRIMA FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = 1081").toInt(), 3);
    EXPECT_EQ(col("SELECT GG_ULTIMO_ALERT FROM TIPO_ALERT WHERE ACCOUNT = 100 AND ID = 1081").toInt(), 2);
}

// Plain functions on texts, so no installation is needed. They take and return what stands in the
// field, including an empty text.
TEST(AlertSpins, DaysAndNotices) {
    struct Case {
        const char* in;
        int step;
        const char* up;
        const char* down;
    };
    // The columns are the text, the step, the result up and the result down. From "5", ten down
    // would pass below zero and gives an empty field; from "-3", one down gives "0". 100000 is the
    // top that a step up does not pass.
    const Case cases[] = {{"", 10, "10", "0"}, {"0", 10, "10", ""}, {"25", 10, "35", "15"},
                          {"5", 10, "15", ""}, {"100000", 1, "100000", "99999"}, {"-3", 1, "-2", "0"},
                          // Past the range up leaves it; a text that is no figure is never read as 0.
                          {"150000", 1, "150000", "149999"},
                          {"abc", 10, "abc", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(spinUp(QString::fromLatin1(c.in), c.step), QString::fromLatin1(c.up));
        EXPECT_EQ(spinDown(QString::fromLatin1(c.in), c.step), QString::fromLatin1(c.down));
    }
    // The number of notices stops at 24, yet a larger number already there, such as 30, is left
    // alone rather than cut.
    EXPECT_EQ(noticesUp(QStringLiteral("23")), QStringLiteral("24"));
    EXPECT_EQ(noticesUp(QStringLiteral("24")), QStringLiteral("24"));
    EXPECT_EQ(noticesUp(QStringLiteral("30")), QStringLiteral("30"));
    EXPECT_EQ(dayMonth(QDate(2024, 3, 15)), QStringLiteral("15/03"));
    EXPECT_EQ(dayMonthDate(QStringLiteral("30/09"), 2024), QDate(2024, 9, 30));
    // The id is filled up to four digits, so 999 becomes "0999" and the items sort as texts in the
    // order of their numbers.
    EXPECT_EQ(alertTypeItem(999, QStringLiteral("X")), QStringLiteral("0999-X"));
    // The name runs from the first hyphen to the next, so "AFFITTO - RATA" is cut short and keeps
    // the blank before its own hyphen.
    EXPECT_EQ(alertTypeItemName(QStringLiteral("1081-AFFITTO - RATA")), QStringLiteral("AFFITTO "));
}

// A threshold takes its column's two decimals when its field is left: what
// the field shows then is what is stored (rounded half away from zero).
TEST_F(AlertsTest, ThresholdFiguresAreOneFigure) {
    TfrmMainAlert w(nullptr);
    // The window is shown because the figures are typed in as keys and must pass through the
    // fields' own handling.
    w.show();
    SensorsTab& t = *w.sensorsTab;
    ASSERT_TRUE(t.selectSensor(901));
    const struct {
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"12,345", "12,35", "12.35"}, {"12,344", "12,34", "12.34"}, {"-0,005", "-0,01", "-0.01"},
        {"1.250", "1,25", "1.25"}, {"7", "7", "7"},   // a typed point is the decimal comma
    };
    // The same cases run through both fields, each checked against its own column, so a mix-up of
    // minimum and maximum would show.
    for (QLineEdit* field : {t.eMinDi, t.eMagDi}) {
        const char* column = field == t.eMinDi ? "MIN_VALUE_ALERT" : "MAX_VALUE_ALERT";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(column) + " " + c.typed);
            // Selecting everything lets the first key replace the figure left by the case before.
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            QTest::keyClick(field, Qt::Key_Return);   // the field is left
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
            t.btConfermaSensori->click();
            // Both sides are compared as decimals, so 7 and 7.00 count as the same figure however
            // the column writes them.
            EXPECT_EQ(Decimal::fromVariant(
                          col(qPrintable(QStringLiteral("SELECT %1 FROM SENSORI WHERE ACCOUNT = 100 AND ID = 901")
                                             .arg(QLatin1String(column))))),
                      Decimal::fromString(QString::fromLatin1(c.stored)));
        }
    }
}

// Sensors: switching 901 off empties its associations and shows the list of
// the active sensors (never the battery); switching it on hides the list.
TEST_F(AlertsTest, SensorThresholds) {
    schema::UpdateDatabaseSchema(100);
    // Three other sensors are switched on, 907 among them, so the list has something to leave out
    // as well as something to show.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET ATTIVO = 'TRUE' WHERE ACCOUNT = 100 AND ID IN (900, 902, 907)"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET SENSORI_ASSOCIATI = '900' WHERE ACCOUNT = 100 AND ID = 901"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET ATTIVO = 'TRUE' WHERE ACCOUNT = 100 AND ID = 901"));
    TfrmMainAlert w(nullptr);
    w.show();
    SensorsTab& t = *w.sensorsTab;
    ASSERT_TRUE(t.selectSensor(901));
    t.sensoreAttivo(false);
    EXPECT_EQ(col("SELECT ATTIVO FROM SENSORI WHERE ACCOUNT = 100 AND ID = 901").toString(), QStringLiteral("FALSE"));
    // The stored '900' must be gone: switching the sensor off clears its associations to null, and
    // the user then chooses anew from the list.
    EXPECT_TRUE(col("SELECT SENSORI_ASSOCIATI FROM SENSORI WHERE ACCOUNT = 100 AND ID = 901").isNull());
    EXPECT_FALSE(t.clbSensoriAssociati->isHidden());
    QStringList names;
    // The sensor's id is kept in each item's user data; the visible text is not compared.
    for (int i = 0; i < t.clbSensoriAssociati->count(); ++i)
        names << t.clbSensoriAssociati->item(i)->data(Qt::UserRole).toString();
    // 901 is missing because it is now off, and 907 although it is on.
    EXPECT_EQ(names, (QStringList{"900", "902"}));
    // A tick is stored at once, without "Conferma": table and text field must both show 902
    // straight after it.
    t.clbSensoriAssociati->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(col("SELECT SENSORI_ASSOCIATI FROM SENSORI WHERE ACCOUNT = 100 AND ID = 901").toString(), QStringLiteral("902"));
    EXPECT_EQ(t.eSensoriAssociati->text(), QStringLiteral("902"));
    t.sensoreAttivo(true);
    // Switching must leave the query on sensor 901; if the cursor went back to the first row, the
    // next change would reach another sensor.
    EXPECT_EQ(t.sensors().field(QStringLiteral("ID")).toInt(), 901);
    EXPECT_EQ(t.sensors().field(QStringLiteral("ATTIVO")).toString(), QStringLiteral("TRUE"));
    EXPECT_TRUE(t.clbSensoriAssociati->isHidden());
    // Switching on hides the list but keeps the association chosen while the sensor was off.
    EXPECT_EQ(col("SELECT SENSORI_ASSOCIATI FROM SENSORI WHERE ACCOUNT = 100 AND ID = 901").toString(), QStringLiteral("902"));
    ASSERT_TRUE(t.selectSensor(907));
    EXPECT_TRUE(t.clbSensoriAssociati->isHidden());

    // Only 907 stays on, and it is never offered, so the list has no entry and the label says so.
    // The update goes past the tab, hence the call to refill it.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET ATTIVO = 'FALSE' WHERE ACCOUNT = 100 AND ID <> 907"));
    t.fillSensoriAssociati();
    EXPECT_EQ(t.lbSensoriAssociati->text(), QStringLiteral("NESSUN SENSORE ATTIVO"));
    EXPECT_TRUE(t.clbSensoriAssociati->isHidden());
}

// The thresholds keep what is stored and what is typed: a stored 29/02 in a
// year without it shows as itself (never the date of the sensor shown
// before) and stays stored when only a threshold changes; a threshold typed
// before the "ATTIVO" switch is stored with it; a number that is not one is
// refused in Italian. The panel names the sensor, its unit and its state.
TEST_F(AlertsTest, SensorThresholdsKeepWhatIsStoredAndTyped) {
    schema::UpdateDatabaseSchema(100);
    // 2026 is not a leap year, so the stored 29/02 has no date in the current year.
    Clock::set(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET DA_GG_MESE = '15/03', A_GG_MESE = '30/09' "
                                                 "WHERE ACCOUNT = 100 AND ID = 900"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET DA_GG_MESE = '29/02', A_GG_MESE = '31/10', "
                                                 "MIN_VALUE_ALERT = 2, ATTIVO = 'FALSE' WHERE ACCOUNT = 100 AND ID = 901"));
    // The year moves on to the next one that has the day: from 2026 to 2028. An empty text gives
    // an invalid date, not today's.
    EXPECT_EQ(SensorThresholds::shownDate(QStringLiteral("29/02"), 2026), QDate(2028, 2, 29));
    EXPECT_FALSE(SensorThresholds::shownDate(QString(), 2026).isValid());
    TfrmMainAlert w(nullptr);
    w.show();
    SensorsTab& t = *w.sensorsTab;
    // Column and id are put into the text of the query. The pointer from qPrintable lasts only to
    // the end of the statement, long enough for col to read it.
    auto sensorCol = [](const char* column, int id) {
        return col(qPrintable(QStringLiteral("SELECT %1 FROM SENSORI WHERE ACCOUNT = 100 AND ID = %2").arg(QLatin1String(column)).arg(id)));
    };
    // Sensor 900 is shown first on purpose: if the 29/02 of sensor 901 could not be set, the field
    // would still show 15/03.
    ASSERT_TRUE(t.selectSensor(900));
    EXPECT_EQ(t.dtpDaDataSens->date(), QDate(2026, 3, 15));
    ASSERT_TRUE(t.selectSensor(901));
    // Day and month are checked without the year, because the table stores only those two.
    EXPECT_EQ(t.dtpDaDataSens->date().day(), 29);
    EXPECT_EQ(t.dtpDaDataSens->date().month(), 2);
    EXPECT_EQ(t.dtpDaDataSens->text(), QStringLiteral("29/02"));
    EXPECT_EQ(t.eSensore->text(), sensorCol("NOME", 901).toString());
    EXPECT_EQ(t.eUM->text(), sensorCol("UM", 901).toString());
    EXPECT_TRUE(t.eSensore->isReadOnly());
    EXPECT_TRUE(t.eUM->isReadOnly());
    EXPECT_FALSE(t.imgSensAttivo->pixmap().isNull());
    EXPECT_EQ(t.imgSensAttivo->toolTip(), QStringLiteral("NON ATTIVO"));

    // "Minore di" up by one with its spin button, then "Conferma": the period stays.
    EXPECT_EQ(t.eMinDi->text(), QStringLiteral("2"));
    // The button is found by its object name, so renaming it in the tab breaks this test.
    t.sbMinDi->findChild<QToolButton*>(QStringLiteral("sbMinDiSu"))->click();
    EXPECT_EQ(t.eMinDi->text(), QStringLiteral("3"));
    t.btConfermaSensori->click();
    EXPECT_EQ(Decimal::fromVariant(sensorCol("MIN_VALUE_ALERT", 901)), Decimal(3));
    // Trimmed so that blanks filling up the column do not matter. The period must come back as it
    // was read, though only the threshold was changed.
    EXPECT_EQ(sensorCol("DA_GG_MESE", 901).toString().trimmed(), QStringLiteral("29/02"));
    EXPECT_EQ(sensorCol("A_GG_MESE", 901).toString().trimmed(), QStringLiteral("31/10"));

    // A threshold typed, then the switch: both are stored, and shown.
    t.eMagDi->clear();
    QTest::keyClicks(t.eMagDi, QStringLiteral("35,5"));
    // "Conferma" is not pressed: the switch must carry the typed 35,5 with it, or reading the
    // sensor again would lose it.
    t.tsSensoreAttivo->click();
    EXPECT_EQ(sensorCol("ATTIVO", 901).toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(Decimal::fromVariant(sensorCol("MAX_VALUE_ALERT", 901)), Decimal::fromString(QStringLiteral("35.5")));
    EXPECT_EQ(t.eMagDi->text(), QStringLiteral("35,5"));
    EXPECT_EQ(t.imgSensAttivo->toolTip(), QStringLiteral("ATTIVO"));

    // The commonest slip typed fast, a doubled comma: the second comma is
    // refused and told naming the field, the keys after it continue the
    // figure, and "Conferma" stores the figure typed less the slip.
    t.eMagDi->clear();
    QTest::keyClicks(t.eMagDi, QStringLiteral("12"));
    t.btConfermaSensori->click();
    // A known value is stored first, so that the 35.5 found further down can only come from the
    // figure typed in between.
    ASSERT_EQ(Decimal::fromVariant(sensorCol("MAX_VALUE_ALERT", 901)), Decimal(12));
    prompter->messages.clear();
    t.eMagDi->setFocus();
    t.eMagDi->selectAll();
    // The keys are 3, 5, comma, comma, 5. Refusing only the second comma leaves "35,5"; dropping
    // the keys after it would leave "35,".
    QTest::keyClicks(t.eMagDi, QStringLiteral("35,,5"));
    EXPECT_EQ(t.eMagDi->text(), QStringLiteral("35,5"));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Maggiore di»"))) << prompter->lastMessage().toStdString();
    t.btConfermaSensori->click();
    EXPECT_EQ(Decimal::fromVariant(sensorCol("MAX_VALUE_ALERT", 901)), Decimal::fromString(QStringLiteral("35.5")));
    EXPECT_EQ(t.eMagDi->text(), QStringLiteral("35,5"));

    // What is not a number is refused at once naming its field, typed or
    // pasted, and nothing is stored.
    prompter->messages.clear();
    t.eMinDi->clear();
    QTest::keyClicks(t.eMinDi, QStringLiteral("tre"));
    EXPECT_EQ(t.eMinDi->text(), QString());
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Numero non valido in «Minore di»")));
    QApplication::clipboard()->setText(QStringLiteral("tre"));
    t.eMinDi->paste();
    // Lets pending events run, so that a message raised after the paste is there before it is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(t.eMinDi->text(), QString());
    EXPECT_EQ(prompter->lastMessage(),
              QStringLiteral("Numero non valido in «Minore di»: \"tre\" non è un numero. Il campo tiene il suo valore."));
    t.btConfermaSensori->click();
    // Confirming with the field empty must leave the stored 3 in place; "Annulla" then brings it
    // back into the field.
    EXPECT_EQ(Decimal::fromVariant(sensorCol("MIN_VALUE_ALERT", 901)), Decimal(3));
    t.btAnnullaSensori->click();
    EXPECT_EQ(t.eMinDi->text(), QStringLiteral("3"));
}

// The manual editor: a missing due date is listed; a type name with a
// hyphen is stored up to it; a new alert is typed in by hand and active.
TEST_F(AlertsTest, ManualAlertEditor) {
    TfrmAlert f(nullptr);
    // The state is set before the window is shown, so that it opens for a new alert.
    f.frmSTATO = QStringLiteral("INSERIMENTO");
    f.show();
    // The two types from SetUp, which have TABELLA = ALERT; the types of the owners' deadlines are
    // not offered.
    EXPECT_EQ(f.cbTipoAlert->count(), 2);   // only the types for hand-typed alerts
    f.eDescrizione->setText(QStringLiteral("Affitto magazzino"));
    f.dbAziendaNome->setCurrentIndex(f.dbAziendaNome->findData(LandEstate::kRossi));
    const int i = f.cbTipoAlert->findText(QStringLiteral("1081-AFFITTO - RATA"));
    ASSERT_GE(i, 0);
    f.cbTipoAlert->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it for the editor's handler to run.
    emit f.cbTipoAlert->activated(i);
    f.accept();
    // The missing date is named in the message and the window stays open with what was typed.
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("- Data Scadenza\r\n")));
    EXPECT_TRUE(f.isVisible());
    f.dtpDataScadenza->setDate(day(5, 25));
    // The box shows the days between today and the due date without a sign: 25 May and 5 May both
    // lie ten days from 15 May.
    EXPECT_EQ(f.egg->text(), QStringLiteral("10"));
    f.dtpDataScadenza->setDate(day(5, 5));
    EXPECT_EQ(f.egg->text(), QStringLiteral("10"));
    f.accept();
    // The columns are joined into one text for a single comparison. The type's name is cut at its
    // hyphen and stored without the blank after AFFITTO, and the owner is the fixed pair ALERT and
    // 999.
    EXPECT_EQ(col("SELECT TIPO_ALERT || '|' || ID_TIPO_ALERT || '|' || FROM_TABLE || '|' || FROM_ID || '|' || ATTIVO "
                  "FROM ALERT WHERE ACCOUNT = 100 AND DESCRIZIONE = 'Affitto magazzino'")
                  .toString(),
              QStringLiteral("AFFITTO|1081|ALERT|999|TRUE"));
}

// Every statement of the window stays inside the account.
TEST_F(AlertsTest, StatementsStayInTheAccount) {
    // An alert of account 200, due before today and active: it would appear in the list and the
    // expired chart if a statement forgot the account.
    addAlert(50, 1080, "FATTURA", "ALERT", 999, day(5, 1), "altro", "TRUE", 9001, 200);
    // Created before the window, so that the statements of its opening are watched too.
    TenantCheck check;
    TfrmMainAlert w(nullptr);
    // The results of these two calls are not used; they are run for their statements, which the
    // window alone might not issue.
    alertChartCounts(day(5, 15));
    alertPrintRows(AlertFilter::atStart(day(5, 15)), AlertPrint::PerAlert, day(5, 15));
    EXPECT_FALSE(listed(w).contains(50));
    EXPECT_TRUE(check.findings().isEmpty()) << check.report().toStdString();
}

// Describes the manual editor to the shared editor tests: how to prepare the data, open and fill
// the window, and read what was stored. The functions keep no state of their own, and the editor
// works in account 100 beside a populated account 200.
ORV_EDITOR_CONTRACT(manualAlert) {
    EditorCase c;
    c.name = QStringLiteral("TfrmAlert");
    c.prepare = [] {
        Clock::set(QDateTime(LandEstate::today(), QTime(10, 0)));
        LandEstate::build(100);
        LandEstate::buildOther(200);
        // One type for each account. The one of account 200 carries the mark of the other account
        // in its name, so that it can be recognised where it does not belong.
        insertRow(QStringLiteral("TIPO_ALERT"), {{"ID", 1080}, {"ACCOUNT", 100}, {"NOME", "FATTURA"}, {"TABELLA", "ALERT"}});
        insertRow(QStringLiteral("TIPO_ALERT"), {{"ID", 1090}, {"ACCOUNT", 200}, {"NOME", kOtherAccountMark},
                                                 {"TABELLA", "ALERT"}});
    };
    // The new editor is given to the owner widget, which deletes it as its Qt parent. The state is
    // set before it is returned, ready for a new alert.
    c.open = [](QWidget* owner) -> EditorForm* {
        auto* e = new TfrmAlert(owner);
        e->frmSTATO = QStringLiteral("INSERIMENTO");
        return e;
    };
    // Fills the type's id and name directly into their fields instead of choosing it in the list,
    // and sets the other fields an alert needs.
    c.fill = [](EditorForm* f) {
        auto* e = static_cast<TfrmAlert*>(f);
        e->eDescrizione->setText(QStringLiteral("Scadenza contratto"));
        e->dbAziendaNome->setCurrentIndex(e->dbAziendaNome->findData(LandEstate::kRossi));
        e->eIDTipoAlert->setText(QStringLiteral("1080"));
        e->eDescTipoAlert->setText(QStringLiteral("FATTURA"));
        e->dtpDataScadenza->setDate(QDate(2024, 6, 1));
    };
    // Counts the alerts of account 100, so a stored alert shows as a higher number and a refused
    // or failed one leaves it unchanged.
    c.committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = 100")).toInt();
    };
    // Ids and names of the other account's types in one text: a renamed, added or deleted row
    // there changes it.
    c.otherRows = [] {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT LIST(ID || ':' || NOME) FROM TIPO_ALERT WHERE ACCOUNT = 200"))
            .toString();
    };
    c.failTable = QStringLiteral("ALERT");
    c.upgraded = true;
    return c;
}

// Pictures of the alerts window with both charts and of the deadline print,
// kept in docs/screenshots. Run with ORV_SCREENSHOTS set, under Xvfb.
TEST_F(AlertsTest, Screenshots) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    const QString out = QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/");
    // One alert already due, one due within fifteen days and one in September, so that the
    // pictures show both charts filled and several types.
    addAlert(10, alert::BolloAttrezzatura, "BOLLO", "ATTREZZATURE", 2603, day(5, 2), "Botte tre");
    addAlert(11, 1080, "FATTURA", "ALERT", 999, day(5, 28), "Fattura concime");
    addAlert(12, alert::PatentinoOperatore, "SCADENZA PATENTINO FITOSANITARI", "OPERATORI", 2502, day(9, 30),
             "Bianchi Luca");
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ALERT SET IMPORTO = 480.00, NOTE = 'Rata semestrale' WHERE ID = 11"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET ATTIVO = 'TRUE', MIN_VALUE_ALERT = 2, "
                                                 "MAX_VALUE_ALERT = 35 WHERE ACCOUNT = 100 AND ID IN (900, 902)"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE SENSORI SET ATTIVO = 'FALSE', MAX_VALUE_ALERT = 90, "
                                                 "SENSORI_ASSOCIATI = '900', DA_GG_MESE = '01/04', A_GG_MESE = '30/09' "
                                                 "WHERE ACCOUNT = 100 AND ID = 901"));
    TfrmMainAlert w(nullptr);
    w.resize(1366, 728);
    w.tabs->setCurrentIndex(0);
    w.show();
    // Lets layout and painting finish, so that the picture shows the page just selected; the same
    // is done before each of the next two.
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("alerts-window.png")));
    w.tabs->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("alerts-types.png")));
    w.tabs->setCurrentIndex(2);
    w.sensorsTab->selectSensor(901);
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(out + QStringLiteral("alerts-sensors.png")));
    w.close();

    reports::ReportModule& m = reports::MDBReport();
    m.query(QStringLiteral("SQLStampaAlert"))
        .setRows(alertPrintRows(AlertFilter::atStart(day(5, 15)), AlertPrint::PerScadenza, day(5, 15)));
    reports::Report& rep = m.report(QStringLiteral("ppStampaAlert"));
    rep.parameters = reports::letterhead();
    rep.loadFromFile(kAlertTemplate);
    const reports::RenderedReport r = rep.render();
    ASSERT_GT(r.pageCount(), 0);
    // Dots per inch; a side in millimetres is divided by 25.4 and multiplied by this, so 210 mm
    // become 826 pixels.
    const double dpi = 100;
    const QPageLayout pl = reports::ReportEngine::pageLayout(*r.layout);
    const QSizeF mm = pl.fullRect(QPageLayout::Millimeter).size();
    QImage page(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // A new QImage holds no defined content, so the paper is painted white before the print goes
    // onto it.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved; it must not still be at work
        // on it then.
        QPainter p(&page);
        reports::ReportEngine::paint(r, p, dpi, 0, 0);
    }
    ASSERT_TRUE(page.save(out + QStringLiteral("alerts-print-scadenze.png")));
}

// The list is read once, as far as its first screen, by the engine under the
// filter; read on, it gives the rows the whole list filtered here gave, in
// their order, under each filter, past one screen.
TEST_F(AlertsTest, TheListReadsItsFirstScreenOnceAndTheSameRowsAsBefore) {
    // 260 alerts, ids 100 to 359, spread over types, states, companies and the months of 2024. The
    // day never passes 28, so each date exists in February too. Every fifth alert is off, which
    // leaves 208 active ones, more than one screen.
    for (int i = 0; i < 260; ++i)
        addAlert(100 + i, i % 3 ? 1080 : 1081, i % 3 ? "FATTURA" : "AFFITTO - RATA", "ALERT", 999,
                 day(1 + i % 12, 1 + i % 28), i % 2 ? "Fattura" : "Rata", i % 5 ? "TRUE" : "FALSE",
                 i % 4 ? LandEstate::kRossi : LandEstate::kBianchi);
    int listReads = 0;
    // Counts only the statements that read the list, known by their FROM clause, so the window's
    // other reads on opening do not matter. A changed table alias in the list's SQL would make
    // this count 0.
    db::setStatementTrace([&](const QString&, const QString& sql, const QVariantMap&) {
        listReads += sql.contains(QLatin1String("FROM ALERT AL")) ? 1 : 0;
    });
    TfrmMainAlert w(nullptr);
    db::setStatementTrace({});
    EXPECT_EQ(listReads, 1);
    // Rows loaded so far, not rows found: at most 100 of more than 200, with the rest still to be
    // fetched.
    EXPECT_LE(w.alerts().count(), 100);
    EXPECT_TRUE(w.alerts().canFetchMore());

    // Before: every alert of the account read, the filter applied here.
    const QString all = MDBData().create(QStringLiteral("SQLAlert"))->def().sql;
    // Gives the expected rows by a second way: every alert of the account is read and
    // AlertFilter::matches decides on each record. The engine's conditions and this function must
    // agree, so a change to one needs the same change to the other.
    auto before = [&](const AlertFilter& f) {
        QList<qint64> ids;
        QSqlQuery q = MDBData().read(DbRole::Main, all, {{QStringLiteral("ACCOUNT"), 100}, {QStringLiteral("OGGI"), day(5, 15)}});
        while (q.next())
            if (f.matches(q.record(), day(5, 15)))
                ids << q.value(QStringLiteral("ID")).toLongLong();
        return ids;
    };
    struct Case {
        const char* name;
        std::function<void(TfrmMainAlert&)> set;
    };
    const Case cases[] = {
        {"at start", [](TfrmMainAlert&) {}},
        {"all states", [](TfrmMainAlert& w) { w.rbTuttiSTATO->setChecked(true); }},
        {"not active, expired", [](TfrmMainAlert& w) {
             w.rbNONAttivi->setChecked(true);
             w.rbScaduti->setChecked(true);
         }},
        {"not expired", [](TfrmMainAlert& w) { w.rbNonScaduti->setChecked(true); }},
        {"due within 40 days", [](TfrmMainAlert& w) {
             w.rbScadTRA->setChecked(true);
             w.seGG->setValue(40);
         }},
        {"company", [](TfrmMainAlert& w) {
             w.cbFilterByAziendaAlert->setCurrentIndex(w.cbFilterByAziendaAlert->findData(LandEstate::kBianchi));
         }},
        {"type", [](TfrmMainAlert& w) { w.cbTipoAlert->setCurrentIndex(w.cbTipoAlert->findData(1081)); }},
        {"description", [](TfrmMainAlert& w) { w.cbDescrizione->setCurrentText(QStringLiteral("Fattura")); }},
        {"two years", [](TfrmMainAlert& w) { w.dtpAData->setDate(day(12, 31, 2025)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.resetFiltro();
        w.rbAttivi->setChecked(true);
        w.dtpAData->setDate(day(12, 31));
        c.set(w);
        w.FiltraAlert();
        // Without this the grid would hold only its first screen, and a longer result would not
        // match the full list.
        w.alerts().fetchAll();
        QList<qint64> ids;
        auto* m = static_cast<DBGridModel*>(w.DBGAlert->model());
        // Not sorted, unlike listed(): the order of the rows is part of what is compared.
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->value(r, QStringLiteral("ID")).toLongLong();
        // The filter is read back from the window, so both ways work with exactly what the
        // controls say.
        const QList<qint64> was = before(w.filter());
        EXPECT_EQ(ids, was);
        // Two empty lists would also be equal; this makes sure that each filter really finds
        // something.
        EXPECT_FALSE(was.isEmpty());
    }
}

} } // namespace ORV_FILE_NS
