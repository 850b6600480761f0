#include "AccountingArea.h"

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

} // namespace

void registerAccountingArea(AreaRegistry& areas) {
    areas.addOpener(QString::fromLatin1(kPrintDocumentOpener), &openDocumentPrint);
}

} // namespace orv::accounting
