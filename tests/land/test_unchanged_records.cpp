// The land editors on every record of the demo estate: confirming an
// untouched record changes nothing, cancelling it at once asks nothing.
#include "EditorUnchanged.h"

#include "data/DBData.h"
#include "land/editors/AppezzamentoEditor.h"
#include "land/editors/AziendaEditor.h"
#include "land/editors/LuogoEditor.h"
#include "land/editors/PodereEditor.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

// Describes four editors, for plots, companies, places and farms, to a shared check of untouched
// records. Each case gives a name, a function that lists the record ids and one that opens the
// editor on a single id; the cases check nothing themselves. An opener makes the form with the
// given owner, sets the state MODIFICA and the record's id, and only then returns it. The
// functions capture nothing, so they stay valid after the case is returned.
ORV_UNCHANGED_CASE(plot) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmAppezzamento");
    c.demoRecords = [] { return demoIds(QStringLiteral("APPEZZAMENTO")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new land::TfrmAppezzamento(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->appezzamentoID = id;
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(company) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmAzienda");
    // The placeholder company (999) is a system row.
    c.demoRecords = [] { return demoIds(QStringLiteral("AZIENDA"), QStringLiteral("AND ID > 999")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new land::TfrmAzienda(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        // The company editor needs one more field than the others, daCHI, which depends on the
        // record. The kind is trimmed because trailing blanks would spoil the comparison. Whatever
        // is not kDaChiTerzista, an empty kind included, opens as kDaChiPropria.
        const QString kind = MDBData()
                                 .scalar(DbRole::Main, QStringLiteral("SELECT TIPO_AZIENDA FROM AZIENDA WHERE ID = :ID"),
                                         {{QStringLiteral("ID"), id}})
                                 .toString()
                                 .trimmed();
        f->daCHI = kind == QLatin1String(land::kDaChiTerzista) ? QString::fromLatin1(land::kDaChiTerzista)
                                                              : QString::fromLatin1(land::kDaChiPropria);
        f->idAzienda = id;
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(place) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmLuogo");
    c.demoRecords = [] { return demoIds(QStringLiteral("LUOGO")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new land::TfrmLuogo(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->luogoID = id;
        return f;
    };
    return c;
}

ORV_UNCHANGED_CASE(farm) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmPodere");
    // No condition is passed, as for plots and places.
    c.demoRecords = [] { return demoIds(QStringLiteral("PODERE")); };
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new land::TfrmPodere(owner);
        f->frmSTATO = QStringLiteral("MODIFICA");
        f->podereID = id;
        return f;
    };
    return c;
}

} } // namespace ORV_FILE_NS
