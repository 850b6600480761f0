// The treatment editor, recorded and planned, on every record of the demo estate:
// confirming an untouched record changes nothing, cancelling it at once asks
// nothing. (The calibration editor answers an untouched confirm with its own
// "Nessuna Modifica/Inserimento Effettuati." and stays open, as it should.)
#include "EditorUnchanged.h"

#include "data/DBData.h"
#include "notebook/editor/TfrmTrattamentiProgrammatiNEW.h"

#include <QLabel>
#include <QSqlQuery>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;

namespace {

QList<qint64> treatmentIds(const QString& table) {
    QList<qint64> out;
    QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT DISTINCT ID_TRATTAMENTO FROM %1 "
                                                              "WHERE ACCOUNT = 100 ORDER BY 1")
                                                   .arg(table));
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

EditorForm* treatmentEditor(QWidget* owner, qint64 id, const QString& daCHI) {
    auto* f = new notebook::TfrmTrattamentiProgrammatiNEW(owner);
    f->frmSTATO = QStringLiteral("MODIFICA");
    f->logic.daCHI = daCHI;
    f->logic.IDTratta = id;
    return f;
}

} // namespace

ORV_UNCHANGED_CASE(treatment) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmTrattamentiProgrammatiNEW_EFFETTUATO");
    c.demoRecords = [] { return treatmentIds(QStringLiteral("TRATTAMENTI")); };
    c.openRecord = [](QWidget* owner, qint64 id) { return treatmentEditor(owner, id, QStringLiteral("EFFETTUATO")); };
    return c;
}

ORV_UNCHANGED_CASE(plannedTreatment) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmTrattamentiProgrammatiNEW_PROGRAMMATO");
    c.demoRecords = [] { return treatmentIds(QStringLiteral("TRATTAMENTI_PROG")); };
    c.openRecord = [](QWidget* owner, qint64 id) { return treatmentEditor(owner, id, QStringLiteral("PROGRAMMATO")); };
    return c;
}

} } // namespace ORV_FILE_NS
