#pragma once
// Monitoring: field events from the app (works, messages, field reports),
// event types and alerts.
#include "Estate.h"

#include <QDateTime>

namespace orv::estate::monitoring {

// App event types.
inline constexpr int kClockIn = 900;
inline constexpr int kMessageFromApp = 905;
inline constexpr int kNotice = 907;
inline constexpr int kTrap = 991;
inline constexpr int kTrapCatch = 992;

// An EVENTO row sent by user (also its sender unless more says otherwise).
qint64 event(Writer& w, const QDateTime& when, int type, qint64 user, Row more = {});
qint64 eventType(Writer& w, const QString& name, Row more = {});
// A deadline of the record fromId of fromTable.
qint64 alert(Writer& w, qint64 company, const QString& fromTable, qint64 fromId, const QString& type,
             const QString& description, const QDate& due, Row more = {});

void build(Estate& e);

} // namespace orv::estate::monitoring
