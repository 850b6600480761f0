#pragma once
// Invoicing from the TERZISTI tab of the accounting window: the popup
// pmFatturaTER ("CREA FATTURA - CHIUDI LAVORAZIONI") and the interface of
// the invoicing routine creaFatturaTER that its three items call.
//
// The routine itself (document lines, links of the billed rows, the entry
// form) is CreaFatturaTER (CreaFatturaTER.h), installed when the
// contractors area registers; the tab only hands it everything it needs in
// one request.
#include "CountsStatement.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qnamespace.h>

class QMenu;
class QWidget;

namespace orv::contractors::billing {

// The modes of the popup's three items.
inline const QString kModoSelezione = QStringLiteral("SELEZIONE");
inline const QString kModoVoceUnica = QStringLiteral("VOCE UNICA");
inline const QString kModoChiudi = QStringLiteral("CHIUDI LAVORAZIONI");

inline const QString kMultiAzNonDisponibile = QStringLiteral("Operazione NON disponibile in modalità MULTIAZIENDA.");

// What creaFatturaTER is given: the tab's counts and their statement, the
// selection, the companies, the period, the document date and the discount.
//
// The routine's contract, as the tab relies on it:
// - no counts lines: "Nessuna Selezione Valida", nothing written;
// - the customer is the ANACLIFOR record whose CODICE is codiceAzDove; when
//   there is none it offers to create it from the company; missing payment
//   terms, companies or customer are refused with "Ci sono delle
//   Informazioni Mancanti" and the list of what is missing;
// - selected lines that are not valued ("NON VAL") or whose quantity is not
//   above 0 are counted and the user asked "Vuoi Proseguire Comunque ?";
// - after "VUOI EMETTERE LA FATTURA ?" (modes SELEZIONE and VOCE UNICA) or
//   "VUOI CHIUDERE LE LAVORAZIONI ?" (mode CHIUDI LAVORAZIONI) it takes the
//   lines flagged "1" in the selection as the grid read them, writes one
//   document of type "FATTURA" or "CHIUSURA LAVORI" dated dataFattura (one
//   line per counts
//   line, or one line of a chosen work type priced at the total in mode VOCE
//   UNICA), carries a discount that is neither empty nor "0" into
//   PERC_SCONTO and SCONTO_EURO (with a percentage each line's amount is
//   discounted once, to the cent, and its unit price is that amount over its
//   quantity: rigaScontata), links every counted source
//   row to the document (NDOC_INT_TER, NUMERO_DOC_INTERNO for app events),
//   all in one unit of work with the document entry form, which the user
//   confirms or cancels;
// - inside that unit, with the source rows held by their links, it counts
//   them again with the filters of the grid: when a ticked line no longer
//   gives what the grid showed (a row billed or deleted meanwhile, moved to
//   another company, place or period, a quantity, unit or price changed) it
//   tells kDatiCambiati (read the list again) and leaves nothing written;
//   a database error ("Errore " and its text) does the same;
// - afterwards the window's documents, due dates, counts and items are read
//   again (refresh below).
struct RichiestaFattura {
    QString modo;                         // kModoSelezione, kModoVoceUnica or kModoChiudi
    QList<ConteggioRiga> righe;           // the counts of the last run, in the grid's order
    CountsStatement conteggi;             // their statement with its markers, without the order
    ConteggiFiltri filtri;                // the filters of that run, to count the lines again
    QList<qint64> idsAziDove;             // and its worked-for companies
    Vista vista = Vista::Dettagliata;     // detailed lines carry place and plot notes
    QStringList slConteggioCheck;         // the selection (voceSelezione entries)
    qint64 aziendaChe = 0;                // own company that issues the document
    QString nomeAzChe;
    qint64 aziendaDove = 0;               // company worked for
    QString nomeAzDove;
    QString codiceAzDove;                 // its CODICE: the customer record
    QDate daData, aData;                  // the period of the counts
    QDate dataFattura;                    // dtpDataFatturaTER
    QString scontoPerc = QStringLiteral("0");    // eScontoPercTER
    QString scontoEuro = QStringLiteral("0");    // eScontoETER
    std::function<void()> refresh;        // reads the window's lists again afterwards
    std::function<void(const QString&)> info;   // lbInfoTER: progress ("n di m") and the last billing
    QWidget* owner = nullptr;
};

// The invoicing routine. Until one is installed, calling it tells the user
// that invoicing is not available yet and does nothing.
using RoutineFattura = std::function<void(const RichiestaFattura&)>;
void setCreaFatturaTER(RoutineFattura routine);   // null: none
bool creaFatturaTERInstallata();
void creaFatturaTER(const RichiestaFattura& richiesta);

inline const QString kFatturazioneNonDisponibile =
    QStringLiteral("La creazione della Fattura da TERZISTI non è ancora disponibile.");

// The popup: the title item "CREA FATTURA - CHIUDI LAVORAZIONI" (no action)
// and its three items, each passing its mode to crea:
//   miCreaFatturaTERComeSelezione          "- Come da Selezione"                               SELEZIONE
//   miCreaFatturaTERVoceUnica              "- Sintetica (Lavorazione Unica)"                   VOCE UNICA
//   ChiudiLeLavorazioniSenzaFarelaFATTURA1 "- Chiudi Le Lavorazioni  (Senza Fare la FATTURA)"  CHIUDI LAVORAZIONI
QMenu* pmFatturaTER(QWidget* parent, const std::function<void(const QString& modo)>& crea);

// The "CREA FATTURA" picture released: with "Multi AZ" ticked the message
// kMultiAzNonDisponibile; otherwise, left button only, the point 250 pixels
// left of and 100 above the pointer where the popup opens. nullopt: no popup.
std::optional<QPoint> imgCreFattTERMouseUp(bool multiAz, Qt::MouseButton button, const QPoint& globalPos);

} // namespace orv::contractors::billing
