#pragma once
// Where the e-invoice files lie and how they are named: the folders by year
// and own company under "FattureElettroniche" (CLIENTI for the files the
// program writes, FORNITORI for suppliers' files), the file names, and the
// shipped FatturaPA schema and display stylesheet. Used by the writer, the
// sending from the documents register and the readers of e-invoice files.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace orv::accounting::einvoice {

// The two kinds of e-invoice folder of a company and year.
inline const QString kClienti = QStringLiteral("CLIENTI");
inline const QString kFornitori = QStringLiteral("FORNITORI");
// The display stylesheet's name inside every e-invoice folder.
inline const QString kStylesheetName = QStringLiteral("fatturapa_v1.2.xsl");

// The empty text for a null value, else the value as text.
QString valueTOStrCheckNull(const QVariant& value);

// The progressive part of the file name: five letters or digits, the
// internal number's digits up to 99999, above it a capital and four base-36
// characters ("A0000" for 100000).
QString progressivoFile(qint64 nDocInterno);
// "IT" + VAT number + "_" + the progressive part + ".xml".
QString getNomeFileSDI(const QString& partitaIva, qint64 nDocInterno);

// The folder kind of a document type: CLIENTI for "FATTURA" and "NOTA
// CREDITO", FORNITORI for "FATTURA FOR" and "NOTA CREDITO FOR", else empty.
QString folderKindForType(const QString& tipoDoc);

// The e-invoice folder of an own company (ID as text) for the kind and the
// year of the date, ending in "/": FattureElettroniche/<year>/IT<VAT>_<short
// name>/<kind>/ under the working folder, the company part reduced to a safe
// file name. What is missing is created, and the folder gets a copy of the
// display stylesheet when it has none (an existing copy is kept). Empty for
// a company that is not an own company of the account, or another kind.
QString getCreateFolderFE(const QString& companyId, const QString& kind, const QDate& date);

// The same path without creating anything (empty as above).
QString folderFE(const QString& companyId, const QString& kind, const QDate& date);

// The e-invoice folders of every own company of the account, read in one
// statement: for a list of many documents, whose paths then cost no
// statement each.
class OwnCompanyFolders {
public:
    OwnCompanyFolders();
    // As folderFE, from what was read.
    QString folderFE(const QString& companyId, const QString& kind, const QDate& date) const;

private:
    QHash<qint64, QString> m_names;   // company id -> its folder's name
};

// The shipped FatturaPA 1.2.2 schema (local copy, no network) and the
// ordinary-invoice display stylesheet.
QString shippedSchemaPath();
QString shippedStylesheetPath();

} // namespace orv::accounting::einvoice
