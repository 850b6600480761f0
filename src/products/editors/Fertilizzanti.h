#pragma once
#include "products/editors/FertilizzantiLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The fertiliser editor: one unit of work whoever opens it (inside another
// editor, a savepoint of that editor's), confirmed with "Conferma" and
// undone with "Annulla", the cost and copper rewrites included.
namespace orv::products {

class TfrmFertilizzanti : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmFertilizzanti(QWidget* owner);

    // The fertiliser to show (frmSTATO "MODIFICA" or browse); "INSERIMENTO":
    // a new one.
    qint64 fertilizzanteID = 0;
    FertilizzantiLogic logic;

    QLineEdit *eDescrizione, *eNPK, *DBEdit2, *N_Perc, *P_Perc, *K_Perc, *N_Qta, *P_Qta, *K_Qta, *DBEdit9;
    QLineEdit *ePrezzo, *eCostoeIva, *ePercRicarico, *eCUx100g, *eGrX100MLProd, *eGiacenzaIniziale;
    QLineEdit *eDoseMinHA, *eDoseMaxHA, *DBEdit13, *DBEdit10;
    QComboBox *cblFornitore, *cbProduttore, *cbTipo, *cbIva, *cbUM;
    QCheckBox *tsBio, *tsConAto;
    QLabel* imgBio;
    QPushButton *btAnnulla, *btConferma;

    // What the window does when the user leaves a field (also called by
    // tests): percentages, VAT, cost and copper.
    void percentageLeft();
    void vatLeft();
    void costEntered();
    void costLeft();
    void copperEntered();
    void copperLeft();

public slots:
    void reject() override;

protected:
    QVariant recordId() const override { return fertilizzanteID; }
    bool hasPendingChanges() const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void afterLoad();
    void showFields(const QStringList& fields);
    bool m_opened = false;
    bool m_cancelAsked = false;
};

// Opens the fertiliser editor on a fertiliser (browse or edit) or on a new
// one: the opener "products.fertiliser" of the fertiliser tab, the order
// editor, the document form and the treatment editor.
int openFertilizzante(const OpenRequest& request);
inline constexpr const char* kFertiliserOpener = openers::kFertilizzante;

} // namespace orv::products
