// A customer confirmed as it was shown keeps what its controls could not
// show as typed: a short name longer than the field's rule, a name in small
// letters, the empty columns a new customer would get defaults for. What
// the user types still follows the rules.
#include "RegistriesFixture.h"
#include "UnlistedTypo.h"

#include "registries/customers/CliFor.h"
#include "registries/operators/Operatori.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

// Gives each test one stored customer and a one-line picture of its columns, so that a single
// string comparison shows whether a save touched them.
class UntouchedCustomerTest : public RegistriesTest {
protected:
    // The payment goes in first because the customer row refers to its id. ATTIVO and PERC_SCONTO
    // are left out on purpose of the checks: row() then shows them as "-". The short name has 16
    // characters, more than the 8 that typing leaves, and the full name is in mixed case.
    qint64 storedParty() {
        estate::Writer w(100);
        const qint64 pay = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "RIMESSA DIRETTA"}});
        return w.insert(QStringLiteral("ANACLIFOR"),
                        {{"CODICE", "CLI001"}, {"DENOMINAZIONE", "Cantina Sociale Colli Senesi"},
                         {"NOME_BREVE", "CANTINA COLLI SE"}, {"TIPO", "CLI"}, {"PARTITA_IVA", "00000000505"},
                         {"CODICE_FISCALE", "00000000505"}, {"PEC", "cantina@pec.example"}, {"CODICE_SDI", "0000000"},
                         {"LOCALITA", "Montepulciano"}, {"PAGAMENTO", pay}});
    }
    // COALESCE turns a null into "-", so a column filled in by a save changes the string.
    // DENOMINAZIONE and NOME_BREVE have no such cover: a null in either makes the whole
    // concatenation null and the result an empty string.
    static QString row(qint64 id) {
        return MDBData()
            .scalar(DbRole::MainAux,
                    QStringLiteral("SELECT DENOMINAZIONE || '|' || NOME_BREVE || '|' || COALESCE(ATTIVO, '-') || '|' || "
                                   "COALESCE(PERC_SCONTO, '-') || '|' || COALESCE(CODICE_SDI, '-') FROM ANACLIFOR "
                                   "WHERE ID = :ID"),
                    {{QStringLiteral("ID"), id}})
            .toString();
    }
};

} // namespace

TEST_F(UntouchedCustomerTest, ConfirmedAsShownItKeepsEveryColumn) {
    const qint64 id = storedParty();
    const QString before = row(id);
    // Pins the starting point: without the two "-" here, the final comparison could not show that
    // saving leaves empty columns empty.
    ASSERT_EQ(before, QStringLiteral("Cantina Sociale Colli Senesi|CANTINA COLLI SE|-|-|0000000"));
    TfrmCliFor form(nullptr);
    form.frmSTATO = QStringLiteral("MODIFICA");
    form.cliForID = id;
    form.show();
    EXPECT_EQ(form.eNomeBreve->text(), QStringLiteral("CANTINA COLLI SE"));
    EXPECT_EQ(form.eDescrizione->text(), QStringLiteral("Cantina Sociale Colli Senesi"));
    // Confirmed with no key typed, so whatever differs in the row afterwards comes from loading
    // and saving alone.
    form.findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row(id), before);
}

TEST_F(UntouchedCustomerTest, AnEditedShortNameFollowsTheRule) {
    const qint64 id = storedParty();
    TfrmCliFor form(nullptr);
    form.frmSTATO = QStringLiteral("MODIFICA");
    form.cliForID = id;
    form.show();
    // With everything selected, the first key replaces the long stored name. Key clicks are used
    // so that the text arrives as a user's typing does.
    form.eNomeBreve->setFocus();
    form.eNomeBreve->selectAll();
    QTest::keyClicks(form.eNomeBreve, QStringLiteral("cantina colli"));
    // The 13 characters typed become capitals and stop at 8, the last being the space after
    // CANTINA. The row checked below holds CANTINA without that space, while the full name keeps
    // its small letters and the empty columns stay empty.
    EXPECT_EQ(form.eNomeBreve->text(), QStringLiteral("CANTINA "));
    form.findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row(id), QStringLiteral("Cantina Sociale Colli Senesi|CANTINA|-|-|0000000"));
}

// A municipality is one of the list's: a typo left with Tab, or confirmed
// at once, is refused naming the field, and the stored one stays. A row per
// registry editor with the field.
TEST_F(UntouchedCustomerTest, AMunicipalityNotInTheListIsRefusedAndTheStoredOneKept) {
    MDBData().write(DbRole::Reference, QStringLiteral("INSERT INTO COMUNI_IT (ID, COD_CATASTALE, NOME, SIGLA_PROV, CAP) "
                                                      "VALUES (1, 'F402', 'MONTALCINO', 'SI', '53024')"));
    const qint64 party = storedParty();
    // storedParty() writes Montepulciano; the customer is moved to the municipality just added to
    // the list, so that the refusal can only concern the typed text.
    MDBData().write(DbRole::Main, QStringLiteral("UPDATE ANACLIFOR SET LOCALITA = 'MONTALCINO' WHERE ID = :ID"),
                    {{QStringLiteral("ID"), party}});
    // The fixed id 2101 is repeated in this operator's query and opener below.
    insertLandRow("OPERATORI", {{"ID", 2101}, {"ACCOUNT", 100}, {"AZIENDA", LandEstate::kRossi}, {"COGNOME", "ROSSI"},
                                {"NOME", "Mario"}, {"TIPO_OPERATORE", "DIP INDETERMINATO"}, {"COSTO_ORA", "10.00"},
                                {"RETRIBUZIONE_ORA", "9.00"}, {"PREZZO_ORA", "20.00"}, {"LOCALITA", "MONTALCINO"}});
    // The caption is written without its «» marks, which the check adds. The opener is a function
    // because each row needs a new form for each of its two passes.
    struct Row {
        const char* name;
        const char* caption;
        const char* stored;
        std::function<EditorForm*()> open;
    };
    const Row rows[] = {
        {"cliente", "Località", "SELECT LOCALITA FROM ANACLIFOR WHERE ID = %1",
         [party] {
             auto* f = new TfrmCliFor(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->cliForID = party;
             return f;
         }},
        {"operatore", "Località", "SELECT LOCALITA FROM OPERATORI WHERE ID = 2101",
         [] {
             auto* f = new TfrmOperatori(nullptr);
             f->frmSTATO = QStringLiteral("MODIFICA");
             f->operatoreID = 2101;
             return f;
         }},
    };
    for (const Row& r : rows) {
        for (const bool leftWithTab : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (leftWithTab ? " left with Tab" : " confirmed at once"));
            // Only the customer's query has a %1 to take the id; the operator's text comes through
            // unchanged.
            const QString stored = QString::fromLatin1(r.stored).arg(party);
            const UnlistedTypo t = typeUnlistedMunicipality(r.open(), *prompter, leftWithTab);
            // Also shows that the pass before left the stored value alone, since both passes open
            // the same record.
            EXPECT_EQ(t.shownBefore, QStringLiteral("MONTALCINO"));
            // The field's text after Tab is checked only in the pass that presses it; the message
            // and the stored value are checked in both.
            if (leftWithTab) {
                EXPECT_EQ(t.shownAfterTab, QStringLiteral("MONTALCINO"));
            }
            EXPECT_TRUE(t.told.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(r.caption)))) << t.told.toStdString();
            EXPECT_EQ(MDBData().scalar(DbRole::MainAux, stored).toString(), QStringLiteral("MONTALCINO"));
        }
    }
}

} } // namespace ORV_FILE_NS
