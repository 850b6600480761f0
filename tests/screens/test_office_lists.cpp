// The office's lists and their rows at 1366x768: an unread list says so and
// names the button that reads it; a label the window shows and hides beside
// its buttons keeps its room, so that the buttons stay put; names show whole
// and in view beside nearly empty columns.
#include "GridTexts.h"
#include "ScreensFixture.h"

#include "harvest/deliveries/HarvestRegisterTab.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/grids/WholeHeadings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <QDialog>
#include <QLabel>
#include <QTabBar>
#include "data/DBData.h"
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class OfficeLists : public OfficeFixture {};

QList<int> rowsInView(const QTableView* grid);

// What of a grid shows cut or out of view: a heading narrower than its
// least (on two lines where it may break), a text not drawn whole in its cell
// (on two lines where the grid shows its rows so); where the texts fit the
// grid, a column past its right edge; where they do not, a column holding
// more than its heading and texts need (the grid scrolling sideways for room
// no text uses).
QStringList cutOrOutOfView(const QTableView* grid) {
    QStringList out;
    const QHeaderView* h = grid->horizontalHeader();
    const int shown = grid->viewport()->width();
    const std::vector<ColumnRoom> columns = columnRooms(h);
    int needs = 0;
    for (const ColumnRoom& c : columns)
        needs += std::max(c.least, c.cells);
    for (const ColumnRoom& c : columns) {
        const int size = c.size;
        const QString what = QStringLiteral("\"%1\" largo %2")
                                 .arg(grid->model()->headerData(c.logical, Qt::Horizontal).toString())
                                 .arg(size);
        if (size < c.least)
            out << what + QStringLiteral(", la sua intestazione ne vuole %1").arg(c.least);
        for (const int r : rowsInView(grid))
            if (const QModelIndex i = grid->model()->index(r, c.logical); !cellShown(grid, i).whole)
                out << what + QStringLiteral(", \"%1\" non si vede intero").arg(i.data().toString());
        if (needs <= shown && h->sectionViewportPosition(c.logical) + size > shown)
            out << what + QStringLiteral(", oltre il bordo della griglia (%1 px)").arg(shown);
        if (needs > shown && size > std::max(c.least, c.cells + 4) + 1)
            out << what + QStringLiteral(", ne basterebbero %1 e la griglia scorre di lato (%2 px su %3)")
                              .arg(std::max(c.least, c.cells + 4))
                              .arg(h->length())
                              .arg(shown);
    }
    return out;
}

// The rows of the grid in view, from the first shown.
QList<int> rowsInView(const QTableView* grid) {
    QList<int> out;
    for (int r = std::max(0, grid->rowAt(0)); r >= 0 && r < grid->model()->rowCount(); ++r) {
        if (grid->rowViewportPosition(r) >= grid->viewport()->height())
            break;
        out << r;
    }
    return out;
}

// What a grid short of room shows wrongly: a text in view not drawn whole on
// one line in its cell (measured at the grid's font as the style lays it
// out), and a name the header stretches to fill the grid cut while a column
// beside it keeps room its texts do not use.
QStringList squeezed(const QTableView* grid) {
    QStringList out;
    const QHeaderView* h = grid->horizontalHeader();
    const std::vector<ColumnRoom> columns = columnRooms(h);
    const auto title = [grid](int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); };
    for (const int r : rowsInView(grid))
        for (const ColumnRoom& c : columns)
            if (const QModelIndex i = grid->model()->index(r, c.logical); !cellShown(grid, i).whole ||
                                                                        cellShown(grid, i).lines > 1)
                out << QStringLiteral("\"%1\" largo %2, \"%3\" non si vede intero su una riga")
                           .arg(title(c.logical))
                           .arg(c.size)
                           .arg(i.data().toString());
    for (const ColumnRoom& c : columns)
        if (h->sectionResizeMode(c.logical) == QHeaderView::Stretch && c.cells > c.size + 1)
            for (const ColumnRoom& o : columns)
                if (h->sectionResizeMode(o.logical) == QHeaderView::Interactive && o.surplus() > 1)
                    out << QStringLiteral("\"%1\" largo %2, i testi ne vogliono %3, e \"%4\" tiene %5 px in piu'")
                               .arg(title(c.logical))
                               .arg(c.size)
                               .arg(c.cells)
                               .arg(title(o.logical))
                               .arg(o.surplus());
    return out;
}

// The selected row's texts on the selection bar, as painted: each reaches
// 4.5:1 with the bar.
QStringList unreadableOnTheBar(QTableView* grid) {
    QStringList out;
    grid->selectRow(0);
    QApplication::processEvents();
    for (const ColumnRoom& c : columnRooms(grid->horizontalHeader())) {
        const QModelIndex i = grid->model()->index(0, c.logical);
        const QRect cell = grid->visualRect(i);
        // A cell scrolled out of view, whole or in part, shows no text to read.
        if (i.data().toString().trimmed().isEmpty() || !grid->viewport()->rect().contains(cell))
            continue;
        if (const double got = patchContrast(grid->viewport()->grab(cell).toImage(), QRect(QPoint(), cell.size()));
            got < 4.5)
            out << QStringLiteral("\"%1\" selezionato: contrasto %2").arg(i.data().toString()).arg(got, 0, 'f', 2);
    }
    return out;
}

} // namespace

// Each grid of the office that holds names beside short columns, at its
// window's own size and maximised: every heading shows whole, every text in
// view whole on one line, the selected row's texts read on the selection bar,
// and a grid scrolls sideways only for room its headings and texts need.
TEST_F(OfficeLists, EachGridShowsItsNamesWholeAtItsOwnSizeAndMaximised) {
    const struct {
        int tile;
        const char* tab;
        const char* grid;
        const char* read;   // the button that reads the list, when it opens unread
    } cases[] = {
        {108, "Tipo Alert - Tipo Documenti", "dbgTipoAlert", nullptr},
        {108, "Configura Alert Sensori", "dbgSensori", nullptr},
        {100, "Operatori", "DBGOperatori", nullptr},
        {104, "Documenti Carico - Scarico", "dbgDoc", "AGGIORNA"},
        {104, "QDC", "dbgTrattaSINT", nullptr},
        {104, "Modelli", "dbgModelli", nullptr},
        {104, "Trattamenti Programmati", "dbgTrattProgram", nullptr},
        {109, "Disciplinare - Prezzi", "dbgDisciplinare", nullptr},
    };
    // Every window at its own size first: a window keeps the size it was left at.
    for (const bool maximised : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 / %2%3").arg(c.tile).arg(S(c.tab), maximised ? S(", ingrandita") : QString()).toStdString());
            auto d = tile(c.tile);
            if (maximised) {
                d->showMaximized();
                settle();
            }
            QWidget* tab = page(d.get(), S(c.tab));
            ASSERT_NE(tab, nullptr);
            if (c.read)
                for (QAbstractButton* b : tab->findChildren<QAbstractButton*>())
                    if (b->text() == S(c.read) && b->isVisible()) {
                        b->click();
                        settle();
                        break;
                    }
            auto* grid = tab->findChild<QTableView*>(S(c.grid));
            ASSERT_NE(grid, nullptr);
            settle();
            ASSERT_TRUE(grid->isVisible());
            ASSERT_GT(grid->model()->rowCount(), 0);
            QStringList wrong = squeezed(grid);
            // What cuts or hides a heading, or a grid scrolling for room no text needs.
            for (const QString& w : cutOrOutOfView(grid))
                if (!w.contains(S("non si vede intero")))
                    wrong << w;
            if (grid->horizontalHeader()->sectionResizeMode(0) != QHeaderView::Stretch) {
                int needs = 0;
                for (const ColumnRoom& r : columnRooms(grid->horizontalHeader()))
                    needs += std::max(r.least, r.cells);
                if (needs <= grid->viewport()->width() && grid->horizontalHeader()->length() > grid->viewport()->width())
                    wrong << QStringLiteral("la griglia scorre di lato (%1 px su %2) e le basterebbero %3")
                                 .arg(grid->horizontalHeader()->length())
                                 .arg(grid->viewport()->width())
                                 .arg(needs);
            }
            wrong << unreadableOnTheBar(grid);
            EXPECT_EQ(wrong.join(QLatin1Char('\n')).toStdString(), "");
            shoot(QStringLiteral("grid-%1-%2").arg(S(c.grid), maximised ? S("max") : S("own")));
            d->done(QDialog::Rejected);
        }
    }
}

// The alert types' names beside the nearly empty «1° Mail» and «2° Mail»:
// every heading and text shows whole, headings of several words on two lines
// where the room asks for it, the grid scrolling sideways only for what its
// texts need. The harvest register's names beside an empty «Ha Trasportato»:
// each whole on one line, the empty column at its heading's least and the
// grid scrolling sideways only for what the names need; filtered to no row,
// its headings come back within its width.
TEST_F(OfficeLists, NamesShowWholeBesideNearlyEmptyColumns) {
    {
        auto d = tile(108);
        QWidget* types = page(d.get(), S("Tipo Alert - Tipo Documenti"));
        ASSERT_NE(types, nullptr);
        auto* grid = types->findChild<QTableView*>(S("dbgTipoAlert"));
        ASSERT_NE(grid, nullptr);
        settle();
        ASSERT_GT(grid->model()->rowCount(), 0);
        QStringList wrong = squeezed(grid) + cutOrOutOfView(grid);
        wrong.removeDuplicates();
        EXPECT_EQ(wrong.join(QLatin1Char('\n')).toStdString(), "");
        shoot(S("alert-types-whole"));
        d->done(QDialog::Rejected);
    }
    auto d = tile(109);
    ASSERT_NE(page(d.get(), S("Raccolto")), nullptr);
    auto* tab = d->findChild<harvest::HarvestRegisterTab*>();
    ASSERT_NE(tab, nullptr);
    tab->dtpDaDataRAC->setDate(QDate::currentDate().addYears(-2));
    tab->dtpADataRAC->setDate(QDate::currentDate().addDays(1));
    tab->FiltraRaccolta();
    settle();
    QTableView* grid = tab->list->dbg;
    ASSERT_GT(grid->model()->rowCount(), 0);
    QStringList wrong = squeezed(grid) + cutOrOutOfView(grid) + unreadableOnTheBar(grid);
    wrong.removeDuplicates();
    EXPECT_EQ(wrong.join(QLatin1Char('\n')).toStdString(), "");
    shoot(S("harvest-register-whole"));

    tab->dtpDaDataRAC->setDate(QDate::currentDate().addYears(5));
    tab->dtpADataRAC->setDate(QDate::currentDate().addYears(6));
    tab->FiltraRaccolta();
    settle();
    ASSERT_EQ(grid->model()->rowCount(), 0);
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_EQ(cutOrOutOfView(grid).join(QLatin1Char('\n')).toStdString(), "");
    shoot(S("harvest-register-filtered-empty"));
    d->done(QDialog::Rejected);
}

// The field notebook's load and unload documents open unread: the list says
// so and names "AGGIORNA".
TEST_F(OfficeLists, TheLoadDocumentsSayTheyAreNotReadYet) {
    auto d = tile(104);
    QWidget* docs = page(d.get(), S("Documenti Carico - Scarico"));
    ASSERT_NE(docs, nullptr);
    auto* list = docs->findChild<QAbstractItemView*>(S("dbgDoc"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(emptyNote(list).toStdString(), "Elenco non ancora letto: premere \"AGGIORNA\"");
    shoot(S("notebook-documents-unread"));
    d->done(QDialog::Rejected);
}

// The yellow "ATTIVA" beside a refresh button goes after the refresh: the
// buttons of its row stay where they were.
TEST_F(OfficeLists, TheButtonsBesideATTIVAStayPut) {
    const struct {
        const char* tab;
        const char* label;
    } cases[] = {{"Trattamenti Programmati", "lbRefreshTP"}, {"QDC", "lbRefreshQDC"}, {"Trattamenti da APP", "lbRefreshTRAPP"}};
    auto d = tile(104);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        QWidget* tab = page(d.get(), S(c.tab));
        ASSERT_NE(tab, nullptr);
        QLabel* label = nullptr;
        for (QLabel* l : tab->findChildren<QLabel*>())
            if (l->objectName() == S(c.label) || (!label && l->text() == S("ATTIVA") && l->objectName().isEmpty()))
                label = l;
        ASSERT_NE(label, nullptr);
        QList<QAbstractButton*> row;
        for (QAbstractButton* b : label->parentWidget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && qAbs(b->mapTo(d.get(), QPoint(0, b->height() / 2)).y() -
                                       label->mapTo(d.get(), QPoint(0, label->height() / 2)).y()) < 12)
                row << b;
        ASSERT_FALSE(row.isEmpty());
        const auto places = [&] {
            QStringList out;
            for (QAbstractButton* b : row)
                out << b->objectName() + QLatin1Char('@') + QString::number(b->mapTo(d.get(), QPoint(0, 0)).x());
            return out.join(S(", "));
        };
        label->show();
        settle();
        const QString shown = places();
        label->hide();
        settle();
        EXPECT_EQ(places().toStdString(), shown.toStdString());
    }
    d->done(QDialog::Rejected);
}

// A name as long as its column holds (128 letters without a space) in the
// land browser's side panels: the window stays inside the screen, every
// button of its panels in view, and the tabs show without scrolling.
TEST_F(OfficeLists, ANameOfItsColumnsLengthKeepsTheLandBrowserOnTheScreen) {
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE AZIENDA SET NOME = RPAD('', 128, 'W'), NOME_BREVE = RPAD('', 16, 'W')"));
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE APPEZZAMENTO SET NOME = RPAD('', 128, 'W')"));
    auto d = tile(101);
    for (const char* caption : {"Aziende", "Appezzamento", "Poderi", "Luogo"}) {
        SCOPED_TRACE(caption);
        QWidget* tab = page(d.get(), S(caption));
        ASSERT_NE(tab, nullptr);
        settle();
        EXPECT_LE(d->frameGeometry().width(), 1366);
        for (QAbstractButton* b : tab->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || qobject_cast<QTabBar*>(b->parentWidget()))
                continue;
            const QRect r(b->mapTo(tab, QPoint(0, 0)), b->size());
            EXPECT_LE(r.right(), tab->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
        }
        for (QTabBar* bar : d->findChildren<QTabBar*>())
            if (bar->isVisible()) {
                int tabs = 0;
                for (int i = 0; i < bar->count(); ++i)
                    tabs += bar->tabRect(i).width();
                EXPECT_LE(tabs, bar->width()) << "schede che scorrono di lato";
            }
        if (S(caption) == S("Aziende"))
            shoot(S("land-browser-long-name"));
    }
    d->done(QDialog::Rejected);
}

// The land statistics' chart of one page says so between its arrows, whole.
TEST_F(OfficeLists, TheLandChartSaysItsPageWhole) {
    auto d = tile(101);
    QWidget* stats = page(d.get(), S("Statistiche"));
    ASSERT_NE(stats, nullptr);
    auto* refresh = stats->findChild<QAbstractButton*>(S("imgAttivaChart"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    settle();
    auto* pageLabel = stats->findChild<QLabel*>(S("lbPaginaChart"));
    ASSERT_NE(pageLabel, nullptr);
    EXPECT_EQ(pageLabel->text().toStdString(), "Pagina 1 di 1");
    EXPECT_GE(pageLabel->contentsRect().width(), pageLabel->fontMetrics().horizontalAdvance(pageLabel->text()));
    d->done(QDialog::Rejected);
}

}} // namespace
