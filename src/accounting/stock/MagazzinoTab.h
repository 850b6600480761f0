#pragma once
// The "Movimenti di Magazzino" tab of the accounting window: the movements
// of the chosen period (Movements.h) with their filters, the balance panel of
// the current row's item, the CSV of the list and the stock report of every
// item on "GiacenzaProdotti.rtm".
#include "Movements.h"

#include <QWidget>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orv {
class AccountingWindowState;
}

namespace orv::accounting::stock {

// Prints the stock report of every stock-moving item; "Nessun Record
// Trovato." when there is none.
bool stampaGiacenza(const StockScope& scope, StockOrder order, QWidget* owner);
// Prints the movements of one item over the scope's period and company on
// "MovimentazioneProdotti.rtm"; "Nessun Articolo Selezionato." without an
// item, "Nessun Record Trovato." when it has no rows.
bool stampaMag(qint64 item, const MovementFilter& scope, QWidget* owner);

class MagazzinoTab : public QWidget {
    Q_OBJECT
public:
    explicit MagazzinoTab(QWidget* parent, AccountingWindowState* state = nullptr);

    QComboBox *cbTipoDocMag = nullptr, *cbAziendaMag = nullptr, *cbCliForMag = nullptr, *cbArticoloMag = nullptr;
    QComboBox *cbMeseMag = nullptr, *cbAnnoMag = nullptr;
    QDateEdit *dtpDaDataMag = nullptr, *dtpADataMag = nullptr;
    QPushButton *Image9 = nullptr, *imgResetMag = nullptr, *imgStampaMag = nullptr;
    QCheckBox* tsVediDettaglioMag = nullptr;
    QTableWidget* dbgMag = nullptr;
    QGroupBox* gbRiepilogoArtMag = nullptr;
    QLabel *lbCodice = nullptr, *lbDescrizione = nullptr, *lbUM = nullptr, *lbIniziale = nullptr, *lbCarico = nullptr, *lbScarico = nullptr, *lbApp = nullptr, *lbAttuale = nullptr;
    StatusLine* lbInfoMovMag = nullptr;

    QList<QVariantMap> rows;

    void prepare();
    void filtraMagazzino();
    void reset();
    void visSaldiMagART();
    void esportaCsv();
    // "- Articolo Selezionato": the detail report of the current row's item.
    bool stampaArticolo();

private:
    void setPeriodFromMonth();
    MovementFilter filter() const;
};

} // namespace orv::accounting::stock
