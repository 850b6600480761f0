#pragma once
// The grid model of the app's stock unloads in the treatment editor
// (TfrmTrattamentiProgrammatiNEW): the date and time as "dd.mm.yy  hh:nn",
// the quantity as every list shows it; sorted by the clicked title.
#include "toolkit/grids/GridModel.h"
#include "toolkit/grids/ListDef.h"

#include <QDateTime>

namespace orv::notebook {

class UnloadGridModel : public DBGridModel {
public:
    using DBGridModel::DBGridModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const QString field = column(index.column()).field;
        if (role == Qt::TextAlignmentRole && field == QLatin1String("QUANTITA"))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::DisplayRole && index.isValid()) {
            const QVariant v = value(index.row(), field);
            if (field == QLatin1String("DATA_ORA"))
                return v.toDateTime().toString(QStringLiteral("dd.MM.yy  hh:mm"));
            if (field == QLatin1String("QUANTITA"))
                return quantityShown(v);
        }
        return DBGridModel::data(index, role);
    }
};

} // namespace orv::notebook
