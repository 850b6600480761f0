#pragma once
// The cost chart of the contractors console's "Statistiche" tab: the total
// cost of the contractors' works (hourly and per unit) of a period, one bar
// per contractor, per work type or per month, with a one-line title naming
// the filters, the surface, the total and the average per hectare.
#include "base/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orv::contractors {

enum class CostGroup { Contractors, WorkTypes, Months };   // "Azienda Terzista", "Tipo Lavoro", "Mese"

struct CostChartFilter {
    QDate from, to;
    CostGroup group = CostGroup::Contractors;
    qint64 contractor = 0;
    QString contractorName;
    qint64 dove = 0;
    QString doveName;
    qint64 luogo = 0;      // only while a company where is chosen
    QString luogoName;
};

struct CostBar {
    int prog = 0;   // 1, 2, 3 ... in the bars' order
    QString label;
    Decimal value;
};

struct CostChart {
    QList<CostBar> bars;
    Decimal total;
    Decimal surfaceM2;
    QString title;
};

// The title's filter part ("AZ.CHE ESEGUE    ..." ... the dates) and the
// whole title with the surface, the total and the average per hectare.
QString costChartFilterText(const CostChartFilter& f);
QString costChartTitle(const CostChartFilter& f, const Decimal& surfaceM2, const Decimal& total);
// The cultivated surface the title states: the account's plots, of the
// contractor's company when one is chosen and of the place when one is.
Decimal costChartSurface(const CostChartFilter& f);
CostChart buildCostChart(const CostChartFilter& f);

// The place list of a company where: places with a farm of the company,
// as "0000"-formatted id, "-", name.
QStringList costChartPlaces(qint64 dove);

} // namespace orv::contractors
