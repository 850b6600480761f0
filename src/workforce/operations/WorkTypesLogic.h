#pragma once
// The rules of the operations window's "Tipo Lavorazioni" tab and the cell
// colours of its grids: which work types the kind and grouping filter
// shows, which rows may never be deleted, the marker colours and how the
// colour and kind cells are painted; the colours of the works register.
#include "toolkit/grids/GridRules.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orv::workforce::ops {

inline constexpr const char* kWorkTypeNotDeletable = "Tipo di Lavoro NON ELIMINABILE";
inline constexpr const char* kGridTipoLavoOps = "dbgTipoLavoOperativita";
inline constexpr const char* kGridLavo = "dbgLavoOperativita";

// The kind filter: an empty kind shows every row; a chosen kind shows its
// rows, narrowed by the grouping when one is chosen. A grouping alone never
// filters.
bool workTypeShown(const QString& kind, const QString& grouping, const QVariant& rowKind,
                   const QVariant& rowGrouping);

// Why the row may not be deleted: the reserved ids refuse, others may go.
QString workTypeDeleteRefusal(qint64 id);

// The eleven marker pictures, in their grid order, by hint: "black",
// "brown", "green", "blue", "purple", "red", "orange", "yellow", "white",
// "gray", "Null".
const QStringList& markerHints();
// Stores the marker colour of a work type: the hint in lower case, or null
// for "Null". Throws DbError (the row of another account is not there).
void assignWorkTypeColour(qint64 id, const QString& hint);

// The colour of a stored marker (invalid: the cell keeps its white).
QColor markerColour(const QVariant& stored);
// The colour of a kind of work ("MANUALE", "MECCANICA", "COMUNICAZIONE",
// other); invalid for null.
QColor workKindColour(const QVariant& kind);

// The grid rules of the work-type grid and of the works register.
GridRule workTypeGridRule();
GridRule worksGridRule();

} // namespace orv::workforce::ops
