#pragma once
// What the hours entry dialog (TfrmOreOperatore) decides and stores without
// a screen. Mode "RISORSE UMANE" writes operator hours (ORE_OPERATORI), mode
// "TERZISTI" hourly contractor works (LAVORAZIONI). The entry side: the day
// totals and costs, the contractor's price look-up, the standard day, the
// checks and questions of a save and the save itself; the list side: its
// rows and totals for a period, its colours, the copy of a row back into
// the entry, the correction of a time and the deletion. Every save,
// correction and deletion is one unit of work, committed before its label.
#include "HoursRegister.h"
#include "HoursRows.h"

#include "base/Decimal.h"
#include "base/OptionDecl.h"
#include "toolkit/editors/FigureLimits.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace orv::workforce {

enum class HoursMode { Operators, Contractors };   // "RISORSE UMANE", "TERZISTI"
HoursMode hoursModeOf(const QString& fromFORM);
inline HoursTable tableOf(HoursMode m) {
    return m == HoursMode::Operators ? HoursTable::Operator : HoursTable::Contractor;
}

// The standard working day, declared once: the option names are the names
// of the edits that show them.
namespace standard_day {
inline constexpr OptionDecl eINMattSTD{"eINMattSTD", OptionScope::Account, OptionKind::Text, "08:00"};
inline constexpr OptionDecl eOUTMattSDR{"eOUTMattSDR", OptionScope::Account, OptionKind::Text, "12:00"};
inline constexpr OptionDecl eOreMatSTD{"eOreMatSTD", OptionScope::Account, OptionKind::Text, "04:00"};
inline constexpr OptionDecl eINPomSTD{"eINPomSTD", OptionScope::Account, OptionKind::Text, "13:00"};
inline constexpr OptionDecl eOUTPomSDR{"eOUTPomSDR", OptionScope::Account, OptionKind::Text, "17:00"};
inline constexpr OptionDecl eOrePomSTD{"eOrePomSTD", OptionScope::Account, OptionKind::Text, "04:00"};
} // namespace standard_day
struct StandardDay {
    QString inMatt, outMatt, oreMatt, inPom, outPom, orePom;
};
StandardDay readStandardDay();
void writeStandardDay(const StandardDay& d);

// The entry side as typed.
struct HoursEntry {
    HoursMode mode = HoursMode::Operators;
    qint64 operatore = 0;          // operatoreID: the operator, or the contractor company
    QString operatoreName;         // as the combo shows it
    qint64 aziendaCheEsegue = 0;
    int tipoLavo = 0;
    QString umSecondaria;          // the work type's secondary unit
    qint64 aziendaDove = 0;
    qint64 addebitareA = 0;        // "TERZISTI"
    QDate data;
    QString in, out, in2, out2;    // "hh:mm" or empty
    QString in3, out3, in4, out4;  // only filled by a copy-back
    QString costoOra = QStringLiteral("0"), retriOra = QStringLiteral("0"), prezzoTerzista = QStringLiteral("0");
    int persone = 1;               // 1 to 20
    int squadra = 1;               // "TERZISTI": 1 is no team
    QString quantita, note;
    QString raggruppa;             // eRaggruppa
    QList<qint64> poderi, appezzamenti, attrezzature, varieta;
    bool varietaPanel = false;     // "TERZISTI" with the nursery register
    qint64 varietaScelta = 0;      // the variety combo's choice
};

// Day totals of the entry side (calcola).
struct DayTotals {
    QString ore, ore2, oreTotGG;   // "hh:mm", empty when a pair is missing
    int minutes = 0;
    QString costoTotGG = QStringLiteral("0"), retriTotGG = QStringLiteral("0"), lbTOT = QStringLiteral("0");
    Decimal costo, retri;          // day cost and pay of one person
};
DayTotals calcola(const HoursEntry& e);

// The contractor's hourly price for a work type (cercaPrezzoTerzista), the
// price as its field shows it (whole, also past what the program computes with).
struct PriceLookup {
    QString label, colour, price;
};
PriceLookup cercaPrezzoTerzista(qint64 contractor, int workType);

// The lines of "Copia Ore Standard" when something is missing; empty when
// the standard day may be copied.
QString missingForStandard(const HoursEntry& e);

// The quantity label of a secondary unit ("Quantità NR", ...); empty: hidden.
QString quantityCaption(const QString& um);

// The figure fields of the entry side.
enum class HoursFigure { CostoOra, RetriOra, PrezzoTerzista, Quantita };
// The caption the field shows on screen ("Costo h", "Retri h", "€/Ora", the
// quantity's caption by the work type's unit).
QString figureCaption(HoursFigure f, const QString& um);
// The column a figure field is stored in (the quantity's by the work type's
// unit).
ColumnRef hoursFigureColumn(HoursMode m, HoursFigure f, const QString& um);
// The entry side's own rules on a figure its field took: a quantity its
// narrow column cannot hold and a negative figure are refused naming the
// field.
TakenFigure checkedHoursFigure(HoursMode m, HoursFigure f, const QString& um, TakenFigure t);
// What a figure field takes: the typed figure at its column's decimals
// (rounded half away from zero, shown so), or the refusal naming the field:
// a text that is not a figure, or one its column cannot hold.
TakenFigure takeHoursFigure(HoursMode m, HoursFigure f, const QString& um, const QString& typed);
// A day's money of the row past what its columns keep, naming the rate's
// field ("Numero troppo grande in «Costo h» ..."); empty when it fits.
QString dayMoneyRefusal(const struct HoursRow& r);
QString dayMoneyRefusal(const struct ContractorWorkRow& r);
// The entry's clock times, each as its field takes it ("8" is "08:00"); a
// text that is no time of day leaves the entry as it was and the refusal
// names the field.
HoursEntry timesTaken(const HoursEntry& e, QString* refusal);
// The entry with each figure as its field keeps it; a refusal leaves the
// entry as it was and says which field.
HoursEntry figuresTaken(const HoursEntry& e, QString* refusal);

// A save. modify: rewrite the row selectedId of the list; otherwise append.
// Questions and messages go through the prompter. The id of the saved row,
// or 0 when nothing was saved.
struct SaveResult {
    qint64 id = 0;
    QString caption, hint;     // the last-action label
};
SaveResult saveEntry(const HoursEntry& e, bool modify, qint64 selectedId);

// The list of the dialog (right half).
struct ListFilter {
    QDate from, to;
    qint64 who = 0, aziendaDove = 0;
    int tipoLavo = 0;
    HoursKind kind = HoursKind::All;
    QString origin{};          // "UF", "UX", "AP", "MA", "XXX"; empty for all
};
QString listStatement(HoursMode m, const ListFilter& f, QVariantMap& binds);
QList<QVariantMap> loadList(HoursMode m, const ListFilter& f, int maxRows = -1);
struct ListTotals {
    int minutes = 0;
    Decimal cost, pay;
    QString hours() const { return totalHoursText(minutes); }
};
ListTotals listTotals(HoursMode m, const ListFilter& f);

// Colours of the list: the hours of the day, the kind and the persons.
struct HoursLook {
    int minHours = 1, maxHours = 10;
    bool details = false;
};
QString oreGGColour(const QVariantMap& row, const HoursLook& look);
QString kindColour(const QString& tipoOre);
QString personsColour(const QVariantMap& row);
// The note's icon (19, 20, 21), or -1 without a note.
int noteIcon(const QVariantMap& row);

// A row of the list copied back into the entry side.
HoursEntry copyBack(HoursMode m, const QVariantMap& row);

// The last-action texts of a deletion from the list.
SaveResult deletionLabel(const QVariantMap& row);

} // namespace orv::workforce
