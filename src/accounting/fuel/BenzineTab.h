#pragma once
// The "Benzine Agricole" tab of the accounting window: on the left the
// panel of an allotment, in the centre the allotments with their bought and
// remaining quantities (the grid edits year, unit and allotted quantity of
// a row by a double click), on the right the documents that make up the
// bought quantity of the current allotment, behind their switch.
#include "Fuel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv {
class AccountingWindowState;
class RegisterView;
} // namespace orv

namespace orv::accounting::fuel {

class BenzineTab : public QWidget {
    Q_OBJECT
public:
    explicit BenzineTab(QWidget* parent, AccountingWindowState* state = nullptr);

    QComboBox *cbAziendaBA = nullptr, *cbProdottoBA = nullptr, *cbAnnoBA = nullptr, *cbUMBA = nullptr;
    QLineEdit *eNumeroDocBA = nullptr, *eQtaBA = nullptr, *eNoteBA = nullptr;
    QDateEdit* dtpDataDocBA = nullptr;
    QPushButton *btInserisciBA = nullptr, *btNuovoBA = nullptr;
    RegisterView* dbgBA = nullptr;
    QCheckBox* tsVediDocBA = nullptr;
    QTableWidget* dbgDocBA = nullptr;

    void prepare();
    void copiaBA();
    void btInserisciBAClick();
    void btNuovoBAClick();
    // The grid's edit of the cell at a row and field (the typed text).
    bool editGridCell(int row, const QString& field, const QString& text);
    void refreshList(qint64 keepId = 0);

private:
    void showPanel(const FuelPanel& p);
    FuelPanel panelFromControls() const;
    void showDocuments();
};

} // namespace orv::accounting::fuel
