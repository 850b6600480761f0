#pragma once
// The load and unload documents of the field notebook: the document lines
// (DOCUMENTI_GEST) that carry a plant-protection product or a fertiliser,
// their filters and colours, the guard of a sent document, the delete of a
// whole document through the accounting register's one delete (a service of
// the registry), the entry form through its opener, and the price fill of
// the supplier delivery notes from the product registries.
#include "base/Decimal.h"
#include "toolkit/grids/GridRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

namespace orv::products::docs {

// The product lookup's fertiliser keys are offset by this.
inline constexpr qint64 kFertiOffset = 10000;

// The filter of the list.
struct DocFilter {
    QDate da, a;              // DATA_DOC, both ends included
    qint64 azienda = 0;       // 0: every company
    qint64 prodotto = 0;      // the lookup's key: a product id, or a fertiliser id + kFertiOffset; 0: any
    QString prodottoText;     // the lookup's text, which ends " (FI)" or " (FE)"
    QString kind;             // "", "FITO", "FERTI"
    QString tipoDoc;          // empty: any
    QString numeroDoc;        // empty: any
};

// The product lookup (SQLFitoFerti): ID, DESCRIZIONE of the account's
// products (" (FI)") and fertilisers (ID + 10000, " (FE)"), by name.
QList<QVariantMap> productLookup();
// The list's statement (SQLDoc) and its bound values.
QString linesSql(const DocFilter& f, QVariantMap& binds);
// The account's distinct document numbers, after an empty entry.
QStringList documentNumbers();
// The document types of the type filter, the first empty.
QStringList typeChoices();

// A sent document (INVIATO_XML set) is neither changed nor deleted.
inline QString sentText() { return QStringLiteral("Documento già inviato \r\nall'AGENZIA delle ENTRATE."); }
// True (after the message) when the row's document was sent.
bool inviatoXML(const QVariantMap& row);
// The delete question of the row's document.
QString deleteQuestion(const QVariantMap& row);
// Deletes the row's whole document after the question, through the
// accounting register's delete (its lines, due dates, and the hours,
// treatments, contractor works and app events billed into it, in one unit
// of work). A line without an internal number deletes nothing. True when
// deleted.
bool deleteDocument(const QVariantMap& row);
// Opens the document entry form (insert, or edit of the row's document);
// a sent document is refused first. True when the form was opened.
bool openDocument(const QVariantMap& row, bool insert, QWidget* owner);
// Previews the print of the row's document ("Nessun Record Selezionato"
// without a row).
bool stampaDocumento(const QVariantMap& row, QWidget* owner);

// The price fill of the supplier delivery notes ("DDT FOR") of the account
// from the registries' costs: "TUTTI" every line, else those without a
// price; totals of every such document in the range recomputed. A product
// without a cost keeps its lines' prices. One transaction in exact
// decimals. The questions and dates are asked through the prompter; the
// lines changed, or -1 when stopped or failed.
int AggiornaPrezziDoc(const QString& modo);
// The same without questions.
int fillPrices(bool all, const QDate& from, const QDate& to);

// Font colours of the list by field: "Azione" green for "+ CARICO", red for
// another action; "Tipo Documento" red for a supplier type, else green;
// "Tipo" green for a fertiliser, red for a product; "Azienda" in the
// company's colour.
QColor cellColour(const QString& field, const RowValues& row);
GridRule gridRule();
inline QString gridName() { return QStringLiteral("dbgDocCS"); }

} // namespace orv::products::docs
