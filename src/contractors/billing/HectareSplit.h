#pragma once
// Operators' work valued by hectare on the TERZISTI tab: when the split and
// merge pictures show, and the split of one multi-day work into several
// works by end-of-work dates (ORE_OPERATORI.DATA_FINE_LAVORO), which the
// counts then show as separate lines.
#include "CountsStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace orv::contractors::billing {

// The split ("GENERA PIU' LAVORAZIONI HA") and merge ("UNISCI LAVORAZIONI
// HA") pictures for the current line: both hidden unless "Per Giorno" is
// not ticked, the line comes from OPERATORI, open work and the detailed
// view are chosen and its unit contains "HA"; then the merge picture shows,
// and the split picture too when the line has more than one work day.
struct UnisciDividi {
    bool unisci = false;
    bool dividi = false;
};
UnisciDividi visualizzaUnisciDividi(const ConteggiFiltri& f, const ConteggioRiga* riga);

// Whether a row whose place list is luoghiIds belongs to a counts line
// whose place list is idsLuoghi (empty: every row does). In the detailed
// view a line stands for one place list, so the lists must name the same
// places; in the other views the row's places must all be among the line's.
bool rigaNeiLuoghi(const QString& luoghiIds, const QString& idsLuoghi, Vista vista);

// The day chooser: shows the candidate days with the explanation and
// returns the ticked ones (any order). The program's chooser dialog in its
// date mode unless tests set one.
using SceltaDate = std::function<QList<QDate>(const QString& spiegazione, const QList<QDate>& giorni, QWidget* owner)>;
void setSceltaDate(SceltaDate chooser);   // null: the chooser dialog

// The days of the line's work that carry no end-of-work date yet: operator
// rows of its invoicing company, work type and worked-for company, dated in
// the period, in its places; ascending.
QList<QDate> giorniCandidati(const ConteggiFiltri& f, const ConteggioRiga& riga);

// The split of the current counts line. Closed work is refused ("Record
// già FATTURATO." / "Modifica NON POSSIBILE"); no candidate days: "Nessuna
// Lavorazione Presente"; nothing ticked: "Nessuna Modifica Effettuata.";
// then the question "VUOI CREARE ... LAVORAZIONI PER" and, on Yes, the
// ticked days are written on the open rows of the line's work in one unit
// of work: all of them or, on a failure, none ("Errore " and the reason).
// After the commit the counts are run again (riesegui) and "Modifica
// Completata" is shown. True when the rows were changed.
bool updateLavorazioni(const ConteggiFiltri& f, const ConteggioRiga& riga, const std::function<void()>& riesegui,
                       QWidget* owner = nullptr);

// The merge of the current counts line ("UNISCI LAVORAZIONI HA"): after
// the question "VUOI UNIFICARE LE LAVORAZIONI UGUALI A", the end-of-work
// dates of the line's open operator rows in the period (its company, work
// type, worked-for company and places) are cleared in one statement; billed
// rows are never touched. Then the counts are run again (riesegui) and
// "Modifica Completata" is shown. True when the statement ran.
bool unisciLavorazioni(const ConteggiFiltri& f, const ConteggioRiga& riga, const std::function<void()>& riesegui,
                       QWidget* owner = nullptr);

} // namespace orv::contractors::billing
