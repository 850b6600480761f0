// The model of a list whose rows the window keeps: a title's click sorts as
// a list of items sorts (by the shown text, ties in their order, empty and
// missing texts where the items put them), the selection and the current
// row follow their rows, and a refill is one reset of any size.
#include "toolkit/grids/RowsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// The texts of column c of a grid, in the grid's order.
QStringList columnTexts(const QAbstractItemModel& m, int c) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString() + QLatin1Char('/') + m.index(r, 1).data().toString();
    return out;
}

} // namespace

TEST(RowsModelTest, ATitlesClickSortsAsAListOfItemsSorts) {
    // Dates as texts, ties, an empty text, capitals before small letters,
    // and a row without a value in the sorted column.
    const QList<QStringList> rows{{"30/04/2024", "a"}, {"29/05/2024", "b"}, {"", "c"},     {"30/04/2024", "d"},
                                  {"Vigna", "e"},      {"vigna", "f"},      {"01/12/2023", "g"}, {"#", "h"}};
    QStandardItemModel items;
    items.setHorizontalHeaderLabels({"Data", "Chiave"});
    for (const QStringList& r : rows) {
        QList<QStandardItem*> cells;
        for (const QString& t : r)
            cells << (t == QLatin1String("#") ? new QStandardItem : new QStandardItem(t));
        items.appendRow(cells);
    }
    RowsModel model({"Data", "Chiave"});
    model.setRows(int(rows.size()), [&](int row, int column, int role) -> QVariant {
        if (role != Qt::DisplayRole || rows[row][column] == QLatin1String("#"))
            return {};
        return rows[row][column];
    });
    ASSERT_EQ(columnTexts(model, 0), columnTexts(items, 0));
    for (const auto& [column, order] : {std::pair{0, Qt::DescendingOrder}, {0, Qt::AscendingOrder},
                                       {1, Qt::DescendingOrder}, {0, Qt::DescendingOrder}}) {
        items.sort(column, order);
        model.sort(column, order);
        EXPECT_EQ(columnTexts(model, 0), columnTexts(items, 0)) << column << " " << order;
    }
    // The window's row behind each grid row.
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(rows[model.sourceRow(r)][1], model.index(r, 1).data().toString());
}

TEST(RowsModelTest, TheSelectionAndTheCurrentRowFollowTheirRowsAndARefillIsOneReset) {
    QList<int> values{5, 3, 9, 1};
    RowsModel model({"N"});
    auto cell = [&](int row, int, int role) -> QVariant {
        return role == Qt::DisplayRole ? QVariant(QString::number(values[row])) : QVariant();
    };
    model.setRows(int(values.size()), cell);
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.selectRow(2);   // "9"
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(view.currentIndex().data().toString(), "9");
    EXPECT_EQ(view.currentIndex().row(), 3);
    ASSERT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view.selectionModel()->selectedRows().first().data().toString(), "9");
    EXPECT_EQ(model.rowOfSource(2), 3);

    // A refill of any size is one reset: no row inserted or removed one by one.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset), removed(&model, &QAbstractItemModel::rowsRemoved),
        inserted(&model, &QAbstractItemModel::rowsInserted);
    values.clear();
    for (int i = 0; i < 200000; ++i)
        values << (i * 7919) % 100003;
    QElapsedTimer t;
    t.start();
    model.setRows(int(values.size()), cell);
    model.setRows(int(values.size()), cell);
    model.clear();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(resets.size(), 3);
    EXPECT_EQ(removed.size() + inserted.size(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(view.currentIndex().isValid());
}

TEST(RowsModelTest, ALargeListsRowsAreFreedOffTheWindowsThread) {
    QList<QVariantMap> rows;
    for (int i = 0; i < 5000; ++i)
        rows << QVariantMap{{"ID", i}, {"NOME", QStringLiteral("Nome %1").arg(i)}};
    releaseRows(std::move(rows));
    EXPECT_TRUE(rows.isEmpty());
    QList<QVariantMap> few{{{"ID", 1}}};
    releaseRows(std::move(few));
    EXPECT_TRUE(few.isEmpty());
}

}} // namespace
