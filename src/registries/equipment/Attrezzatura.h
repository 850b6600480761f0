#pragma once
#include "registries/equipment/AttrezzaturaLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QHash>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;

// The equipment editor: one machine of the account, its deadlines (written
// as alerts and as due dates of its documents), two pictures, its documents
// and maintenance invoices, and the copy or transfer to another own company.
namespace orv::registries {

class TfrmAttrezzatura : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmAttrezzatura(QWidget* owner);

    // The machine ("MODIFICA" or "BROWSE"); "INSERIMENTO": a new one.
    qint64 attrezzaturaID = 0;
    AttrezzaturaLogic logic;

    QLineEdit *eDescrizione, *eCodice, *eTarga, *DBEdit1, *DBEdit2, *DBEdit4, *DBEdit8, *DBEdit9;
    QTextEdit* DBEdit10;
    QComboBox *dbAziendaNome, *cbTipoPossesso, *cbAziProprietaria, *cbTipoAttrezzatura, *cbTipoLavo, *cbFornitore;
    QCheckBox *tsTrattrice, *tsAttiva;
    QLabel *lbAttiva, *imgAttiva;
    QLineEdit* eVelocita;
    QLabel *lbCosto, *lbPrezzoVendita;
    QLineEdit *ePrezzoAcquisto, *ePrezzoVendita, *eImportoBollo, *eImportoAss;
    QLineEdit *eCertificatore, *ePeriodicitaRev, *eNAttestato;
    QLineEdit *eOreKmAcq, *eOreKmOra, *eIntervalloMan, *eOreKmUltimaMan;
    QHash<QString, QDateEdit*> dates;   // by column
    QHash<QString, QLabel*> dateLabels; // by column; a double click clears
    QGroupBox *gbInfoAtr, *gbDuplica, *gbImg, *pnlCaricaConsulta;
    QLineEdit *eCapacita, *eVolumeAcqua, *eMinutiPrep, *ePercCorr, *eNUgelliTot, *ePressione, *eNColonne,
        *eNUgelliPerLato, *eGiriCardano, *eSuperficiePrevista;
    QComboBox* cbTipoUgelli;
    QComboBox *dbAziendaNome2, *cbTipoPossesso2;
    QPushButton* btCopiaSposta;
    QRadioButton *rbImg1, *rbImg2;
    QLabel *imgATR1, *imgATR2;
    QPushButton *btCaricaImg, *btTogliImg;
    QCheckBox* tsDocMan;
    QLabel *lbDocMan, *lbCaricaConsulta;
    QTableView *dbgSelDoc, *dbgManu;
    QPushButton *btNuovoDoc, *btModificaDoc, *btEliminaDoc;
    QPushButton *btAnnulla, *btConferma;

    // The controls from the record.
    void syncControls();
    // A picture chosen for slot 1 or 2 (shown now, placed on "Conferma").
    void caricaImmagine(int slot, const QString& file);
    void togliImmagine(int slot);
    // A date label double-clicked: the date is cleared (a deadline with
    // documents asks first).
    void clearDate(const QString& field);
    void refreshDocuments();
    void copiaSposta();

    static QString noIdText();

public slots:
    void accept() override;

protected:
    QVariant recordId() const override { return attrezzaturaID; }
    void showEvent(QShowEvent* e) override;
    void saveChanges() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void fillLookups();
    void showPictures();
    void onDate(const QString& field);
    struct PendingPicture {
        QString source;   // empty: the picture is removed
        QString target;
    };
    std::optional<PendingPicture> m_pending[2];
    bool m_opened = false;
    bool m_syncing = false;
};

// Opens the equipment editor: Insert a new machine, Edit the request's
// record, Browse the record shown as it is.
int openAttrezzatura(const OpenRequest& request);

} // namespace orv::registries
