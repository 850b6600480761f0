// The registries' editors on every record of the demo estate: confirming an
// untouched record changes nothing, cancelling it at once asks nothing.
#include "EditorUnchanged.h"

#include "registries/equipment/Attrezzatura.h"
#include "registries/customers/CliFor.h"
#include "registries/operators/Operatori.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// The case holds a name and two lambdas that capture nothing, so they stay callable after c itself
// is gone.
ORV_UNCHANGED_CASE(operatore) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmOperatori");
    // The query runs when the lambda is called, not when the case is built, so the ids are those
    // in the table at that moment.
    c.demoRecords = [] { return demoIds(QStringLiteral("OPERATORI")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new registries::TfrmOperatori(owner);
        // Mode and id are both set before the form is returned, and it is returned unshown.
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->operatoreID = id;
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(equipment) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmAttrezzatura");
    c.demoRecords = [] { return demoIds(QStringLiteral("ATTREZZATURE")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new registries::TfrmAttrezzatura(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        // The id belongs to the table listed in demoRecords; change the two together.
        f->attrezzaturaID = id;
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(customer) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmCliFor");
    c.demoRecords = [] { return demoIds(QStringLiteral("ANACLIFOR")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new registries::TfrmCliFor(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->cliForID = id;
        return f;
    };
    return c;
}

} } // namespace ORV_FILE_NS
