#pragma once
// What the treatment editor reads of the app's events for one planned
// treatment: the stock unloads (701) of its products and the clock events of
// its execution (work type 101). Every statement is restricted to the
// current account and binds its values; rows cancelled never count, nor do
// rows already taken into the notebook except where said.
#include "base/Decimal.h"
#include "data/StoredFigure.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QPair>
#include <QList>
#include <QString>

#include <optional>

namespace orv::events {

// The product of an unload: a plant-protection product (FITOFARMACO) or a
// fertiliser (FERTILIZZANTE).
enum class UnloadProduct { Fito, Ferti };

// The quantity the app unloaded for the planned treatment and product. A sum
// past what the program computes with is refused (db::FigureNotRead naming
// the product, `productName` or its id), never read as 0.
Decimal unloadedQuantity(qint64 plannedTreatment, UnloadProduct kind, qint64 product,
                         const QString& productName = {});

// What the app unloaded for the planned treatment (live rows not yet
// imported), summed by product and place.
struct UnloadTotal {
    UnloadProduct kind = UnloadProduct::Fito;
    qint64 product = 0;
    std::optional<qint64> place;   // the place the app named, if any
    db::StoredFigure quantity;
};
QList<UnloadTotal> unloadTotals(qint64 plannedTreatment);

struct UnloadRow {
    qint64 id = 0;
    QDateTime when;
    QString user;          // the app user's name
    QString product;       // the product's name
    QString um;
    db::StoredFigure quantity;   // whole, whether the program computes with it or not
};
// The unloads themselves, newest first.
QList<UnloadRow> unloads(qint64 plannedTreatment, UnloadProduct kind, qint64 product);

// An unload entered or corrected in the office for the planned treatment
// (on behalf of an app user, sent from ip): a new 701 row at now (id 0 or
// less) or the quantity, user and product of the account's unload id. Its
// note ends with " - INS_MOD UFF" once; a note that its column cannot hold
// with the mark refuses the change (DbError naming the unload and the field),
// nothing written. Answers the row's id; throws DbError.
inline constexpr const char* kOfficeUnloadMark = " - INS_MOD UFF";
qint64 saveOfficeUnload(qint64 id, qint64 plannedTreatment, UnloadProduct kind, qint64 product, qint64 user,
                        const QString& ip, const Decimal& quantity, const QDateTime& now);
// The quantity and user of one live unload of the account (nullopt: none).
struct UnloadInfo {
    db::StoredFigure quantity;
    qint64 user = 0;
};
std::optional<UnloadInfo> unloadInfo(qint64 id);

// The day of the latest execution event of the planned treatment on a place
// (live clock rows of work type 101, imported or not); nullopt when the app
// recorded none there.
std::optional<QDate> lastExecutionDay(qint64 plannedTreatment, qint64 place);
// The same for every place of the planned treatment in one grouped read:
// the places with a day, each with its last one.
QHash<qint64, QDate> lastExecutionDays(qint64 plannedTreatment);

struct ExecutionEvent {
    qint64 id = 0;
    QDateTime when;
    qint64 place = 0;
    std::optional<qint64> plot;   // the plot the operator named, if any
    qint64 user = 0;              // the app user (0: none)
    QList<qint64> equipment;      // ATTREZZATURE_IDS (a malformed list reads empty)
};
// The execution events of the planned treatment (work type 101), oldest first.
QList<ExecutionEvent> executionEvents(qint64 plannedTreatment);

} // namespace orv::events
