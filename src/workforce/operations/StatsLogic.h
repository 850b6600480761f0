#pragma once
// The cost statistics of the operations window ("Statistiche"): what the
// work of the works tab's period cost, from operator hours and contractor
// works, by work type or by place (with the cost per hectare), optionally
// for one company and one place; the chart's title and subtitle.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orv::workforce::ops {

struct StatsFilter {
    QDate from, to;
    qint64 company = 0;
    QString companyName;
    qint64 place = 0;
    QString placeName;
};

struct CostBar {
    int prog = 0;            // the bar's position, 1 .. n in name order
    qint64 id = 0;           // work type or place
    QString name;            // NOME_LAVO or NOME_LUOGO
    QString source;          // "OPERATORI" or "TERZISTI"
    Decimal cost;            // COSTO
    Decimal surface;         // SUPERFICIE (m², by place)
    Decimal costPerHa;       // COSTO_HA (by place; 0 without surface)
};

// By work type: one bar per work type and source, absences never counted.
QList<CostBar> costsByWorkType(const StatsFilter& f);
// By place: one bar per place and source; a place whose plots above 10 m²
// hold no surface at the end date is left out.
QList<CostBar> costsByPlace(const StatsFilter& f);
// The cultivated surface S (plots above 10 m² counting at the end date) of
// the company and place when chosen.
Decimal totalSurface(const StatsFilter& f);

QString statsTitle(const StatsFilter& f, bool byPlace);
// "Superficie Totale ..." with the totals and the cost per hectare (0 over
// no surface).
QString statsSubtitle(const StatsFilter& f, const Decimal& surface, const Decimal& totalCost);
Decimal totalCost(const QList<CostBar>& bars);

} // namespace orv::workforce::ops
