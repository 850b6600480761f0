/*
 * Builds the register tab's maintenance menu and feeds the chart of the selected treatment. Items
 * that need a treatment read its row from the tab's logic when they are triggered, not when the
 * menu is built, so they act on the selection of that moment. Price updates, date changes and
 * dosage realignment refresh the tab through one shared helper, and only when the routine called
 * returns true. Nothing is kept here between calls: the state is the tab's, and the tab must
 * outlive the menu.
 */
#include "notebook/register/RegisterUtility.h"
#include "base/Latin1.h"

#include "notebook/register/RegisterMaintenance.h"
#include "notebook/register/RegisterTab.h"
#include "notebook/editor/TreatmentRows.h"
#include "notebook/window/TreatmentCharts.h"

#include "base/Prompter.h"
#include "data/DBData.h"

#include "base/Clock.h"
#include "data/NamedQuery.h"

#include <QMenu>
#include <QSqlRecord>

namespace orv::notebook {

namespace {

// The current row of the view shown.
QSqlRecord currentRow(RegisterTab& tab) {
    RegisterTabLogic& l = tab.logic();
    return l.currentRecord(l.mode);
}

// Runs after work that reported success. The treatment id comes from the row current at that
// point, or is 0 when the view has none; the totals are refreshed last, after the logic has
// handled the change.
void afterChange(RegisterTab& tab) {
    const QSqlRecord r = currentRow(tab);
    tab.logic().afterEditor(r.isEmpty() ? 0 : r.value(latin1(rows::col::ID_TRATTAMENTO)).toLongLong());
    tab.refreshTotals();
}

// With selected set, the id is read from the summary's current row whichever view is shown, and
// without such a row nothing is run. Otherwise id stays 0 and the call names no single treatment.
void prices(RegisterTab& tab, const char* modo, bool selected) {
    qint64 id = 0;
    if (selected) {
        const QSqlRecord r = tab.logic().currentRecord(RegisterMode::Summary);
        if (r.isEmpty())
            return;
        id = r.value(latin1(rows::col::ID_TRATTAMENTO)).toLongLong();
    }
    if (AggiornaPrezziTP_TR(latin1(modo), TreatmentTable::Register, id, Clock::today()))
        afterChange(tab);
}

// A disabled action shows its text but cannot be triggered, so it serves as a heading.
void title(QMenu* m, const QString& text) {
    QAction* a = m->addAction(text);
    a->setEnabled(false);
}

} // namespace

QMenu* makeRegisterUtilityMenu(RegisterTab& tab) {
    // The tab is both the menu's parent and the context of every connection, so the lambdas that
    // hold it by reference are disconnected when it is destroyed.
    auto* m = new QMenu(&tab);
    m->setObjectName(QStringLiteral("pmUtilityTR"));
    title(m, QStringLiteral("** AGGIORNA PREZZI TRATTAMENTI **"));
    title(m, QStringLiteral("________  TRATTAMENTO SELEZIONATO ________"));
    QObject::connect(m->addAction(QStringLiteral("- Solo Prezzi MANCANTI")), &QAction::triggered, &tab,
                     [&tab] { prices(tab, "MANCANTI", true); });
    QObject::connect(m->addAction(QStringLiteral("- TUTTI i Prezzi")), &QAction::triggered, &tab,
                     [&tab] { prices(tab, "TUTTI", true); });
    title(m, QStringLiteral("_____________  COME DA FILTRO _______________"));
    QObject::connect(m->addAction(QStringLiteral("- Solo Prezzi MANCANTI")), &QAction::triggered, &tab,
                     [&tab] { prices(tab, "MANCANTI", false); });
    QObject::connect(m->addAction(QStringLiteral("- TUTTI i Prezzi")), &QAction::triggered, &tab,
                     [&tab] { prices(tab, "TUTTI", false); });
    m->addSeparator();
    QObject::connect(m->addAction(QStringLiteral("- Modifica la DATA del Trattamento Selezionato")), &QAction::triggered,
                     &tab, [&tab] {
                         const QSqlRecord r = currentRow(tab);
                         if (r.isEmpty())
                             return;
                         // The values are copied out of the record before the dialog call, so the
                         // request does not depend on the list's current row staying where it is.
                         DateChangeRow row;
                         row.grouping = r.value(latin1(rows::col::TP_T_RAGGRUPPAMENTO)).toString();
                         row.company = r.value(latin1(rows::col::AZIENDA_ID));
                         row.crop = r.value(latin1(rows::col::TIPO_COLTURA));
                         row.model = r.value(QStringLiteral("TIPO_TRATTAMENTO"));
                         row.date = r.value(QStringLiteral("DATA")).toDate();
                         // The name's column depends on the view: NOME_TRATTAMENTO is used if the
                         // record has it, otherwise NOME. indexOf gives -1 for a column that is
                         // absent.
                         row.name = r.value(r.indexOf(QStringLiteral("NOME_TRATTAMENTO")) >= 0
                                                ? QStringLiteral("NOME_TRATTAMENTO")
                                                : QStringLiteral("NOME"))
                                        .toString();
                         row.companyName = r.value(latin1(rows::col::NOME_AZIENDA)).toString();
                         row.cropName = r.value(latin1(rows::col::NOME_COLTURA)).toString();
                         if (CambioDataTrattamento(row))
                             afterChange(tab);
                     });
    QObject::connect(m->addAction(QStringLiteral("- Elimina Trattamento/Prodotto Selezionato")), &QAction::triggered,
                     &tab, [&tab] {
                         // Unlike the price and date items, a deletion refreshes only the totals
                         // here and does not go through afterChange.
                         if (tab.logic().deleteCurrent())
                             tab.refreshTotals();
                     });
    QObject::connect(m->addAction(QStringLiteral("- Riallinea QDC con Superficie Appezzamenti  Attivi")),
                     &QAction::triggered, &tab, [] { riallineaQDCSuperfici(); });
    QObject::connect(m->addAction(QStringLiteral("- Riallinea DOSAGGI e RAME dei Trattamenti")), &QAction::triggered,
                     &tab, [&tab] {
                         if (riallineaDosaggiERameTR_TP(TreatmentTable::Register, Clock::today()))
                             afterChange(tab);
                     });
    return m;
}

void showRegisterChart(RegisterTab& tab, bool operators, QLabel* label) {
    RegisterTabLogic& l = tab.logic();
    const QSqlRecord r = l.currentRecord(l.mode);
    // The two views name their columns differently, so the mode decides below which ones make up
    // the title.
    const bool summary = l.mode == RegisterMode::Summary;
    QList<ChartRow> rows;
    QString title;
    if (!r.isEmpty()) {
        const qint64 id = r.value(latin1(rows::col::ID_TRATTAMENTO)).toLongLong();
        try {
            rows = operators ? operatorsOfTreatment(id, Clock::today()) : placesOfTreatment(false, id, Clock::today());
        } catch (const DbError& e) {
            // A failed read is told and ends the call before showTreatmentChart, so neither chart
            // nor label is touched.
            Prompter::instance().message(QStringLiteral("Errore ") + e.text(), Prompter::Kind::Error);
            return;
        }
        // Only the summary row carries the product list; in the detailed view the title stays the
        // bare name. For the summary, the places chart puts four spaces between name and products,
        // while the operators chart joins them directly.
        const QString products = summary ? productsInTitle(r.value(QStringLiteral("PRODOTTI"))) : QString();
        if (operators)
            title = r.value(summary ? QStringLiteral("NOME_TRATTAMENTO") : QStringLiteral("NOME")).toString() + products;
        else
            title = summary ? r.value(QStringLiteral("NOME_TRATTAMENTO")).toString() + QStringLiteral("    ") + products
                            : r.value(QStringLiteral("NOME")).toString();
    }
    // Also reached without a current row: the false flag, empty rows and empty title then tell the
    // chart that nothing is selected.
    showTreatmentChart(&tab, !r.isEmpty(), rows, title, label);
}

void showRegisterUtilityMenu(RegisterTab& tab, const QPoint& global) {
    QMenu* m = makeRegisterUtilityMenu(tab);
    // popup returns at once, so the menu must live on the heap after this function ends. Without
    // deletion on close, each showing would leave one more menu under the tab.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(global);
}

} // namespace orv::notebook
