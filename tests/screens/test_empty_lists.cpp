// Every list of the program says why it is empty: on an account with no
// record, every window as the walks open it and every page of its tabs,
// each list that shows no row carries its note ("Elenco non ancora letto:
// premere ...", "Nessun record trovato.", or what to choose first), and it
// says so after the list has been read as well.
#include "ScreensFixture.h"

#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/HeadingLines.h"
#include "toolkit/grids/RowsModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// A list the user reads: a grid or a list of records shown on the page, not
// the inside of a control (a calendar's days, a combo's drop-down) nor a
// list of boxes to tick that a choice above it fills.
bool isARecordList(const QAbstractItemView* v) {
    if (qobject_cast<const QHeaderView*>(v))
        return false;
    for (const QWidget* p = v->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
    if (auto* l = qobject_cast<const QListWidget*>(v))
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->flags() & Qt::ItemIsUserCheckable)
                return false;
    return v->model() && v->isVisible() && v->height() > 40;
}

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

class EmptyLists : public ScreensFixture {};

} // namespace

TEST_F(EmptyLists, EveryEmptyListSaysWhy) {
    if (!onAScreen()) {
        // Again, on an X screen of its own with Openbox: the window manager
        // places and sizes each window after Qt first lays it out.
        runUnderAWindowManager(S("EmptyLists.EveryEmptyListSaysWhy"));
        return;
    }
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    QStringList silent;
    int lists = 0;
    const QStringList unwalked = forEveryWindow(*areas, &owner, [&](QDialog* d, const QString& name) {
        settleWindows(2);
        const WindowLook look = [&](QWidget* window, const QString& where) {
            QApplication::processEvents();
            QStringList out;
            for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
                if (!isARecordList(v) || v->model()->rowCount(v->rootIndex()) > 0)
                    continue;
                ++lists;
                if (emptyNote(v).isEmpty())
                    out << where + S(": ") + nameOf(v);
                // A list a choice fills says what to choose, not that it
                // waits for a refresh it has none of.
                if (qobject_cast<const QListWidget*>(v) && emptyNote(v) == QLatin1String(kNotReadYet))
                    out << where + S(": ") + nameOf(v) + S(" dice \"%1\" invece di cosa scegliere").arg(S(kNotReadYet));
                // Its headings within its width: no column wider than the
                // grid but for a heading that needs it.
                if (auto* t = qobject_cast<const QTableView*>(v); t && !t->horizontalHeader()->isHidden()) {
                    const QHeaderView* h = t->horizontalHeader();
                    for (int c = 0; c < h->count(); ++c)
                        if (!h->isSectionHidden(c) && h->sectionSize(c) > std::max(t->viewport()->width(), 1) &&
                            h->sectionSize(c) > h->sectionSizeHint(c))
                            out << where + S(": %1 colonna %2 larga %3 px in una griglia di %4")
                                               .arg(nameOf(v))
                                               .arg(c)
                                               .arg(h->sectionSize(c))
                                               .arg(t->viewport()->width());
                    // Never held a row on this account: no sideways scroll
                    // where its headings, whole, fit the grid's width.
                    int least = 0;
                    for (int c = 0; c < h->count(); ++c)
                        if (!h->isSectionHidden(c))
                            least += h->sectionResizeMode(c) == QHeaderView::Interactive
                                         ? std::max(headingLeastWidth(h, c), h->minimumSectionSize())
                                         : h->sectionSize(c);
                    if (h->length() > t->viewport()->width() && least < t->viewport()->width())
                        out << where + S(": %1 colonne larghe %2 px in una griglia di %3, le intestazioni intere %4")
                                           .arg(nameOf(v))
                                           .arg(h->length())
                                           .arg(t->viewport()->width())
                                           .arg(least);
                }
            }
            return out;
        };
        silent << onEveryTab(d, name, look);
        // Maximised and back, as a user or the window manager sizes it.
        d->showMaximized();
        settleWindows(2);
        silent << onEveryTab(d, name + S(" (ingrandita)"), look);
        d->showNormal();
        settleWindows(2);
        silent << onEveryTab(d, name + S(" (di nuovo normale)"), look);
    });
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(S(", ")).toStdString();
    EXPECT_GT(lists, 50);
    silent.removeDuplicates();
    EXPECT_TRUE(silent.isEmpty()) << silent.size() << " elenchi vuoti senza una nota:\n"
                                  << silent.join(QLatin1Char('\n')).toStdString();
}

// A grid that never held a row, resized from the few pixels of a tab not yet
// laid out to a laptop's width: its columns are not scaled (they were made
// thousands of pixels wide, their headings out of sight), and one already
// wider than the grid comes back to its heading.
TEST_F(EmptyLists, AGridThatNeverHeldARowKeepsItsHeadingsInSight) {
    QTableView grid;
    RowsModel model({S("Data"), S("Documento"), S("Importo")});
    grid.setModel(&model);
    grid.resize(1300, 300);
    grid.show();
    settleWindows(2);
    grid.setColumnWidth(1, 5000);
    const int data = grid.columnWidth(0);
    FixDBGridColumnsWidth(&grid, 90, 1300);
    EXPECT_EQ(grid.columnWidth(0), data);
    EXPECT_LE(grid.columnWidth(1), grid.viewport()->width());
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1));
}

// The two the office met silent: the notebook's app treatments say how to
// read them and, once read, that none was found; the weather window's 3B
// and Windy pages say what to choose before a place is chosen.
TEST_F(EmptyLists, TheAppTreatmentsAndTheWeatherPagesSayWhy) {
    QWidget owner;
    owner.setGeometry(kLaptopArea.adjusted(0, 30, 0, 0));
    owner.show();
    const auto pageOf = [](QDialog* d, const QString& caption) -> QWidget* {
        for (QTabWidget* tabs : d->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == caption) {
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                    return tabs->widget(i);
                }
        return nullptr;
    };
    {
        std::unique_ptr<QDialog> notebook(areas->tileConsole(104)(&owner));
        notebook->show();
        QWidget* app = pageOf(notebook.get(), S("Trattamenti da APP"));
        ASSERT_NE(app, nullptr);
        auto* list = app->findChild<QAbstractItemView*>(S("dbgEventi"));
        auto* refresh = app->findChild<QAbstractButton*>(S("imgRefreshTRAPP"));
        ASSERT_TRUE(list && refresh);
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_EQ(emptyNote(list).toStdString(),
                  "Elenco non ancora letto: premere le due frecce in cerchio (REFRESH TRATTAMENTI DA APP)");
        refresh->click();
        QApplication::processEvents();
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_EQ(emptyNote(list).toStdString(), "Nessun record trovato.");
        notebook->done(QDialog::Rejected);
    }
    {
        std::unique_ptr<QDialog> weather(areas->tileConsole(105)(&owner));
        weather->show();
        for (const auto& [caption, note, page] :
             {std::tuple{"Meteo Dettaglio 3B Meteo", "lbScegliLuogo3B", "wb3B"},
              std::tuple{"Meteo Dettaglio Windy", "lbScegliLuogoWindy", "wbWindy"}}) {
            SCOPED_TRACE(caption);
            QWidget* tab = pageOf(weather.get(), S(caption));
            ASSERT_NE(tab, nullptr);
            auto* label = tab->findChild<QLabel*>(S(note));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_TRUE(label->text().startsWith(S("Scegliere il Luogo: qui compare "))) << label->text().toStdString();
            EXPECT_FALSE(tab->findChild<QWidget*>(S(page))->isVisible());
        }
        weather->done(QDialog::Rejected);
    }
}

}} // namespace
