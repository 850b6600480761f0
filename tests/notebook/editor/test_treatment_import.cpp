// What the import of an app treatment and its later editing keep in the
// notebook: the app's day of each place, every unload (one the plan did not
// foresee too), the planned land and no other company's plots; undoing an
// import touches only the imported treatment.
#include "AppPeer.h"
#include "EditorFixture.h"
#include "NotebookPictures.h"

#include "data/Db.h"
#include "estate/NotebookEstate.h"
#include "events/TreatmentEvents.h"
#include "notebook/appimport/AppTreatments.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeSteps.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using notebook::TreatmentEditorLogic;

namespace {

class ImportTest : public EditorTest {
protected:
    // A committed plan of the copper product on the given plots (1 kg/ha),
    // and the app user 7001 of company A who executes it.
    qint64 plan(const QList<qint64>& plots) {
        auto g = opened(QStringLiteral("PROGRAMMATO"));
        tickPlots(*g, plots);
        g->chooseFito(EditorEstate::kFito);
        g->panel.qtaHa = QStringLiteral("1");
        g->panel.qtaTot = g->lbSuperficieHA();
        EXPECT_TRUE(g->inserisciModifica(QStringLiteral("FORM"), QStringLiteral("OK;OK;OK")));
        EXPECT_TRUE(g->confermaTrattamento());
        unit->commit();
        unit.reset();
        if (!user) {
            user = peer.user(7001, EditorEstate::kCompanyA);
            MDBData().write(DbRole::Main, QStringLiteral("UPDATE UTENTE SET ID_UTENTE_ACC_APP = 77 WHERE ID = 7001"));
            MDBData().write(DbRole::Main,
                            QStringLiteral("UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 77 WHERE ACCOUNT = 100 AND ID = :ID"),
                            {{QStringLiteral("ID"), EditorEstate::kOperator}});
        }
        return g->IDTratta;
    }
    void executed(qint64 planned, qint64 place, const QDate& day) {
        peer.clock(900, user, 101, place, QDateTime(day, QTime(8, 0)), planned);
    }
    qint64 unloaded(qint64 planned, qint64 product, const char* qty, qint64 place = 0, bool ferti = false) {
        QVariantMap more{{ferti ? QStringLiteral("FERTILIZZANTE") : QStringLiteral("FITOFARMACO"), product},
                         {QStringLiteral("QUANTITA"), QString::fromLatin1(qty)},
                         {QStringLiteral("TRATTAMENTO_PROGRAMMATO"), planned}};
        if (place)
            more.insert(QStringLiteral("LUOGO"), place);
        return peer.event(701, user, QDateTime(QDate(2024, 5, 17), QTime(7, 0)), more);
    }
    // The app editor on the plan, its land checked again.
    std::unique_ptr<TreatmentEditorLogic> openApp(qint64 planned) {
        unit = std::make_unique<UnitOfWork>();
        auto a = std::make_unique<TreatmentEditorLogic>();
        a->daCHI = QStringLiteral("APP");
        a->frmSTATO = QStringLiteral("MODIFICA");
        a->IDTratta = planned;
        a->dataOrigTP = EditorEstate::today();
        a->open();
        a->imgRefreshTRClick();
        // Who executed it, as the office completes it.
        a->chooseExecutingCompany(EditorEstate::kCompanyA);
        a->operatori.checked = {EditorEstate::kOperator};
        a->condizioni = QStringLiteral("SOLEGGIATO");
        return a;
    }
    // Imported and committed, every question answered yes.
    void import(qint64 planned) {
        auto a = openApp(planned);
        prompter->answers = {true, true, true, true};
        ASSERT_TRUE(a->confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit->commit();
        unit.reset();
    }
    std::unique_ptr<TreatmentEditorLogic> reopen(qint64 treatment) {
        unit = std::make_unique<UnitOfWork>();
        auto m = std::make_unique<TreatmentEditorLogic>();
        m->frmSTATO = QStringLiteral("MODIFICA");
        m->IDTratta = treatment;
        m->open();
        return m;
    }
    // "farm:DATA:DATA_QDC" of the register rows of a treatment, by farm.
    static QStringList days(qint64 treatment) {
        QSqlQuery q = MDBData().read(DbRole::Main,
                                     QStringLiteral("SELECT PODERI_IDS, DATA, DATA_QDC FROM TRATTAMENTI "
                                                    "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T ORDER BY PODERI_IDS, ID"),
                                     {{QStringLiteral("T"), treatment}});
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + QLatin1Char(':') + q.value(1).toDate().toString(Qt::ISODate) +
                       QLatin1Char(':') + q.value(2).toDate().toString(Qt::ISODate);
        return out;
    }
    static int stamped(qint64 planned) {
        return MDBData()
            .scalar(DbRole::Main,
                    QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND TRATTAMENTO_PROGRAMMATO = :T "
                                   "AND TP_IMPORTATO IS NOT NULL"),
                    {{QStringLiteral("T"), planned}})
            .toInt();
    }

    AppPeer peer;
    qint64 user = 0;
};

} // namespace

// The check pass reads the app's days of every place at once: the same days
// as the read place by place, the latest of a place clocked twice, none for
// a place without events.
TEST_F(ImportTest, TheDaysOfEveryPlaceInOneReadAreThoseReadPlaceByPlace) {
    const qint64 planned = plan({EditorEstate::kPlot11, EditorEstate::kPlot21});
    executed(planned, EditorEstate::kPlace1, QDate(2024, 5, 19));
    executed(planned, EditorEstate::kPlace1, QDate(2024, 5, 17));
    executed(planned, EditorEstate::kPlace2, QDate(2024, 5, 18));
    const QHash<qint64, QDate> all = events::lastExecutionDays(planned);
    EXPECT_EQ(all.value(EditorEstate::kPlace1), QDate(2024, 5, 19));
    for (qint64 place : {qint64(EditorEstate::kPlace1), qint64(EditorEstate::kPlace2), qint64(999999)}) {
        const std::optional<QDate> one = events::lastExecutionDay(planned, place);
        EXPECT_EQ(all.contains(place), one.has_value()) << place;
        if (one) {
            EXPECT_EQ(all.value(place), *one) << place;
        }
    }
}

// The app treated place 1 on the 17th and place 2 on the 18th: the notebook
// keeps both days through a reopening that changes only a note, and through a
// change of land the app's days come back from the imported events; a new
// date for the whole treatment is the one change that moves them.
TEST_F(ImportTest, ReopeningKeepsTheDaysOfEachPlace) {
    const qint64 planned = plan({EditorEstate::kPlot11, EditorEstate::kPlot21});
    executed(planned, EditorEstate::kPlace1, QDate(2024, 5, 17));
    executed(planned, EditorEstate::kPlace2, QDate(2024, 5, 18));
    unloaded(planned, EditorEstate::kFito, "0.9");
    import(planned);
    const QStringList appDays{QStringLiteral("1:2024-05-17:2024-05-17"), QStringLiteral("2:2024-05-18:2024-05-18")};
    ASSERT_EQ(days(planned), appDays);
    // The register put farm 2's row under another notebook day.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE TRATTAMENTI SET DATA_QDC = '2024-05-19' "
                                                 "WHERE ACCOUNT = 100 AND PODERI_IDS = '2'"));
    const QStringList kept{QStringLiteral("1:2024-05-17:2024-05-17"), QStringLiteral("2:2024-05-18:2024-05-19")};

    {
        auto m = reopen(planned);
        EXPECT_FALSE(m->confirmVisible);   // the check pass is asked for
        m->note = QStringLiteral("rivisto in ufficio");
        m->operatori.checked = {EditorEstate::kOperator};
        m->imgRefreshTRClick();
        ASSERT_TRUE(m->confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit->commit();
        unit.reset();
    }
    EXPECT_EQ(days(planned), kept);

    {
        // Plot 22 added: the land changed, each place takes the app's day.
        auto m = reopen(planned);
        m->appezza.checked.insert(EditorEstate::kPlot22);
        m->updatePlantationArea();
        m->imgRefreshTRClick();
        ASSERT_TRUE(m->confermaTrattamento()) << prompter->lastMessage().toStdString();
        unit->commit();
        unit.reset();
    }
    EXPECT_EQ(days(planned), appDays);

    {
        // One date for the whole treatment.
        auto m = reopen(planned);
        m->dataUnica = true;
        m->dtpDataChange(QDate(2024, 5, 16));
        m->imgRefreshTRClick();
        ASSERT_TRUE(m->confermaTrattamento()) << prompter->lastMessage().toStdString();
        EXPECT_EQ(days(planned), (QStringList{QStringLiteral("1:2024-05-16:2024-05-16"),
                                              QStringLiteral("2:2024-05-16:2024-05-16")}));
        unit->rollback();
    }
}

// An unload of a product the plan does not hold, and a planned product
// unloaded on a place the plan does not name, are told with the anomalies:
// refused, nothing is stamped; accepted, the fertiliser is a line of the
// notebook and every unload is stamped.
TEST_F(ImportTest, AnUnforeseenUnloadIsToldAndImported) {
    const qint64 planned = plan({EditorEstate::kPlot11});
    executed(planned, EditorEstate::kPlace1, QDate(2024, 5, 17));
    unloaded(planned, EditorEstate::kFito, "0.6", EditorEstate::kPlace1);
    unloaded(planned, EditorEstate::kFito, "0.2", EditorEstate::kPlace2);
    unloaded(planned, EditorEstate::kFerti, "50", EditorEstate::kPlace1, true);

    {
        auto a = openApp(planned);
        prompter->answers = {true, false};   // the import yes, the anomalies no
        EXPECT_FALSE(a->confermaTrattamento());
        const QString anomalies = prompter->questions.last();
        EXPECT_TRUE(anomalies.contains(QStringLiteral("- Prodotti SCARICATI che NON sono nel Trattamento Programmato\r\n"
                                                      "  e che verranno IMPORTATI\r\n\r\nCONCIME\r\n")))
            << anomalies.toStdString();
        EXPECT_TRUE(anomalies.contains(
            QStringLiteral("- Prodotti SCARICATI su LUOGHI NON PREVISTI\r\n\r\nRAMATO BLU (LUOGO2)\r\n")))
            << anomalies.toStdString();
        unit->rollback();
        unit.reset();
    }
    EXPECT_EQ(stamped(planned), 0);

    import(planned);
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT FITO_FERTI, SUM(QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = 100 "
                                                "AND ID_TRATTAMENTO = :T GROUP BY 1 ORDER BY 1"),
                                 {{QStringLiteral("T"), planned}});
    QStringList got;
    while (q.next())
        got << q.value(0).toString().trimmed() + QLatin1Char('=') + Decimal::fromVariant(q.value(1)).toString(3);
    EXPECT_EQ(got, (QStringList{QStringLiteral("FERTI=50.000"), QStringLiteral("FITO=0.800")}));
    EXPECT_EQ(stamped(planned), 4);   // the clock row and the three unloads
}

// An unload of a product the account does not have refuses the import with
// the product's id; nothing is stamped.
TEST_F(ImportTest, AnUnloadOfAnUnknownProductRefusesTheImport) {
    const qint64 planned = plan({EditorEstate::kPlot11});
    executed(planned, EditorEstate::kPlace1, QDate(2024, 5, 17));
    unloaded(planned, EditorEstate::kFito, "0.6");
    unloaded(planned, 9876, "1");
    auto a = openApp(planned);
    prompter->answers = {true, true, true};
    EXPECT_FALSE(a->confermaTrattamento());
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("9876"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("Importazione Impossibile.")));
    unit->rollback();
    unit.reset();
    EXPECT_EQ(stamped(planned), 0);
}

// A plan on company A's plot 21 executed on place 2, where company B has
// plots of the same crop: only the planned plot is treated, and the dose per
// hectare is the unloaded quantity over its hectares.
TEST_F(ImportTest, AnEventWithoutPlotsTreatsOnlyThePlannedLand) {
    const qint64 planned = plan({EditorEstate::kPlot21});
    executed(planned, EditorEstate::kPlace2, QDate(2024, 5, 17));
    unloaded(planned, EditorEstate::kFito, "0.6");
    {
        auto a = openApp(planned);
        EXPECT_EQ(a->appezza.checked, (QSet<qint64>{EditorEstate::kPlot21}));
        // A plot the user ticks on purpose counts.
        a->appezza.checked.insert(EditorEstate::kPlot22);
        a->updatePlantationArea();
        EXPECT_EQ(a->lbSuperficieHA(), QStringLiteral("0,40"));
        unit->rollback();
        unit.reset();
    }
    import(planned);
    QSqlQuery q = MDBData().read(DbRole::Main,
                                 QStringLiteral("SELECT AZIENDA_ID, APPEZZAMENTI_IDS, QTA_HA, QTA_TOT FROM TRATTAMENTI "
                                                "WHERE ACCOUNT = 100 AND ID_TRATTAMENTO = :T"),
                                 {{QStringLiteral("T"), planned}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), EditorEstate::kCompanyA);
    EXPECT_EQ(q.value(1).toString().trimmed(), QString::number(EditorEstate::kPlot21));
    EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(3), QStringLiteral("2.000"));
    EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(3), QStringLiteral("0.600"));
    EXPECT_FALSE(q.next());
}

// An older database where a recorded treatment took the id of a plan from
// its own table's generator: the upgrade gives the plan an id of its own
// (its events follow), and undoing the plan's import later leaves the
// recorded treatment in the notebook.
TEST_F(ImportTest, UndoingTheImportOfARenumberedPlanLeavesTheRecordedTreatment) {
    const qint64 old = plan({EditorEstate::kPlot11});
    estate::Writer w(100);
    estate::notebook::treatmentRow(w, QDate(2024, 5, 2),
                                   {{"ID_TRATTAMENTO", old}, {"NOME", "Concimazione di maggio"},
                                    {"AZIENDA_ID", EditorEstate::kCompanyA}, {"QTA_TOT", "1"}});
    executed(old, EditorEstate::kPlace1, QDate(2024, 5, 17));
    unloaded(old, EditorEstate::kFito, "0.6");

    const QSqlDatabase db = MDBData().main();
    schema::SchemaUpgrade(db, 100).findVersion();
    db::inTransaction(db, [&] {
        db::exec(db, QStringLiteral("DELETE FROM VERSIONE_DB WHERE VERSIONE >= 133"));
        db::exec(db, QStringLiteral("INSERT INTO VERSIONE_DB VALUES (133, 'test', 'test', '')"));
    });
    for (const auto& step : schema::upgradeSteps())
        if (step.number == 133)
            schema::SchemaUpgrade(db, 100).run({step});
    const qint64 planned =
        MDBData()
            .scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID_TRATTAMENTO) FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100"))
            .toLongLong();
    ASSERT_NE(planned, old);
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = 100 AND "
                                                       "TRATTAMENTO_PROGRAMMATO = :T"),
                          {{QStringLiteral("T"), planned}})
                  .toInt(),
              2);

    import(planned);
    notebook::AppTreatmentsLogic tab;
    tab.from = QDate(2024, 1, 1);
    tab.to = QDate(2024, 12, 31);
    tab.imported = notebook::AppTreatmentsLogic::Imported::All;
    tab.filtraEventiAPP();
    ASSERT_NE(tab.selected(), nullptr);
    ASSERT_EQ(tab.selected()->planned, planned);
    prompter->answers = {true};
    ASSERT_TRUE(tab.ModificaStatoAPP(QStringLiteral("NON IMPORTATO")));
    EXPECT_TRUE(days(planned).isEmpty());
    EXPECT_EQ(days(old), QStringList{QStringLiteral(":2024-05-02:2024-05-02")});
}

// The demo estate's recorded and planned treatments never share an id, so
// undoing a plan's import can only touch that plan's rows.
TEST(DemoTreatments, RecordedAndPlannedTreatmentsHaveIdsOfTheirOwn) {
    NotebookDemo demo(QDate(2024, 6, 20));
    const QVariant shared = MDBData().scalar(
        DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM TRATTAMENTI_PROG p WHERE p.ACCOUNT = 100 AND EXISTS "
                                     "(SELECT 1 FROM TRATTAMENTI t WHERE t.ACCOUNT = 100 AND "
                                     "t.ID_TRATTAMENTO = p.ID_TRATTAMENTO)"));
    EXPECT_EQ(shared.toInt(), 0);
    EXPECT_GT(MDBData()
                  .scalar(DbRole::Main, QStringLiteral("SELECT COUNT(DISTINCT ID_TRATTAMENTO) FROM TRATTAMENTI_PROG "
                                                       "WHERE ACCOUNT = 100"))
                  .toInt(),
              1);
}

} } // namespace ORV_FILE_NS
