#pragma once
#include <QSqlRecord>
#include <QString>

// The guarded deletes of the land browser. Each checks, in order, what may
// stop it (the records of other areas that use the id, the farms and plots
// that hang on it) and tells the first refusal; a refused delete changes
// nothing. An accepted delete asks the documents-and-pictures question and
// then removes, in one unit of work, the row with its documents (and, for a
// plot, its vertices, its vine-row pieces and, when the user wants, its
// farm and place once nothing else uses them); the local pictures go after
// the commit. A failure rolls everything back and is told.
namespace orv::land {

// "Luogo non eliminabile" / "Podere non eliminabile" / "Azienda non
// eliminabile", a line break, the count and what hangs on the record.
QString linkedRefusal(const QString& what, qint64 count, const QString& linked);

inline QString followUpQuestion() { return QStringLiteral("Vuoi cancellare il PODERE e il LUOGO Collegati ?"); }

// Rows of the current account that hang on a record.
qint64 farmsOfPlace(qint64 place);
qint64 plotsOfPlace(qint64 place);
qint64 plotsOfFarm(qint64 farm);
qint64 farmsOfCompany(qint64 company);

// The deletes; row is the register's current row. True when it was deleted.
bool deleteCompany(const QSqlRecord& row);
bool deletePlace(const QSqlRecord& row);
bool deleteFarm(const QSqlRecord& row);
bool deletePlot(const QSqlRecord& row);

} // namespace orv::land
