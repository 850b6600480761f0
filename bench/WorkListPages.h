#pragma once
// A contractors' work list laid out by its own layout from given rows, as
// the print lays it out: the work-list benchmarks time its steps (pages,
// PDF) on the program's rows and on their floors' rows.
#include "contractors/billing/WorkLists.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"

#include <memory>

namespace orv::benchbilling {

// The layout of the mode's list and its data: the rows, with the letterhead.
struct WorkListInput {
    std::shared_ptr<reports::ReportLayout> layout;
    reports::ReportData data;
};

inline WorkListInput workListInput(const QString& modo, const std::shared_ptr<reports::MemoryRows>& righe) {
    WorkListInput in;
    in.layout = std::make_shared<reports::ReportLayout>(
        reports::ReportLayout::loadFile(reports::templatePath(contractors::billing::layoutLavori(modo))));
    in.data.main = righe;
    in.data.add(QStringLiteral("dbpOreTerziCont"), righe);
    in.data.parameters = reports::letterhead();
    return in;
}

} // namespace orv::benchbilling
