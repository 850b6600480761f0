// The treatment and calibration editors on every record of the demo estate:
// confirming an untouched record changes nothing, cancelling it at once asks
// nothing.
#include "EditorUnchanged.h"

#include "data/DBData.h"
#include "notebook/TaraturaATR.h"
#include "notebook/TfrmTrattamentiProgrammatiNEW.h"

#include <QLabel>
#include <QSqlQuery>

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

ORV_UNCHANGED_CASE(calibration) {
    UnchangedCase c;
    c.name = QStringLiteral("TfrmTaraturaATR");
    c.demoRecords = [] { return demoIds(QStringLiteral("TARATURA_ATR")); };
    // As the planned treatment's editor opens its calibration.
    c.openRecord = [](QWidget* owner, qint64 id) -> EditorForm* {
        auto* f = new notebook::TfrmTaraturaATR(owner);
        QSqlQuery q = MDBData().read(DbRole::Main, QStringLiteral("SELECT ID_ATR, ID_TRATTAMENTO, SUPERFICIE_PREVISTA "
                                                                  "FROM TARATURA_ATR WHERE ID = :ID"),
                                     {{QStringLiteral("ID"), id}});
        if (q.next()) {
            f->logic.idAtr = q.value(0).toLongLong();
            f->logic.idTratta = q.value(1).toLongLong();
            f->logic.mqPrev = q.value(2).toString();
        }
        f->logic.idTaratura = id;
        f->logic.frmSTATO = QStringLiteral("MODIFICA");
        f->frmSTATO = f->logic.frmSTATO;
        return f;
    };
    c.confirmButton = "btConfermaTrattamento";
    c.cancelButton = "btAnnullaTrattamento";
    return c;
}
