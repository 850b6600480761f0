#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace orv::accounting::loans {

// Prints rows the tab already holds on one of its layouts: "Nessun Record
// Trovato" and false when there are none. Exact amounts travel with four
// decimals, as the layouts format them.
bool printPlanRows(QWidget* owner, const QList<QVariantMap>& rows, const QString& query, const QString& report,
                   const QString& layout);

} // namespace orv::accounting::loans
