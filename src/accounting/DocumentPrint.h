#pragma once
// Printing of the accounting documents: one routine previews, prints or
// writes to PDF any document of DOCUMENTI_GEST through the report ppDocGest,
// with the layout chosen by the document's type (or the account's own layout
// of the company, fetched from the web storage).
#include "DocumentReads.h"

#include <QByteArray>
#include <QString>

class QWidget;
namespace orv::reports {
struct RenderedReport;
class Report;
}

namespace orv::accounting {

inline const QString kNessunRecordTrovato = QStringLiteral("Nessun Record Trovato");
// The title of a check print starts with this.
inline const QString kStampaDiVerifica = QStringLiteral("*** STAMPA DI VERIFICA ***");

// The standard layouts.
inline const QString kTemplateFornitori = QStringLiteral("DocumentoContabileFor.rtm");
inline const QString kTemplateBaseDDT = QStringLiteral("DDT");
inline const QString kTemplateBaseTerzisti = QStringLiteral("DocumentoContabileTER");
inline const QString kTemplateBaseDocumento = QStringLiteral("DocumentoContabile");

// Prints a document.
//   NDocInterno       the document's internal number; empty: every document
//                     line of the account with TemplateDoc, no due dates,
//                     VAT summary or logos
//   TemplateDoc       the layout file when NDocInterno is empty
//   nomefile          PDF to write (not opened afterwards); empty: none
//   anteprima         print on the report's device (the screen preview)
//   stampaDiVerifica  check print: the title starts "*** STAMPA DI VERIFICA ***"
// No rows: "Nessun Record Trovato" and nothing printed. A layout that cannot
// be read or an output that fails is told with the report engine's message;
// a PDF is written whole or not at all. True when everything asked was done.
bool PrintDocGest(const QString& NDocInterno, const QString& TemplateDoc, const QString& nomefile, bool anteprima,
                  bool stampaDiVerifica, QWidget* parent = nullptr);

// The layout file for a base name ("DocumentoContabile") and a company id:
// the account's own layout of that company when the web storage has it (or
// an earlier download is still there), else the base name + ".rtm".
QString getTemplateDoc(const QString& nomeTemplate, const QString& idAzi);

// The layout of a document type: supplier documents have their own fixed
// layout; "DDT", the documents of customers with a contractor-work price
// list and all others go through getTemplateDoc.
QString documentTemplate(const QString& tipoDoc, bool workPriceList, qint64 azienda);

// The due-dates text: each instalment as "date:   € amount", two on a line
// (a tab between them), pairs separated by three line breaks.
QString dueDatesText(const QList<Instalment>& rows);

// The VAT summary text (CAST_IVA): one line per summary row, the rate (two
// digits) + "%   IMPONIBILE" or the exemption text, then taxable, tax and
// total padded with "." to 10 characters; each line ends with two line breaks.
QString castIva(const QList<VatSummaryRow>& rows);

// The text left-padded with pad to width characters.
QString formatSx(const QString& text, int width = 10, QChar pad = QLatin1Char('.'));

// The logos of a document: the company's first picture (or the program's
// picture when there is none) and the second logo of the accounts listed in
// the settings; both empty for supplier documents (types with "FOR").
struct DocumentLogos {
    QString company;
    QString second;
};
DocumentLogos documentLogos(const QString& tipoDoc, qint64 azienda);

// The print statement: one row per document line of the account (:ACCOUNT),
// of one document (:NDOCINT) when oneDocument; the texts computed here come
// in as the bound values :TITOLO, :CAST_IVA, :SCADENZE, :AZ_NOME_IMG, :FSC_IMG.
QString documentPrintStatement(bool oneDocument);
// The bytes of a logo file for a layout's picture (empty when missing or
// larger than 8 MB).
QByteArray documentPictureBytes(const QString& path);
// Shows a loaded document layout's preview when asked, then, unless the
// preview was abandoned, writes its PDF when a file is named: through a file
// beside the target, so that a failure leaves no half-written file; a failure
// is told.
bool previewAndWritePdf(reports::Report& report, QWidget* parent, bool anteprima, const QString& nomefile);

} // namespace orv::accounting
