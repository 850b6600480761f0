#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::reports {

// Prints rows already read through a layout file: the rows feed the module's query
// queryName, the report reportName takes the account's letterhead and the layout.
// Returns whether the preview printed. The caller checks that rows is not empty.
bool printRowsOn(const QList<QVariantMap>& rows, const QString& queryName, const QString& reportName,
                 const QString& layout, QWidget* parent);

} // namespace orv::reports
