// The model of a list whose rows the window keeps: a title's click sorts by
// what the values are (days by day, figures by number, times by time, texts
// as texts, empty and missing values first, ties in their order), the
// selection and the current row follow their rows, and a refill is one reset
// of any size.
#include "toolkit/grids/RowsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

// The keys (column 1) of a grid's rows, in the grid's order.
QString keysShown(const QAbstractItemModel& m) {
    QString out;
    for (int r = 0; r < m.rowCount(); ++r)
        out += m.index(r, 1).data().toString();
    return out;
}

} // namespace

TEST(RowsModelTest, ATitlesClickSortsByWhatTheValuesAre) {
    // Days across months and years, figures and times of different lengths,
    // ties, an empty text, capitals and small letters, and a row without a
    // value in the sorted column ("#").
    const QList<QStringList> rows{{"30/04/2024", "a", "704,00", "11:00"}, {"29/02/2024", "b", "9,50", "105:00"},
                                  {"", "c", "1.250,00", "7:30"},           {"30/04/2024", "d", "82,20", "#"},
                                  {"Vigna", "e", "#", "11:00"},            {"vigna", "f", "82,20", "0:45"},
                                  {"01/12/2023", "g", "", "24:00"},        {"#", "h", "-3,5", "8:15"}};
    RowsModel model({"Data", "Chiave", "Costo", "Ore"});
    model.setRows(int(rows.size()), [&](int row, int column, int role) -> QVariant {
        if (role != Qt::DisplayRole || rows[row][column] == QLatin1String("#"))
            return {};
        return rows[row][column];
    });
    ASSERT_EQ(keysShown(model), "abcdefgh");
    // Each sort starts from the order the one before it left.
    const struct {
        int column;
        Qt::SortOrder order;
        const char* keys;
    } cases[] = {{0, Qt::DescendingOrder, "feadbgch"}, {0, Qt::AscendingOrder, "chgbadef"},
                 {1, Qt::DescendingOrder, "hgfedcba"}, {0, Qt::DescendingOrder, "fedabghc"},
                 {2, Qt::AscendingOrder, "eghbfdac"}, {2, Qt::DescendingOrder, "cafdbheg"},
                 {3, Qt::AscendingOrder, "dfchaegb"}, {3, Qt::DescendingOrder, "bgaehcfd"}};
    for (const auto& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(keysShown(model).toStdString(), c.keys) << c.column << " " << c.order;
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
