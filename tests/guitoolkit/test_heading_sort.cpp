// Every list sorts by what its values are: a heading's click sorts a grid
// by that column's values (days by day, figures by number, times by time,
// texts as texts), a second click the other way, the rows whole; the
// heading shows an arrow only for the order the rows have. The same for the
// kinds of grid the program fills: the rows a window keeps (RowsModel), a
// query's grid (DBGridModel), a table filled by hand, a table a window fills
// from the rows it keeps in the order shown, and any other model shown
// through ValueSortModel.
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/HeadingSort.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/QuantityItem.h"
#include "toolkit/grids/RowsModel.h"
#include "toolkit/grids/ValueOrder.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// Days across months and years, figures of different lengths, times past a
// day's hours; each row keyed by a letter.
const QList<QStringList> kRows{{"b", "30/04/2024", "82,20", "11:00", "Rossi"},
                               {"a", "31/08/2024", "704,00", "105:00", "bianchi"},
                               {"e", "01/12/2023", "9,50", "7:30", "Verdi"},
                               {"c", "29/04/2024", "1.250,00", "0:45", "Neri"},
                               {"d", "29/02/2024", "25,00", "24:00", "azzurri"}};
const QStringList kTitles{"Chiave", "Data", "Costo", "Ore", "Nome"};

QString keysShown(const QTableView& v) {
    QString out;
    for (int r = 0; r < v.model()->rowCount(); ++r)
        out += v.model()->index(r, 0).data().toString();
    return out;
}

void clickHeading(QTableView& v, int column) {
    QHeaderView* h = v.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    QApplication::processEvents();
}

// The arrow the heading shows: "" none, else the column and "+" or "-".
QString arrow(const QTableView& v) {
    const QHeaderView* h = v.horizontalHeader();
    if (!h->isSortIndicatorShown() || h->sortIndicatorSection() < 0)
        return {};
    return QString::number(h->sortIndicatorSection()) + (h->sortIndicatorOrder() == Qt::AscendingOrder ? "+" : "-");
}

// The three kinds of grid over the same rows, each in a shown view.
struct Grid {
    QString kind;
    std::unique_ptr<QTableView> view;
    std::function<void()> fillAgain;   // the rows read again, in their own order
    bool keepsFilledRows = true;       // false: the window's rows move with the order
};

std::unique_ptr<RowsModel> g_rows;
std::unique_ptr<QStandardItemModel> g_source;

Grid rowsGrid() {
    auto view = std::make_unique<QTableView>();
    auto* m = new RowsModel(kTitles, view.get());
    auto fill = [m] {
        m->setRows(int(kRows.size()), [](int row, int column, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(kRows[row][column]) : QVariant();
        });
    };
    fill();
    view->setModel(m);
    return {"RowsModel", std::move(view), fill};
}

Grid queryGrid() {
    auto view = std::make_unique<QTableView>();
    auto* source = new QStandardItemModel(0, int(kTitles.size()), view.get());
    source->setHorizontalHeaderLabels({"CHIAVE", "DATA", "COSTO", "ORE", "NOME"});
    for (const QStringList& r : kRows) {
        QList<QStandardItem*> items;
        items << new QStandardItem(r[0]);
        auto* day = new QStandardItem;
        day->setData(QDate::fromString(r[1], "dd/MM/yyyy"), Qt::EditRole);
        items << day;
        auto* cost = new QStandardItem;
        cost->setData(QString(r[2]).remove('.').replace(',', '.'), Qt::EditRole);   // the driver's machine form
        items << cost << new QStandardItem(r[3]) << new QStandardItem(r[4]);
        source->appendRow(items);
    }
    auto* m = new DBGridModel(view.get());
    m->setSourceModel(source);
    QList<GridColumn> cols;
    for (int c = 0; c < kTitles.size(); ++c)
        cols << GridColumn{source->headerData(c, Qt::Horizontal).toString(), kTitles[c], 64};
    m->setColumns(cols);
    view->setModel(m);
    return {"DBGridModel", std::move(view), [] {}};
}

Grid tableGrid() {
    auto view = std::make_unique<QTableWidget>(0, int(kTitles.size()));
    auto* t = view.get();
    t->setHorizontalHeaderLabels(kTitles);
    auto fill = [t] {
        t->setRowCount(0);
        t->setRowCount(int(kRows.size()));
        for (int r = 0; r < kRows.size(); ++r)
            for (int c = 0; c < kTitles.size(); ++c)
                t->setItem(r, c, c == 2 ? new QuantityItem(QString(kRows[r][c]).remove('.').replace(',', '.'))
                                        : new QTableWidgetItem(kRows[r][c]));
        if (HeadingSort* s = HeadingSort::of(t))
            s->apply();
    };
    fill();
    return {"QTableWidget", std::move(view), fill};
}

// The rows a window keeps typed (a day, a figure as the driver hands it),
// sorted by the window on the order a click chose and shown again.
QList<QVariantList> typedRows() {
    QList<QVariantList> out;
    for (const QStringList& r : kRows)
        out << QVariantList{r[0], QDate::fromString(r[1], "dd/MM/yyyy"), QString(r[2]).remove('.').replace(',', '.'),
                            r[3], r[4]};
    return out;
}

Grid windowRowsGrid() {
    auto view = std::make_unique<QTableWidget>(0, int(kTitles.size()));
    auto* t = view.get();
    t->setHorizontalHeaderLabels(kTitles);
    auto rows = std::make_shared<QList<QVariantList>>(typedRows());
    auto show = [t, rows] {
        t->setRowCount(0);
        t->setRowCount(int(rows->size()));
        for (int r = 0; r < rows->size(); ++r)
            for (int c = 0; c < kTitles.size(); ++c) {
                const QVariant v = rows->at(r).at(c);
                t->setItem(r, c, new QTableWidgetItem(v.typeId() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy")
                                                                                     : v.toString()));
            }
    };
    show();
    HeadingSort::installOnRows(t, [rows, show](const ColumnSort& order) {
        order.apply(*rows, [&order](const QVariantList& r) { return r.at(order.column); });
        show();
    });
    auto fill = [t, rows, show] {
        *rows = typedRows();
        show();
        HeadingSort::of(t)->apply();
    };
    return {"rows of the window", std::move(view), fill, false};
}

Grid proxyGrid() {
    auto view = std::make_unique<QTableView>();
    auto* source = new QStandardItemModel(0, int(kTitles.size()), view.get());
    source->setHorizontalHeaderLabels(kTitles);
    auto fill = [source] {
        source->setRowCount(0);
        for (const QVariantList& r : typedRows()) {
            QList<QStandardItem*> items;
            for (const QVariant& v : r) {
                auto* it = new QStandardItem;
                it->setData(v, Qt::EditRole);
                items << it;
            }
            source->appendRow(items);
        }
    };
    fill();
    auto* sorted = new ValueSortModel(view.get());
    sorted->setSourceModel(source);
    view->setModel(sorted);
    return {"ValueSortModel", std::move(view), fill};
}

} // namespace

TEST(ValueOrder, ValuesCompareByWhatTheyAre) {
    const struct {
        QVariant a, b;
        int sign;
    } cases[] = {
        {QString("29/02/2024"), QString("30/04/2024"), -1},
        {QString("01/12/2023"), QString("29/04/2024"), -1},
        {QString("05.09.2024"), QString("07.08.2024"), 1},
        {QString("10/11/2028"), QString("15/06/2027"), 1},
        {QString("31/08/2024 10:30"), QString("31/08/2024 9:15"), 1},
        {QDate(2024, 8, 31), QString("30/04/2024"), 1},
        {QString("9,50"), QString("82,20"), -1},
        {QString("704,00"), QString("82,20"), 1},
        {QString("1.250,00"), QString("704,00"), 1},
        {QString("7.517,1"), QString("850,0"), 1},
        {QString("15.000"), QString("200"), 1},
        {QString("-3,5"), QString("0"), -1},
        {QString("€ 1.250,00"), QString("99,99"), 1},
        {QString("105:00"), QString("11:00"), 1},
        {QString("7:30"), QString("07:30"), 0},
        {QTime(0, 45), QString("0:30"), 1},
        {QString("Vigna"), QString("vigna"), -1},
        {QString("azzurri"), QString("Bianchi"), -1},
        {QVariant(), QString("0"), -1},
        {QString(""), QString("a"), -1},
        {QVariant(), QString(" "), 0},
        {QString("9,50"), QString("29/02/2024"), -1},   // a column of mixed kinds keeps them apart
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareListValues(ListValue::shown(c.a), ListValue::shown(c.b)), c.sign)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
    // A row's value in the driver's machine form is that figure ("1.234" of
    // three decimals), a shown one the program's form.
    EXPECT_EQ(compareListValues(QVariant(QString("1.234")), QVariant(QString("2"))), -1);
    EXPECT_EQ(compareListValues(ListValue::shown(QString("1.234")), ListValue::shown(QString("2"))), 1);
}

TEST(HeadingSort, EveryKindOfGridSortsByValueBothWaysWithItsArrow) {
    for (Grid (*make)() : {&rowsGrid, &queryGrid, &tableGrid, &windowRowsGrid, &proxyGrid}) {
        Grid g = make();
        QTableView& v = *g.view;
        SCOPED_TRACE(g.kind.toStdString());
        HeadingSort::install(&v);
        v.resize(700, 300);
        v.show();
        QApplication::processEvents();
        // The list opens in the order it was read, with no arrow.
        EXPECT_EQ(keysShown(v), "baecd");
        EXPECT_EQ(arrow(v), "");
        const struct {
            int column;
            const char* up;
            const char* down;
        } columns[] = {{1, "edcba", "abcde"}, {2, "edbac", "cabde"}, {3, "cebda", "adbec"}, {4, "dacbe", "ebcad"}};
        for (const auto& c : columns) {
            clickHeading(v, c.column);
            EXPECT_EQ(keysShown(v).toStdString(), c.up) << kTitles[c.column].toStdString();
            EXPECT_EQ(arrow(v), QString::number(c.column) + "+");
            clickHeading(v, c.column);
            EXPECT_EQ(keysShown(v).toStdString(), c.down) << kTitles[c.column].toStdString();
            EXPECT_EQ(arrow(v), QString::number(c.column) + "-");
        }
        // The rows stay whole, and each grid row says the row it was filled as.
        for (int r = 0; r < v.model()->rowCount(); ++r) {
            const QString key = v.model()->index(r, 0).data().toString();
            const auto row = std::find_if(kRows.cbegin(), kRows.cend(), [&key](const QStringList& k) { return k[0] == key; });
            ASSERT_NE(row, kRows.cend());
            EXPECT_EQ(v.model()->index(r, 4).data().toString(), (*row)[4]);
            if (!g.keepsFilledRows)
                continue;
            const int filled = HeadingSort::filledRow(&v, r);
            ASSERT_GE(filled, 0);
            EXPECT_EQ(v.model()->index(r, 0).data().toString(), kRows[filled][0]);
            EXPECT_EQ(v.model()->index(r, 4).data().toString(), kRows[filled][4]);
            EXPECT_EQ(HeadingSort::gridRow(&v, filled), r);
        }
        // The order chosen holds when the rows are read again.
        g.fillAgain();
        EXPECT_EQ(keysShown(v), "ebcad");
        EXPECT_EQ(arrow(v), "4-");
    }
}

// A heading without values to sort by leaves the list and its arrow as
// they are: a column the window does not sort, a query's column without a
// field.
TEST(HeadingSort, AHeadingWithoutValuesLeavesTheOrder) {
    Grid g = windowRowsGrid();
    int sorts = 0;
    HeadingSort::installOnRows(g.view.get(), [&sorts](const ColumnSort&) { ++sorts; },
                               [](int column) { return column != 0; });
    Grid q = queryGrid();
    auto* grid = static_cast<DBGridModel*>(q.view->model());
    QList<GridColumn> cols = grid->columns();
    cols[0].field.clear();
    grid->setColumns(cols);
    HeadingSort::install(q.view.get());
    for (QTableView* v : {g.view.get(), q.view.get()}) {
        v->resize(700, 300);
        v->show();
        QApplication::processEvents();
        clickHeading(*v, 0);
        EXPECT_EQ(arrow(*v), "");
        clickHeading(*v, 1);
        EXPECT_EQ(arrow(*v), "1+");
    }
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(q.view->model()->index(0, 1).data().toString(), "01/12/2023");   // the query's grid sorted by day
}

// A TIME column (a work type's hours per hectare) shows as the program
// shows a time, in a query's grid and in a register's columns.
TEST(HeadingSort, ATimeColumnShowsAsATime) {
    QStandardItemModel source(0, 1);
    source.setHorizontalHeaderLabels({"ORE_HA"});
    for (const QTime& t : {QTime(7, 30), QTime(0, 0), QTime()}) {
        auto* it = new QStandardItem;
        it->setData(t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime)), Qt::EditRole);
        source.appendRow(it);
    }
    DBGridModel grid;
    grid.setSourceModel(&source);
    EXPECT_EQ(grid.index(0, 0).data().toString(), "07:30");
    EXPECT_EQ(grid.index(1, 0).data().toString(), "00:00");
    EXPECT_EQ(grid.index(2, 0).data().toString(), "");
    EXPECT_EQ(formatListValue(QTime(7, 30), ColumnFormat::Text), "07:30");
}

// A stored figure past what the program computes with (a DOUBLE of 1e16, a
// scaled column at its top) shows whole in every kind of list column, never
// 0, and sorts after the figures below it.
TEST(HeadingSort, AFigurePastTheRangeShowsWholeAndSortsByItsValue) {
    const struct {
        QVariant stored;
        ColumnFormat format;
        int decimals;
        const char* shown;
    } cases[] = {
        {QVariant(1e16), ColumnFormat::Integer, 0, "10.000.000.000.000.000"},
        {QVariant(1e16), ColumnFormat::Decimal, 2, "10.000.000.000.000.000,00"},
        {QVariant(1e16), ColumnFormat::Quantity, 0, "10000000000000000"},
        {QVariant(QStringLiteral("92233720368547758.07")), ColumnFormat::Quantity, 2, "92233720368547758,07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(formatListValue(c.stored, c.format, c.decimals), QString::fromLatin1(c.shown));
    }
    const QuantityItem large(QVariant(1e16)), small(QVariant(5));
    EXPECT_TRUE(small < large);
    EXPECT_FALSE(large < small);
}

}} // namespace
