#pragma once
#include "products/orders/OrdineFitoFertiLogic.h"

#include "toolkit/AreaRegistry.h"

#include <QDialog>
#include "toolkit/window/StatusLine.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The supplier-order dialog: a header, the line being typed, the lines of
// the order with their totals and, for an order made from the simulator,
// the purchase proposals. Every action stores at once; whatever way it
// closes, a new order with lines gets its number.
namespace orv::products {

class TfrmOrdineFitoFerti : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrdineFitoFerti(QWidget* owner = nullptr);

    QString frmSTATO;
    QString eNDocInterno;

    OrdineFitoFertiLogic logic;

    QComboBox *cbAzienda, *cbTipoDoc, *cbOperatore, *cbFornitore, *cbPagamento, *cbProdotto, *cbFertilizzante;
    QDateEdit* dtpDataDoc;
    QLineEdit *eNDoc, *eDataPat, *eNumPat, *eTotFitoDoc, *eTotFitoDocConIVA, *eQta, *ePrezzoUM, *eImporto, *eNote;
    QLineEdit *eMagazzino, *eNecessario, *eDifferenza;
    QLabel *lbUM, *lbUMInfo, *lbInfo, *lbDiff;
    StatusLine* lbInfoTP;
    StatusLine* lbInsMod;
    StatusLine* lbInfoOrdine;
    QPushButton *btInserisciModifica, *btEliminaSelezionato, *btEliminaDocumento;
    QToolButton* imgStCS;
    QTableWidget *dbgOrdine, *dbgInfo2, *dbgTP;
    QGroupBox *gbInfo, *gbInfo2;

    // Reads the order (or starts one) and fills the controls; done by the
    // first showing.
    bool start();
    OrderHeader currentHeader() const;
    OrderLineInput currentLine() const;
    void btInserisciModificaClick();
    void updateMoviProdotti();
    void filtraOrdine();
    void calcola();
    void fillOperatori();
    void itemChosen(bool fito);
    void copyLine(int row);
    void copyProposal(int row);
    void visualizzaTPProdotto(int row);
    void eliminaSelezionato();
    void eliminaDocumento();

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void recomputeAmount();
    void fillProposals();
    bool m_started = false;
    bool m_loading = false;
    QList<OrderLine> m_lines;
    QList<Proposal> m_proposals;
};

// Opens the order dialog in a mode ("INSERIMENTO", "INSERIMENTO DA ORDINI",
// "MODIFICA" with the order's internal number), through the area registry
// (openers::kOrdineFitoFerti), whose opener is openOrdineFitoFerti.
int apriOrdineFitoFerti(QWidget* owner, const QString& frmSTATO, const QString& nDocInterno = {});
int openOrdineFitoFerti(const OpenRequest& request);

} // namespace orv::products
