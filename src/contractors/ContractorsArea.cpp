#include "ContractorsArea.h"

#include "PriceListPrint.h"

#include <QDialog>

namespace orv::contractors {

namespace {

int openPrintListino(const OpenRequest& r) {
    const QString tipo = r.args.value(QStringLiteral("tipo"), QStringLiteral("VERIFICA")).toString();
    const bool printed = PrintListino(r.args.value(QStringLiteral("codice")).toString(), QString(), tipo, r.owner,
                                      r.args.value(QStringLiteral("tipiLavoro")).toString());
    return printed ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace

void registerContractorsArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(kPrintListinoOpener), &openPrintListino);
}

} // namespace orv::contractors
