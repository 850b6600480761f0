// The regulation tab: its list of groups and filters, the guarded delete,
// the yearly copy; the consortia tab; the harvest window's frame.
#include "HarvestFixture.h"
#include "TenantCheck.h"

#include "data/NamedQuery.h"
#include "harvest/regulations/ConsortiaTab.h"
#include "harvest/regulations/DisciplinareLogic.h"
#include "harvest/window/AppWeightsTab.h"
#include "harvest/deliveries/HarvestRegisterTab.h"
#include "harvest/window/HarvestStatsTab.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/regulations/RegulationListLogic.h"
#include "harvest/regulations/RegulationTab.h"
#include "harvest/ripening/RipeningTab.h"
#include "harvest/scions/ScionsTab.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

namespace {

// Groups are stored through the editor's logic, and the table is read with SQL where a test has to
// see the rows themselves, so that the list or the copy being tested is not its own witness.
class RegulationListTest : public HarvestTest {
protected:
    // A group of the year through the editor's logic: every plot of the
    // variety; the group id.
    qint64 storeGroup(const QString& name, int variety, int year = 2024, const QString& reduced = QStringLiteral("0")) {
        // Local lists and logic: each call is an editor of its own, and the group's id is all that
        // the caller gets from it.
        QListWidget farms, plots;
        DisciplinareLogic l(&farms, &plots);
        l.startInsert();
        // After startInsert, which sets the year itself, and before the crop type and the variety,
        // whose choice works out the surfaces by the plots' age in this year.
        l.anno = QString::number(year);
        l.descrizione = name;
        l.consorzio = HarvestEstate::consortium("PROSECCO DOC");
        l.denominazione = QStringLiteral("DOC");
        l.chooseCropType(HarvestEstate::kVite);
        l.chooseVariety(variety);
        l.base = {QStringLiteral("100"), QStringLiteral("60"), reduced, QStringLiteral("50")};
        // Not an ASSERT, which cannot be used in a function that returns a value. After a failed
        // save the id is returned all the same, and the test goes on.
        EXPECT_TRUE(l.save()) << prompter->lastMessage().toStdString();
        return l.groupId;
    }
    static QList<qint64> groupsOfYear(int year) {
        QList<qint64> out;
        // DISTINCT because a group is stored as one row per plot.
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     QStringLiteral("SELECT DISTINCT ID_RAGGRUPPAMENTO FROM DISCIPLINARE "
                                                    "WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = :Y ORDER BY 1"),
                                     {{QStringLiteral("Y"), year}});
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }
    static QStringList namesOfYear(int year) {
        QStringList out;
        // Groups that share a name come out once, so this list can be shorter than that of
        // groupsOfYear.
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     QStringLiteral("SELECT DISTINCT NOME FROM DISCIPLINARE "
                                                    "WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = :Y ORDER BY 1"),
                                     {{QStringLiteral("Y"), year}});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(RegulationListTest, OneLinePerGroupWithFiltersTotalsAndColours) {
    const qint64 sangiovese = storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    storeGroup(QStringLiteral("Merlot 2024"), HarvestEstate::kMerlot, 2024, QStringLiteral("80"));
    // The same variety in another year: hidden while the filter is on 2024, listed again when the
    // year is left empty.
    storeGroup(QStringLiteral("Chianti 2023"), HarvestEstate::kSangiovese, 2023);
    TenantCheck tenants;
    RegulationTab tab;
    tab.fillLookups();
    tab.resetFilters();
    // The reset selects 2024, the year of the test's own date. Item 0 is the empty entry for no
    // year, so the years begin at index 1.
    EXPECT_EQ(tab.cbAnnoDisc->currentText(), "2024");
    EXPECT_EQ(tab.cbAnnoDisc->itemText(1), "2027");
    EXPECT_EQ(tab.cbAnnoDisc->itemText(tab.cbAnnoDisc->count() - 1), "2018");
    ASSERT_EQ(tab.list->rowCount(), 2);
    // The 15.000 mq are the 10000 and 5000 of the two productive plots; the 3000 planted in 2024
    // have no stored row and do not appear. The quintals are 100 x 1 + 60 x 0,5 = 130, at 50 euros
    // 6.500,00.
    EXPECT_EQ(tab.list->rowTexts(0),
              (QStringList{"Chianti 2024", "2024", "VITE", "SANGIOVESE", "1", "2", "50,00", "0,00", "15.000", "130",
                           "6.500,00"}));
    // The Merlot adds 4.000 mq, 40 quintals and 2.000 euros. Its reduced yield of 80 leaves the
    // totals alone: 0,4 ha count at the full 100, not as 32 quintals.
    EXPECT_EQ(tab.lbDisciplinareTOT->text(), "TOTALE mq 19.000 -  q.li 170 -  € 8.500");
    // The quantities are lime without a reduced yield, red with one.
    const GridRule rule = regulationGridRule();
    // The rule is asked directly, without painting the grid. Row 0 has no reduced yield and row 1
    // has 80, so both colours come up, while Descrizione stays white in both rows and shows that
    // the colour belongs to the quantities.
    for (int r = 0; r < 2; ++r) {
        const RowValues row = tab.list->model().rowValues(r);
        const bool reduced = !Decimal::fromVariant(row(QStringLiteral("QLI_HA_VERBALE"))).isZero();
        for (const char* title : {"Q.li Tot", "€ Tot", "Descrizione"}) {
            const GridLookParams p{QStringLiteral("dbgDisciplinare"), {}, {}, MarkMode::None};
            const QString t = QString::fromUtf8(title), f;
            const QDate today = HarvestEstate::today();
            CellLook look;
            rule.cell(GridCell{p, t, f, row, today, {}}, look);
            const QColor want = t == QLatin1String("Descrizione") ? QColor(255, 255, 255)
                                : reduced                          ? QColor(255, 0, 0)
                                                                   : QColor(0, 255, 0);
            EXPECT_EQ(look.font, want) << title;
        }
    }
    // Filters: variety, the group, no year; reset.
    tab.cbVarietaColturaDisc->setCurrentIndex(tab.cbVarietaColturaDisc->findText("MERLOT"));
    tab.FiltraDisciplinare();
    ASSERT_EQ(tab.list->rowCount(), 1);
    EXPECT_EQ(tab.list->rowTexts(0).first(), "Merlot 2024");
    // The variety goes back to the empty item first, or MERLOT together with the Sangiovese group
    // would leave no line. The year is emptied as well, so the group filter is tested by itself.
    tab.cbVarietaColturaDisc->setCurrentIndex(0);
    tab.cbAnnoDisc->setCurrentIndex(0);
    // The items carry the group id as their data, so the group is found whatever its caption looks
    // like.
    tab.cbDisciplinareDisc->setCurrentIndex(tab.cbDisciplinareDisc->findData(sangiovese));
    tab.FiltraDisciplinare();
    ASSERT_EQ(tab.list->rowCount(), 1);
    EXPECT_EQ(tab.list->rowTexts(0).first(), "Chianti 2024");
    tab.cbDisciplinareDisc->setCurrentIndex(0);
    tab.FiltraDisciplinare();
    EXPECT_EQ(tab.list->rowCount(), 3);
    tab.resetFilters();
    EXPECT_EQ(tab.list->rowCount(), 2);
    // The detail of the selected line.
    tab.list->selectRow(1);
    // Selecting a row from code is not a click, so the signal is sent by hand to fill the detail
    // fields. Row 1 is the Merlot group, the one with a reduced yield.
    emit tab.dbgDisciplinare->clicked(tab.dbgDisciplinare->currentIndex());
    EXPECT_EQ(tab.findChild<QLineEdit*>("eDet_QLI_HA_VERBALE")->text(), "80,00");
    EXPECT_EQ(tab.findChild<QLineEdit*>("eDet_NOME_CONSORZIO")->text(), "PROSECCO DOC");
    // Another account's groups never show.
    for (int r = 0; r < tab.list->rowCount(); ++r)
        EXPECT_FALSE(tab.list->rowTexts(r).join(' ').contains("ALTRO ACCOUNT"));
    // The filter's items are filled apart from the list, so they are searched too.
    for (int i = 0; i < tab.cbDisciplinareDisc->count(); ++i)
        EXPECT_FALSE(tab.cbDisciplinareDisc->itemText(i).contains("ALTRO ACCOUNT"));
    EXPECT_TRUE(tenants.findings().isEmpty()) << tenants.report().toStdString();
}

TEST_F(RegulationListTest, AGroupWithDeliveriesIsNotDeletedAnUnusedOneGoesWhole) {
    const qint64 used = storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    const qint64 unused = storeGroup(QStringLiteral("Merlot 2024"), HarvestEstate::kMerlot);
    estate::Writer w(100);
    // A single delivery that refers to the group is enough to block its delete.
    estate::harvest::delivery(w, HarvestEstate::kRossi, HarvestEstate::kRossi, used, 2024,
                              {{"APPEZZAMENTO", HarvestEstate::kVecchia}, {"QLI_CONSEGNATI", "10"}});
    // The other account's data before any delete, compared again as the last step of the test.
    const auto before = TenantCheck().snapshot(200);
    const RegulationLine usedLine{used, QStringLiteral("Chianti 2024"), QStringLiteral("2024")};
    underTenantCheck([&] { EXPECT_FALSE(RegulationListLogic::deleteGroup(usedLine)); });
    EXPECT_EQ(prompter->lastMessage(),
              "Il Disciplinare SELEZIONATO è stato utilizzzato.       \r\n\r\n\tDisciplinare \tChianti 2024\r\n"
              "\tAnno di Rif. \t2024\r\n\r\nEliminazione IMPOSSIBILE.");
    // The use is checked before the confirmation: for a group with deliveries the user is not
    // asked at all.
    EXPECT_TRUE(prompter->questions.isEmpty());
    EXPECT_EQ(storedGroup(used).size(), 2);
    // Unused: asked, and every row goes; No keeps it.
    const RegulationLine unusedLine{unused, QStringLiteral("Merlot 2024"), QStringLiteral("2024")};
    prompter->answers << false;
    EXPECT_FALSE(RegulationListLogic::deleteGroup(unusedLine));
    EXPECT_EQ(prompter->questions.last(),
              "SEI SICURO DI VOLER CANCELLARE il Disciplinare SELEZIONATO?     \r\n\r\n\tDisciplinare \tMerlot 2024\r\n"
              "\tAnno di Rif. \t2024");
    // The Merlot has one productive plot, hence one row where the Chianti has two.
    EXPECT_EQ(storedGroup(unused).size(), 1);
    prompter->answers << true;
    underTenantCheck([&] { EXPECT_TRUE(RegulationListLogic::deleteGroup(unusedLine)); });
    EXPECT_TRUE(storedGroup(unused).isEmpty());
    // Without a group nothing happens; the other account's group is not
    // reached, and a delete that found nothing says so.
    EXPECT_FALSE(RegulationListLogic::deleteGroup({0, {}, {}}));
    // The answer is yes, so it is not the user's No that keeps the other account's group: the
    // delete finds no row of this account with that id.
    prompter->answers << true;
    EXPECT_FALSE(RegulationListLogic::deleteGroup({HarvestEstate::kOtherGroup, QStringLiteral("x"), QStringLiteral("2024")}));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Nessun disciplinare eliminato"))) << prompter->lastMessage().toStdString();
    prompter->answers << true;
    EXPECT_FALSE(RegulationListLogic::deleteGroup(unusedLine)) << "already gone";
    EXPECT_EQ(storedGroup(HarvestEstate::kOtherGroup, 200).size(), 1);
    EXPECT_EQ(TenantCheck().snapshot(200), before);
}

TEST_F(RegulationListTest, YearlyCopy) {
    const qint64 chianti = storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    storeGroup(QStringLiteral("Merlot del Poggio"), HarvestEstate::kMerlot);
    const RegulationLine line{chianti, QStringLiteral("Chianti 2024"), QStringLiteral("2024")};
    RegulationFilter year2024;
    year2024.year = 2024;

    // The selected group to 2025, twice: the second copy adds nothing.
    prompter->answers << true;
    // The copy first asks for confirmation and then for the target year; answers and texts hold
    // the two replies. The result counts the rows added, not the groups: 2 for the two plots of
    // the Chianti.
    prompter->texts << QStringLiteral("2025");
    underTenantCheck([&] { EXPECT_EQ(RegulationListLogic::copy(&line, {}), 2); });
    EXPECT_TRUE(prompter->questions.contains(RegulationListLogic::askCopyOneText(line)));
    EXPECT_EQ(prompter->questions.last(), RegulationListLogic::copyPrompt());
    EXPECT_EQ(namesOfYear(2025), QStringList{"Chianti 2025"}) << "the year in the name follows";
    prompter->answers << true;
    prompter->texts << QStringLiteral("2025");
    // 0 means that the rows were already there; -1 is kept for refusals and failures.
    EXPECT_EQ(RegulationListLogic::copy(&line, {}), 0);
    EXPECT_EQ(storedRowsOfYear(2025), 2);

    // Every group of 2024 to 2026: two new groups, the name without the year
    // kept.
    prompter->answers << true;
    prompter->texts << QStringLiteral("2026");
    // No line means every group the filter gives: 2 rows of the Chianti and 1 of the Merlot make
    // 3.
    underTenantCheck([&] { EXPECT_EQ(RegulationListLogic::copy(nullptr, year2024), 3); });
    EXPECT_TRUE(prompter->questions.contains(
        "Vuoi davvero DUPLICARE TUTTI I Disciplinari FILTRATI           \r\n\r\n\t\t dell'Anno 2024 ?"));
    // One new id per copied group and none shared with 2024; with a kept id two years would fall
    // into one group, and deleting it would concern both.
    const QList<qint64> groups2026 = groupsOfYear(2026);
    ASSERT_EQ(groups2026.size(), 2);
    for (qint64 g : groups2026)
        EXPECT_FALSE(groupsOfYear(2024).contains(g));
    EXPECT_EQ(namesOfYear(2026), (QStringList{"Chianti 2026", "Merlot del Poggio"}));

    // Refusals: no year for "TUTTI", a year that is not one, nothing to copy.
    prompter->messages.clear();
    // No reply is queued: without a year in the filter the copy ends before it needs one. The
    // refusals after this one come once the question is answered and the year typed.
    EXPECT_EQ(RegulationListLogic::copy(nullptr, {}), -1);
    EXPECT_EQ(prompter->lastMessage(), "Per Duplicare i Disciplinari, Devi selezionare un anno di riferimento.");
    prompter->answers << true;
    prompter->texts << QStringLiteral("duemila");
    EXPECT_EQ(RegulationListLogic::copy(&line, {}), -1);
    EXPECT_EQ(prompter->lastMessage(), "Numero non valido in «Anno»: \"duemila\". Nulla è stato registrato.");
    prompter->answers << true;
    prompter->texts << QStringLiteral("1850");
    // 1850 is a number, so it passes the first check and is refused as a year, with a message of
    // its own.
    EXPECT_EQ(RegulationListLogic::copy(&line, {}), -1);
    EXPECT_EQ(prompter->lastMessage(), "ANNO NON VALIDO 1850");
    RegulationFilter empty;
    // Nothing is stored for 2030, while 2031 would be a valid target, so the refusal can only come
    // from the empty selection.
    empty.year = 2030;
    prompter->answers << true;
    prompter->texts << QStringLiteral("2031");
    EXPECT_EQ(RegulationListLogic::copy(nullptr, empty), -1);
    EXPECT_EQ(prompter->lastMessage(), "Nessun DISCIPLINATE SELEZIONATO.");
    EXPECT_EQ(storedRowsOfYear(2031), 0);

    // A failure on the second row copied leaves nothing of the copy.
    armRegulationFailure(HarvestEstate::kGiovane);
    prompter->answers << true;
    prompter->texts << QStringLiteral("2027");
    EXPECT_EQ(RegulationListLogic::copy(nullptr, year2024), -1);
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore ")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(storedRowsOfYear(2027), 0);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
}

TEST_F(RegulationListTest, TheTabsCopyEmptiesTheYearFilter) {
    storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    RegulationTab tab;
    tab.fillLookups();
    tab.resetFilters();
    ASSERT_EQ(tab.list->rowCount(), 1);
    prompter->answers << true;
    prompter->texts << QStringLiteral("2025");
    // TUTTI copies the groups of the filter as it stands at this moment, here the one of 2024.
    tab.DuplicaDisciplinare(QStringLiteral("TUTTI"));
    // With the filter still on 2024 the new group would stay out of sight. Emptied, it shows both
    // years, the later one first.
    EXPECT_EQ(tab.cbAnnoDisc->currentIndex(), 0);
    EXPECT_TRUE(tab.cbAnnoDisc->currentText().isEmpty());
    EXPECT_EQ(tab.list->rowCount(), 2) << "every year listed";
    EXPECT_EQ(tab.list->rowTexts(0).first(), "Chianti 2025");
}

TEST_F(RegulationListTest, ConsortiaAreKeptInTheirTab) {
    ConsortiaTab tab;
    tab.refresh();
    EXPECT_EQ(tab.list->rowCount(), 4) << "the four seed rows";
    // New: a row at the grid's foot, typed in its cells; a quote or an
    // angle bracket is refused naming the column, never dropped.
    DBGridModel& grid = tab.list->model();
    // The new row is put after the four read from the table, so its index is 4.
    tab.startEditing(true);
    ASSERT_EQ(tab.list->rowCount(), 5);
    EXPECT_TRUE(tab.btRegistraCons->isEnabled());
    const QModelIndex fresh = grid.index(4, 0);
    prompter->messages.clear();
    // A refused post leaves the row open: the texts typed next still go into it.
    EXPECT_FALSE(tab.registra()) << "no description";
    EXPECT_EQ(prompter->lastMessage(), "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n");
    EXPECT_FALSE(grid.setData(fresh, QStringLiteral("CONSORZIO \"CHIANTI\" <CLASSICO> L'ALTRO")));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Carattere non ammesso in «Descrizione»")))
        << prompter->lastMessage().toStdString();
    ASSERT_TRUE(grid.setData(fresh, QStringLiteral("CONSORZIO CHIANTI CLASSICO LALTRO")));
    EXPECT_EQ(tab.list->rowTexts(4).first(), "CONSORZIO CHIANTI CLASSICO LALTRO");
    EXPECT_FALSE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable) << "one row at a time";
    ASSERT_TRUE(tab.registra());
    EXPECT_FALSE(tab.btRegistraCons->isEnabled());
    // Still five: the row at the foot has become the stored one and is not listed twice.
    EXPECT_EQ(tab.list->rowCount(), 5);
    // Reads the table, not the grid. COALESCE turns a null into a dash, which tells a note stored
    // as null from one stored as an empty text.
    auto storedNote = [](const QString& name) {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT COALESCE(NOTE, '-') FROM CONSORZIO WHERE DESCRIZIONE = :D"),
                    {{QStringLiteral("D"), name}})
            .toString();
    };
    EXPECT_EQ(storedNote(QStringLiteral("CONSORZIO CHIANTI CLASSICO LALTRO")), "-");
    // A note typed in its cell: cancel drops it, post stores it.
    tab.refresh();
    // The row is looked up by its name, because after a refresh it need not be the last one any
    // more.
    int chianti = -1;
    for (int r = 0; r < tab.list->rowCount(); ++r)
        if (tab.list->rowTexts(r).first() == QLatin1String("CONSORZIO CHIANTI CLASSICO LALTRO"))
            chianti = r;
    ASSERT_GE(chianti, 0);
    EXPECT_FALSE(grid.setData(grid.index(chianti, 1), QStringLiteral("Zona <alta>")));
    EXPECT_TRUE(prompter->lastMessage().startsWith(QStringLiteral("Carattere non ammesso in «Note»")));
    // Typing in a stored row is enough to open it, with no call to startEditing; annulla or
    // registra then closes it.
    ASSERT_TRUE(grid.setData(grid.index(chianti, 1), QStringLiteral("Zona alta")));
    EXPECT_EQ(tab.list->rowTexts(chianti)[1], "Zona alta");
    tab.annulla();
    EXPECT_EQ(tab.list->rowTexts(chianti)[1], "");
    // The cell going back is not enough: the table must not have received the note either.
    EXPECT_EQ(storedNote(QStringLiteral("CONSORZIO CHIANTI CLASSICO LALTRO")), "-");
    ASSERT_TRUE(grid.setData(grid.index(chianti, 1), QStringLiteral("Zona alta")));
    ASSERT_TRUE(tab.registra());
    EXPECT_EQ(storedNote(QStringLiteral("CONSORZIO CHIANTI CLASSICO LALTRO")), "Zona alta");
    EXPECT_EQ(tab.list->rowTexts(chianti)[1], "Zona alta");
    // A consortium a regulation names stays.
    storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    tab.refresh();
    int prosecco = -1;
    for (int r = 0; r < tab.list->rowCount(); ++r)
        if (tab.list->rowTexts(r).first() == QLatin1String("PROSECCO DOC"))
            prosecco = r;
    ASSERT_GE(prosecco, 0);
    tab.list->selectRow(prosecco);
    prompter->answers << true;
    // The reply is yes, so it is the use that stops the delete: storeGroup names PROSECCO DOC as
    // its base consortium.
    EXPECT_FALSE(tab.list->deleteCurrent());
    EXPECT_TRUE(prompter->lastMessage().endsWith("Eliminazione Impossibile.")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(tab.list->rowCount(), 5);
    // One used only by the other account: the database keeps it.
    const qint64 asolo = HarvestEstate::consortium("ASOLO DOCG");
    // Written straight to the table, since the editor's logic works for account 100. No regulation
    // of that account names ASOLO DOCG here, so a check limited to its own rows would find the
    // consortium unused.
    MDBData().write(DbRole::Main,
                    QStringLiteral("UPDATE DISCIPLINARE SET ID_CONSORZIO = :C WHERE ACCOUNT = 200"),
                    {{QStringLiteral("C"), asolo}});
    tab.refresh();
    for (int r = 0; r < tab.list->rowCount(); ++r)
        if (tab.list->rowTexts(r).first() == QLatin1String("ASOLO DOCG"))
            tab.list->selectRow(r);
    prompter->answers << true;
    EXPECT_FALSE(tab.list->deleteCurrent());
    EXPECT_TRUE(prompter->lastMessage().endsWith("Eliminazione Impossibile.")) << prompter->lastMessage().toStdString();
    EXPECT_EQ(tab.list->rowCount(), 5);
}

TEST_F(RegulationListTest, TheHarvestWindowsFrame) {
    EXPECT_TRUE(areas->hasTile(harvest::kHarvestTile));
    storeGroup(QStringLiteral("Chianti 2024"), HarvestEstate::kSangiovese);
    TfrmMainRaccolta w(nullptr);
    w.show();
    // Lets the pending show and layout events run, so that the width and height measured at the
    // end are those of the window as shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.pnlTitolo->text(), "DISCIPLINARI E GESTIONE RACCOLTO");
    QStringList tabs;
    for (int i = 0; i < w.pcRaccolta->count(); ++i)
        tabs << w.pcRaccolta->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Consorzi Rivendica", "Disciplinare - Prezzi", "Curve di Maturazione",
                                 "Informazioni da APP", "Raccolto", "Statistiche", "Marze", "Documenti Marze"}));
    // The window opens on the second tab, not on the first, and its list is already filled with
    // the one group stored above.
    EXPECT_EQ(w.pcRaccolta->tabText(w.pcRaccolta->currentIndex()), "Disciplinare - Prezzi");
    EXPECT_EQ(w.tsDisciplinare->list->rowCount(), 1);
    // Every tab is built: none says that it is not yet available.
    for (int i = 0; i < w.pcRaccolta->count(); ++i)
        for (QLabel* l : w.pcRaccolta->widget(i)->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains(TfrmMainRaccolta::notReadyText())) << tabs[i].toStdString();
    // The place filters of three tabs, narrowed by a company.
    for (QComboBox* cb : {w.cbLuogoRAC, w.cbLuogoAPP, w.cbLuogoChart})
        EXPECT_EQ(cb->count(), 2) << "an empty item and Colle";
    w.filtraLuoghi(2101);   // another account's company: no place
    // The empty item stays even when a company has no place, so the filter can still be left
    // blank.
    for (QComboBox* cb : {w.cbLuogoRAC, w.cbLuogoAPP, w.cbLuogoChart})
        EXPECT_EQ(cb->count(), 1);
    // A company with a place brings it back: the combos are filled anew each time and not just cut
    // down from what was left.
    w.filtraLuoghi(HarvestEstate::kRossi);
    EXPECT_EQ(w.cbLuogoAPP->itemText(1), "Colle");
    // Within a 1366x768 screen.
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
}

} // namespace

} } // namespace ORV_FILE_NS
