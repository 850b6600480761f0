#pragma once
#include "products/orders/Ordini.h"

#include "toolkit/grids/ColumnSort.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;

// The "Riepilogo Ordini" tab of the notebook window: the supplier orders'
// lines with the filters, the order editor for a new or the selected order,
// the deletion of a whole order, the prints and the mail of an order.
namespace orv::products {

class OrdiniTab : public QWidget {
    Q_OBJECT
public:
    explicit OrdiniTab(QWidget* parent = nullptr);

    QTableWidget* dbgOrdini;
    QDateEdit *dtpDaDataORD, *dtpADataORD;
    QComboBox *cbAziendaORD, *cbFornitoreORD, *cbProdottoORD;
    QRadioButton *rbTuttiORD, *rbInviatiORD, *rbNonInviatiORD;
    QLineEdit *eAzienda, *eFornitore, *eProdotto;
    QToolButton *Image17, *imgResetRO, *imgStampaRO, *imgMailRO, *imgEvidenziaORD;

    void onShow();
    OrdiniFilter filter() const;
    void FiltraOrdini();
    void imgResetROClick();
    const OrderListRow* currentRow() const;
    void nuovoOrdine();
    void modificaOrdine();
    void eliminaOrdine();
    void imgMailROClick();
    const QList<OrderListRow>& rows() const { return m_rows; }
    // The rows in the order a heading's click chose, by the column's values.
    void sortRows(const ColumnSort& order);
    // Rows of one order number share a colour while this is on.
    void imgEvidenziaORDClick();

private:
    void showRows();
    QList<OrderListRow> m_rows;
    bool m_evidenzia = false;
};

QWidget* makeOrdiniTab(QWidget* parent);

} // namespace orv::products
