// The device editor on every device of the demo estate: confirming an
// untouched record changes nothing, cancelling it at once asks nothing.
#include "EditorUnchanged.h"

#include "monitoring/devices/Hardware2.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

ORV_UNCHANGED_CASE(device) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmHardware2");
    c.demoRecords = [] { return demoIds(QStringLiteral("HARDWARE")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new monitoring::TfrmHardware2(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->hardwareID = id;
        return f;
    };
    return c;
}

} } // namespace ORV_FILE_NS
