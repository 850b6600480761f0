#pragma once
// FatturaPA files checked and shown: validation against the shipped 1.2.2
// schema (local copies, never the network) and the rendering of a file
// through a display stylesheet into HTML. Used by the e-invoice writer, the
// "Modulo Agenzia" print of the documents register, the readers and the
// supplier import (which names each refused element in its message).
#include <QList>
#include <QString>

struct _xmlError;

namespace orv::accounting::einvoice {

// What the XML reader or the schema found wrong, in Italian, with its line
// ("riga 12: "): a refused value names its element and quotes the value
// ("il campo ImportoTotaleDocumento non ammette il valore
// '121999999998.78' (formato non previsto)"); never the reader's own
// (English) text.
QString xmlErrorText(const _xmlError* e);

// One place where the schema refused the file: the element, the text it
// holds (for an element of text only), its line in the file and the record
// it belongs to, named with its number ("DettaglioLinee 1": its NumeroLinea,
// else its place among its like; "DatiRiepilogo 2", "DettaglioPagamento 1")
// or, outside those, by its parent's name; an element out of place (or one
// missing after it) belongs to the element that holds it.
struct SchemaFault {
    int line = 0;
    QString element, value, record;
    bool textOnly = false;
};

struct Validation {
    bool valid = false;
    // The first errors found ("riga 12: ..."), empty when valid.
    QString errors;
    // The first refused elements, in file order.
    QList<SchemaFault> faults;
};

// Checks the file against the schema (the shipped one when schemaPath is
// empty). A file that cannot be read or is not XML is invalid too.
Validation validateFatturaPA(const QString& xmlPath, const QString& schemaPath = {});

// Applies the stylesheet to the file and writes the result to htmlPath.
// Nothing is fetched from the network and the stylesheet may not write
// files. False, with the reason in *error, when anything fails.
bool renderWithStylesheet(const QString& xmlPath, const QString& xslPath, const QString& htmlPath,
                          QString* error = nullptr);

} // namespace orv::accounting::einvoice
