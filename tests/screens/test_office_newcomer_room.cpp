// The newcomer's office at 1366x768, continued: what a window shows never
// takes more room than the window has. A long line leaves the document form
// as it was, closing or minimising the plot map leaves its owners as they
// were, the names in the grids and the operations window's lists show whole
// where there is room.
#include "ScreensFixture.h"

#include "../pictures/StorageServer.h"
#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/register/DocumentiTab.h"
#include "data/DBData.h"
#include "land/editors/MappaAppezzamento.h"
#include "toolkit/grids/EmptyNote.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/net/MapView.h"
#include "toolkit/window/StatusLine.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class OfficeNewcomerRoom : public OfficeFixture {
protected:
    qint64 scalar(const char* sql) {
        return MDBData().scalar(DbRole::Main, S(sql), {{S("ACCOUNT"), 100}}).toLongLong();
    }
};

// The horizontal scroll bars shown in the window.
int sideScrolls(QWidget* w) {
    int n = 0;
    for (QScrollArea* a : w->findChildren<QScrollArea*>())
        n += a->horizontalScrollBar()->isVisible() ? 1 : 0;
    return n;
}

// Every window state change to minimised, of any window.
class MinimiseWatch : public QObject {
public:
    MinimiseWatch() { qApp->installEventFilter(this); }
    ~MinimiseWatch() override { qApp->removeEventFilter(this); }
    QStringList minimised;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && (w->windowState() & Qt::WindowMinimized))
                minimised << w->objectName() + S(" ") + w->windowTitle();
        }
        return false;
    }
};

// The grids with rows that cutBesideRoom looked at.
int gridsLooked = 0;

// The text columns of the window's grids that cut their texts while the
// grid has room beside its columns, as "where / grid / heading".
QStringList cutBesideRoom(QWidget* window, const QString& where) {
    QApplication::processEvents();
    QApplication::processEvents();
    QStringList out;
    for (QTableView* v : window->findChildren<QTableView*>()) {
        const QHeaderView* h = v->horizontalHeader();
        if (!v->isVisible() || !v->model() || v->model()->rowCount() == 0)
            continue;
        ++gridsLooked;
        int used = 0, last = -1;
        for (int vi = h->count() - 1; vi >= 0 && last < 0; --vi)
            if (!h->isSectionHidden(h->logicalIndex(vi)))
                last = h->logicalIndex(vi);
        const auto need = [v](int c) { return static_cast<const QAbstractItemView*>(v)->sizeHintForColumn(c); };
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                // A stretched last column counts what it needs (Qt keeps it at
                // least at the default width), not the room it fills.
                used += c == last && h->stretchLastSection()
                            ? std::max({h->sectionSizeHint(c), need(c), std::min(h->sectionSize(c), h->defaultSectionSize())})
                            : h->sectionSize(c);
        const int spare = h->viewport()->width() - used - 1;   // a pixel's slack
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive ||
                (c == last && h->stretchLastSection()))
                continue;
            if (need(c) > h->sectionSize(c) && spare > 0)
                out << QStringLiteral("%1 / %2 / %3: larga %4, i testi vogliono %5, liberi %6")
                           .arg(where, v->objectName(), v->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(h->sectionSize(c))
                           .arg(need(c))
                           .arg(spare);
        }
    }
    return out;
}

} // namespace

// A line with a long custom description: the status line shows what fits
// and the whole text in its hint; the form keeps its width, its buttons
// their places and its fields their texts.
TEST_F(OfficeNewcomerRoom, ALongLineLeavesTheDocumentFormAsItWas) {
    auto d = tile(111);
    page(d.get(), S("Documenti"));
    auto* tab = d->findChild<accounting::DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    const qint64 customer = scalar("SELECT MIN(ID) FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT");
    const qint64 company = scalar("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'");
    const qint64 item = scalar("SELECT MIN(ID) FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT");
    QString description = S("Descrizione personalizzata: ");
    while (description.size() < 210)
        description += S("concime organico pellettato in sacchi da 25 kg, ");
    description = description.left(209) + S("X");
    bool looked = false;
    QTimer::singleShot(300, [&] {
        auto* form = qobject_cast<accounting::DocumentEntryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        accounting::DocumentEntryLogic& l = form->logic();
        l.setTipoDoc(S("FATTURA"));
        l.setAzienda(company);
        l.setCliFor(customer);
        form->refresh();
        settle();
        const int width = form->width();
        const int scrolls = sideScrolls(form);
        const QRect insert = placeIn(form->btInserisci);
        const QList<QWidget*> kept{form->btModifica, form->btElimina, form->cbCausali, form->cbIva,
                                   form->eNDocInterno, form->dbgDoc};
        QList<QRect> before;
        for (QWidget* w : kept)
            before << placeIn(w);
        shoot(S("document-form-before-long-line"));

        l.chooseProduct(accounting::LineKind::Articolo, item);
        l.line.descrArticolo = description;
        l.line.qta = S("1");
        l.line.prezzo = S("40,00");
        l.recomputeAmount();
        ASSERT_TRUE(l.storeLine(S("INSERIMENTO"))) << prompter->lastMessage().toStdString();
        form->refresh();
        settle();
        shoot(S("document-form-after-long-line"));

        EXPECT_EQ(form->width(), width);
        EXPECT_EQ(sideScrolls(form), scrolls);
        EXPECT_EQ(placeIn(form->btInserisci), insert);
        for (int i = 0; i < kept.size(); ++i)
            EXPECT_EQ(placeIn(kept[i]), before[i]) << kept[i]->objectName().toStdString();
        EXPECT_TRUE(form->rect().contains(placeIn(form->btElimina)));
        const QString whole = S("Ultimo Articolo INSERITO ") + description;
        EXPECT_EQ(form->lbInsMod->text(), whole);
        EXPECT_EQ(form->lbInsMod->hintText(), whole);
        EXPECT_TRUE(form->lbInsMod->isElided());
        EXPECT_LE(placeIn(form->lbInsMod).right(), form->width());
        // "N. Interno" and its number read whole.
        EXPECT_GE(form->eNDocInterno->width(),
                  form->eNDocInterno->fontMetrics().horizontalAdvance(form->eNDocInterno->text()));
        looked = true;
        prompter->answers = {true, true, true};
        form->reject();
    });
    tab->list->btNuovo->click();
    settle();
    EXPECT_TRUE(looked);
}

// Closing the plot map hides the map only: the land browser and the main
// window keep their states, and no window is minimised on the way (the
// window manager would minimise the map's owners with it).
TEST_F(OfficeNewcomerRoom, ClosingThePlotMapLeavesItsOwnersAsTheyWere) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    owner->showMaximized();
    auto d = tile(101);
    const qint64 plot = scalar("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT");
    ASSERT_GT(plot, 0);
    const Qt::WindowStates ownerState = owner->windowState(), browserState = d->windowState();
    QPointer<QDialog> map;
    bool shown = false;
    MapView::setWaiter([&](QDialog* w, MapView*) {
        map = w;
        shown = true;
        w->show();
        settle();
        EXPECT_EQ(w->parentWidget(), d.get());
    });
    MinimiseWatch watch;
    land::showPlotMap(d.get(), plot);
    settle();
    MapView::resetDesktop();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(map.isNull());   // the map went
    EXPECT_EQ(watch.minimised.join(S(", ")).toStdString(), "");
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(owner->windowState(), ownerState);
    EXPECT_EQ(d->windowState(), browserState);
}

// Minimising the plot map with its own button minimises the map only: the
// land browser and the main window keep their states (a window manager
// minimises a window's owners with it when the window depends on them), and
// the map comes back as it was. Meant for a screen with a window manager
// (Xvfb and openbox); offscreen it checks the map's own part.
TEST_F(OfficeNewcomerRoom, MinimisingThePlotMapLeavesItsOwnersAsTheyWere) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    owner->showMaximized();
    auto d = tile(101);
    const qint64 plot = scalar("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT");
    ASSERT_GT(plot, 0);
    const Qt::WindowStates ownerState = owner->windowState(), browserState = d->windowState();
    bool shown = false;
    MapView::setWaiter([&](QDialog* w, MapView*) {
        shown = true;
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        w->show();
        settle();
        (void)QTest::qWaitFor([&] { return bool(w->windowState() & Qt::WindowMaximized); }, 2000);
        const Qt::WindowStates mapState = w->windowState();
        ASSERT_EQ(w->parentWidget(), d.get());   // freed with its owner
        ASSERT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        ASSERT_TRUE(w->windowHandle());
        EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
        MinimiseWatch watch;
        w->showMinimized();
        (void)QTest::qWaitFor([&] { return bool(w->windowState() & Qt::WindowMinimized); }, 2000);
        QTest::qWait(300);   // time for the window manager to take others with it
        EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
        // Only the map was minimised (Qt and the window manager may each tell it).
        ASSERT_FALSE(watch.minimised.isEmpty());
        for (const QString& m : watch.minimised)
            EXPECT_EQ(m.toStdString(), "frmMappaWeb " + w->windowTitle().toStdString());
        EXPECT_TRUE(owner->isVisible());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(owner->windowState(), ownerState);
        EXPECT_EQ(d->windowState(), browserState);
        shoot(S("plot-map-minimised"));
        // Restored, the map is back on screen as it was.
        w->setWindowState(mapState);
        w->activateWindow();
        (void)QTest::qWaitFor(
            [&] { return !(w->windowState() & Qt::WindowMinimized) && (w->windowState() & Qt::WindowMaximized); },
            3000);
        QTest::qWait(200);
        EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(owner->windowState(), ownerState);
        EXPECT_EQ(d->windowState(), browserState);
    });
    land::showPlotMap(d.get(), plot);
    settle();
    MapView::resetDesktop();
    ASSERT_TRUE(shown);
    EXPECT_EQ(owner->windowState(), ownerState);
    EXPECT_EQ(d->windowState(), browserState);
}

// The names of the field reports, the alerts and deadlines, the regulations
// and the documents register show whole wherever their grid has room.
TEST_F(OfficeNewcomerRoom, NamesShowWholeWhereTheGridHasRoom) {
    struct Case {
        int tile;
        const char* what;
    };
    const Case cases[] = {{107, "segnalazioni"}, {108, "avvisi e scadenze"}, {109, "raccolta e disciplinari"},
                          {111, "contabilità"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = tile(c.tile);
        if (c.tile == 111) {
            page(d.get(), S("Documenti"));
            if (auto* tab = d->findChild<accounting::DocumentiTab*>()) {
                tab->imgRefresh->click();
                settle();
            }
        }
        gridsLooked = 0;
        const QStringList cut = onEveryTab(d.get(), S(c.what), cutBesideRoom);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(gridsLooked, 0);   // the window's lists were read
        shoot(S("names-whole-tile-%1").arg(c.tile));
        d->done(QDialog::Rejected);
    }
}

// The operations window opens with its filter lists' names whole and a note
// on the works list that names the button as it stands on screen.
TEST_F(OfficeNewcomerRoom, TheOperationsWindowShowsItsListsWhole) {
    auto d = tile(103);
    QWidget* works = page(d.get(), S("Lavorazioni Effettuate"));
    ASSERT_NE(works, nullptr);
    settle();
    EXPECT_TRUE(kLaptopArea.contains(d->geometry()))
        << d->geometry().x() << "," << d->geometry().y() << " " << d->width() << "x" << d->height();
    // The demo estate's names show whole, without a sideways scroll bar.
    QStringList cut;
    for (const char* name : {"clbAziendeST", "clbColtureST", "clbPoderiST", "clbLavorazioniST"}) {
        auto* l = works->findChild<QListWidget*>(S(name));
        ASSERT_NE(l, nullptr) << name;
        ASSERT_GT(l->count(), 0) << name;
        EXPECT_FALSE(l->horizontalScrollBar()->isVisible()) << name;
        const int shown = l->viewport()->width(), names = l->sizeHintForColumn(0);
        if (shown < names)
            cut << S("%1: largo %2, i nomi vogliono %3").arg(S(name)).arg(shown).arg(names);
    }
    EXPECT_EQ(cut.join(S("; ")).toStdString(), "");
    auto* grid = works->findChild<QTableView*>(S("dbgLavo"));
    ASSERT_NE(grid, nullptr);
    const QString note = emptyNote(grid);
    EXPECT_FALSE(note.contains(S("REFRESH GRAFICO"))) << note.toStdString();
    EXPECT_TRUE(note.contains(S("frecce in cerchio"))) << note.toStdString();
    shoot(S("operations-works-lists"));
    d->done(QDialog::Rejected);
}

}} // namespace
