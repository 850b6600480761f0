// Colours the rules give a grid's text (a company's colour above all) stay
// readable on the grid's ground in every style: a contrast of 4.5 at least.
#include "ScreensFixture.h"

#include "core/Styles.h"
#include "toolkit/grids/ColorNames.h"
#include "toolkit/grids/ListDef.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Colours companies choose: the dark ones were lost on dark grids, the light
// ones on light grids.
const QColor kCompanyColours[] = {QColor(0x00, 0x00, 0x80), QColor(0x8B, 0x00, 0x00), QColor(Qt::white),
                                  QColor(0x00, 0xFF, 0x00), QColor(Qt::yellow),       QColor(Qt::black),
                                  QColor(0x80, 0x80, 0x80), QColor(0xA6, 0xCA, 0xF0)};

// The grounds a grid shows: each style's base and alternate rows, and the
// dark ground of the land and registry grids.
QList<QColor> grounds() {
    QList<QColor> out{QColor(0x1F, 0x25, 0x2B), QColor(0x26, 0x2D, 0x34)};
    for (const QString& name : styles::names()) {
        const QPalette p = styles::palette(styles::scheme(name));
        out << p.color(QPalette::Base) << p.color(QPalette::AlternateBase) << p.color(QPalette::Highlight);
    }
    return out;
}

// The contrast a painted text reaches: the colour most of the patch shows is
// its ground, the pixel farthest from it is the text.
double textContrast(const QImage& patch) { return patchContrast(patch, patch.rect()); }

} // namespace

TEST(Contrast, RatioOfKnownPairs) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.02);
}

TEST(Contrast, EveryCompanyColourIsReadableOnEveryGround) {
    for (const QColor& ground : grounds()) {
        for (const QColor& colour : kCompanyColours) {
            SCOPED_TRACE((colour.name() + QStringLiteral(" on ") + ground.name()).toStdString());
            const QColor shown = readableOn(colour, ground);
            EXPECT_GE(contrastRatio(shown, ground), 4.5);
            // A colour that was readable stays as it was.
            if (contrastRatio(colour, ground) >= 4.5) {
                EXPECT_EQ(shown, colour);
            }
        }
    }
}

// The selection bar's text (a selected row, a chosen menu item, the default
// button) reads on it in every style, a little above the least.
TEST(Contrast, TheSelectionBarsTextReadsInEveryStyle) {
    for (const QString& name : styles::names()) {
        const QPalette p = styles::palette(styles::scheme(name));
        EXPECT_GE(contrastRatio(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 5.0)
            << name.toStdString();
    }
}

class GridContrast : public ScreensFixture {};

// A navy company on a dark grid: the painted text reaches the contrast.
TEST_F(GridContrast, TheGridPaintsARuleColourReadably) {
    insertRow(QStringLiteral("AZIENDA"), {{"ID", 1101}, {"ACCOUNT", 100}, {"CODICE", "AZ1101"}, {"NOME", "Rossi"},
                                          {"NOME_BREVE", "ROSSI"}});
    GridRule navy;
    navy.rowColor = [](const RowValues&, const QDate&, const GridLookParams&) { return QColor(0x00, 0x00, 0x80); };
    areas->addGridRule(QStringLiteral("dbgProvaContrasto"), navy);
    ListDef d;
    d.query.name = QStringLiteral("SQLProvaContrasto");
    d.query.sql = QStringLiteral("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    d.query.table = QStringLiteral("AZIENDA");
    d.columns = {{QStringLiteral("NOME_BREVE"), QStringLiteral("Azienda"), 200}};
    d.gridName = QStringLiteral("dbgProvaContrasto");
    RegisterView list(d);
    const QColor ground(0x1F, 0x25, 0x2B);
    QPalette pal = list.dbg->palette();
    pal.setColor(QPalette::Base, ground);
    pal.setColor(QPalette::AlternateBase, ground);
    list.dbg->setPalette(pal);
    list.resize(400, 200);
    list.refresh();
    list.dbg->clearSelection();
    list.dbg->setCurrentIndex(QModelIndex());
    list.show();
    QApplication::processEvents();
    const QRect cell = list.dbg->visualRect(list.dbg->model()->index(0, 0));
    ASSERT_FALSE(cell.isEmpty());
    const QImage img = list.dbg->viewport()->grab(cell).toImage();
    double best = 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            best = std::max(best, contrastRatio(img.pixelColor(x, y), ground));
    EXPECT_GE(best, 4.5);
}

// A list that gives its cells colours of its own (red and green figures, a
// company's navy, black dates) on a dark ground of its own, and white on a
// light one: each text stays readable in every style.
TEST_F(GridContrast, ListColoursStayReadableInEveryStyle) {
    const QList<QColor> colours{QColor(Qt::red), QColor(Qt::darkGreen), QColor(0x00, 0x00, 0x80), QColor(Qt::black)};
    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        styles::apply(style);
        for (const QColor& ground : {QColor(0x34, 0x37, 0x3E), QColor(Qt::white)}) {
            QTableWidget grid(1, colours.size() + 1);
            grid.setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }").arg(ground.name()));
            for (int c = 0; c <= colours.size(); ++c) {
                auto* it = new QTableWidgetItem(QStringLiteral("63.500,00"));
                it->setForeground(c < colours.size() ? colours[c] : QColor(Qt::white));
                grid.setItem(0, c, it);
            }
            grid.resize(900, 120);
            grid.show();
            grid.clearSelection();
            grid.setCurrentItem(nullptr);
            QApplication::processEvents();
            for (int c = 0; c <= colours.size(); ++c) {
                const QRect cell = grid.visualItemRect(grid.item(0, c));
                const double got = textContrast(grid.viewport()->grab(cell).toImage());
                EXPECT_GE(got, 4.5) << grid.item(0, c)->foreground().color().name().toStdString() << " on "
                                    << ground.name().toStdString();
            }
        }
    }
}

// The current cell of a grid that has the focus (its frame drawn) reads as
// the others do, selected or not, in every style: the frame never tints the
// ground its text was made readable on.
TEST_F(GridContrast, TheCurrentCellReadsInEveryStyle) {
    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        styles::apply(style);
        for (const bool rows : {false, true}) {
            QTableWidget grid(2, 3);
            grid.setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
            grid.setSelectionMode(rows ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
            const QColor colours[] = {QColor(0x00, 0x00, 0x80), QColor(0x80, 0x80, 0x80), QColor(Qt::white)};
            for (int c = 0; c < 3; ++c) {
                auto* it = new QTableWidgetItem(QStringLiteral("POGGIO ALTO"));
                it->setForeground(colours[c]);
                grid.setItem(0, c, it);
                grid.setItem(1, c, new QTableWidgetItem(QStringLiteral("1.250,00")));
            }
            grid.resize(600, 140);
            grid.show();
            grid.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
            grid.setFocus();
            for (int c = 0; c < 3; ++c) {
                grid.setCurrentCell(0, c);
                QApplication::processEvents();
                ASSERT_TRUE(grid.hasFocus());
                const QRect cell = grid.visualItemRect(grid.item(0, c)).adjusted(1, 1, -1, -1);
                const double got = textContrast(grid.viewport()->grab(cell).toImage());
                EXPECT_GE(got, 4.5) << colours[c].name().toStdString() << (rows ? " selezionata" : " corrente");
            }
        }
    }
    styles::apply(styles::defaultName());
}

} } // namespace ORV_FILE_NS
