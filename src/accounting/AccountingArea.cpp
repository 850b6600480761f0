#include "AccountingArea.h"

#include "CustomerFromCompany.h"
#include "DocumentPrint.h"

#include <QDialog>

namespace orv::accounting {

namespace {

int openDocumentPrint(const OpenRequest& r) {
    if (r.record <= 0)
        return QDialog::Rejected;
    return PrintDocGest(QString::number(r.record), QString(), QString(), true, false, r.owner) ? QDialog::Accepted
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
