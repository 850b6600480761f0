// A status line shows what fits with the whole text in its hint and never
// widens its window; a grid gives its spare room to the texts it cuts; a
// window opened through the toolkit shows the wait cursor until it shows.
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/grids/WholeHeadings.h"
#include "toolkit/window/StatusLine.h"
#include "toolkit/window/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;

namespace {

QString longText(int n) {
    QString t = QStringLiteral("Ultimo Articolo INSERITO ");
    while (t.size() < n)
        t += QStringLiteral("Concime organico pellettato ");
    return t.left(n);
}

// A form's foot: a note field, a button and the status line beside them.
struct Foot {
    QWidget window;
    QLineEdit* note = new QLineEdit(&window);
    QPushButton* insert = new QPushButton(QStringLiteral("INSERISCI"), &window);
    StatusLine* status = new StatusLine(QStringLiteral("....."), &window);
    Foot() {
        auto* v = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        row->addWidget(note, 1);
        row->addWidget(insert);
        v->addLayout(row);
        v->addWidget(status);
        window.resize(600, 80);
        window.show();
        QApplication::processEvents();
    }
};

bool cursorWaits() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

TEST(StatusLine, ALongTextShowsWhatFitsWithTheWholeInItsHint) {
    Foot f;
    const QSize before = f.window.size();
    const QPoint insertAt = f.insert->pos();
    const QString text = longText(235);
    f.status->setText(text);
    QApplication::processEvents();
    EXPECT_EQ(f.window.size(), before);
    EXPECT_LE(f.window.sizeHint().width(), before.width());
    EXPECT_EQ(f.insert->pos(), insertAt);
    EXPECT_TRUE(f.status->isElided());
    EXPECT_TRUE(f.status->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(f.status->fontMetrics().horizontalAdvance(f.status->shownText()), f.status->contentsRect().width());
    EXPECT_TRUE(text.startsWith(f.status->shownText().chopped(1)));
    EXPECT_EQ(f.status->hintText(), text);
}

TEST(StatusLine, AShortTextShowsWholeWithoutAHint) {
    Foot f;
    for (const QString& text : {QStringLiteral("ELIMINATO Rame"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        f.status->setText(text);
        QApplication::processEvents();
        EXPECT_FALSE(f.status->isElided());
        EXPECT_EQ(f.status->shownText(), text);
        EXPECT_EQ(f.status->hintText(), QString());
    }
    // A hint of its own stays while the text fits.
    f.status->setToolTip(QStringLiteral("Ultima riga"));
    EXPECT_EQ(f.status->hintText(), QStringLiteral("Ultima riga"));
}

TEST(StatusLine, ATextOfSeveralLinesStaysOneLineHigh) {
    Foot f;
    const int height = f.status->height();
    f.status->setText(QStringLiteral("Riga uno\nRiga due\nRiga tre"));
    QApplication::processEvents();
    EXPECT_EQ(f.status->height(), height);
    EXPECT_EQ(f.status->shownText(), QStringLiteral("Riga uno Riga due Riga tre"));
}

namespace {

// A grid of names and figures over a model with a long name.
struct NamesGrid {
    QStandardItemModel model{3, 3};
    QTableView view;
    explicit NamesGrid(const QString& longName, int width = 700) {
        model.setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Luogo"), QStringLiteral("Ore")});
        const QStringList names{longName, QStringLiteral("Vigna"), QStringLiteral("Oliveto")};
        for (int r = 0; r < 3; ++r) {
            model.setItem(r, 0, new QStandardItem(names[r]));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("Colle San Lorenzo di Sopra")));
            model.setItem(r, 2, new QStandardItem(QStringLiteral("8,00")));
        }
        view.setModel(&model);
        view.horizontalHeader()->setStretchLastSection(true);
        view.setColumnWidth(0, 60);
        view.setColumnWidth(1, 60);
        view.resize(width, 200);
        view.show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    int need(int c) const { return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c); }
    int width(int c) const { return view.columnWidth(c); }
};

} // namespace

TEST(WholeNames, TextColumnsTakeTheGridsRoomBeforeAnythingIsCut) {
    NamesGrid g(QStringLiteral("Appezzamento Filari Nord del Podere Il Piano"));
    EXPECT_GE(g.width(0), g.need(0));
    EXPECT_GE(g.width(1), g.need(1));
    // The room went no further than the texts need, the last column keeps the rest.
    EXPECT_LE(g.width(0), std::max(g.need(0), g.view.horizontalHeader()->sectionSizeHint(0)));
    EXPECT_EQ(g.view.horizontalScrollBar()->maximum(), 0);
}

// Without room for every text on one line: each text takes what it needs on
// one line, a name longer than the grid itself as wide as the grid, and the
// grid scrolls sideways for the rest.
TEST(WholeNames, WithoutRoomForEveryTextTheGridScrollsWithItsTextsOnOneLine) {
    const QString name = QStringLiteral("Appezzamento ") + QStringLiteral("Filari Nord ").repeated(8);
    NamesGrid g(name, 380);
    EXPECT_GE(g.width(1), g.need(1));      // the place, shorter, is whole
    EXPECT_LT(g.width(0), g.need(0));      // the name, longer than the grid,
    EXPECT_EQ(g.width(0), g.view.viewport()->width());   // takes the grid's width
    EXPECT_GT(g.view.horizontalScrollBar()->maximum(), 0);
}

TEST(WholeNames, ANewReadingWidensAgainAndAColumnTheWindowFixedStays) {
    NamesGrid g(QStringLiteral("Vigna"));
    g.view.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    g.view.setColumnWidth(1, 50);
    const int before = g.width(0);
    g.model.setItem(1, 0, new QStandardItem(QStringLiteral("Appezzamento Filari Nord del Podere Il Piano")));
    g.model.setItem(2, 1, new QStandardItem(QStringLiteral("Colle San Lorenzo di Sopra e di Sotto")));
    QApplication::processEvents();
    EXPECT_GT(g.width(0), before);
    EXPECT_GE(g.width(0), g.need(0));
    EXPECT_EQ(g.width(1), 50);   // a width the window fixed stays
}

TEST(WaitCursor, AFormOpenedThroughTheToolkitWaitsUntilItShows) {
    bool whileMade = false, afterShown = true;
    const FormFactory slow = [&](QWidget* owner) -> QDialog* {
        whileMade = cursorWaits();
        auto* d = new QDialog(owner);
        d->resize(200, 100);
        QTimer::singleShot(300, d, [&, d] {
            afterShown = cursorWaits();
            d->reject();
        });
        return d;
    };
    OpenForm(slow, nullptr, nullptr);
    EXPECT_TRUE(whileMade);
    EXPECT_FALSE(afterShown);
    EXPECT_FALSE(cursorWaits());
}

TEST(WaitCursor, AnOpenerThatShowsNothingLeavesNoWaitBehind) {
    AreaRegistry areas;
    bool during = false;
    areas.addOpener(QStringLiteral("test.action"), [&](const OpenRequest&) {
        during = cursorWaits();
        return int(QDialog::Accepted);
    });
    areas.open(QStringLiteral("test.action"), OpenRequest{});
    EXPECT_TRUE(during);
    EXPECT_FALSE(cursorWaits());
    {
        WaitUntilShown wait;
        EXPECT_TRUE(wait.waiting());
    }
    EXPECT_FALSE(cursorWaits());
}

}} // namespace
