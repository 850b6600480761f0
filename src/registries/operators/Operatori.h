#pragma once
#include "registries/operators/OperatoriLogic.h"

#include "land/editors/AppLogin.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/OpenerIds.h"

#include <QHash>
#include <QMap>
#include <QVariantMap>
#include <optional>
#include "toolkit/window/StatusLine.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The operator editor: one operator of the account with its deadlines, its
// photo, its weekly contract hours, its rates (whose change may rewrite the
// hours already recorded), its app login and, for the office accounts, its
// module rights. One unit of work: everything it writes commits on
// "Conferma" and rolls back on "Annulla" (module rights excepted: they are
// options, stored at each click).
namespace orv::registries {

class TfrmOperatori : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmOperatori(QWidget* owner = nullptr);
    ~TfrmOperatori() override;

    // Set by the opener: the operator (0 for a new one) and frmSTATO.
    qint64 operatoreID = 0;
    // How the record arrived: "INSERIMENTO", "MODIFICA" or "BROWSE".
    QString frmStatoINIZIALE;

    OperatoriLogic& logic() { return m_logic; }

    QLineEdit *eID, *eDescrizione, *eNome, *eTelefono, *eIndirizzo, *eCAP, *eProvincia, *eProvinciaNascita,
        *eComunediNascita, *DBEdit16, *eMail, *DBEdit24, *DBEdit26, *DBEdit2, *DBEdit4, *DBEdit7, *DBEdit8, *DBEdit3,
        *DBEdit10, *eCostoOra, *eRetriOra, *ePrezzoOra, *eORETOT, *eFormatoFile;
    QComboBox *cbComune, *cbNazione, *cbComuneNascita, *DBCAziendaNome, *DBLookupComboBox1, *cbTipoOperatore,
        *cbMansione;
    QDateEdit *dtpDataNascita, *dtpDataRilascioPatFito, *dtpScadPatFito, *dtpDataScadContratto, *dtpDataAssunzione,
        *dtpDataFineRapporto;
    QLabel *lbLocalitaNascita, *imgRec;
    StatusLine* lbInfo;
    QMap<QString, QLineEdit*> dayEdits;   // LUN ... DOM
    QPushButton *btStandard8, *Button4, *Button5, *btCaricaImg, *btAnnulla, *btConferma;

    // The app login.
    QPushButton* btAbilitaAPP;
    QGroupBox* gbAPP;
    QLineEdit *eIDUtenteAPP, *eUtenteAPP, *ePwdAPP, *eNomeBreveAPP;
    QCheckBox *tsAttivoUtenteApp, *tsAbilitaMeteo, *tsAbilitaAlert;
    QLabel *imgAttivoAPP, *lbAttivoAPP;
    QDateEdit *dtpDataAttivaAPP, *dtpDataSospAPP;
    QComboBox* cbDelega;

    // The documents.
    QGroupBox* gbCaricaConsulta;
    QTableView* dbgSelDoc;
    QPushButton *btNuovoDoc, *btModificaDoc, *btEliminaDoc;
    void nuovoDocumento();
    void modificaDocumento();
    void eliminaDocumento();

    // The module rights.
    QGroupBox* gpUtenti;
    QMap<int, QCheckBox*> moduleBoxes;
    QMap<int, QLabel*> modulePictures;

    // ---- What the controls do (tests call them as the events would) ----
    void dayLeft(const QString& day);
    void updateOreTot();
    void setHours(int which);   // 39: standard week, 4: four hours, 0: cleared
    void nazioneChosen();
    void comuneNascitaChosen();
    void rateEntered(QLineEdit* e);
    void rateLeft(QLineEdit* e);
    void abilitaApp();
    void userNameLeft();
    void passwordLeft();
    void statusClicked(bool on);
    void checkDataSospensione();
    void moduleClicked(int module, bool on);
    void caricaImmagine(const QString& file);
    // Double click on "Scad. Pat. Fito (A)".
    void clearLicenceExpiry();

    QDate sospensione() const;
    void setSospensione(const QDate& d);

public slots:
    void accept() override;

protected:
    QVariant recordId() const override { return operatoreID > 0 ? QVariant(operatoreID) : QVariant(); }
    void saveChanges() override;
    bool hasPendingChanges() const override;
    QString cancelQuestion() const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The attachment dialog over a new row (grid null) or the grid's current one.
    void documentDialog(QTableView* grid);
    void build();
    void opening();
    void showBirthPlace();
    void showStatus(bool on);
    void setActive(bool on);
    void loadModuleRights();
    bool appLoginWanted() const;
    land::AppLoginData appLoginData() const;
    land::AppLoginOwner appLoginOwner(qint64 company) const;
    void writeAlerts(qint64 id);
    // What the app login would be written with, to tell whether the user
    // changed it since the window showed it.
    QString appLoginState() const;
    void openDocuments();
    void documentDone();

    OperatoriLogic m_logic;
    bool m_opened = false;
    bool m_changeDtSospAPP = true;
    bool m_storedPassword = false;
    bool m_dirty = false;
    QString m_oldPwdUT;
    QString m_appAtShow;
    QVariantMap m_atShow;   // the columns the deadlines carry, as shown
    Decimal m_oldCostoOra, m_oldRetriOra, m_oldPrezzoOra;
    QHash<const QLineEdit*, QString> m_rateTexts;   // each rate as it was when entered
    std::optional<land::AppLoginWrite> m_appWrite;
    bool m_mainCommitted = false;
    // The app login of this confirmation is left out (its data is
    // incomplete): the operator is saved without it.
    bool m_skipAppLogin = false;
    struct PendingFile {
        QString source, ext;
    };
    std::optional<PendingFile> m_pendingImage;
};

// Opens the operator editor: Insert a new one, Edit or Browse the
// request's record.
int openOperatori(const OpenRequest& request);

inline constexpr const char* kOperatoriOpener = openers::kOperatore;

} // namespace orv::registries
