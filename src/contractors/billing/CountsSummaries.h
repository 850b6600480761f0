#pragma once
// The three summaries of the counts of the TERZISTI tab: the balance per
// company, the work and materials per company and per place. They print the
// counts of the tab's filters with the lines the user left out of the
// selection removed, in the order of the summary.
#include "CountsStatement.h"

#include <QString>

class QWidget;

namespace orv::contractors::billing {

class BillingTabLogic;

inline const QString kSaldoAziende = QStringLiteral("SALDO AZIENDE");
inline const QString kRiepilogoPerLuogo = QStringLiteral("RIEPILOGO PER LUOGO");
inline const QString kRiepilogoPerAzienda = QStringLiteral("RIEPILOGO PER AZIENDA");

inline const QString kLayoutSaldoAziende = QStringLiteral("VerificaLavorazioniTERSintAZ.rtm");
inline const QString kLayoutPerAzienda = QStringLiteral("VerificaLavorazioniTERSint.rtm");
inline const QString kLayoutPerLuogo = QStringLiteral("VerificaLavorazioniTER.rtm");

inline const QString kNessunRecordTrovato = QStringLiteral("Nessun Record Trovato");

// The order of a summary (columns 1..36 of the counts): the place by id in
// the detailed view, by its names otherwise.
QList<int> ordineRiepilogo(const QString& modo, Vista vista);

// The lines of a summary: the counts of the filters ("GET TEXT"), the
// unticked lines of each source left out, in the summary's order. *ok false
// (and no lines) when the selection list is not valid. Throws DbError.
QList<ConteggioRiga> righeRiepilogo(ConteggiTER& conteggi, const QStringList& slConteggioCheck, const QString& modo,
                                    bool* ok = nullptr);

// Prints a summary. nomefile: the PDF to write (empty: none); anteprima
// "TRUE": the preview; modulo: the layout (empty: the per-place one).
// Refused with "Nessun Record Trovato" when the counts grid is empty; a
// database or layout error is told. True when printed.
bool stampaRiepilogoLavoTER(BillingTabLogic& logic, const QString& nomefile, const QString& anteprima,
                            const QString& modulo, const QString& modo, QWidget* parent = nullptr);

// The summary written as the attachment of the summary mail (no preview).
bool creaAllegatoMailTER(BillingTabLogic& logic, const QString& templateName, const QString& modo,
                         QWidget* parent = nullptr);

// The period and companies of the tab as one line for the summaries' heading.
QString descrizioneFiltri(const BillingTabLogic& logic);

} // namespace orv::contractors::billing
