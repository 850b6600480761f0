// The walk of figures worked out from a typed one, on the demo estate, as a
// user meets them: the figure typed by keys and the field left with Tab.
// Past what the window can keep of what it works out, the typed field is
// refused naming it, in Italian (never the engine's own words), it goes
// back to its figure and nothing is written. (The other windows of the kind
// are walked in their areas' tests, each message checked the same way.)
#include "ScreensFixture.h"

#include "EngineWords.h"

#include "accounting/entry/DocumentEntryForm.h"
#include "accounting/entry/DocumentEntryLogic.h"
#include "accounting/loans/CashFlow.h"
#include "accounting/loans/CashFlowTab.h"
#include "accounting/loans/LoansTab.h"
#include "data/DBData.h"
#include "harvest/regulations/Disciplinare.h"
#include "land/editors/AppezzamentoEditor.h"
#include "registries/equipment/Attrezzatura.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

// Runs one table of six cases through a single loop. Each case's open() prepares the data and
// fills its window until only one figure is left to type, then hands back the window with that
// field. Its stored() condenses the database rows at stake into one string. The loop takes that
// string after open(), because some cases write their own starting data, then types the oversized
// figure, leaves the field, destroys the window and compares the string again. A new case needs
// only a new row in the table, provided its stored() covers whatever the window could write.
QVariant scalar(const QString& sql) { return MDBData().scalar(DbRole::MainAux, sql); }

void write(const QString& sql) { MDBData().write(DbRole::Main, sql); }

// Qt emits activated only when a user picks an item, so setting the index alone would leave slots
// connected to that signal idle. An index of -1, which findText and findData return when nothing
// matches, clears the choice and is still announced.
void choose(QComboBox* cb, int index) {
    cb->setCurrentIndex(index);
    emit cb->activated(index);
}

// A window opened for a row: the window and the typed field.
struct Opened {
    // Sole owner: every window is built with a null parent, so nothing else deletes it.
    std::unique_ptr<QWidget> window;
    // Borrowed from the window, so it must not be used once window is reset.
    QLineEdit* field = nullptr;
};

class ComputedWalk : public DemoEstateFixture {};

} // namespace

TEST_F(ComputedWalk, AFigureWhoseWorkedOutFigurePassesIsRefusedAtTheTypedField) {
    const struct {
        const char* name;
        std::function<Opened()> open;
        // Typed key by key, so the field's own handling of each key takes part; decoded as UTF-8,
        // like told.
        const char* keys;
        const char* told;                 // the start of the refusal
        std::function<QString()> stored;  // what must not change
    } rows[] = {
        {"loans: an instalment whose plan passes its bound",
         [] {
             auto* tab = new accounting::loans::LoansTab(nullptr, nullptr);
             tab->cbTipoML->setCurrentIndex(tab->cbTipoML->findText(QStringLiteral("LEASING")));
             // The type is announced by hand, as choose() does, before the other fields are
             // filled.
             emit tab->cbTipoML->activated(tab->cbTipoML->currentIndex());
             tab->cbAziendaML->setCurrentIndex(1);
             tab->eDescML->setText(QStringLiteral("LEASING CANTINA"));
             tab->cbCliForML->setCurrentIndex(1);
             tab->visualizza();
             choose(tab->cbPeriodicitaML, tab->cbPeriodicitaML->findText(QStringLiteral("Mensile")));
             // Three years of monthly payments make 36 instalments. The 27777778 typed later then
             // adds up to 36 x 27777778 = 1,000,000,008, while the 1000 set here comes to only
             // 36,000. setText does not emit editingFinished, so each figure is followed by an
             // explicit emit.
             tab->eDurataAnniML->setText(QStringLiteral("3"));
             emit tab->eDurataAnniML->editingFinished();
             tab->eImportoRataML->setText(QStringLiteral("1000"));
             emit tab->eImportoRataML->editingFinished();
             return Opened{std::unique_ptr<QWidget>(tab), tab->eImportoRataML};
         },
         "27777778", "Numero troppo grande in «Rata»",
         [] { return scalar(QStringLiteral("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100")).toString(); }},
        {"cash flow: a liquidity too large",
         [] {
             auto* tab = new accounting::cashflow::CashFlowTab(nullptr, nullptr);
             // Selected first only so that currentData() names the company the opening cash is
             // stored for. The choose() below picks the same index again: the index does not
             // change, but activated is emitted once the cash is in place.
             tab->cbAziendaPF->setCurrentIndex(1);
             accounting::cashflow::storeOpeningCash(tab->cbAziendaPF->currentData(), QStringLiteral("1500,25"));
             choose(tab->cbAziendaPF, 1);
             return Opened{std::unique_ptr<QWidget>(tab), tab->eLiquiditaPF};
         },
         "999.999.999.999.999", "Numero troppo grande in «Liquidità»: \"999.999.999.999\"",
         [] {
             // Lists every parameter with this prefix, so a figure written for another company
             // would show up too.
             return scalar(QStringLiteral("SELECT LIST(PARAM_VALUE) FROM OPZIONI WHERE PARAM_NAME STARTING WITH 'Liquidita_'"))
                 .toString();
         }},
        {"equipment: a revision interval past 31/12/9999",
         [] {
             const qint64 id = scalar(QStringLiteral("SELECT MIN(ID) FROM ATTREZZATURE WHERE ACCOUNT = 100")).toLongLong();
             // Gives the interval a known date to count from: 2023-03-01 plus 365 days is
             // 2024-02-29, whereas 3000000 days are over 8200 years and land beyond the year 9999.
             write(QStringLiteral("UPDATE ATTREZZATURE SET DATA_ULTIMA_REV = '2023-03-01', PERIODICITA_REV = 365 "
                                  "WHERE ID = %1")
                       .arg(id));
             auto* f = new registries::TfrmAttrezzatura(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->attrezzaturaID = id;
             return Opened{std::unique_ptr<QWidget>(f), f->ePeriodicitaRev};
         },
         "3000000", "Numero troppo grande in «Ogni gg»",
         [] {
             // Joining text with a NULL gives NULL, and LIST skips NULLs. Without COALESCE, a
             // machine with no next revision date would drop out of the comparison.
             return scalar(QStringLiteral("SELECT LIST(PERIODICITA_REV || ' ' || COALESCE(DATA_PROSSIMA_REV, '')) "
                                          "FROM ATTREZZATURE WHERE ACCOUNT = 100"))
                 .toString();
         }},
        {"plot: a cadastral surface copied into an empty cultivated one",
         [] {
             const qint64 id = scalar(QStringLiteral("SELECT MIN(ID) FROM APPEZZAMENTO WHERE ACCOUNT = 100")).toLongLong();
             // The cultivated surface is emptied because this case rests on the cadastral figure
             // being copied into it. The close spacing makes for many vines per surface, and it is
             // their number that the expected refusal names.
             write(QStringLiteral("UPDATE APPEZZAMENTO SET DISTANZA_VITI = 10, DISTANZA_FILARI = 10, "
                                  "SUPERFICIE_VITATA = 0 WHERE ID = %1")
                       .arg(id));
             auto* f = new land::TfrmAppezzamento(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->appezzamentoID = id;
             return Opened{std::unique_ptr<QWidget>(f), f->eSuperficieCAT};
         },
         "30000000", "Numero troppo grande in «Catastale»: il numero dei ceppi",
         [] {
             // One typed surface can alter all three figures, so all three are compared, for every
             // plot of the account.
             return scalar(QStringLiteral("SELECT LIST(SUPERFICIE_VITATA || ' ' || SUPERFICIE_CAT || ' ' || "
                                          "COALESCE(N_CEPPI, 0)) FROM APPEZZAMENTO WHERE ACCOUNT = 100"))
                 .toString();
         }},
        {"regulation group: a yield whose plots' totals pass their columns",
         [] {
             // A vine of the estate past its first years, and its variety.
             const QVariantMap plot =
                 MDBData()
                     .readRows(DbRole::MainAux,
                               QStringLiteral("SELECT FIRST 1 TIPO_COLTURA, VARIETA_COLTURA FROM APPEZZAMENTO "
                                              "WHERE ACCOUNT = 100 AND VARIETA_COLTURA IS NOT NULL "
                                              "AND SUPERFICIE_VITATA > 0 AND ANNO_IMPIANTO < 2015 ORDER BY ID"))
                     .value(0);
             // A new record is being entered, so an unchanged row count is enough to show that
             // nothing was saved.
             auto* f = new harvest::TfrmDisciplinare(nullptr);
             f->frmSTATO = QStringLiteral("INSERIMENTO");
             f->show();
             QApplication::processEvents();
             f->eDescrizione->setText(QStringLiteral("Regolamento"));
             choose(f->cbConsorzio, 1);
             choose(f->cbDenConsBase, 1);
             // The crop and variety come from a real plot with a planted surface, so the yield
             // typed later has plots to be totalled over.
             choose(f->cbTipoColtura, f->cbTipoColtura->findData(plot.value(QStringLiteral("TIPO_COLTURA"))));
             choose(f->cbVarietaColtura, f->cbVarietaColtura->findData(plot.value(QStringLiteral("VARIETA_COLTURA"))));
             // This 100 is the figure the field must return to after 10000000 is refused.
             f->eQliBaseHA->setText(QStringLiteral("100"));
             f->eQliBaseHa1A->setText(QStringLiteral("60"));
             f->eEuBaseQle->setText(QStringLiteral("50"));
             return Opened{std::unique_ptr<QWidget>(f), f->eQliBaseHA};
         },
         "10000000", "Numero troppo grande in «Anno Q.li - BASE»",
         [] { return scalar(QStringLiteral("SELECT COUNT(*) FROM DISCIPLINARE WHERE ACCOUNT = 100")).toString(); }},
        {"document lines: a price of seven digits whose amount passes",
         [] {
             auto* f = new accounting::DocumentEntryForm(nullptr);
             f->frmSTATO = accounting::kInserimento;
             f->show();
             QApplication::processEvents();
             // The header is filled through the form's logic rather than its widgets, hence the
             // refresh() before the line is entered.
             accounting::DocumentEntryLogic& l = f->logic();
             l.setTipoDoc(QStringLiteral("FATTURA"));
             l.setAzienda(scalar(QStringLiteral("SELECT MIN(ID) FROM AZIENDA WHERE ACCOUNT = 100 "
                                                "AND TIPO_AZIENDA = 'PROPRIA' AND ID > 999"))
                              .toLongLong());
             l.setCliFor(scalar(QStringLiteral("SELECT MIN(ID) FROM ANACLIFOR WHERE ACCOUNT = 100")).toLongLong());
             if (l.header().nDoc.isEmpty())
                 l.setNDoc(QStringLiteral("77"));
             f->refresh();
             f->rbArt->click();
             choose(f->cbArticolo, 1);
             // Discount and quantity go in before the price, so that the price is the last factor:
             // 9999999 x 99999 = 999,989,900,001 with no discount to lower it.
             for (const auto& [e, figure] : {std::pair{f->eScontoPerc, "0"}, std::pair{f->eQta, "99999"}}) {
                 e->setText(QString::fromLatin1(figure));
                 emit e->editingFinished();
             }
             return Opened{std::unique_ptr<QWidget>(f), f->ePrezzo};
         },
         "9999999", "Numero troppo grande in «Prezzo UM»: l'importo della riga che ne risulta",
         [] { return scalar(QStringLiteral("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100")).toString(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Opened o = r.open();
        const QString before = r.stored();
        // Stops the whole test, not just this case, since everything below dereferences the field.
        ASSERT_TRUE(o.field);
        o.window->show();
        // A widget receives keyboard focus only in the active window, and leaving the field with
        // Tab depends on that focus.
        QApplication::setActiveWindow(o.window.get());
        settleWindows(3);
        o.field->setFocus(Qt::TabFocusReason);
        settleWindows(2);
        // Read after the focus has settled, so it is the text as it stands when typing starts.
        const QString shown = o.field->text();
        // With the old text selected, the first key replaces it instead of adding to it.
        o.field->selectAll();
        // Drops anything said while the window was opening, so the checks below see only what the
        // typed figure caused.
        prompter->messages.clear();
        QTest::keyClicks(o.field, QString::fromUtf8(r.keys));
        QTest::keyClick(o.field, Qt::Key_Tab);
        settleWindows(3);
        EXPECT_FALSE(prompter->messages.isEmpty());
        // Only the start of a message has to match, and other messages may accompany it.
        EXPECT_TRUE(std::any_of(prompter->messages.cbegin(), prompter->messages.cend(),
                                [&](const QString& m) { return m.startsWith(QString::fromUtf8(r.told)); }))
            << prompter->messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(engineSpoken(prompter->messages).isEmpty()) << prompter->messages.join(" | ").toStdString();
        EXPECT_EQ(o.field->text(), shown) << "the typed field goes back to its figure";
        o.window->close();
        // Destroyed before the last reading, so that anything written on closing or destruction is
        // caught as well.
        o.window.reset();
        EXPECT_EQ(r.stored(), before) << "nothing written";
    }
}

} } // namespace ORV_FILE_NS
