#pragma once
// What the maps of field reports (the report browser's map, the monitoring
// board's station panel) say when their selection is empty: the fixed
// message and, on the next line, the filter that left the reports out.
#include "monitoring/reports/ReportQueries.h"

#include <QString>
#include <optional>

namespace orv::monitoring {

struct MapSelectionCounts {
    QString placeName, typeName;
    int all = 0;          // the place's reports, any state and type
    int inState = 0;      // of them, in the chosen state
    int ofType = 0;       // and of the chosen type
    int withPosition = 0; // and with a position the map can show
    int allOnMap = 0;     // the place's reports with a position, any state and type:
                          // what the map's list and the board count
};

// The counts of the selection, read in one statement.
MapSelectionCounts mapSelectionCounts(qint64 place, const std::optional<qint64>& type, ReportState state);
// The reason, from the counts: which filter (state, type, position) left the
// reports out; empty when the map has reports to show.
QString emptyMapReason(const MapSelectionCounts& c, bool typeChosen, ReportState state);
// "Nessuna SEGNALAZIONE per il filtro Impostato" with the reason below it.
QString emptyMapMessage(qint64 place, const std::optional<qint64>& type, ReportState state);

} // namespace orv::monitoring
