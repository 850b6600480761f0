/*
 * Hands the workforce windows, queries, grid rule and hours opener to an area registry. The
 * registration passes factories and function pointers, while openHoursEntry builds its own dialog
 * on each call from the arguments of the request.
 */
#include "WorkforceArea.h"

#include "console/MainRisorseUmane.h"
#include "hours/TfrmOreOperatore.h"
#include "operations/TfrmOperativita.h"
#include "operations/WorkTypesLogic.h"
#include "toolkit/OpenerIds.h"
#include "toolkit/sql/SqlHelpers.h"
#include "workforce/records/WorkRules.h"

#include <QLineEdit>

namespace orv::workforce {

FormFactory humanResourcesForm() { return formClass<TfrmMainRisorseUmane>(); }

FormFactory operationsForm() { return formClass<ops::TfrmOperativita>(); }

// The fallback texts apply only where the argument is absent; a key given with an empty value
// keeps that empty value.
int openHoursEntry(const OpenRequest& r) {
    TfrmOreOperatore f(r.owner);
    f.fromFORM = r.args.value(QStringLiteral("fromFORM"), QStringLiteral("RISORSE UMANE")).toString();
    f.setWindowTitle(r.args.value(QStringLiteral("caption"), QStringLiteral("Inserimento Ore Operatore da ANAGRAFICHE")).toString());
    QString group = r.args.value(QStringLiteral("raggruppa")).toString();
    // A missing and an empty "raggruppa" count alike. fromFORM must be set by now, since it
    // decides the group: "TERZISTI" gets a new unique number, everything else the fixed
    // kGroupDialog.
    if (group.isEmpty())
        group = f.fromFORM == QLatin1String("TERZISTI") ? QString::number(getUniqueID()) : QString::fromLatin1(kGroupDialog);
    f.eRaggruppa->setText(group);
    return f.exec();
}

void registerWorkforceArea(AreaRegistry& areas) {
    areas.addTile(kWorkforceTile, humanResourcesForm(), AfterClose::Deadlines);
    areas.addTile(kOperationsTile, operationsForm());
    areas.addQueryFamily(QStringLiteral("workforce"), &registerWorkforceQueries);
    areas.addGridRule(QString::fromLatin1(ops::kGridTipoLavoOps), ops::workTypeGridRule());
    areas.addOpener(QString::fromLatin1(openers::kOreOperatore), &openHoursEntry);
    // The dialog only inserts: an operator's hours or a contractor's.
    areas.declareWays(QString::fromLatin1(openers::kOreOperatore), QStringLiteral("fromFORM"),
                      openWays({OpenMode::Insert}, {QStringLiteral("RISORSE UMANE"), QStringLiteral("TERZISTI")}));
}

} // namespace orv::workforce
