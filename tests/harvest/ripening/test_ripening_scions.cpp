// The ripening samples (store by key, units, the list as filter, the curves
// of daily averages) and the scions: the register's search, the scion
// documents with their varieties, and the nursery form, print and delete
// reached through the registry.
#include "ActionEditorContract.h"
#include "EditorContract.h"
#include "EditWays.h"
#include "HarvestFixture.h"

#include "accounting/AccountingArea.h"
#include "data/NamedQuery.h"
#include "estate/AccountingEstate.h"
#include "estate/RegistriesEstate.h"
#include "harvest/window/MainRaccolta.h"
#include "harvest/ripening/RipeningLogic.h"
#include "harvest/ripening/RipeningTab.h"
#include "harvest/scions/ScionsLogic.h"
#include "harvest/scions/ScionsTab.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include <QPushButton>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QDateEdit>
#include <QFocusEvent>
#include <QTest>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::harvest;
using namespace orv::test;

namespace {

constexpr int kValle = 1202;

// The tab's entry on Colle, vine 1011, sugars.
void chooseSugarsOfVine1011OnColle(RipeningTab* t) {
    t->cbLuogoMaturazione->setCurrentIndex(t->cbLuogoMaturazione->findData(HarvestEstate::kColle));
    t->cbTipoColturaMaturazione->setCurrentIndex(t->cbTipoColturaMaturazione->findData(HarvestEstate::kVite));
    // Called by hand because it fills the variety list for the chosen crop type, and the search
    // below needs that list. The search goes by the id and dash at the start, since the item
    // continues with the variety's name.
    t->cbTipoColturaMaturazioneClick();
    t->cbVarietaColturaMaturazione->setCurrentIndex(
        t->cbVarietaColturaMaturazione->findText(QStringLiteral("1011-"), Qt::MatchStartsWith));
    t->cbTipoValoreMaturazione->setCurrentText(QStringLiteral("ZUCCHERI"));
}

// The refusals of the list's text cells given more than their columns hold
// (by keys, Ctrl+V and the menu's "Incolla") that do not name the column by
// its heading, one line each.
QStringList cellRefusalsWithoutHeading(ScriptedPrompter& prompter, RegisterView* list, const QStringList& headings) {
    // An empty result means that every refusal named its heading. Whatever goes wrong adds a line,
    // so a missing column or editor cannot pass unnoticed.
    QStringList out;
    // The list is shown and its events are handled so that the cell editors opened below are real
    // widgets that can take keys and a paste.
    list->show();
    QApplication::processEvents();
    DBGridModel& grid = list->model();
    for (const QString& heading : headings) {
        const int column = grid.columnOfTitle(heading);
        if (column < 0) {
            out << heading + QStringLiteral(": nessuna colonna");
            continue;
        }
        for (EditWay way : {EditWay::Keys, EditWay::CtrlV, EditWay::ContextMenu}) {
            // Works on the first row, so a caller has to make sure that the list has one.
            const QModelIndex at = list->dbg->model()->index(0, column);
            list->dbg->setCurrentIndex(at);
            list->dbg->edit(at);
            QApplication::processEvents();
            // The open editor is the widget of the index. A cell that cannot be edited, or whose
            // editor is no line edit, gives null here and is reported.
            auto* editor = qobject_cast<QLineEdit*>(list->dbg->indexWidget(at));
            if (!editor) {
                out << heading + QStringLiteral(": nessun editor");
                continue;
            }
            const int limit = textLimit(editor);
            // Cleared so that the message of the previous way is not taken for this one's.
            prompter.messages.clear();
            // Both kinds of input end past the limit. With a limit of 30, typing starts from 30
            // characters and adds 2, while pasting starts from 1 and adds 30. The text set here
            // still fits, so the refusal is due to what follows.
            setControlText(editor, QString(way == EditWay::Keys ? limit : 1, QLatin1Char('7')));
            editBy(way, editor, QString(way == EditWay::Keys ? 2 : limit, QLatin1Char('8')));
            const QString said = prompter.lastMessage();
            // A limit of 0 or less is reported as well, because the texts built from it would
            // prove nothing.
            if (limit <= 0 || !said.contains(QStringLiteral("«%1»").arg(heading)))
                out << heading + QStringLiteral(", ") + QLatin1String(editWayName(way)) + QStringLiteral(": \"") + said +
                           QStringLiteral("\"");
            // Escape closes the editor without keeping the text, so the next way opens the cell
            // afresh.
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
    list->hide();
    return out;
}

// Adds a second place, Valle, to the harvest fixture, because the curves average over places and
// the place is part of a sample's key. No sample is written here; the tests store their own.
class RipeningTest : public HarvestTest {
protected:
    void SetUp() override {
        HarvestTest::SetUp();
        estate::Writer w(100);
        estate::land::place(w, "LU1202", "Valle", "Valle", {{"ID", kValle}});
    }
    static RipeningEntry entry(qint64 place, const char* factor, const char* value, QDate day = {2024, 8, 20},
                               const char* note = "") {
        // A complete entry for one vine, on 20 August 2024 unless told otherwise, so that a test
        // names just what it varies. The variety is given as the text of its combo box item, from
        // which the logic can read the id back.
        RipeningEntry e;
        e.date = day;
        e.place = place;
        e.crop = HarvestEstate::kVite;
        e.varietyText = RipeningLogic::varietyItem(HarvestEstate::kSangiovese, QStringLiteral("SANGIOVESE"), {});
        e.factor = QString::fromLatin1(factor);
        e.value = QString::fromLatin1(value);
        e.note = QString::fromUtf8(note);
        return e;
    }
    // "FACTOR day value unit note" of every stored row, as another
    // connection sees them.
    static QStringList stored() {
        QStringList out;
        // A second connection sees committed rows only, so a row still inside an open transaction
        // would be absent here. Sorting by factor, day and place lets the tests compare whole
        // lists.
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     QStringLiteral("SELECT FATTORE, DATA_PRELIEVO, VALORE, UM, NOTE, LUOGO FROM MATURAZIONE "
                                                    "WHERE ACCOUNT = 100 ORDER BY FATTORE, DATA_PRELIEVO, LUOGO"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM")),
                            Decimal::fromVariant(q.value(2)).toString(2), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString());
        // An empty note leaves two blanks before the place id, as in "201.00 g/l  1201".
        return out;
    }
};

TEST_F(RipeningTest, TheSameKeyKeepsOneRowAnotherDayAddsOne) {
    underTenantCheck([&] {
        EXPECT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "180,5", {2024, 8, 20}, "prima")));
        EXPECT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "195")));
        // A new day or a new factor makes a new key, so the four calls leave three rows.
        EXPECT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "201", {2024, 8, 27})));
        EXPECT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ACIDITA", "9,25")));
    });
    // The second value replaced the first and its empty note kept the stored
    // one; sugars in g/l, acids in meq/l.
    EXPECT_EQ(stored(), (QStringList{"ACIDITA 20/08 9.25 meq/l  1201", "ZUCCHERI 20/08 195.00 g/l prima 1201",
                                     "ZUCCHERI 27/08 201.00 g/l  1201"}));
    // A successful store is silent, and replacing an existing sample asks nothing either.
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
}

TEST_F(RipeningTest, BadInputStoresNothing) {
    // Place 0, crop 0 and empty texts count as not entered. The date stays set, which is why the
    // expected message has no line for it.
    RipeningEntry incomplete = entry(0, "", "");
    incomplete.crop = 0;
    incomplete.varietyText.clear();
    // The first case shows that all missing fields are listed in one message and not one at a
    // time. An empty value counts as missing, while a text that is no number, or has two commas,
    // gets the message that quotes it.
    const struct {
        RipeningEntry e;
        QString message;
    } cases[] = {
        {incomplete, RipeningLogic::missingText(
                         "- Luogo\r\n- Tipo Coltura\r\n- Varietà Coltura\r\n- Tipo Valore\r\n- Valore\r\n")},
        {entry(HarvestEstate::kColle, "MALICO", ""), RipeningLogic::missingText("- Valore\r\n")},
        {entry(HarvestEstate::kColle, "MALICO", "abc"), RipeningLogic::notNumberText("abc")},
        {entry(HarvestEstate::kColle, "MALICO", "3,4,5"), RipeningLogic::notNumberText("3,4,5")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(RipeningLogic::store(c.e));
        EXPECT_EQ(prompter->lastMessage(), c.message);
    }
    // One look at the table covers the four refusals, since a row stored by any of them would
    // still be there.
    EXPECT_TRUE(stored().isEmpty());
}

// The note is written whole: one its column holds is stored as typed, a
// longer one is refused naming the field and nothing is written.
TEST_F(RipeningTest, TheNoteIsStoredWholeOrRefusedNamingTheField) {
    RipeningEntry longer = entry(HarvestEstate::kColle, "ZUCCHERI", "180");
    // One character more than the 240 that the column holds.
    longer.note = QString(241, QLatin1Char('n'));
    EXPECT_FALSE(RipeningLogic::store(longer));
    EXPECT_TRUE(prompter->lastMessage().contains(QStringLiteral("«Note»"))) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(stored().isEmpty());
    RipeningEntry whole = longer;
    // Exactly 240 characters with a different last one: a note cut short would lose the Z and
    // differ from what was typed.
    whole.note = QString(239, QLatin1Char('n')) + QLatin1Char('Z');
    ASSERT_TRUE(RipeningLogic::store(whole)) << prompter->lastMessage().toStdString();
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT NOTE FROM MATURAZIONE WHERE ACCOUNT = 100")).toString(),
              whole.note);
}

// The value takes its column's three decimals when its field is left: what
// the field shows then is what is stored; a value's field takes a figure's
// keys only.
TEST_F(RipeningTest, TheValueShownIsTheValueStored) {
    RipeningTab tab;
    tab.fillLookups();
    RipeningTab* t = &tab;
    // The entry has to be complete, or the store at the end would be refused for a missing field
    // and tell nothing about the value.
    chooseSugarsOfVine1011OnColle(t);
    t->dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    t->eValoreMaturazione->clear();
    QTest::keyClicks(t->eValoreMaturazione, QStringLiteral("182,5555"));
    // The fourth decimal is still there while typing; it goes when the field is left.
    EXPECT_EQ(t->eValoreMaturazione->text(), QStringLiteral("182,5555"));
    // The tab is not shown and so gets no real change of focus. The event is sent by hand to run
    // what leaving the field runs.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(t->eValoreMaturazione, &out);
    // 182,5555 becomes 182,556: rounded, not cut to 182,555.
    EXPECT_EQ(t->eValoreMaturazione->text(), QStringLiteral("182,556"));
    ASSERT_TRUE(t->Button1Click()) << prompter->lastMessage().toStdString();
    // Compared as decimals and not as floating point, so the three digits have to agree exactly.
    EXPECT_EQ(Decimal::fromVariant(MDBData().scalar(
                  DbRole::MainAux, QStringLiteral("SELECT VALORE FROM MATURAZIONE WHERE ACCOUNT = 100"))),
              Decimal::fromString(QStringLiteral("182.556")));
}

TEST_F(RipeningTest, AFailedWriteSaysSoAndStoresNothing) {
    DBData& d = MDBData();
    // The trigger refuses values over 900, so the write fails in the database itself, after the
    // entry has passed the program's own checks: 999 is a complete and valid number.
    d.write(DbRole::Main, QStringLiteral("CREATE EXCEPTION GT_MAT_FAIL 'campione rifiutato'"));
    d.write(DbRole::Main, QStringLiteral("CREATE TRIGGER GT_MAT_FAIL_TRG FOR MATURAZIONE ACTIVE BEFORE INSERT OR UPDATE "
                                         "POSITION 0 AS BEGIN IF (NEW.VALORE > 900) THEN EXCEPTION GT_MAT_FAIL; END"));
    EXPECT_FALSE(RipeningLogic::store(entry(HarvestEstate::kColle, "TARTARICO", "999")));
    // The program's own line comes first and the database's reason after it; both are checked.
    EXPECT_TRUE(prompter->lastMessage().startsWith("Errore  inserimento MATURAZIONE \r\n"));
    EXPECT_TRUE(prompter->lastMessage().contains("campione rifiutato")) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(RipeningTest, CurvesAverageThePlacesOfADay) {
    // Two places on the 20th and one on the 27th: the first day's point is (180 + 190) / 2 = 185,
    // the second is the lone 200.
    for (const auto& [place, day, value] : {std::tuple{HarvestEstate::kColle, 20, "180"}, {kValle, 20, "190"},
                                           {HarvestEstate::kColle, 27, "200"}})
        ASSERT_TRUE(RipeningLogic::store(entry(place, "ZUCCHERI", value, {2024, 8, day})));
    // A sample of another factor on the same day. Counted in, it would bring the sugar average
    // down to 380 / 3, about 126.67.
    ASSERT_TRUE(RipeningLogic::store(entry(kValle, "ACIDITA", "10", {2024, 8, 20})));
    // Last year's sample stays out of this year's curves.
    ASSERT_TRUE(RipeningLogic::store(entry(kValle, "ZUCCHERI", "100", {2023, 8, 20})));
    // Turns points into texts such as "20/08=185". The x value is a time in milliseconds since the
    // epoch, so it is converted back to a day.
    auto ys = [](const QList<QPointF>& pts) {
        QStringList out;
        for (const QPointF& p : pts)
            out << QStringLiteral("%1=%2")
                       .arg(QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(QStringLiteral("dd/MM")))
                       .arg(p.y());
        return out;
    };
    // Place 0, crop 0 and an empty variety mean no filter here, whereas store() refuses them as
    // missing. The date still counts, because its year selects the samples.
    RipeningEntry all = entry(0, "", "");
    all.crop = 0;
    all.varietyText.clear();
    underTenantCheck([&] {
        EXPECT_EQ(ys(RipeningLogic::curve(all, QStringLiteral("ZUCCHERI"))), (QStringList{"20/08=185", "27/08=200"}));
        RipeningEntry colle = all;
        // With a place the average covers that place alone, so the 20th falls from 185 to 180. The
        // name is set for the title checked below.
        colle.place = HarvestEstate::kColle;
        colle.placeName = QStringLiteral("Colle");
        EXPECT_EQ(ys(RipeningLogic::curve(colle, QStringLiteral("ZUCCHERI"))), (QStringList{"20/08=180", "27/08=200"}));
        EXPECT_EQ(RipeningLogic::chartTitle(colle), "CURVE MATURAZIONE      ANNO 2024   LUOGO Colle  ");
    });
    EXPECT_EQ(RipeningLogic::chartTitle(all), "CURVE MATURAZIONE      ANNO 2024    MEDIA LUOGHI  ");
    // A factor without samples gives an empty curve, not an error.
    EXPECT_TRUE(RipeningLogic::curve(all, QStringLiteral("MALICO")).isEmpty());
}

// A day whose samples reach their column's top: the engine's own average
// stops there; the curve places the day's point where it is, beside the
// other days, and says nothing went missing.
TEST_F(RipeningTest, ACurvePointPastTheEnginesSumIsWhereItIs) {
    for (const auto& [place, day, value] : {std::tuple{HarvestEstate::kColle, 20, "180"}, {kValle, 20, "190"},
                                           {HarvestEstate::kColle, 27, "200"}})
        ASSERT_TRUE(RipeningLogic::store(entry(place, "ZUCCHERI", value, {2024, 8, day})));
    // The number is 2^63 - 1 thousandths, the top of a 64-bit column with three decimals, so
    // adding Valle's 190 no longer fits in 64 bits. It is written straight to the table, on one of
    // the two samples of the 20th.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE MATURAZIONE SET VALORE = 9223372036854775.807 WHERE ACCOUNT = 100 "
                                                 "AND LUOGO = :L AND DATA_PRELIEVO = :D"),
                    {{QStringLiteral("L"), HarvestEstate::kColle}, {QStringLiteral("D"), QDate(2024, 8, 20)}});
    RipeningEntry all = entry(0, "", "");
    all.crop = 0;
    all.varietyText.clear();
    // Receives what the curve had to leave out; an empty list at the end means that both days are
    // complete.
    QStringList leftOut;
    const QList<QPointF> points = RipeningLogic::curve(all, QStringLiteral("ZUCCHERI"), &leftOut);
    ASSERT_EQ(points.size(), 2);
    // The expected mean is worked out in floating point, where the sum does not overflow.
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which covers the rounding at this
    // size.
    EXPECT_DOUBLE_EQ(points[0].y(), (9223372036854775.807 + 190) / 2);
    EXPECT_DOUBLE_EQ(points[1].y(), 200);
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join(QLatin1Char(';')).toStdString();
}

TEST_F(RipeningTest, TheEntryFiltersTheListAndTheFactorColoursItsCell) {
    ASSERT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "180")));
    ASSERT_TRUE(RipeningLogic::store(entry(kValle, "ACIDITA", "9")));
    RipeningTab tab;
    tab.fillLookups();
    // The date of the entry gives the year of the list, and the fields left empty filter nothing.
    tab.dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    tab.filtraMaturazione();
    EXPECT_EQ(tab.dbgMaturazione->rowCount(), 2);
    // The unit follows the factor, and the value shows three decimals with a comma. Later checks
    // rely on the acidity being listed before the sugars.
    EXPECT_EQ(tab.dbgMaturazione->rowTexts(0).mid(0, 7),
              (QStringList{"ACIDITA", "20/08/2024", "VITE", "SANGIOVESE", "meq/l", "9,000", "Valle"}));
    // The field that names the factor of a new sample also narrows the list, which leaves the row
    // at Colle.
    tab.cbTipoValoreMaturazione->setCurrentText(QStringLiteral("ZUCCHERI"));
    tab.filtraMaturazione();
    ASSERT_EQ(tab.dbgMaturazione->rowCount(), 1);
    EXPECT_EQ(tab.dbgMaturazione->rowTexts(0)[6], "Colle");
    // Another year shows nothing; the reset goes back to today's year.
    tab.dtpDataMaturazione->setDate(QDate(2023, 8, 20));
    // No call to filtraMaturazione is needed here: changing the date rebuilds the list by itself.
    EXPECT_EQ(tab.dbgMaturazione->rowCount(), 0);
    tab.imgResetMaturazioneClick();
    EXPECT_EQ(tab.cbTipoValoreMaturazione->currentText(), QString());
    EXPECT_EQ(tab.dbgMaturazione->rowCount(), 2);
    // The variety items of the crop type, and the id read back from one.
    tab.cbTipoColturaMaturazione->setCurrentIndex(tab.cbTipoColturaMaturazione->findData(HarvestEstate::kVite));
    tab.cbTipoColturaMaturazioneClick();
    // The item text is the id, a dash and the name, and here it ends in a blank. varietyIdOf takes
    // the number back out of it, so the text alone is enough to identify the variety.
    EXPECT_EQ(tab.cbVarietaColturaMaturazione->itemText(2), "1011-SANGIOVESE ");
    EXPECT_EQ(RipeningLogic::varietyIdOf(tab.cbVarietaColturaMaturazione->itemText(2)), 1011);

    // Four factors have a colour of their own; the last case shows that another text gets white.
    const struct {
        const char* text;
        QColor colour;
    } colours[] = {{"ZUCCHERI", QColor(255, 255, 0)}, {"ACIDITA", QColor(255, 140, 0)},
                   {"MALICO", QColor(34, 139, 34)},   {"TARTARICO", QColor(0, 191, 255)},
                   {"ALTRO", QColor(255, 255, 255)}};
    for (const auto& c : colours)
        EXPECT_EQ(RipeningLogic::factorColour(QString::fromLatin1(c.text)), c.colour) << c.text;
}

// The list's value, date and note are typed in its cells: cancel drops
// them, post stores them, moving to another row posts first; a value that
// is not a number is refused.
// The list shows every decimal the value keeps: 182,556 is not 182,56.
TEST_F(RipeningTest, TheListShowsTheThreeDecimalsOfAValue) {
    // The factors differ because the same factor on the same day and place would keep one row. The
    // values cover three full decimals, a figure below a hundredth and one that is padded to
    // 9,500.
    const struct {
        const char* factor;
        const char* typed;
        const char* shown;
    } cases[] = {{"ZUCCHERI", "182,556", "182,556"}, {"ACIDITA", "0,005", "0,005"}, {"MALICO", "9,5", "9,500"}};
    for (const auto& c : cases)
        ASSERT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, c.factor, c.typed))) << c.factor;
    RipeningTab tab;
    tab.dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    tab.filtraMaturazione();
    DBGridModel& grid = tab.dbgMaturazione->model();
    // The columns are found by title, so the test does not depend on their position in the list.
    const int valore = grid.columnOfTitle(QStringLiteral("Valore")), fattore = grid.columnOfTitle(QStringLiteral("Descrizione"));
    ASSERT_EQ(tab.dbgMaturazione->rowCount(), 3);
    QStringList shown, expected;
    for (int r = 0; r < 3; ++r)
        shown << tab.dbgMaturazione->rowTexts(r)[fattore] + QLatin1Char(' ') + tab.dbgMaturazione->rowTexts(r)[valore];
    for (const auto& c : cases)
        expected << QString::fromLatin1(c.factor) + QLatin1Char(' ') + QString::fromLatin1(c.shown);
    // Both lists are sorted, so the order in which the list shows the factors does not matter
    // here.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

TEST_F(RipeningTest, TheListIsTypedInItsCellsAndPostedOrCancelled) {
    ASSERT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "180")));
    ASSERT_TRUE(RipeningLogic::store(entry(kValle, "ACIDITA", "9")));
    // Taken before the first edit, to show later that a cancel has left the database as it was.
    const QStringList before = stored();
    RipeningTab tab;
    tab.dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    tab.filtraMaturazione();
    // Row 0 is the acidity at Valle and row 1 the sugars at Colle; the edits below rely on this
    // order.
    ASSERT_EQ(tab.dbgMaturazione->rowCount(), 2);
    DBGridModel& grid = tab.dbgMaturazione->model();
    const int valore = grid.columnOfTitle(QStringLiteral("Valore")), note = grid.columnOfTitle(QStringLiteral("Note")),
              data = grid.columnOfTitle(QStringLiteral("Data"));
    // The unit follows from the factor, so its cell cannot be typed in.
    EXPECT_FALSE(grid.flags(grid.index(0, grid.columnOfTitle(QStringLiteral("UM")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(tab.btPostMaturazione->isEnabled());
    // A filter text locks the cells, and they open again once it is emptied.
    tab.dbgMaturazione->setFilterText(QStringLiteral("ACIDITA"));
    EXPECT_FALSE(grid.flags(grid.index(0, valore)) & Qt::ItemIsEditable) << "not under a filter";
    tab.dbgMaturazione->setFilterText(QString());
    EXPECT_TRUE(grid.flags(grid.index(0, valore)) & Qt::ItemIsEditable);

    prompter->messages.clear();
    // The edit returns false and no change stays pending, so nothing has to be cancelled before
    // the next edit.
    EXPECT_FALSE(grid.setData(grid.index(0, valore), QStringLiteral("nove")));
    EXPECT_FALSE(prompter->lastMessage().isEmpty()) << "the reason is told";
    EXPECT_FALSE(tab.cells->pending());

    ASSERT_TRUE(grid.setData(grid.index(0, valore), QStringLiteral("9,5")));
    ASSERT_TRUE(grid.setData(grid.index(0, note), QStringLiteral("dopo la pioggia")));
    // The typed value already shows in the cell, in the list's three decimals, but it is not
    // stored yet; the cancel brings 9,000 back.
    EXPECT_EQ(tab.dbgMaturazione->rowTexts(0)[valore], "9,500");
    EXPECT_TRUE(tab.btPostMaturazione->isEnabled());
    tab.btCancelMaturazione->click();
    EXPECT_EQ(tab.dbgMaturazione->rowTexts(0)[valore], "9,000");
    // Read on the second connection: the cancelled edits have not reached the table.
    EXPECT_EQ(stored(), before);

    // The same two edits again, this time posted, so value and note of the row are stored
    // together.
    ASSERT_TRUE(grid.setData(grid.index(0, valore), QStringLiteral("9,5")));
    ASSERT_TRUE(grid.setData(grid.index(0, note), QStringLiteral("dopo la pioggia")));
    tab.btPostMaturazione->click();
    EXPECT_FALSE(tab.cells->pending());
    EXPECT_EQ(stored(), (QStringList{"ACIDITA 20/08 9.50 meq/l dopo la pioggia 1202",
                                     "ZUCCHERI 20/08 180.00 g/l  " + QString::number(HarvestEstate::kColle)}));

    // Typing the other row's day, then moving back, stores it.
    tab.dbgMaturazione->dbg->setCurrentIndex(grid.index(1, data));
    // Leaves the change pending on row 1. Making row 0 current is what posts it, without a button.
    ASSERT_TRUE(grid.setData(grid.index(1, data), QDate(2024, 8, 21)));
    tab.dbgMaturazione->dbg->setCurrentIndex(grid.index(0, 0));
    EXPECT_FALSE(tab.cells->pending());
    // The rows are read back sorted by factor, so the sugars are the last one.
    EXPECT_TRUE(stored().last().startsWith("ZUCCHERI 21/08 180.00")) << stored().last().toStdString();
}

// The ripening list's «Note» given more than its column holds, pasted or
// typed, is refused naming the column by its heading.
TEST_F(RipeningTest, ANoteCellPastItsColumnIsRefusedNamingItsHeading) {
    ASSERT_TRUE(RipeningLogic::store(entry(HarvestEstate::kColle, "ZUCCHERI", "180")));
    RipeningTab tab;
    tab.dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    tab.filtraMaturazione();
    ASSERT_GT(tab.dbgMaturazione->rowCount(), 0);
    // Compared as joined text, so that a failure prints the lines of the refusals that went wrong.
    EXPECT_EQ(cellRefusalsWithoutHeading(*prompter, tab.dbgMaturazione, {QStringLiteral("Note")}).join(QLatin1Char('\n')).toStdString(),
              "");
}

// The ripening entry of the harvest window stores per action: each
// "INSERISCI  - MODIFICA" is committed at once.
ORV_ACTION_EDITOR_CONTRACT(ripeningEntry) {
    // Describes the ripening entry to a shared test of editors that write at once: how to prepare
    // the data, open the window, fill in the entry, store it and read back what was committed.
    ActionEditorCase c;
    c.name = QStringLiteral("TfrmMainRaccolta_Maturazione");
    c.upgraded = true;
    c.prepare = [] {
        {
            AreaRegistry areas;
            land::registerLandArea(areas);
            harvest::registerHarvestArea(areas);
        }
        HarvestEstate::build();
        HarvestEstate::buildOther();
        // A sample of another account with a mark in its note. otherRows reads it back, so a store
        // that touched the other account would show.
        estate::Writer other(kOtherAccount);
        other.insert(QStringLiteral("MATURAZIONE"),
                     {{"DATA_PRELIEVO", QDate(2024, 8, 20)}, {"FATTORE", "ZUCCHERI"}, {"UM", "g/l"}, {"VALORE", "170"},
                      {"LUOGO", 2201}, {"TIPO_COLTURA", 2001}, {"VARIETA_COLTURA", 2011}, {"NOTE", kOtherAccountMark}});
    };
    // The whole harvest window is opened; the functions below cast the dialog back and reach its
    // ripening tab.
    c.open = [](QWidget* owner) -> QDialog* { return new TfrmMainRaccolta(owner); };
    c.fill = [](QDialog* d) {
        RipeningTab* t = static_cast<TfrmMainRaccolta*>(d)->tsMaturazione;
        // The date is left as the tab sets it. Place, crop, variety, factor and value complete the
        // entry, so the store is not refused for a missing field.
        chooseSugarsOfVine1011OnColle(t);
        t->eValoreMaturazione->setText(QStringLiteral("182,5"));
    };
    // Passes on the result of the store, so the shared test can tell a refusal from a success.
    c.act = [](QDialog* d) { return static_cast<TfrmMainRaccolta*>(d)->tsMaturazione->Button1Click(); };
    auto rowsOf = [](int account) {
        QStringList out;
        // Read on the second connection, so only committed rows count. The order by id keeps the
        // joined text the same between two readings.
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     QStringLiteral("SELECT FATTORE, VALORE, NOTE FROM MATURAZIONE WHERE ACCOUNT = :A "
                                                    "ORDER BY ID"),
                                     {{QStringLiteral("A"), account}});
        while (q.next())
            out << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
        return out;
    };
    c.committed = [rowsOf] { return int(rowsOf(100).size()); };
    c.otherRows = [rowsOf] { return rowsOf(kOtherAccount).join('|'); };
    c.failTable = QStringLiteral("MATURAZIONE");
    return c;
}

// ---- Scions ----------------------------------------------------------------------

class ScionsTest : public HarvestTest {
protected:
    void SetUp() override {
        // The base comes first: the scions below refer to the estate's company, place, farm and
        // plots without creating them.
        HarvestTest::SetUp();
        estate::Writer w(100);
        customer = estate::registries::party(w, "CL1", "Vivai Bianchi", "Bianchi", "CLI");
        // Writes one scion and returns its id. The arguments are the columns in which the three
        // scions differ; the rest is the same for all of them.
        auto plant = [&](int plot, int variety, const char* clone, int row, const char* name) {
            return w.insert(QStringLiteral("BARBATELLE"),
                            {{"DATA_CREAZIONE", QDate(2020, 1, 1)}, {"AZIENDA", HarvestEstate::kRossi},
                             {"LUOGO", HarvestEstate::kColle}, {"PODERE", HarvestEstate::kPoggio}, {"APPEZZAMENTO", plot},
                             {"TIPO_COLTURA", HarvestEstate::kVite}, {"VARIETA_COLTURA", variety}, {"CLONE", clone},
                             {"FILARE", row}, {"NOME_APZ_INTERNO", name}, {"CATEGORIA", "BASE"}});
        };
        // Some values overlap: rows 4 and 14 both contain a 4, and "VIGNA_2" has the underscore
        // that SQL's LIKE reads as a wildcard. The search test depends on both.
        sangR24 = plant(HarvestEstate::kVecchia, HarvestEstate::kSangiovese, "R24", 4, "VIGNA 1");
        sangVcr = plant(HarvestEstate::kVecchia, HarvestEstate::kSangiovese, "VCR5", 7, "VIGNA_2");
        merlot = plant(HarvestEstate::kMerlotPlot, HarvestEstate::kMerlot, "181", 14, "VIGNA 3");
    }
    // A scion document of three rows (two of them scion rows) and a due date.
    QString document(int number, const QDate& day, bool sent = false) {
        estate::Writer w(100);
        // One number from the generator ties the three lines and the due date together. The tests
        // find the document by it and not by the visible document number.
        const QString n = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        // A time in INVIATO_XML marks the document as sent, and the deletion is then refused; null
        // means not sent.
        const QVariant xml = sent ? QVariant(QDateTime(day, QTime(12, 0))) : QVariant();
        // The third line has plant 0, which is stored as null: a line without a scion. Its
        // quantity of 1 tells the sum of the scions, 20 + 15 = 35, from the sum of all lines, 36.
        for (const auto& [plant, qty] : {std::pair{sangR24, "20"}, {merlot, "15"}, {0ll, "1"}})
            estate::accounting::documentLine(w, HarvestEstate::kRossi, QStringLiteral("DDT"), number, day, customer,
                                             {{"NUMERO_DOC_INTERNO", n},
                                              {"BARBATELLE", plant ? QVariant(plant) : QVariant()},
                                              {"QUANTITA_ART", qty},
                                              {"UM", "FASCI"},
                                              {"INVIATO_XML", xml}});
        // One instalment, due 30 days after the document and carrying the same internal number, so
        // that the deletion test can look for it in SCADENZIARIO.
        estate::accounting::instalment(w, HarvestEstate::kRossi, QStringLiteral("DDT"), number, day, customer,
                                       day.addDays(30), QStringLiteral("100.00"), {{"NUMERO_DOC_INTERNO", n}});
        return n;
    }
    // Counts on the second connection, so a deletion shows once it is committed. The table name
    // goes into the query's text because a parameter cannot stand for one.
    static int rowsOf(const char* table, const QString& n) {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) +
                        QStringLiteral(" WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
                    {{QStringLiteral("N"), n}})
            .toInt();
    }
    // Filled in SetUp with the ids the writer returns. They still identify a scion after its clone
    // has been edited.
    qint64 customer = 0, sangR24 = 0, sangVcr = 0, merlot = 0;
};

TEST_F(ScionsTest, TheRegisterSearch) {
    ScionsRegisterTab tab;
    tab.refresh();
    ASSERT_EQ(tab.dbgBarbatelle->rowCount(), 3);
    // All filled fields have to match: "merlot" with "R24" finds nothing, although each of them
    // finds something alone. The last case has no field filled and shows the three scions.
    const struct {
        const char *variety, *clone, *row, *plot;
        QStringList clones;
    } cases[] = {
        {"an", "", "", "", {"R24", "VCR5"}},     // lower case, any position
        {"SANG", "vcr", "", "", {"VCR5"}},      // two fields: both must match
        {"", "", "4", "", {"R24", "181"}},      // row 4 and row 14
        {"", "", "", "_", {"VCR5"}},            // "_" is a character, not a wildcard
        {"", "", "", "%", {}},
        {"merlot", "R24", "", "", {}},
        {"", "", "", "", {"181", "R24", "VCR5"}},
    };
    for (const auto& c : cases) {
        tab.eVarieta->setText(QString::fromLatin1(c.variety));
        tab.eClone->setText(QString::fromLatin1(c.clone));
        tab.eFilare->setText(QString::fromLatin1(c.row));
        tab.eAppezzamento->setText(QString::fromLatin1(c.plot));
        tab.filtraBarbatelle();
        QStringList clones;
        for (int r = 0; r < tab.dbgBarbatelle->rowCount(); ++r)
            clones << tab.dbgBarbatelle->rowTexts(r)[1];
        // Sorted on both sides, so the register's own order is no part of this test.
        clones.sort();
        QStringList expected = c.clones;
        expected.sort();
        EXPECT_EQ(clones, expected) << c.variety << "|" << c.clone << "|" << c.row << "|" << c.plot;
    }
    // Enter searches (and is consumed); Delete shows everything again;
    // leaving the fields all empty resets.
    tab.eVarieta->setText(QStringLiteral("merl"));
    // The tab handles the keys of its search fields in eventFilter, so the test passes the event
    // in directly. A result of true means that the key goes no further.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(tab.eventFilter(tab.eVarieta, &enter));
    EXPECT_EQ(tab.dbgBarbatelle->rowCount(), 1);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    tab.eventFilter(tab.eVarieta, &del);
    EXPECT_EQ(tab.dbgBarbatelle->rowCount(), 3);
    tab.filtraBarbatelle();
    // Once the field is empty, leaving it is enough: the focus event resets the list without a
    // further call.
    tab.eVarieta->clear();
    QFocusEvent out(QEvent::FocusOut);
    tab.eventFilter(tab.eVarieta, &out);
    EXPECT_EQ(tab.dbgBarbatelle->rowCount(), 3);
}

TEST_F(ScionsTest, TheRegisterIsEditedAndDeletedInItsCells) {
    // Reads by id, because the clone itself is edited below. "none" stands for a row that is gone.
    auto storedRow = [](qint64 id) {
        QSqlQuery q = MDBData().read(DbRole::MainAux,
                                     QStringLiteral("SELECT CLONE, FILARE, CATEGORIA FROM BARBATELLE "
                                                    "WHERE ACCOUNT = 100 AND ID = :ID"),
                                     {{QStringLiteral("ID"), id}});
        return q.next() ? q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString()
                        : QStringLiteral("none");
    };
    auto scions = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM BARBATELLE WHERE ACCOUNT = 100"))
            .toInt();
    };
    ScionsRegisterTab tab;
    tab.refresh();
    DBGridModel& grid = tab.dbgBarbatelle->model();
    const int clone = grid.columnOfTitle(QStringLiteral("Clone")), row = grid.columnOfTitle(QStringLiteral("Filare")),
              category = grid.columnOfTitle(QStringLiteral("Categoria"));
    int r24 = -1;
    for (int r = 0; r < tab.dbgBarbatelle->rowCount(); ++r)
        if (tab.dbgBarbatelle->rowTexts(r)[clone] == QLatin1String("R24"))
            r24 = r;
    ASSERT_GE(r24, 0);
    EXPECT_FALSE(grid.flags(grid.index(r24, grid.columnOfTitle(QStringLiteral("Nome Varietà")))) & Qt::ItemIsEditable);
    EXPECT_FALSE(tab.btRegistraBarbatelle->isEnabled());

    // Bad input is refused with its reason and leaves nothing pending.
    for (const auto& [column, typed] : {std::pair{row, "quattro"}, {clone, "X234567890123456789012345678901234"}}) {
        // The two inputs fail for different reasons: a word in the numeric row column, and a clone
        // of 34 characters, too long for its column.
        prompter->messages.clear();
        EXPECT_FALSE(grid.setData(grid.index(r24, column), QString::fromLatin1(typed))) << typed;
        EXPECT_FALSE(prompter->lastMessage().isEmpty()) << typed;
        EXPECT_FALSE(tab.cells->pending()) << typed;
    }

    ASSERT_TRUE(grid.setData(grid.index(r24, clone), QStringLiteral(" R25 ")));
    ASSERT_TRUE(grid.setData(grid.index(r24, row), QStringLiteral("5")));
    EXPECT_TRUE(tab.btAnnullaBarbatelle->isEnabled());
    // Cancel drops both cell edits of the row at once.
    tab.btAnnullaBarbatelle->click();
    EXPECT_EQ(tab.dbgBarbatelle->rowTexts(r24)[clone], "R24");
    EXPECT_EQ(storedRow(sangR24), "R24 4 BASE");

    // Typed with blanks around it and stored without them: the row read back after the post begins
    // with "R25" and one separating blank.
    ASSERT_TRUE(grid.setData(grid.index(r24, clone), QStringLiteral(" R25 ")));
    ASSERT_TRUE(grid.setData(grid.index(r24, row), QStringLiteral("5")));
    // An empty category is accepted, and the text read back then ends with the blank that follows
    // the row number.
    ASSERT_TRUE(grid.setData(grid.index(r24, category), QString()));
    tab.btRegistraBarbatelle->click();
    EXPECT_FALSE(tab.cells->pending());
    EXPECT_EQ(storedRow(sangR24), "R25 5 ");

    // A new row lacks what the grid does not show: it is refused and stays
    // as typed until cancelled.
    tab.dbgBarbatelle->btNuovo->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tab.cells->pending());
    // The grid is asked where the new row is, so the test assumes neither the first nor the last
    // position.
    const int added = grid.pendingRow();
    ASSERT_TRUE(grid.setData(grid.index(added, clone), QStringLiteral("NUOVO")));
    prompter->messages.clear();
    tab.btRegistraBarbatelle->click();
    EXPECT_TRUE(tab.cells->pending());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Attenzione, ci sono delle informazioni mancanti \r\n- Azienda\r\n"
                                                      "- Luogo\r\n- Podere\r\n- Appezzamento\r\n- Tipo Coltura\r\n"
                                                      "- Varietà\r\n"));
    // Still three stored scions, although the register shows a fourth row that is pending.
    EXPECT_EQ(scions(), 3);
    tab.btAnnullaBarbatelle->click();
    EXPECT_EQ(tab.dbgBarbatelle->rowCount(), 3);

    // The navigator's delete asks and removes the current scion only.
    for (int r = 0; r < tab.dbgBarbatelle->rowCount(); ++r)
        if (tab.dbgBarbatelle->rowTexts(r)[clone] == QLatin1String("181"))
            tab.dbgBarbatelle->dbg->setCurrentIndex(grid.index(r, clone));
    // The answer is queued before the click that asks for it. No leaves the three scions, yes
    // removes the current one.
    prompter->answers << false;
    tab.dbgBarbatelle->btElimina->click();
    EXPECT_EQ(scions(), 3);
    prompter->answers << true;
    tab.dbgBarbatelle->btElimina->click();
    EXPECT_EQ(scions(), 2);
    // The Merlot scion is the one with clone 181, so the row that went is the current one and not
    // just any.
    EXPECT_EQ(storedRow(merlot), "none");
    EXPECT_EQ(tab.dbgBarbatelle->rowCount(), 2);
}

// The register's text cells given more than their columns hold, by keys,
// Ctrl+V or the menu's "Incolla", are refused naming the column by its
// heading.
TEST_F(ScionsTest, ACellPastItsColumnIsRefusedNamingItsHeading) {
    ScionsRegisterTab tab;
    tab.refresh();
    ASSERT_GT(tab.dbgBarbatelle->rowCount(), 0);
    // Four text columns in three ways make twelve refusals; an empty text means that all of them
    // named their heading.
    EXPECT_EQ(cellRefusalsWithoutHeading(*prompter, tab.dbgBarbatelle,
                                         {QStringLiteral("Categoria"), QStringLiteral("Apz."), QStringLiteral("Cod.Pianta"),
                                          QStringLiteral("Clone")})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "");
}

// A scion that a document names is refused in Italian, never with the
// database's own words, and stays.
TEST_F(ScionsTest, AScionThatADocumentNamesStays) {
    // The document has a line for R24 and one for the Merlot scion, so R24 is in use.
    document(7, QDate(2024, 3, 10));
    ScionsRegisterTab tab;
    tab.refresh();
    DBGridModel& grid = tab.dbgBarbatelle->model();
    const int clone = grid.columnOfTitle(QStringLiteral("Clone"));
    for (int r = 0; r < tab.dbgBarbatelle->rowCount(); ++r)
        if (tab.dbgBarbatelle->rowTexts(r)[clone] == QLatin1String("R24"))
            tab.dbgBarbatelle->dbg->setCurrentIndex(grid.index(r, clone));
    // The answer is yes, so the scion stays because it is in use and not because the user
    // declined.
    prompter->answers << true;
    EXPECT_FALSE(tab.dbgBarbatelle->deleteCurrent());
    // Checked against the function that builds the text and then against the wording itself, so a
    // change inside that function is noticed too.
    EXPECT_EQ(prompter->lastMessage(), ScionsLogic::usedText(QStringLiteral("SANGIOVESE R24")));
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("La Marza SANGIOVESE R24 è indicata in uno o più Documenti."
                                                      "\r\n\r\nEliminazione Impossibile."));
    EXPECT_EQ(MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM BARBATELLE WHERE ACCOUNT = 100"))
                  .toInt(),
              3);
}

TEST_F(ScionsTest, ADocumentShowsItsBundlesAndEveryVariety) {
    document(7, QDate(2024, 3, 10));
    document(8, QDate(2023, 12, 31));   // before the period
    ScionDocumentsTab tab;
    underTenantCheck([&] { tab.filtraDoc(); });
    ASSERT_EQ(tab.dbgDoc->rowCount(), 1);
    // 35 is 20 + 15: the line without a scion is not counted. The three lines of the document make
    // one row in the list.
    EXPECT_EQ(tab.dbgDoc->rowTexts(0), (QStringList{"Rossi", "DDT", "10/03/2024", "7 ", "Bianchi", "35"}));
    // The second grid lists the varieties of the document's scion lines. The line without a scion
    // adds none, so there are two.
    QStringList varieties;
    for (int r = 0; r < tab.dbgVarietaDoc->rowCount(); ++r)
        varieties << tab.dbgVarietaDoc->item(r, 0)->text() + " " + tab.dbgVarietaDoc->item(r, 1)->text();
    EXPECT_EQ(varieties, (QStringList{"MERLOT 181", "SANGIOVESE R24"}));
    // The period pickers rebuild the list at once.
    tab.dtpDaDataDOC->setDate(QDate(2023, 1, 1));
    // Starting from 1 January 2023, the period takes in the document of 31 December 2023.
    EXPECT_EQ(tab.dbgDoc->rowCount(), 2);
    tab.imgResetDocClick();
    // The reset goes back to the whole current year, and the list follows: document 8 is out
    // again.
    EXPECT_EQ(tab.dtpDaDataDOC->date(), QDate(2024, 1, 1));
    EXPECT_EQ(tab.dtpADataDOC->date(), QDate(2024, 12, 31));
    EXPECT_EQ(tab.dbgDoc->rowCount(), 1);
}

TEST_F(ScionsTest, InsertEditAndPrintGoThroughTheRegistry) {
    const QString n = document(7, QDate(2024, 3, 10));
    QList<OpenRequest> opened;
    QList<QVariantMap> printed;
    AreaRegistry nursery;   // the current registry while it lives
    // Stands in for the nursery's form. It keeps the request and returns 1, on which apriDocBarba
    // reports success.
    nursery.addOpener(QString::fromLatin1(openers::kNurseryDocument), [&](const OpenRequest& r) {
        opened << r;
        return 1;
    });
    // Stands in for the print and keeps the arguments, so the test can tell which document would
    // be printed.
    nursery.addService(QString::fromLatin1(openers::kNurseryDocumentPrint), [&](const QVariantMap& a) -> QVariant {
        printed << a;
        return true;
    });
    ScionDocumentsTab tab;
    tab.filtraDoc();
    ASSERT_EQ(tab.dbgDoc->rowCount(), 1);
    // true asks for a new document, false for the selected one; the requests are checked below in
    // this order.
    EXPECT_TRUE(tab.apriDocBarba(true));
    EXPECT_TRUE(tab.apriDocBarba(false));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].mode, OpenMode::Insert);
    // A new document has no internal number yet, so the argument is absent and not just empty.
    EXPECT_FALSE(opened[0].args.contains("nDocInterno"));
    EXPECT_EQ(opened[1].mode, OpenMode::Edit);
    // The form receives the generated internal number, not the visible 7.
    EXPECT_EQ(opened[1].args.value("nDocInterno").toString(), n);
    EXPECT_TRUE(tab.stampaDoc());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].value("nDocInterno").toString(), n);
    EXPECT_EQ(printed[0].value("azienda").toLongLong(), HarvestEstate::kRossi);
    // A double click on a line prints it, and opens no form.
    emit tab.dbgDoc->dbg->doubleClicked(tab.dbgDoc->dbg->model()->index(0, 0));
    // Still the two openings from before, and one print more.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(printed.size(), 2);
    // A line without internal number opens nothing.
    EXPECT_FALSE(ScionsLogic::openDocument({{"NUMERO_DOC_INTERNO", QVariant()}}, false, nullptr));
    EXPECT_EQ(prompter->lastMessage(), "Raggruppamento non Valorizzato");
    // The opener has recorded nothing new, so the refusal came before the registry was asked for
    // the form.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(ScionsTest, DeletingRemovesEveryLineAndDueDateButNotASentDocument) {
    // Both documents lie in the current year, so the list shows them together; the later one is
    // marked as sent.
    const QString kept = document(7, QDate(2024, 3, 10));
    const QString sent = document(9, QDate(2024, 4, 2), true);
    AreaRegistry accountingAreas;
    // The deletion is reached through the registry and acts on accounting's tables, so that area
    // has to be registered while the test runs.
    accounting::registerAccountingArea(accountingAreas);
    ScionDocumentsTab tab;
    tab.filtraDoc();
    ASSERT_EQ(tab.dbgDoc->rowCount(), 2);
    // Newest first: the sent document.
    EXPECT_FALSE(tab.eliminaDoc());
    // No answer has been queued at this point: the refusal does not depend on one.
    EXPECT_EQ(prompter->lastMessage(), "Documento già inviato \nall'AGENZIA delle ENTRATE.");
    EXPECT_EQ(rowsOf("DOCUMENTI_GEST", sent), 3);
    // Row 1 is the document of 10 March, below the one of 2 April.
    tab.dbgDoc->selectRow(1);
    // The first try is answered no and the three lines stay. The question names number, date and
    // company, so the user can see which document is meant.
    prompter->answers = {false};
    EXPECT_FALSE(tab.eliminaDoc());
    EXPECT_EQ(prompter->questions.last(),
              "Sei SICURO di voler cancellare\r\nil Documento di Carico\r\n - Numero Doc  7\r\n - Data  Doc  10/03/2024\r\n"
              "dell'Azienda Rossi ?");
    EXPECT_EQ(rowsOf("DOCUMENTI_GEST", kept), 3);
    prompter->answers = {true};
    underTenantCheck([&] { EXPECT_TRUE(tab.eliminaDoc()); });
    // All three lines go, the one without a scion included, and the instalment with them.
    EXPECT_EQ(rowsOf("DOCUMENTI_GEST", kept), 0);
    EXPECT_EQ(rowsOf("SCADENZIARIO", kept), 0);
    // The other document keeps its three lines and its due date, so the deletion is limited to the
    // one internal number.
    EXPECT_EQ(rowsOf("DOCUMENTI_GEST", sent), 3);
    EXPECT_EQ(rowsOf("SCADENZIARIO", sent), 1);
    EXPECT_EQ(tab.dbgDoc->rowCount(), 1);
}

// Pictures of the ripening curves and of the two scion tabs, kept in
// docs/screenshots. Run with ORV_SCREENSHOTS set, under Xvfb.
TEST_F(ScionsTest, Screenshots) {
    if (!qEnvironmentVariableIsSet("ORV_SCREENSHOTS"))
        GTEST_SKIP() << "ORV_SCREENSHOTS not set";
    // This fixture has no second place of its own, so Valle is added here for the ripening
    // samples.
    estate::Writer w(100);
    estate::land::place(w, "LU1202", "Valle", "Valle", {{"ID", kValle}});
    // "first" is the value of the first week at Colle and "step" the change per week: the sugars
    // rise, the other three factors fall.
    const struct {
        const char* factor;
        double first, step;
    } factors[] = {{"ZUCCHERI", 150, 17}, {"ACIDITA", 150, -14}, {"MALICO", 70, -9}, {"TARTARICO", 95, -4}};
    // Five weeks, four factors and two places give 40 samples from 5 August to 2 September 2024,
    // all within the year the tab is set to.
    for (int week = 0; week < 5; ++week)
        for (const auto& f : factors)
            for (int place : {int(HarvestEstate::kColle), kValle}) {
                RipeningEntry e;
                e.date = QDate(2024, 8, 5).addDays(7 * week);
                e.place = place;
                e.crop = HarvestEstate::kVite;
                e.varietyText = RipeningLogic::varietyItem(HarvestEstate::kSangiovese, QStringLiteral("SANGIOVESE"), {});
                e.factor = QString::fromLatin1(f.factor);
                // Valle runs ahead by 0.4 of a step and odd weeks add 1.5, so the curves are no
                // straight lines. Sugars at Valle in week 1: 150 + 17 + 6.8 + 1.5 = 175.3.
                const double v = f.first + f.step * week + (place == kValle ? f.step * 0.4 : 0) + (week % 2) * 1.5;
                // The entry takes the value as typed text with a decimal comma, so 175.3 becomes
                // "175,3".
                e.value = QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
                ASSERT_TRUE(RipeningLogic::store(e)) << prompter->lastMessage().toStdString();
            }
    document(7, QDate(2024, 3, 10));
    document(12, QDate(2024, 4, 22));
    auto settle = [] {
        // Several rounds, because handling events can queue new ones for layout and painting.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    auto shot = [](const char* name) {
        return QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/") + QLatin1String(name);
    };
    TfrmMainRaccolta win(nullptr);
    win.resize(1340, 700);
    win.show();
    settle();
    win.pcRaccolta->setCurrentWidget(win.tsMaturazione);
    // The year of this date picks the samples, so it is set before the refresh that draws the
    // curves.
    win.tsMaturazione->dtpDataMaturazione->setDate(QDate(2024, 8, 20));
    win.tsMaturazione->imgRefreshMaturazioneClick();
    settle();
    EXPECT_TRUE(win.grab().save(shot("harvest-ripening-curves.png")));
    win.pcRaccolta->setCurrentWidget(win.tsMarze);
    settle();
    EXPECT_TRUE(win.grab().save(shot("harvest-scions-register.png")));
    win.pcRaccolta->setCurrentWidget(win.tsDocMarze);
    settle();
    EXPECT_TRUE(win.grab().save(shot("harvest-scion-documents.png")));
}

} // namespace

} } // namespace ORV_FILE_NS
