// Grid and edit helpers: cell colours, order, widths, highlight, copies,
// the seed-row guard, spins and periods.
#include "EventCount.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "data/Session.h"
#include "toolkit/AreaGridRules.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/ColumnSort.h"
#include "toolkit/grids/GridHelpers.h"
#include "toolkit/grids/GridPause.h"
#include "toolkit/grids/GridValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <stdexcept>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {
// Checks the grid and edit helpers, many of them as plain functions run over tables of cases, the
// others through small item models, views and widgets. A cell's look is worked out from a row
// reader, a column title, a field and the rule registered for the grid's name; later tests follow
// the same path through the delegate attached to a view. Some tests use state shared by the whole
// process, such as the session account, the clock, the highlight settings and the alert indicator.
// Those that change the account or the clock put it back before they end.
RowValues rowOf(const QVariantMap& m) {
    return [m](const QString& f) { return m.value(f); };
}
// Handed to the rules as a value, so the results do not depend on the day of the run. The period
// tests also count on it: 2024 is a leap year, and June matches the entry "06-GIUGNO".
const QDate kToday(2024, 6, 15);

// A grid's settings as the forms give them: marked field, mode, table, grid.
struct ColorGridParams {
    // The cases fill these by position, so their order matters. All four may be empty; title,
    // field and row values then decide the look.
    QString markedField, mode, table, grid;
};
// The look of a cell, with the areas' grid rules registered as the program does.
CellLook ColorGridRules(const ColorGridParams& p, const QString& title, const QString& field, const RowValues& row,
                        const QDate& today, bool land) {
    // A registry refuses a second rule for the same grid, as AnAreasRuleColoursItsGridAndNoOther
    // shows. A new one for each call lets DBGFito be registered again for every case.
    AreaRegistry areas;
    registerAreaGridRules(areas);
    // The product list's rule, as the products area registers it.
    areas.addGridRule(QStringLiteral("DBGFito"), productGridRule(QStringLiteral("DATA_REVOCA"), true));
    // GridLookParams takes grid, table, marked field and mode, which is not the order of
    // ColorGridParams. Three of them are strings, so a swap would compile and just give wrong
    // looks.
    const GridLookParams g{p.grid, p.table, p.markedField, markModeOf(p.mode)};
    return cellLook(g, areas.gridRule(p.grid), title, field, row, today, land);
}
} // namespace

TEST(ColorNames, ReadAndWriteBothWays) {
    struct Case {
        QString text;
        QColor color;
        QString written;
    };
    // Hex texts hold blue, green, red from left to right: $13458B is red 8B, green 45, blue 13. A
    // plain decimal is read the same way, so 255 is pure red. Names match whatever their case.
    // Writing prefers a name and falls back to six hex digits, so clWindowText comes back as
    // clBlack and $0000FF00 as clLime.
    const QList<Case> cases = {
        {QStringLiteral("clRed"), QColor(255, 0, 0), QStringLiteral("clRed")},
        {QStringLiteral("clred"), QColor(255, 0, 0), QStringLiteral("clRed")},
        {QStringLiteral("clWindowText"), QColor(0, 0, 0), QStringLiteral("clBlack")},
        {QStringLiteral("$13458B"), QColor(0x8B, 0x45, 0x13), QStringLiteral("$13458B")},
        {QStringLiteral("$008CFF"), QColor(255, 140, 0), QStringLiteral("$008CFF")},
        {QStringLiteral("$0000FF00"), QColor(0, 255, 0), QStringLiteral("clLime")},
        {QStringLiteral("clSkyBlue"), QColor(166, 202, 240), QStringLiteral("clSkyBlue")},
        {QStringLiteral("255"), QColor(255, 0, 0), QStringLiteral("clRed")},
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected result, here and in the loop below, so a function
        // that left it alone would be noticed.
        bool ok = false;
        EXPECT_EQ(colorFromName(c.text, &ok), c.color) << c.text.toStdString();
        EXPECT_TRUE(ok);
        EXPECT_EQ(colorToName(c.color), c.written) << c.text.toStdString();
        EXPECT_EQ(colorFromName(colorToName(c.color)), c.color);
    }
    // Refused are an unknown name, digits that are not hex, a name without its prefix, an empty
    // text and a value whose top byte is not zero. The case $0000FF00 above shows that a zero top
    // byte is accepted.
    for (const QString& bad : {QStringLiteral("clRosso"), QStringLiteral("$GG0000"), QStringLiteral("Red"), QString(),
                               QStringLiteral("$FF000000")}) {
        bool ok = true;
        EXPECT_FALSE(colorFromName(bad, &ok).isValid()) << bad.toStdString();
        EXPECT_FALSE(ok);
    }
}

TEST(ColorGrid, RulesAsOneTable) {
    // none is an invalid QColor and means that no rule set the font colour. It differs from black,
    // which the last UC case expects as a colour actually chosen.
    const QColor none, red(255, 0, 0), lime(0, 255, 0), yellow(255, 255, 0), aqua(0, 255, 255), white(255, 255, 255),
        green(0, 128, 0), orange(255, 140, 0), silver(192, 192, 192), black(0, 0, 0);
    // With kToday at 15 June 2024 these are 14 June and 15 July. The second falls in the next
    // month, which is what turns the expiring product white.
    const QDate past = kToday.addDays(-1), future = kToday.addDays(30);
    struct Case {
        const char* what;
        ColorGridParams p;
        QString title, field;
        QVariantMap row;
        bool land;
        QColor font;
        // -1 stands for no icon. 0 is a real icon, as the check column shows, so a test for zero
        // would not tell the two apart.
        int icon;
        bool iconOnly;
    };
    const ColorGridParams plain{};
    // Marks a row whose date lies before today. The boundary has its own case: 14 June gives red,
    // 15 June gives no colour.
    const ColorGridParams deadline{QStringLiteral("DATA_SCADENZA"), QStringLiteral("DEADLINE"), QStringLiteral("DOCUMENTI"),
                                   QStringLiteral("dbgDoc")};
    const ColorGridParams boolean{QStringLiteral("ATTIVA"), QStringLiteral("BOOLEAN"), QStringLiteral("AZIENDA"),
                                  QStringLiteral("dbgAz")};
    // Mind the direction: with mode NULL the row turns red when DATA_FINE holds a value.
    const ColorGridParams nullMode{QStringLiteral("DATA_FINE"), QStringLiteral("NULL"), QString(), QStringLiteral("g")};
    // In this grid the green belongs to the order column. The same row under the title "Nome"
    // stays uncoloured although ORDINE is filled.
    const ColorGridParams op{QStringLiteral("ORDINE"), QStringLiteral("NOT NULL"), QString(), QStringLiteral("dbgOP")};
    const ColorGridParams fito{QString(), QString(), QString(), QStringLiteral("DBGFito")};
    const ColorGridParams fitoMain{QString(), QString(), QString(), QStringLiteral("dbgFitoMAIN")};
    // The table name decides here, not the grid name: for FITOFARMACI the expiry date colours the
    // row, even though the marked field is NOTE and the mode NULL.
    const ColorGridParams fitoTable{QStringLiteral("NOTE"), QStringLiteral("NULL"), QStringLiteral("FITOFARMACI"),
                                    QStringLiteral("g")};
    // The rules look at whether a column has a field, not at its name: with an empty one the
    // company colour is not applied.
    const QString F = QStringLiteral("X");   // a column with a field
    // Titles are matched with their spaces: "BIO" reads BIO_CONSENTITO, while " BIO" with a
    // leading space reads the company's own BIO. Among product dates, a disposal date already past
    // gives yellow although the authorisation lasts another year, and a product both revoked and
    // expired gives red. An unknown UC code falls back on the row's colour: aqua for the land row,
    // red for the undated product, black where no row colour applies.
    const QList<Case> cases = {
        {"company colour", plain, "Azienda", F, {{"COLORE", "clRed"}}, false, red, -1, false},
        {"company window text is white", plain, "Az. Che", F, {{"COLORE", "clWindowText"}}, false, white, -1, false},
        {"company colour needs a field", plain, "Azienda", "", {{"COLORE", "clRed"}}, false, none, -1, false},
        {"company colour unknown name", plain, "Az. Dove", F, {{"COLORE", "clRosso"}}, false, none, -1, false},
        {"own company", plain, "Tipo Azienda", F, {{"TIPO_AZIENDA", "TERZISTA"}}, false, yellow, -1, false},
        {"client company", plain, "Tipo Azienda", F, {{"TIPO_AZIENDA", "CLIENTE"}}, false, lime, -1, false},
        {"other company", plain, "Tipo Azienda", F, {{"TIPO_AZIENDA", "FORNITORE"}}, false, aqua, -1, false},
        {"land colour", plain, "Podere", F, {{"COLORE", "$00FF00"}}, true, lime, -1, false},
        {"product without dates", fito, "Nome", F, {}, false, red, -1, false},
        {"product expiring next month", fito, "Nome", F, {{"SCADENZA_AUTORIZZAZIONE", future}}, false, white, -1, false},
        {"product disposal passed", fito, "Nome", F,
         {{"SCADENZA_AUTORIZZAZIONE", kToday.addYears(1)}, {"DATA_SMALTIMENTO_SCORTE", past}}, false, yellow, -1, false},
        {"register product revoked", fitoMain, "Nome", F,
         {{"DATA_DECORRENZA_REVOCA", past}, {"SCADENZA_AUTORIZZAZIONE", past}}, false, red, -1, false},
        {"negative stock", plain, "Giacenza", F, {{"GIACENZA", "-0.5000"}}, false, red, -1, false},
        {"stock", plain, "Giacenza", F, {{"GIACENZA", "0.0000"}}, false, lime, -1, false},
        {"deadline passed", deadline, "Scadenza", F, {{"DATA_SCADENZA", past}}, false, red, -1, false},
        {"deadline today", deadline, "Scadenza", F, {{"DATA_SCADENZA", kToday}}, false, none, -1, false},
        {"boolean false", boolean, "Nome", F, {{"ATTIVA", "FALSE"}}, false, red, -1, false},
        {"boolean zero", boolean, "Nome", F, {{"ATTIVA", "0"}}, false, red, -1, false},
        {"boolean true", boolean, "Nome", F, {{"ATTIVA", "TRUE"}}, false, none, -1, false},
        {"null mode with value", nullMode, "Nome", F, {{"DATA_FINE", kToday}}, false, red, -1, false},
        {"order column", op, "Ordine", F, {{"ORDINE", 3}}, false, green, -1, false},
        {"order grid other column", op, "Nome", F, {{"ORDINE", 3}}, false, none, -1, false},
        {"product table expired", fitoTable, "Nome", F, {{"SCADENZA_AUTORIZZAZIONE", past}}, false, red, -1, false},
        {"product table valid", fitoTable, "Nome", F, {{"SCADENZA_AUTORIZZAZIONE", future}}, false, none, -1, false},
        {"partial plots", plain, "ChkL", "", {{"TUTTI_APZ", "PARZIALE"}}, false, none, 6, true},
        {"all plots", plain, "ChkL", "", {{"TUTTI_APZ", "TUTTI"}}, false, none, 7, true},
        {"check column", plain, "ChkA", "", {}, false, none, 0, true},
        {"client icon", plain, "Cli", F, {{"HA_CLIENTE", "CLI"}}, false, none, 17, true},
        {"no client icon", plain, "Cli", F, {}, false, none, -1, true},
        {"organic", plain, "BIO", F, {{"BIO_CONSENTITO", "true"}}, false, none, 2, true},
        {"conventional", plain, "Bio", F, {}, false, none, 3, true},
        {"sqnpi", plain, "SQNPI", F, {{"SQNPI_CONSENTITO", "TRUE"}}, false, none, 8, true},
        {"organic company", plain, " BIO", F, {{"BIO", "TRUE"}}, false, none, 2, true},
        {"conventional company", plain, " BIO", F, {{"BIO", "FALSE"}}, false, none, 3, true},
        {"integrated company", plain, " SQNPI", F, {{"SQNPI", "TRUE"}}, false, none, 8, true},
        {"company not integrated", plain, " SQNPI", F, {{"SQNPI", "FALSE"}}, false, none, -1, true},
        {"label", fito, "Doc", F, {{"ETICHETTA", "x"}}, false, red, 4, true},
        {"harvest pdf", {{}, {}, {}, "dbgRaccolta"}, "Doc", F, {{"NOME_FILE_DOC", "a.PDF"}}, false, none, 4, true},
        {"harvest other file", {{}, {}, {}, "dbgRaccolta"}, "Doc", F, {{"NOME_FILE_DOC", "a.jpg"}}, false, none, 9, true},
        {"harvest no file", {{}, {}, {}, "dbgRaccolta"}, "Doc", F, {}, false, none, -1, true},
        {"attachment loaded", {{}, {}, {}, "dbgSelDoc"}, "Doc", F, {{"CARICATO_FILE", "TRUE"}}, false, none, 4, true},
        {"attachment missing", {{}, {}, {}, "dbgSelDoc"}, "Doc", F, {}, false, none, 0, true},
        {"doc elsewhere", plain, "Doc", F, {}, false, none, 4, true},
        {"automatic change", plain, "Mda", F, {{"MODIFICATO", "AUT"}}, false, lime, -1, false},
        {"manual change", plain, "Mda", F, {{"MODIFICATO", "MAN"}}, false, orange, -1, false},
        {"unlinked work", plain, "TAG", F, {}, false, lime, -1, false},
        {"linked work", plain, "TAG", F, {{"DATA_LAVORAZIONE", kToday}}, false, orange, -1, false},
        {"report brown", plain, "Segnalazione", F, {{"COLORE", "brown"}}, false, QColor(0x8B, 0x45, 0x13), -1, false},
        {"report orange", plain, "Segnalazione", F, {{"COLORE", "orange"}}, false, orange, -1, false},
        {"report Red", plain, "Segnalazione", F, {{"COLORE", "Red"}}, false, red, -1, false},
        {"report hex", plain, "Segnalazione", F, {{"COLORE", "$C0C0C0"}}, false, silver, -1, false},
        {"use PR", plain, "UC", F, {{"UTILIZZO", "PR"}}, false, QColor(127, 255, 0), -1, false},
        {"use CA", plain, "UC", F, {{"UTILIZZO", "CA"}}, false, orange, -1, false},
        {"use UL", plain, "UC", F, {{"UTILIZZO", "UL"}}, false, red, -1, false},
        {"use DV", plain, "UC", F, {{"UTILIZZO", "DV"}}, false, silver, -1, false},
        {"use other, land row", plain, "UC", F, {{"UTILIZZO", "XX"}, {"COLORE", "clAqua"}}, true, aqua, -1, false},
        {"use other, product row", fito, "UC", F, {{"UTILIZZO", "XX"}}, false, red, -1, false},
        {"use other, no row colour", plain, "UC", F, {{"UTILIZZO", "XX"}, {"COLORE", "clAqua"}}, false, black, -1, false},
    };
    for (const Case& c : cases) {
        const CellLook look = ColorGridRules(c.p, QString::fromUtf8(c.title.toUtf8()), c.field, rowOf(c.row), kToday,
                                             c.land);
        EXPECT_EQ(look.font, c.font) << c.what;
        EXPECT_EQ(look.icon, c.icon) << c.what;
        EXPECT_EQ(look.iconOnly, c.iconOnly) << c.what;
    }
    // The stored picture of a fertiliser or treatment row decides its icon,
    // through the column computed when the row was fetched.
    const ColorGridParams ferti{{}, {}, QStringLiteral("FERTILIZZANTI"), QStringLiteral("dbgFerti")};
    // DOC_PRESENTE alone separates the two rows: TRUE gives icon 4 and FALSE gives 0, the same 0
    // as a missing attachment.
    EXPECT_EQ(ColorGridRules(ferti, QStringLiteral("Doc"), F, rowOf({{"ID", 7}, {"DOC_PRESENTE", "TRUE"}}), kToday, false)
                  .icon,
              4);
    EXPECT_EQ(ColorGridRules(ferti, QStringLiteral("Doc"), F, rowOf({{"ID", 8}, {"DOC_PRESENTE", "FALSE"}}), kToday, false)
                  .icon,
              0);
}

namespace {
// A table model whose header names its fields, like a named query.
std::unique_ptr<QStandardItemModel> sampleModel() {
    auto m = std::make_unique<QStandardItemModel>(0, 3);
    m->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("SUPERFICIE")});
    // The areas are texts, and one is null. Compared as text, "10.00" would come before "9.50", so
    // the order expected later shows that the model compares them as numbers.
    const QList<QVariantList> rows = {{1, QStringLiteral("beta"), QStringLiteral("10.00")},
                                      {2, QStringLiteral("Alfa"), QStringLiteral("9.50")},
                                      {3, QStringLiteral("gamma"), QVariant()}};
    for (const auto& r : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : r) {
            auto* it = new QStandardItem;
            // Storing the QVariant itself keeps its type: the ID stays an integer and the invalid
            // value stays empty. The text constructor of QStandardItem would turn everything into
            // strings.
            it->setData(v, Qt::EditRole);
            items << it;
        }
        m->appendRow(items);
    }
    return m;
}
// Reads by field name and not by column, so it works even when setColumns has left ID out, as the
// next test does.
QList<int> idsInOrder(const DBGridModel& g) {
    QList<int> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.value(r, QStringLiteral("ID")).toInt();
    return out;
}
} // namespace

TEST(GridModel, TitledColumnsAndOrderColumnToggles) {
    // Declared before the grid model, so that the source is destroyed after the proxy that reads
    // it.
    auto src = sampleModel();
    DBGridModel g;
    g.setSourceModel(src.get());
    // The columns shown differ from the source's in choice and position. The second has no field,
    // so its cells hold no value.
    g.setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 100},
                  {QString(), QStringLiteral("Chk"), 20},
                  {QStringLiteral("SUPERFICIE"), QStringLiteral("Superficie"), 80}});
    EXPECT_EQ(g.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(g.data(g.index(0, 1)), QVariant());
    // Three orderings of the same column: ascending gives null, 9.50, 10.00, hence IDs 3, 2, 1;
    // the second call turns it round and adds ":D" to the index field; the third goes back to
    // ascending.
    OrderColumn(g, 2);
    EXPECT_EQ(idsInOrder(g), (QList<int>{3, 2, 1})) << "null first, then 9.50 before 10.00";
    OrderColumn(g, 2);
    EXPECT_EQ(idsInOrder(g), (QList<int>{1, 2, 3}));
    EXPECT_EQ(g.indexFieldNames(), QStringLiteral("SUPERFICIE:D"));
    OrderColumn(g, 2);
    EXPECT_EQ(g.indexFieldNames(), QStringLiteral("SUPERFICIE"));
    OrderColumn(g, 0);
    EXPECT_EQ(idsInOrder(g), (QList<int>{2, 1, 3}));
    // Ordered by name, "Alfa" comes first, and it sits in source row 1. The way back maps the
    // column too: NOME is column 1 in the source and column 0 in the grid.
    EXPECT_EQ(g.mapToSource(g.index(0, 0)).row(), 1);
    EXPECT_EQ(g.mapFromSource(src->index(1, 1)), g.index(0, 0));
}

// A figure column shows its stored figure in its form; one past what the
// program computes with (a BIGINT's top, a DOUBLE of 1e16) shows every
// digit in that form, never 0 nor the driver's machine text.
TEST(GridModel, FigureColumnsShowEveryStoredFigureWhole) {
    struct Case {
        QVariant stored;
        QString money, whole, number;
    };
    // The cases fix rounding as well as size. -0.125 as money goes away from zero to -0,13; as a
    // whole figure it becomes 0 without a minus sign; as a number it keeps its three decimals.
    // 1234567.5 rounds up to 1.234.568.
    const QList<Case> cases = {
        {QStringLiteral("1234567.5"), QStringLiteral("1.234.567,50"), QStringLiteral("1.234.568"),
         QStringLiteral("1.234.567,5")},
        {QStringLiteral("-0.125"), QStringLiteral("-0,13"), QStringLiteral("0"), QStringLiteral("-0,125")},
        {QVariant(qlonglong(9000000000000000000LL)), QStringLiteral("9.000.000.000.000.000.000,00"),
         QStringLiteral("9.000.000.000.000.000.000"), QStringLiteral("9.000.000.000.000.000.000")},
        {QVariant(1e16), QStringLiteral("10.000.000.000.000.000,00"), QStringLiteral("10.000.000.000.000.000"),
         QStringLiteral("10.000.000.000.000.000")},
    };
    for (const Case& c : cases) {
        QStandardItemModel src(0, 1);
        src.setHorizontalHeaderLabels({QStringLiteral("IMPORTO")});
        auto* it = new QStandardItem;
        it->setData(c.stored, Qt::EditRole);
        src.appendRow(it);
        DBGridModel g;
        g.setSourceModel(&src);
        GridColumn money{QStringLiteral("IMPORTO"), QStringLiteral("Importo"), 80};
        money.money = true;
        // Both copies start with the money flag set, so it has to be cleared before their own flag
        // is set; otherwise a column would ask for two forms at once.
        GridColumn whole = money, number = money;
        whole.money = false;
        whole.whole = true;
        number.money = false;
        number.number = true;
        g.setColumns({money, whole, number});
        EXPECT_EQ(g.data(g.index(0, 0)).toString(), c.money) << c.stored.toString().toStdString();
        EXPECT_EQ(g.data(g.index(0, 1)).toString(), c.whole) << c.stored.toString().toStdString();
        EXPECT_EQ(g.data(g.index(0, 2)).toString(), c.number) << c.stored.toString().toStdString();
    }
}

// A list kept in memory sorts by the clicked column, a second click on it
// descending, equal keys in their order.
// A yes/no value shows as a mark; a letter that only looks like one (a
// person's sex, a code) stays as it is outside the flag columns.
TEST(GridValues, YesNoValuesShowAsMarks) {
    // The words TRUE and FALSE become marks whatever the field, even an empty one, regardless of
    // case and of a trailing space. They must be the whole value: TRUEVINO stays text. Single
    // letters depend on the field, so F is a cross in FLAG_PAGATO and stays F in SESSO.
    const struct {
        const char* value;
        const char* field;
        QString shown;
    } cases[] = {
        {"TRUE", "ATTIVO", QStringLiteral("\u2713")},
        {"FALSE ", "SOGG_A_TRATTRICE", QStringLiteral("\u2717")},
        {"true", "", QStringLiteral("\u2713")},
        {"T", "FLAG_PAGATO", QStringLiteral("\u2713")},
        {"F", "FLAG_PAGATO", QStringLiteral("\u2717")},
        {"F", "SESSO", QStringLiteral("F")},
        {"S", "FINE_MESE", QStringLiteral("S")},
        {"TRUEVINO", "NOME", QStringLiteral("TRUEVINO")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridvalues::yesNoShown(QString::fromLatin1(c.value), QString::fromLatin1(c.field)), c.shown)
            << c.value << " " << c.field;
}

TEST(ColumnSort, ClicksToggleAndEqualKeysKeepTheirOrder) {
    struct Row {
        int id;
        QString name;
    };
    QList<Row> rows{{1, QStringLiteral("B")}, {2, QStringLiteral("A")}, {3, QStringLiteral("B")}};
    auto ids = [&] {
        QList<int> out;
        for (const Row& r : rows)
            out << r.id;
        return out;
    };
    // ColumnSort keeps just the clicked column and the direction. The caller has to pass the key
    // that belongs to that column, so each click is followed by an apply with a matching function.
    auto byName = [](const Row& r) { return QVariant(r.name); };
    ColumnSort sort;
    sort.click(1);
    sort.apply(rows, byName);
    EXPECT_EQ(ids(), (QList<int>{2, 1, 3}));
    // Descending gives 1, 3, 2: the two B rows keep their order and A goes last. Simply reversing
    // the ascending list 2, 1, 3 would give 3, 1, 2, which is not what is expected.
    sort.click(1);
    sort.apply(rows, byName);
    EXPECT_TRUE(sort.descending);
    EXPECT_EQ(ids(), (QList<int>{1, 3, 2}));
    sort.click(0);
    EXPECT_FALSE(sort.descending) << "another column starts ascending";
    sort.apply(rows, [](const Row& r) { return QVariant(r.id); });
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
}

TEST(GridModel, ColumnWidthsFollowTheGrid) {
    // A change of 5 pixels either way leaves the widths alone, so small differences do not add up
    // as rounding drift. From 800 to 1200 the factor is 1.5: 100, 64, 30 become 150, 96, 45.
    EXPECT_EQ(scaledColumnWidths({100, 64}, 800, 805), (QVector<int>{100, 64}));
    EXPECT_EQ(scaledColumnWidths({100, 64}, 800, 795), (QVector<int>{100, 64}));
    EXPECT_EQ(scaledColumnWidths({100, 64, 30}, 800, 1200), (QVector<int>{150, 96, 45}));
    // The factor is 2.5, so all three results end in a half: 2.5 goes to 2, 7.5 to 8, 12.5 to 12.
    // Rounding halves up would give 3, 8, 13.
    EXPECT_EQ(scaledColumnWidths({1, 3, 5}, 10, 25), (QVector<int>{2, 8, 12})) << "halves to even";
    // A former width of 0 allows no ratio, so the widths come back unchanged.
    EXPECT_EQ(scaledColumnWidths({100}, 0, 600), QVector<int>{100});

    auto src = sampleModel();
    DBGridModel g;
    g.setSourceModel(src.get());
    QTableView view;
    view.setModel(&g);
    view.setColumnWidth(0, 100);
    view.setColumnWidth(1, 60);
    view.setColumnWidth(2, 40);
    // The same factor of 1.5 on a real view: 100, 60, 40 become 150, 90, 60. The call after it,
    // from 1200 to 1204, is too small a change to act on.
    FixDBGridColumnsWidth(&view, 800, 1200);
    EXPECT_EQ(view.columnWidth(0), 150);
    EXPECT_EQ(view.columnWidth(1), 90);
    EXPECT_EQ(view.columnWidth(2), 60);
    FixDBGridColumnsWidth(&view, 1200, 1204);
    EXPECT_EQ(view.columnWidth(0), 150);
    // A narrower grid shrinks the columns, never below their widest text.
    const int needed = std::max(static_cast<const QAbstractItemView&>(view).sizeHintForColumn(1),
                                view.horizontalHeader()->minimumSectionSize());
    view.setColumnWidth(0, 200);
    view.setColumnWidth(1, needed + 10);
    // The factor is a quarter. Column 0 goes from 200 to 50, while column 1 would drop to about a
    // quarter of needed + 10 and is held at needed instead.
    FixDBGridColumnsWidth(&view, 1200, 300);
    EXPECT_EQ(view.columnWidth(0), 50);
    EXPECT_EQ(view.columnWidth(1), needed);
}

TEST(GridModel, HighlightCycleAndColours) {
    // Takes the values of a column and the present state and returns the next state: 0 gives 1, 1
    // gives 2, 2 gives 0. The empty value and the repeated B drop out and the rest is sorted,
    // leaving A and B.
    EXPECT_EQ(loadColorsGrid({QStringLiteral("B"), QStringLiteral("A"), QString(), QStringLiteral("B")}, 0), 1);
    // A reference to the shared instance, so the checks below see what later calls to
    // loadColorsGrid change.
    const GridHighlight& h = GridHighlight::instance();
    EXPECT_EQ(h.slGridColor, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(h.evidenziaInGrid);
    const HighlightLook on = getGridColor(QStringLiteral("B"));
    EXPECT_EQ(on.font, QColor(0, 0, 0));
    // The colour goes by position in the sorted list: B is second and takes AColors[1]. A value
    // outside the list, such as C, gets white on the plain dark background.
    EXPECT_EQ(on.background, h.AColors[1]);
    const HighlightLook other = getGridColor(QStringLiteral("C"));
    EXPECT_EQ(other.font, QColor(255, 255, 255));
    EXPECT_EQ(other.background, QColor(41, 44, 49));
    EXPECT_EQ(loadColorsGrid({QStringLiteral("A")}, 1), 2);
    EXPECT_EQ(loadColorsGrid({QStringLiteral("A")}, 2), 0);
    EXPECT_FALSE(h.evidenziaInGrid);
    // State 0 switches the highlight off, so even A, which was in the list just loaded, gets the
    // plain background.
    EXPECT_EQ(getGridColor(QStringLiteral("A")).background, QColor(41, 44, 49));
}

TEST(EditHelpers, SeedRowsOnlyForAccount100) {
    auto p = test::scriptedPrompter();
    // The session is shared by the process. The checks below are EXPECTs, which do not leave the
    // test on failure, so the account is put back at the end even when one of them fails.
    const int saved = Session::current().accountUtente;
    Session::current().accountUtente = 100;
    EXPECT_TRUE(checkModificabile(500));
    Session::current().accountUtente = 2001;
    // 1000 is the first record number an ordinary account may change; 999 is still refused.
    // Account 100 may change 500. Each refusal shows its own message, hence two of them for two
    // refused calls.
    EXPECT_TRUE(checkModificabile(1000));
    EXPECT_TRUE(p->messages.isEmpty());
    EXPECT_FALSE(checkModificabile(999));
    EXPECT_FALSE(checkModificabile(500));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("RECORD NON MODIFICABILE"), QStringLiteral("RECORD NON MODIFICABILE")}));
    Session::current().accountUtente = saved;
}

TEST(EditHelpers, SpinButtons) {
    struct Case {
        const char* routine;
        QString text;
        double step;
        QString result;
    };
    // up stops at 100000 and upEdit at 10000: 9998 + 5 would be 10003 and becomes 10000. Going
    // down to zero or below leaves an empty text, yet stepping down from an empty text gives "0",
    // so the two are not the same. 0,1 + 0,2 must read 0,3 without the stray digits of binary
    // fractions.
    const QList<Case> cases = {
        {"up", QStringLiteral("99999"), 5, QStringLiteral("100000")},   // never past the cap
        {"up", QStringLiteral("100000"), 5, QStringLiteral("100000")},
        {"up", QStringLiteral("150000"), 5, QStringLiteral("150000")},   // a typed value past it is not cut
        {"up", QStringLiteral("2,5"), 0.5, QStringLiteral("3")},
        {"up", QStringLiteral("0,1"), 0.2, QStringLiteral("0,3")},
        {"down", QStringLiteral("0"), 1, QString()},
        {"down", QStringLiteral("3"), 5, QString()},
        {"down", QStringLiteral("3"), 1, QStringLiteral("2")},
        {"down", QString(), 1, QStringLiteral("0")},
        {"upEdit", QStringLiteral("9998"), 5, QStringLiteral("10000")},
        {"upEdit", QStringLiteral("12000"), 5, QStringLiteral("12000")},
        {"downEdit", QStringLiteral("3"), 5, QString()},               // never negative
        {"downEdit", QStringLiteral("3"), 1, QStringLiteral("2")},
        {"downEdit", QStringLiteral("1"), 1, QString()},
    };
    for (const Case& c : cases) {
        // A routine name that matches none of the first three falls through to spinDownEditText,
        // so a misspelt case would quietly test that function.
        const QString r = QString(c.routine) == "up"       ? spinUpText(c.text, c.step)
                          : QString(c.routine) == "down"   ? spinDownText(c.text, c.step)
                          : QString(c.routine) == "upEdit" ? spinUpEditText(c.text, c.step)
                                                           : spinDownEditText(c.text, c.step);
        EXPECT_EQ(r, c.result) << c.routine << " " << c.text.toStdString();
    }
    QLineEdit e;
    e.setText(QStringLiteral("4"));
    // The widget form writes its result back into the edit: 4 - 5 lies below zero, so the text
    // ends up empty.
    SpinB_DOWNEdit(&e, 5);
    EXPECT_EQ(e.text(), QString());
}

TEST(EditHelpers, CopiesByType) {
    // A null depends on the type: empty for a date, "0" for both kinds of number.
    EXPECT_EQ(valueToEditText(QVariant(), QStringLiteral("DATA")), QString());
    EXPECT_EQ(valueToEditText(QVariant(), QStringLiteral("FLOAT")), QStringLiteral("0"));
    EXPECT_EQ(valueToEditText(QVariant(), QStringLiteral("INTEGER")), QStringLiteral("0"));
    EXPECT_EQ(valueToEditText(QDate(2024, 1, 5), QStringLiteral("DATA")), QStringLiteral("05/01/2024"));
    // Stored decimals use a point and four places; the edit shows a comma, drops the closing zeros
    // and adds no thousands separator.
    EXPECT_EQ(valueToEditText(QStringLiteral("1234.5000"), QStringLiteral("FLOAT")), QStringLiteral("1234,5"));
    EXPECT_EQ(valueToEditText(QStringLiteral("  testo "), QStringLiteral("NOTE")), QStringLiteral("testo"));

    EXPECT_TRUE(editTextToValue(QStringLiteral("  "), QStringLiteral("FLOAT")).isNull());
    EXPECT_EQ(editTextToValue(QStringLiteral("05/01/2024"), QStringLiteral("DATA")).toDate(), QDate(2024, 1, 5));
    // An impossible date throws, while a bad integer such as "12a" below quietly becomes 0. A
    // caller has to expect both kinds of behaviour.
    EXPECT_THROW(editTextToValue(QStringLiteral("32/01/2024"), QStringLiteral("DATA")), std::invalid_argument);
    EXPECT_EQ(editTextToValue(QStringLiteral("1.234,5"), QStringLiteral("FLOAT")).toString(), QStringLiteral("1234.5000"));
    // With the last argument true the thousands point is no longer understood: "1.234,5" turns
    // into 0.0000 where the call above gave 1234.5000. A bare decimal comma still works, as 0,1
    // shows.
    EXPECT_EQ(editTextToValue(QStringLiteral("1.234,5"), QStringLiteral("FLOAT"), true).toString(),
              QStringLiteral("0.0000"));
    EXPECT_EQ(editTextToValue(QStringLiteral("0,1"), QStringLiteral("FLOAT"), true).toString(), QStringLiteral("0.1000"));
    EXPECT_EQ(editTextToValue(QStringLiteral("12a"), QStringLiteral("INTEGER")).toLongLong(), 0);
    EXPECT_EQ(editTextToValue(QStringLiteral(" 12 "), QStringLiteral("INTEGER")).toLongLong(), 12);
    EXPECT_EQ(editTextToValue(QStringLiteral(" x "), QString()).toString(), QStringLiteral("x"));

    QComboBox lcb;
    lcb.addItem(QStringLiteral("Uno"), 1);
    lcb.addItem(QStringLiteral("Dodici"), 12);
    // Chosen by the data stored with the item, not by position or label: 12 finds "Dodici" at
    // index 1. A null value clears the selection.
    copiaValueSQL_ToLCBEdit(&lcb, 12);
    EXPECT_EQ(lcb.currentIndex(), 1);
    copiaValueSQL_ToLCBEdit(&lcb, QVariant());
    EXPECT_EQ(lcb.currentIndex(), -1);
}

TEST(EditHelpers, PeriodsAndPickers) {
    // The month comes from the digits in front, so "02" and "11-NOVEMBRE" are both accepted.
    // February 2024 ends on the 29th. "ANNO" covers the whole year and, with an empty year, takes
    // 2024 from the date passed in.
    EXPECT_EQ(periodOf(QStringLiteral("02"), QStringLiteral("2024"), kToday),
              qMakePair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(periodOf(QStringLiteral("11-NOVEMBRE"), QStringLiteral("2023"), kToday),
              qMakePair(QDate(2023, 11, 1), QDate(2023, 11, 30)));
    EXPECT_EQ(periodOf(QStringLiteral("ANNO"), QString(), kToday), qMakePair(QDate(2024, 1, 1), QDate(2024, 12, 31)));

    // DTPFormatData and setCBMeseeAnno take no date argument, so the clock is fixed for them; it
    // is released at the end of the test so that later ones see the real time.
    Clock::set(QDateTime(kToday, QTime(9, 0)));
    QDateEdit dtp;
    setDatePickerEmpty(&dtp);
    EXPECT_TRUE(isDatePickerEmpty(&dtp));
    // On an empty picker this puts in the clock's date as well as the display format, so the
    // picker no longer counts as empty.
    DTPFormatData(&dtp);
    EXPECT_FALSE(isDatePickerEmpty(&dtp));
    EXPECT_EQ(dtp.date(), kToday);
    EXPECT_EQ(dtp.displayFormat(), QStringLiteral("dd/MM/yyyy"));

    QComboBox mese, anno;
    mese.addItems({QStringLiteral("05-MAGGIO"), QStringLiteral("06-GIUGNO")});
    anno.addItems({QStringLiteral("2023"), QStringLiteral("2024")});
    // With true the entries for the clock's month and year are picked: "06-GIUGNO" and "2024",
    // both at index 1. With false the month is left without a selection.
    setCBMeseeAnno(&mese, &anno, true);
    EXPECT_EQ(mese.currentIndex(), 1);
    EXPECT_EQ(anno.currentIndex(), 1);
    setCBMeseeAnno(&mese, &anno, false);
    EXPECT_EQ(mese.currentIndex(), -1);
    Clock::reset();
}

TEST(EditHelpers, DataAwareEditsMirrorIntoTheirControls) {
    QWidget form;
    // Builds an edit the way a bound one looks to the helper: the dataField property is the name
    // without its first letter, so eDATA stands for DATA. The target controls share that ending
    // after their own prefix: dtpDATA, tsBIO, cbTIPO.
    auto bound = [&](const QString& name, const QString& text) {
        auto* e = new QLineEdit(&form);
        e->setObjectName(name);
        e->setProperty("dataField", name.mid(1));
        e->setText(text);
        return e;
    };
    bound(QStringLiteral("eDATA"), QStringLiteral("15/01/2024"));
    bound(QStringLiteral("eVUOTA"), QString());
    bound(QStringLiteral("eBIO"), QStringLiteral("true"));
    bound(QStringLiteral("eTIPO"), QStringLiteral("VINO"));
    auto* dtp = new QDateEdit(&form);
    dtp->setObjectName(QStringLiteral("dtpDATA"));
    auto* dtpVuota = new QDateEdit(&form);
    dtpVuota->setObjectName(QStringLiteral("dtpVUOTA"));
    auto* ts = new QCheckBox(&form);
    ts->setObjectName(QStringLiteral("tsBIO"));
    auto* cb = new QComboBox(&form);
    cb->setObjectName(QStringLiteral("cbTIPO"));
    cb->addItems({QStringLiteral("VINO ROSSO"), QStringLiteral("OLIO"), QStringLiteral("VINO BIANCO")});
    DBEdit_TO_ALL(&form);
    EXPECT_EQ(dtp->date(), QDate(2024, 1, 15));
    EXPECT_TRUE(isDatePickerEmpty(dtpVuota));
    EXPECT_TRUE(ts->isChecked());
    // "VINO" equals no entry and begins both the first and the third, so the later one wins. In
    // the second round "TRINCIA" equals the first entry, and that beats the longer names after it.
    EXPECT_EQ(cb->currentIndex(), 2) << "the last matching item stays selected";
    // A stored text equal to an entry shows that entry, not a longer one after it.
    cb->clear();
    cb->addItems({QStringLiteral("TRINCIA"), QStringLiteral("TRINCIASARMENTI"), QStringLiteral("TRINCIASTOCCHI-SARMENTI")});
    form.findChild<QLineEdit*>(QStringLiteral("eTIPO"))->setText(QStringLiteral("TRINCIA"));
    DBEdit_TO_ALL(&form);
    EXPECT_EQ(cb->currentText(), QStringLiteral("TRINCIA"));
}

TEST(ChartHints, Placement) {
    // Spans x from 50 to 450 and y from 20 to 320, so the point (10, 10) lies outside it.
    const QRectF area(50, 20, 400, 300);
    bool outside = false;
    EXPECT_FALSE(chartHintPlacement(area, {{100, 100}}, QPoint(10, 10), 50, 20, 0, 0, &outside));
    EXPECT_TRUE(outside);
    // Two different reasons for no hint: here the mouse is inside but there are no points. The
    // flag was true from the call before and must be written back to false.
    EXPECT_FALSE(chartHintPlacement(area, {}, QPoint(100, 100), 50, 20, 0, 0, &outside));
    EXPECT_FALSE(outside);
    // (190, 140) is about 14 pixels from the second point and some 100 or more from the others,
    // hence index 1.
    const auto h = chartHintPlacement(area, {{100, 100}, {200, 150}, {300, 90}}, QPoint(190, 140), 50, 20, 5, 7);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->index, 1);
    // The width is 50 plus 8, and the rectangle is centred on the point: 5 + 200 - 29 = 176 is its
    // left side. Its top is 7 + 150 - 20 - 2 = 135, which leaves it 2 pixels above the point. The
    // 5 and 7 are the offsets passed in.
    EXPECT_EQ(h->rect, QRect(5 + 200 - 29, 7 + 150 - 20 - 2, 58, 20));
}

TEST(GridModel, DelegatePaintsFromTheGridRow) {
    auto src = std::make_unique<QStandardItemModel>(0, 2);
    src->setHorizontalHeaderLabels({QStringLiteral("NOME"), QStringLiteral("GIACENZA")});
    src->appendRow({new QStandardItem(QStringLiteral("Rame")), new QStandardItem(QStringLiteral("-2.0000"))});
    src->appendRow({new QStandardItem(QStringLiteral("Zolfo")), new QStandardItem(QStringLiteral("5.0000"))});
    DBGridModel g;
    g.setSourceModel(src.get());
    g.setColumns({{QStringLiteral("NOME"), QStringLiteral("Prodotto")}, {QStringLiteral("GIACENZA"), QStringLiteral("Giacenza")}});
    QTableView view;
    // Named before ColorGrid is called, as the delegate reports this name as its gridName and a
    // rule is found by it.
    view.setObjectName(QStringLiteral("dbgMagazzino"));
    view.setModel(&g);
    ColorGridDelegate* d = ColorGrid(&view, QString(), QString(), QStringLiteral("MAGAZZINO"));
    EXPECT_EQ(d->params().gridName, QStringLiteral("dbgMagazzino"));
    EXPECT_EQ(d->lookAt(g.index(0, 1)).font, QColor(255, 0, 0));
    EXPECT_FALSE(d->lookAt(g.index(0, 0)).font.isValid());
    OrderColumn(g, 1);
    // Looks are read by grid row, so after sorting each colour must follow its own value: -2 red
    // in row 0, 5 lime in row 1.
    EXPECT_EQ(d->lookAt(g.index(0, 1)).font, QColor(255, 0, 0)) << "-2 sorts first";
    EXPECT_EQ(d->lookAt(g.index(1, 1)).font, QColor(0, 255, 0));
    view.resize(300, 100);
    EXPECT_FALSE(view.grab().isNull());   // paints without a screen
}

TEST(GridModel, AnAreasRuleColoursItsGridAndNoOther) {
    auto src = std::make_unique<QStandardItemModel>(0, 2);
    src->setHorizontalHeaderLabels({QStringLiteral("NOME"), QStringLiteral("STATO")});
    src->appendRow({new QStandardItem(QStringLiteral("Rame")), new QStandardItem(QStringLiteral("CHIUSO"))});
    src->appendRow({new QStandardItem(QStringLiteral("Zolfo")), new QStandardItem(QStringLiteral("APERTO"))});
    DBGridModel g;
    g.setSourceModel(src.get());
    AreaRegistry areas;
    GridRule closedInRed;
    // An invalid QColor means that the rule has nothing to say about the row, so an open row keeps
    // its usual look.
    closedInRed.rowColor = [](const RowValues& row, const QDate&, const GridLookParams&) {
        return row(QStringLiteral("STATO")).toString() == QLatin1String("CHIUSO") ? QColor(Qt::red) : QColor();
    };
    areas.addGridRule(QStringLiteral("dbgTestArea"), closedInRed);
    // A second rule for the same grid name is an error and does not replace the first; the checks
    // below still find the red one.
    EXPECT_THROW(areas.addGridRule(QStringLiteral("dbgTestArea"), GridRule{}), std::logic_error);
    QTableView own, other;
    own.setObjectName(QStringLiteral("dbgTestArea"));
    other.setObjectName(QStringLiteral("dbgAltro"));
    // Both views show the same model, so the object name is the one thing that can make their
    // looks differ.
    own.setModel(&g);
    other.setModel(&g);
    ColorGridDelegate* mine = ColorGrid(&own, QString(), QString(), QString());
    ColorGridDelegate* theirs = ColorGrid(&other, QString(), QString(), QString());
    EXPECT_EQ(mine->lookAt(g.index(0, 0)).font, QColor(Qt::red));
    EXPECT_FALSE(mine->lookAt(g.index(1, 0)).font.isValid());
    EXPECT_FALSE(theirs->lookAt(g.index(0, 0)).font.isValid());
}

TEST(AlertIndicator, BlinksWhileOn) {
    QWidget host;
    auto* lb = new QLabel(&host);
    auto* img = new QLabel(&host);
    // isVisible() is true only when the parents are visible too, so the host has to be shown
    // before the labels can be checked.
    host.show();
    timerRefreshON_OFF(lb, img, true);
    EXPECT_TRUE(AlertIndicator::instance().timer().isActive());
    EXPECT_EQ(AlertIndicator::instance().timer().interval(), 1000);
    EXPECT_TRUE(lb->isVisible());
    // Calls the tick directly instead of waiting a second for the timer. Each tick turns the
    // visibility round: hidden, then shown again.
    AlertIndicator::instance().tmrAlertRefreshTimer();
    EXPECT_FALSE(lb->isVisible());
    AlertIndicator::instance().tmrAlertRefreshTimer();
    EXPECT_TRUE(lb->isVisible());
    // Switched off while the label is showing, so the check that it ends hidden tests the switch
    // and not the last tick.
    timerRefreshON_OFF(lb, img, false);
    EXPECT_FALSE(AlertIndicator::instance().timer().isActive());
    EXPECT_FALSE(lb->isVisible());
}

TEST(GridModel, SelectedRowsInSelectionOrder) {
    auto src = std::make_unique<QStandardItemModel>(0, 1);
    src->setHorizontalHeaderLabels({QStringLiteral("TIPO_LAVO")});
    // The third text carries quotation marks of its own, which must be gone from the result.
    for (const char* t : {"POTATURA", "VENDEMMIA", "\"TRINCIATURA\""})
        src->appendRow(new QStandardItem(QLatin1String(t)));
    DBGridModel g;
    g.setSourceModel(src.get());
    QTableView view;
    view.setModel(&g);
    // Lets the second selectRow add to the selection instead of replacing it. Row 2 is chosen
    // before row 0, so "TRINCIATURA" comes before "POTATURA", against the order of the rows.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    EXPECT_EQ(getRowSelected(&view), QString());
    view.selectRow(2);
    view.selectRow(0);
    EXPECT_EQ(getRowSelected(&view), QStringLiteral("TRINCIATURA,POTATURA"));
}

// A grid held while its rows are rebuilt draws nothing of its cells and
// headings until the hold ends, then draws them once; its frame and scroll
// bars, unchanged, are not drawn again (the whole grid held and let go
// draws every part of it again). A hold within a hold leaves the outer one.
TEST(GridPause, HoldsTheCellsAndHeadingsNotTheFrameOrScrollBars) {
    // 200 rows are far more than 300 pixels can show, so the grid has a vertical scroll bar to
    // watch.
    QStandardItemModel model(200, 5);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 5; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    QTableView grid;
    grid.setModel(&model);
    grid.resize(420, 300);
    grid.show();
    // The first paints have to be over before the counters are installed, or they would be counted
    // as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    struct Part {
        QWidget* widget;
        // True for the parts that GridPause must stop: the cells and both headings.
        bool held;
        test::EventCount paints{QEvent::Paint};
    };
    Part parts[] = {{grid.viewport(), true},
                    {grid.horizontalHeader()->viewport(), true},
                    {grid.verticalHeader()->viewport(), true},
                    {&grid, false},
                    {grid.verticalScrollBar(), false}};
    // By reference, because the filter must be the counter inside the array, which lives as long
    // as the checks need it.
    for (Part& p : parts)
        p.widget->installEventFilter(&p.paints);
    {
        GridPause held(&grid);
        {
            // Ends at once, while the outer hold goes on; the checks below would find updates
            // enabled if the inner one had released the grid.
            GridPause inner(&grid);
        }
        // The rows rebuilt: the same count, new texts.
        model.setRowCount(0);
        model.setRowCount(200);
        for (int r = 0; r < 200; ++r)
            model.setItem(r, 0, new QStandardItem(QStringLiteral("nuova %1").arg(r)));
        // Gives any paint asked for by the rebuild the chance to arrive, so a count of 0 means
        // that it was held back and not merely still waiting.
        QCoreApplication::processEvents();
        for (const Part& p : parts) {
            EXPECT_EQ(p.widget->updatesEnabled(), !p.held) << p.widget->metaObject()->className();
            EXPECT_EQ(p.paints.count, 0) << p.widget->metaObject()->className();
        }
    }
    QCoreApplication::processEvents();
    for (const Part& p : parts) {
        EXPECT_TRUE(p.widget->updatesEnabled());
        // One paint and no more for the parts that were held, however many changes were made
        // meanwhile; none for the frame and the scroll bar, which did not change.
        EXPECT_EQ(p.paints.count, p.held ? 1 : 0) << p.widget->metaObject()->className();
    }
    // Held and let go early: nothing is let go twice.
    GridPause early(&grid);
    // The destructor runs later on an object already resumed and must not release the grid a
    // second time.
    early.resume();
    EXPECT_TRUE(grid.viewport()->updatesEnabled());
    // A hold without a grid is allowed and has nothing to do, both here and in its destructor.
    GridPause none(nullptr);
}

} } // namespace ORV_FILE_NS
