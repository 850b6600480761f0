// A grid's column is at least as wide as its heading unless the user narrows
// it; a time, date or amount field is as wide as its widest value.
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QStandardItem>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

struct Grid {
    QStandardItemModel model{2, 3};
    QTableView view;
    Grid() {
        model.setHorizontalHeaderLabels({QStringLiteral("Raggruppamento"), QStringLiteral("Ore in 100"),
                                         QStringLiteral("Q.ta - Ha")});
        view.setModel(&model);
        view.resize(700, 200);
    }
    QHeaderView* h() { return view.horizontalHeader(); }
};

// The user drags the right edge of a column's heading by `dx` pixels.
void dragEdge(QHeaderView* h, int logical, int dx) {
    const int edge = h->sectionViewportPosition(logical) + h->sectionSize(logical) - 1;
    const QPoint from(edge, h->height() / 2), to(edge + dx, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), h->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(WholeHeadings, WidthsTheWindowSetsAreRaisedToTheHeading) {
    Grid g;
    for (int c = 0; c < 3; ++c)
        g.view.setColumnWidth(c, 20);   // before the grid shows
    g.view.show();
    QApplication::processEvents();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(g.h()->sectionSize(c), g.h()->sectionSizeHint(c)) << c;
    g.view.setColumnWidth(1, 10);       // after
    EXPECT_EQ(g.h()->sectionSize(1), g.h()->sectionSizeHint(1));
    g.view.setColumnWidth(2, 400);      // wider stays wider
    EXPECT_EQ(g.h()->sectionSize(2), 400);
    g.view.setColumnHidden(0, true);    // hidden stays hidden
    EXPECT_TRUE(g.h()->isSectionHidden(0));
    g.view.setColumnHidden(0, false);
    EXPECT_GE(g.h()->sectionSize(0), g.h()->sectionSizeHint(0));
}

TEST(WholeHeadings, AColumnTheUserNarrowsStaysNarrow) {
    Grid g;
    g.view.show();
    QApplication::processEvents();
    QHeaderView* h = g.h();
    dragEdge(h, 0, -60);
    EXPECT_LT(h->sectionSize(0), h->sectionSizeHint(0));
    // A later width from the window leaves it as the user chose.
    const int chosen = h->sectionSize(0);
    g.model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Raggruppamento lavori"));
    EXPECT_EQ(h->sectionSize(0), chosen);
}

// A cut value takes the room of a column wider than its heading and texts,
// also when the grid has no free room (its columns wider than the grid); the
// column giving it keeps its heading and texts whole, one the user sized
// gives nothing.
TEST(WholeHeadings, ACutValueTakesTheRoomOfAColumnWiderThanItsTexts) {
    for (const bool userSized : {false, true}) {
        SCOPED_TRACE(userSized);
        QStandardItemModel model(3, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Data XML"), QStringLiteral("Cli - For"),
                                         QStringLiteral("Importo")});
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("06/03/2026 12:30")));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("C")));
            model.setItem(r, 2, new QStandardItem(QStringLiteral("1.250,00")));
        }
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QApplication::processEvents();
        QHeaderView* h = view.horizontalHeader();
        if (userSized) {
            // The wide column is the user's: dragged wider with the mouse.
            dragEdge(h, 1, 200);
        } else {
            view.setColumnWidth(1, 300);
        }
        const int given = h->sectionSize(1);
        view.setColumnWidth(0, 40);
        view.setColumnWidth(0, std::max(h->sectionSizeHint(0), 40));
        model.setItem(0, 0, new QStandardItem(QStringLiteral("06/03/2026 12:30")));   // the rows change
        QApplication::processEvents();
        const int wide = h->sectionSize(1);
        const auto cells = [&view](int c) { return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c); };
        if (userSized) {
            // The user's width stays; the grid scrolls sideways already, where
            // the cut value takes what it needs.
            EXPECT_EQ(wide, given);
            EXPECT_GE(h->sectionSize(0), cells(0));
            continue;
        }
        EXPECT_GE(h->sectionSize(0), cells(0));
        EXPECT_LT(wide, 300);
        EXPECT_GE(wide, std::max(h->sectionSizeHint(1), cells(1)));
        EXPECT_GE(h->sectionSize(2), cells(2));
    }
}

// In a grid that scrolls sideways (columns held at their long headings, wider
// than the grid), a cut name takes what it needs: the grid only scrolls a
// little further. A name wider than the grid takes the grid's width.
TEST(WholeHeadings, ACutValueInAGridThatScrollsSidewaysTakesWhatItNeeds) {
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("1° Avviso GG"),
                                     QStringLiteral("2° Avviso GG"), QStringLiteral("Tabella di Riferimento")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("SCADENZA PATENTINO FITOSANITARI")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("REVISIONE")));
    model.setItem(0, 3, new QStandardItem(QString(200, QLatin1Char('m'))));
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 1, new QStandardItem(QStringLiteral("30")));
        model.setItem(r, 2, new QStandardItem(QStringLiteral("7")));
    }
    QTableView view;
    view.setModel(&model);
    view.resize(320, 200);
    view.setColumnWidth(0, 60);
    view.setColumnWidth(3, 80);
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();
    QHeaderView* h = view.horizontalHeader();
    const auto cells = [&view](int c) { return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c); };
    ASSERT_GT(h->length(), view.viewport()->width());   // it scrolls sideways
    EXPECT_GE(h->sectionSize(0), cells(0));
    EXPECT_EQ(h->sectionSize(3), view.viewport()->width());
    EXPECT_GE(h->sectionSize(1), headingLeastWidth(h, 1));
}

// An empty grid, its columns set by the window wider in all than the grid:
// the columns give what they hold beyond their headings until the grid shows
// whole, every heading whole and nothing scrolls sideways. So for a grid that
// never held a row, and for one a filter emptied after the user widened a
// column by hand: that column keeps the user's width.
TEST(WholeHeadings, AnEmptyGridFitsItsHeadingsWithinItsWidth) {
    for (const bool heldRows : {false, true}) {
        SCOPED_TRACE(heldRows);
        QStandardItemModel model(0, 5);
        model.setHorizontalHeaderLabels({QStringLiteral("Prodotto"), QStringLiteral("Tipo Documento"),
                                         QStringLiteral("Cli - For"), QStringLiteral("UM"),
                                         QStringLiteral("€ con Iva")});
        QTableView view;
        view.setModel(&model);
        if (heldRows)
            model.appendRow(new QStandardItem(QStringLiteral("RAME IDROSSIDO 30")));
        const int widths[] = {250, 140, 150, 40, 90};
        for (int c = 0; c < 5; ++c)
            view.setColumnWidth(c, widths[c]);
        view.resize(520, 200);
        view.show();
        QApplication::processEvents();
        QHeaderView* h = view.horizontalHeader();
        int byHand = -1;
        if (heldRows) {
            // «UM» dragged wider by the user while the list has its row.
            dragEdge(h, 3, 30);
            byHand = h->sectionSize(3);
            ASSERT_GT(byHand, widths[3]);
            model.removeRows(0, model.rowCount());
        }
        view.resize(480, 200);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_LE(h->length(), view.viewport()->width());
        for (int c = 0; c < h->count(); ++c)
            EXPECT_GE(h->sectionSize(c), headingLeastWidth(h, c)) << c;
        if (heldRows) {
            EXPECT_EQ(h->sectionSize(3), byHand);
        }
    }
}

namespace {

// A grid of alert types: names beside nearly empty columns whose headings
// are wider than what they hold.
struct TypesGrid {
    QStandardItemModel model{3, 5};
    QTableView view;
    explicit TypesGrid(int width) {
        model.setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("1° Mail"),
                                         QStringLiteral("Chiamata"), QStringLiteral("Tabella di Riferimento"),
                                         QStringLiteral("N. Doc")});
        const char* names[] = {"SCADENZA PATENTINO FITOSANITARI", "REVISIONE", "BOLLO"};
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(QString::fromUtf8(names[r])));
            model.setItem(r, 3, new QStandardItem(QStringLiteral("AL")));
            // Cells wider than their heading.
            model.setItem(r, 4, new QStandardItem(QStringLiteral("DDT 2024/000123")));
        }
        view.setModel(&model);
        view.setColumnWidth(0, 120);
        view.resize(width, 200);
        view.show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    QHeaderView* h() { return view.horizontalHeader(); }
    int cells(int c) const { return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c); }
    int oneLineHeader() const { return view.horizontalHeader()->sizeHint().height(); }
};

// The lines a heading is drawn on in its section: bands of rows holding ink.
int inkBands(QHeaderView* h, int logical) {
    const QImage img = h->viewport()->grab().toImage();
    const int x0 = h->sectionViewportPosition(logical) + 3, x1 = x0 + h->sectionSize(logical) - 6;
    const QColor ground = img.pixelColor(x0, 1);
    int bands = 0;
    bool inInk = false;
    for (int y = 2; y < img.height() - 2; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < qGray(ground.rgb()) - 80;
        if (ink && !inInk)
            ++bands;
        inInk = ink;
    }
    return bands;
}

} // namespace

// A heading of several words breaks onto two lines where it must, its lines
// balanced, never inside a word; one word stays on one line.
TEST(HeadingLines, AHeadingBreaksBetweenWordsWithItsLinesBalanced) {
    const QFontMetrics fm(QApplication::font());
    struct Case {
        const char* heading;
        const char* lines;
    } cases[] = {
        {"Descrizione", "Descrizione"},
        {"1° Mail", "1°\nMail"},
        {"Ha Trasportato", "Ha\nTrasportato"},
        {"Tabella di Riferimento", "Tabella di\nRiferimento"},
        {"1° Avviso GG", "1° Avviso\nGG"},
        {"Già\ndue righe", "Già\ndue righe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headingOnTwoLines(QString::fromUtf8(c.heading), fm), QString::fromUtf8(c.lines)) << c.heading;
}

// In a grid too narrow for its columns, the columns holding little give the
// room their headings kept on one line: each heading of several words shows
// whole on two lines (never narrower than its longest word), a one-word
// heading stays whole on one line, a column whose texts are wider than its
// heading keeps its texts whole, and the names show whole and in view. The
// header is two lines high only while a heading shows on two lines.
TEST(HeadingLines, ColumnsHoldingLittleGiveTheRoomOfTheirHeadingsOnOneLine) {
    TypesGrid g(600);
    QHeaderView* h = g.h();
    const QFontMetrics fm(h->font());
    const int margins = h->sectionSizeHint(2) - fm.size(0, QStringLiteral("Chiamata")).width();
    EXPECT_GE(h->sectionSize(0), g.cells(0));                       // the names whole
    EXPECT_LE(h->length(), g.view.viewport()->width());             // and in view: no side scroll
    EXPECT_GE(h->sectionSize(2), h->sectionSizeHint(2));            // one word: one line
    EXPECT_FALSE(headingOnTwoLinesShown(h, 2));
    for (int c : {1, 3}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(headingOnTwoLinesShown(h, c));
        EXPECT_LT(h->sectionSize(c), h->sectionSizeHint(c));
        EXPECT_GE(h->sectionSize(c), headingLeastWidth(h, c));
        EXPECT_EQ(inkBands(h, c), 2);
    }
    EXPECT_GE(h->sectionSize(3), margins + fm.horizontalAdvance(QStringLiteral("Riferimento")));
    EXPECT_GE(h->sectionSize(4), g.cells(4));                       // texts wider than the heading
    EXPECT_EQ(inkBands(h, 2), 1);
    EXPECT_GE(h->height(), g.oneLineHeader() + fm.lineSpacing());
    EXPECT_GE(g.view.viewport()->y(), h->y() + h->height() - 1);     // the rows below the taller header

    // Room enough: every heading on one line again, the header one line high.
    g.view.resize(1200, 200);
    g.settle();
    for (int c = 1; c < 5; ++c) {
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << c;
        EXPECT_FALSE(headingOnTwoLinesShown(h, c)) << c;
    }
    EXPECT_EQ(h->height(), g.oneLineHeader());
}

// A grid that has room keeps a one-line header; a header its window holds to
// one line keeps every heading whole on one line.
TEST(HeadingLines, AHeaderWithRoomOrHeldToOneLineKeepsItsHeadingsOnOneLine) {
    TypesGrid wide(1200);
    EXPECT_EQ(wide.h()->height(), wide.oneLineHeader());
    for (int c = 0; c < 5; ++c)
        EXPECT_GE(wide.h()->sectionSize(c), wide.h()->sectionSizeHint(c)) << c;

    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Ha Trasportato")});
    model.setItem(0, 0, new QStandardItem(QString(60, QLatin1Char('m'))));
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->setMaximumHeight(view.horizontalHeader()->sizeHint().height());
    view.resize(300, 200);
    view.show();
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    QHeaderView* h = view.horizontalHeader();
    EXPECT_EQ(headingLeastWidth(h, 1), h->sectionSizeHint(1));
    EXPECT_GE(h->sectionSize(1), h->sectionSizeHint(1));
    EXPECT_FALSE(headingOnTwoLinesShown(h, 1));
}

// A tree's header follows the same rule: two lines high while a heading
// shows on two lines, its rows below it.
TEST(HeadingLines, ATreesHeaderGrowsForItsTwoLineHeadings) {
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("1° Avviso GG"),
                          QStringLiteral("Tabella di Riferimento"), QStringLiteral("Note")});
    auto* item = new QTreeWidgetItem(&tree);
    item->setText(0, QStringLiteral("SCADENZA PATENTINO FITOSANITARI"));
    item->setText(1, QStringLiteral("30"));
    item->setText(2, QStringLiteral("AL"));
    tree.setColumnWidth(0, 60);
    tree.resize(420, 200);
    tree.show();
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    QHeaderView* h = tree.header();
    const int oneLine = h->sizeHint().height();
    EXPECT_GE(h->sectionSize(0), static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0));
    ASSERT_TRUE(headingOnTwoLinesShown(h, 1) || headingOnTwoLinesShown(h, 2));
    EXPECT_GE(h->height(), oneLine + h->fontMetrics().lineSpacing());
    EXPECT_GE(tree.viewport()->y(), h->y() + h->height() - 1);
}

TEST(FieldWidths, TimeDateAndAmountFieldsFitTheirWidestText) {
    QWidget w;
    auto* lay = new QHBoxLayout(&w);
    auto* time = new QLineEdit(&w);
    time->setMaximumWidth(35);   // as narrow as the fault showed it
    auto* amount = new QLineEdit(&w);
    amount->setMaximumWidth(40);
    auto* date = new QDateEdit(&w);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setMaximumWidth(50);
    auto* filler = new QLineEdit(&w);
    for (QWidget* f : {static_cast<QWidget*>(time), static_cast<QWidget*>(amount), static_cast<QWidget*>(date), static_cast<QWidget*>(filler)})
        lay->addWidget(f);
    fitTimeField(time);
    fitAmountField(amount, 7);
    fitDateField(date);
    w.resize(200, 40);   // a window squeezed below what the fields ask
    w.show();
    QApplication::processEvents();
    const struct {
        const char* name;
        QWidget* field;
        QString widest;
    } cases[] = {
        {"time", time, widestTime(time)},
        {"amount", amount, widestAmount(amount, 7, 2)},
        {"date", date, widestDate(date)},
    };
    for (const auto& c : cases)
        EXPECT_GE(fieldTextRoom(c.field), fieldTextWidth(c.field, c.widest)) << c.name << " " << c.widest.toStdString();
    EXPECT_EQ(widestAmount(amount, 7, 2).size(), QStringLiteral("-0.000.000,00").size());
}

} } // namespace ORV_FILE_NS
