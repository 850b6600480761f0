#pragma once
// The app's clock events the benchmarks write into a generated estate: an
// entry (900) or an exit (901) of an app user at a place, written in one
// batch with ids from `firstId` on.
#include "estate/EstateWriter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace orv::benchestate {

struct AppClockEvent {
    qint64 user;
    QDateTime when;
    int type;
    qint64 place;
};

inline void writeClockEvents(estate::Writer& w, const QList<AppClockEvent>& evs, qint64 firstId) {
    w.insertMany(QStringLiteral("EVENTO"),
                 {QStringLiteral("ID"), QStringLiteral("DATA_EVENTO"), QStringLiteral("TIPO_EVENTO"),
                  QStringLiteral("UTENTE"), QStringLiteral("MITTENTE"), QStringLiteral("MOLTIPLICATORE"),
                  QStringLiteral("LUOGO"), QStringLiteral("TIPO_LAVORAZIONE"), QStringLiteral("LAT"),
                  QStringLiteral("LNG")},
                 int(evs.size()), [&](int i) {
                     const AppClockEvent& e = evs[i];
                     return QVariantList{firstId + i, e.when, e.type, e.user, e.user, 1, e.place, 100,
                                         QStringLiteral("43.77"), QStringLiteral("11.25")};
                 });
}

} // namespace orv::benchestate
