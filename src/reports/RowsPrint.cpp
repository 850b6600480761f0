/*
 * Turns maps into memory rows, sets them on the report module's query and prints the report.
 */
#include "RowsPrint.h"

#include "ReportModule.h"

namespace orv::reports {

bool printRowsOn(const QList<QVariantMap>& rows, const QString& queryName, const QString& reportName,
                 const QString& layout, QWidget* parent) {
    // Columns come from the maps' keys; a key one map lacks reads as null.
    auto mem = std::make_shared<MemoryRows>();
    for (const QVariantMap& r : rows)
        mem->addRow(r);
    ReportModule& m = MDBReport();
    m.query(queryName).setRows(mem);
    Report& rep = m.report(reportName);
    rep.parameters = letterhead();
    rep.loadFromFile(layout);
    m.templateFilename = layout;
    return rep.print(parent);
}

} // namespace orv::reports
