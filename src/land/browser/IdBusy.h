#pragma once
#include <QList>
#include <QString>

class QWidget;

// The delete guard: whether a record is still used by work records.
namespace orv::land {

// TablesToCheck is a string of digits, each selecting one table, looked at
// in this order: "1" treatments, "2" planned treatments, "3" works,
// "4" planned works, "5" operator hours, "6" app events. The search ends at
// the first table that uses the id. FieldToChech is the column the caller
// names ("OPERATORE", "AZIENDA_ID", "ATTREZZATURA_IDS", "LUOGHI_IDS",
// "PODERI_IDS", "APPEZZAMENTI_IDS"), replaced by the column each table
// really records it in (an app event names its place, farm, plot and
// machines singly, and its operator through his app user). Id lists are
// matched by whole elements (12 never matches 112), single ids by equality. With showMsg the user is told
//   "ID movimentato in \r\n\r\n<report>\r\n\r\nEliminazione Impossibile."
// An id that is not a whole number, or an unknown column, throws DbError
// before any statement runs.
bool idBusy(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField, bool showMsg);

// The report lines idBusy would show ("  - Trattamenti n. 2 movimenti\r\n"),
// empty when the id is not used.
QString idBusyReport(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField);

// Silent mode of the editors: when the record is used, the given pickers are
// locked (disabled) so that its company or place cannot be changed. True
// when locked.
bool lockWhenBusy(const QString& TablesToCheck, const QString& FieldToChech, const QString& valueField,
                  const QList<QWidget*>& pickers);

} // namespace orv::land
