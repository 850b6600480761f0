#pragma once
// The invoicing routine of the TERZISTI tab: turns the ticked counts lines
// into one document for the company worked for (an invoice, or a closing
// document that closes the works without billing them) and links every
// counted source row to it. The lines, the links and the totals are written
// inside the document entry form's unit of work, so that the form's
// confirmation keeps them together and any other way out drops them all.
#include "Invoicing.h"

#include "base/Decimal.h"
#include "base/LineMoney.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orv {
class Prompter;
}

namespace orv::contractors::billing {

// A work type the single line of mode VOCE UNICA can be billed as.
struct TipoLavoroFattura {
    qint64 id = 0;
    QString nome;
    QString tipoEsenzioneIva;
    Decimal aliva;
};

// The chooser of that work type: shown with the work types, it answers the
// chosen item as the chooser does ("id;rate;exemption;name"), or an empty
// text when nothing was chosen.
using SceltaLavorazione = std::function<QString(const QList<TipoLavoroFattura>& tipi, QWidget* owner)>;
void setSceltaLavorazione(SceltaLavorazione chooser);   // null: the chooser dialog

// Opens the document entry form on a document ("MODIFICA", label "Fattura
// da TERZISTI", stock off), running lavoro inside its unit of work first.
// What lavoro throws comes back out, nothing of it kept.
using ApriDocumento = std::function<void(const QString& nDocInterno, const std::function<void()>& lavoro, QWidget* owner)>;
void setApriDocumento(ApriDocumento opener);   // null: the opener "accounting.document"

// One document line as it is written: its money made once (LineMoney), the
// rest of its columns beside it.
struct LineaDocumento {
    QString um;
    QString periodoRif;
    std::optional<qint64> tipoLavo;
    std::optional<qint64> articolo;
    QString descrizione;
    QString azione = QStringLiteral("NON MOVIMENTA");
    // Quantity, its text (hours "h:mm"), the agreed price, discount and amount.
    LineMoney money;
    QString tipoEsenzioneIva;
    Decimal aliquota;
    QString note;
    // The work and its place, as a refusal names the line.
    QString riga;
};

// The texts of the routine.
inline const QString kNessunaSelezione = QStringLiteral("Nessuna Selezione Valida");
// The ticked lines no longer give what the grid showed.
inline const QString kDatiCambiati =
    QStringLiteral("Le lavorazioni selezionate sono cambiate dopo la lettura:\r\n"
                   "righe modificate, spostate o già fatturate da un'altra operazione.\r\n\r\n"
                   "Nessun documento è stato creato.\r\n"
                   "Premi \"REFRESH RIEPILOGO\" per leggere di nuovo la lista.");
inline const QString kNessunaLavorazionePresente = QStringLiteral("Nessuna Lavorazione Presente");
inline const QString kNessunaLavorazioneScelta = QStringLiteral("Non è stata selezionato nessuna Lavorazione.");

// A counts line counts as ticked when its entry flagged "1" is in the
// selection.
bool selezionata(const ConteggioRiga& riga, const QStringList& slConteggioCheck);
// The warning about the ticked lines not valued or of quantity 0 or less;
// empty when there is nothing to warn about.
QString avvisiSelezione(const QList<ConteggioRiga>& righe, const QStringList& slConteggioCheck);
// The confirmation question of the mode.
QString domandaConferma(const RichiestaFattura& r);
// A counts line as the document holds it (LineMoney::counted). With a
// percent discount (neither empty nor "0") the line's exact amount is
// discounted and rounded once to the cent, and its unit price is that
// amount's exact share per unit (the amount less the discount over the
// quantity, a quantity of 0 counting as 1) to the document's four
// decimals; otherwise the line's price and amount. A discount never charges more than no discount. The tab's taxable
// total is the sum of these amounts, so that the document charges what the
// tab showed.
struct RigaScontata {
    Decimal prezzo;
    Decimal importo;
    Decimal prezzoPieno;
};
RigaScontata rigaScontata(const ConteggioRiga& riga, const QString& scontoPerc);
// The document line of a counts line (modes SELEZIONE and CHIUDI
// LAVORAZIONI), without its tax. Its quantity is written as the document
// form writes it ("4", "2,50"; hours stay "h:mm"). Its texts are whole:
// testoRifiutato tells whether the document can hold them.
LineaDocumento lineaDa(const ConteggioRiga& riga, const RichiestaFattura& r);
// A line's period: the months whole when they fit the document's PERIODO_RIF
// column, otherwise its first and last month.
QString periodoAdattato(const QString& annoMese);
// The refusal of a line with a text its column cannot hold (the unit, the
// description, the notes, the period, the quantity), naming the line (its
// work and place, else its description) and the field; empty when all fit.
QString testoRifiutato(const LineaDocumento& l);

class CreaFatturaTER {
public:
    explicit CreaFatturaTER(Prompter* prompter = nullptr);

    enum class Esito {
        Annullato,   // refused or stopped before anything was written
        Rifiutato,   // stopped while writing: everything rolled back
        Documento    // the document form was shown on the written document
    };
    Esito esegui(const RichiestaFattura& r);

    // The document key of the last run that got one (empty otherwise).
    const QString& nDocInterno() const { return m_nDocInterno; }

private:
    Prompter& prompter() const;
    bool preliminari(const RichiestaFattura& r);
    std::optional<TipoLavoroFattura> sceltaVoceUnica(const RichiestaFattura& r);
    void scrivi(const RichiestaFattura& r, const std::optional<TipoLavoroFattura>& voce, qint64 chiave);

    Prompter* m_prompter = nullptr;
    qint64 m_cliente = 0;
    qint64 m_pagamento = 0;
    QString m_nDocInterno;
};

// The routine the popup's items call (installed by the contractors area).
void creaFatturaTERRoutine(const RichiestaFattura& r);

} // namespace orv::contractors::billing
