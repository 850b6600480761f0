#pragma once
// The accounting test estate made ready for e-invoices: the own company with
// its tax regime and REA data, the company customer with its recipient code
// and a private customer reached by PEC only, payment terms of the four
// means; and a reader of the written files by XPath.
#include "../accounting/AccountingFixture.h"
#include "InvoiceChecks.h"

#include "accounting/einvoice/EInvoiceFiles.h"
#include "accounting/einvoice/EInvoiceWriter.h"
#include "accounting/einvoice/EInvoiceXml.h"
#include "base/Installation.h"

namespace orv::test {

class EInvoiceTest : public AccountingTest {
protected:
    static constexpr int kAB = 9101, kRB = 9102, kContanti = 900, kBB = 901;

    void SetUp() override {
        AccountingTest::SetUp();
        estate::Writer w(100);
        w.update(QStringLiteral("AZIENDA"),
                 {{"REGIME_FISCALE", "RF01"}, {"REA_PROVINCIA", "si"}, {"REA_NUMERO", " 123456 "},
                  {"CAPITALE_SOCIALE", "10.000"}, {"UNIPERSONALE", "TRUE"}},
                 QStringLiteral("ID"), kCompany);
        w.update(QStringLiteral("ANACLIFOR"), {{"CAP", "53100"}}, QStringLiteral("ID"), customer);
        privateCustomer = estate::registries::party(
            w, QStringLiteral("C9"), QStringLiteral("Mario Rossi"), QStringLiteral("ROSSI"), QStringLiteral("CLIENTE"),
            {{"INDIRIZZO", "Via dei Pini 4"}, {"CAP", "53100"}, {"LOCALITA", "Siena"}, {"PROVINCIA", "si"},
             {"CODICE_FISCALE", "RSSMRA80A01I726X"}, {"PEC", "mario.rossi@pec.example"}});
        insertRow(QStringLiteral("PAGAMENTI"),
                  {{"ACCOUNT", 100}, {"ID", kAB}, {"DESCRIZIONE", "RIMESSA AB 30/60"}, {"NRATE", 2}});
        insertRow(QStringLiteral("PAGAMENTI"),
                  {{"ACCOUNT", 100}, {"ID", kRB}, {"DESCRIZIONE", "RB 60 FM"}, {"NRATE", 1}});
    }

    // Writes the file of a document; its path, or empty with the failure reported.
    QString write(const QString& internal) {
        const QString name = accounting::einvoice::getNomeFileSDI(QStringLiteral("01234560521"), internal.toLongLong());
        const accounting::einvoice::WriteResult r = accounting::einvoice::writeFatturaElettronica(internal.toLongLong(), kCompany, name);
        EXPECT_TRUE(r.written) << qPrintable(r.message());
        return r.written ? r.path : QString();
    }

    QString clientiFolder() const {
        return accounting::einvoice::folderFE(QString::number(kCompany), accounting::einvoice::kClienti, kDay);
    }

    qint64 privateCustomer = 0;
};

} // namespace orv::test
