// A customer confirmed as it was shown keeps what its controls could not
// show as typed: a short name longer than the field's rule, a name in small
// letters, the empty columns a new customer would get defaults for. What
// the user types still follows the rules.
#include "RegistriesFixture.h"

#include "registries/customers/CliFor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace { namespace ORV_FILE_NS {

using namespace orv;
using namespace orv::registries;
using namespace orv::test;

namespace {

class UntouchedCustomerTest : public RegistriesTest {
protected:
    qint64 storedParty() {
        estate::Writer w(100);
        const qint64 pay = w.insert(QStringLiteral("PAGAMENTI"), {{"DESCRIZIONE", "RIMESSA DIRETTA"}});
        return w.insert(QStringLiteral("ANACLIFOR"),
                        {{"CODICE", "CLI001"}, {"DENOMINAZIONE", "Cantina Sociale Colli Senesi"},
                         {"NOME_BREVE", "CANTINA COLLI SE"}, {"TIPO", "CLI"}, {"PARTITA_IVA", "00000000505"},
                         {"CODICE_FISCALE", "00000000505"}, {"PEC", "cantina@pec.example"}, {"CODICE_SDI", "0000000"},
                         {"LOCALITA", "Montepulciano"}, {"PAGAMENTO", pay}});
    }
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
    ASSERT_EQ(before, QStringLiteral("Cantina Sociale Colli Senesi|CANTINA COLLI SE|-|-|0000000"));
    TfrmCliFor form(nullptr);
    form.frmSTATO = QStringLiteral("MODIFICA");
    form.cliForID = id;
    form.show();
    EXPECT_EQ(form.eNomeBreve->text(), QStringLiteral("CANTINA COLLI SE"));
    EXPECT_EQ(form.eDescrizione->text(), QStringLiteral("Cantina Sociale Colli Senesi"));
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
    form.eNomeBreve->setFocus();
    form.eNomeBreve->selectAll();
    QTest::keyClicks(form.eNomeBreve, QStringLiteral("cantina colli"));
    EXPECT_EQ(form.eNomeBreve->text(), QStringLiteral("CANTINA "));
    form.findChild<QPushButton*>(QStringLiteral("btConferma"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted) << prompter->lastMessage().toStdString();
    EXPECT_EQ(row(id), QStringLiteral("Cantina Sociale Colli Senesi|CANTINA|-|-|0000000"));
}

} } // namespace ORV_FILE_NS
