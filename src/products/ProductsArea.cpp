#include "ProductsArea.h"

#include "Avversita.h"
#include "Fertilizzanti.h"
#include "FitoColtura.h"

#include "toolkit/AreaRegistry.h"
#include "toolkit/GridRules.h"
#include "toolkit/OpenerIds.h"

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("products"), &registerProductsQueries);
    // The product list's "Doc" column shows the label icon only for a
    // product with an official label.
    GridRule fito;
    fito.docIcon = [](const RowValues& row) {
        const QVariant v = row(QStringLiteral("ETICHETTA"));
        return !v.isNull() && !v.toString().trimmed().isEmpty() && v.toString().trimmed() != QLatin1String("0") ? 4 : -1;
    };
    areas.addGridRule(QStringLiteral("DBGFito"), fito);
    areas.addOpener(QString::fromLatin1(kFertiliserOpener), &openFertilizzante);
    areas.addOpener(QString::fromLatin1(kFitoOpener), &openFitoColtura);
    areas.addOpener(QString::fromLatin1(openers::kAvversita), &openAvversita);
}

} // namespace orv::products
