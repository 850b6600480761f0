#pragma once
// What the "Documenti" tab of the accounting window reads, computes and
// writes, without a screen: the register of documents (one row per
// document, with paid, residual and equipment flag), its totals and cell
// colours, the one routine that deletes a document with everything linked
// to it, and the CSV export of the register.
#include "base/Decimal.h"
#include "data/StoredFigure.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace orv {
struct NamedQueryDef;
class NamedQuery;
}

namespace orv::accounting {

// The ten types of the register, and the four that carry payments.
QStringList registerTypes();
QStringList accountingTypes();

struct DocumentFilter {
    QString tipoDoc;            // empty: the types of the toggle
    bool tuttiDocumenti = true; // toggle on: the ten types, off: the four accounting ones
    QVariant azienda;           // null: every company
    QVariant causale;           // null: every reason
    QVariant cliFor;            // null: every customer/supplier
    QDate da, a;                // document-date range, both ends included
};

// The register's statement: code constants only, every value a bound
// parameter (binds receives them, the account included).
QString documentsSql(const DocumentFilter& f, QVariantMap& binds);

// The residual of a register row (TOT_RESIDUO): the document's total less
// what was paid (a NULL paid amount is nothing paid), for invoices and credit
// notes only (NULL for the other types and a NULL total).
QVariant documentResidual(const QVariant& tipoDoc, const QVariant& totale, const QVariant& pagato);
// The equipment flag of a register row (ATR): "SI" when a line of the
// document names a machine (CON_ATR 1), else "NO".
QVariant documentEquipmentFlag(const QVariant& conAtr);

// The register's query "SQLDoc" (the tab rebuilds its statement by the
// filter), with its computed columns TOT_RESIDUO and ATR (above) and XML_FE:
// the e-invoice's state (einvoice::EInvoiceStates), made once for each read
// of rows.
NamedQueryDef documentsQuery();

// Each total is exact and whole, also where a document's figure is past
// what the program computes with: no document is left out of it.
struct DocumentTotals {
    int documenti = 0;
    db::FigureTotal imponibile, imposta, totale, pagato, residuo;
};
// Sums of the register's rows (as read by documentsSql).
DocumentTotals documentTotals(const QList<QVariantMap>& rows);
// The same over the rows a query read, without copying them.
DocumentTotals documentTotals(const NamedQuery& q);
// The register's rows, read at once, their residual and flag made as the
// query's.
QList<QVariantMap> readDocuments(const DocumentFilter& f);

// The font colour of a cell of the grid; field is the column's field.
QColor documentCellColour(const QString& field, const std::function<QVariant(const QString&)>& row);

// The refusal shown for a document whose e-invoice was sent.
QString sentToAgencyText();
// The delete question for the register's row.
QString askDeleteDocumentText(const QVariantMap& row);

// Deletes the document with this internal number: its lines and due dates,
// the billing marks of the hours, contractor works and treatments billed
// into it, and the links of the app events billed or imported into it; all
// in one unit of work (inside an open unit, under its savepoint). Answers
// how many lines went: 0 when the account has no such document (gone, or
// another account's), and then nothing is touched. Throws DbError; nothing
// is changed then.
int deleteDocument(const QString& nDocInterno);
// The message of a delete that found no document.
QString nothingDeletedText();

// The register's delete: refuses a sent document, asks, deletes. True when
// the document was deleted (and committed).
bool eliminaDocumento(const QVariantMap& row);

// The courtesy mail of a document's PDF: sender and recipient (the
// company's and the party's EMAIL), subject, body and the attached file.
struct DocumentMail {
    QString from, to, subject, body, attachment;
};
DocumentMail documentMail(const QVariantMap& row);
// The question asked before mailing a document already mailed.
QString askMailAgainText(const QVariantMap& row);
// "INVIA MAIL RIEPILOGO": prints the PDF, shows the mail (show, or the
// program's mail dialog) and, when it was sent, stamps INVIATO_PDF with today
// on every line of the document. True when the mail was sent and stamped.
bool mailDocumento(const QVariantMap& row, QWidget* owner = nullptr,
                   const std::function<bool(const DocumentMail&)>& show = {});

// Tmp/<name> of the export: the party's shown name + "_" or
// "Tutti_Cli_For_", then the dates as dd.mm.yyyy and "_.csv".
QString exportFileName(const QString& cliForName, const QDate& da, const QDate& a);
// Writes the register's rows; progress gets "n di total". False when
// nothing was written (no rows, an input/output error).
bool exportDocuments(const QList<QVariantMap>& rows, const QString& cliForName, const QDate& da, const QDate& a,
                     const std::function<void(const QString&)>& progress = {});

} // namespace orv::accounting
