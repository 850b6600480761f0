// The generic register: a list declared once, shown with its own query,
// Italian formats, literal filter, sort, guarded delete, CSV and print.
#include "SampleEditor.h"
#include "TestInstallation.h"

#include "data/NamedQuery.h"
#include "reports/ListPrint.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/files/Files.h"
#include "toolkit/grids/CellEdits.h"
#include "toolkit/grids/GridLook.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/MeasuredHeader.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

using test::vineyardList;

// Fixture for the register tests: SetUp connects an account, creates the sample tables and writes
// four vineyards, three of account 100 and one of account 200. A test then builds its RegisterView
// over vineyardList() and calls refresh() before it reads rows. The prompter stands in for the
// user: a test puts its answers there and reads back the questions and messages.
class RegisterViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompter = test::scriptedPrompter();
        inst = std::make_unique<test::TestInstallation>();
        inst->connectAccount();
        test::createSampleTables();
        DBData& d = MDBData();
        // The names and figures are picked for the tests below: a percent sign for the filter,
        // 1234.5 for the thousands point and decimal comma, and BIO FALSE so that the delete guard
        // lets the row go.
        d.write(DbRole::Main, QStringLiteral(
            "INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE, DATA_IMPIANTO, BIO) VALUES "
            "(1, 100, 'Vigna 50%', 1234.5, '2015-04-01', 'FALSE')"));
        // The semicolon and the quotes in this name are the characters a CSV field has to protect,
        // and BIO TRUE is what makes the guard refuse the deletion.
        d.write(DbRole::Main, QStringLiteral(
            "INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE, DATA_IMPIANTO, BIO) VALUES "
            "(2, 100, 'Vigna 500; \"Alta\"', 80, '2020-10-20', 'TRUE')"));
        d.write(DbRole::Main, QStringLiteral(
            "INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE, DATA_IMPIANTO, BIO) VALUES "
            "(3, 100, 'Campo Àrio', 999999.25, NULL, 'FALSE')"));
        // A row of account 200 that must not show in a register. It still counts in a SELECT
        // COUNT(*) without an account condition.
        d.write(DbRole::Main, QStringLiteral(
            "INSERT INTO GT_VIGNE (ID, ACCOUNT, NOME, SUPERFICIE) VALUES (4, 200, 'Vigna di altri', 1)"));
    }
    void TearDown() override {
        // The print test installs a printer that holds a reference to one of its local variables,
        // so it has to be taken away before another test can call it.
        setListPrinter({});
        DBData::shutdown();
    }
    // Reads the first column through rowTexts, so the result follows the filter and the sort order
    // of the moment.
    QStringList names(RegisterView& v) {
        QStringList out;
        for (int r = 0; r < v.rowCount(); ++r)
            out << v.rowTexts(r).value(0);
        return out;
    }

    std::shared_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<test::TestInstallation> inst;
};

} // namespace

TEST_F(RegisterViewTest, ShowsTheAccountsRowsInItalianFormatsWithItsOwnQuery) {
    RegisterView v(vineyardList());
    v.refresh();
    // Even after refresh() the shared DBData knows no query of this name: the register opened one
    // for itself and did not register it.
    EXPECT_FALSE(MDBData().hasQuery(QStringLiteral("SQLGtVigne"))) << "the register's query is its own";
    ASSERT_EQ(v.rowCount(), 3);
    EXPECT_EQ(v.rowTexts(0), (QStringList{QStringLiteral("Vigna 50%"), QStringLiteral("1.234,50"),
                                          QStringLiteral("01/04/2015")}));
    // Row 2 has a NULL planting date, which is shown as an empty text and not as some default day.
    EXPECT_EQ(v.rowTexts(2).value(2), QString());
    EXPECT_EQ(v.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Superficie mq"));
    EXPECT_EQ(v.dbg->columnWidth(0), 160);
    EXPECT_FALSE(names(v).contains(QStringLiteral("Vigna di altri")));
    // Its row numbers and headings measured once, not at each read.
    EXPECT_NE(dynamic_cast<MeasuredHeader*>(v.dbg->verticalHeader()), nullptr);
    EXPECT_NE(dynamic_cast<MeasuredHeader*>(v.dbg->horizontalHeader()), nullptr);
    // A QHeaderView made on its own starts out not clickable, so a header put in place of the
    // table's own must turn this on, or a title click would never sort.
    EXPECT_TRUE(v.dbg->horizontalHeader()->sectionsClickable());
}

TEST_F(RegisterViewTest, FilterMatchesItsTextLiterally) {
    RegisterView v(vineyardList());
    v.refresh();
    struct Case {
        const char* name;
        QString text;
        QStringList shown;
    };
    // The filter compares with the text shown, not the stored value: "1.234,5" is found inside
    // "1.234,50", while the database holds 1234.5. "V*a" would match "Vigna" if the star were a
    // wildcard, so an empty result is the proof. The last case also shows that clearing the field
    // brings back the rows hidden by the cases before it.
    const Case cases[] = {
        {"percent sign is a character", QStringLiteral("50%"), {QStringLiteral("Vigna 50%")}},
        {"any case", QStringLiteral("vigna 500"), {QStringLiteral("Vigna 500; \"Alta\"")}},
        {"number as shown", QStringLiteral("1.234,5"), {QStringLiteral("Vigna 50%")}},
        {"wildcards are characters", QStringLiteral("V*a"), {}},
        {"accented letters", QStringLiteral("àrio"), {QStringLiteral("Campo Àrio")}},
        {"empty shows all", QString(), {QStringLiteral("Vigna 50%"), QStringLiteral("Vigna 500; \"Alta\""),
                                       QStringLiteral("Campo Àrio")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are read on the next line without running the event loop, so the filter has to
        // be applied while setText is still running, not by a timer.
        v.eFiltro->setText(c.text);
        EXPECT_EQ(names(v), c.shown);
    }
}

TEST_F(RegisterViewTest, TitleClickSortsUpThenDown) {
    RegisterView v(vineyardList());
    v.refresh();
    // Emits the header's signal directly in place of a mouse click. The first click puts 80 on
    // top; sorted as texts, "1.234,50" would come before "80,00", so this also proves that the
    // figures sort by number.
    v.dbg->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(names(v).first(), QStringLiteral("Vigna 500; \"Alta\""));
    v.dbg->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(names(v).first(), QStringLiteral("Campo Àrio"));
}

TEST_F(RegisterViewTest, DeleteAsksTheGuardThenTheUser) {
    RegisterView v(vineyardList());
    v.refresh();
    // Counts through MainAux and not Main, and over both accounts, so the row of account 200 is
    // included: 4 before the deletion and 3 after it.
    auto committed = [] {
        return MDBData().scalar(DbRole::MainAux, QStringLiteral("SELECT COUNT(*) FROM GT_VIGNE")).toInt();
    };
    // The guard speaks before the user is asked: it gives its message, and the list of questions
    // stays empty.
    v.selectRow(1);   // certified
    EXPECT_FALSE(v.deleteCurrent());
    EXPECT_EQ(prompter->lastMessage(), QStringLiteral("Vigna certificata: Eliminazione Impossibile."));
    EXPECT_TRUE(prompter->questions.isEmpty());

    v.selectRow(0);
    prompter->answers = {false};
    EXPECT_FALSE(v.deleteCurrent());
    EXPECT_EQ(prompter->questions, QStringList{RegisterView::askDeleteText()});
    EXPECT_EQ(committed(), 4);

    // No row is selected again here: after the refused question the cursor is still on row 0, and
    // the second call deletes that same row.
    prompter->answers = {true};
    EXPECT_TRUE(v.deleteCurrent());
    EXPECT_EQ(committed(), 3);
    EXPECT_FALSE(MDBData().inTransaction(DbRole::Main));
    // The test calls no refresh() after the deletion, so deleteCurrent itself has to bring the
    // grid up to date.
    EXPECT_FALSE(names(v).contains(QStringLiteral("Vigna 50%")));
}

TEST_F(RegisterViewTest, CsvExportIsQuotedWindows1252) {
    RegisterView v(vineyardList());
    v.refresh();
    ASSERT_TRUE(v.exportCsv());
    QFile f(tmpFolder() + QStringLiteral("/Vigne.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The heading has to start at the very first byte, so nothing such as a byte order mark may
    // come before it.
    EXPECT_TRUE(bytes.startsWith("Vigna;Superficie mq;Impianto"));
    // The name holds the separator and quotes, so the field is enclosed in quotes and the inner
    // ones are doubled: "Alta" becomes ""Alta"", followed by the closing quote.
    EXPECT_TRUE(bytes.contains("\"Vigna 500; \"\"Alta\"\"\";80,00;20/10/2020")) << bytes.constData();
    // Byte C0 is the letter À in Windows-1252, where UTF-8 would write the two bytes C3 80. The
    // NULL date leaves nothing after the last semicolon.
    EXPECT_TRUE(bytes.contains("Campo \xC0rio;999.999,25;")) << "Windows-1252, Italian numbers";
}

// A yes/no column shows a mark in the grid; the file keeps the database's
// TRUE and FALSE (a mark has no place in Windows-1252).
TEST_F(RegisterViewTest, AYesNoColumnShowsAMarkAndTheFileKeepsItsValue) {
    ListDef d = vineyardList();
    // The new column goes after the three declared ones, so it has index 3 in the model and in
    // rowTexts.
    d.columns << ListColumn{QStringLiteral("BIO"), QStringLiteral("Bio"), 40};
    RegisterView v(d);
    v.refresh();
    ASSERT_EQ(v.rowCount(), 3);
    const QAbstractItemModel& m = v.model();
    // The model's display data carries the mark, a cross for FALSE and a tick for TRUE, while
    // rowTexts below still gives the stored word for the same cell.
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("\u2717"));
    EXPECT_EQ(m.data(m.index(1, 3)).toString(), QStringLiteral("\u2713"));
    EXPECT_EQ(v.rowTexts(1).value(3), QStringLiteral("TRUE"));
    ASSERT_TRUE(v.exportCsv());
    QFile f(tmpFolder() + QStringLiteral("/Vigne.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(";20/10/2020;TRUE")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(";01/04/2015;FALSE")) << bytes.constData();
}

TEST_F(RegisterViewTest, PrintGoesThroughTheReportEngine) {
    RegisterView v(vineyardList());
    v.refresh();
    // The filter keeps the two names with "Vigna" and drops "Campo Àrio". The missing "Campo" in
    // the report then proves that the print takes the rows shown and not the whole list.
    v.eFiltro->setText(QStringLiteral("vigna"));
    const reports::RenderedReport r = reports::renderList(v.printJob());
    const QString text = r.allText();
    EXPECT_TRUE(text.contains(QStringLiteral("ELENCO VIGNE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Superficie mq")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Filtro: vigna")));
    EXPECT_FALSE(text.contains(QStringLiteral("Campo")));

    // The button hands the rows shown to the program's printer.
    ListPrintJob seen;
    // Keeps a copy of the job, so its texts and title can be checked after click() has returned.
    // Returning true reports the print as done.
    setListPrinter([&seen](const ListPrintJob& j, QWidget*) {
        seen = j;
        return true;
    });
    v.btStampa->click();
    EXPECT_EQ(seen.texts.size(), 2);
    EXPECT_EQ(seen.title, QStringLiteral("ELENCO VIGNE"));
}

TEST_F(RegisterViewTest, TheGridTakesTheColourRuleOfItsName) {
    AreaRegistry areas;
    GridRule certified;
    // The rule reads BIO by field name although the list has no such column, so a field the query
    // selects is enough. An invalid QColor means that the row keeps its normal colour.
    certified.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) {
        return row(QStringLiteral("BIO")).toString() == QLatin1String("TRUE") ? QColor(Qt::green) : QColor();
    };
    // The rule is tied to the grid's name and added before the register is built; nothing is set
    // on the view itself.
    areas.addGridRule(QStringLiteral("dbgGtVigne"), certified);
    RegisterView v(vineyardList());
    v.refresh();
    auto* look = static_cast<ColorGridDelegate*>(v.dbg->itemDelegate());
    EXPECT_EQ(look->lookAt(v.model().index(1, 0)).font, QColor(Qt::green));
    EXPECT_FALSE(look->lookAt(v.model().index(0, 0)).font.isValid());
}

TEST_F(RegisterViewTest, ARegisteredQueryGivesEachRegisterItsOwnInstance) {
    ListDef def = vineyardList();
    MDBData().registerQuery(def.query);
    // The name must be copied before the definition is emptied on the next line. From here on the
    // list refers to the registered query by name alone.
    def.queryName = def.query.name;
    def.query = NamedQueryDef{};
    RegisterView a(def), b(def);
    a.refresh();
    b.refresh();
    // Only the first register is filtered. If both worked on one query instance, the second would
    // also drop from 3 rows to 1.
    a.setFilterText(QStringLiteral("Campo"));
    EXPECT_EQ(a.rowCount(), 1);
    EXPECT_EQ(b.rowCount(), 3) << "a filter of one register leaks into another";
    EXPECT_EQ(MDBData().query(def.queryName).isOpen(), false) << "the shared instance is not the register's";
}

// A cell typed over replaces its value: the editor a double click opens
// holds the value selected, so "12" typed over 4 is 12 (not 124), in the
// grid and in the stored row once the cursor moves to another row.
TEST_F(RegisterViewTest, TypingOverACellReplacesItsValue) {
    DBData& d = MDBData();
    d.write(DbRole::Main, QStringLiteral("CREATE TABLE GT_FILARI (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER, "
                                         "FILARE INTEGER, CLONE VARCHAR(32))"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_FILARI (ID, ACCOUNT, FILARE, CLONE) VALUES (1, 100, 4, 'VCR5')"));
    d.write(DbRole::Main, QStringLiteral("INSERT INTO GT_FILARI (ID, ACCOUNT, FILARE, CLONE) VALUES (2, 100, 7, 'K1')"));
    ListDef def;
    def.query.name = QStringLiteral("SQLGtFilari");
    def.query.sql = QStringLiteral("SELECT ID, FILARE, CLONE FROM GT_FILARI WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    def.query.table = QStringLiteral("GT_FILARI");
    def.table = def.query.table;
    def.columns = {{QStringLiteral("FILARE"), QStringLiteral("Filare"), 80, ColumnFormat::Integer},
                   {QStringLiteral("CLONE"), QStringLiteral("Clone"), 120}};
    RegisterView v(def);
    v.model().setEditableFields({QStringLiteral("FILARE"), QStringLiteral("CLONE")});
    // The double click is given the action of opening the cell's editor, which is what the
    // simulated mouse relies on below.
    v.setDoubleClickAction([&v](const QModelIndex& i) { v.dbg->edit(i); });
    // Declared after the view it points to, so it is destroyed first.
    GridCellEdits cells(&v);
    v.resize(600, 300);
    // The grid has to be visible and laid out, as the test clicks at real cell positions.
    v.show();
    v.refresh();
    ASSERT_EQ(v.rowCount(), 2);
    const struct {
        int column;
        const char* field;
        const char* was;
        const char* typed;
    } cases[] = {{0, "FILARE", "4", "12"}, {1, "CLONE", "VCR5", "Z9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QModelIndex cell = v.model().index(0, c.column);
        v.dbg->setCurrentIndex(cell);
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the table.
        const QPoint at = v.dbg->visualRect(cell).center();
        QTest::mouseClick(v.dbg->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v.dbg->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QLineEdit* editor = nullptr;
        // An editor closed by the case before may still be a child of the viewport until its
        // deferred deletion, so the visible one is taken.
        for (QLineEdit* e : v.dbg->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().toStdString(), c.was);
        EXPECT_EQ(editor->selectedText().toStdString(), c.was) << "the value opens selected";
        // Nothing is cleared first: the text replaces the old value because that value is
        // selected.
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();   // the delegate commits once the key is done
        EXPECT_EQ(v.model().data(cell).toString().toStdString(), c.typed);
        // Moving to another row stores the row.
        v.dbg->setCurrentIndex(v.model().index(1, c.column));
        QApplication::processEvents();
        EXPECT_FALSE(cells.pending());
        // Read back from the table and not from the model, so a value that had stayed in the grid
        // alone would fail here.
        EXPECT_EQ(d.scalar(DbRole::MainAux, QStringLiteral("SELECT %1 FROM GT_FILARI WHERE ID = 1")
                                                .arg(QLatin1String(c.field)))
                      .toString()
                      .toStdString(),
                  c.typed);
    }
}

} } // namespace ORV_FILE_NS
