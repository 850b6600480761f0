#include "AccountingArea.h"

#include "CustomerFromCompany.h"
#include "DocumentPrint.h"

#include <QDialog>

namespace orv::accounting {

namespace {

int openDocumentPrint(const OpenRequest& r) {
    const QString nDoc = r.args.contains(QStringLiteral("nDocInterno"))
                             ? r.args.value(QStringLiteral("nDocInterno")).toString().trimmed()
                             : (r.record > 0 ? QString::number(r.record) : QString());
    if (nDoc.isEmpty())
        return QDialog::Rejected;
    const bool anteprima = r.args.value(QStringLiteral("anteprima"), true).toBool();
    const bool verifica = r.args.value(QStringLiteral("verifica"), false).toBool();
    return PrintDocGest(nDoc, QString(), QString(), anteprima, verifica, r.owner) ? QDialog::Accepted
                                                                                  : QDialog::Rejected;
}

int openCreateCustomer(const OpenRequest& r) {
    return r.record > 0 && creaClienteDaAzienda(r.record) ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace

void registerAccountingArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(kPrintDocumentOpener), &openDocumentPrint);
    areas.addOpener(QString::fromLatin1(kCreateCustomerOpener), &openCreateCustomer);
}

} // namespace orv::accounting
