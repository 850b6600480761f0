#pragma once
// What the loans tab ("Mutui - Leasing - Scadenze") of the accounting window
// writes and reads, without a screen: generating, modifying and deleting a
// plan, the rents from the rented plots, the payment state of instalments,
// the shift of due dates, the list of plans with its balances and the
// instalments of one plan. Every write asks first and is one transaction;
// "No" writes nothing.
#include "LoanPlan.h"
#include "data/StoredFigure.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace orv::accounting::loans {

// The plan columns of the entry panel that are not amounts.
struct PlanHeader {
    qint64 azienda = 0;
    QString aziendaNome;        // short name, for the questions
    QString descrizione;
    QVariant cliFor;            // null: none
    QString cliForNome;
    QVariant attrezzatura, podere;   // null: none
    QString tipoDoc;            // empty: none
    QString numeroDoc;          // empty: none
    QDate dataDoc;
    QString periodicita;        // empty: none
    QString nDocInterno;        // the plan being modified; empty for a new one
};

enum class Mode { Inserisci, Visualizza };

struct Outcome {
    bool written = false;
    QString number;          // the internal number written
    QStringList preview;     // the preview box's lines
    QString progress;        // lbProgML at the end
};

// Told before each instalment of a plan is generated, with its text for the
// progress label ("3 di 120").
using InstalmentProgress = std::function<void(const QString&)>;
QString instalmentProgressText(int instalment, int count);

// The questions, word for word.
QString duplicateQuestion(const PlanHeader& h, const QString& kind, const Fine& total, const QDate& start);
QString confirmQuestion(const PlanHeader& h, const QString& kind, const Fine& total, const QDate& start);

// The figures of the entry panel.
enum class PlanFigure { Total, Instalment, Rate, Riscatto, Single };
// Amounts are kept to the cent, as the plan's instalments are made and
// stored; the interest rate to four decimals.
int planFigureDecimals(PlanFigure f);
// The caption that names a figure's field.
QString planFigureCaption(PlanFigure f);
// The refusal of "N. Doc.": not a whole number, or one its column cannot
// hold; empty when it may be stored (or is empty).
QString docNumberRefusal(const QString& typed);
// The refusal of what the plan's columns cannot keep as given (the
// description, "N. Doc.", a figure with more decimals than its field
// keeps); empty when the plan may be written.
QString unstorablePlan(const PlanHeader& h, const PlanEntry& e);
// The refusal of a typed field (`caption`: the instalment, the last
// instalment, the years) whose plan would pass its bounds: the total of
// the instalments a thousand million or more, or, with the years typed,
// more instalments than a plan has. The instalments are those the years
// make when `yearsTyped`, else those of the entry. Empty when it stands.
QString planTotalRefusal(PlanEntry e, const QString& caption, bool yearsTyped);

// Generates the plan of the entry panel: "Visualizza" only fills the
// preview; "Inserisci" checks, asks, and writes the plan under a new
// internal number (a modified plan's old rows go in the same transaction).
Outcome creaMutuo(const PlanHeader& h, const PlanEntry& e, Mode mode, const InstalmentProgress& progress = {});

// Writes a plan's rows under the number inside the caller's transaction:
// an instalment number that already has a row of that plan updates it (its
// payment stays), the others are inserted.
void writePlanRows(const PlanHeader& h, const Plan& p, const QString& number, const QString& years,
                   const QString& rate, const InstalmentProgress& progress = {});

// Deletes every row of the plan after its question; false, told, when the
// account has no row of that plan any more.
bool eliminaPiano(const QString& nDocInterno, const QString& descrizione);

// The payment state of instalments ("ESEGUI" of the payment panel).
enum class Scope { Selezionata, FinoAData, Tutte };
struct PaymentChange {
    bool pagata = true;
    Scope scope = Scope::Selezionata;
    bool tuttiDocumenti = false;
    qint64 rowId = 0;               // the selected instalment
    QString nDocInterno;            // the selected plan
    QString descrizione;
    QDate dataPagamento;            // "Rata Selezionata" with "Pagata"
    QDate finoA;                    // "Rate Fino a Data"
    QString tipo;                   // all documents: a kind, empty for all
    QVariant azienda;               // all documents: a company, null for all
    QString aziendaNome;
};
QString paymentQuestion(const PaymentChange& c);
bool cambiaStatoRate(const PaymentChange& c);

// "SPOSTA DATE": asks the months and the first date, then moves the plan's
// due dates from that date on; a plan ending its instalments on month ends
// keeps month ends.
bool spostaDate(const QString& nDocInterno, const QDate& selectedDue);
// The shift's refusals: no instalment of the plan due from that day on, and
// dates that would leave the years 1 to 9999.
inline QString shiftNothingText(const QDate& from) {
    return QStringLiteral("Nessuna Rata spostata: il piano non ha rate con scadenza dal ") +
           from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" in poi.");
}
inline QString shiftRangeText(int months) {
    return QStringLiteral("Spostamento non possibile: di ") + QString::number(months) +
           QStringLiteral(" mesi le date delle rate uscirebbero dal calendario (anni da 1 a 9999).");
}

// The rents of the rented plots: every group, or the one whose description
// is selectedDescription. One transaction for the whole import.
Outcome importaAffitti(const QString& selectedDescription, bool selectedOnly, const QString& entryDescription,
                       const InstalmentProgress& progress = {});

// ---- The list of plans -------------------------------------------------------
struct ListFilter {
    QVariant azienda, cliFor;       // null: all
    QString direction;              // TIPO_SCADENZA; empty: all
    QString kind;                   // TIPO_INSERIMENTO; empty: all
    enum class Paid { Tutti, Pagati, NonPagati } paid = Paid::Tutti;
    bool vediSaldi = false;
};
QString listSql(const ListFilter& f, QVariantMap& binds);
QList<QVariantMap> listRows(const ListFilter& f);

// Exact and whole, also where an amount is past what the program computes
// with: no loan is left out of them.
struct Balances {
    db::FigureTotal inizialeCapitale, pagatoCapitale, residuoCapitale, inizialeRata, pagatoRata, residuoRata;
};
Balances balancesOf(const QList<QVariantMap>& rows);
// The summary beside the list: one line each, with its colour (invalid: the
// summary's yellow).
struct SummaryLine {
    QString text;
    QColor colour;
};
QList<SummaryLine> balanceSummary(const ListFilter& f, const QList<QVariantMap>& rows);

// The instalments of one plan.
QString detailSql(const QString& nDocInterno, QVariantMap& binds);
QList<QVariantMap> detailRows(const QString& nDocInterno);
// The first instalment of the year in the plan's rows; -1 when none.
int rowOfYear(const QList<QVariantMap>& rows, int year);

// How cells are painted: font colour by column.
QColor listCellColour(const QString& field, const QVariantMap& row, const QDate& today);
QColor detailCellColour(const QString& field, const QVariantMap& row);

// The entry values of a stored plan (loading it into the panel).
struct LoadedPlan {
    PlanHeader header;
    PlanEntry entry;
};
LoadedPlan loadPlan(const QVariantMap& listRow);

} // namespace orv::accounting::loans
