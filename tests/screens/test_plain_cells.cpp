// The program's style draws a grid's plain text cells itself, with one text
// layout where Qt's own code lays the text out four times: what it draws is
// Qt's drawing, pixel for pixel. Each grid is grabbed twice, the cells drawn
// by the program's style and by Qt's code alone, in the program's own
// application object and style (its style sheet over it), and the two
// pictures are compared: on a sweep of every kind of cell in every style,
// and on every grid of every window on the demo estate. Both fail when the
// program's style draws no cell at all (not installed, or bypassed).
#include "Pictures.h"
#include "ScreensFixture.h"

#include "core/DesktopStartup.h"
#include "core/Styles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The pixels where the view's cells drawn by the program's style differ
// from the same cells drawn by Qt's code; -1 when the pictures differ in size.
int differingPixels(QAbstractItemView* v) {
    styles::setDirectPlainCells(false);
    // A first picture for the grid to settle: a picture a cell shows is
    // scaled at its first paint, and may come out a shade apart then.
    (void)v->viewport()->grab();
    const QImage qt = v->viewport()->grab().toImage();
    styles::setDirectPlainCells(true);
    return test::differingPixels(v->viewport()->grab().toImage(), qt);
}

QIcon swatch(const QColor& c) {
    QPixmap p(12, 12);
    p.fill(c);
    return QIcon(p);
}

// A grid with a cell of every kind a list of the program shows: plain
// texts, texts to elide (each length of a name, so that one of them just
// fits and the next does not), figures to the right, centred and top
// texts, colours of text and ground, bold, italic and large fonts, ticks,
// pictures, two-line and empty texts, accents, a tab.
void fill(QTableWidget* t) {
    const QString longName = S("Trattamento fitosanitario con rame e zolfo bagnabile al vigneto nord");
    const int rows = 34;
    t->setColumnCount(8);
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        auto set = [&](int c, QTableWidgetItem* item) { t->setItem(r, c, item); };
        set(0, new QTableWidgetItem(longName.left(r + 4)));
        auto* figure = new QTableWidgetItem(QLocale().toString(1234.5 * (r - 7), 'f', 2));
        figure->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        set(1, figure);
        auto* kind = new QTableWidgetItem(r % 2 ? S("Però è già") : S("X"));
        kind->setTextAlignment(r % 3 == 0 ? Qt::AlignCenter : r % 3 == 1 ? (Qt::AlignLeft | Qt::AlignTop)
                                                                         : (Qt::AlignRight | Qt::AlignBottom));
        set(2, kind);
        auto* coloured = new QTableWidgetItem(S("Azienda %1").arg(r));
        coloured->setForeground(QColor(r % 2 ? "navy" : "darkred"));
        if (r % 4 == 0)
            coloured->setBackground(QColor("khaki"));
        set(3, coloured);
        auto* font = new QTableWidgetItem(r % 5 == 4 ? QString() : S("Cabernet Sauvignon"));
        QFont f = t->font();
        f.setBold(r % 3 == 0);
        f.setItalic(r % 3 == 1);
        if (r % 7 == 6)
            f.setPointSizeF(f.pointSizeF() * 1.8);
        font->setFont(f);
        set(4, font);
        auto* tick = new QTableWidgetItem(r % 2 ? S("Sì") : QString());
        tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
        tick->setCheckState(r % 3 == 0 ? Qt::Checked : r % 3 == 1 ? Qt::Unchecked : Qt::PartiallyChecked);
        set(5, tick);
        auto* picture = new QTableWidgetItem(r % 2 ? S("Merlot") : QString());
        picture->setIcon(swatch(r % 2 ? Qt::darkGreen : Qt::red));
        set(6, picture);
        set(7, new QTableWidgetItem(r % 3 == 0   ? S("riga uno\nriga due")
                                    : r % 3 == 1 ? S("prima\tdopo")
                                                 : S("Sangiovese %1 ha").arg(r)));
    }
    const int widths[] = {120, 90, 60, 80, 110, 60, 80, 90};
    for (int c = 0; c < 8; ++c)
        t->setColumnWidth(c, widths[c]);
}

class PlainCells : public ScreensFixture {};
class PlainCellsOnTheDemoEstate : public DemoEstateFixture {};

TEST_F(PlainCells, EveryKindOfCellInEveryStyleDrawsAsQtDrawsIt) {
    QWidget page;
    page.resize(1300, 700);
    auto* lay = new QHBoxLayout(&page);
    // The way the program's grids come: rows selected, a current cell, the
    // three ways of eliding, alternate rows, wrapped texts, a disabled grid;
    // and a list and a tree, which draw their cells another way.
    QList<QAbstractItemView*> views;
    for (int i = 0; i < 5; ++i) {
        auto* t = new QTableWidget(&page);
        fill(t);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setTextElideMode(i == 1 ? Qt::ElideMiddle : i == 2 ? Qt::ElideLeft : Qt::ElideRight);
        t->setAlternatingRowColors(i == 3);
        t->setWordWrap(i == 4);
        t->verticalHeader()->setDefaultSectionSize(i == 2 ? 16 : 24);
        t->setEnabled(i != 2);
        t->selectRow(i + 1);
        t->setCurrentCell(i + 2, 1);
        views << t;
        lay->addWidget(t);
    }
    auto* list = new QListWidget(&page);
    auto* tree = new QTreeWidget(&page);
    for (int i = 0; i < 20; ++i) {
        list->addItem(S("Appezzamento %1 del podere").arg(i));
        new QTreeWidgetItem(tree, {S("Podere %1").arg(i), S("%1,50").arg(i)});
    }
    list->setCurrentRow(3);
    views << list << tree;
    lay->addWidget(list);
    lay->addWidget(tree);
    page.show();
    views.first()->setFocus();

    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        // As the program's start and its settings put a style on.
        applyVisualStyle(style);
        QApplication::processEvents();
        const quint64 before = styles::directPlainCells();
        for (QAbstractItemView* v : views)
            EXPECT_EQ(differingPixels(v), 0) << v->metaObject()->className() << " " << views.indexOf(v);
        // The program's style drew the plain cells of the grids.
        EXPECT_GT(styles::directPlainCells() - before, 100u);
    }
}

// The program's check box, in a grid: drawn as the style sheet draws a
// check box, in the room and place the sheet gave a grid's box, in every
// style; checked, unchecked and partly, with a text and without, in a
// selected row, the current cell and under the pointer, in a grid and a
// list. The same grids drawn with the sheet's check-box rules given to the
// grids as well (as the sheet once did, drawing each cell twice) are the
// same pixels but for a shade of a box's rounded corners; the sheet gives
// the grids' boxes no rule of its own, and the program's style draws the
// plain cells.
TEST_F(PlainCells, AGridsCheckBoxIsTheProgramsCheckBoxInEveryStyle) {
    QWidget page;
    page.resize(900, 400);
    auto* lay = new QHBoxLayout(&page);
    auto* t = new QTableWidget(12, 3, &page);
    auto* list = new QListWidget(&page);
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(c == 1 ? QString() : S("Vigneto %1").arg(r));
            if (c < 2) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(r % 3 == 0 ? Qt::Checked : r % 3 == 1 ? Qt::Unchecked : Qt::PartiallyChecked);
            }
            t->setItem(r, c, item);
        }
        auto* item = new QListWidgetItem(S("Appezzamento %1").arg(r), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
    }
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setCurrentCell(3, 0);
    t->selectRow(4);
    list->setCurrentRow(2);
    lay->addWidget(t);
    lay->addWidget(list);
    page.show();
    t->setFocus();
    // The pointer over a checked box.
    QTest::mouseMove(t->viewport(), t->visualRect(t->model()->index(6, 0)).center());
    const QList<QAbstractItemView*> views{t, list};
    const auto grab = [&] {
        QApplication::processEvents();
        return QList<QImage>{t->viewport()->grab().toImage(), list->viewport()->grab().toImage()};
    };
    const QRegularExpression boxRule(S("QCheckBox::indicator(:hover|:checked)? \\{[^}]*\\}"));
    for (const QString& style : styles::names()) {
        SCOPED_TRACE(style.toStdString());
        applyVisualStyle(style);
        const QList<QImage> own = grab();
        const quint64 before = styles::directPlainCells();
        (void)grab();
        EXPECT_GT(styles::directPlainCells() - before, 10u);
        const QString sheet = qApp->styleSheet();
        // No rule of the sheet's own for a grid's box: with one, Qt draws
        // every cell of every grid twice, first for a box it may hold.
        const QRegularExpression gridBox(
            S("(^|[},\\s])(QAbstract\\w*View|QTable\\w*|QList\\w*|QTree\\w*|\\*)?::indicator"));
        EXPECT_FALSE(sheet.contains(gridBox));
        QString gridRules;
        for (auto m = boxRule.globalMatch(sheet); m.hasNext();)
            gridRules += m.next().captured(0).replace(S("QCheckBox::"), S("QAbstractItemView::"));
        ASSERT_EQ(gridRules.count(S("QAbstractItemView::indicator")), 3);
        qApp->setStyleSheet(sheet + gridRules);
        const QList<QImage> sheets = grab();
        qApp->setStyleSheet(sheet);
        for (int i = 0; i < views.size(); ++i) {
            ASSERT_EQ(own[i].size(), sheets[i].size());
            // A pixel apart only on a box: at the left of a cell with one,
            // a few a box.
            QHash<QModelIndex, int> onBoxes;
            int elsewhere = 0;
            for (int y = 0; y < own[i].height(); ++y)
                for (int x = 0; x < own[i].width(); ++x) {
                    if (own[i].pixel(x, y) == sheets[i].pixel(x, y))
                        continue;
                    const QModelIndex at = views[i]->indexAt(QPoint(x, y));
                    if (at.isValid() && (at.flags() & Qt::ItemIsUserCheckable) &&
                        x - views[i]->visualRect(at).left() < 24)
                        ++onBoxes[at];
                    else
                        ++elsewhere;
                }
            EXPECT_EQ(elsewhere, 0) << i;
            for (auto it = onBoxes.cbegin(); it != onBoxes.cend(); ++it)
                EXPECT_LE(it.value(), 4) << i << " " << it.key().row() << "," << it.key().column();
        }
    }
}

// The places of a cell's check box, picture, text and focus frame, as the
// program's style gives them and as Qt's code works them out, for cells of
// every kind: plain ones (which the program's style places itself), and
// those with a tick, a picture, right to left or a picture above.
TEST_F(PlainCells, ACellsPartsArePlacedAsQtPlacesThem) {
    applyVisualStyle(styles::defaultName());
    QTableWidget t(3, 3);
    t.show();
    QStyle* style = t.style();
    const QStyle::SubElement parts[] = {QStyle::SE_ItemViewItemCheckIndicator, QStyle::SE_ItemViewItemDecoration,
                                        QStyle::SE_ItemViewItemText, QStyle::SE_ItemViewItemFocusRect};
    using F = QStyleOptionViewItem;
    const QList<F::ViewItemFeatures> features = {
        F::HasDisplay, F::HasDisplay | F::Alternate, F::HasDisplay | F::WrapText, F::None,
        F::HasDisplay | F::HasCheckIndicator, F::HasDisplay | F::HasDecoration};
    const QList<Qt::Alignment> aligns = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop,
                                         Qt::AlignRight | Qt::AlignBottom, Qt::AlignHCenter | Qt::AlignBottom};
    const QList<QRect> rects = {QRect(0, 0, 90, 24), QRect(37, 120, 3, 2), QRect(200, 48, 151, 31), QRect()};
    int asked = 0;
    for (const F::ViewItemFeatures f : features)
        for (const Qt::Alignment a : aligns)
            for (const QRect& r : rects)
                for (const bool selectedDecoration : {true, false})
                    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft})
                        for (const F::Position at : {F::Left, F::Top}) {
                            F o;
                            o.initFrom(t.viewport());
                            o.rect = r;
                            o.features = f;
                            o.text = f & F::HasDisplay ? S("Vigneto nord") : QString();
                            if (f & F::HasDecoration) {
                                o.icon = swatch(Qt::red);
                                o.decorationSize = QSize(16, 16);
                            }
                            o.decorationAlignment = a;
                            o.displayAlignment = a;
                            o.showDecorationSelected = selectedDecoration;
                            o.direction = d;
                            o.decorationPosition = at;
                            for (const QStyle::SubElement e : parts) {
                                styles::setDirectPlainCells(false);
                                const QRect qt = style->subElementRect(e, &o, &t);
                                styles::setDirectPlainCells(true);
                                EXPECT_EQ(style->subElementRect(e, &o, &t), qt)
                                    << int(e) << " " << int(f) << " " << int(a) << " " << r.width() << " "
                                    << selectedDecoration << " " << int(d) << " " << int(at);
                                ++asked;
                            }
                        }
    EXPECT_GT(asked, 1000);
}

// Every grid of every window, on each page of its tabs, as it shows on the
// demo estate.
TEST_F(PlainCellsOnTheDemoEstate, EveryGridOfEveryWindowDrawsAsQtDrawsIt) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    const quint64 before = styles::directPlainCells();
    int grids = 0;
    const auto look = [&](QWidget* window, const QString& where) {
        QStringList out;
        for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
            if (qobject_cast<QHeaderView*>(v) || !v->isVisible() || !v->model() || v->model()->rowCount() == 0)
                continue;
            ++grids;
            if (const int d = differingPixels(v); d != 0)
                out << where + QStringLiteral(": ") + v->objectName() + QStringLiteral(" %1 pixel diversi").arg(d);
        }
        return out;
    };
    QStringList faults;
    forEveryWindow(*areas, &owner, [&](QDialog* d, const QString& name) { faults << onEveryTab(d, name, look); });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(grids, 50);
    EXPECT_GT(styles::directPlainCells() - before, 1000u);
}

} } // namespace ORV_FILE_NS
