#include "ProductsArea.h"

#include "products/registry/Avversita.h"
#include "products/documents/DocumentiCS.h"
#include "products/registry/Etichette.h"
#include "products/editors/Fertilizzanti.h"
#include "products/editors/FitoColtura.h"

#include "toolkit/AreaGridRules.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/GridRules.h"
#include "toolkit/OpenerIds.h"

#include <QDialog>

namespace orv::products {

void registerProductsArea(AreaRegistry& areas) {
    areas.addQueryFamily(QStringLiteral("products"), &registerProductsQueries);
    // The product list: revoked or expired rows, and the label icon of a
    // product with an official label.
    areas.addGridRule(QStringLiteral("DBGFito"), productGridRule(QStringLiteral("DATA_REVOCA"), true));
    areas.addGridRule(docs::gridName(), docs::gridRule());
    areas.addOpener(QString::fromLatin1(kFertiliserOpener), &openFertilizzante);
    areas.addOpener(QString::fromLatin1(kFitoOpener), &openFitoColtura);
    areas.addOpener(QString::fromLatin1(openers::kAvversita), &openAvversita);
    areas.addOpener(QString::fromLatin1(openers::kEtichettaMinisteriale), [](const OpenRequest& r) {
        return openEtichettaMinisteriale(r.args.value(QStringLiteral("etichetta")).toString(),
                                         r.args.value(QStringLiteral("fitoNReg")).toString())
                   ? int(QDialog::Accepted)
                   : int(QDialog::Rejected);
    });
}

} // namespace orv::products
