#pragma once
// The import of a supplier's e-invoice (an XML file or a signed envelope) as
// a purchase document: the buyer among the own companies, the seller among
// the account's parties (created on request through the customer editor),
// the item (and equipment) to charge, the document number, the duplicate
// check, the payment terms with the file's instalments, then one document
// row per invoice line written inside the document entry form's unit of
// work, so that confirming the form keeps the import and cancelling it drops
// every row. A file whose VAT summary differs from its lines within what the
// exchange accepts keeps its figures, the last line of each rate carrying
// the difference, and the user is told which line carries which difference
// before anything is stored. Everything it asks goes through the prompter
// and the hooks below; the window wires them to its dialogs, tests script
// them.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv::accounting::einvoice {

struct PartyRecord;

inline const QString kNotConverted = QStringLiteral("Conversione NON Riuscita");
inline const QString kSeveralInvoices = QStringLiteral("Il file contiene più fatture: importazione non supportata.");
inline const QString kNoLines =
    QStringLiteral("Il file non contiene righe di dettaglio (DettaglioLinee): nessun documento importato.");
inline const QString kNoInvoiceBody = QStringLiteral("Il file non contiene il corpo della fattura: importazione impossibile.");
inline const QString kNoItems = QStringLiteral("Nessuna Articolo Presente");
inline const QString kNoEquipment = QStringLiteral("Nessuna Attrezzatura Presente");
inline const QString kSupplierCancelled = QStringLiteral("Inserimento FORNITORE Annullato");
inline const QString kBadNumber = QStringLiteral("Numero non valido.");
inline const QString kNoTerms = QStringLiteral("Nessuna Pagamento Presente");
inline const QString kNoTermsChosen = QStringLiteral("Non è stata selezionato nessun Pagamento.");
// The item charged when the user chooses none ("GENERICO XML").
inline constexpr qint64 kGenericXmlItem = 914;
inline constexpr qint64 kSupplierInvoiceReason = 900;
inline constexpr qint64 kNewSupplierTerms = 902;

// One choice the import asks for: a caption, an explanation, the items
// (value, text) and the one shown first (-1: the empty item).
struct Selection {
    QString caption;
    QString text;
    QList<QPair<QString, QString>> items;
    int preselected = -1;
};

// The word of a payment method code ("MP05" "bonifico"), empty for others.
QString paymentMethodWord(const QString& code);
// A number as the file writes it ("1234.50"): exact, whatever the locale;
// nothing for any other text ("110,00", "1.1e2", more than 13 integer
// digits): an amount that cannot be read is never taken as zero. Rounded
// once, half away from zero, from the file's text to `decimals` (0..4; a
// quantity to its column's decimals, never through four first).
std::optional<Decimal> fileAmount(const QString& text, int decimals = Decimal::kScale);
// The longest seller's VAT number the party register keeps.
inline constexpr int kMaxSupplierVat = 13;
// A seller's VAT number fit to be stored and named in files: letters and
// digits only, 1 to kMaxSupplierVat of them (the party register's rule,
// PlainVat).
bool plainSupplierVat(const QString& idCodice);
// A VAT number made comparable: no blanks, capitals, no country prefix.
QString normalVat(const QString& vat);
// A line's quantity as the document keeps it (QTA_STR): the file's number
// in Italian form with every decimal it has ("2,50", "0,12345678"), "1"
// when the line gives none.
QString lineQuantityText(const QString& quantita);
// The refusals of a line's texts longer than the document's columns keep
// (a limit below 1: any length), one for each, naming the line (`where`)
// and the file's element; empty when both fit.
QStringList overlongLineTexts(const QString& where, const QString& descrizione, const QString& quantityText,
                              int descrLimit, int qtaLimit);

class EInvoiceImport {
public:
    // The chosen item's value, empty for none or a cancelled dialog.
    std::function<QString(const Selection&)> choose;
    // The customer editor on the new supplier row (its ID); true when the
    // user confirmed it.
    std::function<bool(qint64 supplierId)> editSupplier;
    // The document entry form in "MODIFICA" on nDocInterno, labelled
    // "Fattura da XML"; writeRows must run inside its unit of work before it
    // reads the document.
    std::function<void(const QString& nDocInterno, const std::function<void()>& writeRows)> openEntryForm;

    // The whole import of the chosen file. False when it stopped (its
    // message told); true once the entry form was shown.
    bool run(const QString& chosenFile);

    // What the last run found and wrote.
    QString nDocInterno;
    qint64 azienda = 0, supplier = 0, item = 0, equipment = 0, terms = 0;
    QString info;   // "ULTIMO INSERIMENTO:  Fattura da XML n. ..."

private:
    // Writes the new supplier and opens it in the editor, in one unit of
    // work kept only when the editor is confirmed; its ID, else 0.
    qint64 addSupplier(const PartyRecord& seller);
};

} // namespace orv::accounting::einvoice
