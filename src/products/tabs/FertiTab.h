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

// The "Fertilizzanti  e Prodotti" tab of the notebook window: the account's
// fertilisers with their stock, filtered at once by the radio buttons,
// added, changed and deleted through the fertiliser editor, with the stock
// ledger of the selected fertiliser and the stock prints.
namespace orv::products {

class StockListPanel;

class FertiTab : public QWidget {
    Q_OBJECT
public:
    explicit FertiTab(QWidget* parent = nullptr);
    ~FertiTab() override;

    FertiTabLogic logic;
    QTableView* dbgFerti = nullptr;
    QRadioButton *rbBioFerti, *rbConvFerti, *rbTuttiFerti;
    QLineEdit* eDescFerti = nullptr;
    QSpinBox* seAnnoFerti = nullptr;
    QComboBox* cbAziendaMagFerti = nullptr;
    QDateEdit* dtpFinoADataFerti = nullptr;
    QCheckBox* tsVediMagFerti = nullptr;
    QTableWidget* dbgMoviMagFerti = nullptr;
    QLabel* lbAziMagFerti = nullptr;

    void onShow();
    int rows() const;
    void FiltraFerti();
    void imgResetFertiClick();
    void VisualizzaMovMagFerti();
    QVariantMap currentRow() const;
    void deleteFertiliser();

private:
    void radioClicked();
    StockListPanel* m_list = nullptr;
};

QWidget* makeFertiTab(QWidget* parent);

} // namespace orv::products
