#pragma once
// Field events: the rows through which the mobile app's server side and this
// program talk (EVENTO), their codes, the states every reader derives from
// them and every change this program makes to them. Nothing outside this
// library writes EVENTO; the areas that read it take their conditions and
// derived columns from here.
#include "data/StoredFigure.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace orv {
class Decimal;
class Where;
}

namespace orv::events {

// The table of the field events.
inline constexpr const char* kTable = "EVENTO";

// Event types (EVENTO.TIPO_EVENTO).
namespace code {
inline constexpr int kUnload = 701;          // a product taken out of stock in the field
inline constexpr int kConcluded = 702;       // a planned treatment concluded
inline constexpr int kClockIn = 900;         // "ENTRA"
inline constexpr int kClockOut = 901;        // "FINE"
inline constexpr int kCommunication = 905;   // 905 to 908: communications
inline constexpr int kCommunicationLast = 908;
inline constexpr int kTrap = 991;            // insect trap placed
inline constexpr int kCapture = 992;         // insects counted on a trap
inline constexpr int kReportAbove = 990;     // field reports are the types above this
inline constexpr int kEditorReportAbove = 999;   // report types the event editor offers
} // namespace code

// Work types (EVENTO.TIPO_LAVORAZIONE, TIPOLAVO.ID) that change how an event is read.
namespace work {
inline constexpr int kMachineTreatment = 101;   // clock event of a planned treatment
inline constexpr int kOutOfRegister = 102;      // treatment kept out of the register (cancelled by hand)
inline constexpr int kHarvest = 105;            // harvest weight in kg
inline constexpr int kCommunication = 120;
inline constexpr int kArticleUnload = 122;
inline constexpr int kProductOrArticle = 123;
inline constexpr int kTransportTrips = 915;     // "TRASPORTO A VIAGGIO (NR)"
inline constexpr int kTransportWeight = 916;    // "TRASPORTO A PESO (QLI)"
inline constexpr int kFurlough = 950;
inline constexpr int kSickness = 951;
inline constexpr int kHolidays = 952;
} // namespace work

// Texts the program writes into NOTE and AZIONE_DESC.
namespace text {
inline constexpr const char* kClosedByPc = "Chiuso da PC";
inline constexpr const char* kImportedByHand = " RESO IMP MAN";
inline constexpr const char* kNotImportedByHand = " RESO NON IMP MAN";
inline constexpr const char* kTreatmentAnnulled = " ANNULLATO TRATTAMENTO REG. MAN PC";
inline constexpr const char* kTreatmentReenabled = " RIABILITATO TRATTAMENTO REG. MAN PC";
inline constexpr const char* kUnloadAnnulled = " ANNULLATO SCARICO APP MAN PC";
inline constexpr const char* kUnloadReenabled = " RIABILITATO SCARICO APP MAN PC";
inline constexpr const char* kEnteredOnPc = "Ins.da PC";
inline constexpr const char* kClosedByHand = "Chiuso Man.";
inline constexpr const char* kOpenedByHand = "Aperto Man.";
inline constexpr const char* kRetypedPrefix = "MEV;";
inline constexpr const char* kOriginalWeight = "PESO ORIGINALE";   // a corrected harvest weight
inline constexpr const char* kWeightCancelled = "ANNULLATO ";      // a cancelled harvest weight
inline constexpr const char* kClockCancelled = " ANNULLATO MAN PC";      // a clock event cancelled by hand
inline constexpr const char* kClockReenabled = " RIABILITATO MAN PC";    // and re-enabled
} // namespace text

// Planned-treatment states.
inline constexpr const char* kConcludedText = "CONCLUSO";
inline constexpr const char* kInProgressText = "IN CORSO";

// The import stamp of TP_IMPORTATO: "dd.mm.yyyy hh:nn".
QString importStamp(const QDateTime& when);

// Id lists written by the app (ATTREZZATURE_IDS, APPEZZAMENTI_IDS): only
// digits and commas count as a list; anything else is malformed and the
// row is left out by the readers that need the list. An empty or null
// list is valid and empty.
bool isValidIdList(const QString& ids);
// The ids of a valid list, nullopt for a malformed one.
std::optional<QList<qint64>> idList(const QVariant& ids);
// Whole-element match: 12 is in "3,12" but not in "112".
bool listContains(const QVariant& ids, qint64 id);

// Live rows: not cancelled.
Where live();

// ---------------------------------------------------------------------------
// Derived states as SQL expressions over the EVENTO row named by alias. They
// are constants of the program with no value in them; the planned-treatment
// state reads the account from :ACCOUNT, which every reader binds.
namespace sql {
// "APERTA" / "CHIUSA" of one report or trap.
QString openClosedOne(const QString& alias);
// "APERTE" / "CHIUSE", the same state where a list names a group.
QString openClosedGroup(const QString& alias);
// "T" / "F": the clock event has been taken into operator hours.
QString clockImported(const QString& alias);
// Condition: the executed treatment or unload has been taken into the notebook.
QString imported(const QString& alias);
// Condition: not yet taken into the notebook (no stamp, or an empty one).
QString notImported(const QString& alias);
// Condition: an app unload (701) that still counts against the stock: not
// imported and not cancelled.
QString pendingUnload(const QString& alias);
// Condition: cancelled.
QString cancelled(const QString& alias);
// Condition: live (not cancelled).
QString liveRow(const QString& alias);
// Condition: billed (an article or transport event with a document number).
QString billed(const QString& alias);
// Condition: still open (not closed, not taken into hours or catches).
QString openRow(const QString& alias);
// Condition: a communication (905 to 908); notCommunication also takes rows
// without a type.
QString communication(const QString& alias);
QString notCommunication(const QString& alias);
// Condition: a field report (the types above 990).
QString fieldReport(const QString& alias);
// "CONCLUSO" / "IN CORSO" of the planned treatment in treatmentColumn (an
// ID_TRATTAMENTO of TRATTAMENTI_PROG).
QString plannedState(const QString& treatmentColumn);
// Condition: the planned treatment in treatmentColumn is concluded.
QString plannedConcluded(const QString& treatmentColumn);
// "MEV" when the report's type was changed by hand, else "AUT".
QString manualOrAuto(const QString& alias);
// "MAN" when no position came with the row, else "AUT".
QString positionSource(const QString& alias);
// The count of reports: a null quantity counts 1.
QString reportCount(const QString& alias);
// Who did the event, over the app user joined as userAlias: an operator's
// "COGNOME  NOME", else the upper-cased short name of the company with the
// user's app account (the lowest id of each where several have it). It reads
// the rows whoDidItJoins adds to the statement's FROM after the user: the
// operators and the companies read once for the list, never once a row. The
// operator joined is "whoOp" (its AZIENDA is the operator's company).
QString whoDidIt(const QString& userAlias);
QString whoDidItJoins(const QString& userAlias);
// The first farm (the lowest id) of the place in placeColumn, joined as
// farmAlias for a statement's FROM: the farms read once for a list, never
// once a row. Its AZIENDA is "the company of the place's first farm".
QString firstFarmJoin(const QString& placeColumn, const QString& farmAlias);
// The date part of DATA_EVENTO.
QString eventDay(const QString& alias);
// The date part of DATA_EVENTO between two bound dates (parameter names).
QString dateBetween(const QString& alias, const QString& fromParam, const QString& toParam);
// The time of DATA_EVENTO as "hh:mm".
QString timeHm(const QString& alias);
} // namespace sql

// ---------------------------------------------------------------------------
// Writers. Each works inside the caller's unit of work (the editor's
// transaction, or a unit of its own that commits when there is none) and is
// all or nothing: a writer that fails leaves nothing of its own work and
// throws DbError. Every statement is restricted to the current account.

// Confirming an app treatment: every row of the planned treatment is
// stamped imported at now and takes the treatment id as its document number.
int stampImported(qint64 plannedTreatment, const QDateTime& now);
// The same by hand: now stamp, NOTE " RESO IMP MAN" and a new unique number.
int markImportedByHand(qint64 plannedTreatment, const QDateTime& now);
// Back to not imported by hand: no stamp, NOTE " RESO NON IMP MAN", no number.
int markNotImportedByHand(qint64 plannedTreatment);

// One row typed in the event editor: a clock event, a stock unload, a
// communication or a field report. Null values are written as NULL.
struct EditorEvent {
    QDateTime when;          // day with hour and minute, seconds 0
    int type = 0;            // TIPO_EVENTO
    qint64 user = 0;         // UTENTE, and MITTENTE
    QVariant place, company, row, note, quantity, product, fertiliser, article, workType, planned;
    int persons = 1;         // MOLTIPLICATORE
    QString equipmentIds;    // ATTREZZATURE_IDS; empty: none
    // A field report keeps its plots in APPEZZAMENTI_IDS and its trap tag in
    // TAG; any other event keeps its one plot in APPEZZAMENTO.
    bool report = false;
    QVariant plot;           // APPEZZAMENTO (not a report)
    QString plotIds;         // APPEZZAMENTI_IDS (a report)
    QVariant tag;            // TAG (a report)
    // A new field report entered here: the place's position and "Ins.da PC".
    bool enteredOnPc = false;
    QVariant lat, lng;
};
// Inserts the row (id 0 or less) or changes the account's row id; answers
// its id. A note or tag longer than its column is refused naming it (never
// cut), and so is an id list that is not one (digits and commas): nothing
// is written. Throws DbError.
qint64 saveEditorEvent(const EditorEvent& e, qint64 id);

// Concludes a planned treatment: a new 702 row for user, sent from ip, at
// now; returns its id.
qint64 concludePlanned(qint64 plannedTreatment, qint64 user, const QString& ip, const QDateTime& now);
// Back in progress: every 702 row of the planned treatment goes.
int reopenPlanned(qint64 plannedTreatment);

// An app treatment (its clock row) cancelled by hand and re-enabled; the
// re-enabled row is live again (no cancellation date).
void annulTreatment(qint64 eventId);
void reenableTreatment(qint64 eventId);
// An app unload (a 701 row) cancelled by hand and re-enabled.
void annulUnload(qint64 eventId, const QDateTime& now);
// An app unload cancelled while its treatment is reviewed in the treatment
// editor: it only takes the cancellation date, its note stays the app's.
void cancelUnload(qint64 eventId, const QDateTime& now);
void reenableUnload(qint64 eventId);
// Deleting a whole planned treatment: its cancelled rows, its 702 rows and
// its rows of work type 102 go.
int deletePlannedEvents(const QList<qint64>& plannedTreatments);

// Field reports (types above 990): closed on a day, reopened, retyped by
// hand (not 992; the action text begins "MEV;"), deleted.
void closeReport(qint64 eventId, const QDate& day);
void reopenReport(qint64 eventId);
// A capture event (992) taken into the catches: closed on the day, only
// while still open (false when it was closed meanwhile).
bool closeImportedCapture(qint64 eventId, const QDate& day);
void retypeReport(qint64 eventId, int newType, const QString& actionText);
void deleteReport(qint64 eventId);
// Many reports at once (the ids of a filtered list): closed on a day or
// reopened, the action text left as it was; retyped with the action text.
// Only live reports of the account are touched; answer: the rows changed.
int closeReports(const QList<qint64>& eventIds, const QDate& day);
int reopenReports(const QList<qint64>& eventIds);
int retypeReports(const QList<qint64>& eventIds, int newType, const QString& actionText);
// The vine row, tag and note of a report, as the report list edits them.
void updateReportDetails(qint64 eventId, const QVariant& row, const QVariant& tag, const QVariant& note);

// Clock events taken into (or released from) operator hours or contractor work.
int markClockImported(const QList<qint64>& eventIds, const QDate& day);
int clearClockImported(const QList<qint64>& eventIds);
// A clock event cancelled by hand: stamped now, " ANNULLATO MAN PC" put in
// front of the app's note; re-enabled: the stamp goes and the mark becomes
// " RIABILITATO MAN PC". An event without note gets the mark alone. Only a
// clock event or a communication of the account not yet imported is
// changed; else DbError.
void cancelClockEvent(qint64 eventId, const QDateTime& now);
void reenableClockEvent(qint64 eventId);
// The note after such a change: the marks of earlier changes leave the
// front. A note that its column cannot then hold is never cut: the change is
// refused (DbError naming the event and the field), nothing written.
QString clockEventNote(const QVariant& note, bool cancelled);
// The refusal of such a note, naming the event and the field; empty when it fits.
QString clockNoteOverlong(qint64 eventId, const QString& composed);
// The refusal of a note an event's NOTE cannot hold whole, naming the record it
// belongs to ("Scarico 12: Testo troppo lungo in «Note» ... Nulla è stato
// registrato."); empty when it fits. Every writer of a composed note asks it.
QString eventNoteRefusal(const QString& record, const QString& note);
// ---------------------------------------------------------------------------
// Clock events (900 entries, 901 exits) not yet taken into operator hours or
// contractor work, as the imports pair them.
struct ClockEventRow {
    qint64 id = 0;
    QDateTime when;            // DATA_EVENTO
    bool entry = true;         // 900; false for 901
    qint64 user = 0;           // UTENTE
    qint64 userCompany = 0;    // the app user's company (UTENTE.AZIENDA), 0 when none
    qint64 place = 0;          // LUOGO, 0 when none
    qint64 plot = 0;           // APPEZZAMENTO, 0 when none
    QString plotIds;           // APPEZZAMENTI_IDS as the app wrote it
    QString equipmentIds;      // ATTREZZATURE_IDS as the app wrote it
    int persons = 1;           // MOLTIPLICATORE
    int workType = 0;          // TIPO_LAVORAZIONE, 0 when none
    QString note;
    QVariant quantity;         // QUANTITA, null when none
    bool withPosition = false; // LAT present
};
// The live, not yet imported clock events of the account whose day lies
// from .. to, of the app users of kind userKind ("OPERATORE", "AZIENDA"),
// only of users when given (an empty list reads nothing). One statement;
// ordered by the user's company, user, time, place, plot (when byPlot),
// work type and id, the order the pairing of clock events relies on.
QList<ClockEventRow> pendingClockEvents(const QString& userKind, const QDate& from, const QDate& to,
                                        const std::optional<QList<qint64>>& users, bool byPlot);

// A capture event taken into the catches.
void markCaptureImported(qint64 eventId, const QDateTime& now);
// Article and transport events billed with a document, and released when
// the document is deleted.
int markBilled(const QList<qint64>& eventIds, const QString& documentNumber);
int releaseBilled(const QString& documentNumber);
// Every event billed or imported into a document that is being deleted:
// free again for a new document or a new import.
int releaseDocument(const QString& documentNumber);

// Harvest weights from the app (type 905 with work type 105). A correction
// writes the new weight; the first one also keeps the weight the app sent in
// the note (" PESO ORIGINALE " and the old weight, or the note, a blank,
// "PESO ORIGINALE " and the old weight), later ones change only the weight.
// Cancelling stamps the cancellation and puts "ANNULLATO " before the note
// (once); restoring clears the stamp and every "ANNULLATO " of the note.
// Each is one unit of work on the account's row; a row that is not a
// harvest weight of the account is an error.
// The old weight is the stored one, whole (also one past what the program
// computes with), never 0 in its place.
void correctHarvestWeight(qint64 eventId, const Decimal& newKg, const db::StoredFigure& oldKg);
void cancelHarvestWeight(qint64 eventId, const QDateTime& now);
void restoreHarvestWeight(qint64 eventId);
// The note of a harvest weight after a correction from oldKg.
QString correctedWeightNote(const QVariant& note, const db::StoredFigure& oldKg);

} // namespace orv::events
