// The product and fertiliser editors on every record of the demo estate:
// confirming an untouched record changes nothing, cancelling it at once asks
// nothing.
#include "EditorUnchanged.h"

#include "data/DBData.h"
#include "products/editors/Fertilizzanti.h"
#include "products/editors/FitoColtura.h"

#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

ORV_UNCHANGED_CASE(fito) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmFitoColtura");
    // One authorisation per product and crop, as the product tab opens them.
    c.demoRecords = [] { return demoIds(QStringLiteral("FITO_COLTURA")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new products::TfrmFitoColtura(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT FITO_NREG, TIPO_COLTURA_ID_COMUNE, "
                                                                  "TIPO_COLTURA FROM FITO_COLTURA WHERE ID = :ID"),
                                     {{QStringLiteral("ID"), id}});
        if (q.next()) {
            f->FitoNReg = q.value(0).toString();
            f->ColturaComuneID = q.value(1).toString();
            f->colturaID = q.value(2).toString();
        }
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(fertiliser) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmFertilizzanti");
    c.demoRecords = [] { return demoIds(QStringLiteral("FERTILIZZANTI")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new products::TfrmFertilizzanti(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->fertilizzanteID = id;
        return f;
    };
    c.asksOnCancel = true;
    return c;
}

} } // namespace ORV_FILE_NS
