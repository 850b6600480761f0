// The documents register's print is the register on screen: the letterhead
// of the companies it lists, the e-invoice column as the grid shows it.
#include "AccountingFixture.h"

#include "accounting/AccountingArea.h"
#include "accounting/einvoice/EInvoiceFiles.h"
#include "accounting/register/DocumentiTab.h"
#include "accounting/register/RegisterPrint.h"
#include "accounting/window/MainContabilita.h"
#include "base/Clock.h"
#include "estate/Estate.h"
#include "toolkit/AreaRegistry.h"
#include "toolkit/grids/RegisterView.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting;

namespace {
// Decodes as UTF-8 because several literals hold accented letters, such as "Società", which have
// to match the strings read from the program and from the PDF.
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Adds nothing to AccountingTest; it only groups these tests under a suite name of their own.
class RegisterPrint : public AccountingTest {};

TEST_F(RegisterPrint, TheLetterheadNamesTheCompaniesOfTheRows) {
    // Two rows of one company still make a single-company letterhead. The rows carry only the
    // short name "LE CRETE", so the full name, address and VAT number expected below have to be
    // found through the AZIENDA id.
    const QVariantMap one = registerLetterhead({{{S("AZIENDA"), kCompany}, {S("NOME_AZ"), S("LE CRETE")}},
                                                {{S("AZIENDA"), kCompany}, {S("NOME_AZ"), S("LE CRETE")}}});
    EXPECT_EQ(one.value(S("INTESTAZIONE")).toString(), S("Tenuta Le Crete Società Agricola"));
    EXPECT_EQ(one.value(S("INTESTAZIONE_INDIRIZZO")).toString(), S("Strada delle Crete 8 - 53041 Asciano (SI)"));
    EXPECT_EQ(one.value(S("INTESTAZIONE_PIVA")).toString(), S("P.IVA 01234560521"));

    // The third row repeats the first company with another in between, so a duplicate must be
    // dropped even when it is not next to its twin. With two companies the heading falls back to
    // the short names from the rows.
    const QVariantMap two = registerLetterhead({{{S("AZIENDA"), kCompany}, {S("NOME_AZ"), S("LE CRETE")}},
                                                {{S("AZIENDA"), 8}, {S("NOME_AZ"), S("POGGIO LECCI")}},
                                                {{S("AZIENDA"), kCompany}, {S("NOME_AZ"), S("LE CRETE")}}});
    EXPECT_EQ(two.value(S("INTESTAZIONE")).toString(), S("Aziende: LE CRETE - POGGIO LECCI"));
    // With several companies the address and VAT keys must be absent from the map, not merely
    // empty.
    EXPECT_FALSE(two.contains(S("INTESTAZIONE_INDIRIZZO")));
    EXPECT_FALSE(two.contains(S("INTESTAZIONE_PIVA")));
}

TEST_F(RegisterPrint, ThePrintShowsTheEInvoiceStateOfTheGrid) {
    Clock::set(QDateTime(kDay, QTime(10, 0)));
    namespace fe = accounting::einvoice;
    // The returned internal number is kept because the e-invoice file name below is built from it.
    const QString written = document(S("FATTURA"), 1, customer, {{S("Vendemmia"), S("2"), S("100.00"), S("22")}});
    // This second invoice gets no file, so it is the counterexample in the count of "CREATO"
    // below.
    document(S("FATTURA"), 2, customer, {{S("Vendemmia"), S("1"), S("50.00"), S("22")}});
    {
        // The file is the only thing that sets the two invoices apart in e-invoice state. The
        // inner block closes it, flushing its content, before the window is built.
        QFile f(fe::getCreateFolderFE(QString::number(kCompany), fe::kClienti, kDay) +
                fe::getNomeFileSDI(S("01234560521"), written.toLongLong()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xml/>");
    }
    // Declared before the window, so it is destroyed after it and outlives everything the window
    // may hold from it.
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    chooseTabOf(win.PageControl1, tab);
    ASSERT_EQ(tab->list->rowCount(), 2);

    // Taken by reference so that the device and file name are set on the shared report itself;
    // they must be in place before stampaRiepilogo runs.
    reports::Report& rep = reports::MDBReport().report(S("ppRiepilogoDoc"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(S("riepilogo.pdf"));
    ASSERT_TRUE(tab->stampaRiepilogo()) << prompter->lastMessage().toStdString();
    const QString text = flat(pdfText(rep.pdfFileName));
    EXPECT_TRUE(text.contains(S("Tenuta Le Crete Società Agricola"))) << text.toStdString();
    // Exactly one: none would mean the column is not printed, two that the invoice without a file
    // is marked as well.
    EXPECT_EQ(text.count(S("CREATO")), 1) << text.toStdString();
    Clock::reset();
}

// Documents that tie on day, company, type and final number print in the
// register's order: by their internal number, not in the order written.
TEST_F(RegisterPrint, TiedDocumentsPrintInTheRegistersOrder) {
    Clock::set(QDateTime(kDay, QTime(10, 0)));
    // The internal numbers tell the possible orders apart: written 7, 3685, 35; ascending as
    // numbers 7, 35, 3685; ascending as text 35, 3685, 7.
    const struct {
        qint64 party;
        const char* internal;
    } written[] = {{supplier, "7"}, {terCustomer, "3685"}, {customer, "35"}};
    // Type, day and number 5 are the same in each pass, which makes the tie. document() runs while
    // the parameters are built, so the row exists before the UPDATE replaces the number it was
    // given.
    for (const auto& d : written)
        DBData::instance().write(
            DbRole::Main,
            S("UPDATE DOCUMENTI_GEST SET NUMERO_DOC_INTERNO = :NEW WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = :N"),
            {{S("N"), document(S("FATTURA FOR"), 5, d.party, {{S("Concime"), S("1"), S("10.00"), S("22")}})},
             {S("NEW"), S(d.internal)}});
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    chooseTabOf(win.PageControl1, tab);
    QStringList shown;
    for (const QVariantMap& r : tab->rows())
        shown << r.value(S("NOME_CLIFOR")).toString();
    // Fixes the order on screen first; the print is then held to the same sequence.
    EXPECT_EQ(shown, (QStringList{S("IL CALICE"), S("POGGIO BASSO"), S("CONSORZIO")}));

    reports::Report& rep = reports::MDBReport().report(S("ppRiepilogoDoc"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(S("riepilogo.pdf"));
    ASSERT_TRUE(tab->stampaRiepilogo()) << prompter->lastMessage().toStdString();
    const QString text = flat(pdfText(rep.pdfFileName));
    const qsizetype a = text.indexOf(S("IL CALICE")), b = text.indexOf(S("POGGIO BASSO")),
                    c = text.indexOf(S("CONSORZIO"));
    // indexOf gives -1 for a missing name. Checking only a against zero is enough, since a < b < c
    // then rules out -1 for the other two.
    EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
    Clock::reset();
}

// What the grid leaves empty the print leaves empty: a delivery note has no
// paid or residual amount, an unpaid invoice nothing paid. One company's
// register carries its address and VAT number under its name.
TEST_F(RegisterPrint, EmptyPaidAndResidualStayEmptyAndTheLetterheadIsWhole) {
    Clock::set(QDateTime(kDay, QTime(10, 0)));
    // 80.00 plus 22% VAT gives the 97,60 looked for below; the invoice is 2 x 100.00 plus 44.00,
    // so 244,00.
    document(S("DDT"), 3, customer, {{S("Consegna"), S("1"), S("80.00"), S("22")}});
    document(S("FATTURA"), 4, customer, {{S("Vendemmia"), S("2"), S("100.00"), S("22")}});
    AreaRegistry areas;
    registerAccountingArea(areas);
    TfrmMainContabilita win(nullptr);
    win.show();
    QApplication::processEvents();
    auto* tab = win.findChild<DocumentiTab*>();
    ASSERT_NE(tab, nullptr);
    chooseTabOf(win.PageControl1, tab);
    ASSERT_EQ(tab->list->rowCount(), 2);

    reports::Report& rep = reports::MDBReport().report(S("ppRiepilogoDoc"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(S("riepilogo.pdf"));
    ASSERT_TRUE(tab->stampaRiepilogo()) << prompter->lastMessage().toStdString();
    // Kept with its line breaks, unlike in the other tests, because lineOf looks at one printed
    // row at a time.
    const QString text = pdfText(rep.pdfFileName);
    // Matches 0,00 only as a whole figure, so the tail of 80,00 or 200,00 does not count as a
    // printed zero.
    const QRegularExpression zero(S("(^|\\s)0,00(\\s|$)"));
    // Returns the first printed line holding the type between spaces, or an empty string if there
    // is none. An empty line would pass the checks for no zero, so the totals are asserted first.
    auto lineOf = [&](const QString& type) {
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.contains(QLatin1Char(' ') + type + QLatin1Char(' ')))
                return l.simplified();
        return QString();
    };
    const QString ddt = lineOf(S("DDT")), invoice = lineOf(S("FATTURA"));
    ASSERT_TRUE(ddt.contains(S("97,60"))) << text.toStdString();
    EXPECT_FALSE(ddt.contains(zero)) << ddt.toStdString();
    // Nothing paid: the whole total is the residual, "Pagato" is empty.
    ASSERT_TRUE(invoice.contains(S("244,00"))) << text.toStdString();
    EXPECT_FALSE(invoice.contains(zero)) << invoice.toStdString();
    // Once as the total and once as the residual; a third would mean "Pagato" was filled in too.
    EXPECT_EQ(invoice.count(S("244,00")), 2) << invoice.toStdString();
    const QString all = flat(text);
    EXPECT_TRUE(all.contains(S("Tenuta Le Crete Società Agricola"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("Strada delle Crete 8 - 53041 Asciano (SI)"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("P.IVA 01234560521"))) << all.toStdString();
    Clock::reset();
}

} } // namespace ORV_FILE_NS
