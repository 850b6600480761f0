#pragma once
// Small checks asked before the work recorded with the mobile app is
// imported: plots created in the app that still wait for their company, and
// the app's stock unloads of a treatment.
#include <QDate>
#include <QSet>
#include <QString>

namespace orv::notebook {

// The company that holds the plots created in the app until the user
// assigns them in the land registry.
inline constexpr int kAziendaDaAssegnare = 999;

// Empty when no plot of the account waits in the placeholder company;
// otherwise the message that stops the import, listing the plots' names.
QString eventiconLuoghiDaAssegnare();
// The same message, for the waiting plots among those given only.
QString eventiconLuoghiDaAssegnare(const QSet<qint64>& among);

// The check of the app's stock unloads before an app treatment is imported:
// the import always goes on.
bool controllaCaricaScarichiAPP(const QString& idTR, const QDate& dataTrattamento);

} // namespace orv::notebook
