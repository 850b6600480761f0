/*
 * Opens one invoice file per call and prints the reader's records as titled sections of text, or
 * returns the reader's error text in their place.
 */
#include "accounting/einvoice/EInvoiceListing.h"

#include "accounting/einvoice/EInvoiceReaders.h"

namespace orv::accounting::einvoice {

namespace {

// Works for any record type with a line() method. The title is written even when there are no
// records, so an empty section still shows.
template <typename Rec>
QString section(const QString& title, const std::vector<Rec>& records) {
    QString out = title + QLatin1Char('\n');
    for (const Rec& r : records)
        out += r.line() + QLatin1Char('\n');
    return out;
}

} // namespace

QString eInvoiceItemsText(const QString& path) {
    const FatturaPAFile f(path);
    if (!f.ok())
        return f.error();
    QString out = QStringLiteral("TESTATA\n");
    if (const auto head = f.getDatiTestaFE())
        out += head->line() + QLatin1Char('\n');
    out += section(QStringLiteral("RIGHE"), f.getDettaglioLineeFE());
    out += section(QStringLiteral("RIEPILOGO"), f.getDatiRiepilogoFE());
    return out;
}

QString eInvoicePaymentsText(const QString& path) {
    const FatturaPAFile f(path);
    if (!f.ok())
        return f.error();
    return section(QStringLiteral("PAGAMENTI"), f.getDettaglioPagamentiFE());
}

} // namespace orv::accounting::einvoice
