#pragma once
#include "products/tabs/ProductTabsLogic.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTableWidget;

// The "Fitofarmaci" tab of the notebook window: the account's products by
// authorised crop with their stock, filtered on request, added, changed and
// deleted through the product editor, with the stock ledger of the selected
// product and the stock prints.
namespace orv::products {

class StockListPanel;

class FitoTab : public QWidget {
    Q_OBJECT
public:
    explicit FitoTab(QWidget* parent = nullptr);
    ~FitoTab() override;

    FitoTabLogic logic;
    QTableView* DBGFito = nullptr;
    QComboBox *cbColturaFito, *cbPrincipioA, *cbAvversita, *cbAvversitaColl, *cbAziendaMagFito;
    QRadioButton *rbBio, *rbNONBio, *rbSQNPI, *rbTuttiFito;
    QLineEdit* eDesc = nullptr;
    QSpinBox* seAnnoFito = nullptr;
    QDateEdit* dtpFinoADataFito = nullptr;
    QCheckBox* tsVediMagFito = nullptr;
    QTableWidget* dbgMoviMagFito = nullptr;
    QLabel* lbAziMagFito = nullptr;

    // The window's opening values: this year, today, the lists re-read.
    void onShow();
    // The list read again under its filter.
    void reload();
    int rows() const;
    // The filter of the controls applied, or reset.
    void filtraFito();
    void imgResetFitoClick();
    void VisualizzaMovMagFito();
    // The selected row's values (empty without one).
    QVariantMap currentRow() const;
    void insertProduct();
    void editProduct();
    void deleteProduct();

private:
    void readControls();
    StockListPanel* m_list = nullptr;
};

// The page of the notebook window's product tab.
QWidget* makeFitoTab(QWidget* parent);

} // namespace orv::products
