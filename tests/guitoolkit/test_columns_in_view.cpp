// A long list's columns sized to the rows in view: a value further down is
// whole once its row comes into view, whether the user scrolls to it or
// makes the window taller, and a column never narrows under the user.
#include "toolkit/grids/ColumnsInView.h"
#include "toolkit/grids/RowsModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

const QString kLong = QStringLiteral("CANTINA SOCIALE DI MONTEFALCO E DINTORNI");
// The long value just below the first view and far down the list.
constexpr int kRows = 300, kNearRow = 40, kLongRow = kRows - 3;
bool isLong(int row) { return row == kNearRow || row == kLongRow; }

struct Grid {
    QTableView view;
    RowsModel model{{QStringLiteral("Luogo"), QStringLiteral("Ora")}};
    Grid() {
        model.setRows(kRows, [](int row, int column, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            return column == 1 ? QStringLiteral("07:30") : isLong(row) ? kLong : QStringLiteral("Colle");
        });
        view.setModel(&model);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.resize(400, 240);
        view.show();
        QApplication::processEvents();
        fitColumnsToRowsInView(&view);
        QApplication::processEvents();   // settled before the user acts
    }
    bool longWhole() const {
        return view.columnWidth(0) >= QFontMetrics(view.font()).horizontalAdvance(kLong);
    }
};

TEST(ColumnsInViewTest, AValueFurtherDownIsWholeOnceItsRowIsInView) {
    const struct {
        const char* how;
        void (*bring)(QTableView&);
    } cases[] = {
        {"scrolled to", [](QTableView& v) { v.scrollTo(v.model()->index(kLongRow, 0)); }},
        {"dragged to the end", [](QTableView& v) { v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum()); }},
        {"window made taller", [](QTableView& v) { v.resize(400, 20 * (kNearRow + 4)); }},
    };
    for (const auto& c : cases) {
        Grid g;
        // The long values are out of the first view (none of its rows needs them).
        ASSERT_FALSE(g.longWhole()) << c.how << " " << g.view.columnWidth(0) << " " << g.view.viewport()->height();
        const int hours = g.view.columnWidth(1);
        EXPECT_GE(hours, QFontMetrics(g.view.font()).horizontalAdvance(QStringLiteral("07:30"))) << c.how;
        c.bring(g.view);
        QApplication::processEvents();
        EXPECT_TRUE(g.longWhole()) << c.how;
        // Back at the top, nothing narrows.
        const int widened = g.view.columnWidth(0);
        g.view.scrollToTop();
        QApplication::processEvents();
        EXPECT_EQ(g.view.columnWidth(0), widened) << c.how;
        EXPECT_EQ(g.view.columnWidth(1), hours) << c.how;
    }
}

TEST(ColumnsInViewTest, AColumnTheUserSizedStaysAsTheUserLeftIt) {
    Grid g;
    // The user drags the right edge of "Luogo" a little to the left.
    QHeaderView* h = g.view.horizontalHeader();
    const int edge = h->sectionViewportPosition(0) + h->sectionSize(0) - 1;
    const QPoint from(edge, h->height() / 2), to(edge - 8, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), h->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    const int dragged = g.view.columnWidth(0);
    g.view.scrollTo(g.model.index(kLongRow, 0));
    QApplication::processEvents();
    EXPECT_EQ(g.view.columnWidth(0), dragged);
}

}} // namespace
