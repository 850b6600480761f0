// A grid shows every text whole on one line: short of room, its columns give
// what they can spare, its names keep their room and the grid scrolls
// sideways for the rest; it measures only the rows in view, each text once.
#include "GridTexts.h"
#include "toolkit/grids/CellLines.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QSet>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// A register of deliveries: names of several words beside figures, dates and
// a nearly empty column.
struct Deliveries {
    QStandardItemModel model{4, 6};
    QTableView view;
    Deliveries(int width, bool wraps = true) {
        installWholeHeadings();
        model.setHorizontalHeaderLabels({QStringLiteral("Coltura"), QStringLiteral("Ha Raccolto"),
                                         QStringLiteral("Ha Trasportato"), QStringLiteral("Data Doc."),
                                         QStringLiteral("Q.li"), QStringLiteral("Disciplinare")});
        const char* rows[][6] = {
            {"TREBBIANO TOSCANO", "CONSORZIO AGRARIO", "", "11/09/2026", "120,96",
             "TOSCANA BIANCO TREBBIANO TOSCANO 2026"},
            {"MERLOT", "CONSORZIO AGRARIO", "", "14/09/2026", "64,80", "TOSCANA ROSSO MERLOT 2026"},
            {"SANGIOVESE", "VENDEMMIATORI", "", "09/09/2026", "1.183,87", "ROSSO DI MONTALCINO SANGIOVESE 2026"},
            {"MERLOT", "CANTINA", "", "10/09/2026", "1,00", "IGT"},
        };
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromUtf8(rows[r][c])));
        view.setWordWrap(wraps);
        view.setModel(&model);
        view.resizeColumnsToContents();
        view.resize(width, 260);
        view.show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
    }
    int oneLineWidth() {
        int sum = 0;
        for (int c = 0; c < 6; ++c)
            sum += std::max(view.horizontalHeader()->sectionSizeHint(c),
                            static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c));
        return sum;
    }
    bool scrolls() { return view.horizontalHeader()->length() > view.viewport()->width(); }
    QStringList notWhole() {
        QStringList out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                if (!cellShown(&view, model.index(r, c)).whole)
                    out << model.index(r, c).data().toString();
        return out;
    }
    int maxLines(int c) {
        int most = 0;
        for (int r = 0; r < 4; ++r)
            most = std::max(most, cellShown(&view, model.index(r, c)).lines);
        return most;
    }
};

} // namespace

// Too narrow for its names on one line: every name stays whole on one line,
// the empty «Ha Trasportato» and the figures give what they can spare, and
// the grid scrolls sideways only by what the names still need; its rows keep
// their height. Widened past its texts, it shows whole without a scroll. A
// grid whose window turns its word wrap off does the same.
TEST(CellLines, AGridShortOfRoomScrollsWithEveryNameWholeOnOneLine) {
    for (const bool wraps : {true, false}) {
        SCOPED_TRACE(wraps);
        Deliveries g(2000, wraps);
        const int ownRow = g.view.verticalHeader()->defaultSectionSize();
        const int oneLine = g.oneLineWidth();
        const int frame = g.view.width() - g.view.viewport()->width();

        g.view.resize(oneLine - 120 + frame, 260);
        g.settle();
        EXPECT_TRUE(g.scrolls());
        EXPECT_EQ(g.notWhole().join(QLatin1Char('|')).toStdString(), "");
        for (int c = 0; c < 6; ++c)
            EXPECT_LE(g.maxLines(c), 1) << c;
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g.view.rowHeight(r), ownRow) << r;
        // The empty column is down to its heading (broken onto two lines):
        // the sideways scroll is only what the names need.
        const QHeaderView* h = g.view.horizontalHeader();
        EXPECT_EQ(h->sectionSize(2), std::max(headingLeastWidth(h, 2), h->minimumSectionSize()));

        g.view.resize(oneLine + 40 + frame, 260);
        g.settle();
        EXPECT_FALSE(g.scrolls()) << h->length() << " in " << g.view.viewport()->width();
        EXPECT_EQ(g.notWhole().join(QLatin1Char('|')).toStdString(), "");
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(g.maxLines(c), c == 2 ? 0 : 1) << c;
    }
}

namespace {

// Many rows of a few names: which rows the grid is asked for, and how often
// a text is measured.
class ManyRows : public QAbstractTableModel {
public:
    int rows = 20000;
    mutable QSet<int> asked;
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        asked.insert(i.row());
        static const char* names[] = {"TRATTAMENTO FITOSANITARIO CON ATOMIZZATORE", "POTATURA SECCA", "LEGATURA"};
        return i.column() == 0 ? QString::number(i.row()) : QString::fromLatin1(names[(i.row() + i.column()) % 3]);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QStringLiteral("Colonna %1").arg(s)
                                                              : QAbstractTableModel::headerData(s, o, role);
    }
    void readAgain() {
        beginResetModel();
        endResetModel();
    }
};

class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int measured = 0;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        ++measured;
        return QStyledItemDelegate::sizeHint(o, i);
    }
};

void settleGrid() {
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

} // namespace

// The rule asks a grid of 20,000 rows for the rows in view and a few around
// them only, and measures each of its texts once however often it fits the
// grid again (shown, read again, resized): its cost does not grow with the rows.
TEST(CellLines, AGridOfManyRowsIsMeasuredByTheRowsInViewEachTextOnce) {
    installWholeHeadings();
    ManyRows model;
    QTableView view;
    CountingDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    settleGrid();
    model.readAgain();
    settleGrid();
    view.resize(500, 400);
    settleGrid();
    const int inView = view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1;
    ASSERT_GT(inView, 3);
    EXPECT_LE(model.asked.size(), inView + 1 + kMeasuredAround);
    // Three names in two columns and a number per measured row in the first.
    EXPECT_LE(delegate.measured, 2 * 3 + inView + 1 + kMeasuredAround) << delegate.measured;
}

}} // namespace

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// A list of operators as the window sizes it: a company's name of two words
// in a column set narrower than it, beside columns the account leaves empty
// (a phone, dates, licences) as wide as their headings. Those headings break
// (between words, "Data\nNascita", and after a dot, "Scad.\nContratto") and
// the name takes their room on one line.
TEST(CellLines, NamesTakeTheRoomOfEmptyColumnsOnOneLine) {
    installWholeHeadings();
    QStandardItemModel model(3, 7);
    model.setHorizontalHeaderLabels({QStringLiteral("Cognome"), QStringLiteral("Azienda"),
                                     QStringLiteral("Stabilimento"), QStringLiteral("Telefono"),
                                     QStringLiteral("Data Nascita"), QStringLiteral("Scad.Contratto"),
                                     QStringLiteral("Scad.Pat.Fito")});
    const char* names[][2] = {{"BIANCHI", "POGGIO LECCI"}, {"CONTI", "POGGIO LECCI"}, {"FERRI", "VIGNA ALTA"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            model.setItem(r, c, new QStandardItem(c < 2 ? QString::fromLatin1(names[r][c]) : QString()));
    QTableView view;
    view.setModel(&model);
    view.resize(2000, 200);
    view.show();
    settleGrid();
    const QHeaderView* h = view.horizontalHeader();
    const int company = view.columnWidth(1);   // its name whole on one line
    int sum = 0;
    for (int c = 0; c < 7; ++c)
        sum += c == 1 ? company - 50 : h->sectionSizeHint(c);
    const int frame = view.width() - view.viewport()->width();
    view.resize(sum + 2 + frame, 200);
    for (int c = 0; c < 7; ++c)
        view.setColumnWidth(c, c == 1 ? company - 50 : h->sectionSizeHint(c));
    settleGrid();
    EXPECT_LE(h->length(), view.viewport()->width());
    for (int r = 0; r < 3; ++r) {
        const CellShown shown = cellShown(&view, model.index(r, 1));
        EXPECT_TRUE(shown.whole) << names[r][1];
        EXPECT_EQ(shown.lines, 1) << names[r][1];
    }
    EXPECT_EQ(headingOnTwoLines(QStringLiteral("Scad.Contratto"), view.fontMetrics()), "Scad.\nContratto");
}

}} // namespace
