#include "ProductsArea.h"

#include "Avversita.h"
#include "Fertilizzanti.h"
#include "FitoColtura.h"

#include "toolkit/OpenerIds.h"

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("products"), &registerProductsQueries);
    areas.addOpener(QString::fromLatin1(kFertiliserOpener), &openFertilizzante);
    areas.addOpener(QString::fromLatin1(kFitoOpener), &openFitoColtura);
    areas.addOpener(QString::fromLatin1(openers::kAvversita), &openAvversita);
}

} // namespace orv::products
