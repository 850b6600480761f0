#pragma once
// Products: plant-protection products with their use per crop, fertilisers.
#include "Estate.h"

namespace orv::estate::products {

qint64 phytoProduct(Writer& w, const QString& code, int registration, const QString& name,
                    const QString& activeIngredient, Row more = {});
// The use of a product (by registration number) on a crop type.
qint64 cropUse(Writer& w, int registration, qint64 cropType, int coverageDays, const QString& pest, Row more = {});
qint64 fertiliser(Writer& w, const QString& name, const QString& npk, Row more = {});
// A pest or disease of a crop type.
qint64 pest(Writer& w, qint64 cropType, const QString& name, Row more = {});

void build(Estate& e);

} // namespace orv::estate::products
