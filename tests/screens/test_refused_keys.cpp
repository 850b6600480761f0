// A refused key as the user meets it: under a window manager (Xvfb and
// Openbox at 1366x768), with the program's own message boxes and focus, on
// the demo estate. In each area's windows the refused keys the office met
// (a sign, a second separator, a figure past 100) leave the field or the
// cell on its figure with the focus, no box or question comes, nothing the
// window computes or stores shows the half-typed figure, and the save then
// stores the figure shown; a control row types a valid figure, which is
// stored. A field of whole numbers reads the program's grouped form. Started
// on no screen, RefusedKeys.UnderAWindowManager runs these tests (and the
// grids' walk, GridOvertyping) again on a screen of their own.
#include "core/EnterAsTab.h"
#include "ScreensFixture.h"
#include "FigureWalk.h"

#include "contractors/billing/TerzistiTab.h"
#include "data/DBData.h"
#include "data/NamedQuery.h"
#include "harvest/deliveries/DeliveryLogic.h"
#include "harvest/deliveries/Raccolta.h"
#include "harvest/ripening/RipeningTab.h"
#include "harvest/scions/ScionsTab.h"
#include "harvest/window/AppWeightsTab.h"
#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/LuogoLogic.h"
#include "registries/operators/Operatori.h"
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/editors/FieldNote.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

class RefusedOnScreen : public OfficeFixture {
protected:
    void SetUp() override {
        if (!onAScreen())
            GTEST_SKIP() << "sotto un gestore di finestre: RefusedKeys.UnderAWindowManager";
        OfficeFixture::SetUp();
        Prompter::install(std::make_shared<DialogPrompter>());
        told = std::make_unique<Told>();
    }
    void TearDown() override {
        if (!onAScreen())
            return;
        told.reset();
        Prompter::install(prompter);
        OfficeFixture::TearDown();
    }

    // The page a widget stands on brought forward, in every tab widget.
    static void bringForward(QWidget* c) {
        for (QWidget* p = c; p && p->parentWidget(); p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()); tabs && tabs->indexOf(p) >= 0)
                tabs->setCurrentWidget(p);
        settle();
    }

    // A figure typed over what the field shows (its text selected, as a
    // user coming in with Tab finds it), then the field left with Tab.
    void typeAndLeave(QLineEdit* e, const QString& keys) {
        e->window()->activateWindow();
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, keys);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }

    static QVariant value(DbRole role, const QString& sql, const QVariantMap& binds = {}) {
        return MDBData().scalar(role, sql, binds);
    }

    std::unique_ptr<Told> told;
};

Decimal figure(const QVariant& v) { return Decimal::fromVariant(v); }

} // namespace

TEST(RefusedKeys, UnderAWindowManager) {
    if (onAScreen())
        GTEST_SKIP() << "già su uno schermo";
    runUnderAWindowManager(QStringLiteral("RefusedOnScreen.*:GridOvertyping.*"));
}

// The harvest: the ripening list's «Valore» cell and the scions' «Filare»
// cell (a sign, a second separator), the app's «KG» ("32,," then the
// weight meant).
TEST_F(RefusedOnScreen, HarvestCellsAndTheAppsWeight) {
    auto d = tile(109);
    struct Cell {
        const char* grid;
        const char* field;
        QList<RefusedKeys> keys;
        const char* control;   // typed and stored
    };
    // The slip typed fast with the keys after it: "12,5,75" is 12,575, "-3"
    // is 3 (the "-" refused, told), "1,5" in a whole number is 1, never 15.
    const Cell cells[] = {
        {"dbgMaturazione", "VALORE",
         {{S("segno"), S("-"), S("")}, {S("secondo separatore"), S("12,5,"), S("12,5"), S("75")}}, "12,5"},
        {"dbgBarbatelle", "FILARE", {{S("segno"), S("-"), S(""), S("3")}, {S("decimali"), S("1,5"), S("1,")}}, "7"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.grid);
        auto* v = d->findChild<QTableView*>(QLatin1String(c.grid));
        ASSERT_NE(v, nullptr);
        bringForward(v);
        auto* model = qobject_cast<DBGridModel*>(v->model());
        ASSERT_NE(model, nullptr);
        const int column = columnOf(model, QLatin1String(c.field));
        ASSERT_GE(column, 0);
        const QStringList faults = refuseInCell(v, model, column, QLatin1String(c.grid), *told, c.keys);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Control: a valid figure typed is stored.
        told->start();
        EXPECT_EQ(figure(storeInCell(v, model, column, QLatin1String(c.control))),
                  takeFigure(QString(), QLatin1String(c.control), 4).value);
        EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    }

    // «KG» of an app's weighing: "32,,5" is 32,5, its second comma refused;
    // the question about the weight comes only once the field is left, for
    // 32,5, and answered No stores nothing.
    auto* tab = d->findChild<harvest::AppWeightsTab*>();
    ASSERT_NE(tab, nullptr);
    bringForward(tab);
    ASSERT_GT(tab->list->rowCount(), 0);
    ASSERT_TRUE(clickRow(tab->list->dbg, 0));
    settle();
    const QVariant id = tab->list->model().value(tab->list->currentRow(), S("ID"));
    const ColumnRef kg = harvest::AppWeightsLogic::weightColumn();
    const QString stored = S("SELECT %1 FROM %2 WHERE ID = :ID").arg(kg.column, kg.table);
    const Decimal before = figure(value(kg.role, stored, {{S("ID"), id}}));
    const QString shown = tab->ePesoRAC->text();
    const QStringList faults =
        typeRefused(tab->ePesoRAC, {S("secondo separatore"), S("32,,"), S("32,"), S("5")}, shown, *told, S("«KG»"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    told->start();
    QTest::keyClick(tab->ePesoRAC, Qt::Key_Tab);
    settle();
    ASSERT_EQ(told->boxes().size(), 1) << told->boxes().join(S(" / ")).toStdString();
    EXPECT_TRUE(told->boxes()[0].contains(S("32,5"))) << told->boxes()[0].toStdString();
    EXPECT_EQ(figure(value(kg.role, stored, {{S("ID"), id}})), before);
    // Control: the weight meant, asked about and stored.
    told->start();
    told->yes = true;
    typeAndLeave(tab->ePesoRAC, S("325"));
    told->yes = false;
    ASSERT_EQ(told->boxes().size(), 1);
    EXPECT_TRUE(told->boxes()[0].contains(S("Nuovo Peso    325"))) << told->boxes()[0].toStdString();
    EXPECT_EQ(figure(value(kg.role, stored, {{S("ID"), id}})), Decimal(325));
    d->done(QDialog::Rejected);
}

// The delivery editor on a stored document: «BABO» 18,5 and "19,2," typed;
// the header keeps 18,5 until the field is left, then takes 19,2.
TEST_F(RefusedOnScreen, HarvestDeliveryBabo) {
    const QVariantMap row = MDBData()
                                .readRows(DbRole::Main,
                                          S("SELECT FIRST 1 ID_DOCUMENTO, RAGGRUPPAMENTO FROM RACCOLTA "
                                            "WHERE ACCOUNT = :A AND ID_DOCUMENTO IS NOT NULL ORDER BY ID"),
                                          accountBinds())
                                .value(0);
    ASSERT_FALSE(row.isEmpty());
    const QVariantMap doc = accountBinds({{S("K"), row.value(S("ID_DOCUMENTO"))}});
    MDBData().write(DbRole::Main, S("UPDATE RACCOLTA SET GRADI_BABO = 18.5 WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"), doc);
    harvest::TfrmRaccolta f(owner.get());
    f.frmSTATO = harvest::DeliveryLogic::editMode();
    f.id_Documento = row.value(S("ID_DOCUMENTO")).toLongLong();
    f.eRaggruppa->setText(row.value(S("RAGGRUPPAMENTO")).toString());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 5000));
    settle();
    const QString shown = f.eBabo->text();
    ASSERT_EQ(figureOf(f.eBabo).value, Decimal::fromString(S("18.5"))) << shown.toStdString();
    const QStringList faults = typeRefused(f.eBabo, {S("secondo separatore"), S("19,2,"), S("19,2")}, shown, *told, S("«BABO»"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(figure(value(DbRole::Main, S("SELECT MAX(GRADI_BABO) FROM RACCOLTA WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"), doc)),
              Decimal::fromString(S("18.5")));
    // Left now, the figure typed less the slip is the header's.
    told->yes = true;
    QTest::keyClick(f.eBabo, Qt::Key_Tab);
    settle();
    EXPECT_EQ(figure(value(DbRole::Main, S("SELECT MIN(GRADI_BABO) FROM RACCOLTA WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"), doc)),
              Decimal::fromString(S("19.2")));
    f.QDialog::done(QDialog::Rejected);
}

// The contractors' billing tab: «% SCONTO» 10 and "150" typed (15 meant):
// the "0" is refused, and the discount and the taxable amount stay those of
// 10 % until the field is left with 15.
TEST_F(RefusedOnScreen, ContractorsBillingDiscount) {
    auto d = tile(111);
    ASSERT_NE(page(d.get(), S("TERZISTI")), nullptr);
    auto* tab = d->findChild<contractors::billing::TerzistiTab*>();
    ASSERT_NE(tab, nullptr);
    const QDate today = QDate::currentDate();
    tab->dtpDaDataTER->setDate(QDate(today.year() - 1, 1, 1));
    tab->dtpADataTER->setDate(today);
    tab->imgRefreshTERClick();
    settle();
    ASSERT_FALSE(tab->logic().righe().isEmpty());
    typeAndLeave(tab->eScontoPercTER, S("10"));
    const QString shown = tab->eScontoPercTER->text(), discount = tab->eScontoETER->text(),
                  taxable = tab->eImponibileTER->text();
    ASSERT_EQ(figureOf(tab->eScontoPercTER).value, Decimal(10));
    const QStringList faults =
        typeRefused(tab->eScontoPercTER, {S("oltre 100"), S("150"), S("15")}, shown, *told, S("«% SCONTO»"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tab->eScontoETER->text(), discount);
    EXPECT_EQ(tab->eImponibileTER->text(), taxable);
    // Left now, 15 (the "0" refused) is the tab's discount, and its amounts follow.
    QTest::keyClick(tab->eScontoPercTER, Qt::Key_Tab);
    settle();
    EXPECT_EQ(takeFigure(QString(), tab->eScontoPercTER->text(), 2).value, Decimal(15));
    EXPECT_NE(tab->eScontoETER->text(), discount);
    d->done(QDialog::Rejected);
}

// Another program's window takes the activation and gives it back: the
// field was never left.
void switchAway(QWidget* from) {
    QProcess other;
    other.start(S("xmessage"), {S("-geometry"), S("+700+300"), S("Altro programma")});
    ASSERT_TRUE(other.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000))
        << "the other program's window never took the activation";
    settleWindows();
    other.kill();
    other.waitForFinished(5000);
    from->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(from->window(), 5000));
    settleWindows();
}

// The plot editor, under a window manager, typed fast as the user types.
// «Affitto €» 1.400,00 selected and "1.450,,00": 1.450,00 is stored.
// «Catastale» "1", another window activated and back, "2500", Tab: the
// field was never left in between, so «Coltivata» follows 12500 as the
// plot's rule says; a menu opened over the field leaves it neither.
// «N. Ceppi», a whole number, reads the grouped form and never joins
// digits around a refused key.
TEST_F(RefusedOnScreen, LandPlotSurfacesAndWholeNumbers) {
    const qint64 plot = value(DbRole::Main, S("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A"), accountBinds()).toLongLong();
    ASSERT_GT(plot, 0);
    const QVariantMap key = accountBinds({{S("ID"), plot}});
    MDBData().write(DbRole::Main,
                    S("UPDATE APPEZZAMENTO SET SUPERFICIE_CAT = 10000, SUPERFICIE_VITATA = NULL, TIPO_POSSESSO = 'AFFITTO', "
                      "IMPORTO_A_PAGARE = 1400 WHERE ID = :ID AND ACCOUNT = :A"),
                    key);
    auto open = [&] {
        auto* f = new land::TfrmAppezzamento(owner.get());
        f->frmSTATO = frmStatoOf(OpenMode::Edit, QString());
        f->appezzamentoID = plot;
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f, 5000));
        settle();
        return std::unique_ptr<land::TfrmAppezzamento>(f);
    };
    auto stored = [&](const char* column) {
        return figure(value(DbRole::Main, S("SELECT %1 FROM APPEZZAMENTO WHERE ID = :ID AND ACCOUNT = :A").arg(QLatin1String(column)), key));
    };
    {
        auto f = open();
        // «Affitto €»: the doubled comma takes only itself.
        bringForward(f->eRata);
        ASSERT_EQ(figureOf(f->eRata).value, Decimal(1400)) << f->eRata->text().toStdString();
        const QString rent = f->eRata->text();
        QStringList faults = typeRefused(f->eRata, {S("secondo separatore"), S("1.450,,"), S("1.450,"), S("00")}, rent,
                                         *told, S("«Affitto €»"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        shoot(S("refused-key-note"));
        QTest::keyClick(f->eRata, Qt::Key_Tab);
        settle();
        // «Catastale» "1", a switch to another window, back, "2500", Tab.
        bringForward(f->eSuperficieCAT);
        ASSERT_TRUE(f->eSuperficieCOL->text().isEmpty());
        f->activateWindow();
        f->eSuperficieCAT->setFocus(Qt::TabFocusReason);
        f->eSuperficieCAT->selectAll();
        told->start();
        QTest::keyClicks(f->eSuperficieCAT, S("1"));
        switchAway(f->eSuperficieCAT);
        EXPECT_TRUE(f->eSuperficieCOL->text().isEmpty()) << f->eSuperficieCOL->text().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), f->eSuperficieCAT);
        // A menu opened over the field is no leaving either.
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(5, 5), f->eSuperficieCAT->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f->eSuperficieCAT, &menuAsked);
        settle();
        if (QWidget* menu = QApplication::activePopupWidget()) {
            EXPECT_TRUE(f->eSuperficieCOL->text().isEmpty()) << f->eSuperficieCOL->text().toStdString();
            menu->close();
            settle();
        }
        EXPECT_TRUE(f->eSuperficieCOL->text().isEmpty()) << f->eSuperficieCOL->text().toStdString();
        QTest::keyClicks(f->eSuperficieCAT, S("2500"));
        QTest::keyClick(f->eSuperficieCAT, Qt::Key_Tab);
        settle();
        EXPECT_EQ(figureOf(f->eSuperficieCOL).value, Decimal(12500)) << f->eSuperficieCOL->text().toStdString();
        EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
        told->yes = true;
        told->start();
        f->btConferma->click();
        settle();
        told->yes = false;
        EXPECT_FALSE(f->isVisible()) << told->boxes().join(S(" / ")).toStdString();
        EXPECT_EQ(stored("IMPORTO_A_PAGARE"), Decimal(1450));
        EXPECT_EQ(stored("SUPERFICIE_CAT"), Decimal(12500));
        EXPECT_EQ(stored("SUPERFICIE_VITATA"), Decimal(12500));
    }
    // «N. Ceppi»: the grouped form is the whole number; a separator that
    // begins decimals other than zeros is refused, and a letter, each told,
    // and the keys after them continue the figure.
    const struct {
        const char* keys;
        int held;   // once left
        bool refused;
        bool away;   // another window activated after the first four keys
    } wholes[] = {
        {"1.250", 1250, false, false}, {"1.250,00", 1250, false, false}, {"1,5", 1, true, false},
        {"1,2,3", 1, true, false},     {"5.2x00", 5200, true, false},     {"1250", 1250, false, false},
        {"1.250", 1250, false, true},
    };
    auto f = open();
    bringForward(f->eNCeppi);
    for (const auto& w : wholes) {
        SCOPED_TRACE(w.keys);
        f->eNCeppi->setText(S("40"));
        f->eNCeppi->setModified(false);
        told->start();
        f->activateWindow();
        f->eNCeppi->setFocus(Qt::TabFocusReason);
        f->eNCeppi->selectAll();
        const QString keys = QString::fromLatin1(w.keys);
        if (w.away) {
            QTest::keyClicks(f->eNCeppi, keys.left(4));
            switchAway(f->eNCeppi);
            QTest::keyClicks(f->eNCeppi, keys.mid(4));
        } else {
            QTest::keyClicks(f->eNCeppi, keys);
        }
        const QString note = fieldNoteShown();
        EXPECT_EQ(QApplication::focusWidget(), f->eNCeppi);
        QTest::keyClick(f->eNCeppi, Qt::Key_Tab);
        settle();
        EXPECT_EQ(figureOf(f->eNCeppi).value, Decimal(w.held)) << f->eNCeppi->text().toStdString();
        EXPECT_EQ(!note.isEmpty(), w.refused) << note.toStdString();
        if (w.refused) {
            EXPECT_TRUE(note.contains(S("«N. Ceppi»")) || namesField(note, f->eNCeppi)) << note.toStdString();
        }
        EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    }
    told->yes = false;
    f->QDialog::done(QDialog::Rejected);
}

// The operator editor on a stored operator (cost 10, pay 9): «Costo h» "12"
// and Tab (or Enter) asks one question, about the cost (its question box
// taking the activation leaves no other field); «Retribuzione Orario» is
// never asked and the pay stays. A right click in the field with "12" half
// typed asks nothing while the menu is up.
TEST_F(RefusedOnScreen, AnOperatorsRateIsAskedAboutOnceAndNotForAMenu) {
    const qint64 id = value(DbRole::Main, S("SELECT MIN(ID) FROM OPERATORI WHERE ACCOUNT = :A"), accountBinds()).toLongLong();
    ASSERT_GT(id, 0);
    const QVariantMap key = accountBinds({{S("ID"), id}});
    // The pay recorded in the operator's hours, row by row.
    const QString pay = S("SELECT LIST(ID || ':' || COALESCE(RETRIBUZIONE_GG, 0) || '/' || COALESCE(RETRIBUZIONE_ORA, 0) || "
                          "'/' || COALESCE(RETRIBUZIONE_GG_ALL_TOT, 0), ';') FROM ORE_OPERATORI "
                          "WHERE OPERATORE = :ID AND ACCOUNT = :A");
    const QString payBefore = value(DbRole::Main, pay, key).toString();
    // Enter is Tab in the program's fields: the filter the program's start
    // installs for the whole run, here for this test alone.
    EnterAsTab enterAsTab;
    qApp->installEventFilter(&enterAsTab);
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_unknown}) {
        SCOPED_TRACE(int(leave));
        MDBData().write(DbRole::Main, S("UPDATE OPERATORI SET COSTO_ORA = 10, RETRIBUZIONE_ORA = 9 WHERE ID = :ID AND ACCOUNT = :A"), key);
        registries::TfrmOperatori f(owner.get());
        f.frmSTATO = S("MODIFICA");
        f.operatoreID = id;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 5000));
        settle();
        bringForward(f.eCostoOra);
        f.activateWindow();
        f.eCostoOra->setFocus(Qt::TabFocusReason);
        f.eCostoOra->selectAll();
        settle();
        told->yes = false;
        told->start();
        QTest::keyClicks(f.eCostoOra, S("12"));
        if (leave == Qt::Key_unknown) {
            // A menu over the field, then another window: no leaving.
            QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(5, 5), f.eCostoOra->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(f.eCostoOra, &menuAsked);
            settle();
            EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
            settle();
            switchAway(f.eCostoOra);
            EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), f.eCostoOra);
            QTest::keyClick(f.eCostoOra, Qt::Key_Tab);
        } else {
            // Yes to the cost, its dates' prompts taken as proposed: the
            // recorded cost rewritten, the recorded pay as it was.
            told->yes = true;
            QTimer dates;
            QObject::connect(&dates, &QTimer::timeout, [] {
                if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); d && d->isVisible())
                    d->accept();
            });
            dates.start(50);
            QTest::keyClick(f.eCostoOra, leave);
            settle();
            dates.stop();
            told->yes = false;
        }
        settle();
        QStringList asked;
        for (const QString& b : told->boxes())
            if (b.contains(S("Hai Modificato il campo")))
                asked << b;
        ASSERT_EQ(asked.size(), 1) << told->boxes().join(S(" / ")).toStdString();
        EXPECT_TRUE(asked[0].contains(S("Costo Orario"))) << asked[0].toStdString();
        EXPECT_EQ(figureOf(f.eRetriOra).value, Decimal(9));
        EXPECT_EQ(value(DbRole::Main, pay, key).toString(), payBefore);
        f.reject();
        settle();
    }
}

// The place editor, on a place with farms and plots: a switch to another
// program in the middle of its latitude copies nothing to them, and the
// figure typed on is the whole one; a switch in the middle of another
// municipality's name in «Località» asks nothing, and the farms' and plots'
// questions come when the user leaves the field.
TEST_F(RefusedOnScreen, APlacesPositionIsAskedAboutOnlyWhenItsFieldIsLeft) {
    const qint64 id = value(DbRole::Main,
                            S("SELECT MIN(L.ID) FROM LUOGO L WHERE L.ACCOUNT = :A "
                              "AND EXISTS (SELECT 1 FROM PODERE P WHERE P.ACCOUNT = L.ACCOUNT AND P.LUOGO = L.ID) "
                              "AND EXISTS (SELECT 1 FROM APPEZZAMENTO Z WHERE Z.ACCOUNT = L.ACCOUNT AND Z.LUOGO = L.ID)"),
                            accountBinds())
                          .toLongLong();
    ASSERT_GT(id, 0) << "the demo estate has a place with farms and plots";
    const QVariantMap key = accountBinds({{S("ID"), id}});
    const QString carried = S("SELECT LIST(COALESCE(LAT, 0) || '/' || COALESCE(LOCALITA, ''), ';') FROM PODERE "
                              "WHERE LUOGO = :ID AND ACCOUNT = :A");
    const QString farmsBefore = value(DbRole::Main, carried, key).toString();
    land::TfrmLuogo f(owner.get());
    f.frmSTATO = frmStatoOf(OpenMode::Edit, QString());
    f.luogoID = id;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 5000));
    settle();
    bringForward(f.eLAT);
    f.activateWindow();
    f.eLAT->setFocus(Qt::TabFocusReason);
    f.eLAT->selectAll();
    told->yes = false;
    told->start();
    QTest::keyClicks(f.eLAT, S("45,1"));
    switchAway(f.eLAT);
    EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    EXPECT_EQ(value(DbRole::Main, carried, key).toString(), farmsBefore) << "the half-typed latitude was copied";
    EXPECT_EQ(QApplication::focusWidget(), f.eLAT);
    QTest::keyClicks(f.eLAT, S("234"));
    EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    QTest::keyClick(f.eLAT, Qt::Key_Tab);
    settle();
    EXPECT_EQ(f.eLAT->text(), S("45,1234"));
    for (const QString& asked : told->boxes())
        EXPECT_FALSE(asked.contains(S("45,1 ")) || asked.endsWith(S("45,1"))) << asked.toStdString();

    // Another municipality of the list (any name where the reference list
    // is not there to hold it), its last letter typed after the switch.
    QString other;
    for (int i = 1; i < f.cbComune->count() && other.isEmpty(); ++i)
        if (const QString name = f.cbComune->itemText(i);
            name.size() > 3 && !name.contains(QLatin1Char(' ')) &&
            name.compare(f.cbComune->currentText().trimmed(), Qt::CaseInsensitive) != 0)
            other = name;
    if (other.isEmpty()) {
        other = f.cbComune->currentText().trimmed().compare(S("SANTENA"), Qt::CaseInsensitive) == 0 ? S("POIRINO")
                                                                                                  : S("SANTENA");
        f.cbComune->addItem(other);
    }
    bringForward(f.cbComune);
    f.cbComune->setFocus(Qt::TabFocusReason);
    f.cbComune->lineEdit()->selectAll();
    settle();
    told->start();
    QTest::keyClicks(f.cbComune, other.chopped(1));
    switchAway(f.cbComune);
    EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f.cbComune);
    QTest::keyClicks(f.cbComune, other.right(1));
    EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
    QTest::keyClick(f.cbComune, Qt::Key_Tab);
    settle();
    EXPECT_EQ(f.cbComune->currentText().trimmed().toUpper(), other.toUpper());
    const QString asked = told->boxes().join(S(" / "));
    EXPECT_TRUE(asked.contains(land::askFarmsText())) << asked.toStdString();
    EXPECT_TRUE(asked.contains(land::askPlotsText())) << asked.toStdString();
    f.reject();
    settle();
}

} } // namespace ORV_FILE_NS
