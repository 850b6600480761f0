#pragma once
// Field notebook: the treatments.
#include "Estate.h"

namespace orv::estate::notebook {

// One row of TRATTAMENTI dated day (DATA and DATA_QDC); the rest in more.
qint64 treatmentRow(Writer& w, const QDate& day, Row more = {});

// A product line of a treatment on plots of the demo estate, as the
// treatment editor writes it: one row per farm, the quantity split by
// surface (the last farm takes the remainder), cost and copper per row.
// Returns the treatment id.
qint64 recordTreatment(Estate& e, const QDate& day, const QString& productKey, const QList<PlotInfo>& plots,
                       const QString& pest = {}, qint64 treatmentId = 0);

// The same line planned (TRATTAMENTI_PROG), visible on the app, named after
// the model as the treatment editor proposes it ("<model> del dd.mm.yyyy").
qint64 planTreatment(Estate& e, const QDate& day, const QString& productKey, const QList<PlotInfo>& plots,
                     qint64 model, const QString& modelName, qint64 treatmentId = 0);

// A treatment model (TIPO_TRATTAMENTO); land, crop, surface and flags in more.
qint64 treatmentModel(Writer& w, const QString& name, Row more = {});

void build(Estate& e);

} // namespace orv::estate::notebook
