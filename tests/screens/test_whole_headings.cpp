// On a laptop screen every grid of every console shows its column headings
// whole: a column the user has not narrowed is at least as wide as its
// heading at the header's font, with its margins and sort mark, on one line
// or, for a heading of several words, on two, each line whole and no word
// cut, in a header high enough for them. And a value shows whole where its
// grid has room: no column cuts its texts while the grid has free room beside
// its columns or another column is wider than its heading and texts, none cuts
// them in a grid that scrolls sideways, and a grid scrolls sideways only for
// room its headings and texts need.
#include "ScreensFixture.h"

#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The headings cut in the grids the window shows.
QStringList cutHeadings(QWidget* window, const QString& where) {
    QApplication::processEvents();
    QStringList out;
    for (QTableView* v : window->findChildren<QTableView*>()) {
        const QHeaderView* h = v->horizontalHeader();
        if (!v->isVisible() || !h->isVisible() || !v->model())
            continue;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive ||
                (h->stretchLastSection() && h->visualIndex(c) == h->count() - 1))
                continue;
            const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
            if (title.isEmpty())
                continue;
            const int size = h->sectionSize(c), oneLine = h->sectionSizeHint(c);
            if (size >= oneLine)
                continue;
            // Narrower than its heading on one line: two lines, each whole.
            const QFontMetrics fm(h->font());
            const QStringList lines = headingOnTwoLines(title, fm).split(QLatin1Char('\n'));
            const int margins = oneLine - fm.size(0, title).width();
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, fm.size(0, line).width());
            if (lines.size() < 2 || size < margins + widest)
                out << QStringLiteral("%1 / %2: \"%3\" largo %4, ne vuole %5 (su due righe %6)")
                           .arg(where, v->objectName(), title)
                           .arg(size)
                           .arg(oneLine)
                           .arg(lines.size() < 2 ? oneLine : margins + widest);
            else if (h->height() < h->sizeHint().height() + fm.lineSpacing())
                out << QStringLiteral("%1 / %2: \"%3\" su due righe in un'intestazione alta %4")
                           .arg(where, v->objectName(), title)
                           .arg(h->height());
        }
    }
    return out;
}

// The texts cut in the grids the window shows while their grid has room.
QStringList cutWithRoom(QWidget* window, const QString& where) {
    // The rule fits a grid again after the window sets its own widths (a
    // tab shown, the window resized): a few rounds of events.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    QStringList out;
    for (QTableView* v : window->findChildren<QTableView*>()) {
        const QHeaderView* h = v->horizontalHeader();
        if (!v->isVisible() || !h->isVisible() || !v->model() || v->model()->rowCount(v->rootIndex()) == 0)
            continue;
        const std::vector<ColumnRoom> columns = columnRooms(h);
        int used = 0;
        for (const ColumnRoom& c : columns)
            used += c.taken;
        const int shown = std::min(h->viewport()->width(), v->viewport()->width());
        const int free = shown - used - 1;
        // A grid that scrolls sideways for room no heading or text needs.
        if (used > shown)
            for (const ColumnRoom& c : columns)
                if (h->sectionResizeMode(c.logical) == QHeaderView::Interactive && c.surplus() > 1)
                    out << QStringLiteral("%1 / %2: \"%3\" largo %4, ne basterebbero %5; la griglia scorre di lato "
                                          "(%6 px su %7)")
                               .arg(where, v->objectName(), v->model()->headerData(c.logical, Qt::Horizontal).toString())
                               .arg(c.size)
                               .arg(c.size - c.surplus())
                               .arg(used)
                               .arg(shown);
        // A name the header stretches to fill the grid, cut while a column
        // beside it holds room its texts do not use.
        if (used <= shown)
            for (const ColumnRoom& c : columns)
                if (h->sectionResizeMode(c.logical) == QHeaderView::Stretch && c.cells > c.size + 1)
                    for (const ColumnRoom& o : columns)
                        if (h->sectionResizeMode(o.logical) == QHeaderView::Interactive && o.surplus() > 1)
                            out << QStringLiteral("%1 / %2: \"%3\" largo %4, i testi ne vogliono %5; \"%6\" ha %7 px in piu'")
                                       .arg(where, v->objectName(),
                                            v->model()->headerData(c.logical, Qt::Horizontal).toString())
                                       .arg(c.size)
                                       .arg(c.cells)
                                       .arg(v->model()->headerData(o.logical, Qt::Horizontal).toString())
                                       .arg(o.surplus());
        for (const ColumnRoom& c : columns) {
            if (c.stretched || h->sectionResizeMode(c.logical) != QHeaderView::Interactive || c.cells <= c.size + 1)
                continue;
            // A grid that scrolls sideways shows its names whole (to the
            // grid's width): it only scrolls a little further.
            if (used > shown) {
                if (c.size + 1 < std::min(c.cells, shown))
                    out << QStringLiteral("%1 / %2: \"%3\" largo %4, i testi ne vogliono %5; la griglia scorre di lato")
                               .arg(where, v->objectName(), v->model()->headerData(c.logical, Qt::Horizontal).toString())
                               .arg(c.size)
                               .arg(c.cells);
                continue;
            }
            int room = std::max(0, free);
            QStringList givers;
            for (const ColumnRoom& o : columns)
                if (o.logical != c.logical && h->sectionResizeMode(o.logical) == QHeaderView::Interactive &&
                    o.surplus() > 1) {
                    room += o.surplus();
                    givers << QStringLiteral("\"%1\" %2 px in piu'")
                                  .arg(v->model()->headerData(o.logical, Qt::Horizontal).toString())
                                  .arg(o.surplus());
                }
            if (room > 1)
                out << QStringLiteral("%1 / %2: \"%3\" largo %4, i testi ne vogliono %5; spazio libero %6 px %7")
                           .arg(where, v->objectName(), v->model()->headerData(c.logical, Qt::Horizontal).toString())
                           .arg(c.size)
                           .arg(c.cells)
                           .arg(std::max(0, free))
                           .arg(givers.join(QStringLiteral(", ")));
        }
    }
    return out;
}

class WholeHeadings : public DemoEstateFixture {};

} // namespace

TEST_F(WholeHeadings, EveryGridOfEveryConsoleShowsItsHeadingsAndItsValuesWhole) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    // Every console at its own size, then maximised.
    for (const bool maximised : {false, true}) {
        for (int tile : areas->tiles()) {
            SCOPED_TRACE(tile);
            std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
            ASSERT_TRUE(d);
            if (maximised)
                d->showMaximized();
            else
                d->show();
            const QString name = QStringLiteral("tile %1%2").arg(tile).arg(maximised ? ", ingrandita" : "");
            const QStringList cut = onEveryTab(d.get(), name, [](QWidget* w, const QString& where) {
                return cutHeadings(w, where) + cutWithRoom(w, where);
            });
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            d->done(QDialog::Rejected);
        }
    }
}

}} // namespace
