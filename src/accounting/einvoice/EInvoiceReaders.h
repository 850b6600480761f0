#pragma once
// Reading a supplier's FatturaPA file: one parse per file, then typed records
// for the two parties, the lines, the payment instalments, the VAT summary and
// the document header. Each record also renders its ";" line, fields in the
// fixed order the import and older callers know.
//
// The file comes from outside: it is read without network access, without
// DTDs or entity expansion, and only up to a size cap. Elements are matched
// by local name, so inner elements written with a prefix read as well.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace orv::accounting::einvoice {

// Files above this size are refused before they are parsed.
inline constexpr qint64 kMaxInvoiceFileBytes = 5 * 1024 * 1024;

struct PartyRecord {
    QString idPaese, idCodice, codiceFiscale, denominazione, regimeFiscale, indirizzo, cap, comune, provincia,
        telefono, email;
    QStringList fields() const;
    QString line() const;
};

struct LineRecord {
    QString numeroLinea, descrizione, quantita, unitaMisura, prezzoUnitario, scontoTipo, scontoPercentuale,
        prezzoTotale, aliquotaIva;
    QStringList fields() const;
    QString line() const;
};

struct PaymentRecord {
    QString modalita, scadenza, importo, iban, abi, cab, condizioni;
    QStringList fields() const;
    QString line() const;
};

struct SummaryRecord {
    QString aliquotaIva, imponibile, imposta, esigibilita;
    QStringList fields() const;
    QString line() const;
};

struct HeaderRecord {
    QString tipoDocumento, divisa, data, numero, importoTotale, causale;
    QStringList fields() const;
    QString line() const;
};

// First element, depth first, parents before children, children in document
// order, whose local name equals name regardless of case; nullptr when none.
_xmlNode* RecursiveFindNode(_xmlNode* start, const QString& name);

// One FatturaPA file, parsed once. When the file cannot be read, is larger
// than the cap, is not well formed or declares a DTD, ok() is false and
// error() says why ("Il file non è un documento XML leggibile: ..."); every
// reader then gives empty results.
class FatturaPAFile {
public:
    explicit FatturaPAFile(const QString& path);
    ~FatturaPAFile();
    FatturaPAFile(const FatturaPAFile&) = delete;
    FatturaPAFile& operator=(const FatturaPAFile&) = delete;

    bool ok() const { return m_doc != nullptr; }
    QString error() const { return m_error; }
    // How many invoice bodies the file holds.
    int bodyCount() const;

    // The buyer and the seller; each is empty when missing from the file.
    void getanaAZIeFOR(std::optional<PartyRecord>& buyer, std::optional<PartyRecord>& seller) const;
    std::vector<LineRecord> getDettaglioLineeFE() const;
    std::vector<PaymentRecord> getDettaglioPagamentiFE() const;
    std::vector<SummaryRecord> getDatiRiepilogoFE() const;
    // Empty when the first DatiGenerali holds no DatiGeneraliDocumento.
    std::optional<HeaderRecord> getDatiTestaFE() const;

private:
    _xmlNode* root() const;
    _xmlDoc* m_doc = nullptr;
    QString m_error;
};

} // namespace orv::accounting::einvoice
