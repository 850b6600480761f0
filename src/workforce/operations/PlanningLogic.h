#pragma once
// The planning chart of the operations window ("Analisi  Programmazione"):
// the planned works of a period as bars, one row per operator, implement or
// tractor (the catalogue's SQLOpeCh, SQLAtrCh, SQLTrattCh), with the
// filters on the executing company and on one resource of each kind.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace orv::workforce::ops {

enum class PlanKind { Operators, Equipment, Tractors };

struct PlanFilter {
    QDate from, to;
    PlanKind kind = PlanKind::Operators;
    qint64 company = 0;     // executing company
    qint64 operatore = 0, tractor = 0, equipment = 0;
};

struct PlanBar {
    qint64 resource = 0;    // LEVEL_CH
    QDate start, end;       // DATA_INI, DATA_FINE
    QString label;          // LABEL: "<id>-<name>"
    QString mark() const;   // "dd/MM/yyyy <label>", what the bar's details read
};

// The query name of a kind and its "not used" text.
QString planQueryName(PlanKind k);
QString planEmptyText(PlanKind k);
// "OPERATORI", "ATTREZZATURE", "TRATTRICI": the kind the details read.
QString planDetailKind(PlanKind k);

// The bars of the filter. Throws DbError.
QList<PlanBar> planningBars(const PlanFilter& f);
// The chart's rows: one per resource in id order, numbered from 1.
QMap<qint64, int> planRows(const QList<PlanBar>& bars);

// The default period: today minus three days to today plus fifteen.
QDate planFrom(const QDate& today);
QDate planTo(const QDate& today);

} // namespace orv::workforce::ops
