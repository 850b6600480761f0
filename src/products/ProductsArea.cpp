#include "ProductsArea.h"

#include "Fertilizzanti.h"

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("products"), &registerProductsQueries);
    areas.addOpener(QString::fromLatin1(kFertiliserOpener), &openFertilizzante);
}

} // namespace orv::products
