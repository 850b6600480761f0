/*
 * Fixture for tests that print price lists to a PDF and read its text back. SetUp opens an
 * upgraded installation on account 100, stops the clock on 15 May 2024, copies the layouts and
 * points the report at a PDF file inside the installation. It writes no estate rows: a test calls
 * build() itself, with or without the own company, before it prints. The ids build() keeps let
 * tests refer to the rows, and pdfTextFlat() returns what was printed. TearDown puts the
 * process-wide settings back and then drops the installation.
 */
#pragma once
// The price lists the contractors tests print: an own company, two customer
// companies with their customer records (one with 25000 m² of active plots
// and one sold plot), a price list of three work types for the first, one
// price for the second, and a price for a company that has no customer
// record. The standard layouts are copied into a folder of their own.
#include "../reports/ReportTestSupport.h"
#include "TestInstallation.h"

#include "base/Clock.h"
#include "contractors/pricelists/PriceListPrint.h"
#include "data/DBData.h"
#include "data/Session.h"
#include "estate/LandEstate.h"
#include "estate/RegistriesEstate.h"
#include "reports/ReportModule.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in QString's own namespace,
// the global one. Moved into orv::test it would no longer be picked up, and failed comparisons
// would lose the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

class ContractorsTest : public ::testing::Test {
protected:
    static inline const QDate kToday{2024, 5, 15};

    void SetUp() override {
        inst = std::make_unique<TestInstallation>(TestInstallation::Options{.upgraded = true});
        inst->connectAccount(100);
        Clock::set(QDateTime(kToday, QTime(9, 0)));
        prompter = scriptedPrompter();
        layouts = inst->path(QStringLiteral("Reports"));
        // QFile::copy creates no folders, so the target must exist before the loop. Only layouts
        // matching Listino*.rtm are copied; one named otherwise would be absent from the folder
        // set below.
        QDir().mkpath(layouts);
        const QDir src(QStringLiteral(ORV_SOURCE_DIR "/reports"));
        for (const QString& f : src.entryList({QStringLiteral("Listino*.rtm")}, QDir::Files))
            QFile::copy(src.filePath(f), QDir(layouts).filePath(f));
        reports::setReportsFolder(layouts);
        // Device and file name belong together: the output goes to the same path that
        // pdfTextFlat() reads.
        reports::MDBReport().report(QStringLiteral("ppListLavo")).device = reports::Report::Device::Pdf;
        reports::MDBReport().report(QStringLiteral("ppListLavo")).pdfFileName = pdf();
    }

    // Chooser, reports folder, report module and clock outlive the fixture object; left as they
    // are, they would leak into the next test of the same process.
    void TearDown() override {
        contractors::setIssuerChooser(nullptr);
        reports::setReportsFolder({});
        reports::ReportModule::reset();
        Clock::reset();
        inst.reset();
    }

    // The estate of the price lists; withOwn: the own company.
    void build(bool withOwn = true) {
        namespace el = estate::land;
        namespace reg = estate::registries;
        // Must be the account SetUp connects, 100, for the session to see these rows.
        estate::Writer w(100);
        if (withOwn)
            own = el::company(w, QStringLiteral("AZ7"), QStringLiteral("Tenuta Le Crete Società Agricola"),
                              QStringLiteral("LE CRETE"),
                              {{"TIPO_AZIENDA", "PROPRIA"}, {"INDIRIZZO", "Strada delle Crete 8"}, {"CAP", "53041"},
                               {"LOCALITA", "Asciano"}, {"PROVINCIA", "SI"}, {"PARTITA_IVA", "01234560521"},
                               {"CODICE_FISCALE", "01234560521"}, {"BANCA", "Banca di Prova"},
                               {"IBAN", "IT60X0542811101000000123456"}});
        const qint64 poggio = el::company(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"),
                                          QStringLiteral("POGGIO BASSO"), {{"TIPO_AZIENDA", "CLIENTE"}});
        el::company(w, QStringLiteral("C3"), QStringLiteral("Agricola Aurora"), QStringLiteral("AURORA"),
                    {{"TIPO_AZIENDA", "CLIENTE"}});
        // Customer records carry the same codes as the companies, C2 and C3; the price rows below
        // name their customer by this code, not by an id.
        reg::party(w, QStringLiteral("C2"), QStringLiteral("Fattoria Poggio Basso"), QStringLiteral("POGGIO BASSO"),
                   QStringLiteral("CLIENTE"), {{"LOCALITA", "Murlo"}, {"PAGAMENTO", 902}, {"PEC", "poggio@pec.example"}});
        reg::party(w, QStringLiteral("C3"), QStringLiteral("Agricola Aurora"), QStringLiteral("AURORA"),
                   QStringLiteral("CLIENTE"), {{"LOCALITA", "Siena"}, {"PAGAMENTO", 900}});
        // Plots of Poggio Basso: 25000 m² active today, 9000 m² sold.
        const qint64 crop = el::cropType(w, QStringLiteral("VITE"));
        const qint64 variety = el::variety(w, crop, QStringLiteral("SANGIOVESE"));
        const qint64 place = el::place(w, QStringLiteral("LU1"), QStringLiteral("Murlo"), QStringLiteral("MURLO"));
        const qint64 farm = el::farm(w, poggio, place, QStringLiteral("PO1"), QStringLiteral("Poggio"));
        // The code serves as the plot's name too; a null QVariant for sold leaves the plot without
        // a sale date.
        auto plot = [&](const char* code, const char* mq, const QVariant& sold) {
            el::plot(w, poggio, place, farm, QString::fromLatin1(code), QString::fromLatin1(code),
                     {{"TIPO_COLTURA", crop}, {"VARIETA_COLTURA", variety}, {"VARIETA_SPECIFICA", variety},
                      {"SUPERFICIE_VITATA", mq}, {"DATA_ATTIVAZIONE", QDate(2020, 1, 1)}, {"DATA_VENDITA", sold}});
        };
        plot("A1", "15000", QVariant());
        // A sale date in the future still counts as active: 15000 + 10000 = 25000 m².
        plot("A2", "10000", QDate(2030, 1, 1));
        // Sold on kToday itself, the boundary case: the day of sale already counts as sold, so
        // these 9000 m² stay out.
        plot("A3", "9000", QDate(2024, 5, 15));
        vendemmia = reg::workType(w, QStringLiteral("VEN"), QStringLiteral("VENDEMMIA MECCANICA"),
                                  QStringLiteral("MECCANICA"), true);
        potatura = reg::workType(w, QStringLiteral("POT"), QStringLiteral("POTATURA"), QStringLiteral("MANUALE"), false);
        trasporto = reg::workType(w, QStringLiteral("TRA"), QStringLiteral("TRASPORTO UVA"), QStringLiteral("GENERICA"),
                                  true);
        // The price travels as text, so 0.35 is not turned into a binary double here.
        auto price = [&](const char* code, qint64 work, const char* um, const char* prezzo) {
            w.insert(QStringLiteral("LISTINI_LAVO_CLI"), {{"DATA", kToday}, {"COD_AZI_CLI", code}, {"TIPO_LAVO", work},
                                                          {"UM", um}, {"PREZZO", prezzo}});
        };
        price("C2", vendemmia, "HA", "100.00");
        price("C2", potatura, "NR", "0.35");
        price("C2", trasporto, "KM", "1.20");
        // Same work type as C2's 0.35 per NR but another unit and price, so a mix-up of customers
        // shows in the printed text.
        price("C3", potatura, "ORA", "22.50");
        price("C9", potatura, "ORA", "99.00");   // no customer record: never printed
    }

    QString pdf() const { return inst->path(QStringLiteral("listino.pdf")); }
    // simplified() turns each run of whitespace, line breaks included, into one space, so expected
    // texts don't depend on where the layout wraps.
    QString pdfTextFlat() const { return pdfText(pdf()).simplified(); }

    std::unique_ptr<TestInstallation> inst;
    std::shared_ptr<ScriptedPrompter> prompter;
    QString layouts;
    // Zero until build() runs; own also stays 0 after build(false).
    qint64 own = 0, vendemmia = 0, potatura = 0, trasporto = 0;
};

} // namespace orv::test
