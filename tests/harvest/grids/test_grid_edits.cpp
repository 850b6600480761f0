// The grids typed into in their cells (consortia, ripening samples, scions):
// a row another program changed since the grid read it is not overwritten,
// and a row typed and not yet stored is never dropped without a question
// (the list read again, the window closed).
#include "EditWays.h"
#include "HarvestFixture.h"

#include "data/NamedQuery.h"
#include "data/RowConflict.h"
#include "harvest/regulations/ConsortiaTab.h"
#include "harvest/ripening/RipeningLogic.h"
#include "harvest/ripening/RipeningTab.h"
#include "harvest/scions/ScionsTab.h"
#include "harvest/window/MainRaccolta.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"

#include "toolkit/window/DialogPrompter.h"
#include "toolkit/editors/TextLimits.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

// One grid under test: its tab, list and cell edits, the row and cell typed
// into, the other program's change and the stored value of the typed cell.
struct Grid {
    std::unique_ptr<QWidget> tab;
    RegisterView* list = nullptr;
    GridCellEdits* cells = nullptr;
    std::function<void()> reread;   // the tab's own re-reading of its list
    qint64 id = 0;
    QString title, typed, shownTyped;
    QString table, field, otherField;
    QVariant otherValue;

    int row() const {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->idAt(r).toLongLong() == id)
                return r;
        return -1;
    }
    bool type() {
        DBGridModel& m = list->model();
        return m.setData(m.index(row(), m.columnOfTitle(title)), typed);
    }
    QString shown() const { return list->rowTexts(row()).value(list->model().columnOfTitle(title)); }
    // What another program stores and commits on its own connection.
    void otherProgram() const {
        MDBData().write(DbRole::MainAux, QStringLiteral("UPDATE %1 SET %2 = :V WHERE ID = :ID").arg(table, otherField),
                        {{QStringLiteral("V"), otherValue}, {QStringLiteral("ID"), id}});
    }
    QString stored(const QString& f) const {
        return MDBData()
            .scalar(DbRole::MainAux, QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(f, table),
                    {{QStringLiteral("ID"), id}})
            .toString();
    }
};

// Texts, or numbers in any of their written forms ("185", "185.000").
bool sameValue(const QString& a, const QString& b) {
    bool na = false, nb = false;
    const double x = a.toDouble(&na), y = b.toDouble(&nb);
    return a == b || (na && nb && x == y);
}

class GridEditsTest : public HarvestTest {
protected:
    void SetUp() override {
        HarvestTest::SetUp();
        RipeningEntry e;
        e.date = QDate(2024, 8, 20);
        e.place = HarvestEstate::kColle;
        e.crop = HarvestEstate::kVite;
        e.varietyText = RipeningLogic::varietyItem(HarvestEstate::kSangiovese, QStringLiteral("SANGIOVESE"), {});
        e.factor = QStringLiteral("ZUCCHERI");
        e.value = QStringLiteral("180");
        ASSERT_TRUE(RipeningLogic::store(e));
        sample = MDBData().scalar(DbRole::Main, QStringLiteral("SELECT MAX(ID) FROM MATURAZIONE WHERE ACCOUNT = 100"))
                     .toLongLong();
        estate::Writer w(100);
        scion = w.insert(QStringLiteral("BARBATELLE"),
                         {{"DATA_CREAZIONE", QDate(2020, 1, 1)}, {"AZIENDA", HarvestEstate::kRossi},
                          {"LUOGO", HarvestEstate::kColle}, {"PODERE", HarvestEstate::kPoggio},
                          {"APPEZZAMENTO", HarvestEstate::kVecchia}, {"TIPO_COLTURA", HarvestEstate::kVite},
                          {"VARIETA_COLTURA", HarvestEstate::kSangiovese}, {"CLONE", "R24"}, {"FILARE", 4},
                          {"NOME_APZ_INTERNO", "VIGNA 1"}, {"CATEGORIA", "BASE"}});
    }

    // The three grids, each with the other program changing the typed cell
    // itself or another cell the grid shows.
    std::vector<Grid> grids() {
        auto grid = [](QWidget* tab, RegisterView* list, GridCellEdits* cells, std::function<void()> reread,
                       qint64 id, const char* cell) {
            Grid g;
            g.tab.reset(tab);
            g.list = list;
            g.cells = cells;
            g.reread = std::move(reread);
            g.id = id;
            const QStringList c = QString::fromUtf8(cell).split(QLatin1Char('|'));
            g.title = c[0];
            g.typed = c[1];
            g.shownTyped = c[2];
            g.table = c[3];
            g.field = c[4];
            g.otherField = c[5];
            g.otherValue = c[6];
            return g;
        };
        std::vector<Grid> out;
        auto* cons = new ConsortiaTab;
        out.push_back(grid(cons, cons->list, cons->cells, [cons] { cons->refresh(); },
                           HarvestEstate::consortium("PROSECCO DOC"),
                           "Note|Zona alta|Zona alta|CONSORZIO|NOTE|DESCRIZIONE|PROSECCO DOC TREVISO"));
        auto* rip = new RipeningTab;
        rip->dtpDataMaturazione->setDate(QDate(2024, 8, 20));
        out.push_back(grid(rip, rip->dbgMaturazione, rip->cells, [rip] { rip->filtraMaturazione(); }, sample,
                           "Valore|182,5|182,500|MATURAZIONE|VALORE|VALORE|185"));
        auto* sci = new ScionsRegisterTab;
        out.push_back(grid(sci, sci->dbgBarbatelle, sci->cells, [sci] { sci->refresh(); }, scion,
                           "Clone|R25|R25|BARBATELLE|CLONE|FILARE|9"));
        for (Grid& g : out)
            g.reread();
        return out;
    }
    qint64 sample = 0, scion = 0;
};

// A consortium's description or note takes at most what its column holds
// (124): the cell's editor stops there, and a longer text reaching the grid
// is refused in Italian, naming the column and its limit, with nothing
// pending or written.
TEST_F(GridEditsTest, AConsortiumTextOverItsColumnIsRefused) {
    ConsortiaTab tab;
    tab.refresh();
    const qint64 id = HarvestEstate::consortium("PROSECCO DOC");
    int row = -1;
    for (int r = 0; r < tab.list->rowCount(); ++r)
        if (tab.list->idAt(r).toLongLong() == id)
            row = r;
    ASSERT_GE(row, 0);
    DBGridModel& m = tab.list->model();
    for (const char* title : {"Descrizione", "Note"}) {
        SCOPED_TRACE(title);
        const QModelIndex cell = m.index(row, m.columnOfTitle(QString::fromLatin1(title)));
        QStyleOptionViewItem opt;
        std::unique_ptr<QWidget> editor(tab.list->dbg->itemDelegateForIndex(cell)->createEditor(tab.list->dbg->viewport(), opt, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_TRUE(line);
        EXPECT_EQ(textLimit(line), 124);
        // A quote, typed or pasted into the cell, is refused naming the column.
        for (EditWay way : kEditWays) {
            SCOPED_TRACE(editWayName(way));
            line->setText(QStringLiteral("Zona"));
            prompter->messages.clear();
            if (!editBy(way, line, way == EditWay::Keys ? QStringLiteral("\"") : QStringLiteral("<alta>")))
                continue;
            EXPECT_EQ(line->text(), "Zona");
            EXPECT_TRUE(prompter->lastMessage().startsWith(
                QStringLiteral("Carattere non ammesso in «%1»").arg(QLatin1String(title))))
                << prompter->lastMessage().toStdString();
        }
        EXPECT_FALSE(m.setData(cell, QString(130, QLatin1Char('x'))));
        EXPECT_EQ(prompter->lastMessage(),
                  QStringLiteral("Testo troppo lungo in «%1»: al massimo 124 caratteri (ne ha 130).").arg(QLatin1String(title)));
        EXPECT_FALSE(tab.cells->pending());
    }
    const QModelIndex note = m.index(row, m.columnOfTitle(QStringLiteral("Note")));
    ASSERT_TRUE(m.setData(note, QString(124, QLatin1Char('n'))));
    ASSERT_TRUE(tab.cells->post());
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT NOTE FROM CONSORZIO WHERE ID = :ID"), {{"ID", id}}).toString(),
              QString(124, QLatin1Char('n')));
}

TEST_F(GridEditsTest, ARowChangedByAnotherProgramIsNotOverwritten) {
    for (Grid& g : grids()) {
        SCOPED_TRACE(g.table.toStdString());
        ASSERT_GE(g.row(), 0);
        const QString before = g.stored(g.field);
        ASSERT_TRUE(g.type());
        g.otherProgram();
        prompter->messages.clear();
        EXPECT_FALSE(g.cells->post());
        EXPECT_EQ(prompter->lastMessage(), RowConflict::changedText());
        EXPECT_TRUE(g.cells->pending()) << "the typed text is kept";
        EXPECT_EQ(g.shown(), g.shownTyped);
        EXPECT_TRUE(sameValue(g.stored(g.otherField), g.otherValue.toString())) << "the other program's value stays";
        if (g.field != g.otherField) {
            EXPECT_EQ(g.stored(g.field), before);
        }
        // Dropped, read again and typed anew, the row is stored.
        g.cells->cancel();
        g.reread();
        ASSERT_TRUE(g.type());
        EXPECT_TRUE(g.cells->post()) << prompter->lastMessage().toStdString();
        EXPECT_FALSE(g.cells->pending());
        EXPECT_NE(g.stored(g.field), before);
        EXPECT_EQ(g.shown(), g.shownTyped);
        // A second change of the same row compares with the row as stored.
        ASSERT_TRUE(g.type());
        EXPECT_TRUE(g.cells->post()) << prompter->lastMessage().toStdString();
    }
}

TEST_F(GridEditsTest, ReadingTheListAgainAsksBeforeDroppingATypedRow) {
    for (Grid& g : grids()) {
        SCOPED_TRACE(g.table.toStdString());
        const QString before = g.stored(g.field);
        // The tab's own re-reading and the navigator's refresh: No drops
        // what was typed, Yes stores it.
        for (const auto& reread : {g.reread, std::function<void()>([&g] { g.list->btAggiorna->click(); })}) {
            ASSERT_TRUE(g.type());
            prompter->questions.clear();
            prompter->answers = {false};
            reread();
            EXPECT_EQ(prompter->questions, QStringList{GridCellEdits::settleQuestion()});
            EXPECT_FALSE(g.cells->pending());
            EXPECT_EQ(g.stored(g.field), before);
        }
        ASSERT_TRUE(g.type());
        prompter->answers = {true};
        g.list->btAggiorna->click();
        EXPECT_FALSE(g.cells->pending());
        EXPECT_NE(g.stored(g.field), before);
        EXPECT_EQ(g.shown(), g.shownTyped);
    }
}

// Closing the window asks too; a store that fails keeps it open with what
// was typed.
TEST_F(GridEditsTest, ClosingTheWindowAsksBeforeDroppingATypedRow) {
    TfrmMainRaccolta w(nullptr);
    bool closed = false;
    QObject::connect(&w, &QDialog::rejected, [&closed] { closed = true; });
    w.tsConsorzi->refresh();
    RegisterView* list = w.tsConsorzi->list;
    const qint64 id = HarvestEstate::consortium("PROSECCO DOC");
    int row = -1;
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->idAt(r).toLongLong() == id)
            row = r;
    ASSERT_GE(row, 0);
    DBGridModel& m = list->model();
    ASSERT_TRUE(m.setData(m.index(row, m.columnOfTitle(QStringLiteral("Note"))), QStringLiteral("Zona alta")));
    MDBData().write(DbRole::MainAux, QStringLiteral("UPDATE CONSORZIO SET NOTE = 'Altro' WHERE ID = :ID"),
                    {{QStringLiteral("ID"), id}});
    prompter->answers = {true};
    w.reject();
    EXPECT_EQ(prompter->questions.value(0), GridCellEdits::settleQuestion());
    EXPECT_EQ(prompter->lastMessage(), RowConflict::changedText());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.tsConsorzi->cells->pending());
    prompter->answers = {false};
    w.reject();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.tsConsorzi->cells->pending());
    EXPECT_EQ(MDBData()
                  .scalar(DbRole::MainAux, QStringLiteral("SELECT NOTE FROM CONSORZIO WHERE ID = :ID"),
                          {{QStringLiteral("ID"), id}})
                  .toString(),
              QStringLiteral("Altro"));
}

// The harvest window at 1366x768 with the changed-row message over the
// consortia grid, then the question before closing drops the typed row
// (needs a real display: ORV_SCREENSHOTS under X).
TEST_F(GridEditsTest, Screenshots) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    Prompter::install(std::make_shared<DialogPrompter>());
    auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    // Grabs the whole screen once the box is up, then answers it.
    auto shootBox = [](const char* name, QMessageBox::StandardButton answer) {
        QTimer::singleShot(400, [name, answer] {
            QApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/") +
                                                              QLatin1String(name));
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(answer) ? box->button(answer)->click() : box->accept();
        });
    };
    TfrmMainRaccolta w(nullptr);
    w.show();
    settle();
    w.pcRaccolta->setCurrentWidget(w.tsConsorzi);
    settle();
    RegisterView* list = w.tsConsorzi->list;
    const qint64 id = HarvestEstate::consortium("PROSECCO DOC");
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->idAt(r).toLongLong() == id) {
            DBGridModel& m = list->model();
            list->dbg->setCurrentIndex(m.index(r, 1));
            ASSERT_TRUE(m.setData(m.index(r, 1), QStringLiteral("Zona alta, versante sud")));
        }
    MDBData().write(DbRole::MainAux, QStringLiteral("UPDATE CONSORZIO SET NOTE = 'Altro' WHERE ID = :ID"),
                    {{QStringLiteral("ID"), id}});
    settle();
    shootBox("harvest-consortia-changed-row.png", QMessageBox::Ok);
    EXPECT_FALSE(w.tsConsorzi->registra());
    settle();
    shootBox("harvest-grid-pending-row-question.png", QMessageBox::No);
    w.reject();
    settle();
    Prompter::install(prompter);
}

} } // namespace ORV_FILE_NS
