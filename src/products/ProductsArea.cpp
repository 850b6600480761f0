#include "ProductsArea.h"

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("products"), &registerProductsQueries);
}

} // namespace orv::products
