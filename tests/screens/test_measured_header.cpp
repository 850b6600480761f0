// A register's headers measure their row numbers and column headings once
// (Qt's headers measure them all again at each read): beside a grid with
// Qt's own headers over the same rows, in the program's style and each of
// its styles, with a font and a style sheet of the grid's own, they take
// the same room and give each row and column the same size, and a read of
// the same rows measures nothing.
#include "ScreensFixture.h"

#include "core/DesktopStartup.h"
#include "core/Styles.h"
#include "toolkit/grids/MeasuredHeader.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Rows whose side headings are Qt's own (their numbers).
class Rows : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& i, int role) const override {
        return role == Qt::DisplayRole ? QVariant(S("Vigneto %1").arg(i.row())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? S("Vigneto") : S("Superficie mq");
        return QAbstractTableModel::headerData(section, o, role);
    }
    void read(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

private:
    int m_rows = 0;
};

class MeasuredHeadings : public ScreensFixture {};

TEST_F(MeasuredHeadings, TheyTakeQtsSizesAndAreMeasuredOnce) {
    Rows rows;
    QWidget page;
    page.resize(900, 500);
    auto* lay = new QHBoxLayout(&page);
    auto* qt = new QTableView(&page);
    auto* own = new QTableView(&page);
    measureHeadingsOnce(own);
    auto* header = dynamic_cast<MeasuredHeader*>(own->verticalHeader());
    auto* columns = dynamic_cast<MeasuredHeader*>(own->horizontalHeader());
    ASSERT_NE(header, nullptr);
    ASSERT_NE(columns, nullptr);
    for (const QHeaderView* h : {header, columns}) {
        EXPECT_TRUE(h->sectionsClickable());
        EXPECT_TRUE(h->highlightSections());
    }
    for (QTableView* t : {qt, own}) {
        t->setModel(&rows);
        lay->addWidget(t);
    }
    page.show();
    const auto same = [&](const QString& when) {
        QApplication::processEvents();
        SCOPED_TRACE(when.toStdString());
        EXPECT_EQ(own->verticalHeader()->sizeHint(), qt->verticalHeader()->sizeHint());
        EXPECT_EQ(own->verticalHeader()->width(), qt->verticalHeader()->width());
        EXPECT_EQ(own->horizontalHeader()->sizeHint(), qt->horizontalHeader()->sizeHint());
        EXPECT_EQ(own->horizontalHeader()->height(), qt->horizontalHeader()->height());
        for (int r = 0; r < rows.rowCount(); r += 7)
            EXPECT_EQ(own->rowHeight(r), qt->rowHeight(r)) << r;
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(own->horizontalHeader()->sectionSizeHint(c), qt->horizontalHeader()->sectionSizeHint(c)) << c;
    };
    for (const QString& style : styles::names()) {
        applyVisualStyle(style);
        for (const int n : {5, 104, 1000, 104, 3}) {
            rows.read(n);
            same(QStringLiteral("%1, %2 righe").arg(style).arg(n));
        }
    }
    applyVisualStyle(styles::defaultName());
    rows.read(104);
    same(QStringLiteral("di nuovo"));
    // The same rows read again: nothing measured.
    const int measured = header->measured(), measuredColumns = columns->measured();
    EXPECT_GT(measuredColumns, 0);
    rows.read(104);
    same(QStringLiteral("letta ancora"));
    EXPECT_EQ(header->measured(), measured);
    EXPECT_EQ(columns->measured(), measuredColumns);
    // A font, a style sheet and rows sized to their headings of the grid's own.
    for (QTableView* t : {qt, own}) {
        QFont f = t->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        t->setFont(f);
    }
    same(QStringLiteral("carattere"));
    for (QTableView* t : {qt, own})
        t->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 9px 14px; }"));
    same(QStringLiteral("foglio di stile"));
    for (QTableView* t : {qt, own}) {
        t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        t->horizontalHeader()->setSortIndicatorShown(true);
    }
    rows.read(1000);
    same(QStringLiteral("righe alla misura"));
}

} } // namespace ORV_FILE_NS
