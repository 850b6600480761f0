// The team board: who shows, the counters of a working day, cards moved into
// the open team and back, teams kept in the window only, table mode.
#include "WorkforceFixture.h"

#include "base/Installation.h"
#include "toolkit/window/ScreenFit.h"
#include "workforce/operations/TfrmProgrammaSquadre.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::workforce::ops;

namespace {

// Tests the team board at two levels. TeamBoard holds the cards and teams in memory; it is filled
// by boardOperators and boardEquipment, and its moves are checked without a window.
// TfrmProgrammaSquadre shows such a board, so the window tests drag, double-click and tick, then
// read the widgets. Cards are addressed by a prefix and an id: OP and AT for what is available, SQ
// for the operators of the open team, AS for equipment taken into use. A card can cross only while
// a team is open, so openTeam or creaCaricaSB comes before the moves.
constexpr int kTrattore = 2501, kErpice = 2502, kVenduto = 2503;

class TeamBoardTest : public WorkforceTest {
protected:
    // Three machines are stored, of which the last was sold yesterday and must stay off the board.
    // An empty sale date means that the machine is still owned.
    void SetUp() override {
        WorkforceTest::SetUp();
        equipment(kTrattore, "Trattore Verde", "TRATTORE", {});
        equipment(kErpice, "Erpice", "ERPICE", {});
        equipment(kVenduto, "Atomizzatore", "ATOMIZZATORE", LandEstate::today().addDays(-1));
    }
    static void equipment(int id, const char* name, const char* kind, const QVariant& sold) {
        insertRow("ATTREZZATURE", {{"ID", id}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi},
                                   {"CODICE", QStringLiteral("A%1").arg(id)}, {"DESCRIZIONE", name},
                                   {"MODELLO", "M1"}, {"TIPO_ATTREZZATURA", kind}, {"DATA_VENDITA", sold}});
    }
    // Writes a work of one day and one operator. The team is a variant, so a row can also be
    // stored without a name.
    static void planned(int id, const char* code, const QDate& day, int op, const QVariant& team) {
        insertRow("LAVORAZIONI_PROG", {{"ID", id}, {"ACCOUNT", 100}, {"RAGGRUPPAMENTO", code},
                                       {"DATA_ESEC_PREVISTA", day}, {"OPERATORI", 1},
                                       {"OPERATORE_IDS", QString::number(op)}, {"NOME_SQUADRA", team}});
    }
    static QList<qint64> ids(const QList<BoardCard>& cards) {
        QList<qint64> out;
        for (const BoardCard& c : cards)
            out << c.id;
        return out;
    }
    // Gives each test its own board with today's operators and machines, no team open and no team
    // made yet.
    TeamBoard loaded() const {
        TeamBoard b;
        b.setResources(boardOperators(LandEstate::today()), boardEquipment(LandEstate::today()));
        return b;
    }
};

TEST_F(TeamBoardTest, OperatorsWhoseEmploymentEndedAndSoldEquipmentNeverShow) {
    QList<BoardCard> ops, eq;
    underTenantCheck([&] {
        ops = boardOperators(LandEstate::today());
        eq = boardEquipment(LandEstate::today());
    });
    // Luca's employment ended yesterday; Anna's ends today, she still works.
    EXPECT_EQ(ids(ops), (QList<qint64>{kAnna, kMario}));
    // The names were stored in mixed case; the card shows them in capitals.
    EXPECT_EQ(ops.first().nome, "ANNA");
    EXPECT_EQ(ops.first().cognome, "NERI");
    // The order is by name and not by id: Erpice has the higher id and still comes before
    // Trattore.
    EXPECT_EQ(ids(eq), (QList<qint64>{kErpice, kTrattore}));
    EXPECT_EQ(eq.last().nome, "TRATTORE VERDE");
    EXPECT_EQ(eq.last().tipo, "TRATTORE");
}

TEST_F(TeamBoardTest, CountersOfAWorkingDay) {
    planned(3001, "L00A", QDate(2024, 5, 10), kMario, "SQUADRA 1");
    planned(3002, "L00B", QDate(2024, 5, 10), kMario, "SQUADRA 1");
    planned(3003, "L00C", QDate(2024, 5, 10), kAnna, "SQUADRA 2");
    // This work is on the same day but belongs to account 200. If accounts were mixed, 10 May
    // would show a third busy operator.
    insertRow("LAVORAZIONI_PROG", {{"ID", 9001}, {"ACCOUNT", 200}, {"RAGGRUPPAMENTO", "L00X"},
                                   {"DATA_ESEC_PREVISTA", QDate(2024, 5, 10)}, {"OPERATORI", 1}, {"OPERATORE_IDS", "7"}});
    struct Case {
        QDate day;
        // The total is the operators employed on that day, the busy ones are counted once however
        // many works they have, and the free ones are the difference: 3 - 2 = 1 on 10 May.
        int totali, occupati, disponibili;
    } cases[] = {
        {QDate(2024, 5, 10), 3, 2, 1},   // Luca still employed; Mario counted once
        {QDate(2024, 5, 15), 2, 0, 2},   // no planned work: the employed operators
        {QDate(2024, 5, 16), 1, 0, 1},   // Anna's employment has ended
    };
    for (const Case& c : cases) {
        BoardCounters n;
        underTenantCheck([&] { n = boardCounters(c.day); });
        EXPECT_EQ(n.totali, c.totali) << c.day.toString().toStdString();
        EXPECT_EQ(n.occupati, c.occupati) << c.day.toString().toStdString();
        EXPECT_EQ(n.disponibili, c.disponibili) << c.day.toString().toStdString();
    }
}

TEST_F(TeamBoardTest, WhenACardMovesAcross) {
    struct Case {
        const char* prefix;
        // Available cards cross when left plus width passes the box: 30 + 196 = 226 is beyond 220,
        // while 20 + 196 = 216 is not. Cards already taken cross to the left, as soon as left is
        // below zero.
        int left, width, box;
        // A double click replaces the drag, so position no longer matters, but it still needs an
        // open team.
        bool dblClick, teamOpen, crosses;
    } cases[] = {
        {"OP", 300, 196, 220, false, false, false},   // no team open: back to its place
        {"OP", 5, 196, 220, true, false, false},
        {"OP", 30, 196, 220, false, true, true},      // its right edge past the box
        {"OP", 20, 196, 220, false, true, false},
        {"SQ", -1, 196, 220, false, true, true},      // dragged out to the left
        {"SQ", 0, 196, 220, false, true, false},
        {"AT", 5 + 30, 132, 158, false, true, true},  // 30 pixels past the right edge
        {"AT", 5, 132, 158, false, true, false},
        {"AS", -10, 132, 158, false, true, true},
        {"SQ", 5, 196, 220, true, true, true},        // a double click sends it back at once
    };
    for (const Case& c : cases)
        EXPECT_EQ(boardCardCrosses(c.prefix, c.left, c.width, c.box, c.dblClick, c.teamOpen), c.crosses)
            << c.prefix << " " << c.left;
}

TEST_F(TeamBoardTest, TeamsKeepTheirCardsAndTheSummaryListsThem) {
    TeamBoard b = loaded();
    EXPECT_FALSE(b.moveAcross("OP", kMario));   // no team open
    // The refused move has left the available list untouched.
    EXPECT_EQ(ids(b.availableOperators()), (QList<qint64>{kAnna, kMario}));
    EXPECT_TRUE(b.summary(QDate(2024, 5, 15)).isEmpty());

    // A choice is a number, a semicolon and a name. The number is dropped, outer spaces are
    // trimmed, letters become capitals and inner spaces underscores, so "2; SQUADRA 1 " becomes
    // SQUADRA_1.
    EXPECT_EQ(boardTeamFromChoice("-1;squadra nord"), "SQUADRA_NORD");
    EXPECT_EQ(boardTeamFromChoice("2; SQUADRA 1 "), "SQUADRA_1");
    EXPECT_EQ(boardTeamFromChoice(""), "");
    b.openTeam("SQUADRA NORD");
    // openTeam applies the same form to the name, so a team opened with a space is found again
    // with an underscore.
    EXPECT_EQ(b.openTeamName(), "SQUADRA_NORD");
    EXPECT_TRUE(b.moveAcross("OP", kAnna));
    EXPECT_TRUE(b.moveAcross("OP", kMario));
    EXPECT_FALSE(b.moveAcross("OP", kLuca));   // not on the board
    EXPECT_TRUE(b.moveAcross("AT", kTrattore));
    // The tractor has moved as well, but a team's list holds operators only; equipment is kept
    // apart from the teams.
    EXPECT_EQ(ids(b.team("SQUADRA_NORD")), (QList<qint64>{kAnna, kMario}));
    EXPECT_TRUE(b.availableOperators().isEmpty());
    // Out and back: the available list in surname order.
    EXPECT_TRUE(b.moveAcross("SQ", kAnna));
    EXPECT_EQ(ids(b.availableOperators()), (QList<qint64>{kAnna}));
    // Anna is available again, so a second team can take her. Opening it does not empty the first
    // one.
    b.openTeam("B");
    EXPECT_TRUE(b.moveAcross("OP", kAnna));
    EXPECT_FALSE(b.moveAcross("SQ", kMario));   // Mario is in the other team
    b.openTeam("SQUADRA_NORD");
    EXPECT_EQ(ids(b.team("SQUADRA_NORD")), (QList<qint64>{kMario}));
    // Teams keep the order in which they were first opened, and reopening one adds nothing. The
    // summary follows this order and puts the equipment once at its end.
    EXPECT_EQ(b.teams(), (QStringList{"SQUADRA_NORD", "B"}));
    EXPECT_EQ(b.summary(QDate(2024, 5, 15)),
              "COMPOSIZIONE SQUADRE\n\nSQUADRA_NORD     15.05.2024\n- ROSSI MARIO\n\nB     15.05.2024\n- NERI ANNA\n\n"
              "Attrezzatura\n- TRATTORE VERDE M1");
    // B is both on the board and among the other names, and is offered once.
    EXPECT_EQ(boardTeamChoices({"B"}, {"SQUADRA_1", "B"}), (QStringList{"B", "SQUADRA_1"}));
}

TEST_F(TeamBoardTest, TableModeRefusesEmptySelectionsAndAddsOnce) {
    TeamBoard b = loaded();
    struct Case {
        // Each action gets the board as a parameter, so one loop can run all four on the same
        // board and compare the text returned.
        std::function<QString(TeamBoard&)> act;
        const char* refusal;
    } refusals[] = {
        {[](TeamBoard& t) { return t.addToTeam({}); }, "Nessun Operatore Selezionato."},
        {[](TeamBoard& t) { return t.removeFromTeam({}); }, "Nessun Operatore Selezionato."},
        {[](TeamBoard& t) { return t.addEquipment({}); }, "Nessuna Attrezzatura Selezionata."},
        {[](TeamBoard& t) { return t.removeEquipment({}); }, "Nessun Attrezzatura Selezionata."},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(c.act(b), c.refusal);
    // An empty text means that the action was accepted; anything else is the message for the user.
    EXPECT_EQ(b.addToTeam({kMario}), "");
    // Adding the same operator again is not refused, but the team still holds him once and he
    // stays out of the available list.
    EXPECT_EQ(b.addToTeam({kMario}), "");
    EXPECT_EQ(ids(b.tableTeam()), (QList<qint64>{kMario}));
    EXPECT_EQ(ids(b.tableAvailableOperators()), (QList<qint64>{kAnna}));
    EXPECT_EQ(b.addEquipment({kErpice}), "");
    EXPECT_EQ(b.removeFromTeam({kMario}), "");
    EXPECT_TRUE(b.tableTeam().isEmpty());
    // Taking an operator out of the team does not touch the equipment already chosen.
    EXPECT_EQ(ids(b.tableEquipmentToUse()), (QList<qint64>{kErpice}));
    // Table mode does not follow the picture teams.
    EXPECT_TRUE(b.teams().isEmpty());
}

// ---- The window ---------------------------------------------------------------------------

class TeamBoardWindowTest : public TeamBoardTest {
protected:
    void SetUp() override {
        TeamBoardTest::SetUp();
        // The work must be stored before the window is built, because the counters and the list of
        // teams checked below come from it.
        planned(3001, "L00A", LandEstate::today(), kMario, "SQUADRA 1");
        w = std::make_unique<TfrmProgrammaSquadre>();
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window is destroyed while the base fixture is still up. Left to the fixture's
        // destructor, it would outlive what TearDown takes away.
        w.reset();
        TeamBoardTest::TearDown();
    }
    std::unique_ptr<TfrmProgrammaSquadre> w;
};

TEST_F(TeamBoardWindowTest, CardsDraggedIntoTheOpenTeamAndDoubleClickedBack) {
    // Two operators are employed today and Mario has a planned work, which leaves one free. Luca
    // is not counted and has no card.
    EXPECT_EQ(w->lbNopeTot->text(), "2");
    EXPECT_EQ(w->lbNopeOcc->text(), "1");
    EXPECT_EQ(w->lbNopeDisp->text(), "1");
    EXPECT_EQ(w->cbVediModificaSquadra->itemText(0), "SQUADRA_1");
    ASSERT_NE(w->card("OP", kMario), nullptr);
    EXPECT_EQ(w->card("OP", kLuca), nullptr);

    // No team open: the dragged card comes back.
    auto drag = [](QFrame* card, int dx) {
        // Positions are relative to the card: it is gripped at 20,20 and pulled sideways by dx.
        // Events are processed after the release so that the board has settled before the checks.
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(card, QPoint(20 + dx, 20));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(20 + dx, 20));
        QApplication::processEvents();
    };
    drag(w->card("OP", kMario), 250);
    ASSERT_NE(w->card("OP", kMario), nullptr);
    // The card has snapped back to its resting place, 5 pixels from the left edge.
    EXPECT_EQ(w->card("OP", kMario)->x(), 5);

    w->creaCaricaSB("squadra nord");
    EXPECT_EQ(w->eSquadraInLavo->text(), "SQUADRA_NORD");
    // The team's box carries the normalised name in its object name, so each team can be told
    // apart by it.
    EXPECT_EQ(w->sbSquadra->objectName(), "pnlSquadra_SQUADRA_NORD");
    drag(w->card("OP", kMario), 250);
    // Crossing changes the card's prefix: the same id is no longer found under OP but under SQ.
    // Cards must therefore be fetched again after each move, not kept in a pointer.
    EXPECT_EQ(w->card("OP", kMario), nullptr);
    ASSERT_NE(w->card("SQ", kMario), nullptr);
    EXPECT_EQ(w->card("SQ", kMario)->y(), 25);
    EXPECT_EQ(w->lbNSquadre->text(), "1");
    EXPECT_TRUE(w->reSquadre->toPlainText().contains("SQUADRA_NORD     15.05.2024\n- ROSSI MARIO"));

    QTest::mouseDClick(w->card("SQ", kMario), Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_EQ(w->card("SQ", kMario), nullptr);
    ASSERT_NE(w->card("OP", kMario), nullptr);
    // Back in surname order: NERI, then ROSSI.
    EXPECT_GT(w->card("OP", kMario)->y(), w->card("OP", kAnna)->y());

    // Opening another team hides this one's cards; reopening shows them.
    w->board().moveAcross("OP", kAnna);
    w->creaCaricaSB("B");
    EXPECT_EQ(w->card("SQ", kAnna), nullptr);
    // Anna was moved on the board object and not with the mouse, so it is reopening the team that
    // brings her card into the window.
    w->creaCaricaSB("SQUADRA_NORD");
    EXPECT_NE(w->card("SQ", kAnna), nullptr);
}

TEST_F(TeamBoardWindowTest, TableModeAndItsMessages) {
    // The switch replaces the panels of picture cards with lists of tick boxes.
    w->tsModoInserimento->setChecked(true);
    EXPECT_TRUE(w->clbOpeDisponibili->isVisible());
    EXPECT_FALSE(w->pnlOperatori->isVisible());
    // With nothing ticked, the board's refusal text reaches the user through the prompter.
    w->aggiungiASquadra();
    EXPECT_EQ(prompter->lastMessage(), "Nessun Operatore Selezionato.");
    // The list is in surname order, so item 0 is Neri and item 1 is Rossi.
    w->clbOpeDisponibili->item(1)->setCheckState(Qt::Checked);
    w->aggiungiASquadra();
    // The count is asserted first because item(0) of an empty list is null and the next line would
    // dereference it.
    ASSERT_EQ(w->clbSquadra->count(), 1);
    EXPECT_EQ(w->clbSquadra->item(0)->text(), "ROSSI MARIO");
    EXPECT_EQ(w->clbOpeDisponibili->count(), 1);
    w->togliDAATR();
    EXPECT_EQ(prompter->lastMessage(), "Nessun Attrezzatura Selezionata.");
    w->aggiungiAATR();
    EXPECT_EQ(prompter->lastMessage(), "Nessuna Attrezzatura Selezionata.");
}

TEST_F(TeamBoardWindowTest, FitsALaptopScreenWithoutScrollingSideways) {
    w->creaCaricaSB("SQUADRA NORD");
    // A filled team and its summary are put in first, so that the minimum size is measured with
    // content and not on an empty board.
    w->board().moveAcross("OP", kMario);
    w->riepilogoOPE();
    QApplication::processEvents();
    const QSize room = windowRoom(QRect(0, 0, 1366, 768));
    // The window can shrink no further than the larger of its layout's minimum and the minimum set
    // on it. That value is compared, since the current size could be reduced.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_LE(least.width(), room.width());
    EXPECT_LE(least.height(), room.height());
}

// A machine without its own picture shows the tractor's picture when it is a
// tractor, the machines' one otherwise; names of 15 capitals and the
// summary's refresh show whole, and the board still fits a laptop screen.
TEST_F(TeamBoardTest, ATractorShowsAsATractorAndNoNameIsCut) {
    struct Case {
        bool operators;
        const char* tipo;
        const char* picture;
    } cases[] = {
        {false, "TRATTORE", "IconeProgramma/110_V.png"},
        {false, " trattore ", "IconeProgramma/110_V.png"},
        {false, "ERPICE", "IconeProgramma/103_V.png"},
        {false, "", "IconeProgramma/103_V.png"},
        {true, "TRATTORE", "Galleria/Operatori/Operatore.png"},
    };
    // The kind is compared without outer spaces and without regard to case, and an empty kind
    // counts as a plain machine. For operators the kind is ignored.
    for (const Case& c : cases)
        EXPECT_EQ(boardCardDefaultPicture(c.operators, c.tipo), c.picture) << c.tipo;

    equipment(2504, "Atomizzatore Grande", "ATOMIZZATORE", {});   // 15 capitals on the card
    operatore(2104, "DELL'ACQUAVIVA", "Massimiliano", {});
    TfrmProgrammaSquadre w;
    w.show();
    QApplication::processEvents();
    const auto picture = [&](qint64 id) {
        // The picture label is named after the id padded with zeros to four digits: 2501 stays as
        // it is, while 40 would become 0040.
        const QLabel* img = w.card("AT", id)->findChild<QLabel*>(QStringLiteral("AT_IMG_%1").arg(id, 4, 10, QLatin1Char('0')));
        return img->pixmap().toImage();
    };
    // Scales the installed file with the same aspect and smoothing modes that the card is expected
    // to use, at the label's own size, so that the two images can be compared pixel by pixel.
    const auto shipped = [&](const char* name, const QSize& size) {
        return QPixmap(QDir(Installation::current().folder()).filePath(QStringLiteral("ProgramImages/") + name))
            .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .toImage();
    };
    const QSize imgSize = w.card("AT", kTrattore)->findChild<QLabel*>(QStringLiteral("AT_IMG_2501"))->size();
    EXPECT_EQ(picture(kTrattore), shipped("IconeProgramma/110_V.png", imgSize));
    EXPECT_EQ(picture(kErpice), shipped("IconeProgramma/103_V.png", imgSize));
    // If neither file loaded, both comparisons above would hold between null images; this one
    // would then fail.
    EXPECT_NE(picture(kTrattore), picture(kErpice));

    for (QScrollArea* box : {w.pnlOperatori, w.pnlAtrDisponibile})
        for (QLabel* l : box->widget()->findChildren<QLabel*>()) {
            // Labels without text, such as the pictures, have nothing that could be cut.
            if (l->text().isEmpty())
                continue;
            // The style may change the font only when the label is polished, so measuring earlier
            // could use the wrong widths.
            l->ensurePolished();
            // Three limits are checked from the inside out: the text within its label, the label
            // within its card, and the card within the visible part of the box, so that no
            // sideways scrolling is needed.
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->objectName().toStdString() << " " << l->text().toStdString();
            EXPECT_LE(l->geometry().right(), l->parentWidget()->width()) << l->objectName().toStdString();
            EXPECT_LT(l->parentWidget()->geometry().right(), box->viewport()->width()) << l->objectName().toStdString();
        }
    // A button narrower than its size hint would cut its caption.
    EXPECT_GE(w.Button1->width(), w.Button1->sizeHint().width());
    const QSize room = windowRoom(QRect(0, 0, 1366, 768));
    EXPECT_LE(w.minimumSizeHint().expandedTo(w.minimumSize()).width(), room.width());
}

TEST_F(TeamBoardWindowTest, ScreenshotOfTheBoard) {
    // The variable names the folder for the picture; without it the test is skipped, so ordinary
    // runs write no file.
    const QString out = qEnvironmentVariable("ORV_WORKFORCE_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_WORKFORCE_SCREENSHOTS not set";
    w->resize(1366, 740);
    w->creaCaricaSB("SQUADRA NORD");
    w->board().moveAcross("OP", kMario);
    w->board().moveAcross("AT", kTrattore);
    // The cards were moved on the board object and not by mouse, so the panels and the summary are
    // refreshed by explicit calls before the picture is taken.
    w->riposizionaPannelli();
    w->riepilogoOPE();
    QApplication::processEvents();
    // The height of 740 leaves 28 pixels for the frame on a screen of 768.
    EXPECT_LE(w->frameGeometry().height(), 768);
    ASSERT_TRUE(w->grab().save(out + QStringLiteral("/team-board.png")));
}

TEST_F(TeamBoardTest, NoTeamAnywhereIsSaid) {
    // The window is built here on the plain fixture, which stores no planned work.
    // TeamBoardWindowTest stores one in its SetUp, and its team would fill the list.
    TfrmProgrammaSquadre w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(prompter->lastMessage(), "Nessuna Record Presente");
    EXPECT_EQ(w.cbVediModificaSquadra->count(), 0);
}

} // namespace

} } // namespace ORV_FILE_NS
