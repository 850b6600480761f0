// The checks asked before importing the app's work: plots still waiting in
// the app's placeholder company, and the unload check that lets it go on.
#include "NotebookFixture.h"

#include "notebook/NotebookHelpers.h"

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::notebook;
using namespace orv::test;

namespace {

using HelpersTest = NotebookTest;

void plot(int id, int account, int company, const char* name) {
    insertRow(QStringLiteral("APPEZZAMENTO"), {{"ID", id}, {"ACCOUNT", account}, {"AZIENDA", company}, {"PODERE", 1},
                                               {"CODICE", QStringLiteral("A%1").arg(id)}, {"NOME", name}});
}

TEST_F(HelpersTest, PlotsWaitingInTheAppCompanyStopTheImport) {
    // Another account's waiting plot and this account's assigned one never count.
    plot(9701, 200, kAziendaDaAssegnare, "ALTRUI");
    plot(9702, 100, Register::kCompanyA, "ASSEGNATO");
    EXPECT_EQ(eventiconLuoghiDaAssegnare(), QString());

    plot(9703, 100, kAziendaDaAssegnare, "B");
    plot(9704, 100, kAziendaDaAssegnare, "A");
    EXPECT_EQ(eventiconLuoghiDaAssegnare(),
              QStringLiteral("Ci sono ancora degli\r\nAPPEZZAMENTI CREATI DA APP da ASSEGNARE.\r\n\r\n"
                             "\t - A\r\t - B\r\n\r\nPrima di Effettuare l'Importazione\r\n"
                             "Devi Assegnarli in ANAGRAFICA TERRENI."));
}

TEST_F(HelpersTest, TheUnloadCheckLetsTheImportGoOn) {
    EXPECT_TRUE(controllaCaricaScarichiAPP(QStringLiteral("57"), QDate(2024, 5, 2)));
}

} // namespace

} } // namespace ORV_FILE_NS
