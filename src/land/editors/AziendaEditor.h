#pragma once
#include "land/editors/AppLogin.h"
#include "land/editors/AziendaLogic.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/FormOpen.h"

#include <QDate>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// The company editor: one company of the account with its app login
// (contractors and work teams), its work price list as a customer, its
// attachments, its picture and its custom print layouts. One unit of work:
// everything it writes commits on "Conferma" and rolls back on "Annulla".
namespace orv::land {

class AziendaPriceList;

class TfrmAzienda : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmAzienda(QWidget* owner = nullptr);
    ~TfrmAzienda() override;

    // Set by the opener before the form shows.
    qint64 idAzienda = 0;
    QString daCHI = QString::fromLatin1(kDaChiPropria);
    // How the record arrived: "INSERIMENTO", "MODIFICA" or "BROWSE".
    QString statoArrivo;

    AziendaLogic& logic() { return m_logic; }

    // Controls bound to the record.
    QLineEdit *eCodice, *eDescrizione, *eNomeBreve, *eIndirizzo, *eCAP, *eTelefono, *eProvincia, *eCodNazComune,
        *ePrefTel, *eMail, *ePEC, *ePiva, *eCF, *eSDI, *DBEdit26, *DBEdit25, *DBEdit1, *DBEdit9, *DBEdit12, *DBEdit10,
        *eTipoAz, *eRegimeFiscale, *eColore, *eFormatoFile, *eIDUtenteAPP;
    QComboBox *cbComune, *cbTipoAz, *cbRegimeFiscale, *clbColore;
    QCheckBox *tsAttiva, *tsUnipersonale, *tsRecIvaAcq, *tsScaricaFITO, *tsSQNPI, *tsBio;
    QLabel *pnlColore, *imgRec, *lbAttiva;
    QPushButton *btAnnulla, *btConferma, *btLinkSitoComune, *btCreaCliente, *btCaricaImg, *btCaricaModuloPers;
    QComboBox* cbModuloPers;
    QWidget* pnlInfo;

    // The app login.
    QPushButton* btAbilitaAPP;
    QGroupBox* gbAPP;
    QLineEdit *eUtenteAPP, *ePwdAPP, *eNomeBreveAPP;
    QComboBox* cbDelega;
    QCheckBox* tsAttivoUtenteApp;
    QDateEdit *dtpDataAttivaAPP, *dtpDataSospAPP;
    QLabel *imgAttivoAPP, *lbAttivoAPP, *lbDataSospensione;

    // The price list, the attachments.
    AziendaPriceList* pnlListinoLavo = nullptr;
    QGroupBox* gbCaricaConsulta = nullptr;
    QTableView* dbgSelDoc = nullptr;
    QPushButton *btNuovoDoc = nullptr, *btModificaDoc = nullptr, *btEliminaDoc = nullptr;

    // The attachments: a new one, the current one edited or deleted.
    void nuovoDocumento();
    void modificaDocumento();
    void eliminaDocumento();

    // ---- What the controls do (tests call them as the events would) ----
    void onComuneChosen();
    void onTipoChosen(const QString& tipo);
    void onRegimeChosen(int index);
    void onColourChosen(int index);
    // Leaving the tax code or the VAT number.
    void checkDuplicate(QLineEdit* edit, const QString& column);
    // The app login.
    void abilitaApp();
    void userNameLeft();
    void passwordLeft();
    void checkDataSospensione();
    void clearSospensione();
    void setLoginActive(bool on);
    AppLoginState appLoginState() const;
    QDate sospensione() const;
    void setSospensione(const QDate& d);
    // Uploads; the files move once the editor's work has committed.
    void caricaImmagine(const QString& file);
    void caricaModuloPersonalizzato(const QString& file);
    // Whether the installation lets custom layouts be uploaded.
    static bool customLayoutsEnabled();

    // The form's texts.
    static QString noCompanyText();
    static QString noModuleText();
    static QString noFileText();
    static QString notALayoutText(const QString& detail);
    static QString replaceLayoutText(const QString& name);

public slots:
    void accept() override;

protected:
    QVariant recordId() const override { return idAzienda > 0 ? QVariant(idAzienda) : QVariant(); }
    void saveChanges() override;
    // Also the price list, the attachments, the uploads and the app login.
    bool hasPendingChanges() const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The attachment dialog over a new row (grid null) or the grid's current one.
    void documentDialog(QTableView* grid);
    void opening();
    void showFlags();
    void showColour(const QString& name);
    bool appLoginWanted() const;
    AppLoginData appLoginData() const;
    AppLoginOwner appLoginOwner(qint64 company) const;

    AziendaLogic m_logic;
    bool m_opened = false;
    bool m_changeDtSospAPP = true;
    bool m_storedPassword = false;
    QString m_oldUserName;
    std::optional<AppLoginWrite> m_appWrite;
    bool m_mainCommitted = false;
    bool m_dirty = false;   // written or prepared beside the company's own fields
    void openDocuments();
    struct PendingFile {
        QString source, target;
    };
    std::optional<PendingFile> m_pendingImage;
    QList<PendingFile> m_pendingModules;
};

// The opener's request: the owner, the company (0 for a new one), the mode
// and who opens ("PROPRIA": land and master-data browsers; "TERZISTA": the
// contractors console).
int openAzienda(const OpenRequest& r, const QString& daCHI);

// Registers the company openers: "land.company" (own companies and
// customers) and "land.contractorCompany" (contractors and work teams).
inline constexpr const char* kOpenContractorCompany = "land.contractorCompany";
void registerCompanyOpeners(AreaRegistry& areas);

} // namespace orv::land
