#pragma once
// The equipment statistics' shared helpers (EquipmentStatsLogic, behind the
// equipment statistics window): bound reads, the chart-row writer, the build's
// unit of work and the Italian texts of figures.
#include "registries/statistics/EquipmentStats.h"

#include "base/Clock.h"
#include "data/DBData.h"
#include "data/Db.h"
#include "data/Session.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/Conversions.h"
#include "toolkit/editors/FormOpen.h"
#include "toolkit/editors/TextLimits.h"
#include "toolkit/OpenerIds.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <functional>
#include <memory>

namespace orv::registries::statsview {

using statsql::Scope;

inline QString f(const char* n) { return QString::fromLatin1(n); }
inline Decimal dec(const QVariant& v) { return Decimal::fromVariant(v); }
inline QString label15(const QString& d) { return d.left(15); }

// The columns a build writes besides ID and ACCOUNT, in one statement.
inline const QStringList& chartColumns() {
    static const QStringList c{f("NOMECH"), f("DATA_INIZIO"), f("DATA_FINE"), f("OPERATORI"), f("ID_ATR"),
                               f("VALORE"), f("ANNO"), f("MESE"), f("QTA_DECIMAL"), f("QTA_TOT_DECIMAL"),
                               f("PEZZI_RICAMBIO"), f("MANODOPERA"), f("MANUTENZIONE_MEZZI"), f("ALTRI_COSTI"),
                               f("COSTI_TOTALI"), f("LEVELCH"), f("TRATTRICI"), f("LEVELCH_ATR"), f("LEVELCH_TR"),
                               f("ATTREZZATURA")};
    return c;
}

// Writes the rows of one build: running numbers from 1, the title and the
// period stamp on every row; one insert prepared once for every bar, inside
// the build's transaction.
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
        if (!m_insert)
            m_insert = std::make_unique<db::Prepared>(MDBData().main(), statsql::insertChartRow(chartColumns()));
        QVariantMap b;
        for (const QString& c : chartColumns())
            b.insert(c, values.value(c));
        b.insert(f("ID"), ++m_n);
        b.insert(f("ACCOUNT"), accountUtente());
        b.insert(f("NOMECH"), nomech);
        b.insert(f("DATA_INIZIO"), from.isValid() ? from : m_from);
        b.insert(f("DATA_FINE"), to.isValid() ? to : m_to);
        b.insert(f("OPERATORI"), m_title);
        b.insert(f("ID_ATR"), machine);
        m_insert->run(b);
    }
    int written() const { return m_n; }

private:
    QString m_title;
    QDate m_from, m_to;
    int m_n = 0;
    std::unique_ptr<db::Prepared> m_insert;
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
        throw DbError(q.lastError().text());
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
inline QString itNum(const QVariant& v, int decimals = 2) { return dec(v).toItalian(decimals, false); }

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
        written = w.written();
    });
    return written;
}

} // namespace orv::registries::statsview
