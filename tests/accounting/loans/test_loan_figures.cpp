// The cash-flow plan and the loans with an instalment past what the program
// computes with (a DOUBLE of 1e16, as an older database or another program
// may hold): listed whole, the running balances and totals exact, the prints
// drawn whole or refused in Italian naming it, never a 0 in its place.
#include "AccountingFixture.h"
#include "LoanEntries.h"
#include "estate/LandEstate.h"
#include "ReportPictures.h"

#include "accounting/loans/CashFlow.h"
#include "accounting/loans/CashFlowTab.h"
#include "accounting/loans/Loans.h"
#include "accounting/loans/LoansTab.h"
#include "data/Db.h"
#include "reports/ReportModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::test;
using namespace orv::accounting::loans;
namespace cf = orv::accounting::cashflow;

const QString kHuge = QStringLiteral("10.000.000.000.000.000,00");

// Every text a rendered print draws, as read off its pages.
QString drawnText(const reports::RenderedReport& r) {
    QStringList out;
    for (int pg = 0; pg < r.pageCount(); ++pg)
        for (const reports::DrawItem& it : r.pages[pg].items)
            if (it.kind == reports::DrawItem::Kind::Text)
                out << readOffThePage(r, pg, it).simplified();
    return out.join(QStringLiteral(" | "));
}

class LoanFiguresTest : public AccountingTest {
protected:
    // An open instalment of the cash-flow plan.
    void instalment(const char* description, const char* direction, const QDate& due, const QVariant& amount) {
        estate::Writer w(100);
        w.insert(QStringLiteral("PIANO_FINANZIARIO"),
                 {{"DESCRIZIONE", QString::fromLatin1(description)}, {"AZIENDA", kCompany}, {"TIPO_SCADENZA", direction},
                  {"NUMERO_DOC_INTERNO", QString::number(w.nextValue(QStringLiteral("GEN_UNIQUE_ID")))},
                  {"NUMERO_PAGAMENTI_ANNO", 1}, {"DATA_SCADENZA", due}, {"IMPORTO_RATA", amount},
                  {"TIPO_INSERIMENTO", "IMPORTO 1 RATA"}});
    }
    // The cash-flow tab on May 2025 from 1.000,00 of cash, as a list.
    void openMay(cf::CashFlowTab& tab) const {
        tab.show();
        tab.dtpDaDataPF->setDate(QDate(2025, 5, 1));
        tab.dtpADataPF->setDate(QDate(2025, 5, 31));
        tab.eLiquiditaPF->setText(QStringLiteral("1.000,00"));
        tab.rbTabellaPF->setChecked(true);
        tab.filtraTable();
    }
    // The list's «Importo Rata» and «Saldo Progressivo» of the row described.
    static QStringList shown(const QTableWidget* grid, const QString& description) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 2) && grid->item(r, 2)->text() == description)
                return {grid->item(r, 5)->text(), grid->item(r, 6)->text()};
        return {};
    }
};

// The list shows the instalment whole and every running balance exact with
// it; its detailed print draws the same figures.
TEST_F(LoanFiguresTest, TheCashFlowListAndItsPrintShowAnInstalmentPastRangeWhole) {
    instalment("RATA GRANDE", "CREDITO", QDate(2025, 5, 10), 1e16);
    instalment("RATA PICCOLA", "DEBITO", QDate(2025, 5, 20), QStringLiteral("500"));
    cf::CashFlowTab tab(nullptr, nullptr);
    openMay(tab);
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    EXPECT_EQ(shown(tab.dbgPFT, QStringLiteral("RATA GRANDE")),
              QStringList({kHuge, QStringLiteral("10.000.000.000.001.000,00")}));
    EXPECT_EQ(shown(tab.dbgPFT, QStringLiteral("RATA PICCOLA")),
              QStringList({QStringLiteral("500,00"), QStringLiteral("10.000.000.000.000.500,00")}));
    EXPECT_EQ(shown(tab.dbgPFT, QStringLiteral("Disponibilità")),
              QStringList({QStringLiteral("1.000,00"), QStringLiteral("1.000,00")}));

    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppPFT"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("piano.pdf"));
    ASSERT_TRUE(tab.stampaDettaglio()) << prompter->lastMessage().toStdString();
    const reports::RenderedReport printed = rep.render();
    const QString drawn = drawnText(printed);
    for (const QString& figure : {kHuge, QStringLiteral("10.000.000.000.001.000,00"), QStringLiteral("10.000.000.000.000.500,00")})
        EXPECT_TRUE(drawn.contains(figure)) << figure.toStdString() << "\n" << drawn.toStdString();
    EXPECT_TRUE(printed.cuts().isEmpty());
}

// The monthly chart cannot draw such a month: it and its print are refused
// naming the month and the figure, in Italian, never drawn at 0.
TEST_F(LoanFiguresTest, TheMonthlyPlanRefusesAMonthPastRangeNamingIt) {
    instalment("RATA GRANDE", "CREDITO", QDate(2025, 5, 10), 1e16);
    cf::CashFlowTab tab(nullptr, nullptr);
    openMay(tab);
    prompter->messages.clear();
    EXPECT_FALSE(tab.stampaMese());
    ASSERT_FALSE(prompter->messages.isEmpty());
    const QString told = prompter->messages.first();
    EXPECT_TRUE(told.contains(QStringLiteral("rate di 5/2025")) && told.contains(QStringLiteral("10.000.000.000.000.000")) &&
                told.contains(QStringLiteral("oltre quanto il programma")))
        << told.toStdString();
    EXPECT_TRUE(tab.chart.isEmpty());
}

// A loan whose instalments are 1e16 each: the list's «€ Rata» and the
// balances beside it show them whole; the summary print, whose total it
// cannot sum, says so.
TEST_F(LoanFiguresTest, TheLoansListAndBalancesShowAnInstalmentPastRangeWholeAndTheSummaryPrintSaysWhy) {
    PlanHeader h;
    h.azienda = kCompany;
    h.aziendaNome = QStringLiteral("LE CRETE");
    h.descrizione = QStringLiteral("PRESTITO GRANDE");
    h.cliFor = supplier;
    h.cliForNome = QStringLiteral("CONSORZIO");
    h.periodicita = QStringLiteral("Annuale");
    prompter->answers = {true};
    const Outcome o = creaMutuo(h, loanEntry("2000", "0", 1, 2, 2), Mode::Inserisci);
    ASSERT_TRUE(o.written) << prompter->lastMessage().toStdString();
    runInUnit([&] {
        DBData::instance().write(DbRole::Main,
                                 QStringLiteral("UPDATE PIANO_FINANZIARIO SET IMPORTO_RATA = 1e16, RATA_MAX_IMP = 1e16,"
                                                " RATA_CAPITALE = 1e16, IMPORTO_INIZIALE = 2e16 WHERE ACCOUNT = 100"
                                                " AND NUMERO_DOC_INTERNO = :N"),
                                 {{QStringLiteral("N"), o.number}});
    });
    LoansTab tab(nullptr, nullptr);
    tab.resize(1340, 640);
    tab.show();
    tab.cbVediSaldiML->setChecked(true);
    tab.cbCreditoDebitoFML->setCurrentIndex(tab.cbCreditoDebitoFML->findText(QStringLiteral("DEBITO")));
    prompter->messages.clear();
    tab.filtra();
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->lastMessage().toStdString();
    ASSERT_EQ(tab.dbgML->rowCount(), 1);
    ASSERT_EQ(tab.dbgML->horizontalHeaderItem(7)->text(), QStringLiteral("€ Rata"));
    EXPECT_EQ(tab.dbgML->item(0, 7)->text(), QStringLiteral("10.000.000.000.000.000,0"));
    const QString balances = tab.reInfoML->toPlainText();
    for (const char* line : {" - C.INIZIALE\t20.000.000.000.000.000,00", " - C.NON PAG.\t20.000.000.000.000.000,00",
                             " - R.INIZIALE\t20.000.000.000.000.000,00", " - R.PAGATO..\t...........0,00"})
        EXPECT_TRUE(balances.contains(QString::fromUtf8(line))) << line << "\n" << balances.toStdString();

    // The print's total of the plans cannot be summed: the print is refused
    // in Italian naming the figure, and no file is made.
    reports::Report& rep = reports::MDBReport().report(QStringLiteral("ppMutuiSint"));
    rep.device = reports::Report::Device::Pdf;
    rep.pdfFileName = pdfPath(QStringLiteral("mutui.pdf"));
    prompter->messages.clear();
    EXPECT_FALSE(tab.stampaRiepilogo());
    ASSERT_FALSE(prompter->messages.isEmpty());
    EXPECT_TRUE(prompter->messages.first().startsWith(QStringLiteral("Stampa non eseguita: il numero 20.000.000.000.000.000 ")))
        << prompter->messages.first().toStdString();
    EXPECT_FALSE(QFile::exists(rep.pdfFileName));
}

// A plot's rent stored past what the program computes with: the rents'
// import is refused naming it, and no plan is written, the others' neither.
TEST_F(LoanFiguresTest, ARentPastWhatTheProgramComputesWithRefusesTheImportNamingIt) {
    estate::Writer w(100);
    const qint64 place = estate::land::place(w, QStringLiteral("L1"), QStringLiteral("Le Crete"), QStringLiteral("CRETE"));
    const auto rented = [&](const char* farmName, const char* code, const char* amount) {
        const qint64 farm = estate::land::farm(w, kCompany, place, QString::fromLatin1(code), QString::fromLatin1(farmName));
        estate::land::plot(w, kCompany, place, farm, QString::fromLatin1(code), QString::fromLatin1(code),
                           {{"TIPO_POSSESSO", "AFFITTO"}, {"FORNITORE", supplier}, {"DATA_PRIMO_PAG", QDate(2025, 1, 1)},
                            {"DATA_SCAD_CONTR_MUTUO", QDate(2026, 12, 31)}, {"PERIODICITA_PAGAMENTO", "ANNUALE"},
                            {"IMPORTO_A_PAGARE", amount}});
    };
    rented("COLLE", "A1", "700.00");
    rented("VALLE", "B1", "92233720368547758.07");
    prompter->answers = {true};
    prompter->messages.clear();
    const Outcome o = importaAffitti({}, false, {});
    EXPECT_FALSE(o.written);
    ASSERT_FALSE(prompter->messages.isEmpty());
    EXPECT_TRUE(prompter->lastMessage().contains(
        QStringLiteral("«Importo affitto» di «AFFITTO - CONSORZIO - VALLE»: la cifra 92.233.720.368.547.758,07 è oltre")))
        << prompter->lastMessage().toStdString();
    EXPECT_EQ(DBData::instance().scalar(DbRole::Main, QStringLiteral("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100"))
                  .toInt(),
              0);
}

}} // namespace
