#pragma once
#include <QSqlRecord>
#include <QString>
#include <functional>

// The colour rules of the grids of areas that have not landed yet, kept
// here until each area registers its own: the product grids (DBGFito,
// dbgFitoMAIN), the work-order grid (dbgOP), the fertiliser and treatment
// grids (dbgFerti, dbgFito), the harvest grid (dbgRaccolta) and the
// attachment grid (dbgSelDoc).
namespace orv {

class AreaRegistry;

void registerAreaGridRules(AreaRegistry& areas);

// The computed column that tells whether a row's first stored picture (a
// PDF in the local picture store) exists: "TRUE" or "FALSE", set when the
// row is fetched, so that painting never looks at the disk.
inline constexpr const char* kStoredDocField = "DOC_PRESENTE";
// The compute function of a named query over table that fills it.
std::function<void(QSqlRecord&)> storedDocumentColumn(const QString& table);
// Whether the record's first stored picture exists.
bool storedDocumentExists(const QString& table, const QVariant& id);

} // namespace orv
