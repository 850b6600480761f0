#pragma once
// The "Documenti Carico - Scarico" tab of the field notebook: the filter
// group, the lines of the documents that carry a product or a fertiliser,
// the navigator (new and change through the document form, delete of the
// whole document), the price fill, the print and the stock ledger of the
// current line's product.
#include "products/documents/DocumentiCS.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace orv {
class RegisterView;
}

namespace orv::products {

class DocumentiCSTab : public QWidget {
    Q_OBJECT
public:
    explicit DocumentiCSTab(QWidget* parent = nullptr);

    QDateEdit *dtpDaDataDoc = nullptr, *dtpADataDoc = nullptr, *dtpFinoADataDoc = nullptr;
    QComboBox *cbAziendaDoc = nullptr, *cbFitoFertiDoc = nullptr, *cbFitoOFertiDoc = nullptr, *cbTipoDocDoc = nullptr,
              *cbNDocDoc = nullptr, *cbAziendaMagDoc = nullptr;
    QPushButton *imgResetDoc = nullptr, *imgUtilityDOC = nullptr, *imgRefreshDoc = nullptr, *imgStampaDoc = nullptr;
    RegisterView* dbgDoc = nullptr;
    QSpinBox* seAnnoDoc = nullptr;
    QCheckBox* tsVediMagDoc = nullptr;
    QLabel* lbAziMagCS = nullptr;
    QLabel* lbProdMagCS = nullptr;
    QWidget* gbMagCS = nullptr;
    QTableWidget* dbgMoviMagDoc = nullptr;

    void onShow();
    void FiltraDoc();
    void ResetMP();
    void VisualizzaMovMagFitoFertiCS();
    QVariantMap currentRow() const;
    docs::DocFilter filter() const;
    void fillNumbers();

private:
    bool m_ledgerLoaded = false;
};

QWidget* makeDocumentiCSTab(QWidget* parent);

} // namespace orv::products
