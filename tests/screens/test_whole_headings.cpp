// On a laptop screen every grid of every console shows its column headings
// whole: a column the user has not narrowed is at least as wide as its
// heading at the header's font, with its margins and sort mark.
#include "ScreensFixture.h"

#include <QApplication>
#include <QDialog>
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
            if (h->sectionSize(c) < h->sectionSizeHint(c))
                out << QStringLiteral("%1 / %2: \"%3\" largo %4, ne vuole %5")
                           .arg(where, v->objectName(), title)
                           .arg(h->sectionSize(c))
                           .arg(h->sectionSizeHint(c));
        }
    }
    return out;
}

class WholeHeadings : public DemoEstateFixture {};

} // namespace

TEST_F(WholeHeadings, EveryGridOfEveryConsoleShowsItsHeadingsWhole) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    for (int tile : areas->tiles()) {
        SCOPED_TRACE(tile);
        std::unique_ptr<QDialog> d(areas->tileConsole(tile)(&owner));
        ASSERT_TRUE(d);
        d->show();
        const QStringList cut = onEveryTab(d.get(), QStringLiteral("tile %1").arg(tile), cutHeadings);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        d->done(QDialog::Rejected);
    }
}

}} // namespace
