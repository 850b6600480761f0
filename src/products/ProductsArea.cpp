#include "ProductsArea.h"

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    Q_UNUSED(areas);
}

} // namespace orv::products
