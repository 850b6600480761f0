#pragma once
// The statements of the register maintenance. Every statement is
// restricted to the current account and its values are bound.
#include "notebook/register/RegisterMaintenance.h"

#include "base/Decimal.h"

#include <QList>

namespace orv::notebook::maint {

// Cost C = product (or fertiliser) cost x QTA_TOT: COSTO_FITO_UM, COSTO_TOTALE
// and, for the register, PREZZO_TOTALE = C + C x mark-up / 100. Rows dated
// from..to; missingOnly: only rows with COSTO_TOTALE 0 or empty; treatment
// > 0: only its rows. Answers the rows changed.
int updatePrices(TreatmentTable t, bool missingOnly, qint64 treatment, const QDate& from, const QDate& to);

// Copper grams of a row: quantity per ha x surface (m2) / 10000 x copper
// content per 100 / 100 x 1000, rounded to cents; 0 when a term is missing.
Decimal copperGrams(const std::optional<Decimal>& qtaHa, const std::optional<Decimal>& surface,
                    const std::optional<Decimal>& maxDose, const Decimal& copperPer100);

// DOSE_HA_MAX, PERC_FITO_EROGATA and GR_RAME of the rows dated from..to.
int realignDoses(TreatmentTable t, const QDate& from, const QDate& to);

// The rows of the date change and their new values.
int moveDate(TreatmentTable t, const DateChangeRow& row, const QDate& day);

// The name of a treatment model (TIPO_TRATTAMENTO).
QString modelName(const QVariant& model);

} // namespace orv::notebook::maint
