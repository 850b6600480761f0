#pragma once
// The TERZISTI tab of the accounting window: the filters of the work to
// bill, the counts grid, the current line's panel and the totals. The rules
// live in BillingTabLogic; this widget wires the controls to them. The
// invoicing popup, the mail, the split and merge of hectare work, the price
// edit on double click, the prints and the exports are connected by their
// owners through the signals below.
#include "BillingTab.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;
class QToolButton;

namespace orv {
class AccountingWindowState;
}

namespace orv::contractors::billing {

class ConteggioModel;

class TerzistiTab : public QWidget {
    Q_OBJECT
public:
    explicit TerzistiTab(QWidget* parent = nullptr, AccountingWindowState* state = nullptr);
    ~TerzistiTab() override;

    BillingTabLogic& logic() { return *m_logic; }

    // The window's show-time set-up: the current month and year, today's
    // invoice date, the own company when there is one, the company list.
    void prepare();

    // Handlers (also driven by tests).
    void imgRefreshTERClick();
    void imgResetTERClick();
    void filtroCambiato(bool ricaricaNFatt);
    void visualizzaCoseFatturaTER(bool ricaricaNFatt);
    void filtraAziendeDOVE();
    // "RESET FILTRO" of the worked-for company: the choice and the name
    // search cleared, the "Multi AZ" list too when the user says so; the
    // list is read again.
    void imgResetAzDoveTerClick();
    void refreshLabelAzDoveTer();
    void cbAziendaDOVETerClick();
    void cbMultiAzDoveTerClick();
    void cellClick(int row, int column);
    void titleClick(const ColumnSort& order);
    void imgEXCTERClick();
    void ricalcolaImportiTER();
    // The "% SCONTO" field into the logic, its refusal told.
    void takeDiscount();
    // The logic's view of the controls (filters, companies, document).
    void leggiFiltri();

    // Controls, named as the window names them.
    QComboBox *cbAziendaCHETer = nullptr, *cbAziendaDOVETer = nullptr, *cbMeseTER = nullptr, *cbAnnoTER = nullptr,
              *cbNFattTER = nullptr;
    QLineEdit *eNomeAzDoveTer = nullptr, *eImportoTER = nullptr, *eScontoPercTER = nullptr, *eScontoETER = nullptr,
              *eImponibileTER = nullptr;
    QCheckBox *cbMultiAzDoveTer = nullptr, *rbPerGiornoTER = nullptr, *cbTuttiNomiApz = nullptr;
    QListWidget* clbAzDoveTer = nullptr;
    QLabel *lnNazDoveTer = nullptr, *lbNFattTER = nullptr, *lbAlertFiltraTER = nullptr, *lbDataFatturaTER = nullptr, *lbProvenienza = nullptr, *lbAppezzaTER = nullptr;
    StatusLine* lbInfoEXCTER = nullptr;
    StatusLine* lbInfoTER = nullptr;
    QDateEdit *dtpDaDataTER = nullptr, *dtpADataTER = nullptr, *dtpDataFatturaTER = nullptr;
    QRadioButton *rbNonFatturatiTER = nullptr, *rbFatturatiTER = nullptr, *rbNoTerreniTER = nullptr,
                 *rbSinteticaTER = nullptr, *rbDettaglioTER = nullptr;
    QPushButton *tsOpLavoTER = nullptr, *tsTerzistiTER = nullptr, *tsProdottiTER = nullptr, *tsArticoliTER = nullptr;
    QToolButton *imgRefreshTER = nullptr, *imgResetTER = nullptr, *imgCreFattTER = nullptr, *imgMailRO = nullptr,
                *imgUnisciLav = nullptr, *imgDividiLav = nullptr, *imgEXCTER = nullptr, *imgStampaTER = nullptr,
                *imgMod102 = nullptr, *imgResetAzDoveTer = nullptr;
    QTableView* dbgConteggio = nullptr;
    QTextEdit *reLuoghiTER = nullptr, *reAppezzaTER = nullptr;
    // The current line's panel (read-only).
    QLineEdit *eAzChe = nullptr, *eAzDove = nullptr, *eProvenienza = nullptr, *eCentroDiCosto = nullptr,
              *eDataFine = nullptr, *eGiorni = nullptr, *eTipoLav = nullptr, *ePeriodo = nullptr, *eIva = nullptr,
              *eNrFattura = nullptr, *eLuogo = nullptr, *eNApz = nullptr;

    // The line under the grid's cursor (-1 for none).
    int rigaCorrente() const;

signals:
    // "CREA FATTURA": the invoicing popup opens at the pointer.
    void creaFatturaRichiesta(const QPoint& globalPos);
    // "INVIA MAIL RIEPILOGO".
    void mailRiepilogoRichiesta();
    // "UNISCI LAVORAZIONI HA" / "GENERA PIU' LAVORAZIONI HA".
    void unisciLavorazioniRichiesta();
    void dividiLavorazioniRichiesta();
    // A line double-clicked (price edit, details).
    void rigaDoppioClick(int row, int column);
    // The current line changed (the split and merge pictures are re-evaluated).
    void rigaCorrenteCambiata(int row);
    // The print menu and the export menu (the export only when not locked).
    void stampaRichiesta(const QPoint& globalPos);
    void esportaRichiesta(const QPoint& globalPos);
    // A run of the counts ended (ok false: refused or failed).
    void conteggiEseguiti(bool ok);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void setToggle(QPushButton* t, bool on);
    void mostraRiga();
    void marker(bool on);

    std::unique_ptr<BillingTabLogic> m_logic;
    AccountingWindowState* m_state = nullptr;
    ConteggioModel* m_model = nullptr;
    QString m_lastProvenienza;
    bool m_filling = false;
};

} // namespace orv::contractors::billing
