#pragma once
// A whole number typed into a field the monitoring windows write themselves
// (the report's row, an alert type's notice days, the event editor's row):
// a text that is no whole number, or one an INTEGER column cannot hold, is
// refused naming the field, never read as 0.
#include <QString>

namespace orv::monitoring {

struct TakenWhole {
    bool empty = true;    // nothing typed
    qint64 value = 0;
    QString refusal;      // empty when taken
    bool ok() const { return refusal.isEmpty(); }
};

TakenWhole takeWholeNumber(const QString& label, const QString& typed);

} // namespace orv::monitoring
