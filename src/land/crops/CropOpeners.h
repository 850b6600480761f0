#pragma once
#include "toolkit/AreaRegistry.h"

#include <QString>
#include <QVariant>

class QDialog;

// How the crop forms (crop type, variety, phases) are opened by the crop
// tab of the registries: on that tab's shared query (SQLTipoColtura,
// SQLVarietaColt, SQLFasiFenologiche of the data module). A request without
// a record (and not an insert) edits the query's current row; the request's
// arguments "left" and "top" place the form; when the form closes the
// query is read again on the record the form wrote.
namespace orv::land {

// The record of the request: its own, else the value of field in the current
// row of the shared query (0 when there is none, or for an insert).
qint64 cropRecord(const OpenRequest& request, const QString& queryName, const QString& field);

// Shows the form modally at the requested position; afterwards (after a
// confirmation only, unless always) the shared query, when open, is read
// again and placed on record.
int execOnCropQuery(QDialog& form, const OpenRequest& request, const QString& queryName,
                    const std::function<QVariant()>& record, bool always = false);

} // namespace orv::land
