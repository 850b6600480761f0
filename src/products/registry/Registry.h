#pragma once
#include "base/OptionDecl.h"
#include "toolkit/sql/SqlHelpers.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The registry of plant-protection products: the national list in the
// reference database and the account's own copies in its main database.
// Local and central rows are matched by registration number (and, for
// authorisations, by the central crop-type id) only, never by row id.
namespace orv::products {

// The local date and time of the last realignment ("15/05/2024 10:00:00").
inline constexpr OptionDecl UltimoAggFito{"UltimoAggFito", OptionScope::Account, OptionKind::Text};

// A date written in the local short form: dd/mm/yyyy (also d/m/yyyy), or
// dd/mm/yy of this century; invalid otherwise.
QDate parseLocalDate(const QString& text);

// ---- Usable products --------------------------------------------------------------

// A product may be used while its authorisation runs (it ends after today)
// and it is not revoked: no revocation, a revocation that applies only after
// today, or one whose disposal date (the last day to use up stocks) is set
// and after today. Every list, filler and print asks this one rule.
bool isUsable(const QDate& scadenzaAutorizzazione, const QDate& dataRevoca, const QDate& dataSmaltimentoScorte,
              const QDate& today);
// The same rule on a row: the account's products (DATA_REVOCA), or the
// national list's (DATA_DECORRENZA_REVOCA).
bool isUsable(const QVariantMap& row, const QDate& today);
// The same rule as a condition on the columns of alias (empty: none) of the
// account's products, or of the national list when central.
Where usableWhere(const QDate& today, const QString& alias = {}, bool central = false);

// ---- Matching local and central rows ----------------------------------------------

// The account's product with this registration number (the lowest id when
// there are several).
std::optional<qint64> localProductId(qint64 registrationNumber);
// The national list's row of a registration number, column by column.
std::optional<QVariantMap> centralProduct(qint64 registrationNumber);
// The central authorisation of a product on a central crop type.
std::optional<QVariantMap> centralAuthorisation(qint64 registrationNumber, qint64 centralCropType);

// ---- Central writes ----------------------------------------------------------------

// Whether the current account may write central rows: its ABILITATO_MODNET
// in the account database is "TRUE". Read afresh at every call with a
// single-row query of the account; false when the account database is not
// reachable.
bool hasNetworkRight();

// CHI_AGGIORNA with the entry "|" + account + ";" + day (dd/mm/yyyy)
// appended, unless that very entry is already there: one entry per account
// and day. The oldest entries give way when the column (256 characters)
// would overflow.
QString chiAggiornaStamped(const QString& existing, int account, const QDate& day);
inline constexpr int kChiAggiornaWidth = 256;

// The product editor's writes to the national list, each committed on the
// reference database's own transaction and only for an account with the
// network right (false, and nothing written, without it):
// the copper grams per 100 ml of the central product with this
// registration number (a product missing there is not added);
bool writeCentralCopper(qint64 registrationNumber, const QVariant& gramsPer100ml);
// the central authorisation matching the account's FITO_COLTURA row with
// this id, inserted or updated with its values and stamped.
bool writeCentralAuthorisation(qint64 localAuthorisationId);

// ---- Realignment -------------------------------------------------------------------

struct RealignResult {
    bool done = false;     // false: not connected, or failed (and told); nothing changed
    int realigned = 0;     // n: products found in the national list
    int total = 0;         // N: the account's products
    QString when;          // the date and time stored in UltimoAggFito
    QString label;         // "Aggiornati n di N Fito dal Ministero <when>."
};

// The columns of the national list copied into the account's products,
// as (central, local) pairs, in the order they are copied.
QList<QPair<QString, QString>> realignedColumns();

// Copies the national list's data (name, maker, organic and integrated
// flags, active substances, state, revocation, expiry and disposal dates,
// activity, content, label, consortia) into every product of the account
// that the list has, in one transaction; prices, VAT, supplier, stock, unit,
// copper and authorisations are not touched, and no product is added or
// removed. progress is told "n di N" as each product is found. The count is
// reported and UltimoAggFito stored only after the commit. A reference
// database that cannot be reached is told as "Fallita connessione al DB
// COMUNE: " + the error, and nothing changes.
RealignResult RiallineaFITOdaMAIN(const std::function<void(const QString&)>& progress = {});

// ---- Reminder ----------------------------------------------------------------------

struct ReminderState {
    bool on = false;   // the refresh icon blinks
    QString label;     // the status label's text
    QString icon;      // picture of the refresh icon, in the program's icon folder
};
inline QString reminderIconOn() { return QStringLiteral("117_G.png"); }
inline QString reminderIconOff() { return QStringLiteral("117_N.png"); }

// The reminder of a last realignment stored as text (null: none) on a day:
// on when there was none, or when more than 7 whole days have passed.
ReminderState registryReminder(const QVariant& ultimoAggFito, const QDate& today);
// As the notebook window opens: evaluated only when its product list has
// rows, from the option and the clock.
std::optional<ReminderState> registryReminderOnOpening(int productRows);
// After a completed realignment: off, with the realignment's label.
ReminderState reminderAfterRealignment(const RealignResult& r);

} // namespace orv::products
