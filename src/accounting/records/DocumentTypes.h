#pragma once
// The kinds of accounting document (DOCUMENTI_GEST.TIPO_DOC) and what each
// one means for numbering, stock and due dates; the kind of a document line.
// Read by the checks, the numbering and every form that writes documents.
#include <QList>
#include <QString>
#include <QVariant>

namespace orv::accounting {

// Who gives a document its number.
enum class NumberKind {
    Own,        // the company's own progressive number, per series and year
    Supplier    // the supplier's number, typed from the paper
};

// What a line of the document does to stock when it moves stock.
inline constexpr const char* kCarico = "+ CARICO";
inline constexpr const char* kScarico = "- SCARICO";
inline constexpr const char* kNonMovimenta = "NON MOVIMENTA";

struct DocumentType {
    QString tipo;          // "FATTURA", "FATTURA FOR", ...
    QString meaning;       // what it is, in words
    NumberKind number = NumberKind::Own;
    QString stockAction;   // kCarico, kScarico, or kNonMovimenta when it never moves stock
    bool dueDates = false; // the document has a due-date schedule
};

// The eleven document types, in their order.
const QList<DocumentType>& documentTypes();
// The type's row; nullptr for a text that is no document type.
const DocumentType* documentType(const QString& tipo);
// Own-numbered: every type but the three supplier types. False for a text
// that is no document type.
bool isOwnNumbered(const QString& tipo);
// The stock action of a line of the type: its stock action when the line
// moves stock ("Magazzino" ticked), else "NON MOVIMENTA"; "PROFORMA" and
// "CHIUSURA LAVORI" never move stock.
QString stockActionFor(const QString& tipo, bool movesStock);

// The types the date-order and number/date checks look at.
bool isDateOrderedType(const QString& tipo);

// The kind of a line by the first link set in the order item, product,
// fertiliser, work type: "ARTI", "FITO", "FERTI", "LAVO"; empty when none is
// set. A null or 0 value is not set.
QString lineKind(const QVariant& articolo, const QVariant& fito, const QVariant& ferti, const QVariant& tipoLavo);

} // namespace orv::accounting
