#pragma once
// The tabs "Marze" (the scions register and its search) and "Documenti
// Marze" (the scion documents of a period, the varieties of the selected
// one, and the accounting area's form, print and delete of a document).
#include "harvest/scions/ScionsLogic.h"

#include <QVariantMap>
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace orv {
class GridCellEdits;
class RegisterView;
}

namespace orv::harvest {

class ScionsRegisterTab : public QWidget {
    Q_OBJECT
public:
    explicit ScionsRegisterTab(QWidget* parent = nullptr);

    RegisterView* dbgBarbatelle = nullptr;
    QLineEdit *eVarieta = nullptr, *eClone = nullptr, *eFilare = nullptr, *eAppezzamento = nullptr;
    QToolButton* imgResetBarbatelle = nullptr;
    // The navigator's post and cancel of the row typed into the grid.
    QPushButton *btRegistraBarbatelle = nullptr, *btAnnullaBarbatelle = nullptr;
    GridCellEdits* cells = nullptr;

    void refresh();
    ScionSearch search() const;
    void filtraBarbatelle();
    void imgResetBarbatelleClick();

    // The search fields' keys and focus: Enter searches (the key is
    // consumed), Delete shows every row again, leaving a field searches or,
    // with every field empty, resets.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The navigator's insert (a new row at the foot, typed in its cells) and
    // edit (the current row's first cell opens).
    void startEditing(bool insert);
    void showButtons();
};

class ScionDocumentsTab : public QWidget {
    Q_OBJECT
public:
    explicit ScionDocumentsTab(QWidget* parent = nullptr);

    RegisterView* dbgDoc = nullptr;
    QTableWidget* dbgVarietaDoc = nullptr;
    QDateEdit *dtpDaDataDOC = nullptr, *dtpADataDOC = nullptr;
    QToolButton *imgStampaDoc = nullptr, *imgResetDoc = nullptr;

    void filtraDoc();
    void showVarietaDoc();
    void imgResetDocClick();
    // The selected document line (empty when none).
    QVariantMap currentLine() const;
    bool apriDocBarba(bool insert);
    bool eliminaDoc();
    bool stampaDoc();

private:
    bool m_filling = false;
};

} // namespace orv::harvest
