// A newcomer's week in the farm office on the demo estate at 1366x768, as a
// new user meets it: the hours dialog shows its lists and takes what is
// typed as typed, nothing moves under the pointer, one figure for one thing,
// what was just stored is what the lists and panels show, captions and
// figures as the screen shows them, and a layout download that is not a
// layout is not kept. Pictures of the windows are written when
// ORV_OFFICE_SCREENSHOTS names a folder (under Xvfb, QT_QPA_PLATFORM=xcb).
#include "ScreensFixture.h"

#include "../pictures/StorageServer.h"
#include "accounting/DocumentPrint.h"
#include "accounting/register/DocumentiTab.h"
#include "base/Prompter.h"
#include "contractors/billing/TerzistiTab.h"
#include "contractors/console/TfrmTerzisti.h"
#include "core/CoreOptions.h"
#include "core/Dashboard.h"
#include "core/LoginDialog.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "harvest/regulations/RegulationTab.h"
#include "land/editors/AziendaPriceList.h"
#include "monitoring/reports/MapReason.h"
#include "monitoring/weather/Meteo.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"
#include "notebook/register/RegisterTab.h"
#include "registries/RegistryTab.h"
#include "registries/customers/CliFor.h"
#include "reports/ReportModule.h"
#include "reports/StorageTemplateFetcher.h"
#include "toolkit/AreaHelpers.h"
#include "toolkit/editors/FieldWidths.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/options/Options.h"
#include "workforce/hours/TfrmOreOperatore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// The controls of the hours dialog the tests use, by their names.
struct HoursUi {
    explicit HoursUi(QWidget& f)
        : cbOperatore(get<QComboBox>(f, "cbOperatore")), cbTipoLavo(get<QComboBox>(f, "cbTipoLavo")),
          cbAziendaDove(get<QComboBox>(f, "cbAziendaDove")), clbPoderi(get<QListWidget>(f, "clbPoderi")),
          clbAppezza(get<QListWidget>(f, "clbAppezza")), clbAtr(get<QListWidget>(f, "clbAtr")),
          eQuantita(get<QLineEdit>(f, "eQuantita")), eIN(get<QLineEdit>(f, "eIN")), eOUT(get<QLineEdit>(f, "eOUT")),
          eNote(get<QLineEdit>(f, "eNote")), eCostoORA(get<QLineEdit>(f, "eCostoORA")),
          eCostoTotGG(get<QLineEdit>(f, "eCostoTotGG")), dtpData(get<QDateEdit>(f, "dtpData")),
          seNPersone(get<QSpinBox>(f, "seNPersone")), pnlEntry(get<QWidget>(f, "pnlEntry")),
          lbInsMod(get<QLabel>(f, "lbInsMod")) {}
    template <class T>
    static T* get(QWidget& f, const char* name) {
        T* w = f.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *cbOperatore, *cbTipoLavo, *cbAziendaDove;
    QListWidget *clbPoderi, *clbAppezza, *clbAtr;
    QLineEdit *eQuantita, *eIN, *eOUT, *eNote, *eCostoORA, *eCostoTotGG;
    QDateEdit* dtpData;
    QSpinBox* seNPersone;
    QWidget* pnlEntry;
    QLabel* lbInsMod;
};

class OfficeNewcomer : public OfficeFixture {
protected:
    static void choose(QComboBox* cb, int index) {
        cb->setCurrentIndex(index);
        emit cb->activated(index);
        settle(3);
    }
    qint64 scalar(const char* sql) {
        return MDBData().scalar(DbRole::Main, S(sql), {{S("ACCOUNT"), 100}}).toLongLong();
    }
    QVariant value(const QString& sql, const QVariantMap& binds = {}) {
        QVariantMap b = binds;
        b.insert(S("ACCOUNT"), 100);
        return MDBData().scalar(DbRole::Main, sql, b);
    }

    // The hours dialog with an operator, a work type counted in hours and
    // the demo company whose farm has the most plots, that farm ticked.
    void prepareHours(workforce::TfrmOreOperatore& f) {
        f.show();
        settle();
        HoursUi hoursUi(f);
    auto* u = &hoursUi;
        ASSERT_GT(u->cbOperatore->count(), 1);
        choose(u->cbOperatore, 1);
        for (int i = 1; i < u->cbTipoLavo->count(); ++i) {
            choose(u->cbTipoLavo, i);
            if (!u->eQuantita->isVisible())
                break;
        }
        int bestCompany = -1, bestFarm = -1, bestPlots = 0;
        for (int i = 1; i < u->cbAziendaDove->count(); ++i) {
            choose(u->cbAziendaDove, i);
            for (int farm = 0; farm < u->clbPoderi->count(); ++farm) {
                u->clbPoderi->item(farm)->setCheckState(Qt::Checked);
                settle(2);
                if (u->clbAppezza->count() > bestPlots) {
                    bestPlots = u->clbAppezza->count();
                    bestCompany = i;
                    bestFarm = farm;
                }
                u->clbPoderi->item(farm)->setCheckState(Qt::Unchecked);
            }
        }
        ASSERT_GE(bestCompany, 1);
        choose(u->cbAziendaDove, bestCompany);
        u->clbPoderi->item(bestFarm)->setCheckState(Qt::Checked);
        settle();
        ASSERT_GT(u->clbAppezza->count(), 0);
    }
    static void typeTimes(workforce::TfrmOreOperatore& f, const char* in, const char* out) {
        HoursUi(f).eIN->setText(S(in));
        HoursUi(f).eOUT->setText(S(out));
        f.calcola();
    }
};

// The visible widgets of the entry side that overlap one of the check
// lists, as "list / widget".
QStringList overLists(workforce::TfrmOreOperatore& f) {
    HoursUi hoursUi(f);
    auto* u = &hoursUi;
    QStringList out;
    for (QListWidget* l : {u->clbPoderi, u->clbAppezza, u->clbAtr}) {
        if (!l->isVisibleTo(&f))
            continue;
        const QRect lr = placeIn(l);
        for (QWidget* c : u->pnlEntry->findChildren<QWidget*>()) {
            if (c == l || !c->isVisibleTo(&f) || l->isAncestorOf(c) || c->isAncestorOf(l) ||
                c->objectName().isEmpty() || c->objectName().startsWith(S("qt_")))
                continue;
            if (placeIn(c).intersects(lr))
                out << l->objectName() + S(" / ") + c->objectName();
        }
    }
    return out;
}

} // namespace

// 1. The hours dialog at 1366x768: each check list shows a few rows with its
// scroll bar, nothing stands over a list, no room is lost below the status
// line, and so it stays after inserts.
TEST_F(OfficeNewcomer, TheHoursDialogShowsItsLists) {
    workforce::TfrmOreOperatore f(owner.get());
    prepareHours(f);
    HoursUi hoursUi(f);
    auto* u = &hoursUi;
    const auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        for (QListWidget* l : {u->clbPoderi, u->clbAppezza, u->clbAtr}) {
            const int row = l->fontMetrics().height();
            EXPECT_GE(l->viewport()->height(), 3 * row) << l->objectName().toStdString();
        }
        // The plots of a farm with more plots than rows scroll.
        const int rowsShown = u->clbAppezza->viewport()->height() / std::max(1, u->clbAppezza->sizeHintForRow(0));
        if (u->clbAppezza->count() > rowsShown) {
            EXPECT_TRUE(u->clbAppezza->verticalScrollBar()->isVisible());
        }
        EXPECT_EQ(overLists(f).join(S(", ")).toStdString(), "");
        // The last line of the entry side ends near the bottom of the view.
        auto* scroll = f.findChild<QScrollArea*>(S("scrollArea"));
        const int bottom = u->lbInsMod->mapTo(scroll->viewport(), QPoint(0, u->lbInsMod->height())).y();
        EXPECT_LE(scroll->viewport()->height() - bottom, 40);
        EXPECT_LE(bottom, scroll->viewport()->height());
        // The whole frame lies inside the dialog's own screen, whatever its
        // window manager adds around it.
        const QRect area = f.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(f.frameGeometry()))
            << "frame " << f.frameGeometry().x() << "," << f.frameGeometry().y() << " "
            << f.frameGeometry().width() << "x" << f.frameGeometry().height() << " outside "
            << area.width() << "x" << area.height();
    };
    look("as it opens");
    shoot(S("hours-dialog-lists"));
    for (int n = 0; n < 3; ++n) {
        for (int i = 0; i < u->clbAppezza->count(); ++i)
            u->clbAppezza->item(i)->setCheckState(Qt::Checked);
        typeTimes(f, "08:00", "12:00");
        ASSERT_TRUE(f.InsMod(S("Inserisci"))) << prompter->lastMessage().toStdString();
        settle();
        u->dtpData->setDate(u->dtpData->date().addDays(1));
    }
    look("after three inserts");
    shoot(S("hours-dialog-lists-after-inserts"));
}

// 2. The form's keys "+", "-", "*", "/", "." are text in a text field: the
// note keeps its characters and the day stays; elsewhere, once the user has
// been on the list, they keep their meaning.
TEST_F(OfficeNewcomer, AKeyTypedIntoATextFieldIsThatText) {
    workforce::TfrmOreOperatore f(owner.get());
    prepareHours(f);
    HoursUi hoursUi(f);
    auto* u = &hoursUi;
    typeTimes(f, "08:00", "12:00");
    const QDate day = u->dtpData->date();
    const int questions = prompter->questions.size();
    u->eNote->setFocus();
    QTest::keyClicks(u->eNote, S("Potatura filari 1-12, ore 7.30 + 2/3 * 4"));
    EXPECT_EQ(u->eNote->text(), S("Potatura filari 1-12, ore 7.30 + 2/3 * 4"));
    EXPECT_EQ(u->dtpData->date(), day);
    EXPECT_EQ(prompter->questions.size(), questions);
    // Away from a text field, once the user has been on the list, the keys
    // act: "+" moves the day.
    QApplication::setActiveWindow(&f);
    f.findChild<QTableView*>(S("dbgOreLavo"))->setFocus();
    QApplication::processEvents();
    u->seNPersone->setFocus();
    QTest::keyClick(u->seNPersone, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(u->dtpData->date(), day.addDays(1));
    QTest::keyClick(u->seNPersone, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(u->dtpData->date(), day);
    // The row is stored on the day shown, with the note as typed.
    u->eNote->setText(S("Potatura filari 1-12"));
    ASSERT_TRUE(f.InsMod(S("Inserisci"))) << prompter->lastMessage().toStdString();
    const QVariantMap row = MDBData()
                                .readRows(DbRole::Main,
                                          S("SELECT FIRST 1 DATA, NOTE FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT "
                                            "ORDER BY ID DESC"),
                                          {{S("ACCOUNT"), 100}})
                                .value(0);
    EXPECT_EQ(row.value(S("DATA")).toDate(), day);
    EXPECT_EQ(row.value(S("NOTE")).toString().toUpper(), S("POTATURA FILARI 1-12"));
}

// A figure field takes figures: a text that is not one is refused
// naming the field and nothing is written; a figure takes its column's
// decimals when the field is left, and the day's cost comes from it.
TEST_F(OfficeNewcomer, TheHoursFiguresAreFigures) {
    workforce::TfrmOreOperatore f(owner.get());
    prepareHours(f);
    HoursUi hoursUi(f);
    auto* u = &hoursUi;
    const qint64 rows = scalar("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT");
    struct Case {
        const char* typed;
        const char* field;
    };
    for (const Case& c : {Case{"12 q", "Costo h"}, Case{"dodici", "Costo h"}, Case{"-3", "Costo h"}}) {
        SCOPED_TRACE(c.typed);
        u->eCostoORA->setText(S(c.typed));
        typeTimes(f, "08:00", "12:00");
        EXPECT_FALSE(f.InsMod(S("Inserisci")));
        EXPECT_TRUE(prompter->lastMessage().contains(S("«") + S(c.field) + S("»"))) << prompter->lastMessage().toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT"), rows);
    }
    // 10,555 becomes 10,56 when the field is left; four hours cost 42,24.
    u->eCostoORA->setText(S("10,555"));
    emit u->eCostoORA->editingFinished();
    EXPECT_EQ(u->eCostoORA->text(), S("10,56"));
    typeTimes(f, "08:00", "12:00");
    EXPECT_EQ(u->eCostoTotGG->text(), S("42,24"));
    ASSERT_TRUE(f.InsMod(S("Inserisci"))) << prompter->lastMessage().toStdString();
    const QVariantMap stored =
        MDBData()
            .readRows(DbRole::Main,
                      S("SELECT FIRST 1 COSTO_ORA, COSTO_GG FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY ID DESC"),
                      {{S("ACCOUNT"), 100}})
            .value(0);
    EXPECT_EQ(Decimal::fromVariant(stored.value(S("COSTO_ORA"))), Decimal::fromString(S("10.56")));
    EXPECT_EQ(Decimal::fromVariant(stored.value(S("COSTO_GG"))), Decimal::fromString(S("42.24")));
}

// 3. Nothing moves under the pointer: the login's blinking notice and the
// hourly tab's "ATTIVA" (which blinks).
TEST_F(OfficeNewcomer, NothingMovesUnderThePointerAnywhere) {
    {
        LoginDialog login(owner.get());
        login.setAggiornamentiStuff(LoginLogic::UpdateState::Off);
        login.show();
        settle();
        const QList<QWidget*> watched{login.eNomeUtente, login.ePassword, login.btScaricaAgg, login.btnCancel};
        QList<QRect> before;
        for (QWidget* w : watched)
            before << placeIn(w);
        const bool shown = login.lbAgg->isVisible();
        // The notice blinks once a second: it goes and comes back, and the
        // fields stay where they stood both times. Waited for as it happens,
        // not sampled at a period near the blink's own (a late tick of a
        // coarse timer then read the same state twice).
        for (const bool seen : {!shown, shown}) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return login.lbAgg->isVisible() == seen; }, 3000)) << seen;
            for (int i = 0; i < watched.size(); ++i)
                EXPECT_EQ(placeIn(watched[i]), before[i]) << watched[i]->objectName().toStdString() << " " << seen;
        }
        shoot(S("login-update-notice"));
    }
    {
        auto d = tile(110);
        auto* t = qobject_cast<contractors::TfrmTerzisti*>(d.get());
        if (!t)
            t = d->findChild<contractors::TfrmTerzisti*>();
        ASSERT_NE(t, nullptr);
        ASSERT_NE(page(d.get(), S("Lavorazioni  a ORA")), nullptr);
        settle();
        const QRect refresh = placeIn(t->imgRefreshOra), reset = placeIn(t->imgResetFiltroTerziORA);
        t->staleOn();
        bool blinked = false;
        const bool at = t->lbAlertFiltraOra->isVisible();
        for (int blink = 0; blink < 4; ++blink) {
            AlertIndicator::instance().tmrAlertRefreshTimer();
            settle(2);
            blinked = blinked || t->lbAlertFiltraOra->isVisible() != at;
            EXPECT_EQ(placeIn(t->imgRefreshOra), refresh) << blink;
            EXPECT_EQ(placeIn(t->imgResetFiltroTerziORA), reset) << blink;
        }
        EXPECT_TRUE(blinked);
        EXPECT_TRUE(AlertIndicator::instance().timer().isActive());
        shoot(S("contractors-hourly-attiva"));
        t->filtraOre();
        EXPECT_FALSE(t->lbAlertFiltraOra->isVisible());
        d->done(QDialog::Rejected);
    }
    {
        // The billing tab's first read fills the grid, the line's panel and
        // the totals row: the filter panel below them stays where it stood.
        auto d = tile(111);
        ASSERT_NE(page(d.get(), S("TERZISTI")), nullptr);
        auto* tab = d->findChild<contractors::billing::TerzistiTab*>();
        ASSERT_NE(tab, nullptr);
        const QDate today = QDate::currentDate();
        tab->dtpDaDataTER->setDate(QDate(today.year() - 1, 1, 1));
        tab->dtpADataTER->setDate(today);
        settle();
        QWidget* filters = tab->cbAziendaCHETer->parentWidget();
        const QList<QWidget*> watched{filters,           tab->cbAziendaCHETer, tab->dtpDaDataTER, tab->imgRefreshTER,
                                      tab->imgResetTER,  tab->eImportoTER,     tab->eScontoPercTER};
        QList<QRect> before;
        for (QWidget* w : watched)
            before << placeIn(w);
        shoot(S("billing-tab-before-read"));
        const QSize window = d->size();
        tab->imgRefreshTERClick();
        settle();
        EXPECT_FALSE(tab->logic().righe().isEmpty());
        EXPECT_EQ(d->size(), window);
        for (int i = 0; i < watched.size(); ++i)
            EXPECT_EQ(placeIn(watched[i]), before[i]) << watched[i]->objectName().toStdString();
        // The totals show whole beside the line that tells what was read.
        for (QLineEdit* e : {tab->eImportoTER, tab->eScontoETER, tab->eImponibileTER})
            EXPECT_LE(fieldTextWidth(e, e->text()), fieldTextRoom(e)) << e->objectName().toStdString() << " "
                                                                     << e->text().toStdString();
        shoot(S("billing-tab-after-read"));
        d->done(QDialog::Rejected);
    }
}

// 4. One figure for one thing: the hours dialog shows the day's cost and pay
// once, in their fields, and no lone "0".
TEST_F(OfficeNewcomer, TheHoursDialogShowsEachFigureOnce) {
    workforce::TfrmOreOperatore f(owner.get());
    f.show();
    settle();
    HoursUi hoursUi(f);
    auto* u = &hoursUi;
    const auto shownLabels = [&] {
        QStringList out;
        for (QLabel* l : u->pnlEntry->findChildren<QLabel*>())
            if (l->isVisibleTo(&f))
                out << l->text();
        return out;
    };
    EXPECT_FALSE(shownLabels().contains(S("0")));
    choose(u->cbOperatore, 1);
    typeTimes(f, "08:00", "12:00");
    const QString cost = u->eCostoTotGG->text();
    ASSERT_FALSE(cost.isEmpty());
    int times = 0;
    for (const QString& t : shownLabels())
        times += t.count(cost);
    EXPECT_EQ(times, 0) << cost.toStdString();
    EXPECT_FALSE(shownLabels().contains(S("0")));
}

// 4. One figure for one thing: a place's reports "in tutto" are those the
// map's list counts; the treatment editor's stock check gives the stock its
// panel shows.
TEST_F(OfficeNewcomer, OneFigureForOneThing) {
    const QList<QVariantMap> places = MDBData().readRows(
        DbRole::Main, S("SELECT DISTINCT LUOGO FROM EVENTO WHERE ACCOUNT = :ACCOUNT AND TIPO_EVENTO > 990"),
        {{S("ACCOUNT"), 100}});
    ASSERT_FALSE(places.isEmpty());
    int told = 0;
    for (const QVariantMap& p : places) {
        const qint64 place = p.value(S("LUOGO")).toLongLong();
        for (monitoring::ReportState state : {monitoring::ReportState::Closed, monitoring::ReportState::Open}) {
            const monitoring::MapSelectionCounts c = monitoring::mapSelectionCounts(place, std::nullopt, state);
            const QString why = monitoring::emptyMapReason(c, false, state);
            if (!why.contains(S("in tutto")))
                continue;
            ++told;
            const int onMap = monitoring::mapSelectionCounts(place, std::nullopt, monitoring::ReportState::All).withPosition;
            EXPECT_TRUE(why.contains(S("ne ha %1 in tutto").arg(onMap))) << why.toStdString();
        }
    }
    SCOPED_TRACE(told);

    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner.get());
    f->frmSTATO = S("INSERIMENTO");
    f->logic.daCHI = S("EFFETTUATO");
    f->show();
    settle();
    choose(f->findChild<QComboBox*>(S("cbModello")), 1);
    auto* fito = f->findChild<QComboBox*>(S("cbFito"));
    ASSERT_GT(fito->count(), 1);
    choose(fito, 1);
    settle();
    const auto* chosen = f->logic.chosenFito();
    ASSERT_NE(chosen, nullptr);
    const QString shown = f->findChild<QLineEdit*>(S("eQtaMag"))->text();
    f->logic.failedChecks.clear();
    f->logic.controllaMAG_e_QTA(chosen->idFito, chosen->idFitoTc, Decimal(1000000), Decimal(1), chosen->um,
                                chosen->description, S("FITO"));
    ASSERT_FALSE(f->logic.failedChecks.isEmpty());
    EXPECT_TRUE(f->logic.failedChecks.join(S(" ")).contains(S("A MAGAZZINO ") + shown + S(" ")))
        << f->logic.failedChecks.join(S(" | ")).toStdString() << " / " << shown.toStdString();
    prompter->answers = {true};
    f->reject();
    delete f;
}

// 5. What was just stored is what is shown: the dashboard's costs follow a
// new hours row; a new customer becomes the current row of its list.
TEST_F(OfficeNewcomer, WhatWasJustStoredIsShown) {
    Option(opt::AttivaStatistiche).setOn(true);
    Dashboard dash(owner.get());
    dash.resize(1100, 600);
    dash.show();
    dash.applyOptions();
    dash.refreshAll();
    settle();
    auto* total = dash.findChild<QLabel*>(S("lbCostiTot"));
    ASSERT_NE(total, nullptr);
    const QString before = total->text();
    {
        workforce::TfrmOreOperatore f(owner.get());
        prepareHours(f);
        HoursUi(f).eCostoORA->setText(S("25"));
        typeTimes(f, "08:00", "12:00");
        ASSERT_TRUE(f.InsMod(S("Inserisci"))) << prompter->lastMessage().toStdString();
        settle();
    }
    EXPECT_NE(total->text(), before) << before.toStdString();

    auto d = tile(100);
    ASSERT_NE(page(d.get(), S("Clienti - Fornitori")), nullptr);
    registries::RegistryTab* customers = nullptr;
    for (registries::RegistryTab* r : d->findChildren<registries::RegistryTab*>())
        if (r->isVisible() && r->def().title == S("Clienti - Fornitori"))
            customers = r;
    ASSERT_NE(customers, nullptr);
    ASSERT_GT(customers->rowCount(), 1);
    customers->selectRow(customers->rowCount() - 1);   // an old customer is current
    QTimer::singleShot(300, [&] {
        auto* form = qobject_cast<registries::TfrmCliFor*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->cbTipo->setCurrentIndex(form->cbTipo->findText(S("PRI")));
        emit form->cbTipo->activated(form->cbTipo->currentIndex());
        form->eDescrizione->setText(S("AZIENDA AGRICOLA NUOVA"));
        form->eNomeBreve->setText(S("NUOVA"));
        form->eComune->setText(S("SIENA"));
        emit form->eComune->editingFinished();
        form->cbPagamento->setCurrentIndex(1);
        emit form->cbPagamento->activated(1);
        form->btConferma->click();
        if (form->isVisible()) {
            ADD_FAILURE() << prompter->lastMessage().toStdString();
            form->reject();
        }
    });
    customers->openEditorIn(OpenMode::Insert);
    settle();
    EXPECT_EQ(customers->currentValue(S("NOME_BREVE")).toString().trimmed(), S("NUOVA"));
    shoot(S("customers-new-customer"));
}

// 7. Captions and figures as the screen shows them: a refusal names the
// field by its label; the price list's money has two decimals; the weather
// note names what is on screen.
TEST_F(OfficeNewcomer, CaptionsAndFiguresAsTheScreenShowsThem) {
    {
        registries::TfrmCliFor cliFor(owner.get());
        cliFor.show();
        settle();
        cliFor.eNomeBreve->setFocus();
        QApplication::clipboard()->setText(S("UN NOME BREVE TROPPO LUNGO"));
        QTest::keyClick(cliFor.eNomeBreve, Qt::Key_V, Qt::ControlModifier);
        settle(); // the guard speaks once the field has taken the paste back
        EXPECT_TRUE(prompter->lastMessage().contains(S("«Descrizione Breve»"))) << prompter->lastMessage().toStdString();
        cliFor.reject();
    }
    {
        land::AziendaPriceList list(owner.get());
        const QString code = MDBData()
                                 .scalar(DbRole::Main,
                                         S("SELECT FIRST 1 az.CODICE FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT AND "
                                           "EXISTS (SELECT 1 FROM LISTINI_LAVO_CLI l WHERE l.ACCOUNT = :ACCOUNT AND "
                                           "l.COD_AZI_CLI = az.CODICE)"),
                                         {{S("ACCOUNT"), 100}})
                                 .toString();
        ASSERT_FALSE(code.isEmpty());
        list.setCompany(code, true);
        auto* grid = list.findChild<QTableView*>(S("dbgListinoLavo"));
        ASSERT_NE(grid, nullptr);
        QAbstractItemModel* m = grid->model();
        int price = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == S("€"))
                price = c;
        ASSERT_GE(price, 0);
        ASSERT_GT(m->rowCount(), 0);
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString shown = m->index(r, price).data().toString();
            EXPECT_TRUE(QRegularExpression(S("^[0-9.]+,[0-9]{2}$")).match(shown).hasMatch()) << shown.toStdString();
        }
    }
    {
        auto d = tile(105);
        auto* note = d->findChild<QLabel*>(S("lbGraficiVuoti"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->text().contains(S("REFRESH GRAFICO")));
        EXPECT_TRUE(note->text().contains(S("frecce in cerchio")));
        d->done(QDialog::Rejected);
    }
}

namespace {

// Brings forward every tab page that holds w.
void bringForward(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* stack = p->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr); tabs && tabs->indexOf(p) >= 0)
            tabs->setCurrentWidget(p);
    }
}

// The columns of a grid whose figures do not show whole: a cell's text wider
// than its column, or a column that ends beyond the grid's right edge.
QStringList cutFigures(QTableView* v, const QStringList& titles) {
    QStringList out;
    QAbstractItemModel* m = v->model();
    QHeaderView* h = v->horizontalHeader();
    const QFontMetrics fm(v->font());
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        if (v->isColumnHidden(c) || !titles.contains(title))
            continue;
        if (h->sectionViewportPosition(c) + h->sectionSize(c) > v->viewport()->width())
            out << title + S(" oltre il bordo (%1 + %2 > %3)")
                               .arg(h->sectionViewportPosition(c))
                               .arg(h->sectionSize(c))
                               .arg(v->viewport()->width());
        for (int r = 0; r < std::min(m->rowCount(), 300); ++r) {
            const QString text = m->index(r, c).data().toString();
            if (fm.horizontalAdvance(text) + 8 > h->sectionSize(c)) {
                out << title + S(": ") + text;
                break;
            }
        }
    }
    return out;
}

} // namespace

// 7. Figures whole at 1366: the documents register's last columns, the
// notebook's cost, the regulation list's figures and the treatment editors'
// product grid.
TEST_F(OfficeNewcomer, FiguresWholeInTheirColumns) {
    {
        auto d = tile(111);
        auto* tab = d->findChild<accounting::DocumentiTab*>();
        ASSERT_NE(tab, nullptr);
        bringForward(tab);
        settle();
        tab->imgRefresh->click();
        settle();
        EXPECT_EQ(cutFigures(tab->list->dbg, {S("Pagato"), S("Residuo"), S("Totale"), S("Imponibile")}).join(S("; ")).toStdString(), "");
        shoot(S("documents-register-residuo"));
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(104);
        auto* tab = d->findChild<notebook::RegisterTab*>();
        ASSERT_NE(tab, nullptr);
        bringForward(tab);
        settle();
        for (RegisterView* v : {tab->dbgTrattaSINT, tab->dbgTrattamenti})
            if (v->isVisible()) {
                EXPECT_EQ(cutFigures(v->dbg, {S("Costo €")}).join(S("; ")).toStdString(), "");
            }
        d->done(QDialog::Rejected);
    }
    {
        auto d = tile(109);
        auto* tab = d->findChild<harvest::RegulationTab*>();
        ASSERT_NE(tab, nullptr);
        bringForward(tab);
        settle();
        ASSERT_GT(tab->dbgDisciplinare->model()->rowCount(), 0);
        EXPECT_EQ(cutFigures(tab->dbgDisciplinare, {S("€ Q.le Cons."), S("€ Q.le Supe."), S("mq"), S("Q.li Tot"), S("€ Tot")})
                      .join(S("; "))
                      .toStdString(),
                  "");
        shoot(S("regulation-list-figures"));
        d->done(QDialog::Rejected);
    }
    // Both treatment editors on the demo's treatment with the largest
    // product quantity.
    for (const auto& [who, table] : {std::pair{"PROGRAMMATO", "TRATTAMENTI_PROG"}, std::pair{"EFFETTUATO", "TRATTAMENTI"}}) {
        SCOPED_TRACE(who);
        const qint64 treatment =
            value(S("SELECT FIRST 1 ID_TRATTAMENTO FROM %1 WHERE ACCOUNT = :ACCOUNT ORDER BY QTA_TOT DESC NULLS LAST")
                      .arg(S(table)))
                .toLongLong();
        ASSERT_GT(treatment, 0);
        auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner.get());
        f->frmSTATO = S("MODIFICA");
        f->logic.daCHI = S(who);
        f->logic.IDTratta = treatment;
        f->show();
        settle();
        auto* grid = f->findChild<QTableWidget*>(S("dbgGiaInseriti"));
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->rowCount(), 0);
        EXPECT_EQ(cutFigures(grid, {S("Q.ta Ha"), S("Qta. TOT"), S("% Prod"), S("UM")}).join(S("; ")).toStdString(), "");
        shoot(S("treatment-editor-products-%1").arg(S(who).toLower()));
        prompter->answers = {true};
        f->reject();
        delete f;
    }
}

// 8. A layout the web service answers with a page is not kept: the print
// goes with the shipped layout and the message says where the page came
// from.
TEST_F(OfficeNewcomer, ALayoutDownloadThatIsAPageIsNotKept) {
    pictures::StorageServer server;
    ASSERT_TRUE(server.running());
    server.use();
    reports::installStorageTemplateFetcher();
    const qint64 company = scalar("SELECT FIRST 1 AZIENDA FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT "
                                  "AND TIPO_DOC = 'FATTURA'");
    const QString ndoc = value(S("SELECT FIRST 1 NUMERO_DOC_INTERNO FROM DOCUMENTI_GEST WHERE ACCOUNT = :ACCOUNT "
                                 "AND TIPO_DOC = 'FATTURA' AND AZIENDA = :AZ"),
                               {{S("AZ"), company}})
                             .toString()
                             .trimmed();
    ASSERT_FALSE(ndoc.isEmpty());
    // The page stands where either document layout of the company would be.
    for (const char* base : {"DocumentoContabile", "DocumentoContabileTER"})
        server.put(S("100/storage/") + reports::customTemplateName(S(base), 100, company).toLower(),
                   "<!DOCTYPE html>\n<html><head><title>Accesso</title></head><body><h1>Effettuare l'accesso</h1>" +
                       QByteArray(400, ' ') + "</body></html>\n",
                   QDateTime::currentDateTime().addSecs(-3600));
    const QString pdf = inst->path(S("fattura.pdf"));
    ASSERT_TRUE(accounting::PrintDocGest(ndoc, QString(), pdf, false, false)) << prompter->lastMessage().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    const QString used = reports::MDBReport().templateFilename;
    EXPECT_TRUE(used == S("DocumentoContabile.rtm") || used == S("DocumentoContabileTER.rtm")) << used.toStdString();
    const QString custom = reports::customTemplateName(used, 100, company);
    EXPECT_FALSE(QFileInfo::exists(reports::templatePath(custom)));
    bool told = false;
    for (const QString& m : prompter->messages)
        told = told || (m.contains(S("servizio web")) && m.contains(S("modello di serie")) && m.contains(custom));
    EXPECT_TRUE(told) << prompter->messages.join(S(" | ")).toStdString();
}

} } // namespace ORV_FILE_NS
