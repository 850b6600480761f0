#pragma once
// The document entry form (TfrmCaricaDocumentiContabili): a thin window over
// DocumentEntryLogic, opened by the documents register, the e-invoice
// import, contractor billing and the stock console through the opener
// "accounting.document". One unit of work: its own until it is confirmed,
// cancelled or closed, whatever way.
#include "DocumentEntryLogic.h"

#include "toolkit/editors/FormOpen.h"
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace orv::accounting {

class DocumentLinesModel;

class DocumentEntryForm : public EditorForm {
    Q_OBJECT
public:
    explicit DocumentEntryForm(QWidget* owner);

    // Set by the opener before the form is shown.
    QString nDocInterno;
    QString label;           // lbInsMod set first ("Fattura da TERZISTI", "Fattura da XML")
    bool magazzino = true;   // the line panel's "Magazzino" box

    DocumentEntryLogic& logic() { return m_logic; }
    // Copies the logic's state into the controls.
    void refresh();

    QComboBox *cbTipoDoc, *cbAzienda, *cbSessionale, *cbCausali, *cbFornitore, *cbPagamento;
    QDateEdit *dtpDataDoc, *dtpDataDDT;
    QLineEdit *eNDocInterno, *eNDoc, *eNDocFinale, *eNote, *eNumeroDDT;
    QCheckBox* cbSessionalePrima;
    QLabel *lbMagazzino, *lbNart, *lbPrezzo;
    StatusLine *lbOkkioMag, *lbInsMod, *lbTrovatoTL;
    QGroupBox *gbRighe, *gbDdt, *gbTotali, *gbPagamento;
    QRadioButton *rbFito, *rbFerti, *rbArt, *rbLav;
    QStackedWidget* stProdotto;
    QComboBox *cbFitofarmaco, *cbFertilizzante, *cbArticolo, *cbTipoLavo, *cbOperatore, *cbAttrezzatura;
    QLineEdit *eDataPat, *eNumPat, *eDescrizionePersonalizzata, *eDescPersTipolavo;
    QComboBox *cbUM, *cbIva;
    QLineEdit *eQta, *ePrezzo, *eScontoPerc, *ePrezzoScontato, *eImporto, *ePrezzoConf, *eConfDa, *eNConf;
    QCheckBox* cbMovimentaMag;
    QWidget* pnConfezioni;
    QLineEdit* reInsModNote;
    QPushButton *btInserisci, *btModifica, *btElimina, *btConfezioni;
    QTableView* dbgDoc;
    QLineEdit *eImponibile, *eImposta, *eTotale;
    QPlainTextEdit *mmIva, *reScadenze;
    QPushButton *btChiudi, *btAnnulla, *btConferma, *btStampa, *btInfoCliFor;
    // "Vedi Note Dipendenti" and its period, which follows the document's month.
    QPushButton* btNoteDipendenti = nullptr;
    QDateEdit *dtpDaDataNote = nullptr, *dtpADataNote = nullptr;
    QPlainTextEdit* mmInfoCliFor;

public slots:
    void accept() override;   // "CONFERMA DOC"
    void reject() override;   // "ANNULLA DOC", the close box, Escape

protected:
    void showEvent(QShowEvent* e) override;
    // Shift+Esc empties a header lookup (company, reason, party, payment term).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillLists();
    void fillProducts();
    void refreshLine();
    // The line panel's fields into the logic; a figure's field being left
    // is taken by the logic itself.
    void readLine(const QLineEdit* figure = nullptr);
    qint64 currentLineId() const;
    void openMaster(const char* opener, bool insert);

    DocumentEntryLogic m_logic;
    DocumentLinesModel* m_lines = nullptr;   // the lines list's model, owned by the list
    bool m_opened = false;
    bool m_filling = false;
    bool m_taking = false;   // a figure's field is being taken
};

} // namespace orv::accounting
