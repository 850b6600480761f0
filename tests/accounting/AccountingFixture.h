/*
 * Gives tests a fixture that sets up a fresh installation for account 100, points the report
 * module at copies of the layouts and fills the estate with parties whose ids stay in members.
 * Tests then call document() to write a document, its VAT totals and optional instalments, and use
 * the internal number it returns as the key for later calls. The installation, the prompter and
 * the report module's settings are shared by the fixture and the code under test, so SetUp builds
 * them before the first row is written and TearDown undoes the module settings before the
 * installation goes. The helpers outside the class work on text and tabs alone.
 */
#pragma once
// A small accounting estate for the document prints: an own company with its
// bank and e-invoice data, a customer, a customer with a contractor-work
// price list and a supplier, written through the estate builders; the
// standard layouts copied into a folder of their own.
#include "../reports/ReportTestSupport.h"
#include "TestInstallation.h"

#include "base/Decimal.h"
#include "base/LineMoney.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/AccountingEstate.h"
#include "estate/LandEstate.h"
#include "estate/RegistriesEstate.h"
#include "reports/ReportModule.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

// Chooses the window's tab that holds `w`, as a click on it does: a tab not
// shown at the window's opening reads its lists then.
inline void chooseTabOf(QTabWidget* tabs, QWidget* w) {
    // The widget may be the page itself or lie at some depth inside it, so both are tested;
    // isAncestorOf alone is false for the page compared with itself. A widget in none of the pages
    // leaves the current tab as it is.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i) == w || tabs->widget(i)->isAncestorOf(w))
            tabs->setCurrentIndex(i);
    // Runs what the tab change has queued, so that the caller can look at the page's contents
    // straight away.
    QApplication::processEvents();
}

// One line of a test document: description, quantity, price, VAT rate and
// exemption text (rate 0).
struct DocLine {
    QString description;
    // Plain decimal texts with a dot, such as "33.33", turned into Decimal by document(). Keeping
    // them as text avoids the inexact binary value a double would bring into the cents.
    QString qty, price, rate;
    QString exemption = {};
};

// Written as given: document() doesn't compare the instalments with the document's total, so a
// test can store a schedule that doesn't add up to it.
struct DocInstalment {
    QDate due;
    QString amount;
};

class AccountingTest : public ::testing::Test {
protected:
    // The estate's own company, inserted under this fixed ID so that SQL, builders and
    // expectations can name it without asking for a key.
    static constexpr int kCompany = 7;
    static inline const QDate kDay{2025, 3, 5};

    void SetUp() override {
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        // The same account number goes to the writers below and to document()'s default; rows
        // written under another account would lie outside the connected one.
        inst->connectAccount(100);
        prompter = scriptedPrompter();
        reports::installTemplateFetcher(nullptr);
        layouts = inst->path(QStringLiteral("Reports"));
        QDir().mkpath(layouts);
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        // Copied, so that a test can change or remove a layout without touching the source tree.
        // QFile::copy doesn't overwrite an existing file, so the folder has to be new for the
        // copies to be the current ones.
        for (const QString& f : src.entryList({QStringLiteral("*.rtm")}, QDir::Files))
            QFile::copy(src.filePath(f), QDir(layouts).filePath(f));
        reports::setReportsFolder(layouts);

        estate::Writer w(100);
        estate::land::company(w, QStringLiteral("AZ7"), QStringLiteral("Tenuta Le Crete Società Agricola"),
                              QStringLiteral("LE CRETE"),
                              {{"ID", kCompany}, {"TIPO_AZIENDA", "PROPRIA"}, {"INDIRIZZO", "Strada delle Crete 8"},
                               {"CAP", "53041"}, {"LOCALITA", "Asciano"}, {"PROVINCIA", "SI"},
                               {"PARTITA_IVA", "01234560521"}, {"CODICE_FISCALE", "01234560521"},
                               {"PEC", "lecrete@pec.example"}, {"CODICE_SDI", "M5UXCR1"},
                               {"BANCA", "Banca di Prova"}, {"IBAN", "IT60X0542811101000000123456"}});
        namespace reg = estate::registries;
        customer = reg::party(w, QStringLiteral("C1"), QStringLiteral("Enoteca Il Calice S.r.l."),
                              QStringLiteral("IL CALICE"), QStringLiteral("CLIENTE"),
                              {{"INDIRIZZO", "Via Roma 3"}, {"LOCALITA", "Siena"}, {"PROVINCIA", "SI"},
                               {"PARTITA_IVA", "09876540527"}, {"CODICE_SDI", "KRRH6B9"}});
        terCustomer = reg::party(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"),
                                 QStringLiteral("POGGIO BASSO"), QStringLiteral("CLIENTE"), {{"LOCALITA", "Murlo"}});
        supplier = reg::party(w, QStringLiteral("F1"), QStringLiteral("Consorzio Agrario delle Crete"),
                              QStringLiteral("CONSORZIO"), QStringLiteral("FORNITORE"), {{"LOCALITA", "Siena"}});
        const qint64 work = reg::workType(w, QStringLiteral("VEND"), QStringLiteral("VENDEMMIA MECCANICA"),
                                          QStringLiteral("MECCANICA"), true);
        // The price list names its customer by the code C2 and its work by the id just returned;
        // the code must stay equal to the one given to terCustomer above.
        w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", kDay}, {"COD_AZI_CLI", "C2"}, {"TIPO_LAVO", work},
                                                      {"UM", "HA"}, {"PREZZO", "450.00"}});
    }

    // Global report settings are cleared while the installation still exists, because they name a
    // folder inside it; the installation goes last. A setting left here would reach the next test
    // in the same process.
    void TearDown() override {
        reports::setReportsFolder({});
        reports::installTemplateFetcher(nullptr);
        reports::ReportModule::reset();
        inst.reset();
    }

    // A document of the test company; its internal number comes back.
    QString document(const QString& type, int number, qint64 party, const QList<DocLine>& lines,
                     const QVariant& pagamento = 902, const QList<DocInstalment>& due = {}, int account = 100) {
        estate::Writer w(account);
        // The generator's number becomes text because the document lines and the instalments both
        // store it as their common key, and the tests bind it as text.
        const QString internal = QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")));
        // The document's money as the document form makes it.
        DocumentMoney money;
        // A first pass over the lines, since every row written below repeats the document's totals
        // and these are known only when the last line has been added. A price of 100 and a second
        // line of 2 at 15, both at rate 0, give a taxable total of 130.
        for (const DocLine& l : lines)
            money.add(LineMoney::priced(Decimal::fromString(l.price), Decimal::fromString(l.qty)).amount(),
                      Decimal::fromString(l.rate), l.exemption);
        const Decimal taxable = money.taxable(), tax = money.tax();
        for (const DocLine& l : lines) {
            const Decimal amount = LineMoney::priced(Decimal::fromString(l.price), Decimal::fromString(l.qty)).amount();
            // The line's tax is stored to four decimals while the document's tax comes from
            // DocumentMoney and is stored to two, so the lines' figures needn't add up to the
            // total to the last digit.
            const Decimal t = LineMoney::tax(amount, Decimal::fromString(l.rate)).imposta;
            // The type's text decides the CAUSALE: "FATTURA FOR" contains FOR and gets 900,
            // "FATTURA" gets 901. An empty exemption is stored as NULL rather than as an empty
            // text.
            estate::accounting::documentLine(
                w, kCompany, type, number, kDay, party,
                {{"NUMERO_DOC_INTERNO", internal}, {"NR_DOC_FINALE", QString::number(number)},
                 {"PAGAMENTO", pagamento}, {"CAUSALE", type.contains(QLatin1String("FOR")) ? 900 : 901},
                 {"DESCRIZIONE_ART", l.description}, {"UM", "PZ"}, {"QUANTITA_ART", l.qty},
                 {"PREZZO_ART", l.price}, {"IMPORTO_ART", amount.toString(2)}, {"ALIQUOTA_IVA_ART", l.rate},
                 {"TIPO_ESENZIONE_IVA", l.exemption.isEmpty() ? QVariant() : QVariant(l.exemption)},
                 {"IMPOSTA_ART", t.toString(4)}, {"IMPORTO_E_IMPOSTA_ART", (amount + t).toString(4)},
                 {"TOTALE_IMPONIBILE_DOC", taxable.toString(2)}, {"TOTALE_IMPOSTA_DOC", tax.toString(2)},
                 {"TOTALE_DOCUMENTO", (taxable + tax).toString(2)}, {"AZIONE", "NON MOVIMENTA"}});
        }
        // Numbers the instalments from one in the order given: with four of them the first is
        // stored as "Rata 1/4" and the last as "Rata 4/4".
        int k = 0;
        for (const DocInstalment& d : due)
            estate::accounting::instalment(w, kCompany, type, number, kDay, party, d.due, d.amount,
                                           {{"NUMERO_DOC_INTERNO", internal}, {"PAGAMENTO", pagamento},
                                            {"NUMERO_RATA", QStringLiteral("Rata %1/%2").arg(++k).arg(due.size())}});
        return internal;
    }

    QString pdfPath(const QString& name = QStringLiteral("documento.pdf")) const { return inst->path(name); }

    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
    QString layouts;
    // Keys filled in by SetUp; zero until then.
    qint64 customer = 0, terCustomer = 0, supplier = 0;
};

// Runs of blanks and line breaks as one blank.
inline QString flat(const QString& s) { return s.simplified(); }

} // namespace orv::test
