/*
 * Builds a four-column stock ledger grid, fills it, prints the document behind a row, and loads a
 * company combo box. The grid itself carries the link between filling and printing: fillLedger
 * stores the internal document number in the cells and printLedgerDocument reads it back from
 * there, so no separate list of rows has to be kept in step with the grid.
 */
#include "LedgerPanel.h"

#include "ProductTabsLogic.h"

#include "base/Prompter.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/ListHelpers.h"
#include "toolkit/OpenerIds.h"

#include <QComboBox>
#include <QLocale>
#include <QTableWidget>

namespace orv::products {

QTableWidget* makeLedgerGrid(QWidget* parent) {
    auto* grid = new QTableWidget(0, 4, parent);
    grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Movimentazione"), QStringLiteral("UM"),
                                     QStringLiteral("Q.ta")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVisible(false);
    return grid;
}

void fillLedger(QTableWidget* grid, const QList<LedgerRow>& rows) {
    for (const LedgerRow& l : rows) {
        // Rows go after those already in the grid, since nothing is cleared here; refilling a grid
        // that was not emptied first would show the old rows as well.
        const int row = grid->rowCount();
        grid->insertRow(row);
        const QStringList cells{l.date.toString(QStringLiteral("dd/MM/yyyy")), l.azione, l.um,
                                QLocale(QLocale::Italian).toString(l.qta.toDouble(), 'f', 2)};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setData(Qt::UserRole, l.numeroDocInterno);
            const QColor col = ledgerColor(l.azione, c == 1, l.qta);
            if (col.isValid())
                it->setForeground(col);
            grid->setItem(row, c, it);
        }
    }
}

void printLedgerDocument(QWidget* owner, QTableWidget* grid, int row) {
    // Needs a row that fillLedger has filled, because item() returns null for a cell without an
    // item. Column 0 will do, as the four cells of a row hold the same number.
    const QString doc = grid->item(row, 0)->data(Qt::UserRole).toString().trimmed();
    if (doc.isEmpty()) {
        showMessage(noDocumentText());
        return;
    }
    if (!AreaRegistry::current().hasOpener(QString::fromLatin1(openers::kPrintDocGest)))
        return;
    OpenRequest req;
    req.owner = owner;
    req.args = {{QStringLiteral("nDocInterno"), doc}, {QStringLiteral("anteprima"), false},
                {QStringLiteral("verifica"), true}};
    AreaRegistry::current().open(QString::fromLatin1(openers::kPrintDocGest), req);
}

void fillLedgerCompanies(QComboBox* combo) {
    combo->clear();
    combo->addItem(QString(), 0);
    for (const QVariantList& r : ListSource(QStringLiteral("AZIENDA"))
                                     .columns(QStringLiteral("ID"), QStringLiteral("NOME_BREVE"))
                                     .orderBy(QStringLiteral("NOME_BREVE"))
                                     .rows())
        combo->addItem(r.value(1).toString(), r.value(0));
}

} // namespace orv::products
