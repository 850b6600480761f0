/*
 * Plugs the products area into the registry it is given: its query family, two grid rules, and the
 * openers through which forms are asked for by id. An opener is added under its id and, for the
 * forms that work on records, declareWays then states under the same id how it may be opened.
 */
#include "ProductsArea.h"

#include "products/registry/Avversita.h"
#include "products/documents/DocumentiCS.h"
#include "products/registry/Etichette.h"
#include "products/editors/Fertilizzanti.h"
#include "products/editors/FitoColtura.h"
#include "products/orders/OrdineFitoFerti.h"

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
    areas.declareWays(QString::fromLatin1(kFertiliserOpener), {}, kNewOrStoredWays);
    // A new product (or one of the account's added for another crop), or
    // a stored product's authorisation on a crop.
    areas.addOpener(QString::fromLatin1(kFitoOpener), &openFitoColtura);
    areas.declareWays(QString::fromLatin1(kFitoOpener), {}, kNewOrStoredWays);
    areas.addOpener(QString::fromLatin1(openers::kOrdineFitoFerti), &openOrdineFitoFerti);
    // The mode travels as a word in the frmSTATO argument. Two different words lead to Insert, so
    // the mode alone does not tell which of them was sent; MODIFICA is the one word for Edit.
    areas.declareWays(QString::fromLatin1(openers::kOrdineFitoFerti), QStringLiteral("frmSTATO"),
                      {{OpenMode::Insert, QStringLiteral("INSERIMENTO")},
                       {OpenMode::Insert, QStringLiteral("INSERIMENTO DA ORDINI")},
                       {OpenMode::Edit, QStringLiteral("MODIFICA")}});
    areas.addOpener(QString::fromLatin1(openers::kAvversita), &openAvversita);
    areas.declareWays(QString::fromLatin1(openers::kAvversita), {}, kRecordWays);
    // The label function answers with a bool, which the lambda turns into the dialog code an
    // opener returns. An argument missing from the request reaches it as an empty string.
    areas.addOpener(QString::fromLatin1(openers::kEtichettaMinisteriale), [](const OpenRequest& r) {
        return openEtichettaMinisteriale(r.args.value(QStringLiteral("etichetta")).toString(),
                                         r.args.value(QStringLiteral("fitoNReg")).toString())
                   ? int(QDialog::Accepted)
                   : int(QDialog::Rejected);
    });
}

} // namespace orv::products
