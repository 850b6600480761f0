#pragma once
#include "base/Decimal.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/editors/EditorLogic.h"
#include "toolkit/editors/FormOpen.h"

#include <QColor>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace orv::land {
class AziendaPriceList;
}

// Customers and suppliers (ANACLIFOR): every party the account's companies
// invoice or buy from, with tax identifiers, addresses, e-invoicing channel,
// bank data, usual payment term and discount; its invoices and due dates.
namespace orv::registries {

// The editor's opener id: Insert a new party; Edit the request's record.
inline constexpr const char* kCliForOpener = "registries.customer";

class CliForLogic : public TableEditorLogic {
public:
    CliForLogic();

    static QStringList kinds();     // "CLI", "FOR", "CLI-FOR", "TER", "DIV", "PRI", "LOCATORE"
    // "Italia" first, then the world's countries and territories.
    static QStringList nations();
    static QString italia() { return QStringLiteral("Italia"); }
    // The caption of the discount field, which names it in a refusal.
    static QString discountCaption() { return QStringLiteral("Sconto %"); }

    // A record opened for insert or change: the account, "TRUE" active and
    // a 0 discount when empty; a new one also the SDI code "0000000" and
    // the code "TMP" followed by a unique number.
    void applyDefaults();

    // A kind chosen: on a new record the code becomes its first three
    // letters ("LOC" for "LOCATORE", "CLI" for "CLI-FOR") and a unique number.
    void chooseKind(const QString& kind);

    // A nation chosen: stored without trailing blanks; any other than
    // "Italia" empties the locality and the province.
    void chooseNation(const QString& nation);
    // The nation the list shows: the stored one, "Italia" when none.
    QString nationShown() const;
    // Which locality controls the nation shows: the municipality look-up,
    // CAP and province for "Italia", the free locality for another nation,
    // none for an empty choice.
    enum class LocalityControls { Municipality, FreeText, None };
    LocalityControls localityControls() const;

    // A municipality chosen: its CAP and province from the reference list.
    void chooseMunicipality(const QString& name);

    // Leaving the VAT (or tax-code) field: when another party of the account
    // has the same value, the message to show (and the field is emptied);
    // empty when the value is free. "00000000000", the installation's
    // exempt VAT number and an empty value are never duplicates.
    QString checkDuplicatePiva();
    QString checkDuplicateCF();
    // The second exempt VAT number (installation setting, empty by default).
    static QString exemptVat();
    // The missing item of a VAT number that is not letters and digits only,
    // 1 to 13 of them (the rule of the names of e-invoice files).
    static QString invalidVatItem() {
        return QStringLiteral("Partita IVA Non Valida (solo lettere e cifre, al massimo 13)");
    }

protected:
    QStringList furtherMissingItems() const override;
    QVariant writeRecord(const QVariantMap& values, const QVariant& id) override;

private:
    QString checkDuplicate(const char* column, const QString& label);
};

// Colours of the invoices and due-dates pages.
QColor docTypeColor(const QString& tipoDoc);      // green, red or yellow
QColor companyColor(const QString& colore);       // invalid when unset or "clWindowText"

// What a document adds to its party's turnover, as the customers tab counts
// it: an invoice its total, a credit note minus its total, anything else (a
// delivery note, which its invoice counts again) nothing.
Decimal turnoverShare(const QString& tipoDoc, const Decimal& total);

// The three-letter month of the due-dates page ("GEN" to "DIC").
QString meseBreve(int month);

class TfrmCliFor : public EditorForm {
    Q_OBJECT
public:
    explicit TfrmCliFor(QWidget* owner);

    qint64 cliForID = 0;
    CliForLogic logic;

    QLineEdit *eCodice, *eDescrizione, *eNomeBreve, *DBEdit11, *eComune, *eCAP, *eProvincia, *ePiva, *eCF, *eSDI,
        *eMail, *ePEC, *eTelefono, *eCell, *eReferente, *ePercSconto;
    QLineEdit *eDenominazioneDD, *eIndirizzoDD, *eCapDD, *eLocalitaDD, *eProvinciaDD, *eBanca, *eFiliale, *eIban;
    QTextEdit* eNote;
    QComboBox *cbTipo, *cbNazione, *cbComune, *cbPagamento;
    QLabel *lbLocalita, *lbCAP, *lbProv, *lbComune, *lbFatturato, *lbSaldo;
    QTabWidget* pgRiepiolgo;
    QTableWidget *dbgDoc, *dbgScad;
    land::AziendaPriceList* listino;
    QPushButton *btAnnulla, *btConferma;

    void syncControls();
    void showLocality();
    // The invoices and due dates of the party, with the totals.
    void loadDocuments();
    QList<QString> docNumbers;     // NUMERO_DOC_INTERNO of each invoices row
    QList<QString> scadNumbers;    // of each due-dates row

protected:
    QVariant recordId() const override { return cliForID; }
    void showEvent(QShowEvent* e) override;
    // The window keeps the shared window state.
    void changeEvent(QEvent* e) override;

private:
    void build();
    bool m_opened = false;
    bool m_syncing = false;
};

int openCliFor(const OpenRequest& request);
void registerCliForQueries(DBData& data);
void registerCliForListQueries(DBData& data);

} // namespace orv::registries
