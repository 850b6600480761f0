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
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/RegisterView.h"
#include "toolkit/window/DialogPrompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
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
    const Cell cells[] = {
        {"dbgMaturazione", "VALORE",
         {{S("segno"), S("-"), S("")}, {S("secondo separatore"), S("12,5,"), S("12,5")}}, "12,5"},
        {"dbgBarbatelle", "FILARE", {{S("segno"), S("-"), S("")}, {S("decimali"), S("1,5"), S("1,")}}, "7"},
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

    // «KG» of an app's weighing: "32,," refused at its second comma; the
    // question about the weight never comes, and nothing is stored.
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
        typeRefused(tab->ePesoRAC, {S("secondo separatore"), S("32,,"), S("32,")}, shown, *told, S("«KG»"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Left now, the figure shown is the one it held: nothing asked, nothing stored.
    told->start();
    QTest::keyClick(tab->ePesoRAC, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(told->boxes().isEmpty()) << told->boxes().join(S(" / ")).toStdString();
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
// the header keeps 18,5 until a figure is left in the field.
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
    QTest::keyClick(f.eBabo, Qt::Key_Tab);
    settle();
    EXPECT_EQ(f.eBabo->text(), shown);
    EXPECT_TRUE(figure(value(DbRole::Main, S("SELECT MAX(GRADI_BABO) FROM RACCOLTA WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"), doc)) ==
                Decimal::fromString(S("18.5")));
    // Control: 19,2 typed and left is the header's.
    told->yes = true;
    typeAndLeave(f.eBabo, S("19,2"));
    EXPECT_EQ(figure(value(DbRole::Main, S("SELECT MIN(GRADI_BABO) FROM RACCOLTA WHERE ID_DOCUMENTO = :K AND ACCOUNT = :A"), doc)),
              Decimal::fromString(S("19.2")));
    f.QDialog::done(QDialog::Rejected);
}

// The contractors' billing tab: «% SCONTO» 10 and "150" typed (15 meant):
// the field, the discount and the taxable amount stay those of 10 %.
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
    QTest::keyClick(tab->eScontoPercTER, Qt::Key_Tab);
    settle();
    EXPECT_EQ(tab->eScontoPercTER->text(), shown);
    EXPECT_EQ(tab->eScontoETER->text(), discount);
    EXPECT_EQ(tab->eImponibileTER->text(), taxable);
    // Control: 15 typed is the tab's discount, and its amounts follow.
    typeAndLeave(tab->eScontoPercTER, S("15"));
    EXPECT_EQ(takeFigure(QString(), tab->eScontoPercTER->text(), 2).value, Decimal(15));
    EXPECT_NE(tab->eScontoETER->text(), discount);
    d->done(QDialog::Rejected);
}

// The plot editor of a plot without a cultivated surface: «Catastale»
// 10.000 and "12,5," typed leave «Coltivata» empty, and Conferma stores no
// 12,5. «N. Ceppi», a whole number, reads the grouped form and never joins
// digits around a refused separator.
TEST_F(RefusedOnScreen, LandPlotSurfacesAndWholeNumbers) {
    const qint64 plot = value(DbRole::Main, S("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :A"), accountBinds()).toLongLong();
    ASSERT_GT(plot, 0);
    const QVariantMap key = accountBinds({{S("ID"), plot}});
    MDBData().write(DbRole::Main,
                    S("UPDATE APPEZZAMENTO SET SUPERFICIE_CAT = 10000, SUPERFICIE_VITATA = NULL WHERE ID = :ID AND ACCOUNT = :A"), key);
    auto open = [&] {
        auto* f = new land::TfrmAppezzamento(owner.get());
        f->frmSTATO = frmStatoOf(OpenMode::Edit, QString());
        f->appezzamentoID = plot;
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f, 5000));
        settle();
        return std::unique_ptr<land::TfrmAppezzamento>(f);
    };
    {
        auto f = open();
        bringForward(f->eSuperficieCAT);
        const QString shown = f->eSuperficieCAT->text();
        ASSERT_EQ(figureOf(f->eSuperficieCAT).value, Decimal(10000)) << shown.toStdString();
        ASSERT_TRUE(f->eSuperficieCOL->text().isEmpty());
        const QStringList faults =
            typeRefused(f->eSuperficieCAT, {S("secondo separatore"), S("12,5,"), S("12,5")}, shown, *told, S("«Catastale»"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        shoot(S("refused-key-note"));
        EXPECT_TRUE(f->eSuperficieCOL->text().isEmpty()) << f->eSuperficieCOL->text().toStdString();
        // The figure meant, typed after the refusal, is the one «Coltivata» takes.
        typeAndLeave(f->eSuperficieCAT, S("12500"));
        EXPECT_EQ(figureOf(f->eSuperficieCOL).value, Decimal(12500)) << f->eSuperficieCOL->text().toStdString();
        told->yes = true;
        told->start();
        f->btConferma->click();
        settle();
        told->yes = false;
        EXPECT_FALSE(f->isVisible()) << told->boxes().join(S(" / ")).toStdString();
        EXPECT_EQ(figure(value(DbRole::Main, S("SELECT SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ID = :ID AND ACCOUNT = :A"), key)),
                  Decimal(12500));
        EXPECT_EQ(figure(value(DbRole::Main, S("SELECT SUPERFICIE_CAT FROM APPEZZAMENTO WHERE ID = :ID AND ACCOUNT = :A"), key)),
                  Decimal(12500));
    }
    // «N. Ceppi»: the grouped form is the whole number; a separator that
    // begins decimals other than zeros is refused, the field keeps its figure.
    const struct {
        const char* keys;
        int held;   // once left
        bool refused;
    } wholes[] = {
        {"1.250", 1250, false}, {"1.250,00", 1250, false}, {"1,5", 40, true}, {"1,2,3", 40, true}, {"1250", 1250, false},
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
        QString note;
        // (Typed key by key; the keys after a refused one would begin a figure of their own.)
        for (QChar k : QString::fromLatin1(w.keys)) {
            QTest::keyClicks(f->eNCeppi, QString(k));
            note = fieldNoteShown();
            if (!note.isEmpty())
                break;
        }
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

} } // namespace ORV_FILE_NS
