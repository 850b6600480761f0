/*
 * Copies the given rows into an in-memory source, sets it on the shared report module's named
 * query, and prints the named report from its layout file, answering what the print answers.
 */
#include "PlanPrint.h"

#include "base/Prompter.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/Conversions.h"

#include <memory>

namespace orv::accounting::loans {

bool printPlanRows(QWidget* owner, const QList<QVariantMap>& rows, const QString& query, const QString& report,
                   const QString& layout) {
    if (rows.isEmpty()) {
        Prompter::instance().message(QStringLiteral("Nessun Record Trovato"));
        return false;
    }
    // The first row's keys fix the columns for all: a key found just in a later row is left out,
    // and one a later row lacks becomes a null value.
    const QStringList fields = rows.first().keys();
    auto source = std::make_shared<reports::MemoryRows>(fields);
    for (const QVariantMap& r : rows) {
        QVariantList values;
        for (const QString& f : fields) {
            const QVariant v = r.value(f);
            values << (v.userType() == qMetaTypeId<Decimal>() ? QVariant(v.value<Decimal>().toString(4)) : v);
        }
        source->addRow(values);
    }
    reports::ReportModule& m = reports::MDBReport();
    m.query(query).setRows(source);
    reports::Report& rep = m.report(report);
    rep.parameters = reports::letterhead();
    rep.loadFromFile(layout);
    return rep.print(owner);
}

} // namespace orv::accounting::loans
