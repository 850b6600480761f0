#pragma once
// The equipment statistics' shared helpers (EquipmentStatsLogic, behind the
// equipment statistics window): bound reads, the chart-row writer, the build's
// unit of work and the Italian texts of figures.
#include "registries/statistics/EquipmentStats.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/PieceWrites.h"
#include "data/Session.h"
#include "data/StoredFigure.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/OpenerIds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <algorithm>
#include <functional>
#include <memory>

namespace orv::registries::statsview {

using statsql::Scope;

inline QString f(const char* n) { return QString::fromLatin1(n); }
// A figure the statistics compute with, read whole: one the program cannot
// compute with stops them naming it (its column, or `what`), never counted
// as 0.
inline Decimal dec(const QSqlQuery& q, int column) { return db::figureFor(q, column); }
inline Decimal dec(const QVariant& v, const QString& what) { return db::figureFor(v, what); }
inline QString label15(const QString& d) { return d.left(15); }

// The columns a build writes besides ID and ACCOUNT, with their types.
inline const QList<statsql::ChartColumn>& chartColumns() {
    static const QList<statsql::ChartColumn> c{
        {f("NOMECH"), f("VARCHAR(128)")},       {f("DATA_INIZIO"), f("DATE")},
        {f("DATA_FINE"), f("DATE")},            {f("OPERATORI"), f("VARCHAR(240)")},
        {f("ID_ATR"), f("INTEGER")},            {f("VALORE"), f("NUMERIC(18,4)")},
        {f("ANNO"), f("INTEGER")},              {f("MESE"), f("INTEGER")},
        {f("QTA_DECIMAL"), f("NUMERIC(9,2)")},  {f("QTA_TOT_DECIMAL"), f("NUMERIC(9,2)")},
        {f("PEZZI_RICAMBIO"), f("NUMERIC(9,2)")}, {f("MANODOPERA"), f("NUMERIC(9,2)")},
        {f("MANUTENZIONE_MEZZI"), f("NUMERIC(9,2)")}, {f("ALTRI_COSTI"), f("NUMERIC(9,2)")},
        {f("COSTI_TOTALI"), f("NUMERIC(9,2)")}, {f("LEVELCH"), f("INTEGER")},
        {f("TRATTRICI"), f("VARCHAR(240)")},    {f("LEVELCH_ATR"), f("INTEGER")},
        {f("LEVELCH_TR"), f("INTEGER")},        {f("ATTREZZATURA"), f("VARCHAR(240)")}};
    return c;
}

// Writes the rows of one build: running numbers from 1, the title and the
// period stamp on every row. The rows are kept until flush(), which writes
// them a few dozen to a statement inside the build's transaction: the
// account and the title once for each statement, each row only the columns
// some row of the build fills.
class ChartWriter {
public:
    ChartWriter(QString title, QDate from, QDate to) : m_title(std::move(title)), m_from(from), m_to(to) {}
    void clear() {
        QVariantMap b;
        MDBData().write(DbRole::Main, statsql::deleteChartRows(b), b);
    }
    void row(qint64 machine, const QString& nomech, const QVariantMap& values, const QDate& from = {},
             const QDate& to = {}) {
        // The texts go whole, or the build stops naming the bar and the
        // field; the build's transaction then leaves nothing written.
        auto column = [](const char* c) { return ColumnRef{DbRole::Main, f("CHART_APPO"), f(c)}; };
        if (const QString no = firstOverlong({{f("Titolo"), m_title, column("OPERATORI")},
                                              {f("Nome"), nomech, column("NOMECH")},
                                              {f("Lavorazione"), values.value(f("TRATTRICI")).toString(),
                                               column("TRATTRICI")}});
            !no.isEmpty())
            throw DbError(QStringLiteral("Statistiche, ") + nomech + QStringLiteral(":\r\n") + no);
        QVariantMap b = values;
        b.insert(f("ID"), ++m_n);
        b.insert(f("NOMECH"), nomech);
        b.insert(f("DATA_INIZIO"), from.isValid() ? from : m_from);
        b.insert(f("DATA_FINE"), to.isValid() ? to : m_to);
        b.insert(f("ID_ATR"), machine);
        m_rows << b;
    }
    // Writes the rows kept.
    void flush() {
        if (m_rows.isEmpty())
            return;
        const QList<statsql::ChartColumn> shared{{f("ACCOUNT"), f("INTEGER")}, {f("OPERATORI"), f("VARCHAR(240)")}};
        QList<statsql::ChartColumn> own{{f("ID"), f("INTEGER")}};
        // A statement's values travel in one message of at most 64 kB: a
        // text takes four bytes a character of its column, a figure eight,
        // each value two more for its null mark.
        int rowBytes = 0;
        for (const statsql::ChartColumn& c : chartColumns())
            if (c.name != f("OPERATORI") &&
                std::any_of(m_rows.cbegin(), m_rows.cend(), [&](const QVariantMap& r) { return !r.value(c.name).isNull(); }))
                own << c;
        for (const statsql::ChartColumn& c : own)
            rowBytes += 2 + (c.type.startsWith(f("VARCHAR(")) ? 4 * c.type.mid(8).chopped(1).toInt() + 2 : 8);
        const int perStatement = std::clamp(32000 / rowBytes, 1, 50);
        const QVariantList common{accountUtente(), m_title};
        db::writeInPiecesByPosition(
            MDBData().main(), m_rows.size(), perStatement,
            [&](int n) { return statsql::insertChartRows(shared, own, n); },
            [&](qsizetype from, int n) {
                QVariantList v = common;
                for (qsizetype r = from; r < from + n; ++r)
                    for (const statsql::ChartColumn& c : own)
                        v << m_rows[r].value(c.name);
                return v;
            });
        m_rows.clear();
    }
    int written() const { return m_n; }

private:
    QString m_title;
    QDate m_from, m_to;
    int m_n = 0;
    QList<QVariantMap> m_rows;
};

inline QVariant money(const Decimal& d) { return d.rounded(2).toVariant(); }

// A quantity rounded to a whole number, halves to the even one.
inline qint64 roundHalfEven(const Decimal& d) {
    const std::int64_t raw = d.raw();
    std::int64_t q = raw / Decimal::kFactor;
    const std::int64_t r = raw % Decimal::kFactor;
    const std::int64_t half = Decimal::kFactor / 2;
    if (r > half || (r == half && (q % 2) != 0))
        ++q;
    else if (r < -half || (r == -half && (q % 2) != 0))
        --q;
    return q;
}

inline QSqlQuery run(const QString& sql, const QVariantMap& b) { return MDBData().read(DbRole::Main, sql, b); }

// The next row; a failed fetch is an error, not the end of the rows.
inline bool next(QSqlQuery& q) {
    if (q.next())
        return true;
    if (q.lastError().isValid())
        db::throwStatementError(q.lastError());
    return false;
}

inline Scope rangeScope(qint64 machine, const StatFilter& f) {
    Scope s;
    s.machine = machine;
    if (f.ranged()) {
        s.from = f.from;
        s.to = f.to;
    }
    return s;
}

inline QString periodText(StatPeriod p, int year, int month) {
    if (p == StatPeriod::Anno)
        return QStringLiteral(" - %1").arg(year);
    return QStringLiteral(" - %1 - %2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

inline QString machineDesc(qint64 machine) {
    QVariantMap b;
    return MDBData().scalar(DbRole::Main, statsql::machineDescription(machine, b), b).toString();
}

// The surface worked, by the contractors' routine.
inline Decimal superficieLavorata(qint64 workType, qint64 machine, const Scope& p) {
    QVariantMap a{{f("tabella"), f("ORE_OPERATORI")}, {f("tipoLavoro"), workType}, {f("attrezzatura"), machine}};
    if (p.from.isValid())
        a.insert(f("daData"), p.from);
    if (p.to.isValid())
        a.insert(f("aData"), p.to);
    return Decimal::fromString(AreaRegistry::current().call(f(openers::kSuperficieLavorata), a).toString());
}

inline QString itDate(const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }
inline QString itTime(const QVariant& v) { return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }
// A figure shown whole, also one past what the program computes with.
inline QString itNum(const QVariant& v, int decimals = 2) {
    const db::StoredFigure n = db::figure(v);
    return n.isNull() ? Decimal().toItalian(decimals, false) : n.shown(decimals, false);
}

inline PaneLine line(const QString& text, const QColor& c, bool bold = false) { return PaneLine{text, c, bold}; }

// The title of a statistic's chart and the dates stamped on its rows: the
// filter's period, or all time for the totals.
struct ChartHead {
    QString title;
    QDate from;
    QDate to;
};
inline ChartHead chartHead(const StatFilter& flt, const QString& subject) {
    if (flt.ranged())
        return {QStringLiteral("RIEPILOGO ") + subject + QStringLiteral(" dal ") + dtos(flt.from) +
                    QStringLiteral(" al ") + dtos(flt.to),
                flt.from, flt.to};
    return {QStringLiteral("RIEPILOGO TOTALE  ") + subject, QDate(2000, 1, 1), Clock::today()};
}

// Writes a build's rows in one unit of work: the previous rows cleared, then the
// rows of each machine of the filter in turn, over its period, with the progress
// told machine by machine. Gives the number of rows written.
inline int writeEachMachine(const StatFilter& flt, const ChartHead& head,
                            const std::function<void(const QString&)>& progress,
                            const std::function<void(ChartWriter&, int, int, const Scope&)>& machineRows) {
    int written = 0;
    runInUnit([&] {
        ChartWriter w(head.title, head.from, head.to);
        w.clear();
        const int count = int(flt.machines.size());
        for (int i = 0; i < count; ++i) {
            if (progress)
                progress(QStringLiteral("%1/%2").arg(i + 1).arg(count));
            machineRows(w, i, count, rangeScope(flt.machines[i].id, flt));
        }
        w.flush();
        written = w.written();
    });
    return written;
}

} // namespace orv::registries::statsview
