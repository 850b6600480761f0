#pragma once
#include <QSqlRecord>
#include <QString>
#include <functional>

// The colour rules of the grids of areas that have not landed yet, kept
// here until each area registers its own: the national product list
// (dbgFitoMAIN; the products area registers DBGFito with productGridRule), the work-order grid (dbgOP), the fertiliser and treatment
// grids (dbgFerti, dbgFito), the harvest grid (dbgRaccolta) and the
// attachment grid (dbgSelDoc).
namespace orv {

class AreaRegistry;
struct GridRule;

void registerAreaGridRules(AreaRegistry& areas);

// A product list's rule: rows red when no date of revocation (the named
// column), authorisation or disposal lies today or later, yellow when one
// has passed; with labelIcon the "Doc" column shows the label icon of a
// product that has an official label.
GridRule productGridRule(const QString& revocaField, bool labelIcon);

// The picture of the shared list that marks a record's document file by its
// name: 4 a PDF, 9 any other file, -1 none.
int documentFilePicture(const QVariant& fileName);

// The computed column that tells whether a row's first stored picture (a
// PDF in the local picture store) exists: "TRUE" or "FALSE", set when the
// row is fetched, so that painting never looks at the disk.
inline constexpr const char* kStoredDocField = "DOC_PRESENTE";
// The compute function of a named query over table that fills it.
std::function<void(QSqlRecord&)> storedDocumentColumn(const QString& table);
// Whether the record's first stored picture exists.
bool storedDocumentExists(const QString& table, const QVariant& id);

} // namespace orv
