/*
 * Turns the rows of a stock statement into printable ones by adding each row's value at cost, then
 * hands them to a report. rowsValuedAtCost reads the statement, has joinedParts merge the split
 * columns and passes the result to valuedAtCost, which totals the values as it goes. A failure
 * travels as a text in *refusal beside an empty set of rows, and printValuedRows takes both to
 * choose between a warning and a print. That text is written only on failure, so the caller must
 * start with it empty.
 */
#include "reports/ValuedRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "base/Decimal.h"
#include "base/Prompter.h"
#include "data/DBData.h"
#include "queries/QueryKit.h"
#include "reports/ReportModule.h"
#include "reports/RowSource.h"
#include "toolkit/grids/ListFigures.h"

namespace orv::reports {

// The field list settles the shape first: with names {Q}, the fields A, Q__HI, Q__LO become A, Q,
// as the HI part is renamed and the LO part dropped. A split column that is not in names keeps
// both its parts.
std::shared_ptr<MemoryRows> joinedParts(const MemoryRows& read, const QStringList& names) {
    QStringList fields;
    for (const QString& f : read.fieldNames()) {
        const QString name = f.endsWith(QLatin1String("__HI")) ? f.chopped(4) : QString();
        if (names.contains(name))
            fields << name;
        else if (!(f.endsWith(QLatin1String("__LO")) && names.contains(f.chopped(4))))
            fields << f;
    }
    auto out = std::make_shared<MemoryRows>(fields);
    for (int r = 0; r < read.rowCount(); ++r) {
        QVariantList values;
        for (const QString& f : fields)
            values << (names.contains(f) ? queries::joinedSum(read.value(r, f + QStringLiteral("__HI")),
                                                              read.value(r, f + QStringLiteral("__LO")))
                                         : read.value(r, f));
        out->addRow(values);
    }
    return out;
}

std::shared_ptr<MemoryRows> rowsValuedAtCost(const QString& sql, const QVariantMap& binds, const ValuedColumns& c,
                                             QString* refusal) {
    std::shared_ptr<MemoryRows> read;
    try {
        read = readPrintRows(sql, binds);
    } catch (const DbError& e) {
        // (A statement that fails, on a fetch too: no print of the rows before.)
        if (refusal)
            *refusal = e.text();
        return std::make_shared<MemoryRows>();
    }
    // Has to come before the valuation, since c.stock or c.cost can name a column that exists only
    // once joined.
    if (!c.joined.isEmpty())
        read = joinedParts(*read, c.joined);
    return valuedAtCost(*read, c, refusal);
}

std::shared_ptr<MemoryRows> valuedAtCost(const MemoryRows& read, const ValuedColumns& c, QString* refusal) {
    QStringList fields = read.fieldNames();
    fields << c.value;
    auto out = std::make_shared<MemoryRows>(fields);
    // Drops the rows built so far: the caller gets the columns with no row, not a partial list.
    const auto refuse = [&](const QString& why) {
        if (refusal)
            *refusal = why;
        return std::make_shared<MemoryRows>(fields);
    };
    // A print adds the rows' values up as figures: each, and their sum,
    // must be one.
    Decimal total;
    for (int r = 0; r < read.rowCount(); ++r) {
        QVariantList values;
        for (const QString& f : read.fieldNames())
            values << read.value(r, f);
        const QVariant value = stockAtCost(read.value(r, c.stock), read.value(r, c.cost));
        bool fits = false;
        const Decimal d = Decimal::fromString(value.toString(), &fits);
        if (!fits)
            return refuse(QStringLiteral("Il magazzino al costo (giacenza × costo) di «%1» è troppo grande per la "
                                         "stampa: controllare la giacenza e il costo dell'articolo.")
                              .arg(read.value(r, c.name).toString()));
        std::int64_t sum = 0;
        // The sum may leave 64 bits, or stay inside them yet fall under Decimal's lowest raw
        // figure. Partial sums are tested too, so a total that passes the limit midway is refused
        // even if later negative rows would bring it back.
        if (__builtin_add_overflow(total.raw(), d.raw(), &sum) || sum < Decimal::min().raw())
            return refuse(QStringLiteral("Il valore del magazzino (giacenza × costo) è troppo grande per la stampa: "
                                         "controllare la giacenza e il costo degli articoli."));
        total = Decimal::fromRaw(sum);
        values << value;
        out->addRow(values);
    }
    return out;
}

bool printValuedRows(const std::shared_ptr<MemoryRows>& rows, const QString& refusal, const QString& query,
                     const QString& report, const QString& layout, const QString& emptyText, QWidget* owner) {
    // Tested first because refused rows are empty too, and would otherwise be told as emptyText.
    if (!refusal.isEmpty()) {
        Prompter::instance().message(refusal, Prompter::Kind::Warning);
        return false;
    }
    if (rows->rowCount() == 0) {
        Prompter::instance().message(emptyText, Prompter::Kind::Warning);
        return false;
    }
    ReportModule& m = MDBReport();
    m.query(query).setRows(rows);
    Report& rep = m.report(report);
    rep.parameters = letterhead();
    rep.loadFromFile(layout);
    return rep.print(owner);
}

} // namespace orv::reports
