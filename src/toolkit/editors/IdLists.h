#pragma once
// The id lists a row keeps (LUOGHI_IDS, APPEZZAMENTI_IDS, ...) held whole by
// their columns: used by the writers of treatments and of work records.
#include "data/DBData.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace orv {

// The caption of an id-list column as the windows name it ("Appezzamenti").
QString idListCaption(const QString& column);

// The refusal, naming the field, of the first id list (a column ending in
// "_IDS") among `columns` that its column of `table` cannot hold whole;
// empty when every list fits.
QString overlongIdList(DbRole role, const QString& table, const QList<QPair<QString, QVariant>>& columns);

} // namespace orv
