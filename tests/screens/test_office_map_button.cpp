// The land browser on the laptop screen: the plots' map button ("Disegna o
// Modifica la MAPPA") and the buttons beside it are in view as the browser
// opens, with no scrolling, while the plots' grid takes what room is left.
#include "ScreensFixture.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class OfficeMapButton : public OfficeFixture {};

// Where a widget stands in the part of the window the user sees.
QRect inView(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

} // namespace

TEST_F(OfficeMapButton, TheMapButtonIsInViewWithoutScrolling) {
    owner->showMaximized();
    settle();
    auto d = tile(101);
    QWidget* plots = page(d.get(), S("Appezzamento"));
    ASSERT_NE(plots, nullptr);
    settle();
    for (const char* name : {"btDisegnaMappa", "btClona", "btCambiaAzienda"}) {
        SCOPED_TRACE(name);
        auto* b = d->findChild<QPushButton*>(S(name));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        // Whole inside every scrolled area it lies in, with nothing scrolled.
        for (QWidget* p = b->parentWidget(); p && p != d.get(); p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                const QRect at(b->mapTo(area->viewport(), QPoint(0, 0)), b->size());
                EXPECT_TRUE(area->viewport()->rect().contains(at))
                    << area->objectName().toStdString() << ": button at " << at.y() << "-" << at.bottom()
                    << ", in view to " << area->viewport()->height();
                EXPECT_EQ(area->verticalScrollBar()->value(), 0) << area->objectName().toStdString();
            }
        EXPECT_TRUE(d->rect().contains(inView(b, d.get())));
    }
    // The grid keeps a few rows in view.
    auto* grid = plots->findChild<QAbstractItemView*>();
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->viewport()->height(), 5 * 22);
    shoot(S("land-browser-plots"));
}

}} // namespace
